#!/usr/bin/env bash
# Installs what is missing, builds, makes the sample bundle and runs the game headless
# for a fixed number of ticks, keeping its log and a screenshot of the last frame.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh
out="${TV_BUILD_ROOT:-$root/build}"
mkdir -p "$out"
bash tools/build.sh "$out/main"

bundle="$out/sample-bundle"
docs="$out/sample-documents"
bash tools/make-sample-bundle.sh "$out/main" "$bundle"
mkdir -p "$docs"

frames="${TV_FRAMES:-120}"
export ALSOFT_DRIVERS=null
"$out/main/SOURCE/PLATFORM/IPH/IOSClasses/brassfell" "$bundle" --documents "$docs" \
  --frames "$frames" --screenshot "$out/screenshot.png" | tee "$out/brassfell.log"
echo "log: $out/brassfell.log"
echo "screenshot: $out/screenshot.png"
