// Sprite quads recorded into the render cache: free quads keep their four corners, and a
// nine-slice on a free quad insets its borders parallel to each edge.
#include "glfixture.h"

#include "app/afterload.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "render/rcache.h"
#include "guiwriter/guiwriter.h"
#include "render/dyntex.h"
#include "render/element.h"
#include "render/rstate.h"
#include "render/view.h"
#include "testkit/engineinit.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace rendertest {
namespace {

constexpr int32_t kTexture = 0x4001;  // 16 x 16: borders of 4 at border scale 1
constexpr int32_t kSprite = 1;

// Perpendicular distance of p from the line through a and b.
float LineDistance(const float a[2], const float b[2], float px, float py) {
  float dx = b[0] - a[0], dy = b[1] - a[1];
  return std::fabs((px - a[0]) * dy - (py - a[1]) * dx) / std::hypot(dx, dy);
}

class Sprites : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(64, 64);
    guiwriter::Definition d;
    d.Add(1, -1);
    int32_t sprite = d.Add(3, 0);
    d.Set(sprite, "width", 64), d.Set(sprite, "height", 64);
    d.SetInt(sprite, "texture", kTexture);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_AfterLoad();
    tvRCache_Init();
    tvRender_InitState();
    ASSERT_EQ(tvTex_CreateTarget(kTexture, 16, 16, 0), 1);
  }
  void TearDown() override {
    tvRCache_ReleaseAll();
    tvTex_FreeTarget(kTexture);
    tvGui_Unload();
    GlTest::TearDown();
  }
  // Free corners TL, TR, BL, BR; nine-slice on or off. Returns the recorded vertices.
  static std::vector<RCacheVertex> Build(const float corners[8], bool nine) {
    auto* raw = reinterpret_cast<uint8_t*>(tvGui_Object(kSprite));
    raw[imgfield::kFreeQuad] = 1;
    raw[imgfield::kNineSlice] = nine;
    memcpy(raw + imgfield::kCorners, corners, 8 * sizeof(float));
    tvRCache_BuildObject(kSprite);
    int32_t slot = tvObj_GetCacheSlot(kSprite);
    if (slot < 0) return {};
    const MeshBuffer& m = tvRCache.slots[slot].mesh;
    const auto* v = static_cast<const RCacheVertex*>(m.vertices);
    return std::vector<RCacheVertex>(v, v + m.vertexCount);
  }
};

// The draw item of the sprite's entry: draw mode 2 samples its second map on unit 1,
// clamped; the other modes leave unit 1 empty whatever the second word holds.
TEST_F(Sprites, DrawModeTwoBindsTheSecondMapOnUnitOne) {
  const struct {
    uint8_t mode;
    int32_t kind, unit1;
    uint16_t clamps;
  } cases[] = {{0, 2, -1, 0}, {1, 5, -1, 0}, {2, 4, kDynTexIdBase | 2, 3}, {3, 11, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto* raw = reinterpret_cast<uint8_t*>(tvGui_Object(kSprite));
    raw[imgfield::kDrawMode] = c.mode;
    const int16_t second = kDynTexIdBase | 2;
    memcpy(raw + imgfield::kTexture2, &second, 2);
    tvRCache_BuildObject(kSprite);
    const int32_t slot = tvObj_GetCacheSlot(kSprite);
    ASSERT_GE(slot, 0);
    RCacheDrawCmd draw{};
    bool found = false;
    for (int32_t at = 0; at + 4 <= tvRCache.slots[slot].streamSize;) {
      int32_t type, n = 0;
      memcpy(&type, tvRCache.slots[slot].stream + at, 4);
      if (type == kRCacheDraw) memcpy(&draw, tvRCache.slots[slot].stream + at, sizeof draw), found = true;
      if (type == kRCacheParams) memcpy(&n, tvRCache.slots[slot].stream + at + 16, 4);
      if (type == kRCacheEnd) break;
      at += type == kRCacheParams ? 20 + n : type == kRCacheDraw ? 28 : type == kRCacheSplit ? 32 : 8;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(draw.shaderKind, c.kind);
    EXPECT_EQ(draw.unit1.slot, c.unit1);
    EXPECT_EQ(draw.unit1.flags & 3, c.clamps);
    tvRCache_ReleaseAll();
  }
}

// Draw mode 2 samples its second map across the sprite's own quad: 0..1 from corner to
// corner (or the free UV corners), nine-slice cells in between; never a single texel.
TEST_F(Sprites, DrawModeTwoSpansItsSecondMapOverTheQuad) {
  const struct {
    const char* what;
    bool freeUv, nine;
    float u2[4], v2[4];  // TL, TR, BL, BR of the whole quad
  } cases[] = {
      {"plain quad", false, false, {0, 1, 0, 1}, {0, 0, 1, 1}},
      {"nine-slice", false, true, {0, 1, 0, 1}, {0, 0, 1, 1}},
      {"free UV corners", true, false, {0.25f, 0.75f, 0.25f, 0.75f}, {0.5f, 0.5f, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* raw = reinterpret_cast<uint8_t*>(tvGui_Object(kSprite));
    raw[imgfield::kDrawMode] = 2;
    raw[imgfield::kNineSlice] = c.nine;
    raw[imgfield::kFreeUv] = c.freeUv;
    for (int k = 0; k < 4; ++k) {
      memcpy(raw + imgfield::kCornerUvs + 8 * k, &c.u2[k], 4);
      memcpy(raw + imgfield::kCornerUvs + 8 * k + 4, &c.v2[k], 4);
    }
    tvRCache_BuildObject(kSprite);
    const int32_t slot = tvObj_GetCacheSlot(kSprite);
    ASSERT_GE(slot, 0);
    const MeshBuffer& m = tvRCache.slots[slot].mesh;
    const auto* v = static_cast<const RCacheVertex*>(m.vertices);
    ASSERT_GE(m.vertexCount, 4);
    const int32_t quads = m.vertexCount / 4;
    EXPECT_EQ(quads, c.nine ? 9 : 1);
    // The quad's outer corners: first cell's top-left, last cell's bottom-right, and so on.
    const RCacheVertex* corner[4] = {&v[0], &v[4 * (c.nine ? 2 : 0) + 1], &v[4 * (c.nine ? 6 : 0) + 2],
                                     &v[m.vertexCount - 1]};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(corner[k]->u2, c.u2[k], 1e-5) << "corner " << k;
      EXPECT_NEAR(corner[k]->v2, c.v2[k], 1e-5) << "corner " << k;
    }
    if (c.nine) {
      // The first cell's inner corner sits a border (4 of 64) into the map.
      EXPECT_NEAR(v[3].u2, 4.0f / 64, 1e-5);
      EXPECT_NEAR(v[3].v2, 4.0f / 64, 1e-5);
    }
    tvRCache_ReleaseAll();
  }
}

TEST_F(Sprites, FreeQuadKeepsItsCorners) {
  const float corners[8] = {0, 0, 40, 4, 10, 30, 52, 24};
  std::vector<RCacheVertex> v = Build(corners, false);
  ASSERT_EQ(v.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(v[k].x, corners[2 * k]) << "corner " << k;
    EXPECT_FLOAT_EQ(v[k].y, corners[2 * k + 1]) << "corner " << k;
  }
}

TEST_F(Sprites, NineSliceOnAFreeQuadInsetsParallelToEachEdge) {
  struct Case {
    const char* what;
    float corners[8];
    int32_t quads;
  } cases[] = {
      {"slanted quad", {0, 0, 40, 4, 10, 30, 52, 24}, 9},
      {"rectangle as a free quad", {8, 8, 48, 8, 8, 40, 48, 40}, 9},
      {"too short for two borders: no middle row", {0, 0, 40, 0, 0, 6, 40, 6}, 6},
  };
  for (const Case& c : cases) {
    std::vector<RCacheVertex> v = Build(c.corners, true);
    EXPECT_EQ(tvRCache_SpriteQuadCount(kSprite), c.quads) << c.what;
    ASSERT_EQ(v.size(), 4u * c.quads) << c.what;
    const float* tl = c.corners;
    const float *tr = c.corners + 2, *bl = c.corners + 4, *br = c.corners + 6;
    // The grid's outer corners are the free corners.
    EXPECT_NEAR(v[0].x, tl[0], 1e-4) << c.what;
    EXPECT_NEAR(v[0].y, tl[1], 1e-4) << c.what;
    EXPECT_NEAR(v.back().x, br[0], 1e-4) << c.what;
    EXPECT_NEAR(v.back().y, br[1], 1e-4) << c.what;
    // The first cell's inner corner lies a border from the left and the top edge (half
    // the side when the side is too short).
    float border = c.quads == 9 ? 4.0f : 3.0f;
    EXPECT_NEAR(LineDistance(tl, bl, v[3].x, v[3].y), 4.0f, 1e-3) << c.what;
    EXPECT_NEAR(LineDistance(tl, tr, v[3].x, v[3].y), border, 1e-3) << c.what;
    // The last cell's inner corner, a border from the right and the bottom edge.
    const RCacheVertex& last = v[v.size() - 4];
    EXPECT_NEAR(LineDistance(tr, br, last.x, last.y), 4.0f, 1e-3) << c.what;
    EXPECT_NEAR(LineDistance(bl, br, last.x, last.y), border, 1e-3) << c.what;
  }
}

}  // namespace
}  // namespace rendertest
