#!/usr/bin/env bash
# run.sh BUILD_DIR SECONDS: replays the kept regressions, then fuzzes Unflatten for SECONDS
# from a copy of the seed corpus. Any crash, leak, timeout or oversized allocation fails the
# run, and the input that caused it is kept in the build folder (tests/fuzz/findings/), to be
# copied into regressions/ and committed with the fix.
set -euo pipefail

usage="usage: run.sh BUILD_DIR SECONDS"
build=${1:?$usage}
seconds=${2:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$build/tests/fuzz/fuzz_unflatten
if [ ! -x "$fuzzer" ]; then
	echo "run.sh: $fuzzer is not built (configure with clang and -DBUILD_FUZZERS=ON)" >&2
	exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A message read from a few kilobytes needs no more than a few megabytes.
limits=(-malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=10)

mapfile -t regressions < <(find "$here/regressions" -type f ! -name 'README*' | sort)
if [ ${#regressions[@]} -gt 0 ]; then
	echo "run.sh: replaying ${#regressions[@]} regression input(s)"
	"$fuzzer" "${limits[@]}" "${regressions[@]}" >"$work/replay.log" 2>&1 || {
		cat "$work/replay.log" >&2
		echo "run.sh: a kept regression fails again" >&2
		exit 1
	}
fi

cp -r "$here/corpus" "$work/corpus"
mkdir "$work/findings"
if ! "$fuzzer" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
	-artifact_prefix="$work/findings/" "$work/corpus" 2>"$work/fuzz.log"; then
	tail -n 60 "$work/fuzz.log" >&2
	kept=$build/tests/fuzz/findings
	for finding in "$work/findings"/*; do
		[ -e "$finding" ] || continue
		mkdir -p "$kept"
		cp "$finding" "$kept/"
		echo "run.sh: kept $kept/$(basename "$finding"); copy it into $here/regressions/ with the fix" >&2
	done
	echo "run.sh: the fuzzer found a fault" >&2
	exit 1
fi
grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$work/fuzz.log" || true
echo "run.sh: no findings in ${seconds}s"
