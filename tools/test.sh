#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, then the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzzer
# for a bounded time over its corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh
out="${TV_BUILD_ROOT:-$root/build}"
mkdir -p "$out"
export ALSOFT_DRIVERS=null
jobs="${TV_JOBS:-$(nproc)}"

echo "== build"
bash tools/build.sh "$out/main"
# Runs one ctest pass and keeps its counts for the closing line.
passed=0
failed=0
run_ctest() {
  local log
  log="$(mktemp)"
  local rc=0
  "$@" 2>&1 | tee "$log" || rc=$?
  local total fails
  total="$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2/p' "$log" | tail -1)"
  fails="$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)"
  rm -f "$log"
  passed=$((passed + ${total:-0} - ${fails:-0}))
  failed=$((failed + ${fails:-0}))
  return "$rc"
}

echo "== tests"
run_ctest ctest --test-dir "$out/main" -j "$jobs" --output-on-failure --timeout 300

if [ "${TV_SKIP_SANITIZE:-0}" != 1 ]; then
  echo "== build with sanitizers"
  bash tools/build.sh "$out/asan" -DTV_SANITIZE=ON -DTV_BUILD_BENCH=OFF
  echo "== tests with sanitizers"
  export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
  run_ctest ctest --test-dir "$out/asan" -j "$jobs" --output-on-failure --timeout 600
fi

if [ "${TV_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== fuzzers"
  CC=clang CXX=clang++ bash tools/build.sh "$out/fuzz" -DTV_BUILD_FUZZ=ON -DTV_BUILD_TESTS=OFF -DTV_BUILD_BENCH=OFF
  bash tools/run-fuzzers.sh "$out/fuzz" "${TV_FUZZ_SECONDS:-20}"
fi
echo "tests: ${passed} passed, ${failed} failed"
