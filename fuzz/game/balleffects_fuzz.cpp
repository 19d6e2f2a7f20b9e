// Fuzzes the ball effects with server rows: the input makes the "Ball", "BallVFX" and
// "BallSFX" rows (particle rows, sound indices, types, floats raw, NaN included) and a
// flight record, equips a ball through the match records and runs 60 frames of the actor
// chain, each frame's flags putting the ball in flight, setting the launch word, spawning
// a ground trail or equipping again. Under the recording GL layer; the sound table holds
// one sound. Everything spawned must be gone once the effects and the hole actor are.
//
// Input (big-endian words, testkit::ByteCursor): the ball row to equip; per Ball row 1-3
// its VFX and SFX ids; a VFX row count byte (at most 8) and the rows (id, type, slow and
// fast particle rows, wind multiplier, camera offset); an SFX row count byte (at most 8)
// and the rows (sound index, id, type, loop, delay, amplitude and frequency bounds); a
// flight frame count (at most 16) and their speeds and start points; then a flags byte,
// a playback frame and the run factor per frame.
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/audio.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/gamedata.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/data/particledefs.h"
#include "game/data/trackedsound.h"
#include "game/sim/balleffects.h"
#include "game/sim/flight.h"
#include "game/sim/shotphysics.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "particlewriter/particlewriter.h"
#include "render/actor.h"
#include "render/glrec.h"
#include "render/render.h"
#include "screens/catalogue/catalogue.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"
#include "wavwriter/wavwriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void BallFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int32_t kBallFuzzHandlers[] = {kBallEffectsHandlerId, kBallCarrierHandlerId,  kBallTrailHandlerId,
                                         kBallLaunchHandlerId,  kBallGroundHandlerId,   kBallSoundHandlerId,
                                         kBallLaunchSoundHandlerId};
std::vector<uint8_t> g_ballFuzzImage;
int32_t g_ballFuzzBall = -1;

int32_t BallFuzzDefinition(double rate) {
  const int32_t id = tvObj_New(kObjParticleDef, kParticleDefinitionParent);
  BallFuzzCheck(id > 0);
  const std::string text = particlewriter::SampleTrail().Write();
  tvObj_ReadParticleDefText(id, text.c_str());
  tvObj_SetParticleParam(id, 1, static_cast<float>(rate));
  return id;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  GameCatalogue_Set({});
  tvHandler_InstallTables();
  tvGlobals_Reset();
  tvState_Reset();
  guiwriter::Definition d = guiwriter::HoleSceneDefinition(31, 32);
  BallFuzzCheck(testkit::LoadGui(d.Build()));
  tvGui_SetStateTable(tvStateTable);
  tvObj_CreateTreePool();
  tvObj_BuildTypeLists();
  // One sound in the build's table.
  tcfwriter::Container c;
  c.AddFile("files/wav/hum.wav", wavwriter::Encode(wavwriter::Sine(2000, 440, 22050, 8000), 22050).file);
  g_ballFuzzImage = c.Build();
  tvXFile_Init();
  BallFuzzCheck(testkit::MountContainer(g_ballFuzzImage));
  tvSettings.soundEnabled = 1;
  tvSettings.soundChannels = 8;
  tvSettings.soundBudget = 1 << 20;
  tvAudio_Setup();
  tvSound_Init();
  tvSound_LoadBank();
  // Particle rows: 1 and 2 definitions, 3 not loaded, 4 an object that is no definition.
  g_ballFuzzBall = tvObj_New(kObjTransform, guiwriter::holesceneobjects::kWorldRoot);
  BallFuzzCheck(g_ballFuzzBall > 0);
  tvParticleDefinitions.rows.resize(5);
  tvParticleDefinitions.count = 5;
  tvParticleDefinitions.rows[1].definition = BallFuzzDefinition(10);
  tvParticleDefinitions.rows[2].definition = BallFuzzDefinition(100);
  tvParticleDefinitions.rows[4].definition = g_ballFuzzBall;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 14)) return 0;
  testkit::ByteCursor in{data, size};
  const int32_t equip = in.Small();
  GameDataTables& g = tvGameData;
  g.balls.rows.assign(4, BallRow{});
  g.balls.count = 4;
  for (int32_t i = 1; i < 4; ++i) {
    g.balls.rows[static_cast<size_t>(i)].ballVfxId = in.Small();
    g.balls.rows[static_cast<size_t>(i)].ballSfxId = in.Small();
  }
  const int32_t vfxRows = in.Byte() % 9;
  g.ballVfx.rows.assign(static_cast<size_t>(vfxRows) + 1, BallVFXRow{});
  g.ballVfx.count = vfxRows + 1;
  for (int32_t i = 1; i <= vfxRows; ++i) {
    BallVFXRow& r = g.ballVfx.rows[static_cast<size_t>(i)];
    r.ballVfxId = in.Small();
    r.type = in.Small();
    r.minVelocityParticleId = in.Small();
    r.maxVelocityParticleId = in.Small();
    r.windMultiplier = in.Float();
    r.cameraOffset = in.Float();
  }
  const int32_t sfxRows = in.Byte() % 9;
  g.ballSfx.rows.assign(static_cast<size_t>(sfxRows) + 1, BallSFXRow{});
  g.ballSfx.count = sfxRows + 1;
  for (int32_t i = 1; i <= sfxRows; ++i) {
    BallSFXRow& r = g.ballSfx.rows[static_cast<size_t>(i)];
    r.soundIndex = in.Small();
    r.ballSfxId = in.Small();
    r.type = in.Small();
    r.loop = in.Small();
    r.delay = in.Float();
    r.ampMin = in.Float();
    r.ampMax = in.Float();
    r.frqMin = in.Float();
    r.frqMax = in.Float();
  }
  ShotPhysics& s = tvShotPhysics;
  s.frameCount = in.Small() % 17;
  for (int32_t i = 0; i < 16; ++i) {
    FlightFrame& f = s.frames[i];
    f = {};
    if (i >= s.frameCount) continue;
    f.speed = in.Float();
    for (float& v : f.start) v = in.Float();
  }

  tvMatchPlayers_Reset();
  tvMatchPlayers[0].ballObject = g_ballFuzzBall;
  tvMatch.trailEffects = 1;
  tvHoleScene.effectActor = tvFx_SpawnPlainActor(holescene::kHoleModel, 0, kRewardActorRoot, 0);
  GlRecorder recorder;
  recorder.filter = {"glBufferData"};
  tvGLRec_Install(&recorder);
  EquipBallForPlayer(0, equip);
  for (int32_t frame = 0; frame < 60; ++frame) {
    const uint8_t flags = in.Byte();
    tvGolfGameState = flags & 1 ? kGolfStateBallFlying : 0;
    tvFlightPlayback.frame = in.Float();
    tvMatch.runFactor = in.Float();
    if (flags & 2) SetBallLaunchWord();
    if (flags & 4) tvFx_SpawnBallGroundTrail(tvParticleDefinitions.rows[1].definition,
                                             tvParticleDefinitions.rows[2].definition, g_ballFuzzBall, in.Float(),
                                             in.Float());
    if (flags & 8) EquipBallForPlayer(0, in.Small());
    if (flags & 16) tvSound_StopAll();
    tvActor_RunChildren(kRewardActorRoot);
    UpdateTrackedSounds();
    tvRender_UpdateEmitters();
  }
  tvGLRec_Install(nullptr);

  RemoveBallEffects(0);
  linkRemove(tvHoleScene.effectActor);
  tvHoleScene.effectActor = -1;
  for (int32_t h : kBallFuzzHandlers) BallFuzzCheck(tvHandler_StateById(h)[0] == 0);
  ResetTrackedSounds();
  tvSound_StopAll();
  return 0;
}
