/*
 * Plays touches on a panel with a pager under it and checks how the pages follow, one frame per
 * Step. The pager's state is a PagerState stored in the content's words behind the first
 * kCtlOwnWords; Get and Put copy it out and in as a whole. Its mode goes from 0 at rest to 1 when
 * touched, 2 when dragging and 3 when settling after the release, then back to 0. A test begins
 * with Make, moves touches between steps, and calls Settle to run until the pager rests.
 */
#include "gui/pager.h"

#include "viewfixture.h"

namespace {
using namespace viewtest;

// Counted in four-byte words and then turned into bytes, which holds as long as the size of
// PagerState is a multiple of 4.
constexpr uint32_t kPagerBlockBytes = (kCtlOwnWords + sizeof(PagerState) / 4) * 4;

// The panel presses while touched (and not in the frame of the release, which would
// zero the flick); the pager under it pages x in 500-unit pages.
class Pager : public ViewScreen {
 protected:
  void Make(int32_t count = 4, int32_t page = 0) {
    Build(tvCtrl_Pager, kPagerBlockBytes, &kReleaseAnywhere);
    Create();
    PagerState s = Get();
    s.enabledX = 1;
    s.pageW = 500;
    s.countX = count;
    s.targetX = page;
    // Page p rests at -500 x p, so page 2 is at -1000. Offset and target are set together,
    // otherwise the pager would start out of place.
    s.offsetX = -500.0f * static_cast<float>(page);
    Put(s);
    Step();
  }
  static PagerState Get() {
    PagerState s;
    memcpy(&s, W(Content) + kCtlOwnWords, sizeof s);
    return s;
  }
  static void Put(const PagerState& s) { memcpy(W(Content) + kCtlOwnWords, &s, sizeof s); }
  // Returns the number of steps taken, and 600 if the pager never came to rest; callers compare it
  // with a lower limit, so that fails them.
  int Settle() {
    int n = 0;
    for (; n < 600 && Get().mode != 0; ++n) Step();
    return n;
  }
};

TEST_F(Pager, DragStartsStrictlyPastTheThresholdOrWithASecondFinger) {
  struct Case {
    const char* name;
    int32_t dx;
    bool second;
    int32_t mode, childrenDisabled;
  };
  // A movement has to exceed 12 units to become a drag. From then on the offset takes all of it:
  // 13 units to the left give -13, not -1.
  const Case cases[] = {
      {"12 units stays touched", -12, false, 1, 0},
      {"13 units drags", -13, false, 2, 1},
      {"a second finger drags at once", 0, true, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    Down(300, 200);
    Step();
    EXPECT_EQ(Get().mode, 1);
    if (c.second) Down(100, 100);
    else Move(300 + c.dx, 200);
    Step(false, [&] {
      EXPECT_EQ(Get().mode, c.mode);
      EXPECT_EQ(W(Panel)[kBtnChildrenDisabled], c.childrenDisabled);
    });
    // The drag follows the touches in the same pass that started it.
    EXPECT_EQ(Get().offsetX, c.mode == 2 ? static_cast<float>(c.dx) : 0.0f);
  }
}

TEST_F(Pager, ReleaseTurnsThePageOnAFlickAndKeepsTheNearestOtherwise) {
  struct Case {
    const char* name;
    int32_t count, step;
    int32_t target;
  };
  // Page 2 rests at -1000. Moving 13 and then three times 7 units gives -1034, still nearest to
  // page 2, so what turns the page is the speed. With three pages, 2 is the last and the flick has
  // nowhere to go.
  const Case cases[] = {
      {"flick forward from page 2", 4, -7, 3},
      {"flick forward from the last page", 3, -7, 2},
      {"slow release keeps the nearest page", 4, -5, 2},
      {"flick back turns to the page before", 4, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.count, 2);
    Down(300, 200);
    Step();
    Move(300 + 13 * (c.step < 0 ? -1 : 1), 200);
    Step();
    for (int32_t i = 1; i <= 3; ++i) {
      Move(300 + 13 * (c.step < 0 ? -1 : 1) + c.step * i, 200);
      Step();
    }
    // The speed is the movement of the latest frame, not an average that would include the first
    // 13 units.
    EXPECT_EQ(Get().velocityX, static_cast<float>(c.step));
    Up(300, 200);
    Step();
    EXPECT_EQ(Get().targetX, c.target);
    EXPECT_EQ(Get().mode, 3);
    EXPECT_LT(Settle(), 200);
    EXPECT_EQ(Get().offsetX, -500.0f * static_cast<float>(c.target));
    EXPECT_EQ(W(Panel)[kBtnChildrenDisabled], 0);
  }
}

TEST_F(Pager, OverdragBeyondAnEndIsRubberBanded) {
  Make();
  Down(100, 200);
  Step();
  for (int32_t x = 125; x <= 200; x += 25) {
    Move(x, 200);
    Step();
  }
  EXPECT_EQ(Get().offsetX, 100.0f);
  // An overdrag d is shown as d / (1 + 0.0025 d): 100 / 1.25 = 80. The offset itself keeps the
  // full 100.
  EXPECT_EQ(Get().displayedX, 80.0f);
  EXPECT_EQ(Get().targetX, 0);
  // Beyond the last page (3, at -1500) alike.
  Make(4, 3);
  Down(300, 200);
  Step();
  for (int32_t x = 275; x >= 200; x -= 25) {
    Move(x, 200);
    Step();
  }
  EXPECT_EQ(Get().offsetX, -1600.0f);
  // 100 units past the last page's -1500 are shown as 80, which gives -1580.
  EXPECT_EQ(Get().displayedX, -1580.0f);
  EXPECT_EQ(Get().targetX, 3);
  // A jump from page 1 past the start in one frame is banded at the start, not a page away.
  Make(4, 1);
  Down(100, 200);
  Step();
  Move(113, 200);
  Step();
  Move(713, 200);
  Step();
  // Page 1 starts at -500 and the finger travels 613 units in all, so the offset is 113; about 88
  // of that is shown.
  EXPECT_EQ(Get().offsetX, 113.0f);
  EXPECT_NEAR(Get().displayedX, 113.0f / (1.0f + 0.0025f * 113.0f), 1e-3f);
  EXPECT_EQ(Get().targetX, 0);
}

TEST_F(Pager, ZeroStepTimeHoldsTheSettlingButKeepsItMoving) {
  Make();
  Drag(300, 200, -100, 0, 4);
  Up(200, 200);
  // Set before the release is stepped, so that settling begins with no time passing: the mode
  // becomes 3 but the offset holds.
  tvFrame.stepTime = 0;
  Step();
  float offset = Get().offsetX;
  Steps(3);
  EXPECT_EQ(Get().offsetX, offset);
  EXPECT_EQ(Get().mode, 3);
  tvFrame.stepTime = 1;
  EXPECT_LT(Settle(), 200);
  EXPECT_EQ(Get().offsetX, -500.0f);  // the flick turned to page 1
}

TEST_F(Pager, AnAxisWithoutPagesStaysOnPageZero) {
  Make(0);
  // With more pages, an offset of -300 would be nearer to page 1 at -500 than to page 0.
  Drag(300, 200, -300, 0, 6);
  EXPECT_EQ(Get().targetX, 0);
  EXPECT_EQ(Get().floorX, 0);
  Up(0, 200);
  Step();
  EXPECT_LT(Settle(), 300);
}

}  // namespace
