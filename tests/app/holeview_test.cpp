// The scene hole drawn as the hole run frames it, on Mesa: the sample GUI's views over the
// writer-built scene course, one frame, and pixel probes at projected world points.
#include "../render/glfixture.h"

#include "HOST/settings.h"
#include "coursewriter/coursewriter.h"
#include "coursewriter/terrainassets.h"
#include "datawriter/datawriter.h"
#include "engine/blk.h"
#include "engine/frame.h"
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/match/matchwords.h"
#include "game/sim/cameras.h"
#include "game/sim/courseenv.h"
#include "game/sim/courseterrain.h"
#include "game/sim/holerun.h"
#include "game/sim/sceneactors.h"
#include "game/sim/shotphysics.h"
#include "gui/gui.h"
#include "gui/check.h"
#include "gui/obj.h"
#include "gui/style.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "imgfix/imgfix.h"
#include "particlewriter/particlewriter.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "app/afterload.h"
#include "render/actor.h"
#include "render/mdlfile.h"
#include "render/mdlnode.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"
#include "render/xfiletex.h"
#include "render/rcache.h"
#include "render/render.h"
#include "render/rstate.h"
#include "render/sceneenv.h"
#include "render/snow.h"
#include "render/terrain.h"
#include "render/tex.h"
#include "render/view.h"
#include "screens/catalogue/catalogue.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/actortree.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

namespace cw = coursewriter;
constexpr int32_t kHole = 1;
// The hole run's landscape screen at two pixels a point.
constexpr int32_t kWidth = 1136, kHeight = 640;

struct Rgb {
  int r, g, b;
};
Rgb Unpack(uint32_t rgb) { return {static_cast<int>(rgb >> 16 & 255), static_cast<int>(rgb >> 8 & 255), static_cast<int>(rgb & 255)}; }

class HoleView : public rendertest::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(kWidth, kHeight);
    tvStr_CreateHeap();
    tvMdlSettings = MdlSettings{};
    tvModel_InitTables();
    tvXFile_Init();
    tcfwriter::Container c;
    for (const auto& [name, bytes] : cw::SceneFiles()) c.AddFile("files/" + name, bytes);
    const std::string sparks = particlewriter::SampleSparkle().Write();
    c.AddFile(std::string("files/prt/") + cw::scene::kParticle + ".xml", cw::Bytes(sparks.begin(), sparks.end()));
    for (const cw::SceneTexture& t : cw::SceneTextures())
      c.AddStored("files/" + t.name, imgfix::Packed32(t.rgba, t.side, t.side));
    // The sample course's grass patches, as the sample bundle holds them.
    for (const auto& [name, bytes] :
         cw::GrassPatches("mdl/courses/sample", {std::begin(cw::kGrassPatchKinds), std::end(cw::kGrassPatchKinds)}, 2))
      c.AddFile("files/" + name, bytes);
    for (const auto& [name, bytes] : cw::TerrainTextures()) c.AddStored("files/" + name, bytes);
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    tvXFile_BuildTextureIndex();

    tvHandler_RemoveTables();
    GameCatalogue_Set({});
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    ASSERT_TRUE(testkit::LoadGui(guiwriter::SampleScreen().Build()));
    tvGui_SetStateTable(tvStateTable);
    tvObj_CreateTreePool();
    tvObj_BuildTypeLists();
    tvGui_ResolveFileIndices();
    tvGui_AfterLoad();
    tvRCache_Init();
    tvRender_InitState();
    CurrentActor = -1;
    tvHoleScene_Reset();
    tvSceneEnv_Reset();
    tvSnow_SetDefaults();
    tvMatchPlayers_Reset();
    tvGameData.holes.rows.resize(2);
    tvGameData.holes.count = 2;
    ASSERT_TRUE(tvStr_Assign(&tvGameData.holes.rows[kHole].libraryPath, cw::scene::kModel));
    ASSERT_TRUE(tvStr_Assign(&tvGameData.holes.rows[kHole].skyBox, cw::scene::kSky));

    // The root state's canvas for this landscape screen: 1920 x round(1920 x 640 / 1136),
    // made even.
    tvSettings.canvasWidth = 1920.0f;
    tvSettings.canvasHeight = 1082.0f;
    tvSettings.frameTime = 1.0f / 60.0f;
    SetupAllViews();
    // The hole run as the game runs it: models requested, then the scene set up and framed.
    // The sample globals switch the lamps and sparks on.
    spinScale_ = tvShotPhysics.spinScale;
    ASSERT_EQ(tvDoc_LoadText(0, datawriter::SampleGlobals().c_str()), 1);
    tvGlobalValue_LoadDoc(0);
    tvDoc_Close(0);
    CourseTerrain_Install();
    host::Settings_Set("debug.hole_scene", std::to_string(kHole));
    HoleRun_Reset();
    HoleRun_Step();
    HoleRun_Step();
    ASSERT_TRUE(HoleRun_Active());
    FitViewsToCanvas();  // the near plane follows the placed camera
    // The hole's effect actors, as the main state runs them: the first run builds the
    // coronas' sprites, the second turns them to the camera.
    for (int i = 0; i < 2; ++i) tvActor_RunTree(tvHoleScene.effectActor);

    tvTexResidency = TextureResidency{};
    budget_ = tvSettings.textureBudget;
    tvSettings.textureBudget = 1 << 24;
    tvView_UpdateAll();
    ++tvFrame.renderFrame;
    tvTex_ClearFrameCounters();
    tvTex_RequestRefresh(1);
    tvTex_UpdateResidency();
  }
  void TearDown() override {
    UnloadCourseEnvironment();
    for (const char* key : kCourseEnvKeys) host::Settings_Set(key, "0");
    tvTerrain_SetCourseDoor(nullptr);
    tvShotPhysics.spinScale = spinScale_;
    tvRenderSwitches = RenderSwitches{};
    for (int32_t i = 0; i < tvTextures.count; ++i) tvTex_Unload(i);
    tvSettings.textureBudget = budget_;
    host::Settings_Set("debug.hole_scene", "0");
    HoleRun_Reset();
    if (tvHoleScene.effectActor > 0) linkRemove(tvHoleScene.effectActor);
    tvHoleScene.effectActor = -1;
    tvMdl_Request("KILL", 0);
    tvObj_FreeAllInstances();
    tvRCache_ReleaseAll();
    tvView_ResetAll();
    tvGui_Unload();
    tvGui_SetStateTable(nullptr);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
    tvHoleScene_Reset();
    tvSceneEnv_Reset();
    tvSnow_SetDefaults();
    tvMatchPlayers_Reset();
    tvGlobalValue_Clear();
    for (HoleRow& row : tvGameData.holes.rows)
      for (DynString* s : {&row.name, &row.libraryPath, &row.skyBox, &row.miniMapPath}) tvStr_Free(s);
    tvGameData.holes.rows.clear();
    tvGameData.holes.count = 0;
    tvGlobals_Reset();
    tvState_Reset();
    tvStr_ResetHeap();
    tvXFile_Init();
    GlTest::TearDown();
  }
  // One frame of every view; the draw calls.
  std::vector<std::string> Frame() {
    tvView_UpdateAll();
    GlRecorder rec;
    rec.filter = {"glDrawElements"};
    tvGLRec_Install(&rec);
    tvGL_BeginFrame(&tvGlDevice);
    tvView_DrawViews(0);
    tvGLRec_Install(nullptr);
    return rec.calls;
  }
  // The pixel a world point falls on, through the game's own projection (canvas pixels,
  // x across the screen, y down it); false off screen.
  static bool Pixel(float x, float y, float z, int32_t* px, int32_t* py) {
    Vec3 s;
    ProjectWorldToScreen(&s, x, y, z);
    *px = static_cast<int32_t>(s.x * kWidth / tvSettings.canvasWidth);
    *py = static_cast<int32_t>(s.y * kHeight / tvSettings.canvasHeight);
    return *px >= 0 && *px < kWidth && *py >= 0 && *py < kHeight;
  }
  Rgb At(float x, float y, float z) {
    int32_t px = 0, py = 0;
    EXPECT_TRUE(Pixel(x, y, z, &px, &py)) << x << ", " << y << ", " << z;
    const std::vector<uint8_t> p = ReadPixel(px, kHeight - 1 - py);
    return {p[0], p[1], p[2]};
  }
  // The box of the red pixels (the sample balls' colour) within `radius` pixels of (cx, cy),
  // screen rows downward; empty when there are none.
  struct Box {
    int32_t left = 0, top = 0, right = -1, bottom = -1, count = 0;
    int32_t Width() const { return right - left + 1; }
    int32_t Height() const { return bottom - top + 1; }
    float CentreX() const { return 0.5f * static_cast<float>(left + right); }
    float CentreY() const { return 0.5f * static_cast<float>(top + bottom); }
  };
  static Box RedBox(int32_t cx, int32_t cy, int32_t radius) {
    std::vector<uint8_t> rgba(4u * kWidth * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Box b{kWidth, kHeight, -1, -1, 0};
    for (int32_t y = std::max(0, cy - radius); y <= std::min(kHeight - 1, cy + radius); ++y)
      for (int32_t x = std::max(0, cx - radius); x <= std::min(kWidth - 1, cx + radius); ++x) {
        const uint8_t* p = &rgba[4u * ((kHeight - 1 - y) * kWidth + x)];
        if (p[0] <= p[1] + 60 || p[0] <= p[2] + 60) continue;
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        ++b.count;
      }
    if (b.count == 0) b = Box{};
    return b;
  }
  // The actor children of the hole's effect actor, in order.
  static std::vector<int32_t> EffectChildren() { return testkit::ActorChildren(tvHoleScene.effectActor); }
  static float CameraDistance(float x, float y, float z) {
    const float* c = tvShotCamera.aimPose.position;
    return std::sqrt((x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1]) + (z - c[2]) * (z - c[2]));
  }

  // The course environment's detail, own grass and colour map switches.
  static constexpr const char* kCourseEnvKeys[] = {"course_env.0", "course_env.2", "course_env.3"};
  std::vector<uint8_t> image_;
  decltype(tvSettings.textureBudget) budget_{};
  float spinScale_ = 0;
};

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r
                                       << ", " << want.g << ", " << want.b << ") within " << tolerance;
}

TEST_F(HoleView, TheFramedHoleShowsSkyGroundFogAndFlag) {
  using namespace cw::scene;
  // The camera stands behind the tee: tee and pin on the aiming anchors, the pin further.
  const float* cam = tvShotCamera.aimPose.position;
  ASSERT_GT(cam[2], kTeeZ);
  EXPECT_LT(CameraDistance(kTeeX, kTeeY, kTeeZ), CameraDistance(kPinX, kPinY, 0));
  // The hole's snow falls in the world view: one mesh of its field in the draw list.
  ASSERT_TRUE(tvSnow_Settings().on);
  const std::vector<std::string> draws = Frame();
  ASSERT_NE(tvSnow_Mesh(), nullptr);
  const std::string snow = "glDrawElements(4," + std::to_string(tvSnow_Mesh()->indexCount) + ",5123,0)";
  EXPECT_EQ(std::count(draws.begin(), draws.end(), snow), 1);
  // The flakes would hide what the probes look at.
  tvSnow_Settings().on = 0;
  Frame();

  // Sky: a point of the ground's plane 20 m past the left edge of the course, where only
  // the sky box lies on the line of sight; its own colour.
  const Rgb sky = At(-80, 40, 0);
  EXPECT_TRUE(Near(sky, Unpack(0x8EC0F0), 40)) << "sky";
  // The green beside the pin: lit, clearly green, not the sky behind it.
  const Rgb green = At(kPinX - 5, kPinY - 3, 0);
  EXPECT_GT(green.g, green.r + 30) << "green";
  EXPECT_GT(green.g, green.b + 30) << "green";
  EXPECT_GT(green.g, 100) << "green is lit";
  // The flag's cloth stands red above the green.
  const Rgb flag = At(kPinX + 0.3f, kPinY, 2.3f);
  EXPECT_GT(flag.r, flag.g + 60) << "flag";
  EXPECT_GT(flag.r, flag.b + 60) << "flag";

  // The lamp left of the green glows warm over the ground behind it.
  const float lamp[3] = {-12, kPinY + 8, 4};
  const Rgb glow = At(lamp[0], lamp[1], lamp[2]);
  std::vector<int32_t> sprites;
  for (int32_t a : EffectChildren())
    if (const int32_t* w = tvActor_Words(a); w && w[actorword::kHandler] == kCoronaHandlerId)
      sprites.push_back(w[coronaword::kImage]);
  ASSERT_EQ(sprites.size(), 2u) << "two coronas";
  for (int32_t image : sprites) tvObj_Show(image, 0.0f);
  Frame();
  const Rgb ground = At(lamp[0], lamp[1], lamp[2]);
  EXPECT_GT(glow.r, ground.r + 40) << "corona";
  EXPECT_GT(glow.r + glow.g + glow.b, ground.r + ground.g + ground.b + 100) << "corona";
  EXPECT_GE(glow.r, glow.b) << "the lamp's warm colour";

  // Fog: the same fairway pixel without the fog layer, then with it, moves toward the
  // fog colour by the three-point fade at its distance (start 80, middle 300, end 700).
  const float fx = 0, fy = 100;
  const Rgb fogged = At(fx, fy, 0);
  tvRenderSwitches.fogOff = 1;
  Frame();
  const Rgb clear = At(fx, fy, 0);
  const float d = CameraDistance(fx, fy, 0);
  const float f = d < 300 ? 0.5f * (d - 80) / 220 : 0.5f + 0.5f * (d - 300) / 400;
  ASSERT_GT(f, 0.05f) << "the probe lies inside the fog";
  const Rgb fog = Unpack(kFogColour & 0xFFFFFF);
  auto mix = [f](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * f)); };
  EXPECT_TRUE(Near(fogged, {mix(clear.r, fog.r), mix(clear.g, fog.g), mix(clear.b, fog.b)}, 6)) << "fog tint";
  EXPECT_FALSE(Near(fogged, clear, 3)) << "the fog shows";
}

// The players' ball at its size: the root state scales the balls' nodes to the ball's radius
// 0.03 K and a margin of 0.01 (K = 1.666667), and a ball's model has unit radius, so the ball
// draws 0.06 from its centre each way, as wide as that projects. The hole run stands it on
// the tee, some 90 units from the framing camera, where that is a pixel at most; along the
// same line of sight, 30 and 8 units before the camera, it is a few pixels and a few dozen. The
// silhouette on the ball's marker, which the aiming shows when the course hides the ball,
// draws the ball's model at the ball's look, so it is the ball's size too.
TEST_F(HoleView, ThePlayersBallDrawsAtItsSize) {
  using namespace cw::scene;
  namespace mt = guiwriter::matchtree;
  tvSnow_Settings().on = 0;
  tvGameData.balls.rows.resize(2);
  tvGameData.balls.count = 2;
  ASSERT_TRUE(tvStr_Assign(&tvGameData.balls.rows[1].modelPath, mt::kBallModels[1]));
  const float radius = 0.03f * 1.666667f + 0.01f;
  for (int32_t node : {2664, 2669}) tvObj_SetScale(node, radius, radius, radius);
  MatchPlayerRecord& p = tvMatchPlayers[0];
  ASSERT_GT(p.ballObject, 0) << "the hole run found the players' balls";
  EquipBallForPlayer(0, 1);
  ASSERT_GT(p.ballModel, 0);
  ASSERT_EQ(tvGui_Object(p.ballObject)->visible, 1) << "the hole run shows the ball";
  // The ball's model came after the set-up's textures: its own are made resident.
  tvView_UpdateAll();
  ++tvFrame.renderFrame;
  tvTex_RequestRefresh(1);
  tvTex_UpdateResidency();
  EXPECT_NEAR(p.position[0], kTeeX, 0.01f);
  EXPECT_NEAR(p.position[1], kTeeY, 0.01f);
  const float* eye = tvShotCamera.aimPose.position;
  const float tee[3] = {p.position[0], p.position[1], p.position[2]};
  const float teeDistance = CameraDistance(tee[0], tee[1], tee[2]);
  CopyBallLook(mt::kBallSilhouette);
  const struct {
    const char* what;
    float distance;
    int32_t shown;  // the object that draws the ball
    float least, most;
  } cases[] = {
      {"the ball 30 units before the camera", 30, p.ballObject, 3, 12},
      {"the ball 8 units before the camera", 8, p.ballObject, 12, 60},
      {"the silhouette 8 units before the camera", 8, mt::kBallSilhouette, 12, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(teeDistance, c.distance);
    const float f = c.distance / teeDistance;
    const float at[3] = {eye[0] + (tee[0] - eye[0]) * f, eye[1] + (tee[1] - eye[1]) * f, eye[2] + (tee[2] - eye[2]) * f};
    // The ball object, or the ball's marker (whose other parts stay with the tee's ball).
    tvObj_SetPosition(p.ballObject, at[0], at[1], at[2]);
    const float* marker = c.shown == p.ballObject ? tee : at;
    tvObj_SetPosition(mt::kBallMarker, marker[0], marker[1], marker[2]);
    // What the ball projects to: the circle of its radius across the line of sight, its
    // extent across and down the screen.
    const float d[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    float side[3] = {d[1], -d[0], 0};
    float up[3] = {side[1] * d[2] - side[2] * d[1], side[2] * d[0] - side[0] * d[2], side[0] * d[1] - side[1] * d[0]};
    for (float* v : {side, up}) {
      const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      for (int i = 0; i < 3; ++i) v[i] *= radius / n;
    }
    int32_t px = 0, py = 0;
    ASSERT_TRUE(Pixel(at[0], at[1], at[2], &px, &py));
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int32_t k = 0; k < 64; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / 64, cs = std::cos(a), sn = std::sin(a);
      Vec3 q;
      ProjectWorldToScreen(&q, at[0] + cs * side[0] + sn * up[0], at[1] + cs * side[1] + sn * up[1],
                           at[2] + cs * side[2] + sn * up[2]);
      const float x = q.x * kWidth / tvSettings.canvasWidth, y = q.y * kHeight / tvSettings.canvasHeight;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    const float wantWidth = right - left, wantHeight = bottom - top;
    constexpr int32_t kAround = 150;
    for (int32_t ball : {p.ballObject, mt::kBallSilhouette}) tvObj_Show(ball, 0.0f);
    Frame();
    EXPECT_EQ(RedBox(px, py, kAround).count, 0) << "nothing of the ball's colour there without it";
    tvObj_Show(c.shown, 1.0f);
    Frame();
    const Box b = RedBox(px, py, kAround);
    ASSERT_GT(b.count, 0) << "drawn about (" << px << ", " << py << ")";
    EXPECT_NEAR(b.CentreX(), px, 1.5f);
    EXPECT_NEAR(b.CentreY(), py, 1.5f);
    EXPECT_NEAR(b.Width(), wantWidth, 1.5f);
    EXPECT_NEAR(b.Height(), wantHeight, 1.5f);
    EXPECT_GE(b.Width(), c.least);
    EXPECT_LE(b.Width(), c.most);
  }
  tvObj_Show(mt::kBallSilhouette, 0.0f);
  tvStr_Free(&tvGameData.balls.rows[1].modelPath);
  tvGameData.balls.rows.clear();
  tvGameData.balls.count = 0;
}

// The HUD's previews of the turn's ball, which the turn's set-up gives the ball's model: the
// spin pad's ball (5551) draws at the radius its size node gives (5545's scale, in canvas
// units), and the spin view (4) draws its ball (38210) into its 256-pixel square at half that
// radius, one unit a pixel.
TEST_F(HoleView, TheHudBallPreviewsDrawAtTheirSize) {
  namespace mh = guiwriter::matchhud;
  tvSnow_Settings().on = 0;
  tvGameData.balls.rows.resize(2);
  tvGameData.balls.count = 2;
  ASSERT_TRUE(tvStr_Assign(&tvGameData.balls.rows[1].modelPath, guiwriter::matchtree::kBallModels[1]));
  EquipBallForPlayer(0, 1);
  tvObj_Show(tvMatchPlayers[0].ballObject, 0.0f);  // the world's ball is not looked at here
  const int32_t model = tvMdl_FindByStr(&tvGameData.balls.rows[1].modelPath);
  ASSERT_GE(model, 0);
  for (int32_t preview : {mh::kSpinBallModel, mh::kSpinViewBallModel}) tvObj_SetModel(preview, model);
  tvView_UpdateAll();
  ++tvFrame.renderFrame;
  tvTex_RequestRefresh(1);
  tvTex_UpdateResidency();

  // The spin pad open in the middle of the canvas (its group stands at the canvas's right edge).
  tvObj_SetPosition(5532, -0.5f * tvSettings.canvasWidth, 0.5f * tvSettings.canvasHeight, 0);
  tvObj_Show(mh::kSpinGroup, 1.0f);
  Frame();
  const float pixels = static_cast<float>(kWidth) / tvSettings.canvasWidth;
  const Box pad = RedBox(kWidth / 2, kHeight / 2, kHeight / 2);
  ASSERT_GT(pad.count, 0) << "the spin pad's ball";
  EXPECT_NEAR(pad.CentreX(), kWidth / 2, 2.0f);
  EXPECT_NEAR(pad.CentreY(), kHeight / 2, 2.0f);
  EXPECT_NEAR(pad.Width(), 2 * mh::kSpinBallRadius * pixels, 3.0f);
  EXPECT_NEAR(pad.Height(), 2 * mh::kSpinBallRadius * pixels, 3.0f);
  tvObj_Show(mh::kSpinGroup, 0.0f);

  // The spin view draws into its square at the screen's top-left corner while its root
  // shows (here without a target of its own); the world's views, drawn after it, are out.
  for (int32_t root : {2612, 2624}) tvObj_Show(root, 0.0f);
  tvObj_Show(38199, 1.0f);
  Frame();
  const Box view = RedBox(128, 128, 128);
  ASSERT_GT(view.count, 0) << "the spin view's ball";
  EXPECT_NEAR(view.CentreX(), 128, 2.0f);
  EXPECT_NEAR(view.CentreY(), 128, 2.0f);
  EXPECT_NEAR(view.Width(), mh::kSpinBallRadius, 3.0f);
  EXPECT_NEAR(view.Height(), mh::kSpinBallRadius, 3.0f);
  tvObj_Show(38199, 0.0f);
  tvStr_Free(&tvGameData.balls.rows[1].modelPath);
  tvGameData.balls.rows.clear();
  tvGameData.balls.count = 0;
}

TEST_F(HoleView, TheCourseGrassDrawsOnTheRoughBelowTheFramedCamera) {
  // The terrain's hash table comes from the second generator, which the start-up seeds.
  tvRand2_Seed(1);
  for (const char* key : kCourseEnvKeys) host::Settings_Set(key, "1");
  const int32_t blocks = tvBlkTable.count;
  UpdateCourseEnvironment();
  ASSERT_TRUE(tvTerrain.grassSetUp);
  EXPECT_EQ(tvBlkTable.count, blocks) << "the course's node list that the colour map walks goes back";
  tvSnow_Settings().on = 0;
  Frame();  // draws the colour map's view, read back after it
  ASSERT_TRUE(tvTerrain.mapReady);
  const std::vector<std::string> draws = Frame();
  // The framed camera stands too far above the ground for the tuft lattice: the scattered
  // rough clumps are its grass, one draw of their blades each.
  const int32_t clumps = tvGrass_LastDrawCount();
  EXPECT_GT(clumps, 100);
  EXPECT_GE(std::count(draws.begin(), draws.end(), "glDrawElements(4,12,5123,0)"), clumps);
}

}  // namespace
