/*
 * Builds mip chains with tvTex_BuildMipChain, from pixels or from sizes alone, and compares the
 * levels with sizes and averages worked out by hand. Level 0 refers to the caller's image, while
 * the lower levels are the chain's own memory, which tvTex_FreeMipChain has to give back. The
 * fixture brings up the engine services before each test, and the last test compares the engine's
 * block count before and after.
 */
#include "engine/mem.h"
#include "render/image.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

class MipChainTest : public ::testing::Test {
 protected:
  void SetUp() override { testkit::InitEngineServices(); }
};

std::vector<std::pair<int32_t, int32_t>> Sizes(const MipChain& c) {
  std::vector<std::pair<int32_t, int32_t>> s;
  for (int32_t i = 0; i < c.count; ++i) s.emplace_back(c.levels[i].width, c.levels[i].height);
  return s;
}

TEST_F(MipChainTest, LevelSizesAndLimits) {
  using Sz = std::vector<std::pair<int32_t, int32_t>>;
  // Sides halve, rounding down, and stop at 1, so 5 x 3 gives 2 x 1 and then 1 x 1. Limit 0 runs
  // down to 1 x 1, a larger one caps the number of levels, and an empty image has none.
  struct Case {
    int32_t w, h, limit;
    Sz sizes;
  } cases[] = {
      {256, 64, 0, {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
      {256, 64, 1, {{256, 64}}},
      {256, 64, 3, {{256, 64}, {128, 32}, {64, 16}}},
      {1, 8, 0, {{1, 8}, {1, 4}, {1, 2}, {1, 1}}},
      {5, 3, 0, {{5, 3}, {2, 1}, {1, 1}}},
      {1, 1, 0, {{1, 1}}},
      {0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    MipChain chain;
    tvTex_BuildMipChain(&chain, c.limit, nullptr, c.w, c.h, 0);
    EXPECT_EQ(Sizes(chain), c.sizes) << c.w << "x" << c.h << " limit " << c.limit;
    EXPECT_EQ(chain.bytesPerPixel, 4);
    // Built from null pixels, the chain carries sizes only.
    for (int32_t i = 1; i < chain.count; ++i) EXPECT_EQ(chain.levels[i].pixels, nullptr);
    tvTex_FreeMipChain(&chain);
    EXPECT_EQ(chain.count, 0);
  }
}

TEST_F(MipChainTest, LevelsAverageTwoByTwoRoundingDown) {
  // 2 x 2 RGBA: channel sums 0+1+2+4 = 7 -> 1, 255 x 3 + 254 -> 254.
  const uint8_t rgba[16] = {0, 255, 10, 1, 1, 255, 10, 2, 2, 255, 11, 3, 4, 254, 11, 4};
  MipChain chain;
  tvTex_BuildMipChain(&chain, 0, rgba, 2, 2, 1);
  ASSERT_EQ(chain.count, 2);
  // The other channels: 10+10+11+11 = 42 -> 10 and 1+2+3+4 = 10 -> 2.
  EXPECT_EQ(std::vector<uint8_t>(chain.levels[1].pixels, chain.levels[1].pixels + 4),
            (std::vector<uint8_t>{1, 254, 10, 2}));
  tvTex_FreeMipChain(&chain);

  // A column of width 1 repeats itself sideways: rows 0-1 and 2-3 pair up.
  const uint8_t column[16] = {10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 41, 0, 0, 0};
  tvTex_BuildMipChain(&chain, 2, column, 1, 4, 0);
  ASSERT_EQ(chain.count, 2);
  // Each texel counts twice: (10+10+20+20) / 4 = 15 and (30+30+41+41) / 4 = 35.5 -> 35.
  EXPECT_EQ(chain.levels[1].pixels[0], 15);
  EXPECT_EQ(chain.levels[1].pixels[4], 35);
  tvTex_FreeMipChain(&chain);
  EXPECT_EQ(chain.levels[0].pixels, column);  // level 0 stays the caller's

  // 4-4-4-4 pixels average per nibble: 0x0F10 and 0x1000 twice give 0x0700, where a
  // bytewise average would give 0x0F08 (carries across channels).
  const uint16_t shorts[4] = {0x0F10, 0x0F10, 0x1000, 0x1000};
  tvTex_BuildMipChain(&chain, 0, reinterpret_cast<const uint8_t*>(shorts), 2, 2, 2);
  ASSERT_EQ(chain.count, 2);
  EXPECT_EQ(chain.bytesPerPixel, 2);
  uint16_t reduced;
  memcpy(&reduced, chain.levels[1].pixels, 2);
  EXPECT_EQ(reduced, 0x0700);
  tvTex_FreeMipChain(&chain);
}

TEST_F(MipChainTest, FreeGivesBackEveryLevel) {
  std::vector<uint8_t> image(64 * 32 * 4, 77);
  // Taken before the build, so an equal total after the free means no level was kept.
  const int32_t before = tvMem_Totals().systemBlocks;
  MipChain chain;
  tvTex_BuildMipChain(&chain, 0, image.data(), 64, 32, 0);
  ASSERT_EQ(chain.count, 7);
  // Level 6 is the single last texel; averaging a uniform image must leave its value alone.
  EXPECT_EQ(chain.levels[6].pixels[3], 77);
  tvTex_FreeMipChain(&chain);
  EXPECT_EQ(tvMem_Totals().systemBlocks, before);
  for (int32_t i = 1; i < 7; ++i) EXPECT_EQ(chain.levels[i].pixels, nullptr);
}

}  // namespace
