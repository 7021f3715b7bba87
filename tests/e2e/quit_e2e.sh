#!/usr/bin/env bash
# The program ended from outside, as a quit request: the built TintmarkGUI on an Xvfb screen,
# stand-ins for Tintmark (which records each command line) and md5sum on PATH. After the first
# start's defaults, the Active Tab's red is set to 64 through its picker without Apply; then
# one of these ends the program:
#   windowkill    xdotool windowkill on the Be screen (the X server drops the connection)
#   windowkill_desktop
#                 the same on the editor's X window, each Be window an X window of its own
#   serverkill    the X server ends
#   serverkill_after_copy
#                 the X server ends after Alt+A and Alt+C in the Red field put 64 on the
#                 clipboard, so that the clipboard's own connection is open too
#   windowclose   xdotool windowclose (another client destroys the Be screen's window)
#   hangup        SIGHUP
#   interrupt     SIGINT while the tool run of that change takes two seconds
# Each must end it with status 0, its windows closed in order: the last tool run returns to
# the applied (default) colours, the settings file keeps them, and standard error has one line
# about a lost display, nothing for a signal.
#
# Usage: quit_e2e.sh BUILD_DIR CASE
#
# Every wait is on a condition: xdotool's --sync, or a bounded loop that checks the screen, a
# file or the process again every tenth of a second.
set -euo pipefail
build=$(cd "${1:?usage: quit_e2e.sh BUILD_DIR CASE}" && pwd)
which=${2:?usage: quit_e2e.sh BUILD_DIR CASE}
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/first_start.sh"

msgdump=$build/tools/msgdump/msgdump
for f in "$msgdump"; do
	[ -x "$f" ] || fail "$f is not built"
done
case $which in
	windowkill | windowkill_desktop | serverkill | serverkill_after_copy | windowclose) expected_lines=1 ;;
	hangup | interrupt) expected_lines=0 ;;
	*) fail "no case $which" ;;
esac

work=$(mktemp -d /tmp/tm-quit-e2e-XXXXXX)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
shot=$work/shot.png
log=$work/tintmark.log
errors=$work/program.err

show_on_failure() {
	if [ -f "$log" ]; then
		echo "command lines so far:"
		cat "$log"
	fi
	if [ -s "$errors" ]; then
		echo "the program's standard error:"
		tail -n 20 "$errors"
	fi
}

# The stand-ins. In the interrupt case the change's run takes two seconds, and says when it
# is over.
mkdir -p "$work/bin"
slow_run=
if [ "$which" = interrupt ]; then
	slow_run="case \"\$*\" in *' -activetab 40cb00 '*) sleep 2; touch '$work/slow-run-ended' ;; esac"
fi
cat >"$work/bin/Tintmark" <<EOF
#!/bin/sh
printf '%s\n' "Tintmark \$*" >>"$log"
$slow_run
EOF
cat >"$work/bin/md5sum" <<'EOF'
#!/bin/sh
echo "0123456789abcdef0123456789abcdef  $1"
EOF
chmod +x "$work/bin/Tintmark" "$work/bin/md5sum"

runs() { if [ -f "$log" ]; then wc -l <"$log"; else echo 0; fi; }
# option NAME: the value of an option on the last command line.
option() { tail -n 1 "$log" | sed -n "s/.* -$1 \([0-9a-f]*\) .*/\1/p"; }
ran() { [ "$(runs)" -ge 1 ] && [ "$(option "$1")" = "$2" ]; }

start_xvfb
if [ "$which" = windowkill_desktop ]; then
	unset BE_SCREEN
fi
start_program env PATH="$work/bin:$PATH" "$program" 2>"$errors"
app_pid=${started_pids[0]}
home=$e2e_home
find_screen

# First start: no settings yet, so an alert comes first; Escape dismisses it, and the defaults
# are applied. Then the Active Tab's red is set to 64 in its picker.
first_run() { key Escape; ran activetab ffcb00; }
retry 100 first_run || fail "the first start did not apply the defaults"
retry 100 editor_shown || fail "the editor did not come up"
open_active_tab_picker 600 400
xdotool type --delay 20 64
key Return
retry 100 ran activetab 40cb00 || fail "64 typed in Red ran no tool with the Active Tab 40cb00"
changed_runs=$(runs)

if [ "$which" = serverkill_after_copy ]; then
	command -v xclip >/dev/null || fail "xclip is not installed"
	clipboard_is() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
	key alt+a
	key alt+c
	retry 100 clipboard_is 64 || fail "Alt+C in the Red field put no 64 on the clipboard"
fi

case $which in
	windowkill) xdotool windowkill "$screen_window" ;;
	windowkill_desktop)
		xdotool windowkill "$(xdotool search --name "^TintmarkGUI$" | head -n 1)"
		;;
	serverkill | serverkill_after_copy)
		kill "$xvfb_pid"
		wait "$xvfb_pid" || true
		xvfb_pid=
		;;
	windowclose) xdotool windowclose "$screen_window" ;;
	hangup) kill -HUP "$app_pid" ;;
	# The change's tool is still running: it sleeps for two seconds after recording its line.
	interrupt)
		[ ! -e "$work/slow-run-ended" ] || fail "the slow tool run ended before the interrupt"
		kill -INT "$app_pid"
		;;
esac

gone() { ! kill -0 "$app_pid" 2>/dev/null; }
retry 300 gone || fail "the program did not end"
status=0
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
if [ "$which" = interrupt ]; then
	[ -e "$work/slow-run-ended" ] || fail "the program ended before the tool it was running"
fi

# The window's last act: back to the applied colours.
[ "$(runs)" -gt "$changed_runs" ] || fail "the end applied nothing"
ran activetab ffcb00 || fail "the end did not return to the applied colours"

lines=$(wc -l <"$errors")
[ "$lines" -eq "$expected_lines" ] \
	|| fail "standard error has $lines lines, not $expected_lines: $(cat "$errors")"
if [ "$expected_lines" -eq 1 ]; then
	grep -Eq '^TintmarkGUI: the (X display .* went away|Be screen.s window was destroyed); quitting$' \
		"$errors" || fail "standard error does not say the display went: $(cat "$errors")"
fi

"$msgdump" "$home/config/settings/TintmarkGUI_Settings" >"$work/settings.txt" 2>&1 \
	|| fail "no settings file: $(cat "$work/settings.txt")"
grep -q "entry ActiveTabColor, type='RGBC', c=1, size=4, data\[0\]: rgb_color(r:255, g:203, b:0," \
	"$work/settings.txt" || fail "the settings do not keep the applied colours:
$(cat "$work/settings.txt")"
grep -q "entry win_frame, " "$work/settings.txt" \
	|| fail "the settings lack the frame: $(cat "$work/settings.txt")"

echo "1 passed, 0 failed ($which)"
