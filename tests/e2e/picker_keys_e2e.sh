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
. "$(dirname "$0")/editor_picker.sh"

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

start_xvfb
open_active_tab_picker

key Tab
xdotool type --delay 20 64
key Return
retry 100 script_says activetab 40cb00 || fail "64 typed in Red did not give the Active Tab 40cb00"

quit_with_alt_q
echo "1 passed, 0 failed"
