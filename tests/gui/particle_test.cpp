// The particle engine: emission timing and batching, spawning from a definition, the
// pool and its recycling, per-step motion (lifetime, size, bounce, texture frames) and
// freeing with emitters; the definition reader's handling of damaged values.
#include "engine/frame.h"
#include "engine/maths.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace {

using namespace particledef;

// 0 root, 1 transform placing the emitters, 2 emitter, 3 second emitter (both under 1),
// 4 definition, 5 curve, 6 second definition.
enum : int32_t { kXf = 1, kEm, kEm2, kDef, kCurve, kDef2 };
// One frame at 60 a second. Rates in the definitions are per second, so a speed of 60 moves a
// particle by 1 a step.
constexpr float kDt = 1.0f / 60.0f;

// Gives each test two emitters that share the definition kDef and follow the transform kXf. Frames
// runs the update of a single emitter, while SpawnOne makes a particle directly, without emission
// timing. Some tests call TearDown and SetUp between their cases to start again with a fresh GUI,
// an empty pool and the plain definition.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvParticle_Init();
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjTransform, 0);
    d.Add(kObjEmitter, kXf);
    d.Add(kObjEmitter, kXf);
    d.Add(kObjParticleDef, 0);
    d.Add(kObjCurve, 0);
    d.Add(kObjParticleDef, 0);
    // Leaves room for the emitter copies that some tests make with tvObj_CloneInstance.
    d.SetInstanceSlots(8);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    // Ties both emitters to the transform, so moving kXf moves the place where they emit.
    tvGui_Object(kEm)->frameLink = kXf;
    tvGui_Object(kEm2)->frameLink = kXf;
    tvSettings.frameTime = kDt;
    tvSettings.particleTimeScale = 1.0f;
    tvFrame.stepCount = 1;
    tvFrame.stepTime = 1.0f;
    // A fixed seed makes the random draws, and so the results, the same in each run.
    tvRand_Seed(7);
    // A plain definition: one particle per frame at 60 a second, unlimited life, size 1,
    // opaque white, nothing moving.
    Pair(kLifetime, 0, 0);
    Pair(kStartSizeX, 1, 1);
    Pair(kStartSizeY, 1, 1);
    // The four channels lie eight bytes apart, a low and a high float each, with alpha last. The
    // definition counts from 0 to 1, the particle up to 255.
    for (uint32_t c = 0; c < 4; ++c) Pair(kStartColour + 8 * c, 1, 1);
    Float(kEmitRate, 60);
    Float(kEmitMultiply, 1);
    Pair(kGrowTime, 100, 100);
    tvObj_SetParticleDef(kEm, kDef);
    tvObj_SetParticleDef(kEm2, kDef);
  }
  void TearDown() override { tvGui_Unload(); }

  // Looks the record up on each call, since a pointer kept across a reload within a test would be
  // stale.
  static uint8_t* B(int32_t id) { return tvGui_Bytes(tvGui_Object(id)); }
  static void Float(uint32_t at, float v, int32_t def = kDef) { tvObj_SetField<float>(B(def), at, v); }
  // A pair is the low bound followed four bytes later by the high one; equal bounds give a fixed
  // value.
  static void Pair(uint32_t at, float lo, float hi, int32_t def = kDef) {
    Float(at, lo, def);
    Float(at + 4, hi, def);
  }
  static int32_t Count(int32_t em) { return tvObj_GetParticleCount(em); }
  static float Accumulator(int32_t em) { return tvObj_Field<float>(B(em), emitterfield::kAccumulator); }
  static void Frames(int32_t n, int32_t em = kEm) {
    for (int32_t i = 0; i < n; ++i) tvEmitter_Update(em);
  }
  // The emitter's particles, newest first.
  static std::vector<Particle*> List(int32_t em) {
    std::vector<Particle*> out;
    auto* head = reinterpret_cast<ListLink*>(B(em) + emitterfield::kParticles);
    // The size limit ends the walk on a list that loops back on itself, so a broken list fails a
    // check instead of hanging the test.
    for (ListLink* l = head->next; l && out.size() <= kParticlePoolSize; l = l->next)
      out.push_back(static_cast<Particle*>(l->owner));
    return out;
  }
  static int32_t FreeCount() {
    int32_t n = 0;
    for (ListLink* l = tvParticles.freeList.next; l && n <= kParticlePoolSize; l = l->next) ++n;
    return n;
  }
  // Every particle is either free or live, and the counts agree with the lists.
  static void ExpectPoolConsistent(const char* what) {
    int32_t live = 0;
    Particle* tail = nullptr;
    // Remembers the last particle reached, which is the oldest, because new ones are put in at the
    // front.
    for (ListLink* l = tvParticles.liveList.next; l && live <= kParticlePoolSize; l = l->next, ++live)
      tail = static_cast<Particle*>(l->owner);
    EXPECT_EQ(live, tvParticles.liveCount) << what;
    EXPECT_EQ(live + FreeCount(), kParticlePoolSize) << what;
    // The next particle to be recycled has to be the tail of the live list, and null when nothing
    // is alive.
    EXPECT_EQ(tvParticles.victim, tail) << what;
  }
  static Particle* SpawnOne(int32_t em = kEm) {
    Particle* p = tvParticle_Spawn(em, 0);
    EXPECT_NE(p, nullptr);
    return p;
  }
};

TEST_F(Particles, EmitTimeLimitsEmissionAndClearsTheByteWhenTheLastParticleDies) {
  struct Case {
    float emitTime;
    bool emittingAtEnd;
  } cases[] = {{0.0f, true}, {2.0f, false}};
  for (const Case& c : cases) {
    // Each case needs a fresh emitter and pool; particles left from the one before would spoil the
    // counts.
    TearDown();
    SetUp();
    Float(kEmitTime, c.emitTime);
    Pair(kLifetime, 0.5f, 0.5f);
    tvObj_EmitterStart(kEm);
    Frames(60);
    // A half-second life at 60 a second: about 30 alive at any time.
    EXPECT_NEAR(Count(kEm), 30, 1) << c.emitTime;
    Frames(80);  // 2.33 s: a limited emitter stopped at 2 s, its particles run out
    // After 140 frames the limited emitter has stopped, but its byte stays 1 as long as particles
    // of it are alive.
    EXPECT_EQ(tvObj_GetEmitterByte(kEm), 1) << c.emitTime;
    if (c.emittingAtEnd) {
      EXPECT_NEAR(Count(kEm), 30, 1);
    } else {
      // At 2.33 s, what is left was born between about 1.83 s and 2 s: roughly ten particles at
      // one per frame.
      EXPECT_GT(Count(kEm), 0);
      EXPECT_LT(Count(kEm), 15);
    }
    // Brings the time to 3.33 s, well past 2.5 s, when the last particle of the limited emitter
    // dies.
    Frames(60);
    EXPECT_EQ(tvObj_GetEmitterByte(kEm), c.emittingAtEnd ? 1 : 0) << c.emitTime;
    if (c.emittingAtEnd) {
      EXPECT_NEAR(Count(kEm), 30, 1);
    } else {
      EXPECT_EQ(Count(kEm), 0);
    }
    ExpectPoolConsistent("emit time");
  }
}

TEST_F(Particles, FirstFrameSpawnsOnceTheRateReachesATenthOfAPercent) {
  // The accumulator starts at 0.999 and a particle is due at 1. Adding 0.0012 gives 1.0002 and
  // spawns one; adding 0.0008 gives 0.9998 and spawns none.
  struct Case {
    float perFrame;  // e
    int32_t spawned;
  } cases[] = {{0.0012f, 1}, {0.0008f, 0}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Float(kEmitRate, c.perFrame * 60.0f);
    tvObj_EmitterStart(kEm);
    EXPECT_EQ(Accumulator(kEm), 0.999f);
    Frames(1);
    EXPECT_EQ(Count(kEm), c.spawned) << c.perFrame;
    // The first-frame mark is used up by the frame itself, whether or not it spawned anything.
    EXPECT_EQ(B(kEm)[emitterfield::kFirstFrame], 0);
  }
}

TEST_F(Particles, EmitMultiplyRepeatsTheBatchAndTwinsDoubleIt) {
  for (bool twin : {false, true}) {
    TearDown();
    SetUp();
    Float(kEmitMultiply, 3.7f);  // taken as 3
    Float(kEmitRate, 120);       // e = 2
    B(kDef)[kTwin] = twin;
    tvObj_EmitterStart(kEm);
    // 0.5 + 2 = 2.5, so two particles are due. Three batches make 6, and a twin for each makes 12.
    tvObj_SetField<float>(B(kEm), emitterfield::kAccumulator, 0.5f);
    Frames(1);
    EXPECT_EQ(Count(kEm), twin ? 12 : 6);
    EXPECT_FLOAT_EQ(Accumulator(kEm), 0.5f);  // lowered by n = 2 once
    int32_t twins = 0;
    for (Particle* p : List(kEm)) twins += p->twin;
    // Just the second of each couple carries the twin mark, so half of the twelve.
    EXPECT_EQ(twins, twin ? 6 : 0);
    ExpectPoolConsistent("multiply");
  }
}

TEST_F(Particles, SmoothSpreadsAFramesParticlesAlongTheEmittersPath) {
  B(kDef)[kSmooth] = 1;
  // At rate 0 the first frame spawns nothing; it just records where the emitter is, as the start
  // of the path for the next frame.
  Float(kEmitRate, 0);
  tvObj_EmitterStart(kEm);
  Frames(1);  // at the origin
  tvObj_SetPosition(kXf, 6, 0, 0);
  Float(kEmitRate, 180);  // e = 3
  // Clears what the start left in the accumulator, so exactly the three particles of this frame
  // are due.
  tvObj_SetField<float>(B(kEm), emitterfield::kAccumulator, 0);
  Frames(1);
  // t = 1/3, 2/3, 1 of the way back from x = 6 toward x = 0; newest first.
  std::vector<Particle*> list = List(kEm);
  ASSERT_EQ(list.size(), 3u);
  const float want[3] = {0, 2, 4};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(list[i]->position[0], want[i], 1e-4) << i;
  Vec3 velocity = tvObj_Field<Vec3>(B(kEm), emitterfield::kVelocity);
  // The stored velocity points from the present place back to the former one: 0 - 6 = -6.
  EXPECT_EQ(velocity.x, -6.0f);

  // Without "smooth" every particle starts at the present position.
  B(kDef)[kSmooth] = 0;
  // Takes the three particles of the first part away, so that the list below holds just the new
  // ones.
  tvEmitter_FreeParticles(kEm);
  tvObj_SetPosition(kXf, 9, 0, 0);
  tvObj_SetField<float>(B(kEm), emitterfield::kAccumulator, 0);
  Frames(1);
  for (Particle* p : List(kEm)) EXPECT_NEAR(p->position[0], 9, 1e-5);
}

TEST_F(Particles, PoolRecyclesTheOldestAndAFrameSpawnsAtMostThePool) {
  std::vector<Particle*> spawned;
  // The emitters take turns, kEm first, so the oldest particle belongs to kEm and the next oldest
  // to kEm2.
  for (int32_t i = 0; i < kParticlePoolSize; ++i) spawned.push_back(SpawnOne(i % 2 ? kEm2 : kEm));
  EXPECT_EQ(FreeCount(), 0);
  EXPECT_EQ(tvParticles.victim, spawned[0]);
  // With no free particle left, the spawn takes the oldest live one. It has to leave the list and
  // count of kEm before joining those of kEm2.
  Particle* again = SpawnOne(kEm2);
  EXPECT_EQ(again, spawned[0]);  // the oldest, of the other emitter
  EXPECT_EQ(tvParticles.victim, spawned[1]);
  EXPECT_EQ(Count(kEm), kParticlePoolSize / 2 - 1);
  EXPECT_EQ(Count(kEm2), kParticlePoolSize / 2 + 1);
  ExpectPoolConsistent("recycled");

  // A rate of a billion a frame in a thousand batches ends at the pool size.
  tvParticle_ResetPool();
  // The list heads and live counts sit in the emitter records, apart from the pool, so they are
  // zeroed here to agree with an empty pool.
  memset(B(kEm) + emitterfield::kParticles, 0, 24);
  memset(B(kEm2) + emitterfield::kParticles, 0, 24);
  tvObj_SetField<int32_t>(B(kEm), emitterfield::kLiveCount, 0);
  tvObj_SetField<int32_t>(B(kEm2), emitterfield::kLiveCount, 0);
  // 6e10 a second is 1e9 a frame, and times 1000 batches that is 1e12, more than an int32_t can
  // hold. The update has to stop at the pool size rather than count that far.
  Float(kEmitRate, 6e10f);
  Float(kEmitMultiply, 1000);
  tvObj_EmitterStart(kEm);
  Frames(1);
  EXPECT_EQ(Count(kEm), kParticlePoolSize);
  ExpectPoolConsistent("capped");
  // A negative rate in a billion batches spawns nothing and returns.
  tvObj_EmitterClear(kEm);
  Float(kEmitRate, -60);
  // Walking through a billion empty batches in each frame would stall the test, so the update must
  // return early when none is due.
  Float(kEmitMultiply, 1e9f);
  tvObj_EmitterStart(kEm);
  Frames(3);
  EXPECT_EQ(Count(kEm), 0);
}

TEST_F(Particles, EqualPairsDrawNoRandomNumber) {
  // The spawn draws once for the texture frame; every pair here is equal.
  tvRand_Seed(11);
  tvRand_Next();
  // This is the number that follows a single draw from the seed. If the spawn draws exactly once
  // from the same seed, the next draw after it gives the same number; one draw more or fewer would
  // give another.
  uint32_t afterOne = tvRand_Next();
  tvRand_Seed(11);
  Particle* p = SpawnOne();
  EXPECT_EQ(tvRand_Next(), afterOne);
  EXPECT_EQ(p->size[0], 1.0f);
  EXPECT_EQ(p->colour[3], 255.0f);

  // One differing pair draws one number.
  Pair(kStartSizeX, 1, 3);
  tvRand_Seed(11);
  tvRand_Next();
  tvRand_Next();
  uint32_t afterTwo = tvRand_Next();
  tvRand_Seed(11);
  p = SpawnOne();
  EXPECT_EQ(tvRand_Next(), afterTwo);
  EXPECT_GE(p->size[0], 1.0f);
  // The high bound itself is not reached: a pair of 1 and 3 gives sizes from 1 up to but not
  // including 3.
  EXPECT_LT(p->size[0], 3.0f);
  // With "xylink" one number serves both sizes.
  B(kDef)[kXyLink] = 1;
  Pair(kStartSizeY, 10, 30);
  p = SpawnOne();
  // Both sizes have to lie at the same fraction of their ranges: a draw of 0.25 would give 1.5 and
  // 15.
  EXPECT_NEAR((p->size[0] - 1) / 2, (p->size[1] - 10) / 20, 1e-5);
}

TEST_F(Particles, SpawnTurnsTheEmissionDirectionAndPlacesInTheEmittersSpace) {
  Pair(kVecOffset, 2, 2);
  Pair(kVecVelocity, 60, 60);
  Pair(kVecRotZ, 90, 90);  // (1, 0, 0) about z: (0, 1, 0)
  Pair(kStartOffset, 0.5f, 0.5f);
  tvObj_SetPosition(kXf, 10, 0, 0);
  tvObj_EmitterStart(kEm);
  // Emission is switched off again so that the frame brings the emitter's matrix up to date
  // without spawning a particle of its own.
  B(kEm)[emitterfield::kEmitting] = 0;
  Frames(1);  // the emitter's matrix follows its frame
  Particle* p = SpawnOne();
  EXPECT_NEAR(p->emitDirection[1], 1, 1e-6);
  // The emitter's 10 plus the start offset of 0.5.
  EXPECT_NEAR(p->position[0], 10.5f, 1e-5);
  // The offset of 2 goes along the emission direction, which the quarter turn about z has made the
  // y axis.
  EXPECT_NEAR(p->position[1], 2, 1e-5);
  EXPECT_NEAR(p->velocity[1], 1, 1e-5);  // 60 a second, per step
  EXPECT_NEAR(p->startDirection[1], 1, 1e-6);
  // Attached particles keep the emitter's own axes.
  B(kDef)[kAttached] = 1;
  p = SpawnOne();
  EXPECT_EQ(p->attached, 1);
  // The position is relative to the emitter now, so its 10 is not part of it.
  EXPECT_NEAR(p->position[0], 0.5f, 1e-5);
}

TEST_F(Particles, UnlimitedLifeEndsOnlyByFadingOrShrinking) {
  // Alpha falling by half its range a second is gone after 2 s, or 120 steps; size 1 shrinking by
  // 1 a second after 60. The step limits lie on both sides of these, so rounding does not matter.
  struct Case {
    const char* what;
    uint32_t at;   // the pair set to a negative rate
    float rate;
    int32_t aliveAfter, goneBy;  // steps
  } cases[] = {
      {"fades: alpha 255 at -0.5 a second", kDeltaColour + 24, -0.5f, 110, 125},
      {"shrinks: size 1 at -1 a second", kGrowRateX, -1.0f, 55, 65},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Pair(c.at, c.rate, c.rate);
    Particle* p = SpawnOne();
    // A lifetime of 0 means no limit, so age alone does not end this particle.
    EXPECT_EQ(p->lifetime, 0.0f);
    for (int32_t i = 0; i < c.aliveAfter; ++i) tvParticle_Update(p);
    EXPECT_EQ(Count(kEm), 1) << c.what;
    for (int32_t i = c.aliveAfter; i < c.goneBy; ++i) tvParticle_Update(p);
    EXPECT_EQ(Count(kEm), 0) << c.what;
    ExpectPoolConsistent(c.what);
  }
  // A limited life ends when the age reaches it.
  TearDown();
  SetUp();
  Pair(kLifetime, 0.1f, 0.1f);
  Particle* p = SpawnOne();
  for (int i = 0; i < 5; ++i) tvParticle_Update(p);
  EXPECT_EQ(Count(kEm), 1);
  // 0.1 s is six steps. The checks come after five and seven, since rounding decides whether the
  // sixth already reaches the limit.
  for (int i = 0; i < 2; ++i) tvParticle_Update(p);
  EXPECT_EQ(Count(kEm), 0);
}

TEST_F(Particles, BounceOnlyStrictlyPastTheOffset) {
  B(kDef)[kBounce] = 1;
  Float(kBounceFrac, 0.5f);
  Float(kBounceFric, 0.8f);
  Float(kBounceOffset, 0);
  // The test for a bounce comes before the move. A particle past the offset is put back on it, its
  // vertical speed is reversed and halved, and then it moves: from -0.1 at speed -0.5 it turns to
  // 0.25 and ends at 0.25. Friction takes the sideways speed from 0.3 to 0.24. One exactly at the
  // offset just moves on.
  struct Case {
    const char* what;
    uint8_t dir;
    float y, vy, rotationSpeed;
    float wantY, wantVy, wantVx, wantRotation;
    uint8_t stopped;
  } cases[] = {
      {"below, exactly at the offset: no bounce", 1, 0.0f, -0.5f, 1, -0.5f, -0.5f, 0.3f, 1, 0},
      {"below, under the offset", 1, -0.1f, -0.5f, 1, 0.25f, 0.25f, 0.24f, 0.8f, 0},
      {"above, exactly at: no bounce", 4, 0.0f, 0.5f, 1, 0.5f, 0.5f, 0.3f, 1, 0},
      {"above, over it: spin slowed twice", 4, 0.1f, 0.5f, 1, -0.25f, -0.25f, 0.24f, 0.64f, 0},
      {"slow spin stops", 1, -0.1f, -0.5f, 0.001f, 0.25f, 0.25f, 0.24f, 0, 0},
  };
  for (const Case& c : cases) {
    // The update reads the direction from the definition, not from the particle, so it has to be
    // set before each update.
    B(kDef)[kBounceDir] = c.dir;
    Particle* p = SpawnOne();
    p->position[1] = c.y;
    p->velocity[0] = 0.3f;
    p->velocity[1] = c.vy;
    p->rotationSpeed = c.rotationSpeed;
    tvParticle_Update(p);
    EXPECT_NEAR(p->position[1], c.wantY, 1e-6) << c.what;
    EXPECT_NEAR(p->velocity[1], c.wantVy, 1e-6) << c.what;
    EXPECT_NEAR(p->velocity[0], c.wantVx, 1e-6) << c.what;
    EXPECT_NEAR(p->rotationSpeed, c.wantRotation, 1e-6) << c.what;
    EXPECT_EQ(p->stopped, c.stopped) << c.what;
  }
  // Nearly still after a bounce: at rest, and gravity no longer pulls it.
  Float(kGravity, -6);
  Particle* p = SpawnOne();
  B(kDef)[kBounceDir] = 1;
  p->position[1] = -0.01f;
  // Bouncing halves this to 0.0025 upward, too slow to go on: the particle is put on the offset
  // and stays there.
  p->velocity[1] = -0.005f;
  tvParticle_Update(p);
  EXPECT_EQ(p->stopped, 1);
  EXPECT_EQ(p->velocity[1], 0.0f);
  EXPECT_EQ(p->position[1], 0.0f);
}

TEST_F(Particles, TextureFrameLoopsAndColourAndRotationMove) {
  Float(kCycleRate, 60);
  Float(kLoopTex, 4);
  Pair(kRotationSpeed, 6, 6);  // a tenth of a turn a step
  Particle* p = SpawnOne();
  // At 60 frames a second a step adds one: 3.5 + 1 = 4.5, which wraps at four frames to 0.5.
  p->textureFrame = 3.5f;
  tvParticle_Update(p);
  EXPECT_FLOAT_EQ(p->textureFrame, 0.5f);
  EXPECT_FLOAT_EQ(p->rotation, 0.1f);
  // Two steps in a frame, at half speed: one step's worth.
  tvFrame.stepCount = 2;
  // The emitter's speed scales the time that passes for its particles: two steps at 0.5 advance
  // texture, rotation and age by one.
  tvObj_SetField<float>(B(kEm), emitterfield::kSpeed, 0.5f);
  tvParticle_Update(p);
  EXPECT_FLOAT_EQ(p->textureFrame, 1.5f);
  EXPECT_FLOAT_EQ(p->rotation, 0.2f);
  // One step from the first update and two half steps from the second.
  EXPECT_FLOAT_EQ(p->age, 2 * kDt);
}

TEST_F(Particles, ModulationAmplitudesAreDrawnOnlyForChannelsWithACurve) {
  auto channel = [](int32_t k, int32_t curve, float lo, float hi) {
    // Each channel takes twelve bytes: the curve's id, then the low and the high bound of the
    // amplitude. An id of 0 means no curve.
    uint32_t at = emitterfield::kChannels + 12u * k;
    tvObj_SetField<int32_t>(B(kEm), at, curve);
    tvObj_SetField<float>(B(kEm), at + 4, lo);
    tvObj_SetField<float>(B(kEm), at + 8, hi);
  };
  channel(kPchAlpha, kCurve, 2, 2);
  channel(kPchBlue, kCurve, 0, 1);
  channel(kPchRotation, 0, 5, 6);  // no curve: no amplitude
  Particle* p = SpawnOne();
  EXPECT_EQ(p->amplitude[kPchAlpha], 2.0f);
  EXPECT_GE(p->amplitude[kPchBlue], 0.0f);
  EXPECT_LT(p->amplitude[kPchBlue], 1.0f);
  EXPECT_EQ(p->amplitude[kPchRotation], 0.0f);
  Particle* q = SpawnOne();
  // Each particle draws its own amplitude. The fixed seed keeps this comparison from failing by
  // chance.
  EXPECT_NE(q->amplitude[kPchBlue], p->amplitude[kPchBlue]);
}

TEST_F(Particles, ClearAndFreeingTheEmitterReturnItsParticles) {
  for (int i = 0; i < 5; ++i) SpawnOne(kEm);
  for (int i = 0; i < 3; ++i) SpawnOne(kEm2);
  tvObj_EmitterStart(kEm);
  tvObj_EmitterClear(kEm);
  EXPECT_EQ(Count(kEm), 0);
  EXPECT_TRUE(List(kEm).empty());
  EXPECT_EQ(B(kEm)[emitterfield::kAlive], 0);
  // The other emitter's particles share the pool but are not touched by the clear.
  EXPECT_EQ(Count(kEm2), 3);
  ExpectPoolConsistent("clear");

  // A copy starts empty and idle, and its particles go when it is freed.
  tvObj_EmitterStart(kEm2);
  int32_t copy = tvObj_CloneInstance(kEm2, 0);
  // A negative id means that no copy could be made.
  ASSERT_GE(copy, 0);
  uint8_t* c = B(copy);
  EXPECT_EQ(Count(copy), 0);
  EXPECT_TRUE(List(copy).empty());
  EXPECT_EQ(c[emitterfield::kAlive], 0);
  EXPECT_EQ(c[emitterfield::kEmitting], 0);
  EXPECT_EQ(tvObj_Field<float>(c, emitterfield::kSpeed), 1.0f);
  // The run state between these offsets has to be zero in the copy; taken over from the running
  // source, it would be shared by two emitters.
  for (uint32_t at = emitterfield::kMeshBuffer; at < emitterfield::kParticles; ++at) ASSERT_EQ(c[at], 0) << at;
  tvObj_SetParticleDef(copy, kDef);
  for (int i = 0; i < 4; ++i) SpawnOne(copy);
  EXPECT_EQ(Count(kEm2), 3);
  tvObj_FreeInstance(copy);
  // Seven were alive; freeing the copy has to give back its four, or they would stay in the pool
  // with an owner that is gone.
  EXPECT_EQ(tvParticles.liveCount, 3);
  ExpectPoolConsistent("freed copy");

  // The restart's emitter reset lets the particles go with the run state.
  tvObj_ResetEmitters();
  EXPECT_EQ(Count(kEm2), 0);
  ExpectPoolConsistent("reset");
}

TEST_F(Particles, ResetEmittersLeavesRunTimeEmittersAlone) {
  int32_t copy = tvObj_CloneInstance(kEm, 0);
  ASSERT_GE(copy, 0);
  tvObj_SetParticleDef(copy, kDef);
  SpawnOne(copy);
  // Both emitters get the same mark, so the difference after the reset comes from one being loaded
  // with the GUI and the other made at run time.
  tvObj_SetField<int32_t>(B(copy), emitterfield::kChannels, kCurve);
  tvObj_SetField<int32_t>(B(kEm), emitterfield::kChannels, kCurve);
  tvObj_ResetEmitters();
  EXPECT_EQ(tvObj_Field<int32_t>(B(kEm), emitterfield::kChannels), 0);
  EXPECT_EQ(tvObj_Field<int32_t>(B(copy), emitterfield::kChannels), kCurve);
  EXPECT_EQ(Count(copy), 1);
}

TEST_F(Particles, SpawnWithoutADefinitionLogsAndMakesNothing) {
  // Spawned while the definition is still set, because the twin call below needs an existing
  // particle.
  Particle* p = SpawnOne();
  tvObj_SetField<int32_t>(B(kEm), emitterfield::kDefinition, 0);
  testkit::LogCapture log;
  EXPECT_EQ(tvParticle_Spawn(kEm, 0), nullptr);
  EXPECT_EQ(tvParticle_SpawnTwin(p), nullptr);
  // A definition id naming another kind of record is no definition either.
  tvObj_SetField<int32_t>(B(kEm), emitterfield::kDefinition, kCurve);
  EXPECT_EQ(tvParticle_Spawn(kEm, 0), nullptr);
  // The two messages tell the calls apart: nopd1 comes from tvParticle_Spawn, nopd2 from
  // tvParticle_SpawnTwin. Anything else logged would fail the comparison.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"nopd1", "nopd2", "nopd1"}));
  EXPECT_EQ(Count(kEm), 1);
  EXPECT_EQ(tvParticles.liveCount, 1);
  // A started emitter without one reports each frame it would emit.
  tvEmitter_Start(kEm);
  Frames(2);
  // Two from the direct calls above and one for each of the two frames.
  EXPECT_EQ(log.Count("nopd1"), 4);
  ExpectPoolConsistent("no definition");
}

TEST_F(Particles, HoldKeepsParticlesStillAndEmitsOnlyOnTheFirstFrame) {
  Pair(kStartVelocity, 60, 60);
  tvObj_EmitterStart(kEm);
  // Set after the start, so the first-frame mark is still on, and that one frame emits in spite of
  // the hold.
  B(kEm)[emitterfield::kHold] = 1;
  Frames(1);
  ASSERT_EQ(Count(kEm), 1);
  float x = List(kEm)[0]->position[0];
  // Five held frames at a rate of one a frame add nothing, and the particle keeps its place
  // although its speed is 1 a step.
  Frames(5);
  EXPECT_EQ(Count(kEm), 1);
  EXPECT_EQ(List(kEm)[0]->position[0], x);
  B(kEm)[emitterfield::kHold] = 0;
  Frames(1);
  EXPECT_EQ(Count(kEm), 2);
  // The list is newest first, so index 1 is the particle that was held, now moving again.
  EXPECT_GT(List(kEm)[1]->position[0], x);
}

TEST_F(Particles, ReloadingTheGuiEmptiesThePool) {
  for (int i = 0; i < 10; ++i) SpawnOne();
  // Unloads while ten particles are alive. The pool is global and outlasts the GUI, so it must not
  // keep links to emitters that have been freed.
  TearDown();
  SetUp();
  EXPECT_EQ(tvParticles.liveCount, 0);
  EXPECT_EQ(Count(kEm), 0);
  EXPECT_TRUE(List(kEm).empty());
  ExpectPoolConsistent("reload");
}

// Definition texts come from update packs: damaged values read as harmless ones.
TEST_F(Particles, DefinitionReaderTurnsDamagedValuesIntoZero) {
  // A damaged value has to read as 0, not as the nearest valid one: a flip of 8 does not become 7.
  // For pairs, the offset picks which of the two floats is looked at.
  struct Case {
    const char* text;
    uint32_t at;
    bool isByte;
  } cases[] = {
      {"<emitrate>inf</emitrate>", kEmitRate, false},
      {"<gravity>nan</gravity>", kGravity, false},
      {"<emitrate>1e99</emitrate>", kEmitRate, false},
      {"<maxtimemm><a>nan</a><b>-inf</b></maxtimemm>", kLifetime, false},
      {"<maxtimemm><a>1e40</a><b>-1e40</b></maxtimemm>", kLifetime + 4, false},
      {"<fliprotation>8</fliprotation>", kFlipRotation, true},
      {"<fliprotation>-1</fliprotation>", kFlipRotation, true},
      {"<fliprotation>inf</fliprotation>", kFlipRotation, true},
      {"<blendmode>9</blendmode>", kBlendMode, true},
      {"<blendmode>-1</blendmode>", kBlendMode, true},
      {"<bounce>nan</bounce>", kBounce, true},
  };
  for (const Case& c : cases) {
    tvObj_ReadParticleDefText(kDef2, c.text);
    if (c.isByte)
      EXPECT_EQ(B(kDef2)[c.at], 0) << c.text;
    else
      EXPECT_EQ(tvObj_Field<float>(B(kDef2), c.at), 0.0f) << c.text;
  }
  // The highest accepted values, one below the 8 and 9 refused above, with an ordinary float to
  // show that undamaged text is read as it stands.
  tvObj_ReadParticleDefText(kDef2, "<fliprotation>7</fliprotation><blendmode>8</blendmode><emitrate>2.5</emitrate>");
  EXPECT_EQ(B(kDef2)[kFlipRotation], 7);
  EXPECT_EQ(B(kDef2)[kBlendMode], 8);
  EXPECT_EQ(tvObj_Field<float>(B(kDef2), kEmitRate), 2.5f);
}

}  // namespace
