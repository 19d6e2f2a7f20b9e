/*
 * Tests the block table, the entry pools and the file calls through their public functions, then
 * reads the global tables to see what each call left there. The fixture starts the engine services
 * before each test and empties the tables after it, so a test may leave blocks or pools behind.
 * Failures show as a null or zero result, for some calls with an error number kept by
 * ErrorCapture, and for refused file names with a log line. Loaded files occupy block table
 * entries too, so the file test also counts those.
 */
#include "engine/blk.h"

#include "engine/mem.h"
#include "engine/xfile.h"
#include "gui/builtins.h"
#include "gui/file.h"
#include "gui/pool.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Room for a block at the 16 MiB cap beside the others.
constexpr uint32_t kMainPoolBytes = 48u * 1024u * 1024u;

class Blk : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices(kMainPoolBytes);
    tvXFile_Init();
  }
  void TearDown() override {
    tvBlk_FreeAll();
    // Resizes each pool to 0 because tvPool_FreeAll leaves pool 16, whose entries would otherwise
    // carry over into the next test through the global table.
    for (int32_t pool = 0; pool < kEntryPools; ++pool) tvPool_Resize(pool, 0);
    tvXFile_ResetTable();
  }
  // As a member it is built before SetUp and destroyed after TearDown, so the folders exist for
  // the whole test.
  testkit::SandboxFolders sandbox;
};

TEST_F(Blk, SizeCapAndAccounting) {
  testkit::ErrorCapture errors;
  void* big = tvBlk_Alloc(kBlkMaxBytes);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(errors.Last(), 0);
  // One byte over the cap must take no entry: the count below is 2, and the total 16777216 + 100.
  EXPECT_EQ(tvBlk_Alloc(kBlkMaxBytes + 1), nullptr);
  EXPECT_EQ(errors.Last(), 75);
  void* small = tvBlk_Alloc(100);
  EXPECT_EQ(tvBlkTable.count, 2);
  EXPECT_EQ(tvBlkTable.totalBytes, kBlkMaxBytes + 100u);

  errors.Clear();
  int local = 0;
  tvBlk_Free(&local);  // never allocated
  EXPECT_EQ(errors.Last(), 77);
  errors.Clear();
  tvBlk_Free(nullptr);
  EXPECT_EQ(errors.Last(), 77);
  tvBlk_Free(big);
  // Without this the 77 from the null free could satisfy the check after the second free.
  errors.Clear();
  tvBlk_Free(big);  // twice
  EXPECT_EQ(errors.Last(), 77);
  EXPECT_EQ(tvBlkTable.count, 1);
  EXPECT_EQ(tvBlkTable.totalBytes, 100u);
  tvBlk_Free(small);
  EXPECT_EQ(tvBlkTable.count, 0);
  EXPECT_EQ(tvBlkTable.totalBytes, 0u);
}

TEST_F(Blk, TableFullThenAFreedEntryIsReused) {
  std::vector<void*> blocks;
  for (int32_t i = 0; i < kBlkSlots; ++i) {
    blocks.push_back(tvBlk_Alloc(16));
    ASSERT_NE(blocks.back(), nullptr) << i;
  }
  testkit::ErrorCapture errors;
  EXPECT_EQ(tvBlk_Alloc(16), nullptr);
  EXPECT_EQ(errors.Last(), 76);
  EXPECT_EQ(tvBlkTable.count, kBlkSlots);
  // Leaves entry 500 as the sole hole, so the next allocation has to land there; its different
  // size, 32, proves the entry was rewritten.
  tvBlk_Free(blocks[500]);
  void* again = tvBlk_Alloc(32);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(tvBlkTable.entries[500].block, again);
  EXPECT_EQ(tvBlkTable.entries[500].size, 32u);
  // Handles name the table entry: a freed block's handle names nothing until it is reused.
  EXPECT_EQ(tvBlk_Handle(again), 501u);
  // A handle is the entry index plus one, 500 giving 501, which leaves 0 to mean no block.
  EXPECT_EQ(tvBlk_OfHandle(501), again);
  tvBlk_Free(blocks[7]);
  EXPECT_EQ(tvBlk_OfHandle(8), nullptr);
  int local = 0;
  for (const void* p : {static_cast<const void*>(nullptr), static_cast<const void*>(&local)}) EXPECT_EQ(tvBlk_Handle(p), 0u);
  for (uint32_t h : {0u, static_cast<uint32_t>(kBlkSlots) + 1, 0xFFFFFFFFu}) EXPECT_EQ(tvBlk_OfHandle(h), nullptr) << h;
  // Taken while the blocks are still live, to prove that freeing them all returns memory to the
  // pool and doesn't just clear the table.
  MemPoolStats before = tvMem_PoolStats(tvMem_MainPool());
  tvBlk_FreeAll();
  EXPECT_EQ(tvBlkTable.count, 0);
  EXPECT_EQ(tvBlkTable.totalBytes, 0u);
  EXPECT_GT(tvMem_PoolStats(tvMem_MainPool()).freeBytes, before.freeBytes);
}

TEST_F(Blk, PoolResize) {
  testkit::ErrorCapture errors;
  tvPool_Resize(3, 10);
  EntryPool& p = tvEntryPools[3];
  ASSERT_EQ(p.count, 10);
  EXPECT_EQ(p.freeHead, 0);
  EXPECT_EQ(p.word1, -1);
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(p.entries[i].nextFree, i + 1);
  EXPECT_EQ(p.entries[9].nextFree, -1);  // the old head of a new pool
  EXPECT_EQ(p.entries[4].owner, -1);

  p.entries[2].value = 77;  // contents survive growth
  // Acts as if entries 0 to 6 were taken, so that growing to 12 must chain 10, 11, then 7.
  p.freeHead = 7;
  tvPool_Resize(3, 12);
  EXPECT_EQ(p.entries[2].value, 77);
  EXPECT_EQ(p.freeHead, 10);  // new entries first, then the old free list
  EXPECT_EQ(p.entries[10].nextFree, 11);
  EXPECT_EQ(p.entries[11].nextFree, 7);

  // A smaller size other than 0 is refused and the pool keeps its 12 entries.
  tvPool_Resize(3, 5);
  EXPECT_EQ(errors.Last(), 101);
  EXPECT_EQ(p.count, 12);
  tvPool_Resize(17, 1);
  EXPECT_EQ(errors.Last(), 99);
  tvPool_Resize(-1, 1);
  EXPECT_EQ(errors.Last(), 99);

  tvPool_Resize(3, 0);
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(p.entries, nullptr);
  EXPECT_EQ(p.freeHead, 0);

  tvPool_Resize(15, 2);
  tvPool_Resize(16, 2);
  tvPool_FreeAll();
  EXPECT_EQ(tvEntryPools[15].count, 0);
  EXPECT_EQ(tvEntryPools[16].count, 2);  // pool 16 is left
}

TEST_F(Blk, FilesStayInsideTheDocumentsFolder) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  const char data[] = "saved bytes";
  EXPECT_EQ(tvFile_Save("notes/a.bin", data, 11), 1);
  void* block = tvFile_LoadToBlock("notes/a.bin");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(memcmp(block, data, 11), 0);
  EXPECT_EQ(tvBlkTable.count, 1);
  EXPECT_EQ(tvBlkTable.entries[0].size, 15u);  // four bytes beyond the data
  tvBlk_Free(block);

  {
    // The enclosing braces close the stream, so the bytes are on disk before the load.
    std::ofstream out(sandbox.bundle / "readme.txt", std::ios::binary);
    out << "bundle";
  }
  block = tvFile_LoadToBlock("readme.txt");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(memcmp(block, "bundle", 6), 0);
  tvBlk_Free(block);

  const std::string outside = (sandbox.root / "escape.bin").string();
  // The second name goes down one folder and up two, so it ends outside despite its harmless
  // start.
  for (const char* name : {"../escape.bin", "notes/../../escape.bin", outside.c_str(), "..\\escape.bin"}) {
    log.Clear();
    EXPECT_EQ(tvFile_Save(name, data, 11), 0) << name;
    EXPECT_EQ(tvFile_LoadToBlock(name), nullptr) << name;
    EXPECT_TRUE(log.Contains("Refused file name")) << name;
  }
  EXPECT_FALSE(fs::exists(sandbox.root / "escape.bin"));
  EXPECT_EQ(tvFile_LoadToBlock("missing.bin"), nullptr);
  EXPECT_EQ(tvFile_LoadToBlock(nullptr), nullptr);
  EXPECT_EQ(tvFile_Save(nullptr, data, 11), 0);
  EXPECT_EQ(tvFile_Save("neg.bin", data, -1), 0);
  EXPECT_EQ(tvBlkTable.count, 0);
  EXPECT_EQ(errors.Last(), 0);
}

TEST_F(Blk, FileTableNames) {
  tvXFile_AllocTable(2);
  ASSERT_EQ(tvXFile_AddEntry(kFileInPack, nullptr, -1, "a.txt", 1), 0);
  EXPECT_EQ(tvFile_Exists("a.txt"), 1);
  EXPECT_EQ(tvFile_Exists("b.txt"), 0);
  EXPECT_EQ(tvFile_Exists(nullptr), 0);
  EXPECT_STREQ(tvFile_NameByIndex(0), "a.txt");
  testkit::ErrorCapture errors;
  // Index 1 fits the table's capacity of 2 but has no entry yet; 2 is past the capacity.
  for (int32_t index : {-1, 1, 2}) {
    errors.Clear();
    EXPECT_STREQ(tvFile_NameByIndex(index), "null") << index;
    EXPECT_EQ(errors.Last(), 34) << index;
  }
  char path[32] = "dir/sub\\file.txt";
  // Cuts in place at the last separator of either kind, here the backslash, so the buffer must be
  // writable.
  tvSys_StripFileName(path);
  EXPECT_STREQ(path, "dir/sub");
  tvSys_StripFileName(nullptr);
}

}  // namespace
