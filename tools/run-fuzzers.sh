#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a bounded time, over its checked-in corpus when it has one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
seconds="${2:-20}"
found=0
while IFS= read -r -d '' bin; do
  name="$(basename "$bin")"
  found=1
  corpus_src=""
  stem="${name#*_}"; stem="${stem%_fuzz}"
  for c in "$root"/fuzz/*/"${stem}_corpus" "$root"/fuzz/*/"${name%_fuzz}_corpus"; do
    if [ -d "$c" ]; then corpus_src="$c"; fi
  done
  work="$(mktemp -d)"
  if [ -n "$corpus_src" ]; then cp -r "$corpus_src"/. "$work"/; fi
  # A fuzzer may come with a program that writes its seeds.
  seeds="$(dirname "$bin")/${name%_fuzz}_seeds"
  if [ -x "$seeds" ]; then "$seeds" "$work" > /dev/null; fi
  echo "-- $name (${seconds}s)"
  ASAN_OPTIONS=detect_leaks=0 "$bin" -max_total_time="$seconds" -print_final_stats=0 "$work" > "$work.log" 2>&1 \
    || { tail -50 "$work.log"; echo "fuzzer $name failed"; exit 1; }
  tail -1 "$work.log"
  rm -rf "$work" "$work.log"
done < <(find "$dir/fuzz" -type f -executable -name '*_fuzz' -print0 2>/dev/null)
if [ "$found" != 1 ]; then echo "no fuzzers built"; fi
