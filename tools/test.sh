#!/usr/bin/env bash
# Installs what is missing, then builds once instrumented (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer, fuzzer coverage) the tests, the fuzzers and the
# benchmarks; runs every test program under CTest, then each fuzzer over its corpus
# within one fixed time budget. The benchmarks are only built here, so that one that
# no longer compiles fails; run them from the plain build (tools/build.sh).
#   TV_SKIP_SANITIZE=1  run the tests in the plain build instead (and the fuzzers from
#                       a fuzz-only instrumented build, unless skipped too)
#   TV_SKIP_FUZZ=1      do not run the fuzzers
#   TV_FUZZ_BUDGET=S    seconds of fuzzing for all fuzzers together (default 300), run
#                       in as many lanes at once as jobs
#   TV_FUZZ_SECONDS=S   seconds for each fuzzer instead of a share of the budget
#   TV_SKIP_TSAN=1      do not build and run the ThreadSanitizer programs
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh
# The layer order holds before anything is built.
echo "== layers"
bash tools/check-layers.sh | tail -n 20
out="${TV_BUILD_ROOT:-$root/build}"
mkdir -p "$out"
export ALSOFT_DRIVERS=null
jobs="${TV_JOBS:-$(nproc)}"
# Cache entries are keyed relative to the checkout, so a clone elsewhere hits them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# A miss costs least in depend mode (no extra preprocessor run) with entries stored
# uncompressed: on an empty cache that is a tenth more than no cache, against a quarter.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
export CCACHE_NOCOMPRESS="${CCACHE_NOCOMPRESS:-1}"

configure() {
  local dir="$1"; shift
  echo "== configure $(basename "$dir")"
  cmake -S "$root" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
}
build() {
  echo "== build $(basename "$1")"
  cmake --build "$1" -j "$jobs"
}
# The match's developer tools are off by default (the run command's build); the tests,
# their benchmark and fuzzer are built with them.
tools=(-DTV_DEBUG_TOOLS=ON)
instrumented=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTV_SANITIZE=ON -DTV_BUILD_FUZZ=ON "${tools[@]}")

# Runs one ctest pass and keeps its counts for the closing line. A failing pass does
# not stop the run: the fuzzers still run, and the script fails at the end.
passed=0
failed=0
status=0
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
  if [ "$rc" != 0 ]; then status=1; fi
}

if [ "${TV_SKIP_SANITIZE:-0}" != 1 ]; then
  tests="$out/instrumented"
  fuzz="$out/instrumented"
  configure "$tests" "${instrumented[@]}"
  build "$tests"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
  timeout=600
else
  tests="$out/main"
  fuzz="$out/fuzz"
  configure "$tests" "${tools[@]}"
  build "$tests"
  timeout=300
fi

echo "== tests"
run_ctest ctest --test-dir "$tests" -j "$jobs" --output-on-failure --timeout "$timeout"

# ThreadSanitizer cannot share the instrumented build: a build of its own, of only the
# programs whose worker threads share data with the main thread (picture loader,
# texture loader and its prefetched blocks). About 3 minutes on two cores.
if [ "${TV_SKIP_TSAN:-0}" != 1 ]; then
  tsan="$out/tsan"
  tsan_tests=(render_pic_test render_image_test render_loader_test engine_thread_test)
  configure "$tsan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTV_TSAN=ON -DTV_BUILD_BENCH=OFF
  echo "== build $(basename "$tsan")"
  cmake --build "$tsan" -j "$jobs" --target "${tsan_tests[@]}"
  echo "== tests (ThreadSanitizer)"
  run_ctest env TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}" \
    ctest --test-dir "$tsan" -j "$jobs" --output-on-failure --timeout 600 \
    -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
fi

if [ "${TV_SKIP_FUZZ:-0}" != 1 ]; then
  if [ "$fuzz" != "$tests" ]; then
    configure "$fuzz" "${instrumented[@]}" -DTV_BUILD_TESTS=OFF -DTV_BUILD_BENCH=OFF
    build "$fuzz"
  fi
  echo "== fuzzers"
  TV_JOBS="$jobs" bash tools/run-fuzzers.sh "$fuzz" "${TV_FUZZ_BUDGET:-300}" || status=1
fi
echo "tests: ${passed} passed, ${failed} failed"
exit "$status"
