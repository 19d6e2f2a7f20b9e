/*
 * Builds small containers with the tcfwriter library, mounts them from a sandbox file or from
 * memory, and checks the entries, reads and log lines that result. Well-formed containers go
 * through Build; damaged ones start as a Layout whose header, directory or names are altered
 * before Write turns it into bytes. Some tests go on to the engine's global file table, which
 * needs a fixed order: mount, allocate the table, add the container, look files up, unmount. The
 * fixture sets that table up before each test and resets it afterwards.
 */
#include "engine/tcf.h"

#include "engine/settings.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "HOST/paths.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tcfwriter::Bytes;
using tcfwriter::Layout;

std::string AsText(const void* p, uint32_t n) { return std::string(static_cast<const char*>(p), n); }

class Tcf : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvXFile_Init();
    // Set again for each test because the short-read test turns it to 0.
    tvSettings.fileCheck = 1.0f;
  }
  void TearDown() override {
    tvXFile_ResetTable();
  }
  // Takes a bare name, writes the file into the sandbox's bundle folder and mounts it by that same
  // name. A failed write is reported but the mount is still tried, so callers check the pointer
  // themselves where it matters.
  TcfContainer* MountFile(const Bytes& bytes, const char* name = "data.tcf") {
    EXPECT_TRUE(tcfwriter::WriteFile((root / "bundle" / name).string(), bytes));
    return tvXFile_MountContainer(name);
  }

  // The names mix upper case and a backslash on purpose: the mounted container has to give them
  // back in lower case with forward slashes, so FILES\\Three.bin reads as files/three.bin.
  static tcfwriter::Container Three() {
    tcfwriter::Container c;
    c.AddFile("files/One.bin", tcfwriter::AsBytes("first file"));
    c.AddFile("files/two.bin", tcfwriter::AsBytes("second"));
    c.AddFile("FILES\\Three.bin", tcfwriter::AsBytes("third and last"));
    return c;
  }

  testkit::SandboxFolders sandbox;
  // Refers into sandbox, so it has to be declared after it.
  const fs::path& root = sandbox.root;
};

TEST_F(Tcf, AWrittenContainerMountsFromFileAndFromMemoryAlike) {
  testkit::LogCapture log;
  Bytes bytes = Three().Build();
  TcfContainer* fromFile = MountFile(bytes);
  TcfContainer* fromMemory = tvXFile_MountContainerBytes(bytes.data(), bytes.size());
  for (TcfContainer* c : {fromFile, fromMemory}) {
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(tvTcf_EntryCount(c), 3);
    EXPECT_EQ(c->fileSize, bytes.size());
    // A 16-byte header, then 16 bytes for each directory entry, then the names: with three entries
    // the data begins at 64 plus the name block size. The data offsets of the entries count from
    // there.
    EXPECT_EQ(c->dataStart, 16 + 3 * 16 + c->nameBlockSize);
    EXPECT_EQ(c->tableBytes, 3 * 16 + c->nameBlockSize);
    const char* names[] = {"files/one.bin", "files/two.bin", "files/three.bin"};
    const char* contents[] = {"first file", "second", "third and last"};
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_STREQ(tvTcf_EntryName(c, i), names[i]);
      const TcfDirEntry* e = tvTcf_Entry(c, i);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->size, strlen(contents[i]));
      EXPECT_EQ(e->checksum, tcfwriter::Crc32(tcfwriter::AsBytes(contents[i])));
      char buffer[32];
      uint32_t n = tvTcf_Read(c, i, 0, buffer, sizeof buffer);
      EXPECT_EQ(AsText(buffer, n), contents[i]);
    }
    // The first index past the end and a negative one both give null.
    EXPECT_EQ(tvTcf_EntryName(c, 3), nullptr);
    EXPECT_EQ(tvTcf_Entry(c, -1), nullptr);
  }
  EXPECT_NE(fromFile->file, nullptr);
  EXPECT_NE(*fromFile->file, 0);
  // A container mounted from memory has no file handle, which is how the two kinds differ after
  // mounting.
  EXPECT_EQ(fromMemory->file, nullptr);
  tvTcf_Unmount(fromFile);
  tvTcf_Unmount(fromMemory);
  tvTcf_Unmount(nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Tcf, ReadsStayInsideTheirEntry) {
  TcfContainer* c = MountFile(Three().Build());
  // Reads are clipped to the entry. "second" has 6 bytes, so 100 bytes asked for at position 2
  // give the 4 bytes "cond", and position 6 or 5000 gives none. Index 3 and index -1 name no entry
  // and give 0 bytes as well.
  struct Case {
    int32_t index;
    uint32_t position, length;
    std::string got;
  } cases[] = {
      {1, 0, 6, "second"},  {1, 2, 100, "cond"}, {1, 6, 4, ""},   {1, 5000, 4, ""}, {0, 6, 4, "file"},
      {2, 0, 0, ""},        {3, 0, 4, ""},       {-1, 0, 4, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << k.index << " at " << k.position << " for " << k.length);
    char buffer[128];
    uint32_t n = tvTcf_Read(c, k.index, k.position, buffer, k.length);
    EXPECT_EQ(AsText(buffer, n), k.got);
  }
  EXPECT_EQ(tvTcf_Read(nullptr, 0, 0, nullptr, 4), 0u);
  tvTcf_Unmount(c);
}

// An odd-sized name block puts the data area at an odd offset; nothing assumes alignment.
TEST_F(Tcf, AnUnalignedDataAreaReadsTheSame) {
  Layout l = Three().Lay();
  for (char c : std::string("pad")) l.names.push_back(static_cast<uint8_t>(c));
  // The header's name size has to grow with the names, because the start of the data is worked out
  // from it. Header and directory take 64 bytes, so a remainder of 3 comes from the three added
  // bytes alone.
  l.header[2] = static_cast<uint32_t>(l.names.size());
  TcfContainer* c = MountFile(tcfwriter::Write(l));
  ASSERT_EQ(tvTcf_EntryCount(c), 3);
  EXPECT_EQ(c->dataStart % 4, 3u);
  char buffer[32];
  uint32_t n = tvTcf_Read(c, 2, 0, buffer, sizeof buffer);
  EXPECT_EQ(AsText(buffer, n), "third and last");
  tvTcf_Unmount(c);
}

// Damaged containers: each mounts (possibly empty), logs one line and never reads outside.
TEST_F(Tcf, DamagedContainersMountWhatIsSoundAndSayWhy) {
  const Bytes good = Three().Build();
  const std::string nameBytes = std::to_string(Three().Lay().names.size());
  struct Case {
    const char* label;
    std::function<Bytes()> bytes;
    // How many entries must be left after mounting. Faults in the header or directory size leave
    // none, while a bad single entry costs just that entry.
    int32_t entries;
    std::string log;  // empty: no line
  } cases[] = {
      {"empty container", [] { return tcfwriter::Container().Build(); }, 0, ""},
      {"empty file", [] { return Bytes{}; }, 0, "Cant open tcf data.tcf"},
      {"header cut short", [&] { return Bytes(good.begin(), good.begin() + 10); }, 0,
       "tcf data.tcf: header cut short, 10 of 16 bytes"},
      {"directory cut short", [&] { return Bytes(good.begin(), good.begin() + 40); }, 0,
       "tcf data.tcf: 3 entries and " + nameBytes + " name bytes run past the end of its 40 bytes"},
      {"entry count far too large",
       [] {
         Layout l = Three().Lay();
         // At 16 bytes an entry this count needs 0x100000000 bytes, which is 0 in 32 bits. The
         // size check has to be done in wider arithmetic to see that the directory does not fit.
         l.header[1] = 0x10000000;
         return tcfwriter::Write(l);
       },
       0, "tcf data.tcf: 268435456 entries and " + nameBytes + " name bytes run past the end"},
      {"name block far too large",
       [] {
         Layout l = Three().Lay();
         // Added to the 64 bytes before the names, this gives 0x100000030. Cut to 32 bits that
         // would be 48, a size that seems to fit in the file.
         l.header[2] = 0xFFFFFFF0;
         return tcfwriter::Write(l);
       },
       0, "run past the end"},
      {"data of one entry past the end",
       [] {
         Layout l = Three().Lay();
         l.directory[1][1] = 0x7FFFFFF0;
         return tcfwriter::Write(l);
       },
       2, "tcf data.tcf: 1 of 3 entries point outside the file and are left out (first: 1)"},
      {"size of one entry past the end",
       [] {
         Layout l = Three().Lay();
         // The last entry's data ends exactly at the end of the file, so one byte more is enough
         // to have it left out.
         l.directory[2][2] += 1;
         return tcfwriter::Write(l);
       },
       2, "(first: 2)"},
      {"name offsets past the name block",
       [] {
         Layout l = Three().Lay();
         // An offset equal to the block size is the first one outside; the largest 32-bit value
         // tests the other extreme. Entry 1 is left, and the log names the lowest index dropped.
         l.directory[0][0] = static_cast<uint32_t>(l.names.size());
         l.directory[2][0] = 0xFFFFFFFF;
         return tcfwriter::Write(l);
       },
       1, "tcf data.tcf: 2 of 3 entries point outside the file and are left out (first: 0)"},
      {"data cut short at the end", [&] { return Bytes(good.begin(), good.end() - 1); }, 2, "(first: 2)"},
      {"last name without its NUL",
       [] {
         Layout l = Three().Lay();
         // The last name now runs up to the very end of the block. That is no fault: all three
         // entries stay and no line is logged.
         l.names.pop_back();
         l.header[2] -= 1;
         return tcfwriter::Write(l);
       },
       3, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    testkit::LogCapture log;
    Bytes bytes = k.bytes();
    TcfContainer* fromFile = MountFile(bytes);
    // The name is passed along so that both mounts log the same text, which the comparison of the
    // two lines below depends on.
    TcfContainer* fromMemory = tvXFile_MountContainerBytes(bytes.data(), bytes.size(), "data.tcf");
    for (TcfContainer* c : {fromFile, fromMemory}) {
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(tvTcf_EntryCount(c), k.entries);
      // The kept entries close up: with entry 1 of three left out, indices 0 and 1 must both give
      // sound entries.
      for (int32_t i = 0; i < tvTcf_EntryCount(c); ++i) {
        const TcfDirEntry* e = tvTcf_Entry(c, i);
        EXPECT_LT(e->nameOffset, c->nameBlockSize);
        // Summed in 64 bits, since three 32-bit values could wrap and slip under the file size.
        EXPECT_LE(static_cast<uint64_t>(c->dataStart) + e->dataOffset + e->size, bytes.size());
      }
    }
    auto lines = log.Lines();
    if (!k.log.empty()) {
      // One line for each of the two mounts; the assertion also guards the indexing that follows.
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_NE(lines[0].find(k.log), std::string::npos) << lines[0];
      EXPECT_EQ(lines[0], lines[1]);
    } else {
      EXPECT_TRUE(lines.empty());
    }
    // The table takes what was kept.
    tvXFile_AllocTable(tvTcf_EntryCount(fromFile));
    EXPECT_EQ(tvXFile_AddContainer(fromFile), k.entries);
    EXPECT_EQ(tvFileTable.count, k.entries);
    // This container was added to the file table and leaves through the table's own unmount; the
    // one from memory was never added.
    tvXFile_UnmountContainer(fromFile);
    tvTcf_Unmount(fromMemory);
  }
}

TEST_F(Tcf, AMissingContainerLeavesTheTableEmpty) {
  testkit::LogCapture log;
  TcfContainer* c = tvXFile_MountContainer("data.tcf");
  // A file that is not there still gives a container, just one without entries, so adding it to
  // the table is valid and adds 0.
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(tvTcf_EntryCount(c), 0);
  EXPECT_EQ(c->file, nullptr);
  EXPECT_TRUE(log.Contains("Cant open tcf data.tcf"));
  tvXFile_AllocTable(0);
  EXPECT_EQ(tvXFile_AddContainer(c), 0);
  EXPECT_EQ(tvFileTable.count, 0);
  tvTcf_Unmount(c);
  // An empty name gives a container with no entries and no file, quietly.
  log.Clear();
  c = tvXFile_MountContainer("");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(tvTcf_EntryCount(c), 0);
  EXPECT_TRUE(log.Lines().empty());
  tvTcf_Unmount(c);
  EXPECT_EQ(tvTcf_EntryCount(nullptr), 0);
}

// Names are compared after folding case, so the first and third entries share one name. Both keep
// their place in the table, giving a count of 3, and the lookup settles on index 2, whose content
// is "newer".
TEST_F(Tcf, TheLaterOfTwoEqualNamesIsTheOneFound) {
  tcfwriter::Container c;
  c.AddFile("files/same.bin", tcfwriter::AsBytes("older"));
  c.AddFile("files/other.bin", tcfwriter::AsBytes("x"));
  c.AddFile("FILES/SAME.BIN", tcfwriter::AsBytes("newer"));
  TcfContainer* mounted = MountFile(c.Build());
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  testkit::LogCapture log;
  EXPECT_EQ(tvXFile_AddContainer(mounted), 3);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(tvFileTable.count, 3);
  int32_t found = tvXFile_FindIndex("files/same.bin");
  EXPECT_EQ(found, 2);
  uint32_t size = 0;
  void* block = tvXFile_NewAlloc("Files/Same.bin", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(AsText(block, size), "newer");
  tvMem_Free(block);
  tvXFile_UnmountContainer(mounted);
}

// The container file changes under a mounted container: reads say how much they got.
TEST_F(Tcf, AContainerFileCutShortAfterMountingGivesShortReads) {
  tcfwriter::Container c;
  c.AddFile("files/a.bin", Bytes(100, 'a'));
  c.AddText("files/b.txt", std::string(500, 'b'));
  Bytes bytes = c.Build();
  TcfContainer* mounted = MountFile(bytes);
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  tvFileTable.mounted[0] = mounted;
  // Leaves 60 bytes of data: a.bin keeps 60 of its 100 bytes, and b.txt, which is stored after it,
  // keeps none. The mounted directory still holds the old sizes.
  fs::resize_file(root / "bundle" / "data.tcf", mounted->dataStart + 60);

  FileHandle h;
  ASSERT_EQ(tvXFile_OpenRead("files/a.bin", &h), 1);
  char buffer[100];
  EXPECT_EQ(tvXFile_ReadAt(&h, buffer, 100), 60u);
  // The position moves by what was really read, so the next read starts at 60 and gets 0.
  EXPECT_EQ(h.position, 60u);
  EXPECT_EQ(tvXFile_ReadAt(&h, buffer, 100), 0u);
  tvXFile_Close(&h);

  testkit::LogCapture log;
  // A short read is refused even with this setting at 0.
  tvSettings.fileCheck = 0.0f;
  // Starts at 1 so that the 0 expected below shows the failed call wrote it. The caller gets null,
  // not a partly filled block.
  uint32_t size = 1;
  EXPECT_EQ(tvXFile_NewAlloc("files/a.bin", &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(log.Contains("NEWFILEALLOC files/a.bin: read 60 of 100 bytes"));
  EXPECT_EQ(tvXFile_NewAlloc("files/b.txt", &size), nullptr);
  EXPECT_TRUE(log.Contains("NEWFILEALLOC files/b.txt: read 0 of"));
  tvXFile_UnmountContainer(mounted);
}

}  // namespace
