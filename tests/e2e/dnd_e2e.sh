#!/usr/bin/env bash
# Drag and drop between TintmarkGUI and another X program, GTK 3's colour buttons (run by
# gtk_color_buttons.py beside the Be screen): the Active Tab swatch dragged onto a button sets
# that button's colour, and a button dragged onto the swatch changes the swatch and runs the
# tool once, as a drop from another swatch does.
#
# Usage: dnd_e2e.sh BUILD_DIR [desktop]
# With desktop, the program's windows are X windows of their own rather than the Be screen.
#
# Every wait is on a condition: a bounded loop that checks the screen, a file or what the GTK
# program printed again every tenth of a second.
set -euo pipefail
build=$(cd "${1:?usage: dnd_e2e.sh BUILD_DIR}" && pwd)
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/first_start.sh"
if [ "${2:-}" = desktop ]; then
	unset BE_SCREEN
fi
/usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "3.0")' 2>/dev/null \
	|| fail "GTK 3's introspection for Python (python3-gi, gir1.2-gtk-3.0) is not installed"

work=$(mktemp -d /tmp/tm-dnd-XXXXXX)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
shot=$work/shot.png
peer_log=$work/peer.log
tool_log=$work/tintmark.log

show_on_failure() {
	echo "the GTK program printed:"
	cat "$peer_log"
	echo "the tool ran:"
	cat "$tool_log" 2>/dev/null || true
}

# The real tool behind a wrapper that counts its runs.
mkdir -p "$work/bin"
cat >"$work/bin/Tintmark" <<SCRIPT
#!/bin/sh
echo "\$*" >>"$tool_log"
exec "$tool_dir/Tintmark" "\$@"
SCRIPT
chmod +x "$work/bin/Tintmark"
real_tool_dir=$tool_dir
tool_dir=$work/bin
runs() { if [ -f "$tool_log" ]; then wc -l <"$tool_log"; else echo 0; fi; }
printed() { grep -sqxF "$1" "$peer_log"; }

start_xvfb
start_editor
tool_dir=$real_tool_dir

# The Active Tab swatch: the lowest run of the Active Tab colour at the screen's left-top (the
# tab above it is the other); a point inside its right bottom corner.
take_shot
read -r sx sy < <(/usr/bin/convert "$shot" -crop "512x384+$X+$Y" txt:- | awk '
	$3 == "#FFCB00" { split($1, p, /[,:]/); if (p[2] >= y) { y = p[2]; x = p[1] } }
	END { print x, y }')
sx=$((X + sx - 3))
sy=$((Y + sy - 3))

# Right of the editor: beside the Be screen, or on the desktop.
if [ -n "${BE_SCREEN:-}" ]; then
	peer_x=$((X + WIDTH + 40))
else
	peer_x=600
fi
peer_y=$((Y + 100))
/usr/bin/python3 "$(dirname "$0")/gtk_color_buttons.py" "$peer_x" "$peer_y" '#3366cc' '#808080' \
	>"$peer_log" 2>&1 &
started_pids+=($!)
retry 100 printed ready || fail "the GTK program did not come up"
peer=$(xdotool search --sync --name '^dnd-peer$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$peer" | sed 's/^/PEER_/')"
top_x=$((PEER_X + PEER_WIDTH / 2))
top_y=$((PEER_Y + PEER_HEIGHT / 4))
bottom_y=$((PEER_Y + PEER_HEIGHT * 3 / 4))

# steps FROM_X FROM_Y TO_X TO_Y: the pointer moved between the two in ten steps.
steps() {
	local i
	for ((i = 1; i <= 10; i++)); do
		xdotool mousemove $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
	done
}

# The swatch onto the bottom button: it takes the swatch's colour.
xdotool mousemove "$sx" "$sy" mousedown 1
steps "$sx" "$sy" "$top_x" "$bottom_y"
xdotool mousemove "$top_x" $((bottom_y + 1)) mouseup 1
retry 100 printed 'bottom #ffcb00' || fail "the swatch dropped on the GTK button did not set it"

# The top button onto the swatch: the swatch changes, and the tool runs once with it.
before=$(runs)
xdotool mousemove "$top_x" "$top_y" mousedown 1
steps "$top_x" "$top_y" "$sx" "$sy"
# The swatch's side said it takes the colour before the button is let go.
over_swatch() { xdotool mousemove "$sx" "$sy"; printed 'top accepted'; }
retry 100 over_swatch || fail "the program did not take the GTK button's drag"
xdotool mouseup 1
retry 100 script_says activetab 3366cc || fail "the GTK colour dropped on the swatch was not applied"
take_shot
[ "$(pixel_of "$shot" "$sx" "$sy")" = 3366cc ] || fail "the swatch does not show the drop"
[ "$(runs)" -eq $((before + 1)) ] || fail "the drop ran the tool $(($(runs) - before)) times"

key alt+q
expect_end "Alt+Q"
echo "1 passed, 0 failed"
