#!/usr/bin/env bash
# install_test.sh BUILD_DIR: installs the build as `make install` and a packager do
# (stripped, DESTDIR, prefix /usr) into a temporary folder and checks what lands there:
# nothing outside usr/, the platform's libraries in a folder of their own under their
# SONAMEs, found through a relative run path, the program's resources kept through the
# strip, a desktop entry that desktop-file-validate accepts and whose launcher starts the
# program as `make run` does, AppStream metainfo that appstreamcli accepts, the icons as
# PNG, and a manual page for every command.
set -euo pipefail
build=$(cd "${1:?usage: install_test.sh BUILD_DIR}" && pwd)

work=$(mktemp -d /tmp/tm-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
dest=$work/dest
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR=$dest cmake --install "$build" --prefix /usr --strip >"$work/install.log" 2>&1 \
	|| { cat "$work/install.log" >&2; echo "FAIL: cmake --install failed" >&2; exit 1; }
usr=$dest/usr

outside=$(cd "$dest" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside usr/: $outside"

commands="TintmarkGUI Tintmark tintmarkgui msgdump rsrcdump"
metainfo=$usr/share/metainfo/com.quorvax.TintmarkGUI.metainfo.xml
for f in $commands; do
	[ -e "$usr/bin/$f" ] || fail "not installed: bin/$f"
done
for f in share/applications/tintmarkgui.desktop "${metainfo#"$usr/"}" \
	share/icons/hicolor/16x16/apps/tintmarkgui.png share/icons/hicolor/32x32/apps/tintmarkgui.png; do
	[ -e "$usr/$f" ] || fail "not installed: $f"
done
stray=$(find "$usr/lib" -maxdepth 1 -type f)
[ -z "$stray" ] || fail "a library directly in lib/, where another package's would collide: $stray"

# Each library once, as the file its SONAME names (what the binaries ask for), and no
# unversioned link: nothing is linked against them once installed.
soname() { readelf -d "$1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p'; }
for lib in libbe libtracker liblayout; do
	files=$(cd "$usr/lib/tintmarkgui" && ls -d "$lib".so*)
	[ "$files" = "$(soname "$usr/lib/tintmarkgui/$files" 2>/dev/null)" ] \
		|| fail "$lib: installed as '$files', not as its SONAME alone"
done
# Stripped, the program's resources kept: they follow the ELF image, which a strip cuts.
for f in "$usr"/bin/TintmarkGUI "$usr"/bin/Tintmark "$usr"/bin/msgdump "$usr"/bin/rsrcdump \
	"$usr"/lib/tintmarkgui/*; do
	! readelf -S --wide "$f" | grep -q '\.debug_info\|\.symtab' || fail "${f#"$usr/"} is not stripped"
done
resources() { "$build/tools/rsrcdump/rsrcdump" "$1" | tail -n +2; }
[ -n "$(resources "$build/app/TintmarkGUI")" ] \
	&& [ "$(resources "$usr/bin/TintmarkGUI")" = "$(resources "$build/app/TintmarkGUI")" ] \
	|| fail "the installed TintmarkGUI lost its resources: $(resources "$usr/bin/TintmarkGUI")"

# The run path: relative, so the installed tree works wherever it lies (here, in DESTDIR).
runpath() { readelf -d "$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p'; }
for f in bin/TintmarkGUI bin/msgdump bin/rsrcdump; do
	[ "$(runpath "$usr/$f")" = '$ORIGIN/../lib/tintmarkgui' ] \
		|| fail "$f has the run path '$(runpath "$usr/$f")'"
done
for lib in "$usr"/lib/tintmarkgui/*; do
	[ "$(runpath "$lib")" = '$ORIGIN' ] || fail "$lib has the run path '$(runpath "$lib")'"
done
# Tintmark runs on every colour change: it carries what it needs and loads no platform library.
[ -z "$(runpath "$usr/bin/Tintmark")" ] || fail "Tintmark has the run path '$(runpath "$usr/bin/Tintmark")'"
! ldd "$usr/bin/Tintmark" | grep -q 'libbe\.so' || fail "Tintmark loads libbe.so: $(ldd "$usr/bin/Tintmark")"
# Each other binary loads its libraries from the installed tree, not from the build folder.
for f in bin/TintmarkGUI bin/msgdump bin/rsrcdump; do
	libs=$(ldd "$usr/$f")
	! grep -q "not found" <<<"$libs" || fail "$f misses a library: $libs"
	libbe=$(sed -n 's/.*libbe\.so[.0-9]* => \(.*\) (0x.*/\1/p' <<<"$libs")
	[ -n "$libbe" ] && [ "$(readlink -f "$libbe")" = "$(echo "$usr"/lib/tintmarkgui/libbe.so.*)" ] \
		|| fail "$f does not load the installed libbe.so: $libs"
done
status=0
"$usr/bin/Tintmark" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "the installed Tintmark did not run (status $status, 2 expected)"

entry=$usr/share/applications/tintmarkgui.desktop
desktop-file-validate "$entry" >"$work/validate.log" 2>&1 \
	|| fail "desktop-file-validate: $(cat "$work/validate.log")"
grep -qx 'Exec=/usr/bin/tintmarkgui' "$entry" || fail "the entry does not start the launcher: $(grep Exec "$entry")"
grep -qx 'Icon=tintmarkgui' "$entry" || fail "the entry names another icon: $(grep Icon "$entry")"
grep -qx 'StartupWMClass=TintmarkGUI' "$entry" \
	|| fail "the entry's window class is not the program's: $(grep StartupWMClass "$entry")"
# A build told no web page (TMGUI_HOMEPAGE) names none, which AppStream 1.0 warns of; that
# warning alone is let through then.
if ! appstreamcli validate --no-net "$metainfo" >"$work/metainfo.log" 2>&1; then
	faults=$(grep '^[EW]:' "$work/metainfo.log" | grep -v ':~: url-homepage-missing$' || true)
	if [ -n "$faults" ] || grep -q '<url type="homepage">' "$metainfo" \
		|| ! grep -q ':~: url-homepage-missing$' "$work/metainfo.log"; then
		fail "appstreamcli validate: $(cat "$work/metainfo.log")"
	fi
fi
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" \
	|| fail "the metainfo does not launch the installed entry"

# The launcher as a desktop starts it, without a display: it makes the Be user folders,
# puts the installed Tintmark first on the command path, and the program stops at once
# with its one-line message.
mkdir "$work/home" "$work/bin"
printf '#!/bin/sh\necho "$PATH" >"%s"\n' "$work/path" >"$work/bin/TintmarkGUI"
chmod +x "$work/bin/TintmarkGUI"
cp "$usr/bin/tintmarkgui" "$work/bin/"
env -u DISPLAY HOME="$work/home" "$work/bin/tintmarkgui" || fail "the launcher failed"
[ -d "$work/home/config/settings" ] && [ -d "$work/home/config/bin" ] \
	|| fail "the launcher made no Be user folders"
[ "$(cut -d: -f1 "$work/path" 2>/dev/null)" = "$work/bin" ] \
	|| fail "the launcher did not put its own folder first on the PATH: $(cat "$work/path" 2>/dev/null)"
status=0
env -u DISPLAY HOME="$work/home" "$usr/bin/tintmarkgui" >"$work/program.out" 2>&1 || status=$?
[ "$status" -ne 0 ] && [ "$(wc -l <"$work/program.out")" -eq 1 ] \
	|| fail "the installed program without a display: status $status, $(cat "$work/program.out")"

# The icons: the program's own, with a transparent background (the tab's corner opaque,
# the top right corner clear).
for size in 16 32; do
	icon=$usr/share/icons/hicolor/${size}x${size}/apps/tintmarkgui.png
	shape=$(convert "$icon" -format '%wx%h %[fx:p{0,0}.a] %[fx:p{'$((size - 1))',0}.a]' info: 2>&1)
	[ "$shape" = "${size}x${size} 1 0" ] || fail "the ${size} x ${size} icon: $shape"
done

for page in $commands; do
	[ -e "$usr/share/man/man1/$page.1" ] || { fail "no manual page of $page"; continue; }
	warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$usr/share/man/man1/$page.1" 2>&1)
	[ -z "$warnings" ] || fail "the manual page of $page: $warnings"
done

if [ "$failures" -gt 0 ]; then
	exit 1
fi
echo "install: all checks passed"
