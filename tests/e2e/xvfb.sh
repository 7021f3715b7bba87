# Shared by the end-to-end scripts: an Xvfb on a free display, stopped when the script
# exits, and a screenshot helper. Source it; it sets DISPLAY.

# The programs show the whole Be screen in one X window unless a script unsets this for
# windows of their own.
export BE_SCREEN="${BE_SCREEN-1}"

xvfb_pid=
started_pids=()

e2e_cleanup() {
	for pid in "${started_pids[@]}"; do
		kill "$pid" 2>/dev/null || true
	done
	for pid in "${started_pids[@]}"; do
		wait "$pid" 2>/dev/null || true
	done
	if [ -n "$xvfb_pid" ]; then
		kill "$xvfb_pid" 2>/dev/null || true
		wait "$xvfb_pid" 2>/dev/null || true
	fi
	if [ -n "${e2e_home:-}" ]; then
		rm -rf "$e2e_home"
	fi
}
trap e2e_cleanup EXIT

# A script may set shot (its last screenshot) and build, which fail then keeps as
# BUILD/tests/e2e/SCRIPT-failure.png, and define show_on_failure to print what it knows.
fail() {
	echo "FAIL: $*" >&2
	if [ -n "${shot:-}" ] && [ -f "$shot" ]; then
		local kept
		kept=$build/tests/e2e/$(basename "$0" .sh)-failure.png
		mkdir -p "$(dirname "$kept")"
		cp "$shot" "$kept"
		echo "the last screenshot is $kept" >&2
	fi
	if declare -F show_on_failure >/dev/null; then
		show_on_failure >&2
	fi
	exit 1
}

# Starts Xvfb on a display it picks itself (so that tests running at once never share
# one) and waits until it answers. Its screen is 1280x1024 unless given (WxH).
start_xvfb() {
	local display_file tries n= size=${1:-1280x1024}
	display_file=$(mktemp /tmp/tm-xvfb-XXXXXX)
	# The number is written once the server accepts clients.
	Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
	xvfb_pid=$!
	for tries in $(seq 100); do
		n=$(tr -dc '0-9' <"$display_file")
		[ -n "$n" ] && break
		kill -0 "$xvfb_pid" 2>/dev/null || { rm -f "$display_file"; fail "Xvfb ended at start"; }
		sleep 0.1
	done
	rm -f "$display_file"
	[ -n "$n" ] || fail "Xvfb gave no display number"
	export DISPLAY=":$n"
	for tries in $(seq 100); do
		if xdpyinfo >/dev/null 2>&1; then
			return 0
		fi
		sleep 0.1
	done
	fail "Xvfb did not answer on $DISPLAY"
}

# Runs a program in the background with a fresh HOME and remembers it for the cleanup.
start_program() {
	e2e_home=$(mktemp -d /tmp/tm-e2e-XXXXXX)
	mkdir -p "$e2e_home/config/settings" "$e2e_home/config/bin"
	HOME="$e2e_home" "$@" &
	started_pids+=($!)
}

# retry N COMMAND...: true once COMMAND succeeds, trying at most N times, a tenth of a
# second apart.
retry() {
	local tries=$1 i
	shift
	for ((i = 0; i < tries; i++)); do
		if "$@"; then
			return 0
		fi
		sleep 0.1
	done
	return 1
}

# The pixel at x,y of a PNG as RRGGBB.
pixel_of() {
	/usr/bin/convert "$1" -format "%[hex:u.p{$2,$3}]" info: | tr 'A-F' 'a-f'
}

# bands RRGGBB X Y W H: for each run of rows of the region holding that colour, one line
# "top bottom left right" in screen coordinates, from the screenshot in $shot.
bands() {
	/usr/bin/convert "$shot" -crop "$4x$5+$2+$3" +repage txt:- \
		| awk -v hex="#$(echo "$1" | tr 'a-f' 'A-F')" -v dx="$2" -v dy="$3" '
		$3 == hex {
			split($1, p, /[,:]/); x = p[1] + dx; y = p[2] + dy
			if (n > 0 && y <= bottom[n] + 1) {
				bottom[n] = y
			} else {
				n++; top[n] = y; bottom[n] = y; left[n] = x; right[n] = x
			}
			if (x < left[n]) left[n] = x
			if (x > right[n]) right[n] = x
		}
		END { for (i = 1; i <= n; i++) print top[i], bottom[i], left[i], right[i] }'
}
