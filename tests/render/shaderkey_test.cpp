/*
 * Checks how the global render state is packed into the six-word shader key, and how that key
 * selects a program. The packing tests write straight into the state, switch, view and slot
 * globals, pack a fresh key and read single bit fields back. The cache tests need a GL context and
 * compare the table indices that lookups return. The shader kind decides much of the result: kind
 * 9 reads the material bytes, while the GUI kinds ignore them and bring their own vertex
 * attributes.
 */
#include "glfixture.h"

#include "render/gl.h"
#include "render/rstate.h"
#include "render/shader.h"
#include "testkit/logcapture.h"

#include <cstring>

namespace rendertest {
namespace {

ShaderKey Pack() {
  ShaderKey k;
  tvShader_PackKey(&k);
  return k;
}
// Packs anew on each call, so a change to the globals between two checks is seen. A failing check
// therefore points at the state of that moment.
uint32_t Field(int32_t start, int32_t width) { return tvShaderKey_GetBits(Pack(), start, width); }

class ShaderKeyPack : public ::testing::Test {
 protected:
  // The globals outlive a test, so each is put back to its default. Kind 9 is chosen last because
  // the material rows would read almost nothing under another kind.
  void SetUp() override {
    tvRenderSwitches = RenderSwitches{};
    tvRenderView = RenderViewInputs{};
    tvRenderSlots = RenderSlots{};
    tvRender_InitState();
    for (float& c : tvRenderState.mulCol) c = 1.0f;
    tvRender_SetShaderKind(9);
  }
};

TEST_F(ShaderKeyPack, EachMaterialFieldLandsInItsBits) {
  // Values too wide for a field are clamped, not masked: 9 in two bits gives 3 where masking would
  // give 1, and 20 in four bits gives 15 instead of 4. Bytes 12 and 35 each feed two places: 5 in
  // byte 12 gives 3 at bit 128 and also sets bit 160.
  struct Case {
    int32_t byte;
    uint8_t value;
    int32_t start, width;
    uint32_t want;
    bool version2;
  } cases[] = {
      {20, 1, 0, 1, 1, false},   {0, 2, 1, 1, 1, false},    {7, 1, 2, 2, 3, false},    {2, 1, 4, 1, 1, false},
      {4, 1, 5, 1, 1, false},    {3, 1, 6, 1, 1, false},    {5, 1, 7, 1, 1, false},    {37, 9, 8, 2, 3, true},
      {38, 2, 10, 2, 2, true},   {8, 7, 12, 2, 3, false},   {9, 1, 14, 2, 1, false},   {39, 2, 16, 2, 2, false},
      {1, 3, 18, 2, 3, false},   {6, 1, 20, 1, 1, false},   {40, 1, 21, 1, 1, false},  {36, 1, 22, 1, 1, true},
      {11, 1, 23, 1, 1, false},  {25, 1, 67, 1, 1, false},  {22, 20, 68, 4, 15, false}, {23, 1, 76, 1, 1, false},
      {21, 1, 77, 1, 1, false},  {12, 5, 128, 2, 3, false}, {18, 2, 140, 2, 2, false}, {26, 1, 144, 2, 1, false},
      {32, 3, 142, 2, 3, true},  {35, 1, 150, 2, 1, true},  {63, 1, 157, 1, 1, true},  {12, 5, 160, 1, 1, true},
      {35, 4, 168, 1, 1, true},  {47, 2, 182, 2, 2, true},  {83, 1, 187, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("material byte " + std::to_string(c.byte) + " at bit " + std::to_string(c.start));
    // Clearing the bytes also clears byte 28, the version, so the first check of a version 2 row
    // runs without it.
    memset(tvRenderState.materialBytes, 0, sizeof tvRenderState.materialBytes);
    tvRenderState.materialBytes[c.byte] = c.value;
    if (c.version2) {
      EXPECT_EQ(Field(c.start, c.width), 0u) << "filled without version 2";
      tvRenderState.materialBytes[28] = 1;
    }
    EXPECT_EQ(Field(c.start, c.width), c.want);
    // Another shader kind reads none of it (the alpha test is read for every kind).
    tvRender_SetShaderKind(2);
    // Byte 11, the alpha test, is the one exception in the table: it keeps its bit under kind 2.
    EXPECT_EQ(Field(c.start, c.width), c.byte == 11 ? 1u : 0u);
    tvRender_SetShaderKind(9);
  }
  // Reads the state the last row left behind, with bytes 28 and 83 both 1.
  EXPECT_EQ(Field(66, 1), 1u);
  // 7 is clamped to 3 in the two version bits.
  tvRenderState.materialBytes[28] = 7;
  EXPECT_EQ(Field(64, 2), 3u);
}

TEST_F(ShaderKeyPack, StateAndSwitchFields) {
  RenderState& rs = tvRenderState;
  // The setters are lambdas without captures, which convert to plain function pointers, so they
  // must work on the globals directly. In the grass rows bit 0 of the result is key bit 79:
  // 0b00101 means bits 79 and 81. The effects row reads all of word 3, a width of 32, for which a
  // mask made by shifting a 32-bit 1 would be undefined.
  struct Case {
    const char* what;
    void (*set)();
    int32_t start, width;
    uint32_t want;
  } cases[] = {
      {"overlay 3 always", [] { tvRenderState.overlayModes[3] = 2, tvRenderSwitches.overlay[3] = 1; }, 30, 2, 2},
      {"overlay 0 needs set-up 4 or 5", [] { tvRenderState.overlayModes[0] = 1, tvRenderSwitches.overlay[0] = 1; },
       24, 2, 0},
      {"overlay 0 with set-up 5",
       [] { tvRenderState.overlayModes[0] = 1, tvRenderSwitches.overlay[0] = 5, tvRenderState.overlaySetup = 5; },
       24, 2, 3},
      {"overlay switch off", [] { tvRenderState.overlayModes[3] = 2; }, 30, 2, 0},
      {"grass shader", [] { tvRenderState.grassMode = 1, tvRenderState.grassGreen = 1; }, 79, 5, 0b00101},
      {"grass switches without the shader", [] { tvRenderState.grassMode = 2, tvRenderState.clipBall = 1; }, 79, 5,
       0b01000},
      {"grass fields need a grass mode", [] { tvRenderState.grassBlend = 1; }, 79, 5, 0},
      {"rotated reflection view", [] { tvRenderView.rotateReflection = 1; }, 84, 1, 1},
      {"wind without amount or slot", [] { tvRenderSwitches.wind = 1; }, 85, 1, 0},
      {"wind inside a render slot", [] { tvRenderSwitches.wind = 1, tvRenderSlots.current = 3; }, 85, 1, 1},
      {"green fresnel", [] { tvRenderSwitches.greenFresnel = 1, tvRenderState.materialBytes[24] = 1; }, 86, 1, 1},
      {"scroll", [] { tvRenderState.materialParams[17] = 1.5f; }, 87, 1, 1},
      {"fast shader", [] { tvRenderSwitches.fastShader = 1; }, 74, 1, 1},
      {"new overlay", [] { tvRenderSwitches.newOverlay = 1; }, 78, 1, 1},
      {"kill world space", [] { tvRenderSwitches.killWorldSpace = 1; }, 191, 1, 1},
      {"attribute flags clamp", [] { tvRenderState.attribFlags = 0xFFFF; }, 32, 12, 4095},
      {"highlight", [] { tvRenderState.highlight[3] = 0.5f; }, 73, 1, 1},
      {"multiply colour", [] { tvRenderState.mulCol[2] = 0.5f; }, 72, 1, 1},
      {"effects", [] { tvRenderState.effectMask = 0x951; }, 96, 32, 0x951},
      {"kind", [] {}, 90, 6, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework runs SetUp once for the whole test, so it is called again here; otherwise each
    // row would inherit the settings of those before it.
    SetUp();
    c.set();
    EXPECT_EQ(Field(c.start, c.width), c.want);
  }
  (void)rs;
}

TEST_F(ShaderKeyPack, LightFields) {
  EXPECT_EQ(Pack().w[1] >> 16, 0u);
  LightBlock& b = tvRenderState.lights;
  // A count of 2 switches on the lowest two bits at 48. Light 1 alone has a specular colour and
  // kind 1, so the fields at 52 and 56 both read 0b0010.
  b.count = 2;
  b.kinds[1] = 1;
  b.lights[1].specular[1] = 0.5f;
  EXPECT_EQ(Field(48, 4), 0b0011u);
  EXPECT_EQ(Field(52, 4), 0b0010u);
  EXPECT_EQ(Field(56, 4), 0b0010u);
  EXPECT_EQ(Field(60, 4), 2u);
}

// The state offers 0x3FF, but the key takes a fixed set for each kind. 0x131 differs from 0x111 by
// 0x20, which is key bit 37. Kind 18 asks for no attributes. Material byte 0 would set bit 1 under
// kind 9 and must not do so here.
TEST_F(ShaderKeyPack, GuiKindsTakeAttributesFromTheirKind) {
  const int32_t kinds[] = {1, 2, 3, 4, 8, 11, 16, 17, 18};
  const uint32_t want[] = {0x111, 0x111, 0x131, 0x131, 0x131, 0x111, 0x131, 0x131, 0};
  tvRenderState.attribFlags = 0x3FF;
  tvRenderState.materialBytes[0] = 1;
  for (size_t i = 0; i < std::size(kinds); ++i) {
    tvRender_SetShaderKind(kinds[i]);
    EXPECT_EQ(Field(32, 12), want[i]) << "kind " << kinds[i];
    EXPECT_EQ(Field(1, 1), 0u);
  }
}

TEST(ShaderKeyBits, CrossingFieldIsReportedAndReadFromItsFirstWord) {
  testkit::LogCapture log;
  ShaderKey k{{0xC0000000u, 0xFu, 0, 0, 0, 0}};
  // Bits 30 and 31 of word 0 give 3. Joining in the low bits of word 1 would have given 15.
  EXPECT_EQ(tvShaderKey_GetBits(k, 30, 4), 3u);
  EXPECT_TRUE(log.Contains("Ugh boundary exception"));
  uint32_t w[6] = {};
  // The order is value, start, width. 9 is clamped to 3 and lands at bit 60 - 32 = 28 of word 1.
  tvShaderKey_PutBits(w, 9, 60, 2);
  EXPECT_EQ(w[1], 3u << 28);
}

class ProgramCache : public GlTest {};

TEST_F(ProgramCache, SameKeySameProgramAndKindNineBytesIgnoredElsewhere) {
  tvRender_InitState();
  for (float& c : tvRenderState.mulCol) c = 1.0f;
  tvRender_SetShaderKind(2);
  int32_t a = tvShader_SelectProgram();
  ASSERT_GE(a, 3);
  tvRenderState.materialBytes[7] = 1;
  // Byte 7 belongs to kind 9, so under kind 2 the key, and with it the program, stays the same.
  EXPECT_EQ(tvShader_SelectProgram(), a);
  tvRender_SetShaderKind(5);
  int32_t b = tvShader_SelectProgram();
  EXPECT_NE(b, a);
  // The same key written out by hand: attributes 0x111 in word 1 and kind 2 at bit 90, which is
  // bit 26 of word 2.
  EXPECT_EQ(tvShader_FindOrCompile(0, 0x111, 2u << 26, 0, 0, 0), a);
  // Six words that xor to 0 hash to bucket 0.
  uint32_t k[6] = {1, 1, 2u << 26 | 5, 2u << 26 | 5, 0x111, 0x111};
  int32_t z = tvShader_FindProgram(k);
  ASSERT_GE(z, 3);
  EXPECT_EQ(tvShaderCache.buckets[0], z);
}

TEST_F(ProgramCache, FullTableRefusesANewKeyWithALogLine) {
  testkit::LogCapture log;
  int32_t saved = tvGlShader.programCount;
  // Pretends the table is full. The key of sevens has to be new, since a key already built would
  // be found without needing an entry.
  tvGlShader.programCount = kGlPrograms;
  EXPECT_EQ(tvShader_FindOrCompile(7, 7, 7, 7, 7, 7), -1);
  EXPECT_TRUE(log.Contains("Program table full"));
  tvGlShader.programCount = saved;
  EXPECT_GE(tvShader_FindOrCompile(0, 0x111, 2u << 26, 0, 0, 0), 3);  // known keys still found
}

}  // namespace
}  // namespace rendertest
