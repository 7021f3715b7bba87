#!/bin/sh
# own_folders.sh ROOT NAME COMMAND...: runs a test in folders of its own, made anew for each
# run under ROOT/NAME (or under $TM_TEST_FOLDERS/NAME, where a run of the suite is watched):
# its home, cache, configuration, data and state folders, and a runtime folder, each of mode
# 0700, so that no test reaches the home of whoever runs the suite, nor meets another test's
# screens or running programs. The runtime folder, which holds sockets, lies in /tmp, whose
# short path leaves room for their names, and goes when the test ends.
set -eu
root=${TM_TEST_FOLDERS:-$1}/$2
shift 2
rm -rf "$root"
mkdir -p "$root"
for folder in home cache config data state; do
	mkdir -m 0700 "$root/$folder"
done
runtime=$(mktemp -d /tmp/tm-runtime-XXXXXX)
trap 'rm -rf "$runtime"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
export HOME="$root/home" XDG_RUNTIME_DIR="$runtime" XDG_CACHE_HOME="$root/cache" \
	XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_STATE_HOME="$root/state"
status=0
"$@" || status=$?
exit "$status"
