#!/usr/bin/env bash
# The clipboard between TintmarkGUI and other X programs: the built program on an Xvfb
# screen with the real Tintmark on PATH. A number copied with xclip pastes into the Active Tab
# picker's Red field with Alt+V and is applied on Enter; Alt+A and Alt+C in that field put its
# text on the clipboard, which `xclip -o` reads back (as text, or as the flattened message)
# and Alt+V pastes into Green. An owner
# that never answers (an xclip stopped with SIGSTOP) holds nothing up: the paste gives
# nothing and a typed number is still applied.
#
# Usage: clipboard_e2e.sh BUILD_DIR
#
# Every wait is on a condition: a bounded loop that checks the screen, a file or the
# clipboard again every tenth of a second.
set -euo pipefail
build=$(cd "${1:?usage: clipboard_e2e.sh BUILD_DIR}" && pwd)
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/first_start.sh"
command -v xclip >/dev/null || fail "xclip is not installed"

work=$(mktemp -d /tmp/tm-clipboard-XXXXXX)
# A stopped xclip is let go first, so that the cleanup's kill ends it.
trap '[ -n "${offer_pid:-}" ] && kill -CONT "$offer_pid" 2>/dev/null; e2e_cleanup; rm -rf "$work"' EXIT
shot=$work/shot.png

show_on_failure() {
	if [ -f "${script:-}" ]; then
		echo "the colour script:"
		cat "$script"
	fi
	echo "the clipboard: $(timeout 5 xclip -o -selection clipboard 2>&1 || true)"
}

clipboard_is() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
# Another program owns the clipboard with TEXT until it loses it; it is stopped at the end.
offer() {
	printf '%s' "$1" >"$work/offer"
	xclip -selection clipboard -quiet <"$work/offer" >/dev/null 2>&1 &
	started_pids+=($!)
	offer_pid=$!
	# $(...) drops the final line break from what xclip -o prints.
	retry 100 clipboard_is "${1%$'\n'}" || fail "xclip did not take the clipboard"
}

start_xvfb
start_editor
open_active_tab_picker 600 400

# Copied elsewhere, with the line break a copied line often ends in; pasted into Red, whose
# text taking the focus selected.
offer $'128\n'
key alt+v
key Return
retry 100 script_says activetab 80cb00 || fail "128 pasted into Red did not give 80cb00"

# Copied from the Red field: another program reads it, and it pastes into Green.
key alt+a
key alt+c
retry 100 clipboard_is 128 || fail "xclip -o did not read the Red field's 128"
# Offered as text both ways, and whole to other Be programs.
targets=$(timeout 5 xclip -o -selection clipboard -t TARGETS)
for target in UTF8_STRING 'text/plain;charset=utf-8' application/x-vnd.Be-message; do
	grep -qxF "$target" <<<"$targets" || fail "the clipboard offers no $target: $targets"
done
timeout 5 xclip -o -selection clipboard -t application/x-vnd.Be-message >"$work/clip.msg"
"$build/tools/msgdump/msgdump" "$work/clip.msg" >"$work/clip.txt" \
	&& grep -q 'text/plain' "$work/clip.txt" || fail "the Be message on the clipboard: $(cat "$work/clip.txt")"
key Tab
key alt+v
key Return
retry 100 script_says activetab 808000 || fail "128 pasted into Green did not give 808000"

# An owner that never answers: the paste gives up, and the field still takes what is typed.
offer 64
kill -STOP "$offer_pid"
key Tab
key alt+v
xdotool type --delay 20 32
key Return
retry 100 script_says activetab 808020 || fail "32 typed after a paste from a stopped owner"
kill -CONT "$offer_pid"

key alt+q
expect_end "Alt+Q"
echo "1 passed, 0 failed"
