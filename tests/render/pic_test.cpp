/*
 * Requests pictures for the cells of an atlas texture and checks what is fetched, cached and
 * finally visible. A request goes to a loader thread, which fetches the picture and posts an
 * upload; the test thread then plays the part of the frame loop and flushes those uploads into the
 * atlas. Most tests use a fake fetch that counts its calls and paints solid colours, and one goes
 * through the network fetch to a local server. Because two threads are involved, the tests poll
 * with a deadline before they read any result.
 */
#include "glfixture.h"

#include "HOST/settings.h"
#include "httpserver/httpserver.h"
#include "imgfix/imgfix.h"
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

// Atomic because the fetch runs on the loader's thread while the test polls. The two slow flags
// are a handshake: the test waits for entered, acts while the fetch is under way, then sets
// release.
std::atomic<int32_t> g_fetches{0};
std::atomic<int32_t> g_slowEntered{0};
std::atomic<int32_t> g_slowRelease{0};

// Solid pictures: "red...", "green...", "blue..." by the first letter; "slow" waits.
bool FakeFetch(const char* address, uint8_t* rgba) {
  ++g_fetches;
  if (strcmp(address, "slow") == 0) {
    g_slowEntered = 1;
    // Bounded to 500 short sleeps, so a test that fails before the release cannot hang the loader.
    for (int i = 0; i < 500 && !g_slowRelease.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  uint8_t c[4] = {0, 0, 0, 255};
  // "slow" is red and "other3" blue, so a stale picture shows up by its colour.
  if (address[0] == 'r' || address[0] == 's') c[0] = 255;
  if (address[0] == 'g') c[1] = 255;
  if (address[0] == 'b' || address[0] == 'o') c[2] = 255;
  for (int i = 0; i < kPicSide * kPicSide; ++i) memcpy(rgba + i * 4, c, 4);
  return true;
}

class PicCache : public GlTest {
 protected:
  // The fake fetch goes in before the loader is enabled, so no request can reach the network.
  void SetUp() override {
    GlTest::SetUp();
    tvPic_SetFetch(FakeFetch);
    tvPic_Init();
    tvPic_CreateAtlas();
    tvPic_EnableLoader();
    g_fetches = 0;
  }
  // The loader stops first so that nothing is posted after the flush, and the flush comes while
  // the atlas still exists.
  void TearDown() override {
    tvPic_StopLoader();
    tvDynTex_FlushPosted();
    tvPic_DestroyAtlas();
    GlTest::TearDown();
  }
  // Polls as frames would: uploads what the loader posted until done() or 5 s.
  static bool Frames(const std::function<bool()>& done) {
    // The flush comes before done(), so even a condition that is true at once gets one round of
    // uploads.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      tvDynTex_FlushPosted();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Both must hold: no request is waiting and the loader is not in the middle of a pass.
  static bool Idle() { return tvPic_IsLoading() == 0 && tvPic.inPass.load() == 0; }
  // Reads one texel of the atlas by attaching its texture to a temporary framebuffer.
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
  // Idle may turn true just after a flush; one more round uploads what was posted in between.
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
  // With the loader disabled and its pass over, both requests are in place before it can look at
  // either.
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
  // Three fetches by now: "blue2", "slow" and "other3".
  ASSERT_TRUE(Frames([] { return Idle() && tvPic_IsLoading() == 0 && g_fetches.load() >= 3; }));
  ASSERT_TRUE(Frames([] { return true; }));
  EXPECT_EQ(Atlas(0, 896), kBlue);
}

// The network fetch against a local https server: a picture is scaled into its cell and cached;
// a missing one is blank and not cached; a user id cannot leave its place in the path.
TEST_F(PicCache, NetworkFetchScalesCachesAndKeepsIdsInTheirPath) {
  httpserver::Server server;
  const std::string caFile = testing::TempDir() + "pic-ca.pem";
  ASSERT_TRUE(server.StartTls(caFile));
  host::Settings_Set("http.ca_file", caFile);
  imgfix::Bytes green(64 * 64 * 4);
  // Sets green and alpha of each RGBA pixel, leaving red and blue at 0.
  for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
  const imgfix::Bytes webp = imgfix::Webp(green, 64, 64);
  server.Answer("/pic.webp", {200, std::string(webp.begin(), webp.end()), "image/webp"});
  server.Answer("/graph/123/picture", {200, std::string(webp.begin(), webp.end()), "image/webp"});
  server.Answer("/broken", {200, "not a picture", "image/webp"});
  host::Settings_Set("http.max_timeout_ms", "3000");
  host::Settings_Set("social.graph_url", server.Url("/graph"));
  // Null selects the network fetch.
  tvPic_SetFetch(nullptr);
  const std::vector<uint8_t> kGreen{0, 255, 0, 255}, kBlank{0, 0, 0, 0};
  struct Case {
    std::string address;
    int cell;
    std::vector<uint8_t> shown;
    bool cached;
  } cases[] = {
      {server.Url("/pic.webp"), 10, kGreen, true},
      {"123", 11, kGreen, true},
      {server.Url("/missing"), 12, kBlank, false},
      {server.Url("/broken"), 13, kBlank, false},
      // Unescaped, this would walk up to "/pic.webp".
      {"123/../../pic.webp?", 14, kBlank, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Cells run down the columns, eight to each: cell 14 is column 1, row 6, at (128, 768).
    const int x = (c.cell / 8) * 128, y = (c.cell % 8) * 128;
    const size_t pictures = server.RequestCount("/pic.webp");
    tvPic_RequestSlot(c.cell, c.address.c_str(), x, y, 128, 128);
    ASSERT_TRUE(Frames([] { return Idle(); }));
    ASSERT_TRUE(Frames([] { return true; }));
    // The far corner shows the scaling: a 64 x 64 picture copied as it is would not reach texel
    // 127.
    EXPECT_EQ(Atlas(x + 127, y + 127), c.shown);
    bool cached = false;
    for (const PicCacheRecord& r : tvPic.cache) cached |= r.pixels && c.address == r.address;
    EXPECT_EQ(cached, c.cached);
    if (c.address.find("..") != std::string::npos) {
      // The count from before the request must stand, or the id has reached the other picture.
      EXPECT_EQ(server.RequestCount("/pic.webp"), pictures);
    }
  }
  // Relies on the id with the dots being the last case, so that its request is the latest one.
  EXPECT_EQ(server.Requests().back().path.rfind("/graph/123", 0), 0u);  // escaped, the id stays one step
  tvPic_SetFetch(FakeFetch);
  host::Settings_Set("social.graph_url", "");
  host::Settings_Set("http.ca_file", "");
}

TEST_F(PicCache, StopEndsItsWaitWhenTheLoaderIsDisabled) {
  tvPic.enabled = 0;
  ASSERT_TRUE(Frames([] { return tvPic.inPass.load() == 0; }));
  // Nothing will serve this request while the loader is disabled, so it is still pending when the
  // stop comes.
  tvPic_RequestSlot(3, "red4", 0, 384, 128, 128);
  EXPECT_EQ(tvPic_IsLoading(), 1);
  auto start = std::chrono::steady_clock::now();
  tvPic_StopLoader();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(tvPic_IsLoading(), 0);
  // The stop also clears the pending address.
  EXPECT_EQ(tvPic.requests[3].requested[0], 0);
}

TEST_F(PicCache, TheOldestPictureMakesRoomForThe257th) {
  char name[32];
  // The fifth round holds a single request, "r256" in cell 0, which is one picture more than the
  // cache has room for.
  for (int round = 0; round * kPicCells < kPicCache + 1; ++round) {
    for (int cell = 0; cell < kPicCells && round * kPicCells + cell <= kPicCache; ++cell) {
      snprintf(name, sizeof name, "r%d", round * kPicCells + cell);
      tvPic_RequestSlot(cell, name, (cell / 8) * 128, (cell % 8) * 128, 128, 128);
    }
    // A cell keeps only its last request, so the next round must wait or it would replace names
    // not yet fetched.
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
  // White must survive the round trip: 5 bits hold 31, which a plain shift would widen to 248 and
  // not 255.
  tvPic_Unpack565(tvPic_Pack565(white), back);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(white, white + 4));
  EXPECT_EQ(tvPic_Pack565(white), 0xFFFF);
}

}  // namespace
}  // namespace rendertest
