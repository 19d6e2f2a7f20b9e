/*
 * Builds small GUI definitions in memory, loads them and checks the passes that run over the
 * object table after a load. Each test adds objects with the writer, whose ids count up from 0 in
 * the order of the calls, loads the result and runs tvGui_AfterLoad before reading the global
 * tables. Those globals outlive a test, so the fixture unloads the GUI after each one.
 */
#include "app/afterload.h"
#include "engine/mem.h"
#include "gui/gui.h"
#include "render/mesh.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class AfterLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { testkit::InitEngineServices(); }
  void TearDown() override { tvGui_Unload(); }
  // Copies the first perFrameCount ids out of the loaded definition. It dereferences
  // tvGuiDefinition, so call it only after a load has succeeded.
  std::vector<int32_t> PerFrame() const {
    const GuiDefinition* g = tvGuiDefinition;
    return std::vector<int32_t>(g->perFrameList, g->perFrameList + g->perFrameCount);
  }
};

TEST_F(AfterLoadTest, PerFrameListTakesBit2WithoutBit1InIdOrder) {
  guiwriter::Definition d;
  d.Add(1, -1, kObjPerFrame);
  const uint8_t flags[] = {0, kObjPerFrame, kObjNotPerFrame, kObjPerFrame | kObjNotPerFrame, kObjPerFrame | kObjChanged,
                           kObjPerFrame};
  // The root is id 0, so these get ids 1 to 6. Id 3 has only the excluding bit and id 4 has both,
  // so neither is listed; id 5 shows that an unrelated bit does not matter.
  for (uint8_t f : flags) d.Add(7, 0, f);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_AfterLoad();
  EXPECT_EQ(PerFrame(), (std::vector<int32_t>{0, 2, 5, 6}));
  tvGui_BuildPerFrameList();  // rebuilding starts from an empty list
  EXPECT_EQ(PerFrame(), (std::vector<int32_t>{0, 2, 5, 6}));
}

TEST_F(AfterLoadTest, PerFrameListStopsAtItsCapacity) {
  guiwriter::Definition d;
  d.Add(1, -1);
  for (int i = 0; i < 5; ++i) d.Add(1, 0, kObjPerFrame);
  // Five children qualify, ids 1 to 5, but there is room for three: 4 and 5 are dropped and the
  // log says so.
  d.SetPerFrameCapacity(3);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  testkit::LogCapture log;
  tvGui_AfterLoad();
  EXPECT_EQ(PerFrame(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(log.Contains("Per-frame list full"));
}

TEST_F(AfterLoadTest, RootBecomesVisibleAndShownFollowsTheTree) {
  guiwriter::Definition d;
  int32_t root = d.Add(1, -1);
  int32_t a = d.Add(1, root);
  int32_t a1 = d.Add(3, a);
  int32_t b = d.Add(1, root);
  int32_t b1 = d.Add(4, b);
  d.SetVisible(root, false);
  d.SetVisible(b, false);
  // Every byte except b's starts out opposite to the expected result, so a pass that left them
  // alone would fail.
  for (int32_t id = 0; id < d.Count(); ++id) d.Put8(id, 42, id == b1 ? 1 : 0);  // stale shown bytes
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_AfterLoad();
  struct Case {
    int32_t id;
    uint8_t shown;
  };
  // b1 is not hidden itself; it ends at 0 because its parent b is.
  const Case cases[] = {{root, 1}, {a, 1}, {a1, 1}, {b, 0}, {b1, 0}};
  EXPECT_EQ(tvObjectTable[root]->visible, 1);
  for (const Case& c : cases) EXPECT_EQ(tvObjectTable[c.id]->shown, c.shown) << c.id;
}

TEST_F(AfterLoadTest, TouchStateClearedAndMeshBuffersReleased) {
  guiwriter::Definition d;
  d.Add(1, -1);
  int32_t touch = d.Add(5, 0);
  int32_t mesh = d.Add(11, 0);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_AfterLoad();
  GuiObject* t = tvObjectTable[touch];
  tvObj_SetField<int32_t>(t, objfield::kTouchState0, 3);
  tvObj_SetField<int32_t>(t, objfield::kTouchState1, 4);
  tvObj_SetField<int32_t>(t, objfield::kTouchGameWord, 5);
  tvGui_ClearTouchState();
  EXPECT_EQ(tvObj_Field<int32_t>(t, objfield::kTouchState0), 0);
  EXPECT_EQ(tvObj_Field<int32_t>(t, objfield::kTouchState1), 0);
  EXPECT_EQ(tvObj_Field<int32_t>(t, objfield::kTouchGameWord), 5);  // a game start clears that one

  // Counted before the two allocations below, so an equal count at the end shows that both blocks
  // went back to the pool.
  const uint32_t blocks = tvMem_PoolStats(tvMem_MainPool()).headersInUse;
  GuiObject* m = tvObjectTable[mesh];
  MeshBuffer* b = tvObj_MeshBuffer(m);
  b->vertices = tvMem_Alloc(tvMem_MainPool(), 64);
  b->indices = static_cast<uint16_t*>(tvMem_Alloc(tvMem_MainPool(), 32));
  b->vertexCount = 2;
  b->indexCount = 16;
  tvGui_ReleaseMeshBuffers();
  EXPECT_EQ(tvObj_Field<uint64_t>(m, objfield::kMeshVertices), 0u);
  EXPECT_EQ(tvObj_Field<uint64_t>(m, objfield::kMeshIndices), 0u);
  EXPECT_EQ(b->vertexCount + b->indexCount, 0);
  EXPECT_EQ(tvMem_PoolStats(tvMem_MainPool()).headersInUse, blocks);
}

TEST_F(AfterLoadTest, PassesDoNothingWithoutADefinition) {
  tvGui_AfterLoad();
  tvGui_BuildPerFrameList();
  tvGui_ClearTouchState();
  tvGui_ReleaseMeshBuffers();
  EXPECT_EQ(tvGuiDefinition, nullptr);
}

}  // namespace
