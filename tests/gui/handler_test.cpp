#include "engine/handler.h"

#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// What each handler call saw: "called/effective:phase".
std::vector<std::string> g_trace;

struct Params {
  int32_t nestInto;  // id to call through tvHandler_CallById from inside, 0 = none
  int32_t marker;
};

void Record(int32_t id, const void* p) {
  tvHandler_Enter(id);
  const HandlerContextStack& s = tvHandlerStack;
  g_trace.push_back(std::to_string(s.calledId[s.depth - 1]) + "/" + std::to_string(tvHandler_CurrentId()) + ":" +
                    std::to_string(HandlerPhase));
  int32_t* state = tvHandler_State();
  if (state) state[0] += 1;
  const auto* params = static_cast<const Params*>(p);
  if (params && params->nestInto) {
    tvHandler_CallById(params->nestInto);
    // Back in the outer handler, its own id is current again.
    g_trace.push_back("back:" + std::to_string(tvHandler_CurrentId()));
  }
  tvHandler_Leave();
}

constexpr Params kPlain{0, 1};

void Defaults(int32_t* block) { block[1] = -1; }

class HandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    g_trace.clear();
  }

  // Objects 0..4 (root + four children), 3 instance slots.
  void Load(const std::vector<HandlerDecl>& decls) {
    decls_ = decls;
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    guiwriter::Definition d;
    d.Add(1, -1);
    for (int i = 0; i < 4; ++i) d.Add(1, 0);
    d.SetInstanceSlots(3);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
  }

  // Makes instance id `id` a copy of `source` with its own state block.
  void MakeInstance(int32_t id, int32_t source) {
    instances_.push_back(GuiObject{});
    GuiObject& o = instances_.back();
    o.type = 1;
    o.source = source;
    tvObjectTable[id] = &o;
    tvStateTable->blocks[id] = instanceBlocks_[id - 5];
    tvStateTable->bytes[id] = sizeof instanceBlocks_[0];
  }

  std::vector<HandlerDecl> decls_;
  std::deque<GuiObject> instances_;  // stable addresses for the object table
  int32_t instanceBlocks_[3][4] = {};
};

TEST_F(HandlerTest, CallByIdRunsSlotWithPhaseAndStateBlock) {
  Load({{1, Record, &kPlain, 16, Defaults}, {2, Record, &kPlain, 16, nullptr}});
  HandlerPhase = kPhaseEnter;
  tvHandler_CallById(1);
  HandlerPhase = kPhaseUpdate;
  tvHandler_CallById(1);
  tvHandler_CallById(2);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"1/1:1", "1/1:2", "2/2:2"}));
  EXPECT_EQ(tvHandler_StateById(1)[0], 2);
  EXPECT_EQ(tvHandler_StateById(2)[0], 1);
  EXPECT_EQ(tvHandlerStack.depth, 0);
}

TEST_F(HandlerTest, InstanceRunsClassHandlerOnItsOwnState) {
  static Params outer{0, 3};
  Load({{2, Record, &kPlain, 16, nullptr}, {3, Record, &outer, 16, nullptr}});
  MakeInstance(5, 2);
  outer.nestInto = 5;
  tvHandler_CallById(3);
  // Inside the nested call the class handler (2) runs with the instance (5) current.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"3/3:0", "2/5:0", "back:3"}));
  EXPECT_EQ(instanceBlocks_[0][0], 1);
  EXPECT_EQ(tvHandler_StateById(2)[0], 0);
  EXPECT_EQ(tvHandlerStack.selfOverride, 0);
}

TEST_F(HandlerTest, OverrideIsConsumedByTheEnterItRedirects) {
  // The instance's class handler (2) calls an authored object (3) by id: 3 must run on
  // its own state, not on the instance's that the override named.
  static Params classParams{3, 2};
  Load({{2, Record, &classParams, 16, nullptr}, {3, Record, &kPlain, 16, nullptr}});
  MakeInstance(6, 2);
  tvHandler_CallById(6);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"2/6:0", "3/3:0", "back:6"}));
  EXPECT_EQ(instanceBlocks_[1][0], 1);
  EXPECT_EQ(tvHandler_StateById(3)[0], 1);
  EXPECT_EQ(tvHandler_StateById(2)[0], 0);
}

TEST_F(HandlerTest, RunListSkipsEmptySlotsAndIgnoresStaleOverride) {
  Load({{1, Record, &kPlain, 16, nullptr}, {3, Record, &kPlain, 16, nullptr}});
  MakeInstance(6, 1);
  const int32_t ids[] = {1, 2, 3};
  tvHandler_RunList(ids, 0);
  EXPECT_TRUE(g_trace.empty());
  tvHandlerStack.selfOverride = 6;  // set by a caller that then called nothing
  tvHandler_RunList(ids, 3);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"1/1:0", "3/3:0"}));
}

TEST_F(HandlerTest, StateByIdBounds) {
  Load({{4, Record, &kPlain, 16, nullptr}});
  EXPECT_EQ(tvHandler_StateById(-1), nullptr);
  EXPECT_EQ(tvHandler_StateById(5 + 3), nullptr);  // object count + instance slots
  EXPECT_EQ(tvHandler_StateById(7), nullptr);      // instance slot without an object
  EXPECT_EQ(tvHandler_StateById(3), nullptr);      // object without a handler
  EXPECT_EQ(tvHandler_StateById(4), tvStateTable->blocks[4]);
  MakeInstance(7, 4);
  EXPECT_EQ(tvHandler_StateById(7), instanceBlocks_[2]);
}

TEST_F(HandlerTest, NoGuiOrNoTableRunsNothing) {
  testkit::LogCapture log;
  Load({{1, Record, &kPlain, 16, nullptr}});
  tvGui_InstallHandlerTable(nullptr);
  const int32_t ids[] = {1};
  tvHandler_RunList(ids, 1);
  EXPECT_TRUE(log.Contains("GUI with no C SCripts"));
  tvHandler_Call(1);
  tvHandler_CallById(1);
  tvGui_Unload();
  tvHandler_Call(1);
  EXPECT_TRUE(g_trace.empty());
}

// Two handlers calling each other; each body counts the runs in which it found itself
// on top of the stack and its own state block.
int32_t g_runs = 0, g_runsOnOwnState = 0;

void Recurse(int32_t id, const void*) {
  tvHandler_Enter(id);
  ++g_runs;
  const HandlerContextStack& s = tvHandlerStack;
  if (s.calledId[s.depth - 1] == id && tvHandler_State() == tvStateTable->blocks[id]) ++g_runsOnOwnState;
  if (g_runs < kContextDepth + 5) tvHandler_CallById(id == 1 ? 2 : 1);
  tvHandler_Leave();
}

TEST_F(HandlerTest, NestingPastTheStackIsRefusedBeforeTheBodyRuns) {
  testkit::LogCapture log;
  g_runs = g_runsOnOwnState = 0;
  Load({{1, Recurse, nullptr, 16, nullptr}, {2, Recurse, nullptr, 16, nullptr}});
  tvHandler_Call(1);
  EXPECT_EQ(g_runs, kContextDepth);
  EXPECT_EQ(g_runsOnOwnState, kContextDepth);
  EXPECT_EQ(tvHandlerStack.depth, 0);
  EXPECT_EQ(tvHandlerOverflows, 0);
  EXPECT_EQ(log.Count("handler context stack full"), 1);
}

TEST_F(HandlerTest, BadIdsReadNothingOutsideTheTables) {
  Load({{1, Record, &kPlain, 16, nullptr}});
  tvHandler_Call(-3);
  tvHandler_Call(kHandlerSlots);
  tvHandler_CallById(-3);
  tvHandler_CallById(kStateSlots + 100);
  EXPECT_TRUE(g_trace.empty());
}

}  // namespace
