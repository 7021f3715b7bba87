#!/usr/bin/env bash
# Single launch: the built TintmarkGUI on an Xvfb screen, a colour applied in it, and another X
# window over its screen. A second start on the same home, with an argument, ends within a
# second with status 0 and brings the first to the front (keys then reach it); the first quits
# with Alt+Q, and its settings and colour script keep the colour it applied.
#
# Usage: single_launch_e2e.sh BUILD_DIR
#
# Every wait is on a condition: a bounded loop that checks the screen, a file or the process
# again every tenth of a second.
set -euo pipefail
build=$(cd "${1:?usage: single_launch_e2e.sh BUILD_DIR}" && pwd)
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/first_start.sh"

msgdump=$build/tools/msgdump/msgdump
[ -x "$msgdump" ] || fail "$msgdump is not built"

work=$(mktemp -d /tmp/tm-single-launch-XXXXXX)
cover_pid=
trap '[ -z "$cover_pid" ] || kill "$cover_pid" 2>/dev/null; e2e_cleanup; rm -rf "$work"' EXIT
shot=$work/shot.png

running() { kill -0 "$app_pid" 2>/dev/null; }
# The top-level X windows from the bottom of the stack to its top.
stack() { xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | tac; }
topmost_of() { stack | grep -E "^($1|$2)$" | tail -n 1; }

start_xvfb
start_editor
settings=$e2e_home/config/settings/TintmarkGUI_Settings

# 64 in the Active Tab's Red, then Apply (the editor at the screen's top left).
px=600 py=400
open_active_tab_picker "$px" "$py"
xdotool type --delay 20 64
key Return
retry 100 script_says activetab 40cb00 || fail "64 typed in Red did not give the Active Tab 40cb00"
xdotool mousemove --window "$screen_window" 214 184 click 1

# Another program's window over the screen, under the pointer.
xdotool mousemove --window "$screen_window" "$px" "$py"
xmessage -geometry "400x300+$((X + px - 200))+$((Y + py - 150))" -name cover "over the screen" &
cover_pid=$!
cover=$(timeout 20 xdotool search --sync --classname "^cover$" | head -n 1) || fail "no cover window"
cover=$(printf '0x%x' "$cover")
covered() { [ "$(topmost_of "$screen_window" "$cover")" = "$cover" ]; }
retry 100 covered || fail "the other window is not over the screen"

# The second start, given an argument, on the same home and runtime folder.
began=$(date +%s%N)
status=0
HOME=$e2e_home PATH="$tool_dir:$PATH" timeout 10 "$program" "$work/some colours" || status=$?
took_ms=$((($(date +%s%N) - began) / 1000000))
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
[ "$took_ms" -lt 1000 ] || fail "the second start took $took_ms ms to end"
running || fail "the first copy ended"
in_front() { [ "$(topmost_of "$screen_window" "$cover")" = "$screen_window" ]; }
retry 50 in_front || fail "the first copy did not come to the front"
script_says activetab 40cb00 || fail "the second start changed the colours"

# Alt+Q, typed where the cover was, reaches the first copy, which ends keeping what it applied.
key alt+q
expect_end "Alt+Q"
script_says activetab 40cb00 || fail "the colour script lost the applied colour: $(cat "$script")"
"$msgdump" "$settings" >"$work/settings.txt" || fail "no settings were written"
grep -q 'ActiveTabColor.*r:64, g:203, b:0,' "$work/settings.txt" \
	|| { cat "$work/settings.txt" >&2; fail "the settings lost the applied colour"; }
echo "4 passed, 0 failed"
