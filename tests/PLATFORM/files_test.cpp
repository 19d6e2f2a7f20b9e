/*
 * Covers file access by the game: lookup, writing, seeking, listing, deletion and whole-file loads
 * and saves. The fixture lays out a bundle and a separate documents folder side by side under one
 * root, with one more file outside both. Reads try the bundle first and then documents, while
 * writes and deletions touch documents only. Most tests go through the Plat calls, some use
 * cMacFile directly, and results on disk are checked with plain streams, so an error in the tested
 * layer cannot hide itself.
 */
#include "platformfixture.h"

#include "HOST/disk.h"
#include "HOST/paths.h"
#include "engine/plat.h"
#include "IPH/IOSClasses/cMacFile.h"
#include "engine/mem.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace platformtest {
namespace {

namespace fs = std::filesystem;

class PlatformFiles : public PlatformTest {
 protected:
  // Documents is moved one level down to docs, which leaves root/outside.txt reachable only by
  // climbing out. The two copies of both.txt differ in length, 11 bytes against 15, so a size
  // alone tells which one was used.
  void SetUp() override {
    PlatformTest::SetUp();
    testkit::InitEngineServices();
    root = documents;
    bundle = root + "/bundle";
    docs = root + "/docs";
    fs::create_directories(bundle);
    fs::create_directories(docs);
    host::Paths_SetBundle(bundle);
    host::Paths_SetDocuments(docs);
    Put(bundle + "/both.txt", "from bundle");
    Put(docs + "/both.txt", "from documents!");
    Put(bundle + "/sub/deep.txt", "deep");
    Put(docs + "/saved.txt", "saved");
    Put(docs + "/empty.bin", "");
    Put(root + "/outside.txt", "outside");
  }
  static void Put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Gives an empty string for a missing file as well as for an empty one.
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The whole file through a read handle; "<none>" when it does not open.
  static std::string ReadAll(const std::string& name) {
    PlatFileHandle handle = 0;
    if (!Plat_FileOpenRead(name.c_str(), &handle)) return "<none>";
    std::string out(64, '\0');
    // Trimming to the count read makes an empty file come back as an empty string, distinct from
    // the marker for a failed open. Content past 64 bytes would be left out.
    out.resize(static_cast<size_t>(Plat_FileRead(&handle, out.data(), 64)));
    Plat_FileClose(&handle);
    // Closing must also zero the caller's handle, so it cannot be used again by mistake.
    EXPECT_EQ(handle, 0);
    return out;
  }
  std::vector<std::string> List(const char* prefix) {
    char* block = nullptr;
    // Names come back in one block of 512-byte slots, so name i starts at i * 512. The block is
    // not null even when nothing matches, and the caller releases it with tvMem_Free.
    int count = prefix ? Plat_FileListWritable(&block, prefix) : Plat_FileListLocal(&block);
    EXPECT_NE(block, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.emplace_back(block + i * 512);
    tvMem_Free(block);
    return names;
  }

  std::string root, bundle, docs;
};

TEST_F(PlatformFiles, ReadingLooksInTheBundleThenDocumentsAndNeverOutside) {
  struct Case {
    std::string name;
    std::string content;  // "<none>": not found
    int64_t size;
    int find;  // findFile skips the name-as-path step
    int64_t documentsSize;  // of the documents folder's file alone, by relative name only
  } cases[] = {
      {"both.txt", "from bundle", 11, 1, 15},
      {"saved.txt", "saved", 5, 1, 5},
      {"sub/deep.txt", "deep", 4, 1, 0},
      {"empty.bin", "", 0, 1, 0},
      {bundle + "/both.txt", "from bundle", 11, 0, 0},
      {docs + "/saved.txt", "saved", 5, 0, 0},
      {"missing.txt", "<none>", 0, 0, 0},
      {"sub", "<none>", 0, 0, 0},  // a folder is no file
      {"", "<none>", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.name), c.content);
    EXPECT_EQ(Plat_FileSize(c.name.c_str()), c.size);
    // The size is 0 for both an empty and a missing file, so only the existence check tells them
    // apart.
    EXPECT_EQ(Plat_FileExists(c.name.c_str()), c.content != "<none>");
    EXPECT_EQ(Plat_FileFind(c.name.c_str()), c.find);
    EXPECT_EQ(Plat_FileSizeWritable(c.name.c_str()), c.documentsSize);
  }
}

TEST_F(PlatformFiles, NamesThatLeadOutOfTheAppFoldersAreRefusedWithALogLine) {
  // The second name enters sub, leaves it and then climbs once more, so counting the net depth
  // matters. The absolute names cover a path beside the app folders, one that starts inside the
  // bundle and climbs out, and a system file.
  const std::string names[] = {
      "../outside.txt",      "sub/../../outside.txt",    "..",
      root + "/outside.txt", bundle + "/../outside.txt", "/etc/hostname",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    testkit::LogCapture log;
    EXPECT_EQ(Plat_FileExists(name.c_str()), 0);
    EXPECT_EQ(Plat_FileSize(name.c_str()), 0);
    char path[512];
    EXPECT_EQ(Plat_FileGetFullPath(name.c_str(), path, sizeof path), 0);
    // A refusal must also write an empty string, because path was never initialised here.
    EXPECT_STREQ(path, "");
    PlatFileHandle handle = 0;
    EXPECT_EQ(Plat_FileOpenWrite(name.c_str(), &handle), 0);
    Plat_FileDelete(name.c_str());
    Plat_FileMakeDir((name + "/made").c_str());
    // Six calls above use the name or a path below it, and at least five must log a refusal.
    EXPECT_GE(log.Count("name refused"), 5);
  }
  EXPECT_EQ(Get(root + "/outside.txt"), "outside");
  EXPECT_FALSE(fs::exists(root + "/made"));
}

TEST_F(PlatformFiles, WritingGoesToDocumentsTruncatesAndMarksTheFile) {
  // The shorter text comes second on purpose: without truncation the file would end up as
  // "secondand longer".
  for (const char* content : {"first and longer", "second"}) {
    PlatFileHandle handle = 0;
    ASSERT_EQ(Plat_FileOpenWrite("both.txt", &handle), 1);
    EXPECT_EQ(Plat_FileWrite(&handle, content, static_cast<int64_t>(strlen(content))),
              static_cast<int64_t>(strlen(content)));
    Plat_FileClose(&handle);
    EXPECT_EQ(Get(docs + "/both.txt"), content);
  }
  EXPECT_EQ(Get(bundle + "/both.txt"), "from bundle");
  EXPECT_TRUE(host::Backup_IsExcluded(docs + "/both.txt"));
  PlatFileHandle handle = 0;
  EXPECT_EQ(Plat_FileOpenWrite("nofolder/x.txt", &handle), 0);  // folders are the caller's to make
  // A backslash counts as a separator, the missing parent folders are made in one call, and the
  // trailing slash is harmless.
  Plat_FileMakeDir("made\\in/parts/");
  EXPECT_TRUE(fs::is_directory(docs + "/made/in/parts"));
}

TEST_F(PlatformFiles, SeekOriginsAndReadsPastTheEnd) {
  cMacFile::Handle h = cMacFile::openFile("both.txt");  // "from bundle", 11 bytes
  ASSERT_NE(h, 0);
  char buf[16] = {};
  struct Step {
    int64_t offset;
    int origin;
    int64_t answer;
    // Origins 0, 1 and 2 count from the start, the current position and the end. Only the seek to
    // the end answers with a position, 11. The third step moves from 11 to 14, where nothing can
    // be read. After "from" the position is 4, and the unknown origin 7 leaves it there, so " bun"
    // follows. The last step stays at 8 and reads the three bytes left.
    std::string next;  // the next 4 bytes read
  } steps[] = {{5, 0, 0, "bund"}, {0, 2, 11, ""},    {3, 1, 0, ""},
               {0, 0, 0, "from"}, {1, 7, 0, " bun"}, {-4, 0, 0, "dle"}};  // a negative offset stays put
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.offset) + "@" + std::to_string(s.origin));
    EXPECT_EQ(cMacFile::seekFile(h, s.offset, s.origin), s.answer);
    int64_t n = cMacFile::readFile(buf, 4, h);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), s.next);
  }
  cMacFile::closeFile(h);
  // A zero handle stands for no file: reading gives 0 bytes and closing does nothing harmful.
  PlatFileHandle none = 0;
  EXPECT_EQ(Plat_FileRead(&none, buf, 4), 0);
  Plat_FileClose(&none);
}

TEST_F(PlatformFiles, ListingMatchesEightCharactersInAnyCasePerCall) {
  for (const char* name : {"localf__one", "LOCALF__two", "localf_x", "abc", "ABC", "abcd", "other"})
    Put(docs + "/" + name, "x");
  const std::string longName(300, 'l');
  struct Case {
    const char* prefix;  // null: the local-file listing
    std::vector<std::string> names;
  } cases[] = {
      {nullptr, {"LOCALF__two", "localf__one"}},
      {"LocalF__anything", {"LOCALF__two", "localf__one"}},
      {"abc", {"ABC", "abc"}},
      {"zzz", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(List(c.prefix), c.names) << (c.prefix ? c.prefix : "local");
  // Listings on two threads at once each see their own names.
  std::vector<std::string> a, b;
  std::thread t1([&] {
    for (int i = 0; i < 50; ++i) a = List(nullptr);
  });
  std::thread t2([&] {
    for (int i = 0; i < 50; ++i) b = List("abc");
  });
  // Both threads must have ended before a and b are read, since each thread keeps assigning its
  // own vector.
  t1.join();
  t2.join();
  EXPECT_EQ(a, cases[0].names);
  EXPECT_EQ(b, cases[2].names);
}

TEST_F(PlatformFiles, DeletingWorksInDocumentsOnly) {
  Put(docs + "/folder/inner.txt", "x");
  Plat_FileDelete("both.txt");
  Plat_FileDelete("sub/deep.txt");  // bundle only
  // The folder goes together with the file inside it.
  Plat_FileDelete("folder");
  // This names the documents folder itself, which must survive; saved.txt proves it below.
  Plat_FileDelete(".");
  Plat_FileDelete("missing.txt");
  // With the documents copy gone the name still resolves, now to the bundle.
  EXPECT_EQ(ReadAll("both.txt"), "from bundle");
  EXPECT_FALSE(fs::exists(docs + "/both.txt"));
  EXPECT_TRUE(fs::exists(bundle + "/sub/deep.txt"));
  EXPECT_FALSE(fs::exists(docs + "/folder"));
  EXPECT_TRUE(fs::exists(docs + "/saved.txt"));
}

TEST_F(PlatformFiles, WholeFileLoadsAndSavesAndFullPaths) {
  int64_t length = 0;
  // With no buffer given, loadFile allocates one that the caller releases with free, not
  // tvMem_Free.
  void* data = cMacFile::loadFile("both.txt", nullptr, 0, &length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(data), static_cast<size_t>(length)), "from bundle");
  free(data);
  char small[4] = {'k', 'e', 'e', 'p'};
  // The 11 bytes do not fit in 4, so the buffer comes back untouched with length 0. A missing file
  // gives null and -1 instead.
  EXPECT_EQ(cMacFile::loadFile("both.txt", small, sizeof small, &length), small);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(std::string(small, 4), "keep");
  EXPECT_EQ(cMacFile::loadFile("missing.txt", nullptr, 0, &length), nullptr);
  EXPECT_EQ(length, -1);

  EXPECT_EQ(cMacFile::saveFile("receipts", "abc", 3), 1);
  EXPECT_EQ(cMacFile::saveFile("receipts", "de", 2), 1);
  EXPECT_EQ(Get(docs + "/receipts"), "de");
  EXPECT_EQ(cMacFile::saveFile("../receipts", "de", 2), 0);
  // Makes sure the loop below has entries to look at, as it would pass on an empty folder.
  EXPECT_EQ(fs::directory_iterator(docs) != fs::directory_iterator(), true);
  for (const auto& entry : fs::directory_iterator(docs))  // no temporaries left behind
    EXPECT_EQ(entry.path().filename().string().find(".XXXXXX"), std::string::npos);

  const std::string slot(5000, 's');
  // Nothing in the test makes the saves folder, so Plat_SaveFile has to create it, unlike
  // Plat_FileOpenWrite.
  EXPECT_EQ(Plat_SaveFile("saves/slot1.dat", slot.data(), static_cast<int64_t>(slot.size())), 1);
  EXPECT_EQ(Get(docs + "/saves/slot1.dat"), slot);
  EXPECT_EQ(Plat_SaveFile("saves/none.dat", "", 0), 1);
  EXPECT_EQ(Plat_SaveFile("../saves.dat", "x", 1), 0);
  EXPECT_FALSE(fs::exists(root + "/saves.dat"));

  std::string full = bundle + "/both.txt";
  // One buffer has room for the terminator and the other is a single byte short, which must fail
  // with an empty string and not a cut path.
  std::vector<char> fits(full.size() + 1), tight(full.size());
  EXPECT_EQ(Plat_FileGetFullPath("both.txt", fits.data(), fits.size()), 1);
  EXPECT_EQ(std::string(fits.data()), full);
  EXPECT_EQ(Plat_FileGetFullPath("both.txt", tight.data(), tight.size()), 0);
  EXPECT_EQ(tight[0], 0);
}

}  // namespace
}  // namespace platformtest
