// Effect actors over a loaded definition: linking, the walks that run their handlers,
// removal depth first, the plain actor's life cycle and the main state's run of the
// reward chain.
#include "render/actor.h"

#include "engine/globals.h"
#include "engine/handler.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace actorword;

constexpr int32_t kEffects = 10;         // the object parent of the copies
constexpr uint8_t kEffectsLayer = 3;
constexpr int32_t kNoRecordTemplate = 2527;  // its class's blocks are too small for the record
constexpr int32_t kRecorder = 2540, kSelfRemover = 2541;
constexpr int32_t kObjects = 2600;

std::string g_trace;  // "actor:phase " per handler run
std::vector<int32_t> g_errors;

void Record(int32_t actor) {
  const int32_t* w = tvActor_Words(actor);
  g_trace += std::to_string(actor) + ":" + std::to_string(w ? w[kPhase] : 99) + " ";
}

void Recorder(int32_t id, const void*) {
  HandlerScope scope(id);
  Record(CurrentActor);
}

// Removes its own actor from inside its handler, in its last run too (which must be ignored).
void SelfRemover(int32_t id, const void*) {
  HandlerScope scope(id);
  Record(CurrentActor);
  const int32_t* w = tvActor_Words(CurrentActor);
  if (w && w[kPhase] != kActorIdle) linkRemove(CurrentActor);
}

void RecordError(int32_t code) { g_errors.push_back(code); }

const HandlerDecl kTestDecls[] = {
    {kRecorder, Recorder, nullptr, 0},
    {kSelfRemover, SelfRemover, nullptr, 0},
};

class ActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    int32_t n = 0;
    const HandlerDecl* actors = tvActor_Decls(&n);
    decls_.assign(actors, actors + n);
    decls_.insert(decls_.end(), std::begin(kTestDecls), std::end(kTestDecls));
    const HandlerDecl* backend = tvBackend_StateDecls(&n);
    decls_.insert(decls_.end(), backend, backend + n);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();

    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    while (d.Count() < kObjects) d.Add(kObjNode, 0);
    d.Record(kEffects)[offsetof(GuiObject, layer)] = kEffectsLayer;
    d.SetClassCode(kActorPlainTemplate, 0);
    d.SetClassCode(kNoRecordTemplate, 1);
    d.SetInstanceSlots(64);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_SetStateTable(tvStateTable);
    tvObj_CreateTreePool();
    tvObj_BuildTypeLists();
    static constexpr int32_t kClassBytes[] = {16 * 4, 4 * 4};
    tvObj_SetClassSizes(kClassBytes, 2);
    CurrentActor = -1;
    g_trace.clear();
    g_errors.clear();
    tvHandler_SetErrorObserver(RecordError);
  }
  void TearDown() override {
    tvHandler_SetErrorObserver(nullptr);
    tvObj_FreeAllInstances();
    tvObj_SetClassSizes(nullptr, 0);
    tvGui_Unload();
    tvGui_SetStateTable(nullptr);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
    CurrentActor = -1;
  }

  // A copy of the plain template run by handler in phase, linked under parent.
  static int32_t Spawn(int32_t parent, int32_t handler = kRecorder, int32_t phase = kActorRunning, int32_t mode = 0) {
    int32_t a = linkAdd(kActorPlainTemplate, kEffects, 0, parent, mode);
    EXPECT_GE(a, kObjects);
    if (int32_t* w = tvActor_Words(a)) {
      w[kHandler] = handler;
      w[kPhase] = phase;
    }
    return a;
  }
  static int32_t Word(int32_t actor, int32_t word) {
    const int32_t* w = tvActor_Words(actor);
    return w ? w[word] : -99;
  }
  // The children of parent along the next links, checked against the previous links.
  static std::vector<int32_t> Children(int32_t parent) {
    std::vector<int32_t> out;
    int32_t previous = -1;
    for (int32_t c = Word(parent, kFirstChild); c > 0 && out.size() < 100; c = Word(c, kNext)) {
      EXPECT_EQ(Word(c, kPrevious), previous) << c;
      EXPECT_EQ(Word(c, kParent), parent) << c;
      out.push_back(c);
      previous = c;
    }
    EXPECT_EQ(Word(parent, kLastChild), previous);
    EXPECT_EQ(Word(parent, kChildCount), static_cast<int32_t>(out.size()));
    return out;
  }
  static std::string Run(int32_t a) { return std::to_string(a) + ":" + std::to_string(kActorRunning) + " "; }
  static std::string Gone(int32_t a) { return std::to_string(a) + ":-1 "; }

  std::vector<HandlerDecl> decls_;
};

TEST_F(ActorTest, TemplatesAndTheRootStartUnlinked) {
  for (int32_t id : {kActorPlainTemplate, kRewardActorRoot}) {
    for (int32_t word : {kParent, kFirstChild, kLastChild, kNext, kPrevious, kHandler}) EXPECT_EQ(Word(id, word), -1);
    EXPECT_EQ(Word(id, kChildCount), 0);
    EXPECT_EQ(Word(id, kPhase), kActorIdle);
  }
}

TEST_F(ActorTest, LinkAppendsPrependsAndUnlinkRepairsTheList) {
  const int32_t a = Spawn(kRewardActorRoot);
  EXPECT_EQ(Children(kRewardActorRoot), (std::vector<int32_t>{a}));
  // The copy is drawn under the object parent, on its layer.
  EXPECT_EQ(tvGui_Object(a)->parent, kEffects);
  EXPECT_EQ(tvGui_Object(a)->layer, kEffectsLayer);
  const int32_t b = Spawn(kRewardActorRoot, kRecorder, kActorRunning, 1);
  const int32_t c = Spawn(kRewardActorRoot);
  EXPECT_EQ(Children(kRewardActorRoot), (std::vector<int32_t>{b, a, c}));

  tvActor_Unlink(a);  // from the middle
  EXPECT_EQ(Children(kRewardActorRoot), (std::vector<int32_t>{b, c}));
  for (int32_t word : {kParent, kNext, kPrevious}) EXPECT_EQ(Word(a, word), -1);
  tvActor_Link(a, c, 0);  // moved under another actor
  EXPECT_EQ(Children(c), (std::vector<int32_t>{a}));
  EXPECT_EQ(Children(kRewardActorRoot), (std::vector<int32_t>{b, c}));
  tvActor_Unlink(b);  // the first
  tvActor_Unlink(c);  // then the only child
  EXPECT_EQ(Children(kRewardActorRoot), std::vector<int32_t>{});
  EXPECT_EQ(Word(kRewardActorRoot, kFirstChild), -1);
  EXPECT_EQ(Word(kRewardActorRoot, kLastChild), -1);
  tvActor_Link(b, -1, 0);  // no parent: stays unlinked
  EXPECT_EQ(Word(b, kParent), -1);
  EXPECT_TRUE(g_errors.empty());
}

TEST_F(ActorTest, ALinkUnderItsOwnDescendantIsRefused) {
  const int32_t a = Spawn(kRewardActorRoot);
  const int32_t b = Spawn(a);
  const int32_t c = Spawn(b);
  testkit::LogCapture log;
  for (int32_t parent : {a, c}) {
    tvActor_Link(a, parent, 0);
    // Refused before anything changed.
    EXPECT_EQ(Children(kRewardActorRoot), (std::vector<int32_t>{a}));
    EXPECT_EQ(Children(a), (std::vector<int32_t>{b}));
    EXPECT_EQ(Children(b), (std::vector<int32_t>{c}));
  }
  EXPECT_EQ(log.Count("refused"), 2);
  tvActor_RunTree(kRewardActorRoot);
  EXPECT_EQ(g_trace, Run(a) + Run(b) + Run(c));
  EXPECT_EQ(CurrentActor, kRewardActorRoot);
}

TEST_F(ActorTest, RemovalRunsEachHandlerOnceDeepestFirst) {
  const int32_t a = Spawn(kRewardActorRoot);
  const int32_t a1 = Spawn(a);
  const int32_t a11 = Spawn(a1);
  const int32_t a2 = Spawn(a);
  const int32_t other = Spawn(kRewardActorRoot);
  linkRemove(a);
  EXPECT_EQ(g_trace, Gone(a11) + Gone(a1) + Gone(a2) + Gone(a));
  for (int32_t id : {a, a1, a11, a2}) EXPECT_EQ(tvObj_Exists(id), 0) << id;
  EXPECT_EQ(Children(kRewardActorRoot), (std::vector<int32_t>{other}));
  EXPECT_EQ(CurrentActor, a);  // left on the removed actor
  EXPECT_TRUE(g_errors.empty());
}

// An actor drawn inside another's objects but run by a third keeps that parent's list
// whole when the one it is drawn in goes: it is removed first, its last run included.
TEST_F(ActorTest, RemovalKeepsTheListsOfActorsDrawnInside) {
  const int32_t host = Spawn(kRewardActorRoot);
  const int32_t runner = Spawn(kRewardActorRoot);
  const int32_t before = Spawn(runner);
  const int32_t inside = linkAdd(kActorPlainTemplate, host, 0, runner, 0);
  ASSERT_GE(inside, kObjects);
  tvActor_Words(inside)[kHandler] = kRecorder;
  const int32_t after = Spawn(runner);
  ASSERT_EQ(Children(runner), (std::vector<int32_t>{before, inside, after}));
  g_trace.clear();
  linkRemove(host);
  EXPECT_EQ(g_trace, Gone(host) + Gone(inside));
  EXPECT_EQ(CurrentActor, host);
  EXPECT_EQ(tvObj_Exists(inside), 0);
  EXPECT_EQ(Children(runner), (std::vector<int32_t>{before, after}));
  g_trace.clear();
  tvActor_RunChildren(runner);
  EXPECT_EQ(g_trace, Run(before) + Run(after));
  EXPECT_TRUE(g_errors.empty());
}

TEST_F(ActorTest, AChildRemovingItselfDoesNotBreakTheWalk) {
  const int32_t x1 = Spawn(kRewardActorRoot);
  const int32_t x2 = Spawn(kRewardActorRoot, kSelfRemover);
  const int32_t x3 = Spawn(kRewardActorRoot);
  tvActor_RunChildren(kRewardActorRoot);
  // x2's last run asks again for its own removal: ignored, so it runs once in phase -1.
  EXPECT_EQ(g_trace, Run(x1) + Run(x2) + Gone(x2) + Run(x3));
  EXPECT_EQ(Children(kRewardActorRoot), (std::vector<int32_t>{x1, x3}));
  EXPECT_EQ(CurrentActor, kRewardActorRoot);
  EXPECT_TRUE(g_errors.empty());

  // The same inside a removal: the child's last run removing itself is ignored too.
  const int32_t y = Spawn(x1, kSelfRemover, kActorIdle);
  g_trace.clear();
  linkRemove(x1);
  EXPECT_EQ(g_trace, Gone(y) + Gone(x1));
  EXPECT_EQ(Children(kRewardActorRoot), (std::vector<int32_t>{x3}));
  EXPECT_TRUE(g_errors.empty());
}

TEST_F(ActorTest, FailedCopiesAndBadIds) {
  testkit::LogCapture log;
  EXPECT_EQ(linkAdd(0, kEffects, 0, kRewardActorRoot, 0), -1);
  EXPECT_TRUE(log.Contains("$linkAdd failed trying to copy HEAD node 0"));
  EXPECT_LT(linkAdd(kObjects + 500, kEffects, 0, kRewardActorRoot, 0), 1);
  EXPECT_TRUE(log.Contains("$linkAdd failed copy Object 3100"));
  // A copy without room for the record is no actor: nothing is left behind.
  EXPECT_EQ(linkAdd(kNoRecordTemplate, kEffects, 0, kRewardActorRoot, 0), -1);
  EXPECT_EQ(tvGui_Object(kEffects)->firstChild, -1);
  EXPECT_EQ(Children(kRewardActorRoot), std::vector<int32_t>{});
  // The plain spawner writes nothing after a failed copy (its result 0 is the root's id).
  EXPECT_EQ(tvFx_SpawnPlainActor(kObjects + 500, 0, kRewardActorRoot, 0), -1);
  EXPECT_EQ(Children(kRewardActorRoot), std::vector<int32_t>{});

  const int32_t a = Spawn(kRewardActorRoot);
  log.Clear();
  linkRemove(0);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"$linkRemove trying to remove object 0"}));
  log.Clear();
  g_errors.clear();
  for (int32_t id : {-1, a + 1, kObjects + 64, 1 << 30}) linkRemove(id);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(g_errors.empty());
  EXPECT_EQ(Children(kRewardActorRoot), (std::vector<int32_t>{a}));
  EXPECT_EQ(g_trace, "");
}

TEST_F(ActorTest, ThePlainActorCountsItselfAndRunsItsChildren) {
  const int32_t plain = tvFx_SpawnPlainActor(kEffects, 0, kRewardActorRoot, 0);
  ASSERT_GE(plain, kObjects);
  EXPECT_EQ(Word(plain, kHandler), kPlainActorHandler);
  EXPECT_EQ(Word(plain, kPhase), kActorCreated);
  const int32_t child = Spawn(plain);
  const int32_t* live = tvHandler_StateAtLeast(kPlainActorHandler, 1);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live[0], 0);
  for (int frame = 0; frame < 2; ++frame) tvActor_RunChildren(kRewardActorRoot);
  EXPECT_EQ(live[0], 1);
  EXPECT_EQ(Word(plain, kPhase), kActorRunning);
  EXPECT_EQ(g_trace, Run(child) + Run(child));  // from its first run on
  const int32_t second = tvFx_SpawnPlainActor(kEffects, 0, kRewardActorRoot, 0);
  tvActor_RunChildren(kRewardActorRoot);
  EXPECT_EQ(live[0], 2);
  linkRemove(plain);
  EXPECT_EQ(live[0], 1);
  linkRemove(second);
  EXPECT_EQ(live[0], 0);
  EXPECT_EQ(tvObj_Exists(child), 0);
  // An idle actor's handler does nothing, not even in its last run.
  const int32_t idle = tvFx_SpawnPlainActor(kEffects, 0, kRewardActorRoot, 0);
  tvActor_Words(idle)[kPhase] = kActorIdle;
  tvActor_RunChildren(kRewardActorRoot);
  EXPECT_EQ(live[0], 0);
}

TEST_F(ActorTest, TheMainStateRunsTheRewardChainAfterItsChildrenInItsUpdate) {
  const int32_t a = Spawn(kRewardActorRoot);
  Spawn(a);                     // a grandchild: its parent's handler would run it, not the main state
  tvBackend.server.Halted = 1;  // no server traffic in these passes
  HandlerFn mainState = nullptr;
  for (const HandlerDecl& d : decls_)
    if (d.id == kStateMain) mainState = d.fn;
  ASSERT_NE(mainState, nullptr);
  for (int32_t phase : {kPhaseUpdate, kPhaseExit, kPhaseUpdate}) {
    HandlerPhase = phase;
    mainState(kStateMain, nullptr);
  }
  HandlerPhase = 0;
  EXPECT_EQ(g_trace, Run(a) + Run(a));
  EXPECT_EQ(tvHandlerStack.depth, 0);
  tvBackend_Reset();
}

}  // namespace
