#!/usr/bin/env bash
# The save panel loses nothing: the built TintmarkGUI on an Xvfb screen, run as a user
# who is not root (root may write anywhere), with the real Tintmark on PATH. A folder the
# user cannot write and a folder that does not exist are refused and the panel stays open
# for a name that works; saving over a file asks first, and Cancel keeps the file as it
# was while Replace writes the colours into it.
#
# Usage: save_panel_e2e.sh BUILD_DIR
#
# Every wait is on a condition: a bounded loop that checks the screen or a file again
# every tenth of a second.
set -euo pipefail
build=$(cd "${1:?usage: save_panel_e2e.sh BUILD_DIR}" && pwd)
. "$(dirname "$0")/xvfb.sh"

program=$build/app/TintmarkGUI
tool_dir=$build/tools/tintmark
msgdump=$build/tools/msgdump/msgdump
for f in "$program" "$tool_dir/Tintmark" "$msgdump"; do
	[ -x "$f" ] || fail "$f is not built"
done

work=$(mktemp -d /tmp/tm-save-panel-XXXXXX)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
shot=$work/shot.png

show_on_failure() {
	if [ -s "$work/program.out" ]; then
		echo "the program's output, last lines:"
		tail -n 20 "$work/program.out"
	fi
	echo "the home:"
	ls -lR "$e2e_home"
}

key() { xdotool key --clearmodifiers "$@"; }
keys() { local k; for ((k = 0; k < $1; k++)); do key "$2"; done; }
# Replaces what the focused text field holds with the text, and presses Enter.
enter_text() { key alt+a; xdotool type --delay 20 "$1"; key Return; }
take_shot() { import -window root "$shot"; }
# count RRGGBB X Y W H: how many pixels of the region have that colour now.
count() {
	take_shot
	/usr/bin/convert "$shot" -crop "$4x$5+$2+$3" +repage txt:- | grep -ci "#$1" || true
}

# The home and everything in it belong to whoever runs the program.
e2e_home=$(mktemp -d /tmp/tm-e2e-XXXXXX)
mkdir -p "$e2e_home/config/settings" "$e2e_home/config/bin" "$e2e_home/sets" "$e2e_home/locked"
printf 'an older file\n' >"$e2e_home/sets/old"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
	chown -R 65534:65534 "$e2e_home"
	as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 0555 "$e2e_home/locked"

start_xvfb
HOME="$e2e_home" "${as_user[@]}" env PATH="$tool_dir:$PATH" "$program" >"$work/program.out" 2>&1 &
started_pids+=($!)
app_pid=${started_pids[0]}
screen_window=$(timeout 20 xdotool search --sync --name "^Be screen$" | head -n 1) \
	|| fail "no Be screen window"
eval "$(xdotool getwindowgeometry --shell "$screen_window")"

# First start: no settings yet, so an alert comes first; Escape dismisses it.
editor_shown() { [ "$(count ffcb00 "$X" "$Y" 512 384)" -gt 0 ]; }
first_run() { key Escape; editor_shown; }
retry 100 first_run || fail "the editor did not come up"

# The panel opens centred on the screen, where the desktop shows until then; while it is
# the active window its tab, just above it, is drawn in the Active Tab colour, and an alert
# in front of it takes that colour away.
take_shot
mid_x=$((X + WIDTH / 2))
mid_y=$((Y + HEIGHT / 2))
desktop=$(pixel_of "$shot" "$mid_x" "$mid_y")
panel_left=$((X + (WIDTH - 520) / 2))
panel_top=$((Y + (HEIGHT - 380) / 2))
panel_up() { take_shot && [ "$(pixel_of "$shot" "$mid_x" "$mid_y")" != "$desktop" ]; }
panel_gone() { ! panel_up; }
panel_active() { [ "$(count ffcb00 "$panel_left" $((panel_top - 30)) 520 30)" -gt 0 ]; }
asked() { panel_up && ! panel_active; }

# Save Colors is the eighth in the editor's focus order; the panel's name field has the
# focus when it opens.
keys 8 Tab
key Return
retry 100 panel_up || fail "no save panel came up"
retry 100 panel_active || fail "the save panel is not in front"

# A folder the user cannot write is refused; the panel stays open, so the next name typed
# in it saves.
enter_text "$e2e_home/locked/set"
enter_text "$e2e_home/sets/first"
retry 100 test -s "$e2e_home/sets/first" || fail "the panel did not stay open after the refusal"
[ ! -e "$e2e_home/locked/set" ] || fail "a file appeared in the folder that cannot be written"
retry 100 panel_gone || fail "the panel did not go after saving"

# A folder that does not exist, typed in the Folder field (three back from the name field),
# is no file's name; the name typed next saves in the folder shown, the home.
key Return
retry 100 panel_up || fail "the save panel did not come up again"
keys 3 shift+Tab
enter_text "$e2e_home/nosuch"
keys 3 Tab
enter_text second
retry 100 test -s "$e2e_home/second" || fail "the panel did not stay open after a missing folder"
[ ! -e "$e2e_home/nosuch" ] || fail "the missing folder's name became a file"
retry 100 panel_gone || fail "the panel did not go after saving"

# Over an existing file: asked first. Escape (Cancel) keeps the file and the panel; Enter
# (Replace) writes the colours into it.
key Return
retry 100 panel_up || fail "the save panel did not come up a third time"
enter_text "$e2e_home/sets/old"
retry 100 asked || fail "saving over a file asked nothing"
key Escape
retry 100 panel_active || fail "Cancel did not go back to the panel"
[ "$(cat "$e2e_home/sets/old")" = "an older file" ] || fail "the file changed without Replace"
key Return
retry 100 asked || fail "saving over the file again asked nothing"
key Return
replaced() { "$msgdump" "$e2e_home/sets/old" 2>/dev/null | grep -q ActiveTabColor; }
retry 100 replaced || fail "Replace did not write the colours into the file"
retry 100 panel_gone || fail "the panel did not go after replacing"

# Alt+Q ends the program.
key alt+q
gone() { ! kill -0 "$app_pid" 2>/dev/null; }
retry 100 gone || fail "the program did not end"
status=0
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "1 passed, 0 failed"
