/*
 * Flies single reward pieces from a start to a target and signals their arrival. The spawn
 * functions fill an actor's words; its first PieceHandler run builds the objects, adds the amount
 * to the shared HUD counters and starts the flight. Later runs move the piece along curves towards
 * a target read from its burst or from an object, until its time is up and it is removed. The
 * removal run takes back what the first run counted. What differs between kinds sits in a table of
 * PieceKind rows, so the same code serves them all.
 */
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "game/data/colourhelpers.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/match/rewardburst.h"
#include "game/match/rewardkinds.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/style.h"
#include "render/actor.h"
#include "render/element.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace rewardid;

enum class PieceModel : uint8_t { kCoin, kGem, kClan, kBall, kCard };
enum class PieceSound : uint8_t { kCoin, kGem, kBall, kClan, kSilent };
// kPlain and kDepth share the curved path with its sideways swing, and kDepth then shifts the
// result towards the viewpoint. kObjects reads both ends from objects and flies a straight line at
// z 0.
enum class PiecePath : uint8_t { kPlain, kDepth, kObjects };
enum class PieceCounters : uint8_t { kNone, kCoins, kGems };

// One row per spawner. Rows are handed to PieceHandler as its params pointer, so they must outlive
// the handler declarations; the constexpr tables at namespace scope do.
struct PieceKind {
  const char* name;
  int32_t spawner, templateId, handler;
  const BurstLayout* burst;  // null: flies without a burst (clan point B)
  PieceModel model;
  uint32_t glowColour;  // 0xAARRGGBB; cards take prototype A's
  float glowSize;
  // Curve object evaluated at the flight fraction; its value times scale is the piece's size at
  // that moment.
  int32_t scaleCurve;
  float scale;
  bool twoSpins;  // start spins about x and z, both unwinding to 0
  PieceSound sound;
  PiecePath path;
  PieceCounters counters;
  bool reportsArrival;  // the burst's arrived count += amount
};

constexpr PieceKind kPieceCoin{"tvFx_SpawnCoinPiece", kSpawnCoinPiece, kCoinPieceTemplate, kCoinPieceHandler,
                               &kCoinGemBurstWords, PieceModel::kCoin, 0xFFFFFF80u, 2.0f, 54, 128.0f, false,
                               PieceSound::kCoin, PiecePath::kPlain, PieceCounters::kCoins, false};
constexpr PieceKind kPieceGem{"tvFx_SpawnGemPiece", kSpawnGemPiece, kGemPieceTemplate, kGemPieceHandler,
                              &kCoinGemBurstWords, PieceModel::kGem, 0xFFFF6080u, 2.5f, 54, 128.0f, true,
                              PieceSound::kGem, PiecePath::kPlain, PieceCounters::kGems, false};
constexpr PieceKind kPieceBall{"tvFx_SpawnBallPiece", kSpawnBallPiece, kBallPieceTemplate, kBallPieceHandler,
                               &kBallBurstWords, PieceModel::kBall, 0x80FFFFE0u, 4.5f, 54, 80.0f, true,
                               PieceSound::kBall, PiecePath::kPlain, PieceCounters::kNone, true};
constexpr PieceKind kPieceClan{"tvFx_SpawnClanPointPiece", kSpawnClanPointPiece, kClanPieceTemplate,
                               kClanPieceHandler, &kClanCardBurstWords, PieceModel::kClan, 0xFF404040u, 2.5f, 54,
                               128.0f, true, PieceSound::kClan, PiecePath::kDepth, PieceCounters::kNone, true};
// Shares the template with the other clan point kind but has a handler of its own, so its live
// count is kept apart and PieceFly takes the branch without a burst.
constexpr PieceKind kPieceClanB{"tvFx_SpawnClanPointPieceB", kSpawnClanPointPieceB, kClanPieceTemplate,
                                kClanPieceHandlerB, nullptr, PieceModel::kClan, 0xFF404040u, 2.5f, 55, 128.0f, true,
                                PieceSound::kClan, PiecePath::kObjects, PieceCounters::kNone, false};
constexpr PieceKind kPieceCard{"tvFx_SpawnCardPiece", kSpawnCardPiece, kCardPieceTemplate, kCardPieceHandler,
                               &kClanCardBurstWords, PieceModel::kCard, 0u, 256.0f, 54, 1.0f, false,
                               PieceSound::kSilent, PiecePath::kPlain, PieceCounters::kNone, true};
constexpr const PieceKind* kPieceKinds[] = {&kPieceCoin, &kPieceGem, &kPieceBall, &kPieceClan, &kPieceClanB, &kPieceCard};

// Sound bank slots of the arrivals.
constexpr int32_t kPieceCoinSounds[2] = {54, 55};      // "chipsLand00", "chipsLand01"
constexpr int32_t kPieceGemSound = 56;                 // "gemsLand00"
constexpr int32_t kPieceBallSounds[2] = {10, 11};      // "putted00", "putted01": a ball dropping in
constexpr int32_t kPieceClanSounds[3] = {126, 127, 128};  // "clanPointLand00".."02"
constexpr float kPieceCoinThrottle = 0.1f;  // seconds of game clock between coin arrival sounds
// Seconds that must have passed since each of the three landing sounds last played before another
// may start.
constexpr float kPieceClanSilence = 0.125f;
constexpr int32_t kPieceLastArrivalWord = 1;  // the coin and card kinds' block: game clock of the last arrival

// Curves of the flight (type 13 objects of the definition).
constexpr int32_t kCurveSpin = 39, kCurveDepth = 43, kCurveRiseY = 53, kCurveAlongX = 56, kCurveAlongY = 57,
                  kCurveSideX = 59;
constexpr uint32_t kIdListModeByte = 93;  // type 18
constexpr int32_t kMainStateModelWord = 11;  // words 11-13 of state 1001: coin, gem, clan point

// The block's size is checked before it is read, so a root state that is absent or too short gives
// 0 instead of a read past its end.
float PieceRootWord(int32_t word) {
  const int32_t* root = tvHandler_StateWords(kRootStateId) > static_cast<uint32_t>(word) ? tvHandler_StateById(kRootStateId)
                                                                                          : nullptr;
  return root ? RewardF(root, word) : 0.0f;
}

// f is not clamped: a curve value of 1.2 between 10 and 20 gives 22, so a curve may overshoot the
// target and come back.
float PieceLerp(float a, float b, float f) { return a + (b - a) * f; }

// New objects only under an object made before: a failed make stays failed down the subtree.
int32_t PieceNew(int32_t type, int32_t parent) {
  if (parent < 1) return -1;
  int32_t id = tvObj_New(type, parent);
  return id >= 1 ? id : -1;
}

// Gives the model index for a kind, or -1 for cards, which show cloned images instead. For balls,
// data is the ball id; the other kinds ignore it.
int32_t PieceModelIndex(const PieceKind& k, int32_t data) {
  static const char* const kPaths[3] = {"MDL/coin/coin.bdl", "MDL/gem/gem.bdl", "MDL/clanPoint/clanPoint.bdl"};
  int32_t which = k.model == PieceModel::kCoin ? 0 : k.model == PieceModel::kGem ? 1 : 2;
  switch (k.model) {
    case PieceModel::kCard:
      return -1;
    case PieceModel::kBall:
      return tvMdl_FindByName(RewardBallModelPath(data));
    default: {
      // The main state requested these and keeps their indices.
      const int32_t* main = tvHandler_StateAtLeast(kMainStateId, kMainStateModelWord + 3);
      // The order of kPaths must match the main state's words: coin, gem, clan point. Without that
      // state the model is looked up by its path.
      return main ? main[kMainStateModelWord + which] : tvMdl_FindByName(kPaths[which]);
    }
  }
}

// Counters saturate: bursts of huge wallets' gains must not wrap the HUD's totals.
void AddSaturated(int32_t& counter, int64_t amount) {
  // The 64-bit amount widens the sum before the clamp: 2147483000 + 1000 is 2147484000, which is
  // stored as 2147483647 instead of turning negative.
  counter = static_cast<int32_t>(std::clamp<int64_t>(counter + amount, INT32_MIN, INT32_MAX));
}

// Called with sign 1 on the first run and -1 on removal, so the same words must still hold the
// same amount and selector at both calls. Kinds with kNone pass through without effect.
void PieceCount(const PieceKind& k, const int32_t* w, int32_t sign) {
  const int64_t amount = int64_t{w[pieceword::kAmount]} * sign;
  RewardCounters& c = tvRewardCounters;
  if (k.counters == PieceCounters::kGems) AddSaturated(c.pendingGems, amount);
  if (k.counters != PieceCounters::kCoins) return;
  // Selector 1 counts towards the second pending total alone. Any other value goes to the first
  // total and to the coins in flight.
  if (w[pieceword::kKindData] == 1) {
    AddSaturated(c.pendingCoins[1], amount);
  } else {
    AddSaturated(c.coinsInFlight, amount);
    AddSaturated(c.pendingCoins[0], amount);
  }
}

// Both ends of a clan point B flight are measured in the frame of one reference object, so they
// can be blended even when they hang under different parents.
Vec3 PieceRelativePosition(int32_t object) {
  ObjectTransform t{};
  GetObjectTransformRelativeTo(&t, object, kClanPieceBReference);
  return {t.position[0], t.position[1], t.position[2]};
}

// Makes the subtree: a position node under the actor, with a tilt node that carries the glow and a
// spin node that carries the model or card images and the emitter. Since the glow hangs under the
// tilt node, it does not turn with the spinning model. Nodes that could not be made are stored as
// -1, and later code tests for that before each use.
void PieceBuild(const PieceKind& k, int32_t self, int32_t* w) {
  using namespace pieceword;
  const int32_t pos = PieceNew(kObjTransform, self);
  const int32_t tilt = PieceNew(kObjTransform, pos);
  const int32_t glow = PieceNew(kObjImage, tilt);
  const int32_t spin = PieceNew(kObjTransform, pos);
  int32_t model = -1, idList = -1, frame = -1, back = -1;
  if (k.model == PieceModel::kClan) {
    idList = PieceNew(kObjIdList, spin);
    // The record is asked for only when the list was made, and the byte is written only when a
    // record comes back that holds it.
    if (GuiObject* o = idList > 0 ? tvObj_RecordHolding(idList, kIdListModeByte, 1, k.name) : nullptr)
      tvGui_Bytes(o)[kIdListModeByte] = 2;
    model = PieceNew(kObjModel, idList);
  } else if (k.model == PieceModel::kCard) {
    // Clones do not go through PieceNew, so the parent has to be tested here.
    if (spin > 0) {
      frame = tvObj_CloneUnder(kCardFrame, spin, 1);
      back = tvObj_CloneUnder(kCardBack, spin, 1);
    }
  } else {
    model = PieceNew(kObjModel, spin);
  }
  const int32_t emitter = PieceNew(kObjEmitter, spin);
  if (pos < 1) tvLog_Printf("%s: piece %d has no subtree (no free instance)", k.name, self);
  w[kPosition] = pos, w[kTilt] = tilt, w[kGlow] = glow, w[kSpin] = spin, w[kModel] = model;
  w[kIdList] = idList, w[kEmitter] = emitter, w[kFrameCopy] = frame >= 1 ? frame : -1, w[kBackCopy] = back >= 1 ? back : -1;
  // Done once the children exist, so that the whole subtree gets the actor's layer.
  if (pos > 0) tvObj_SetLayerTree(pos, static_cast<int32_t>(tvObj_GetLayer(self)));

  if (model > 0) {
    int32_t index = PieceModelIndex(k, w[kKindData]);
    if (index >= 0) tvObj_SetModel(model, index);
    if (GuiObject* o = tvObj_RecordOfType(model, kObjModel, k.name)) tvGui_Bytes(o)[mdlobj::kAfterLoad] = 1;
    tvObj_Show(model, 1.0f);
  }
  if (pos > 0) {
    // Starts at size zero, so nothing shows at the node's default place. PieceFly sets the real
    // position and scale later in the same handler run.
    tvObj_SetScale(pos, 0.0f, 0.0f, 0.0f);
    tvObj_Show(pos, 1.0f);
  }
  if (glow > 0) {
    tvObj_SetImage(glow, tvObj_GetImage(kGlowImage));
    tvObj_SetMaskMode(glow, 2);
    // A glow made at run time rides a moving node: its cached quads must follow it.
    if (GuiObject* g = tvObj_RecordOfType(glow, kObjImage, k.name)) tvGui_Bytes(g)[imgfield::kFollow] = 1;
    tvPlace_SetWidth(glow, k.glowSize);
    tvPlace_SetHeight(glow, k.glowSize);
    uint32_t colour = k.glowColour;
    // The row's glow colour is 0 for cards; the rarity decides the colour instead.
    if (k.model == PieceModel::kCard) colour = tvObj_GetImageColour(GetRarityPrototypeA(w[kKindData]), 2);
    tvObj_SetImageColour(glow, colour);
  }
  if (frame >= 1) tvObj_CopyImageColours(frame, GetRarityPrototypeB(w[kKindData]));
  if (back >= 1) tvObj_CopyImageColours(back, GetRarityPrototypeC(w[kKindData]));
}

// PieceBuild comes first because the steps below use the node ids it stores. The start, duration,
// amount and kind data must already be in the words from PieceSpawn.
void PieceStart(const PieceKind& k, int32_t self, int32_t* w) {
  using namespace pieceword;
  RewardSetF(w, kElapsed, 0.0f);
  PieceBuild(k, self, w);
  PieceCount(k, w, 1);
  // With draws from 0 to 2 the x factor runs from 1 down to -1, so pieces of a burst spread to
  // both sides. The y factor runs from 1 to 3 and keeps its sign, so the swing in y goes the same
  // way for all pieces.
  RewardSetF(w, kSideX, 1.0f - tvCalc_RandomFloat(2.0f));
  RewardSetF(w, kSideY, 1.0f + tvCalc_RandomFloat(2.0f));
  if (w[kSpin] > 0) tvObj_SetRotOrder(w[kSpin], 4);
  if (w[kTilt] > 0) {
    tvObj_SetRotOrder(w[kTilt], 4);
    tvObj_SetRotZ(w[kTilt], tvCalc_RandomFloat(360.0f));
  }
  if (w[kEmitter] > 0) tvObj_SetParticleDef(w[kEmitter], kSparkleDefinition);
  // Kinds with one spin leave this word alone, since PieceFly turns them about x by a curve.
  if (k.twoSpins) RewardSetF(w, kStartSpinX, tvCalc_RandomFloat(720.0f) - 360.0f);
  RewardSetF(w, kStartSpin, tvCalc_RandomFloat(720.0f) - 360.0f);
  // Puts the first sparkle at a random moment within the flight.
  RewardSetF(w, kNextSparkle, tvCalc_RandomFloat(RewardF(w, kDuration)));
  // The spawner had no coordinates to give for this path and passed zeros, so the start is read
  // from the object now.
  if (k.path == PiecePath::kObjects) {
    Vec3 s = PieceRelativePosition(w[kStartObject]);
    RewardSetF(w, kStart, s.x), RewardSetF(w, kStart + 1, s.y), RewardSetF(w, kStart + 2, s.z);
  }
}

// A slot without a sound gives a negative index and is passed over in silence.
void PiecePlay(int32_t slot, float volume, float pitch) {
  int32_t sound = SoundBank_Get(slot);
  if (sound >= 0) tvSound_PlayEx(sound, 0, 0.0f, volume, pitch);
}

// Plays the landing sound, then presses the matching button and reports the amount to the burst.
// It reads the piece's words, so it has to run before the actor is removed.
void PieceArrive(const PieceKind& k, const int32_t* w, int32_t* kindBlock) {
  const bool throttled = k.sound == PieceSound::kCoin || k.sound == PieceSound::kSilent;
  switch (k.sound) {
    case PieceSound::kCoin:
    case PieceSound::kSilent: {
      // One throttle for all pieces of the kind; cards keep the time but arrive silently.
      const float now = PieceRootWord(kRootClock);
      const bool hasWord = kindBlock && tvHandler_StateWords(k.handler) > kPieceLastArrivalWord;
      // A skipped arrival leaves the stored time as it was. With a last sound at 5.00, one at 5.06
      // is silent and one at 5.12 plays; storing 5.06 would let a steady stream of coins silence
      // itself.
      if (throttled && hasWord && !(now - RewardF(kindBlock, kPieceLastArrivalWord) > kPieceCoinThrottle)) break;
      if (hasWord) RewardSetF(kindBlock, kPieceLastArrivalWord, now);
      if (k.sound == PieceSound::kSilent) break;
      // Slot and volume are drawn in statements of their own, because C++ does not fix the order
      // in which call arguments are evaluated. The random sequence stays the same on every
      // compiler.
      int32_t slot = kPieceCoinSounds[tvCalc_RandomInt(2)];
      float volume = 0.5f + tvCalc_RandomFloat(0.5f);
      PiecePlay(slot, volume, 0.75f + tvCalc_RandomFloat(0.25f));
      break;
    }
    case PieceSound::kGem: {
      float volume = 0.25f + tvCalc_RandomFloat(0.5f);
      PiecePlay(kPieceGemSound, volume, 0.875f + tvCalc_RandomFloat(0.125f));
      break;
    }
    case PieceSound::kBall: {
      int32_t slot = kPieceBallSounds[tvCalc_RandomInt(2)];
      float volume = 0.25f + tvCalc_RandomFloat(0.5f);
      PiecePlay(slot, volume, 0.875f + tvCalc_RandomFloat(0.125f));
      break;
    }
    case PieceSound::kClan: {
      // One recent sound among the three is enough to keep this arrival silent. Slots without a
      // sound do not count.
      bool quiet = true;
      for (int32_t slot : kPieceClanSounds) {
        int32_t sound = SoundBank_Get(slot);
        if (sound >= 0 && !(tvSound_SecondsSincePlayed(sound) > kPieceClanSilence)) quiet = false;
      }
      if (!quiet) break;
      int32_t slot = kPieceClanSounds[tvCalc_RandomInt(3)];
      float volume = 0.25f + tvCalc_RandomFloat(0.5f);
      PiecePlay(slot, volume, 0.875f + tvCalc_RandomFloat(0.125f));
      break;
    }
  }
  if (!k.burst) return;
  const int32_t burst = w[actorword::kParent];
  // The burst may be gone before its last piece lands; then there is nobody to report to. Asking
  // for kBurstWords makes every offset of the layouts valid.
  int32_t* b = tvHandler_StateAtLeast(burst, kBurstWords);
  if (!b) return;
  if (k.model == PieceModel::kBall) {
    if (int32_t* button = tvHandler_StateAtLeast(kBallButton, kBtnPressed + 1)) button[kBtnPressed] = 1;
  }
  // The same kind can fly to other targets, so the clan button is pressed only when the burst aims
  // at the clan counter.
  if (k.model == PieceModel::kClan && b[k.burst->target] == kClanCounter) {
    if (int32_t* button = tvHandler_StateAtLeast(kClanButton, kBtnPressed + 1)) button[kBtnPressed] = 1;
  }
  // Layouts without an arrived word hold -1, which would index in front of the block.
  if (k.reportsArrival && k.burst->arrived >= 0) b[k.burst->arrived] += w[pieceword::kAmount];
}

// The depth-layered path: piece k sits 128 k nearer the viewpoint than piece 0 and is
// scaled down by its distance so that nearer pieces do not look larger.
void PieceDepthLayer(const int32_t* w, Vec3* p, float* scale) {
  Mat44 m{};
  tvObj_GetWorldMatrix(&m, kClanViewpoint);
  float euler[9] = {};
  tvCalc_AxesToEuler(euler, m);
  // euler holds angles, then scale, then position, so 6 to 8 are the viewpoint's place in the
  // world.
  const float dx = p->x - euler[6], dy = p->y - euler[7], dz = p->z - euler[8];
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float nearer = 128.0f * static_cast<float>(w[pieceword::kIndex]);
  // At distance zero there is no direction to move in, and the division is skipped.
  if (d > 0.0f) {
    p->x -= dx / d * nearer;
    p->y -= dy / d * nearer;
    p->z -= dz / d * nearer;
  }
  // Stays 0 unless the viewpoint is a live transform node; + 8 is the byte offset of z, the third
  // float. Example: with d 1000, index 2 and a viewpoint height of 800, the piece moves 256 nearer
  // and its scale is multiplied by 744 / 800 = 0.93.
  float viewZ = 0.0f;
  if (const GuiObject* v = tvGui_Object(kClanViewpoint); v && v->type == kObjTransform)
    viewZ = std::fabs(tvObj_Field<float>(v, objfield::kXformPosition + 8));
  // A viewpoint on the plane would divide by zero: the plain scale then.
  if (viewZ > 0.0f) *scale *= (d - nearer) / viewZ;
}

// One step of the flight: end test, sparkle, refresh of the ends, pose, and the clock last. The
// clock moves after the pose, so the first run draws the piece exactly at its start.
void PieceFly(const PieceKind& k, int32_t self, int32_t* w, int32_t* kindBlock) {
  using namespace pieceword;
  const float elapsed = RewardF(w, kElapsed), duration = RewardF(w, kDuration);
  if (elapsed >= duration) {
    PieceArrive(k, w, kindBlock);
    linkRemove(self);  // its block goes with it
    return;
  }
  // The next time is moved on by a random part of the duration. With duration 0.8, a sparkle at
  // 0.3 and a draw of 0.6 give 0.9, past the end, so no second one follows.
  if (elapsed >= RewardF(w, kNextSparkle)) {
    if (w[kEmitter] > 0) tvObj_EmitterStart(w[kEmitter]);
    RewardSetF(w, kNextSparkle, RewardF(w, kNextSparkle) + tvCalc_RandomFloat(duration));
  }
  // The target is copied again in each run, so pieces follow a counter that moves. If the burst is
  // gone, the last copied target stays in use.
  if (k.burst) {
    if (const int32_t* b = tvHandler_StateAtLeast(w[actorword::kParent], kBurstWords))
      for (int32_t i = 0; i < 3; ++i) w[kTarget + i] = b[k.burst->tracked + i];
  } else {
    // The start follows its object for the first quarter second and is then frozen, while the
    // target is followed to the end.
    if (elapsed < 0.25f) {
      Vec3 s = PieceRelativePosition(w[kStartObject]);
      RewardSetF(w, kStart, s.x), RewardSetF(w, kStart + 1, s.y), RewardSetF(w, kStart + 2, s.z);
    }
    Vec3 t = PieceRelativePosition(w[kTargetObject]);
    RewardSetF(w, kTarget, t.x), RewardSetF(w, kTarget + 1, t.y), RewardSetF(w, kTarget + 2, t.z);
  }
  // The early return above leaves only a duration greater than elapsed, so the divisor is positive
  // and t stays below 1.
  const float t = elapsed / duration;
  const float sx = RewardF(w, kStart), sy = RewardF(w, kStart + 1), sz = RewardF(w, kStart + 2);
  const float tx = RewardF(w, kTarget), ty = RewardF(w, kTarget + 1), tz = RewardF(w, kTarget + 2);
  Vec3 p{};
  float scale = tvObj_EvalAnim(k.scaleCurve, t) * k.scale;
  // One curve drives both axes, which keeps the path straight.
  if (k.path == PiecePath::kObjects) {
    const float f = tvObj_EvalAnim(kCurveDepth, t);
    p = {PieceLerp(sx, tx, f), PieceLerp(sy, ty, f), 0.0f};
  } else {
    // x and y advance on different curves, which bends the path, and the side curves add the
    // swing. With a side curve at 1, factors of -0.5 and 2 shift the piece by -150 in x and -400
    // in y.
    p.x = PieceLerp(sx, tx, tvObj_EvalAnim(kCurveAlongX, t)) + tvObj_EvalAnim(kCurveSideX, t) * RewardF(w, kSideX) * 300.0f;
    p.y = PieceLerp(sy, ty, tvObj_EvalAnim(kCurveAlongY, t)) + tvObj_EvalAnim(kCurveRiseY, t) * RewardF(w, kSideY) * -200.0f;
    p.z = PieceLerp(sz, tz, tvObj_EvalAnim(kCurveDepth, t));
    if (k.path == PiecePath::kDepth) PieceDepthLayer(w, &p, &scale);
  }
  if (w[kPosition] > 0) {
    tvObj_SetPosition(w[kPosition], p.x, p.y, p.z);
    tvObj_SetScale(w[kPosition], scale, scale, scale);
  }
  // Start angles shrink evenly to 0, so the piece faces front as it lands: a start of 200 degrees
  // is down to 50 at t 0.75.
  if (w[kSpin] > 0) {
    if (k.twoSpins) {
      tvObj_SetRotX(w[kSpin], PieceLerp(RewardF(w, kStartSpinX), 0.0f, t));
    } else {
      tvObj_SetRotX(w[kSpin], tvObj_EvalAnim(kCurveSpin, t) * 360.0f);
    }
    tvObj_SetRotZ(w[kSpin], PieceLerp(RewardF(w, kStartSpin), 0.0f, t));
  }
  // If the root state cannot be read the step is 0, and the piece holds its place.
  RewardSetF(w, kElapsed, elapsed + PieceRootWord(kRootStepTime));
}

// Shared by all piece kinds; params names the row. The phase word decides between removal, first
// run and flight, and a piece whose block is too small is left alone.
void PieceHandler(int32_t id, const void* params) {
  HandlerScope scope(id);
  const PieceKind& k = *static_cast<const PieceKind*>(params);
  const int32_t self = CurrentActor;
  int32_t* w = tvHandler_StateAtLeast(self, pieceword::kWords);
  if (!w) return;
  // The kind's own block is optional: without it the live count and the arrival throttle are
  // skipped and the pieces still fly.
  int32_t* kindBlock = tvHandler_StateWords(id) > 0 ? tvHandler_State() : nullptr;
  int32_t phase = w[actorword::kPhase];
  if (phase == kActorRemoving) {
    // Only what the first run took is given back (a piece may go before it ever ran).
    if (w[pieceword::kCounted] == 0) return;
    // Cleared before the amounts go back, so a second removal run would find nothing to return.
    w[pieceword::kCounted] = 0;
    PieceCount(k, w, -1);
    if (kindBlock) kindBlock[0] -= 1;
    return;
  }
  if (phase == kActorCreated) {
    if (kindBlock) kindBlock[0] += 1;
    PieceStart(k, self, w);
    w[pieceword::kCounted] = 1;
    // The local copy changes too, so the flight starts in this same run and the piece is not left
    // at size zero until the next one.
    w[actorword::kPhase] = phase = kActorRunning;
  }
  if (phase == kActorRunning) PieceFly(k, self, w, kindBlock);
}

// Only writes words, because objects and counters are left to the first handler run. Returns the
// actor, or -1 when none could be made.
int32_t PieceSpawn(const PieceKind& k, int32_t index, float x, float y, float z, float duration, int32_t amount,
                   int32_t data, int32_t startObject, int32_t targetObject, int32_t objectParent, int32_t attachMode,
                   int32_t actorParent, int32_t linkMode) {
  HandlerScope scope(k.spawner);
  int32_t actor = linkAdd(k.templateId, objectParent, attachMode, actorParent, linkMode);
  if (actor < 1) return -1;
  int32_t* w = tvHandler_StateAtLeast(actor, pieceword::kWords);
  // An actor without room for the words could never fly or end its flight, so it is removed at
  // once.
  if (!w) {
    tvLog_Printf("%s: actor %d has no room for its words", k.name, actor);
    linkRemove(actor);
    return -1;
  }
  using namespace pieceword;
  w[actorword::kHandler] = k.handler;
  w[actorword::kPhase] = kActorCreated;
  RewardSetF(w, kStart, x), RewardSetF(w, kStart + 1, y), RewardSetF(w, kStart + 2, z);
  RewardSetF(w, kDuration, duration);
  w[kAmount] = amount;
  w[kKindData] = data;
  w[kIndex] = index;
  w[kStartObject] = startObject;
  w[kTargetObject] = targetObject;
  return actor;
}

}  // namespace

int32_t tvFx_SpawnCoinPiece(float x, float y, float z, float duration, int32_t amount, int32_t counterSelector,
                            int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  // The counter selector travels in the kind data word, where PieceCount reads it.
  return PieceSpawn(kPieceCoin, 0, x, y, z, duration, amount, counterSelector, -1, -1, objectParent, attachMode,
                    actorParent, linkMode);
}

int32_t tvFx_SpawnGemPiece(int32_t index, float x, float y, float z, float duration, int32_t amount,
                           int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  return PieceSpawn(kPieceGem, index, x, y, z, duration, amount, 0, -1, -1, objectParent, attachMode, actorParent,
                    linkMode);
}

int32_t tvFx_SpawnBallPiece(float x, float y, float z, float duration, int32_t amount, int32_t ballId,
                            int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  return PieceSpawn(kPieceBall, 0, x, y, z, duration, amount, ballId, -1, -1, objectParent, attachMode, actorParent,
                    linkMode);
}

int32_t tvFx_SpawnClanPointPiece(int32_t index, float x, float y, float z, float duration, int32_t amount,
                                 int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  return PieceSpawn(kPieceClan, index, x, y, z, duration, amount, 0, -1, -1, objectParent, attachMode, actorParent,
                    linkMode);
}

int32_t tvFx_SpawnClanPointPieceB(int32_t index, int32_t startObject, int32_t targetObject, float duration,
                                  int32_t amount, int32_t objectParent, int32_t attachMode, int32_t actorParent,
                                  int32_t linkMode) {
  // The zero start is a placeholder that PieceStart overwrites with the start object's position.
  return PieceSpawn(kPieceClanB, index, 0.0f, 0.0f, 0.0f, duration, amount, 0, startObject, targetObject,
                    objectParent, attachMode, actorParent, linkMode);
}

int32_t tvFx_SpawnCardPiece(float x, float y, float z, float duration, int32_t amount, int32_t rarity,
                            int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  return PieceSpawn(kPieceCard, 0, x, y, z, duration, amount, rarity, -1, -1, objectParent, attachMode, actorParent,
                    linkMode);
}

// Built once, on the first call, and kept in a static, so the returned pointer stays valid. The 8
// is the block size in bytes: two words.
const HandlerDecl* RewardPiece_Decls(int32_t* count) {
  static const std::vector<HandlerDecl> kDecls = [] {
    std::vector<HandlerDecl> d;
    // Word 0 the live count; word 1 the coin and card kinds' last arrival.
    for (const PieceKind* k : kPieceKinds) d.push_back({k->handler, PieceHandler, k, 8});
    return d;
  }();
  *count = static_cast<int32_t>(kDecls.size());
  return kDecls.data();
}
