// The global values with their side texts, the tournament schedule they carry and the
// two service notices it drives.
#include "game/data/schedule.h"

#include "HOST/analytics.h"
#include "HOST/clock.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "game/data/gamedata.h"
#include "gui/gametext.h"
#include "game/data/globalvalues.h"
#include "game/data/loadtables.h"
#include "game/data/payments.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/match/match.h"
#include "game/sim/shotphysics.h"
#include "engine/str.h"
#include "net/backend/backend.h"
#include "game/data/clanbadge.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The faked current time in seconds. It has to fit in 32 bits, because the notice end times are
// computed from it as int32_t.
constexpr int64_t kNow = 1700000000;

// Tournament types 1-3 on channels 0 and 1, tours and stages 1-2, bundles 1-2, one clan
// division, Settings value 31.
constexpr const char* kScheduleTables = R"({
  "TournamentType":[{"id":1,"enabled":1,"channel":0},{"id":2,"enabled":1,"channel":1},{"id":3,"enabled":1,"channel":1}],
  "Tour":[{"id":1},{"id":2}],
  "TournamentStage":[{"id":1,"RoundDuration":10},{"id":2,"RoundDuration":20}],
  "Bundle":[{"id":1,"EpochEnd":11,"BundleDisplayDuration":12},{"id":2,"EpochEnd":21,"BundleDisplayDuration":22}],
  "ClanDivisions":[{"id":1}],
  "Settings":[{"id":31,"Value":86400}]})";

// A side text as the server writes it: JSON escaped inside the "Value" string.
std::string GlobalRow(int32_t id, const std::string& text) {
  // Six bytes per input byte covers the longest JSON escape, a backslash, u and four digits.
  std::vector<char> escaped(text.size() * 6 + 1);
  TextWriteResult r = tvStr_JsonEscape(std::span<char>(escaped), text.c_str());
  return R"({"id":)" + std::to_string(id) + R"(,"Value":")" + std::string(escaped.data(), r.length) + "\"}";
}

// Each row must already be a complete JSON object; they are only joined with commas.
std::string Globals(const std::vector<std::string>& rows) {
  std::string json = R"({"Global":[)";
  for (size_t i = 0; i < rows.size(); ++i) json += (i ? "," : "") + rows[i];
  return json + "]}";
}

// One good text for each step of the schedule. Several also name ids the small tables do not have,
// such as tournament types 9 and 0, bundle 5, stage 2000 and call types 20 and -1, so the good
// case covers skipping as well.
const std::vector<std::string>& GoodSideTexts() {
  static const std::vector<std::string> rows = {
      GlobalRow(218, R"([{"tournamentTypeId":1,"startEpoch":1000,"enabled":0},{"tournamentTypeId":3,"startEpoch":3000},
                         {"tournamentTypeId":9,"startEpoch":1},{"tournamentTypeId":0,"startEpoch":1}])"),
      GlobalRow(51, "2,3,4"),
      GlobalRow(221, R"({"bundles":[{"bundleid":1,"EpochStart":50,"EpochEnd":60},{"bundleid":2,"EpochStart":70,"BundleDisplayDuration":9},
                                    {"bundleid":5,"EpochStart":1}]})"),
      GlobalRow(222, R"({"cdntimes":[{"tourid":1,"ChangedAt":"0x10","NeedsData":1,"Maint":2},{"tourid":2,"ChangedAt":"1700000000"}]})"),
      GlobalRow(226, R"({"stages":[{"stageid":1,"RoundDuration":99},{"stageid":2000,"RoundDuration":1}]})"),
      GlobalRow(242, R"({"clan":{"disable":1,"epoch":500,"textEpoch":7,"fallbackText":8},
                         "chat":{"epoch":600,"textEpoch":9,"fallbackText":10,"titleText":11,"fallbackTitleText":12}})"),
      GlobalRow(254, R"({"AllowedApiTypes":[1,4,19,20,-1]})"),
      R"({"id":253,"Value":0})",
      R"({"id":255,"Value":0})",
  };
  return rows;
}

// tvLocalizedTexts is pointed at this array, so tests may replace its entries but must not resize
// it after SetUp.
std::vector<const char*> g_scheduleTexts;

class Schedule : public ::testing::Test {
 protected:
  // The engine services and the string heap are made once for all tests of the suite; TearDown
  // only resets the heap.
  static void SetUpTestSuite() {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
  }
  // Freezes the clock, then fills the tour, payment, settings and clan tables from document 0,
  // which can be closed once the loaders have read it.
  void SetUp() override {
    host::WallClock_UseFake(kNow);
    tvServerClockOffset = 0;
    ASSERT_EQ(tvDoc_LoadText(0, kScheduleTables), 1);
    LoadTourTables();
    LoadPaymentTables();
    LoadSettingsTable();
    LoadClanTables();
    tvDoc_Close(0);
    g_scheduleTexts.assign(3000, nullptr);
    // The unit letters that the notices put after a remaining time, as in "10m" and "2h".
    g_scheduleTexts[96] = "d";
    g_scheduleTexts[97] = "h";
    g_scheduleTexts[98] = "m";
    g_scheduleTexts[99] = "s";
    tvLocalizedTexts = {g_scheduleTexts.data(), static_cast<int32_t>(g_scheduleTexts.size())};
  }
  // The remote switches, the tables and the schedule are all global, so each goes back to its
  // default here. Document 2 is closed too; it is the one the side texts are parsed into.
  void TearDown() override {
    host::WallClock_UseReal();
    host::Analytics::SetRemoteDefault("DisableClans", "0");
    host::Analytics::SetRemoteDefault("DisableChatForClans", "0");
    tvDoc_Close(0);
    tvDoc_Close(2);
    tvGlobalValue_Clear();
    tvSchedule_Reset();
    tvTour_Reset();
    tvPayment_Reset();
    tvGameData_Reset();
    tvLoadTables_Reset();
    tvGameTable_SetRows(0, 0, 0);
    tvStr_ResetHeap();
  }
  // The global values loaded as the reload loads them, then the schedule applied.
  static void ApplyGlobals(const std::string& json) {
    ASSERT_EQ(tvDoc_LoadText(0, json.c_str()), 1) << json;
    tvGlobalValue_LoadDoc(0);
    tvDoc_Close(0);
    ParseTournamentSchedule();
  }
};

TEST_F(Schedule, GlobalValuesKeepTheirSideTexts) {
  ApplyGlobals(Globals({R"({"id":5,"Value":"2.5"})", R"({"id":162,"Value":"77"})", R"({"id":-3,"Value":1})",
                        GlobalRow(243, "a \"quoted\" text")}));
  // A number may arrive as a JSON string: "2.5" is read as 2.5.
  float v = 0;
  EXPECT_TRUE(tvGlobalValue_Find(5, &v));
  EXPECT_FLOAT_EQ(v, 2.5f);
  EXPECT_TRUE(tvGlobalValue_Find(162, &v));
  EXPECT_FLOAT_EQ(v, 77.0f);
  // This id is kept as an integer besides its float value.
  EXPECT_EQ(tvGlobalSideTexts.int162, 77);
  // The count is the highest id plus one, 243 + 1; id -3 adds no row.
  EXPECT_EQ(tvGlobalValue_Count(), 244);
  EXPECT_FALSE(tvGlobalValue_Find(244, &v));
  EXPECT_STREQ(tvGlobalValue_SideText(243), R"(a \"quoted\" text)");  // kept escaped
  EXPECT_STREQ(tvGlobalValue_SideText(5), "");

  // A reload that names ids up to 5 has 6 rows; the side texts stay until given again. A
  // table with a hostile id is refused whole.
  ApplyGlobals(Globals({R"({"id":5,"Value":3})"}));
  EXPECT_TRUE(tvGlobalValue_Find(5, &v));
  // 3 and not 4: the valid row that came before the refused one was not applied either.
  EXPECT_FLOAT_EQ(v, 3.0f);
  EXPECT_EQ(tvGlobalValue_Count(), 6);
  testkit::LogCapture log;
  ApplyGlobals(Globals({R"({"id":5,"Value":4})", R"({"id":900000,"Value":1})"}));
  EXPECT_TRUE(log.Contains("Global"));
  EXPECT_TRUE(tvGlobalValue_Find(5, &v));
  EXPECT_FLOAT_EQ(v, 3.0f);
  EXPECT_STREQ(tvGlobalValue_SideText(243), R"(a \"quoted\" text)");
}

// Times and durations are read whole: beside them the float table rounds a time near
// 1.7e9 by up to 64 s (it steps by 128 s there).
TEST_F(Schedule, GlobalTimesKeepTheirSeconds) {
  ApplyGlobals(Globals({R"({"id":68,"Value":1700000063})", R"({"id":69,"Value":"1700000001"})",
                        R"({"id":161,"Value":1700000000.75})", R"({"id":170,"Value":-1700000063})",
                        R"({"id":171,"Value":"soon"})", R"({"id":172,"Value":1e300})", R"({"id":173,"Value":600})"}));
  // A fraction is cut off, a text that is no number gives 0 like an absent id, and 1e300 is held
  // at 2^62 because it would not fit in 64 bits.
  const struct {
    int32_t id;
    int64_t seconds;
  } cases[] = {{68, 1700000063},     {69, 1700000001}, {161, 1700000000}, {170, -1700000063},
               {171, 0},             {172, int64_t{1} << 62},  {173, 600}, {174, 0} /* absent */};
  for (const auto& c : cases) EXPECT_EQ(tvGlobalValue_Seconds(c.id), c.seconds) << c.id;
  float rounded = 0;
  ASSERT_TRUE(tvGlobalValue_Find(68, &rounded));
  // Floats near this size are 128 apart, and 1700000063 is closer to 1700000000 than to
  // 1700000128.
  EXPECT_EQ(rounded, 1700000000.0f);  // the float keeps what it always read
  double exact = 0;
  ASSERT_TRUE(tvGlobalValue_FindExact(161, &exact));
  EXPECT_EQ(exact, 1700000000.75);
  // A value set in the game keeps both forms too.
  tvGlobalValue_SetExact(175, 1700000001.0);
  // The odd second survives because the exact form is a double; as a float it would be rounded
  // away.
  EXPECT_EQ(tvGlobalValue_Seconds(175), 1700000001);
  tvGlobalValue_Set(176, 2.5f);
  ASSERT_TRUE(tvGlobalValue_FindExact(176, &exact));
  EXPECT_EQ(exact, 2.5);
}

// Through the login flow's reload of "globals.txt".
TEST_F(Schedule, AGlobalsReloadAppliesTheSideTexts) {
  testkit::SandboxFolders folders;
  std::vector<std::string> rows = GoodSideTexts();
  // Adds plain rows 0, 50, 100, 150, 200 and 250, none of which is an id that the side texts use.
  for (int32_t id = 0; id < 260; id += 50) rows.push_back(R"({"id":)" + std::to_string(id) + R"(,"Value":1})");
  std::ofstream(folders.documents / "globals.txt") << Globals(rows);
  int32_t runs = tvGlobalValue_ReloadCount();
  testkit::LogCapture log;
  ReloadGlobalData();
  EXPECT_EQ(tvGlobalValue_ReloadCount(), runs + 1);

  const TourTables& t = tvTours;
  // Type 1 takes both values from the text. Type 2 is not named and has no start time. Type 3 is
  // named without "enabled" and keeps the 1 from its table.
  EXPECT_EQ(t.types.rows[1].startTime, 1000);
  EXPECT_EQ(t.types.rows[1].enabled, 0);
  EXPECT_EQ(t.types.rows[2].startTime, 0);
  EXPECT_EQ(t.types.rows[3].startTime, 3000);
  EXPECT_EQ(t.types.rows[3].enabled, 1);
  EXPECT_TRUE(log.Contains("schedule start times: 2 entries outside the table skipped"));

  // The text lists 2, 3 and 4, but the tournament types use only channels 0 and 1, so the third
  // value is dropped.
  EXPECT_EQ(tvSchedule.channelModes, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(tvSchedule.channelModesChanged, 1);

  const BundleRow& b1 = tvPayments.bundles.rows[1];
  const BundleRow& b2 = tvPayments.bundles.rows[2];
  // Only the fields a text gives are replaced: bundle 1 keeps its table's duration of 12, and
  // bundle 2 keeps its end of 21.
  EXPECT_EQ((std::vector<int32_t>{b1.start, b1.end, b1.displayDuration}), (std::vector<int32_t>{50, 60, 12}));
  EXPECT_EQ((std::vector<int32_t>{b2.start, b2.end, b2.displayDuration}), (std::vector<int32_t>{70, 21, 9}));

  const TourRow& t1 = t.tours.rows[1];
  // Change times come as strings and may be hexadecimal: "0x10" is 16.
  EXPECT_EQ((std::vector<int32_t>{t1.contentChangedAt, t1.needsData, t1.maintenance}), (std::vector<int32_t>{16, 1, 2}));
  EXPECT_EQ(t.tours.rows[2].contentChangedAt, 1700000000);

  EXPECT_EQ(t.stages.rows[1].roundDuration, 99);
  // Stage 2 is not in the text and keeps the duration its table gave it.
  EXPECT_EQ(t.stages.rows[2].roundDuration, 20);

  const ServiceNotices& n = tvServiceNotices;
  EXPECT_EQ(n.clanDisabled, 1);
  EXPECT_EQ(n.clanNoticeEnd, 500);
  EXPECT_EQ(n.clanFallbackText, 8);
  // The chat part of the text has no "disable", and the remote switch is off.
  EXPECT_EQ(n.chatDisabled, 0);
  EXPECT_EQ(n.chatFallbackTitleText, 12);

  // Collects the set entries as a list, so that a wrong one shows up by its number. Of 1, 4, 19,
  // 20 and -1, the last two fall outside the table.
  std::vector<int32_t> allowed;
  for (int32_t i = 0; i < kAllowedCallTypes; ++i)
    if (tvSchedule.allowedCallTypes[i]) allowed.push_back(i);
  EXPECT_EQ(allowed, (std::vector<int32_t>{1, 4, 19}));
  EXPECT_TRUE(log.Contains("schedule call types: 2 entries outside the table skipped"));

  float late = 0;
  ASSERT_TRUE(tvGlobalValue_Find(253, &late));
  // The file gives 0 for id 253; applying the schedule replaces it with 86400, the value of
  // Settings row 31.
  EXPECT_FLOAT_EQ(late, 86400.0f);
}

// Each case cuts off one side text and checks that the other steps still hold their good results.
TEST_F(Schedule, ATextThatDoesNotParseLeavesWhatItsStepReset) {
  struct Case {
    int32_t id;
    const char* text;
  };
  const Case cases[] = {
      {218, R"([{"tournamentTypeId":1,"startEpoch")"},
      {218, "[1]"},  // shorter than 6: absent
      {222, R"({"cdntimes":[{"tourid":1,)"},
      {221, "<a>not json</a>"},
      {226, R"({"stages":)"},
      {242, R"({"clan":{"disable":)"},
      {254, R"({"AllowedApiTypes":[1,)"},
  };
  for (const Case& c : cases) {
    // Each case starts from the good texts. The second load then replaces just one of them, since
    // side texts not named in a reload are kept and applied again.
    tvGlobalValue_Clear();
    ApplyGlobals(Globals(GoodSideTexts()));
    ApplyGlobals(Globals({GlobalRow(c.id, c.text)}));
    const TourTables& t = tvTours;
    // Start times are reset on every run; tour content times when their text is given.
    EXPECT_EQ(t.types.rows[1].startTime, c.id == 218 ? 0 : 1000) << c.id << " " << c.text;
    EXPECT_EQ(t.tours.rows[1].contentChangedAt, c.id == 222 ? 0 : 16) << c.id;
    // The enabled flag from the good text survives even when text 218 is the broken one; only the
    // start times are reset.
    EXPECT_EQ(t.types.rows[1].enabled, 0) << c.id;
    EXPECT_EQ(tvPayments.bundles.rows[1].start, 50) << c.id;
    EXPECT_EQ(t.stages.rows[1].roundDuration, 99) << c.id;
    EXPECT_EQ(tvServiceNotices.clanNoticeEnd, 500) << c.id;
    EXPECT_EQ(tvSchedule.allowedCallTypes[4], 1) << c.id;
    // Document 2 must be empty after a failed parse, or the next step could read leftovers.
    EXPECT_EQ(tvDoc_NodeCount(2), 0) << c.id;
  }
}

TEST_F(Schedule, NoticesNeedClanDivisionsAndHearTheRemoteSwitches) {
  // The remote switch alone is enough: the good text does not disable the chat.
  host::Analytics::SetRemoteDefault("DisableChatForClans", "1");
  ApplyGlobals(Globals(GoodSideTexts()));
  EXPECT_EQ(tvServiceNotices.chatDisabled, 1);

  // The global values are not cleared, so text 242 with its epoch of 500 is still there. With no
  // clan division the notice is not taken from it, and the end time stays 0.
  tvSchedule_Reset();
  ASSERT_EQ(tvDoc_LoadText(0, R"({"ClanDivisions":[]})"), 1);
  tvLoadTables_Reset();
  LoadClanTables();
  tvDoc_Close(0);
  ParseTournamentSchedule();
  EXPECT_EQ(tvServiceNotices.clanNoticeEnd, 0);
}

TEST_F(Schedule, ChatSwitchedOffClearsTheMatchClanChatFlag) {
  // Gives the round state 16 words and no handler function; no GUI is loaded.
  const HandlerDecl round[] = {{kRoundStateId, nullptr, nullptr, 16 * 4}};
  tvHandler_RemoveTables();
  tvHandler_SetCatalogue(round, 1);
  tvHandler_InstallTables();
  struct Case {
    const char* name;
    int32_t textDisable;
    const char* remoteSwitch;
    int32_t wantFlag, wantBadgeRuns;
  } cases[] = {
      {"chat on", 0, "0", 1, 0},
      {"off by the notice text", 1, "0", 0, 1},
      {"off by the remote switch", 0, "1", 0, 1},
      {"off both ways", 1, "1", 0, 1},
  };
  for (const Case& c : cases) {
    host::Analytics::SetRemoteDefault("DisableChatForClans", c.remoteSwitch);
    // Raised before each case, so a 0 afterwards must come from this run.
    SetMatchClanChatFlag(1);
    // The run counter only grows, so the difference is compared. Switching off both ways still
    // updates the badge once.
    const int32_t runs = tvClan_UnreadBadgeRuns();
    ApplyGlobals(Globals({GlobalRow(242, R"({"clan":{"disable":0},"chat":{"disable":)" +
                                             std::to_string(c.textDisable) + "}}")}));
    EXPECT_EQ(tvServiceNotices.chatDisabled, c.wantFlag ? 0 : 1) << c.name;
    EXPECT_EQ(MatchClanChatFlag(), c.wantFlag) << c.name;
    EXPECT_EQ(tvClan_UnreadBadgeRuns() - runs, c.wantBadgeRuns) << c.name;
  }
  tvHandler_RemoveTables();
}

// Global value 5 is the spin scale. Loading the document alone sets it, without the schedule being
// applied.
TEST_F(Schedule, GlobalsSetTheSpinScaleOfTheShotPhysics) {
  tvShotPhysics_Reset();
  tvSceneWords.worldScaleK = 1.666667f;
  InitShotPhysics();
  // A reference to the global record, so the checks below see each later change.
  const ShotPhysics& p = tvShotPhysics;
  EXPECT_FLOAT_EQ(p.spinScale, 200.0f);
  EXPECT_FLOAT_EQ(p.sideSpinScale, 150.0f);
  EXPECT_FLOAT_EQ(p.gravity, 9.81f);
  // Lengths are multiplied by the world scale: 0.03 x 1.666667 is about 0.05. The spin scales and
  // gravity are not.
  EXPECT_FLOAT_EQ(p.ballRadius, 0.03f * 1.666667f);
  EXPECT_FLOAT_EQ(p.bounceThreshold, 2.0f * 1.666667f);
  EXPECT_EQ(p.rimExitFrame, -1);
  EXPECT_FLOAT_EQ(p.objectValues[2], 0.2f);

  // The cases run in order on one record: 180.5 from the first has to last through the four that
  // follow, until the last one gives 220. Ids 4 and 9 together make a table of 10 rows, in which
  // row 5 exists without a value.
  struct Case {
    const char* name;
    std::string globals;
    float want;
  } cases[] = {
      {"id 5 given", Globals({R"({"id":5,"Value":"180.5"})", R"({"id":9,"Value":1})"}), 180.5f},
      {"ids below 5: kept", Globals({R"({"id":4,"Value":1})"}), 180.5f},
      {"a new row 5 the file does not name: kept", Globals({R"({"id":4,"Value":1})", R"({"id":9,"Value":1})"}),
       180.5f},
      {"a refused table: kept", Globals({R"({"id":5,"Value":7})", R"({"id":900000,"Value":1})"}), 180.5f},
      {"no table: kept", R"({"Other":[]})", 180.5f},
      {"id 5 again", Globals({R"({"id":5,"Value":220})"}), 220.0f},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(tvDoc_LoadText(0, c.globals.c_str()), 1) << c.name;
    tvGlobalValue_LoadDoc(0);
    tvDoc_Close(0);
    EXPECT_FLOAT_EQ(p.spinScale, c.want) << c.name;
  }
  // The start step of a GUI reload runs the defaults again: the record stays.
  InitShotPhysics();
  // A second initialisation must not bring back the default of 200.
  EXPECT_FLOAT_EQ(p.spinScale, 220.0f);
  tvShotPhysics_Reset();
  // The scene words are shared with other tests, so the scale set above is taken out again.
  tvSceneWords = {};
}

// The notice text is used while the end lies ahead, and the fallback once it has passed or when
// there is no notice text. The title follows the same choice, with 2639 when the chosen title is 0
// or nothing is shown.
TEST_F(Schedule, ChatAndClanNotices) {
  const std::string longText(1100, 'x');
  std::string accents;
  // 600 characters of two bytes each, 1200 bytes, so a cut at an odd byte would split one.
  for (int i = 0; i < 600; ++i) accents += "\xc3\xa9";
  g_scheduleTexts[9] = "Chat is back in %s";
  g_scheduleTexts[10] = "Chat is off";
  g_scheduleTexts[20] = "%n%s%s %d";
  g_scheduleTexts[21] = accents.c_str();
  g_scheduleTexts[22] = "%s";
  g_scheduleTexts[23] = longText.c_str();
  struct Case {
    const char* name;
    int32_t endIn, text, fallback, title, fallbackTitle;
    std::string shown;
    int32_t shownTitle;
  };
  // The buffer holds 1023 bytes of text and its end mark. Plain letters fill it, but two-byte
  // characters stop at 1022, which is 511 whole ones. An end equal to the current time counts as
  // ended, and 301 s, just over five minutes, is shown as 10m.
  const Case cases[] = {
      {"301 s left shows ten minutes", 301, 9, 10, 11, 12, "Chat is back in 10m", 11},
      {"ended: the fallback", 0, 9, 10, 11, 12, "Chat is off", 12},
      {"no notice text: the fallback", 900, 0, 10, 11, 0, "Chat is off", 2639},
      {"nothing to show", -5, 9, 0, 11, 12, "", 2639},
      {"a text id outside the table reads as empty", 60, 99999, 0, 0, 0, "", 2639},
      {"a hostile text is shown as it stands", 60, 20, 0, 0, 0, "%n%s%s %d", 2639},
      {"a long fallback is cut at a whole character", 0, 0, 21, 0, 0, accents.substr(0, 1022), 2639},
      {"the duration is the one argument", 7200, 22, 0, 5, 0, "2h", 5},
      {"a long text is cut to the buffer", 0, 0, 23, 0, 0, longText.substr(0, 1023), 2639},
  };
  for (const Case& c : cases) {
    ServiceNotices& n = tvServiceNotices;
    n.chatNoticeEnd = static_cast<int32_t>(kNow) + c.endIn;
    n.chatNoticeText = c.text;
    n.chatFallbackText = c.fallback;
    n.chatTitleText = c.title;
    n.chatFallbackTitleText = c.fallbackTitle;
    // Emptied first, so that a text left from the case before cannot pass as this one's.
    tvServiceNoticePopup = {};
    ShowChatNoticePopup();
    EXPECT_EQ(std::string(tvServiceNoticePopup.text), c.shown) << c.name;
    EXPECT_EQ(tvServiceNoticePopup.title, c.shownTitle) << c.name;
    // The popup is requested even when there is no text for it.
    EXPECT_EQ(tvServiceNoticePopup.pendingPopup, kServiceNoticePopupId) << c.name;

    // The clan notice picks, fills and cuts its text by the same rules, so the same cases serve
    // for it.
    n.clanNoticeEnd = n.chatNoticeEnd;
    n.clanNoticeText = c.text;
    n.clanFallbackText = c.fallback;
    EXPECT_EQ(std::string(FormatClanNoticeText()), c.shown) << c.name;
  }
}

}  // namespace
