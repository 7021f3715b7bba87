#!/usr/bin/env bash
# packages_test.sh SOURCE_DIR: the build dependencies stand apart from the test ones. A
# configure without the tests (-DBUILD_TESTING=OFF) looks for no test tool and registers no
# test, and debian/control declares what the Makefile installs: its build dependencies from
# the Makefile's build set (or the package tools), those of its tests (<!nocheck>) from the
# build and test sets, and every name of the build and test sets but the compiler's.
set -euo pipefail
src=$(cd "${1:?usage: packages_test.sh SOURCE_DIR}" && pwd)

work=$(mktemp -d /tmp/tm-packages-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake -S "$src" -B "$work/build" -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 \
	|| { cat "$work/configure.log" >&2; echo "FAIL: the configure without tests failed" >&2; exit 1; }
looked_for=$(grep -i '^\(gtest\|gmock\|benchmark\)' "$work/build/CMakeCache.txt" || true)
[ -z "$looked_for" ] || fail "the configure without tests looked for test tools: $looked_for"
tests=$(ctest --test-dir "$work/build" -N | sed -n 's/^Total Tests: //p')
[ "$tests" = 0 ] || fail "the configure without tests registered $tests tests"

# A make of its own: not a sub-make of one that runs the suite (make test, a package build).
makefile_set() {
	env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$src" --no-print-directory \
		--eval "print-set: ; @echo \$($1)" print-set | tr ' ' '\n'
}
makefile_set BUILD_PACKAGES >"$work/build-set"
makefile_set TEST_PACKAGES >"$work/test-set"
makefile_set DEB_PACKAGES >"$work/deb-set"
[ -s "$work/build-set" ] && [ -s "$work/test-set" ] && [ -s "$work/deb-set" ] \
	|| fail "the Makefile names no build, test or package set"

# debian/control's Build-Depends, one a line: "name" or "name nocheck", alternatives as a|b.
awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") } on && /^[^ ]/ && !/^Build-Depends:/ { on = 0 }
	on' "$src/debian/control" | tr ',' '\n' | sed 's/([^)]*)//g; s/\[[^]]*\]//g; s/ *| */|/g' \
	| awk 'NF { print $1, (/<!nocheck>/ ? "nocheck" : "") }' >"$work/control"
[ -s "$work/control" ] || fail "debian/control declares no build dependency"

while read -r name profile; do
	[ "$name" = debhelper-compat ] && name=debhelper
	if [ -n "$profile" ]; then
		grep -qxF "$name" "$work/build-set" "$work/test-set" \
			|| fail "debian/control's test dependency $name is in neither the Makefile's build nor test set"
	else
		grep -qxF "$name" "$work/build-set" "$work/deb-set" \
			|| fail "debian/control's build dependency $name is not in the Makefile's build set"
	fi
done <"$work/control"
while read -r name; do
	case $name in make | g++) continue ;; esac  # build-essential
	cut -d' ' -f1 "$work/control" | grep -qxF "$name" \
		|| fail "the Makefile's build set has $name, which debian/control does not declare"
done <"$work/build-set"
while read -r name; do
	grep -qxF "$name nocheck" "$work/control" \
		|| fail "the Makefile's test set has $name, which debian/control does not declare for its tests"
done <"$work/test-set"

if [ "$failures" -gt 0 ]; then
	exit 1
fi
echo "packages: all checks passed"
