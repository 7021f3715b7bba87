#!/usr/bin/env bash
# install-packages.sh LOG PACKAGE...: installs the Debian packages that are missing, as
# root; as any other user, prints the one command that installs them and fails. What apt
# and dpkg print goes to LOG; the screen gets a few lines, and the log's end when they fail.
#
# A word "a|b" names alternatives: one of them installed is enough, and the first one
# that apt knows is installed. Releases name some packages differently (the compiler's
# sanitizer and fuzzer runtimes are libclang-rt-dev on Debian 12 and 13 and Ubuntu
# 24.04, and part of libclang-common-14-dev on Ubuntu 22.04).
set -euo pipefail

log=${1:?usage: install-packages.sh LOG PACKAGE...}
shift

installed() {
	dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The first alternative with an installation candidate, else the first one named.
known() {
	local name
	for name in "$@"; do
		if apt-cache policy "$name" 2>/dev/null | grep -q 'Candidate: [^(]'; then
			echo "$name"
			return
		fi
	done
	echo "$1"
}

missing=()
for word in "$@"; do
	IFS='|' read -r -a alternatives <<<"$word"
	found=
	for name in "${alternatives[@]}"; do
		installed "$name" && found=1 && break
	done
	[ -n "$found" ] || missing+=("$word")
done
[ ${#missing[@]} -eq 0 ] && exit 0

choose() {
	local word
	for word in "${missing[@]}"; do
		IFS='|' read -r -a alternatives <<<"$word"
		known "${alternatives[@]}"
	done
}

if [ "$(id -u)" = 0 ]; then
	export DEBIAN_FRONTEND=noninteractive
	echo "Installing ${#missing[@]} missing packages (apt's output: $log)"
	: >"$log"
	# The lists first: a fresh system may have none, and alternatives are chosen from them.
	if ! { apt-get update -qq && mapfile -t packages < <(choose) \
		&& apt-get install -y -qq --no-install-recommends "${packages[@]}"; } >>"$log" 2>&1; then
		tail -n 20 "$log"
		echo "Installing the packages failed; apt's output: $log"
		exit 1
	fi
	echo "Installed: ${packages[*]}"
else
	mapfile -t packages < <(choose)
	echo "Missing packages. Install them with this one command (as root, leave out sudo):"
	echo "  sudo sh -c 'apt-get update && apt-get install -y --no-install-recommends ${packages[*]}'"
	exit 1
fi
