#!/usr/bin/env bash
# Runs the newest runnable piece of a build: TintmarkGUI once it is built, else BeDemo.
# The Be user folders exist first, and the build's Tintmark comes first on the PATH.
set -euo pipefail

if [ $# -ne 1 ]; then
	echo "usage: $0 BUILD_DIR" >&2
	exit 2
fi
build=$(cd "$1" && pwd)

mkdir -p "$HOME/config/settings" "$HOME/config/bin"
export PATH="$build/tools/tintmark:$PATH"

if [ -x "$build/app/TintmarkGUI" ]; then
	echo "Running TintmarkGUI ($build/app/TintmarkGUI)"
	exec "$build/app/TintmarkGUI"
elif [ -x "$build/tools/bedemo/BeDemo" ]; then
	echo "Running BeDemo: TintmarkGUI is not built yet ($build/tools/bedemo/BeDemo)"
	exec "$build/tools/bedemo/BeDemo"
fi
echo "$0: nothing to run in $build: build it first" >&2
exit 1
