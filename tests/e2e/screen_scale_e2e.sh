#!/usr/bin/env bash
# The Be screen at a scale and at the size of its window, with BeDemo under Xvfb: with
# BE_SCALE=2 the X window is 2048 x 1536 and its image is the 1024 x 768 screen drawn at scale 1,
# each pixel a 2 x 2 block; a click at a scaled point lands on the Be window shown there; the
# X window resized makes the Be screen that size, drawn whole, its window list in the new
# corner. The screenshots stay in the build folder.
set -euo pipefail
build=${1:?usage: screen_scale_e2e.sh BUILD_DIR}
. "$(dirname "$0")/xvfb.sh"

demo="$build/tools/bedemo/BeDemo"
[ -x "$demo" ] || fail "$demo is not built"
shots="$build/tests/e2e/screen_scale"
mkdir -p "$shots"

start_xvfb 2560x1600
# Away from every window, so that no view is under the pointer.
xdotool mousemove 2559 1599

# demo_window: starts BeDemo with the environment given and sets window to its Be screen.
demo_window() {
	start_program env "$@" "$demo"
	window=$(timeout 20 xdotool search --sync --name "^Be screen$" | head -n 1) \
		|| fail "no Be screen window"
}
# shot_of NAME: the X window's image, in shot.
shot_of() {
	shot="$shots/$1.png"
	import -window "$window" "$shot"
}
# tab_at NAME X Y COLOUR: waits, a bounded number of times, until the X window shows COLOUR
# at X,Y.
tab_at() {
	local tries
	for tries in $(seq 100); do
		shot_of "$1"
		[ "$(pixel_of "$shot" "$2" "$3")" = "$4" ] && return 0
		sleep 0.1
	done
	return 1
}
# quit_demo: Alt+Q, typed with the pointer over the desktop of the Be screen (the keyboard's
# focus follows the pointer), and waits until BeDemo has ended.
quit_demo() {
	local pid=${started_pids[-1]} tries
	xdotool mousemove --window "$window" 1 1 key alt+q
	for tries in $(seq 50); do
		kill -0 "$pid" 2>/dev/null || break
		sleep 0.1
	done
	kill -0 "$pid" 2>/dev/null && fail "BeDemo did not quit on Alt+Q"
	wait "$pid" || fail "BeDemo exited with an error"
}

# The screen at scale 1, once Demo Two, shown last, is active (its tab at 579,63); BE_SCREEN=1
# is the default size, whatever the older spelling says.
demo_window BE_SCALE=1 BE_SCREEN=1 BE_SCREEN_SIZE=640x480
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "${WIDTH}x${HEIGHT}" = 1024x768 ] || fail "with BE_SCREEN=1 the X window is ${WIDTH}x${HEIGHT}"
tab_at plain 579 63 ffcb00 || fail "at scale 1 Demo Two's tab is $(pixel_of "$shot" 579 63)"
plain=$shot
quit_demo
rm -rf "$e2e_home"

demo_window -u BE_SCREEN BE_SCALE=2 BE_SCREEN_SIZE=1024x768
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "${WIDTH}x${HEIGHT}" = 2048x1536 ] || fail "at scale 2 the X window is ${WIDTH}x${HEIGHT}"
tab_at scaled 1158 126 ffcb00 || fail "at scale 2 Demo Two's tab is $(pixel_of "$shot" 1158 126)"
/usr/bin/convert "$plain" -sample 200% "$shots/plain-doubled.png"
differing=$(/usr/bin/compare -metric AE "$shot" "$shots/plain-doubled.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "$differing pixels differ from the plain screen doubled"

# Demo One's content at 250,370 of the screen, clicked where the user sees it.
xdotool mousemove --window "$window" 500 740 click 1
tab_at clicked 158 126 ffcb00 || fail "the click did not activate Demo One"
[ "$(pixel_of "$shot" 1159 127)" = ebebeb ] || fail "Demo Two is still active after the click"

# The X window resized: the screen is 800 x 600, drawn to its corner, the window list in its
# top-right corner as it was in the old one.
corner=$(pixel_of "$shot" 2047 0)
[ "$corner" != 336698 ] || fail "no window list in the screen's top-right corner"
xdotool windowsize "$window" 1600 1200
resized() {
	shot_of resized
	[ "$(identify -format %wx%h "$shot")" = 1600x1200 ] \
		&& [ "$(pixel_of "$shot" 1599 0)" = "$corner" ] \
		&& [ "$(pixel_of "$shot" 1599 1199)" = 336698 ]
}
retry 100 resized || fail "the resized screen shows $(pixel_of "$shot" 1599 0) in its corner"
# Input follows: Demo Two's content, at 560,80 to 859,159 of the screen, still takes a click.
xdotool mousemove --window "$window" 1200 300 click 1
tab_at moved-click 1158 126 ffcb00 || fail "the click on the resized screen did not reach Demo Two"
quit_demo
echo "1 passed, 0 failed"
