#!/usr/bin/env bash
# Packs this build with CPack, unpacks the .deb into a scratch root (dpkg -x: no install into
# the machine), validates its fields, menu entry and metainfo, and starts the unpacked program
# under Xvfb: it must find Qt's Russian texts and its own guide, and "&Справка" must hand the
# guide to the desktop (a stand-in xdg-open records what it is given).
# Not covered: maintainer scripts (there are none) and the menu's icon cache on a real desktop.
# Usage: test_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d /tmp/zr347-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/out/zr347_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
field() { dpkg-deb -f "$deb" "$1"; }
# Whether text $2 holds $1; the text is read whole first, since `grep -q` in a pipe may stop the
# writer early, which pipefail counts as a failure.
holds() { grep -q -- "$1" <<<"$2"; }
depends=$(field Depends)
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"
[ "$(field Package)" = zr347 ] || fail "Package"
[ "$(field Version)" = "$version" ] || fail "Version $(field Version), expected $version"
[ "$(field Section)" = electronics ] || fail "Section"
[ -n "$(field Maintainer)" ] || fail "Maintainer"
holds "ZR-347" "$(field Description)" || fail "Description"
# Computed from the binaries, plus the Russian dialogs.
for needed in libqt6widgets6 libqt6serialport6 libqt6sql6 libc6 qt6-translations-l10n; do
  grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed"
done
holds "libqt6sql6-odbc" "$(field Recommends)" || fail "Recommends lacks libqt6sql6-odbc"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
for file in usr/bin/zr347 usr/bin/zr347-sim usr/bin/zr347-cli \
  usr/share/applications/com.quenvoll.zr347.desktop \
  usr/share/metainfo/com.quenvoll.zr347.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/com.quenvoll.zr347.svg \
  usr/share/icons/hicolor/48x48/apps/com.quenvoll.zr347.png \
  usr/share/zr347/guide/index.html; do
  [ -f "$root/$file" ] || fail "missing $file"
done
# Every picture the guide shows is in the package.
grep -o 'src="[^"]*"' "$share/zr347/guide/index.html" | cut -d'"' -f2 | while read -r picture; do
  [ -f "$share/zr347/guide/$picture" ] || fail "guide picture $picture missing"
done
desktop-file-validate "$share/applications/com.quenvoll.zr347.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$share/metainfo/com.quenvoll.zr347.metainfo.xml" >/dev/null ||
  fail "metainfo"
grep -q "<release version=\"$version\"" "$share/metainfo/com.quenvoll.zr347.metainfo.xml" ||
  fail "metainfo names another release than $version"

# Help and version answer without any display.
program="$root/usr/bin/zr347"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version)" = "zr347 $version" ] ||
  fail "--version"
holds "--demo" "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help)" ||
  fail "--help"
holds "--pty" "$("$root/usr/bin/zr347-sim" --help)" || fail "zr347-sim --help"
# The command-line program reads the demo meter from the package alone.
holds '"factoryNumber": 347015' "$(cd "$scratch" && "$root/usr/bin/zr347-cli" --demo info --format json)" ||
  fail "zr347-cli --demo info"

# The unpacked program on a display of its own, in a working folder without a help file.
mkdir -p "$scratch/bin" "$scratch/work" "$scratch/home"
cat >"$scratch/bin/xdg-open" <<EOS
#!/bin/sh
printf '%s\n' "\$1" >"$scratch/opened"
EOS
chmod +x "$scratch/bin/xdg-open"
(cd "$scratch/work" &&
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home" \
    PATH="$scratch/bin:$PATH" xvfb-run -a "$program" --demo --quit-after 2 --print-resources \
    --open-help >"$scratch/run.log" 2>&1) || { cat "$scratch/run.log"; fail "the program's run"; }
cat "$scratch/run.log"
guide="$share/zr347/guide/index.html"
grep -qx "Buttons: Да, Отмена" "$scratch/run.log" || fail "standard buttons not Russian"
grep -qx "Guide: $guide" "$scratch/run.log" || fail "the installed guide not found"
for _ in $(seq 50); do
  [ -s "$scratch/opened" ] && break
  sleep 0.1
done
opened=$(cat "$scratch/opened" 2>/dev/null || true)
[ "${opened#file://}" = "$guide" ] || fail "\"&Справка\" opened '$opened', not $guide"
echo "package test passed"
