// The road into a hole on the match rig: the golden-shot hole choice and its rings, a
// golden shot without a hole, the hole load's checks of the model path and the pin, the
// played holes, and the tee-off of a resumed match.
#include "matchrig/matchrig.h"

#include "eventdoor.h"

#include "HOST/alerts.h"
#include "HOST/application.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/user.h"
#include "game/match/matchdoor.h"
#include "game/match/matchstates.h"
#include "game/data/ids.h"
#include "engine/update.h"
#include "game/match/road.h"
#include "game/sim/courseload.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "game/data/wind.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

namespace {

using matchrig::Rig;

constexpr int32_t kRingSet = 99;

class MatchRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    savedTexts_ = tvLocalizedTexts;
    texts_.assign(1500, nullptr);
    texts_[1426] = "Golden Shot";
    texts_[763] = "No hole is ready";
    texts_[826] = "Back";
    tvLocalizedTexts = {texts_.data(), static_cast<int32_t>(texts_.size())};
    // The platform's alerts go through the application's delegate.
    host::Application_SetDelegate(&delegate_);
    host::Alerts_Dismiss(false);
  }
  void TearDown() override {
    tvLocalizedTexts = savedTexts_;
    host::Alerts_Dismiss(false);
    host::Application_SetDelegate(nullptr);
    tvUser.goldenShotHoles = {};
    tvMatchSetup = {};
    tvPreviousShot = {};
  }
  static void Entries(std::vector<GoldenShotHoleEntry> entries) {
    GoldenShotHoleList& list = tvUser.goldenShotHoles;
    list = {};
    for (const GoldenShotHoleEntry& e : entries) list.entries[list.count++] = e;
  }
  // Ring rows of one set appended to the GoldenShot table: {ring order, box type}.
  static std::vector<int32_t> AddRings(const std::vector<std::pair<int32_t, int32_t>>& rings) {
    GameTable<GoldenShotRingRow>& t = tvGameData.goldenShotRings;
    t.rows.resize(static_cast<size_t>(t.count));
    std::vector<int32_t> positions;
    for (const auto& [order, box] : rings) {
      positions.push_back(t.count);
      t.rows.push_back({100 + t.count, kRingSet, order, box, 5.0f});
      ++t.count;
    }
    return positions;
  }
  bool LogHas(const std::string& fragment) const {
    for (const std::string& line : rig_.Log())
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }
  Rig rig_;
  TovrinAppDelegate delegate_;
  LocalizedTextTable savedTexts_{};
  std::vector<const char*> texts_;
};

TEST_F(MatchRoad, TheGoldenShotHoleIsTheHighestPriorityOfItsKindAndTheFirstOfEqualOnes) {
  struct Case {
    const char* name;
    std::vector<GoldenShotHoleEntry> entries;
    int32_t shotType, difficulty, chosen;
  } const cases[] = {
      {"no entries", {}, 1, 1, -1},
      {"equal priority keeps the first", {{5, -1, 1, 1, 2, 0, 0}, {5, -1, 1, 1, 3, 0, 0}}, 1, 1, 0},
      {"a higher priority later wins", {{5, -1, 1, 1, 2, 0, 0}, {6, -1, 1, 1, 3, 0, 0}}, 1, 1, 1},
      {"a marker other than -1 is never played", {{9, 0, 1, 1, 2, 0, 0}, {1, -1, 1, 1, 3, 0, 0}}, 1, 1, 1},
      {"another difficulty is left out", {{9, -1, 1, 2, 2, 0, 0}, {1, -1, 1, 1, 3, 0, 0}}, 1, 1, 1},
      {"shot type 0 asks for entries of type 2", {{9, -1, 0, 1, 2, 0, 0}, {1, -1, 2, 1, 3, 0, 0}}, 0, 1, 1},
      {"negative priorities still choose", {{-7, -1, 1, 1, 2, 0, 0}, {-9, -1, 1, 1, 3, 0, 0}}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entries(c.entries);
    EXPECT_EQ(ChooseGoldenShotHole(c.shotType, c.difficulty), c.chosen);
  }
  tvUser.goldenShotHoles.count = 99;  // a count beyond the list reads its 16 entries only
  EXPECT_LT(ChooseGoldenShotHole(1, 1), kGoldenShotHoleEntries);
}

// The chosen entry sets the hole, its two values and the ring list; eight rings of the set
// give the first seven in table order, sorted by ring order (equal orders in table order).
TEST_F(MatchRoad, TheHoleChoiceTakesSevenOfEightRingsSortedByOrder) {
  HoleRow* hole = tvGameData.holes.Get(matchrig::kHole);
  ASSERT_NE(hole, nullptr);
  hole->goldenShotFree = kRingSet;
  const std::vector<int32_t> at = AddRings({{5, 1}, {3, 2}, {3, 3}, {1, 4}, {7, 5}, {2, 6}, {6, 7}, {0, 8}});
  Entries({{4, -1, 2, 0, matchrig::kHole, 31, 32}, {4, -1, 2, 0, 1, 41, 42}});
  tvMatch.matchType = 6;
  tvMatch.shotType = 0;
  tvMatch.difficulty = 0;
  tvMatch.holeId = 1;
  rig_.Enter(matchid::kGoldenHoleSelect);
  rig_.Frame();
  EXPECT_EQ(tvMatch.holeId, matchrig::kHole);
  EXPECT_EQ(tvMatch.roundMode, 2);
  EXPECT_EQ(Rig::Word(matchid::kGoldenHoleSelect, roadword::kGoldenParam1), 31);
  EXPECT_EQ(Rig::Word(matchid::kGoldenHoleSelect, roadword::kGoldenParam2), 32);
  ASSERT_EQ(tvMatch.ringCount, 7);
  // Orders 5 3 3 1 7 2 6 (the eighth, order 0, left out): 1 2 3 3 5 6 7.
  const int32_t expected[] = {at[3], at[5], at[1], at[2], at[0], at[6], at[4]};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(tvMatch.ringPrizeRows[i], expected[i]) << i;
  EXPECT_TRUE(LogHas("ring set 99 has 8 rings, the first 7 kept"));
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kHoleLoad);
  EXPECT_FALSE(host::Alerts_Showing());

  // A hole without a ring set for the event lists none, though blank rows carry set 0.
  AddRings({{0, 1}});
  tvGameData.goldenShotRings.rows.back().goldenShotId = 0;
  hole->goldenShotFree = 0;
  rig_.ClearLog();
  rig_.Enter(matchid::kGoldenHoleSelect);
  rig_.Frame();
  EXPECT_EQ(tvMatch.ringCount, 0);
  EXPECT_TRUE(LogHas("hole 2 has no ring set assigned for difficulty 0"));
}

TEST_F(MatchRoad, AGoldenShotWithoutAHoleAlertsAndClosesTheMatch) {
  struct Case {
    const char* name;
    std::vector<GoldenShotHoleEntry> entries;
  } const cases[] = {
      {"no entries", {}},
      {"hole 0", {{1, -1, 1, 1, 0, 0, 0}}},
      {"a hole outside the Hole table", {{1, -1, 1, 1, 40000, 0, 0}}},
      {"no entry of the event's difficulty", {{1, -1, 1, 2, matchrig::kHole, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::Alerts_Dismiss(false);
    Entries(c.entries);
    tvMatch.shotType = tvMatch.difficulty = 1;
    tvMatch.ringCount = 0;
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
    rig_.Enter(matchid::kGoldenHoleSelect);
    rig_.Frame();
    ASSERT_TRUE(host::Alerts_Showing());
    const host::AlertSpec alert = host::Alerts_Current();
    EXPECT_EQ(alert.title, "Golden Shot");
    EXPECT_EQ(alert.message, "No hole is ready");
    ASSERT_FALSE(alert.buttons.empty());
    EXPECT_EQ(alert.buttons[0], "Back");
    EXPECT_EQ(Rig::Current(matchid::kMatchContainer), 0) << "the match closed";
    EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), 1118);
    EXPECT_EQ(tvMatch.ringCount, 0);
  }
}

TEST_F(MatchRoad, OnlyASafeRelativeModelPathIsOpened) {
  struct Case {
    std::string path;
    bool allowed;
  } const cases[] = {
      {"mdl/hole1/hole1.bdl", true},
      {"MDL/Meadow/Par4/Par4.bdl", true},
      {"", false},
      {"/etc/passwd", false},
      {"\\share\\hole.bdl", false},
      {"mdl/../../secret.bdl", false},
      {"..", false},
      {std::string("mdl/ho\0le.bdl", 13), false},
      {"mdl/" + std::string(251, 'a'), true},   // 255 bytes
      {"mdl/" + std::string(252, 'a'), false},  // 256 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.size() < 40 ? c.path : std::to_string(c.path.size()) + " bytes");
    DynString s{};
    tvStr_AssignN(&s, c.path.data(), static_cast<int32_t>(c.path.size()));
    EXPECT_EQ(HoleModelPathAllowed(&s), c.allowed);
    tvStr_Free(&s);
  }
}

// A refused model path shows the missing-file alert with code 901 and the hole waits; an
// allowed one loads the hole, lists it as played and tees off.
TEST_F(MatchRoad, TheHoleLoadChecksTheModelPathAndListsThePlayedHole) {
  HoleRow* hole = tvGameData.holes.Get(matchrig::kHole);
  ASSERT_NE(hole, nullptr);
  const std::string good = tvStr_Text(&hole->libraryPath);
  tvStr_Assign(&hole->libraryPath, ("../" + good).c_str());
  rig_.Enter(matchid::kPlayerSetUp);
  rig_.Frames(3);
  ASSERT_TRUE(host::Alerts_Showing());
  EXPECT_NE(host::Alerts_Current().message.find("(#901) files/../"), std::string::npos) << host::Alerts_Current().message;
  EXPECT_EQ(Rig::Word(matchid::kPlayerSetUp, roadword::kLoadStopped), 1);
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kPlayerSetUp);
  EXPECT_EQ(tvMatch.playedHoleCount, 0);

  host::Alerts_Dismiss(false);
  tvStr_Assign(&hole->libraryPath, good.c_str());
  rig_.Enter(matchid::kPlayerSetUp);
  rig_.Frames(3);
  EXPECT_FALSE(host::Alerts_Showing());
  EXPECT_EQ(Rig::Word(matchid::kPlayerSetUp, roadword::kLoadLoaded), 1);
  ASSERT_EQ(tvMatch.playedHoleCount, 1);
  EXPECT_EQ(tvMatch.playedHoles[0], matchrig::kHole);
  EXPECT_EQ(Rig::Word(matchid::kTeeOff, roadword::kTeeLeft), 1) << "the tee-off ran";
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kTurnSetUp);
  EXPECT_EQ(Rig::Current(matchid::kTurnSetUp), matchid::kTurnBanner);
}

// Leaving the hole load sends the tutorial's stage-13 event only while the client data has
// the tutorial not done and no tutorial stage runs.
TEST_F(MatchRoad, TheHoleLoadsExitSendsTheTutorialEventOnce) {
  struct Case {
    const char* name;
    int32_t done, stage;
    bool sent;
  } cases[] = {{"tutorial not done", 0, -1, true}, {"tutorial done", 1, -1, false}, {"a tutorial stage runs", 0, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eventdoor::Install(c.done);
    tvMatch.tutorialStage = c.stage;
    rig_.Enter(matchid::kPlayerSetUp);
    rig_.Frames(3);
    EXPECT_NE(Rig::Current(matchid::kMatchContainer), matchid::kPlayerSetUp) << "the hole load was left";
    ASSERT_EQ(eventdoor::Events().size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(eventdoor::Events()[0].code, -3);
      EXPECT_EQ(eventdoor::Events()[0].description, "desc");
      EXPECT_EQ(eventdoor::Events()[0].data, "{\"stage\":13,\"complete\":false,\"order\":13.0}");
    }
  }
  tvMatch.tutorialStage = -1;
  tvMatch_SetBackendDoor(MatchBackendDoor{});
}

TEST_F(MatchRoad, ThePlayedHolesStopAt64) {
  tvMatch.playedHoleCount = 63;
  for (int32_t i = 0; i < 63; ++i) tvMatch.playedHoles[i] = 1;
  rig_.Enter(matchid::kPlayerSetUp);
  rig_.Frames(3);
  ASSERT_EQ(tvMatch.playedHoleCount, 64);
  EXPECT_EQ(tvMatch.playedHoles[63], matchrig::kHole);
  rig_.ClearLog();
  rig_.Enter(matchid::kPlayerSetUp);
  rig_.Frames(3);
  EXPECT_EQ(tvMatch.playedHoleCount, 64);
  EXPECT_TRUE(LogHas("64 holes played, hole 2 not listed"));
  EXPECT_EQ(Rig::Word(matchid::kPlayerSetUp, roadword::kLoadLoaded), 1) << "the hole still loads";
}

// A hole model without a pin node is reported and not shown: the load's flag decides, not
// the pin's place. (The flag model stands in for such a hole: a model the GUI lists, with
// no pin.)
TEST_F(MatchRoad, AHoleWithoutItsPinIsNotShown) {
  HoleRow* hole = tvGameData.holes.Get(matchrig::kHole);
  ASSERT_NE(hole, nullptr);
  const std::string flag = tvStr_Text(&tvHoleScene.flagModelPath);
  ASSERT_FALSE(flag.empty());
  tvStr_Assign(&hole->libraryPath, flag.c_str());
  rig_.Enter(matchid::kPlayerSetUp);
  rig_.Frames(3);
  EXPECT_FALSE(host::Alerts_Showing()) << host::Alerts_Current().message;
  EXPECT_EQ(tvCoursePinFound, 0);
  EXPECT_TRUE(LogHas("pin data is 0/0 for hole 2"));
  EXPECT_EQ(Rig::Word(matchid::kPlayerSetUp, roadword::kLoadStopped), 1);
  EXPECT_EQ(Rig::Word(matchid::kPlayerSetUp, roadword::kLoadLoaded), 0);
  EXPECT_EQ(tvMatch.playedHoleCount, 0);
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kPlayerSetUp);
}

// A recording content door: the packs present, queued and asked for, the download's reports.
struct FakeContent {
  int32_t pending = 0, queued = 0;
  std::vector<int32_t> present, asked;
  int32_t reports = 0, completions = 0, failures = 0, lastError = 0;
};
FakeContent g_content;

void InstallFakeContent() {
  g_content = {};
  tvMatch_SetContentDoor({[] { return g_content.pending; },
                          [](int32_t pack) {
                            return std::find(g_content.present.begin(), g_content.present.end(), pack) !=
                                           g_content.present.end()
                                       ? 1
                                       : 0;
                          },
                          [] { return g_content.queued; },
                          [](int32_t pack) {
                            g_content.asked.push_back(pack);
                            g_content.queued = 1;
                          },
                          [] { ++g_content.reports; },
                          [] {
                            ++g_content.completions;
                            g_content.queued = 0;
                          },
                          [](int32_t code) {
                            ++g_content.failures;
                            g_content.lastError = code;
                          }});
}

// The tip card as its panel will stand in the HUD's tree; a card with no place there is
// never drawn and not waited for.
void PlaceTipCard() { tvState_NameParent(hud::kTipCard, hud::kBannerGroup); }

// The golden shot waits for the user data, queues the pack of the hole's course when it is
// not here, and the hole's content waits for the tip card and the download: a running one
// reports, a failed one is reported once, a finished one completes and the hole loads.
TEST_F(MatchRoad, TheGoldenShotHoleWaitsForItsDataItsPackAndTheTipCard) {
  InstallFakeContent();
  PlaceTipCard();
  GameTable<CourseRow>& courses = tvGameData.courses;
  const int32_t row = courses.count;
  courses.rows.resize(static_cast<size_t>(row + 2));
  courses.count = row + 2;
  courses.rows[static_cast<size_t>(row)].holes[4] = matchrig::kHole;
  courses.rows[static_cast<size_t>(row)].bundleId = 41;
  courses.rows[static_cast<size_t>(row + 1)].holes[0] = matchrig::kHole;
  courses.rows[static_cast<size_t>(row + 1)].bundleId = 42;  // the last course that lists the hole decides
  Entries({{1, -1, 1, 1, matchrig::kHole, 0, 0}});
  tvMatch.matchType = 6;
  tvMatch.shotType = tvMatch.difficulty = 1;
  g_content.pending = 1;
  rig_.Enter(matchid::kGoldenHoleSelect);
  rig_.Frames(3);
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kGoldenHoleSelect) << "the user data is pending";
  EXPECT_TRUE(g_content.asked.empty());
  g_content.pending = 0;
  rig_.Frames(2);
  EXPECT_EQ(g_content.asked, std::vector<int32_t>{42});
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kHoleLoad);
  EXPECT_EQ(Rig::Word(hud::kTipCard, hud::kTipCardOpenWord), 1) << "the tip card is asked for";

  rig_.Frames(3);
  EXPECT_EQ(g_content.reports, 0) << "nothing happens before the tip card shows";
  Rig::SetWord(hud::kTipCard, hud::kTipCardShownWord, kTipCardShown);
  tvUpdate_SetState(11);
  rig_.Frames(3);
  EXPECT_GE(g_content.reports, 1);
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kHoleLoad);
  tvUpdate_SetState(-3);
  rig_.Frames(3);
  EXPECT_EQ(g_content.failures, 1) << "a failure is reported once a match";
  EXPECT_EQ(g_content.lastError, -3);
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kHoleLoad);
  tvUpdate_SetState(4);
  rig_.Frames(3);
  EXPECT_EQ(g_content.completions, 1);
  EXPECT_TRUE(Rig::Word(matchid::kTeeOff, roadword::kTeeLeft) >= 1 ||
              Rig::Current(matchid::kMatchContainer) == matchid::kPlayerSetUp)
      << Rig::Current(matchid::kMatchContainer);
  tvUpdate_SetState(0);
  tvMatch_SetContentDoor({});
}

// A pack already here is not asked for again; a local match's content waits only for the
// tip card.
TEST_F(MatchRoad, APackHereIsNotAskedForAndALocalMatchWaitsOnlyForTheTipCard) {
  InstallFakeContent();
  PlaceTipCard();
  GameTable<CourseRow>& courses = tvGameData.courses;
  const int32_t row = courses.count;
  courses.rows.resize(static_cast<size_t>(row + 1));
  courses.count = row + 1;
  courses.rows[static_cast<size_t>(row)].holes[8] = matchrig::kHole;
  courses.rows[static_cast<size_t>(row)].bundleId = 41;
  g_content.present = {41};
  Entries({{1, -1, 1, 1, matchrig::kHole, 0, 0}});
  tvMatch.matchType = 6;
  tvMatch.shotType = tvMatch.difficulty = 1;
  rig_.Enter(matchid::kGoldenHoleSelect);
  rig_.Frames(2);
  EXPECT_TRUE(g_content.asked.empty());

  tvMatch.matchType = 0;
  rig_.Enter(matchid::kHoleLoad);
  rig_.Frames(3);
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kHoleLoad);
  Rig::SetWord(hud::kTipCard, hud::kTipCardShownWord, kTipCardShown);
  rig_.Frames(4);
  EXPECT_NE(Rig::Current(matchid::kMatchContainer), matchid::kHoleLoad);
  EXPECT_GE(Rig::Word(matchid::kTeeOff, roadword::kTeeLeft), 1) << "on through the hole load and the tee-off";

  // Without its panel in the tree the card is not waited for.
  tvState_NameParent(hud::kTipCard, 0);
  Rig::SetWord(hud::kTipCard, 3, 0);
  Rig::SetWord(hud::kTipCard, hud::kTipCardShownWord, 0);
  rig_.Enter(matchid::kHoleLoad);
  rig_.Frames(4);
  EXPECT_NE(Rig::Current(matchid::kMatchContainer), matchid::kHoleLoad);
  tvMatch_SetContentDoor({});
}

// A resumed match replays the other seat's pending shot; the local player's own pending
// shot, or one aimed at (0, 0), is not replayed and the hole starts normally.
TEST_F(MatchRoad, OnlyTheOtherSeatsResumedShotIsReplayed) {
  struct Case {
    const char* name;
    int32_t pendingSeat;
    float target[2];
    bool replayed;
  } const cases[] = {
      {"the other seat's shot", 1, {-5.7f, 68.63f}, true},
      {"the local player's own shot", 0, {-5.7f, 68.63f}, false},
      {"a shot aimed at (0, 0)", 1, {0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvState_RequestSwitch(matchid::kMatchContainer, 0);
    rig_.Frame();
    tvMatch.localSeat = 0;
    tvMatch.currentPlayer = 0;
    tvPreviousShot = tvLiveShot;
    tvPreviousShot.clubId = matchrig::kDriverClub;
    tvPreviousShot.ballId = 1;
    for (int32_t k = 0; k < 3; ++k) tvPreviousShot.ball[k] = tvMatchPlayers[1].position[k];
    tvPreviousShot.wind[0] = 0.25f;
    tvPreviousShot.wind[1] = -0.5f;
    tvMatchSetup.resumeShotPending = 1;
    tvMatchSetup.pendingSeat = c.pendingSeat;
    tvMatchSetup.pendingTarget[0] = c.target[0];
    tvMatchSetup.pendingTarget[1] = c.target[1];
    rig_.ClearLaunches();
    rig_.Enter(matchid::kTeeOff);
    rig_.Frame();
    if (c.replayed) {
      ASSERT_EQ(rig_.Launches().size(), 1u);
      EXPECT_EQ(rig_.Launches()[0].kind & 0x40, 0x40) << "the pending shot itself, not a preview";
      EXPECT_EQ(rig_.Launches()[0].input.clubId, matchrig::kDriverClub);
      EXPECT_EQ(tvMatch.currentPlayer, 1);
      EXPECT_EQ(tvWind.direction[0], 0.25f);
      EXPECT_EQ(tvWind.direction[1], -0.5f);
      EXPECT_EQ(tvMatch.previousShot, 0);
      EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kBallInFlight);
    } else {
      // Only the turn set-up's previews of the default club.
      for (const matchrig::Launch& l : rig_.Launches()) EXPECT_FALSE(tvShot_IsReal(l.kind)) << l.kind;
      EXPECT_EQ(tvMatch.currentPlayer, 0);
      EXPECT_EQ(tvMatchSetup.resumeShotPending, 0);
      EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kTurnSetUp);
      EXPECT_EQ(Rig::Current(matchid::kTurnSetUp), matchid::kTurnBanner);
    }
  }
}

}  // namespace
