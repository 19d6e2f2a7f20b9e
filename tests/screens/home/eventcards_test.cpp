// The event cards screen (1124) in the menu-screen rig: the card order and status texts per
// tournament state, the card spacing, the forward to the tours when nothing else is on
// offer, the maintenance pop-up, and the card clones' own elements.
#include "screenrig/screenrig.h"

#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/place.h"
#include "gui/gui.h"
#include "gui/query.h"
#include "screens/home/eventcards.h"
#include "screens/home/home.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screenrig::Rig;

// Status texts, worked from the card's rules.
TEST(EventCardStatus, FollowsTheTournamentState) {
  struct Case {
    const char* name;
    TournamentCardFacts f;
    int32_t text;
    bool attention;
  };
  // Times: start 100, end 1000; refreshed at 50 (before), 500 (running), 2000 (after).
  auto F = [](int32_t at, int32_t stage, int32_t toClose, bool entered, int32_t entryStage = 0, int32_t result = 0,
              int32_t played = 0, int32_t required = 0) {
    TournamentCardFacts f;
    f.refreshedAt = at, f.start = 100, f.end = 1000, f.stageIndex = stage, f.toClose = toClose;
    f.entered = entered, f.entryStage = entryStage, f.roundResult = result, f.played = played, f.required = required;
    return f;
  };
  const Case cases[] = {
      {"coming", F(50, 0, 100, false), 1096, false},
      {"ended", F(2000, 0, 0, true), 1113, false},
      {"open, no entry, first stage", F(500, 0, 60, false), 1244, true},
      {"closed, no entry, first stage", F(500, 0, 0, false), 828, false},
      {"no entry, later stage", F(500, 1, 60, false), 1167, false},
      {"first stage, round won", F(500, 0, 60, true, 0, 1), 1100, false},
      {"first stage, not yet played, open", F(500, 0, 60, true, 0, -1), 1244, true},
      {"first stage, not yet played, closed", F(500, 0, 0, true, 0, -1), 1204, false},
      {"first stage, playing, games left", F(500, 0, 60, true, 0, 0, 2, 5), 1169, true},
      {"first stage, playing, all played", F(500, 0, 60, true, 0, 0, 5, 5), 1169, false},
      {"first stage, playing, closed", F(500, 0, 0, true, 0, 0, 2, 5), 828, false},
      {"later stage, out of the round", F(500, 1, 60, true, 1, -1), 1167, false},
      {"later stage, left behind", F(500, 2, 60, true, 0, 0), 1167, false},
      {"later stage, still in", F(500, 1, 60, true, 0, 0, 1, 3), 1169, true},
  };
  for (const Case& c : cases) {
    const TournamentCardStatus s = TournamentCardStatusOf(c.f);
    EXPECT_EQ(s.text, c.text) << c.name;
    EXPECT_EQ(s.attention, c.attention) << c.name;
  }
  // Where the same states lead on a tap: introduction (1582) or the tournament screen
  // (1592) before entry, standings 1599 or stages 1601 after.
  EXPECT_EQ(TournamentScreenOf(F(50, 0, 100, false), false), 1582);
  EXPECT_EQ(TournamentScreenOf(F(50, 0, 100, false), true), 1592);
  EXPECT_EQ(TournamentScreenOf(F(500, 0, 60, false), true), 1592);
  EXPECT_EQ(TournamentScreenOf(F(500, 1, 60, false), true), 1601);
  EXPECT_EQ(TournamentScreenOf(F(500, 0, 60, true, 0, 1), true), 1601);
  EXPECT_EQ(TournamentScreenOf(F(500, 0, 60, true, 0, -1), false), 1582);
  EXPECT_EQ(TournamentScreenOf(F(500, 0, 60, true, 0, 0), true), 1599);
  EXPECT_EQ(TournamentScreenOf(F(500, 2, 60, true, 0, 0), true), 1601);
  EXPECT_EQ(TournamentScreenOf(F(500, 1, 60, true, 0, 0), true), 1599);
}

TEST(EventCardOrder, LiveThenComingThenEndedInTypeOrder) {
  const EventCardTimes cards[] = {
      {0, 900, 2000},  // coming
      {1, 0, 50},      // ended
      {2, 10, 200},    // live
      {3, 950, 990},   // coming
      {4, 0, 100},     // live until its end second
      {5, 20, 99},     // ended
  };
  EXPECT_EQ(OrderEventCards(cards, 100), (std::vector<int32_t>{2, 4, 0, 3, 1, 5}));
  EXPECT_EQ(HubCardSpacing(1), 700.0f);
  EXPECT_EQ(HubCardSpacing(2), 740.0f);
}

class EventCards : public ::testing::Test {
 protected:
  static constexpr int32_t kNow = 10'000;
  void SetUp() override {
    texts.assign(3000, "");
    texts[829] = "Maintenance in %s";
    texts[1096] = "Soon";
    texts[1113] = "Ended";
    texts[1244] = "Enter now!";
    texts[1269] = "Tournament";
    saved = tvLocalizedTexts;
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    savedSettings = tvGameData.settings;
    tvGameData.settings.rows.assign(80, SettingsRow{});
    tvGameData.settings.count = 80;
    tvGameData.settings.rows[9] = {9, 60.0f};
    ASSERT_TRUE(rig.Start());
    // As the program does: copies of objects take copies of their state blocks.
    tvGui_SetStateTable(tvStateTable);
    // A small server clock, so that seconds are exact in the float globals.
    savedOffset = tvServerClockOffset;
    tvServerClockOffset = kNow - static_cast<int32_t>(Plat_GetUnixTime());
  }
  void TearDown() override {
    tvGui_SetStateTable(nullptr);
    tvServerClockOffset = savedOffset;
    tvLocalizedTexts = saved;
    tvGameData.settings = savedSettings;
    tvGlobalValue_Clear();
    tvTour_Reset();
  }
  // Types 0..n-1 on channels 0..n-1, each one stage of 1000 s from its start.
  static void Types(const std::vector<int32_t>& starts) {
    tvTour_Reset();
    const auto n = static_cast<int32_t>(starts.size());
    // Tournament t + 1 is of type t.
    tvTours.tournaments.rows.assign(static_cast<size_t>(n + 1), TournamentRow{});
    tvTours.tournaments.count = n + 1;
    for (int32_t t = 0; t < n; ++t) tvTours.tournaments.rows[static_cast<size_t>(t + 1)].tournamentType = t;
    tvTours.types.rows.assign(static_cast<size_t>(n), TournamentTypeRow{});
    tvTours.types.count = n;
    tvTours.channels.assign(static_cast<size_t>(n), TournamentChannelRecord{});
    // One stage of one round of 1000 s.
    tvTours.stages.rows.assign(1, TournamentStageRow{});
    tvTours.stages.count = 1;
    tvTours.stages.rows[0].roundDuration = 1000;
    tvTours.stages.rows[0].numberOfRounds = 1;
    for (int32_t t = 0; t < n; ++t) {
      TournamentTypeRow& row = tvTours.types.rows[static_cast<size_t>(t)];
      row.enabled = 1, row.channel = t, row.startTime = starts[static_cast<size_t>(t)];
      TournamentChannelRecord& c = tvTours.channels[static_cast<size_t>(t)];
      c.slotCount = 1, c.tournaments[0] = t + 1, c.stageCount = 1;
      c.stages[0][0] = 0, c.stages[0][1] = 0, c.stages[0][2] = 1000;
    }
    tvTour_AllocScheduleRecords();
  }
  void Open() {
    stateblock::RequestScreen(kEventCardsId);
    for (int32_t f = 0; f < 120 && !Rig::Active(kEventCardsId); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kEventCardsId));
    rig.Frames(2);
  }
  static int32_t Card(int32_t i) { return Rig::Word(kCardBuilderId, kBuilderCards + i); }
  static int32_t CardWord(int32_t i, int32_t word) { return Rig::Word(Card(i), word); }
  // The screen's update pass with the button clicked, as the input pass leaves it; what the
  // pop-up layer was asked for (read before the layer serves it).
  static int32_t Tap(int32_t button) {
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, 0);
    Rig::SetWord(button, kBtnClicked, 1);
    const int32_t phase = HandlerPhase;
    HandlerPhase = kPhaseUpdate;
    tvHandler_CallById(kEventCardsId);
    HandlerPhase = phase;
    Rig::SetWord(button, kBtnClicked, 0);
    return Rig::Word(kPopupContainerStateId, kHostRequestedPanel);
  }

  testkit::LogCapture log;
  std::vector<const char*> texts;
  LocalizedTextTable saved{};
  GameTable<SettingsRow> savedSettings;
  int32_t savedOffset = 0;
  Rig rig;
};

TEST_F(EventCards, CardsAreLiveThenComingThenEndedWithTheirStatus) {
  // 0 coming, 1 ended, 2 live, 3 hidden by the schedule, 4 live.
  Types({kNow + 500, kNow - 5000, kNow - 100, kNow - 100, kNow - 10});
  EventCards_SetDisplayState(3, 3);
  Open();
  ASSERT_EQ(Rig::Word(kEventCardsId, kHubCardCount), 4);
  ASSERT_EQ(Rig::Word(kCardBuilderId, kBuilderCount), 4);
  const int32_t expected[] = {2, 4, 0, 1};
  const char* status[] = {"Enter now!", "Enter now!", "Soon", "Ended"};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Rig::Word(kEventCardsId, kHubCards + i), expected[i]) << i;
    EXPECT_EQ(CardWord(i, kCardType), expected[i]) << i;
    EXPECT_EQ(Rig::Text(CardWord(i, kCardStatusB)), status[i]) << i;
  }
  // Each copy's parts are its own, not the template's.
  EXPECT_NE(CardWord(0, kCardStatusB), CardWord(1, kCardStatusB));
  EXPECT_GT(CardWord(0, kCardStatusB), 1134);
  // Leaving deletes the copies.
  stateblock::RequestScreen(kHomeScreenId);
  for (int32_t f = 0; f < 120 && Rig::Active(kEventCardsId); ++f) rig.Frame();
  EXPECT_EQ(Rig::Word(kCardBuilderId, kBuilderCount), 0);
}

TEST_F(EventCards, CardSpacingIs700WithOneTournamentCardAnd740WithTwo) {
  for (const auto& [starts, spacing] : {std::pair{std::vector<int32_t>{kNow - 10}, 700.0f},
                                        std::pair{std::vector<int32_t>{kNow - 10, kNow - 20}, 740.0f}}) {
    Types(starts);
    Open();
    // The tours card and the friends card stand side by side on the carousel.
    EXPECT_FLOAT_EQ(tvPlace_X(12389) - tvPlace_X(12372), spacing) << starts.size();
    stateblock::RequestScreen(kHomeScreenId);
    for (int32_t f = 0; f < 120 && Rig::Active(kEventCardsId); ++f) rig.Frame();
  }
}

TEST_F(EventCards, NothingElseOnOfferForwardsToTheTours) {
  Types({});
  for (int32_t g : {52, 53, 54}) tvGlobalValue_Set(g, 3.0f);
  tvGlobalValue_Set(151, 0.0f);
  stateblock::RequestScreen(kEventCardsId);
  bool forwarded = false;
  for (int32_t f = 0; f < 120 && !forwarded; ++f) {
    rig.Frame();
    forwarded = Rig::Word(kScreenHostId, kHostRequestedPanel) == 1231 || Rig::Active(1231);
  }
  EXPECT_TRUE(forwarded);
  EXPECT_EQ(EventCards_OnlineMatchFlag(), 1);
  EXPECT_EQ(Rig::Word(kCardBuilderId, kBuilderCount), 0);
  // One feature card on offer keeps the hub.
  tvGlobalValue_Set(53, 1.0f);
  stateblock::RequestScreen(kEventCardsId);
  for (int32_t f = 0; f < 120 && !Rig::Active(kEventCardsId); ++f) rig.Frame();
  rig.Frames(2);
  EXPECT_TRUE(Rig::Active(kEventCardsId));
}

TEST_F(EventCards, MaintenanceWithinSetting9OpensItsPopupFromTheCards) {
  Types({kNow - 10});
  tvGlobalValue_Set(52, 1.0f);
  tvGlobalValue_SetExact(68, static_cast<double>(kNow + 30));
  Open();
  EXPECT_EQ(Rig::Text(27849), std::string("Maintenance in ") + FormatDurationText(30, 3));
  EXPECT_EQ(Tap(12372), 1792);
  EXPECT_EQ(Tap(12389), 1792);
  EXPECT_EQ(Tap(CardWord(0, kCardButton)), 1792);
  EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), 0);
  // Further off than setting 9: the tours open as usual.
  tvGlobalValue_SetExact(68, static_cast<double>(kNow + 600));
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, 0);
  EXPECT_EQ(Tap(12372), 0);
  EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), 1231);
  EXPECT_EQ(EventCards_OnlineMatchFlag(), 1);
}

// The third card is the debug menu's: a developer build shows it while the debug flag is
// set, whatever global 54 says; any other build never shows nor opens it.
TEST_F(EventCards, TheDebugCardFollowsTheBuildAndTheDebugFlagNotGlobal54) {
  Types({kNow - 10});
  tvGlobalValue_Set(54, 1.0f);
  const float savedFlag = tvSettings.debugFlag;
  for (const float flag : {0.0f, 1.0f}) {
    SCOPED_TRACE(flag);
    tvSettings.debugFlag = flag;
    Open();
#ifdef TV_DEBUG_TOOLS
    const bool offered = flag != 0.0f;
#else
    const bool offered = false;
#endif
    EXPECT_EQ(Rig::Shown(12443), offered);
    Tap(12443);
    EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), offered ? 1287 : 0);
    stateblock::RequestScreen(1118);
    for (int32_t f = 0; f < 120 && Rig::Active(kEventCardsId); ++f) rig.Frame();
  }
  tvSettings.debugFlag = savedFlag;
}

TEST_F(EventCards, EachCardCloneRunsItsElementsForItsOwnObjects) {
  Types({kNow - 10, kNow - 20});
  Open();
  ASSERT_EQ(Rig::Word(kCardBuilderId, kBuilderCount), 2);
  // The owner frame (1154) fits 4 units round its own card's button, the bottom fit (1214)
  // to its own fill's height.
  const float widths[] = {300.0f, 500.0f};
  for (int32_t i = 0; i < 2; ++i) tvPlace_SetWidth(CardWord(i, kCardButton), widths[i]);
  for (int32_t pass = 0; pass < 2; ++pass)
    for (int32_t i = 0; i < 2; ++i)
      for (int32_t event : {0, 1}) tvButton_RunEvent(CardWord(i, kCardButton), event);
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t card = Card(i);
    const int32_t frame = tvObj_FindInCopy(kCardTemplateId, 1154, card);
    ASSERT_GT(frame, 1221) << i;
    EXPECT_FLOAT_EQ(tvPlace_Width(frame), widths[i] + 8.0f) << i;
  }
  // The template's own element is untouched, and 1213 without its ancestor does nothing.
  EXPECT_FLOAT_EQ(tvPlace_Width(1154), 0.0f);
  const int32_t gated = tvObj_FindInCopy(kCardTemplateId, 1213, Card(0));
  EXPECT_FLOAT_EQ(tvPlace_Width(gated), 10.0f);
}

}  // namespace
