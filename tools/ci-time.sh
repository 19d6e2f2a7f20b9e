#!/usr/bin/env bash
# Times CI as a new machine would see it: clones the repository afresh, runs .ci/run
# pinned to two cores with a cold compiler cache, and prints the wall time of each
# stage (configure, build, tests, fuzzers) and the total.
#   tools/ci-time.sh [REPO [COMMIT]]   (default: this checkout, HEAD)
# TV_CI_CPUS picks the cores (default 0,1); TV_CI_KEEP=1 keeps the clone and its log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
repo="${1:-$root}"
commit="${2:-HEAD}"
cpus="${TV_CI_CPUS:-0,1}"
ncpu="$(awk -F, '{ n = 0; for (i = 1; i <= NF; i++) { if (split($i, r, "-") == 2) n += r[2] - r[1] + 1; else n++ } print n }' <<< "$cpus")"

work="$(mktemp -d /tmp/ci-time.XXXXXX)"
git clone -q "$repo" "$work/src"
git -C "$work/src" checkout -q --detach "$commit"
log="$work/ci.log"

# A cold cache: empty, in the scratch folder, so nothing from earlier builds counts.
export CCACHE_DIR="$work/ccache"
unset TV_BUILD_ROOT TV_SKIP_SANITIZE TV_SKIP_FUZZ TV_SKIP_TESTS TV_FUZZ_SECONDS TV_FUZZ_BUDGET
export TV_JOBS="$ncpu"

echo "ci-time: $(git -C "$work/src" log -1 --format='%h %s') on cores $cpus (TV_JOBS=$ncpu), clone $work/src"
start="$EPOCHREALTIME"
rc=0
( cd "$work/src" && taskset -c "$cpus" bash .ci/run ) 2>&1 \
  | while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done > "$log" || rc=$?
end="$EPOCHREALTIME"

# Each line is charged to the stage that was running when it was printed; a build
# section counts as configure until ninja prints its first step (scripts that
# configure and build in one step, or a fuzzer stage that builds first, are split so).
awk -v start="$start" -v end="$end" '
  function charge(t) { sum[stage] += t - last; last = t }
  function settle(to) { sum[to] += sum["pending"]; sum["pending"] = 0; stage = to }
  BEGIN { last = start; stage = "setup" }
  {
    t = $1; line = substr($0, length($1) + 2)
    charge(t)
    if (line ~ /^== configure/) stage = "configure"
    else if (line ~ /^== build/) stage = "configure"
    else if (line ~ /^== test/) stage = "tests"
    else if (line ~ /^== fuzz/) stage = "pending"
    else if (line ~ /^\[[0-9]+\/[0-9]+\] /) {
      if (stage == "configure") stage = "build"
      else if (stage == "pending") { settle("configure"); stage = "build" }
    }
    else if (line ~ /^-- .*_fuzz \(/) { if (stage == "pending" || stage == "build") settle("fuzzers") }
  }
  END {
    charge(end)
    if (stage == "pending") settle("fuzzers")
    total = 0
    printf "%-10s %9s\n", "stage", "wall"
    n = split("setup configure build tests fuzzers", order, " ")
    for (i = 1; i <= n; i++) {
      s = order[i]; total += sum[s]
      printf "%-10s %6d:%02d\n", s, int(sum[s] / 60), int(sum[s]) % 60
    }
    printf "%-10s %6d:%02d\n", "total", int(total / 60), int(total) % 60
  }' "$log"
grep -a 'tests: [0-9]* passed' "$log" | tail -1 | cut -d' ' -f2- || true
if [ "$rc" != 0 ]; then echo "ci-time: .ci/run failed (status $rc), log $log"; fi
if [ "${TV_CI_KEEP:-0}" = 1 ] || [ "$rc" != 0 ]; then
  echo "ci-time: log $log"
else
  rm -rf "$work"
fi
exit "$rc"
