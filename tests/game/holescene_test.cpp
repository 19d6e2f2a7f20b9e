// The bare hole scene for shot tests, the course of a hole and the two test tools over
// writer-built holes: hole 0 (the scene hole, which the physics test never visits), the
// scene hole with its lights and driver target, a hole whose model is not in the build
// (no nodes) and the sample hole without lights or driver target.
#include "game/sim/holescene.h"

#include "engine/doc.h"
#include "engine/settings.h"
#include "engine/util.h"
#include "game/data/aim.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/sim/collide.h"
#include "game/sim/flight.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"
#include "game/sim/testtools.h"
#include "gui/appear.h"
#include "HOST/settings.h"
#include "holescenefixture.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <bit>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace holescenetest {
namespace {

namespace fs = std::filesystem;

// Club data rows 1-3 for the physics test's shots, the surfaces of both holes.
constexpr const char* kTables = R"({
  "ClubType":[{"id":1,"BagSlot":0,"Enabled":1},{"id":2,"BagSlot":1,"Enabled":1},{"id":3,"BagSlot":2,"Enabled":1}],
  "Club":[{"id":1,"ClubType":1},{"id":2,"ClubType":2},{"id":3,"ClubType":3}],
  "ClubData":[{"id":1,"Club":1,"LoftAngle":0,"pathBounceLength":1},
              {"id":2,"Club":2,"LoftAngle":45,"pathBounceLength":1,"MaxSpin":1,"MinSpin":-1},
              {"id":3,"Club":3,"LoftAngle":14,"pathBounceLength":3}],
  "SurfaceTypes":[
    {"id":2,"RollFriction":1,"RollFrictionSpeed":0.2,"BounceHeight":0.4,"BounceLength":0.7,"SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":3,"RollFriction":1,"RollFrictionSpeed":0.2,"BounceHeight":0.4,"BounceLength":0.7,"SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":4,"RollFriction":2,"RollFrictionSpeed":0.4,"BounceHeight":0.2,"BounceLength":0.5,"SpinMultiBounce":0.5,"SpinFrictionSpeed":6000,"SpinForce":0.005,"SpinVelocityAddBounce":0.005},
    {"id":5,"RollFriction":0.6,"RollFrictionSpeed":0.15,"BounceHeight":0.3,"BounceLength":0.8,"SpinMultiBounce":0.75,"SpinFrictionSpeed":4000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":6,"RollFriction":1.5,"RollFrictionSpeed":0.3,"BounceHeight":0.3,"BounceLength":0.6,"SpinMultiBounce":0.7,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":9,"RollFriction":4,"RollFrictionSpeed":1,"BounceHeight":0.1,"BounceLength":0.3,"SpinMultiBounce":0.5,"SpinFrictionSpeed":8000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":10,"RollFriction":1,"RollFrictionSpeed":0.2,"BounceHeight":0.2,"BounceLength":0.5,"SpinMultiBounce":0.5,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":13,"RollFriction":1,"RollFrictionSpeed":0.2,"BounceHeight":0.4,"BounceLength":0.7,"SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01}],
  "Settings":[{"id":16,"Value":150},{"id":17,"Value":1},{"id":18,"Value":0.2},{"id":19,"Value":0.6},
              {"id":20,"Value":1},{"id":21,"Value":0.8},{"id":22,"Value":0.6}]})";

// The engine checksum of "physicstest221.txt" over the fixture holes (without its zero).
constexpr uint32_t kPhysicsTestChecksum = 0xa15f1b4au;

constexpr int32_t kBareHole = 2, kMeadowHole = 3;

float LightIntensity(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), appearfield::kLightIntensity); }
uint32_t LightColour(int32_t id) { return tvObj_Field<uint32_t>(tvGui_Object(id), appearfield::kLightColour); }
float Rot(int32_t id, int32_t axis) {
  return tvObj_Field<float>(tvGui_Object(id), objfield::kXformRotation + 4 * static_cast<uint32_t>(axis));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HoleScene : public HoleSceneFixture {
 protected:
  guiwriter::Definition Gui() override {
    guiwriter::Definition d = HoleSceneFixture::Gui();
    d.AddModel(cw::SampleHole().ModelPath());
    return d;
  }
  void SetUp() override {
    HoleSceneFixture::SetUp();
    tvSettings.frameTime = 1.0f / 60.0f;
    tvSettings.releaseFlag = 1.0f;  // no debug shot texts beyond what the tools write
    tvSceneWords.worldScaleK = kWorldScale;
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    LoadSurfaceTables();
    LoadSettingsTable();
    tvDoc_Close(0);
    InitShotPhysics();
    tvGameData.holes.rows.resize(4);
    tvGameData.holes.count = 4;
    struct Row {
      int32_t hole;
      const char *name, *model, *sky;
    } rows[] = {{0, "Zero", cw::scene::kModel, cw::scene::kSky},
                {kHole, "Scene", cw::scene::kModel, cw::scene::kSky},
                {kBareHole, "Bare", "mdl/bare/bare.bdl", ""},
                {kMeadowHole, "Meadow", "MDL/hole1/hole1.bdl", ""}};
    for (const Row& r : rows) {
      HoleRow& row = tvGameData.holes.rows[static_cast<size_t>(r.hole)];
      ASSERT_TRUE(tvStr_Assign(&row.name, r.name));
      ASSERT_TRUE(tvStr_Assign(&row.libraryPath, r.model));
      if (r.sky[0]) ASSERT_TRUE(tvStr_Assign(&row.skyBox, r.sky));
    }
    Mount(cw::SceneCourse(), cw::SampleHole().Build());
  }
  void TearDown() override {
    tvSettings.physicsTestSetting = tvSettings.frameRateTestSetting = 0.0f;
    tvSettings.fixedInterval = 0;
    tvSettings.releaseFlag = 0.0f;
    host::Settings_Reset();
    tvTour_Reset();
    tvFlight_Reset();
    tvShotPhysics_Reset();
    tvMatch = {};
    HoleSceneFixture::TearDown();
    tvGameData_Reset();
    tvStr_ResetHeap();
  }
  // Mounts the scene files with course as the scene hole and the sample hole beside it.
  void MountScene(const cw::Course& course) { Mount(course, cw::SampleHole().Build()); }

  testkit::SandboxFolders folders_;
};

TEST_F(HoleScene, CourseOfAHolePrefersTheToursCourses) {
  // Courses: 0 {5}, 1 {7, 9}, 2 {9}. Tour 1 lists course 0 (not a course id), 99 (no row)
  // and 2.
  tvGameData.courses.rows.resize(3);
  tvGameData.courses.count = 3;
  tvGameData.courses.rows[0].holes[0] = 5;
  tvGameData.courses.rows[1].holes[3] = 7, tvGameData.courses.rows[1].holes[8] = 9;
  tvGameData.courses.rows[2].holes[0] = 9;
  tvTours.tours.rows.resize(2);
  tvTours.tours.count = 2;
  const int32_t tourCourses[6] = {0, 99, 2, 0, 0, 0};
  std::copy(std::begin(tourCourses), std::end(tourCourses), tvTours.tours.rows[1].courses);
  struct Case {
    int32_t tour, hole, course;
  } cases[] = {
      {1, 9, 2},    // the tour's course beats the earlier row
      {0, 9, 1},    // no tour: the first row
      {2, 9, 1},    // a tour past the table falls back
      {-1, 9, 1},
      {1, 7, 1},    // not in the tour's courses: any row
      {1, 5, 0},    // course 0 is no course id of a tour, but a row of the table
      {1, 42, -1},
  };
  for (const Case& c : cases) {
    tvMatch.tour = c.tour;
    EXPECT_EQ(FindCourseOfHole(c.hole), c.course) << "tour " << c.tour << " hole " << c.hole;
  }
}

TEST_F(HoleScene, LoadsTheHolesModelsCollisionPinAndDriverTarget) {
  tvGameData.courses.rows.resize(2);
  tvGameData.courses.count = 2;
  tvGameData.courses.rows[1].holes[2] = kMeadowHole;
  LoadHoleCollisionScene(kHole);
  EXPECT_EQ(tvMatch.holeId, kHole);
  const auto modelOf = [](int32_t id) { return tvObj_Field<int16_t>(tvGui_Object(id), mdlobj::kModel); };
  EXPECT_EQ(modelOf(holescene::kHoleModel), tvMdl_FindByName(cw::scene::kModel));
  EXPECT_EQ(modelOf(holescene::kSkyModel), tvMdl_FindByName(cw::scene::kSky));
  EXPECT_FALSE(tvCollisionGrid.triangles.empty());
  EXPECT_FALSE(NodeShown("holetop"));
  const HoleRow& scene = tvGameData.holes.rows[kHole];
  EXPECT_EQ(scene.driverTarget[0], cw::scene::kDriverX);
  EXPECT_EQ(scene.driverTarget[1], cw::scene::kDriverY);

  // Without a "DriverTarget": the pin x 0.8 dropped onto the course.
  LoadHoleCollisionScene(kMeadowHole);
  EXPECT_EQ(tvHoleScene.course, 1);
  ASSERT_EQ(tvCollisionGrid.objects.size(), 2u);  // the tree and the bush
  EXPECT_EQ(tvCollisionGrid.objects[0].ownerId, kHoleSceneModelObject);
  const float* pin = tvPinTarget.geometry.point;
  EXPECT_EQ(pin[0], cw::hole1::kPinX);
  EXPECT_EQ(pin[1], cw::hole1::kPinY);
  const HoleRow& meadow = tvGameData.holes.rows[kMeadowHole];
  EXPECT_EQ(meadow.driverTarget[0], pin[0] * 0.8f);
  EXPECT_EQ(meadow.driverTarget[1], pin[1] * 0.8f);
  ASSERT_TRUE(CollideSegmentWithCourse(pin[0] * 0.8f, pin[1] * 0.8f, 1000, pin[0] * 0.8f, pin[1] * 0.8f, -1000, 255));
  EXPECT_EQ(meadow.driverTarget[2], CollisionHit.pz);

  // The shot-replay test leaves the sky box alone; a hole with no row changes nothing.
  tvObj_SetModel(holescene::kSkyModel, -1);
  host::Settings_Set("engine.shot_replay_test", "1");
  LoadHoleCollisionScene(kHole);
  EXPECT_LT(modelOf(holescene::kSkyModel), 0);
  testkit::LogCapture log;
  LoadHoleCollisionScene(9);
  EXPECT_EQ(log.Count("no such row"), 1);
  EXPECT_EQ(tvMatch.holeId, kHole);
}

// The bare scene takes pin 0 for the collision as for the flag: Pin01 where the course has
// one (here 5 m short of its plain "Pin"), else "Pin".
TEST_F(HoleScene, CollisionAndFlagTakePinZeroAlike) {
  for (bool pin01 : {false, true}) {
    SCOPED_TRACE(pin01);
    cw::Course course = cw::SceneCourse();
    if (pin01) course.nodes.push_back(cw::Marker("Pin01", cw::scene::kPinX - 5, cw::scene::kPinY, 0));
    MountScene(course);
    LoadHoleCollisionScene(kHole);
    const float x = cw::scene::kPinX - (pin01 ? 5.0f : 0.0f);
    EXPECT_EQ(tvPinTarget.geometry.point[0], x);
    EXPECT_EQ(tvCollisionGrid.pinX, x);
    EXPECT_EQ(tvCollisionGrid.pinY, cw::scene::kPinY);
  }
}

TEST_F(HoleScene, LightsTakeTheirNodesOrDefaultsAmbientIntoTheFirstOnly) {
  struct Light {
    float intensity;
    uint32_t colour;
    float turn[3];  // of the rotation node; ambient: none
  };
  struct Case {
    const char* name;
    std::vector<mw::Node> lights;
    Light ambient, sun, bounce;
  } cases[] = {
      {"found",
       {cw::KeyedLight("ambientlight", 40, 1.0f, 0.5f, 2.0f), cw::KeyedLight("sunlight", 90, 1, 1, 0, cw::TurnZ(135)),
        cw::KeyedLight("bouncelight", 20, 0, 0, 1)},
       {0.4f, 0xFFFF80FFu, {}}, {0.9f, 0xFFFFFF00u, {0, 0, 135}}, {0.2f, 0xFF0000FFu, {0, 0, 0}}},
      // All zero: the default light, but the node's own turn.
      {"all zero",
       {cw::KeyedLight("ambientlight", 0, 0, 0, 0), cw::KeyedLight("sunlight", 0, 0, 0, 0, cw::TurnZ(60)),
        cw::KeyedLight("bouncelight", 0, 0, 0, 0, cw::TurnZ(30))},
       {0.5f, 0xFFFFFFFFu, {}}, {0.75f, 0xFFFFFFFFu, {0, 0, 60}}, {0.0f, 0xFFFFFFFFu, {0, 0, 30}}},
      {"missing", {}, {0.5f, 0xFFFFFFFFu, {}}, {0.75f, 0xFFFFFFFFu, {-40, 0, 180}}, {0.0f, 0xFFFFFFFFu, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cw::Course course = cw::SceneCourse();
    std::erase_if(course.nodes, [](const mw::Node& n) { return n.name.ends_with("light"); });
    course.nodes.insert(course.nodes.end(), c.lights.begin(), c.lights.end());
    MountScene(course);
    tvObj_SetLightIntensity(holescene::kAmbient[1], 0.125f);
    tvObj_SetLightColour(holescene::kAmbient[1], 0x01020304u);
    LoadHoleCollisionScene(kHole);
    EXPECT_FLOAT_EQ(LightIntensity(holescene::kAmbient[0]), c.ambient.intensity);
    EXPECT_EQ(LightColour(holescene::kAmbient[0]), c.ambient.colour);
    EXPECT_EQ(LightIntensity(holescene::kAmbient[1]), 0.125f);
    EXPECT_EQ(LightColour(holescene::kAmbient[1]), 0x01020304u);
    for (int32_t i = 0; i < 2; ++i) {
      using namespace holescene;
      for (const auto& [object, turn, light] :
           {std::tuple{kSun[i], kSunTurn[i], c.sun}, std::tuple{kBounce[i], kBounceTurn[i], c.bounce}}) {
        EXPECT_FLOAT_EQ(LightIntensity(object), light.intensity) << object;
        EXPECT_EQ(LightColour(object), light.colour) << object;
        for (int32_t a = 0; a < 3; ++a) EXPECT_NEAR(Rot(turn, a), light.turn[a], 1e-3f) << turn << " axis " << a;
      }
    }
  }
}

// The physics test's lines, "hole shot bits x y z".
std::vector<std::pair<int32_t, int32_t>> ShotLines(const std::string& text) {
  std::vector<std::pair<int32_t, int32_t>> lines;
  std::istringstream in(text.substr(0, text.find('\0')));
  std::string line;
  while (std::getline(in, line)) {
    int hole = -1, shot = -1;
    if (sscanf(line.c_str(), "%d %d", &hole, &shot) == 2) lines.push_back({hole, shot});
  }
  return lines;
}

TEST_F(HoleScene, PhysicsTestShootsEveryHoleWithNodesFromOneAndMatchesItsDigestTwice) {
  const fs::path out = folders_.documents / "tests";
  // Off, or on before the tables are in: nothing.
  RunPhysicsTest();
  tvGameData.holes.count = 0;
  tvSettings.physicsTestSetting = 1.0f;
  RunPhysicsTest();
  EXPECT_EQ(tvSettings.physicsTestSetting, 1.0f);
  EXPECT_FALSE(fs::exists(out));
  tvGameData.holes.count = 4;

  std::string first;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    tvSettings.physicsTestSetting = 1.0f;
    testkit::LogCapture log;
    int32_t ids[] = {kRunPhysicsTestId, kRunFrameRateTestId};
    tvHandler_RunList(ids, 2);  // as a game step runs them
    EXPECT_EQ(tvSettings.physicsTestSetting, 0.0f);
    const std::string text = ReadFile(out / "physicstest221.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\0');
    const std::string body = text.substr(0, text.size() - 1);
    // Hole 0 never, hole 2 (no nodes) skipped: holes 1 and 3, shots 0-49 each.
    const auto lines = ShotLines(body);
    ASSERT_EQ(lines.size(), 100u);
    for (size_t k = 0; k < lines.size(); ++k) {
      EXPECT_EQ(lines[k].first, k < 50 ? kHole : kMeadowHole) << k;
      EXPECT_EQ(lines[k].second, static_cast<int32_t>(k % 50)) << k;
    }
    // The shot files are numbered on: hole 3's first shot is 50.
    EXPECT_TRUE(fs::exists(out / "shots" / "00050.txt"));
    EXPECT_TRUE(fs::exists(out / "shots" / "00099.txt"));
    EXPECT_FALSE(fs::exists(out / "shots" / "00100.txt"));
    EXPECT_EQ(ReadFile(out / "shots" / "00099.txt"), ReadFile(folders_.documents / "shotvalid.txt"));
    EXPECT_FALSE(fs::exists(folders_.documents / "physicstest221.txt"));
    const uint32_t checksum = tvUtil_Crc32(body.data(), static_cast<uint32_t>(body.size()));
    char line[80];
    snprintf(line, sizeof line, "100 shots on 2 holes, physicstest221.txt checksum %08x", checksum);
    EXPECT_EQ(log.Count(line), 1);
    EXPECT_EQ(checksum, kPhysicsTestChecksum);
    if (run == 0) first = text;
    else EXPECT_EQ(text, first);
  }

  // A configured folder.
  host::Settings_Set("debug.test_output", "out/physics");
  tvSettings.physicsTestSetting = 1.0f;
  RunPhysicsTest();
  EXPECT_EQ(ReadFile(folders_.documents / "out" / "physics" / "physicstest221.txt"), first);
  EXPECT_TRUE(fs::exists(folders_.documents / "out" / "physics" / "shots" / "00000.txt"));
}

TEST_F(HoleScene, FrameRateTestTimesEveryHoleWithNodesFromZero) {
  for (float release : {0.0f, 1.0f}) {
    SCOPED_TRACE(release);
    tvSettings.releaseFlag = release;
    const fs::path file = folders_.documents / "tests" / "frameratetest.txt";
    fs::remove(file);
    tvSettings.frameRateTestSetting = 1.0f;
    const int32_t* w = tvHandler_StateById(kRunFrameRateTestId);
    ASSERT_NE(w, nullptr);
    // The states a hole goes through, one per step, until the test is idle again.
    std::vector<std::vector<int32_t>> visited(4);
    int32_t steps = 0;
    int32_t ids[] = {kRunPhysicsTestId, kRunFrameRateTestId};
    do {
      const int32_t state = w[kFrtState], hole = w[kFrtHole];
      tvHandler_RunList(ids, 2);
      if (steps == 0) EXPECT_EQ(tvSettings.fixedInterval, 1);
      if (state == 0) continue;
      std::vector<int32_t>& states = visited.at(static_cast<size_t>(hole));
      if (states.empty() || states.back() != state) states.push_back(state);
    } while (w[kFrtState] != 0 && ++steps < 1000);
    EXPECT_EQ(steps, 107 * 3 + 2);  // load, 5 settling, 100 measured and unload a hole with nodes
    EXPECT_EQ(tvSettings.frameRateTestSetting, 0.0f);
    EXPECT_EQ(tvSettings.fixedInterval, 0);
    const std::vector<int32_t> timed = {1, 2, 3, 4}, skipped = {1, 4};
    EXPECT_EQ(visited[0], timed);
    EXPECT_EQ(visited[1], timed);
    EXPECT_EQ(visited[2], skipped);
    EXPECT_EQ(visited[3], timed);
    EXPECT_EQ(w[kFrtResults + kBareHole], 0);
    for (int32_t hole : {0, kHole, kMeadowHole}) EXPECT_GT(std::bit_cast<float>(w[kFrtResults + hole]), 0.0f) << hole;
    EXPECT_EQ(w[kFrtText], 0);
    if (release != 0.0f) {
      EXPECT_FALSE(fs::exists(file));
      continue;
    }
    const std::string text = ReadFile(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\0');
    std::istringstream in(text.substr(0, text.size() - 1));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "Frame rate test\r");
    const char* names[] = {"Zero", "Scene", "Meadow"};
    for (int32_t k = 0; k < 3; ++k) {
      float value = 0;
      char name[16] = {};
      ASSERT_EQ(sscanf(lines[2 + static_cast<size_t>(k)].c_str(), "%f : %15s", &value, name), 2) << k;
      EXPECT_STREQ(name, names[k]);
    }
  }
}

}  // namespace
}  // namespace holescenetest
