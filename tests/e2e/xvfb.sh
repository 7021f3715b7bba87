# Shared by the end-to-end scripts: an Xvfb on a free display, stopped when the script
# exits, and a screenshot helper. Source it; it sets DISPLAY.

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

fail() {
	echo "FAIL: $*" >&2
	exit 1
}

# Starts Xvfb on the first display number without a lock file and waits until it answers.
start_xvfb() {
	local n
	for n in $(seq 90 190); do
		if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
			Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
			xvfb_pid=$!
			export DISPLAY=":$n"
			break
		fi
	done
	[ -n "$xvfb_pid" ] || fail "no free display number"
	local tries
	for tries in $(seq 100); do
		if xdpyinfo >/dev/null 2>&1; then
			return 0
		fi
		kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended at start"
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

# The pixel at x,y of a PNG as RRGGBB.
pixel_of() {
	/usr/bin/convert "$1" -format "%[hex:u.p{$2,$3}]" info: | tr 'A-F' 'a-f'
}
