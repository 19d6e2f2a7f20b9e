// crmath-check: compares the engine's sine, cosine and tangent with the multiple-precision
// reference for every float argument. Positive arguments go to the reference; a negative
// one must give the mirrored result (odd sine and tangent, even cosine); NaN and the
// infinities must give NaN. Prints the counts, a few arguments where rounding the
// library's double result would be wrong (the near ties), and exits 1 on any mismatch.

#include "engine/maths.h"
#include "mpfrref.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Bits of +infinity. Below it the patterns 0 to 0x7F7FFFFF are +0 and the positive finite floats
// in rising order, so counting integers up to this bound visits each of them once.
constexpr uint32_t kFirstNonFinite = 0x7F800000u;
// Arguments a worker claims at a time; 0x7F800000 / 65536 makes exactly 32640 chunks.
constexpr uint32_t kChunk = 1u << 16;
constexpr const char* kNames[3] = {"sin", "cos", "tan"};
constexpr size_t kSamples = 8;

struct Totals {
  // checked counts results, three for each argument. The arrays are indexed by function, 0 for
  // sine, 1 for cosine and 2 for tangent, the order kNames and the reference's output share.
  uint64_t checked = 0, mismatches = 0, nearTies[3] = {}, floatLibWrong[3] = {};
  std::vector<uint32_t> mismatchArgs, tieArgs[3];
};

float Ours(int f, float x) { return f == 0 ? tvMath_Sin(x) : f == 1 ? tvMath_Cos(x) : tvMath_Tan(x); }
double LibDouble(int f, double x) { return f == 0 ? std::sin(x) : f == 1 ? std::cos(x) : std::tan(x); }
float LibFloat(int f, float x) { return f == 0 ? sinf(x) : f == 1 ? cosf(x) : tanf(x); }
// Comparing bits instead of values tells -0 from +0, which == would call equal.
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

void Note(std::vector<uint32_t>& list, uint32_t bits) {
  if (list.size() < kSamples) list.push_back(bits);
}

void CheckOne(CrRefContext* ref, uint32_t bits, Totals& t) {
  float x = std::bit_cast<float>(bits), ref3[3];
  tvCrRef_SinCosTan(ref, x, ref3);
  for (int f = 0; f < 3; ++f) {
    float mine = Ours(f, x), mirrored = Ours(f, -x);
    float expectMirror = f == 1 ? ref3[f] : -ref3[f];
    ++t.checked;
    // An argument is noted once for each function that fails, so it can stand in the list up to
    // three times.
    if (Bits(mine) != Bits(ref3[f]) || Bits(mirrored) != Bits(expectMirror)) {
      ++t.mismatches;
      Note(t.mismatchArgs, bits);
    }
    if (Bits(static_cast<float>(LibDouble(f, x))) != Bits(ref3[f])) {
      ++t.nearTies[f];
      Note(t.tieArgs[f], bits);
    }
    if (Bits(LibFloat(f, x)) != Bits(ref3[f])) ++t.floatLibWrong[f];
  }
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = 2, stride = 1;
  // Options come in pairs of name and value. An unknown pair is skipped, and a last name without a
  // value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--threads")) threads = static_cast<unsigned>(std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--stride")) stride = static_cast<unsigned>(std::atoi(argv[i + 1]));
  }
  // atoi gives 0 for text that is no number, which becomes 1 here; a stride of 0 would divide by
  // zero in the workers.
  if (threads < 1) threads = 1;
  if (stride < 1) stride = 1;
  auto start = std::chrono::steady_clock::now();

  // Non-finite arguments, both signs: every NaN and the infinities give NaN.
  uint64_t nonFiniteBad = 0;
  for (uint64_t sign : {0ull, 0x80000000ull})
    for (uint64_t b = kFirstNonFinite; b <= 0x7FFFFFFFu; ++b) {
      float x = std::bit_cast<float>(static_cast<uint32_t>(b | sign));
      for (int f = 0; f < 3; ++f)
        if (!std::isnan(Ours(f, x))) ++nonFiniteBad;
    }

  std::atomic<uint32_t> next{0};
  std::mutex lock;
  Totals all;
  auto work = [&] {
    // Created inside the worker, because tvCrRef_Create sets the exponent range of the thread that
    // calls it.
    CrRefContext* ref = tvCrRef_Create();
    Totals t;
    for (;;) {
      uint32_t first = next.fetch_add(kChunk);
      if (first >= kFirstNonFinite) break;
      uint32_t end = first + kChunk < kFirstNonFinite ? first + kChunk : kFirstNonFinite;
      // Starts at the first multiple of stride that is not below first: with stride 3 and first
      // 65536 this is 65538. The arguments tested are thus the same whatever the chunk size or
      // number of threads. The 64-bit counter cannot wrap at the end of a chunk.
      for (uint64_t b = (first + stride - 1) / stride * uint64_t{stride}; b < end; b += stride)
        CheckOne(ref, static_cast<uint32_t>(b), t);
      if ((first / kChunk) % 1024 == 0) {
        std::lock_guard<std::mutex> g(lock);
        std::fprintf(stderr, "%5.1f%% %.0f s\n", 100.0 * first / kFirstNonFinite,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    }
    tvCrRef_Destroy(ref);
    // Workers count in their own Totals and take the lock only to print progress and to add up
    // here. Which sample arguments survive the limit depends on which worker finishes first.
    std::lock_guard<std::mutex> g(lock);
    all.checked += t.checked;
    all.mismatches += t.mismatches;
    for (uint32_t b : t.mismatchArgs) Note(all.mismatchArgs, b);
    for (int f = 0; f < 3; ++f) {
      all.nearTies[f] += t.nearTies[f];
      all.floatLibWrong[f] += t.floatLibWrong[f];
      for (uint32_t b : t.tieArgs[f]) Note(all.tieArgs[f], b);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
  for (auto& th : pool) th.join();

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("crmath-check: %llu results (each for +x and -x), stride %u, %u threads, %.0f s\n",
              static_cast<unsigned long long>(all.checked), stride, threads, seconds);
  for (int f = 0; f < 3; ++f) {
    std::printf("%s: rounding the library's double is wrong for %llu arguments, its float function for %llu;",
                kNames[f], static_cast<unsigned long long>(all.nearTies[f]),
                static_cast<unsigned long long>(all.floatLibWrong[f]));
    for (uint32_t b : all.tieArgs[f]) std::printf(" 0x%08x", b);
    std::printf("\n");
  }
  std::printf("non-finite arguments not giving NaN: %llu\n", static_cast<unsigned long long>(nonFiniteBad));
  std::printf("mismatches: %llu", static_cast<unsigned long long>(all.mismatches));
  for (uint32_t b : all.mismatchArgs) std::printf(" 0x%08x", b);
  std::printf("\n");
  // The near ties and the library's wrong floats are for information and do not change the exit
  // code.
  return all.mismatches == 0 && nonFiniteBad == 0 ? 0 : 1;
}
