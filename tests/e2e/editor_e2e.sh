#!/usr/bin/env bash
# The editor end to end: the built TintmarkGUI on an Xvfb screen, driven with xdotool
# as a user drives it, with the real Tintmark behind a wrapper on PATH that records
# each command line. First start, a colour picked in a picker (swatch, command line
# and the tab on screen), Save Colors to a typed path, Defaults, Load Colors back,
# Revert, a drag from one swatch to another, minimising by the tab and back through the
# window list, the close box; then the settings file and the colour script left behind.
#
# Usage: editor_e2e.sh BUILD_DIR [SCREENSHOT]
# SCREENSHOT (tests/e2e/editor_e2e.png in the build folder unless given) receives a
# picture of the editor with a picker open on the Be screen (the README's is made in windows
# of their own, by desktop_screenshot.sh).
#
# Every wait is on a condition: xdotool's --sync, or a bounded loop that checks the
# screen or a file again every tenth of a second.
set -euo pipefail
build=$(cd "${1:?usage: editor_e2e.sh BUILD_DIR [SCREENSHOT]}" && pwd)
screenshot=${2:-$build/tests/e2e/editor_e2e.png}
. "$(dirname "$0")/xvfb.sh"

program=$build/app/TintmarkGUI
tool=$build/tools/tintmark/Tintmark
msgdump=$build/tools/msgdump/msgdump
for f in "$program" "$tool" "$msgdump"; do
	[ -x "$f" ] || fail "$f is not built"
done

work=$(mktemp -d /tmp/tm-editor-e2e-XXXXXX)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
shot=$work/shot.png
log=$work/tintmark.log

# What a failure shows beside the last screenshot.
show_on_failure() {
	if [ -f "$log" ]; then
		echo "command lines so far:"
		cat "$log"
	fi
	if [ -s "$work/program.out" ]; then
		echo "the program's output, last lines:"
		tail -n 20 "$work/program.out"
	fi
}

take_shot() { import -window root "$shot"; }
# pixel X Y: the colour there on the last screenshot, as rrggbb.
pixel() { pixel_of "$shot" "$1" "$2"; }


# shows RRGGBB X Y W H: the region holds that colour now.
shows() { take_shot && [ -n "$(bands "$@")" ]; }
# shows_at X Y RRGGBB: that pixel has that colour now.
shows_at() { take_shot && [ "$(pixel "$1" "$2")" = "$3" ]; }
# the editor's tab (found below) is drawn in this colour now: the editor is in front.
tab_shows() { shows "$1" "$tab_left" "$tab_top" "$tab_width" "$tab_height"; }
tab_lost() { ! tab_shows "$1"; }

runs() { if [ -f "$log" ]; then wc -l <"$log"; else echo 0; fi; }
last_line() { tail -n 1 "$log"; }
# option NAME: the value of an option on the last command line.
option() { last_line | sed -n "s/.* -$1 \([0-9a-f]*\) .*/\1/p"; }
# ran_after N OPTION VALUE: more than N command lines, the last with that value.
ran_after() { [ "$(runs)" -gt "$1" ] && [ "$(option "$2")" = "$3" ]; }

key() { xdotool key --clearmodifiers "$@"; }
keys() { local k; for ((k = 0; k < $1; k++)); do key "$2"; done; }
click() { xdotool mousemove "$1" "$2" click 1; }

# The tool behind its recording wrapper, first on the PATH.
mkdir -p "$work/bin"
cat >"$work/bin/Tintmark" <<EOF
#!/bin/sh
printf '%s\n' "Tintmark \$*" >>"$log"
exec "$tool" "\$@"
EOF
chmod +x "$work/bin/Tintmark"

start_xvfb
start_program env PATH="$work/bin:$PATH" "$program" >"$work/program.out" 2>&1
app_pid=${started_pids[0]}
home=$e2e_home
screen_window=$(timeout 20 xdotool search --sync --name "^Be screen$" | head -n 1) \
	|| fail "no Be screen window"
# The Be screen, as WxH+X+Y on the X screen: the picture for the docs is cut to it.
eval "$(xdotool getwindowgeometry --shell "$screen_window")"
screen_area=${WIDTH}x${HEIGHT}+${X}+${Y}
# Whose window it is: the class the desktop entry's StartupWMClass names, this process
# and this host.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$(dirname "$0")/../../tools/desktop/tintmarkgui.desktop.in")
owner=$(xprop -id "$screen_window" WM_CLASS _NET_WM_PID WM_CLIENT_MACHINE)
[ "$owner" = "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"
_NET_WM_PID(CARDINAL) = $app_pid
WM_CLIENT_MACHINE(STRING) = \"$(uname -n)\"" ] || fail "the screen's owner properties: $owner"
[ "$(xprop -id "$screen_window" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "Be screen"' ] \
	|| fail "the screen's UTF-8 title: $(xprop -id "$screen_window" _NET_WM_NAME)"
# Its icon is the program's own, both sizes, as the desktop's icon files have them: width,
# height, then each pixel as ARGB.
icon_cardinals() {
	local png=$build/tools/desktop/icons/$1x$1/apps/tintmarkgui.png
	printf "%s, %s" "$1" "$1"
	/usr/bin/convert "$png" -depth 8 rgba:- | od -An -v -tu1 -w4 \
		| awk '{ printf ", %.0f", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
}
icon=$(xprop -id "$screen_window" 32c _NET_WM_ICON)
[ "$icon" = "_NET_WM_ICON(CARDINAL) = $(icon_cardinals 32), $(icon_cardinals 16)" ] \
	|| fail "the screen's icon is not the program's: ${icon:0:200}"

# First start: no settings yet, so an alert comes first; Escape dismisses it, and only
# then are the colours applied.
first_run() { key Escape; [ "$(runs)" -ge 1 ]; }
retry 100 first_run || fail "the first start's alert did not go"
grep -qx "Tintmark -sum [^ ]* -activetab ffcb00 -activetitle 000000 -activeborder d8d8d8 -inactivetitle 808080 -inactiveborder ebebeb -frame 989898 -refresh" "$log" \
	|| fail "the first command line is not the defaults'"

# The window opens at the screen's left-top: its tab, then the Active Tab swatch below it,
# both in the Active Tab colour.
two_bands() { take_shot && [ "$(bands "$@" | wc -l)" -ge 2 ]; }
retry 100 two_bands ffcb00 0 0 512 384 || fail "no window with an Active Tab swatch"
read -r tab_top tab_bottom tab_left tab_right < <(bands ffcb00 0 0 512 384 | sed -n 1p)
read -r sw_top sw_bottom sw_left sw_right < <(bands ffcb00 0 0 512 384 | sed -n 2p)
tab_width=$((tab_right - tab_left + 1))
tab_height=$((tab_bottom - tab_top + 1))
# Each row is as high as its swatch, which is its colour and 4 pixels around it.
pitch=$((sw_bottom - sw_top + 1 + 8))
row_x=$((sw_right - 3))
row_y() { echo $(((sw_top + sw_bottom) / 2 + $1 * pitch)); }
for check in "1 000000" "3 808080" "4 ebebeb" "5 989898"; do
	read -r row colour <<<"$check"
	[ "$(pixel "$row_x" "$(row_y "$row")")" = "$colour" ] || fail "row $row does not show $colour"
done

# A click on the swatch opens its picker at the swatch's right-top corner; the editor
# gives up the front, and its tab the Active Tab colour.
click $(((sw_left + sw_right) / 2)) "$(row_y 0)"
retry 100 tab_lost ffcb00 || fail "no picker came up"
picker_x=$((sw_right + 4))
picker_y=$((sw_top - 4))
# Red from the left third of the red ramp, just inside the control's frame.
click $((picker_x + 2 + 50)) $((picker_y + 6))
retry 100 eval '[ "$(runs)" -ge 2 ]' || fail "picking a colour ran no tool"
picked=$(option activetab)
[[ $picked =~ ^[0-9a-f]{2}cb00$ && $picked != ffcb00 ]] \
	|| fail "picking red gave the Active Tab colour $picked"
# The swatch shows it, and the picker's tab on screen (the active one) is drawn in it.
retry 100 shows_at "$row_x" "$(row_y 0)" "$picked" || fail "the swatch does not show $picked"
retry 100 shows "$picked" "$picker_x" $((picker_y - 30)) 200 30 \
	|| fail "the active tab is not drawn in $picked"
mkdir -p "$(dirname "$screenshot")"
/usr/bin/convert "$shot" -crop "$screen_area" +repage -strip "$screenshot"

# Command-W closes the picker; the editor is in front again, its tab in the new colour.
key alt+w
retry 100 tab_shows "$picked" || fail "the editor did not come back to the front"

# Keyboard focus goes through the six swatches, then Load Colors, Save Colors, Revert,
# Defaults and Apply; nothing has it yet. Save Colors, the eighth: the save panel's name
# field takes a whole path.
saved="$work/colour sets/my colours"
mkdir -p "$(dirname "$saved")"
keys 8 Tab
key Return
retry 100 tab_lost "$picked" || fail "no save panel came up"
xdotool type --delay 20 "$saved"
key Return
retry 100 test -s "$saved" || fail "Save Colors wrote no file"
retry 20 eval '"$msgdump" "$saved" >"$work/saved.txt" 2>&1' || fail "the saved file is no message"
picked_red=$((16#${picked:0:2}))
grep -q "entry ActiveTabColor, type='RGBC', c=1, size=4, data\[0\]: rgb_color(r:$picked_red, g:203, b:0, a:255)" \
	"$work/saved.txt" || fail "the saved file lacks the picked colour: $(cat "$work/saved.txt")"
! grep -q win_frame "$work/saved.txt" || fail "a colour set file holds a frame"

# A change: Defaults, two along from Save Colors.
retry 100 tab_shows "$picked" || fail "the save panel did not go"
before=$(runs)
keys 2 Tab
key Return
retry 100 ran_after "$before" activetab ffcb00 || fail "Defaults did not apply the defaults"
retry 100 shows_at "$row_x" "$(row_y 0)" ffcb00 || fail "the swatch does not show the default"

# Load Colors, three back: the open panel's folder field, two along from its listing,
# takes the file's path.
before=$(runs)
keys 3 shift+Tab
key Return
retry 100 tab_lost ffcb00 || fail "no open panel came up"
keys 2 Tab
xdotool type --delay 20 "$saved"
key Return
retry 100 ran_after "$before" activetab "$picked" || fail "Load Colors did not apply the file"
retry 100 shows_at "$row_x" "$(row_y 0)" "$picked" || fail "the swatch does not show the file's colour"

# Revert, two along from Load Colors: back to the colours current before the load.
retry 100 tab_shows "$picked" || fail "the open panel did not go"
before=$(runs)
keys 2 Tab
key Return
retry 100 ran_after "$before" activetab ffcb00 || fail "Revert did not go back to the defaults"
retry 100 shows_at "$row_x" "$(row_y 0)" ffcb00 || fail "the swatch does not show the default again"

# A drag from the Active Title swatch to the Frame swatch carries black over.
before=$(runs)
xdotool mousemove "$row_x" "$(row_y 1)" mousedown 1
xdotool mousemove "$row_x" $(($(row_y 1) + 4))
xdotool mousemove "$row_x" $(($(row_y 3) + 1))
xdotool mousemove "$row_x" "$(row_y 5)" mouseup 1
retry 100 ran_after "$before" frame 000000 || fail "the drop ran no tool with a black frame"
retry 100 shows_at "$row_x" "$(row_y 5)" 000000 || fail "the Frame swatch does not show the drop"
[ "$(option activetitle)" = 000000 ] || fail "the drag changed the Active Title"

# A double click on the tab minimises the editor: tab and swatches leave the screen. The
# window list in the screen's top-right corner names it with a little window, whose tab
# (ffcb00) and body (white) are filled while the editor is on the screen and hollow (the
# list's grey) while it is minimised. A click on that row brings the editor back, in front.
list_left=$((X + WIDTH - 250))
list_names_shown() { shows ffcb00 "$list_left" "$Y" 250 80; }
retry 100 list_names_shown || fail "the window list does not name the editor"
read -r icon_top icon_bottom icon_left _ < <(bands ffcb00 "$list_left" "$Y" 250 80 | sed -n 1p)
icon_body_x=$((icon_left + 4))
icon_body_y=$((icon_bottom + 4))
[ "$(pixel "$icon_body_x" "$icon_body_y")" = ffffff ] \
	|| fail "the window list's icon of the editor is not filled"
xdotool mousemove $(((tab_left + tab_right) / 2)) $(((tab_top + tab_bottom) / 2)) \
	click --repeat 2 --delay 80 1
retry 100 eval 'tab_lost ffcb00 && [ "$(pixel "$row_x" "$(row_y 0)")" = 336698 ]' \
	|| fail "a double click on the tab did not minimise the editor"
list_marks_minimised() {
	! list_names_shown && [ "$(pixel "$icon_body_x" "$icon_body_y")" = d8d8d8 ]
}
retry 100 list_marks_minimised || fail "the window list does not mark the editor minimised"
click $((icon_left + 40)) $((icon_top + 4))
retry 100 eval 'tab_shows ffcb00 && [ "$(pixel "$row_x" "$(row_y 0)")" = ffcb00 ]' \
	|| fail "a click on the window list did not bring the editor back"
retry 100 eval 'list_names_shown && [ "$(pixel "$icon_body_x" "$icon_body_y")" = ffffff ]' \
	|| fail "the window list still marks the editor minimised"

# The close box ends the program; the window's last act returns to the applied colours.
dropped_line=$(last_line)
click $((tab_left + 10)) $(((tab_top + tab_bottom) / 2))
gone() { ! kill -0 "$app_pid" 2>/dev/null; }
retry 100 gone || fail "the program did not end"
status=0
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ "$(last_line)" != "$dropped_line" ] || fail "closing applied nothing"
[ "$(option frame)" = 989898 ] || fail "closing did not return to the applied frame colour"
[ "$(option activetab)" = ffcb00 ] || fail "closing did not return to the applied colours"
well_formed='^Tintmark -sum [^ ]+( -[a-z]+ [0-9a-f]{6}){6} -refresh$'
! grep -Evq "$well_formed" "$log" || fail "a malformed command line: $(grep -Ev "$well_formed" "$log")"

# The settings file: the applied colours and the window's last frame.
"$msgdump" "$home/config/settings/TintmarkGUI_Settings" >"$work/settings.txt" 2>&1 \
	|| fail "no settings file: $(cat "$work/settings.txt")"
for expected in \
	"entry ActiveTabColor, type='RGBC', c=1, size=4, data\[0\]: rgb_color(r:255, g:203, b:0," \
	"entry ActiveTitleColor, type='RGBC', c=1, size=4, data\[0\]: rgb_color(r:0, g:0, b:0," \
	"entry FrameColor, type='RGBC', c=1, size=4, data\[0\]: rgb_color(r:152, g:152, b:152,"; do
	grep -q "$expected" "$work/settings.txt" \
		|| fail "the settings lack: $expected
$(cat "$work/settings.txt")"
done
# The frame: the content area, below the tab, reaching past the swatches.
read -r left top right bottom < <(sed -n \
	's/.*entry win_frame, .*BRect(l:\([-0-9.]*\), t:\([-0-9.]*\), r:\([-0-9.]*\), b:\([-0-9.]*\)).*/\1 \2 \3 \4/p' \
	"$work/settings.txt")
[ -n "${bottom:-}" ] || fail "the settings lack the frame: $(cat "$work/settings.txt")"
awk -v l="$left" -v t="$top" -v r="$right" -v b="$bottom" -v tab="$tab_bottom" -v sw="$sw_right" \
	'BEGIN { exit !(l >= 0 && t > tab && r > sw && b > t) }' \
	|| fail "the stored frame ($left, $top, $right, $bottom) is not the window's"

# The colour script repeats the last command line and can be run.
script=$home/config/bin/SetTintmarkColors.sh
[ -x "$script" ] || fail "the colour script is missing or not executable"
printf '#!/bin/sh\n%s\n' "$(last_line)" | cmp -s - "$script" \
	|| fail "the colour script is not the last command line: $(cat "$script")"

echo "1 passed, 0 failed ($(runs) command lines)"
