#!/usr/bin/env bash
# BeDemo under Xvfb: its Be screen appears as an X window, a click activates the window
# under the pointer, and the screenshot shows the active tab in ffcb00 and the inactive
# one in ebebeb. The screenshot stays in the build folder.
set -euo pipefail
build=${1:?usage: bedemo_screen_test.sh BUILD_DIR}
. "$(dirname "$0")/xvfb.sh"

demo="$build/tools/bedemo/BeDemo"
[ -x "$demo" ] || fail "$demo is not built"
shot_dir="$build/tests/e2e"
mkdir -p "$shot_dir"
shot="$shot_dir/bedemo_screen.png"

start_xvfb
start_program "$demo"
timeout 20 xdotool search --sync --name "^Be screen$" >/dev/null || fail "no Be screen window"

# Demo One's content starts at (60, 80), Demo Two's at (560, 80); their tabs sit on the
# border above, and 19 pixels in from the content's left lies plain tab beside the close box.
# Waits, a bounded number of times, until the screenshot shows the two tabs in these colours.
tabs_are() {
	local tries
	for tries in $(seq 100); do
		import -window root "$shot"
		one=$(pixel_of "$shot" 79 63)
		two=$(pixel_of "$shot" 579 63)
		if [ "$one" = "$1" ] && [ "$two" = "$2" ]; then
			return 0
		fi
		sleep 0.1
	done
	return 1
}

# Demo Two is shown last and starts active.
tabs_are ebebeb ffcb00 || fail "at start the tabs are $one and $two, not ebebeb and ffcb00"
# A click in Demo One's content activates it.
xdotool mousemove 250 370 click 1
tabs_are ffcb00 ebebeb || fail "after the click the tabs are $one and $two, not ffcb00 and ebebeb"
# Border and frame of the active window: d8d8d8 inside the border, 989898 on the frame line.
[ "$(pixel_of "$shot" 57 200)" = d8d8d8 ] || fail "Demo One's border is not d8d8d8"
[ "$(pixel_of "$shot" 55 200)" = 989898 ] || fail "Demo One's frame line is not 989898"

# Alt+Q asks the application to quit: the program ends by itself.
xdotool key alt+q
for tries in $(seq 50); do
	kill -0 "${started_pids[0]}" 2>/dev/null || break
	sleep 0.1
done
kill -0 "${started_pids[0]}" 2>/dev/null && fail "BeDemo did not quit on Alt+Q"
wait "${started_pids[0]}" || fail "BeDemo exited with an error"
echo "1 passed, 0 failed"
