// Render cache slots: recording, in-place re-recording, index buffers by size, release,
// and replays that refuse commands outside their slot.
#include "glfixture.h"

#include "gui/gui.h"
#include "render/rcache.h"
#include "guiwriter/guiwriter.h"
#include "render/glrec.h"
#include "render/rstate.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <cstddef>
#include <cstring>

namespace rendertest {
namespace {

// Ids by the order of Add in SetUp: the type 4 object is the text, the type 3 one the image.
constexpr int32_t kText = 1, kImage = 2;

class RCache : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(8, 8);
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(4, 0);
    d.Add(3, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvRCache_Init();
    tvRender_InitState();
  }
  void TearDown() override {
    // Releasing writes to the owners' slot numbers, so it has to come before the gui that holds
    // them is unloaded.
    tvRCache_ReleaseAll();
    tvGui_Unload();
    GlTest::TearDown();
  }
  // Records quads for the owner with one draw over all of them; returns the slot.
  static int32_t Record(int32_t owner, int32_t quads, int32_t params = 8) {
    // The calls follow the order a recording needs: begin, parameters, quads, the draw over them,
    // finish. The owner is linked last, since the slot is known only once the recording is
    // finished.
    tvRCache_BeginRecord(owner);
    uint8_t fields[64] = {};
    fields[0] = static_cast<uint8_t>(quads);
    tvRCache_AddParams(3, fields, params);
    tvRCache_BeginQuads();
    RCacheVertex q[4] = {};
    for (int32_t i = 0; i < quads; ++i) tvRCache_AddQuad(q);
    RCacheDrawCmd draw{};
    draw.blend = 1, draw.shaderKind = 2, draw.unit0 = {-1, 0}, draw.unit1 = {-1, 0};
    draw.quadCount = quads;
    tvRCache_AddDraw(draw);
    int32_t slot = tvRCache_FinishRecord();
    tvRCache_SetOwner(slot, 0, owner);
    return slot;
  }
};

// Three quads recorded again reuse the slot in place. For five quads the test checks that the
// owner follows whichever slot is returned.
TEST_F(RCache, SameShapeKeepsItsSlotAndAnotherShapeMoves) {
  int32_t slot = Record(kText, 3);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(tvObj_GetCacheSlot(kText), slot);
  EXPECT_EQ(Record(kText, 3), slot);
  int32_t other = Record(kText, 5);
  EXPECT_GE(other, 0);
  EXPECT_EQ(tvObj_GetCacheSlot(kText), other);
  EXPECT_EQ(tvObj_GetCacheSlot(0), -1);  // not an image or text
}

// Up to 256 quads the slot uses the shared indices and has no buffer of its own; 300 quads get
// their own. One quad over the limit is dropped and the record still succeeds.
TEST_F(RCache, IndexBuffersBySizeAndTheQuadLimit) {
  struct Case {
    int32_t quads, kept;
    uint8_t shared;
  } cases[] = {{256, 256, 1}, {300, 300, 0}, {kRCacheMaxQuads + 1, kRCacheMaxQuads, 0}};
  for (const Case& c : cases) {
    int32_t slot = Record(kImage, c.quads);
    ASSERT_GE(slot, 0) << c.quads;
    const RenderCacheSlot& s = tvRCache.slots[slot];
    EXPECT_EQ(s.quads, c.kept) << c.quads;
    EXPECT_EQ(s.mesh.sharedQuadIndices, c.shared) << c.quads;
    EXPECT_EQ(s.mesh.indices != nullptr, c.shared == 0) << c.quads;
  }
}

// The GL service points each attribute at the record's own offset: they must be the
// recorded vertex's, and absent attributes must be marked absent.
TEST_F(RCache, SlotMeshLaysItsAttributesOutAsTheRecordedVertex) {
  int32_t slot = Record(kImage, 1);
  ASSERT_GE(slot, 0);
  const MeshBuffer& m = tvRCache.slots[slot].mesh;
  EXPECT_EQ(m.stride, static_cast<int32_t>(sizeof(RCacheVertex)));
  // Offsets come from offsetof, so reordering RCacheVertex moves the expectation with it; -1 marks
  // an attribute the vertex lacks.
  const struct {
    int32_t attr, offset;
  } want[] = {{kMeshAttrPosition, offsetof(RCacheVertex, x)}, {kMeshAttrColour, offsetof(RCacheVertex, colour)},
              {kMeshAttrTex1, offsetof(RCacheVertex, u)},     {kMeshAttrTex2, offsetof(RCacheVertex, u2)},
              {kMeshAttrNormal, -1},                          {kMeshAttrTangents, -1},
              {kMeshAttrTex3, -1},                            {kMeshAttrTex4, -1}};
  for (const auto& w : want) EXPECT_EQ(m.attribOffset[w.attr], w.offset) << "attribute " << w.attr;
}

TEST_F(RCache, ReleaseAllClearsEveryOwnersSlot) {
  Record(kText, 1);
  Record(kImage, 2);
  tvRCache_ReleaseAll();
  EXPECT_EQ(tvObj_GetCacheSlot(kText), -1);
  EXPECT_EQ(tvObj_GetCacheSlot(kImage), -1);
  EXPECT_EQ(tvRCache.useHead, -1);
}

// The second record starts at the tail of the use list, and touching it moves it to the head,
// leaving the first at the tail.
TEST_F(RCache, TouchMovesToTheFrontAndRejectsBadSlots) {
  int32_t a = Record(kText, 1), b = Record(kImage, 1);
  EXPECT_EQ(tvRCache.useTail, b);
  tvRCache_Touch(b);
  EXPECT_EQ(tvRCache.useHead, b);
  EXPECT_EQ(tvRCache.useTail, a);
  testkit::LogCapture log;
  tvRCache_Touch(-1);
  // Only two slots are in use, so the last one is valid but free, which logs a different message
  // from -1.
  tvRCache_Touch(kRCacheSlots - 1);
  EXPECT_TRUE(log.Contains("Touching illegal slot"));
  EXPECT_TRUE(log.Contains("Touching free slot"));
}

TEST_F(RCache, ReplayDrawsItsRangesAndSkipsDamagedCommands) {
  int32_t slot = Record(kImage, 4);
  ASSERT_GE(slot, 0);
  GlRecorder rec;
  rec.filter = {"glDrawElements"};
  tvGLRec_Install(&rec);
  tvRCache_Replay(slot);
  tvGLRec_Install(nullptr);
  ASSERT_EQ(rec.calls.size(), 1u);
  // Four quads at six indices each give the 24; 4 and 5123 are GL's triangles and unsigned short.
  EXPECT_EQ(rec.calls[0], "glDrawElements(4,24,5123,0)");

  // A draw past the slot's quads and an unknown command: logged, not drawn.
  RenderCacheSlot& s = tvRCache.slots[slot];
  // The sum, 36, is where the draw starts in a stream made by Record with its default parameters.
  // The check of the type below stops the test before it damages anything else if that layout
  // changes.
  int32_t at = 20 + 8 + 8;  // parameter block, type-4 command
  RCacheDrawCmd draw;
  memcpy(&draw, s.stream + at, sizeof draw);
  ASSERT_EQ(draw.type, kRCacheDraw);
  // One quad more than the four in the slot, so the range check has to refuse it.
  draw.quadCount = 5;
  memcpy(s.stream + at, &draw, sizeof draw);
  testkit::LogCapture log;
  rec.calls.clear();
  tvGLRec_Install(&rec);
  tvRCache_Replay(slot);
  int32_t bad = 77;
  // The type is the first word of a command, so these four bytes turn the draw into an unknown
  // one.
  memcpy(s.stream + at, &bad, 4);
  tvRCache_Replay(slot);
  tvGLRec_Install(nullptr);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_TRUE(log.Contains("outside 4"));
  EXPECT_TRUE(log.Contains("Illegal RCTYPE"));
  EXPECT_EQ(tvRCache_Validate(slot), 0);
}

}  // namespace
}  // namespace rendertest
