/*
 * Exercises dynamic textures: their byte totals, clipped and tiled writes, uploads posted from
 * another thread, and the camera frame. Writes are checked from two sides: the recorded
 * glTexSubImage2D calls show which rectangles were sent, and texels read back through a
 * framebuffer show what arrived. Other threads only post pixels; the GL calls are made by the
 * flush or the camera upload on the test's own thread. Each test starts from the totals noted in
 * SetUp and must end with the same byte total and no upload waiting.
 */
#include "glfixture.h"

#include "engine/mem.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/render.h"

#include <GLES2/gl2.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace rendertest {
namespace {

class DynTex : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    tvDynTex_Init();
    totals_ = tvDynTexTotals;
  }
  void TearDown() override {
    // Textures go first, so any bytes still counted afterwards are a leak. The camera frame is
    // reset because it would otherwise carry over into the next test.
    tvDynTex_DestroyAll();
    tvCamFrame_Reset();
    EXPECT_EQ(tvDynTexTotals.bytes, totals_.bytes);
    EXPECT_FALSE(tvDynTex_UploadPending());
    GlTest::TearDown();
  }
  // Texel (x, y) of a 32-bit dynamic texture, read through a framebuffer of its own.
  static std::vector<uint8_t> Texel(int32_t n, int32_t x, int32_t y) {
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tvDynTextures[n].tex.name, 0);
    std::vector<uint8_t> p(4);
    // Uploads and reads both count rows from the texture's row 0, so y needs no flip here.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    return p;
  }
  // Runs the given code with a recorder installed and returns its glTexSubImage2D calls as text:
  // target, level, x, y, width, height, format, type, and p for the pixel pointer. The recorder
  // lives on the stack, so it is removed before returning.
  static std::vector<std::string> Uploads(const std::function<void()>& run) {
    GlRecorder rec;
    rec.filter = {"glTexSubImage2D"};
    tvGLRec_Install(&rec);
    run();
    tvGLRec_Install(nullptr);
    return rec.calls;
  }
  // The totals just after tvDynTex_Init. Tests compare with these and do not assume that they
  // start at zero.
  DynTexTotals totals_{};
};

TEST_F(DynTex, TotalsCountBytesByDepthAndCountedApart) {
  struct Case {
    int32_t n, side, bits, counted, ok;
    int64_t bytes, apart;  // added to the totals
  } cases[] = {
      {1, 512, 16, 0, 1, 524288, 0},
      {2, 512, 32, 0, 1, 1048576, 0},
      {3, 64, 32, 1, 1, 16384, 16384},
      {4, 64, 24, 0, 0, 0, 0},
      {128, 8, 32, 0, 0, 0, 0},
      {1, 64, 16, 1, 1, 8192 - 524288, 8192},  // a live slot is replaced, not added to
  };
  // The cases build on each other and must stay in order. The size is width x height x bits / 8,
  // so 512 x 512 at 16 bits is 524,288 bytes; the last case replaces that texture in slot 1 with
  // one of 8,192. Refused requests leave both totals alone.
  for (const Case& c : cases) {
    const DynTexTotals before = tvDynTexTotals;
    EXPECT_EQ(tvDynTex_Create(c.n, c.side, c.side, c.bits, c.counted), c.ok) << c.n;
    EXPECT_EQ(tvDynTexTotals.bytes - before.bytes, c.bytes) << c.n;
    EXPECT_EQ(tvDynTexTotals.countedApartBytes - before.countedApartBytes, c.apart) << c.n;
  }
  tvDynTex_Destroy(3);
  tvDynTex_Destroy(3);  // not live any more: nothing taken off twice
  // Slots 1 and 2 are still live, with 8,192 and 1,048,576 bytes.
  EXPECT_EQ(tvDynTexTotals.bytes - totals_.bytes, 8192 + 1048576);
}

TEST_F(DynTex, RectanglesClipAtTheRightAndBottom) {
  ASSERT_TRUE(tvDynTex_Create(1, 1024, 1024, 32, 0));
  std::vector<uint8_t> big(300 * 300 * 4, 9);
  // Only 1024 - 900 = 124 columns and rows fit. A start on or past the right or bottom edge, or a
  // negative one, uploads nothing at all.
  EXPECT_EQ(Uploads([&] { tvDynTex_UpdateRect(1, 900, 900, big.data(), 300, 300); }),
            (std::vector<std::string>{"glTexSubImage2D(3553,0,900,900,124,124,6408,5121,p)"}));
  for (std::pair<int32_t, int32_t> at : {std::pair{1024, 0}, std::pair{0, 1024}, std::pair{-1, 0}})
    EXPECT_TRUE(Uploads([&] { tvDynTex_UpdateRect(1, at.first, at.second, big.data(), 300, 300); }).empty())
        << at.first << "," << at.second;
  EXPECT_TRUE(Uploads([&] { tvDynTex_UpdateRect(7, 0, 0, big.data(), 2, 2); }).empty());  // not live

  // The clipped part takes the first columns of each source row (rows of the full width).
  ASSERT_TRUE(tvDynTex_Create(2, 8, 8, 32, 0));
  std::vector<uint8_t> src(5 * 3 * 4);
  // Every byte differs, so a wrong row step shows up. Of the 5 x 3 source, 2 x 2 texels fit at (6,
  // 6); texel (7, 7) must hold bytes 24 to 27, from (1 * 5 + 1) * 4.
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i);
  tvDynTex_UpdateRect(2, 6, 6, src.data(), 5, 3);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) {
      const uint8_t* want = &src[(static_cast<size_t>(y) * 5 + x) * 4];
      EXPECT_EQ(Texel(2, 6 + x, 6 + y), std::vector<uint8_t>(want, want + 4)) << x << "," << y;
    }
}

TEST_F(DynTex, TiledClearWritesBlankTilesOf256) {
  ASSERT_TRUE(tvDynTex_Create(1, 1024, 512, 32, 0));
  std::vector<uint8_t> ink(4 * 4, 200);
  // Marks the last 2 x 2 texels inside the area to be cleared, so the read at (599, 299) proves
  // that the clear reaches its far corner. The area splits into 256 + 256 + 88 across and 256 + 44
  // down, six tiles.
  tvDynTex_UpdateRect(1, 598, 298, ink.data(), 2, 2);
  EXPECT_EQ(Uploads([] { tvDynTex_ClearRectTiled(1, 0, 0, 600, 300); }),
            (std::vector<std::string>{
                "glTexSubImage2D(3553,0,0,0,256,256,6408,5121,p)", "glTexSubImage2D(3553,0,256,0,256,256,6408,5121,p)",
                "glTexSubImage2D(3553,0,512,0,88,256,6408,5121,p)", "glTexSubImage2D(3553,0,0,256,256,44,6408,5121,p)",
                "glTexSubImage2D(3553,0,256,256,256,44,6408,5121,p)",
                "glTexSubImage2D(3553,0,512,256,88,44,6408,5121,p)"}));
  EXPECT_EQ(Texel(1, 599, 299), (std::vector<uint8_t>{0, 0, 0, 0}));
  // The last two arguments are the right and bottom edges, not a size, so 10 to 10 has no width.
  EXPECT_TRUE(Uploads([] { tvDynTex_ClearRectTiled(1, 10, 10, 10, 50); }).empty());
}

// A worker writes a grid of tiles through the one posted upload while the main thread
// flushes as its frames would; every tile lands and no pending bytes remain.
TEST_F(DynTex, TilesPostedFromAWorkerLandUnderTheLock) {
  constexpr int32_t kSide = 16, kTiles = 4 * 4;
  ASSERT_TRUE(tvDynTex_Create(1, 4 * kSide, 4 * kSide, 32, 0));
  std::atomic<int32_t> posted{0};
  std::thread worker([&] {
    for (int32_t t = 0; t < kTiles; ++t) {
      // Each tile needs a buffer of its own, since an accepted post takes it over. After a refusal
      // the worker still holds it and can try again.
      auto* px = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), kSide * kSide * 4));
      memset(px, 10 + t, kSide * kSide * 4);
      while (!tvDynTex_PostUpload(1, (t % 4) * kSide, (t / 4) * kSide, px, kSide, kSide))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      posted.fetch_add(1);
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The count alone is not enough to stop on: the last tile may be accepted but still waiting for
  // a flush.
  while ((posted.load() < kTiles || tvDynTex_UploadPending()) && std::chrono::steady_clock::now() < deadline) {
    tvDynTex_FlushPosted();
    std::this_thread::yield();
  }
  worker.join();
  tvDynTex_FlushPosted();
  EXPECT_EQ(tvDynTex_PendingBytes(), 0);
  for (int32_t t = 0; t < kTiles; ++t) {
    const uint8_t v = static_cast<uint8_t>(10 + t);
    // Each tile has its own value, 10 + t, so a tile that was lost or put in the wrong place is
    // noticed.
    EXPECT_EQ(Texel(1, (t % 4) * kSide + 3, (t / 4) * kSide + 5), (std::vector<uint8_t>{v, v, v, v})) << t;
  }
  // Only one upload waits at a time: a second poster is turned away until the flush.
  auto* a = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), 4));
  auto* b = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), 4));
  EXPECT_TRUE(tvDynTex_PostUpload(1, 0, 0, a, 1, 1));
  EXPECT_FALSE(tvDynTex_PostUpload(1, 0, 0, b, 1, 1));
  EXPECT_EQ(tvDynTex_PendingBytes(), 4);
  tvDynTex_DropQueuedUpload(1);
  // The refused buffer still belongs to the caller. The accepted one, a, is not freed here because
  // it went with its post.
  tvMem_Free(b);
}

TEST_F(DynTex, CameraFrameIsWrittenEveryFrameOnceArrived) {
  ASSERT_TRUE(tvDynTex_Create(kCamFrameTexture, 4, 4, 32, 0));
  EXPECT_TRUE(Uploads(tvCamFrame_Upload).empty());
  std::vector<uint8_t> frame(2 * 2 * 4, 77);
  std::thread camera([&] { tvCamFrame_Post(frame.data(), 2, 2); });
  camera.join();
  // Without a copy, the texel read below would be 0 instead of 77.
  frame.assign(frame.size(), 0);  // the post kept a copy
  float w = 0, h = 0;
  tvCamFrame_Size(&w, &h);
  EXPECT_EQ(w + h, 4.0f);
  // Nothing new is posted between the two passes, yet the same 2 x 2 frame is uploaded each time.
  for (int frameNo = 0; frameNo < 2; ++frameNo)
    EXPECT_EQ(Uploads(tvCamFrame_Upload), (std::vector<std::string>{"glTexSubImage2D(3553,0,0,0,2,2,6408,5121,p)"}));
  EXPECT_EQ(Texel(kCamFrameTexture, 1, 1), (std::vector<uint8_t>{77, 77, 77, 77}));
  tvCamFrame_Post(frame.data(), 0, 2);  // refused: the last good frame stays
  tvCamFrame_Size(&w, &h);
  EXPECT_EQ(w, 2.0f);
}

}  // namespace
}  // namespace rendertest
