// The developer's hole starter in the menu-screen rig: present only with TV_DEBUG_TOOLS,
// acting only with the debug flag; its mode and level texts, the golden-shot hole filter
// and the missing-pack alert.
#include "screenrig/screenrig.h"

#include "HOST/alerts.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/update.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screens/home/debugmenu.h"
#include "screens/home/home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;

// The tools exist exactly in the builds that ask for them.
TEST(DebugMenuBuild, TheStatesExistOnlyWithTheDeveloperTools) {
  // DebugMenu_Decls fills the list it is given. In a build without the tools the list must stay
  // empty, not merely lack these three ids.
  std::vector<HandlerDecl> decls;
  DebugMenu_Decls(decls);
  const auto has = [&](int32_t id) {
    return std::any_of(decls.begin(), decls.end(), [id](const HandlerDecl& d) { return d.id == id; });
  };
#ifdef TV_DEBUG_TOOLS
  const bool built = true;
#else
  const bool built = false;
#endif
  for (int32_t id : {kDebugMenu, kDebugPanel, kDebugPicker}) EXPECT_EQ(has(id), built) << id;
  EXPECT_EQ(decls.empty(), !built);
}

#ifdef TV_DEBUG_TOOLS

// Sets up a small world of five holes, one course and one tour, whose pack 9 is not owned, and
// opens the menu on it. Tests press buttons through Click and read the result from texts,
// visibility and the global match data. TearDown puts the text table back and empties the data
// tables.
class DebugMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = tvLocalizedTexts;
    // Entries that are not filled stay null, so a text the menu needs has to be added here by its
    // index.
    texts.assign(300, nullptr);
    texts[34] = "Start";
    texts[134] = "Player One";
    texts[135] = "Player Two";
    texts[290] = "Missing data";
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    // Holes 1-5 named; 2 and 4 have a pro ring set, 3 a classic one.
    tvGameData.holes.rows.assign(6, HoleRow{});
    // Rows are indexed by id and row 0 is a blank filler, so five holes need a count of 6. Courses
    // and tours are laid out the same way.
    tvGameData.holes.count = 6;
    for (int32_t h = 1; h <= 5; ++h) tvStr_Assign(&tvGameData.holes.rows[static_cast<size_t>(h)].name, names[h - 1]);
    tvGameData.holes.rows[2].goldenShotProSet = 7;
    tvGameData.holes.rows[4].goldenShotProSet = 8;
    tvGameData.holes.rows[3].goldenShotClassicSet = 5;
    // Course 1 holds holes 1-3 in pack 9; tour 1 lists it.
    tvGameData.courses.rows.assign(2, CourseRow{});
    tvGameData.courses.count = 2;
    CourseRow& course = tvGameData.courses.rows[1];
    course.id = 1;
    tvStr_Assign(&course.name, "Links");
    course.holes[0] = 1, course.holes[1] = 2, course.holes[2] = 3;
    // This links hole to pack: hole 1 is in course 1, the course needs pack 9, and tour 1 supplies
    // the name for the alert.
    course.bundleId = 9;
    tvTours.tours.rows.assign(2, TourRow{});
    tvTours.tours.count = 2;
    tvStr_Assign(&tvTours.tours.rows[1].name, "Coast");
    tvTours.tours.rows[1].courses[0] = 1;
    tvBundleDownload.ownedCount = 0;
    tvBundleDownload.packCount = 0;
    tvUpdate_SetState(0);
    // The buttons act only while this flag is set, so it is on before the menu opens.
    tvSettings.debugFlag = 1.0f;
    ASSERT_TRUE(rig.Start());
    stateblock::RequestScreen(kDebugMenu);
    // Waits up to 60 frames for the menu to become active; the assertion after the loop tells a
    // timeout from success.
    for (int32_t f = 0; f < 60 && !Rig::Active(kDebugMenu); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kDebugMenu));
  }
  void TearDown() override {
    // Removes an alert that a test stopped by a failed assertion may have left showing.
    host::Alerts_Dismiss(false);
    tvSettings.debugFlag = 0.0f;
    tvGameData.holes = {};
    tvGameData.courses = {};
    tvTours.tours = {};
    tvLocalizedTexts = saved;
  }
  // Holds the clicked word for exactly one frame. Left at 1, it could count as another press in
  // the next frame.
  void Click(int32_t button) {
    Rig::SetWord(button, kBtnClicked, 1);
    rig.Frame();
    Rig::SetWord(button, kBtnClicked, 0);
  }

  const char* names[5] = {"One", "Two", "Three", "Four", "Five"};
  LocalizedTextTable saved{};
  std::vector<const char*> texts;
  Rig rig;
};

TEST_F(DebugMenu, TheModeAndLevelButtonsCycleTheirTexts) {
  EXPECT_EQ(Rig::Text(kDbgModeText), "Pass And Play");
  EXPECT_EQ(Rig::Text(kDbgLevelText), "Free");
  EXPECT_FALSE(Rig::Shown(kDbgLevelButton)) << "the level belongs to the golden shot";
  // Three modes and three levels each wrap to their first text. The level button is visible only
  // in Golden Shot, so it appears with the second mode press and goes with the last.
  const struct {
    int32_t button;
    const char* object_text;
    int32_t object;
    bool levelShown;
  } steps[] = {{kDbgModeButton, "Tournament", kDbgModeText, false},
               {kDbgModeButton, "Golden Shot", kDbgModeText, true},
               {kDbgLevelButton, "Premium Classic", kDbgLevelText, true},
               {kDbgLevelButton, "Premium Pro", kDbgLevelText, true},
               {kDbgLevelButton, "Free", kDbgLevelText, true},
               {kDbgModeButton, "Pass And Play", kDbgModeText, false}};
  for (const auto& s : steps) {
    Click(s.button);
    EXPECT_EQ(Rig::Text(s.object), s.object_text);
    EXPECT_EQ(Rig::Shown(kDbgLevelButton), s.levelShown) << s.object_text;
  }
  Click(kDbgTeeButton);
  Click(kDbgTeeButton);
  Click(kDbgTeeButton);
  EXPECT_EQ(Rig::Text(kDbgTeeText), "Tee 0") << "three tees wrap";
  Click(kDbgPinButton);
  EXPECT_EQ(Rig::Text(kDbgPinText), "Pin 1");
}

// Stepping skips holes without a ring for the chosen level and wraps at both ends. Holes 2 and 4
// have a pro ring, hole 3 a classic one, and no hole fits the free level.
TEST_F(DebugMenu, GoldenShotLevelTwoStepsOnlyThroughHolesWithALevelTwoRing) {
  EXPECT_EQ(Rig::Text(kDbgHoleText), "One") << "any named hole outside the golden shot";
  Click(kDbgModeButton);
  Click(kDbgModeButton);
  Click(kDbgLevelButton);
  Click(kDbgLevelButton);
  ASSERT_EQ(Rig::Word(kDebugMenu, kDbgLevel), 2);
  // Level 1 had settled on hole 3, the only classic one; from there the next pro hole.
  EXPECT_EQ(Rig::Text(kDbgHoleText), "Four");
  // From hole 4, next passes hole 5, wraps around, passes hole 1 and stops at 2. From 2 it passes
  // 3 and stops at 4.
  for (const char* next : {"Two", "Four", "Two"}) {
    Click(kDbgHoleNext);
    EXPECT_EQ(Rig::Text(kDbgHoleText), next) << "holes 1, 3 and 5 have no pro ring";
  }
  // Going back from 2 passes 1, wraps to 5, passes that too and lands on 4.
  Click(kDbgHolePrev);
  EXPECT_EQ(Rig::Text(kDbgHoleText), "Four");
  // Inside the course (holes 1-3) only hole 2 has one; level 1 finds hole 3 only.
  Click(kDbgCourseNext);
  EXPECT_EQ(Rig::Text(kDbgCourseText), "1: Links");
  Click(kDbgHoleNext);
  EXPECT_EQ(Rig::Text(kDbgHoleText), "Two");
  Click(kDbgLevelButton);  // 2 -> 0, free: no hole has a free ring
  EXPECT_EQ(Rig::Text(kDbgHoleText), "no hole found");
  // With no hole to play, both start buttons are hidden. The next level press finds hole 3 again,
  // so an empty result does not leave the menu stuck.
  EXPECT_FALSE(Rig::Shown(kDbgStart));
  EXPECT_FALSE(Rig::Shown(kDbgTeeOnly));
  Click(kDbgLevelButton);
  EXPECT_EQ(Rig::Text(kDbgHoleText), "Three");
  EXPECT_TRUE(Rig::Shown(kDbgStart));
}

TEST_F(DebugMenu, AMissingPackShowsTheAlertAndStartsNothing) {
  // The name "before" and hole 77 are markers: if they survive the press, the pack check ran
  // before any match data was written.
  tvStr_Assign(&tvMatchPlayers[0].name, "before");
  tvMatch.holeId = 77;
  Click(kDbgStart);
  ASSERT_TRUE(host::Alerts_Showing());
  EXPECT_EQ(host::Alerts_Current().title, "Missing data");
  EXPECT_EQ(host::Alerts_Current().message, "Data not downloaded - please download tour 'Coast'");
  EXPECT_EQ(host::Alerts_Current().buttons, std::vector<std::string>{"OK"});
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[0].name), "before");
  EXPECT_EQ(tvMatch.holeId, 77);
  EXPECT_EQ(tvDebugMatch.debugMatch, 0);
  EXPECT_TRUE(Rig::Active(kDebugMenu)) << "the menu stays as it was";
  host::Alerts_Dismiss(false);
  // With the pack owned the same press starts pass and play on the hole.
  tvBundleDownload.owned[0] = 9;
  // The count has to cover the entry just written, as the list of owned packs is read by its
  // count.
  tvBundleDownload.ownedCount = 1;
  Click(kDbgStart);
  EXPECT_FALSE(host::Alerts_Showing());
  EXPECT_EQ(tvDebugMatch.debugMatch, 1);
  EXPECT_EQ(tvDebugMatch.gameType, 8);
  EXPECT_EQ(tvDebugMatch.tour, 1) << "the first tour that lists the hole's course";
  EXPECT_EQ(tvMatch.holeId, 1);
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[0].name), "Player One");
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[1].name), "Player Two");
  // TearDown does not reset the debug match, and the test below expects its flag to be 0.
  tvDebugMatch = {};
}

// The flag is cleared after the menu has opened, so each press has to check it anew. Pack 9 is not
// owned here, so a start press that got through would raise the alert; its absence shows the press
// was dropped earlier.
TEST_F(DebugMenu, WithoutTheDebugFlagTheButtonsDoNothing) {
  tvSettings.debugFlag = 0.0f;
  Click(kDbgModeButton);
  Click(kDbgStart);
  EXPECT_EQ(Rig::Text(kDbgModeText), "Pass And Play");
  EXPECT_FALSE(host::Alerts_Showing());
  EXPECT_EQ(tvDebugMatch.debugMatch, 0);
}

#endif

}  // namespace
