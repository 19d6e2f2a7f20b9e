// The scene effect actors and handlers: node emitters read from particle files, coronas
// that face the camera, the celebration raised through the input layer's test entry and
// the course height mesh over the whole grid.
#include "game/sim/sceneactors.h"

#include "engine/input.h"
#include "game/data/rootstate.h"
#include "game/sim/viewsetups.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/style.h"
#include "holescenefixture.h"
#include "render/mesh.h"
#include "testkit/logcapture.h"

#include <bit>
#include <cmath>
#include <vector>

namespace holescenetest {
namespace {

using SceneActors = HoleSceneFixture;

void SetRootTime(float clock, float step) {
  int32_t* root = tvHandler_StateById(kRootStateId);
  root[kRootClock] = std::bit_cast<int32_t>(clock);
  root[kRootStepTime] = std::bit_cast<int32_t>(step);
}

TEST_F(SceneActors, NodeEmitterReadsItsFileOrRemovesItself) {
  Mount(cw::SceneCourse());
  tvObj_SetModel(holescene::kHoleModel, tvMdl_FindByName(cw::scene::kModel));
  tvMdl_Request(cw::scene::kModel, 1);
  const int32_t node = Node("part_sparks");
  ASSERT_GE(node, 0);
  const int32_t root = tvFx_SpawnPlainActor(holescene::kHoleModel, 0, kRewardActorRoot, 0);
  tvHoleScene.effectActor = root;
  struct Case {
    const char* name;
    bool stays;
  } cases[] = {{"nosuchfile", false}, {cw::scene::kParticle, true}};
  for (const Case& c : cases) {
    const int32_t actor = tvFx_SpawnNodeEmitter(c.name, holescene::kHoleModel, node, 0, 0, root);
    ASSERT_GT(actor, 0) << c.name;
    testkit::LogCapture log;
    tvActor_RunTree(root);
    EXPECT_EQ(tvObj_Exists(actor) != 0, c.stays) << c.name;
    EXPECT_EQ(log.Contains("no particle file"), !c.stays) << c.name;
    if (!c.stays) continue;
    const int32_t* w = tvActor_Words(actor);
    EXPECT_EQ(tvObj_GetEmitterByte(w[emitterword::kEmitter]), 1);
    EXPECT_EQ(tvGui_Object(w[emitterword::kFrame])->parent, actor);
    EXPECT_EQ(tvHandler_StateById(kNodeEmitterHandlerId)[0], 1);
    tvActor_RunTree(root);  // a frame of phase 2
  }
  // A missing file made nothing under its actor and left the live count as it was.
  linkRemove(root);
  tvHoleScene.effectActor = -1;
  EXPECT_EQ(tvHandler_StateById(kNodeEmitterHandlerId)[0], 0);
}

TEST_F(SceneActors, CoronaWithoutFlickerKeepsBrightnessOne) {
  Mount(cw::SceneCourse());
  tvObj_SetModel(holescene::kHoleModel, tvMdl_FindByName(cw::scene::kModel));
  tvMdl_Request(cw::scene::kModel, 1);
  // The game camera (the alternate camera's frame) at (0, 0, -10), looking along +z.
  tvHandler_StateById(kFitViewsId)[kFitCamera] = kCameraFrame;  // the alternate camera is the game camera
  tvObj_SetPosition(kCameraFrame, 0, 0, -10);
  // A marker at the origin: 10 in front of the camera.
  const int32_t node = Node("fx_global");
  ASSERT_GE(node, 0);
  const float nodeZ = tvModel_Node(node)->world.m[14];
  const int32_t root = tvFx_SpawnPlainActor(holescene::kHoleModel, 0, kRewardActorRoot, 0);
  tvHoleScene.effectActor = root;
  struct Case {
    float flickerScale, flickerDim;
  } cases[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
  const float size = 20.0f, distanceScale = 0.1f;
  for (const Case& c : cases) {
    const int32_t corona = tvFx_SpawnCorona("", 0xFF102030u, size, distanceScale, 0.0f, c.flickerScale, c.flickerDim,
                                            0.0f, node, root, 0, root, 0);
    ASSERT_GT(corona, 0);
    float scales[2], alphas[2];
    for (int32_t frame = 0; frame < 3; ++frame) {
      SetRootTime(0.37f * static_cast<float>(frame), 1 / 60.0f);
      tvActor_RunTree(root);
      if (frame == 0) continue;  // the first run builds the sprite
      const int32_t* w = tvActor_Words(corona);
      scales[frame - 1] = tvObj_Field<float>(tvGui_Object(w[coronaword::kFacing]), objfield::kXformScale);
      alphas[frame - 1] = static_cast<float>(tvObj_GetImageColour(w[coronaword::kImage], 0) >> 24);
    }
    const float depth = nodeZ + 10.0f;
    EXPECT_EQ(scales[0], scales[1]) << c.flickerScale;
    EXPECT_EQ(alphas[0], alphas[1]) << c.flickerScale;
    EXPECT_EQ(alphas[0], std::floor(255.0f * std::fmin(depth / size, 1.0f))) << c.flickerScale;
    EXPECT_NEAR(std::bit_cast<float>(tvHandler_StateById(kCoronaHandlerId)[kCoronaDepthWord]), depth, 1e-4f);
    EXPECT_FLOAT_EQ(scales[0], 1.0f + depth * distanceScale);  // straight ahead: distance = depth
    linkRemove(corona);
  }
  linkRemove(root);
  tvHoleScene.effectActor = -1;
  EXPECT_EQ(tvHandler_StateById(kCoronaHandlerId)[0], 0);
}

// Once the views are fitted, the corona turns to the game camera they name, whatever the
// world view's own camera word holds.
TEST_F(SceneActors, CoronaFacesTheFittedGameCamera) {
  Mount(cw::SceneCourse());
  tvObj_SetModel(holescene::kHoleModel, tvMdl_FindByName(cw::scene::kModel));
  tvMdl_Request(cw::scene::kModel, 1);
  // Any transform serves as the fitted camera: the first sun's turning node here.
  const int32_t fitted = guiwriter::holesceneobjects::kSunTurn[0];
  tvHandler_StateById(kFitViewsId)[kFitCamera] = fitted;
  tvObj_SetTransform(fitted, 230, 0, 40, 1, 1, 1, 30, -20, 15);
  const int32_t root = tvFx_SpawnPlainActor(holescene::kHoleModel, 0, kRewardActorRoot, 0);
  tvHoleScene.effectActor = root;
  const int32_t corona =
      tvFx_SpawnCorona("", 0xFFFFFFFFu, 2, 0, 0, 1, 1, 0, Node("fx_global"), root, 0, root, 0);
  ASSERT_GT(corona, 0);
  for (int32_t frame = 0; frame < 2; ++frame) tvActor_RunTree(root);
  Mat44 camera, pivot;
  tvObj_GetWorldMatrix(&camera, fitted);
  tvObj_GetWorldMatrix(&pivot, tvActor_Words(corona)[coronaword::kPivot]);
  for (int32_t i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_NEAR(pivot.m[i], camera.m[i], 1e-4f) << i;
  linkRemove(root);
  tvHoleScene.effectActor = -1;
}

TEST_F(SceneActors, HeightMeshFillsTheWholeGrid) {
  // No collision: every vertex at height 0, grey 127.
  Course_FreeCollision();
  tvFx_BuildCourseHeightMesh(kBuildCourseHeightMeshId, nullptr);
  const GuiObject* mesh = tvGui_Object(kCourseHeightMesh);
  ASSERT_EQ(tvObj_Field<int32_t>(mesh, objfield::kMeshVertexCount), 101 * 101);
  ASSERT_EQ(tvObj_Field<int32_t>(mesh, objfield::kMeshIndexCount), 6 * 100 * 100);
  struct Probe {
    int32_t i, j;
  } probes[] = {{0, 0}, {50, 50}, {100, 0}, {0, 100}, {100, 100}};
  for (const Probe& p : probes) {
    MeshVertexWords v;
    tvObj_MeshGetVertex(&v, kCourseHeightMesh, p.j + 101 * p.i);
    EXPECT_EQ(v.x, static_cast<float>(p.i - 50) * 4) << p.i << "," << p.j;
    EXPECT_EQ(v.y, static_cast<float>(p.j - 50) * 4) << p.i << "," << p.j;
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.colour, 0xFF7F7F7Fu) << p.i << "," << p.j;
  }
  // Over the scene hole's ground (the tee 0.2 up): its height and a lighter grey.
  Mount(cw::SceneCourse());
  tvObj_SetModel(holescene::kHoleModel, tvMdl_FindByName(cw::scene::kModel));
  tvMdl_Request(cw::scene::kModel, 1);
  Course_LoadCollisionForModel(holescene::kHoleModel);
  tvFx_BuildCourseHeightMesh(kBuildCourseHeightMeshId, nullptr);
  MeshVertexWords tee;
  tvObj_MeshGetVertex(&tee, kCourseHeightMesh, (50 - 1) + 101 * 50);  // (0, -4)
  EXPECT_NEAR(tee.z, cw::scene::kTeeZ, 1e-4f);
  EXPECT_EQ(tee.colour & 0xFF, static_cast<uint32_t>(255.0f * (cw::scene::kTeeZ + 10) / 20));
}

TEST_F(SceneActors, CelebrationRunsFromTheInputTestEntry) {
  std::vector<int32_t> plays;
  static std::vector<int32_t>* sink = nullptr;
  sink = &plays;
  tvSound_SetPlayObserver([](int32_t sound, int32_t, float, float, float) { sink->push_back(sound); });
  int32_t* bank = tvHandler_StateById(kSoundBankId);
  bank[kCelebrationStartSound] = 7, bank[kCelebrationBurstSound] = 8;
  SetRootTime(1.0f, 0.125f);
  tvInput_Init();
  auto frame = [] {
    tvInput_Update();
    tvFx_CelebrationHandler(kCelebrationHandlerId, nullptr);
  };
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_TRUE(plays.empty());  // nothing in the game raises it
  tvInput_TestRaiseFurther(1, 1.0f);
  for (int i = 0; i < 8; ++i) frame();
  // The opening, then a burst at once (timer 0.25) and one after two more frames.
  EXPECT_EQ(plays, (std::vector<int32_t>{7, 8, 8}));
  EXPECT_EQ(tvHandler_StateById(kCelebrationHandlerId)[kCelCount], 0);
  tvSound_SetPlayObserver(nullptr);
}

}  // namespace
}  // namespace holescenetest
