/*
 * Sets properties of GUI records (materials, texture sets, images, clips, texts, meshes, models,
 * particle definitions, emitters) through their setters and reads the record bytes back, along
 * with redraw requests and reported error codes. The fixture loads a small GUI with one object for
 * nearly every id, over a zeroed handler state region, so button state can be poked directly as
 * words. The button face cases build on the same fixture and advance a highlight tween by the
 * elapsed time kept in the root's state. Errors and redraw requests pile up until cleared, so the
 * order of the checks within a test matters.
 */
#include "gui/appear.h"

#include "engine/doc.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "gui/button.h"
#include "gui/buttonface.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "engine/str.h"
#include "guiwriter/guiwriter.h"
#include "render/mdlobj.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

// 1 root state (word 1: the elapsed time), 2 owner button, 3 material (face), 4 texture
// slots, 5 image, 6 second image, 7 clip, 8 text, 9 second text, 10 mesh, 11 model,
// 12 particle definition, 13 emitter, 14 transform, 15 second transform.
enum : int32_t {
  // The values double as object indices, so they must follow the order of the Add calls in SetUp,
  // where the root node takes 0. Inserting an id here without the matching Add would shift the
  // later ones onto records of another type.
  kRootState = 1, kOwner, kMat, kTexSet, kImg, kImg2, kClip, kText, kText2, kMesh, kModel, kDef, kEmitter, kXf, kXf2
};

// Does no work beyond a balanced enter and leave. The tests write the handler state themselves and
// call the button functions directly.
void AppearEmpty(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

// The last number is the size of the state block in bytes: 16 gives the root four words, enough
// for the elapsed time in word 1, and 32 gives the material eight. The owner's block must hold all
// the kBtn words the face code reads.
const HandlerDecl kAppearDecls[] = {
    {kRootState, AppearEmpty, nullptr, 16},
    {kOwner, AppearEmpty, nullptr, kButtonStateWords * 4},
    {kMat, AppearEmpty, nullptr, 32},
};

class Appear : public ::testing::Test {
 protected:
  // The catalogue has to be set before the tables are installed, and the state region exists only
  // after that, so the clearing and SetElapsed come later still. The GUI is loaded before
  // visibility is propagated through it.
  void SetUp() override {
    testkit::InitEngineServices();
    tvHandler_SetCatalogue(kAppearDecls, static_cast<int32_t>(std::size(kAppearDecls)));
    tvHandler_InstallTables();
    // Shown, blocked and changed words left by an earlier test would otherwise trigger resets in
    // the face tests.
    memset(tvHandler_StateRegion(), 0, tvHandler_StateRegionBytes());
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjScript, 0);
    d.Add(kObjNode, 0);
    // Gives ids 3 to 15 in enum order, all children of the root.
    for (uint8_t t : {kObjMaterial, kObjTextureSet, kObjImage, kObjImage, kObjClip, kObjText, kObjText, kObjMesh,
                      kObjModel, kObjParticleDef, kObjEmitter, kObjTransform, kObjTransform})
      d.Add(t, 0);
    // Textures are numbered in the order added, so valid numbers are 0 and 1 and 2 is the first
    // refused. The definition text test relies on spark.png being 1. Fonts likewise run 0 to 1,
    // and the single model is 0.
    d.AddTexture("tex/a.png");
    d.AddTexture("tex/spark.png");
    d.AddFont("f0");
    d.AddFont("f1");
    d.AddModel("m0");
    d.SetText(kText, "old");
    d.SetText(kText2, "copied [b]text");
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_PropagateShown(0, 1, 0);
    // Drops any request raised while loading and showing, so that the first TakeRedraw of a test
    // reports only what the test did.
    tvFrame.redrawRequested = 0;
    // One eighth of a second is exact in binary, and three such steps make the 0.375 s fade of the
    // button face.
    SetElapsed(0.125f);
  }
  static int32_t* W(int32_t id) { return tvHandler_StateById(id); }
  // State blocks are arrays of 32-bit integers, so the float goes in by its bits; a plain
  // assignment would store 0 for 0.125.
  static void SetElapsed(float s) { W(kRootState)[1] = std::bit_cast<int32_t>(s); }
  static GuiObject* O(int32_t id) { return tvGui_Object(id); }
  // Reads float k of column n, where k from 0 to 6 stands for setters A to G. Column 7, the last
  // one, has its A at byte 344.
  static float Layer(int32_t id, uint32_t n, uint32_t k) {
    return tvObj_Field<float>(O(id), appearfield::kLayerFloats + appearfield::kLayerStride * n + 4 * k);
  }
  // The integers of neighbouring columns lie 8 bytes apart, so column 2 is read at base + 16.
  static int32_t LayerInt(int32_t id, uint32_t n, uint32_t base) { return tvObj_Field<int32_t>(O(id), base + 8 * n); }
  // Reading also clears the request, so each call answers only for what happened since the one
  // before.
  static bool TakeRedraw() {
    bool r = tvFrame.redrawRequested != 0;
    tvFrame.redrawRequested = 0;
    return r;
  }
};

TEST_F(Appear, LayerSettersWriteOnlyChangesAndRefuseColumnsFromEight) {
  testkit::ErrorCapture errors;
  // The order must stay A to G, since the loop index is also the float's place in Layer.
  void (*setters[])(int32_t, uint32_t, float) = {tvObj_SetLayerA, tvObj_SetLayerB, tvObj_SetLayerC, tvObj_SetLayerD,
                                                 tvObj_SetLayerE, tvObj_SetLayerF, tvObj_SetLayerG};
  for (uint32_t k = 0; k < 7; ++k) {
    setters[k](kMat, 7, 0.5f + static_cast<float>(k));
    EXPECT_EQ(Layer(kMat, 7, k), 0.5f + static_cast<float>(k)) << k;
    EXPECT_TRUE(TakeRedraw()) << k;
    // The same value again must leave the redraw flag alone; a setter that wrote regardless would
    // force a redraw on each call with unchanged input.
    setters[k](kMat, 7, 0.5f + static_cast<float>(k));
    EXPECT_FALSE(TakeRedraw()) << k;
  }
  EXPECT_EQ(tvObj_Field<float>(O(kMat), 344), 0.5f);  // column 7's A
  EXPECT_EQ(tvObj_GetLayerD(kMat, 7), 3.5f);
  EXPECT_TRUE(errors.Codes().empty());

  // The snapshot runs past the last column: G of column 7 ends at 344 + 28 = 372, so a stray write
  // just beyond it would be seen too.
  std::vector<uint8_t> before(376);
  memcpy(before.data(), O(kMat), before.size());
  tvObj_SetLayerA(kMat, 8, 1.0f);
  tvObj_SetLayerTex(kMat, 8, 1.0f);
  EXPECT_EQ(tvObj_GetLayerD(kMat, 8), 0.0f);
  tvObj_SetLayerTexId(kTexSet, 8, 0);
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{35, 35, 35, 35}));
  EXPECT_EQ(memcmp(before.data(), O(kMat), before.size()), 0);
  EXPECT_FALSE(TakeRedraw());
  errors.Clear();
  // The type check reports its own code, 12, where a bad column gives 35.
  tvObj_SetLayerA(kImg, 0, 1.0f);  // not a material
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{12}));
}

TEST_F(Appear, LayerIntegersTruncateAndCompareAsFloats) {
  // 2.9 is cut to 2, not rounded to 3. Setting 2.0 afterwards matches the stored 2 and asks for no
  // redraw, while -1.5 below becomes -1, towards zero.
  tvObj_SetLayerTex(kMat, 2, 2.9f);
  EXPECT_EQ(LayerInt(kMat, 2, appearfield::kLayerTex), 2);
  EXPECT_TRUE(TakeRedraw());
  tvObj_SetLayerTex(kMat, 2, 2.0f);
  EXPECT_FALSE(TakeRedraw());
  tvObj_SetLayerTex2(kMat, 2, -1.5f);
  EXPECT_EQ(LayerInt(kMat, 2, appearfield::kLayerTex2), -1);
  tvObj_SetLayerTex2(kMat, 2, 1e30f);  // saturates instead of overflowing
  EXPECT_EQ(LayerInt(kMat, 2, appearfield::kLayerTex2), INT32_MAX);
  // These bits are a quiet NaN, which has no integer value; it is stored as 0.
  tvObj_SetLayerTex2(kMat, 2, std::bit_cast<float>(0x7FC00000));
  EXPECT_EQ(LayerInt(kMat, 2, appearfield::kLayerTex2), 0);
  tvObj_SetLayerTexId(kTexSet, 3, 0x4005);  // dynamic ids pass through
  // Slots are 4 bytes apart from byte 56, so slot 3 is at 56 + 12.
  EXPECT_EQ(tvObj_Field<int16_t>(O(kTexSet), 56 + 12), 0x4005);
  tvObj_SetLayerTexId(kTexSet, 3, 99);  // no such texture: no slot
  EXPECT_EQ(tvObj_Field<int16_t>(O(kTexSet), 56 + 12), -1);
}

TEST_F(Appear, ImageClipTextMeshAndModelSettersCheckTheirValues) {
  testkit::ErrorCapture errors;
  tvObj_SetImage(kImg, 1);
  EXPECT_EQ(tvObj_GetImage(kImg), 1);
  EXPECT_TRUE(tvObj_IsChanged(O(kImg)));
  tvObj_SetImage(kImg, 2);  // beyond the two textures
  EXPECT_EQ(errors.Last(), 7);
  // A refused number leaves the previous image in place.
  EXPECT_EQ(tvObj_GetImage(kImg), 1);
  tvObj_SetImageSource(kImg, kImg2);
  tvObj_SetMaskObject(kImg, kText);  // not an image: refused
  tvObj_SetMaskMode(kImg, 3);
  EXPECT_EQ(tvObj_Field<int32_t>(O(kImg), 60), kImg2);
  EXPECT_NE(tvObj_Field<int32_t>(O(kImg), 64), kText);
  EXPECT_EQ(tvGui_Bytes(O(kImg))[101], 3);

  tvObj_SetClipW(kClip, 40.0f);
  EXPECT_TRUE(TakeRedraw());
  tvObj_SetClipW(kClip, 40.0f);
  EXPECT_FALSE(TakeRedraw());
  tvObj_SetClipMode(kClip, 2.7f);
  EXPECT_EQ(tvGui_Bytes(O(kClip))[101], 2);
  EXPECT_EQ(tvObj_Field<float>(O(kClip), 92), 40.0f);

  errors.Clear();
  // -1 is accepted as a font value and reports nothing, so the first code in the list checked
  // below comes from font 2.
  tvObj_SetFont(kText, -1);
  EXPECT_EQ(tvObj_GetFont(kText), -1);
  tvObj_SetFont(kText, 1);
  EXPECT_EQ(tvObj_GetFont(kText), 1);
  tvObj_SetFont(kText, 2);  // the font count
  // 3 and 2 are the largest values accepted for the two alignments. Each of the next two calls
  // exceeds one of them, reports 34 and leaves the stored pair as it was.
  tvObj_SetTextAlign(kText, 3, 2);
  tvObj_SetTextAlign(kText, 4, 0);
  tvObj_SetTextAlign(kText, 0, 3);
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{35, 34, 34}));
  EXPECT_EQ(tvGui_Bytes(O(kText))[162], 3);
  EXPECT_EQ(tvGui_Bytes(O(kText))[163], 2);
  tvObj_SetTextImageRef(kText, kImg);
  tvObj_SetTextWord164(kText, 77);
  EXPECT_EQ(tvObj_Field<int32_t>(O(kText), 72), kImg);
  EXPECT_EQ(tvObj_Field<int32_t>(O(kText), 164), 77);

  // A null pointer keeps the old text, whereas the empty string further down really empties it.
  tvObj_SetTextC(kText, nullptr);
  EXPECT_STREQ(tvObj_Text(O(kText)), "old");
  // The entity is decoded on the way in, so the stored text holds a bare ampersand.
  tvObj_SetTextC(kText, "new &amp; more");
  EXPECT_STREQ(tvObj_Text(O(kText)), "new & more");
  DynString s{};
  tvObj_GetTextStr(&s, kText);
  EXPECT_STREQ(tvStr_Text(&s), "new & more");
  DynString empty{};
  tvObj_SetTextStr(kText, &empty);
  EXPECT_STREQ(tvObj_Text(O(kText)), "");
  tvStr_Free(&s);

  tvObj_SetTextureRect(kMesh, 1.0f, 2.0f, 3.0f, 9);
  tvObj_SetTextureWord92(kMesh, -5);
  EXPECT_EQ(tvObj_Field<float>(O(kMesh), 88), 3.0f);
  EXPECT_EQ(tvGui_Bytes(O(kMesh))[67], 9);
  EXPECT_EQ(tvObj_Field<int32_t>(O(kMesh), 92), -5);

  errors.Clear();
  // Planted so that the clearing can be observed: setting a model must wipe this word, or
  // overrides meant for the old model would carry over to the new one.
  tvObj_SetField<int32_t>(O(kModel), 100, 0x0100);  // an override mark of the old model
  tvObj_SetModel(kModel, 0);
  EXPECT_EQ(tvObj_Field<int16_t>(O(kModel), 64), 0);
  EXPECT_EQ(tvObj_Field<int32_t>(O(kModel), 100), 0);
  tvObj_SetModel(kModel, 1);
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{35}));
  tvObj_SetModelWord76(kModel, 4);
  EXPECT_EQ(tvObj_Field<int32_t>(O(kModel), 76), 4);
}

TEST_F(Appear, CopyLookCopiesTheTypesRangesAndKeepsLinks) {
  testkit::ErrorCapture errors;
  // Text: look bytes and text, change counter raised; the text handle stays its own.
  tvObj_SetFont(kText2, 1);
  tvGui_Bytes(O(kText2))[162] = 2;
  O(kText2)->visible = 0;
  // Byte 69 is the change counter. It is a single byte and may wrap, which is why the expected
  // sums are cast back to uint8_t.
  uint8_t count = tvGui_Bytes(O(kText))[69];
  tvObj_CopyLook(kText, kText2);
  EXPECT_EQ(O(kText)->visible, 0);
  EXPECT_EQ(tvObj_GetFont(kText), 1);
  EXPECT_EQ(tvGui_Bytes(O(kText))[162], 2);
  EXPECT_STREQ(tvObj_Text(O(kText)), "copied [b]text");
  // Differing handles show that the characters were copied into the target's own string; a shared
  // handle would tie the two texts' lifetimes together.
  EXPECT_NE(tvObj_Field<uint32_t>(O(kText), 208), tvObj_Field<uint32_t>(O(kText2), 208));
  EXPECT_EQ(tvGui_Bytes(O(kText))[69], static_cast<uint8_t>(count + 2));  // the new text, then the copy
  // Onto itself: the text stays, the counter still rises.
  count = tvGui_Bytes(O(kText2))[69];
  tvObj_CopyLook(kText2, kText2);
  EXPECT_STREQ(tvObj_Text(O(kText2)), "copied [b]text");
  EXPECT_EQ(tvGui_Bytes(O(kText2))[69], static_cast<uint8_t>(count + 1));

  // Image: the source and mask links and the mask mode stay.
  tvObj_SetImage(kImg2, 1);
  tvObj_SetImageSource(kImg, kImg2);
  tvGui_Bytes(O(kImg))[101] = 5;
  tvObj_CopyLook(kImg, kImg2);
  EXPECT_EQ(tvObj_GetImage(kImg), 1);
  EXPECT_EQ(tvObj_Field<int32_t>(O(kImg), 60), kImg2);
  EXPECT_EQ(tvGui_Bytes(O(kImg))[101], 5);

  // Transform: scale copied and the redraw asked for.
  tvObj_SetField<float>(O(kXf2), 68, 3.0f);
  // Throws away requests from the setters above, so the one checked after the copy can only be its
  // own.
  TakeRedraw();
  tvObj_CopyLook(kXf, kXf2);
  EXPECT_EQ(tvObj_Field<float>(O(kXf), 68), 3.0f);
  EXPECT_TRUE(TakeRedraw());

  EXPECT_TRUE(errors.Codes().empty());
  uint8_t visible = O(kImg)->visible;
  // The two are made to differ on purpose: if the copy wrote the common fields before checking the
  // types, the image's visibility would change. The mismatch must report 25 and write nothing.
  O(kText)->visible = static_cast<uint8_t>(!visible);
  tvObj_CopyLook(kImg, kText);
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{25}));
  EXPECT_EQ(O(kImg)->visible, visible);
}

// Button faces.
class Face : public Appear {
 protected:
  // The material is both the face drawn and the control whose state is read. Each call moves the
  // tween on by one elapsed step, and f_ carries it between calls.
  void Update(int32_t highlight, bool glow = false) {
    (glow ? tvButton_UpdateFaceGlow : tvButton_UpdateFace)(kMat, kOwner, W(kMat), &f_, highlight);
  }
  FaceState f_{};
};

TEST_F(Face, ResetSetsTheLayersAndTheHighlightFadesOverItsTime) {
  // Becoming shown is what triggers the reset. The word has to be cleared again before the
  // highlight steps, or each update would start the face afresh.
  W(kMat)[kCtlBecameShown] = 1;
  Update(0);
  EXPECT_EQ(LayerInt(kMat, 0, appearfield::kLayerTex), 3);
  EXPECT_EQ(LayerInt(kMat, 1, appearfield::kLayerTex), 1);
  EXPECT_EQ(LayerInt(kMat, 1, appearfield::kLayerTex2), 1);
  EXPECT_EQ(LayerInt(kMat, 0, appearfield::kLayerTex2), 0);
  EXPECT_EQ(Layer(kMat, 0, 4), 1.0f);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Layer(kMat, 1, k), 1.0f) << k;
  EXPECT_EQ(f_.tween.duration, 0.375f);
  EXPECT_EQ(f_.tween.state, kTweenClosed);
  W(kMat)[kCtlBecameShown] = 0;

  // Highlight: on at once, kept at full while it lasts.
  Update(1);
  EXPECT_EQ(f_.tween.progress, 1.0f);
  // The colour floats are 1 + 0.25 x progress, so full highlight gives 1.25.
  EXPECT_EQ(Layer(kMat, 1, 0), 1.25f);
  Update(1);
  EXPECT_EQ(Layer(kMat, 1, 2), 1.25f);
  // Off: the tween turns in one update, then fades linearly in 0.375 s (three steps of
  // 0.125) and stays at rest.
  std::vector<float> fade;
  // The five values are 1.25, about 1.167, about 1.083, 1 and 1: the first update only reverses
  // the tween, the next three take a third off each, and the last shows that it stays closed.
  for (int i = 0; i < 5; ++i) {
    Update(0);
    fade.push_back(Layer(kMat, 1, 1));
  }
  EXPECT_EQ(fade[0], 1.25f);
  EXPECT_FLOAT_EQ(fade[1], 1.0f + 0.25f * 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(fade[2], 1.0f + 0.25f / 3.0f);
  EXPECT_EQ(fade[3], 1.0f);
  EXPECT_EQ(fade[4], 1.0f);
  EXPECT_EQ(f_.tween.state, kTweenClosed);
  EXPECT_EQ(Layer(kMat, 1, 3), 1.0f);  // the alpha is not faded
}

TEST_F(Face, BlockedOwnerRefreshesTheTexturesWithoutAReset) {
  Update(1);
  W(kOwner)[kBtnEffBlocked] = 1;  // differs from the previous blocked word
  // A marker: the refresh must bring this alpha back to 1, which tells a refresh apart from an
  // update that only moved the tween.
  tvObj_SetLayerD(kMat, 1, 0.5f);
  Update(1);
  // A blocked owner turns column 0's second texture number to 1 and its E to 0, the opposite of
  // the values an unblocked owner gets on reset.
  EXPECT_EQ(LayerInt(kMat, 0, appearfield::kLayerTex2), 1);
  EXPECT_EQ(Layer(kMat, 0, 4), 0.0f);
  EXPECT_EQ(Layer(kMat, 1, 3), 1.0f);
  EXPECT_EQ(f_.tween.state, kTweenOpen);  // the tween goes on

  // The glow has no refresh: only its reset touches the textures.
  FaceState g{};
  // The plain face writes 3 here, so a 0 that survives shows the glow left the number alone.
  tvObj_SetLayerTex(kMat, 0, 0);
  tvButton_UpdateFaceGlow(kMat, kOwner, W(kMat), &g, 0);
  EXPECT_EQ(LayerInt(kMat, 0, appearfield::kLayerTex), 0);
  // A changed owner triggers a reset just as becoming shown does; the restored alpha and the
  // tween's duration of 0.375 show that it ran.
  W(kOwner)[kBtnChanged] = 1;
  tvObj_SetLayerD(kMat, 1, 0.5f);
  tvButton_UpdateFaceGlow(kMat, kOwner, W(kMat), &g, 1);
  EXPECT_EQ(Layer(kMat, 1, 3), 1.0f);
  EXPECT_EQ(g.tween.duration, 0.375f);
  EXPECT_EQ(g.tween.state, kTweenOpen);
  EXPECT_EQ(LayerInt(kMat, 0, appearfield::kLayerTex), 0);
}

// Particle definitions and emitters.
TEST_F(Appear, ParticleChannelsMapToTheirPlaces) {
  // Offsets do not rise with the channel number: 35 is at 380, 36 at 392 and 38 at 384. Offset 0
  // means the channel has no float place, either because it is kept as a byte, like 73, or because
  // it does not exist, like 0 and 78.
  struct Case {
    int32_t channel;
    uint32_t offset;
  } cases[] = {{1, 116}, {7, 140}, {8, 152}, {9, 156}, {29, 236}, {30, 360}, {35, 380}, {36, 392}, {37, 396},
               {38, 384}, {39, 388}, {40, 240}, {67, 348}, {68, 144}, {69, 148}, {70, 104}, {72, 112},
               {0, 0},    {73, 0},   {78, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(tvObj_ParticleFieldOffset(c.channel), c.offset) << c.channel;
    if (!c.offset) continue;
    // Channel + 0.5 differs for each channel and is exact as a float, so two channels sharing a
    // place or a truncated value would show.
    tvObj_SetParticleParam(kDef, c.channel, static_cast<float>(c.channel) + 0.5f);
    EXPECT_EQ(tvObj_Field<float>(O(kDef), c.offset), static_cast<float>(c.channel) + 0.5f) << c.channel;
    EXPECT_EQ(*tvObj_ParticleField(kDef, c.channel), static_cast<float>(c.channel) + 0.5f) << c.channel;
  }
  // Channel 75 is held in a byte, so there is no float to point to; callers must be ready for
  // null.
  EXPECT_EQ(tvObj_ParticleField(kDef, 75), nullptr);
  // Byte channels: 73 signed, the others unsigned.
  testkit::ErrorCapture errors;
  tvObj_SetParticleParam(kDef, 73, -2.0f);
  EXPECT_EQ(tvObj_Field<int8_t>(O(kDef), 58), -2);
  EXPECT_EQ(tvObj_GetParticleParam(kDef, 73), -2.0f);
  tvObj_SetParticleParam(kDef, 77, 1.9f);
  EXPECT_EQ(tvObj_GetParticleParam(kDef, 77), 1.0f);
  // 200 does not fit a signed byte, so it shows that the channel is stored unsigned.
  tvObj_SetParticleParam(kDef, 75, 200.0f);
  EXPECT_EQ(tvGui_Bytes(O(kDef))[88], 200);
  EXPECT_TRUE(errors.Codes().empty());
  EXPECT_EQ(tvObj_GetParticleParam(kDef, 0), 0.0f);
  tvObj_SetParticleParam(kDef, 78, 1.0f);
  tvObj_GetParticleParam(kEmitter, 1);
  // One code per call, in order: channels 0 and 78 are out of range, and the emitter is not a
  // particle definition.
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{35, 35, 13}));
}

TEST_F(Appear, DefinitionTextFillsKeysPairsAndNamedValues) {
  testkit::ErrorCapture errors;
  tvObj_ReadParticleDefText(kDef,
                            "<texturename>TEX/SPARK.PNG</texturename><emitrate>12.5</emitrate>"
                            "<maxtime>3</maxtime><blendmode>Additive</blendmode><alphatest>On</alphatest>"
                            "<filter>1</filter><startred><a>10</a><b>20</b></startred><bounce>-3</bounce>"
                            "<twincol>80FF0010</twincol><sort>2</sort>");
  // The texture is found although the text spells its name in capitals.
  EXPECT_EQ(tvObj_Field<int16_t>(O(kDef), 56), 1);
  EXPECT_EQ(tvObj_GetParticleParam(kDef, 2), 12.5f);
  EXPECT_EQ(tvGui_Bytes(O(kDef))[87], 2);
  EXPECT_EQ(tvGui_Bytes(O(kDef))[89], 1);
  EXPECT_EQ(tvGui_Bytes(O(kDef))[90], 1);
  // The parts a and b of a pair go to two neighbouring channels, here 48 and 49.
  EXPECT_EQ(tvObj_GetParticleParam(kDef, 48), 10.0f);
  EXPECT_EQ(tvObj_GetParticleParam(kDef, 49), 20.0f);
  EXPECT_EQ(tvObj_GetParticleParam(kDef, 73), -3.0f);
  EXPECT_EQ(tvObj_Field<uint32_t>(O(kDef), 76), 0x80FF0010u);
  EXPECT_EQ(tvObj_GetParticleParam(kDef, 76), 2.0f);
  // No "maxtimemm": the pair overwrites "maxtime" with the reader's error value.
  EXPECT_EQ(tvObj_GetParticleParam(kDef, 8), -1.0f);
  EXPECT_EQ(tvObj_GetParticleParam(kDef, 9), -1.0f);
  EXPECT_EQ(tvObj_GetParticleParam(kDef, 1), 0.0f);  // absent number
  // The blend mode by number reads as by name.
  tvObj_ReadParticleDefText(kDef, "<blendmode>2</blendmode><texturename>none</texturename>");
  EXPECT_EQ(tvGui_Bytes(O(kDef))[87], 2);
  // The name none clears the texture to -1 rather than being looked up.
  EXPECT_EQ(tvObj_Field<int16_t>(O(kDef), 56), -1);

  errors.Clear();
  tvObj_ReadParticleDefText(kDef, nullptr);
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{110}));
  // A record of another type is too short for the fields: refused.
  testkit::LogCapture log;
  std::vector<uint8_t> before(400);
  memcpy(before.data(), O(kEmitter), before.size());
  ReadParticleDefinition(kEmitter, "<bouncedir>4</bouncedir>");
  ReadParticleDefinition(12345, "<sort>1</sort>");
  EXPECT_EQ(memcmp(before.data(), O(kEmitter), before.size()), 0);
  // This reader logs a line for each refusal, one for the wrong type and one for an id with no
  // object.
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(Appear, EmitterStartsOnlyWithADefinitionAndStopsAndClears) {
  testkit::ErrorCapture errors;
  tvObj_EmitterStart(kEmitter);
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{60}));
  EXPECT_EQ(tvObj_GetEmitterByte(kEmitter), 0);
  tvObj_SetParticleDef(kEmitter, kImg);  // not a definition
  EXPECT_EQ(errors.Last(), 13);
  tvObj_SetParticleDef(kEmitter, kDef);
  EXPECT_TRUE(tvObj_IsChanged(O(kEmitter)));
  // A stale value, so that the 0 read after the start proves the field was reset.
  tvObj_SetField<float>(O(kEmitter), 72, 5.0f);
  tvObj_EmitterStart(kEmitter);
  uint8_t* e = tvGui_Bytes(O(kEmitter));
  EXPECT_EQ(e[56], 1);
  EXPECT_EQ(e[57], 1);
  EXPECT_EQ(e[59], 1);
  EXPECT_EQ(tvObj_Field<float>(e, 72), 0.0f);
  EXPECT_EQ(tvObj_Field<float>(e, 76), 0.999f);
  // Bytes 104 and 120 are floats 0 and 4 of the matrix, the first two on the diagonal when a row
  // has three.
  EXPECT_EQ(tvObj_Field<float>(e, 104), 1.0f);  // identity matrix
  EXPECT_EQ(tvObj_Field<float>(e, 120), 1.0f);
  EXPECT_EQ(tvObj_GetEmitterByte(kEmitter), 1);
  // Set by hand so that the stop has something to clear.
  e[58] = 1;
  tvObj_EmitterStop(kEmitter);
  EXPECT_EQ(e[57], 0);
  EXPECT_EQ(e[58], 0);
  EXPECT_EQ(e[56], 1);  // still alive: its particles run out
  // No particles are simulated here; the count is written straight into the record so that the
  // clear has something to remove. Unlike a stop, a clear also ends the emitter's life at byte 56.
  tvObj_SetField<int32_t>(e, 152, 3);
  EXPECT_EQ(tvObj_GetParticleCount(kEmitter), 3);
  tvObj_EmitterClear(kEmitter);
  EXPECT_EQ(e[56], 0);
  EXPECT_EQ(tvObj_GetParticleCount(kEmitter), 0);
}

}  // namespace
