#!/usr/bin/env bash
# Runs every fuzzer of an instrumented build over its checked-in corpus and its
# written seeds: tools/run-fuzzers.sh DIR [BUDGET]. All fuzzers together take at most
# BUDGET seconds (default 300), however many there are: each gets an equal share of
# what is left. TV_FUZZ_SECONDS sets a fixed time for each instead. A failing fuzzer
# does not stop the others; the script fails at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
budget="${2:-300}"
mapfile -d '' bins < <(find "$dir/fuzz" -type f -executable -name '*_fuzz' -print0 2>/dev/null | sort -z)
if [ "${#bins[@]}" = 0 ]; then echo "no fuzzers built"; exit 0; fi
start=$SECONDS
# A thirtieth of the budget is kept back for the last fuzzer's overrun (a slow
# input running past its time, the exit).
usable=$((budget - budget / 30))
failed=()
left_targets=${#bins[@]}
for bin in "${bins[@]}"; do
  name="$(basename "$bin")"
  # Two seconds of each share go to seeds, start-up and exit (libFuzzer overshoots).
  # Each share is taken from what is left, so an overrun is made up by the next ones.
  seconds=$(( (usable - (SECONDS - start)) / left_targets - 2 ))
  if [ -n "${TV_FUZZ_SECONDS:-}" ]; then seconds="$TV_FUZZ_SECONDS"; fi
  if [ "$seconds" -lt 1 ]; then seconds=1; fi
  left_targets=$((left_targets - 1))
  echo "-- $name (${seconds}s)"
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
  # An input that runs 30 s is a hang, and would eat the budget of the others.
  # Findings are kept beside the build.
  mkdir -p "$dir/fuzz-findings"
  ASAN_OPTIONS=detect_leaks=0 "$bin" -max_total_time="$seconds" -timeout=30 -print_final_stats=0 \
    -artifact_prefix="$dir/fuzz-findings/$name-" "$work" > "$work.log" 2>&1 \
    || { tail -50 "$work.log"; echo "fuzzer $name failed"; failed+=("$name"); }
  tail -1 "$work.log"
  rm -rf "$work" "$work.log"
done
echo "fuzzers: ${#bins[@]} run in $((SECONDS - start))s of a ${budget}s budget, ${#failed[@]} failed ${failed[*]}"
[ "${#failed[@]}" = 0 ]
