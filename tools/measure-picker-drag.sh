#!/usr/bin/env bash
# A fast drag in a picker against the real program under Xvfb, with the real md5sum and
# Tintmark: resident memory before, during and after, and how long after the release the last
# colour is applied (the colour script's last rewrite).
# Usage: BUILD_DIR [SECONDS, default 60] [MOVES_PER_SECOND, default as fast as xdotool goes]
#
# The program starts without settings, so the editor is at the screen's top left and the
# Active Tab picker opens beside it: the positions below are those of that first start.
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-60}
rate=${3:-}
work=$(mktemp -d /tmp/tm-drag-XXXXXX)
xvfb= program= sampler=
cleanup() {
	for pid in $sampler $program $xvfb; do kill "$pid" 2>/dev/null || true; done
	wait 2>/dev/null || true
	rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
	[ -s "$work/display" ] && break
	sleep 0.1
done
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done

mkdir -p "$work/home/config/settings" "$work/home/config/bin"
HOME="$work/home" PATH="$build/tools/tintmark:$PATH" "$build/app/TintmarkGUI" 2>/dev/null &
program=$!
script="$work/home/config/bin/SetTintmarkColors.sh"
rss() { awk '/VmRSS/ { print $2 }' "/proc/$program/status"; }

sleep 2
xdotool key Escape                      # the first start's "Can't read file."
until [ -s "$script" ]; do sleep 0.1; done
xdotool mousemove 183 49 click 1        # the Active Tab swatch opens its picker
sleep 1

# Back and forth on the picker's green ramp, as fast as xdotool goes or at the rate asked.
step=
[ -n "$rate" ] && step="sleep $(echo "scale=4; 1 / $rate" | bc)"
chain=
for x in $(seq 242 2 364) $(seq 364 -2 242); do chain="$chain mousemove $x 58 $step"; done
start_kb=$(rss)
(while kill -0 "$program" 2>/dev/null; do rss; sleep 1; done) >"$work/rss" &
sampler=$!
xdotool mousemove 242 58 mousedown 1
end=$(($(date +%s) + seconds))
moves=0
while [ "$(date +%s)" -lt "$end" ]; do
	xdotool $chain
	moves=$((moves + 124))
done
xdotool mousemove 300 58
release=$(date +%s.%N)
xdotool mouseup 1

# Settled once the script has not been rewritten for 3 s.
last=$(stat -c %.9Y "$script")
while sleep 0.5; do
	now=$(stat -c %.9Y "$script")
	if [ "$now" = "$last" ] && [ "$(echo "$(date +%s.%N) - $now > 3" | bc)" = 1 ]; then
		break
	fi
	last=$now
done
echo "pointer moves:              $moves in $seconds s"
echo "resident at the start:      $start_kb kB"
echo "resident at the peak:       $(sort -n "$work/rss" | tail -1) kB"
echo "resident at the end:        $(rss) kB"
echo "last colour applied after:  $(echo "$last - $release" | bc) s from the release"
