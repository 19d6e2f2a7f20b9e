/*
 * Encodes text into QR symbols at both ends of the capacity range, checking the size and finder
 * corner of accepted text and the zero width and null pointer of refused text.
 */
#include "render/qr.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Dark modules of the 7 x 7 finder pattern in the top-left corner: its ring and centre.
bool FinderDark(int32_t x, int32_t y) {
  bool ring = x == 0 || y == 0 || x == 6 || y == 6;
  bool centre = x >= 2 && x <= 4 && y >= 2 && y <= 4;
  return ring || centre;
}

// A side is 21 + 4 * (version - 1) modules: 8 bytes need version 2, so 25, and 1273 need version
// 40, so 177.
TEST(Qr, WidthFollowsTheVersionAndModulesCarryBitZero) {
  testkit::InitEngineServices();
  struct Case {
    size_t length;
    int32_t width;
  } cases[] = {{1, 21}, {7, 21}, {8, 25}, {1273, 177}};  // level H byte capacities 7, 14, ..., 1273
  for (const Case& c : cases) {
    std::string text(c.length, 'q');
    uint8_t* m = nullptr;
    int32_t w = tvQr_EncodeText(text.c_str(), &m);
    ASSERT_EQ(w, c.width) << c.length;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ((w - 21) % 4, 0);
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(m[y * w + x] & 1, FinderDark(x, y) ? 1 : 0) << x << "," << y;
    EXPECT_EQ(m[7 * w + 7] & 1, 0);  // separator
    // The caller owns the modules.
    free(m);
  }
}

TEST(Qr, TextOverTheLargestSymbolIsRefused) {
  testkit::InitEngineServices();
  testkit::LogCapture log;
  std::string text(1274, 'q');
  // Starts non-null, so a null afterwards proves that the encoder cleared it.
  uint8_t* m = reinterpret_cast<uint8_t*>(&text);
  EXPECT_EQ(tvQr_EncodeText(text.c_str(), &m), 0);
  EXPECT_EQ(m, nullptr);
  EXPECT_TRUE(log.Contains("does not fit"));
  m = reinterpret_cast<uint8_t*>(&text);
  EXPECT_EQ(tvQr_EncodeText(nullptr, &m), 0);
  EXPECT_EQ(m, nullptr);
}

}  // namespace
