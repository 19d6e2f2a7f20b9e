/*
 * Exercises the engine's pool allocator through its public calls: block sizes and fill, merging of
 * freed neighbours, header limits, the way out to system memory, tracked blocks, bad frees and use
 * from four threads. Pools, settings and totals belong to the process, so the fixture shuts the
 * allocator down around its cases, and a case that needs a main pool builds one with
 * StartEngineMemory. A typical case allocates, compares the block with the stats or with captured
 * log lines, frees it and asks ExpectEmpty whether the pool is a single free block again. Log
 * captures sit in narrow scopes so that lines from one step are not counted in another.
 */
#include "engine/settings.h"
#include "engine/mem.h"
#include "engine/thread.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kMiB = 1024 * 1024;

// Compares addresses against the half-open range from the stats, so the byte just past the data
// area is outside. It says nothing about whether the block is live.
bool InPool(const MemPool* pool, const void* block) {
  MemPoolStats s = tvMem_PoolStats(pool);
  auto* p = static_cast<const uint8_t*>(block);
  return p >= s.data && p < s.data + s.dataSize;
}

// Reads exactly size bytes, so the caller must own that many; a size of zero gives true.
bool AllBytes(const void* block, size_t size, uint8_t value) {
  auto* p = static_cast<const uint8_t*>(block);
  return std::all_of(p, p + size, [value](uint8_t b) { return b == value; });
}

// The pool is whole again: one free block over the data area, every count back.
void ExpectEmpty(const MemPool* pool) {
  MemPoolStats s = tvMem_PoolStats(pool);
  // tvMem_CheckPool returns null for a sound pool and otherwise a text, which is called for again
  // here to show up in the failure message.
  EXPECT_EQ(tvMem_CheckPool(pool), nullptr) << tvMem_CheckPool(pool);
  EXPECT_EQ(s.freeBlocks, 1u);
  // The free rest takes a header of its own, so an empty pool counts one and not zero.
  EXPECT_EQ(s.headersInUse, 1u);
  EXPECT_EQ(s.freeBytes, s.dataSize);
  EXPECT_EQ(s.largestFree, s.dataSize);
}

// Every case starts from no pools and no system blocks, whatever ran before it.
class MemPoolTest : public ::testing::Test {
 protected:
  // Runs before any tvMem_Init of the case, so a shutdown has to be accepted when nothing has been
  // set up.
  void SetUp() override { tvMem_Shutdown(); }
  void TearDown() override { tvMem_Shutdown(); }
};

// Brings up the main thread's record and then the main pool. The sizes have to be in tvSettings
// before tvMem_Init, which takes no arguments. ASSERT_NE leaves only this helper, not the case
// that called it.
void StartEngineMemory(uint32_t mainSize, uint32_t headers) {
  tvThread_InitMain();
  tvSettings.mainPoolSize = mainSize;
  tvSettings.mainPoolHeaders = headers;
  tvMem_Init();
  ASSERT_NE(tvMem_MainPool(), nullptr);
}

TEST_F(MemPoolTest, SmallAndOddSizesRoundUpToZeroedMultiplesOfEight) {
  MemPool* pool = tvMem_CreatePool(64, 64 * 1024, PoolMode::PoolOnly, "sizes");
  ASSERT_NE(pool, nullptr);
  // Pairs of requested and resulting size: 0 still yields a block of 8, 9 goes up to 16, and 1001
  // to 1008, which is 126 x 8, while 1000 is already a multiple and stays.
  struct Case {
    uint32_t ask, size;
  } cases[] = {{0, 8}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {1000, 1000}, {1001, 1008}};
  for (const Case& c : cases) {
    // These blocks are left live on purpose of the loop below, which then works behind them; the
    // shutdown in TearDown takes them back.
    void* block = tvMem_Alloc(pool, c.ask);
    ASSERT_NE(block, nullptr) << c.ask;
    EXPECT_EQ(tvMem_BlockSize(block), c.size) << c.ask;
    // Fresh pool memory reads 0xCF, so zeroes here come from the allocation.
    EXPECT_TRUE(AllBytes(block, c.size, 0)) << c.ask;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u) << c.ask;
  }
  // Without the fill a block is sized alike and keeps what its memory held.
  for (const Case& c : cases) {
    void* used = tvMem_Alloc(pool, c.ask);
    ASSERT_NE(used, nullptr) << c.ask;
    // Writes the rounded size and not the requested one, so for a request of 9 the check below
    // covers all 16 bytes.
    memset(used, 0xAB, c.size);
    tvMem_Free(used);
    void* block = tvMem_AllocUnfilled(pool, c.ask);
    // The freed block joins the free rest behind it, so an equal request lands on the same
    // address. Without that the 0xAB check would be looking at other memory.
    ASSERT_EQ(block, used) << c.ask;
    EXPECT_EQ(tvMem_BlockSize(block), c.size) << c.ask;
    EXPECT_TRUE(AllBytes(block, c.size, 0xAB)) << c.ask;
  }
  EXPECT_EQ(tvMem_CheckPool(pool), nullptr);
}

TEST_F(MemPoolTest, FreedNeighboursMergeBackIntoOneBlock) {
  MemPool* pool = tvMem_CreatePool(64, 64 * 1024, PoolMode::PoolOnly, "merge");
  ASSERT_NE(pool, nullptr);
  // Sizes of 64, 128 and 256 differ so that each sum of free bytes points to one particular set of
  // blocks.
  auto* a = static_cast<uint8_t*>(tvMem_Alloc(pool, 64));
  auto* b = static_cast<uint8_t*>(tvMem_Alloc(pool, 128));
  auto* c = static_cast<uint8_t*>(tvMem_Alloc(pool, 256));
  ASSERT_TRUE(a && b && c);
  // Blocks lie back to back with no header between them: b starts 64 bytes into the data and c 192
  // bytes in.
  EXPECT_EQ(b, a + 64);
  EXPECT_EQ(c, b + 128);

  // The order of the frees covers different merges: b has live blocks on both sides, a then joins
  // the free block after it, and c at last joins free blocks before and after it.
  tvMem_Free(b);
  EXPECT_EQ(tvMem_PoolStats(pool).freeBlocks, 2u);  // B and the rest after C
  tvMem_Free(a);
  MemPoolStats s = tvMem_PoolStats(pool);
  EXPECT_EQ(tvMem_CheckPool(pool), nullptr) << tvMem_CheckPool(pool);
  EXPECT_EQ(s.freeBlocks, 2u);    // A+B and the rest
  EXPECT_EQ(s.headersInUse, 3u);  // A+B, C, the rest
  // Only c is still live, so 256 bytes are missing from the total.
  EXPECT_EQ(s.freeBytes, s.dataSize - 256);
  // Best fit puts a request of exactly A+B where A was.
  void* ab = tvMem_Alloc(pool, 192);
  EXPECT_EQ(ab, a);
  tvMem_Free(ab);

  tvMem_Free(c);
  ExpectEmpty(pool);
}

TEST_F(MemPoolTest, TenHeadersServeFiveBlocksThenFailWithTwoLogLines) {
  MemPool* pool = tvMem_CreatePool(10, 64 * 1024, PoolMode::PoolOnly, "tiny");
  ASSERT_NE(pool, nullptr);
  // Each block takes one header and the free rest takes another, which makes six after five
  // allocations.
  for (int i = 0; i < 5; ++i) ASSERT_NE(tvMem_Alloc(pool, 8), nullptr) << i;
  MemPoolStats s = tvMem_PoolStats(pool);
  EXPECT_EQ(s.headersInUse, 6u);
  // Shows that space is not what runs out: a block of 8 would still fit in the free bytes.
  EXPECT_GT(s.freeBytes, 8u);

  testkit::LogCapture log;
  // The request of 3 is logged as 8, because the size is rounded before the failure is reported.
  // It fails with six of ten headers in use, so the limit comes before the table is full.
  EXPECT_EQ(tvMem_Alloc(pool, 3), nullptr);
  std::string detail = "Pool tiny scr=0 Ask =8 free=" + std::to_string(s.freeBytes) +
                       " larg=" + std::to_string(s.largestFree) + " usedhdrs 6/10";
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"tiny", detail}));
  EXPECT_EQ(tvMem_CheckPool(pool), nullptr);
}

TEST_F(MemPoolTest, FullPoolFailsAndNamesItsCounts) {
  MemPool* pool = tvMem_CreatePool(64, 4096, PoolMode::PoolOnly, "full %s %n");
  ASSERT_NE(pool, nullptr);
  // Taken from the stats because the usable data area need not be as large as the size given to
  // tvMem_CreatePool.
  uint32_t data = tvMem_PoolStats(pool).dataSize;
  testkit::LogCapture log;
  // Eight bytes more than the whole empty pool, so the failure is about size and the log shows one
  // header in use.
  EXPECT_EQ(tvMem_Alloc(pool, data + 8), nullptr);
  // The name is printed as text even when it looks like a format.
  EXPECT_EQ(log.Lines().at(0), "full %s %n");
  EXPECT_EQ(log.Lines().at(1), "Pool full %s %n scr=0 Ask =" + std::to_string(data + 8) +
                                   " free=" + std::to_string(data) + " larg=" + std::to_string(data) +
                                   " usedhdrs 1/64");
}

TEST_F(MemPoolTest, ScratchSectionsSendMainPoolRequestsToTheSystem) {
  StartEngineMemory(4 * kMiB, 1024);
  MemPool* main = tvMem_MainPool();
  // With 2 MiB this pool holds the 1 MiB test block with room to spare, so a refusal could not be
  // blamed on its size.
  MemPool* only = tvMem_CreatePool(64, 2 * kMiB, PoolMode::PoolOnly, "only");
  ASSERT_NE(only, nullptr);
  uint32_t mainFree = tvMem_PoolStats(main).freeBytes;

  // Only the main pool is affected by a section: a pool-only pool goes on serving its own blocks,
  // and a request without a pool goes to the system with or without one.
  struct Case {
    const char* what;
    MemPool* pool;
    bool scratch;
    bool fromPool;
  } cases[] = {
      {"main pool outside a section", main, false, true},
      {"main pool inside a section", main, true, false},
      {"pool-only pool inside a section", only, true, true},
      {"no pool", nullptr, false, false},
  };
  for (const Case& c : cases)
    for (bool fill : {true, false}) {
      SCOPED_TRACE(fill ? "filled" : "unfilled");
      // The section is open for the allocation alone. The free comes after it, so tvMem_Free has
      // to tell from the block itself where it belongs.
      if (c.scratch) tvMem_BeginScratch();
      void* block = fill ? tvMem_Alloc(c.pool, kMiB) : tvMem_AllocUnfilled(c.pool, kMiB);
      if (c.scratch) tvMem_EndScratch();
      ASSERT_NE(block, nullptr) << c.what;
      // The null pool is ruled out first, so InPool is asked only about a real one.
      EXPECT_EQ(c.pool && InPool(c.pool, block), c.fromPool) << c.what;
      // A block is counted in exactly one place: the system count rises to 1 when the pool did not
      // serve it and stays at 0 when it did.
      EXPECT_EQ(tvMem_Totals().systemBlocks, c.fromPool ? 0 : 1) << c.what;
      EXPECT_EQ(tvMem_BlockSize(block), kMiB) << c.what;
      if (fill) EXPECT_TRUE(AllBytes(block, kMiB, 0)) << c.what;
      tvMem_Free(block);
      EXPECT_EQ(tvMem_Totals().systemBlocks, 0) << c.what;
    }
  EXPECT_EQ(tvMem_PoolStats(main).freeBytes, mainFree);

  // A temporary block comes from the system even though no section is open, and is rounded the
  // same way, from 100 to 104.
  void* temp = tvMem_AllocTemp(100);
  EXPECT_FALSE(InPool(main, temp));
  EXPECT_EQ(tvMem_BlockSize(temp), 104u);
  tvMem_Free(temp);

  // A main pool that cannot serve a request hands it to the system, without a failure.
  testkit::LogCapture log;
  void* big = tvMem_Alloc(main, 8 * kMiB);
  ASSERT_NE(big, nullptr);
  EXPECT_FALSE(InPool(main, big));
  tvMem_Free(big);
  EXPECT_TRUE(log.Lines().empty());
  // Neither the sections nor the oversized request may leave anything behind in the main pool.
  ExpectEmpty(main);
  EXPECT_EQ(tvMem_Totals().systemBytes, 0);
}

TEST_F(MemPoolTest, ScratchSectionsBelongToTheirThread) {
  StartEngineMemory(4 * kMiB, 1024);
  MemPool* main = tvMem_MainPool();
  // Allocates on a new thread and frees on the calling one, so a block need not be freed by the
  // thread that made it. The join comes before block is read, which is why a plain pointer is
  // enough.
  auto fromWorker = [&](bool workerScratch) {
    void* block = nullptr;
    std::thread worker([&] {
      if (workerScratch) tvMem_BeginScratch();
      block = tvMem_Alloc(main, 4096);
      if (workerScratch) tvMem_EndScratch();
    });
    worker.join();
    bool inPool = InPool(main, block);
    tvMem_Free(block);
    return inPool;
  };
  {
    // The guard opens a section for this thread and closes it at the end of the braces; the last
    // allocation of the case relies on that to come from the pool.
    MemScratch mainScratch;
    EXPECT_TRUE(fromWorker(false));  // the main thread's section is not the worker's
    void* own = tvMem_Alloc(main, 4096);
    EXPECT_FALSE(InPool(main, own));
    tvMem_Free(own);
  }
  EXPECT_FALSE(fromWorker(true));
  void* block = tvMem_Alloc(main, 4096);  // the worker's section ended with it
  EXPECT_TRUE(InPool(main, block));
  tvMem_Free(block);
}

TEST_F(MemPoolTest, ResetFillsTheDataAreaWithCF) {
  MemPool* pool = tvMem_CreatePool(64, 32 * 1024, PoolMode::PoolOnly, "reset");
  ASSERT_NE(pool, nullptr);
  MemPoolStats s = tvMem_PoolStats(pool);
  EXPECT_TRUE(AllBytes(s.data, s.dataSize, 0xCF));
  // Ten blocks with sizes from 100 to 172, each written for its first 100 bytes, so the used part
  // no longer reads 0xCF. They are never freed one by one.
  for (int i = 0; i < 10; ++i) memset(tvMem_Alloc(pool, 100 + 8 * i), 0x11, 100);
  tvMem_ResetPool(pool);
  // Uses the bounds taken before the reset, so the data area must stay at the same address.
  EXPECT_TRUE(AllBytes(s.data, s.dataSize, 0xCF));
  ExpectEmpty(pool);
  // The low mark of free bytes starts over as well; it would otherwise still tell of the ten
  // blocks.
  EXPECT_EQ(tvMem_PoolStats(pool).lowestFree, s.dataSize);
  void* block = tvMem_Alloc(pool, 64);
  EXPECT_TRUE(AllBytes(block, 64, 0));
  // The first block after a reset lies at the start of the data area, so the remaining dataSize -
  // 64 bytes follow it directly. Zeroing must stop at the end of the block.
  EXPECT_TRUE(AllBytes(static_cast<uint8_t*>(block) + 64, s.dataSize - 64, 0xCF));
}

// A pool is filled only as far as it has been used; the rest is filled when it is reached
// or shown, so it reads 0xCF all the same.
TEST_F(MemPoolTest, AnUnusedPoolTailReadsCFWhenShownAfterUseAndReset) {
  MemPool* pool = tvMem_CreatePool(64, 4 * kMiB, PoolMode::PoolOnly, "owed");
  ASSERT_NE(pool, nullptr);
  auto* a = static_cast<uint8_t*>(tvMem_Alloc(pool, 1000));
  auto* b = static_cast<uint8_t*>(tvMem_Alloc(pool, 64));
  ASSERT_TRUE(a && b);
  memset(a, 0x11, 1000);
  EXPECT_TRUE(AllBytes(b, 64, 0));
  tvMem_Free(a);
  auto* c = static_cast<uint8_t*>(tvMem_Alloc(pool, 3000));  // past b: a's hole is too small
  ASSERT_NE(c, nullptr);
  EXPECT_GT(c, b);
  EXPECT_TRUE(AllBytes(c, 3000, 0));
  // The stats are asked for only now, since handing out the data pointer shows the area and so
  // settles the fill that the allocations above had to do without.
  MemPoolStats s = tvMem_PoolStats(pool);
  const uint8_t* end = c + tvMem_BlockSize(c);
  // The length runs from the end of c to the end of the data area, so one zeroed byte too many
  // behind c would be noticed.
  EXPECT_TRUE(AllBytes(end, s.data + s.dataSize - end, 0xCF));

  MemPool* other = tvMem_CreatePool(64, 4 * kMiB, PoolMode::PoolOnly, "owed2");
  ASSERT_NE(other, nullptr);
  memset(tvMem_Alloc(other, 5000), 0x22, 5000);
  tvMem_ResetPool(other);  // reset before the data area was ever shown
  MemPoolStats o = tvMem_PoolStats(other);
  EXPECT_TRUE(AllBytes(o.data, o.dataSize, 0xCF));
  auto* big = static_cast<uint8_t*>(tvMem_Alloc(other, 2 * kMiB));
  ASSERT_NE(big, nullptr);
  // The block covers the 5000 bytes written with 0x22 before the reset as well as memory never
  // used, and both must read zero.
  EXPECT_TRUE(AllBytes(big, 2 * kMiB, 0));
  EXPECT_TRUE(AllBytes(big + 2 * kMiB, o.dataSize - 2 * kMiB, 0xCF));
  EXPECT_EQ(tvMem_CheckPool(other), nullptr);
}

// Asking whether a block is the pool's answers as the shown bounds do, and leaves the
// owed fill owed: the tail still reads 0xCF once shown.
TEST_F(MemPoolTest, PoolHoldsAnswersByTheDataAreaBounds) {
  MemPool* pool = tvMem_CreatePool(64, 1 * kMiB, PoolMode::PoolOnly, "holds");
  MemPool* other = tvMem_CreatePool(64, 64 * 1024, PoolMode::PoolOnly, "holds2");
  ASSERT_TRUE(pool && other);
  auto* a = static_cast<uint8_t*>(tvMem_Alloc(pool, 100));
  void* elsewhere = tvMem_Alloc(other, 100);
  void* system = tvMem_SysAlloc(64);
  ASSERT_TRUE(a && elsewhere && system);
  // These questions come before the first stats call, while the pool's area has not been shown
  // yet.
  EXPECT_TRUE(tvMem_PoolHolds(pool, a));
  EXPECT_FALSE(tvMem_PoolHolds(pool, elsewhere));
  EXPECT_FALSE(tvMem_PoolHolds(pool, system));
  // A null pool holds nothing and is an ordinary question, not an error.
  EXPECT_FALSE(tvMem_PoolHolds(nullptr, a));
  MemPoolStats s = tvMem_PoolStats(pool);
  // The edges of the range: the first and the last byte belong to the pool, the byte after the end
  // and the one before the start do not.
  EXPECT_TRUE(tvMem_PoolHolds(pool, s.data));
  EXPECT_TRUE(tvMem_PoolHolds(pool, s.data + s.dataSize - 1));
  EXPECT_FALSE(tvMem_PoolHolds(pool, s.data + s.dataSize));
  EXPECT_FALSE(tvMem_PoolHolds(pool, s.data - 1));
  tvMem_ResetPool(pool);
  // The reset has ended the block at a, yet the answer stays true, because the question is about
  // the address and not about a live block.
  EXPECT_TRUE(tvMem_PoolHolds(pool, a));
  s = tvMem_PoolStats(pool);
  EXPECT_TRUE(AllBytes(s.data, s.dataSize, 0xCF));
  // A system block belongs to no pool, so it is given back by itself.
  tvMem_Free(system);
}

TEST_F(MemPoolTest, ReallocCopiesAndAFailedOneKeepsTheOldBlock) {
  MemPool* pool = tvMem_CreatePool(64, 8 * 1024, PoolMode::PoolOnly, "realloc");
  ASSERT_NE(pool, nullptr);
  // With no old block a reallocation is a plain allocation.
  auto* block = static_cast<uint8_t*>(tvMem_Realloc(pool, nullptr, 16));
  ASSERT_NE(block, nullptr);
  memcpy(block, "0123456789abcdef", 16);

  auto* grown = static_cast<uint8_t*>(tvMem_Realloc(pool, block, 40));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(memcmp(grown, "0123456789abcdef", 16), 0);
  // Bytes gained by growing are zeroed: 40 - 16 leaves 24 of them.
  EXPECT_TRUE(AllBytes(grown + 16, 24, 0));
  // Just the 40 bytes of the new block are in use, so the old 16 went back to the pool.
  EXPECT_EQ(tvMem_PoolStats(pool).freeBytes, tvMem_PoolStats(pool).dataSize - 40);

  testkit::LogCapture log;
  // Asks for 1 MiB from an 8 KiB pool that may not turn to the system. The null result leaves
  // grown owned by the caller, with its size and contents as they were.
  EXPECT_EQ(tvMem_Realloc(pool, grown, 1 << 20), nullptr);
  EXPECT_EQ(log.Count("Pool realloc"), 1);
  EXPECT_EQ(tvMem_BlockSize(grown), 40u);
  EXPECT_EQ(memcmp(grown, "0123456789abcdef", 16), 0);
  EXPECT_EQ(tvMem_PoolStats(pool).freeBytes, tvMem_PoolStats(pool).dataSize - 40);

  // Shrinking keeps as many bytes as the new size holds, here the first 8 of 16. From here on only
  // shrunk may be used.
  auto* shrunk = static_cast<uint8_t*>(tvMem_Realloc(pool, grown, 8));
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(memcmp(shrunk, "01234567", 8), 0);
  tvMem_Free(shrunk);
  ExpectEmpty(pool);
}

TEST_F(MemPoolTest, TrackedBlocksAreFreedTogether) {
  StartEngineMemory(4 * kMiB, 1024);
  MemPool* main = tvMem_MainPool();
  void* a = tvMem_ReallocTracked(main, nullptr, 100);
  void* b = tvMem_ReallocTracked(main, nullptr, 200);
  memset(a, 7, 100);
  // Growing a tracked block replaces its entry rather than adding one, so the count below stays at
  // 2 after three calls.
  a = tvMem_ReallocTracked(main, a, 1000);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(AllBytes(a, 100, 7));
  EXPECT_EQ(tvMem_Totals().trackedBlocks, 2);
  EXPECT_EQ(tvMem_Totals().trackedHighest, 2);

  // Other pools are not tracked.
  MemPool* other = tvMem_CreatePool(64, 64 * 1024, PoolMode::PoolOnly, "other");
  void* untracked = tvMem_ReallocTracked(other, nullptr, 64);
  EXPECT_EQ(tvMem_Totals().trackedBlocks, 2);

  tvMem_FreeTracked();
  EXPECT_EQ(tvMem_Totals().trackedBlocks, 0);
  // The highest count outlives the release; only the current one goes back to zero.
  EXPECT_EQ(tvMem_Totals().trackedHighest, 2);
  ExpectEmpty(main);
  // The block from the other pool was never on the list, so it is still live and keeps its size.
  EXPECT_EQ(tvMem_BlockSize(untracked), 64u);
}

TEST_F(MemPoolTest, TrackedHandlesNameAListAcrossReallocationsUntilTheReset) {
  StartEngineMemory(4 * kMiB, 1024);
  // Handle 0 asks for a new block and its handle. It never names a block itself, so callers can
  // use it for no list yet.
  uint32_t list = tvMem_ReallocTrackedHandle(0, 16);
  uint32_t other = tvMem_ReallocTrackedHandle(0, 8);
  ASSERT_NE(list, 0u);
  memset(tvMem_TrackedBlock(list), 9, 16);
  // The handle stays the same while the block may move, so a pointer from tvMem_TrackedBlock must
  // be fetched again after each reallocation, as the checks below do.
  EXPECT_EQ(tvMem_ReallocTrackedHandle(list, 4000), list);
  EXPECT_TRUE(AllBytes(tvMem_TrackedBlock(list), 16, 9));
  EXPECT_TRUE(AllBytes(static_cast<uint8_t*>(tvMem_TrackedBlock(list)) + 16, 4000 - 16, 0));
  EXPECT_NE(other, list);
  // The lookup also works backwards, from a block to its handle.
  EXPECT_EQ(tvMem_TrackedHandle(tvMem_TrackedBlock(other)), other);
  // Handles that name nothing grow nothing; the reset empties every handle.
  EXPECT_EQ(tvMem_ReallocTrackedHandle(999, 8), 0u);
  // The tracked list holds 1024 entries: 999 would be one of them but is not in use, while 5000
  // lies past the end. Both are refused with 0.
  EXPECT_EQ(tvMem_ReallocTrackedHandle(5000, 8), 0u);
  EXPECT_EQ(tvMem_TrackedBlock(0), nullptr);
  tvMem_FreeTracked();
  // A handle from before the release gives null and not a stale pointer.
  EXPECT_EQ(tvMem_TrackedBlock(list), nullptr);
  ExpectEmpty(tvMem_MainPool());
}

TEST_F(MemPoolTest, SystemBlocksPastTheFirstTableAreListedAndFreed) {
  StartEngineMemory(4 * kMiB, 4096);
  MemPool* main = tvMem_MainPool();
  std::vector<void*> blocks;
  {
    testkit::LogCapture log;
    MemScratch scratch;
    // The open section sends each of the 3000 requests to the system, and the missing log lines
    // show that their number alone is no failure.
    for (int i = 0; i < 3000; ++i) blocks.push_back(tvMem_Alloc(main, 16));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(tvMem_Totals().systemBlocks, 3000);
  }
  // Out of order, so that the set is left with holes while it is searched.
  for (size_t i = 0; i < blocks.size(); i += 2) tvMem_Free(blocks[i]);
  // The 1500 blocks with odd indexes must still be found after their neighbours in the list have
  // gone.
  for (size_t i = 1; i < blocks.size(); i += 2) EXPECT_EQ(tvMem_BlockSize(blocks[i]), 16u) << i;
  for (size_t i = 1; i < blocks.size(); i += 2) tvMem_Free(blocks[i]);
  EXPECT_EQ(tvMem_Totals().systemBlocks, 0);
  EXPECT_EQ(tvMem_Totals().systemBytes, 0);

  blocks.clear();
  {
    testkit::LogCapture log;
    // One block more than the list can hold. The last one is still allocated, but it is not
    // tracked and one line says so.
    for (int i = 0; i < 1025; ++i) blocks.push_back(tvMem_ReallocTracked(main, nullptr, 16));
    EXPECT_EQ(log.Count("Tracked block list full"), 1);
    EXPECT_EQ(tvMem_Totals().trackedBlocks, 1024);
  }
  tvMem_FreeTracked();
  EXPECT_EQ(tvMem_BlockSize(blocks.back()), 16u);  // untracked, so still live
  tvMem_Free(blocks.back());
  ExpectEmpty(main);
}

TEST_F(MemPoolTest, FreesOfWhatIsNoLiveBlockAreLoggedAndIgnored) {
  StartEngineMemory(4 * kMiB, 4096);
  MemPool* main = tvMem_MainPool();
  void* keep = tvMem_AllocTemp(64);  // a live system block the bad frees must not touch
  // Taken while keep is live and before the other blocks come and go, so after each bad free the
  // totals must match it exactly.
  MemTotals before = tvMem_Totals();
  // A heap buffer whose bytes before the pointer look like a system block's head.
  std::vector<uint8_t> foreign(64, 0);
  // Put at offset 8, these two values fill the eight bytes right before foreign.data() + 16, the
  // pointer that is freed below. A free that went by those bytes alone would take it for a block.
  const int32_t head[2] = {16, -8};
  memcpy(foreign.data() + 8, head, 8);
  void* freedTemp = tvMem_AllocTemp(32);
  tvMem_Free(freedTemp);
  // Outside a section this one comes from the main pool, which still knows the address and can
  // answer already free; the freed system block is simply unknown.
  void* freedPool = tvMem_Alloc(main, 32);
  tvMem_Free(freedPool);
  struct Case {
    const char* what;
    void* pointer;
    const char* line;
  } cases[] = {
      {"a heap pointer with a forged head", foreign.data() + 16, "not a live pool or system block"},
      {"a heap pointer with nothing before it", foreign.data(), "not a live pool or system block"},
      {"a system block freed twice", freedTemp, "not a live pool or system block"},
      {"a pool block freed twice", freedPool, "already free"},
      {"the middle of a system block", static_cast<uint8_t*>(keep) + 8, "not a live pool or system block"},
  };
  for (const Case& c : cases) {
    testkit::LogCapture log;
    tvMem_Free(c.pointer);
    EXPECT_EQ(log.Count(c.line), 1) << c.what;
    // Count and bytes are both compared, since a wrongly accepted free could change either.
    EXPECT_EQ(tvMem_Totals().systemBlocks, before.systemBlocks) << c.what;
    EXPECT_EQ(tvMem_Totals().systemBytes, before.systemBytes) << c.what;
    EXPECT_EQ(tvMem_CheckPool(main), nullptr) << c.what;
  }
  // A pointer that names no live block has size 0. No live block can give that answer, because the
  // smallest size is 8.
  EXPECT_EQ(tvMem_BlockSize(foreign.data() + 16), 0u);
  EXPECT_EQ(tvMem_BlockSize(freedTemp), 0u);
  EXPECT_EQ(tvMem_BlockSize(keep), 64u);
  tvMem_Free(keep);
  // The earlier totals included keep, so its proper free brings the count one below them.
  EXPECT_EQ(tvMem_Totals().systemBlocks, before.systemBlocks - 1);
}

TEST_F(MemPoolTest, CreationFailuresGiveNullAndALine) {
  struct Case {
    uint32_t headers, size;
    // Only the start of the expected line; what follows the < is left open here.
    std::string line;
  } cases[] = {
      {0, 4096, "No headers in mempool bad"},
      {70000, 4 * kMiB, "Too many headers defined for 16-bit mode"},
      {100, 100, "pool not big enough 100 < "},
      {100, 1200, "pool not big enough 1200 < "},
  };
  // 70000 headers are more than 16 bits can number, which ends at 65535. With 100 headers, both
  // 100 and 1200 bytes are too small a pool.
  for (const Case& c : cases) {
    testkit::LogCapture log;
    EXPECT_EQ(tvMem_CreatePool(c.headers, c.size, PoolMode::PoolOnly, "bad"), nullptr) << c.line;
    ASSERT_EQ(log.Lines().size(), 1u) << c.line;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(log.Lines()[0].rfind(c.line, 0), 0u) << log.Lines()[0];
  }
  // A failed creation must not use up one of the pool slots.
  EXPECT_EQ(tvMem_Totals().pools, 0);
}

// Sixteen pools is the limit. tvMem_Free gets only a pointer, so with all slots taken it has to
// find the owner among sixteen pools, and an empty pool at the end shows that it found the right
// one.
TEST_F(MemPoolTest, SeventeenthPoolIsRefused) {
  std::vector<MemPool*> pools;
  for (int i = 0; i < 16; ++i) {
    pools.push_back(tvMem_CreatePool(16, 4096, PoolMode::PoolOnly, ("p" + std::to_string(i)).c_str()));
    ASSERT_NE(pools.back(), nullptr) << i;
  }
  testkit::LogCapture log;
  EXPECT_EQ(tvMem_CreatePool(16, 4096, PoolMode::PoolOnly, "extra"), nullptr);
  EXPECT_TRUE(log.Contains("No pool slots left"));
  EXPECT_EQ(tvMem_Totals().pools, 16);
  // Every registered pool still takes its own blocks back.
  for (MemPool* p : pools) tvMem_Free(tvMem_Alloc(p, 8));
  for (MemPool* p : pools) ExpectEmpty(p);
}

TEST_F(MemPoolTest, FreeingWhatIsNotABlockChangesNothing) {
  MemPool* pool = tvMem_CreatePool(64, 64 * 1024, PoolMode::PoolOnly, "bad free");
  ASSERT_NE(pool, nullptr);
  auto* a = static_cast<uint8_t*>(tvMem_Alloc(pool, 64));
  auto* b = static_cast<uint8_t*>(tvMem_Alloc(pool, 64));
  MemPoolStats before = tvMem_PoolStats(pool);
  {
    testkit::LogCapture log;
    // This pointer is aligned and inside the pool, but it is not the start of a block, so the
    // lookup fails and two lines tell of it.
    tvMem_Free(a + 8);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Cant find pointer in hash list",
                                                      "Trying to free bad index number, Cannot find block pointer"}));
  }
  tvMem_Free(a);
  {
    testkit::LogCapture log;
    tvMem_Free(a);
    EXPECT_TRUE(log.Contains("already free"));
  }
  // Just one free of a counts: 64 bytes more than before, not 128 after the second try.
  EXPECT_EQ(tvMem_PoolStats(pool).freeBytes, before.freeBytes + 64);
  EXPECT_EQ(tvMem_CheckPool(pool), nullptr) << tvMem_CheckPool(pool);
  tvMem_Free(b);
  ExpectEmpty(pool);
}

TEST_F(MemPoolTest, UnbalancedScratchSectionIsLogged) {
  testkit::LogCapture log;
  tvMem_BeginScratch();
  tvMem_EndScratch();
  EXPECT_TRUE(log.Lines().empty());
  // One end too many takes the count to -1. It is logged but not put back to zero, so the extra
  // begin below is needed to restore it.
  tvMem_EndScratch();
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Scratch Count < 0"});
  EXPECT_EQ(tvThread_Current()->scratchCount.load(), -1);
  tvMem_BeginScratch();  // the cases after this one start balanced
}

// A kept pool pointer would point into freed memory after a shutdown.
MemPool* g_testCache = nullptr;

// The allocator remembers the address of the variable and clears it at each shutdown, including
// the one in TearDown. The variable therefore has to outlive the case, which a local would not.
TEST_F(MemPoolTest, ShutdownClearsTheNamedPoolCaches) {
  g_testCache = tvMem_CreatePool(64, 64 * 1024, PoolMode::PoolOnly, "cached");
  ASSERT_NE(g_testCache, nullptr);
  tvMem_ForgetOnShutdown(&g_testCache);
  tvMem_ForgetOnShutdown(&g_testCache);  // again: no second slot
  // Null names no variable and is accepted without effect.
  tvMem_ForgetOnShutdown(nullptr);
  tvMem_Shutdown();
  EXPECT_EQ(g_testCache, nullptr);
  // Still named: a pool made again is forgotten by the next shutdown too.
  g_testCache = tvMem_CreatePool(64, 64 * 1024, PoolMode::PoolOnly, "cached");
  tvMem_Shutdown();
  EXPECT_EQ(g_testCache, nullptr);
}

TEST_F(MemPoolTest, NullPoolAfterTheMainPoolIsLoggedOnce) {
  {
    testkit::LogCapture log;
    void* early = tvMem_Alloc(nullptr, 16);  // no main pool yet: the plan, no line
    ASSERT_NE(early, nullptr);
    tvMem_Free(early);
    EXPECT_TRUE(log.Lines().empty());
  }
  StartEngineMemory(kMiB, 256);
  // Starts after the main pool is up, so lines from the start itself are not counted.
  testkit::LogCapture log;
  void* a = tvMem_Alloc(nullptr, 16);
  // The second request without a pool is served like the first but adds no line, which keeps the
  // count below at 1.
  void* b = tvMem_Alloc(nullptr, 24);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(InPool(tvMem_MainPool(), a));
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count("without a pool"), 1);
  tvMem_Free(a);
  tvMem_Free(b);
  EXPECT_EQ(tvMem_Totals().systemBlocks, 0);
}

TEST(MemPoolDeathTest, FailedSystemAllocationEndsTheProcessWith999) {
  // The death test runs in a fresh copy of this program; under a sanitizer its allocator
  // must hand the failure back instead of reporting it.
  for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS"}) {
    // Options already set are kept and the new one is added after a colon; an unset variable
    // counts as empty text.
    const char* options = getenv(name);
    setenv(name, (std::string(options ? options : "") + ":allocator_may_return_null=1").c_str(), 1);
  }
  // This style runs the program again for the child, which then reads the variables set above as
  // it starts, so they have to be set first. The exit code the parent sees is 231.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit codes are 8-bit: 999 reaches the parent as 999 & 0xFF.
  EXPECT_EXIT(tvMem_SysAlloc(SIZE_MAX - 64), testing::ExitedWithCode(999 & 0xFF), "");
}

// Four threads allocate and free in batches of mixed sizes, some inside scratch
// sections, from the main pool and a pool-only pool at once. Every block carries its
// owner's pattern, so an overlap between blocks shows up as a changed byte.
TEST_F(MemPoolTest, FourThreadsShareThePoolsAndLeaveThemWhole) {
  StartEngineMemory(16 * kMiB, 16384);
  MemPool* main = tvMem_MainPool();
  MemPool* only = tvMem_CreatePool(8192, 8 * kMiB, PoolMode::PoolOnly, "shared");
  ASSERT_NE(only, nullptr);

  // The workers only count what goes wrong, and the expectations run after the join. The two block
  // counters show later that both sources were really used.
  std::atomic<int> faults{0}, systemBlocks{0}, poolBlocks{0};
  auto work = [&](int id) {
    // A fixed seed for each thread repeats the same requests on every run; only the way the
    // threads interleave differs.
    std::mt19937 rng(1234u + static_cast<uint32_t>(id));
    struct Live {
      uint8_t* p;
      uint32_t size;
      uint8_t mark;
    };
    std::vector<Live> live;
    for (int round = 0; round < 200; ++round) {
      bool scratch = round % 5 == 0;
      if (scratch) tvMem_BeginScratch();
      int count = 1 + static_cast<int>(rng() % 64);
      for (int i = 0; i < count; ++i) {
        // Picks a power of two from 8 to 4096 and then spreads it from half to just under one and
        // a half times its value: 8 becomes 4 to 11, 4096 becomes 2048 to 6143. Odd sizes are
        // therefore common.
        uint32_t size = 8u << (rng() % 10);
        size = size / 2 + rng() % size;
        MemPool* pool = rng() % 3 == 0 ? only : main;
        auto* p = static_cast<uint8_t*>(tvMem_Alloc(pool, size));
        if (!p || !AllBytes(p, size, 0)) ++faults;
        if (!p) continue;
        // Outside a section the main pool may still pass a request on to the system, so this only
        // counts where the block came from. The next line makes a pool block inside a section a
        // fault.
        if (pool == main) (InPool(main, p) ? poolBlocks : systemBlocks)++;
        if (pool == main && scratch && InPool(main, p)) ++faults;
        if (rng() % 4 == 0) {
          p = static_cast<uint8_t*>(tvMem_Realloc(pool, p, size + 24));
          // The size follows the growth, so the pattern and its later check cover the added 24
          // bytes too.
          size += 24;
          if (!p) {
            ++faults;
            continue;
          }
        }
        // i stays below 64 and id below 4, so each pair has its own byte value, up to 3 x 64 + 63
        // = 255. Two threads never write the same mark.
        auto mark = static_cast<uint8_t>(id * 64 + i);
        memset(p, mark, size);
        live.push_back({p, size, mark});
      }
      if (scratch) tvMem_EndScratch();
      // Random order makes frees meet live and free neighbours in many combinations.
      std::shuffle(live.begin(), live.end(), rng);
      // Keep some blocks across rounds so frees interleave with later allocations.
      size_t keep = live.size() / 3;
      for (size_t i = keep; i < live.size(); ++i) {
        // The pattern is checked before the free, while the block still belongs to this thread.
        if (!AllBytes(live[i].p, live[i].size, live[i].mark)) ++faults;
        tvMem_Free(live[i].p);
      }
      live.resize(keep);
    }
    // The third kept after the last round is checked and freed here; without this the pools could
    // not end up empty.
    for (const Live& l : live) {
      if (!AllBytes(l.p, l.size, l.mark)) ++faults;
      tvMem_Free(l.p);
    }
  };
  std::vector<std::thread> threads;
  // The threads work on atomics and pools of this function through references, so the joins must
  // come before anything here goes out of scope.
  for (int id = 0; id < 4; ++id) threads.emplace_back(work, id);
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(faults.load(), 0);
  // Guards the test itself: with either counter at zero one of the two paths would have gone
  // untested.
  EXPECT_GT(systemBlocks.load(), 0);
  EXPECT_GT(poolBlocks.load(), 0);
  ExpectEmpty(main);
  ExpectEmpty(only);
  // Even when the threads happen to run one after another, one of them alone holds
  // about a hundred main-pool blocks at its peak.
  EXPECT_GT(tvMem_PoolStats(main).maxHeadersInUse, 50u);
  EXPECT_LT(tvMem_PoolStats(main).lowestFree, tvMem_PoolStats(main).dataSize);
  MemTotals totals = tvMem_Totals();
  EXPECT_EQ(totals.systemBlocks, 0);
  EXPECT_EQ(totals.systemBytes, 0);
}

}  // namespace
