// Practice (1281, its pager 1283 and the hole starter 1285) in the menu-screen rig: which
// tours are open, which courses and holes are played, the pack download that starts the
// hole by itself, a tour without a playable hole, and the cards' fill and scale.
#include "screenrig/homefixture.h"
#include "screenrig/screenrig.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "engine/update.h"
#include "game/data/achievements.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "screens/tours/practice.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using screenrig::Rig;

constexpr int32_t kCourses = 8, kHoles = 90;

class Practice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    screenrig::Practice_NameRowParts(&Rig::SetWord);
    texts.assign(3000, "");
    texts[697] = "Locked";
    texts[592] = "Practice";
    texts[134] = "Player 1";
    texts[135] = "Player 2";
    savedTexts = tvLocalizedTexts;
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    savedCourses = std::move(tvGameData.courses);
    savedHoles = std::move(tvGameData.holes);
    savedAchievements = std::move(tvAchievements.achievements);
    savedBuiltIn = tvUpdateBuiltInContent;
    tvUpdateBuiltInContent = 0;
    // Course c holds holes 10c+1 .. 10c+9 in pack c; every hole is a par 3 unless a test
    // says otherwise.
    tvGameData.courses.rows.assign(kCourses, CourseRow{});
    tvGameData.courses.count = kCourses;
    for (int32_t c = 1; c < kCourses; ++c) {
      CourseRow& row = tvGameData.courses.rows[static_cast<size_t>(c)];
      row.id = c;
      row.bundleId = c;
      for (int32_t h = 0; h < 9; ++h) row.holes[h] = 10 * c + 1 + h;
    }
    tvGameData.holes.rows.assign(kHoles, HoleRow{});
    tvGameData.holes.count = kHoles;
    for (HoleRow& h : tvGameData.holes.rows) h.par = 3;
    tvAchievements.achievements.rows.assign(8, AchievementRow{});
    tvAchievements.achievements.count = 8;
    Tours(5);
    ClearUser();
  }
  void TearDown() override {
    tvUpdate_SetState(0);
    tvUpdate_Progress().progress = 0.0f;
    tvBundleDownload = {};
    tvUpdateBuiltInContent = savedBuiltIn;
    tvGameData.courses = std::move(savedCourses);
    tvGameData.holes = std::move(savedHoles);
    tvAchievements.achievements = std::move(savedAchievements);
    tvLocalizedTexts = savedTexts;
    ClearUser();
    tvTour_Reset();
  }
  static void ClearUser() {
    for (auto& t : tvUser.tourTrophies) t = {};
    for (auto& a : tvUser.achievements) a = {};
    tvUser.totalTrophies = 0;
  }
  // Tours 0..n-1, each on courses 1-6, in the display order.
  static void Tours(int32_t n) {
    tvTour_Reset();
    tvTours.tours.rows.assign(static_cast<size_t>(n), TourRow{});
    tvTours.tours.count = n;
    for (int32_t t = 0; t < n; ++t) {
      TourRow& row = tvTours.tours.rows[static_cast<size_t>(t)];
      row.textId = 592;
      tvStr_Assign(&row.name, ("Tour " + std::to_string(t)).c_str());
      row.trophiesMax = 30;
      for (int32_t k = 0; k < 6; ++k) row.courses[k] = k + 1;
      tvTours.offeredTours.push_back(t);
    }
  }
  static void Par(int32_t hole, int32_t par) { tvGameData.holes.rows[static_cast<size_t>(hole)].par = par; }
  static TourRow& TourAt(int32_t t) { return tvTours.tours.rows[static_cast<size_t>(t)]; }

  void Open() {
    stateblock::RequestScreen(kPracticeScreenId);
    for (int32_t f = 0; f < 120 && !Rig::Active(kPracticeScreenId); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kPracticeScreenId));
    Rig::SetFloat(kPracticePager, kPagerViewWidth, 640.0f);
    Rig::SetFloat(kPracticePager, kPagerScrollX, 0.0f);
    rig.Frames(2);
  }
  static int32_t Row(int32_t k) { return 14200 + 38 * k; }
  // The screen's update pass with the card of row k clicked, as the input pass leaves it.
  static void TapCard(int32_t k) {
    const int32_t button = Rig::Word(Row(k), kPrRowButton);
    Rig::SetWord(button, kBtnClicked, 1);
    const int32_t phase = HandlerPhase;
    HandlerPhase = kPhaseUpdate;
    tvHandler_CallById(kPracticeScreenId);
    HandlerPhase = phase;
    Rig::SetWord(button, kBtnClicked, 0);
  }

  testkit::LogCapture log;
  std::vector<const char*> texts;
  LocalizedTextTable savedTexts{};
  GameTable<CourseRow> savedCourses;
  GameTable<HoleRow> savedHoles;
  GameTable<AchievementRow> savedAchievements;
  int32_t savedBuiltIn = 0;
  Rig rig;
};

TEST_F(Practice, ToursZeroToTwoAreAlwaysOpenAndTheRestByTheirTourAchievement) {
  struct Case {
    const char* name;
    int32_t group, tier, status;
    std::vector<bool> open;  // tours 0..4
  };
  const Case cases[] = {
      {"no achievement", 0, 0, 0, {true, true, true, false, false}},
      {"tour 3 collected", 2, 3, 2, {true, true, true, true, false}},
      {"tour 3 not yet collectable", 2, 3, 1, {true, true, true, false, false}},
      {"another group", 1, 3, 3, {true, true, true, false, false}},
      {"tier 4", 2, 4, 3, {true, true, true, false, true}},
  };
  for (const Case& c : cases) {
    AchievementRow& a = tvAchievements.achievements.rows[5];
    a.groupId = c.group, a.tierId = c.tier;
    tvUser.achievements[5].status = c.status;
    for (int32_t t = 0; t < 5; ++t) EXPECT_EQ(PracticeTourOpen(t), c.open[static_cast<size_t>(t)]) << c.name << " " << t;
  }
  EXPECT_FALSE(PracticeTourOpen(-1));
}

TEST_F(Practice, OnlyTheFirstThreeCoursesArePlayedButAllSixPacksAreFetched) {
  // A par-4 and a par-5 hole on every course: a pick from courses 4-6 would show.
  for (int32_t c = 1; c < kCourses; ++c) Par(10 * c + 2, 4), Par(10 * c + 7, 5);
  std::set<int32_t> courses, holes;
  for (int32_t seed = 1; seed <= 200; ++seed) {
    tvCalc_SeedRandom(seed);
    ASSERT_TRUE(StartPracticeHole(1));
    courses.insert(Rig::Word(kPracticeHoleId, kPrHoleCourse));
    holes.insert(Rig::Word(kPracticeHoleId, kPrHoleHole));
  }
  EXPECT_EQ(courses, (std::set<int32_t>{1, 2, 3}));
  EXPECT_EQ(holes, (std::set<int32_t>{12, 17, 22, 27, 32, 37}));
  // The practice match on the last pick.
  EXPECT_EQ(tvMatch.holeId, Rig::Word(kPracticeHoleId, kPrHoleHole));
  EXPECT_EQ(tvMatch.tour, 1);
  EXPECT_EQ(tvMatch.matchType, 4);
  EXPECT_EQ(tvMatch.matchMode, 8);
  EXPECT_EQ(tvMatchPlayers[0].playerCount, 2);
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[1].name), "Player 2");

  // The card's press asks for every missing pack of the six courses (pack 2 owned).
  Open();
  tvBundleDownload.owned[tvBundleDownload.ownedCount++] = 2;
  TapCard(1);
  std::vector<int32_t> asked(tvBundleDownload.packIds, tvBundleDownload.packIds + tvBundleDownload.packCount);
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 3, 4, 5, 6}));
  EXPECT_EQ(Rig::Word(kPracticeListId, kPrListPending), 1);
}

TEST_F(Practice, AFinishedDownloadStartsTheHoleUnasked) {
  Par(35, 5);
  Open();
  tvCalc_SeedRandom(7);
  TapCard(2);
  ASSERT_EQ(Rig::Word(kPracticeListId, kPrListPending), 2);
  ASSERT_GT(tvBundleDownload.packCount, 0);
  // A press on another card while the packs come only selects its tour.
  TapCard(0);
  EXPECT_EQ(Rig::Word(kPracticeListId, kPrListPending), 2);
  EXPECT_EQ(Rig::Word(kPracticeHoleId, kPrHoleHole), 0);
  // Running: the card's bar follows; nothing starts.
  tvUpdate_SetState(11);
  tvUpdate_Progress().progress = 0.5f;
  rig.Frames(3);
  EXPECT_TRUE(Rig::Shown(Rig::Word(Row(2), kPrRowProgress)));
  EXPECT_FLOAT_EQ(Rig::Float(Rig::Word(Row(2), kPrRowProgress), 4), 0.5f);
  EXPECT_FALSE(Rig::Shown(Rig::Word(Row(2), kPrRowTextA)));
  EXPECT_TRUE(Rig::Shown(Rig::Word(Row(1), kPrRowTextA)));
  EXPECT_EQ(Rig::Word(kPracticeHoleId, kPrHoleHole), 0);
  // Staged: the packs are installed and the hole starts by itself.
  tvUpdate_SetState(kUpdateStaged);
  rig.Frame();
  EXPECT_EQ(tvBundleDownload.packCount, 0);
  EXPECT_TRUE(BundleOwned(4));
  EXPECT_EQ(Rig::Word(kPracticeListId, kPrListPending), 0);
  EXPECT_EQ(Rig::Word(kPracticeHoleId, kPrHoleTour), 2);
  EXPECT_EQ(Rig::Word(kPracticeHoleId, kPrHoleHole), 35);
  EXPECT_EQ(tvMatch.holeId, 35);
}

TEST_F(Practice, ATourWithoutAPlayableHoleStartsNothing) {
  struct Case {
    const char* name;
    std::vector<int32_t> courses;  // Course1-6
    int32_t tour;
  };
  Par(45, 5);  // course 4 only: not among the first three
  const Case cases[] = {
      {"par 3 only in courses 1-3", {1, 2, 3, 4, 5, 6}, 0},
      {"no course ids", {0, 0, 0, 4, 0, 0}, 0},
      {"ids outside the course table", {-3, 99, 70000, 4, 4, 4}, 0},
      {"tour outside the table", {4, 4, 4, 4, 4, 4}, 9},
      {"negative tour", {4, 4, 4, 4, 4, 4}, -1},
  };
  for (const Case& c : cases) {
    std::copy(c.courses.begin(), c.courses.end(), TourAt(0).courses);
    tvMatch.holeId = -7;
    log.Clear();
    EXPECT_FALSE(StartPracticeHole(c.tour)) << c.name;
    EXPECT_EQ(tvMatch.holeId, -7) << c.name;
    EXPECT_EQ(log.Count("practice:"), 1) << c.name;
  }
}

TEST_F(Practice, CardsShowTheirTourAndScaleByDistanceFromTheCentre) {
  tvUser.tourTrophies[0].count = -5;  // reads 0
  tvUser.tourTrophies[3].count = 12;
  TourAt(3).trophiesMax = -1;
  Open();
  const std::string icon = InlineIconText(2);
  EXPECT_EQ(Rig::Text(Rig::Word(Row(0), kPrRowTrophies)), icon + "0/30");
  EXPECT_EQ(Rig::Text(Rig::Word(Row(3), kPrRowTrophies)), icon + "12/0");
  EXPECT_EQ(Rig::Text(Rig::Word(Row(0), kPrRowName)), "Tour 0");
  EXPECT_EQ(Rig::Text(Rig::Word(Row(0), kPrRowLock)), "");
  EXPECT_EQ(Rig::Text(Rig::Word(Row(3), kPrRowLock)), "Locked");
  EXPECT_FALSE(Rig::Shown(Row(5)));  // five tours on six rows
  // The centred card at full size, its neighbour one pitch away at 0.75.
  EXPECT_FLOAT_EQ(Rig::Scale(Row(0) + 1), 1.0f);
  EXPECT_FLOAT_EQ(Rig::Scale(Row(1) + 1), 0.75f);
  EXPECT_FLOAT_EQ(PracticeCardScale(376.0f), 0.875f);
  // A locked card's press does nothing.
  TapCard(3);
  EXPECT_EQ(tvBundleDownload.packCount, 0);
  EXPECT_EQ(Rig::Word(kPracticeListId, kPrListPending), 0);
}

}  // namespace
