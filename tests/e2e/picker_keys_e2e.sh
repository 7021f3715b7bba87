#!/usr/bin/env bash
# A colour set without the mouse: the built TintmarkGUI on an Xvfb screen with the real
# Tintmark on PATH. Tab focuses the Active Tab swatch and Enter opens its picker; in the
# picker Tab goes into Red, 64 and Enter make it the Active Tab's red. The colour script,
# which repeats the command that Tintmark received, then holds a red of 40 (hex).
#
# Usage: picker_keys_e2e.sh BUILD_DIR
#
# Every wait is on a condition: a bounded loop that checks the screen or a file again
# every tenth of a second.
set -euo pipefail
build=$(cd "${1:?usage: picker_keys_e2e.sh BUILD_DIR}" && pwd)
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/editor_keys.sh"

program=$build/app/TintmarkGUI
tool_dir=$build/tools/tintmark
for f in "$program" "$tool_dir/Tintmark"; do
	[ -x "$f" ] || fail "$f is not built"
done

work=$(mktemp -d /tmp/tm-picker-keys-XXXXXX)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
shot=$work/shot.png

# What a failure shows beside the last screenshot.
show_on_failure() {
	if [ -f "${script:-}" ]; then
		echo "the colour script:"
		cat "$script"
	fi
}

# option NAME: the value of an option on the colour script's command line.
option() { sed -n "s/.* -$1 \([0-9a-f]*\) .*/\1/p" "$script"; }
script_says() { [ -f "$script" ] && [ "$(option "$1")" = "$2" ]; }

start_xvfb
start_program env PATH="$tool_dir:$PATH" "$program"
app_pid=${started_pids[0]}
script=$e2e_home/config/bin/SetTintmarkColors.sh
screen_window=$(timeout 20 xdotool search --sync --name "^Be screen$" | head -n 1) \
	|| fail "no Be screen window"
eval "$(xdotool getwindowgeometry --shell "$screen_window")"

# First start: no settings yet, so an alert comes first; Escape dismisses it, and the
# defaults are applied.
first_run() { key Escape; script_says activetab ffcb00; }
retry 100 first_run || fail "the first start did not apply the defaults"
retry 100 editor_shown || fail "the editor did not come up"
set_active_tab_red 64
retry 100 script_says activetab 40cb00 || fail "64 typed in Red did not give the Active Tab 40cb00"

# Alt+Q ends the program.
key alt+q
gone() { ! kill -0 "$app_pid" 2>/dev/null; }
retry 100 gone || fail "the program did not end"
status=0
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "1 passed, 0 failed"
