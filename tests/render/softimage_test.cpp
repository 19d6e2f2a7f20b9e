/*
 * Checks the image operations done on the CPU: blending, tinting, blurring, copying, resizing and
 * saving as PNG. Images live in global numbered slots as rows of four bytes per pixel, in the
 * order red, green, blue, alpha. Tests fill a slot, run one operation on it and compare single
 * pixels with values worked out by hand. A slot has to be free before it is filled again, so the
 * slots are released between cases and after each test.
 */
#include "HOST/image.h"
#include "HOST/settings.h"
#include "render/softimage.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Px = std::array<uint8_t, 4>;

class SoftImage : public ::testing::Test {
 protected:
  void SetUp() override { testkit::InitEngineServices(); }
  void TearDown() override { tvImage_FreeAll(); }
  // Creating an image in a slot that is in use is refused with an error, so callers must pass an
  // empty slot.
  static void Fill(int slot, int w, int h, Px p) {
    tvImage_Create(slot, w, h);
    for (int i = 0; i < w * h; ++i) memcpy(tvImageSlots[slot].pixels + i * 4, p.data(), 4);
  }
  // x and y are not checked against the image size; the caller keeps them inside.
  static Px At(int slot, int x, int y) {
    const ImageSlot& s = tvImageSlots[slot];
    Px p;
    memcpy(p.data(), s.pixels + (y * s.width + x) * 4, 4);
    return p;
  }
};

TEST_F(SoftImage, BlendIntoMatchesHandComputedPixels) {
  // Results are cut down, not rounded: 255 x 0.5 = 127.5 gives alpha 127, and in the opaque mix
  // the last colour is 127 x 100 / 256 = 49.6, stored as 49.
  struct Case {
    const char* name;
    Px src, dst;
    float opacity;
    Px out;
  } cases[] = {
      {"transparent source changes nothing", {10, 20, 30, 0}, {1, 2, 3, 200}, 1.0f, {1, 2, 3, 200}},
      {"opaque source at full opacity copies", {10, 20, 30, 255}, {1, 2, 3, 200}, 1.0f, {10, 20, 30, 255}},
      {"onto alpha 0 takes the source with the weight", {200, 100, 50, 255}, {9, 9, 9, 0}, 0.5f, {200, 100, 50, 127}},
      // t8 = 127: (127 x 200 + 128 x 100) / 256 = 149, (127 x 0 + 128 x 255) / 256 = 127
      {"onto opaque mixes by 256ths", {200, 0, 100, 255}, {100, 255, 0, 255}, 0.5f, {149, 127, 49, 255}},
      // a = 127/255, b = 128/255: out alpha 0.75 (191); red (0.7843 a + 0.3922 b - 0.3922 a b) / 0.7490
      {"over a half-transparent pixel", {200, 0, 0, 255}, {100, 0, 0, 128}, 0.5f, {166, 0, 0, 191}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(0, 2, 2, c.dst);
    Fill(1, 1, 1, c.src);
    // The 1 x 1 source goes to (1, 1) of the 2 x 2 target, which leaves (0, 0) as a pixel that
    // must not change.
    tvImage_BlendInto(0, 1, 1, 1, c.opacity);
    EXPECT_EQ(At(0, 1, 1), c.out);
    EXPECT_EQ(At(0, 0, 0), c.dst);  // outside the source
    tvImage_FreeAll();
  }
}

TEST_F(SoftImage, TintsMatchHandComputedPixels) {
  Fill(0, 1, 1, {100, 200, 0, 128});
  // The colour is packed with alpha on top, while the pixel starts with red. The result is 12, 50,
  // 0 and alpha 64: here the pixel's alpha is scaled too, whereas the overlay tint below leaves it
  // at 77.
  tvImage_TintMultiply(0, 0x802040FFu);  // alpha 0x80, red 0x20, green 0x40, blue 0xFF
  EXPECT_EQ(At(0, 0, 0), (Px{100 * 0x20 / 256, 200 * 0x40 / 256, 0, 128 * 0x80 / 256}));
  Fill(1, 1, 1, {64, 192, 255, 77});
  tvImage_TintOverlay(1, 0xFFFF0000u);  // red 1, full weight
  // red: x = 0.251 -> 2 x k = 0.502 -> 128; green: x = 0.753, k = 0 -> 1 - 2 (1 - x) = 0.506 -> 129; blue 255 -> 1 - 1 x (1 - 2 x 0.5) = 1
  EXPECT_EQ(At(1, 0, 0), (Px{128, 129, 255, 77}));
}

TEST_F(SoftImage, BlurKeepsSizeAndCentre) {
  Fill(0, 5, 5, {0, 0, 0, 0});
  memcpy(tvImageSlots[0].pixels + (2 * 5 + 2) * 4, Px{255, 255, 255, 255}.data(), 4);
  std::vector<uint8_t> before(tvImageSlots[0].pixels, tvImageSlots[0].pixels + 100);
  // Radius 0 must leave all 100 bytes (5 x 5 x 4) as they were.
  tvImage_Blur(0, 0.0f);
  EXPECT_EQ(std::vector<uint8_t>(tvImageSlots[0].pixels, tvImageSlots[0].pixels + 100), before);
  tvImage_Blur(0, 1.0f);
  // Taps exp(-1/2), 1, exp(-1/2) normalised: 0.2741, 0.4519, 0.2741; centre 0.4519^2 = 0.2042 -> 52.
  EXPECT_EQ(At(0, 2, 2), (Px{52, 52, 52, 52}));
  EXPECT_EQ(At(0, 1, 2), (Px{31, 31, 31, 31}));  // 0.2741 x 0.4519 = 0.1239 -> 31
  EXPECT_EQ(At(0, 3, 2), At(0, 1, 2));
  // The corner is two steps from the lit pixel, out of reach of three taps per axis.
  EXPECT_EQ(At(0, 0, 0), (Px{0, 0, 0, 0}));
  // A wide image with a larger radius shows that the size is kept and that the result is not
  // shifted: the neighbours left and right of the lit pixel must be equal.
  Fill(1, 64, 32, {0, 0, 0, 0});
  memcpy(tvImageSlots[1].pixels + (16 * 64 + 32) * 4, Px{255, 255, 255, 255}.data(), 4);
  tvImage_Blur(1, 4.0f);
  EXPECT_EQ(tvImageSlots[1].width, 64);
  EXPECT_EQ(tvImageSlots[1].height, 32);
  EXPECT_EQ(At(1, 31, 16), At(1, 33, 16));  // still centred on (32, 16)
  EXPECT_GE(At(1, 32, 16)[0], At(1, 31, 16)[0]);
  EXPECT_GT(At(1, 29, 16)[0], 0);  // spread over the radius
  EXPECT_EQ(At(1, 0, 0), (Px{0, 0, 0, 0}));
}

TEST_F(SoftImage, CopyClipsAndResizeAverages) {
  Fill(0, 4, 1, {0, 0, 0, 0});
  std::vector<uint8_t> src(12 * 4);
  for (int i = 0; i < 12; ++i) src[i * 4] = static_cast<uint8_t>(i);
  // At x = -10 source column 10 lands in column 0 and column 11 in column 1. The source ends
  // there, so column 2 keeps its 0.
  tvImage_CopyInto(12, 1, src.data(), 0, -10, 0);  // the first 10 columns are dropped
  EXPECT_EQ(At(0, 0, 0)[0], 10);
  EXPECT_EQ(At(0, 1, 0)[0], 11);
  EXPECT_EQ(At(0, 2, 0)[0], 0);
  // 4 x 1 down to 2 x 1: k = 2 is below 3, so every pixel counts.
  for (int i = 0; i < 4; ++i) tvImageSlots[0].pixels[i * 4] = static_cast<uint8_t>(10 * i);
  // The pairs 0, 10 and 20, 30 average to 5 and 25.
  tvImage_Resize(0, 2, 1);
  EXPECT_EQ(At(0, 0, 0)[0], 5);
  EXPECT_EQ(At(0, 1, 0)[0], 25);
  // 9 x 9 down to 1 x 1: k = sqrt(9) = 3 samples columns and rows 0, 3, 6.
  Fill(1, 9, 9, {0, 0, 0, 0});
  // Only columns 0, 3 and 6 are lit, exactly those sampled. The result is 90, where an average
  // over all nine columns would be 30.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) tvImageSlots[1].pixels[(y * 9 + x) * 4] = static_cast<uint8_t>(x % 3 == 0 ? 90 : 0);
  tvImage_Resize(1, 1, 1);
  EXPECT_EQ(At(1, 0, 0)[0], 90);
}

// Each of the six bad calls must report one error and leave the images alone. An empty source for
// a blend has its own code, 35; the other codes compared are 34.
TEST_F(SoftImage, EmptySlotsAndBadSizesAreReported) {
  testkit::ErrorCapture errors;
  tvImage_Clear(3);
  tvImage_Blur(3, 2);
  Fill(0, 2, 2, {1, 1, 1, 1});
  tvImage_BlendInto(0, 3, 0, 0, 1);
  tvImage_Resize(0, 2048, 4);
  tvImage_Create(0, 4, 4);
  tvImage_Clear(9);
  const std::vector<int32_t> codes = errors.Codes();
  EXPECT_EQ(codes.size(), 6u);
  // EXPECT lets the test go on after a wrong count, so the size is checked again before indexing.
  if (codes.size() == 6u) {
    EXPECT_EQ(codes[0], 34);
    EXPECT_EQ(codes[1], 34);
    EXPECT_EQ(codes[2], 35);
    EXPECT_EQ(codes[3], 34);
    EXPECT_EQ(codes[4], 34);
  }
  // Still 2 wide: neither the refused resize nor the refused create touched the image.
  EXPECT_EQ(tvImageSlots[0].width, 2);
  EXPECT_EQ(tvImage_SaveFile(9, "x"), 0);
}

TEST_F(SoftImage, SavedPngReadsBackTheSame) {
  testkit::SandboxFolders folders;
  // The image is saved under the container folder from the settings, here a folder inside the
  // sandbox, and ".png" is added to the name.
  host::Settings_Set("app_group.container", (folders.documents / "group").string());
  Fill(0, 3, 2, {0, 0, 0, 0});
  // The 24 bytes run from 5 to 235, all different, with alphas below 255. Swapped channels or
  // colours scaled by alpha would therefore show in the comparison.
  for (int i = 0; i < 24; ++i) tvImageSlots[0].pixels[i] = static_cast<uint8_t>(i * 10 + 5);
  ASSERT_EQ(tvImage_SaveFile(0, "badge"), 1);
  int w = 0, h = 0;
  std::vector<uint8_t> png;
  ASSERT_TRUE(host::Image_ReadPng((folders.documents / "group" / "badge.png").string(), &w, &h, &png));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(png, std::vector<uint8_t>(tvImageSlots[0].pixels, tvImageSlots[0].pixels + 24));
  host::Settings_Reset();
}

}  // namespace
