// The ball effects over writer-built rows, particle files and a sound: which actors a
// ball's rows spawn, the speed factor at rest and in flight, the launch word, the launch
// kinds running out and taking the carrier with them, and equipping through the match
// records (a new ball's effects replace the old ones whole).
#include "game/sim/balleffects.h"

#include "datawriter/datawriter.h"
#include "engine/audio.h"
#include "engine/doc.h"
#include "engine/settings.h"
#include "game/data/loadtables.h"
#include "game/data/particledefs.h"
#include "game/data/trackedsound.h"
#include "game/sim/flight.h"
#include "game/sim/shotphysics.h"
#include "gui/calc.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "holescenefixture.h"
#include "testkit/logcapture.h"
#include "wavwriter/wavwriter.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace holescenetest {
namespace {

namespace dw = datawriter;
namespace pw = particlewriter;
using namespace ballparticleword;
using namespace ballsoundword;

// Particle rows: 1 slow, 2 fast, 3 a file that is not in the build.
constexpr int32_t kSlowRow = 1, kFastRow = 2, kMissingRow = 3;
// Balls: 1 every kind and the rows that spawn nothing; 2 a VFX id without rows; 3 only
// the launch kinds.
constexpr int32_t kBallAll = 1, kBallNoVfx = 2, kBallLaunchOnly = 3;
constexpr float kAmpMin = 0.2f, kAmpMax = 0.8f, kFrqMin = 0.5f, kFrqMax = 1.5f;
constexpr float kSlowRate = 40, kFastRate = 400;

std::string MainFile() {
  std::vector<dw::Table> tables;
  tables.push_back({"ParticleDefinitions",
                    {dw::MakeRow(1, {{"Name", dw::Text("Slow")}, {"Path", dw::Text("PRT/slow.txt")}}),
                     dw::MakeRow(2, {{"Name", dw::Text("Fast")}, {"Path", dw::Text("PRT/fast.txt")}}),
                     dw::MakeRow(3, {{"Name", dw::Text("Gone")}, {"Path", dw::Text("PRT/gone.txt")}})}});
  auto ball = [](int64_t id, int64_t vfx, int64_t sfx) {
    return dw::MakeRow(id, {{"BallVFXId", dw::Int(vfx)}, {"BallSFXId", dw::Int(sfx)}});
  };
  tables.push_back({"Ball", {ball(1, 1, 1), ball(2, 9, 1), ball(3, 3, 3)}});
  tables.push_back(dw::BallVfxTable({
      {1, 1, 0, kSlowRow, kFastRow},         // trail
      {2, 1, 1, kSlowRow, kFastRow},         // launch burst
      {3, 1, 0, 0, kFastRow},                // no slow definition: nothing
      {4, 1, 0, 99, kFastRow},               // outside the table: nothing
      {5, 1, 1, kSlowRow, kMissingRow},      // the fast file is missing: nothing
      {6, 3, 1, kSlowRow, kFastRow},         // ball 3's launch burst
  }));
  tables.push_back(dw::BallSfxTable({
      {1, 1, "wav/hum.wav", 0, 1, 0, kAmpMin, kAmpMax, kFrqMin, kFrqMax},  // ball sound, looping
      {2, 1, "wav/hum.wav", 1, 0, 0, kAmpMin, kAmpMax, kFrqMin, kFrqMax},  // launch sound
      {3, 1, "wav/nosuch.wav", 0, 1, 0, 1, 1, 1, 1},                      // does not resolve
      {4, 3, "wav/hum.wav", 1, 1, 0, kAmpMin, kAmpMax, kFrqMin, kFrqMax},  // ball 3's launch sound
  }));
  return dw::Write(tables);
}

// A trail definition emitting rate particles a second.
std::string TrailText(double rate) {
  return pw::Definition()
      .Text("texturename", pw::kSparkleTexture)
      .Number("emittime", 0)
      .Number("emitrate", rate)
      .Number("emitmultiply", 1)
      .Pair("maxtimemm", 0.5, 0.8)
      .Pair("startsizex", 6, 8)
      .Pair("startsizey", 6, 8)
      .Write();
}

int32_t Live(int32_t handler) { return tvHandler_StateById(handler)[0]; }

// The particle channel stored at a definition's byte offset.
int32_t ChannelAt(uint32_t offset) {
  for (int32_t c = 1; c <= kParticleLastFloatChannel; ++c)
    if (tvObj_ParticleFieldOffset(c) == offset) return c;
  return -1;
}

class BallEffects : public HoleSceneFixture {
 protected:
  void SetUp() override {
    HoleSceneFixture::SetUp();
    const std::string slow = TrailText(kSlowRate), fast = TrailText(kFastRate);
    static const wavwriter::Encoded kHum = wavwriter::Encode(wavwriter::Sine(4000, 440, 22050, 8000), 22050);
    Mount(cw::SceneCourse(), {{"prt/slow.txt", cw::Bytes(slow.begin(), slow.end())},
                              {"prt/fast.txt", cw::Bytes(fast.begin(), fast.end())},
                              {"wav/hum.wav", kHum.file}});
    tvSettings.soundEnabled = 1;
    tvSettings.soundChannels = 8;
    tvSettings.soundBudget = 4 * 1024 * 1024;
    tvSettings.volumeFactors[0] = tvSettings.volumeFactors[1] = 1.0f;
    tvAudio_Setup();
    tvSound_Init();
    tvSound_LoadBank();
    ResetTrackedSounds();
    ASSERT_EQ(tvDoc_LoadText(0, MainFile().c_str()), 1);
    LoadEquipmentTables();
    LoadParticleDefinitions();
    tvDoc_Close(0);
    LoadParticleDefinitionFiles();
    ASSERT_GT(ParticleDefinitionObject(kSlowRow), 0);
    ASSERT_EQ(ParticleDefinitionObject(kMissingRow), 0);
    tvHoleScene.effectActor = tvFx_SpawnPlainActor(holescene::kHoleModel, 0, kRewardActorRoot, 0);
    ball_ = tvObj_New(kObjTransform, guiwriter::holesceneobjects::kWorldRoot);
    ASSERT_GT(ball_, 0);
    tvObj_SetPosition(ball_, 5, 6, 7);
    tvMatchPlayers[0].ballObject = ball_;
    tvMatchPlayers[0].playerCount = 2;
    tvMatch.trailEffects = 1;
    tvShotPhysics_Reset();
    tvFlightPlayback = {};
    tvGolfGameState = 0;
  }
  void TearDown() override {
    RemoveBallEffects(0);
    if (tvHoleScene.effectActor > 0) linkRemove(tvHoleScene.effectActor);
    tvHoleScene.effectActor = -1;
    for (int32_t h : {kBallEffectsHandlerId, kBallCarrierHandlerId, kBallTrailHandlerId, kBallLaunchHandlerId,
                      kBallGroundHandlerId, kBallSoundHandlerId, kBallLaunchSoundHandlerId})
      EXPECT_EQ(Live(h), 0) << h;
    ResetTrackedSounds();
    tvSound_StopAll();
    tvSound_FreeBank();
    tvAudio_CloseDevice();
    tvShotPhysics_Reset();
    tvFlightPlayback = {};
    tvGolfGameState = 0;
    tvGameData_Reset();
    tvParticleDefinitions_Reset();
    HoleSceneFixture::TearDown();
  }
  // One frame as the main state runs it: the effect chain, then the tracked voices.
  static void Frame(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) {
      tvActor_RunChildren(kRewardActorRoot);
      UpdateTrackedSounds();
    }
  }
  static int32_t Equip(int32_t ball) {
    EquipBallForPlayer(0, ball);
    return tvMatchPlayers[0].effectActor;
  }
  // The actors of a kind under an actor's tree, by their handler.
  static std::vector<int32_t> Kind(int32_t root, int32_t handler) {
    std::vector<int32_t> out, stack{root};
    while (!stack.empty()) {
      const int32_t a = stack.back();
      stack.pop_back();
      for (int32_t c : testkit::ActorChildren(a)) {
        if (tvActor_Words(c)[actorword::kHandler] == handler) out.push_back(c);
        stack.push_back(c);
      }
    }
    return out;
  }
  static int32_t Carrier(int32_t effects) { return tvActor_Words(effects)[balleffectsword::kCarrier]; }
  static float Rate(int32_t definition) { return tvObj_GetParticleParam(definition, ChannelAt(particledef::kEmitRate)); }
  static const TrackedSoundEntry& Tracked(int32_t sound) { return tvTrackedSounds.entries[tvActor_Words(sound)[kSlot]]; }
  // A flight of ten frames at the given speed; the playback at frame.
  static void Fly(int32_t state, float frame, float speed) {
    tvGolfGameState = state;
    tvShotPhysics.frameCount = 10;
    for (int32_t i = 0; i < 10; ++i) tvShotPhysics.frames[i].speed = speed;
    tvFlightPlayback.frame = frame;
  }

  int32_t ball_ = -1;
};

TEST_F(BallEffects, RowsSpawnTheirKinds) {
  struct Case {
    int32_t ball;
    size_t trails, launches, sounds, launchSounds;
  } cases[] = {
      {kBallAll, 1, 1, 1, 1},
      {kBallNoVfx, 0, 0, 1, 1},  // no VFX row: its sounds only
      {kBallLaunchOnly, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    testkit::LogCapture log;
    const int32_t effects = Equip(c.ball);
    ASSERT_GT(effects, 0) << c.ball;
    Frame(2);
    EXPECT_EQ(Kind(effects, kBallTrailHandlerId).size(), c.trails) << c.ball;
    EXPECT_EQ(Kind(effects, kBallLaunchHandlerId).size(), c.launches) << c.ball;
    EXPECT_EQ(Kind(effects, kBallSoundHandlerId).size(), c.sounds) << c.ball;
    EXPECT_EQ(Kind(effects, kBallLaunchSoundHandlerId).size(), c.launchSounds) << c.ball;
    EXPECT_EQ(log.Contains("wav/nosuch.wav not found"), c.ball != kBallLaunchOnly) << c.ball;
    // The trail hangs on the ball, the launch kinds in the world under the carrier.
    EXPECT_EQ(tvGui_Object(effects)->parent, ball_);
    EXPECT_EQ(tvActor_Words(effects)[actorword::kParent], tvHoleScene.effectActor);
    EXPECT_EQ(tvGui_Object(Carrier(effects))->parent, tvHoleScene.effectActor);
  }
  // Rows outside the tables spawn nothing.
  EXPECT_EQ(tvFx_SpawnBallEffects(0, 4, ball_, 0, kRewardActorRoot, 0), -1);
  EXPECT_EQ(tvFx_SpawnBallEffects(3, kBallAll, ball_, 0, kRewardActorRoot, 0), -1);
}

TEST_F(BallEffects, SpeedFactorBlendsTrailAndSound) {
  const int32_t effects = Equip(kBallAll);
  Frame(3);
  const int32_t trail = Kind(effects, kBallTrailHandlerId).at(0);
  const int32_t sound = Kind(effects, kBallSoundHandlerId).at(0);
  const int32_t copy = tvActor_Words(trail)[kCopy];
  EXPECT_EQ(Rate(copy), kSlowRate);
  EXPECT_EQ(Tracked(sound).baseVolume, kAmpMin);
  EXPECT_EQ(Tracked(sound).basePitch, kFrqMin);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    int32_t state;
    float frame, speed, t;
  } cases[] = {
      {"at rest", 0, 5, 30, 0},         {"half speed", 2, 5, 30, 0.5f}, {"frame 0", 2, 0, 30, 0},
      {"past the end", 2, 50, 90, 1}, {"NaN speed", 2, 5, nan, 0},    {"NaN frame", 2, nan, 30, 0},
  };
  for (const Case& c : cases) {
    Fly(c.state, c.frame, c.speed);
    EXPECT_EQ(BallSpeedFactor(), c.t) << c.name;
    Frame();
    EXPECT_FLOAT_EQ(Rate(copy), kSlowRate + (kFastRate - kSlowRate) * c.t) << c.name;
    EXPECT_FLOAT_EQ(Tracked(sound).baseVolume, kAmpMin + (kAmpMax - kAmpMin) * c.t) << c.name;
    EXPECT_FLOAT_EQ(Tracked(sound).basePitch, kFrqMin + (kFrqMax - kFrqMin) * c.t) << c.name;
  }
  // The emitter follows the run factor one frame late.
  const GuiObject* emitter = tvGui_Object(tvActor_Words(trail)[kEmitter]);
  tvMatch.runFactor = 0.0f;
  Frame();
  EXPECT_EQ(tvObj_Field<float>(emitter, objfield::kEmitterSpeed), 1.0f);
  Frame();
  EXPECT_EQ(tvObj_Field<float>(emitter, objfield::kEmitterSpeed), 0.0f);
}

TEST_F(BallEffects, LaunchWordStartsTheLaunchKinds) {
  const int32_t effects = Equip(kBallLaunchOnly);
  Frame(3);
  const int32_t burst = Kind(effects, kBallLaunchHandlerId).at(0);
  const int32_t sound = Kind(effects, kBallLaunchSoundHandlerId).at(0);
  const int32_t emitter = tvActor_Words(burst)[kEmitter];
  EXPECT_EQ(tvObj_GetEmitterByte(emitter), 0);
  EXPECT_EQ(tvActor_Words(sound)[kVoice], -1);
  // The shot: from (10, 20, 0) one step of length 1 up and along y, at 60 a second.
  tvShotPhysics.frameCount = 2;
  tvShotPhysics.frames[0] = {{10, 20, 0}};
  tvShotPhysics.frames[0].speed = 60;
  tvShotPhysics.frames[1] = {{10, 20.6f, 0.8f}};
  SetBallLaunchWord();
  EXPECT_EQ(tvActor_Words(Carrier(effects))[ballcarrierword::kLaunch], 1);
  Frame();
  const int32_t frame = tvActor_Words(burst)[kFrame];
  Vec3 at, angles;
  tvObj_GetWorldPos(&at, frame);
  EXPECT_NEAR(at.x, 10, 1e-4f);
  EXPECT_NEAR(at.y, 20, 1e-4f);
  EXPECT_NEAR(at.z, 0, 1e-4f);
  tvCalc_DirToAngles(&angles, 0, 0.6f, 0.8f);
  const GuiObject* f = tvGui_Object(frame);
  EXPECT_EQ(tvObj_Field<float>(f, objfield::kXformRotation), angles.x);
  EXPECT_EQ(tvObj_Field<float>(f, objfield::kXformRotation + 8), angles.z);
  EXPECT_EQ(tvObj_GetEmitterByte(emitter), 1);
  EXPECT_FLOAT_EQ(Rate(tvActor_Words(burst)[kCopy]), kFastRate);  // launch vector of length 1
  // The sound starts at the ball, at the first frame's speed (60: the maximum).
  EXPECT_TRUE(tvSound_IsPlaying(tvActor_Words(sound)[kVoice]));
  EXPECT_EQ(Tracked(sound).baseVolume, kAmpMax);
  Vec3 soundAt;
  tvObj_GetWorldPos(&soundAt, sound);
  EXPECT_NEAR(soundAt.x, 5, 1e-4f);
  EXPECT_NEAR(soundAt.z, 7, 1e-4f);
}

TEST_F(BallEffects, LaunchKindsRunOutAndTakeTheCarrier) {
  const int32_t effects = Equip(kBallLaunchOnly);
  Frame(3);
  const int32_t carrier = Carrier(effects);
  const int32_t burst = Kind(effects, kBallLaunchHandlerId).at(0);
  const int32_t sound = Kind(effects, kBallLaunchSoundHandlerId).at(0);
  SetBallLaunchWord();
  Frame();
  // The voice ends: the launch sound removes itself, the voice's entry is given back.
  const int32_t voice = tvActor_Words(sound)[kVoice];
  tvSound_Stop(voice);
  Frame();
  EXPECT_FALSE(tvObj_Exists(sound));
  EXPECT_EQ(Live(kBallLaunchSoundHandlerId), 0);
  EXPECT_TRUE(tvObj_Exists(carrier));
  // The burst has emitted and its particles are gone.
  const int32_t emitter = tvActor_Words(burst)[kEmitter];
  tvObj_EmitterStop(emitter);
  tvObj_EmitterClear(emitter);
  Frame();
  EXPECT_FALSE(tvObj_Exists(burst));
  // The carrier, left without children, goes the next frame; the effects forget it.
  Frame();
  EXPECT_FALSE(tvObj_Exists(carrier));
  EXPECT_EQ(Carrier(effects), 0);
  EXPECT_EQ(Live(kBallCarrierHandlerId), 0);
  SetBallLaunchWord();  // nothing left to start
  EXPECT_EQ(tvMatchPlayers[0].effectActor, effects);
}

TEST_F(BallEffects, GroundTrailSitsOnTheCourseBelowTheBall) {
  tvObj_SetModel(holescene::kHoleModel, tvMdl_FindByName(cw::scene::kModel));
  tvMdl_Request(cw::scene::kModel, 1);
  Course_LoadCollisionForModel(holescene::kHoleModel);
  tvObj_SetPosition(ball_, 0, -4, 5);  // above the scene hole's tee
  const int32_t slow = ParticleDefinitionObject(kSlowRow), fast = ParticleDefinitionObject(kFastRow);
  const int32_t ground = tvFx_SpawnBallGroundTrail(slow, fast, ball_, 0, 0);
  ASSERT_GT(ground, 0);
  EXPECT_EQ(tvActor_Words(ground)[actorword::kParent], tvHoleScene.effectActor);
  Frame();
  Vec3 at;
  tvObj_GetWorldPos(&at, tvActor_Words(ground)[kFrame]);
  EXPECT_NEAR(at.x, 0, 1e-4f);
  EXPECT_NEAR(at.y, -4, 1e-4f);
  EXPECT_NEAR(at.z, cw::scene::kTeeZ, 1e-4f);
  EXPECT_EQ(tvObj_GetEmitterByte(tvActor_Words(ground)[kEmitter]), 1);
  // Without a hole scene there is nothing to hang it under.
  linkRemove(tvHoleScene.effectActor);
  tvHoleScene.effectActor = -1;
  EXPECT_EQ(tvFx_SpawnBallGroundTrail(slow, fast, ball_, 0, 0), -1);
}

// Clearing the match's players takes their ball effects with them: nothing is left
// running in the hole's effect chain without a record that owns it.
TEST_F(BallEffects, PlayerResetRemovesTheEffects) {
  const int32_t effects = Equip(kBallAll);
  Frame(2);
  ASSERT_EQ(Live(kBallEffectsHandlerId), 1);
  tvMatchPlayers_Reset();
  EXPECT_FALSE(tvObj_Exists(effects));
  EXPECT_EQ(Live(kBallEffectsHandlerId), 0);
  EXPECT_EQ(Live(kBallSoundHandlerId), 0);
  EXPECT_EQ(testkit::ActorChildren(tvHoleScene.effectActor), std::vector<int32_t>{});
}

TEST_F(BallEffects, EquippingReplacesTheEffectsWhole) {
  const int32_t first = Equip(kBallAll);
  Frame(3);
  const int32_t voice = tvActor_Words(Kind(first, kBallSoundHandlerId).at(0))[kVoice];
  ASSERT_TRUE(tvSound_IsPlaying(voice));
  // A new ball: the old actor and everything it spawned go, its looping voice stops.
  const int32_t second = Equip(kBallNoVfx);
  EXPECT_FALSE(tvObj_Exists(first));
  EXPECT_FALSE(tvSound_IsPlaying(voice));
  EXPECT_EQ(Live(kBallTrailHandlerId), 0);
  Frame(2);
  EXPECT_EQ(tvMatchPlayers[0].effectActor, second);
  EXPECT_EQ(Live(kBallEffectsHandlerId), 1);
  EXPECT_EQ(Live(kBallSoundHandlerId), 1);
  // A second actor spawned directly takes over the record and removes the first.
  const int32_t third = tvFx_SpawnBallEffects(0, kBallAll, ball_, 0, tvHoleScene.effectActor, 0);
  Frame();
  EXPECT_FALSE(tvObj_Exists(second));
  EXPECT_EQ(tvMatchPlayers[0].effectActor, third);
  EXPECT_EQ(Live(kBallEffectsHandlerId), 1);
  // Without the trail-effect flag the old effects go and none come.
  tvMatch.trailEffects = 0;
  EXPECT_EQ(Equip(kBallAll), 0);
  EXPECT_FALSE(tvObj_Exists(third));
  // The next hole's scene removes the effects with the hole's effect actor.
  tvMatch.trailEffects = 1;
  const int32_t fourth = Equip(kBallAll);
  Frame(2);
  linkRemove(tvHoleScene.effectActor);
  tvHoleScene.effectActor = -1;
  EXPECT_FALSE(tvObj_Exists(fourth));
  EXPECT_EQ(tvMatchPlayers[0].effectActor, 0);
}

}  // namespace
}  // namespace holescenetest
