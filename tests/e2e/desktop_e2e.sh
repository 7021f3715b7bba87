#!/usr/bin/env bash
# Desktop mode end to end: every Be window an X window of its own, as a user sees it on an
# Xvfb screen, driven with xdotool.
#
# openbox: TintmarkGUI and BeDemo side by side, each Be window its own toplevel with its
# program's identity and none of openbox's decorations, the Be tab cut out by the window's
# shape; a Tintmark run recolouring the tabs of both programs; a window moved by its tab and
# resized by its corner (both handed to openbox) and by openbox itself, drawn and clicked where
# it now is; minimising by a double click on the tab and through openbox, and back; a colour
# dragged from BeDemo onto a TintmarkGUI swatch; the close box and openbox's Alt+F4.
#
# none (no window manager): TintmarkGUI through its launcher, moved by its tab by the platform
# itself, minimised by a double click on the tab into the window list at the screen's top
# right, and brought back from there; a window manager started and ended while it is
# minimised leaving it in reach throughout.
#
# Usage: desktop_e2e.sh BUILD_DIR openbox|none
#
# Every wait is on a condition: a bounded loop that checks the screen, the X windows, a file or
# a process again every tenth of a second.
set -euo pipefail
usage="usage: desktop_e2e.sh BUILD_DIR openbox|none"
build=$(cd "${1:?$usage}" && pwd)
wm=${2:?$usage}
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/first_start.sh"
# Windows of their own, on the X screen.
unset BE_SCREEN BE_SCREEN_SIZE BE_SCALE

demo=$build/tools/bedemo/BeDemo
launcher=$build/tintmarkgui
for f in "$demo" "$launcher"; do
	[ -x "$f" ] || fail "$f is not built"
done
case $wm in
	openbox) command -v openbox >/dev/null || fail "openbox is not installed" ;;
	none) ;;
	*) fail "$usage" ;;
esac

work=$(mktemp -d /tmp/tm-desktop-XXXXXX)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
shot=$work/shot.png
background=$work/background.png
tool_log=$work/tintmark.log

show_on_failure() {
	local id out
	echo "the X windows:"
	for id in $(xdotool search --name . 2>/dev/null); do
		echo "$(xdotool getwindowname "$id"): $(map_state "$id"), $(wm_state "$id"), $(geometry "$id")"
	done
	if [ -f "$tool_log" ]; then
		echo "the tool ran:"
		cat "$tool_log"
	fi
	for out in "$work"/*.out; do
		[ -s "$out" ] || continue
		echo "$(basename "$out" .out) printed:"
		tail -n 20 "$out"
	done
}

# What the decorator draws around a window's content: the border, and the tab above it. A
# window's plain tab, right of the close box, lies 24 pixels in from its X window's left.
border=5
tab_height=23
pixel() { pixel_of "$shot" "$1" "$2"; }
# shows_root X Y: the last screenshot shows there what the root showed before any window.
shows_root() { [ "$(pixel "$1" "$2")" = "$(pixel_of "$background" "$1" "$2")" ]; }

# window_named NAME: the one X window of that name.
window_named() {
	local ids
	ids=$(xdotool search --name "^$1\$" 2>/dev/null) || return 1
	[ "$(wc -l <<<"$ids")" -eq 1 ] || return 1
	printf '0x%x\n' "$ids"
}
gone() { ! xdotool search --name "^$1\$" >/dev/null 2>&1; }
# geometry WINDOW: "X Y WIDTH HEIGHT" on the root.
geometry() {
	xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
		/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}
geometry_is() { [ "$(geometry "$1")" = "$2" ]; }
parent_of() { xwininfo -children -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
map_state() { xwininfo -id "$1" | sed -n 's/^ *Map State: //p'; }
map_state_is() { [ "$(map_state "$1")" = "$2" ]; }
wm_state() { xprop -id "$1" WM_STATE | sed -n 's/^[[:space:]]*window state: //p'; }
wm_state_is() { [ "$(wm_state "$1")" = "$2" ]; }
wm_active_is() {
	[ "$(xprop -root _NET_ACTIVE_WINDOW)" = "_NET_ACTIVE_WINDOW(WINDOW): window id # $1" ]
}
# tab_of WINDOW: a point of its plain tab, on the root.
tab_of() {
	local x y
	read -r x y _ < <(geometry "$1")
	echo $((x + 24)) $((y + tab_height / 2))
}
close_box_of() {
	local x y
	read -r x y _ < <(geometry "$1")
	echo $((x + 12)) $((y + tab_height / 2))
}
# tab_shows WINDOW COLOUR: its tab is drawn in that colour now.
tab_shows() {
	local tx ty
	read -r tx ty < <(tab_of "$1")
	take_shot && [ "$(pixel "$tx" "$ty")" = "$2" ]
}

click() { xdotool mousemove "$1" "$2" click 1; }
double_click() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; }
# steps FROM_X FROM_Y TO_X TO_Y: the pointer moved between the two in ten steps.
steps() {
	local i
	for ((i = 1; i <= 10; i++)); do
		xdotool mousemove $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
	done
}
# drag_until FROM_X FROM_Y TO_X TO_Y CONDITION...: the pointer pressed at FROM, moved to TO and
# held there until CONDITION holds (each try goes a pixel aside and back, so that whoever has
# the pointer by then hears of it), then let go.
drag_until() {
	local fx=$1 fy=$2 tx=$3 ty=$4 status=0
	shift 4
	xdotool mousemove "$fx" "$fy" mousedown 1
	steps "$fx" "$fy" "$tx" "$ty"
	held_until() { xdotool mousemove $((tx + 1)) "$ty" mousemove "$tx" "$ty" && "$@"; }
	retry 100 held_until "$@" || status=$?
	xdotool mouseup 1
	return "$status"
}

running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }
# expect_exit PID WHAT: the process ends within ten seconds of WHAT, with status 0.
expect_exit() {
	local status=0
	retry 100 ended "$1" || fail "$2 did not end the program"
	wait "$1" || status=$?
	[ "$status" -eq 0 ] || fail "the program ended with status $status after $2"
}

# The program's icon files as _NET_WM_ICON has them: width, height, then each pixel as ARGB.
icon_cardinals() {
	local png=$build/tools/desktop/icons/$1x$1/apps/tintmarkgui.png
	printf "%s, %s" "$1" "$1"
	/usr/bin/convert "$png" -depth 8 rgba:- | od -An -v -tu1 -w4 \
		| awk '{ printf ", %.0f", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
}
# icon_well_made WINDOW: its icon property holds images of a width, a height and that many
# pixels, back to back.
icon_well_made() {
	xprop -id "$1" 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr -d ' ' | tr ',' '\n' | awk '
		{ v[NR] = $1 } END {
			if (NR < 3) exit 1
			for (i = 1; i <= NR; i += 2 + v[i] * v[i + 1])
				if (v[i] <= 0 || v[i + 1] <= 0) exit 1
			exit i != NR + 1
		}'
}

# check_identities TABLE: each line "NAME|CLASS|PID|KIND", KIND "normal" for a window a window
# manager manages, "list" for the platform's own window list. Each is an X toplevel of its own,
# named, of its program, with an icon (the program's own for TintmarkGUI); in a frame of
# openbox's that adds nothing, where it runs; its tab drawn and, right of it, what the root
# showed before (the shape cuts the window to its tab).
check_identities() {
	local name class pid kind id x y w h props parent tx ty tab
	take_shot
	while IFS='|' read -r name class pid kind; do
		id=$(window_named "$name") || fail "no single X window named $name"
		props=$(xprop -id "$id" WM_CLASS _NET_WM_NAME _NET_WM_PID WM_CLIENT_MACHINE)
		[ "$props" = "WM_CLASS(STRING) = \"$class\", \"$class\"
_NET_WM_NAME(UTF8_STRING) = \"$name\"
_NET_WM_PID(CARDINAL) = $pid
WM_CLIENT_MACHINE(STRING) = \"$(uname -n)\"" ] || fail "$name's properties: $props"
		icon_well_made "$id" || fail "$name's icon: $(xprop -id "$id" _NET_WM_ICON | cut -c1-200)"
		if [ "$class" = TintmarkGUI ]; then
			[ "$(xprop -id "$id" 32c _NET_WM_ICON)" = "_NET_WM_ICON(CARDINAL) = $icons" ] \
				|| fail "$name's icon is not the program's"
		fi
		read -r x y w h < <(geometry "$id")
		parent=$(parent_of "$id")
		if [ "$kind" = list ]; then
			xwininfo -id "$id" | grep -q 'Override Redirect State: yes' \
				|| fail "the window list is left to a window manager"
			[ "$parent" = "$root" ] || fail "the window list is not on the root"
			[ $((x + w)) -eq "$screen_width" ] && [ "$y" -eq 0 ] \
				|| fail "the window list is at $x,$y ${w}x$h, not in the screen's top right"
			continue
		fi
		if [ "$wm" = openbox ]; then
			[ "$(parent_of "$parent")" = "$root" ] || fail "$name is not a toplevel"
			[ "$(geometry "$parent")" = "$x $y $w $h" ] \
				|| fail "$name's frame is $(geometry "$parent"), the window $x $y $w $h"
			[ "$(xprop -id "$id" _NET_FRAME_EXTENTS)" = "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0" ] \
				|| fail "openbox decorates $name: $(xprop -id "$id" _NET_FRAME_EXTENTS)"
		else
			[ "$parent" = "$root" ] || fail "$name is not a toplevel"
		fi
		read -r tx ty < <(tab_of "$id")
		tab=$(pixel "$tx" "$ty")
		[ "$tab" = ffcb00 ] || [ "$tab" = ebebeb ] || fail "$name's tab shows $tab"
		shows_root $((x + w - 3)) $((y + 3)) \
			|| fail "right of $name's tab the window shows, not the root: the shape is not cut"
	done <<<"$1"
}

# find_swatches WINDOW: the editor's swatches, found by colour below its tab on the last
# screenshot: sw_dx, sw_right_dx and sw_dy, a point inside the Active Tab swatch's right end and
# its right edge, from the window's corner; and pitch, from one row to the next.
find_swatches() {
	local x y w h top bottom right
	read -r x y w h < <(geometry "$1")
	read -r top bottom right < <(/usr/bin/convert "$shot" -crop "${w}x$h+$x+$y" +repage txt:- \
		| awk -v tab=$((border + tab_height)) '$3 == "#FFCB00" {
			split($1, p, /[,:]/)
			if (p[2] < tab) next
			if (top == "") top = p[2]
			if (bottom != "" && p[2] > bottom + 1) exit
			bottom = p[2]; if (p[1] > right) right = p[1]
		} END { print top, bottom, right }')
	[ -n "${right:-}" ] || fail "no Active Tab swatch in the editor"
	sw_dy=$(((top + bottom) / 2))
	sw_right_dx=$right
	sw_dx=$((right - 3))
	# Each row is as high as its swatch, which is its colour and 4 pixels around it.
	pitch=$((bottom - top + 1 + 8))
}
# swatch WINDOW ROW: the root point of that row's swatch.
swatch() {
	local x y
	read -r x y _ < <(geometry "$1")
	echo $((x + sw_dx)) $((y + sw_dy + $2 * pitch))
}
swatch_shows() {
	local sx sy
	read -r sx sy < <(swatch "$1" "$2")
	take_shot && [ "$(pixel "$sx" "$sy")" = "$3" ]
}
# picker_beside WINDOW: a click on the editor's Active Tab swatch opens its picker, whose content
# starts 4 pixels right of the swatch; Command-W closes it again.
picker_beside() {
	local x px
	read -r x _ < <(geometry "$1")
	click $(swatch "$1" 0)
	retry 100 window_named "Active Tab" >/dev/null || fail "a click on the swatch opened no picker"
	read -r px _ < <(geometry "$(window_named "Active Tab")")
	[ "$px" -eq $((x + sw_right_dx + 4 - border)) ] \
		|| fail "the picker opened at $px, not at the swatch's right"
	key alt+w
	retry 100 gone "Active Tab" || fail "Command-W did not close the picker"
}

# start_editor_with COMMAND...: the editor started with a fresh home; its first start's alert
# answered with Escape, the colours applied, its window up and active. Sets app_pid, script
# and editor.
start_editor_with() {
	start_program "$@" >"$work/TintmarkGUI.out" 2>&1
	app_pid=${started_pids[-1]}
	script=$e2e_home/config/bin/SetTintmarkColors.sh
	first_run() { key Escape; script_says activetab ffcb00; }
	retry 100 first_run || fail "the first start's alert did not go"
	retry 100 window_named TintmarkGUI >/dev/null || fail "no editor window"
	editor=$(window_named TintmarkGUI)
	retry 100 tab_shows "$editor" ffcb00 || fail "the editor is not drawn active"
	find_swatches "$editor"
}

runs() { if [ -f "$tool_log" ]; then wc -l <"$tool_log"; else echo 0; fi; }
# tintmark ACTIVE_TAB INACTIVE_BORDER: the tool run as a user runs it, the other colours the
# defaults.
tintmark() {
	HOME="$e2e_home" "$tool_dir/Tintmark" -sum none -activetab "$1" -activetitle 000000 \
		-activeborder d8d8d8 -inactivetitle 808080 -inactiveborder "$2" -frame 989898 -refresh \
		|| fail "Tintmark failed"
}

# resized_drawn WINDOW: Demo One's frame line at its X window's right and bottom edges, the
# panel's grey at the bottom of its content between the pads, and the root just right of it.
resized_drawn() {
	local x y w h
	read -r x y w h < <(geometry "$1")
	take_shot
	[ "$(pixel $((x + w - 1)) $((y + h / 2)))" = 989898 ] \
		&& [ "$(pixel $((x + w / 2)) $((y + h - 1)))" = 989898 ] \
		&& [ "$(pixel $((x + border + 200)) $((y + h - border - 3)))" = d8d8d8 ] \
		&& shows_root $((x + w + 1)) $((y + h / 2))
}
# What shows that a BeDemo window works: Demo Two's green cell where it belongs; Demo Controls'
# default button taking Enter (its alert opens, and Escape answers it).
green_cell() {
	local x y
	read -r x y _ < <(geometry "$two")
	echo $((x + border + 10 + 2 * 40 + 16)) $((y + border + tab_height + 10 + 16))
}
palette_shown() {
	local cx cy
	read -r cx cy < <(green_cell)
	take_shot && [ "$(pixel "$cx" "$cy")" = 28963c ]
}
alert_answers() {
	key Return
	retry 100 window_named "Demo alert" >/dev/null || return 1
	key Escape
	retry 100 gone "Demo alert"
}

without_window_manager() {
	local x0 y0 w h tx ty list lx ly lw lh icon_top icon_bottom icon_left icon_x icon_y
	# The launcher, as the desktop entry starts it.
	start_editor_with "$launcher"
	check_identities "TintmarkGUI|TintmarkGUI|$app_pid|normal
Windows|TintmarkGUI|$app_pid|list"

	# The tab dragged: the platform moves the X window itself, draws it there and not where it
	# was, and a click on the Active Tab swatch there lands on it.
	read -r x0 y0 w h < <(geometry "$editor")
	read -r tx ty < <(tab_of "$editor")
	drag_until "$tx" "$ty" $((tx + 300)) $((ty + 400)) \
		geometry_is "$editor" "$((x0 + 300)) $((y0 + 400)) $w $h" \
		|| fail "the tab dragged moved the editor to $(geometry "$editor")"
	retry 100 tab_shows "$editor" ffcb00 || fail "the moved editor's tab is not drawn"
	shows_root "$tx" "$ty" || fail "the editor still shows where it was"
	picker_beside "$editor"

	# A double click on the tab minimises the editor: its X window goes, and the window list's
	# row for it shows a hollow little window (the list's grey) where it was filled (white).
	list=$(window_named Windows)
	read -r lx ly lw lh < <(geometry "$list")
	take_shot
	read -r icon_top icon_bottom icon_left < <(/usr/bin/convert "$shot" -crop "${lw}x$lh+$lx+$ly" \
		+repage txt:- | awk '$3 == "#FFCB00" { split($1, p, /[,:]/)
			if (top == "") { top = p[2]; left = p[1] } bottom = p[2] } END { print top, bottom, left }')
	[ -n "${icon_left:-}" ] || fail "the window list does not name the editor"
	icon_x=$((lx + icon_left + 4))
	icon_y=$((ly + icon_bottom + 4))
	list_marks() { take_shot && [ "$(pixel "$icon_x" "$icon_y")" = "$1" ]; }
	list_marks ffffff || fail "the list's icon of the shown editor is not filled"
	double_click $(tab_of "$editor")
	retry 100 map_state_is "$editor" IsUnMapped || fail "a double click on the tab did not minimise the editor"
	retry 100 list_marks d8d8d8 || fail "the window list does not mark the editor minimised"
	# A click on its row brings it back where it was, drawn, in front.
	click $((icon_x + 40)) $((ly + icon_top + 4))
	retry 100 map_state_is "$editor" IsViewable || fail "a click on the window list did not bring the editor back"
	geometry_is "$editor" "$((x0 + 300)) $((y0 + 400)) $w $h" \
		|| fail "the editor came back at $(geometry "$editor")"
	retry 100 tab_shows "$editor" ffcb00 || fail "the editor came back undrawn"
	retry 100 list_marks ffffff || fail "the window list still marks the editor minimised"

	# A window manager that starts later takes the minimised editor in as an icon, or leaves it
	# in the window list; once it ends the editor is shown, or comes back from the list: it is
	# never out of reach.
	double_click $(tab_of "$editor")
	retry 100 map_state_is "$editor" IsUnMapped || fail "the second double click did not minimise the editor"
	openbox --sm-disable >"$work/openbox.out" 2>&1 &
	local wm_pid=$!
	started_pids+=("$wm_pid")
	wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
	taken_or_listed() { wm_state_is "$editor" Iconic || window_named Windows >/dev/null; }
	retry 100 wm_up || fail "openbox did not start"
	retry 100 taken_or_listed || fail "with openbox started later, the minimised editor is out of reach"
	kill "$wm_pid"
	wait "$wm_pid" 2>/dev/null || true
	retry 100 window_named Windows >/dev/null || fail "the window list did not come back once openbox ended"
	if ! map_state_is "$editor" IsViewable; then
		click $((icon_x + 40)) $((ly + icon_top + 4))
	fi
	retry 100 map_state_is "$editor" IsViewable || fail "the editor did not come back once openbox ended"
	retry 100 list_marks ffffff || fail "the window list marks the shown editor minimised"

	# The close box ends the program.
	click $(close_box_of "$editor")
	expect_exit "$app_pid" "the close box"
}

with_openbox() {
	local x y ex ey ew eh ox oy ow oh window part dx dy result fx fy id how front works
	local cx cy sx sy before name owner after demo_pid
	# The editor, with the tool behind a wrapper that records its runs, then BeDemo beside it on
	# the same home, so that a Tintmark run reaches both.
	mkdir -p "$work/bin"
	cat >"$work/bin/Tintmark" <<-SCRIPT
		#!/bin/sh
		echo "\$*" >>"$tool_log"
		exec "$tool_dir/Tintmark" "\$@"
	SCRIPT
	chmod +x "$work/bin/Tintmark"
	start_editor_with env PATH="$work/bin:$PATH" "$program"
	HOME="$e2e_home" "$demo" >"$work/BeDemo.out" 2>&1 &
	demo_pid=$!
	started_pids+=("$demo_pid")
	for name in "Demo One" "Demo Two" "Demo Controls"; do
		retry 100 window_named "$name" >/dev/null || fail "no X window for $name"
	done
	one=$(window_named "Demo One")
	two=$(window_named "Demo Two")
	controls=$(window_named "Demo Controls")
	# Demo Two, shown last, is active, and the editor no longer.
	retry 100 eval 'tab_shows "$two" ffcb00 && tab_shows "$editor" ebebeb' \
		|| fail "BeDemo's last window did not take the front from the editor"
	wm_active_is "$two" || fail "openbox's active window is not Demo Two: $(xprop -root _NET_ACTIVE_WINDOW)"
	# Demo One's content, at 60,80 of the screen, lies inside the border and below the tab.
	read -r x y _ < <(geometry "$one")
	[ "$x $y" = "$((60 - border)) $((80 - border - tab_height))" ] \
		|| fail "Demo One's X window is at $x,$y, not around its content at 60,80"
	check_identities "TintmarkGUI|TintmarkGUI|$app_pid|normal
Demo One|BeDemo|$demo_pid|normal
Demo Two|BeDemo|$demo_pid|normal
Demo Controls|BeDemo|$demo_pid|normal"

	# A Tintmark run redraws the tabs of both programs: the active one (Demo Two's) in the new
	# Active Tab colour, the editor's in the new Inactive Border; a click on the editor's tab
	# makes it the active one, for both programs and openbox.
	tintmark 3366cc cc3366
	retry 100 eval 'tab_shows "$two" 3366cc && tab_shows "$editor" cc3366' \
		|| fail "Tintmark did not recolour both programs' tabs"
	click $(tab_of "$editor")
	retry 100 eval 'tab_shows "$editor" 3366cc && tab_shows "$two" cc3366' \
		|| fail "a click on the editor's tab did not make it the active one"
	retry 100 wm_active_is "$editor" \
		|| fail "openbox's active window is not the editor: $(xprop -root _NET_ACTIVE_WINDOW)"
	tintmark ffcb00 ebebeb
	retry 100 eval 'tab_shows "$editor" ffcb00 && tab_shows "$two" ebebeb' \
		|| fail "Tintmark did not bring back the default colours"

	# Moved and resized by openbox, handed the press: each line the window, where on it the
	# press is (tab or resize corner), how far the pointer goes, and the geometry that results.
	read -r ex ey ew eh < <(geometry "$editor")
	read -r ox oy ow oh < <(geometry "$one")
	while read -r window part dx dy result; do
		id=${!window}
		read -r x y w h < <(geometry "$id")
		case $part in
			tab) read -r fx fy < <(tab_of "$id") ;;
			corner) fx=$((x + w - 3)) fy=$((y + h - 3)) ;;
		esac
		drag_until "$fx" "$fy" $((fx + dx)) $((fy + dy)) geometry_is "$id" "$result" \
			|| fail "$window's $part dragged by $dx,$dy left it at $(geometry "$id"), not $result"
	done <<-EOF
		editor tab 100 500 $((ex + 100)) $((ey + 500)) $ew $eh
		one corner 40 30 $ox $oy $((ow + 40)) $((oh + 30))
	EOF
	# The editor is drawn at its new place (behind Demo One now) and not at the old, and a click
	# on its Active Tab swatch there lands on it; Demo One is drawn at its new size.
	retry 100 tab_shows "$editor" ebebeb || fail "the moved editor's tab is not drawn"
	shows_root $((ex + 24)) $((ey + tab_height / 2)) || fail "the editor still shows where it was"
	picker_beside "$editor"
	retry 100 resized_drawn "$one" || fail "Demo One is not drawn at its new size $(geometry "$one")"
	# Resized by openbox, without the Be window asking: it follows, and draws itself at that size.
	xdotool windowsize "$one" 350 300
	retry 100 geometry_is "$one" "$ox $oy 350 300" || fail "openbox did not resize Demo One"
	retry 100 resized_drawn "$one" || fail "Demo One did not follow openbox's resize"

	# Minimised, by a double click on the tab and by openbox: the window is iconic and stays so
	# while another window is clicked to the front (another each time, so that no two clicks
	# make a double click); openbox's activation brings it back, drawn, in front, and working.
	while read -r window how front works; do
		id=${!window}
		case $how in
			tab) double_click $(tab_of "$id") ;;
			openbox) xdotool windowminimize "$id" ;;
		esac
		retry 100 wm_state_is "$id" Iconic || fail "$window minimised by $how is not iconic"
		click $(tab_of "${!front}")
		retry 100 tab_shows "${!front}" ffcb00 || fail "$front did not come to the front"
		wm_state_is "$id" Iconic || fail "$window minimised by $how came back by itself"
		xdotool windowactivate "$id"
		retry 100 wm_state_is "$id" Normal || fail "$window did not come back"
		retry 100 tab_shows "$id" ffcb00 || fail "$window came back not drawn, or not active"
		$works || fail "$window does not work after coming back"
	done <<-EOF
		two tab editor palette_shown
		controls openbox one alert_answers
	EOF

	# Demo Two's green dragged to the left of the editor, then at once over the label of its
	# Inactive Border row onto the swatch and let go there, before the editor can have answered
	# the drag's first position: the swatch takes it (not the label), the tool runs once with it,
	# and the inactive tabs of both programs show it.
	read -r cx cy < <(green_cell)
	read -r sx sy < <(swatch "$editor" 4)
	read -r x _ < <(geometry "$editor")
	before=$(runs)
	xdotool mousemove "$cx" "$cy" mousedown 1
	steps "$cx" "$cy" $((x - 20)) "$sy"
	xdotool mousemove $((x + 40)) "$sy" mousemove "$sx" "$sy" mouseup 1
	retry 100 script_says inactiveborder 28963c || fail "the green dropped on the swatch was not applied"
	retry 100 swatch_shows "$editor" 4 28963c || fail "the swatch does not show the drop"
	[ "$(runs)" -eq $((before + 1)) ] || fail "the drop ran the tool $(($(runs) - before)) times"
	retry 100 eval 'tab_shows "$one" 28963c && tab_shows "$editor" 28963c' \
		|| fail "the drop's colour did not reach both programs' inactive tabs"

	# Closed, by the close box and by openbox (Alt+F4, which asks the window to close): each
	# line the window, how, its program and whether that runs on (Demo One quits BeDemo).
	while read -r window how owner after; do
		id=${!window}
		name=$(xdotool getwindowname "$id")
		case $how in
			closebox) click $(close_box_of "$id") ;;
			alt+F4) xdotool windowactivate --sync "$id" key alt+F4 ;;
		esac
		retry 100 gone "$name" || fail "$name closed by $how is still there"
		case $after in
			runs) running "${!owner}" || fail "closing $name by $how ended its program" ;;
			ends) expect_exit "${!owner}" "closing $name by $how" ;;
		esac
	done <<-EOF
		controls closebox demo_pid runs
		two alt+F4 demo_pid runs
		one closebox demo_pid ends
		editor alt+F4 app_pid ends
	EOF
}

start_xvfb
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
read -r screen_width < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x.*/\1/p')
icons="$(icon_cardinals 32), $(icon_cardinals 16)"
if [ "$wm" = openbox ]; then
	openbox --sm-disable >"$work/openbox.out" 2>&1 &
	started_pids+=($!)
	# Up once it names itself on the root and says it moves windows on request.
	wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK _NET_SUPPORTED | grep -q _NET_WM_MOVERESIZE; }
	retry 100 wm_up || fail "openbox did not come up"
fi
# What the root shows before any window, the pointer out of the way.
xdotool mousemove $((screen_width - 1)) 600
import -window root "$background"

case $wm in
	none) without_window_manager ;;
	openbox) with_openbox ;;
esac
echo "1 passed, 0 failed"
