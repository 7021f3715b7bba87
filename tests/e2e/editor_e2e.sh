#!/bin/bash
# The editor end to end: the built TintmarkGUI on an Xvfb screen, driven with xdotool
# as a user drives it, with the real Tintmark behind a wrapper on PATH that records
# each command line. First start, a colour picked in a picker (swatch, command line
# and the tab on screen), Save Colors to a typed path, Defaults, Load Colors back,
# Revert, a drag from one swatch to another, the close box; then the settings file
# and the colour script left behind.
#
# Usage: editor_e2e.sh BUILD_DIR [SCREENSHOT]
# SCREENSHOT (docs/screenshot.png of the source tree unless given) receives a picture
# of the editor with a picker open.
#
# Every wait is on a condition: xdotool's --sync, or a bounded loop that checks
# the screen or a file again every tenth of a second.
set -euo pipefail

BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
SCREENSHOT=${2:-$SOURCE/docs/screenshot.png}
PROGRAM=$BUILD/app/TintmarkGUI
TOOL=$BUILD/tools/tintmark/Tintmark
MSGDUMP=$BUILD/tools/msgdump/msgdump
for f in "$PROGRAM" "$TOOL" "$MSGDUMP"; do
	[ -x "$f" ] || { echo "editor_e2e: $f is not built" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tm-editor-e2e-XXXXXX")
XVFB_PID=
APP_PID=
cleanup() {
	[ -z "$APP_PID" ] || kill "$APP_PID" 2>/dev/null || true
	[ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
	wait 2>/dev/null || true
	rm -rf "$WORK"
}
trap cleanup EXIT

SHOT=$WORK/shot.png
fail() {
	echo "editor_e2e: $*" >&2
	if [ -f "$SHOT" ]; then
		cp "$SHOT" "$BUILD/editor_e2e-failure.png"
		echo "editor_e2e: the last screenshot is $BUILD/editor_e2e-failure.png" >&2
	fi
	if [ -f "$WORK/tintmark.log" ]; then
		echo "editor_e2e: command lines so far:" >&2
		cat "$WORK/tintmark.log" >&2
	fi
	exit 1
}

# retry N COMMAND...: true once COMMAND succeeds, trying at most N times.
retry() {
	local tries=$1 i
	shift
	for ((i = 0; i < tries; i++)); do
		if "$@"; then
			return 0
		fi
		sleep 0.1
	done
	return 1
}

# The screen.
start_screen() {
	Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" \
		>"$WORK/xvfb.log" 2>&1 &
	XVFB_PID=$!
	retry 100 test -s "$WORK/display" || fail "Xvfb gave no display number"
	export DISPLAY=":$(cat "$WORK/display")"
	retry 100 xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
}

shot() { import -window root "$SHOT"; }

# pixel X Y: the colour there on the last screenshot, six hexadecimal digits.
pixel() { convert "$SHOT" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }

# bands HEX X Y W H: for each run of rows of the region holding that colour, one line
# "top bottom left right" in screen coordinates, from the last screenshot.
bands() {
	convert "$SHOT" -crop "$4x$5+$2+$3" +repage txt:- | awk -v hex="#$1" -v dx="$2" -v dy="$3" '
		$3 == hex {
			split($1, p, /[,:]/); x = p[1] + dx; y = p[2] + dy
			if (n > 0 && y <= bottom[n] + 1) {
				bottom[n] = y
			} else {
				n++; top[n] = y; bottom[n] = y; left[n] = x; right[n] = x
			}
			if (x < left[n]) left[n] = x
			if (x > right[n]) right[n] = x
		}
		END { for (i = 1; i <= n; i++) print top[i], bottom[i], left[i], right[i] }'
}

# shows HEX X Y W H: the region holds that colour now.
shows() { shot && [ -n "$(bands "$@")" ]; }
# shows_at X Y HEX: that pixel has that colour now.
shows_at() { shot && [ "$(pixel "$1" "$2")" = "$3" ]; }

LOG=$WORK/tintmark.log
runs() { [ -f "$LOG" ] && wc -l <"$LOG" || echo 0; }
last_line() { tail -n 1 "$LOG"; }
# option NAME: the value of an option on the last command line.
option() { last_line | sed -n "s/.* -$1 \([0-9a-f]*\) .*/\1/p"; }
# ran_after N OPTION VALUE: more than N lines, the last with that value.
ran_after() { [ "$(runs)" -gt "$1" ] && [ "$(option "$2")" = "$3" ]; }

key() { xdotool key --clearmodifiers "$@"; }
tabs() { for ((t = 0; t < $1; t++)); do key "$2"; done; }
click() { xdotool mousemove "$1" "$2" click 1; }

upper() { tr '[:lower:]' '[:upper:]'; }

# A home of the user's own and the tool behind its recording wrapper.
HOME_DIR=$WORK/home
mkdir -p "$HOME_DIR/config/settings" "$HOME_DIR/config/bin" "$WORK/bin"
cat >"$WORK/bin/Tintmark" <<EOF
#!/bin/sh
printf '%s\n' "Tintmark \$*" >>"$LOG"
exec "$TOOL" "\$@"
EOF
chmod +x "$WORK/bin/Tintmark"

start_screen
HOME=$HOME_DIR PATH=$WORK/bin:$PATH "$PROGRAM" >"$WORK/program.out" 2>&1 &
APP_PID=$!
timeout 20 xdotool search --sync --name "Be screen" >/dev/null || fail "no Be screen window"

# First start: no settings yet, so an alert comes first; Escape dismisses it, and only
# then are the colours applied.
retry 100 eval 'key Escape; [ "$(runs)" -ge 1 ]' || fail "the first start's alert did not go"
grep -qx "Tintmark -sum [^ ]* -activetab ffcb00 -activetitle 000000 -activeborder d8d8d8 -inactivetitle 808080 -inactiveborder ebebeb -frame 989898 -refresh" "$LOG" \
	|| fail "the first command line is not the defaults'"

# The window opens at the screen's left-top: its tab, then the Active Tab swatch below it,
# both in the Active Tab colour.
two_bands() { shot && [ "$(bands "$@" | wc -l)" -ge 2 ]; }
retry 100 two_bands FFCB00 0 0 512 384 || fail "no window with an Active Tab swatch"
read -r TAB_TOP TAB_BOTTOM TAB_LEFT TAB_RIGHT < <(bands FFCB00 0 0 512 384 | sed -n 1p)
read -r SW_TOP SW_BOTTOM SW_LEFT SW_RIGHT < <(bands FFCB00 0 0 512 384 | sed -n 2p)
TAB_W=$((TAB_RIGHT - TAB_LEFT + 1))
TAB_H=$((TAB_BOTTOM - TAB_TOP + 1))
# Each row is as high as its swatch, which is its colour and 4 pixels around it.
PITCH=$((SW_BOTTOM - SW_TOP + 1 + 8))
ROW_X=$((SW_RIGHT - 3))
row_y() { echo $(((SW_TOP + SW_BOTTOM) / 2 + $1 * PITCH)); }
for check in "1 000000" "3 808080" "4 EBEBEB" "5 989898"; do
	set -- $check
	[ "$(pixel "$ROW_X" "$(row_y "$1")")" = "$2" ] || fail "row $1 does not show $2"
done

# A click on the swatch opens its picker at the swatch's right-top corner; the window
# gives up the front, and its tab the Active Tab colour.
click $(((SW_LEFT + SW_RIGHT) / 2)) "$(row_y 0)"
retry 100 eval '! shows FFCB00 $TAB_LEFT $TAB_TOP $TAB_W $TAB_H' || fail "no picker came up"
PICKER_X=$((SW_RIGHT + 4))
PICKER_Y=$((SW_TOP - 4))
# Red from the left third of the red ramp, just inside the control's frame.
click $((PICKER_X + 2 + 50)) $((PICKER_Y + 6))
retry 100 eval '[ "$(runs)" -ge 2 ]' || fail "picking a colour ran no tool"
PICKED=$(option activetab)
[[ $PICKED =~ ^[0-9a-f]{2}cb00$ && $PICKED != ffcb00 ]] \
	|| fail "picking red gave the Active Tab colour $PICKED"
PICKED_HEX=$(echo "$PICKED" | upper)
# The swatch shows it, and the picker's tab on screen (the active one) is drawn in it.
retry 100 shows_at "$ROW_X" "$(row_y 0)" "$PICKED_HEX" || fail "the swatch does not show $PICKED"
retry 100 shows "$PICKED_HEX" "$PICKER_X" $((PICKER_Y - 30)) 200 30 \
	|| fail "the active tab is not drawn in $PICKED"
mkdir -p "$(dirname "$SCREENSHOT")"
convert "$SHOT" -strip "$SCREENSHOT"

# Command-W closes the picker; the editor is in front again, its tab in the new colour.
key alt+w
retry 100 shows "$PICKED_HEX" "$TAB_LEFT" "$TAB_TOP" "$TAB_W" "$TAB_H" \
	|| fail "the editor did not come back to the front"

# Keyboard focus goes through the six swatches, then Load Colors, Save Colors, Revert,
# Defaults and Apply. Nothing has the focus yet.
# Save Colors: the save panel's name field takes a whole path.
SAVED=$WORK/colour\ sets/my\ colours
mkdir -p "$(dirname "$SAVED")"
tabs 8 Tab
key Return
retry 100 eval '! shows $PICKED_HEX $TAB_LEFT $TAB_TOP $TAB_W $TAB_H' || fail "no save panel came up"
xdotool type --delay 20 "$SAVED"
key Return
retry 100 test -s "$SAVED" || fail "Save Colors wrote no file"
retry 20 eval '"$MSGDUMP" "$SAVED" >"$WORK/saved.txt" 2>&1' || fail "the saved file is no message"
PICKED_RED=$((16#${PICKED:0:2}))
grep -q "entry ActiveTabColor, type='RGBC', c=1, size=4, data\[0\]: rgb_color(r:$PICKED_RED, g:203, b:0, a:255)" \
	"$WORK/saved.txt" || fail "the saved file lacks the picked colour: $(cat "$WORK/saved.txt")"
! grep -q win_frame "$WORK/saved.txt" || fail "a colour set file holds a frame"

# A change: Defaults, two along from Save Colors.
retry 100 shows "$PICKED_HEX" "$TAB_LEFT" "$TAB_TOP" "$TAB_W" "$TAB_H" \
	|| fail "the save panel did not go"
BEFORE=$(runs)
tabs 2 Tab
key Return
retry 100 ran_after "$BEFORE" activetab ffcb00 || fail "Defaults did not apply the defaults"
retry 100 shows_at "$ROW_X" "$(row_y 0)" FFCB00 || fail "the swatch does not show the default"

# Load Colors, three back: the open panel's folder field, two along from its listing,
# takes the file's path.
BEFORE=$(runs)
tabs 3 shift+Tab
key Return
retry 100 eval '! shows FFCB00 $TAB_LEFT $TAB_TOP $TAB_W $TAB_H' || fail "no open panel came up"
tabs 2 Tab
xdotool type --delay 20 "$SAVED"
key Return
retry 100 ran_after "$BEFORE" activetab "$PICKED" || fail "Load Colors did not apply the file"
retry 100 shows_at "$ROW_X" "$(row_y 0)" "$PICKED_HEX" || fail "the swatch does not show the file's colour"

# Revert, two along from Load Colors: back to the colours current before the load.
retry 100 shows "$PICKED_HEX" "$TAB_LEFT" "$TAB_TOP" "$TAB_W" "$TAB_H" \
	|| fail "the open panel did not go"
BEFORE=$(runs)
tabs 2 Tab
key Return
retry 100 ran_after "$BEFORE" activetab ffcb00 || fail "Revert did not go back to the defaults"
retry 100 shows_at "$ROW_X" "$(row_y 0)" FFCB00 || fail "the swatch does not show the default again"

# A drag from the Active Title swatch to the Frame swatch carries black over.
BEFORE=$(runs)
xdotool mousemove "$ROW_X" "$(row_y 1)" mousedown 1
xdotool mousemove "$ROW_X" $(($(row_y 1) + 4))
xdotool mousemove "$ROW_X" $(($(row_y 3) + 1))
xdotool mousemove "$ROW_X" "$(row_y 5)" mouseup 1
retry 100 ran_after "$BEFORE" frame 000000 || fail "the drop ran no tool with a black frame"
retry 100 shows_at "$ROW_X" "$(row_y 5)" 000000 || fail "the Frame swatch does not show the drop"
[ "$(option activetitle)" = 000000 ] || fail "the drag changed the Active Title"

# The close box ends the program; the window's last act returns to the applied colours.
shot
FRAME_LINE=$(last_line)
click $((TAB_LEFT + 10)) $(((TAB_TOP + TAB_BOTTOM) / 2))
retry 100 eval '! kill -0 $APP_PID 2>/dev/null' || fail "the program did not end"
STATUS=0
wait "$APP_PID" || STATUS=$?
APP_PID=
[ "$STATUS" -eq 0 ] || fail "the program ended with status $STATUS"
[ "$(last_line)" != "$FRAME_LINE" ] || fail "closing applied nothing"
[ "$(option frame)" = 989898 ] || fail "closing did not return to the applied frame colour"
[ "$(option activetab)" = ffcb00 ] || fail "closing did not return to the applied colours"
grep -Evq '^Tintmark -sum [^ ]+( -[a-z]+ [0-9a-f]{6}){6} -refresh$' "$LOG" \
	&& fail "a malformed command line: $(grep -Ev '^Tintmark -sum [^ ]+( -[a-z]+ [0-9a-f]{6}){6} -refresh$' "$LOG")"

# The settings file: the applied colours and the window's last frame.
SETTINGS=$HOME_DIR/config/settings/TintmarkGUI_Settings
"$MSGDUMP" "$SETTINGS" >"$WORK/settings.txt" 2>&1 || fail "no settings file: $(cat "$WORK/settings.txt")"
for expected in \
	"entry ActiveTabColor, type='RGBC', c=1, size=4, data\[0\]: rgb_color(r:255, g:203, b:0," \
	"entry ActiveTitleColor, type='RGBC', c=1, size=4, data\[0\]: rgb_color(r:0, g:0, b:0," \
	"entry FrameColor, type='RGBC', c=1, size=4, data\[0\]: rgb_color(r:152, g:152, b:152,"; do
	grep -q "$expected" "$WORK/settings.txt" || fail "settings lack: $expected
$(cat "$WORK/settings.txt")"
done
# The frame: the content area just below the tab, as wide as the window was.
read -r LEFT TOP RIGHT BOTTOM < <(sed -n 's/.*entry win_frame, .*BRect(l:\([-0-9.]*\), t:\([-0-9.]*\), r:\([-0-9.]*\), b:\([-0-9.]*\)).*/\1 \2 \3 \4/p' "$WORK/settings.txt")
[ -n "${BOTTOM:-}" ] || fail "settings lack the frame: $(cat "$WORK/settings.txt")"
awk -v l="$LEFT" -v t="$TOP" -v r="$RIGHT" -v b="$BOTTOM" -v tab="$TAB_BOTTOM" -v sw="$SW_RIGHT" \
	'BEGIN { exit !(l >= 0 && t > tab && r > sw && b > t) }' \
	|| fail "the stored frame ($LEFT, $TOP, $RIGHT, $BOTTOM) is not the window's"

# The colour script repeats the last command line and can be run.
SCRIPT=$HOME_DIR/config/bin/SetTintmarkColors.sh
[ -x "$SCRIPT" ] || fail "the colour script is missing or not executable"
printf '#!/bin/sh\n%s\n' "$(last_line)" | cmp -s - "$SCRIPT" \
	|| fail "the colour script is not the last command line: $(cat "$SCRIPT")"

echo "editor_e2e: passed ($(runs) command lines)"
