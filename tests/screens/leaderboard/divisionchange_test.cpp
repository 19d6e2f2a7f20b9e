// The division change screens in the menu-screen rig: the direction's text, the ladder's
// move worked by hand, what staying and a promotion animate, the way on to the chest or
// home, and the promotion celebration's continue.
#include "leaguerig.h"

#include "screens/leaderboard/divisionchange.h"

#include <gtest/gtest.h>

namespace {

using divisionchange::Move;
using divisionchange::PlanMove;
using leaguerig::kCurrentInterval;
using leaguerig::kPreviousInterval;
using screenrig::Rig;

constexpr int32_t kFirstLadderRow = 20039, kLadderStride = 12, kLadderView = 20005, kContinue = 20224;

class DivisionChange : public leaguerig::LeagueRig {
 protected:
  void SetUp() override {
    LeagueRig::SetUp();
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t row = kFirstLadderRow + k * kLadderStride;
      const int32_t parts[][2] = {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {9, 8}, {10, 9}, {11, 10}};
      for (const auto& p : parts) rig.SetWord(row, p[0], row + p[1]);
    }
  }
  void Moving(int32_t from, int32_t to, int32_t prizeSet = 3) {
    SetLeagues({kPreviousInterval, from, 0, 0, prizeSet, 0, 4, 30, 0, 0},
               {kCurrentInterval, to, 0, 0, 0, 0, 0, 30, 0, 0});
  }
  bool LadderBlocked() { return Rig::Word(kLadderView, 2) != 0; }
};

TEST_F(DivisionChange, TheLadderMovesFromTheOldRowToTheNewOne) {
  // Five divisions, highest first: division 2 is ladder row 3, division 3 row 2. View 1000,
  // content 2 x 16 + 5 x 416 = 2112, so scrolls lie in -1112 .. 0.
  const Move up = PlanMove(2, 3, 1000.0f, 2112.0f);
  EXPECT_EQ(up.direction, 1);
  EXPECT_FLOAT_EQ(up.scrollStart, -208 + 500 - (16 + 3 * 416));  // -972
  EXPECT_FLOAT_EQ(up.scrollEnd, -208 + 500 - (16 + 2 * 416));    // -556
  EXPECT_FLOAT_EQ(up.markerStart, 16 + 3 * 416 + 64);
  EXPECT_FLOAT_EQ(up.markerEnd, 16 + 2 * 416 + 64);
  // Down a division the ladder scrolls down: the new row lies below the old one.
  const Move down = PlanMove(3, 2, 1000.0f, 2112.0f);
  EXPECT_EQ(down.direction, -1);
  EXPECT_LT(down.scrollEnd, down.scrollStart);
  EXPECT_GT(down.markerEnd, down.markerStart);
  // The ends of the ladder are clamped to the scroll range.
  EXPECT_FLOAT_EQ(PlanMove(5, 5, 1000.0f, 2112.0f).scrollStart, 0.0f);
  EXPECT_FLOAT_EQ(PlanMove(1, 1, 1000.0f, 2112.0f).scrollEnd, -1112.0f);
  // A division Divisions does not hold does not move the marker.
  const Move unknown = PlanMove(9, 3, 1000.0f, 2112.0f);
  EXPECT_EQ(unknown.direction, 0);
  EXPECT_FLOAT_EQ(unknown.scrollStart, unknown.scrollEnd);
}

TEST_F(DivisionChange, SaysWhichWayTheDivisionWentAndScrollsThatWay) {
  struct Case {
    int32_t from, to;
    const char* text;
  } const cases[] = {{2, 3, "Promoted"}, {3, 2, "Relegated"}, {2, 2, "Stayed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Moving(c.from, c.to);
    Open(kDivisionChange);
    EXPECT_EQ(Rig::Text(20205), c.text);
    EXPECT_EQ(Rig::Text(20231), "Collect");
    const Move m = PlanMove(c.from, c.to, 1000.0f, 2112.0f);
    EXPECT_FLOAT_EQ(Rig::Float(kDivisionChange, divisionchange::kChangeScrollStart), m.scrollStart);
    EXPECT_FLOAT_EQ(Rig::Float(kDivisionChange, divisionchange::kChangeScrollEnd), m.scrollEnd);
    Open(1118);
  }
}

TEST_F(DivisionChange, StayingStartsNothingAndUnblocksTheLadderAfterTheMove) {
  Moving(2, 2);
  Open(kDivisionChange);
  EXPECT_TRUE(LadderBlocked());
  plays = 0;
  rig.Frames(90);  // 1.5 s: the move (0.5 .. 1.75 s) is still running
  EXPECT_TRUE(LadderBlocked());
  rig.Frames(60);
  EXPECT_FALSE(LadderBlocked());
  rig.Frames(120);
  EXPECT_EQ(plays, 0);
  EXPECT_FALSE(Rig::Shown(20206));  // no badge window
  EXPECT_FALSE(Rig::Shown(20212));
}

TEST_F(DivisionChange, APromotionRevealsTheBadgeBeforeTheLadderTakesInput) {
  Moving(2, 3);
  Open(kDivisionChange);
  plays = 0;
  rig.Frames(150);  // 2.5 s: past the move, inside the badge window (1.75 .. 3.25 s)
  EXPECT_GT(plays, 0);
  EXPECT_TRUE(LadderBlocked());
  EXPECT_TRUE(Rig::Shown(20206));
  rig.Frames(90);
  EXPECT_FALSE(LadderBlocked());
  EXPECT_FALSE(Rig::Shown(20212));
}

TEST_F(DivisionChange, TheLadderListsTheHighestDivisionFirstWithItsBonus) {
  // Staying in the top division keeps the ladder at its top: rows 0-3 hold divisions 5..2.
  Moving(5, 5);
  Open(kDivisionChange);
  rig.Frames(2);
  const int32_t row0 = kFirstLadderRow, row2 = kFirstLadderRow + 2 * kLadderStride;
  EXPECT_EQ(Rig::Text(row0 + 2), leaguerig::DivisionName(5));
  EXPECT_FALSE(Rig::Shown(row0 + 9));  // no connector above the top row
  EXPECT_EQ(Rig::Text(row2 + 2), leaguerig::DivisionName(3));
  EXPECT_EQ(Rig::Text(row2 + 7), "+25%");
  EXPECT_TRUE(Rig::Shown(row2 + 6));
  EXPECT_FALSE(Rig::Shown(row2 + 5));
  EXPECT_FALSE(Rig::Shown(row0 + 6));
  EXPECT_TRUE(Rig::Shown(row0 + 5));
}

TEST_F(DivisionChange, ContinueOpensTheChestThroughTheInterludeOrGoesHome) {
  Moving(2, 3, 0);
  Open(kDivisionChange);
  EXPECT_EQ(Rig::Text(20231), "Continue");
  Click(kContinue);
  EXPECT_TRUE(RunUntilActive(1118));

  Moving(2, 3, 3);
  Open(kDivisionChange);
  Click(kContinue);
  EXPECT_EQ(Rig::Word(1337, 10), 1810);
  EXPECT_EQ(Rig::Word(1337, 11), 1118);
  EXPECT_EQ(Rig::Word(1540, 3), -1);
  EXPECT_TRUE(RunUntilActive(1337));
}

TEST_F(DivisionChange, TheCelebrationShowsTheOldDivisionAndLeadsToTheChange) {
  Moving(2, 3);
  Open(kPromotion);
  EXPECT_EQ(Rig::Text(19957), leaguerig::DivisionName(2));
  EXPECT_EQ(Rig::Text(19946), "Promoted");
  // The reveal switches to the new division (window 0.5 .. 1.75 s).
  rig.Frames(120);
  EXPECT_EQ(Rig::Text(19957), leaguerig::DivisionName(3));
  Click(19989);
  EXPECT_TRUE(RunUntilActive(kDivisionChange));
}

}  // namespace
