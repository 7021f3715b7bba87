#!/usr/bin/env bash
# The README's picture: TintmarkGUI as a user sees it by default, each Be window an X window
# of its own on a desktop with a window manager (openbox, on an Xvfb of its own), the editor
# with the Active Tab picker open beside it. The picture is cut to the program's windows.
#
# Usage: desktop_screenshot.sh BUILD_DIR PICTURE
# Run it in folders of its own (tests/support/own_folders.sh, as `make screenshot` does), so
# that the program meets no other running copy and starts with a fresh home.
#
# Every wait is on a condition: a bounded loop that looks again every tenth of a second.
set -euo pipefail
build=$(cd "${1:?usage: desktop_screenshot.sh BUILD_DIR PICTURE}" && pwd)
picture=${2:?usage: desktop_screenshot.sh BUILD_DIR PICTURE}
. "$(dirname "$0")/xvfb.sh"
# Windows of their own, not the Be screen.
unset BE_SCREEN BE_SCREEN_SIZE BE_HOST BE_SCALE

program=$build/app/TintmarkGUI
tool=$build/tools/tintmark/Tintmark
for f in "$program" "$tool"; do
	[ -x "$f" ] || fail "$f is not built"
done
command -v openbox >/dev/null || fail "openbox is not installed"

work=$(mktemp -d /tmp/tm-desktop-shot-XXXXXX)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
shot=$work/shot.png
show_on_failure() {
	for log in program openbox; do
		if [ -s "$work/$log.out" ]; then
			echo "$log's output, last lines:"
			tail -n 20 "$work/$log.out"
		fi
	done
}

take_shot() { import -window root "$shot"; }

# count RRGGBB X Y W H: how many runs of rows of the region hold that colour now.
count() { take_shot && bands "$@" | wc -l; }

# window NAME: the id of the program's mapped window of that title, if there is one.
window() { xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -n 1; }
# area ID: the window's frame on the screen as "X Y W H".
area() {
	xwininfo -id "$1" | awk '
		/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
		/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
		END { print x, y, w, h }'
}

start_xvfb
# A window manager, and the desktop's background once it runs: an X server that has no client
# left resets the background.
HOME=$work openbox --sm-disable >"$work/openbox.out" 2>&1 &
started_pids+=($!)
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
retry 100 wm_runs || fail "openbox did not start"
if command -v xsetroot >/dev/null; then
	xsetroot -solid '#336699'
fi

start_program env PATH="$build/tools/tintmark:$PATH" "$program" >"$work/program.out" 2>&1
app_pid=${started_pids[-1]}

# The first start reads no settings: the alert comes first, and Escape dismisses it.
alert_shown() { [ -n "$(window "TintmarkGUI error")" ]; }
retry 200 alert_shown || fail "no alert on the first start"
dismissed() {
	xdotool key --clearmodifiers Escape
	! alert_shown
}
retry 100 dismissed || fail "Escape did not dismiss the alert"

# The editor, active: its tab and its Active Tab swatch in the Active Tab colour.
editor_shown() { editor=$(window TintmarkGUI) && [ -n "$editor" ]; }
retry 100 editor_shown || fail "no editor window"
read -r ex ey ew eh < <(area "$editor")
retry 100 eval '[ "$(count ffcb00 "$ex" "$ey" "$ew" "$eh")" -ge 2 ]' \
	|| fail "the editor does not show its Active Tab swatch"
read -r tab_top tab_bottom tab_left tab_right < <(bands ffcb00 "$ex" "$ey" "$ew" "$eh" | sed -n 1p)
read -r sw_top sw_bottom sw_left sw_right < <(bands ffcb00 "$ex" "$ey" "$ew" "$eh" | sed -n 2p)

# A click on the swatch opens its picker beside it, the active window: its tab in the Active
# Tab colour, the editor's no longer (the part the picker leaves uncovered); its ramps drawn.
xdotool mousemove $(((sw_left + sw_right) / 2)) $(((sw_top + sw_bottom) / 2)) click 1
picker_shown() { picker=$(window "Active Tab") && [ -n "$picker" ]; }
retry 100 picker_shown || fail "no picker came up"
read -r px py pw ph < <(area "$picker")
tab_seen=$((px > tab_right ? tab_right - tab_left + 1 : px - tab_left))
((tab_seen > 0)) || fail "the picker covers the editor's tab"
picker_drawn() {
	take_shot \
		&& [ -z "$(bands ffcb00 "$tab_left" "$tab_top" "$tab_seen" $((tab_bottom - tab_top + 1)))" ] \
		&& [ -n "$(bands ffcb00 "$px" "$py" "$pw" "$ph")" ] \
		&& [ -n "$(bands ff0000 "$px" "$py" "$pw" "$ph")" ] \
		&& [ -n "$(bands 0000ff "$px" "$py" "$pw" "$ph")" ]
}
retry 100 picker_drawn || fail "the picker is not drawn, or the editor still active"

# Cut to the union of the program's windows.
left=$ex top=$ey right=$((ex + ew)) bottom=$((ey + eh))
for id in $(xdotool search --onlyvisible --pid "$app_pid"); do
	read -r x y w h < <(area "$id")
	left=$((x < left ? x : left))
	top=$((y < top ? y : top))
	right=$((x + w > right ? x + w : right))
	bottom=$((y + h > bottom ? y + h : bottom))
done
mkdir -p "$(dirname "$picture")"
/usr/bin/convert "$shot" -crop "$((right - left))x$((bottom - top))+$left+$top" +repage -strip \
	"$picture"
echo "$picture: $((right - left))x$((bottom - top)), the editor and its picker"
