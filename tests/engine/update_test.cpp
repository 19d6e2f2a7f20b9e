/*
 * Runs the updater against a local TLS content server and checks the state code, the files in the
 * documents folder and the requests the server saw. Each test shapes a CDN tree in memory, writes
 * it to disk with WriteTree, then sets a request in the updater's state word through Run and polls
 * that word until it holds a result. One updater is started for the whole suite, so SetUp puts its
 * flags, values and state back before each test. The UpdaterTexts tests call the text functions
 * directly and need no server.
 */
#include "engine/update.h"

#include "HOST/application.h"
#include "HOST/settings.h"
#include "IPH/IOSClasses/NetworkReachabilityController.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"
#include "engine/manifest.h"
#include "engine/str.h"
#include "engine/strarena.h"
#include "engine/sys.h"
#include "httpserver/httpserver.h"
#include "tcfwriter/cdnwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using tcfwriter::Damage;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives a marker text, so a missing file does not compare equal to
  // an empty one.
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<none>");
}

bool WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

std::string AsString(const tcfwriter::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The one file inside is named after the pack, so pack 5 holds files/f5.bin, and SetUp can name
// the manifest items without looking into the pack.
tcfwriter::Pack MakePack(int32_t bun, int32_t ind, const std::string& content) {
  return tcfwriter::BuildPack(bun, ind, {{"files/f" + std::to_string(bun) + ".bin", {content.begin(), content.end()}}});
}

// The state word once the run has ended (or what it holds after the time-out).
int32_t WaitForResult() {
  // Waits at most about 20 seconds, 2000 steps of 10 ms.
  for (int i = 0; i < 2000; ++i) {
    int32_t s = tvUpdate_GetState();
    // These values count as still running, the requests 1, 11 and 20 among them, so a request not
    // yet picked up is not taken for a result. Anything else ends the wait, 0 included. A new
    // running state in the updater has to be added here, or runs will seem to end early.
    if (s != 1 && s != 11 && s != 20 && s != 2 && s != 5 && s != 6 && s != 7 && s != 8 && s != 10 && s != 21) return s;
    tvSys_SleepMs(10);
  }
  return tvUpdate_GetState();
}

// The updater against a content server over verified TLS: the CDN tree written by the
// tree writer, the installed packs and the current manifest in the documents folder.
class Updater : public ::testing::Test {
 public:  // the failure cases' set-ups reach the tree and the folders
  static void SetUpTestSuite() {
    testkit::InitEngineServices();
    // The manifest parser's document store.
    tvStr_CreateHeap();
    tvStrArena_InitEngine();
    // Started once for the suite, after the string stores that parsing a manifest needs. Wanted
    // flags, environment values and the state word therefore outlive a single test.
    tvUpdate_Start();
  }
  static void TearDownTestSuite() { tvUpdate_Stop(); }

  void SetUp() override {
    // Has to come before the settings made below, which it would otherwise wipe.
    host::Settings_Reset();
    folders = std::make_unique<testkit::SandboxFolders>();
    cdn = folders->root / "cdn";
    caFile = (folders->root / "ca.pem").string();
    // A fetch gives up after 3 seconds, well inside the 20 seconds that WaitForResult allows.
    host::Settings_Set("http.max_timeout_ms", "3000");
    // The client is given the same path as StartTls below, which ties its trust to this server's
    // authority. A server started without that path is refused in the address test.
    host::Settings_Set("http.ca_file", caFile);
    host::Settings_Set("network.reachable", "1");
    host::Settings_Set("network.wifi", "1");
    delegate.reachabilityController = std::make_unique<NetworkReachabilityController>();
    host::Application_SetDelegate(&delegate);
    // The folder does not exist yet: each test that needs a tree calls WriteTree, and the server
    // looks files up under this path.
    server.ServeDirectory(cdn.string());
    ASSERT_TRUE(server.StartTls(caFile));
    host::Settings_Set("update.cdn_primary", server.Url("/"));
    // The loop starts at 1 because pack 0 needs no flag: the tests expect it to be staged without
    // one having been set.
    for (int32_t pack = 1; pack < 256; ++pack) tvUpdate_SetBundleWanted(pack, 0);
    tvUpdate_SetBundleWanted(1, 1);
    tvUpdate_SetEnvironmentTarget("");
    tvUpdate_ClearEnvValues();
    tvUpdate_SetState(0);

    // Installed: packs 0, 5 and 20 of data version 1. The server's data version 2 changes
    // packs 0 and 20 (20 is unwanted), adds the wanted pack 1 and the unwanted pack 30,
    // and no longer lists pack 5.
    oldPacks = {MakePack(0, 0, "old zero"), MakePack(5, 0, "five"), MakePack(20, 0, "old twenty")};
    newPacks = {MakePack(0, 0, "new zero!"), MakePack(1, 0, "one"), MakePack(20, 0, "new twenty"),
                MakePack(30, 0, "thirty")};
    tcfwriter::Manifest current;
    current.dataVersion = 1;
    // The server asks for the same build, 7, which is no obstacle to an update. The failure test
    // raises the server's figure to 8 to get one.
    current.buildVersionReq = 7;
    for (const auto& p : oldPacks) {
      current.bins.push_back(p.Bin());
      // An installed pack carries the prefix update__ before its file name, as in
      // update__x005-000.bin. A staged replacement uses toinst__ instead, so both can lie side by
      // side until the install.
      ASSERT_TRUE(WriteBytes(folders->documents / ("update__" + p.FileName()), AsString(p.bytes)));
    }
    ASSERT_TRUE(WriteBytes(folders->documents / "currmanifest.xml", tcfwriter::ManifestText(current)));
    tree.folder = "content1";
    tree.manifest.dataVersion = 2;
    tree.manifest.buildVersionReq = 7;
    // The second value contains an equals sign, so the line has to be split at the first one only.
    tree.env = {{"serverurl", "https://game.example.test/"}, {"motd", "hello=there"}};
    for (const auto& p : newPacks) {
      tree.manifest.bins.push_back(p.Bin());
      for (auto item : tcfwriter::PackItems(p, {{"files/f" + std::to_string(p.bun) + ".bin", {}}}))
        tree.manifest.items.push_back(item);
      tree.packs.push_back(p);
    }
  }
  void TearDown() override {
    // The run is ended first, while the server, delegate and folders it may be using are still
    // there; they are taken away after that.
    tvUpdate_Abort();
    server.Stop();
    // The application holds a pointer to a member of this fixture, which is about to be destroyed.
    host::Application_SetDelegate(nullptr);
    folders.reset();
    host::Settings_Reset();
  }

  void WriteTree(Damage damage = Damage::None) {
    // Clears the old tree first, so that a file damaged, deleted or added for an earlier run
    // cannot affect the next.
    fs::remove_all(cdn);
    ASSERT_TRUE(tcfwriter::WriteCdnTree(cdn.string(), tree, damage));
  }
  int32_t Run(int32_t request) {
    // Done before the request is set, because the updater may start at once. The request counts
    // then cover this run alone.
    server.ClearRequests();
    tvUpdate_SetState(request);
    return WaitForResult();
  }
  bool InDocuments(const std::string& name) const { return fs::exists(folders->documents / name); }
  // Counts requests for a file in the tree's own folder; the folder files at the root are counted
  // through the server directly.
  size_t Fetches(const std::string& file) const { return server.RequestCount("/content1/" + file); }
  std::string DocumentNames() const {
    std::string names;
    for (const auto& e : fs::directory_iterator(folders->documents)) names += e.path().filename().string() + ";";
    return names;
  }

  std::unique_ptr<testkit::SandboxFolders> folders;
  fs::path cdn;
  std::string caFile;
  TovrinAppDelegate delegate;
  httpserver::Server server;
  tcfwriter::CdnTree tree;
  std::vector<tcfwriter::Pack> oldPacks, newPacks;
};

TEST_F(Updater, StagesChangedAndNewPacksOfWantedBundlesOnly) {
  WriteTree();
  {
    // Looking for a pack not yet downloaded is no error: the run fetches it.
    testkit::LogCapture log;
    // Request 1 does the whole job: find the folder, compare versions, fetch the packs and stage
    // the manifest.
    ASSERT_EQ(Run(1), kUpdateStaged);
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("tvXFile_Alloc"), std::string::npos) << line;
  }
  // Changed pack 0 is staged, new pack 1 saved under its installed name.
  EXPECT_EQ(ReadFile(folders->documents / "toinst__x000-000.bin"), AsString(newPacks[0].bytes));
  EXPECT_EQ(ReadFile(folders->documents / "update__x001-000.bin"), AsString(newPacks[1].bytes));
  // Unwanted pack 20: neither fetched nor deleted; unwanted new pack 30 not fetched.
  EXPECT_EQ(Fetches("x020-000.bin"), 0u);
  EXPECT_EQ(Fetches("x030-000.bin"), 0u);
  // Pack 20 did change on the server, so the old bytes still being here shows that unwanted packs
  // are left alone, even though they are missing from the staged manifest.
  EXPECT_EQ(ReadFile(folders->documents / "update__x020-000.bin"), AsString(oldPacks[2].bytes));
  EXPECT_FALSE(InDocuments("toinst__x020-000.bin"));
  // Pack 5 is no longer listed.
  EXPECT_FALSE(InDocuments("update__x005-000.bin"));
  // The staged manifest: wanted bins and items only, with its own correct checksum.
  std::string staged = ReadFile(folders->documents / "toinstmanifest.xml");
  EXPECT_EQ(staged.find("bun=\"20\""), std::string::npos);
  EXPECT_EQ(staged.find("bun=\"30\""), std::string::npos);
  EXPECT_NE(staged.find("bun=\"1\""), std::string::npos);
  // The search text is 8 characters long, so the checksum's 8 hex digits start at at + 8. It
  // cannot be the server's checksum, since elements were dropped from the text.
  size_t at = staged.find("chkman=\"");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(strtoul(staged.substr(at + 8, 8).c_str(), nullptr, 16), tvManifest_Checksum(staged.c_str()));
  EXPECT_EQ(tvManifest_TextDataVersion(staged.c_str()), 2);
  EXPECT_FLOAT_EQ(tvUpdate_Progress().progress.load(), 1.0f);
  // Nothing is left to download once the run has ended.
  EXPECT_FLOAT_EQ(tvUpdate_DownloadSizeMb(), 0.0f);
  // The environment values came with the run.
  EXPECT_STREQ(tvUpdate_GetEnvValue("SERVERURL"), "https://game.example.test/");
  EXPECT_STREQ(tvUpdate_GetEnvValue("motd"), "hello=there");
  EXPECT_STREQ(tvUpdate_GetEnvValue("absent"), "");

  // A second download run finds the saved packs valid and fetches none.
  ASSERT_EQ(Run(11), kUpdateStaged);
  // The saved files are checked against the manifest instead of being fetched again. The current
  // manifest is still version 1 here, so the run ends as staged once more.
  EXPECT_EQ(Fetches("x000-000.bin") + Fetches("x001-000.bin"), 0u);

  // The staged update installs (its checksum verified), and then nothing is newer.
  EXPECT_EQ(tvManifest_InstallStaged(0), 1);
  // The staged text becomes the current manifest byte for byte, and the staged pack takes over the
  // installed name.
  EXPECT_EQ(ReadFile(folders->documents / "currmanifest.xml"), staged);
  EXPECT_EQ(ReadFile(folders->documents / "update__x000-000.bin"), AsString(newPacks[0].bytes));
  // The current data version is now 2, equal to the server's. Finding that out still costs one
  // fetch of the full manifest.
  EXPECT_EQ(Run(1), kUpdateNothing);
  EXPECT_EQ(Fetches("origmanifest.xml"), 1u);
}

TEST_F(Updater, NothingNewerQuickCheckAndOverrideFolder) {
  WriteTree();
  // Names are enough here: a run that finds nothing newer must neither add nor remove a file.
  std::string before = DocumentNames();
  // Quick check: the server's versions, and no file changes.
  ASSERT_EQ(Run(20), kUpdateNothing);
  EXPECT_FLOAT_EQ(tvUpdate_ServerDataVersion(), 2.0f);
  EXPECT_FLOAT_EQ(tvUpdate_ServerBuildVersion(), 7.0f);
  // The quick check reads its own small manifest and leaves the full one alone, yet it still
  // reports both versions.
  EXPECT_EQ(Fetches("quikmanifest.xml"), 1u);
  EXPECT_EQ(Fetches("origmanifest.xml"), 0u);
  EXPECT_EQ(DocumentNames(), before);

  // Nothing newer: the server's data version equals the current one.
  tree.manifest.dataVersion = 1;
  // Changing the tree in memory has no effect until it is written out again.
  WriteTree();
  EXPECT_EQ(Run(1), kUpdateNothing);
  EXPECT_EQ(DocumentNames(), before);
  EXPECT_EQ(Fetches("origmanifest.xml"), 1u);

  // With the override folder no folder file is fetched; the staging target asks for its
  // own folder file first and takes the common one when it has none.
  host::Settings_Set("update.override_folder", "content1");
  EXPECT_EQ(Run(1), kUpdateNothing);
  EXPECT_EQ(server.RequestCount("/foldername.txt"), 0u);
  // The environment values are fetched even when the folder name comes from a setting.
  EXPECT_EQ(Fetches("envvars.txt"), 1u);
  // While the override is set no folder file is asked for, so it has to go before the staging
  // target can be tested.
  host::Settings_Set("update.override_folder", "");
  tvUpdate_SetEnvironmentTarget("GAMETARGET_STAGING");
  EXPECT_EQ(Run(1), kUpdateNothing);
  EXPECT_EQ(server.RequestCount("/foldername_STAGING.txt"), 1u);
  EXPECT_EQ(server.RequestCount("/foldername.txt"), 1u);
}

TEST_F(Updater, EachFailureEndsWithItsCode) {
  struct Case {
    const char* what;
    Damage damage;
    int32_t result;
    // Optional last step, run after the tree is written, so it can delete or replace files in it.
    // A case that changes the tree object itself has to write the tree again.
    std::function<void(Updater&)> setUp;
  };
  // Returns a set-up that changes one setting. It keeps the two pointers by value, which is enough
  // because the callers pass string literals.
  auto setting = [](const char* key, const char* value) {
    return [=](Updater&) { host::Settings_Set(key, value); };
  };
  // Most cases break one thing on the server. Two block the updater locally: a directory standing
  // where the pack should be saved, and free space of 8388607 bytes, one less than 8 MiB. A folder
  // name with .. in it gives the same code as a missing folder line.
  const Case cases[] = {
      {"newer build needed", Damage::None, kUpdateNeedsNewerBuild, [](Updater& t) {
         // One more than the 7 in the current manifest, which is enough to stop the update.
         t.tree.manifest.buildVersionReq = 8;
         t.WriteTree();
       }},
      {"no server manifest", Damage::None, kUpdateNoManifest,
       [](Updater& t) { fs::remove(t.cdn / "content1" / "origmanifest.xml"); }},
      {"network unreachable", Damage::None, kUpdateNoNetwork, setting("network.reachable", "0")},
      {"no folder line", Damage::NoFolderLine, kUpdateNoFolderLine, nullptr},
      {"folder file is an error page", Damage::HtmlFolder, kUpdateNoFolderLine, nullptr},
      {"folder name leaves the base", Damage::None, kUpdateNoFolderLine,
       [](Updater& t) { WriteBytes(t.cdn / "foldername.txt", "foldernamei=../../etc\r\n"); }},
      {"not a manifest", Damage::ManifestCut, kUpdateNotManifest, nullptr},
      {"pack checksum", Damage::PackBadCrc, kUpdatePackChecksum, nullptr},
      {"pack missing", Damage::None, kUpdatePackFetch,
       [](Updater& t) { fs::remove(t.cdn / "content1" / "x001-000.bin"); }},
      {"pack cannot be saved", Damage::None, kUpdateSaveFailed,
       [](Updater& t) { fs::create_directory(t.folders->documents / "update__x001-000.bin"); }},
      {"little free space", Damage::None, kUpdateNoSpace, setting("disk.free_bytes", "8388607")},
      {"no folder file, no fallback", Damage::None, kUpdateNoFolderFile,
       [](Updater& t) { fs::remove(t.cdn / "foldername.txt"); }},
      {"unavailable", Damage::Unavailable, kUpdateUnavailable, nullptr},
      {"manifest checksum", Damage::WrongChkman, kUpdateManifestChecksum, nullptr},
      {"short pack", Damage::PackShort, kUpdateEmptyPack, nullptr},
      {"zero pack", Damage::PackZero, kUpdateEmptyPack, nullptr},
  };
  const tcfwriter::CdnTree good = tree;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case may have changed the tree, so each starts from the untouched copy.
    tree = good;
    host::Settings_Set("network.reachable", "1");
    host::Settings_Set("disk.free_bytes", "-1");
    // Packs saved by an earlier case would be found valid and not fetched again, and the damage
    // under test would go unseen.
    for (const auto& e : fs::directory_iterator(folders->documents))
      if (e.path().filename().string().rfind("toinst__", 0) == 0) fs::remove(e.path());
    // Also takes away the empty directory that the unsaved-pack case puts in this place.
    fs::remove(folders->documents / "update__x001-000.bin");
    // The order matters: the damage is part of writing the tree, and the case's own step then
    // works on the written files.
    WriteTree(c.damage);
    if (c.setUp) c.setUp(*this);
    EXPECT_EQ(Run(1), c.result);
    // A failed run stages no manifest.
    EXPECT_FALSE(InDocuments("toinstmanifest.xml"));
  }
}

TEST_F(Updater, FallbackBaseAndAddressRules) {
  WriteTree();
  const std::string good = server.Url("/");
  // Nobody listens on the primary base: the fallback serves.
  host::Settings_Set("update.cdn_primary", "https://127.0.0.1:" + std::to_string(httpserver::UnusedPort()) + "/");
  host::Settings_Set("update.cdn_fallback", good);
  EXPECT_EQ(Run(1), kUpdateStaged);
  // The same dead primary with no fallback shows that the success above came from the second base.
  host::Settings_Set("update.cdn_fallback", "");
  EXPECT_EQ(Run(1), kUpdateNoFolderFile);

  // Plain http only to the loopback address, and only where the backend allows it.
  httpserver::Server plain;
  plain.ServeDirectory(cdn.string());
  ASSERT_TRUE(plain.Start());
  host::Settings_Set("update.cdn_primary", plain.Url("/"));
  EXPECT_EQ(Run(1), kUpdateNoFolderFile);
  // The address is turned down before any connection is made, not after a failed exchange.
  EXPECT_TRUE(plain.Requests().empty());
  host::Settings_Set("backend.allow_loopback_http", "1");
  // Only the setting has changed since the refusal above, so it alone lets the plain loopback
  // address through.
  EXPECT_EQ(Run(11), kUpdateStaged);
  host::Settings_Set("update.cdn_primary", "http://cdn.example.test/assets/");
  // The setting is still on, but this host is not the loopback address and stays refused.
  EXPECT_EQ(Run(1), kUpdateNoFolderFile);

  // A certificate that the trusted authority did not sign is refused.
  httpserver::Server untrusted;
  untrusted.ServeDirectory(cdn.string());
  // Started without the authority file, so its certificate does not come from the one the client
  // was told to trust.
  ASSERT_TRUE(untrusted.StartTls());
  host::Settings_Set("update.cdn_primary", untrusted.Url("/"));
  EXPECT_EQ(Run(1), kUpdateNoFolderFile);
}

TEST_F(Updater, AbortWhileIdleReturnsAtOnceAndClearsAResult) {
  auto start = std::chrono::steady_clock::now();
  tvUpdate_Abort();
  // With no run to end there is nothing to wait for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
  tvUpdate_SetState(kUpdateStaged);  // a result left in the word
  tvUpdate_Abort();
  EXPECT_EQ(tvUpdate_GetState(), 0);
  // A run stalled in a fetch ends with 0 once it is aborted.
  server.Stall("/foldername.txt", std::chrono::milliseconds(300), {404, ""});
  // The loop below waits until the updater has taken the request up, so that the abort meets a run
  // under way and not one still waiting to start.
  tvUpdate_SetState(1);
  while (tvUpdate_GetState() == 1) tvSys_SleepMs(1);
  tvUpdate_Abort();
  EXPECT_EQ(tvUpdate_GetState(), 0);
  // Looks once more after a pause, so that a late write to the state word by the aborted run would
  // show.
  tvSys_SleepMs(50);
  EXPECT_EQ(tvUpdate_GetState(), 0);
}

TEST(UpdaterTexts, FolderLines) {
  // The letter passed in picks the line: with 'i' the foldernamea line is passed over. The key may
  // be in upper case, and an empty value is a valid result with an empty folder. Names with .., a
  // leading slash, a question mark or a space are refused as if the line were missing.
  struct Case {
    const char* text;
    int32_t result;
    const char* folder;
  } cases[] = {
      {"foldernamea=x\r\nfoldernamei=v228_1/\r\n", 0, "v228_1/"},
      {"FOLDERNAMEI=Live\n", 0, "Live"},
      {"foldernamei=\r\n", 0, ""},
      {"foldernamei=UNAVAILABLE\r\n", kUpdateUnavailable, ""},
      {"foldernamea=x\r\n", kUpdateNoFolderLine, ""},
      {"foldernamei=../up\r\n", kUpdateNoFolderLine, ""},
      {"foldernamei=/abs\r\n", kUpdateNoFolderLine, ""},
      {"foldernamei=a?b=c\r\n", kUpdateNoFolderLine, ""},
      {"foldernamei=a b\r\n", kUpdateNoFolderLine, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Filled beforehand so that the refused cases show the buffer is emptied, not left as it was.
    char folder[256] = "junk";
    EXPECT_EQ(tvUpdate_FolderFromText(c.text, 'i', folder), c.result);
    EXPECT_STREQ(folder, c.folder);
  }
  // Seven characters do not fit into four. The name is refused and not cut, as a shortened folder
  // would be a different address; the 300-character name below meets the same rule with a 256-byte
  // buffer.
  char small[4];
  EXPECT_EQ(tvUpdate_FolderFromText("foldernamei=toolong", 'i', small), kUpdateNoFolderLine);
  std::string longName = "foldernamei=" + std::string(300, 'a');
  char folder[256];
  EXPECT_EQ(tvUpdate_FolderFromText(longName, 'i', folder), kUpdateNoFolderLine);
}

TEST(UpdaterTexts, EnvironmentValues) {
  tvUpdate_ClearEnvValues();
  // Three lines count: a, B and c. A lone carriage return ends a line too, the line without an
  // equals sign and the one without a key are skipped, and c keeps an empty value. Keys are found
  // in either case.
  EXPECT_EQ(tvUpdate_ParseEnvText("a=1\r\n\r\nB=two=2\rnoequals\n=x\nc=\n"), 3);
  EXPECT_STREQ(tvUpdate_GetEnvValue("A"), "1");
  EXPECT_STREQ(tvUpdate_GetEnvValue("b"), "two=2");
  EXPECT_STREQ(tvUpdate_GetEnvValue("c"), "");
  // An error page leaves the table as it was.
  testkit::LogCapture log;
  // The page is recognised by its start, so the a=9 line that follows is not taken. The result is
  // -1 and not 0, which lets a caller tell it from a text without entries.
  EXPECT_EQ(tvUpdate_ParseEnvText("<!DOCTYPE html>\na=9\n"), -1);
  EXPECT_EQ(tvUpdate_ParseEnvText("<html>\na=9\n"), -1);
  EXPECT_STREQ(tvUpdate_GetEnvValue("a"), "1");
  // At most 100 entries and 4,095 bytes are kept.
  std::string many;
  for (int i = 0; i < 150; ++i) many += "k" + std::to_string(i) + "=v\n";
  // The new text replaces the old entries. Keys count from 0, so k99 is the hundredth entry and
  // the last one kept.
  EXPECT_EQ(tvUpdate_ParseEnvText(many), 100);
  EXPECT_STREQ(tvUpdate_GetEnvValue("k99"), "v");
  EXPECT_STREQ(tvUpdate_GetEnvValue("k100"), "");
  EXPECT_TRUE(log.Contains("more than 100 entries"));
  std::string big = "big=" + std::string(5000, 'x') + "\nafter=1\n";
  EXPECT_EQ(tvUpdate_ParseEnvText(big), 1);
  // The text is cut at 4,095 bytes: the 4 characters of the key and equals sign leave 4,091 for
  // the value. The line after it lies beyond the cut, hence a count of 1.
  EXPECT_EQ(strlen(tvUpdate_GetEnvValue("big")), 4091u);
  // The text ends at its first NUL.
  EXPECT_EQ(tvUpdate_ParseEnvText(std::string_view("x=1\n\0y=2\n", 9)), 1);
  tvUpdate_ClearEnvValues();
}

TEST(UpdaterTexts, StagedManifestKeepsWantedElementsAndGetsItsOwnChecksum) {
  for (int32_t pack = 1; pack < 256; ++pack) tvUpdate_SetBundleWanted(pack, pack == 3);
  tcfwriter::Manifest m;
  m.dataVersion = 5;
  m.buildVersionReq = 2;
  // One of each kind: 0 stays without a flag, 3 is wanted, 4 is unwanted, and 300 lies outside the
  // range of flags, so it is dropped with a log line.
  for (int32_t bun : {0, 3, 4, 300}) {
    m.bins.push_back({0x1234u + static_cast<uint32_t>(bun), 64, bun, 0});
    tcfwriter::ManifestItemSpec item;
    item.name = "files/i" + std::to_string(bun);
    item.bun = bun;
    m.items.push_back(item);
  }
  std::string server = tcfwriter::ManifestText(m);
  testkit::LogCapture log;
  std::string staged = tvUpdate_StagedManifestText(server);
  for (const char* kept : {"bun=\"0\"", "bun=\"3\"", "files/i0", "files/i3", "</items>\r\n</manifest>"})
    EXPECT_NE(staged.find(kept), std::string::npos) << kept;
  for (const char* dropped : {"bun=\"4\"", "bun=\"300\"", "files/i4", "files/i300"})
    EXPECT_EQ(staged.find(dropped), std::string::npos) << dropped;
  EXPECT_TRUE(log.Contains("outside 0..255"));
  EXPECT_TRUE(tvUpdate_LooksLikeManifest(staged));
  // The head is kept but for the checksum, which is the staged text's own.
  auto zeroed = [](std::string text) {
    size_t at = text.find("chkman=\"");
    // Blanks the 8 digits in both texts, because the checksum is the one part of the head that has
    // to differ. The text is then cut at the first bin element, leaving just the head to compare.
    if (at != std::string::npos) text.replace(at + 8, 8, "00000000");
    return text.substr(0, text.find(" <bin "));
  };
  EXPECT_EQ(zeroed(staged), zeroed(server));
  EXPECT_EQ(tcfwriter::ManifestChecksum(staged),
            strtoul(staged.substr(staged.find("chkman=\"") + 8, 8).c_str(), nullptr, 16));
  // The engine and the test library each work out the checksum with their own function, and both
  // must agree.
  EXPECT_EQ(tvManifest_Checksum(staged.c_str()), tcfwriter::ManifestChecksum(staged));
  // Every bundle wanted: every element stays.
  for (int32_t pack = 1; pack < 256; ++pack) tvUpdate_SetBundleWanted(pack, 1);
  // Bundle 300 was added last, so this removes its elements and leaves only those that flags can
  // keep.
  m.bins.pop_back();
  m.items.pop_back();
  std::string all = tvUpdate_StagedManifestText(tcfwriter::ManifestText(m));
  for (const char* kept : {"bun=\"4\" ind", "files/i4", "bun=\"3\" ind", "bun=\"0\" ind"})
    EXPECT_NE(all.find(kept), std::string::npos) << kept;
  // A text without elements gives an empty result, not a manifest with nothing in it.
  EXPECT_EQ(tvUpdate_StagedManifestText("<manifest>no elements</manifest>"), "");
  // The flags belong to the process, so they are put back to unwanted for whatever runs next.
  for (int32_t pack = 1; pack < 256; ++pack) tvUpdate_SetBundleWanted(pack, 0);
}

TEST(UpdaterTexts, ManifestShape) {
  // Both tags may be in either case, and the closing one has to be near the end: 4 characters of
  // white space after it are accepted, 10 are not. A NUL inside the text rules it out; that case
  // passes its length of 22, since a plain C string would end at the NUL.
  struct Case {
    std::string text;
    bool manifest;
  } cases[] = {
      {"<manifest a=\"1\"></manifest>", true},
      {"<MANIFEST></manifest>  \r\n", true},
      {"<manifest></manifest>", true},
      {"<manifest>", false},
      {"<manifest>" + std::string(20, ' ') + "</manifest>" + std::string(4, ' '), true},
      {"<manifest></manifest>" + std::string(10, ' '), false},
      {"<html>page</html>", false},
      {std::string("<manifest>\0</manifest>", 22), false},
  };
  for (const Case& c : cases) EXPECT_EQ(tvUpdate_LooksLikeManifest(c.text), c.manifest) << c.text;
}

}  // namespace
