// The clan area root: the first search and inbox request, the unread badge, the season
// countdown, the clans-disabled notice and the back button, in a small front-end tree.
#include "screens/clan/clanscreens.h"

#include "HOST/clock.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/globalvalues.h"
#include "game/data/schedule.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "net/clan/clanmodel.h"
#include "net/clan/clanpollers.h"
#include "net/clan/clanunread.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace clanscreens;

// The step time of one frame in seconds. Step writes its bits into the root script's block before
// each frame, so 60 steps make one second of screen time.
constexpr float kDt = 1.0f / 60.0f;
constexpr int32_t kSearchScreen = clanscreens::kClanSearch;
constexpr int32_t kHome = 1118, kOtherScreen = 1200, kAreaPanel = 1633;
// A deeper clan screen in a panel of its own: the back bar's button belongs to it there.
constexpr int32_t kDeepPanel = 1700, kDeepScreen = 1701;
// The tree's root group (the game's main state 1001 does more than run its children).
constexpr int32_t kRoot = 1099;
constexpr int32_t kNoticePopup = 1796;
constexpr int32_t kBackButton = 27597, kInboxButton = 22687;
// These get state blocks without a handler, so a click is whatever a test writes into the clicked
// word, and Step has to clear it again.
constexpr int32_t kButtons[] = {22665, kInboxButton, kBackButton, 27781};
// Objects the area and its panels address: type 1 plain, 2 transform, 4 text.
constexpr struct {
  int32_t id;
  uint8_t type;
} kObjects[] = {{22665, 1}, {22667, 2}, {22668, 1}, {22677, 1}, {22686, 2}, {22695, 1}, {22698, 4},
                {22699, 2}, {22714, 4}, {22726, 4}, {27594, 2}, {27604, 2}, {27605, 2}, {27607, 4},
                {27964, 1}, {27967, 4}};
// Blocks of states this branch does not build: the front end, the results list, the
// clan screen, the bars, the back bar.
constexpr struct {
  // Sizes are in words and become bytes in SetUp. A block must reach past the highest word the
  // tests touch: 1715 is read at word 31 and has 40.
  int32_t id, words;
} kStandIns[] = {{1114, 16}, {1667, 16}, {1679, 32}, {1715, 40}, {1716, 40}, {2349, 32}};

// A file-level count, because Notice is a plain function with no access to the fixture. SetUp and
// the disabled-clans test set it back to 0.
int32_t g_noticeEnters = 0;

// In the create phase it marks its block as a group and leaves the children alone; in the other
// phases it just runs them.
void Group(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseCreate) tvHandler_State()[0] = kStateGroup;
  else tvState_RunChildren(id);
  tvHandler_Leave();
}
// The pending switch is taken before the children run. A request made by a child during an update
// therefore stays in the host's word until the next frame, which is what lets
// BackButtonOnlyAtTheAreaScreensLevel read it after one Step.
void Host(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseUpdate) tvState_RunPendingSwitch(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}
// Screen ids are positive, so -1 in both words means that no panel has been asked for or accepted
// yet.
void HostDefaults(int32_t* w) { w[kHostRequestedPanel] = w[kHostAcceptedPanel] = -1; }
// Counts entries and does nothing else: the notice never closes itself, so a second entry would
// come from the area asking again.
void Notice(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) ++g_noticeEnters;
  tvHandler_Leave();
}

// Neither panel has a motion. Their ids must match the states that Build places in the tree.
constexpr PanelRow kTestPanels[] = {
    {kAreaPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kNone, kPanelCurveScale, {}, 0, 0, 0, PanelDim::kNone, 0, {}, 0,
     0, nullptr, kPanelWords},
    {kDeepPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kNone, kPanelCurveScale, {}, 0, 0, 0, PanelDim::kNone, 0, {}, 0,
     0, nullptr, kPanelWords},
};

// Fixture that joins the real clan handlers with simple hosts, screens and buttons, then starts
// the small tree from Build. Tests drive it by writing words into state blocks and stepping
// frames, and judge it by those words, the queued calls and the objects.
class ClanArea : public ::testing::Test {
 protected:
  // The order matters: declarations are gathered first, the catalogue and tables follow, then the
  // resets, and the tree is loaded and started last, when its states have handlers and blocks to
  // use.
  void SetUp() override {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    host::WallClock_UseFake(kNow);
    int32_t n = 0;
    const HandlerDecl* own = tvBackend_StateDecls(&n);
    decls_.assign(own, own + n);
    // Each family returns its own array and writes its length to n, so the rows are appended
    // before the next call overwrites n.
    for (const HandlerDecl* (*family)(int32_t*) :
         {ClanModel_Decls, ClanMessages_Decls, ClanPollers_Decls, ClanChat_Decls, ClanUnreadBadge_Decls}) {
      own = family(&n);
      decls_.insert(decls_.end(), own, own + n);
    }
    ClanArea_Decls(decls_);
    ASSERT_TRUE(tvPanel_BuildDecls("test panels", kTestPanels, decls_));
    // The last number is a size in bytes. This block has no handler; it exists so that Step can
    // write the step time to word 1.
    decls_.push_back({1, nullptr, nullptr, 64});
    decls_.push_back({kRoot, Group, nullptr, 40});
    for (int32_t hostId : {kScreenHostId, kPopupHost}) decls_.push_back({hostId, Host, nullptr, kPanelHostWords * 4, HostDefaults});
    for (int32_t screen : {kHome, kOtherScreen, kSearchScreen, kDeepScreen, 2034, 2036})
      decls_.push_back({screen, tvState_RunCurrentChildren, nullptr, 32 * 4});
    decls_.push_back({kNoticePopup, Notice, nullptr, 32 * 4});
    for (int32_t b : kButtons) decls_.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
    for (auto s : kStandIns) decls_.push_back({s.id, nullptr, nullptr, static_cast<uint32_t>(s.words) * 4});
    // The catalogue gets a pointer into decls_, so all rows are added before this line: a later
    // push_back could move the array.
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    tvBackend_Reset();
    tvGlobalValue_Clear();
    // Has to follow the clear above, which would drop it.
    tvGlobalValue_Set(239, 30.0f);
    ASSERT_TRUE(testkit::LoadGui(Build().Build()));
    tvState_Start(kRoot);
    g_noticeEnters = 0;
  }
  void TearDown() override {
    tvSchedule_Reset();
    tvServiceNoticePopup = {};
    tvClientData.ClnLI = 0;
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
    tvGlobalValue_Clear();
    tvBackend_Reset();
    tvState_Reset();
    tvGlobals_Reset();
    tvGui_Unload();
    tvHandler_RemoveTables();
    host::WallClock_UseReal();
  }

  // An object's id is its position in the definition, so objects must be added in ascending id
  // order.
  static guiwriter::Definition Build() {
    guiwriter::Definition d;
    d.Add(1, -1);
    // Pads with plain objects until the next one added gets the wanted id. With a count of 2,
    // fill(36, 1) adds ids 2 to 35 and the next Add becomes 36. An id already passed adds nothing,
    // and the next object would then land on a wrong id.
    auto fill = [&d](int32_t id, int32_t parent) {
      while (d.Count() < id) d.Add(1, parent);
    };
    auto state = [&](int32_t id, int32_t parent) {
      fill(id, parent);
      d.Add(7, parent);
      d.SetScriptClass(id, 1);
    };
    d.Add(1, 0);  // the root script: word 1 of its block is the step time
    fill(36, 1);
    d.Add(13, 1);
    d.SetSampledCurve(36, {0.0f, 1.0f});
    fill(43, 1);
    d.Add(13, 1);
    d.SetSampledCurve(43, {0.0f, 1.0f});
    state(kRoot, 1);
    state(kScreenHostId, kRoot);
    state(kHome, kScreenHostId);
    state(kOtherScreen, kScreenHostId);
    state(kAreaPanel, kScreenHostId);
    // From here the states nest: area, top bar, corner panel, then the search screen. Entering
    // that screen thus runs the whole chain, while the deep screen sits one panel further down.
    state(kClanArea, kAreaPanel);
    state(kClanTopBarPanel, kClanArea);
    state(kClanCornerPanel, kClanTopBarPanel);
    state(kSearchScreen, kClanCornerPanel);
    state(kDeepPanel, kClanCornerPanel);
    state(kDeepScreen, kDeepPanel);
    state(kPopupHost, kRoot);
    state(kNoticePopup, kPopupHost);
    state(2034, kPopupHost);
    state(2036, kPopupHost);
    for (auto o : kObjects) {
      // Ids between the entries become plain padding under the root object; buttons 22687, 27597
      // and 27781 come about this way.
      fill(o.id, 0);
      d.Add(o.type, 0);
    }
    fill(kObjects[std::size(kObjects) - 1].id + 1, 0);
    return d;
  }

  // A live reference into the state's block, so the same helper reads and writes.
  static int32_t& Word(int32_t id, int32_t word) { return tvHandler_StateById(id)[word]; }
  void Step(int32_t frames = 1) {
    for (int32_t i = 0; i < frames; ++i) {
      // Blocks hold 32-bit integers, so the float is stored by its bits; a plain conversion would
      // turn 1/60 into 0.
      tvHandler_StateById(1)[1] = std::bit_cast<int32_t>(kDt);
      tvState_RunFrame(kRoot);
      // Cleared after the frame, so a click set by a test is seen for exactly one frame.
      for (int32_t b : kButtons) Word(b, kBtnClicked) = 0;
    }
  }
  // Asks the screen host for a screen and runs until it is entered.
  void Open(int32_t screen) {
    Word(kScreenHostId, kHostRequestedPanel) = screen;
    // Gives up after 120 frames, two seconds of screen time. The assertion below ends this helper,
    // not the test that called it.
    for (int32_t i = 0; i < 120 && tvState_Record(screen)->active == 0; ++i) Step();
    ASSERT_NE(tvState_Record(screen)->active, 0) << screen;
  }
  // Joins the queued batches and the batch still being filled, so a call is found whether or not
  // its batch has been closed.
  static std::string Calls() {
    std::string all;
    for (int32_t i = 0; i < tvBackend.server.NumMessages; ++i) all += tvBackend.server.BatchQueue[i];
    return all + tvBackend.server.OpenBatch;
  }
  static int32_t Count(const std::string& text, const std::string& part) {
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  static float PosX(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition); }
  static float PosY(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition + 4); }
  static std::string Text(int32_t id) {
    const char* t = tvObj_Text(tvGui_Object(id));
    return t ? t : "";
  }

  // Still fits a signed 32-bit integer with the offsets used below, which the casts of the stored
  // end times rely on.
  static constexpr int64_t kNow = 1'800'000'000;
  std::vector<HandlerDecl> decls_;
};

TEST_F(ClanArea, EnteringWithoutAClanSearchesOnceThenAsksForTheInbox) {
  // Set before entering, so the 0 expected below shows that entering cleared it.
  Word(1667, 12) = 1;  // the advanced filters of the last visit
  Open(kSearchScreen);
  std::string calls = Calls();
  EXPECT_EQ(Count(calls, "Clan/Search"), 1) << calls;
  EXPECT_NE(calls.find("\"DivisionId\":1,\"Start\":0,\"QualifiedClans\":1,\"TriggerTypeCode\":1"), std::string::npos)
      << calls;
  EXPECT_EQ(Word(1667, 12), 0);
  ASSERT_NE(ClanLists(), nullptr);
  // No reply is delivered here, so the search stays pending while the inbox request goes out.
  ASSERT_EQ(ClanLists()->pendingCount, 1);
  EXPECT_EQ(ClanLists()->kinds[0], ClanListKind::kClanSearch);
  Step(3);
  calls = Calls();
  EXPECT_EQ(Count(calls, "Clan/Search"), 1) << calls;
  EXPECT_EQ(Count(calls, "GetInboxMessages"), 1) << calls;
  EXPECT_LT(calls.find("Clan/Search"), calls.find("GetInboxMessages"));
  EXPECT_NE(ClanInbox()->callId, 0);
  // Open: the bars stay covered, the back bar is wanted, the top bar's holders slid in.
  Step(40);
  EXPECT_EQ(Word(1715, 31), 1);
  EXPECT_EQ(Word(2349, 27), 1);
  EXPECT_FLOAT_EQ(PosX(22686), -64.0f);
  EXPECT_FLOAT_EQ(PosY(22686), 64.0f);
  EXPECT_FLOAT_EQ(PosY(27605), 64.0f);
  // Closed: every count the area and its panels raised is back where it was.
  Open(kHome);
  Step(40);
  EXPECT_EQ(tvState_Record(kClanArea)->active, 0);
  for (auto [id, word] : {std::pair{1715, 31}, {1716, 31}, {2349, 27}, {2349, 28}, {22665, 2}, {27781, 2}})
    EXPECT_EQ(Word(id, word), 0) << id << " " << word;
}

TEST_F(ClanArea, InAClanNoSearchIsSent) {
  // Must be set before the area is entered, since the search is sent on the way in.
  tvUserClan.inClan = 1;
  Open(kSearchScreen);
  Step(2);
  const std::string calls = Calls();
  EXPECT_EQ(Count(calls, "Clan/Search"), 0) << calls;
  EXPECT_EQ(Count(calls, "GetInboxMessages"), 1) << calls;
}

TEST_F(ClanArea, UnreadBadgeFollowsItsCounts) {
  // The badge adds inbox, chat and one for a finished league: 2 + 40 + 1 = 43, or 42 while the
  // league runs. The six-letter id counts 2 alone, the seven-letter id counts all three. 60 + 40 +
  // 1 = 101 shows as "99+".
  const struct {
    const char* name;
    int32_t clanDisabled, chatDisabled;
    const char* clanId;
    int32_t inbox, chat;
    int64_t leagueEndFromNow;  // 0: none stored
    bool shown;
    const char* text;
  } cases[] = {
      {"above 99", 0, 0, "", 150, 0, 0, true, "99+"},
      {"99", 0, 0, "", 99, 0, 0, true, "99"},
      {"nothing", 0, 0, "", 0, 0, 0, false, "0"},
      {"clans disabled", 1, 0, "abcdefghij", 150, 5, -10, false, ""},
      {"placeholder id counts the inbox only", 0, 0, "abcdef", 2, 40, -10, true, "2"},
      {"real clan adds chat and a finished league", 0, 0, "abcdefg", 2, 40, -10, true, "43"},
      {"league not over yet", 0, 0, "abcdefg", 2, 40, 100, true, "42"},
      {"chat disabled", 0, 1, "abcdefg", 0, 40, 0, false, "0"},
      {"sum above 99", 0, 0, "abcdefg", 60, 40, -1, true, "99+"},
  };
  for (const auto& c : cases) {
    // Emptied first, so that a skipped update can be told from a written zero: disabled clans
    // leave "", a count of nothing writes "0".
    tvObj_SetText(kClanBadgeCount, "", 1);
    tvServiceNotices.clanDisabled = c.clanDisabled;
    tvServiceNotices.chatDisabled = c.chatDisabled;
    tvStr_Assign(&tvUserClan.clanId, c.clanId);
    ClanInbox()->unreadCount = c.inbox;
    ClanChat()->unreadCount = c.chat;
    // The stored end is an absolute time in seconds, with 0 kept for no league.
    tvClientData.ClnLI = c.leagueEndFromNow ? static_cast<int32_t>(kNow + c.leagueEndFromNow) : 0;
    tvObj_Show(kClanBadgeHolder, c.shown ? 0.0f : 1.0f);  // the opposite of what is expected
    UpdateClanUnreadBadge();
    EXPECT_EQ(tvGui_Object(kClanBadgeHolder)->visible != 0, c.shown) << c.name;
    EXPECT_EQ(Text(kClanBadgeCount), c.text) << c.name;
  }
}

TEST_F(ClanArea, SeasonCountdownRoundsUpToWholeMinutes) {
  // With 90 seconds left the display goes up to 120; 43140 is already 719 whole minutes and stays.
  // Half a day is 43200 seconds, and exactly that much does not count as under it. A negative
  // underHalfDay skips the two flag checks.
  const struct {
    int64_t endFromNow;
    int32_t pending;
    float shown;
    int32_t underHalfDay;
  } cases[] = {
      {90, 0, 120.0f, 1},
      {43200, 0, 43200.0f, 0},
      {43140, 0, 43140.0f, 1},
      {-500, 0, 0.0f, -1},  // the season is over: 0, as the fresh block shows
      {90, 1, 89.0f, -1},  // a list call pending: published again after the reply
  };
  for (const auto& c : cases) {
    // The block outlives a case. Zeroing it makes each case a first update, so changed cannot be
    // left over from the one before.
    std::memset(tvHandler_StateById(kClanSeasonCountdown), 0, sizeof(ClanSeasonCountdown));
    ClanLists()->seasonEndsAt = static_cast<int32_t>(kNow + c.endFromNow);
    ClanLists()->pendingCount = c.pending;
    UpdateClanSeasonCountdown();
    const ClanSeasonCountdown* cd = ClanCountdown();
    ASSERT_NE(cd, nullptr);
    EXPECT_FLOAT_EQ(cd->shownSeconds, c.shown) << c.endFromNow;
    if (c.underHalfDay >= 0) {
      EXPECT_EQ(cd->underHalfDay, c.underHalfDay) << c.endFromNow;
      EXPECT_EQ(cd->changed, 1) << c.endFromNow;
    }
  }
  // The last case leaves it at 1.
  ClanLists()->pendingCount = 0;
}

TEST_F(ClanArea, SeasonEndAsksForSnapshotsOnceASecondAndKeepsTheReturnScreen) {
  // A request needs both a season that has ended and a stored season number: ten seconds past the
  // end with season 3 asks, with season 0 it does not, and neither does an end 600 seconds ahead.
  const struct {
    int64_t endFromNow;
    int32_t season;
    int32_t want;
  } cases[] = {{-10, 3, 1}, {-10, 0, 0}, {600, 3, 0}};
  for (const auto& c : cases) {
    // Each case moves the clock on by two seconds, so it is put back before the next end time is
    // worked out.
    host::WallClock_UseFake(kNow);
    std::memset(tvHandler_StateById(kClanSeasonCountdown), 0, sizeof(ClanSeasonCountdown));
    std::memset(tvHandler_StateById(kClanSnapshotRefresh), 0, 4);
    ClanLists()->seasonEndsAt = static_cast<int32_t>(kNow + c.endFromNow);
    UpdateClanSeasonCountdown();
    tvClanSnapshots.season = c.season;
    Word(kClanArea, 19) = kOtherScreen;
    EXPECT_EQ(RefreshClanSnapshotsAtSeasonEnd(), c.want) << c.endFromNow << " " << c.season;
    // The fake clock has not moved, so this call falls in the same second and must ask for
    // nothing, whatever the first one did.
    EXPECT_EQ(RefreshClanSnapshotsAtSeasonEnd(), 0) << "the same second";
    EXPECT_EQ(Word(kClanArea, 19), kOtherScreen);
    host::WallClock_Advance(2);
    EXPECT_EQ(RefreshClanSnapshotsAtSeasonEnd(), c.want) << "two seconds on";
  }
  tvClanSnapshots.season = 0;
}

TEST_F(ClanArea, DisabledClansShowTheNoticeOnceAndGoBack) {
  // Word 19 of the area holds the screen to return to; 0 means none, and the area then falls back
  // to the home screen.
  for (int32_t back : {0, kOtherScreen}) {
    tvServiceNotices.clanDisabled = 1;
    tvServiceNotices.clanFallbackText = 0;
    g_noticeEnters = 0;
    Word(kClanArea, 19) = back;
    // The run count keeps growing over both passes, so the test compares the difference.
    const int32_t badgeRuns = tvClan_UnreadBadgeRuns();
    // Passes even with clans disabled: the screen is entered first and left again in the frames
    // that follow.
    Open(kSearchScreen);
    Step(60);
    EXPECT_EQ(g_noticeEnters, 1) << back;
    EXPECT_EQ(tvClan_UnreadBadgeRuns() - badgeRuns, 1) << back;
    EXPECT_EQ(tvServiceNoticePopup.title, 290) << back;
    EXPECT_EQ(tvState_Record(kClanArea)->active, 0) << back;
    EXPECT_NE(tvState_Record(back > 0 ? back : kHome)->active, 0) << back;
  }
}

TEST_F(ClanArea, BackButtonOnlyAtTheAreaScreensLevel) {
  const struct {
    int32_t screen;
    int32_t button;
    int32_t wantScreen;
    bool wantInbox;
  } cases[] = {
      {kSearchScreen, kBackButton, kOtherScreen, false},
      {kDeepScreen, kBackButton, -1, false},  // a deeper panel's back button is its own
      {kSearchScreen, kInboxButton, -1, true},
  };
  for (const auto& c : cases) {
    Word(kClanArea, 19) = kOtherScreen;
    Open(c.screen);
    // Lets the panels settle before the click.
    Step(40);
    Word(c.button, kBtnClicked) = 1;
    Step();
    // Read straight after the frame of the click, before the host takes the request up. -1 means
    // that nobody asked for a screen.
    EXPECT_EQ(Word(kScreenHostId, kHostRequestedPanel), c.wantScreen) << c.screen << " " << c.button;
    Step(2);
    EXPECT_EQ(tvState_Record(2034)->active != 0, c.wantInbox) << c.screen << " " << c.button;
    // Closes the inbox pop-up, and the trip home below leaves the area, so the next case enters it
    // afresh.
    Word(kPopupHost, kHostRequestedPanel) = 0;
    Open(kHome);
    Step(40);
  }
}

}  // namespace
