/*
 * Drives panels through opening, covering, closing and exit in fixed steps of 1/60 s. A test
 * writes a request or a level into the words of host H, steps the state tree, then reads the
 * panel's transition record and the counters in blocks C1 to C3. Panels add to their counter while
 * hidden, P1 and P2 also while covered, and must take back exactly what they added, so a counter
 * that does not return to 0 means an unbalanced step. The ids, the tree and the declarations have
 * to agree with each other.
 */
#include "gui/panel.h"
#include "gui/state.h"

#include "engine/globals.h"
#include "engine/handler.h"
#include "gui/gui.h"
#include "gui/tween.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The tree (object and state ids):
//   1 the root script (its block's word 1 is the step time)
//     2 host H, the state tree's root
//       3 P1 panel (0.25 s)      7 P3 panel (duration 0)
//         4 S1
//           5 P2 panel (0.5 s)
//             6 S2
// 10, 11, 12: the blocks that P1, P2 and P3 count their changes into.
enum : int32_t { Root = 1, H = 2, P1 = 3, S1 = 4, P2 = 5, S2 = 6, P3 = 7, C1 = 10, C2 = 11, C3 = 12 };
// At this step 0.25 s is 15 frames and 0.5 s is 30, so the tests' 30 frames for P1 and 40 for P2
// open them fully.
constexpr float kDt = 1.0f / 60.0f;

void HostState(int32_t id, const void*) {
  tvHandler_Enter(id);
  // The switch comes before the children run, so they run with the new child already chosen.
  if (HandlerPhase == kPhaseUpdate) tvState_RunPendingSwitch(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}

// -1 stands for no panel; a dropped request leaves the same value in the request word.
void HostDefaults(int32_t* w) { w[kHostRequestedPanel] = w[kHostAcceptedPanel] = -1; }

constexpr PanelRow kRows[] = {
    {P1, H, 0.25f, 0.25f, PanelMotion::kNone, 0, {}, 0, 0, 0, PanelDim::kNone, 0, {{C1, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
    {P2, H, 0.5f, 0.25f, PanelMotion::kNone, 0, {}, 0, 0, 0, PanelDim::kNone, 0, {{C2, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
    {P3, H, 0.0f, 0.0f, PanelMotion::kNone, 0, {}, 0, 0, 0, PanelDim::kNone, 0, {{C3, kButtonBlockWord, kPanelHidden}}, 0, 0, nullptr, kPanelWords},
};

std::vector<HandlerDecl> Decls() {
  std::vector<HandlerDecl> d = {
      {Root, nullptr, nullptr, 64},
      {H, HostState, nullptr, kPanelHostWords * 4, HostDefaults},
      {S1, tvState_RunCurrentChildren, nullptr, 64},
      {S2, tvState_RunCurrentChildren, nullptr, 64},
      {C1, nullptr, nullptr, 16}, {C2, nullptr, nullptr, 16}, {C3, nullptr, nullptr, 16},
  };
  // The panels are declared from kRows. ASSERT_TRUE would not compile here, as it needs a function
  // returning void.
  EXPECT_TRUE(tvPanel_BuildDecls("test panels", kRows, d));
  return d;
}

class ChildPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    decls_ = Decls();
    // The catalogue is passed as a pointer and a count, so the vector is a member and lives as
    // long as the test.
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    guiwriter::Definition d;
    d.Add(1, -1);
    auto state = [&d](int32_t parent) {
      int32_t id = d.Add(7, parent);
      d.SetScriptClass(id, 1);
      return id;
    };
    // Ids come from the order of the Add calls, so this sequence must match the enum. Plain
    // objects then fill the ids up to 12, which gives C1 to C3 their places.
    d.Add(1, 0);  // Root
    state(Root);  // H
    state(H);   // P1
    state(P1);  // S1
    state(S1);  // P2
    state(P2);  // S2
    state(H);   // P3
    while (d.Count() <= C3) d.Add(1, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvState_Start(H);
  }
  void TearDown() override { tvGui_Unload(); }

  void Step(int32_t frames = 1) {
    for (int32_t i = 0; i < frames; ++i) {
      // Block words are integers, so the step time goes in as the bits of a float.
      tvHandler_StateById(1)[1] = std::bit_cast<int32_t>(kDt);
      tvState_RunFrame(H);
    }
  }
  int32_t* Host() { return tvHandler_StateById(H); }
  int32_t Count(int32_t id) { return tvHandler_StateById(id)[kButtonBlockWord]; }
  ChildTransition T(int32_t id) { return tvPanel_Transition(id); }
  void Request(int32_t id, int32_t frames) {
    Host()[kHostRequestedPanel] = id;
    Step(frames);
  }
  std::vector<HandlerDecl> decls_;
};

TEST_F(ChildPanelTest, DurationZeroOpensInOneStepAndClosesInTheNext) {
  Request(P3, 2);  // accepted, then entered and updated
  EXPECT_EQ(T(P3).state, kTweenOpen);
  EXPECT_EQ(Count(C3), 0);  // +1 on enter, -1 on the first update
  LowerScreenTransitionCounts(H, 1);
  Step();
  EXPECT_EQ(T(P3).state, kTweenClosing);
  // Starting to close hides the panel again and counts 1, which is gone once the host has dropped
  // the panel.
  EXPECT_EQ(Count(C3), 1);
  Step();
  EXPECT_EQ(T(P3).state, kTweenClosed);
  Step();  // the host drops it
  EXPECT_EQ(tvState_Record(H)->current, 0);
  EXPECT_EQ(Count(C3), 0);
  EXPECT_EQ(Host()[kHostReadyLevel], 0);
}

TEST_F(ChildPanelTest, ReopeningWhileClosingGoesOnFromThePosition) {
  Request(P1, 30);
  ASSERT_EQ(T(P1).state, kTweenOpen);
  LowerScreenTransitionCounts(H, 1);
  Step(6);
  ChildTransition closing = T(P1);
  ASSERT_EQ(closing.state, kTweenClosing);
  ASSERT_NEAR(closing.position, 0.25f - 5 * kDt, 1e-4f);  // the step that starts closing does not move
  // Raising the open level is enough to turn the panel round without a new request. The position
  // goes on from about 0.25 - 5/60 = 0.167 to 0.183 and does not restart at 0.
  Host()[kHostOpenLevel] = 1;
  Step();
  EXPECT_EQ(T(P1).state, kTweenOpening);
  EXPECT_NEAR(T(P1).position, closing.position + kDt, 1e-4f);
  EXPECT_EQ(Count(C1), 0);
}

TEST_F(ChildPanelTest, DeeperPanelCoversAndCloserFollowsItDown) {
  Request(P1, 30);
  Request(P2, 2);
  EXPECT_EQ(T(P2).level, 2);
  EXPECT_EQ(T(P1).covered, 1);
  EXPECT_EQ(Count(C1), 1);  // covered
  Step(40);
  EXPECT_FLOAT_EQ(T(P1).coverTime, 0.5f);
  EXPECT_EQ(Count(C2), 0);
  LowerScreenTransitionCounts(H, 1);
  for (int32_t i = 0; i < 29; ++i) {
    Step();
    // The cover time must match P2 within the same frame, without lagging a step behind.
    ASSERT_FLOAT_EQ(T(P1).coverTime, T(P2).position) << "frame " << i;
  }
  Step(3);
  EXPECT_EQ(tvState_Record(S1)->current, 0);  // P2 exited
  EXPECT_EQ(T(P1).covered, 0);
  EXPECT_EQ(T(P1).state, kTweenOpen);
  EXPECT_EQ(Count(C1), 0);
  EXPECT_EQ(Count(C2), 0);
}

TEST_F(ChildPanelTest, ClosingParentStaysAsOpenAsItsChild) {
  Request(P1, 30);
  Request(P2, 40);
  // Both panels are told to close at once. P2's 0.5 s is longer than P1's 0.25 s, so on its own
  // timing alone the parent could be gone before its child.
  LowerScreenTransitionCounts(H, 2);
  for (int32_t i = 0; i < 40 && tvState_Record(H)->current != 0; ++i) {
    Step();
    if (tvState_Record(P2)->active) ASSERT_GE(T(P1).position, T(P2).position) << "frame " << i;
  }
  EXPECT_EQ(tvState_Record(H)->current, 0);
  EXPECT_EQ(Count(C1), 0);
  EXPECT_EQ(Count(C2), 0);
  EXPECT_EQ(Host()[kHostReadyLevel], 0);
}

TEST_F(ChildPanelTest, ExitWithoutClosingReturnsEveryCount) {
  Request(P1, 30);
  Request(P2, 10);  // P2 half open, P1 covered
  ASSERT_EQ(Count(C1), 1);
  // This switch skips the closing steps, so the exit itself has to hand back what is still
  // counted, such as the 1 for P1 being covered.
  tvState_SwitchNow(H, P3);
  EXPECT_EQ(Count(C1), 0);
  EXPECT_EQ(Count(C2), 0);
  EXPECT_EQ(T(P1).hidden + T(P1).covered + T(P2).hidden + T(P2).covered, 0);
  EXPECT_EQ(tvState_Record(H)->current, P3);
}

TEST_F(ChildPanelTest, LowerAndCapMoveOnlyTheOpenAndTargetLevels) {
  struct Case {
    const char* what;
    bool cap;
    int32_t open, ready, n, wantOpen;
  };
  // Lowering clamps n to between 0 and the ready level, then subtracts it: open 3, ready 1 and n 2
  // takes off 1 and leaves 2. Capping gives the smaller of the open level and n.
  const Case cases[] = {
      {"below 0 changes nothing", false, 2, 3, -4, 2},
      {"one", false, 2, 3, 1, 1},
      {"above the live level closes to 0", false, 3, 3, 9, 0},
      {"clamped to the live level", false, 3, 1, 2, 2},
      {"cap lowers", true, 3, 3, 1, 1},
      {"cap never raises", true, 1, 3, 4, 1},
  };
  for (const Case& c : cases) {
    Host()[kHostOpenLevel] = c.open;
    Host()[kHostReadyLevel] = c.ready;
    // No case expects 77, so the target level is seen to be written even where the open level
    // keeps its value.
    Host()[kHostTargetLevel] = 77;
    if (c.cap) CapScreenTransitionLevel(H, c.n);
    else LowerScreenTransitionCounts(H, c.n);
    EXPECT_EQ(Host()[kHostOpenLevel], c.wantOpen) << c.what;
    EXPECT_EQ(Host()[kHostTargetLevel], c.wantOpen) << c.what;
    EXPECT_EQ(Host()[kHostReadyLevel], c.ready) << c.what;
  }
}

TEST_F(ChildPanelTest, RequestForAStateWithoutBlockIsDroppedWithOneLine) {
  Request(P1, 30);
  testkit::LogCapture log;
  Request(30000, 3);
  // One line over three frames shows that the request is cleared when dropped and not tried again.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(Host()[kHostRequestedPanel], -1);
  EXPECT_EQ(tvState_Record(H)->current, P1);
  EXPECT_EQ(T(P1).state, kTweenOpen);
}

TEST_F(ChildPanelTest, DamagedRecordsAndHostWordsStayInRange) {
  Request(P1, 5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  int32_t* w = tvHandler_StateById(P1);
  // The record lies inside the panel's own block, so writes through this pointer reach the live
  // one, while T() returns a copy.
  auto* rec = reinterpret_cast<ChildTransition*>(w + kChildTransitionWord);
  rec->position = nan;
  rec->coverTime = std::numeric_limits<float>::infinity();
  rec->state = 99;
  Host()[kHostDeepestPosition] = std::bit_cast<int32_t>(nan);
  Host()[kHostOpenLevel] = std::numeric_limits<int32_t>::min();
  Step(3);
  ChildTransition t = T(P1);
  EXPECT_TRUE(std::isfinite(t.position));
  EXPECT_TRUE(std::isfinite(t.coverTime));
  EXPECT_GE(t.state, kTweenClosing);
  EXPECT_LE(t.state, kTweenOpen);
}

}  // namespace
