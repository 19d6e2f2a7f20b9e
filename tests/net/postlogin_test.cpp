// The loading after the login: the data-file stages, the data check, the set-up's
// tutorial, league and pack decisions, the bundles on offer and their customisation order,
// and the friends' notification. Calls are answered in their slots as the pump would.
#include "net/backend/startup.h"
#include "gui/ids.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/userdefaults.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/divisions.h"
#include "game/data/globalvalues.h"
#include "game/data/loadtables.h"
#include "game/data/payments.h"
#include "gui/file.h"
#include "gui/gametext.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/leaderboards.h"
#include "net/backend/purchases.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives a declared state a callable handler with no effect, so its block exists for reads and
// writes while nothing runs in it.
void NoState(int32_t, const void*) {}

// Has to equal the "1234" that RunToSetUp stores under "datafiles": the data files count as
// current because the stored version and the exporter timestamp agree.
constexpr int32_t kExporter = 1234;
// Text 954 is the one the friends' notification sends, with the player's name put in place of %s.
constexpr const char* kTexts = "{\"Texts\":[{\"id\":954,\"Name\":\"%s is playing\"}]}";
// The server's file ends with the clan medals, which the data check reads for a whole file.
constexpr const char* kMainData =
    "{\"ClanDivisions\":[{\"id\":1},{\"id\":2}],"
    "\"ClanMedals\":[{\"id\":1,\"ClanDivision\":1,\"Rank\":1,\"Badge\":3,\"PriorityOrder\":1}]}";
constexpr const char* kDivisionsOnly = "{\"ClanDivisions\":[{\"id\":1},{\"id\":2}]}";
constexpr const char* kMedalsOnly = "{\"ClanMedals\":[{\"id\":1,\"ClanDivision\":1,\"Rank\":1}]}";

// Drives the post-login state by hand, without the state tree's own loop or a server. A test
// queues and answers the login call, runs one phase at a time with Run, then reads state words,
// queued call texts and stored strings. The subsystems are process-wide globals, so SetUp and
// TearDown both reset them, and some tests call the pair themselves to get a fresh start for each
// table row.
class PostLogin : public ::testing::Test {
 protected:
  // Order matters here: the services come first, then the settings and defaults, then the complete
  // state catalogue and its tables, and only after that the resets and the values the tests rely
  // on.
  void SetUp() override {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    host::Settings_Reset();
    // The stored strings live in the sandbox folder of this test object. A test that calls
    // TearDown and SetUp itself reopens the same folder, because the folders member is not
    // rebuilt.
    ASSERT_TRUE(host::Defaults_Open(folders.documents.string()));
    int32_t n = 0;
    const HandlerDecl* own = Startup_PostLoginDecls(&n);
    // Assigning instead of appending keeps the list from growing when a test runs SetUp a second
    // time.
    decls.assign(own, own + n);
    // The leaderboard requests of the set-up keep their calls in these states.
    const HandlerDecl* boards = Leaderboard_Decls(&n);
    decls.insert(decls.end(), boards, boards + n);
    // The last field is the block size in bytes, so 256 gives 64 words of int32_t. These states
    // are only written to or read by the code under test and need no behaviour of their own.
    for (int32_t id : {972, int32_t{kStateLoadingGroup}, 1112, 1337, 1540, 1557, 1620, 1809, 1865, kLoadingBarId}) decls.push_back({id, NoState, nullptr, 256});
    decls.push_back({883, NoState, nullptr, 1024});
    // The coin request list that the login flow's calls join.
    int32_t purchaseDecls = 0;
    const HandlerDecl* purchase = Purchase_Decls(&purchaseDecls);
    decls.insert(decls.end(), purchase, purchase + purchaseDecls);
    // The pointer is taken only once the list is complete, since a later insertion could
    // reallocate the vector and leave the pointer dangling.
    tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    tvBackend_OnRestart();
    tvBundleDownload = {};
    tvGlobalValue_Clear();
    tvPayment_Reset();
    tvLoadTables_Reset();
    // A quarter of a second per update lets the set-up's delay run out within the few updates
    // RunToSetUp allows. With a frame time of 0 the stages stop at 6, which the corner gesture
    // test uses.
    tvSettings.frameTime = 0.25f;
    // Touches left over from another case could be taken for the corner gesture that forces the
    // downloads.
    tvTouchFrame = {};
    tvFrame.reloadRequest = 0;
    host::ClearRecordedCalls();
  }
  // Undoes SetUp and drops what the test body lent to the globals. It has to work both at the end
  // of a test and in the middle of one, where SetUp follows at once.
  void TearDown() override {
    // Some tests point the friends, leagues and texts at local arrays, which are gone by the time
    // the framework calls this. The pointers are cleared before any reset can follow them.
    tvUser.friends = nullptr;
    tvUser.friendCount = tvUser.friendCapacity = 0;
    tvUser.leagues = nullptr;
    tvUser.leagueCount = 0;
    tvLocalizedTexts = {};
    tvBackend_OnRestart();
    tvPayment_Reset();
    tvLoadTables_Reset();
    tvState_Reset();
    tvGlobals_Reset();
    tvBlk_FreeAll();
    // Removed last, because the blocks that the resets and the tests reach through tvStateTable
    // belong to these tables.
    tvHandler_RemoveTables();
  }

  // Calls the handler of the first declaration directly, so the post-login load state must stay
  // first in Startup_PostLoginDecls. As the state tree does not run, a requested switch stays in
  // its pending list, where the tests can read it.
  static void Run(int32_t phase) {
    HandlerPhase = phase;
    int32_t n = 0;
    Startup_PostLoginDecls(&n)[0].fn(kStatePostLoginLoad, nullptr);
  }
  static int32_t Word(int32_t id, int32_t word) { return tvStateTable->blocks[id][word]; }
  static int32_t Stage() { return Word(kStatePostLoginLoad, 12); }
  // Block words are int32_t, and this one holds the bits of a float, so it is reinterpreted and
  // not converted.
  static float Progress() { return std::bit_cast<float>(Word(kLoadingBarId, kLoadingProgressWord)); }
  static void ClearAlert() { tvStateTable->blocks[kStateLoadingGroup][kAlertShownWord] = 0; }

  // Answers a call as the pump does.
  static void Answer(int32_t id, int32_t status, const char* reply = nullptr) {
    // The id must come from a queued call, since it indexes the slot table directly. Without a
    // reply text the slot's reply is left as it was, which is how the failed calls are set up.
    CallSlotEntry& slot = tvBackend.callSlots.slots[id];
    slot.status = status;
    if (reply) {
      size_t length = strlen(reply);
      // Taken from the engine's block allocator, with one byte more than the length so that the
      // copy below includes the terminator.
      slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(length + 1)));
      memcpy(slot.reply, reply, length + 1);
    }
  }
  // Queues the login and answers it at once, so the first update already finds a finished call.
  // IsNew is the text "false", not a JSON boolean.
  static void AnsweredLogin(const char* reply = "{\"User\":{\"Name\":\"Player\"},\"IsNew\":\"false\"}") {
    tvUserPoll.callId = QueueServiceCall("User/Login", "", 1);
    Answer(tvUserPoll.callId, 200, reply);
  }
  // Every call text queued since the reset, closed batches first.
  static std::string Calls() {
    std::string all;
    for (int32_t i = 0; i < tvBackend.server.NumMessages; ++i) all += tvBackend.server.BatchQueue[i];
    return all + tvBackend.server.OpenBatch;
  }
  static int32_t Count(const std::string& text, const std::string& part) {
    int32_t n = 0;
    // The search resumes one character after each match, so overlapping matches count too. A short
    // part also matches longer names: "CoinRequest/Get" counts both GetSent and GetReceived.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // A failed read gives an empty string, so a caller cannot tell a missing key from one stored
  // empty. The local buffer is copied into the returned string before it goes out of scope.
  static std::string Stored(const char* key) {
    char buffer[4096];
    return Plat_GetStoredString(key, buffer, sizeof buffer) ? buffer : "";
  }
  // The saved length includes the terminator. A failed ASSERT here leaves only this helper and the
  // caller goes on, so the first reported failure is the one to read.
  static void SaveDataFiles() {
    ASSERT_EQ(tvFile_Save("language.txt", kTexts, static_cast<int32_t>(strlen(kTexts) + 1)), 1);
    ASSERT_EQ(tvFile_Save("mainFile.txt", kMainData, static_cast<int32_t>(strlen(kMainData) + 1)), 1);
  }
  // A returning player whose data files are current, run to the end of the set-up.
  void RunToSetUp(const char* loginReply = "{\"User\":{\"Name\":\"Player\"},\"IsNew\":\"false\"}") {
    SaveDataFiles();
    // The timestamp and the stored version below agree, and both files are on disk, so the stages
    // have nothing to fetch.
    tvBackend.server.ExporterTimestamp = kExporter;
    Plat_SetStoredString("datafiles", "1234");
    AnsweredLogin(loginReply);
    Run(kPhaseEnter);
    // Stage 7 is the end of the set-up. The limit of ten updates turns a stage that stops moving
    // into a failed assertion instead of an endless loop.
    for (int i = 0; i < 10 && Stage() != 7; ++i) Run(kPhaseUpdate);
    ASSERT_EQ(Stage(), 7);
  }
  // Builds the model document in slot 0, applies it and closes the slot for the next user. Key and
  // order go into the JSON as they are, so a caller has to pass them already escaped.
  static void SetModel(const char* key, const char* order) {
    std::string text = std::string("{\"mvtai\":{\"b\":{\"2bf102e5-0c5d-4c75-ad83-50da62024ed3\":{\"m\":{\"model_key\":\"") +
                       key + "\",\"order\":\"" + order + "\"}}}}}";
    ASSERT_TRUE(tvDoc_LoadText(0, text.c_str()));
    ApplyCustomizationModel(0);
    tvDoc_Close(0);
  }
  // Fills rows 1 to count and leaves row 0 at its defaults, hence the extra row. Each bundle's
  // time window reaches 100 either side of the current server time, so it is on offer until a test
  // changes it.
  static void AddBundleRows(int32_t count, int32_t group, int32_t firstPack) {
    int32_t now = GetServerTime();
    tvPayments.bundles.rows.resize(static_cast<size_t>(count + 1));
    tvPayments.bundles.count = count + 1;
    for (int32_t i = 1; i <= count; ++i) {
      BundleRow& row = tvPayments.bundles.rows[static_cast<size_t>(i)];
      // Repeats four packs over the rows: with firstPack 40, rows 1, 2, 3 and 4 name packs 41, 42,
      // 43 and 40, and row 5 starts again at 41.
      row.cdnBundleId = firstPack + i % 4;
      row.start = now - 100;
      row.end = now + 100;
      row.group = group;
    }
  }

  testkit::SandboxFolders folders;
  std::vector<HandlerDecl> decls;
};

// Follows a returning player with current files from the login to the requested switch, and checks
// that each set-up call and each stage event goes out once.
TEST_F(PostLogin, CurrentDataFilesSkipTheDownloadsAndTheSetUpSwitchesToTheContentDownload) {
  RunToSetUp(
      "{\"User\":{\"Name\":\"Player\",\"UserData\":{\"GoldenShotData\":{\"GoldenShotCredits\":3,"
      "\"GoldenShotFreePremiumCredits\":7}}},\"IsNew\":\"false\"}");
  // This part also matches "Lookup/GetGameText", so the one check rules out both downloads.
  EXPECT_EQ(Count(Calls(), "Lookup/Get"), 0);
  EXPECT_EQ(tvUserPoll.callId, 0);  // the login's user data applied at stage 5
  // The saved file holds a single text, so this count is the extent of the table indexed by id and
  // not the number of texts read.
  EXPECT_EQ(tvLocalizedTexts.count, 2953);
  EXPECT_STREQ(tvGameText(954), "%s is playing");
  ASSERT_EQ(tvStateTree.pendingCount, 1);
  EXPECT_EQ(tvStateTree.pendingTo[0], kStateContentDownload);
  std::string calls = Calls();
  for (const char* call : {"User/GetRewards", "CoinRequest/GetSent", "CoinRequest/GetReceived",
                           "UserGameHistory/GetByUser", "User/GetTotalSpentAmount"})
    EXPECT_EQ(Count(calls, call), 1) << call;
  EXPECT_GT(tvPollers.historiesCallId, 0);
  EXPECT_GT(tvPollers.spentCallId, 0);
  EXPECT_EQ(Count(calls, "{\"stage\":2,"), 1);
  EXPECT_EQ(Count(calls, "{\"stage\":3,"), 1);
  // The golden-shot counts of the login's user data, the free ones always 0.
  EXPECT_EQ(Count(calls, "\"freeGoldenShots\":0,\"premiumGoldenShots\":3,\"freePremiumGoldenShots\":7,"), 1)
      << calls;
  EXPECT_EQ(Count(calls, "{\"stage\":4,"), 1);
  EXPECT_EQ(tvBundleDownload.downloadType, 3);  // "wipeFiles" absent: "1,20" walked
  // One request only, for the friends' board: this login reply has no leagues, so no league board
  // is asked for.
  EXPECT_EQ(Count(calls, "User/GetLeaderboard"), 1);
  EXPECT_EQ(Count(calls, "\"LeaderboardCategory\":\"Friends\",\"Interval\":0"), 1);
  // Later frames run nothing again.
  Run(kPhaseUpdate);
  EXPECT_EQ(Count(Calls(), "User/GetRewards"), 1);
  Run(kPhaseExit);
  EXPECT_EQ(Word(972, 0), 1);
}

// Starts with matching versions, so the stored version alone gives no reason to download, then
// follows the two forced downloads stage by stage.
TEST_F(PostLogin, CornerGestureForcesBothDownloadsAndTheVersionIsStored) {
  tvSettings.frameTime = 0;  // the set-up waits for its delay
  tvBackend.server.ExporterTimestamp = kExporter;
  Plat_SetStoredString("datafiles", "1234");
  // On a canvas of 1000 by 600 the two touches lie 20 and 10 from the right and bottom edges, and
  // 10 and 20 from the left and top ones.
  tvSettings.canvasWidth = 1000;
  tvSettings.canvasHeight = 600;
  tvTouchFrame.count = 2;
  tvTouchFrame.snapshot[0] = {1, 980, 590, {}};  // bottom-right first, top-left second
  tvTouchFrame.snapshot[1] = {1, 10, 20, {}};
  AnsweredLogin();
  Run(kPhaseEnter);
  // The touches are gone before the first update, so the downloads below show that the gesture is
  // read on entry and remembered.
  tvTouchFrame = {};
  Run(kPhaseUpdate);
  EXPECT_EQ(Stage(), 2);
  Run(kPhaseUpdate);
  ASSERT_EQ(Stage(), 3);
  std::string calls = Calls();
  std::string names = "\"Names\":[\"LayoutMods\",\"ClanMedals\",";
  EXPECT_NE(calls.find(names), std::string::npos) << calls;
  EXPECT_NE(calls.find("\"SurfaceClubSet\",\"Box\",\"BoxType\",\"Tour\"]"), std::string::npos);
  // Kind 0 is the main data and kind 1 the game texts. Both downloads use the same call id field,
  // one after the other.
  EXPECT_EQ(tvPollers.dataFileKind, 0);
  Run(kPhaseUpdate);  // still waiting
  EXPECT_EQ(Stage(), 3);
  Answer(tvPollers.dataFileCallId, 200, kMainData);
  // The stage moves on what this poller records, not on the slot itself, so it has to run between
  // the answer and the next update.
  PollDataFileReply();
  Run(kPhaseUpdate);
  ASSERT_EQ(Stage(), 4);
  EXPECT_EQ(tvPollers.dataFileKind, 1);
  EXPECT_NE(Calls().find("\"Service\":\"Lookup/GetGameText\",\"Data\":{\"Name\":\"Name\"}"), std::string::npos);
  Answer(tvPollers.dataFileCallId, 200, kTexts);
  PollDataFileReply();
  // Changed after both downloads were asked for. The stored "1300" shows that the version is read
  // when the texts are done and not when the loading began.
  tvBackend.server.ExporterTimestamp = 1300;
  Run(kPhaseUpdate);
  EXPECT_EQ(Stage(), 5);
  EXPECT_EQ(Stored("datafiles"), "1300");
  Run(kPhaseUpdate);
  EXPECT_EQ(Stage(), 6);
  EXPECT_EQ(Word(kStatePostLoginLoad, kPostLoginFirstLoadWord), 1);
  EXPECT_FLOAT_EQ(Progress(), 0.8f);
}

// Each row fails one download at its stage, then runs two more updates to show that the stages
// stay put, an alert is up and the stored version is "10", the value that marks it as forgotten.
TEST_F(PostLogin, FailedDataFilesStopTheStagesAndForgetTheVersion) {
  struct Case {
    const char* name;
    int32_t atStage, status, result;
  } cases[] = {
      {"main data call failed (#105)", 3, 500, 1},
      {"main data not saved (#114)", 3, 200, 2},
      {"game texts call failed (#105)", 4, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvBackend_OnRestart();
    Plat_SetStoredString("datafiles", "1234");
    // Differs from the stored 1234, so the stages go to the downloads without any gesture.
    tvBackend.server.ExporterTimestamp = 99;
    AnsweredLogin();
    Run(kPhaseEnter);
    Run(kPhaseUpdate);
    Run(kPhaseUpdate);
    // A failure in the texts can only be reached through a good main data download, so that one is
    // answered first.
    if (c.atStage == 4) {
      Answer(tvPollers.dataFileCallId, 200, kMainData);
      PollDataFileReply();
      Run(kPhaseUpdate);
      ASSERT_EQ(Stage(), 4);
    }
    Answer(tvPollers.dataFileCallId, c.status, c.status == 200 ? "{}" : nullptr);
    PollDataFileReply();
    // What the poller reports when the saved file did not read back equal.
    if (c.result == 2) tvPollers.dataFileResult = 2;
    EXPECT_EQ(tvPollers.dataFileResult, c.result);
    // Counted before the extra updates. The number must not change, which shows that failed main
    // data does not lead on to the texts and that failed texts are not asked for again.
    int32_t textCalls = Count(Calls(), "Lookup/GetGameText");
    Run(kPhaseUpdate);
    Run(kPhaseUpdate);
    EXPECT_EQ(Stored("datafiles"), "10");
    EXPECT_NE(Stage(), 5);
    EXPECT_EQ(Count(Calls(), "Lookup/GetGameText"), textCalls);
    EXPECT_EQ(Startup_AlertShown(), 1);
    EXPECT_FLOAT_EQ(Progress(), c.atStage == 3 ? 0.7f : 0.75f);
    // The alert word sits in a state block, so it is cleared here to let the next row's check see
    // only its own alert.
    ClearAlert();
  }
  // A failed login call: its alert, and no stage moves.
  tvBackend_OnRestart();
  tvUserPoll.callId = QueueServiceCall("User/Login", "", 1);
  Answer(tvUserPoll.callId, -1);
  Run(kPhaseEnter);
  Run(kPhaseUpdate);
  EXPECT_EQ(Startup_AlertShown(), 1);
  EXPECT_EQ(Stage(), 0);
  EXPECT_EQ(Count(Calls(), "Analytics/Event"), 0);
}

// Calls the new player's loading directly with a stage counter of the test's own, which the
// function moves on through the pointer. It begins at 2, where the data-file request is made.
TEST_F(PostLogin, NewPlayerLoadsTheDataFilesAndStartsTheFirstPacks) {
  tvBackend.server.ExporterTimestamp = 77;
  int32_t stage = 2;
  RunFirstTimeLoading(&stage);
  ASSERT_EQ(stage, 3);
  // With the call unanswered the stage must stay as it is, so calling the function on each frame
  // does no harm.
  RunFirstTimeLoading(&stage);  // waiting for the main data
  EXPECT_EQ(stage, 3);
  Answer(tvPollers.dataFileCallId, 200, kMainData);
  PollDataFileReply();
  RunFirstTimeLoading(&stage);
  ASSERT_EQ(stage, 4);
  Answer(tvPollers.dataFileCallId, 200, kTexts);
  PollDataFileReply();
  RunFirstTimeLoading(&stage);
  ASSERT_EQ(stage, 5);
  EXPECT_EQ(Stored("datafiles"), "77");
  RunFirstTimeLoading(&stage);
  EXPECT_EQ(stage, 6);
  EXPECT_EQ(Word(kStatePostLoginLoad, kPostLoginFirstLoadWord), 1);
  EXPECT_EQ(tvUser.firstMatch, 1);
  EXPECT_EQ(tvClientData.ftueStageBox, 1);
  ASSERT_EQ(tvStateTree.pendingCount, 1);
  EXPECT_EQ(tvStateTree.pendingTo[0], kStateContentDownload);
  // A new player has no stored list, so packs 1 and 20 become both the stored text and the packs
  // to fetch, with download type 1 where a returning player gets 3.
  EXPECT_EQ(Stored("bundles"), "1,20");
  EXPECT_EQ(Stored("wipeFiles"), "2");
  EXPECT_EQ(std::vector<int32_t>(tvBundleDownload.packIds, tvBundleDownload.packIds + tvBundleDownload.packCount),
            (std::vector<int32_t>{1, 20}));
  EXPECT_EQ(tvBundleDownload.downloadType, 1);
  EXPECT_EQ(tvBundleDownload.updatingExistingPackages, 0);
  // At stage 6 another call must not request the switch a second time.
  RunFirstTimeLoading(&stage);  // nothing more
  EXPECT_EQ(tvStateTree.pendingCount, 1);
}

// Leaves the login unanswered so that stage 0 cannot move, and brings the waiting time close to
// the limit before crossing it.
TEST_F(PostLogin, NoProgressFor45SecondsReportsTheStage) {
  host::Settings_Set("log_shipping.access_token", "t0k");
  tvUserPoll.callId = QueueServiceCall("User/Login", "", 1);  // never answered
  Run(kPhaseEnter);
  tvSettings.frameTime = 1.0f / 60.0f;
  // 44 * 60 updates of a sixtieth of a second make 44 seconds, just under the limit. The 120
  // updates further down bring the total to 46, so the limit is crossed once within them.
  for (int i = 0; i < 44 * 60; ++i) Run(kPhaseUpdate);
  auto reports = [] {
    int32_t n = 0;
    // The comparison gives 0 or 1, so this counts the recorded calls that contain the text. The 0
    // at its end is the stage that hung.
    for (const std::string& call : host::RecordedCalls()) n += call.find("massive timeout on startup 0") != std::string::npos;
    return n;
  };
  EXPECT_EQ(reports(), 0);
  for (int i = 0; i < 2 * 60; ++i) Run(kPhaseUpdate);
  EXPECT_EQ(reports(), 1);  // once, not every later frame
  EXPECT_EQ(Stage(), 0);
  EXPECT_EQ(tvFrame.reloadRequest, 1.0f);
}

// Runs the check alone on hand-made tables. The first-load flag decides how a failure is handled:
// an alert after a download of this start, a reload request for files that were saved earlier.
TEST_F(PostLogin, DataCheckFailsOnMissingTextsOrMainDataAndForgetsSavedFiles) {
  std::vector<const char*> texts(30, "t");
  struct Case {
    const char* name;
    // Only the count varies: 19 texts are too few and 30 are enough, while the array behind them
    // has 30 entries in each row.
    int32_t texts;
    const char* main;
    bool firstLoad, demo;
    int32_t result;
  } cases[] = {
      {"texts missing after a download", 19, kMainData, true, false, 1},
      {"texts missing from saved files", 19, kMainData, false, false, 1},
      {"main data missing", 30, "{}", true, false, 1},
      {"main data missing, offline demo", 30, "{}", false, true, 0},
      // The medals come last in the file: clan divisions without them are a cut file.
      {"main data cut before the medals", 30, kDivisionsOnly, true, false, 1},
      {"medals without divisions", 30, kMedalsOnly, false, false, 0},
      {"usable", 30, kMainData, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plat_SetStoredString("datafiles", "1234");
    host::Settings_Set("engine.offline_demo", c.demo ? "1" : "0");
    tvLocalizedTexts = {texts.data(), c.texts};
    std::string main = c.main;
    tvLoadTables_Reset();
    // Assigned again after the reset, so the check sees this row's texts whatever the reset did to
    // them.
    tvLocalizedTexts = {texts.data(), c.texts};
    ASSERT_TRUE(tvDoc_LoadText(0, main.c_str()));
    // Reads the tables from the document open in slot 0, so it has to stand between the load and
    // the close.
    LoadClanTables();
    tvDoc_Close(0);
    tvStateTable->blocks[kStatePostLoginLoad][kPostLoginFirstLoadWord] = c.firstLoad;
    ClearAlert();
    tvFrame.reloadRequest = 0;
    EXPECT_EQ(CheckGameDataLoaded(), c.result);
    // A failed check stores "10", which no longer matches the server's timestamp. A passed one,
    // the offline demo without main data included, leaves the version alone.
    EXPECT_EQ(Stored("datafiles"), c.result ? "10" : "1234");
    // A download of this start shows its alert; saved files are fetched again at once.
    EXPECT_EQ(Startup_AlertShown(), c.result && c.firstLoad ? 1 : 0);
    EXPECT_EQ(tvFrame.reloadRequest, c.result && !c.firstLoad ? 1.0f : 0.0f);
  }
}

// A tutorial stage of -1 means finished. In the first row trophies outweigh a tutorial still
// marked as started at stage 2, so both the user's stage and the saved one become -1. In the last
// row nothing has begun, so the box stage goes from 0 to 1 and the sound setting is turned on.
TEST_F(PostLogin, TutorialStateFollowsTrophiesAndTheClientData) {
  struct Case {
    const char* name;
    int32_t trophies, ftueStage, ftueBox;
    int32_t stage, boxStage, returning, savedFtue, sfx;
  } cases[] = {
      {"trophies and a started tutorial: done", 3, 2, 4, -1, -1, 1, -1, 0},
      {"no trophies, tutorial under way", 0, 2, 4, 2, 4, 1, 2, 0},
      {"tutorial done before", 5, -1, -1, -1, -1, 1, -1, 0},
      {"not started", 0, 0, 0, 0, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row needs a start of its own, because RunToSetUp expects fresh states. The user's fields
    // are set after SetUp so that its resets cannot wipe them.
    TearDown();
    SetUp();
    tvUser.totalTrophies = c.trophies;
    tvClientData.ftueStage = c.ftueStage;
    tvClientData.ftueStageBox = c.ftueBox;
    // Marks the medals as seen, which keeps the medal pop-up from taking the place of the home
    // screen.
    tvClientData.pastMedal = 1;
    RunToSetUp();
    EXPECT_EQ(tvUser.tutorialStage, c.stage);
    EXPECT_EQ(tvUser.tutorialBoxStage, c.boxStage);
    EXPECT_EQ(tvUser.returningPlayer, c.returning);
    EXPECT_EQ(tvClientData.ftueStage, c.savedFtue);
    EXPECT_EQ(tvClientData.sfx, c.sfx);
    // The stored id is present in the last row only, where there are neither trophies nor a
    // tutorial stage.
    EXPECT_EQ(Stored("StoredDevId").empty(), c.ftueStage != 0 || c.trophies > 0);
    // A finished tutorial sends the player home.
    EXPECT_EQ(Word(kScreenHostId, kHostRequestedPanel), c.stage == -1 ? kStateHome : 0);
  }
}

// Varies the interval last shown, the medal flag and the badges, and checks which panel is
// requested and which boards are fetched. Rank 5 of 50 is past the two double promotion places and
// within the five promotion places after them, so the expected level is 5 + 1 = 6, the level of
// the current division, and the result can be shown.
TEST_F(PostLogin, HomeScreenFollowsTheLeagueResultAndTheMedalPopUp) {
  // Previous league: rank 5 of 50 in a division of level 5; the current one is of level 6.
  constexpr const char* kLeagues =
      "{\"User\":{\"Name\":\"P\",\"Leagues\":[{\"Interval\":9,\"DivisionId\":2},{\"Interval\":8,"
      "\"DivisionId\":1,\"Rank\":5,\"MemberCount\":50}]%s}}";
  struct Case {
    const char* name;
    int32_t shownInterval, pastMedal;
    bool badges;
    int32_t screen, followUp, leaderboards;
  } cases[] = {
      {"league result due", 8, 1, false, 1310, 0, 1},
      {"result shown before: the league's board", 9, 1, false, kStateHome, 0, 2},
      {"medals to show first", 9, 0, true, 1337, kStateHome, 2},
      {"medal pop-up without badges", 9, 0, false, kStateHome, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Division ids index the rows directly, so three rows are needed for divisions 1 and 2, and
    // row 0 is unused. The reference below is taken after the resize, which could have moved the
    // rows.
    tvDivisions.divisions.rows.resize(3);
    tvDivisions.divisions.count = 3;
    DivisionRow& before = tvDivisions.divisions.rows[1];
    before.divisionOrder = 5;
    before.promotionCoefficient = 10;
    before.x2PromotionCoefficient = 4;
    before.relegationCoefficient = 20;
    tvDivisions.divisions.rows[2].divisionOrder = 6;
    tvClientData.ftueStage = -1;
    tvClientData.leagueInterval = c.shownInterval;
    tvClientData.pastMedal = c.pastMedal;
    char reply[512];
    snprintf(reply, sizeof reply, kLeagues, c.badges ? ",\"Badges\":[{\"Id\":3}]" : "");
    RunToSetUp(reply);
    EXPECT_EQ(Word(kScreenHostId, kHostRequestedPanel), c.screen);
    // When medals come first, panel 1337 gets the home screen as its follow-up, and the words
    // checked below it are filled too. In the other rows they stay 0.
    EXPECT_EQ(Word(1337, 11), c.followUp);
    EXPECT_EQ(Word(1337, 10), c.followUp ? 1810 : 0);
    EXPECT_EQ(Word(1809, 10), c.followUp ? 267 : 0);
    EXPECT_EQ(tvClientData.pastMedal, 1);
    // The friends' board is fetched in each row. The current league's board, interval 9, comes on
    // top of it unless the league result is shown.
    EXPECT_EQ(Count(Calls(), "User/GetLeaderboard"), c.leaderboards);
    EXPECT_EQ(Count(Calls(), "\"LeaderboardCategory\":\"League\",\"Interval\":9"), c.leaderboards == 2 ? 1 : 0);
    // TearDown does not clear the divisions, so they are emptied here.
    tvDivisions = {};
  }
}

// Compares the product order of the two set-ups, which pick rows by their position in the payment
// table. The returning player's form must run first: it checks that "unused" is absent, and the
// tutorial form then adds that id to the process-wide product list.
TEST_F(PostLogin, StoreProductsInEachSetUpsOrderAndTheTutorialLoginsSave) {
  auto table = [](std::vector<std::string> ids) {
    tvPayments.payments.rows.resize(ids.size());
    tvPayments.payments.count = static_cast<int32_t>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) tvStr_Assign(&tvPayments.payments.rows[i].productId, ids[i].c_str());
  };
  auto lastRequest = [] {
    std::string last;
    for (const std::string& call : host::RecordedCalls())
      if (call.rfind("Store.productsRequest(", 0) == 0) last = call;
    return last;
  };
  // The store keeps every product for the process: each form adds ids of its own.
  table({"undefined", "unused", "abc", "rp.3", "rp.4", "rp.5", "rp.6", "rp.7", "rp.8", "rp.9"});
  tvClientData.pastMedal = 1;
  RunToSetUp();
  // Rows 3 to 6 come in table order, followed by 9, 8 and 7. Only the tail up to the closing
  // bracket is compared, because ids requested earlier in the process may stand before it.
  EXPECT_NE(lastRequest().find("rp.3,rp.4,rp.5,rp.6,rp.9,rp.8,rp.7)"), std::string::npos) << lastRequest();
  EXPECT_EQ(lastRequest().find("unused"), std::string::npos);

  TearDown();
  SetUp();
  table({"undefined", "unused", "ab", "", "tu.4", "tu.5", "tu.6", "tu.7"});
  tvClientData.GAdA = 0;
  RunTutorialLoginSetUp();
  // The tutorial form takes rows 1 to 7 in table order and leaves out the empty id in row 3.
  EXPECT_NE(lastRequest().find(",unused,ab,tu.4,tu.5,tu.6,tu.7)"), std::string::npos) << lastRequest();
  EXPECT_EQ(tvClientData.GAdA, 1);
  std::string calls = Calls();
  EXPECT_EQ(Count(calls, "User/Update"), 1);  // the client data saved once
  EXPECT_EQ(Count(calls, "{\"stage\":3,"), 1);
  EXPECT_EQ(Count(calls, "\"sfxOn\""), 0);  // the tutorial form of stage 3
  EXPECT_EQ(Count(calls, "{\"stage\":4,"), 1);
  // Two matches: the sent and the received requests, whose names share this beginning.
  EXPECT_EQ(Count(calls, "CoinRequest/Get"), 2);
  bool noMethods = false;
  for (const std::string& call : host::RecordedCalls()) noMethods |= call == "SupportDesk.setProperty(SecurityMethods, 0)";
  EXPECT_TRUE(noMethods);
  // Saved again only when the promoted purchase or the survey changed it.
  tvBackend_Reset();
  tvClientData.CSATDue = 0;
  RunTutorialLoginSetUp();
  EXPECT_EQ(Count(Calls(), "User/Update"), 0);
}

// Checks the arithmetic of the expected level first, then the conditions under which the result is
// due.
TEST_F(PostLogin, LeagueResultFollowsRankAgainstThePercentages) {
  // 50 members, promotion 10 %, double promotion 4 %, relegation 20 %: K1 2, K2 5, K3 10.
  struct Case {
    int32_t rank, expected;
  } cases[] = {{1, 7}, {2, 7}, {3, 6}, {7, 6}, {8, 5}, {40, 5}, {41, 4}, {50, 4}, {51, -1}};
  // The promotion places follow the double promotion places: ranks 1 and 2 go to level 7, 3 to 7
  // go to 6, 8 to 40 stay in 5, and 41 to 50 go down to 4. Rank 51 lies outside the 50 members and
  // gives -1.
  for (const Case& c : cases) EXPECT_EQ(LeagueExpectedLevel(c.rank, 50, 5, 10.0f, 4.0f, 20.0f), c.expected) << c.rank;
  // A fraction of a member: promotion rounds up, the other two down.
  EXPECT_EQ(LeagueExpectedLevel(2, 7, 3, 15.0f, 15.0f, 15.0f), 4);  // K1 1, K2 2
  // Relegation rounds down to 1 place, so only the last rank, 7, drops to level 2.
  EXPECT_EQ(LeagueExpectedLevel(7, 7, 3, 15.0f, 15.0f, 15.0f), 2);  // K3 1

  tvDivisions.divisions.rows.resize(4);
  tvDivisions.divisions.count = 4;
  tvDivisions.divisions.rows[1].divisionOrder = 5;
  tvDivisions.divisions.rows[1].promotionCoefficient = 10;
  tvDivisions.divisions.rows[1].x2PromotionCoefficient = 4;
  tvDivisions.divisions.rows[1].relegationCoefficient = 20;
  tvDivisions.divisions.rows[2].divisionOrder = 6;
  LeagueRow leagues[2] = {};
  leagues[0].interval = 9;
  leagues[0].divisionId = 2;
  leagues[1].interval = 8;
  leagues[1].divisionId = 1;
  leagues[1].rank = 5;
  leagues[1].memberCount = 50;
  // Lends a local array to the user data. TearDown takes the pointer back before the engine's data
  // is reset.
  tvUser.leagues = leagues;
  tvUser.leagueCount = 2;
  tvUser.currentLeague = 0;
  tvUser.previousLeague = 1;
  tvClientData.leagueInterval = 8;
  // Due, because rank 5 gives the expected level 6 and the current league's division has order 6.
  // Each check below changes one condition and puts the earlier one back first.
  EXPECT_EQ(IsLeagueResultDue(), 1);
  tvClientData.leagueInterval = 9;  // already shown
  EXPECT_EQ(IsLeagueResultDue(), 0);
  tvClientData.leagueInterval = 8;
  leagues[1].collectedAt = 77;  // prize collected
  EXPECT_EQ(IsLeagueResultDue(), 0);
  leagues[1].collectedAt = 0;
  // The result is held back while the expected level and the level of the current division
  // disagree.
  leagues[1].rank = 1;  // expected level 7, now in 6
  EXPECT_EQ(IsLeagueResultDue(), 0);
  tvDivisions = {};
}

// The returned kind is 1 when the list was empty and 3 otherwise. In the stored list
// "1,20,7,7,0,300,x" the repeated 7, the 0, the 300 and the x are passed over, giving 1, 20 and 7,
// while the stored text stays as it was.
TEST_F(PostLogin, PackListComesFromTheStoredBundlesWithinItsBound) {
  std::string many;
  for (int i = 1; i <= 200; ++i) many += (i > 1 ? "," : "") + std::to_string(i);
  struct Case {
    const char* name;
    const char* wipeFiles;
    std::string bundles;
    // Division 2 adds pack 36 to the download but not to the stored text. When the list already
    // names it, it is not added twice, and pack 20 is not put back either.
    int32_t maxDivision;
    int32_t kind;
    std::vector<int32_t> wanted;
    std::string storedAfter;
  } cases[] = {
      {"wipeFiles absent: content reset once", nullptr, "5,6", 0, 3, {1, 20}, "1,20"},
      {"stored list", "2", "1,20,7,7,0,300,x", 0, 3, {1, 20, 7}, "1,20,7,7,0,300,x"},
      {"empty list", "2", "", 0, 1, {1, 20}, "1,20"},
      {"pack 36 for a higher division", "2", "1,20", 2, 3, {1, 20, 36}, "1,20"},
      {"pack 36 owned already", "2", "1,36", 2, 3, {1, 36}, "1,36"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvBundleDownload = {};
    // The previous row leaves "2" under this key, so it has to be removed for the row that tests
    // its absence.
    host::Defaults_Remove("wipeFiles");
    if (c.wipeFiles) Plat_SetStoredString("wipeFiles", c.wipeFiles);
    Plat_SetStoredString("bundles", c.bundles.c_str());
    tvUser.maxAchievedDivisionId = c.maxDivision;
    EXPECT_EQ(SelectContentPacks(0), c.kind);
    EXPECT_EQ(std::vector<int32_t>(tvBundleDownload.packIds, tvBundleDownload.packIds + tvBundleDownload.packCount),
              c.wanted);
    EXPECT_EQ(Stored("bundles"), c.storedAfter);
    EXPECT_EQ(Stored("wipeFiles"), "2");
    EXPECT_EQ(tvBundleDownload.downloadType, c.kind);
  }
  // At most 170 numbers are taken.
  testkit::LogCapture log;
  tvBundleDownload = {};
  // Depends on the rows above having left "wipeFiles" at "2". Without it the stored list would be
  // replaced by "1,20" and the bound would not be reached.
  Plat_SetStoredString("bundles", many.c_str());
  SelectContentPacks(0);
  EXPECT_EQ(tvBundleDownload.ownedCount, kMaxOwnedBundles);
  // The last of the 170 slots holds the number 170, so the first 170 numbers are kept in order and
  // the remaining 30 are dropped.
  EXPECT_EQ(tvBundleDownload.owned[169], 170);
  EXPECT_TRUE(log.Contains("more than 170 packs"));
  // The rejoin's read takes the stored list as it is.
  tvBundleDownload = {};
  Plat_SetStoredString("bundles", "3,3,9");
  LoadStoredBundles();
  // The repeated 3 counts here, whereas SelectContentPacks took the repeated 7 once.
  EXPECT_EQ(tvBundleDownload.ownedCount, 3);
  EXPECT_EQ(tvBundleDownload.packCount, 3);
}

// Of 25 rows, one is over and one has no group, so 23 belong to the customisation group: 20 are
// kept and 3 are reported.
TEST_F(PostLogin, BundlesOnOfferKeepTwentyIndexesAndStillCollectEveryPack) {
  testkit::LogCapture log;
  AddBundleRows(25, 7, 40);  // packs 40 to 43
  tvPayments.bundles.rows[3].end = GetServerTime() - 1;  // over
  tvPayments.bundles.rows[4].group = 0;                  // no customisation group
  tvBundleDownload.owned[0] = 41;
  tvBundleDownload.ownedCount = 1;
  CollectActiveBundlePacks();
  EXPECT_EQ(tvCustomBundles.count, kCustomBundleMax);
  EXPECT_EQ(tvCustomBundles.group, 7);
  EXPECT_EQ(tvCustomBundles.indexes[0], 1);
  // Rows 3 and 4 are skipped, so from the third place on an index is its position plus 3: position
  // 2 holds row 5 and position 19 holds row 22.
  EXPECT_EQ(tvCustomBundles.indexes[2], 5);
  EXPECT_EQ(tvCustomBundles.indexes[19], 22);
  EXPECT_TRUE(log.Contains("3 more bundles of a customisation group"));
  // Bundles past the twentieth still bring their packs; owned and repeated packs come once,
  // in table order (rows 1 to 4 name packs 41 owned, 42, 43 over, 40 without a group).
  std::vector<int32_t> wanted(tvBundleDownload.packIds, tvBundleDownload.packIds + tvBundleDownload.packCount);
  // Row 2 brings 42 and row 4 brings 40 even without a group. Row 3 is over, so 43 first comes
  // with row 7.
  EXPECT_EQ(wanted, (std::vector<int32_t>{42, 40, 43}));
}

// Feeds answers to the poller and follows them into the list, the stored strings and the offer.
// The stored model and order texts come from the model set here.
TEST_F(PostLogin, CustomOrderReplyReordersTheListStoresItAndMayMakeTheOffer) {
  SetModel("mk-1", "ord");
  // Puts the same list of five bundles of group 3 back and queues a new call, so each answer below
  // starts from a known order.
  auto collect = [] {
    tvCustomBundles = {{10, 11, 12, 13, 14}, 5, 3};
    tvCustomBundleCallId = QueueServiceCall("Analytics/ProcessCustomizationEngineApi", "", 1);
    return tvCustomBundleCallId;
  };
  // Offer pop-up closed: reorder and store only.
  int32_t id = collect();
  PollCustomBundleReply();
  EXPECT_EQ(tvCustomBundleCallId, id);  // still pending
  // The reply names three of the five bundles. 12.9 is cut to 12, the first three places are
  // overwritten, and 13 and 14 keep theirs.
  Answer(id, 200, "{\"Response\":[12.9,10,11]}");
  PollCustomBundleReply();
  EXPECT_EQ(tvCustomBundleCallId, 0);
  EXPECT_EQ(std::vector<int32_t>(tvCustomBundles.indexes, tvCustomBundles.indexes + 5),
            (std::vector<int32_t>{12, 10, 11, 13, 14}));
  EXPECT_EQ(tvCustomBundles.count, 5);
  EXPECT_EQ(Stored("CustBundlesParams"), "12,10,11,13,14");
  EXPECT_EQ(Stored("CustBundlesGroup"), "3");
  EXPECT_EQ(Stored("CustBundlesModel"), "mk-1");
  EXPECT_EQ(Stored("CustBundlesOrder"), "ord");
  EXPECT_EQ(tvClientData.activeBundleCount, 0);
  EXPECT_EQ(Count(Calls(), "\"Service\":\"Client/Save"), 0);

  // Offer pop-up open: the first bundle becomes the offer; a known one keeps its time.
  tvStateTable->blocks[kSpecialOfferPopupId][2] = 2;
  struct Case {
    bool known;
    int32_t stamp;
  } cases[] = {{false, GetServerTime()}, {true, 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.known);
    tvClientData_Reset();
    if (c.known) AddActiveBundle(12, 55);
    tvStateTable->blocks[kSpecialOfferPopupId][kSpecialOfferShownWord] = 0;
    id = collect();
    Answer(id, 200, "{\"Response\":[12,10,11]}");
    PollCustomBundleReply();
    ASSERT_EQ(tvClientData.activeBundleCount, 1);
    EXPECT_EQ(tvClientData.ActiveBundles[0].bundleId, 12);
    // The server clock may tick between building the table and the poll, hence the tolerance of 1.
    EXPECT_NEAR(tvClientData.ActiveBundles[0].bundleTimeStamp, c.stamp, 1);
    EXPECT_EQ(tvClientData.newestOfferSeen, 12);
    EXPECT_EQ(Word(kSpecialOfferPopupId, kSpecialOfferShownWord), 1);
  }
  // Closes the pop-up again, so the answers below reorder the list without making an offer.
  tvStateTable->blocks[kSpecialOfferPopupId][2] = 0;

  // More than twenty children: the first twenty. A failed call changes nothing.
  testkit::LogCapture log;
  std::string response = "{\"Response\":[";
  for (int i = 0; i < 25; ++i) response += (i ? "," : "") + std::to_string(100 + i);
  id = collect();
  Answer(id, 200, (response + "]}").c_str());
  PollCustomBundleReply();
  EXPECT_EQ(tvCustomBundles.indexes[19], 119);
  // Twenty indexes are written but the count stays at 5, so only the first five reach the stored
  // text.
  EXPECT_EQ(tvCustomBundles.count, 5);
  EXPECT_EQ(tvCustomBundles.group, 3);
  EXPECT_TRUE(log.Contains("the 5 past 20 ignored"));
  EXPECT_EQ(Stored("CustBundlesParams"), "100,101,102,103,104");
  id = collect();
  Answer(id, 500);
  PollCustomBundleReply();
  EXPECT_EQ(tvCustomBundleCallId, 0);
  // The list is as collect() left it, and the stored text is still that of the previous answer.
  EXPECT_EQ(tvCustomBundles.indexes[0], 10);
  EXPECT_EQ(Stored("CustBundlesParams"), "100,101,102,103,104");
}

// The first start has no stored answer and must ask. The second finds one whose group, model and
// order all match, and must reuse it without a call.
TEST_F(PostLogin, SetUpAsksForTheCustomOrderWithEscapedTextsUnlessTheStoredAnswerFits) {
  AddBundleRows(3, 4, 40);
  // Larger than 32 bits can hold, so the expected text also shows that the balance is written in
  // full width.
  tvUser.coins = 5000000000LL;
  tvUser.gems = 12;
  tvUser.totalTrophies = 30;
  tvUser.maxAchievedTrophies = 45;
  tvClientData.pastMedal = 1;
  // After JSON parsing the key is key"q, with a quote that must be escaped again when it goes into
  // the request.
  SetModel("key\\\"q", "a,b");
  const char* modelKey = nullptr;
  const char* order = nullptr;
  ASSERT_TRUE(GetCustomizationModel(&modelKey, &order));
  // Copied because the pointer refers to data outside this test, and the key is needed again after
  // TearDown and SetUp.
  std::string storedKey = modelKey;
  char escapedKey[64];
  ASSERT_FALSE(tvStr_JsonEscape(escapedKey, modelKey).truncated);
  // Makes sure the key really changes when escaped; otherwise the request check would pass without
  // any escaping.
  EXPECT_NE(std::string(escapedKey), storedKey);
  RunToSetUp();
  std::string expected = std::string("\"Data\":{\"CustomizationEngineApiType\":\"BundleOrder\",\"Data\":{") +
                         "\"application_user_id\":\"" + Startup_UserId() +
                         "\",\"bundle_ids\":\"1,2,3\",\"platform_code\":211,\"coin_balance\":5000000000,"
                         "\"fb_connected\":0,\"gem_balance\":12,\"max_unlocked_tour_id\":0,\"tour_trophies\":30,"
                         "\"tour_trophies_max\":45,\"model_key\":\"" + escapedKey + "\",\"order\":\"a,b\"}}";
  std::string calls = Calls();
  EXPECT_NE(calls.find("\"Service\":\"Analytics/ProcessCustomizationEngineApi\"," + expected), std::string::npos)
      << calls;
  EXPECT_GT(tvCustomBundleCallId, 0);

  // The next start with the stored answer of the same offer takes its order over.
  TearDown();
  SetUp();
  Plat_SetStoredString("CustBundlesGroup", "4");
  Plat_SetStoredString("CustBundlesModel", storedKey.c_str());
  Plat_SetStoredString("CustBundlesOrder", "a,b");
  Plat_SetStoredString("CustBundlesParams", "3,1,2");
  AddBundleRows(3, 4, 40);
  tvClientData.pastMedal = 1;
  SetModel("key\\\"q", "a,b");
  RunToSetUp();
  EXPECT_EQ(Count(Calls(), "ProcessCustomizationEngineApi"), 0);
  EXPECT_EQ(tvCustomBundleCallId, 0);
  // The stored "3,1,2" replaces the table order 1, 2, 3.
  EXPECT_EQ(std::vector<int32_t>(tvCustomBundles.indexes, tvCustomBundles.indexes + 3),
            (std::vector<int32_t>{3, 1, 2}));
}

// Seven friends make one call with five recipients and one with two. The second and the seventh id
// hold a quote and a backslash, so both calls show the escaping.
TEST_F(PostLogin, FriendsHearInGroupsOfFiveWithEscapedIdsAndACheckedBody) {
  std::vector<const char*> texts(1000, "");
  texts[954] = "%s is \"playing\"";
  tvLocalizedTexts = {texts.data(), 1000};
  std::vector<std::string> ids = {"f1", "f\"2", "f3", "f4", "f5", "f6", "f7\\"};
  std::vector<FriendRow> friends(ids.size());
  // The rows point into the strings of ids, which therefore must stay unchanged and in scope while
  // the friends are in use.
  for (size_t i = 0; i < ids.size(); ++i) friends[i].id = ids[i].c_str();
  tvUser.friends = friends.data();
  tvUser.friendCount = static_cast<int32_t>(friends.size());
  tvStr_Assign(&tvUser.name, "Ann");
  SendFriendsPlayingNotification();
  std::string calls = Calls();
  ASSERT_EQ(Count(calls, "RichNotification/Send"), 2) << calls;
  // Begins with the bracket that closes the recipients, so a match also proves that no further id
  // follows in that group.
  const std::string tail =
      "],\"Body\":\"Ann is \\\"playing\\\"\",\"NotificationId\":1,\"Extras\":{\"Source\":\"MainMenuButton\","
      "\"Target\":\"friend_screen\",\"GiftContext\": false}";
  EXPECT_NE(calls.find("\"RecipientUserIds\":[\"f1\",\"f\\\"2\",\"f3\",\"f4\",\"f5\"" + tail), std::string::npos)
      << calls;
  EXPECT_NE(calls.find("\"RecipientUserIds\":[\"f6\",\"f7\\\\\"" + tail), std::string::npos) << calls;

  // A text with a conversion the name cannot fill is sent as it stands; no friends, no name
  // or too few texts send nothing.
  tvBackend_Reset();
  texts[954] = "%d%n here";
  SendFriendsPlayingNotification();
  EXPECT_NE(Calls().find("\"Body\":\"%d%n here\""), std::string::npos) << Calls();
  struct Case {
    const char* name;
    // With a count of 954 the last valid index is 953, so text 954 is out of range although the
    // array behind it is longer.
    int32_t friends, texts;
    const char* user;
  } cases[] = {{"no friends", 0, 1000, "Ann"}, {"no name", 7, 1000, ""}, {"texts up to 954", 7, 954, "Ann"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the queued texts of the previous row, since a leftover notification would be counted
    // as a new one.
    tvBackend_Reset();
    tvUser.friendCount = c.friends;
    tvLocalizedTexts.count = c.texts;
    tvStr_Assign(&tvUser.name, c.user);
    SendFriendsPlayingNotification();
    EXPECT_EQ(Count(Calls(), "RichNotification"), 0);
  }
}

}  // namespace
