#!/usr/bin/env bash
# Runs every fuzzer of an instrumented build over its checked-in corpus and its
# written seeds: tools/run-fuzzers.sh DIR [BUDGET]. All fuzzers together get BUDGET
# seconds of fuzzing (default 300), however many there are, run in as many lanes at
# once as TV_JOBS says (default: the cores), so the stage takes about BUDGET / lanes.
# Within a lane each fuzzer gets an equal share of what the lane has left.
# TV_FUZZ_SECONDS sets a fixed time for each instead. A failing fuzzer does not stop
# the others; the script fails at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
budget="${2:-300}"
mapfile -d '' bins < <(find "$dir/fuzz" -type f -executable -name '*_fuzz' -print0 2>/dev/null | sort -z)
if [ "${#bins[@]}" = 0 ]; then echo "no fuzzers built"; exit 0; fi
lanes="${TV_JOBS:-$(nproc)}"
if [ "$lanes" -gt "${#bins[@]}" ]; then lanes=${#bins[@]}; fi
if [ "$lanes" -lt 1 ]; then lanes=1; fi
start=$SECONDS
mkdir -p "$dir/fuzz-findings"
results="$(mktemp -d)"

# One fuzzer: its corpus and seeds copied to a scratch folder, findings kept beside the
# build. Prints its result lines in one write, so lanes do not interleave.
run_one() {
  local bin="$1" seconds="$2" name stem corpus_src="" work seeds out rc=0
  name="$(basename "$bin")"
  stem="${name#*_}"; stem="${stem%_fuzz}"
  # screens_account_codeentry_fuzz may also keep its seeds in fuzz/screens/account/codeentry_corpus.
  for c in "$root"/fuzz/*/"${stem}_corpus" "$root"/fuzz/*/*/"${stem}_corpus" "$root"/fuzz/*/"${name%_fuzz}_corpus" \
    "$root"/fuzz/*/"${stem%%_*}"/"${stem#*_}_corpus"; do
    if [ -d "$c" ]; then corpus_src="$c"; fi
  done
  work="$(mktemp -d)"
  if [ -n "$corpus_src" ]; then cp -r "$corpus_src"/. "$work"/; fi
  # A fuzzer may come with a program that writes its seeds.
  seeds="$(dirname "$bin")/${name%_fuzz}_seeds"
  if [ -x "$seeds" ]; then "$seeds" "$work" > /dev/null; fi
  # An input that runs 30 s is a hang, and would eat the budget of the others.
  ASAN_OPTIONS=detect_leaks=0 "$bin" -max_total_time="$seconds" -timeout=30 -print_final_stats=0 \
    -artifact_prefix="$dir/fuzz-findings/$name-" "$work" > "$work.log" 2>&1 || rc=$?
  if [ "$rc" = 0 ]; then
    out="-- $name (${seconds}s)"$'\n'"$(tail -1 "$work.log")"
  else
    out="-- $name (${seconds}s)"$'\n'"$(tail -50 "$work.log")"$'\n'"fuzzer $name failed"
    echo "$name" >> "$results/failed"
  fi
  printf '%s\n' "$out"
  rm -rf "$work" "$work.log"
}

# A lane takes every lanes-th fuzzer. A thirtieth of its time is kept back for the
# last fuzzer's overrun; two seconds of each share go to seeds, start-up and exit
# (libFuzzer overshoots). Each share is taken from what is left, so an overrun is
# made up by the next ones.
run_lane() {
  local lane="$1" lane_budget usable lane_start=$SECONDS i left=0 seconds
  local mine=()
  for ((i = lane; i < ${#bins[@]}; i += lanes)); do mine+=("${bins[$i]}"); done
  lane_budget=$((budget / lanes))
  usable=$((lane_budget - lane_budget / 30))
  left=${#mine[@]}
  for bin in "${mine[@]}"; do
    seconds=$(( (usable - (SECONDS - lane_start)) / left - 2 ))
    if [ -n "${TV_FUZZ_SECONDS:-}" ]; then seconds="$TV_FUZZ_SECONDS"; fi
    if [ "$seconds" -lt 1 ]; then seconds=1; fi
    left=$((left - 1))
    run_one "$bin" "$seconds"
  done
}

for ((lane = 0; lane < lanes; lane++)); do run_lane "$lane" & done
wait
failed=()
if [ -f "$results/failed" ]; then mapfile -t failed < "$results/failed"; fi
rm -rf "$results"
echo "fuzzers: ${#bins[@]} run in $((SECONDS - start))s in $lanes lanes of a ${budget}s budget, ${#failed[@]} failed ${failed[*]}"
[ "${#failed[@]}" = 0 ]
