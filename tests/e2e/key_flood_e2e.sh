#!/usr/bin/env bash
# A flood of keys: the built TintmarkGUI on an Xvfb screen with the real md5sum and Tintmark,
# the Active Tab picker open, and xdotool typing numbers into its Red, Green and Blue fields as
# fast as it goes (Enter applying each) for SECONDS, far faster than the program can run
# Tintmark. The program's peak resident size stays within 30 MB of what it was before the
# flood, and SIGTERM then still ends it, with status 0.
#
# Usage: key_flood_e2e.sh BUILD_DIR [SECONDS, default 20]
#
# Every wait is on a condition: a bounded loop that checks the screen, a file or the process
# again every tenth of a second.
set -euo pipefail
build=$(cd "${1:?usage: key_flood_e2e.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-20}
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/first_start.sh"

work=$(mktemp -d /tmp/tm-key-flood-XXXXXX)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
shot=$work/shot.png

kilobytes() { awk -v field="$1:" '$1 == field { print $2 }' "/proc/$app_pid/status"; }

start_xvfb
start_editor
open_active_tab_picker 600 400
xdotool type --delay 20 12
key Return
retry 100 grep -q ' -activetab 0ccb00 ' "$script" || fail "12 typed in Red was not applied"

# Red, Green and Blue in turn, each a number and Enter: 16 keys, three colour changes.
round="1 2 8 Return Tab 6 4 Return Tab 2 0 0 Return Tab Tab Tab"
chain=
for _ in $(seq 25); do chain="$chain $round"; done
start_kb=$(kilobytes VmRSS)
keys=0
began=$(date +%s.%N)
end=$(($(date +%s) + seconds))
while [ "$(date +%s)" -lt "$end" ]; do
	# shellcheck disable=SC2086
	xdotool key --delay 0 $chain
	keys=$((keys + 400))
done
elapsed=$(echo "$(date +%s.%N) - $began" | bc)
peak_kb=$(kilobytes VmHWM)
echo "keys typed: $keys in $elapsed s ($(echo "$keys / $elapsed" | bc) a second);" \
	"resident before: $start_kb kB, at the peak: $peak_kb kB"
[ $((peak_kb - start_kb)) -le $((30 * 1024)) ] \
	|| fail "the program grew by $(((peak_kb - start_kb) / 1024)) MB under the flood"

kill -TERM "$app_pid"
expect_end "SIGTERM"
echo "2 passed, 0 failed"
