#pragma once
// Writer of the engine's ".wav" sound files (not RIFF): 32-bit sample rate, 32-bit
// sample count, then blocks of 36 bytes, each a signed 16-bit start value, a step-table
// index (0..176), one unused byte and 64 4-bit codes, low nibble first.

#include <cstdint>
#include <span>
#include <vector>

namespace wavwriter {

using Bytes = std::vector<uint8_t>;

constexpr int kSteps = 177;
constexpr int kBlockSamples = 64;
constexpr int kBlockBytes = 36;

// delta[step][code] of the format, worked out here on its own from the IMA steps.
int16_t Delta(int step, int code);

struct Block {
  int16_t start = 0;
  uint8_t step = 0;  // written as is, so a test can write a bad index
  uint8_t codes[kBlockSamples] = {};
};

// The file bytes: header words as given (a test may lie about the count) and the blocks.
Bytes Write(uint32_t rate, uint32_t count, const std::vector<Block>& blocks);

struct Encoded {
  Bytes file;
  std::vector<int16_t> decoded;  // the count samples exactly as the format decodes them
};
// Encodes samples, choosing per block the step index with the smallest error.
Encoded Encode(std::span<const int16_t> samples, uint32_t rate);

std::vector<int16_t> Sine(uint32_t count, double hertz, uint32_t rate, double amplitude);
// A file of about bytes bytes of pseudo-random valid blocks (for benchmarks and corpora).
Bytes Noise(uint32_t bytes, uint32_t rate, uint32_t seed);

}  // namespace wavwriter
