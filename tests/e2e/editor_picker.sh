# Shared by the end-to-end scripts that work in the Active Tab picker: the built TintmarkGUI
# started on the Xvfb (source xvfb.sh first) with the real Tintmark on PATH, its first-start
# alert dismissed, the editor up and the picker opened from the keyboard; and the program's
# end by Alt+Q. The script sets build, shot and program and tool_dir; this sets app_pid,
# script (the colour script), screen_window, and X and Y (the screen window's position).

key() { xdotool key --clearmodifiers "$@"; }
take_shot() { import -window root "$shot"; }
# option NAME: the value of an option on the colour script's command line.
option() { sed -n "s/.* -$1 \([0-9a-f]*\) .*/\1/p" "$script"; }
script_says() { [ -f "$script" ] && [ "$(option "$1")" = "$2" ]; }

open_active_tab_picker() {
	start_program env PATH="$tool_dir:$PATH" "$program"
	app_pid=${started_pids[0]}
	script=$e2e_home/config/bin/SetTintmarkColors.sh
	screen_window=$(timeout 20 xdotool search --sync --name "^Be screen$" | head -n 1) \
		|| fail "no Be screen window"
	eval "$(xdotool getwindowgeometry --shell "$screen_window")"

	# First start: no settings yet, so an alert comes first; Escape dismisses it, and the
	# defaults are applied.
	first_run() { key Escape; script_says activetab ffcb00; }
	retry 100 first_run || fail "the first start did not apply the defaults"
	# The editor is up, its tab and its Active Tab swatch in the Active Tab colour.
	editor_shown() {
		take_shot && [ "$(/usr/bin/convert "$shot" -crop "512x384+$X+$Y" txt:- \
			| grep -ci '#FFCB00')" -gt 0 ]
	}
	retry 100 editor_shown || fail "the editor did not come up"

	# The picker opens centred on the pointer, here on the empty desktop; it is up once the
	# desktop's colour left of the pointer is gone.
	local px=600 py=400 desktop
	xdotool mousemove --window "$screen_window" "$px" "$py"
	take_shot
	desktop=$(pixel_of "$shot" $((X + px - 20)) $((Y + py)))
	picker_shown() { take_shot && [ "$(pixel_of "$shot" $((X + px - 20)) $((Y + py)))" != "$desktop" ]; }
	key Tab
	key Return
	retry 100 picker_shown || fail "Enter on the Active Tab swatch opened no picker"
}

# Alt+Q ends the program, with status 0.
quit_with_alt_q() {
	key alt+q
	gone() { ! kill -0 "$app_pid" 2>/dev/null; }
	retry 100 gone || fail "the program did not end"
	local status=0
	wait "$app_pid" || status=$?
	[ "$status" -eq 0 ] || fail "the program ended with status $status"
}
