/*
 * Packs 16-bit samples into blocks of 4-bit codes, and each block decodes on its own from its
 * start value and step index. Delta gives the change that a code stands for; Encode tries it under
 * every step index and keeps the decoded samples beside the file bytes. Write lays out the bytes
 * for both Encode and Noise, which fills its blocks with pseudo-random values instead of encoding
 * anything.
 */
#include "wavwriter/wavwriter.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace wavwriter {
namespace {
// The IMA ADPCM step sizes. Delta also uses the midpoint of each neighbouring pair, which makes 2
// * 89 - 1 = 177 step indexes.
constexpr int kIma[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
                          25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
                          88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
                          307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
                          1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
                          3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
                          12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

int16_t Clamp(int32_t v) { return static_cast<int16_t>(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }
}  // namespace

// Codes 0 to 7 go down and 8 to 15 go up, by 0.5 to 7.5 eighths of the step size. At step 176,
// code 15 gives 32767 * 7.5 / 8, cut to 30719, and code 7 gives -30719. An odd step reads two
// table entries, so step must stay within 0 to 176.
int16_t Delta(int step, int code) {
  double s = step % 2 == 0 ? kIma[step / 2] : (kIma[step / 2] + kIma[step / 2 + 1]) / 2.0;
  double m = code < 8 ? -0.5 - code : code - 7.5;
  return static_cast<int16_t>(std::trunc(s * m / 8.0));
}

Bytes Write(uint32_t rate, uint32_t count, const std::vector<Block>& blocks) {
  Bytes out;
  Put32(out, rate);
  Put32(out, count);
  for (const Block& b : blocks) {
    out.push_back(static_cast<uint8_t>(b.start & 0xFF));
    out.push_back(static_cast<uint8_t>((b.start >> 8) & 0xFF));
    out.push_back(b.step);
    out.push_back(0);
    for (int i = 0; i < kBlockSamples; i += 2)
      out.push_back(static_cast<uint8_t>((b.codes[i] & 15) | (b.codes[i + 1] & 15) << 4));
  }
  return out;
}

Encoded Encode(std::span<const int16_t> samples, uint32_t rate) {
  Encoded e;
  std::vector<Block> blocks;
  for (size_t at = 0; at < samples.size(); at += kBlockSamples) {
    // Past the end the last sample repeats: 100 samples make two blocks, the second with 28
    // repeats.
    auto target = [&](int i) -> int32_t { return at + i < samples.size() ? samples[at + i] : samples.back(); };
    Block best;
    int64_t bestError = std::numeric_limits<int64_t>::max();
    std::vector<int16_t> bestOut;
    for (int step = 0; step < kSteps; ++step) {
      Block b;
      b.start = static_cast<int16_t>(target(0));
      b.step = static_cast<uint8_t>(step);
      int32_t v = b.start;
      int64_t error = 0;
      std::vector<int16_t> out;
      for (int i = 0; i < kBlockSamples; ++i) {
        int bestCode = 0;
        int32_t bestDiff = std::numeric_limits<int32_t>::max();
        for (int c = 0; c < 16; ++c) {
          int32_t d = std::abs(Clamp(v + Delta(step, c)) - target(i));
          if (d < bestDiff) bestDiff = d, bestCode = c;
        }
        b.codes[i] = static_cast<uint8_t>(bestCode);
        // The running value stays unclamped; only the compared and stored samples are clamped. The
        // first code is already added to the start value before the first sample comes out.
        v += Delta(step, bestCode);
        out.push_back(Clamp(v));
        error += static_cast<int64_t>(bestDiff) * bestDiff;
      }
      if (error < bestError) bestError = error, best = b, bestOut = out;
    }
    blocks.push_back(best);
    for (size_t i = 0; i < bestOut.size() && at + i < samples.size(); ++i) e.decoded.push_back(bestOut[i]);
  }
  e.file = Write(rate, static_cast<uint32_t>(samples.size()), blocks);
  return e;
}

std::vector<int16_t> Sine(uint32_t count, double hertz, uint32_t rate, double amplitude) {
  std::vector<int16_t> s(count);
  for (uint32_t i = 0; i < count; ++i)
    s[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hertz * i / rate)));
  return s;
}

Bytes Noise(uint32_t bytes, uint32_t rate, uint32_t seed) {
  // Rounds down to whole blocks, with at least one: 100 bytes asked for gives two blocks and an
  // 80-byte file.
  uint32_t blocks = bytes > 8 ? (bytes - 8) / kBlockBytes : 1;
  if (blocks == 0) blocks = 1;
  std::vector<Block> list(blocks);
  // A zero state would stay zero through every xorshift, so seed 0 becomes 1.
  uint32_t x = seed ? seed : 1;
  auto next = [&x] {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    return x;
  };
  for (Block& b : list) {
    b.start = static_cast<int16_t>(next() & 0x3FFF);
    b.step = static_cast<uint8_t>(next() % kSteps);
    for (uint8_t& c : b.codes) c = static_cast<uint8_t>(next() & 15);
  }
  return Write(rate, blocks * kBlockSamples, list);
}

}  // namespace wavwriter
