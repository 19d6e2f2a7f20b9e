/*
 * Drives the global render state through its setters and gatherers and reads the results straight
 * out of tvRenderState. The fixture loads a small object tree whose ids follow the order of the
 * Add calls, and the tests then write layers and lights into the objects' raw bytes. Gathering
 * effects and setting lights both remember their last input and skip a repeat, so a test that
 * changes object bytes first passes an empty input to force fresh work. Because the state and its
 * switches are global, SetUp puts them back before each test.
 */
#include "engine/maths.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/rstate.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// 0 root
//   1..17 layered materials (17 chained holders: 1 -> 2 -> ... -> 17)
//   18 image using holder 1
//   19 image using holder 1 too
//   20 directional light, 21..25 point lights, 26 ambient light, 27 hidden point light
//   28 transform node at (100, 200, 300), turned a quarter about y
//     29 light under it
constexpr int32_t kHolders = 17, kImageA = 18, kImageB = 19, kDirLight = 20, kPoint0 = 21, kAmbient = 26,
                  kHiddenLight = 27, kLightNode = 28, kPlacedLight = 29;

// The helpers below address fields by byte offset from the start of the object, so they depend on
// the record layout staying as it is.
uint8_t* Raw(int32_t id) { return reinterpret_cast<uint8_t*>(tvGui_Object(id)); }
void PutI(int32_t id, uint32_t at, int32_t v) { memcpy(Raw(id) + at, &v, 4); }
void PutF(int32_t id, uint32_t at, float v) { memcpy(Raw(id) + at, &v, 4); }

// Layer n of holder id: type, enabled and its colour and parameters.
void Layer(int32_t id, int32_t n, int32_t type, const float (&rec)[7]) {
  // Type and enabled word sit in 8-byte pairs from 56, and the parameters in 32-byte records from
  // 120. For layer 2 that is 72, 76 and 184. The seven floats fill 28 of the 32 bytes; the last
  // four are left alone.
  PutI(id, 56 + 8 * n, type);
  PutI(id, 60 + 8 * n, 1);
  for (int32_t k = 0; k < 7; ++k) PutF(id, 120 + 32 * n + 4 * k, rec[k]);
}

// Kinds are 0 ambient, 1 directional and 2 point. Colours are 0x00RRGGBB, and start and end are
// the distances between which an attenuated light fades.
void Light(int32_t id, int kind, uint32_t colour, uint32_t specular, float start, float end, bool attenuate) {
  Raw(id)[56] = static_cast<uint8_t>(kind);
  PutI(id, 60, static_cast<int32_t>(colour));
  PutI(id, 64, static_cast<int32_t>(specular));
  PutF(id, 76, start);
  PutF(id, 80, end);
  Raw(id)[84] = attenuate ? 1 : 0;
}

class RState : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    // Ids are handed out in the order of these calls, so adding an object in between shifts the
    // constants above.
    d.Add(1, -1);
    for (int32_t i = 0; i < kHolders; ++i) d.Add(kObjMaterial, 0);
    d.Add(3, 0);
    d.Add(3, 0);
    for (int32_t i = 0; i < 8; ++i) d.Add(kObjLight, 0);
    d.Add(kObjTransform, 0);
    d.Set(kLightNode, "x", 100.0f);
    d.Set(kLightNode, "y", 200.0f);
    d.Set(kLightNode, "z", 300.0f);
    d.Set(kLightNode, "rotY", 90.0f);
    d.Add(kObjLight, kLightNode);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_CreateTreePool();
    tvObj_PropagateShown(0, 1, 0);
    tvObj_BuildTypeLists();
    // Written after the shown flags were propagated, so that pass does not run over it.
    Raw(kHiddenLight)[42] = 0;
    for (int32_t h = 1; h <= kHolders; ++h) {
      // The holders are chained by hand once the type lists are built; -1 ends the chain at holder
      // 17.
      tvGui_Object(h)->sameTypeLink = h < kHolders ? h + 1 : -1;
      // A test then sees just the layers it turns on itself through Layer.
      for (int32_t n = 0; n < 8; ++n) PutI(h, 60 + 8 * n, 0);  // every layer off
    }
    tvGui_Object(kImageA)->materialLink = 1;
    tvGui_Object(kImageB)->materialLink = 1;
    // A test may have set fogOff or keepApplied, which would otherwise carry over into the next
    // one.
    tvRenderSwitches = RenderSwitches{};
    tvRender_InitState();
    tvRender_ResetFrameState();
  }
};

TEST_F(RState, UnitSettersPackIdFilterAndClamps) {
  tvRender_SetTexture(3, 0x4005);
  tvRender_SetTexFilter(3, 1);
  tvRender_SetClampU(3, 1);
  tvRender_SetClampV(3, 1);
  EXPECT_EQ(tvRenderState.units[3].slot, 0x4005);
  // The two clamps share the low two bits and the filter starts at bit 2: 1 << 2 | 3 = 7.
  EXPECT_EQ(tvRenderState.units[3].flags, 1u << 2 | 3u);
  tvRender_SetClampU(3, 0);
  // Changing one field must leave its neighbours in the word alone: V stays clamped while U and
  // the filter change.
  tvRender_SetTexFilter(3, 6);
  EXPECT_EQ(tvRender_GetTexFilter(tvRenderState.units, 3), 6);
  EXPECT_EQ(tvRender_GetClampU(tvRenderState.units, 3), 0);
  EXPECT_EQ(tvRender_GetClampV(tvRenderState.units, 3), 1);
  tvRender_SetTexture(2, -1);
  EXPECT_EQ(tvRenderState.units[2].slot, tvRender_DefaultTextureId());
  EXPECT_EQ(tvRenderState.units[2].flags, 0);
}

TEST_F(RState, NamesAndDrawModes) {
  struct Case {
    const char* text;
    // Names match in any letter case. Numbers count up to 8 for a blend mode and up to 1 for a
    // switch, and everything else gives 0, so "2" is blend mode 2 but off.
    int32_t blend, onOff;
  } cases[] = {{"Additive", 2, 0}, {"aDDitive", 2, 0}, {"Lightmap", 7, 0}, {"9", 0, 0}, {"8", 8, 0},
               {"on", 0, 1},       {"OFF", 0, 0},      {"1", 1, 1},         {"2", 2, 0}, {"junk", 0, 0},
               {"-3", 0, 0},       {"-1", 0, 0}};  // negative numbers are out of range too
  for (const Case& c : cases) {
    EXPECT_EQ(tvRender_BlendModeFromName(c.text), c.blend) << c.text;
    EXPECT_EQ(tvRender_OnOffFromName(c.text), c.onOff) << c.text;
  }
  const int32_t kinds[] = {2, 5, 4, 11, 12, 13, 14, 2, 2};
  for (int32_t m = 0; m < 9; ++m) EXPECT_EQ(tvRender_ShaderKindForDrawMode(m), kinds[m]) << m;
}

TEST_F(RState, InitAndFrameResetMakeEveryFieldDifferButLeaveNothingToApply) {
  const RenderApplied& a = tvRenderState.applied;
  // 0xFF and -1 stand for values no draw asks for, so the first comparison with a wanted state
  // finds a difference.
  EXPECT_EQ(a.blend, 0xFF);
  EXPECT_EQ(a.units[0].slot, -1);
  // Relies on the bytes ahead of program being dirty flags and nothing else; a member of another
  // sort placed there would be checked as a flag too.
  for (size_t i = 0; i < offsetof(RenderApplied, program); ++i)
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&a)[i], 0) << "dirty flag " << i;
  // Neither an object id nor the -1 that means no holder, so the first gather cannot be mistaken
  // for a repeat.
  EXPECT_EQ(tvRenderState.effectHolder, -999);
  EXPECT_EQ(tvRenderState.lightMaterial[12], 1.0f);
  EXPECT_EQ(tvRenderState.material2[17], 10.0f);
  EXPECT_EQ(tvRenderState.material2[21], 4.0f);
  EXPECT_EQ(tvRenderState.material2[33], 1.0f);
  tvRenderSwitches.keepApplied = 1.0f;
  tvRenderState.applied.blend = 3;
  tvRender_ResetFrameState();
  EXPECT_EQ(tvRenderState.applied.blend, 3);
}

// The colours a draw left behind do not reach the next frame's first draw: highlight and
// range colour go back to none, the multiply colour to white, also with the state kept.
TEST_F(RState, FrameResetReturnsTheMaterialColoursToNeutral) {
  struct Case {
    const char* what;
    float keepApplied;
  } cases[] = {{"applied state refilled", 0.0f}, {"applied state kept", 1.0f}};
  for (const Case& c : cases) {
    tvRenderSwitches.keepApplied = c.keepApplied;
    RenderState& rs = tvRenderState;
    // Start values that differ from both neutral colours, so a reset that skips one of them shows.
    for (int32_t k = 0; k < 4; ++k) rs.highlight[k] = rs.rangeCol[k] = 0.5f, rs.mulCol[k] = 0.25f;
    rs.modelDrawWord = 7;
    tvRender_ResetFrameState();
    EXPECT_EQ(std::vector<float>(rs.highlight, rs.highlight + 4), std::vector<float>(4, 0.0f)) << c.what;
    EXPECT_EQ(std::vector<float>(rs.rangeCol, rs.rangeCol + 4), std::vector<float>(4, 0.0f)) << c.what;
    EXPECT_EQ(std::vector<float>(rs.mulCol, rs.mulCol + 4), std::vector<float>(4, 1.0f)) << c.what;
    EXPECT_EQ(rs.modelDrawWord, 0) << c.what;
  }
}

// The 2D projection maps the box's corners to the clip cube's, starts as identity and
// survives the frame reset; an empty extent changes nothing.
TEST_F(RState, OrthoProjectionMapsItsBoxAndRefusesEmptyExtents) {
  // Points into the live state, so later calls change what m shows.
  const float* m = tvRenderState.projection2d;
  EXPECT_EQ(m[0] + m[5] + m[10] + m[15], 4.0f);
  // Bottom is 960 and top is 0, so y runs downwards as on a canvas: 0 maps to 1 and 960 to -1.
  tvRender_SetOrtho(0, 640, 960, 0, -5000, 5000);
  tvRender_ResetFrameState();
  // Takes the point as a row vector, with the translation in elements 12 to 14.
  auto apply = [m](float x, float y, float z) {
    return std::vector<float>{x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                              x * m[2] + y * m[6] + z * m[10] + m[14]};
  };
  EXPECT_EQ(apply(0, 0, -5000), (std::vector<float>{-1, 1, 1}));
  EXPECT_EQ(apply(640, 960, 5000), (std::vector<float>{1, -1, -1}));
  EXPECT_EQ(apply(320, 480, 0), (std::vector<float>{0, 0, 0}));
  // A copy is needed here, as m itself would follow any change and compare equal to itself.
  const std::vector<float> before(m, m + 16);
  // Each set has one extent of zero length, in x, y and z in turn, which the projection would have
  // to divide by.
  for (auto extent : {std::vector<float>{5, 5, 0, 1, 0, 1}, std::vector<float>{0, 1, 2, 2, 0, 1},
                      std::vector<float>{0, 1, 0, 1, 3, 3}}) {
    tvRender_SetOrtho(extent[0], extent[1], extent[2], extent[3], extent[4], extent[5]);
    EXPECT_EQ(std::vector<float>(m, m + 16), before);
  }
}

TEST_F(RState, EffectsMergeMultipliesAndSkipNeutralLayers) {
  Layer(1, 0, 1, {0.5f, 1, 1, 1, 0, 0, 0});
  Layer(1, 1, 1, {1, 0.5f, 1, 0.5f, 0, 0, 0});   // merges into the first
  Layer(1, 2, 1, {1, 1, 1, 1, 0, 0, 0});          // neutral: nothing
  Layer(1, 3, 2, {0.1f, 0.2f, 0.3f, 1, 0, 0, 0}); // add
  Layer(1, 4, 1, {0.25f, 1, 1, 1, 0, 0, 0});     // new multiply after the add
  Layer(1, 5, 5, {9, 9, 9, 0.7f, 0, 0.5f, 0});    // colorize: hue 0.5 is cyan
  Layer(1, 6, 9, {1, 1, 1, 1, 10, 0, 30});        // fog: p2 = 1 / (30 - 10)
  Layer(1, 7, 9, {1, 1, 1, 1, 10, 0, 10});        // fog with no depth range
  tvRender_GatherEffects(kImageA);
  const RenderState& rs = tvRenderState;
  ASSERT_EQ(rs.effectCount, 6);
  // One hex digit per effect, the first in the lowest: multiply 1, add 2, multiply 1, colorize 5,
  // fog 9, fog 9.
  EXPECT_EQ(rs.effectMask, 0x995121u);
  // Layers 0 and 1 multiplied channel by channel: 0.5 * 1, 1 * 0.5 and, for alpha, 1 * 0.5.
  EXPECT_FLOAT_EQ(rs.effects[0][0], 0.5f);
  EXPECT_FLOAT_EQ(rs.effects[0][1], 0.5f);
  EXPECT_FLOAT_EQ(rs.effects[0][3], 0.5f);
  EXPECT_FLOAT_EQ(rs.effects[2][0], 0.25f);
  // The colour comes from the hue, not from the three 9s in the layer; the layer's alpha of 0.7 is
  // kept.
  EXPECT_FLOAT_EQ(rs.effects[3][0], 0.0f);
  EXPECT_FLOAT_EQ(rs.effects[3][1], 1.0f);
  EXPECT_FLOAT_EQ(rs.effects[3][2], 1.0f);
  EXPECT_FLOAT_EQ(rs.effects[3][3], 0.7f);
  EXPECT_FLOAT_EQ(rs.effects[4][5], 1.0f / 20.0f);
  // Start and end are both 10, so the factor is set to 0 instead of 1 / 0.
  EXPECT_EQ(rs.effects[5][5], 0.0f);

  // Same holder: nothing is gathered again, even after the state was changed.
  tvRenderState.effectCount = 1;
  // Image B reaches the same holder 1, so the altered count of 1 survives as proof that no gather
  // ran.
  tvRender_GatherEffects(kImageB);
  EXPECT_EQ(tvRenderState.effectCount, 1);
  tvRender_GatherEffects(-1);
  EXPECT_EQ(tvRenderState.effectCount, 0);
  EXPECT_EQ(tvRenderState.effectHolder, -1);

  tvRenderSwitches.fogOff = 1.0f;
  // The gather with -1 made the state forget holder 1, so this one runs again and meets the
  // switch: both fogs drop out, 6 - 2 = 4.
  tvRender_GatherEffects(kImageA);
  EXPECT_EQ(tvRenderState.effectCount, 4);
}

TEST_F(RState, EffectChainStopsAtSixteenHoldersAndEightEffects) {
  // Add layers are not merged, and each red value names its holder, so the last effect kept must
  // come from holder 8.
  for (int32_t h = 1; h <= kHolders; ++h) Layer(h, 0, 2, {static_cast<float>(h), 0, 0, 1, 0, 0, 0});
  tvRender_GatherEffects(kImageA);
  EXPECT_EQ(tvRenderState.effectCount, 8);
  EXPECT_FLOAT_EQ(tvRenderState.effects[7][0], 8.0f);

  // Offset 60 is the enabled word of layer 0, the one layer used above.
  for (int32_t h = 1; h <= kHolders; ++h) PutI(h, 60, 0);
  Layer(kHolders, 0, 3, {1, 1, 1, 1, 0, 0, 0});  // only on the 17th holder: out of reach
  // Without this the next gather would take holder 1 for a repeat and keep the eight effects.
  tvRender_GatherEffects(-1);
  tvRender_GatherEffects(kImageA);
  EXPECT_EQ(tvRenderState.effectCount, 0);
}

TEST_F(RState, LightsFillDirectionalFirstThenPoints) {
  Light(kDirLight, 1, 0x00FF0000, 0, 0, 0, false);
  for (int32_t i = 0; i < 5; ++i) Light(kPoint0 + i, 2, 0x0000FF00, 0x00FFFFFF, 10, 110, true);
  Light(kAmbient, 0, 0x00404040, 0, 0, 0, false);
  tvRenderState.defaultLightIntensity = 50.0f;
  tvRenderState.defaultLightColour[0] = 1.0f;
  tvRenderState.defaultLightRange[0] = 0.0f;
  tvRenderState.defaultLightRange[1] = 100.0f;
  // -999 asks for the default light. The directional light stands late in the list on purpose, to
  // show that it is still placed first.
  const int32_t ids[] = {kPoint0, -999, kAmbient, kHiddenLight, kDirLight, kPoint0 + 1, kPoint0 + 2, kPoint0 + 3};
  int32_t version = tvRenderState.lightVersion;
  tvRender_SetLights(8, ids);
  const LightBlock& b = tvRenderState.lights;
  EXPECT_EQ(tvRenderState.lightVersion, version + 1);
  // The ambient light goes into its own colour and takes no place. The directional light and the
  // first three points fill the four places, and the remaining points are dropped.
  EXPECT_EQ(b.count, 4.0f);
  // The block numbers its kinds differently from the objects: 0 is directional and 1 is point.
  EXPECT_EQ((std::vector<int32_t>(b.kinds, b.kinds + 4)), (std::vector<int32_t>{0, 1, 1, 1}));
  EXPECT_FLOAT_EQ(b.lights[0].diffuse[0], 1.0f);
  EXPECT_EQ(b.lights[0].diffuse[3], 0.0f);
  EXPECT_FLOAT_EQ(b.lights[0].direction[2], 1.0f);  // (0, 0, 1) through the identity
  EXPECT_FLOAT_EQ(b.lights[1].diffuse[1], 1.0f);
  // The slope is -1 / (110 - 10) and the constant 1.1, so distance 10 gives 1.1 - 0.1 = 1.
  EXPECT_FLOAT_EQ(b.lights[1].attenSlope, -0.01f);   // 1 at 10, 0 at 110
  EXPECT_FLOAT_EQ(b.lights[1].attenConstant + b.lights[1].attenSlope * 10.0f, 1.0f);
  // Points keep their order in the list, so the default light, second there, follows kPoint0.
  EXPECT_FLOAT_EQ(b.lights[2].diffuse[0], 0.5f);    // the default light at 50 percent
  EXPECT_FLOAT_EQ(b.ambient[0], 64.0f / 255.0f);
  EXPECT_EQ(b.ambient[3], 1.0f);

  tvRender_SetLights(8, ids);
  // The same list again leaves the version alone; it moves on when the lights differ.
  EXPECT_EQ(tvRenderState.lightVersion, version + 1);
  tvRender_SetLights(0, ids);
  EXPECT_EQ(tvRenderState.lightVersion, version + 2);
  EXPECT_EQ(tvRenderState.lights.count, 0.0f);
}

// A light is placed by its frame node: a point light takes the node's position, a
// directional light shines along the node's turned z axis.
TEST_F(RState, LightsTakeTheirFrameNodesPlace) {
  struct Case {
    const char* what;
    int kind;
    float position[3], direction[3];
  } cases[] = {
      {"point light", 2, {100, 200, 300}, {0, 1, 0}},
      {"directional light", 1, {0, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Light(kPlacedLight, c.kind, 0x00FFFFFF, 0, 0, 0, false);
    // Both cases pass the same id with different bytes behind it; emptying the list first keeps
    // the second call from being skipped as a repeat.
    tvRender_SetLights(0, nullptr);
    tvRender_SetLights(1, &kPlacedLight);
    const LightRecord& r = tvRenderState.lights.lights[0];
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(r.position[k], c.position[k], 1e-3f) << k;
      EXPECT_NEAR(r.direction[k], c.direction[k], 1e-5f) << k;
    }
  }
}

TEST_F(RState, PointLightRangesNeverDivideByZero) {
  struct Case {
    const char* what;
    float start, end;
    bool attenuate;
    // Constant 1 with slope 0 means full strength at every distance. A light without a range gets
    // an end of 1000.
    float constant, slope, rangeEnd;
  } cases[] = {
      {"no range: full strength everywhere", 0, 0, true, 1, 0, 1000},
      {"start equals end", 50, 50, true, 1, 0, 50},
      {"attenuation off", 10, 20, false, 1, 0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Light(kPoint0, 2, 0x00FFFFFF, 0, c.start, c.end, c.attenuate);
    // The id stays the same from case to case, so the list is emptied first here too.
    tvRender_SetLights(0, nullptr);
    tvRender_SetLights(1, &kPoint0);
    const LightRecord& r = tvRenderState.lights.lights[0];
    EXPECT_EQ(r.attenConstant, c.constant);
    EXPECT_EQ(r.attenSlope, c.slope);
    EXPECT_EQ(r.rangeEnd, c.rangeEnd);
  }
  // The default light takes its range from the state and not from an object, so equal ends are
  // tried there separately.
  tvRenderState.defaultLightRange[0] = tvRenderState.defaultLightRange[1] = 5.0f;
  const int32_t def = -999;
  tvRender_SetLights(1, &def);
  EXPECT_EQ(tvRenderState.lights.lights[0].attenConstant, 1.0f);
  EXPECT_EQ(tvRenderState.lights.lights[0].attenSlope, 0.0f);
}

TEST_F(RState, LightListSwitchesOnlyOnANewList) {
  Light(kPoint0, 2, 0x00FFFFFF, 0, 0, 0, false);
  LightList a{{kPoint0}, 1}, b{{kDirLight}, 1};
  // Starts zeroed, with no current list, so the first use already counts as a switch: a, a, b
  // gives two switches and one repeat.
  LightListContext ctx{};
  tvRender_UseLightList(&ctx, &a);
  tvRender_UseLightList(&ctx, &a);
  tvRender_UseLightList(&ctx, &b);
  EXPECT_EQ(ctx.switches, 2);
  EXPECT_EQ(ctx.repeats, 1);
}

}  // namespace
