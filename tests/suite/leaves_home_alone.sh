#!/usr/bin/env bash
# leaves_home_alone.sh BUILD_DIR: every test of the suite runs through own_folders.sh, and a
# part of the suite that starts applications, screens, Tintmark and the real program, run
# with a fresh home of its own as HOME and no XDG folder set, leaves that home unchanged.
set -euo pipefail
build=$(cd "${1:?usage: leaves_home_alone.sh BUILD_DIR}" && pwd)
work=$(mktemp -d /tmp/tm-suite-home-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The tests that would otherwise use the home of whoever runs them: an application with an
# alert, the program in-process, the fonts' kept answers, Tintmark, the real program on X.
part='^(platform_alert_test|platform_font_match_cache_test|platform_tintmark_test|program_app_test|e2e_editor_e2e)$'

ctest --test-dir "$build" -N -V >"$work/listing" || fail "ctest could not list the tests"
total=$(grep -c '^ *Test *#' "$work/listing" || true)
[ "$total" -gt 0 ] || fail "ctest lists no test"
bare=$(grep ' Test command: ' "$work/listing" | grep -v 'own_folders\.sh' || true)
[ -z "$bare" ] || fail "tests that run without folders of their own:
$bare"

home=$work/home
mkdir -p "$home/config/settings"
echo 'kept' >"$home/config/settings/someone's"
snapshot() { (cd "$home" && find . -printf '%p %y %m %s %T@\n' | LC_ALL=C sort); }
before=$(snapshot)
status=0
env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
	HOME="$home" TM_TEST_FOLDERS="$work/folders" \
	ctest --test-dir "$build" -R "$part" --output-on-failure >"$work/run.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/run.log" >&2; fail "the part of the suite failed"; }
ran=$(grep -c ' Passed ' "$work/run.log" || true)
[ "$ran" -eq 5 ] || { cat "$work/run.log" >&2; fail "$ran of the 5 tests ran"; }
after=$(snapshot)
[ "$before" = "$after" ] || fail "the suite changed the home it was given:
$(diff <(echo "$before") <(echo "$after"))"
echo "2 passed, 0 failed"
