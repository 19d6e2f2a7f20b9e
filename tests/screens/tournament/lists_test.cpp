// The tournament screens' recycled list: prize positions over the prize rows, the
// standings ring with its gap, tie markers, play label and reminders, and the stage rows.
#include "screens/tournament/lists.h"

#include "HOST/localnotifications.h"
#include "blockfix/driver.h"
#include "blockfix/probes.h"
#include "blockfix/tourlists.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/globalvalues.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/tournaments.h"
#include "screens/tournament/tournament.h"
#include "testkit/engineinit.h"
#include "testkit/handlerpass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using blockfix::Probes;

TEST(TournamentListMaths, PrizePositionsSpreadOverThePrizeRows) {
  const struct {
    int32_t p, shown, prizes, want;
  } cases[] = {
      {0, 250, 20, 0},    {9, 250, 20, 9},  {10, 250, 20, 9}, {249, 250, 20, 19},  // top ten one to one, last
      {10, 100, 20, 9},   {49, 100, 20, 13},                                       // 10 + 10/90 x 40 = 14.4
      {7, 250, 5, 4},     {10, 250, 5, 4},  {249, 250, 5, 4}, {2, 250, 5, 2},      // under ten prize rows
      {19, 20, 20, 19},   {0, 250, 0, -1},  {-1, 10, 10, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TournamentPrizeRowAt(c.p, c.shown, c.prizes), c.want) << c.p << " of " << c.shown << " over " << c.prizes;
}

TEST(TournamentListMaths, TheFirstRowSkipsTheGap) {
  // Margin 32, rows 160, boundary 3, the gap 160 before row 3.
  const struct {
    float y;  // content y at the view's top
    float gap;
    int32_t want;
  } cases[] = {
      {0, 160, 0}, {-50, 160, 0}, {32 + 160 * 2.5f, 160, 2}, {32 + 160 * 3 + 80, 160, 3},
      {32 + 160 * 3 + 160 + 159, 160, 3}, {32 + 160 * 5 + 160 + 1, 160, 5}, {32 + 160 * 4.5f, 0, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(TournamentListFirstRow(-c.y, 32, 160, c.gap, 3), c.want) << c.y;
  EXPECT_EQ(TournamentListFirstRow(NAN, 32, 160, 160, 3), 0);
  EXPECT_EQ(TournamentListFirstRow(-1e30f, 32, 0, 160, 3), 0);
}

// ---- The lists in a small GUI of their objects ----

using namespace blockfix::tourlists;

class Lists : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    Tournament_Decls(decls_);
    using DeclsFn = const HandlerDecl* (*)(int32_t*);
    for (DeclsFn decls : {static_cast<DeclsFn>(&::Tournament_Decls), static_cast<DeclsFn>(&Leaderboard_Decls)}) {
      int32_t n = 0;
      const HandlerDecl* d = decls(&n);
      decls_.insert(decls_.end(), d, d + n);
    }
    AddDecls(decls_, {kPopupContainerStateId, kScreenHostId, kTournamentBannerId, kTournamentCard, kTournamentScreen,
                      kRoundResult, 1854});
    decls_.push_back({kPlayerProfilePopup, nullptr, nullptr, (kProfileSlotWord + 1) * 4});
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvBackend_Reset();
    ASSERT_TRUE(testkit::LoadGui(Gui()));
    Preset();

    for (int32_t i = 0; i < 2000; ++i) texts_.push_back("text " + std::to_string(i));
    for (const std::string& t : texts_) textPtrs_.push_back(t.c_str());
    savedTexts_ = tvLocalizedTexts;
    tvLocalizedTexts = {textPtrs_.data(), static_cast<int32_t>(textPtrs_.size())};
    host::LocalNotifications_CancelAll();
    SetUpTours();
  }
  void TearDown() override {
    host::LocalNotifications_CancelAll();
    tvLocalizedTexts = savedTexts_;
    tvUser.tournamentTypes = nullptr;
    tvUser.tournamentTypeCount = 0;
    tvUser.tournaments = nullptr;
    tvUser.tournamentCount = 0;
    tvTour_Reset();
    tvBackend_Reset();
    tvGui_Unload();
  }

  // Channel 0: tournament 1 (prize set 1, tour 1) over stages 1-3 of four games each,
  // ending days from now; the user entered, on stage `userStage`.
  void SetUpTours() {
    tvTours.tournaments.rows.resize(2);
    tvTours.tournaments.rows[1].prizeStructure = 1;
    tvTours.tournaments.rows[1].tour = 1;
    tvTours.tours.rows.resize(2);
    tvTours.types.rows.resize(1);  // the reminders name the tournament's type
    tvTours.types.count = 1;
    tvTours.stages.rows.resize(4);
    for (size_t s = 1; s <= 3; ++s) tvTours.stages.rows[s].numberOfGames = 4;
    TournamentChannelRecord ch{};
    ch.tournaments[0] = 1, ch.slotCount = 1, ch.stageCount = 3;
    for (int32_t s = 0; s < 3; ++s) ch.stages[s][0] = s + 1, ch.stages[s][1] = s * 86400 * 10, ch.stages[s][2] = (s + 1) * 86400 * 10;
    tvTours.channels.push_back(ch);
    tvTour_AllocScheduleRecords();
    entries_ = std::make_unique<TournamentEntry[]>(1);
    entries_[0].tournamentId = 1;
    entries_[0].startedAt = GetServerTime();
    for (int32_t s = 0; s < 3; ++s) entries_[0].stages[s].stageId = s + 1;
    tvUser.tournaments = entries_.get();
    tvUser.tournamentCount = 1;
    slots_[0] = {0, 1, 0, 0, -1, -1};
    tvUser.tournamentTypes = slots_;
    tvUser.tournamentTypeCount = 1;
    Probes::SetWord(kTournamentBannerId, kContextSelectedChannel, 0);
    Probes::SetWord(kTournamentCard, 10, 1);
  }
  void UserOnStage(int32_t stage) {
    slots_[0].stage = stage;
    tvTour_ScheduleRecord(0)->stageIndex = stage;
    tvTour_ScheduleRecord(0)->stageId = stage + 1;
  }

  static TournamentLeaderboardPollState& Boards() {
    return *PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  }
  // A board of n players on channel 0: winnings fall by 10 a row except where `ties` has
  // the row equal to the one above; every player has played `played` games of each stage.
  static void WriteBoard(int32_t n, int32_t own, int32_t boundary, int32_t played, const std::set<int32_t>& ties = {}) {
    TournamentLeaderboardPollState& b = Boards();
    TournamentLeaderboardRow* rows = GrowList<TournamentLeaderboardRow>(&b.lists[0], std::max(n, 1), "test board");
    ASSERT_NE(rows, nullptr);
    int64_t winnings = 100000;
    for (int32_t i = 0; i < n; ++i) {
      if (!ties.count(i)) winnings -= 10;
      rows[i].rank = i + 1;
      rows[i].winnings = winnings;
      tvStr_Assign(&rows[i].name, ("player " + std::to_string(i)).c_str());
      for (LeaderboardStageResult& r : rows[i].stages) r.matchesPlayed = played;
    }
    b.rowCount[0] = n;
    b.ownRow[0] = own;
    b.boundaryCount[0] = boundary;
    b.pendingCount = 0;
  }
  static void Run(int32_t list, int32_t phase) {
    testkit::UnderPhase(phase, [&] { RunTournamentList(list); });
  }
  static PanZoomState& Pan(int32_t panel) {
    return *reinterpret_cast<PanZoomState*>(tvHandler_StateAtLeast(panel, 3 + 51) + 3);
  }
  static void ScrollTo(int32_t panel, float y) { Pan(panel) = SetScrollPosition(Pan(panel), 0, y, 0); }
  // The object's own visible flag (the fixture's parents are not all shown).
  static bool Visible(int32_t object) {
    const GuiObject* o = tvGui_Object(object);
    return o && o->visible;
  }
  static float PosY(int32_t object) {
    return tvObj_Field<float>(tvGui_Object(object), objfield::kXformPosition + 4);
  }
  // The shown rows' indexes (word 0) by row object.
  static std::vector<int32_t> ShownIndexes(int32_t (*row)(int32_t), int32_t count) {
    std::vector<int32_t> shown;
    for (int32_t k = 0; k < count; ++k)
      if (Visible(row(k))) shown.push_back(Probes::Word(row(k), 0));
    std::sort(shown.begin(), shown.end());
    return shown;
  }
  static std::vector<std::string> Reminders() {
    std::vector<std::string> bodies;
    for (const host::LocalNotification& n : host::LocalNotifications_Scheduled()) bodies.push_back(n.body);
    return bodies;
  }

  std::vector<HandlerDecl> decls_;
  std::vector<std::string> texts_;
  std::vector<const char*> textPtrs_;
  LocalizedTextTable savedTexts_{};
  std::unique_ptr<TournamentEntry[]> entries_;
  TournamentTypeSlot slots_[1] = {};
};

TEST_F(Lists, TheFinalStageSpreadsThePlayersOverThePrizeRows) {
  const struct {
    int32_t prizeRows, players, stage;
    int32_t shown;                                  // list length
    std::vector<std::pair<int32_t, int32_t>> want;  // position -> prize row (1-based)
  } cases[] = {
      {20, 250, 2, 250, {{0, 1}, {9, 10}, {10, 10}, {249, 20}}},
      {5, 250, 2, 250, {{0, 1}, {4, 5}, {7, 5}, {249, 5}}},
      {20, 250, 0, 20, {{19, 20}}},  // before the final stage: the prize rows themselves
      {0, 250, 2, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.prizeRows) + " prize rows, stage " + std::to_string(c.stage));
    // Table order reversed against the percentiles; clan points name the sorted row.
    tvTours.prizes.rows.assign(static_cast<size_t>(c.prizeRows) + 1, TournamentPrizeRow{});
    for (int32_t k = 0; k < c.prizeRows; ++k)
      tvTours.prizes.rows[static_cast<size_t>(c.prizeRows - k)] = {k * 5, 0, 0, 1, 3, 1000 + k + 1};
    UserOnStage(c.stage);
    WriteBoard(c.players, 0, 0, 1);
    Run(kPrizesTabList, kPhaseEnter);
    EXPECT_EQ(Probes::Word(kPrizesTabList, kListRows), c.shown);
    EXPECT_FLOAT_EQ(Pan(kPrizePan).contentH, std::max(kViewHeight, 64.0f + 140.0f * static_cast<float>(c.shown)));
    if (c.shown == 0) {
      EXPECT_TRUE(ShownIndexes(PrizeRow, kPrizeCount).empty());
    }
    for (const auto& [p, prize] : c.want) {
      ScrollTo(kPrizePan, -(32.0f + 140.0f * static_cast<float>(p)));
      Run(kPrizesTabList, kPhaseUpdate);
      const int32_t row = PrizeRow(p % kPrizeCount);
      ASSERT_TRUE(Visible(row)) << p;
      EXPECT_EQ(Probes::Word(row, 0), p);
      EXPECT_EQ(Probes::Text(row + 41), std::to_string(p + 1));
      EXPECT_EQ(Probes::Text(row + 40), std::to_string(1000 + prize)) << p;
      EXPECT_FLOAT_EQ(PosY(row + 1), 32.0f + 140.0f * static_cast<float>(p) + 70.0f);
    }
  }
}

TEST_F(Lists, APrizeRowOpensItsChest) {
  tvTours.prizes.rows.assign(3, TournamentPrizeRow{});
  for (int32_t k = 1; k <= 2; ++k) tvTours.prizes.rows[static_cast<size_t>(k)] = {k, 40 + k, 0, 1, 3, 0};
  Run(kPrizesTabList, kPhaseEnter);
  Probes::SetWord(PrizeRow(1) + 2, kBtnClicked, 1);
  Run(kPrizesTabList, kPhaseUpdate);
  EXPECT_EQ(Probes::Word(kPopupContainerStateId, kHostRequestedPanel), 1854);
  EXPECT_EQ(Probes::Word(1854, 10), 42);
  // No chest row: the position shows an empty chest.
  EXPECT_EQ(Probes::Text(PrizeRow(1) + 42), "0");
  EXPECT_FALSE(Visible(PrizeRow(2)));
}

// On the installed rows: scrolling the prize page by one row rebinds and refills one row
// object, the one that comes round to the new position; the others keep their texts.
TEST_F(Lists, ScrollingThePrizePageByOneRowRefillsOneRow) {
  tvTours.prizes.rows.assign(41, TournamentPrizeRow{});
  for (int32_t k = 1; k <= 40; ++k) tvTours.prizes.rows[static_cast<size_t>(k)] = {k, 0, 0, 1, 3, 0};
  Run(kPrizesTabList, kPhaseEnter);
  ASSERT_EQ(Probes::Word(kPrizesTabList, kListRows), 40);
  Run(kPrizesTabList, kPhaseUpdate);
  for (int32_t step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    for (int32_t k = 0; k < kPrizeCount; ++k) tvObj_SetText(PrizeRow(k) + 41, "kept", 0);
    ScrollTo(kPrizePan, -(32.0f + 140.0f * static_cast<float>(step)));
    Run(kPrizesTabList, kPhaseUpdate);
    int32_t refilled = 0;
    for (int32_t k = 0; k < kPrizeCount; ++k) refilled += Probes::Text(PrizeRow(k) + 41) != "kept" ? 1 : 0;
    EXPECT_EQ(refilled, 1);
    const int32_t moved = PrizeRow((step - 1) % kPrizeCount);
    EXPECT_EQ(Probes::Word(moved, 0), step - 1 + kPrizeCount);
    EXPECT_EQ(Probes::Text(moved + 41), std::to_string(step + kPrizeCount));
  }
}

TEST_F(Lists, ATieMarkerOpensAndClosesTheTieBreak) {
  UserOnStage(1);
  WriteBoard(6, 0, 2, 1, {2});
  Run(kStandingsList, kPhaseEnter);
  Run(kStandingsList, kPhaseUpdate);
  ASSERT_TRUE(Visible(Marker(2)));
  auto press = [] {
    Probes::SetWord(Marker(2) + 1, kBtnClicked, 1);
    Run(kStandingsList, kPhaseUpdate);
    Probes::SetWord(Marker(2) + 1, kBtnClicked, 0);
  };
  const struct {
    bool drag;
    int32_t wanted, row;
  } steps[] = {{false, 1, 2}, {false, 0, -1}, {false, 1, 2}, {true, 0, -1}};
  for (const auto& step : steps) {
    if (step.drag) {
      Pan(kStandPan).viewState = 2;
      Run(kStandingsList, kPhaseUpdate);
      Pan(kStandPan).viewState = 0;
    } else {
      press();
    }
    EXPECT_EQ(Probes::Word(kStandingsList, kListTieWanted), step.wanted);
    EXPECT_EQ(Probes::Word(kStandingsList, kListTieRow), step.row);
  }
}

TEST_F(Lists, PlayLabelAndRemindersFollowTheGamesPlayed) {
  const struct {
    int32_t played;
    std::string label;
    int32_t blocked;
    std::vector<int32_t> reminders;  // texts of the second stage's reminders 41-46
  } cases[] = {
      {1, "text 1126 2/4 ", 0, {1067, 1068, 1069, 1070, 1071}},
      {4, "text 1155", 1, {1070, 1071}},  // all games played: none of 41-44
  };
  UserOnStage(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.played);
    host::LocalNotifications_CancelAll();
    WriteBoard(20, 5, 8, c.played);
    Run(kStandingsList, kPhaseEnter);
    EXPECT_EQ(Probes::Text(kPlayLabel), c.label);
    EXPECT_EQ(Probes::Word(kPlayButton, kBtnBlocked), c.blocked);
    std::vector<std::string> want;
    for (int32_t t : c.reminders) want.push_back("text " + std::to_string(t));
    std::vector<std::string> got = Reminders();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
  }
  // A board still on its way shows its notice and no rows.
  Boards().pendingCount = 1;
  Boards().pendingKind[0] = 0;
  Run(kStandingsList, kPhaseEnter);
  EXPECT_EQ(Probes::Text(17436), "text 180");
  EXPECT_EQ(Probes::Word(kStandingsList, kListRows), 0);
  EXPECT_EQ(Probes::Text(kPlayLabel), "");
  // Once it is in, the list fills itself without being entered again.
  Boards().pendingCount = 0;
  Run(kStandingsList, kPhaseUpdate);
  EXPECT_EQ(Probes::Text(17436), "");
  EXPECT_EQ(Probes::Word(kStandingsList, kListRows), 20);
  EXPECT_EQ(Probes::Text(kPlayLabel), "text 1155");
}

TEST_F(Lists, ThePromotionLabelReadsNonFiniteTableValuesAsZero) {
  textPtrs_[1707] = "%i/%i";
  const struct {
    float coefficient, global;
    const char* want;
  } cases[] = {{2.9f, 3.5f, "2/3"}, {NAN, INFINITY, "0/0"}, {-INFINITY, 1e30f, "0/2147483647"}};
  UserOnStage(1);
  WriteBoard(5, 0, 2, 1);
  for (const auto& c : cases) {
    tvTours.stages.rows[2].promotionCoefficient = c.coefficient;
    tvGlobalValue_Set(204, c.global);
    Run(kStandingsList, kPhaseEnter);
    EXPECT_EQ(Probes::Text(17450), c.want);
  }
  tvGlobalValue_Set(204, 0.0f);
}

TEST_F(Lists, TheStandingsRingShowsEveryRowOnceAroundTheGap) {
  // 40 players, the cut after 10, ties at rows 1, 12 and 13; the user is row 30.
  const std::set<int32_t> ties = {1, 12, 13};
  const struct {
    int32_t stage;
    float gap;
    int32_t boundary;  // as the reply gives it
  } cases[] = {{0, 160, 10}, {2, 0, 10}, {0, 160, 999}, {0, 160, -5}};
  for (const auto& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + " boundary " + std::to_string(c.boundary));
    UserOnStage(c.stage);
    WriteBoard(40, 30, c.boundary, 2, ties);
    Run(kStandingsList, kPhaseEnter);
    const int32_t boundary = std::clamp(c.boundary, 0, 40);
    EXPECT_EQ(Probes::Word(kStandingsList, kListBoundary), boundary);
    EXPECT_FLOAT_EQ(Probes::Float(kStandingsList, kListGap), c.gap);
    EXPECT_EQ(Visible(kLine), c.gap > 0);
    EXPECT_EQ(Visible(kZoneBox), c.gap > 0);
    if (c.gap > 0) {
      EXPECT_FLOAT_EQ(PosY(kLine), 32.0f + c.gap / 2 + 160.0f * static_cast<float>(boundary));
    }
    const float content = c.gap + 64.0f + 160.0f * 40;
    EXPECT_FLOAT_EQ(Pan(kStandPan).contentH, content);
    // The user's row centred.
    auto bodyY = [&](int32_t l) { return 32.0f + 160.0f * static_cast<float>(l) + 80.0f + (l >= boundary ? c.gap : 0.0f); };
    EXPECT_FLOAT_EQ(Pan(kStandPan).applied[1], kViewHeight / 2 - bodyY(30));

    for (float y = 0; y <= content - kViewHeight; y += 37) {
      ScrollTo(kStandPan, -y);
      Run(kStandingsList, kPhaseUpdate);
      const std::vector<int32_t> shown = ShownIndexes(StandRow, kStandCount);
      // Each index once, consecutive, and every row in view among them.
      ASSERT_FALSE(shown.empty());
      for (size_t i = 1; i < shown.size(); ++i) ASSERT_EQ(shown[i], shown[i - 1] + 1) << y;
      for (int32_t l = 0; l < 40; ++l) {
        const bool inView = bodyY(l) + 80 > y && bodyY(l) - 80 < y + kViewHeight;
        if (inView) {
          ASSERT_TRUE(std::count(shown.begin(), shown.end(), l)) << "row " << l << " at " << y;
        }
      }
      for (int32_t k = 0; k < kStandCount; ++k) {
        if (!Visible(StandRow(k))) continue;
        const int32_t l = Probes::Word(StandRow(k), 0);
        ASSERT_FLOAT_EQ(PosY(StandRow(k) + 1), bodyY(l));
        ASSERT_EQ(Probes::Text(StandRow(k) + 10), "player " + std::to_string(l));
        // "=" only on a row equal to the one above, never on the first.
        ASSERT_EQ(Visible(Marker(k)), ties.count(l) > 0) << l;
      }
    }
  }
}

TEST_F(Lists, AFirstStageTieWithoutAGameShowsNoMarker) {
  UserOnStage(0);
  WriteBoard(5, 0, 2, 0, {0, 3});
  // A long name of two-byte characters is cut between characters.
  std::string longName;
  for (int32_t i = 0; i < 50; ++i) longName += "\xc3\xa9";
  tvStr_Assign(&ListRows<TournamentLeaderboardRow>(Boards().lists[0])[4].name, longName.c_str());
  Run(kStandingsList, kPhaseEnter);
  Run(kStandingsList, kPhaseUpdate);
  EXPECT_EQ(Probes::Text(StandRow(3) + 8), "-");
  EXPECT_FALSE(Visible(Marker(3)));
  EXPECT_FALSE(Visible(Marker(0)));
  const std::string cut = Probes::Text(StandRow(4) + 10);
  EXPECT_FALSE(cut.empty());
  EXPECT_EQ(cut.size() % 2, 0u);
  EXPECT_EQ(longName.compare(0, cut.size(), cut), 0);
  // Pressing a row hands a copy of it to the profile pop-up.
  Probes::SetWord(StandRow(2) + 2, kBtnClicked, 1);
  Run(kStandingsList, kPhaseUpdate);
  EXPECT_EQ(Probes::Word(kPopupContainerStateId, kHostRequestedPanel), kPlayerProfilePopup);
  const auto* copy = reinterpret_cast<const TournamentLeaderboardRow*>(
      tvHandler_StateAtLeast(kPlayerProfilePopup, kProfileSlotWord + 1) + kProfileRowWord);
  EXPECT_STREQ(tvStr_Text(&copy->name), "player 2");
  EXPECT_EQ(copy->rank, 3);
  EXPECT_EQ(Probes::Word(kPlayerProfilePopup, kProfileSlotWord), 2);
}

// The round standings (1624) over its rows as the installed tables declare them: a finger's
// press and release on a row button clicks it through the button runtime, and the list's
// update pass of that frame hands the row to the profile pop-up (1904).
TEST_F(Lists, ATappedRoundStandingsRowOpensTheProfileInTheSameFrame) {
  // The driver takes the engine over: the tours and the board are set again after it.
  blockfix::Driver driver;
  tvTour_Reset();
  tvBackend_Reset();
  ASSERT_TRUE(driver.Load(Gui(), decls_, {kRoundRows, kRoundMarkers}));
  Preset();
  SetUpTours();
  UserOnStage(0);
  WriteBoard(5, 0, 2, 1);
  for (int32_t k = 0; k < kStandCount; ++k) {
    tvPlace_SetWidth(RoundRow(k) + 2, 300);
    tvPlace_SetHeight(RoundRow(k) + 2, 120);
  }
  EXPECT_EQ(Probes::Word(RoundRow(3), 0), -1) << "the tables' reset presets the round rows";
  EXPECT_EQ(Probes::Word(RoundRow(3), 10), RoundRow(3) + 2);
  driver.Create();
  Run(kRoundStandingsList, kPhaseEnter);
  int32_t frame = 0, clickedAt = -1, requestedAt = -1;
  driver.SetBetween([&] {
    ++frame;
    Probes::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
    if (blockfix::Driver::Words(RoundRow(2) + 2)[kBtnClicked] && clickedAt < 0) clickedAt = frame;
    Run(kRoundStandingsList, kPhaseUpdate);
    if (Probes::Word(kPopupContainerStateId, kHostRequestedPanel) == kPlayerProfilePopup && requestedAt < 0)
      requestedAt = frame;
  });
  driver.Frames(3);
  ASSERT_TRUE(Visible(RoundRow(2)));
  ASSERT_EQ(Probes::Word(RoundRow(2), 0), 2);
  EXPECT_EQ(requestedAt, -1) << "nothing asked before the tap";
  driver.Tap(RoundRow(2) + 2);
  ASSERT_GT(clickedAt, 0) << "the tap clicks the row button";
  EXPECT_EQ(requestedAt, clickedAt);
  const auto* copy = reinterpret_cast<const TournamentLeaderboardRow*>(
      tvHandler_StateAtLeast(kPlayerProfilePopup, kProfileSlotWord + 1) + kProfileRowWord);
  EXPECT_STREQ(tvStr_Text(&copy->name), "player 2");
}

// Winnings show all 64 bits, the value the tie test compares: two rows equal in their low
// 32 bits are no tie and read differently.
TEST_F(Lists, WinningsShowAllSixtyFourBits) {
  UserOnStage(0);
  WriteBoard(3, 0, 1, 1);
  TournamentLeaderboardRow* rows = ListRows<TournamentLeaderboardRow>(Boards().lists[0]);
  rows[0].winnings = (int64_t{1} << 32) + 7;
  rows[1].winnings = 7;
  rows[2].winnings = 7;
  Run(kStandingsList, kPhaseEnter);
  Run(kStandingsList, kPhaseUpdate);
  EXPECT_EQ(Probes::Text(StandRow(0) + 8), "4294967303");
  EXPECT_EQ(Probes::Text(StandRow(1) + 8), "7");
  EXPECT_FALSE(Visible(Marker(1))) << "equal low halves are no tie";
  EXPECT_TRUE(Visible(Marker(2)));
}

TEST_F(Lists, StageRowsAndTheUserMarker) {
  const struct {
    int32_t userStage, roundState, scheduleStage;
    int32_t markerRow;
  } cases[] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {2, 1, 2, 2}, {1, 1, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userStage);
    UserOnStage(c.userStage);
    tvTour_ScheduleRecord(0)->stageIndex = c.scheduleStage;
    entries_[0].stages[c.userStage].rounds[0].roundState = c.roundState;
    Run(kStagesList, kPhaseEnter);
    EXPECT_EQ(Probes::Word(kStagesList, kListRows), 3);
    EXPECT_FLOAT_EQ(PosY(kStageMarker), 32.0f + 542.0f * static_cast<float>(c.markerRow) + 120.0f);
    // The schedule's stage centred, clamped to the content.
    const float centred = std::clamp(kViewHeight / 2 - (32.0f + 542.0f * static_cast<float>(c.scheduleStage) + 271.0f),
                                     kViewHeight - (32.0f + 542.0f * 3), 0.0f);
    EXPECT_FLOAT_EQ(Pan(kStagePan).applied[1], centred);
    const std::vector<int32_t> shown = ShownIndexes(StageRow, kStageCount);
    EXPECT_TRUE(std::count(shown.begin(), shown.end(), c.scheduleStage));
    for (int32_t k = 0; k < kStageCount; ++k) {
      if (!Visible(StageRow(k))) continue;
      const int32_t i = Probes::Word(StageRow(k), 0);
      EXPECT_EQ(k, i % kStageCount);
      EXPECT_FLOAT_EQ(PosY(StageRow(k) + 1), 32.0f + 542.0f * static_cast<float>(i) + 271.0f);
      EXPECT_EQ(Probes::Word(StageRow(k) + 2, kBtnRadioValue), i);
    }
    entries_[0].stages[c.userStage].rounds[0].roundState = 0;
  }
  // Without an entry the marker hides.
  slots_[0].state = 0;
  Run(kStagesList, kPhaseEnter);
  EXPECT_FALSE(Visible(kStageMarker));
}

}  // namespace
