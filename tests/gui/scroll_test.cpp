/*
 * Plays touches against a scrolling view frame by frame and checks how an axis drags, stretches
 * past its end, coasts, snaps to pages and comes to rest. The controller keeps a ScrollState in
 * the words of the Content object, behind its own control words; the tests copy it out to check it
 * and back in to change a setting. An axis state of 0 is idle, 2 dragged, 3 coasting and 4
 * springing back. Make has to run before the state is read or changed, since the controller fills
 * it during set-up.
 */
#include "gui/scroll.h"

#include "viewfixture.h"

#include <cmath>

namespace {
using namespace viewtest;

// A vertical twin of controller 2511 for the y axis.
void ScrollYController(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  ScrollState s;
  memcpy(&s, w + kCtlOwnWords, sizeof s);
  // The set-up call. Content as wide as the view leaves x nothing to scroll, while 4000 on y gives
  // this axis the same length the x controller uses.
  if (ElementEvent == -1) {
    s.enable[1] = 1.0f;
    s.view[0] = tvScroll_OwnerExtent(ElementOwner, 0);
    s.view[1] = tvScroll_OwnerExtent(ElementOwner, 1);
    s.content[0] = s.view[0];
    s.content[1] = 4000.0f;
  } else {
    tvScroll_UpdateY(id, ElementOwner, &s, tvButton_HasDragTouch(ElementOwner, 0), tvTouch_IsDraggingY(0),
                     ElementEvent);
  }
  // The update worked on a local copy; without this the next frame would start from the old state.
  memcpy(w + kCtlOwnWords, &s, sizeof s);
}

// Sizes are counted in 4-byte words: the control words first, then the scroll state.
constexpr uint32_t kScrollBlockBytes = (kCtlOwnWords + kScrollStateWords) * 4;

class Scroll : public ViewScreen {
 protected:
  void Make(HandlerFn controller = tvCtrl_ScrollX) {
    Build(controller, kScrollBlockBytes);
    Create();
    Step();
  }
  static ScrollState Get() {
    ScrollState s;
    memcpy(&s, W(Content) + kCtlOwnWords, sizeof s);
    return s;
  }
  static void Put(const ScrollState& s) { memcpy(W(Content) + kCtlOwnWords, &s, sizeof s); }
  static int32_t Info(int32_t word) { return W(kOpScrollUpdateX)[word]; }
  // Runs frames until the x axis is idle; returns the frames taken (capped).
  int Settle(int axis = 0) {
    int n = 0;
    // The cap ends the loop for an axis that never comes to rest; the returned 600 then fails a
    // check such as the one for under 200 frames.
    for (; n < 600 && Get().state[axis] != 0.0f; ++n) Step();
    return n;
  }
};

TEST_F(Scroll, ControllerSetsItselfUpFromItsOwner) {
  Make();
  ScrollState s = Get();
  EXPECT_EQ(s.enable[0], 1.0f);
  EXPECT_EQ(s.enable[1], 0.0f);
  EXPECT_EQ(s.view[0], 600.0f);
  EXPECT_EQ(s.view[1], 400.0f);
  EXPECT_EQ(s.content[0], 4000.0f);
  EXPECT_EQ(s.content[1], 400.0f);
}

// The limit is strict and holds for each axis and direction on its own: 12 is no drag yet, 13 is.
// Each case lifts the touch so that the next one measures from a new touch-down.
TEST_F(Scroll, DraggingMeansMoreThan12UnitsFromTheTouchDown) {
  Make();
  struct Case {
    int32_t dx, dy;
    int32_t x, y;
  };
  for (const Case& c : {Case{12, 0, 0, 0}, Case{13, 0, 1, 0}, Case{0, -12, 0, 0}, Case{-13, -13, 1, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    Down(300, 200);
    Step();
    Move(300 + c.dx, 200 + c.dy);
    Step();
    EXPECT_EQ(tvTouch_IsDraggingX(1), c.x);
    EXPECT_EQ(tvTouch_IsDraggingY(1), c.y);
    Up(300 + c.dx, 200 + c.dy);
    Step();
  }
}

TEST_F(Scroll, OverdragStretchesLikeARubberBandAndSpringsBack) {
  struct Case {
    const char* name;
    HandlerFn controller;
    int axis;
  };
  for (const Case& c : {Case{"x", tvCtrl_ScrollX, 0}, Case{"y", ScrollYController, 1}}) {
    SCOPED_TRACE(c.name);
    Make(c.controller);
    // 100 units toward the start: the content shows at 100 / 1.1.
    Drag(300, 200, c.axis == 0 ? 100 : 0, c.axis == 1 ? 100 : 0, 5);
    EXPECT_EQ(Get().state[c.axis], 2.0f);
    // While the content is dragged its buttons are switched off, so the release can't click a row.
    EXPECT_EQ(W(Panel)[kBtnChildrenDisabled], 1);
    EXPECT_NEAR(Get().applied[c.axis], 90.909f, 0.01f);
    // Logic between the passes still sees the content where the last update put it.
    float shown = c.axis == 0 ? PosX(Content) : PosY(Content);
    EXPECT_NEAR(shown, 90.909f, 0.01f);
    Move(c.axis == 0 ? 420 : 300, c.axis == 1 ? 320 : 200);
    // The callback runs inside the frame, after the touch moved to 120 units but before the
    // content follows. It must still see 90.909; after the frame the content is at about 120 / 1.1
    // = 109.
    Step(false, [&] { EXPECT_NEAR(c.axis == 0 ? PosX(Content) : PosY(Content), 90.909f, 0.01f); });
    EXPECT_GT(c.axis == 0 ? PosX(Content) : PosY(Content), 91.0f);
    Up(c.axis == 0 ? 420 : 300, c.axis == 1 ? 320 : 200);
    Step();
    EXPECT_EQ(Get().state[c.axis], 4.0f);
    EXPECT_EQ(W(Panel)[kBtnChildrenDisabled], 0);
    EXPECT_LT(Settle(c.axis), 200);
    EXPECT_EQ(Get().position[c.axis], 0.0f);
    // One more frame before comparing the object's own place with the settled position.
    Step();
    EXPECT_EQ(c.axis == 0 ? PosX(Content) : PosY(Content), 0.0f);
  }
}

TEST_F(Scroll, ReleasedDragCoastsWithFrictionAndStopsInRange) {
  Make();
  Drag(500, 200, -200, 0, 5);  // 40 units a frame toward the end
  // Read before the release frame, because that frame already coasts by 40 x 0.925 = 37 units.
  float released = Get().position[0];
  Up(300, 200);
  Step();
  EXPECT_EQ(Get().state[0], 3.0f);
  EXPECT_NEAR(Get().velocity[0], -40.0f * 0.925f, 0.01f);
  // Larger than any real speed here, so the first comparison passes.
  float previousSpeed = 1e9f;
  for (int i = 0; i < 20; ++i) {
    float v = std::fabs(Get().velocity[0]);
    EXPECT_LT(v, previousSpeed);
    previousSpeed = v;
    Step();
  }
  Settle();
  // 40 x (0.925 + 0.925^2 + ...) is about 493 more units.
  float coasted = released - Get().position[0];
  EXPECT_GT(coasted, 480.0f);
  EXPECT_LT(coasted, 500.0f);
  EXPECT_EQ(Get().velocity[0], 0.0f);
}

// The last move covers 580 units in one frame. The speed is cut to 150 and keeps its sign,
// negative toward the end.
TEST_F(Scroll, FlingVelocityIsCappedAt150) {
  Make();
  Down(900, 200);
  Step();
  Move(880, 200);
  Step();
  Move(300, 200);
  Step();
  Up(300, 200);
  Step();
  // The word is an integer slot holding the bits of a float, so it is reinterpreted, not
  // converted.
  EXPECT_EQ(std::bit_cast<float>(Info(kPageInfoVelocity)), -150.0f);
}

// With pages of 500, -200 is 0.4 of a page and rounds to 0, -300 is 0.6 and rounds to -1. The slow
// drags move 5 units a frame and stay on that page. The flick moves 60 a frame and goes one
// further, to -2, which rests at -1000.
TEST_F(Scroll, PagerSnapsSlowReleasesToTheNearestPageAndFlicksToTheNext) {
  struct Case {
    const char* name;
    int32_t dx, frames;
    int32_t releasePage, targetPage;
  };
  const Case cases[] = {
      {"slow, under half a page", -200, 40, 0, 0},
      {"slow, past half a page", -300, 60, -1, -1},
      {"flick", -300, 5, -1, -2},
      {"short flick still turns a page", -30, 2, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    ScrollState s = Get();
    s.page[0] = 500.0f;
    Put(s);
    Drag(600, 200, c.dx, 0, c.frames);
    Up(600 + c.dx, 200);
    Step();
    EXPECT_EQ(Info(kPageInfoReleasePage), c.releasePage);
    EXPECT_EQ(Info(kPageInfoTargetPage), c.targetPage);
    Settle();
    EXPECT_NEAR(Get().position[0], 500.0f * static_cast<float>(c.targetPage), 1.0f);
  }
}

TEST_F(Scroll, ShortContentRestsCentred) {
  Make();
  ScrollState s = Get();
  s.content[0] = 300.0f;  // d = 300: rests at 150
  Put(s);
  // A touch without movement is enough to bring the content to its new resting place.
  Down(300, 200);
  Step();
  Up(300, 200);
  Step();
  Settle();
  EXPECT_EQ(Get().position[0], 150.0f);
  for (int32_t dx : {-100, 100}) {
    SCOPED_TRACE(dx);
    Drag(300, 200, dx, 0, 5);
    // The stretch is measured from the centre: 150 + 90.909 one way and 150 - 90.909 = 59.091 the
    // other.
    EXPECT_NEAR(Get().applied[0], 150.0f + static_cast<float>(dx) / 1.1f, 0.01f);
    Up(300 + dx, 200);
    Step();
    Settle();
    EXPECT_EQ(Get().position[0], 150.0f);
  }
}

TEST_F(Scroll, TapClicksARowAndADragDoesNot) {
  Make();
  int clicks = 0;
  // Added up inside the frames, since the clicked word may be gone once a frame is over.
  auto count = [&] { clicks += W(Row)[kBtnClicked]; };
  Down(50, 20);
  Step(true, count);
  Up(50, 20);
  Step(true, count);
  EXPECT_EQ(clicks, 1);

  clicks = 0;
  Down(50, 20);
  Step(true, count);
  // The first move is already 20 units, past the limit of 12, so the row loses its click before
  // the touch is lifted.
  for (int32_t x : {70, 90, 110}) {
    Move(x, 20);
    Step(true, count);
  }
  EXPECT_EQ(W(Panel)[kBtnChildrenDisabled], 1);
  Up(110, 20);
  Step(true, count);
  // A further frame, to catch a click that arrives late.
  Step(true, count);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Scroll, ANewOwnerResetsTheAxes) {
  Make();
  Drag(500, 200, -200, 0, 5);
  Up(300, 200);
  Step();
  ASSERT_EQ(Get().state[0], 3.0f);
  W(Panel)[kBtnChanged] = 1;
  tvScroll_UpdateX(Content, Panel, nullptr, 0, 0, 0);  // no record: ignored
  ScrollState s = Get();
  // Called directly on a copy taken while coasting, with the owner marked as changed: speed and
  // state must drop to 0 instead of carrying over.
  tvScroll_UpdateX(Content, Panel, &s, 0, 0, 1);
  EXPECT_EQ(s.state[0], 0.0f);
  EXPECT_EQ(s.velocity[0], 0.0f);
  EXPECT_EQ(s.lastVelocity[0], 0.0f);
  EXPECT_EQ(W(Panel)[kBtnClickSound], -1);
}

}  // namespace
