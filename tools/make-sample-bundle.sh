#!/usr/bin/env bash
# Builds the sample bundle from the fixture writers: tools/make-sample-bundle.sh BUILD_DIR BUNDLE_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
bundle="$2"
rm -rf "$bundle"
mkdir -p "$bundle"
cp "$root/SOURCE/PLATFORM/HOST/host-settings.ini" "$bundle/host-settings.ini"
