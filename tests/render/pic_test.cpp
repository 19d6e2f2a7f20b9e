#include "glfixture.h"

#include "render/dyntex.h"
#include "render/gl.h"
#include "render/pic.h"
#include "render/render.h"
#include "testkit/logcapture.h"

#include <GLES2/gl2.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace rendertest {
namespace {

std::atomic<int32_t> g_fetches{0};
std::atomic<int32_t> g_slowEntered{0};
std::atomic<int32_t> g_slowRelease{0};

// Solid pictures: "red...", "green...", "blue..." by the first letter; "slow" waits.
bool FakeFetch(const char* address, uint8_t* rgba) {
  ++g_fetches;
  if (strcmp(address, "slow") == 0) {
    g_slowEntered = 1;
    for (int i = 0; i < 500 && !g_slowRelease.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  uint8_t c[4] = {0, 0, 0, 255};
  if (address[0] == 'r' || address[0] == 's') c[0] = 255;
  if (address[0] == 'g') c[1] = 255;
  if (address[0] == 'b' || address[0] == 'o') c[2] = 255;
  for (int i = 0; i < kPicSide * kPicSide; ++i) memcpy(rgba + i * 4, c, 4);
  return true;
}

class PicCache : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    tvPic_SetFetch(FakeFetch);
    tvPic_Init();
    tvPic_CreateAtlas();
    tvPic_EnableLoader();
    g_fetches = 0;
  }
  void TearDown() override {
    tvPic_StopLoader();
    tvDynTex_FlushPosted();
    tvPic_DestroyAtlas();
    GlTest::TearDown();
  }
  // Polls as frames would: uploads what the loader posted until done() or 5 s.
  static bool Frames(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      tvDynTex_FlushPosted();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  static bool Idle() { return tvPic_IsLoading() == 0 && tvPic.inPass.load() == 0; }
  std::vector<uint8_t> Atlas(int x, int y) {
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           tvDynTextures[kPicAtlasTexture].tex.name, 0);
    std::vector<uint8_t> p = ReadPixel(x, y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    return p;
  }
  static const std::vector<uint8_t> kRed, kBlue;
};
const std::vector<uint8_t> PicCache::kRed{255, 0, 0, 255};
const std::vector<uint8_t> PicCache::kBlue{0, 0, 255, 255};

TEST_F(PicCache, FetchesOnceAndShowsCachedPicturesAtOnce) {
  ASSERT_TRUE(tvDynTextures[kPicAtlasTexture].live);
  tvPic_RequestSlot(9, "red1", 128, 128, 128, 128);
  EXPECT_EQ(tvPic_IsLoading(), 1);
  ASSERT_TRUE(Frames([] { return Idle() && g_fetches.load() == 1; }));
  ASSERT_TRUE(Frames([] { return true; }));
  EXPECT_EQ(Atlas(128, 128), kRed);  // cell 9's corner
  tvPic_RequestSlot(9, "RED1", 128, 128, 128, 128);  // shown already (any case)
  EXPECT_EQ(tvPic_IsLoading(), 0);
  int hits = tvPic.hits;
  tvPic_RequestSlot(63, "red1", 896, 896, 128, 128);  // cached: shown at once, no fetch
  EXPECT_EQ(tvPic_IsLoading(), 0);
  EXPECT_EQ(tvPic.hits, hits + 1);
  EXPECT_EQ(Atlas(896, 896), kRed);
  EXPECT_EQ(g_fetches.load(), 1);
  tvPic_RequestSlot(64, "blue", 0, 0, 128, 128);  // no such cell
  EXPECT_EQ(tvPic_IsLoading(), 0);
}

TEST_F(PicCache, OnlyTheLastRequestOfACellIsFetchedAndShown) {
  tvPic.enabled = 0;
  ASSERT_TRUE(Frames([] { return tvPic.inPass.load() == 0; }));
  tvPic_RequestSlot(5, "green2", 0, 640, 128, 128);
  tvPic_RequestSlot(5, "blue2", 0, 640, 128, 128);
  tvPic_EnableLoader();
  ASSERT_TRUE(Frames([] { return Idle() && g_fetches.load() >= 1; }));
  EXPECT_EQ(g_fetches.load(), 1);
  ASSERT_TRUE(Frames([] { return true; }));
  EXPECT_EQ(Atlas(0, 640), kBlue);

  // A request while the loader fetches for the cell keeps the stale picture off the atlas.
  g_slowEntered = 0;
  g_slowRelease = 0;
  tvPic_RequestSlot(7, "slow", 0, 896, 128, 128);
  ASSERT_TRUE(Frames([] { return g_slowEntered.load() == 1; }));
  tvPic_RequestSlot(7, "other3", 0, 896, 128, 128);
  g_slowRelease = 1;
  ASSERT_TRUE(Frames([] { return Idle() && tvPic_IsLoading() == 0 && g_fetches.load() >= 3; }));
  ASSERT_TRUE(Frames([] { return true; }));
  EXPECT_EQ(Atlas(0, 896), kBlue);
}

TEST_F(PicCache, StopEndsItsWaitWhenTheLoaderIsDisabled) {
  tvPic.enabled = 0;
  ASSERT_TRUE(Frames([] { return tvPic.inPass.load() == 0; }));
  tvPic_RequestSlot(3, "red4", 0, 384, 128, 128);
  EXPECT_EQ(tvPic_IsLoading(), 1);
  auto start = std::chrono::steady_clock::now();
  tvPic_StopLoader();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(tvPic_IsLoading(), 0);
  EXPECT_EQ(tvPic.requests[3].requested[0], 0);
}

TEST_F(PicCache, TheOldestPictureMakesRoomForThe257th) {
  char name[32];
  for (int round = 0; round * kPicCells < kPicCache + 1; ++round) {
    for (int cell = 0; cell < kPicCells && round * kPicCells + cell <= kPicCache; ++cell) {
      snprintf(name, sizeof name, "r%d", round * kPicCells + cell);
      tvPic_RequestSlot(cell, name, (cell / 8) * 128, (cell % 8) * 128, 128, 128);
    }
    ASSERT_TRUE(Frames([] { return Idle(); }));
  }
  EXPECT_EQ(g_fetches.load(), kPicCache + 1);
  bool first = false, last = false;
  for (const PicCacheRecord& r : tvPic.cache) {
    first |= r.pixels && strcmp(r.address, "r0") == 0;
    last |= r.pixels && strcmp(r.address, "r256") == 0;
  }
  EXPECT_FALSE(first);
  EXPECT_TRUE(last);
  uint8_t white[4] = {255, 255, 255, 255}, back[4];
  tvPic_Unpack565(tvPic_Pack565(white), back);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(white, white + 4));
  EXPECT_EQ(tvPic_Pack565(white), 0xFFFF);
}

}  // namespace
}  // namespace rendertest
