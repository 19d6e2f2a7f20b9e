/*
 * Runs the background texture loader against containers built in memory, with a fake decoder in
 * place of the real one, and checks its state, counters and texture slots. A case usually mounts
 * its files with Build, starts the workers, grants permission with Allow and polls from the test
 * thread, while the workers reach the fake through the door installed in SetUp. The loader, its
 * workers and the fake's counters are shared by the whole process, so cases must flush before they
 * reset anything. The last test stands apart and pins the name hashes to fixed values.
 */
#include "engine/loader.h"

#include "engine/settings.h"
#include "engine/mem.h"
#include "engine/thread.h"
#include "engine/xfile.h"
#include "render/tex.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "render/loader.h"
#include "render/xfiletex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using tcfwriter::Bytes;
using Clock = std::chrono::steady_clock;

// The texture side as the workers see it: files hold "width height" as two 32-bit words,
// decoded pixels are their slot's file index repeated. Decodes can be held at a gate.
struct FakeTexture {
  // Counts refused decodes as well as successful ones, since it rises on each return from Decode.
  static inline std::atomic<int> decodes{0};
  static inline std::atomic<int> inFlight{0};
  // The peak of inFlight; it does not fall until Reset, which is what lets the hold below release
  // for good.
  static inline std::atomic<int> maxInFlight{0};
  static inline std::atomic<int> hooks{0};
  static inline std::atomic<bool> gateOpen{true};
  static inline std::atomic<int> holdUntilInFlight{0};  // the first decodes wait for this many at once
  static inline std::mutex mutex;
  static inline std::set<std::thread::id> threads;
  static inline std::string refuse;  // a name that does not decode

  static int32_t Decode(TextureTable*, const uint8_t* bytes, uint32_t size, TexDecodeResult* out, const char* name) {
    int now = ++inFlight;
    // Raises the peak without a lock. A failed exchange reloads seen, so with now = 3 and seen =
    // 1, another thread storing 4 makes the test 3 > 4 and the loop ends without lowering the
    // peak.
    for (int seen = maxInFlight.load(); now > seen && !maxInFlight.compare_exchange_weak(seen, now);) {
    }
    {
      // Several workers arrive here at once and std::set is not safe for concurrent inserts.
      std::lock_guard<std::mutex> lock(mutex);
      threads.insert(std::this_thread::get_id());
    }
    // The deadline turns a gate left shut, or too few workers, into a failed expectation instead
    // of a hang.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // Compares the peak, not the current count: once four decodes have met, later ones pass even
    // when fewer than four are running.
    while ((!gateOpen.load() || maxInFlight.load() < holdUntilInFlight.load()) && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int32_t ok = 0;
    // Both words must be present before they are copied out; otherwise the result is 0 and *out
    // stays untouched.
    if (size >= 8 && refuse != name) {
      int32_t w, h;
      memcpy(&w, bytes, 4);
      memcpy(&h, bytes + 4, 4);
      // Taken from the main pool and handed over through out, not freed here. A 16 x 16 texture
      // takes 1,024 bytes.
      auto* pixels = static_cast<uint32_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(w * h * 4)));
      // Stamping the file index into the pixels lets a test prove that a slot received its own
      // file's data.
      int32_t file = tvXFile_FindIndex(name);
      for (int32_t i = 0; i < w * h; ++i) pixels[i] = static_cast<uint32_t>(file);
      *out = TexDecodeResult{w, h, 0, 0, reinterpret_cast<uint8_t*>(pixels)};
      ok = 1;
    }
    --inFlight;
    ++decodes;
    return ok;
  }
  static void AfterDecode(int32_t) { ++hooks; }
  // Call only when no decode is running: zeroing inFlight under a running Decode would leave it at
  // -1 when that decode returns.
  static void Reset() {
    decodes = inFlight = maxInFlight = hooks = holdUntilInFlight = 0;
    gateOpen = true;
    std::lock_guard<std::mutex> lock(mutex);
    threads.clear();
    refuse.clear();
  }
};
// Decoding and the after-decode hook are faked, while the upload preparation remains the engine's
// own function.
const LoaderTexDoor kFakeDoor = {FakeTexture::Decode, tvTex_PrepareUpload, FakeTexture::AfterDecode, nullptr};

// Written in host byte order, matching the memcpy in Decode that reads the two words back.
Bytes SizeFile(int32_t w, int32_t h) {
  Bytes b(8);
  memcpy(b.data(), &w, 4);
  memcpy(b.data() + 4, &h, 4);
  return b;
}

class Loader : public ::testing::Test {
 protected:
  void TearDown() override {
    Allow(false);
    // Must precede the flush, which waits for decodes in flight: with the gate shut it would sit
    // there until Decode's ten-second deadline.
    FakeTexture::gateOpen = true;
    tvLoader_Flush();
    tvLoader_ClearRequests();
  }

  void SetUp() override {
    testkit::InitEngineServices();
    // The workers live for the process: each case starts from a flushed, idle loader.
    Allow(false);
    // Comes before FakeTexture::Reset so that no worker is still inside Decode when the counters
    // are zeroed.
    tvLoader_Flush();
    tvLoader_ClearRequests();
    tvLoader.state = kLoaderIdle;
    FakeTexture::Reset();
    tvXFile_Init();
    tvSettings.fileCheck = 1.0f;
    // 64 MiB holds 65,536 textures of 1,024 bytes, so the budget plays no part unless a case
    // lowers it.
    tvSettings.texturePreloadBudget = 64u << 20;
    tvLoader_SetTexDoor(&kFakeDoor);
  }

  // A container of 16 x 16 textures mounted from memory, sized as a manifest would, with
  // the texture slots built.
  void Build(const std::vector<std::string>& names) {
    tcfwriter::Container c;
    for (const std::string& n : names) c.AddFile(n, SizeFile(16, 16));
    image = c.Build();
    TcfContainer* mounted = tvXFile_MountContainerBytes(image.data(), image.size());
    // The table is sized from the mounted container's entry count, so this has to come between
    // mounting and adding.
    tvXFile_AllocTable(tvTcf_EntryCount(mounted));
    tvXFile_AddContainer(mounted);
    for (int32_t i = 0; i < tvFileTable.count; ++i) {
      tvFileTable.entries[i].width = 16;
      tvFileTable.entries[i].height = 16;
    }
    tvXFile_BuildTextureIndex();
  }

  // Polls once per 2 ms, as frames would, until done() or the time is up.
  static bool PollUntil(const std::function<bool()>& done, int ms = 10000) {
    // The condition is tested right after each poll, so the state that poll produced is seen
    // before another poll can change it. A timeout returns false, and with ms = 0 nothing is
    // polled.
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
      tvLoader_Poll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Both switches are needed for preloading. Clearing them does not flush by itself; that happens
  // at the next poll or an explicit tvLoader_Flush.
  static void Allow(bool on) {
    tvLoader.preload = on ? 1.0f : 0.0f;
    tvLoader.enable = on ? 1.0f : 0.0f;
  }

  static int32_t ReadySlots() {
    int32_t n = 0;
    for (int32_t i = 0; i < tvTextures.count; ++i) n += tvTextures.slots[i].ready.load() ? 1 : 0;
    return n;
  }

  static void ExpectFlushed() {
    EXPECT_EQ(tvLoader.state.load(), kLoaderIdle);
    EXPECT_EQ(tvLoader.busyMask.load(), 0u);
    EXPECT_EQ(tvLoader.pending, 0);
    EXPECT_EQ(tvLoader.loaded, 0);
    EXPECT_EQ(tvLoader.memoryInUse, 0u);
    EXPECT_EQ(tvLoader.totalBytes, 0u);
    for (int32_t i = 0; i < tvTextures.count; ++i) {
      const TextureSlot& s = tvTextures.slots[i];
      EXPECT_EQ(s.pixels, nullptr);
      EXPECT_EQ(s.pixelBytes, 0u);
      // The OR is 0 only if all three flags are 0, so one check covers them.
      EXPECT_EQ(s.requested.load() | s.inProgress.load() | s.ready.load(), 0);
    }
  }

  // A member, not a local of Build, so the pointer given to the mount stays valid for the whole
  // case.
  Bytes image;
};

std::vector<std::string> Textures(int n, const char* folder = "files/tex/cache/menu/") {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(folder + std::to_string(i) + ".png");
  return names;
}

TEST_F(Loader, FourWorkersDecodeEveryRequestAtOnce) {
  std::vector<std::string> names = Textures(12);
  // A file that is not a texture gets no slot, so the count below stays at 12.
  names.push_back("files/readme.txt");
  Build(names);
  ASSERT_EQ(tvTextures.count, 12);
  int32_t threadsBefore = tvThread_Count();
  // Workers outlive a case, so the thread count grows only if no earlier case in this process has
  // started them.
  bool first = tvLoader.threads[0] == nullptr;
  tvLoader_Start();
  EXPECT_EQ(tvThread_Count(), threadsBefore + (first ? kLoaderThreads : 0));
  for (int32_t n = 0; n < kLoaderThreads; ++n) ASSERT_NE(tvLoader.threads[n], nullptr);
  // The first decodes wait until four are in flight together.
  FakeTexture::holdUntilInFlight = kLoaderThreads;
  Allow(true);
  ASSERT_TRUE(PollUntil([] { return tvLoader.state.load() == kLoaderFinished; }));

  EXPECT_EQ(FakeTexture::maxInFlight.load(), kLoaderThreads);
  EXPECT_EQ(FakeTexture::threads.size(), static_cast<size_t>(kLoaderThreads));
  EXPECT_EQ(FakeTexture::decodes.load(), 12);
  EXPECT_EQ(FakeTexture::hooks.load(), 12);
  EXPECT_EQ(tvLoader.loaded, 12);
  EXPECT_EQ(tvLoader.pending, 0);
  EXPECT_EQ(tvLoader.memoryInUse, 12u * 16 * 16 * 4);
  EXPECT_EQ(tvLoader.totalBytes, 12u * 16 * 16 * 4);
  EXPECT_EQ(tvLoader.stop.load(), 1);
  EXPECT_EQ(tvLoader.refresh.load(), 1);
  for (int32_t i = 0; i < tvTextures.count; ++i) {
    SCOPED_TRACE(i);
    const TextureSlot& s = tvTextures.slots[i];
    ASSERT_EQ(s.ready.load(), 1);
    EXPECT_EQ(s.requested.load() | s.inProgress.load(), 0);
    ASSERT_EQ(s.pixelBytes, 16u * 16 * 4);
    EXPECT_EQ(s.decoded.width, 16);
    EXPECT_EQ(s.decoded.pixels, s.pixels);
    uint32_t first, last;
    memcpy(&first, s.pixels, 4);
    // The last pixel sits at byte 1,020 of 1,024; checking both ends shows that the whole buffer
    // arrived.
    memcpy(&last, s.pixels + s.pixelBytes - 4, 4);
    EXPECT_EQ(first, static_cast<uint32_t>(s.fileIndex));
    EXPECT_EQ(last, static_cast<uint32_t>(s.fileIndex));
  }

  // Taking the permission back flushes: every decoded buffer is dropped.
  tvLoader.enable = 0.0f;
  // One poll is enough to notice the withdrawn permission and carry out the flush.
  tvLoader_Poll();
  ExpectFlushed();
  // Allowed again, the loader starts over and requests what is not loaded.
  FakeTexture::holdUntilInFlight = 0;
  Allow(true);
  ASSERT_TRUE(PollUntil([] { return tvLoader.state.load() == kLoaderFinished; }));
  EXPECT_EQ(ReadySlots(), 12);
  // The fake's counters were not reset in between: 12 decodes from the first pass plus 12 from the
  // second.
  EXPECT_EQ(FakeTexture::decodes.load(), 24);
}

// The requests stay as made, so their order can be read; workers left running by an
// earlier case are held in their first decode, so nothing is served meanwhile.
TEST_F(Loader, RequestsFollowThePrefixOrderAndNameEachTextureOnce) {
  // Shut before permission is given, so a worker that takes a request cannot complete it and
  // change pending.
  FakeTexture::gateOpen = false;
  Build({"files/tex/zeta.png", "files/tex/cache/icons/Tours/t.png", "files/tex/cache/icons/clubs/driver.png",
         "files/tex/cache/icons/balls/b.png", "files/tex/cache/icons/ballsgold.png", "files/other/x.png",
         "files/tex/badges/badge.tga", "files/tex/cache/icons/clubs/putter.png"});
  Allow(true);
  tvLoader_Poll();
  EXPECT_EQ(tvLoader.state.load(), kLoaderPreloading);
  std::vector<std::string> order;
  for (int32_t k = 0; k < tvLoader.requestCount; ++k)
    order.push_back(tvXFile_EntryName(tvTex_SlotRecord(tvLoader.requests[k])->fileIndex));
  std::vector<std::string> expected = {
      "files/tex/cache/icons/clubs/driver.png", "files/tex/cache/icons/clubs/putter.png",
      "files/tex/cache/icons/balls/b.png",      "files/tex/cache/icons/ballsgold.png",
      "files/tex/cache/icons/tours/t.png",      "files/tex/badges/badge.tga",
      "files/tex/zeta.png",
  };
  // The container lists zeta.png first, yet it comes last here. Names are compared in lower case:
  // the file added under Tours reads back as tours.
  EXPECT_EQ(order, expected);
  EXPECT_EQ(tvLoader.pending, 7);
  // This file has a texture slot too, but lies outside the requested folders, so 7 of the 8 files
  // are requested.
  EXPECT_EQ(tvTex_SlotRecord(tvXFile_FindEntry("files/other/x.png")->textureSlot)->requested.load(), 0);
  // Asking again for a folder adds nothing already requested.
  tvLoader_RequestPrefix("files/tex/cache/");
  EXPECT_EQ(tvLoader.requestCount, 7);
  FakeTexture::gateOpen = true;
  tvLoader_Flush();
  ExpectFlushed();
  // Emptying the request list is a separate step after the flush, and ExpectFlushed does not look
  // at requestCount.
  tvLoader_ClearRequests();
  EXPECT_EQ(tvLoader.requestCount, 0);
}

TEST_F(Loader, ExceedingTheBudgetCancelsTheRestAndKeepsWhatWasDecoded) {
  Build(Textures(10));
  // Room for exactly three textures: 3 x 1,024 = 3,072 bytes.
  tvSettings.texturePreloadBudget = 3 * 16 * 16 * 4;
  tvLoader_Start();
  Allow(true);
  ASSERT_TRUE(PollUntil([] { return tvLoader.state.load() == kLoaderFinished; }));
  EXPECT_EQ(tvLoader.loaded, 3);
  EXPECT_EQ(ReadySlots(), 3);
  EXPECT_EQ(tvLoader.pending, 0);
  EXPECT_EQ(tvLoader.memoryInUse, 3u * 16 * 16 * 4);
  for (int32_t i = 0; i < tvTextures.count; ++i) EXPECT_EQ(tvTextures.slots[i].requested.load(), 0);
  // Exactly three although several workers run, so the budget has to stop a fourth texture before
  // its decode begins, not after.
  EXPECT_EQ(FakeTexture::decodes.load(), 3);
}

TEST_F(Loader, AFlushWaitsForTheDecodesInFlight) {
  Build(Textures(8));
  // Shut before the workers get permission, so the first decodes are certain to be still running
  // when the flush is called.
  FakeTexture::gateOpen = false;
  tvLoader_Start();
  Allow(true);
  ASSERT_TRUE(PollUntil([] { return FakeTexture::inFlight.load() > 0; }));
  EXPECT_NE(tvLoader.busyMask.load(), 0u);

  std::atomic<int64_t> openedAt{0};
  auto start = Clock::now();
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Stored before the gate opens, so a flush that really waited cannot finish earlier than this
    // time. One that returned at once would measure far below the 150 ms and fail the comparison.
    openedAt = (Clock::now() - start).count();
    FakeTexture::gateOpen = true;
  });
  tvLoader_Flush();
  int64_t flushedAt = (Clock::now() - start).count();
  // Joined before openedAt is read; otherwise a flush that returned early could find it still 0.
  opener.join();
  EXPECT_GT(openedAt.load(), 0);
  EXPECT_GE(flushedAt, openedAt.load());
  // What was in flight finished, and was dropped with the rest.
  int decoded = FakeTexture::decodes.load();
  EXPECT_GE(decoded, 1);
  // Each worker holds at most one decode at the gate, so at least four of the eight textures are
  // never taken.
  EXPECT_LE(decoded, kLoaderThreads);
  EXPECT_EQ(FakeTexture::inFlight.load(), 0);
  ExpectFlushed();
  // Stopped workers take nothing more.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(FakeTexture::decodes.load(), decoded);
}

TEST_F(Loader, NothingIsDecodedWhileNotAllowedOrWithoutABudget) {
  Build(Textures(4));
  tvLoader_Start();
  struct Case {
    const char* label;
    float preload, enable;
    uint32_t budget;
    int32_t state;  // after some frames
  } cases[] = {
      {"preload setting off", 0.0f, 1.0f, 64u << 20, kLoaderIdle},
      {"game has not allowed it", 1.0f, 0.0f, 64u << 20, kLoaderIdle},
      {"no budget (small device)", 1.0f, 1.0f, 0, kLoaderFinished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tvLoader.preload = c.preload;
    tvLoader.enable = c.enable;
    tvSettings.texturePreloadBudget = c.budget;
    // Thirty frames of 2 ms give the workers about 60 ms to do something wrong; there is no event
    // to wait for when nothing should happen.
    for (int frame = 0; frame < 30; ++frame) {
      tvLoader_Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(tvLoader.state.load(), c.state);
    EXPECT_EQ(FakeTexture::decodes.load(), 0);
    EXPECT_EQ(tvLoader.requestCount, 0);
    // Returns the loader to idle so that one row's state does not carry into the next.
    tvLoader_Flush();
  }
}

TEST_F(Loader, ATextureThatDoesNotDecodeIsLeftWithoutPixels) {
  Build(Textures(3));
  FakeTexture::refuse = "files/tex/cache/menu/1.png";
  tvLoader_Start();
  Allow(true);
  ASSERT_TRUE(PollUntil([] { return tvLoader.state.load() == kLoaderFinished; }));
  EXPECT_EQ(tvLoader.loaded, 2);
  EXPECT_EQ(tvLoader.memoryInUse, 2u * 16 * 16 * 4);
  // The slot is found through the file entry, so the test does not depend on the order in which
  // slots were built.
  const TextureSlot* s = tvTex_SlotRecord(tvXFile_FindEntry(FakeTexture::refuse.c_str())->textureSlot);
  EXPECT_EQ(s->pixels, nullptr);
  EXPECT_EQ(s->ready.load() | s->requested.load() | s->inProgress.load(), 0);
  // The hook runs for the two textures that decoded, not for the refused one.
  EXPECT_EQ(FakeTexture::hooks.load(), 2);
}

TEST_F(Loader, ReleasingASlotGivesBackItsMemory) {
  Build(Textures(2));
  tvLoader_Start();
  Allow(true);
  ASSERT_TRUE(PollUntil([] { return tvLoader.state.load() == kLoaderFinished; }));
  // Finishing the preload has already set this flag; cleared here, the 1 expected below must come
  // from the release.
  tvLoader.refresh = 0;
  tvLoader_Release(0);
  EXPECT_EQ(tvLoader.loaded, 1);
  EXPECT_EQ(tvLoader.memoryInUse, 16u * 16 * 4);
  EXPECT_EQ(tvTextures.slots[0].pixels, nullptr);
  EXPECT_EQ(tvTextures.slots[0].ready.load(), 0);
  EXPECT_EQ(tvLoader.refresh.load(), 1);
  // An already released slot, a negative index and one past the two slots must all leave the
  // counters alone.
  tvLoader_Release(0);
  tvLoader_Release(-1);
  tvLoader_Release(99);
  EXPECT_EQ(tvLoader.loaded, 1);
}

TEST(LoaderHash, NameHashesMatchTheirDefinitions) {
  struct Case {
    const char* text;
    uint32_t name, bucket, noCase;
  } cases[] = {
      {"", 0, 0, 0},
      {"a", 0x61, 97, 0xc410},
      {"ab", 0x2c5, 192, 0x6e480},
      {"files/tex/a.png", 0x23066978, 171, 0x698e29aa},
      {"\xe9", 0xffffffe9, 22, 0x1dc90},  // bytes above 127 count as negative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // For the last row, the byte 0xE9 read as signed is -23, which is 0xffffffe9 in 32 bits.
    EXPECT_EQ(tvHash_Name(c.text), c.name);
    // The bucket is derived from the full name hash, not from the text, so it depends on letter
    // case too.
    EXPECT_EQ(tvHash_Byte(tvHash_Name(c.text)), c.bucket);
    EXPECT_EQ(tvHash_NameNoCase(c.text), c.noCase);
  }
  EXPECT_EQ(tvHash_NameNoCase("Files/Tex/A.PNG"), tvHash_NameNoCase("files/tex/a.png"));
  EXPECT_NE(tvHash_Name("Files/Tex/A.PNG"), tvHash_Name("files/tex/a.png"));
  // A null name hashes like the empty one in the first row.
  EXPECT_EQ(tvHash_Name(nullptr), 0u);
}

}  // namespace
