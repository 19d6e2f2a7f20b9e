/*
 * Tests the engine's file layer, from the table of known names down to the bytes of a loaded file.
 * Most tests build a container in memory, mount it as start-up does, and then look up, open, read
 * or load entries by name; others add entries directly or place files in the documents and bundle
 * folders. An entry's kind decides where its bytes come from: the mounted container or an update
 * pack. The file table, its failure record and the settings are globals shared by all calls, so
 * some tests reset them before measuring. Loaded blocks belong to the caller and are freed here.
 */
#include "engine/xfile.h"

#include "engine/doc.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/loader.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/sys.h"
#include "HOST/paths.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/xfilefixture.h"
#include "testkit/sandbox.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tcfwriter::Bytes;

class XFile : public testkit::XFileFixture {};

TEST_F(XFile, ContainerFilesAreFoundByAnyCaseAndLoadedWhole) {
  testkit::LogCapture log;
  MountAsStartUp(Sample());
  ASSERT_EQ(tvFileTable.count, 5);
  // Queries differ from the entry names in case and slashes; the lookup has to bring both to one
  // form. The content column is what the load returns after unpacking, whichever way the file was
  // stored.
  struct Case {
    const char* query;
    const char* entry;
    std::string content;  // unpacked
  } cases[] = {
      {"mainfile.txt", "mainfile.txt", kMainFile},
      {"MainFile.TXT", "mainfile.txt", kMainFile},
      {"LANGUAGE.txt", "language.txt", kLanguage},  // LZMA block
      {"Files\\Tex\\A.PNG", "files/tex/a.png", AsText(kIcon.data(), static_cast<uint32_t>(kIcon.size()))},
      {"files/tex/cache/icons/B.tga", "files/tex/cache/icons/b.tga", std::string(300, '\xAB')},
      {"FILES/GUI/MAIN.T3G", "files/gui/main.t3g", "gui definition bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    int32_t i = tvXFile_FindIndex(c.query);
    ASSERT_GE(i, 0);
    EXPECT_STREQ(tvXFile_EntryName(i), c.entry);
    // The pointer form must give the very slot that the index names, not a copy, because other
    // tests change entries through it.
    EXPECT_EQ(tvXFile_FindEntry(c.query), &tvFileTable.entries[i]);
    EXPECT_TRUE(tvXFile_Exists(c.query));
    EXPECT_EQ(tvFileTable.entries[i].kind, kFileInContainer);
    uint32_t size = 0;
    void* block = tvXFile_NewAlloc(c.query, &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(AsText(block, size), c.content);
    // Four zero bytes follow, so texts end in a NUL.
    const auto* tail = static_cast<const uint8_t*>(block) + size;
    EXPECT_EQ(tail[0] | tail[1] | tail[2] | tail[3], 0);
    tvMem_Free(block);
  }
  // The streamed part is evaluated only when the check fails, so Lines()[0] is not read from an
  // empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
  // The stored size: packed files with their head.
  EXPECT_EQ(tvXFile_Size("files/tex/a.png"), kIcon.size());
  // Because this is the stored size, it does not tell how large a loaded block will be; NewAlloc
  // reports that through its own parameter.
  EXPECT_EQ(tvXFile_Size("mainfile.txt"), Sample().Stored(0).size());
}

TEST_F(XFile, ReadsAtOffsetsStopAtTheFileEnd) {
  tcfwriter::Container c;
  c.AddFile("files/a.bin", tcfwriter::AsBytes("0123456789"));
  // Placed after the first file so that a read running past its end would show up as foreign
  // bytes.
  c.AddFile("files/b.bin", tcfwriter::AsBytes("NEIGHBOUR"));
  MountAsStartUp(c);
  FileHandle h;
  ASSERT_EQ(tvXFile_OpenRead("FILES/A.BIN", &h), 1);
  // The file has ten bytes. Seek 8 with length 10 delivers "89" and leaves the position at 10.
  // Seeking to 25 is accepted, but the read there gives nothing and the position stays at 25.
  struct Case {
    uint32_t seek, length;
    std::string got;  // a short read reports its own count
  } cases[] = {{0, 4, "0123"}, {4, 3, "456"}, {8, 10, "89"}, {10, 5, ""}, {25, 1, ""}, {0, 10, "0123456789"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "seek " << k.seek << " length " << k.length);
    EXPECT_EQ(tvXFile_Seek(&h, k.seek), 0);
    char buffer[32] = {};
    uint32_t n = tvXFile_ReadAt(&h, buffer, k.length);
    EXPECT_EQ(AsText(buffer, n), k.got);
    EXPECT_EQ(h.position, k.seek + n);
  }
  // Reads continue where the last one ended.
  tvXFile_Seek(&h, 0);
  char a[3], b[3];
  ASSERT_EQ(tvXFile_ReadAt(&h, a, 3), 3u);
  ASSERT_EQ(tvXFile_ReadAt(&h, b, 3), 3u);
  EXPECT_EQ(AsText(b, 3), "345");
  tvXFile_Close(&h);
  EXPECT_EQ(h.container, nullptr);
  EXPECT_EQ(h.containerIndex, -1);
  // A closed handle can still be passed to a read, which then reports 0 bytes.
  EXPECT_EQ(tvXFile_ReadAt(&h, a, 3), 0u);
}

TEST_F(XFile, NamesNotInTheBuildAreLoggedAndYieldNothing) {
  MountAsStartUp(Sample());
  testkit::LogCapture log;
  FileHandle h;
  // Starts at a value other than 0, to prove that a failed load writes the size.
  uint32_t size = 99;
  EXPECT_EQ(tvXFile_FindIndex("files/none.txt"), -1);
  EXPECT_EQ(tvXFile_FindEntry("files/none.txt"), nullptr);
  EXPECT_FALSE(tvXFile_Exists("files/none.txt"));
  EXPECT_EQ(tvXFile_Size("files/none.txt"), 0u);
  EXPECT_EQ(tvXFile_OpenRead("files/none.txt", &h), 0);
  EXPECT_EQ(tvXFile_NewAlloc("files/none.txt", &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(tvXFile_NewAlloc(nullptr, &size), nullptr);
  // Four lines for eight calls: FindIndex, FindEntry and Exists stay silent, so callers can probe
  // for a name without filling the log. The rest report in call order.
  const char* expected[] = {"Asking for filesize of files/none.txt, not in build",
                            "BUILDOPENREAD Asking for file files/none.txt, not in build",
                            "NEWFILEALLOC Asking for file files/none.txt, not in build",
                            "NEWFILEALLOC Asking for file (null), not in build"};
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
  // A name too long for a lookup is not in the build either.
  EXPECT_EQ(tvXFile_FindIndex(std::string(600, 'a').c_str()), -1);
  EXPECT_EQ(tvXFile_EntryName(-1), nullptr);
  // The count itself is the first index out of range.
  EXPECT_EQ(tvXFile_EntryName(tvFileTable.count), nullptr);
}

TEST_F(XFile, AddingFollowsTheDuplicateShadowAndUserRules) {
  MountAsStartUp(Sample());
  testkit::LogCapture log;
  int32_t inContainer = tvXFile_FindIndex("files/tex/a.png");
  // Three outcomes are told apart: added, refused with a log line, and skipped in silence, as for
  // names whose last part starts with #user. Backslashes are turned before the path check, which
  // is why "c:\x.txt" is logged with a forward slash. Only a whole ".." component is refused, so
  // "files/..a/ok..txt" passes.
  struct Case {
    const char* name;
    bool added;
    const char* log;
  } cases[] = {
      // A pack entry shadows the container's and wins later lookups.
      {"FILES/TEX/A.PNG", true, nullptr},
      // A second entry outside a container is refused; the first stays.
      {"files/tex/a.png", false, "File duplicated, error !"},
      {"files/new.txt", true, nullptr},
      {"files\\NEW.txt", false, "File duplicated, error !"},
      {"files/tex/#user123.png", false, nullptr},
      {"Files/Tex/#USER.tga", false, nullptr},
      {"../escape.txt", false, "Refused file name ../escape.txt"},
      {"files/../../etc/passwd", false, "Refused file name files/../../etc/passwd"},
      {"/etc/passwd", false, "Refused file name /etc/passwd"},
      {"c:\\x.txt", false, "Refused file name c:/x.txt"},
      {"files/..a/ok..txt", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // Rows build on one another: the second is a duplicate only because the first was added. The
    // count is therefore compared with its value just before the call.
    int32_t before = tvFileTable.count;
    int32_t index = tvXFile_AddEntry(kFileInPack, nullptr, 0, c.name, 10);
    EXPECT_EQ(index >= 0, c.added);
    EXPECT_EQ(tvFileTable.count, before + (c.added ? 1 : 0));
    if (c.log) EXPECT_TRUE(log.Contains(c.log));
    else EXPECT_TRUE(log.Lines().empty());
  }
  int32_t shadow = tvXFile_FindIndex("files/tex/a.png");
  // The container's entry keeps its slot and the new one gets another index, so an index held from
  // before still names the old entry.
  EXPECT_NE(shadow, inContainer);
  EXPECT_EQ(tvFileTable.entries[shadow].kind, kFileInPack);
  EXPECT_EQ(tvFileTable.entries[shadow].containerIndex, 0);
  EXPECT_EQ(tvXFile_FindIndex("files/tex/#user123.png"), -1);
  // Names outside a container are copied in normal form.
  EXPECT_STREQ(tvXFile_EntryName(shadow), "files/tex/a.png");
}

TEST_F(XFile, TheTableRefusesEntriesBeyondItsCapacity) {
  testkit::LogCapture log;
  tvXFile_AllocTable(2);
  EXPECT_EQ(tvXFile_AddEntry(kFileInPack, nullptr, -1, "a.txt", 1), 0);
  EXPECT_EQ(tvXFile_AddEntry(kFileInPack, nullptr, -1, "b.txt", 1), 1);
  // Indexes are handed out in order from 0, and a full table answers -1 without growing.
  EXPECT_EQ(tvXFile_AddEntry(kFileInPack, nullptr, -1, "c.txt", 1), -1);
  EXPECT_TRUE(log.Contains("Too many files"));
  EXPECT_EQ(tvFileTable.count, 2);
  tvXFile_ResetTable();
  EXPECT_EQ(tvFileTable.count, 0);
  // After the reset there is no entry array at all, so the lookups below must cope with a missing
  // table, not just an empty one.
  EXPECT_EQ(tvFileTable.entries, nullptr);
  EXPECT_EQ(tvXFile_FindIndex("a.txt"), -1);
  EXPECT_FALSE(tvXFile_Exists("a.txt"));
}

TEST_F(XFile, ManyEntriesAreAllFoundInTheirBuckets) {
  constexpr int32_t kCount = 3000;
  tvXFile_AllocTable(kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    std::string name = "files/dir" + std::to_string(i % 7) + "/name" + std::to_string(i) + ".bin";
    ASSERT_EQ(tvXFile_AddEntry(kFileInPack, nullptr, -1, name.c_str(), 1), i);
  }
  // Going backwards, each new name differs from the one looked up before it, so the cached index
  // cannot answer and the buckets are searched.
  for (int32_t i = kCount - 1; i >= 0; --i) {
    std::string name = "FILES/DIR" + std::to_string(i % 7) + "/NAME" + std::to_string(i) + ".BIN";
    ASSERT_EQ(tvXFile_FindIndex(name.c_str()), i);
    // A second lookup of the same name is answered by the cache.
    ASSERT_EQ(tvXFile_FindIndex(name.c_str()), i);
    ASSERT_EQ(tvFileTable.cache.load(), i);
  }
}

// Loads that fail: (how the file is damaged, whether checking is on) -> result.
TEST_F(XFile, FailedLoadsAreRetriedOnlyWhenChecking) {
  const std::string text = "some text of the build";
  Bytes packed = tcfwriter::PackedFile(tcfwriter::AsBytes(text));
  // Drops the last 6 bytes of the packed stream while the head still states the full size.
  Bytes cutStream(packed.begin(), packed.end() - 6);
  Bytes statesMore = packed;
  // The stated size starts at byte 4, low byte first. The text has 22 bytes, so this makes it 27
  // without a carry.
  statesMore[4] += 5;  // stated size 5 bytes above the real one
  Bytes statesHuge = packed;
  // Byte 7 is the top byte of the size, which becomes 0x7F000016, just under 2 GiB.
  statesHuge[7] = 0x7F;
  // Five bytes end inside the size field, so the head cannot be read in full.
  Bytes headOnly(packed.begin(), packed.begin() + 5);
  // With checking on, a bad checksum or a wrong size fails the load after three attempts and is
  // recorded. With checking off there is one attempt and no record, and both faults are let
  // through. Files ending in .t3g also pass with either fault, but not with a cut stream: that
  // fails in every mode, since the text cannot be completed.
  struct Case {
    const char* label;
    const char* name;
    Bytes stored;
    uint32_t checksumXor;  // applied to the true checksum; 0 keeps it right
    float check;
    bool loads;
    int32_t error;  // recorded in the failure globals (0: nothing recorded)
    int attempts;
  } cases[] = {
      {"right checksum", "files/a.txt", packed, 0, 1.0f, true, 0, 1},
      {"wrong checksum", "files/a.txt", packed, 1, 1.0f, false, kFileErrChecksum, 3},
      {"wrong checksum, not checking", "files/a.txt", packed, 1, 0.0f, true, 0, 1},
      {"gui file, wrong checksum", "files/a.t3g", packed, 1, 1.0f, true, 0, 1},
      {"states more than it holds", "files/a.txt", statesMore, 0, 1.0f, false, kFileErrUnpack, 3},
      {"states more, not checking", "files/a.txt", statesMore, 0, 0.0f, true, 0, 1},
      {"gui file states more", "files/a.t3g", statesMore, 0, 1.0f, true, 0, 1},
      {"stream cut short", "files/a.txt", cutStream, 0, 1.0f, false, kFileErrUnpack, 3},
      {"stream cut short, not checking", "files/a.txt", cutStream, 0, 0.0f, false, 0, 1},
      {"gui file cut short", "files/a.t3g", cutStream, 0, 1.0f, false, kFileErrUnpack, 3},
      {"states 2 GiB", "files/a.xml", statesHuge, 0, 1.0f, false, kFileErrUnpack, 3},
      {"shorter than its head", "files/a.bsh", headOnly, 0, 1.0f, false, kFileErrUnpack, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tcfwriter::Container container;
    container.AddStored(c.name, c.stored);
    MountAsStartUp(container);
    FileEntry* e = tvXFile_FindEntry(c.name);
    ASSERT_NE(e, nullptr);
    // Checksums come from the manifest; the test plays its part.
    e->checksum = tcfwriter::Crc32(c.stored) ^ c.checksumXor;
    tvSettings.fileCheck = c.check;
    // The failure globals keep the last failure, so they are put back to "none" before each case.
    tvFileTable.failedIndex = -1.0f;
    tvFileTable.failedError = 0.0f;
    testkit::LogCapture log;
    auto start = std::chrono::steady_clock::now();
    uint32_t size = 77;
    void* block = tvXFile_NewAlloc(c.name, &size);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(block != nullptr, c.loads);
    if (block) {
      EXPECT_EQ(AsText(block, static_cast<uint32_t>(text.size())), text);
      // When the head states 27 bytes and only 22 come out, the reported size is the 22 really
      // unpacked.
      EXPECT_EQ(size, text.size());
      EXPECT_TRUE(log.Lines().empty());
    } else {
      EXPECT_EQ(size, 0u);
      // One line per failed load, not one per attempt.
      EXPECT_EQ(log.Count("NEWFILEALLOC files/a."), 1);
    }
    // Also reached with a null block after a failed load.
    tvMem_Free(block);
    // Two 20 ms pauses between three attempts; one attempt has none (the bound leaves
    // room for a loaded machine).
    if (c.attempts == 3) EXPECT_GE(ms, 40);
    else EXPECT_LT(ms, 40);
    EXPECT_EQ(tvFileTable.failedError.load(), static_cast<float>(c.error));
    // The record holds the entry's position in the table, stored as a float.
    EXPECT_EQ(tvFileTable.failedIndex.load(), c.error ? static_cast<float>(e - tvFileTable.entries) : -1.0f);
    // Empties the table before the next case mounts its own container; e must not be used after
    // this.
    tvXFile_UnmountContainer(tvFileTable.mounted[0]);
  }
}

TEST_F(XFile, UpdatePackFilesAreReadAtTheirOffset) {
  MountAsStartUp(Sample());
  const std::string newer = "a newer main file";
  Bytes packedNewer = tcfwriter::PackedFile(tcfwriter::AsBytes(newer));
  const std::string before = "OTHER FILE BYTES";
  uint32_t offset = static_cast<uint32_t>(before.size());
  // The wanted file sits between foreign bytes: 16 before it, which is its offset, and "TAIL"
  // after it. Reading from the wrong place or too far would change the result.
  Bytes pack = tcfwriter::AsBytes(before + std::string(packedNewer.begin(), packedNewer.end()) + "TAIL");
  WriteDocuments("update__x003-007.bin", pack);

  // As the manifest apply does: the changed file now reads from its pack.
  FileEntry* e = tvXFile_FindEntry("mainfile.txt");
  ASSERT_NE(e, nullptr);
  // The pack's file name is formed from these two numbers with three digits each, so 3 and 7 lead
  // to update__x003-007.bin.
  e->kind = kFileInPack;
  e->packNumber = 3;
  e->packIndex = 7;
  e->packOffset = offset;
  // Size and checksum describe the packed bytes as they lie in the pack, not the unpacked text.
  e->size = static_cast<uint32_t>(packedNewer.size());
  e->checksum = tcfwriter::Crc32(packedNewer);
  uint32_t size = 0;
  void* block = tvXFile_NewAlloc("MAINFILE.TXT", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(AsText(block, size), newer);
  tvMem_Free(block);

  FileHandle h;
  ASSERT_EQ(tvXFile_OpenRead("mainfile.txt", &h), 1);
  // A handle has one source: for a pack entry the container stays null and packFile is set.
  EXPECT_EQ(h.container, nullptr);
  EXPECT_NE(h.packFile, 0);
  char buffer[64];
  // The position counts from the start of this file, not of the pack, so the handle has to add the
  // pack offset itself.
  tvXFile_Seek(&h, e->size - 2);
  // The pack's next bytes belong to another file: the read stops at this one's end.
  EXPECT_EQ(tvXFile_ReadAt(&h, buffer, 10), 2u);
  EXPECT_EQ(AsText(buffer, 2), AsText(packedNewer.data() + packedNewer.size() - 2, 2));
  tvXFile_Close(&h);
  EXPECT_EQ(h.packFile, 0);
  EXPECT_EQ(tvXFile_Size("mainfile.txt"), packedNewer.size());

  // A pack that cannot be opened fails the load instead of handing on an unread block.
  e->packIndex = 8;
  testkit::LogCapture log;
  EXPECT_EQ(tvXFile_OpenRead("mainfile.txt", &h), 0);
  // With checking off the load makes a single attempt. The two log lines counted below are then
  // one from OpenRead and one from NewAlloc.
  tvSettings.fileCheck = 0.0f;
  e->checksum = 0;
  EXPECT_EQ(tvXFile_NewAlloc("mainfile.txt", &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(log.Count("Update pack update__x003-008.bin of mainfile.txt cannot be opened"), 2);
  EXPECT_TRUE(log.Contains("NEWFILEALLOC mainfile.txt: cannot be opened"));

  // A pack entry of size 0 takes its size from the local copy's name.
  int32_t local = tvXFile_AddEntry(kFileInPack, nullptr, -1, "files/Music/Theme.mp3", 0);
  ASSERT_GE(local, 0);
  WriteDocuments("update___files___music___theme.mp3", Bytes(1234, 1));
  EXPECT_EQ(tvXFile_Size("files/music/theme.mp3"), 1234u);
}

// A document read straight into its slot: a documents file (what the server sent) before
// the build's file of the same name, a build file unpacked, and the text taken as
// tvDoc_LoadText takes it. Documents names keep their case; the build's are looked up in any.
TEST_F(XFile, DocumentsLoadStraightIntoTheirSlot) {
  MountAsStartUp(Sample());
  WriteDocuments("mainFile.txt", tcfwriter::AsBytes(R"({"x": "from the documents folder"})"));
  // The leading byte order mark has to be dropped before parsing, and the &lt; and &gt; escapes
  // come out as plain characters in the slot's text.
  const std::string bomText = std::string("\xEF\xBB\xBF") + R"({"a": "&lt;b&gt;"})";
  WriteDocuments("bom.txt", tcfwriter::AsBytes(bomText));
  // A complete object, then a NUL, then more text. Loading must stop at the NUL; parsing the whole
  // buffer would meet stray text after the object.
  Bytes nul = tcfwriter::AsBytes(R"({"n": "1"})");
  nul.push_back(0);
  for (char c : std::string(R"(, "m": "2"})")) nul.push_back(static_cast<uint8_t>(c));
  WriteDocuments("nul.txt", nul);
  WriteDocuments("bad.txt", tcfwriter::AsBytes(R"({"a": [1, 2)"));
  WriteDocuments("big.txt", tcfwriter::AsBytes(R"({"a": "0123456789"})"));
  // The result is 1 for a loaded document, 0 for text that is not valid JSON and -1 when nothing
  // was loaded. The limit applies to the unpacked size and is inclusive: big.txt has 19 bytes, so
  // it is refused at 10 and loads at 19.
  struct Case {
    const char* name;
    uint32_t maxBytes;
    int32_t result;
    std::string text;  // the slot's text (compacted JSON)
    const char* log;   // a line the load writes, or null for none
  } cases[] = {
      {"mainFile.txt", 1u << 20, 1, R"({"x":"from the documents folder"})", nullptr},
      {"MAINFILE.TXT", 1u << 20, 1, R"({"Settings":[{"id":0,"Value":"1"},{"id":1,"Value":"2"}]})", nullptr},
      {"language.txt", 1u << 20, 1, R"({"Texts":[{"id":0,"Text":"OK"},{"id":1,"Text":"Cancel"}]})", nullptr},
      {"bom.txt", 1u << 20, 1, R"({"a":"<b>"})", nullptr},
      {"nul.txt", 1u << 20, 1, R"({"n":"1"})", nullptr},
      {"bad.txt", 1u << 20, 0, "", "Illegal JSON"},
      {"missing.txt", 1u << 20, -1, "", "tvXFile_Alloc: error loading file missing.txt"},
      {"big.txt", 10, -1, "", "Document big.txt of 19 bytes not loaded"},
      {"mainfile.txt", 10, -1, "", "Document mainfile.txt of 64 bytes not loaded"},
      {"big.txt", 19, 1, R"({"a":"0123456789"})", nullptr},
  };
  // Each case reloads slot 2, whose text block is reused, grown or dropped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::LogCapture log;
    EXPECT_EQ(tvDoc_LoadAny(2, c.name, c.maxBytes), c.result);
    if (c.result == 1) {
      ASSERT_NE(tvDoc_GetText(2), nullptr);
      EXPECT_EQ(tvDoc_GetText(2), c.text);
    } else {
      // A failed load leaves the slot empty; the document from the case before must not remain
      // readable.
      EXPECT_EQ(tvDoc_NodeCount(2), 0);
      EXPECT_EQ(tvDoc_GetText(2), nullptr);
    }
    if (c.log) EXPECT_TRUE(log.Contains(c.log)) << (log.Lines().empty() ? "" : log.Lines()[0]);
    else EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
  }
  // The slots outlive the test, so the last document is closed here.
  tvDoc_Close(2);
}

TEST_F(XFile, ListsFilesByDirectoryPrefixAndExtension) {
  tcfwriter::Container c;
  for (const char* name : {"files/a.wav", "files/B.WAV", "files/sub/c.wav", "files/d.mp3", "other/e.wav",
                           "files/f.wav.bak", "files/g", "filesx/h.wav"})
    c.AddFile(name, Bytes{1});
  MountAsStartUp(c);
  // Rows have the prefix removed and are in lower case, in the order the files were added. The
  // slash in "files/" keeps "filesx/h.wav" out. The extension must match the whole end of the name
  // after a dot: "wav" does not list f.wav.bak, while "wav.bak" does.
  struct Case {
    const char* prefix;
    const char* extension;
    std::vector<std::string> rows;
  } cases[] = {
      {"files/", "wav", {"a.wav", "b.wav", "sub/c.wav"}},
      {"FILES/", "WAV", {"a.wav", "b.wav", "sub/c.wav"}},
      {"files/", "mp3", {"d.mp3"}},
      {"files/sub/", "wav", {"c.wav"}},
      {"files/", "wav.bak", {"f.wav.bak"}},
      {"", "wav", {"files/a.wav", "files/b.wav", "files/sub/c.wav", "other/e.wav", "filesx/h.wav"}},
      {"files/", "ogg", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.prefix << " " << k.extension);
    char* list = nullptr;
    int32_t n = tvXFile_ListFiles(k.prefix, k.extension, &list);
    ASSERT_EQ(n, static_cast<int32_t>(k.rows.size()));
    // The result is one block with a fixed 512 bytes per row, so row i starts at 512 * i and a
    // single free releases them all.
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(std::string(list + 512 * i), k.rows[i]);
    tvMem_Free(list);
  }
}

TEST_F(XFile, LocalNamesAndNormalForm) {
  // The kind selects the prefix, and each slash becomes ___, which flattens the path into one file
  // name. These two forms are lower-cased, while a container name is passed through unchanged,
  // case and slashes included.
  struct Case {
    const char* name;
    int32_t kind;
    const char* local;
  } cases[] = {
      {"files/Music/Theme.mp3", kFileInPack, "update___files___music___theme.mp3"},
      {"files/Music/Theme.mp3", kFileStaged, "toinst___files___music___theme.mp3"},
      {"files/Music/Theme.mp3", kFileInContainer, "files/Music/Theme.mp3"},
      {"", kFileInPack, "update___"},
  };
  for (const Case& c : cases) {
    char out[128];
    ASSERT_TRUE(tvXFile_LocalName(out, sizeof out, c.name, c.kind));
    EXPECT_STREQ(out, c.local);
  }
  char out[64];
  ASSERT_TRUE(tvXFile_LocalCopyName(out, sizeof out, "files/Music/Theme.mp3"));
  // Unlike the update form, this one keeps the case it is given, so a caller who needs a
  // lower-case file name must pass one.
  EXPECT_STREQ(out, "localf___files___Music___Theme.mp3");
  // Too small a destination gives an empty text, never a cut name.
  char small[12];
  EXPECT_FALSE(tvXFile_LocalCopyName(small, sizeof small, "files/Music/Theme.mp3"));
  EXPECT_STREQ(small, "");
  EXPECT_FALSE(tvXFile_LocalName(small, sizeof small, "files/Music/Theme.mp3", kFileInPack));
  EXPECT_STREQ(small, "");
  // Only ASCII letters are lowered; the bytes of Ä pass through unchanged.
  ASSERT_TRUE(tvXFile_NormaliseName(out, sizeof out, "Files\\Tex\\Ä.PNG"));
  EXPECT_STREQ(out, "files/tex/Ä.png");
  // The name needs 20 bytes with its NUL and the destination has 12.
  EXPECT_FALSE(tvXFile_NormaliseName(small, sizeof small, "files/long-name.txt"));
  EXPECT_STREQ(small, "");
}

TEST_F(XFile, UnmountingAContainerEmptiesTheTableThatPointsIntoIt) {
  TcfContainer* c = MountAsStartUp(Sample());
  ASSERT_GT(tvFileTable.count, 0);
  tvXFile_UnmountContainer(c);
  EXPECT_EQ(tvFileTable.count, 0);
  // The mount slot is cleared as well, so nothing still refers to the container after it has gone.
  EXPECT_EQ(tvFileTable.mounted[0], nullptr);
  EXPECT_EQ(tvXFile_FindIndex("mainfile.txt"), -1);
  // Unmounting null is accepted and does nothing.
  tvXFile_UnmountContainer(nullptr);
}

TEST_F(XFile, MusicIsCopiedOutOnlyWhenTheContentChanged) {
  tcfwriter::Container c;
  c.AddFile("files/music/Theme.MP3", Bytes(100, 7));
  c.AddFile("files/a.txt", Bytes{1});
  MountAsStartUp(c);
  tvXFile_ExtractMusic();
  // Nothing is written while contentChanged is 0, although the file is missing from the documents
  // folder.
  EXPECT_FALSE(fs::exists(root / "documents" / "localf___files___music___theme.mp3"));
  tvFileTable.contentChanged = 1;
  tvXFile_ExtractMusic();
  EXPECT_EQ(ReadDocuments("localf___files___music___theme.mp3"), Bytes(100, 7));
  // The copy clears the flag itself, so a further call would not write the file again until new
  // content sets it.
  EXPECT_EQ(tvFileTable.contentChanged, 0);
}

TEST_F(XFile, WholePlainFilesLoadAndSavesReadBack) {
  testkit::LogCapture log;
  WriteBundle("origmanifest.xml", tcfwriter::AsBytes("<manifest/>"));
  uint32_t size = 0;
  void* block = tvXFile_Alloc("origmanifest.xml", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(AsText(block, size), "<manifest/>");
  // A plain load is followed by a zero byte too, so text can be used as a C string; the size does
  // not count it.
  EXPECT_EQ(static_cast<const char*>(block)[size], 0);
  tvMem_Free(block);

  const std::string data = "saved settings";
  // A save goes to the documents folder, and a later load finds it there under the same relative
  // name. It returns 1 on success and 0 on refusal.
  EXPECT_EQ(tvXFile_SaveVerified("cache/clans/clan7.json", data.data(), static_cast<int64_t>(data.size())), 1);
  EXPECT_EQ(ReadDocuments("cache/clans/clan7.json"), tcfwriter::AsBytes(data));
  block = tvXFile_Alloc("cache/clans/clan7.json", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(AsText(block, size), data);
  tvMem_Free(block);
  // Null data is allowed when the length is 0.
  EXPECT_EQ(tvXFile_SaveVerified("empty.bin", nullptr, 0), 1);
  EXPECT_TRUE(log.Lines().empty());

  WriteDocuments("empty.dat", {});
  // Every refusal gives null and size 0. An empty file does the same but logs nothing, so a caller
  // cannot tell it from a missing file by the result alone.
  struct Case {
    const char* name;
    const char* log;  // null: no line
  } refused[] = {
      {nullptr, "Null name passed."},
      {"missing.xml", "tvXFile_Alloc: error loading file missing.xml"},
      {"empty.dat", nullptr},
      {"../outside.xml", "Refused file name ../outside.xml"},
      {"/etc/hostname", "Refused file name /etc/hostname"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    log.Clear();
    size = 5;
    EXPECT_EQ(tvXFile_Alloc(c.name, &size), nullptr);
    EXPECT_EQ(size, 0u);
    if (c.log) EXPECT_TRUE(log.Contains(c.log));
    else EXPECT_TRUE(log.Lines().empty());
  }
  log.Clear();
  EXPECT_EQ(tvXFile_SaveVerified("../outside.json", data.data(), 3), 0);
  // The name starts inside the folder and then climbs out of it: a/.. cancels out and the second
  // .. leaves documents. Checking only the start of a name would miss this.
  EXPECT_EQ(tvXFile_SaveVerified("a/../../outside.json", data.data(), 3), 0);
  EXPECT_EQ(log.Count("Refused file name"), 2);
  // The documents folder lies directly under root, so this is where both saves would have landed.
  EXPECT_FALSE(fs::exists(root / "outside.json"));
}

}  // namespace
