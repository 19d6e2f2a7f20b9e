/*
 * Drives the root state frame by frame and checks what its steps leave behind: the started main
 * state, the clock, the canvas size, textures found by name, the debug layout templates and the
 * preloaded menu textures. The fixture builds a handler catalogue, a container of texture files
 * and a GUI definition in memory; Step then sets tvFrame and calls the root handler, which runs
 * the main state and the touch tracker in turn. Results are read from global records and state
 * words, so SetUp has to rebuild them before each fixture test. The canvas fitting test is a plain
 * function check and needs none of this.
 */
#include "game/data/rootstate.h"

#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "gui/touchtracker.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/scene.h"
#include "gui/state.h"
#include "engine/tcf.h"
#include "engine/xfile.h"
#include "guiwriter/guiwriter.h"
#include "tcfwriter/tcfwriter.h"
#include "render/tex.h"
#include "testkit/engineinit.h"
#include "render/xfiletex.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRootImage = 3;
// Object ids are positions in the definition, so SetUp has to pad the object list until these two
// are reached.
constexpr int32_t kRootTopTemplate = 37906, kRootBottomTemplate = 37908;

std::string g_mainTrace;  // passes of the main state: * create, > enter, . update

// Takes the main state's place in the catalogue and adds one character per pass, so the trace
// shows both how many passes ran and in which order.
void RootTestMainState(int32_t id, const void*) {
  HandlerScope scope(id);
  g_mainTrace += HandlerPhase == kPhaseCreate ? "*" : HandlerPhase == kPhaseEnter ? ">" : ".";
}

TEST(RootCanvas, FitsTheScreenWithItsInsets) {
  // Insets go from points to pixels and then to canvas units: 21 pt x (1125 / 375) = 63 px, x 1080
  // / 1125 = 60.48, cut to 60. On the 4:3 screen the width stays 1920 and the height grows to 1920
  // x 1536 / 2048 = 1440.
  struct Case {
    float pixelW, pixelH, pointH, insetL, insetB;
    bool notch;
    float wantW, wantH;
    int32_t wantL, wantB;
  } cases[] = {
      {2048, 1536, 768, 0, 0, false, 1920, 1440, 0, 0},       // 4:3: taller canvas
      {1334, 750, 375, 0, 0, false, 1920, 1080, 0, 0},        // h = 1079, made even
      {2436, 1125, 375, 44, 21, false, 2340, 1080, 126, 60},  // 44 pt x 3 = 132 px, x 1080/1125
      {2436, 1125, 375, 0, 0, true, 2340, 1080, 126, 97},     // the debug notch preview
      {1920, 1080, 1080, 10, 5, false, 1920, 1080, 10, 5},    // points are pixels
      {0, 0, 0, 0, 0, false, 1920, 1080, 0, 0},               // no screen yet
  };
  for (const Case& c : cases) {
    CanvasFit f = FitCanvasToScreen(c.pixelW, c.pixelH, c.pointH, c.insetL, c.insetB, c.notch);
    EXPECT_EQ(f.width, c.wantW) << c.pixelW << "x" << c.pixelH;
    EXPECT_EQ(f.height, c.wantH) << c.pixelW << "x" << c.pixelH;
    EXPECT_EQ(f.insetLeft, c.wantL) << c.pixelW << "x" << c.pixelH;
    EXPECT_EQ(f.insetBottom, c.wantB) << c.pixelW << "x" << c.pixelH;
  }
}

class RootStateTest : public ::testing::Test {
 protected:
  // Order matters here: the handler tables come first, then the mounted files with their texture
  // index, then the GUI that names those textures. Input and screen values are set last, ready for
  // the first Step.
  void SetUp() override {
    testkit::InitEngineServices();
    int32_t n = 0;
    const HandlerDecl* root = RootState_Decls(&n);
    decls_.assign(root, root + n);
    // The test's own main state joins the root's declarations, with 64 bytes of state.
    decls_.push_back({kMainStateId, RootTestMainState, nullptr, 64});
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    // The build's texture files, so that the definition's textures have slots.
    tvXFile_Init();
    tcfwriter::Container c;
    const uint8_t bytes[16] = {};
    for (const char* n : {"files/abcdef.png", "files/mdl/ball/ball.png", "files/tex/menubackground.tga",
                          "files/MDL/chests/ChestX/x.png", "files/TEX/templates/iphonextop.tga",
                          "files/TEX/templates/iphonexbottom.tga"})
      c.AddStored(n, bytes);
    files_ = c.Build();
    // The container is mounted from the bytes in files_, a member, so they outlive this function.
    TcfContainer* mounted = tvXFile_MountContainerBytes(files_.data(), files_.size());
    ASSERT_NE(mounted, nullptr);
    tvXFile_AllocTable(tvTcf_EntryCount(mounted));
    tvXFile_AddContainer(mounted);
    tvXFile_BuildTextureIndex();
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjScript, 0);  // the root state
    d.Add(kObjNode, 0);
    d.Add(kObjImage, 0);   // kRootImage
    // Texture ids follow the order of these calls from 0, and the tests use them as plain numbers.
    // This first name has no file in the container above.
    d.AddTexture("abcde");
    d.AddTexture("abcdef.png");
    d.AddTexture("mdl/ball/ball.png");            // 2
    d.AddTexture("tex/menubackground.tga");       // 3
    d.AddTexture("MDL/chests/ChestX/x.png");      // 4
    d.AddTexture("TEX/templates/iphonextop.tga");  // 5
    d.AddTexture("TEX/templates/iphonexbottom.tga");
    // Fills the ids up to the touch tracker with script objects, so that an object's index equals
    // the id the engine looks it up by.
    while (d.Count() <= kTouchTrackerId) {
      int32_t id = d.Add(kObjScript, 0);
      if (id == kMainStateId) d.Record(id)[40] = 1;  // script class 1: a state
    }
    // The loading screen's notch preview objects and its two layout templates.
    while (d.Count() <= kRootBottomTemplate) {
      // The count before Add is the id the new object will get, which lets the two templates
      // become images and the rest plain nodes.
      const int32_t id = d.Count();
      d.Add(id == kRootTopTemplate || id == kRootBottomTemplate ? kObjImage : kObjNode, 0);
    }
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvInput_Init();
    tvInput_ClearTouches();
    tvInput_Update();
    // A step time in seconds is tvFrame.stepTime times this value.
    tvSettings.frameTime = 1.0f / 60.0f;
    tvAppState.pixelWidth = 2436;
    tvAppState.pixelHeight = 1125;
    tvAppState.pointHeight = 375;
    g_mainTrace.clear();
  }
  // The debug flag and the scene time are globals that would otherwise carry over into the next
  // test.
  void TearDown() override {
    tvSettings.debugFlag = 0;
    tvSceneValues.time = 0.0f;
    tvGui_Unload();
    tvHandler_RemoveTables();
    tvXFile_ResetTable();
  }
  // Plays one frame of the root state. The start flag is dropped again afterwards, so it holds for
  // this one call; steps is the frame's length in units of tvSettings.frameTime.
  static void Step(bool start, float steps = 1) {
    tvFrame.startFlag = start ? 1.0f : 0.0f;
    tvFrame.stepTime = steps;
    tvHandler_CallById(kRootStateId);
    tvFrame.startFlag = 0;
  }
  // State words are 32-bit integers, and the times among them are floats stored by their bits, so
  // a plain conversion would give a wrong number.
  static float Word(int32_t w) { return std::bit_cast<float>(tvHandler_StateById(kRootStateId)[w]); }
  std::vector<HandlerDecl> decls_;
  std::vector<uint8_t> files_;
};

TEST_F(RootStateTest, StartsTheMainTreeOnceAndAgainAfterARestart) {
  Step(true);
  EXPECT_EQ(g_mainTrace, "");  // the start step only prepares
  // The first ordinary step takes the main state through create, enter and update at once. Its
  // length is 2 frames of 1/60 s, which the step time below shows.
  Step(false, 2);
  EXPECT_EQ(g_mainTrace, "*>.");
  EXPECT_EQ(tvHandler_StateById(kRootStateId)[kRootStarted], 1);
  EXPECT_FLOAT_EQ(Word(kRootStepTime), 2.0f / 60.0f);
  EXPECT_EQ(Word(kRootClock), 0.0f);  // the clock runs from the next step on
  EXPECT_EQ(tvSettings.canvasWidth, 2340.0f);
  EXPECT_EQ(tvSettings.canvasHeight, 1080.0f);
  EXPECT_EQ(SoundBank_Get(42), -1);  // a named slot whose file is missing
  EXPECT_EQ(SoundBank_Get(78), 0);   // a slot without a sound
  EXPECT_EQ(SoundBank_Get(145), -1);

  g_mainTrace.clear();
  // A recorded touch reaches the tracker only if the input is updated before the step.
  tvInput_RecordTouch(100, 100, 0);
  tvInput_Update();
  Step(false);
  Step(false);
  // Set-up is not repeated: each further step adds a single update.
  EXPECT_EQ(g_mainTrace, "..");
  EXPECT_NEAR(Word(kRootClock), 2.0f / 60.0f, 1e-6f);
  EXPECT_EQ(tvSceneValues.time, Word(kRootClock));  // the shaders' clock
  EXPECT_EQ(TouchTracker_DownCount(), 1);  // the tracker ran inside the step
  tvInput_ClearTouches();
  tvInput_Update();

  // A restart clears the started flag with the other state blocks: set-up runs again.
  tvGlobals_Reset();
  tvState_Reset();
  g_mainTrace.clear();
  Step(true);
  Step(false);
  EXPECT_EQ(g_mainTrace, "*>.");
  EXPECT_EQ(Word(kRootClock), 0.0f);
}

// The result says whether a texture was set; it is not the texture's id, as iphonextop.tga has id
// 5 and gives 1 in the next test. A null or unknown name falls back to the second one, and
// "abcdef" without its extension does not match "abcdef.png".
TEST_F(RootStateTest, TextureNamesAndMarkup) {
  struct Case {
    const char* name;
    const char* fallback;
    int32_t want;
  } cases[] = {{"abcde", nullptr, 0}, {"abcdef.png", nullptr, 1}, {nullptr, "abcdef.png", 1},
               {"missing-name", "abc", 0}, {"missing-name", "abcdef.png", 1}, {"abcdef", nullptr, 0}, {"", nullptr, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(SetObjectTextureByName(kRootImage, c.name, c.fallback, 0, 1.0f), c.want)
        << (c.name ? c.name : "null") << " / " << (c.fallback ? c.fallback : "null");

  // The arguments give the texture corners as u1, v1, u2, v2, while the text lists both u values
  // before the v values: 0, 0.25, 1, 0.75 is written as 0, 1, 0.25, 0.75.
  EXPECT_STREQ(FormatTexCodeMarkup(0, 7, 1, 0, 0, 128, 128, 0, 0.25f, 1, 0.75f, 0),
               "[!texcode7,jy=1,dx=0,dy=0,sx=128,sy=128,u1=0.000000,u2=1.000000,v1=0.250000,v2=0.750000,"
               "dk=0.000000]");
  // A first argument of 10 gives an empty text, not null.
  EXPECT_STREQ(FormatTexCodeMarkup(10, 7, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0), "");

  float v[3] = {};
  SetVec3(v, 1, 2, 3);
  EXPECT_EQ(v[2], 3.0f);
}

// In debug builds the first ordinary step puts the notched phone's layout templates on the
// loading screen, each the size of its texture.
TEST_F(RootStateTest, DebugLayoutTemplatesTakeTheirTextureSize) {
  // The sizes the texture table holds for the two templates (texture ids 5 and 6).
  TextureSlot* top = tvTex_RecordForId(5);
  TextureSlot* bottom = tvTex_RecordForId(6);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  // Both come out at 40 x 12: the top one as it is, the bottom one as 20 x 6 doubled.
  top->width = 40, top->height = 12;
  bottom->width = 20, bottom->height = 6, bottom->hValue = 1;  // a half-size file: laid out doubled
  auto bytes = [](int32_t id) { return tvGui_Bytes(tvGui_Object(id)); };
  struct Case {
    float debug;
    int32_t wantTop, wantBottom;  // textures
    float wantW, wantH;           // both templates
  } cases[] = {{0.0f, -1, -1, 7.0f, 9.0f}, {1.0f, 5, 6, 40.0f, 12.0f}};
  for (const Case& c : cases) {
    for (int32_t id : {kRootTopTemplate, kRootBottomTemplate}) {
      // Starts from an image, size and rectangle that no template texture would give, so an
      // untouched object can be told from one that was set.
      tvObj_SetImage(id, -1);
      tvObj_SetField<float>(bytes(id), 76, 7.0f);
      tvObj_SetField<float>(bytes(id), 80, 9.0f);
      tvObj_SetField<float>(bytes(id), 136, 0.5f);  // texture rectangle right
    }
    tvSettings.debugFlag = c.debug;
    // Clears the started flag, so that the root's set-up runs again under the new debug flag.
    tvGlobals_Reset();
    tvState_Reset();
    Step(true);
    Step(false);
    EXPECT_EQ(tvObj_GetImage(kRootTopTemplate), c.wantTop) << c.debug;
    EXPECT_EQ(tvObj_GetImage(kRootBottomTemplate), c.wantBottom) << c.debug;
    for (int32_t id : {kRootTopTemplate, kRootBottomTemplate}) {
      EXPECT_EQ(tvObj_Field<float>(bytes(id), 76), c.wantW) << c.debug << " " << id;
      EXPECT_EQ(tvObj_Field<float>(bytes(id), 80), c.wantH) << c.debug << " " << id;
      // Setting the texture also widens the rectangle back to the full texture, from 0.5 to 1.
      EXPECT_EQ(tvObj_Field<float>(bytes(id), 136), c.debug != 0 ? 1.0f : 0.5f) << c.debug << " " << id;
    }
  }
  // A name that finds no texture clears the image and leaves the size.
  EXPECT_EQ(SetObjectTextureByName(kRootTopTemplate, "TEX/templates/none.tga", nullptr, 1, 2.0f), 0);
  EXPECT_EQ(tvObj_GetImage(kRootTopTemplate), -1);
  // The size is still 40 although the failed call asked for a scale of 2.
  EXPECT_EQ(tvObj_Field<float>(bytes(kRootTopTemplate), 76), 40.0f);
  EXPECT_EQ(SetObjectTextureByName(kRootTopTemplate, "TEX/templates/iphonextop.tga", nullptr, 1, 0.5f), 1);
  // The last argument scales the texture's size: 12 x 0.5 = 6.
  EXPECT_EQ(tvObj_Field<float>(bytes(kRootTopTemplate), 80), 6.0f);
}

// The limit lies somewhere between 512 and 1000 MiB. The small device comes first, so the second
// case also shows that the flags are cleared again and not merely left unset.
TEST_F(RootStateTest, MenuTexturesHalveOnSmallDevicesOnly) {
  struct Case {
    float memory;
    uint8_t wantHalve;
  } cases[] = {{512.0f * 1048576.0f, 1}, {1000.0f * 1048576.0f, 0}};
  for (const Case& c : cases) {
    tvSettings.physicalMemory = c.memory;
    PreloadMenuTextures();
    ASSERT_NE(tvTex_RecordForId(3), nullptr);
    // Word 0 of the preload state holds the decision that the texture records below follow.
    EXPECT_EQ(tvHandler_StateById(kPreloadMenuTexturesId)[0], c.wantHalve) << c.memory;
    EXPECT_EQ(tvTex_RecordForId(3)->halve, c.wantHalve) << c.memory;
    EXPECT_EQ(tvTex_RecordForId(4)->halve, c.wantHalve) << c.memory;
    // A texture that is not a menu texture keeps its full size on both devices.
    EXPECT_EQ(tvTex_RecordForId(1)->halve, 0) << c.memory;
  }
  EXPECT_EQ(tvTex_RecordForId(2)->gl.mipmaps, 1);
  EXPECT_EQ(tvTex_RecordForId(3)->gl.mipmaps, 0);
  RunStartupHooks(false);
  // State words are signed; the cast lets a colour with its top bit set compare as written.
  EXPECT_EQ(static_cast<uint32_t>(tvHandler_StateById(kRingColoursId)[3]), 0xFF8080FFu);
}

}  // namespace
