/*
 * Builds manifests, packs and containers with tcfwriter, puts them in a fixture's bundle and
 * documents folders, and checks what the engine parses, installs and then reads. Text goes from
 * the writer into tvManifest_Parse or onto disk, where tvManifest_CheckVersions,
 * tvManifest_InstallStaged and tvManifest_Apply pick it up. Results show in three places: the
 * files left in the documents folder, the globals tvManifestVersions and tvFileTable, and the
 * captured log. Tests of reading mount a container first, then write the current manifest, apply
 * it and load files by name. The last test turns to the writer itself and checks the damaged
 * server trees it produces.
 */
#include "engine/manifest.h"

#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/mem.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "tcfwriter/cdnwriter.h"
#include "testkit/logcapture.h"
#include "testkit/xfilefixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tcfwriter::Bytes;
using tcfwriter::Manifest;
using tcfwriter::ManifestItemSpec;

// Tests share the engine's global version record and file table, so the fixture resets the parts
// that they compare or count from.
class ManifestTest : public testkit::XFileFixture {
 protected:
  // Only the integer versions and the change counter are zeroed here. The float copies in
  // tvManifestVersions keep whatever an earlier test left, so check them only after a call that
  // sets them.
  void SetUp() override {
    XFileFixture::SetUp();
    tvManifestVersions.currentData = 0;
    tvManifestVersions.currentBuild = 0;
    tvFileTable.contentChanged = 0;
  }
  // The hooks are global too. Putting an empty set back keeps those of the content reset test from
  // running in a later test.
  void TearDown() override {
    tvXFile_SetContentResetHooks({});
    XFileFixture::TearDown();
  }
  void WriteDocText(const std::string& name, const std::string& text) { WriteDocuments(name, tcfwriter::AsBytes(text)); }
  bool InDocuments(const std::string& name) { return fs::exists(root / "documents" / name); }
  // Gives a manifest with versions but no bins or items. It still carries a checksum, because
  // withChkman is left at its default, so the installer accepts it as whole.
  static std::string Head(int32_t data, int32_t build = 1) {
    Manifest m;
    m.dataVersion = data;
    m.buildVersionReq = build;
    return tcfwriter::ManifestText(m);
  }
};

// The first item sets each optional value and the second leaves them all out, so one parse covers
// both present and absent attributes.
Manifest SampleManifest(bool underRoot) {
  Manifest m;
  m.dataVersion = 101;
  m.buildVersionReq = 7;
  m.itemsUnderRoot = underRoot;
  // 0xCAFEF00D is above INT32_MAX, so this bin also shows that checksums are read as unsigned
  // numbers.
  m.bins = {{0xCAFEF00D, 4096, 1, 0}, {0x00000001, 12, 20, 3}};
  m.items = {{"files/tex/a.png", 0x12345678, 300, 1, 2, 16, 64, 32, 5},
             {"files/data/b.txt", 0xABCDEF01, 44, 20, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
              std::nullopt}};
  return m;
}

TEST_F(ManifestTest, ParsesBinsAndItemsUnderItemsOrTheRoot) {
  for (bool underRoot : {false, true}) {
    SCOPED_TRACE(underRoot ? "items under the root" : "items under \"items\"");
    std::string text = tcfwriter::ManifestText(SampleManifest(underRoot));
    // The second argument asks for verification: the checksum is compared before bins and items
    // are kept.
    ManifestRecord* r = tvManifest_Parse(text.c_str(), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->computedChecksum, tcfwriter::ManifestChecksum(text));
    EXPECT_EQ(r->storedChecksum, r->computedChecksum);
    EXPECT_EQ(r->dataVersion, 101);
    EXPECT_EQ(r->buildVersion, 7);
    ASSERT_EQ(r->binCount, 2);
    EXPECT_EQ(r->bins[0].chk, 0xCAFEF00Du);
    EXPECT_EQ(r->bins[0].siz, 4096u);
    EXPECT_EQ(r->bins[1].bun, 20);
    EXPECT_EQ(r->bins[1].ind, 3);
    ASSERT_EQ(r->itemCount, 2);
    const ManifestItem& a = r->items[0];
    EXPECT_STREQ(a.name, "files/tex/a.png");
    // The length leaves out the terminator: "files/tex/a.png" is 5 + 1 + 3 + 1 + 5 = 15
    // characters. The hash on the next line runs over the same 15 bytes.
    EXPECT_EQ(a.nameLength, 15);
    EXPECT_EQ(a.nameHash, tvUtil_Crc32("files/tex/a.png", 15));
    EXPECT_EQ(a.chk, 0x12345678u);
    EXPECT_EQ(a.siz, 300u);
    EXPECT_EQ((std::vector<int>{a.bun, a.ind, static_cast<int>(a.off), a.x, a.y, a.h}),
              (std::vector<int>{1, 2, 16, 64, 32, 5}));
    // The name points into the record's own text.
    EXPECT_GE(a.name, r->text);
    const ManifestItem& b = r->items[1];
    EXPECT_STREQ(b.name, "files/data/b.txt");
    // Only the pack number 20 was written for this item. The attributes left out must read as 0,
    // not as values carried over from the item before.
    EXPECT_EQ((std::vector<int>{b.bun, b.ind, static_cast<int>(b.off), b.x, b.y, b.h}),
              (std::vector<int>{20, 0, 0, 0, 0, 0}));
    // Freed last, because a and b are references into the record's item array.
    tvManifest_Free(r);
  }
}

TEST_F(ManifestTest, ChecksumDecidesWhatAVerifiedParseKeeps) {
  std::string good = tcfwriter::ManifestText(SampleManifest(false));
  EXPECT_EQ(tvManifest_Checksum(good.c_str()), tcfwriter::ManifestChecksum(good));
  std::string wrong = good;
  // The opening chkman=" is 8 characters long, so this is the index of the first digit of the
  // stored value.
  size_t digit = wrong.find("chkman=\"") + 8;
  // A '0' becomes '1' and anything else becomes '0', so the stored checksum differs from the right
  // one whatever it was.
  wrong[digit] = wrong[digit] == '0' ? '1' : '0';
  ManifestRecord* r = tvManifest_Parse(wrong.c_str(), 1);
  ASSERT_NE(r, nullptr);
  // A mismatch does not give a null record. The caller gets one with no bins or items and has to
  // compare the two checksums to tell damage from a manifest that is simply empty.
  EXPECT_NE(r->computedChecksum, r->storedChecksum);
  EXPECT_EQ(r->itemCount, 0);
  EXPECT_EQ(r->binCount, 0);
  tvManifest_Free(r);
  // Without verification the same text parses whole.
  r = tvManifest_Parse(wrong.c_str(), 0);
  EXPECT_EQ(r->itemCount, 2);
  tvManifest_Free(r);
  // No "chkman" at all: both checksums 0, which a verified parse takes as intact.
  Manifest plain = SampleManifest(false);
  plain.withChkman = false;
  std::string unsigned_ = tcfwriter::ManifestText(plain);
  EXPECT_EQ(tvManifest_Checksum(unsigned_.c_str()), 0u);
  r = tvManifest_Parse(unsigned_.c_str(), 1);
  EXPECT_EQ(r->itemCount, 2);
  tvManifest_Free(r);
  // Null text also gives a record, with null text and zero counts, and it is freed like the
  // others.
  r = tvManifest_Parse(nullptr, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->text, nullptr);
  EXPECT_EQ(r->itemCount + r->binCount, 0);
  tvManifest_Free(r);
}

TEST_F(ManifestTest, OutOfRangePacksAndNamelessItemsAreSkippedWithALogLine) {
  Manifest m = SampleManifest(false);
  // Pack numbers 256 and -1 are each refused with a log line, while the sample's 1 and 20 are
  // kept. A bad entry costs only itself: the rest of the manifest still parses.
  m.bins.push_back({1, 2, 256, 0});
  m.bins.push_back({1, 2, -1, 0});
  m.items.push_back({"files/far.png", 1, 2, 300, 0, 0, 0, 0, 0});
  // The pack number is fine here, so only the location can be refused. Offset plus size is
  // 4400000000, which is past 4294967295; added in 32 bits it would wrap to 105032704 and look
  // harmless.
  m.items.push_back({"files/late.png", 1, 4000000000u, 1, 0, 400000000, 0, 0, 0});
  m.items.push_back({"", 1, 2, 1, 0, 0, 0, 0, 0});
  std::string text = tcfwriter::ManifestText(m);
  // Other elements between the items are passed over.
  text.insert(text.find(" <itm"), "<note text=\"x\"/>\r\n");
  // The inserted element changes the text, so the checksum is written afresh. A verified parse
  // keeps nothing when the checksum disagrees, and both counts below would then be 0.
  text = tcfwriter::WithChecksum(text);
  testkit::LogCapture log;
  ManifestRecord* r = tvManifest_Parse(text.c_str(), 1);
  ASSERT_NE(r, nullptr);
  // Four bins and five items went in, and the sample's two of each come out.
  EXPECT_EQ(r->binCount, 2);
  EXPECT_EQ(r->itemCount, 2);
  EXPECT_EQ(log.Count("Manifest bin with pack number 256 skipped"), 1);
  EXPECT_EQ(log.Count("Manifest bin with pack number -1 skipped"), 1);
  EXPECT_EQ(log.Count("Manifest item with pack number 300 skipped"), 1);
  EXPECT_TRUE(log.Contains("Manifest item files/late.png: pack index 0, offset 400000000 and size 4000000000"));
  EXPECT_TRUE(log.Contains("Manifest item without a name skipped"));
  tvManifest_Free(r);
}

TEST_F(ManifestTest, VersionsComeFromTheHeadOfTheFile) {
  // The text is a lone opening tag, so these readers work on the head of a manifest and do not
  // need a complete document.
  EXPECT_EQ(tvManifest_TextDataVersion("<manifest dataversion=\"42\" buildversionreq=\"9\">"), 42);
  EXPECT_EQ(tvManifest_TextBuildVersion("<manifest dataversion=\"42\" buildversionreq=\"9\">"), 9);
  // A value without quotes counts as absent and gives 0, as null text does.
  EXPECT_EQ(tvManifest_TextDataVersion("<manifest dataversion=42>"), 0);
  EXPECT_EQ(tvManifest_TextDataVersion(nullptr), 0);
  WriteDocText("head.xml", Head(123, 4));
  // Past the first 127 bytes the values are not read.
  WriteDocText("late.xml", "<manifest note=\"" + std::string(120, 'x') + "\" dataversion=\"5\" buildversionreq=\"6\">");
  // Both start at -1 so that a written 0 can be told from a variable left alone. In late.xml the
  // text before the closing quote of the note is already 16 + 120 = 136 bytes long, so both
  // versions lie beyond the part that is read.
  int32_t build = -1, data = -1;
  tvManifest_ReadVersions("head.xml", &build, &data);
  EXPECT_EQ(build, 4);
  EXPECT_EQ(data, 123);
  tvManifest_ReadVersions("late.xml", &build, &data);
  EXPECT_EQ(build, 0);
  EXPECT_EQ(data, 0);
  // Set back to -1 because late.xml has just left both at 0. A missing file must write zeros as
  // well, and the sum is 0 only if neither stayed at -1.
  build = data = -1;
  tvManifest_ReadVersions("missing.xml", &build, &data);
  EXPECT_EQ(build + data, 0);
  // A caller that wants only one of the versions may pass null for the other.
  tvManifest_ReadVersions("head.xml", nullptr, &data);
  EXPECT_EQ(data, 123);
}

TEST_F(ManifestTest, ANewerBundleManifestBecomesCurrent) {
  struct Case {
    const char* what;
    int32_t currentData, currentBuild;  // 0, 0: no current manifest
    int32_t bundleData, bundleBuild;
    bool copied;
  } cases[] = {
      {"no current manifest", 0, 0, 100, 1, true},
      {"current is newer", 101, 1, 100, 1, false},
      {"same versions", 100, 1, 100, 1, false},
      {"bundle needs a newer build", 100, 1, 100, 2, true},
      {"bundle has newer data", 100, 1, 102, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may have left its manifest here, and the case without a current one needs
    // the file gone.
    fs::remove(root / "documents" / "currmanifest.xml");
    std::string current = Head(c.currentData, c.currentBuild);
    // A data version of 0 stands for no file, so nothing is written in that case.
    if (c.currentData) WriteDocText("currmanifest.xml", current);
    std::string bundle = Head(c.bundleData, c.bundleBuild);
    WriteBundle("origmanifest.xml", tcfwriter::AsBytes(bundle));
    // Cleared for each case, so the count below belongs to this one call.
    tvFileTable.contentChanged = 0;
    tvManifest_CheckVersions();
    // In the case of equal versions the two texts are identical, and comparing the file could not
    // show a needless copy. The counter staying at 0 does.
    EXPECT_EQ(tvFileTable.contentChanged.load(), c.copied ? 1 : 0);
    Bytes now = ReadDocuments("currmanifest.xml");
    EXPECT_EQ(std::string(now.begin(), now.end()), c.copied ? bundle : current);
    // The integer and float fields have to agree after the call, whichever manifest won. The
    // bundle's own version is recorded even when its manifest is not copied.
    EXPECT_EQ(tvManifestVersions.currentData.load(), c.copied ? c.bundleData : c.currentData);
    EXPECT_EQ(tvManifestVersions.currentDataF.load(), static_cast<float>(tvManifestVersions.currentData.load()));
    EXPECT_EQ(tvManifestVersions.currentBuildF.load(), static_cast<float>(c.copied ? c.bundleBuild : c.currentBuild));
    EXPECT_EQ(tvManifestVersions.bundleDataF.load(), static_cast<float>(c.bundleData));
    EXPECT_EQ(tvManifestVersions.bundleDataF2.load(), static_cast<float>(c.bundleData));
  }
  // The game's set-up keeps the greater of the two data versions.
  WriteDocText("currmanifest.xml", Head(90));
  // The last case left 102 as the bundle's data version. With 90 in the file the greater is 102,
  // so an older current manifest does not pull the value down.
  tvManifest_StoreDataVersion();
  EXPECT_EQ(tvManifestVersions.currentDataF.load(), 102.0f);
}

TEST_F(ManifestTest, InstallingAStagedUpdateMovesItsPacks) {
  // A result of 1 with nothing staged means that nothing stands in the way, not that packs were
  // moved.
  EXPECT_EQ(tvManifest_InstallStaged(0), 1) << "nothing staged";

  struct Case {
    const char* what;
    int32_t staged;
    int32_t force;
    int32_t result;
    bool installed;
  } cases[] = {
      {"newer", 101, 0, 1, true},
      {"same version", 100, 0, 0, false},
      {"same version, forced", 100, 1, 1, true},
      {"older", 99, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteDocText("currmanifest.xml", Head(100));
    // This manifest lists no bins, yet the packs below are still moved, so the installer finds
    // them by their file names and not through the manifest.
    WriteDocText("toinstmanifest.xml", Head(c.staged));
    WriteDocuments("toinst__x001-000.bin", Bytes(40, 1));
    // The prefix is in capitals to show that it is matched whatever its case. The installed name
    // gets the lower-case update prefix.
    WriteDocuments("TOINST__x020-003.bin", Bytes(12, 2));
    // Removes what an earlier case installed. Otherwise a refused update would seem to have moved
    // its packs.
    fs::remove(root / "documents" / "update__x001-000.bin");
    fs::remove(root / "documents" / "update__x020-003.bin");
    tvFileTable.contentChanged = 0;
    EXPECT_EQ(tvManifest_InstallStaged(c.force), c.result);
    // The staged manifest is used up whether the update is installed or turned down as not newer.
    // In the second case the packs keep their staged names.
    EXPECT_FALSE(InDocuments("toinstmanifest.xml"));
    EXPECT_EQ(InDocuments("update__x001-000.bin"), c.installed);
    EXPECT_EQ(InDocuments("update__x020-003.bin"), c.installed);
    EXPECT_EQ(InDocuments("toinst__x001-000.bin"), !c.installed);
    EXPECT_EQ(tvFileTable.contentChanged.load(), c.installed ? 1 : 0);
    // Both version fields must follow the manifest that is now current: the staged one after an
    // install, otherwise the 100 already there.
    int32_t expected = c.installed ? c.staged : 100;
    EXPECT_EQ(tvManifestVersions.currentData.load(), expected);
    EXPECT_EQ(tvManifestVersions.currentDataF.load(), static_cast<float>(expected));
    if (c.installed) {
      EXPECT_EQ(ReadDocuments("update__x001-000.bin"), Bytes(40, 1));
    }
    // A refused case leaves its packs behind. fs::remove returns false for a file that is already
    // gone, so the installed cases pass through here too.
    for (const char* n : {"toinst__x001-000.bin", "TOINST__x020-003.bin"}) fs::remove(root / "documents" / n);
  }
}

TEST_F(ManifestTest, AStagedUpdateThatCannotBeInstalledStaysStaged) {
  // A pack that cannot be moved: its destination name is a directory.
  WriteDocText("currmanifest.xml", Head(100));
  // The sample has data version 101 against the current 100, so it qualifies for installing and
  // only the blocked pack can stop it.
  std::string staged = tcfwriter::ManifestText(SampleManifest(false));
  WriteDocText("toinstmanifest.xml", staged);
  WriteDocuments("toinst__x001-000.bin", Bytes(40, 1));
  // A directory under the destination name makes the move fail.
  fs::create_directories(root / "documents" / "update__x001-000.bin");
  testkit::LogCapture log;
  // After a failed move both the pack and the staged manifest remain, so a later run can try
  // again.
  EXPECT_EQ(tvManifest_InstallStaged(0), 0);
  EXPECT_TRUE(InDocuments("toinst__x001-000.bin"));
  EXPECT_TRUE(InDocuments("toinstmanifest.xml"));
  EXPECT_TRUE(log.Contains("Cannot install toinst__x001-000.bin as update__x001-000.bin"));
  // Clears the obstacle, so that in the loop below only the damaged manifest can prevent the
  // install. fs::remove takes away a directory only when it is empty.
  fs::remove(root / "documents" / "update__x001-000.bin");

  // A staged manifest cut short (or otherwise not matching its "chkman") is deleted; its
  // packs wait for the next run's manifest.
  for (const std::string& damaged : {staged.substr(0, staged.size() - 20), Head(101).replace(25, 1, "9"),
                                     std::string("<manifest dataversion=\"200\"></manifest>")}) {
    // The third form has no checksum at all. tvManifest_Parse accepts such text as intact, but the
    // installer refuses it, so the check on a staged manifest is the stricter one.
    SCOPED_TRACE(damaged);
    WriteDocText("toinstmanifest.xml", damaged);
    // Emptied so that each damaged form has to write its own log line.
    log.Clear();
    // Force is on: it overrides the comparison of versions, not the check for damage.
    EXPECT_EQ(tvManifest_InstallStaged(1), 0);
    EXPECT_FALSE(InDocuments("toinstmanifest.xml"));
    EXPECT_TRUE(InDocuments("toinst__x001-000.bin"));
    EXPECT_FALSE(InDocuments("update__x001-000.bin"));
    EXPECT_TRUE(log.Contains("Staged toinstmanifest.xml is damaged or cut short"));
    // The current manifest keeps its exact bytes when a staged one is thrown out.
    EXPECT_EQ(ReadDocuments("currmanifest.xml"), tcfwriter::AsBytes(Head(100)));
  }
}

TEST_F(ManifestTest, MoveFileReportsTheSave) {
  WriteDocText("from.bin", "payload");
  // The test does not create the sub folder itself, so the move has to provide it.
  EXPECT_EQ(tvXFile_MoveFile("from.bin", "sub/to.bin"), 1);
  EXPECT_FALSE(InDocuments("from.bin"));
  EXPECT_EQ(ReadDocuments("sub/to.bin"), tcfwriter::AsBytes("payload"));
  // The source has already gone, so the move fails and must not leave an empty destination behind.
  EXPECT_EQ(tvXFile_MoveFile("from.bin", "again.bin"), 0);
  EXPECT_FALSE(InDocuments("again.bin"));
}

// A container, a pack with a changed and a new file, and the manifest that lists them.
struct Content {
  tcfwriter::Container container;
  tcfwriter::Pack pack;
  Manifest manifest;
};

// The order of adding matters. Container entry 0 is kept.txt and entry 2 is icon.png, which the
// directory lookups below rely on. Manifest items 0 to 2 follow the pack's files, then come the
// GUI definition and the icon, and tests change items by these positions.
Content MakeContent() {
  Content c;
  c.container.AddText("files/data/kept.txt", "the container's copy");
  c.container.AddText("files/data/changed.txt", "old text");
  c.container.AddFile("files/tex/icon.png", tcfwriter::AsBytes("ICON"));
  c.container.AddText("files/gui/main.t3g", "gui definition bytes");
  // Text entries go through StoredBytes under their bare names, while the picture's bytes go in as
  // they are. Loading is expected to give the plain text back.
  std::vector<tcfwriter::PackFile> files = {
      {"files/data/changed.txt", tcfwriter::StoredBytes("changed.txt", tcfwriter::AsBytes("new text from pack 1"))},
      {"files/tex/new.png", tcfwriter::AsBytes("NEW PICTURE BYTES")},
      {"files/data/kept.txt", tcfwriter::StoredBytes("kept.txt", tcfwriter::AsBytes("never read"))},
  };
  c.pack = tcfwriter::BuildPack(1, 2, files);
  std::vector<ManifestItemSpec> items = tcfwriter::PackItems(c.pack, files);
  // The container is laid out here for its directory, where element 2 of an entry is the size and
  // element 3 the checksum.
  tcfwriter::Layout layout = c.container.Lay();
  // The kept file names the pack but carries the container's checksum.
  items[2].chk = layout.directory[0][3];
  // With size and checksum equal to the container's, the file should stay where it is. If the
  // pack's text "never read" turns up in a load, the wrong copy was chosen.
  items[2].siz = layout.directory[0][2];
  // The GUI definition: checksum and size hints from the item, location never.
  items.push_back({"files/gui/main.t3g", 0x5151, 999, 1, 2, 8, 300, 200, 7});
  // Size and checksum match the container and the pack number is 0, so the only news in this item
  // is the 64 by 48 picture size.
  items.push_back({"files/tex/icon.png", layout.directory[2][3], layout.directory[2][2], 0, 0, 0, 64, 48, 0});
  c.manifest.dataVersion = 101;
  c.manifest.buildVersionReq = 1;
  c.manifest.bins = {c.pack.Bin()};
  c.manifest.items = items;
  return c;
}

// Returns the loaded bytes, or "(failed)" when no block comes back, so tests can compare success
// and failure as strings. The text is copied out before the block is freed.
std::string Load(const char* name) {
  uint32_t size = 0;
  void* block = tvXFile_NewAlloc(name, &size);
  std::string text = block ? std::string(static_cast<const char*>(block), size) : "(failed)";
  tvMem_Free(block);
  return text;
}

TEST_F(ManifestTest, ApplyingTheCurrentManifestReadsChangedFilesFromTheirPack) {
  Content c = MakeContent();
  extraEntries = 0;  // the table grows for the new file
  // The container is mounted before the manifest is applied, because applying changes the table
  // that mounting fills.
  MountAsStartUp(c.container);
  WriteDocuments("update__" + c.pack.FileName(), c.pack.bytes);
  WriteDocText("currmanifest.xml", tcfwriter::ManifestText(c.manifest));
  tvManifest_Apply();

  // Four files come from the container and new.png is added, which makes five.
  ASSERT_EQ(tvFileTable.count, 5);
  EXPECT_EQ(Load("files/data/changed.txt"), "new text from pack 1");
  EXPECT_EQ(Load("files/tex/new.png"), "NEW PICTURE BYTES");
  EXPECT_EQ(Load("files/data/kept.txt"), "the container's copy");
  EXPECT_EQ(Load("files/gui/main.t3g"), "gui definition bytes");

  const FileEntry* changed = tvXFile_FindEntry("files/data/changed.txt");
  EXPECT_EQ(changed->kind, kFileInPack);
  EXPECT_EQ(changed->packNumber, 1);
  // Pack number 1 and index 2 are the arguments given to BuildPack, and offset 0 of the pack
  // belongs to its first file, changed.txt.
  EXPECT_EQ(changed->packIndex, 2);
  EXPECT_EQ(changed->packOffset, c.pack.offsets[0]);
  const FileEntry* added = tvXFile_FindEntry("files/tex/new.png");
  EXPECT_EQ(added->kind, kFileInPack);
  // The file exists only in the pack, so it has no place in the container. Its size is the 17
  // bytes of "NEW PICTURE BYTES".
  EXPECT_EQ(added->containerIndex, -1);
  EXPECT_EQ(added->size, 17u);
  const FileEntry* kept = tvXFile_FindEntry("files/data/kept.txt");
  EXPECT_EQ(kept->kind, kFileInContainer);
  // The item did name pack 1, index 2, but none of that may reach an entry that stays in the
  // container.
  EXPECT_EQ((std::vector<int>{kept->packNumber, kept->packIndex, static_cast<int>(kept->packOffset)}),
            (std::vector<int>{0, 0, 0}));
  const FileEntry* gui = tvXFile_FindEntry("files/gui/main.t3g");
  EXPECT_EQ(gui->kind, kFileInContainer);
  // The checksum is taken from the item although the bytes still come from the container. The
  // item's size of 999 does not spoil the load above.
  EXPECT_EQ(gui->checksum, 0x5151u);
  EXPECT_EQ((std::vector<int>{gui->width, gui->height, gui->hValue, gui->packNumber}),
            (std::vector<int>{300, 200, 7, 0}));
  const FileEntry* icon = tvXFile_FindEntry("files/tex/icon.png");
  EXPECT_EQ(icon->kind, kFileInContainer);
  EXPECT_EQ(icon->width, 64);
  EXPECT_EQ(icon->height, 48);
}

TEST_F(ManifestTest, AFileOutsideItsPackIsNotRead) {
  Content c = MakeContent();
  // Only 4 bytes remain after this offset, so the 17-byte file would end 13 bytes past the end of
  // the pack.
  c.manifest.items[1].off = static_cast<int32_t>(c.pack.bytes.size()) - 4;  // runs past the end
  c.manifest.items[0].siz = 3000000000u;  // is refused before anything is allocated for it
  MountAsStartUp(c.container);
  WriteDocuments("update__" + c.pack.FileName(), c.pack.bytes);
  // The text is made after the two changes, so its checksum is right and the manifest passes as
  // intact. Only the item values are bad.
  WriteDocText("currmanifest.xml", tcfwriter::ManifestText(c.manifest));
  tvManifest_Apply();
  // Capturing starts after the manifest is applied, so the lines checked below come from opening
  // the files, where the range is tested against the real pack.
  testkit::LogCapture log;
  FileHandle h;
  EXPECT_EQ(tvXFile_OpenRead("files/tex/new.png", &h), 0);
  EXPECT_TRUE(log.Contains("does not hold files/tex/new.png (17 bytes at"));
  EXPECT_EQ(Load("files/data/changed.txt"), "(failed)");
  EXPECT_TRUE(log.Contains("does not hold files/data/changed.txt (3000000000 bytes at"));
  // Two bad items do not affect files that are read from the container.
  EXPECT_EQ(Load("files/data/kept.txt"), "the container's copy");
}

// The readers of data files (tvXFile_LoadAny, tvDoc_LoadAny) take the newest copy: an
// installed pack's, else the one the server sent to the documents folder, else the
// bundle's. A pack is read as soon as it is installed; one listed but absent is never
// stood in for by the bundle's older copy.
TEST_F(ManifestTest, DataFilesAreReadFromTheirNewestCopy) {
  // Each copy names its origin, so the text that comes back tells which one was read.
  const std::string bundle = R"({"From":"bundle"})", pack = R"({"From":"pack"})", sent = R"({"From":"server"})";
  const std::string failed = "(failed)";
  std::vector<tcfwriter::PackFile> files = {
      {"mainFile.txt", tcfwriter::StoredBytes("mainFile.txt", tcfwriter::AsBytes(pack))}};
  tcfwriter::Pack p = tcfwriter::BuildPack(1, 0, files);
  Manifest staged;
  staged.dataVersion = 101;
  staged.buildVersionReq = 1;
  staged.bins = {p.Bin()};
  staged.items = tcfwriter::PackItems(p, files);
  const std::string installedPack = "update__" + p.FileName();
  struct Case {
    const char* what;
    bool installed;            // the pack holding mainFile.txt staged, then installed
    bool packKept;             // its file still there afterwards (else listed but absent)
    const std::string* sent;   // the documents folder's mainFile.txt, null for none
    // This is a reference so that the loop can recognise the failing case by address, comparing it
    // with failed itself.
    const std::string& read;
    // The log gives the name in lower case, as mainfile.txt, although it is asked for as
    // mainFile.txt. The line is expected even when the server's file answers in the end, since the
    // pack is tried first.
    const char* log;           // a line the reads write, or null
  } cases[] = {
      {"the bundle's copy alone", false, false, nullptr, bundle, nullptr},
      {"the server's file", false, false, &sent, sent, nullptr},
      {"an installed pack", true, true, nullptr, pack, nullptr},
      {"an installed pack and the server's file", true, true, &sent, pack, nullptr},
      {"a pack listed but absent, and the server's file", true, false, &sent, sent,
       "Update pack update__x001-000.bin of mainfile.txt cannot be opened"},
      {"a pack listed but absent", true, false, nullptr, failed,
       "Update pack update__x001-000.bin of mainfile.txt cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tcfwriter::Container container;
    container.AddText("mainFile.txt", bundle);
    MountAsStartUp(container);
    WriteDocText("currmanifest.xml", Head(100));
    if (c.installed) {
      WriteDocuments("toinst__" + p.FileName(), p.bytes);
      WriteDocText("toinstmanifest.xml", tcfwriter::ManifestText(staged));
      // As a finished download is installed: the staged update, then the table.
      ASSERT_EQ(tvManifest_InstallStaged(1), 1);
      tvManifest_Apply();
      // Removing the pack after the table was built leaves an entry that points to a file no
      // longer there.
      if (!c.packKept) fs::remove(root / "documents" / installedPack);
    }
    // Written after the install, so the server's file is the later one on disk. An installed pack
    // must win all the same, which shows that file times do not decide.
    if (c.sent) WriteDocText("mainFile.txt", *c.sent);
    testkit::LogCapture log;
    uint32_t size = 0;
    void* block = tvXFile_LoadAny("mainFile.txt", &size);
    EXPECT_EQ(block ? std::string(static_cast<const char*>(block), size) : failed, c.read);
    // A block from tvXFile_LoadAny goes back through tvBlk_Free, not through tvMem_Free as the
    // blocks in Load do.
    if (block) tvBlk_Free(block);
    // The document loader must choose the same copy as the file loader. It reports 1 for success
    // and -1 for failure, and after a failure slot 2 has no text.
    EXPECT_EQ(tvDoc_LoadAny(2, "mainFile.txt", 1u << 20), &c.read == &failed ? -1 : 1);
    EXPECT_EQ(tvDoc_GetText(2) ? std::string(tvDoc_GetText(2)) : failed, c.read);
    tvDoc_Close(2);
    if (c.log) EXPECT_TRUE(log.Contains(c.log));
    // Each case mounts its own container, so this one is unmounted and the documents are removed
    // before the next begins.
    tvXFile_UnmountContainer(tvFileTable.mounted[0]);
    for (const std::string& name : {std::string("mainFile.txt"), installedPack, std::string("currmanifest.xml")})
      fs::remove(root / "documents" / name);
  }
}

TEST_F(ManifestTest, ContentResetThrowsDownloadsAwayAndRebuildsTheTable) {
  // Static, so that the lambdas can reach it without capturing anything. It is cleared because it
  // would keep its entries if the test ran again in the same process.
  static std::vector<std::string> calls;
  calls.clear();
  ContentResetHooks hooks;
  hooks.unloadTextures = [] { calls.push_back("unload"); };
  hooks.freeFonts = [] { calls.push_back("free fonts"); };
  // The table's size is recorded with the call to show which table was in place: 5 entries for the
  // old one, 4 for the rebuilt one.
  hooks.registerAssets = [] { calls.push_back("register " + std::to_string(tvFileTable.count)); };
  hooks.loadFonts = [] { calls.push_back("load fonts"); };
  hooks.unloadModels = [] { calls.push_back("unload models " + std::to_string(tvFileTable.count)); };
  hooks.loadModels = [] { calls.push_back("load models"); };
  tvXFile_SetContentResetHooks(hooks);

  Content c = MakeContent();
  MountAsStartUp(c.container);
  for (const char* name : {"update__x001-002.bin", "toinst__x003-000.bin", "localf___files___a.mp3",
                           "newmanifest.xml", "currmanifest.xml"})
    WriteDocText(name, "x");
  WriteDocText("keep.txt", "settings");
  // This and the next line replace two of the placeholder files with a real pack and manifest, so
  // that applying them gives the reset something to undo.
  WriteDocuments("update__" + c.pack.FileName(), c.pack.bytes);
  WriteDocText("currmanifest.xml", tcfwriter::ManifestText(c.manifest));
  tvManifest_Apply();
  ASSERT_EQ(tvFileTable.count, 5);

  // One call deletes the downloaded files, rebuilds the table from the container and runs the
  // hooks around that.
  tvXFile_DeleteDownloads();
  for (const char* name : {"update__x001-002.bin", "toinst__x003-000.bin", "localf___files___a.mp3",
                           "newmanifest.xml", "currmanifest.xml"})
    EXPECT_FALSE(InDocuments(name)) << name;
  EXPECT_TRUE(InDocuments("keep.txt"));
  // The models let go of their files while the old table still names them.
  EXPECT_EQ((calls), (std::vector<std::string>{"unload", "unload models 5", "free fonts", "register 4", "load fonts",
                                               "load models"}));
  EXPECT_EQ(tvFileTable.count, 4);
  EXPECT_EQ(tvXFile_FindIndex("files/tex/new.png"), -1);
  EXPECT_EQ(tvXFile_FindEntry("files/data/changed.txt")->kind, kFileInContainer);
  EXPECT_EQ(Load("files/data/changed.txt"), "old text");
}

// The updater's tests take their content servers from the writer: each damaged form must
// be damaged in the one way it names.
TEST_F(ManifestTest, CdnTreeFormsAreDamagedOnlyAsNamed) {
  Content c = MakeContent();
  tcfwriter::CdnTree tree;
  tree.manifest = c.manifest;
  tree.packs = {c.pack};
  tree.env = {{"name", "value"}};
  using tcfwriter::Damage;
  // Opened as binary so that line ends stay as written. A file that cannot be opened reads as an
  // empty string.
  auto read = [&](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (Damage d : {Damage::None, Damage::WrongChkman, Damage::PackBadCrc, Damage::PackShort, Damage::PackZero,
                   Damage::Unavailable, Damage::HtmlFolder, Damage::HtmlEnv, Damage::ManifestCut, Damage::NoFolderLine}) {
    SCOPED_TRACE(static_cast<int>(d));
    // Each form gets its own folder, so no files of one tree can be mistaken for those of another.
    fs::path dir = root / ("cdn" + std::to_string(static_cast<int>(d)));
    ASSERT_TRUE(tcfwriter::WriteCdnTree(dir.string(), tree, d));
    std::string folder = read(dir / "foldername.txt");
    // Three forms lose the folder line, each in its own way. The other forms must keep it, or
    // their tests would stop before reaching the damage they are about.
    EXPECT_EQ(folder.find("foldernamei=content1\r\n") != std::string::npos,
              d != Damage::Unavailable && d != Damage::HtmlFolder && d != Damage::NoFolderLine);
    std::string manifest = read(dir / "content1" / "origmanifest.xml");
    ManifestRecord* r = tvManifest_Parse(manifest.c_str(), 1);
    EXPECT_EQ(r->computedChecksum == r->storedChecksum, d != Damage::WrongChkman && d != Damage::ManifestCut);
    // Both manifest forms fail the checksum. The closing tag separates them: it is missing from
    // the cut manifest and present in the one with a wrong checksum.
    EXPECT_EQ(manifest.ends_with("</manifest>"), d != Damage::ManifestCut);
    tvManifest_Free(r);
    std::string pack = read(dir / "content1" / c.pack.FileName());
    // Bytes 4 to 7 hold the CRC of everything from byte 8 on, lowest byte first: 78 56 34 12 means
    // 0x12345678. The size is tested first, since size - 8 would wrap for a shorter pack. The
    // casts to uint8_t keep a byte such as 0x80 from being extended with its sign.
    bool packOk = pack.size() >= 8 && pack != std::string(pack.size(), '\0') &&
                  tvUtil_Crc32(pack.data() + 8, static_cast<uint32_t>(pack.size() - 8)) ==
                      (static_cast<uint8_t>(pack[4]) | static_cast<uint8_t>(pack[5]) << 8 |
                       static_cast<uint8_t>(pack[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(pack[7])) << 24);
    EXPECT_EQ(packOk, d != Damage::PackBadCrc && d != Damage::PackShort && d != Damage::PackZero);
    if (packOk) {
      // The size in the manifest's bin covers the whole file, including the 8 bytes in front of
      // the data.
      EXPECT_EQ(pack.size(), c.pack.Bin().siz);
      EXPECT_EQ(pack.size() % 4, 0u);
    }
    EXPECT_EQ(read(dir / "content1" / "envvars.txt"), d == Damage::HtmlEnv ? "<HTML><body>500</body></HTML>\r\n" : "name=value\r\n");
    std::string quick = read(dir / "content1" / "quikmanifest.xml");
    // The quick manifest shows the right data version in each form, so damage to the full manifest
    // is met only when that one is read.
    EXPECT_EQ(tvManifest_TextDataVersion(quick.c_str()), 101);
  }
}

}  // namespace
