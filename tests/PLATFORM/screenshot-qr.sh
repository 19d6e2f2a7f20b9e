#!/usr/bin/env bash
# Runs the game on the sample bundle for a few ticks and reads its screenshot as a person
# would: the PNG is opaque (colour type 2, no alpha) and a standard QR reader finds the
# sample screen's code. Usage: screenshot-qr.sh SOURCE_DIR BUILD_DIR BRASSFELL
set -euo pipefail
src="$1" build="$2" game="$3"
if ! command -v zbarimg > /dev/null; then
  echo "zbarimg is missing (tools/install-deps.sh installs zbar-tools): skipped"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bash "$src/tools/make-sample-bundle.sh" "$build" "$work/bundle"
ALSOFT_DRIVERS=null "$game" "$work/bundle" --documents "$work/docs" --frames 5 --screenshot "$work/shot.png" \
  > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
type="$(od -An -tu1 -j25 -N1 "$work/shot.png" | tr -d ' ')"
if [ "$type" != 2 ]; then
  echo "screenshot colour type $type, not 2 (RGB): it keeps an alpha channel"
  exit 1
fi
got="$(zbarimg --quiet --raw "$work/shot.png" 2> /dev/null || true)"
echo "zbarimg: $got"
[ "$got" = "brassfell" ]
