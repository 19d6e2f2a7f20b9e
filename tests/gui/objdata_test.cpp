/*
 * Checks who owns the heap blocks behind object records. The fixture loads one object of each
 * payload type and eight instance slots. The tests then clone, create and delete instances while
 * comparing two counters, GUI handles in use and main-pool blocks in use, with their values from
 * before. Text, curve and path payloads are reached through 32-bit handles in the record, mesh
 * arrays through plain pointers, so each kind of leak shows in its own counter. A last test frees
 * the loaded buffers and checks which payloads go and which stay.
 */
#include "engine/mem.h"
#include "gui/gui.h"
#include "render/mesh.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The blocks that instance records own: copies get their own, freeing gives them back.
//
// 0 root
//   1 text "hello"   2 curve   3 path   4 dynamic mesh
constexpr int32_t kText = 1, kCurve = 2, kPath = 3, kMesh = 4;
// First id past the loaded objects, so an id from here up is an instance. It must equal the number
// of Add calls in SetUp.
constexpr int32_t kAuthored = 5;

// Reads the raw handle word at a record offset; 0 means the object has no such payload.
uint32_t HandleAt(int32_t id, uint32_t offset) { return tvObj_Field<uint32_t>(tvGui_Object(id), offset); }

// Mesh arrays are plain main-pool blocks in 8-byte pointer words (no GL objects here).
void PutMeshBlocks(int32_t id) {
  // Two separate allocations, which is the 2 that FreeLoadedBuffers later expects to disappear.
  // The 12 bytes hold the six 16-bit indices.
  MeshBuffer* b = tvObj_MeshBuffer(tvGui_Object(id));
  b->vertices = tvMem_Alloc(tvMem_MainPool(), 48);
  b->indices = static_cast<uint16_t*>(tvMem_Alloc(tvMem_MainPool(), 12));
  b->vertexCount = 2;
  b->indexCount = 6;
}
uint64_t PointerWord(int32_t id, uint32_t offset) { return tvObj_Field<uint64_t>(tvGui_Object(id), offset); }
uint32_t MainPoolBlocks() { return tvMem_PoolStats(tvMem_MainPool()).headersInUse; }

class ObjData : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    // PutMeshBlocks stands in for the mesh buffers' allocation, so their start-up installs
    // what the tree frees them with.
    tvMesh_Init();
    guiwriter::Definition d;
    // Ids follow the order of the Add calls, starting at 0 for the root, so these five lines must
    // match the constants above.
    d.Add(1, -1);
    d.Add(4, 0);
    d.Add(13, 0);
    d.Add(14, 0);
    d.Add(11, 0);
    d.SetText(kText, "hello");
    d.SetCurve(kCurve, {1, 2, 3}, {std::vector<uint8_t>(28, 7), std::vector<uint8_t>(28, 9)});
    d.SetPath(kPath, {{0, 0, 0, 0}, {3, 4, 0, 0}, {3, 8, 0, 0}});
    d.SetInstanceSlots(8);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_CreateTreePool();
    tvObj_PropagateShown(0, 1, 0);
    tvObj_BuildTypeLists();
  }
  // Needed because CopiesOwnTheirPayloads ends with the bare text element and its copy still
  // alive.
  void TearDown() override { tvObj_FreeAllInstances(); }
};

TEST_F(ObjData, CopiesOwnTheirPayloads) {
  struct Case {
    const char* what;
    int32_t source;
    std::vector<uint32_t> handles;
  } cases[] = {
      {"text", kText, {objfield::kTextText}},
      {"curve values and keys", kCurve, {objfield::kCurveValues, objfield::kCurveKeys}},
      {"path points and length table", kPath, {objfield::kPathPoints, objfield::kPathTable}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t before = tvGui_HandlesInUse();
    std::vector<std::vector<uint8_t>> original;
    // The bytes are saved before cloning, so they can prove both that the copy is equal and,
    // later, that deleting it left the source alone.
    for (uint32_t at : c.handles) {
      const auto* block = static_cast<const uint8_t*>(tvGui_HandleBlock(HandleAt(c.source, at)));
      ASSERT_NE(block, nullptr);
      original.emplace_back(block, block + tvMem_BlockSize(block));
    }
    int32_t copy = tvObj_CloneUnder(c.source, 0, 1);
    ASSERT_GE(copy, kAuthored);
    for (size_t k = 0; k < c.handles.size(); ++k) {
      uint32_t mine = HandleAt(copy, c.handles[k]);
      EXPECT_NE(mine, HandleAt(c.source, c.handles[k]));
      const auto* block = static_cast<const uint8_t*>(tvGui_HandleBlock(mine));
      ASSERT_NE(block, nullptr);
      ASSERT_EQ(tvMem_BlockSize(block), original[k].size());
      EXPECT_EQ(memcmp(block, original[k].data(), original[k].size()), 0);
    }
    tvObj_Delete(copy);
    EXPECT_EQ(tvGui_HandlesInUse(), before);
    // Had the copy shared a block with its source, the delete above would have taken it from the
    // source too.
    for (size_t k = 0; k < c.handles.size(); ++k) {
      const auto* block = static_cast<const uint8_t*>(tvGui_HandleBlock(HandleAt(c.source, c.handles[k])));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(memcmp(block, original[k].data(), original[k].size()), 0);
    }
  }
  EXPECT_STREQ(tvObj_Text(tvGui_Object(kText)), "hello");

  // A text element without text is copied without one.
  int32_t bare = tvObj_New(4, 0);
  int32_t copy = tvObj_CloneUnder(bare, 0, 1);
  EXPECT_EQ(HandleAt(copy, objfield::kTextText), 0u);
}

TEST_F(ObjData, InstancesGiveBackWhatTheyOwn) {
  int32_t before = tvGui_HandlesInUse();
  const uint32_t blocks = MainPoolBlocks();
  // Each type is created and deleted in turn, so one slot at a time is enough. Types 13 and 14
  // have their payloads from creation, a new path with 10 points, while text and mesh are filled
  // here by hand.
  for (int32_t type = 1; type <= 20; ++type) {
    SCOPED_TRACE(type);
    int32_t id = tvObj_New(type, 0);
    ASSERT_GE(id, kAuthored);
    if (type == 4) tvObj_SetText(id, "new text", 0);
    if (type == 11) PutMeshBlocks(id);
    if (type == 13) {
      EXPECT_NE(tvObj_CurveValues(tvGui_Object(id)), nullptr);
    }
    if (type == 14) {
      EXPECT_EQ(tvObj_PathCurve(tvGui_Object(id)).pointCount, 10);
    }
    tvObj_Delete(id);
    EXPECT_EQ(tvGui_HandlesInUse(), before);
    // The mesh arrays have no handle, so only this counter would show them leaking.
    EXPECT_EQ(MainPoolBlocks(), blocks);
  }
}

TEST_F(ObjData, FreeLoadedBuffers) {
  PutMeshBlocks(kMesh);
  // Counted after the mesh arrays are put in place, so that their release shows as a drop.
  int32_t before = tvGui_HandlesInUse();
  const uint32_t blocks = MainPoolBlocks();
  tvObj_FreeLoadedBuffers();
  EXPECT_EQ(HandleAt(kText, objfield::kTextText), 0u);
  EXPECT_EQ(PointerWord(kMesh, objfield::kMeshVertices), 0u);
  EXPECT_EQ(PointerWord(kMesh, objfield::kMeshIndices), 0u);
  EXPECT_EQ(tvObj_Field<int32_t>(tvGui_Object(kMesh), objfield::kMeshVertexCount), 0);
  // Only the text's handle goes. The curve's two and the path's two remain.
  EXPECT_EQ(tvGui_HandlesInUse(), before - 1);
  EXPECT_EQ(MainPoolBlocks(), blocks - 2);  // the mesh arrays (the text lives in its own pool)
  // The curve and path payloads stay until the definition is unloaded.
  EXPECT_NE(tvObj_CurveValues(tvGui_Object(kCurve)), nullptr);
  EXPECT_EQ(tvObj_PathCurve(tvGui_Object(kPath)).pointCount, 3);
}

}  // namespace
