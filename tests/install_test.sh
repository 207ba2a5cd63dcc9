#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed binary from
# elsewhere: it must find its content beside itself, and the desktop entry and icon
# must be where desktops look (XDG).
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/duskfall share/duskfall/content/build.json share/applications/duskfall.desktop \
         share/icons/hicolor/64x64/apps/duskfall.png; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=duskfall play' "$prefix/share/applications/duskfall.desktop"
cd "$prefix"
out="$(env -u DUSKFALL_CONTENT "$prefix/bin/duskfall" scenes check)"
echo "$out" | grep -q "ok $prefix/share/duskfall/content/scenes/House.json" || { echo "$out"; exit 1; }
env -u DUSKFALL_CONTENT "$prefix/bin/duskfall" sim --memory --quiet --scene Loading --set Map=0 --set Level=1 --frames 120
echo "installed binary runs from $prefix"
