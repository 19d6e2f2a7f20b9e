#!/usr/bin/env bash
# Configures and builds one build directory: tools/build.sh DIR [cmake options...]
# TV_TARGETS="a b" builds only those targets (and what they need).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
mkdir -p "$(dirname "$dir")"
jobs="${TV_JOBS:-$(nproc)}"
cmake -S "$root" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
# shellcheck disable=SC2086
cmake --build "$dir" -j "$jobs" ${TV_TARGETS:+--target $TV_TARGETS}
