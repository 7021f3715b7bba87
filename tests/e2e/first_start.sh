# Shared by the end-to-end scripts that type into a picker: the built program's first start on
# an Xvfb screen, and its Active Tab picker opened from the keyboard. Source it after xvfb.sh,
# with build set; set shot before calling what follows.

program=$build/app/TintmarkGUI
tool_dir=$build/tools/tintmark
for f in "$program" "$tool_dir/Tintmark"; do
	[ -x "$f" ] || fail "$f is not built"
done

key() { xdotool key --clearmodifiers "$@"; }
take_shot() { import -window root "$shot"; }
# option NAME: the value of an option on the colour script's command line.
option() { sed -n "s/.* -$1 \([0-9a-f]*\) .*/\1/p" "$script"; }
script_says() { [ -f "$script" ] && [ "$(option "$1")" = "$2" ]; }
# The editor is up, its tab and its Active Tab swatch in the Active Tab colour; X and Y say
# where the screen lies.
editor_shown() {
	take_shot && [ "$(/usr/bin/convert "$shot" -crop "512x384+$X+$Y" txt:- \
		| grep -ci '#FFCB00')" -gt 0 ]
}

# Once the program is up at its first start: sets screen_window (0x...), and X, Y, WIDTH and
# HEIGHT, where the screen lies: the Be screen's window, or with windows of their own
# (BE_SCREEN unset) the root.
find_screen() {
	if [ -n "${BE_SCREEN:-}" ]; then
		screen_window=$(timeout 20 xdotool search --sync --name "^Be screen$" | head -n 1) \
			|| fail "no Be screen window"
		screen_window=$(printf '0x%x' "$screen_window")
		eval "$(xdotool getwindowgeometry --shell "$screen_window")"
	else
		# Windows of their own: the Be screen is the X screen, and the first start's alert
		# shows that the program is up.
		timeout 20 xdotool search --sync --name "^TintmarkGUI error$" >/dev/null \
			|| fail "no window of the first start's alert"
		screen_window=$(xwininfo -root | awk '/Window id:/ { print $4 }')
		X=0 Y=0
		read -r WIDTH HEIGHT < <(xdpyinfo | awk '/dimensions:/ { sub("x", " ", $2); print $2 }')
	fi
}

# Starts the program with a fresh home and the real Tintmark first on PATH, dismisses the
# first start's "Can't read file." with Escape and waits until the editor is up, its tab and
# Active Tab swatch in the default Active Tab colour. Sets app_pid, script, and what
# find_screen sets.
start_editor() {
	start_program env PATH="$tool_dir:$PATH" "$program" "$@"
	app_pid=${started_pids[0]}
	script=$e2e_home/config/bin/SetTintmarkColors.sh
	find_screen
	first_run() { key Escape; script_says activetab ffcb00; }
	retry 100 first_run || fail "the first start did not apply the defaults"
	retry 100 editor_shown || fail "the editor did not come up"
}

# open_active_tab_picker PX PY: Tab focuses the Active Tab swatch and Enter opens its picker,
# centred on the pointer at PX,PY on the empty desktop; it is up once the desktop's colour
# left of the pointer is gone, or with windows of their own once its X window shows. Tab then
# puts the focus in its Red field.
open_active_tab_picker() {
	local px=$1 py=$2 desktop
	xdotool mousemove --window "$screen_window" "$px" "$py"
	take_shot
	desktop=$(pixel_of "$shot" $((X + px - 20)) $((Y + py)))
	picker_shown() { take_shot && [ "$(pixel_of "$shot" $((X + px - 20)) $((Y + py)))" != "$desktop" ]; }
	if [ -z "${BE_SCREEN:-}" ]; then
		picker_shown() { xdotool search --onlyvisible --name "^Active Tab$" >/dev/null; }
	fi
	key Tab
	key Return
	retry 100 picker_shown || fail "Enter on the Active Tab swatch opened no picker"
	key Tab
}

# expect_end WHAT: the program ends within a minute of WHAT, with status 0.
expect_end() {
	gone() { ! kill -0 "$app_pid" 2>/dev/null; }
	retry 600 gone || fail "$1 did not end the program"
	local status=0
	wait "$app_pid" || status=$?
	[ "$status" -eq 0 ] || fail "the program ended with status $status after $1"
}
