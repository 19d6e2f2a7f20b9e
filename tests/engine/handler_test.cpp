#include "engine/handler.h"

#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The handler runtime over a fake of what the GUI layer installs: five authored objects
// and instances 5..7, of which 6 is present with class object 2.
std::vector<std::string> g_trace;
bool g_loaded = true;

void Record(int32_t id, const void*) {
  HandlerScope scope(id);
  g_trace.push_back(std::to_string(id) + "/" + std::to_string(tvHandler_CurrentId()));
}

HandlerGuiQueries FakeGui() {
  HandlerGuiQueries q;
  q.loaded = [] { return g_loaded; };
  q.table = [] { return static_cast<const ObjectHandlerTable*>(tvHandlerTable); };
  q.objectCount = [] { return 5; };
  q.present = [](int32_t id) { return (id >= 0 && id < 5) || id == 6; };
  q.source = [](int32_t) { return 2; };
  return q;
}

class HandlerDoor : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    g_trace.clear();
    g_loaded = true;
    tvHandler_SetCatalogue(decls_, 2);
    tvHandler_InstallTables();
  }
  void TearDown() override {
    tvHandler_SetGuiQueries(HandlerGuiQueries{});
    tvHandler_RemoveTables();
  }
  const HandlerDecl decls_[2] = {{2, Record, nullptr, 16, nullptr}, {3, Record, nullptr, 16, nullptr}};
};

TEST_F(HandlerDoor, CallsGoThroughTheInstalledQueries) {
  tvHandler_SetGuiQueries(FakeGui());
  struct Case {
    int32_t id;
    std::vector<std::string> trace;
  } cases[] = {
      {2, {"2/2"}},      // authored: its own slot
      {4, {}},           // authored without a handler
      {6, {"2/6"}},      // instance: its class's handler, for the instance
      {7, {}},           // instance slot without an object
      {-1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    g_trace.clear();
    tvHandler_CallById(c.id);
    EXPECT_EQ(g_trace, c.trace);
  }
  EXPECT_EQ(tvHandler_StateById(3), tvStateTable->blocks[3]);
  EXPECT_EQ(tvHandler_StateById(7), nullptr);
}

TEST_F(HandlerDoor, NothingRunsUntilInstalledOrWhileNothingIsLoaded) {
  const int32_t ids[] = {2, 3};
  tvHandler_Call(2);
  tvHandler_CallById(6);
  tvHandler_RunList(ids, 2);
  EXPECT_EQ(tvHandler_StateById(2), nullptr);
  tvHandler_SetGuiQueries(FakeGui());
  g_loaded = false;
  tvHandler_Call(2);
  tvHandler_CallById(2);
  tvHandler_RunList(ids, 2);
  EXPECT_TRUE(g_trace.empty());
  g_loaded = true;
  tvHandler_RunList(ids, 2);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"2/2", "3/3"}));
}

}  // namespace
