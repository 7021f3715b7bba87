# Shared by the end-to-end scripts that drive the editor from the keyboard: source it after
# xvfb.sh. The caller sets shot (the screenshot file), screen_window and the Be screen's X and
# Y on the X screen (xdotool getwindowgeometry --shell).

key() { xdotool key --clearmodifiers "$@"; }
take_shot() { import -window root "$shot"; }

# The editor is up, its tab and its Active Tab swatch in the Active Tab colour.
editor_shown() {
	take_shot \
		&& [ "$(/usr/bin/convert "$shot" -crop "512x384+$X+$Y" txt:- | grep -ci '#FFCB00')" -gt 0 ]
}

# Tab focuses the Active Tab swatch and Enter opens its picker, centred on the pointer, here
# on the empty desktop: it is up once the desktop's colour left of the pointer is gone. Then
# Tab goes into its Red field, and the value given is typed and entered.
set_active_tab_red() {
	local px=600 py=400 desktop
	xdotool mousemove --window "$screen_window" "$px" "$py"
	take_shot
	desktop=$(pixel_of "$shot" $((X + px - 20)) $((Y + py)))
	picker_shown() { take_shot && [ "$(pixel_of "$shot" $((X + px - 20)) $((Y + py)))" != "$desktop" ]; }
	key Tab
	key Return
	retry 100 picker_shown || fail "Enter on the Active Tab swatch opened no picker"
	key Tab
	xdotool type --delay 20 "$1"
	key Return
}
