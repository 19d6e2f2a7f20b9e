/*
 * Exercises the string heap and the DynString values stored in it: assigning, freeing,
 * reallocating, running out of handles and resetting. A DynString holds only a handle and a
 * length, so the tests reach its characters through tvStr_Buffer or tvStr_Text, and use pool
 * statistics to see which pool a block came from. The heap is one global pool shared by all the
 * tests here, which is why the fixture resets it after each one and why free-byte counts are
 * compared before and after a step. Requests the heap cannot hold are expected in the main pool.
 */
#include "engine/str.h"

#include "engine/mem.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class Str : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    // Creates the pool for the first test only; later calls find it and leave it in place.
    tvStr_CreateHeap();
    ASSERT_NE(tvStringHeap, nullptr);
  }
  // The heap and its handles live for the process: every test starts from an empty heap.
  void TearDown() override { tvStr_ResetHeap(); }
};

// Tests the address against the pool's half-open data range: its first byte belongs to the pool,
// the byte at data + dataSize does not.
bool InPool(MemPool* pool, const void* block) {
  MemPoolStats st = tvMem_PoolStats(pool);
  auto* p = static_cast<const uint8_t*>(block);
  return p >= st.data && p < st.data + st.dataSize;
}

TEST_F(Str, HeapIsThePoolNamedStrWithItsSizes) {
  MemPoolStats st = tvMem_PoolStats(tvStringHeap);
  EXPECT_STREQ(st.name, "str");
  EXPECT_EQ(st.totalSize, static_cast<int32_t>(kStrHeapBytes));
  EXPECT_EQ(st.headerCount, kStrHeapHeaders);
  EXPECT_EQ(st.mode, PoolMode::PoolOnly);
  MemPool* before = tvStringHeap;
  tvStr_CreateHeap();  // a second call keeps the heap
  EXPECT_EQ(tvStringHeap, before);
}

TEST_F(Str, AssignmentsTable) {
  enum Start { Empty, Three, Two };
  struct Case {
    const char* what;
    Start start;
    // Selects tvStr_AssignN with n; when false, n is ignored and the text's own length counts.
    bool useN;
    const char* text;
    int32_t n;
    int32_t length;
    const char* bytes;  // the block's first length + 1 bytes
    size_t byteCount;
    // Also true when there is no block before or after, since both pointers are then null.
    bool sameBlock;
  } cases[] = {
      {"same length reuses the block", Three, false, "xyz", 0, 3, "xyz", 4, true},
      {"other length reallocates", Two, false, "xyz", 0, 3, "xyz", 4, false},
      {"null text on {0,0} stays {0,0}", Empty, false, nullptr, 0, 0, nullptr, 0, true},
      {"empty text on {0,0} stays {0,0}", Empty, false, "", 0, 0, nullptr, 0, true},
      {"null text counts as empty", Three, false, nullptr, 0, 0, "", 1, false},
      {"first assignment", Empty, false, "hello", 0, 5, "hello", 6, false},
      {"n above the text pads with NULs", Empty, true, "ab", 4, 4, "ab\0\0\0", 5, false},
      {"n below the text cuts it", Three, true, "wxyz", 2, 2, "wx", 3, false},
      {"n equal reuses and pads", Three, true, "q", 3, 3, "q\0\0", 4, true},
      {"n equal, no block: nothing", Empty, true, "abc", 0, 0, nullptr, 0, true},
  };
  // For example, "n below the text cuts it" starts as "abc" and takes 2 bytes of "wxyz": the
  // length goes from 3 to 2, so a new block holding "wx" and a NUL is expected.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DynString s{};
    if (c.start != Empty) {
      ASSERT_TRUE(tvStr_Assign(&s, c.start == Three ? "abc" : "ab"));
    }
    char* before = tvStr_Buffer(&s);
    EXPECT_TRUE(c.useN ? tvStr_AssignN(&s, c.text, c.n) : tvStr_Assign(&s, c.text));
    EXPECT_EQ(s.length, c.length);
    char* block = tvStr_Buffer(&s);
    EXPECT_EQ(block == before, c.sameBlock);
    // A null here means the string must own no storage at all: its handle stays 0, yet it still
    // reads as "".
    if (!c.bytes) {
      EXPECT_EQ(s.text, 0u);
      EXPECT_STREQ(tvStr_Text(&s), "");
    } else {
      ASSERT_NE(block, nullptr);
      // Compares by count, because a string compare would stop at the first padding NUL and miss
      // the bytes after it.
      EXPECT_EQ(std::string(block, c.byteCount), std::string(c.bytes, c.byteCount));
      EXPECT_GE(tvMem_BlockSize(block), static_cast<uint32_t>(c.length + 1));
      EXPECT_TRUE(InPool(tvStringHeap, block));
    }
    tvStr_Free(&s);
    EXPECT_EQ(s.text, 0u);
    EXPECT_EQ(s.length, 0);
  }
  // Each case frees its string, so any handle still counted here was leaked by an assignment that
  // replaced a block.
  EXPECT_EQ(tvStr_HandlesInUse(), 0);
}

TEST_F(Str, AssigningAPartOfItself) {
  DynString s{};
  ASSERT_TRUE(tvStr_Assign(&s, "hello world"));
  // The source lies inside the block being replaced. The length drops from 11 to 5, so the text
  // must be copied before the old block is released.
  ASSERT_TRUE(tvStr_Assign(&s, tvStr_Text(&s) + 6));
  EXPECT_STREQ(tvStr_Text(&s), "world");
  // The length stays 5, so source and destination overlap in one block. "orld" gives 4 bytes, then
  // come one padding NUL and the terminator, 6 bytes in all.
  ASSERT_TRUE(tvStr_AssignN(&s, tvStr_Text(&s) + 1, 5));
  EXPECT_EQ(std::string(tvStr_Buffer(&s), 6), std::string("orld\0\0", 6));
  ASSERT_TRUE(tvStr_AssignN(&s, tvStr_Text(&s) + 2, 3));
  EXPECT_STREQ(tvStr_Text(&s), "ld");
  EXPECT_FALSE(tvStr_AssignN(&s, "x", -1));  // refused, unchanged
  EXPECT_STREQ(tvStr_Text(&s), "ld");
  tvStr_Free(&s);
}

TEST_F(Str, StaleHandlesReadEmpty) {
  DynString a{};
  ASSERT_TRUE(tvStr_Assign(&a, "first"));
  // Copies the handle, not the characters, so both values refer to the same block until a is
  // freed.
  DynString copy = a;
  tvStr_Free(&a);
  DynString b{};
  ASSERT_TRUE(tvStr_Assign(&b, "second"));  // takes the freed handle slot
  // The slot now belongs to b, but the old handle must read as empty rather than show b's text.
  EXPECT_STREQ(tvStr_Text(&copy), "");
  EXPECT_EQ(tvStr_Buffer(&copy), nullptr);
  EXPECT_STREQ(tvStr_Text(&b), "second");
  // Assigning through the stale copy gives it a block of its own.
  ASSERT_TRUE(tvStr_Assign(&copy, "third"));
  EXPECT_STREQ(tvStr_Text(&copy), "third");
  EXPECT_STREQ(tvStr_Text(&b), "second");
  tvStr_Free(&copy);  // freeing twice through stale copies is harmless
  tvStr_Free(&copy);
  EXPECT_STREQ(tvStr_Text(nullptr), "");
  tvStr_Free(&b);
}

TEST_F(Str, HeapBlocksOverflowIntoTheMainPool) {
  // Leaves at most 400,000 bytes in the heap, too few for the 500,000 requested below.
  void* big = tvStr_HeapAlloc(kStrHeapBytes - 400000);
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(InPool(tvStringHeap, big));
  testkit::LogCapture log;
  auto* over = static_cast<uint8_t*>(tvStr_HeapAlloc(500000));
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(InPool(tvMem_MainPool(), over));
  EXPECT_TRUE(log.Contains("Pool str"));  // the heap's own failure line
  // Samples about a hundred bytes across the block: memory from the main pool must arrive zeroed
  // too.
  for (int i = 0; i < 500000; i += 4999) EXPECT_EQ(over[i], 0);
  tvStr_HeapFree(over);
  tvStr_HeapFree(big);
  tvStr_HeapFree(nullptr);
}

TEST_F(Str, ReallocCopiesAndFrees) {
  struct Case {
    uint32_t from, to;
    // May exceed the old size, as 104 does for 100; the check below also caps it at from.
    uint32_t kept;  // bytes of the old block that survive
  } cases[] = {{16, 8, 8}, {8, 64, 8}, {100, 100, 104}, {0, 12, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    auto* old = static_cast<uint8_t*>(c.from ? tvStr_HeapAlloc(c.from) : nullptr);
    for (uint32_t i = 0; i < c.from; ++i) old[i] = static_cast<uint8_t>(i + 1);
    // The free bytes there would be with the old block already released. After the realloc, free
    // bytes plus the new block must give the same sum, or the old block leaked.
    uint32_t freeBefore = tvMem_PoolStats(tvStringHeap).freeBytes + (old ? tvMem_BlockSize(old) : 0);
    auto* fresh = static_cast<uint8_t*>(tvStr_HeapRealloc(old, c.to));
    ASSERT_NE(fresh, nullptr);
    // Old bytes hold i + 1 and the grown part must be zero: from 8 to 64, fresh[7] is 8 and
    // fresh[8] is 0.
    for (uint32_t i = 0; i < c.to; ++i) EXPECT_EQ(fresh[i], i < c.kept && i < c.from ? i + 1 : 0u) << i;
    EXPECT_EQ(tvMem_PoolStats(tvStringHeap).freeBytes + tvMem_BlockSize(fresh), freeBefore);  // old one freed
    tvStr_HeapFree(fresh);
  }
}

TEST_F(Str, FailedReallocKeepsTheOldBlock) {
  auto* old = static_cast<char*>(tvStr_HeapAlloc(32));
  strcpy(old, "keep me");
  uint32_t freeBefore = tvMem_PoolStats(tvStringHeap).freeBytes;
  testkit::LogCapture log;
  EXPECT_EQ(tvStr_HeapRealloc(old, 0xFFFFFFFFu), nullptr);
  EXPECT_GT(log.Lines().size(), 0u);
  // Still allocated and intact: the caller can keep using it or free it.
  EXPECT_STREQ(old, "keep me");
  EXPECT_EQ(tvMem_PoolStats(tvStringHeap).freeBytes, freeBefore);
  EXPECT_EQ(tvMem_BlockSize(old), 32u);
  tvStr_HeapFree(old);
  EXPECT_EQ(tvMem_PoolStats(tvStringHeap).freeBytes, freeBefore + 32);
  EXPECT_EQ(tvMem_CheckPool(tvStringHeap), nullptr);
}

TEST_F(Str, NoHandleLeftLeavesTheStringEmptyAndValid) {
  // One string for each handle there is, so the next one that needs storage must fail.
  std::vector<DynString> many(65535);
  for (auto& s : many) ASSERT_TRUE(tvStr_Assign(&s, "x"));
  EXPECT_EQ(tvStr_HandlesInUse(), 65535);
  DynString one{};
  ASSERT_TRUE(tvStr_Assign(&one, ""));  // no storage needed
  testkit::LogCapture log;
  EXPECT_FALSE(tvStr_Assign(&one, "late"));
  EXPECT_TRUE(log.Contains("String handles exhausted"));
  EXPECT_EQ(one.text, 0u);
  EXPECT_EQ(one.length, 0);
  EXPECT_STREQ(tvStr_Text(&one), "");
  // An existing string can still change: it keeps its handle.
  EXPECT_TRUE(tvStr_Assign(&many[7], "longer text"));
  EXPECT_STREQ(tvStr_Text(&many[7]), "longer text");
  // Returning a single handle is enough for the assignment that just failed to succeed.
  tvStr_Free(&many[0]);
  EXPECT_TRUE(tvStr_Assign(&one, "late"));
  // many[0] was freed above, so this also frees an already empty string.
  for (auto& s : many) tvStr_Free(&s);
  tvStr_Free(&one);
  EXPECT_EQ(tvStr_HandlesInUse(), 0);
}

TEST_F(Str, ResetEmptiesTheHeapAndFreesOverflowBlocks) {
  DynString small{}, large{};
  ASSERT_TRUE(tvStr_Assign(&small, "small"));
  std::string huge(kStrHeapBytes, 'h');  // cannot fit the heap: goes to the main pool
  ASSERT_TRUE(tvStr_Assign(&large, huge.c_str()));
  EXPECT_TRUE(InPool(tvMem_MainPool(), tvStr_Buffer(&large)));
  // Taken while the large block is still allocated, so the reset must raise it by more than the
  // heap's whole size.
  uint32_t mainFree = tvMem_PoolStats(tvMem_MainPool()).freeBytes;
  tvStr_ResetHeap();
  EXPECT_STREQ(tvStr_Text(&small), "");
  EXPECT_STREQ(tvStr_Text(&large), "");
  EXPECT_EQ(tvStr_HandlesInUse(), 0);
  EXPECT_GT(tvMem_PoolStats(tvMem_MainPool()).freeBytes, mainFree + kStrHeapBytes);
  MemPoolStats st = tvMem_PoolStats(tvStringHeap);
  EXPECT_EQ(st.freeBytes, st.dataSize);
  // Handles are handed out again and the old ones stay stale.
  DynString again{};
  ASSERT_TRUE(tvStr_Assign(&again, "again"));
  EXPECT_STREQ(tvStr_Text(&again), "again");
  EXPECT_STREQ(tvStr_Text(&small), "");
}

TEST_F(Str, WorksBeforeTheHeapExists) {
  // Strings assigned before start-up creates the heap live in the main pool.
  MemPool* heap = tvStringHeap;
  // Only the pointer is hidden; the pool itself stays. It has to be put back before the test ends,
  // because TearDown and the later tests use it.
  tvStringHeap = nullptr;
  DynString s{};
  ASSERT_TRUE(tvStr_Assign(&s, "early"));
  EXPECT_TRUE(InPool(tvMem_MainPool(), tvStr_Buffer(&s)));
  tvStr_Free(&s);
  tvStringHeap = heap;
}

}  // namespace
