#include "gui/state.h"

#include "engine/globals.h"
#include "engine/handler.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The test tree (object ids):
//   0 root
//   1 R  exclusive, starts on A        11 N  not a state
//     2 A  exclusive, starts on A1        12 L  state with no state parent
//       3 A1   4 A2
//     5 B  group
//       6 B1   7 B2
//     8 C  exclusive, starts on C1
//       9 C1   10 C2
enum : int32_t { R = 1, A = 2, A1 = 3, A2 = 4, B = 5, B1 = 6, B2 = 7, C = 8, C1 = 9, C2 = 10, N = 11, L = 12 };

struct StateParams {
  const char* name;
  int32_t kind;
  int32_t initial;  // current sub-state chosen in the create pass
};

std::vector<std::string> g_trace;
// Called inside a state's handler before it passes its phase on: (id, phase).
std::function<void(int32_t, int32_t)> g_hook;

// A typical state handler: records "name" plus the pass (* create, > enter, . update,
// < exit), then hands the phase to its children.
void StateHandler(int32_t id, const void* p) {
  tvHandler_Enter(id);
  const auto* params = static_cast<const StateParams*>(p);
  auto* record = reinterpret_cast<StateRecord*>(tvHandler_State());
  const char* mark = HandlerPhase == kPhaseCreate  ? "*"
                     : HandlerPhase == kPhaseEnter ? ">"
                     : HandlerPhase == kPhaseUpdate ? "."
                                                    : "<";
  g_trace.push_back(std::string(params->name) + mark);
  if (HandlerPhase == kPhaseCreate) {
    record->kind = params->kind;
    record->current = params->initial;
  }
  if (g_hook) g_hook(id, HandlerPhase);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}

constexpr StateParams kR{"R", 0, A}, kA{"A", 0, A1}, kA1{"A1", 0, 0}, kA2{"A2", 0, 0}, kB{"B", kStateGroup, 0},
    kB1{"B1", 0, 0}, kB2{"B2", 0, 0}, kC{"C", 0, C1}, kC1{"C1", 0, 0}, kC2{"C2", 0, 0}, kL{"L", 0, 0};

const HandlerDecl kDecls[] = {
    {R, StateHandler, &kR, 64},   {A, StateHandler, &kA, 64},   {A1, StateHandler, &kA1, 64},
    {A2, StateHandler, &kA2, 64}, {B, StateHandler, &kB, 64},   {B1, StateHandler, &kB1, 64},
    {B2, StateHandler, &kB2, 64}, {C, StateHandler, &kC, 64},   {C1, StateHandler, &kC1, 64},
    {C2, StateHandler, &kC2, 64}, {L, StateHandler, &kL, 64},
};

StateRecord& Rec(int32_t id) { return *tvState_Record(id); }

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvHandler_SetCatalogue(kDecls, static_cast<int32_t>(std::size(kDecls)));
    tvHandler_InstallTables();
    // State blocks and switches as a fresh start finds them, whatever ran before.
    tvGlobals_Reset();
    tvState_Reset();
    guiwriter::Definition d;
    d.Add(1, -1);
    auto state = [&d](int32_t parent) {
      int32_t id = d.Add(7, parent);
      d.Record(id)[40] = 1;  // script class 1: a state
      return id;
    };
    state(0);  // R
    state(R);  // A
    state(A);
    state(A);
    state(R);  // B
    state(B);
    state(B);
    state(R);  // C
    state(C);
    state(C);
    d.Add(1, 0);  // N
    state(N);     // L
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    g_trace.clear();
    g_hook = nullptr;
  }

  void TearDown() override {
    g_hook = nullptr;
    tvGui_Unload();
  }

  std::vector<std::string> Take() {
    std::vector<std::string> t;
    t.swap(g_trace);
    return t;
  }

  void Start() {
    tvState_Start(R);
    g_trace.clear();
  }
};

using Trace = std::vector<std::string>;

TEST_F(StateTest, StartCreatesEntersAndUpdatesInTreeOrder) {
  tvState_Start(R);
  EXPECT_EQ(Take(), (Trace{"R*", "A*", "A1*", "A2*", "B*", "B1*", "B2*", "C*", "C1*", "C2*", "L*",  //
                           "R>", "A>", "A1>", "R.", "A.", "A1."}));
  struct Case {
    int32_t id, parent, depth, active, first, last, prev, next;
  };
  const Case cases[] = {
      {R, -1, 0, 2, A, C, 0, 0},  {A, R, 1, 2, A1, A2, 0, B}, {A1, A, 2, 2, 0, 0, 0, A2}, {A2, A, 2, 0, 0, 0, A1, 0},
      {B, R, 1, 0, B1, B2, A, C}, {C, R, 1, 0, C1, C2, B, 0}, {C2, C, 2, 0, 0, 0, C1, 0},  {L, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const StateRecord& r = Rec(c.id);
    EXPECT_EQ((std::vector<int32_t>{r.parent, r.depth, r.active, r.firstChild, r.lastChild, r.prevSibling, r.nextSibling}),
              (std::vector<int32_t>{c.parent, c.depth, c.active, c.first, c.last, c.prev, c.next}))
        << "state " << c.id;
  }
  EXPECT_EQ(HandlerPhase, kPhaseUpdate);
  EXPECT_EQ(tvScriptCurrentObject, static_cast<float>(A1));
}

// Switches asked for from the test body with the update phase current, as a handler's
// update pass would, and what the next frame runs.
TEST_F(StateTest, SwitchesPerformedByTheNextFrame) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> requests;
    int32_t pendingAfterRequests;
    Trace frame;
    std::vector<std::pair<int32_t, int32_t>> currentAfter;  // (state, its words 8 and 9)
  };
  const Case cases[] = {
      {"sibling switch: exit then enter, then the update", {{A, A2}}, 1,
       {"A1<", "A2>", "R.", "A.", "A2."}, {{A, A2}}},
      {"two switches in request order", {{A, A2}, {R, C}}, 2,
       {"A1<", "A2>", "A<", "A2<", "C>", "C1>", "R.", "C.", "C1."}, {{R, C}, {A, A2}}},
      {"from 0: the first active branch point closes", {{0, B2}}, 1,
       {"A<", "A1<", "B>", "B1>", "B2>", "R.", "B.", "B1.", "B2."}, {{R, B}, {B, B2}}},
      {"to 0 closes the current sub-state", {{A, 0}}, 1, {"A1<", "R.", "A."}, {{A, 0}}},
      {"a state without parent changes nothing", {{R, L}}, 1, {"R.", "A.", "A1."}, {}},
  };
  for (const Case& c : cases) {
    tvGlobals_SetDefaults();  // fresh state blocks; the tree is rebuilt by the start
    Start();
    for (auto [from, to] : c.requests) tvState_RequestSwitch(from, to);
    EXPECT_EQ(Take(), Trace{}) << c.name;
    EXPECT_EQ(tvStateTree.pendingCount, c.pendingAfterRequests) << c.name;
    tvState_RunFrame(R);
    EXPECT_EQ(Take(), c.frame) << c.name;
    EXPECT_EQ(tvStateTree.pendingCount, 0) << c.name;
    for (auto [state, current] : c.currentAfter) {
      EXPECT_EQ(Rec(state).current, current) << c.name << " state " << state;
      EXPECT_EQ(Rec(state).target, current) << c.name << " state " << state;
    }
    if (c.currentAfter.empty()) {
      EXPECT_EQ(Rec(R).current, A) << c.name;
    }
  }
}

TEST_F(StateTest, SwitchFromInactiveStateIsPlannedAtOnceWithoutHandlers) {
  Start();
  tvState_RequestSwitch(C, C2);  // C is not active
  EXPECT_EQ(Take(), Trace{});
  EXPECT_EQ(tvStateTree.pendingCount, 0);
  EXPECT_EQ(Rec(C).current, C2);
  tvState_RequestSwitch(R, C);
  tvState_RunFrame(R);
  EXPECT_EQ(Take(), (Trace{"A<", "A1<", "C>", "C2>", "R.", "C.", "C2."}));
  EXPECT_EQ(Rec(A).active, 0);
  EXPECT_EQ(Rec(A1).active, 0);
  EXPECT_EQ(Rec(C2).active, kPhaseUpdate);
}

TEST_F(StateTest, SwitchFromGroupSelectsButRunsNothing) {
  Start();
  tvState_SwitchNow(R, B);
  Take();
  tvState_RequestSwitch(B, B2);
  tvState_RunFrame(R);
  EXPECT_EQ(Take(), (Trace{"R.", "B.", "B1.", "B2."}));
  EXPECT_EQ(Rec(B).current, B2);
}

TEST_F(StateTest, SwitchDuringEnterToDescendantIsEnteredByThatPass) {
  g_hook = [](int32_t id, int32_t phase) {
    if (id == A && phase == kPhaseEnter) tvState_RequestSwitch(A, A2);
  };
  tvState_Start(R);
  Trace t = Take();
  Trace tail(t.begin() + 11, t.end());  // after the create passes
  EXPECT_EQ(tail, (Trace{"R>", "A>", "A2>", "R.", "A.", "A2."}));
  EXPECT_EQ(tvStateTree.pendingCount, 0);
}

TEST_F(StateTest, SwitchRequestedByAnExitIsTakenBeforeTheUpdate) {
  Start();
  g_hook = [](int32_t id, int32_t phase) {
    if (id == A1 && phase == kPhaseExit) tvState_RequestSwitch(R, C);
  };
  tvState_RequestSwitch(A, A2);
  tvState_RunFrame(R);
  EXPECT_EQ(Take(), (Trace{"A1<", "A2>", "A<", "A2<", "C>", "C1>", "R.", "C.", "C1."}));
}

TEST_F(StateTest, SwitchNowRunsExitEnterUpdateAndKeepsThePhase) {
  Start();
  int32_t phaseAfter = 0;
  g_hook = [&phaseAfter](int32_t id, int32_t phase) {
    if (id == R && phase == kPhaseUpdate) {
      tvState_SwitchNow(A, A2);
      phaseAfter = HandlerPhase;
    }
  };
  tvState_RunFrame(R);
  EXPECT_EQ(Take(), (Trace{"R.", "A1<", "A2>", "A2.", "A.", "A2."}));
  EXPECT_EQ(phaseAfter, kPhaseUpdate);
  g_hook = nullptr;
  HandlerPhase = 7;  // whatever the caller had
  tvState_SwitchNow(A, A1);
  EXPECT_EQ(Take(), (Trace{"A2<", "A1>", "A1."}));
  EXPECT_EQ(HandlerPhase, 7);
}

TEST_F(StateTest, PendingSwitchesBeyondTheLimitAreRefusedWithALogLine) {
  testkit::LogCapture log;
  Start();
  for (int32_t i = 0; i < kPendingSwitches + 3; ++i) tvState_RequestSwitch(A, i % 2 == 0 ? A2 : A1);
  EXPECT_EQ(tvStateTree.pendingCount, kPendingSwitches);
  EXPECT_EQ(tvStateTree.refusedSwitches, 3);
  EXPECT_EQ(log.Count("refused"), 3);
  tvState_RunFrame(R);
  Trace t = Take();
  int exits = 0;
  for (const std::string& s : t) exits += s.back() == '<';
  EXPECT_EQ(exits, kPendingSwitches);
  // The sixteenth request (to A1) was the last one performed.
  EXPECT_EQ(Rec(A).current, A1);
  EXPECT_EQ(tvStateTree.pendingCount, 0);
  // Room again on the next frame.
  tvState_RequestSwitch(A, A2);
  EXPECT_EQ(tvStateTree.pendingCount, 1);
}

TEST_F(StateTest, DescendantTable) {
  Start();
  struct Case {
    int32_t state, ancestor, expected;
  };
  const Case cases[] = {{A1, R, 1}, {A1, A, 1}, {A, A1, 0}, {R, R, 0}, {A1, A1, 0},
                        {L, R, 0},  {0, R, 0},  {A1, 0, 0}, {B1, A, 0}, {-1, R, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(tvState_IsDescendant(c.state, c.ancestor), c.expected) << c.state << " under " << c.ancestor;
}

TEST_F(StateTest, AttachDetachAndCycleRefusal) {
  testkit::LogCapture log;
  Start();
  tvState_AttachToParent(L, C);
  EXPECT_EQ(Rec(C).lastChild, L);
  EXPECT_EQ(Rec(C2).nextSibling, L);
  EXPECT_EQ(Rec(L).prevSibling, C2);
  EXPECT_EQ(Rec(L).depth, 2);
  // Moving B (with children) under A re-links both parents and re-depths the subtree.
  tvState_AttachToParent(B, A);
  EXPECT_EQ(Rec(A).nextSibling, C);
  EXPECT_EQ(Rec(C).prevSibling, A);
  EXPECT_EQ(Rec(A).lastChild, B);
  EXPECT_EQ(Rec(B1).depth, 3);
  // Under its own descendant: refused, nothing moves.
  tvState_AttachToParent(A, B1);
  EXPECT_TRUE(log.Contains("not attached"));
  EXPECT_EQ(Rec(A).parent, R);
  EXPECT_EQ(Rec(B1).firstChild, 0);
  // Detaching the current sub-state clears the parent's selection.
  tvState_Detach(A1);
  EXPECT_EQ(Rec(A).current, 0);
  EXPECT_EQ(Rec(A).firstChild, A2);
  EXPECT_EQ(Rec(A2).prevSibling, 0);
  EXPECT_EQ(Rec(A1).parent, 0);
}

TEST_F(StateTest, TransitionHelpers) {
  Start();
  Rec(A).kind = kStateTransition;
  Rec(A1).kind = kStateTransition;
  Rec(C).kind = kStateTransition;
  EXPECT_EQ(tvState_Deepest(R), A1);
  EXPECT_EQ(tvState_Deepest(A2), A2);
  EXPECT_EQ(tvState_CountActiveTransitions(A1), 2);
  EXPECT_EQ(tvState_CountActiveTransitions(C1), 0);  // C is not active
  EXPECT_EQ(tvState_CountKindOnPath(kStateTransition, A1, 0), 2);
  EXPECT_EQ(tvState_CountKindOnPath(kStateTransition, A1, A), 1);  // ends after A1, whose parent is A
  tvState_MarkTargetPath(R, C2);
  EXPECT_EQ(Rec(C).target, C2);
  EXPECT_EQ(Rec(R).target, C);
  EXPECT_EQ(Rec(R).current, A);  // only the targets move
  tvState_MarkTargetPath(R, 0);
  EXPECT_EQ(Rec(R).target, 0);
}

TEST_F(StateTest, PendingSwitchWaitsForItsRequiredCount) {
  Start();
  int32_t* w = tvHandler_StateById(R);
  // Accepted 0 asks the state to close its current sub-state (hosts start at -1).
  tvState_RunPendingSwitch(R);
  ASSERT_EQ(tvStateTree.pendingCount, 1);
  EXPECT_EQ(tvStateTree.pendingTo[0], 0);
  tvStateTree.pendingCount = 0;
  tvState_RunPendingSwitch(R);  // nothing accepted any more
  EXPECT_EQ(tvStateTree.pendingCount, 0);
  // Required 0: a new target switches at once and both words return to -1.
  w[kPendRequested] = C;
  w[kPendAccepted] = -1;
  w[kPendCleared] = 7;
  tvState_RunPendingSwitch(R);
  EXPECT_EQ(tvStateTree.pendingCount, 1);
  EXPECT_EQ(tvStateTree.pendingTo[0], C);
  EXPECT_EQ(w[kPendRequested], -1);
  EXPECT_EQ(w[kPendAccepted], -1);
  EXPECT_EQ(w[kPendCleared], 0);
  w[kPendRequested] = C;  // the same target again is a new request
  tvState_RunPendingSwitch(R);
  EXPECT_EQ(tvStateTree.pendingCount, 2);
  // Required 1 with no active transition on the way: the request waits, counted once.
  Rec(C).kind = kStateTransition;
  w[kPendRequired] = 1;
  w[kPendRequested] = C2;
  tvState_RunPendingSwitch(R);
  EXPECT_EQ(tvStateTree.pendingCount, 2);
  EXPECT_EQ(w[kPendAccepted], C2);
  EXPECT_EQ(w[kPendOnPath], 1);
  EXPECT_EQ(w[kPendActive], 0);
  EXPECT_EQ(Rec(R).target, C);
  w[kPendActive] = 1;  // the handler may move the count while the request waits
  tvState_RunPendingSwitch(R);
  EXPECT_EQ(tvStateTree.pendingCount, 3);
  EXPECT_EQ(tvStateTree.pendingTo[2], C2);
  EXPECT_EQ(w[kPendAccepted], -1);
}

}  // namespace
