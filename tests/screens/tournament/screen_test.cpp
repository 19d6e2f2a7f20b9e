// The tournament screen: tabs, the default tab, the rules grid and its pop-up, leaving when
// entry closes and the maintenance countdown, run pass by pass over a small GUI.
#include "screens/tournament/screen.h"

#include "HOST/clock.h"
#include "blockfix/probes.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "game/data/divisions.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "screens/tournament/entry.h"
#include "screens/tournament/tournament.h"
#include "testkit/engineinit.h"
#include "testkit/handlerpass.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {
using blockfix::Probes;

// Listed in tab order, which is not id order: the index is the tab number and the button's radio
// value. Each button's parent transform has the id just below it.
constexpr int32_t kTabButtons[5] = {16906, 16893, 16921, 16880, 16867};
constexpr int32_t kSlot0 = 17014, kSlotObjects = 6, kSlots = 5;  // grid slot: transform, 3 nodes, icon, label
constexpr int32_t kPopupAnchor = 17058, kPopupText = 17062;
constexpr int32_t kNow = 1'700'000'000;  // a multiple of 128: exact as a float global
constexpr float kTabPagerWidth = 900.0f;

// Slots are six ids apart: slot 1 starts at 17020 and its label is 17025.
int32_t Slot(int32_t i) { return kSlot0 + kSlotObjects * i; }
int32_t SlotLabel(int32_t i) { return Slot(i) + 5; }

// The object's own visibility (ancestors aside).
bool Visible(int32_t id) { return tvObj_IsVisible(id) != 0.0f; }
// A missing object gives a value far outside the layout, so the comparison fails without reading
// through a null pointer.
float PosX(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  return o ? tvObj_Field<float>(o, objfield::kXformPosition) : -1e9f;
}
// y is the float right after x, 4 bytes on.
float PosY(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  return o ? tvObj_Field<float>(o, objfield::kXformPosition + 4) : -1e9f;
}

// Runs the screen's handler one phase at a time. Tests play the buttons and hosts by writing their
// state words, call a phase, then read the screen's own words, the requests it left and the
// objects it placed.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    Tournament_Decls(decls_);
    // These states have no functions of their own here: they are plain storage in which requests
    // stay until a test reads or clears them.
    for (int32_t id : {kPopupContainerStateId, kScreenHostId, kConnectionLostStateId, kTournamentBannerId})
      decls_.push_back({id, nullptr, nullptr, 32 * 4});
    decls_.push_back({kTournamentCountdownsId, nullptr, nullptr, sizeof(TournamentCountdownState)});
    std::vector<int32_t> buttons = {kTournamentTabPager, kTournamentRulesGrid, kTournamentBackButton,
                                    kTournamentEnterButton, 33590, 33597};
    buttons.insert(buttons.end(), std::begin(kTabButtons), std::end(kTabButtons));
    for (int32_t b : buttons) decls_.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
    // The catalogue is handed over by address, so decls_ must be complete by now and must not grow
    // afterwards.
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    ASSERT_TRUE(testkit::LoadGui(Fixture().Build()));
    tvPlace_SetWidth(kTournamentTabPager, kTabPagerWidth);
    tvGlobalValue_Clear();
    savedTexts_ = tvLocalizedTexts;
    // Texts default to empty; only those whose output the tests check are filled in.
    texts_.assign(3000, "");
    texts_[2421] = "wind %i-%i";
    texts_[2226] = "wind between %i and %i";
    texts_[2227] = "needle +%i%% of %i";
    texts_[2223] = "low tee";
    texts_[829] = "maintenance in %s";
    tvLocalizedTexts = {texts_.data(), static_cast<int32_t>(texts_.size())};
    savedOffset_ = tvServerClockOffset;
    // With no offset and a fake wall clock, server time is exactly kNow.
    tvServerClockOffset = 0;
    host::WallClock_UseFake(kNow);

    tvTour_Reset();
    tvDivision_Reset();
    // Divisions rank by their place in this list: 30 meets minimums of 20 and 30 but not 40.
    tvDivisions.order = {10, 20, 30, 40};
    tvTours.tournaments.rows.resize(4);
    tvTours.tournaments.count = 4;
    tvTours.tours.rows.resize(2);
    tvTours.tours.count = 2;
    // Row 0 stays unused. Tournaments 1 to 3 share tour 1, and their upper limit is the top
    // division, so only the minimums decide who may enter.
    for (int32_t t = 1; t <= 3; ++t) {
      tvTours.tournaments.rows[static_cast<size_t>(t)].tour = 1;
      tvTours.tournaments.rows[static_cast<size_t>(t)].entryRequirementMax = 40;
    }
    TourRow& tour = tvTours.tours.rows[1];
    tour.minWind = 3, tour.maxWind = 10;
    // With the putting guide switched on the screen lists no rule for it; RulesAreCentredInOneRow
    // turns it off to get one.
    tour.puttingGuideOnOff = tour.puttingGuideMaxPower = tour.puttingGuidePlume = 1;
    SetChannel(3, {20, 30, 40});
    league_ = {0, 30, 0, 0, 0, 0, 0, 0, 0, 0};
    // The user's league points at the member, so a test changes division by writing
    // league_.divisionId.
    tvUser.leagues = &league_;
    tvUser.leagueCount = 1;
    tvUser.currentLeague = 0;
    // Selects channel 0, the one SetChannel fills.
    Probes::SetWord(kTournamentBannerId, kContextSelectedChannel, 0);
  }
  // Global tables that point into this fixture are detached or restored here, before the members
  // go away.
  void TearDown() override {
    tvUser.leagues = nullptr;
    tvUser.leagueCount = 0;
    tvUser.currentLeague = -1;
    tvTouch.began = 0.0f;
    tvLocalizedTexts = savedTexts_;
    tvServerClockOffset = savedOffset_;
    host::WallClock_UseReal();
    tvGlobalValue_Clear();
    tvTour_Reset();
    tvDivision_Reset();
    tvState_Reset();
    tvGui_Unload();
  }

  // Every id up to the last one the screen addresses; the ones it walks have their shape.
  static guiwriter::Definition Fixture() {
    std::map<int32_t, std::pair<uint8_t, int32_t>> shape;  // id -> type, parent
    // The button is touchable and hangs on the transform just below it in id; the screen moves the
    // transform and sizes the button.
    for (int32_t b : kTabButtons) {
      shape[b - 1] = {kObjTransform, kTournamentTabPager};  // the tab's label
      shape[b] = {kObjTouch, b - 1};
    }
    shape[kTournamentTabPager] = {kObjTouch, 0};
    for (int32_t i = 0; i < kSlots; ++i) {
      const int32_t c = Slot(i);
      shape[c] = {kObjTransform, kTournamentRulesGrid};
      // The icon sits at the end of a chain under the touch object, while the label hangs directly
      // on the slot's transform.
      shape[c + 1] = {kObjTouch, c};
      shape[c + 2] = {kObjNode, c + 1};
      shape[c + 3] = {kObjNode, c + 2};
      shape[c + 4] = {kObjImage, c + 3};
      shape[c + 5] = {kObjText, c};
    }
    for (int32_t t : {kTournamentRulePopup, kPopupAnchor}) shape[t] = {kObjTransform, 0};
    for (int32_t t : {kPopupText, kTournamentMaintenanceText, 16952, 17010, 17011, 16958, 17369, 16863, 16959, 17066,
                      17067, 17008, 17009, 16951})
      shape[t] = {kObjText, 0};
    for (int32_t t : {16917, 16904, 16932, 16891, 16878}) shape[t] = {kObjText, kTournamentTabPager};
    guiwriter::Definition d;
    d.Add(1, -1);
    // Objects get their ids in the order they are added, so Count() is the id of the next one. The
    // loop ends once 33597, the highest button id used, exists.
    while (d.Count() <= 33597) {
      const auto it = shape.find(d.Count());
      // Fillers inside the pager's id range stay in its subtree: the file is depth-first.
      const int32_t id = d.Count();
      if (it == shape.end()) d.Add(kObjNode, id > kTournamentTabPager && id <= 16932 ? kTournamentTabPager : 0);
      else d.Add(it->second.first, it->second.second);
    }
    return d;
  }
  // Replaces the channel table with one channel whose slot i holds tournament i + 1, so tab 2
  // means tournament 3. The requirements list needs at least count values.
  static void SetChannel(int32_t count, std::vector<int32_t> requirements) {
    TournamentChannelRecord ch{};
    for (int32_t i = 0; i < count; ++i) {
      ch.tournaments[i] = i + 1;
      ch.requirements[i] = requirements[static_cast<size_t>(i)];
    }
    ch.slotCount = count;
    ch.stageCount = 1;
    ch.stages[0][0] = 1, ch.stages[0][2] = 3600;
    tvTours.channels.assign(1, ch);
    // Schedule records are allocated once the channel is in place; record 0 can then be set.
    tvTour_AllocScheduleRecords();
    tvTour_ScheduleRecord(0)->toClose = 3600;  // entry open
  }
  static void Run(int32_t phase) {
    testkit::RunPass(kTournamentScreen, phase);
  }
  // Enter and one update with no tab or rule pressed and no request pending.
  static void Open() {
    // -1 stands for no press and no request. A zero would read as tab or rule 0, and the host
    // words must start at -1 for the tests to tell whether the screen asked for something.
    Probes::SetWord(kTournamentTabPager, kBtnClickedValue, -1);
    Probes::SetWord(kTournamentRulesGrid, kBtnClickedValue, -1);
    Probes::SetWord(kScreenHostId, kHostRequestedPanel, -1);
    Probes::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
    Run(kPhaseEnter);
    Run(kPhaseUpdate);
  }
  static int32_t W(int32_t word) { return Probes::Word(kTournamentScreen, word); }
  // One press: the rule's index and its touch object are set for a single update, then the index
  // goes back to -1 so that later passes do not see the press again.
  static void PressRule(int32_t rule) {
    Probes::SetWord(kTournamentRulesGrid, kBtnClickedValue, rule);
    Probes::SetWord(kTournamentRulesGrid, kBtnClickedId, rule >= 0 ? Slot(rule) + 1 : -1);
    Run(kPhaseUpdate);
    Probes::SetWord(kTournamentRulesGrid, kBtnClickedValue, -1);
  }
  // Copies the queued switches as pairs of from and to, in queue order, so that a test can compare
  // the whole sequence.
  static std::vector<std::pair<int32_t, int32_t>> PendingSwitches() {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < tvStateTree.pendingCount; ++i)
      out.emplace_back(tvStateTree.pendingFrom[i], tvStateTree.pendingTo[i]);
    return out;
  }

  std::vector<HandlerDecl> decls_;
  std::vector<const char*> texts_;
  LocalizedTextTable savedTexts_{};
  int32_t savedOffset_ = 0;
  LeagueRow league_{};
};

// Each tab is 900 / count wide and the row is centred on 0: two tabs are 450 wide at -225 and 225,
// three are 300 wide at -300, 0 and 300.
TEST_F(Screen, TabsShareThePagerWidth) {
  const struct {
    int32_t count;
    float x[3];
  } cases[] = {{1, {0}}, {2, {-225, 225}}, {3, {-300, 0, 300}}};
  for (const auto& c : cases) {
    SetChannel(c.count, {20, 20, 20});
    Open();
    EXPECT_EQ(W(kScreenTabCount), c.count);
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(Visible(kTabButtons[i]), i < c.count) << c.count << " tab " << i;
      // Tabs beyond the count only have to be hidden; their place and width are not checked.
      if (i >= c.count) continue;
      EXPECT_FLOAT_EQ(tvPlace_Width(kTabButtons[i]), kTabPagerWidth / static_cast<float>(c.count)) << c.count;
      EXPECT_FLOAT_EQ(PosX(kTabButtons[i] - 1), c.x[i]) << c.count << " tab " << i;
      EXPECT_EQ(Probes::Word(kTabButtons[i], kBtnRadioValue), i);
    }
    // Leaves the screen so that the next Open() is a fresh entry.
    Run(kPhaseExit);
  }
}

TEST_F(Screen, TheDefaultTabIsTheHardestTheDivisionReaches) {
  const struct {
    int32_t division, previous, tab, blocked;
  } cases[] = {
      {30, 0, 1, 0},  // reaches 20 and 30, not 40
      {40, 0, 2, 0},
      {20, 2, 0, 0},
      {10, 2, 2, 1},  // below every minimum: the tab stays, entry is blocked
      {10, 1, 1, 1},
  };
  for (const auto& c : cases) {
    league_.divisionId = c.division;
    // The previous tab is written before Open() because entry decides whether to keep it or choose
    // another.
    Probes::SetWord(kTournamentScreen, kScreenTab, c.previous);
    Open();
    EXPECT_EQ(W(kScreenTab), c.tab) << c.division;
    // SetChannel puts tournament i + 1 in slot i, hence tab + 1.
    EXPECT_EQ(W(kScreenTournament), c.tab + 1) << c.division;
    EXPECT_EQ(W(kScreenTour), 1);
    EXPECT_EQ(Probes::Word(kTournamentEnterButton, kBtnBlocked), c.blocked) << c.division;
    Run(kPhaseExit);
  }
  // A tab kept from a larger channel is brought into range.
  SetChannel(1, {20});
  // Division 10 reaches no tournament, so the old tab would be kept; with a single tab left, 4 has
  // to become 0.
  league_.divisionId = 10;
  Probes::SetWord(kTournamentScreen, kScreenTab, 4);
  Open();
  EXPECT_EQ(W(kScreenTab), 0);
}

TEST_F(Screen, RulesAreCentredInOneRow) {
  const struct {
    int32_t needle, spin, guideOnOff;
    std::vector<int32_t> kinds;
  } cases[] = {
      {0, 0, 1, {kRuleTee, kRuleWind}},
      {5, 2, 0, {kRuleTee, kRuleWind, kRuleNeedle, kRuleSpin, kRulePuttingGuide}},
      {0, 1, 1, {kRuleTee, kRuleWind, kRuleSpin}},
  };
  for (const auto& c : cases) {
    TourRow& tour = tvTours.tours.rows[1];
    tour.needleSpeedModifier = c.needle;
    tour.hiddenSpin = c.spin;
    tour.puttingGuideOnOff = c.guideOnOff;
    Open();
    const int32_t n = static_cast<int32_t>(c.kinds.size());
    ASSERT_EQ(W(kScreenRuleCount), n);
    // Goes through all five slots, so those filled by the five-rule case must be hidden again when
    // the next case has three.
    for (int32_t i = 0; i < kSlots; ++i) {
      EXPECT_EQ(Visible(Slot(i)), i < n) << n << " rules, slot " << i;
      if (i >= n) continue;
      EXPECT_EQ(W(kScreenRules + i), c.kinds[static_cast<size_t>(i)]) << n << " rules, slot " << i;
      // Slots are 180 apart around 0: two rules sit at -90 and 90, five run from -360 to 360.
      EXPECT_FLOAT_EQ(PosX(Slot(i)), 180.0f * static_cast<float>(i) - 90.0f * static_cast<float>(n - 1)) << n;
      EXPECT_FLOAT_EQ(PosY(Slot(i)), 0.0f) << n;
      EXPECT_FLOAT_EQ(tvPlace_Width(SlotLabel(i)), 130.0f);
    }
    // Wind is second in each case, and the needle rule, when present, comes third.
    EXPECT_EQ(Probes::Text(SlotLabel(1)), "wind 3-10");
    if (c.needle) {
      EXPECT_EQ(Probes::Text(SlotLabel(2)), "+5%");
    }
    Run(kPhaseExit);
  }
}

TEST_F(Screen, TheRulePopupOpensAndCloses) {
  Open();
  EXPECT_EQ(W(kScreenRuleOpen), -1);
  // The default tour has two rules, tee and wind, so slot 1 is at 180 - 90 = 90 and the pop-up
  // takes that x.
  PressRule(1);
  EXPECT_EQ(W(kScreenRuleOpen), 1);
  EXPECT_EQ(Probes::Text(kPopupText), "wind between 3 and 10");
  EXPECT_FLOAT_EQ(PosX(kTournamentRulePopup), 90.0f);
  EXPECT_FLOAT_EQ(PosX(kPopupAnchor), -45.0f);
  // A touch that starts on the grid is the rule's; one anywhere else closes.
  tvTouch.began = 1.0f;
  // The touch has begun in both passes; only this flag, saying that it began inside the grid,
  // differs between them.
  Probes::SetWord(kTournamentRulesGrid, kBtnTreeBegan, 1);
  Run(kPhaseUpdate);
  EXPECT_EQ(W(kScreenRuleOpen), 1);
  Probes::SetWord(kTournamentRulesGrid, kBtnTreeBegan, 0);
  Run(kPhaseUpdate);
  EXPECT_EQ(W(kScreenRuleOpen), -1);
  // Cleared so that the presses below are not also taken for touches outside the grid.
  tvTouch.began = 0.0f;
  // The same rule twice: open, then closed; another rule switches.
  PressRule(0);
  EXPECT_EQ(W(kScreenRuleOpen), 0);
  EXPECT_EQ(Probes::Text(kPopupText), "low tee");
  PressRule(1);
  EXPECT_EQ(W(kScreenRuleOpen), 1);
  PressRule(1);
  EXPECT_EQ(W(kScreenRuleOpen), -1);
  PressRule(4);  // no such rule on this tour
  EXPECT_EQ(W(kScreenRuleOpen), -1);
}

// The needle rule's text takes the tour's modifier and 180; a text whose conversions
// outnumber its arguments would show as written.
TEST_F(Screen, TheNeedleRuleNamesItsTwoNumbers) {
  // A non-zero modifier adds the needle rule after tee and wind, at index 2.
  tvTours.tours.rows[1].needleSpeedModifier = 12;
  Open();
  ASSERT_EQ(W(kScreenRules + 2), kRuleNeedle);
  PressRule(2);
  EXPECT_EQ(W(kScreenRuleOpen), 2);
  // The doubled percent sign in the format prints as one, leaving two conversions for 12 and 180.
  EXPECT_EQ(Probes::Text(kPopupText), "needle +12% of 180");
}

TEST_F(Screen, EntryClosingSendsTheNoticeAndTheHubOnce) {
  const struct {
    int32_t toClose, delay, waiting, pending;
    bool leaves;
  } cases[] = {
      {0, 0, 0, -1, true},   {60, 5, 0, -1, true},  {60, 0, 1, -1, true},
      {60, 0, 0, -1, false}, {0, 0, 0, 1118, false},  // another screen is on its way
  };
  for (const auto& c : cases) {
    // Entry has to be open while the screen opens; the case's values go in afterwards, so the next
    // update is the first to see them.
    tvTour_ScheduleRecord(0)->toClose = 3600;
    Open();
    tvTour_ScheduleRecord(0)->toClose = c.toClose;
    // A refresh delay or a waiting flag makes the screen leave even with 60 seconds still to run.
    TournamentCountdownRecord()->channels[0].refreshDelay = c.delay;
    TournamentCountdownRecord()->channels[0].waiting = c.waiting;
    Probes::SetWord(kScreenHostId, kHostRequestedPanel, c.pending);
    Run(kPhaseUpdate);
    EXPECT_EQ(Probes::Word(kPopupContainerStateId, kHostRequestedPanel), c.leaves ? kTournamentNoticePopup : -1)
        << c.toClose << " " << c.delay << " " << c.waiting;
    // With screen 1118 already requested, that request must stay in place and no notice may
    // appear.
    EXPECT_EQ(Probes::Word(kScreenHostId, kHostRequestedPanel), c.leaves ? 1124 : c.pending) << c.toClose;
    if (c.leaves) {
      // The hosts take the requests; the screen is still closing and asks nothing again.
      Probes::SetWord(kScreenHostId, kHostRequestedPanel, -1);
      Probes::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
      Run(kPhaseUpdate);
      EXPECT_EQ(Probes::Word(kPopupContainerStateId, kHostRequestedPanel), -1) << c.toClose;
      EXPECT_EQ(Probes::Word(kScreenHostId, kHostRequestedPanel), -1) << c.toClose;
    }
    Run(kPhaseExit);
    // The countdown record outlives the screen's exit, so a delay or waiting flag left here would
    // make the next case leave on opening.
    TournamentCountdownRecord()->channels[0] = {};
  }
}

TEST_F(Screen, MaintenanceCountsDownThenClosesTheFrontEnd) {
  const std::vector<std::pair<int32_t, int32_t>> closing = {
      {kFrontEndStateId, 0}, {kPopupContainerStateId, 0}, {kMatchRootStateId, 0}, {0, kConnectionLostStateId}};
  // Offsets are multiples of 128, so kNow plus the offset is still exact as a float.
  const struct {
    int32_t in, lostWord;
    int32_t shown;
    bool closes;
  } cases[] = {
      {256, 0, 256, false},
      {0, 0, 0, false},   // due this second: not yet past
      {-128, 0, 0, true},
      {-128, 2, 0, false},  // the connection-lost state is between steps: no switches
  };
  for (const auto& c : cases) {
    // Also drops the switches queued by the previous case. The pop-up layer is marked as running
    // after the reset, which would otherwise undo it.
    tvState_Reset();
    tvState_Record(kPopupContainerStateId)->active = kPhaseUpdate;  // the pop-up layer runs
    tvGlobalValue_Set(68, static_cast<float>(kNow + c.in));
    Probes::SetWord(kConnectionLostStateId, 0, c.lostWord);
    Open();
    // A time already past shows as 0, not as a negative count.
    EXPECT_EQ(W(kScreenMaintenance), c.shown) << c.in;
    EXPECT_EQ(Probes::Text(kTournamentMaintenanceText), std::string("maintenance in ") + FormatDurationText(c.shown, 3))
        << c.in;
    // The order of the four switches counts: three states close, then the connection-lost state
    // opens.
    EXPECT_EQ(PendingSwitches(), c.closes ? closing : decltype(closing){}) << c.in;
    // The next pass in the same second changes nothing and asks nothing again.
    Run(kPhaseUpdate);
    // The queue is not emptied between the passes, so a repeated request would show as eight
    // entries.
    EXPECT_EQ(PendingSwitches().size(), c.closes ? 4u : 0u) << c.in;
    Run(kPhaseExit);
    EXPECT_EQ(Probes::Text(kTournamentMaintenanceText), "");
  }
}

// A maintenance time as the server's global data gives it keeps its seconds: the
// countdown starts at them and steps by one second, not by the float's 128.
TEST_F(Screen, MaintenanceFromTheGlobalDataCountsWholeSeconds) {
  tvState_Reset();
  tvState_Record(kPopupContainerStateId)->active = kPhaseUpdate;
  // 1700000093 is not a multiple of 128: as a float it would round to 1700000128 and the countdown
  // would start at 128, not 93.
  ASSERT_TRUE(tvDoc_LoadText(0, "{\"Global\":[{\"id\":68,\"Value\":1700000093},{\"id\":69,\"Value\":600}]}"));
  ASSERT_EQ(tvGlobalValue_LoadDoc(0), 2);
  tvDoc_Close(0);
  Open();
  EXPECT_EQ(W(kScreenMaintenance), 93);
  // The clock moves one second per pass, so the count goes 92, 91, 90.
  for (int32_t second = 1; second <= 3; ++second) {
    host::WallClock_UseFake(kNow + second);
    Run(kPhaseUpdate);
    EXPECT_EQ(W(kScreenMaintenance), 93 - second);
  }
  EXPECT_EQ(Probes::Text(kTournamentMaintenanceText), std::string("maintenance in ") + FormatDurationText(90, 3));
  EXPECT_TRUE(PendingSwitches().empty());
  Run(kPhaseExit);
}

TEST_F(Screen, AMaintenanceEpochOutOfRangeClosesNothing) {
  // Non-finite reads as none; a far epoch only counts down.
  const struct {
    float at;
    const char* text;
  } cases[] = {{std::numeric_limits<float>::infinity(), ""}, {std::nanf(""), ""}, {1.0e30f, nullptr}};
  for (const auto& c : cases) {
    tvState_Reset();
    tvState_Record(kPopupContainerStateId)->active = kPhaseUpdate;
    tvGlobalValue_Set(68, c.at);
    Open();
    // A null text marks the far epoch: its remaining time does not fit an int32_t, so the count is
    // held at INT32_MAX.
    if (c.text) EXPECT_EQ(Probes::Text(kTournamentMaintenanceText), c.text) << c.at;
    else EXPECT_EQ(W(kScreenMaintenance), INT32_MAX) << c.at;
    EXPECT_TRUE(PendingSwitches().empty()) << c.at;
    Run(kPhaseExit);
  }
}

TEST_F(Screen, TheButtonsLeaveOrOpenTheEntry) {
  const struct {
    int32_t button, screen, popup;
  } cases[] = {{kTournamentBackButton, 1124, -1}, {kTournamentEnterButton, -1, kTournamentEntryPopup}, {33590, -1, 0}};
  for (const auto& c : cases) {
    // The top division makes tab 2 the default, so entry is not blocked and the pop-up is given
    // tournament 3.
    league_.divisionId = 40;
    Open();
    // 7 is a marker: button 33590 sets this word to 0, while the other two must leave it as it
    // was.
    Probes::SetWord(kTournamentScreen, kScreenCleared, 7);
    Probes::SetWord(c.button, kBtnClicked, 1);
    Run(kPhaseUpdate);
    // The click is withdrawn after one pass so that it cannot act again when the screen next
    // opens.
    Probes::SetWord(c.button, kBtnClicked, 0);
    EXPECT_EQ(Probes::Word(kScreenHostId, kHostRequestedPanel), c.screen) << c.button;
    EXPECT_EQ(Probes::Word(kPopupContainerStateId, kHostRequestedPanel), c.popup) << c.button;
    if (c.popup == kTournamentEntryPopup) {
      EXPECT_EQ(Probes::Word(kTournamentEntryPopup, kEntryTournament), 3);
    }
    EXPECT_EQ(W(kScreenCleared), c.button == 33590 ? 0 : 7) << c.button;
    Run(kPhaseExit);
  }
}
}  // namespace
