// The ball basket (2287 starts it, 2288 animates it, the group 2254 runs it): the balls
// left in the pack slide in, the top one flies to the spin pad's ball, the basket leaves.
#include "game/match/ballbasket.h"

#include "engine/log.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/vecproj.h"
#include "game/match/matchdecls.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/match/spinbag.h"
#include "engine/settings.h"
#include "gui/anim.h"
#include "gui/calc.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "render/mdlnode.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"

#include <algorithm>
#include <cstdio>

namespace ballbasket {
namespace {
using stateblock::F;
using stateblock::SetF;
using stateblock::Window;

// Curve ids for Curve(): kCurveEase drives scale, turn and sideways travel, kCurveRise the
// basket's height, kCurveArc the bend in the ball's flight.
constexpr int32_t kCurveEase = 43, kCurveRise = 44, kCurveArc = 63;

int32_t* BasketWords() { return tvHandler_StateAtLeast(kAnimation, kWords); }

float Curve(int32_t curve, float p) { return tvObj_EvalAnim(curve, p); }

Vec3 V(const int32_t* w, int32_t word) { return {F(w, word), F(w, word + 1), F(w, word + 2)}; }
void SetV(int32_t* w, int32_t word, const float* v) {
  for (int32_t i = 0; i < 3; ++i) SetF(w, word + i, v[i]);
}

void ScaleUniform(int32_t id, float s) { tvObj_SetScale(id, s, s, s); }

void SpinBodyResetPreview() {
  MatchSetWord(spinbag::kSpinBody, spinbag::kBodyPreview53, 0);
  MatchSetWord(spinbag::kSpinBody, spinbag::kBodyPreview56, 0);
}

// Slot i takes node "position_%02i" of the basket model: the model object stands at the
// basket view's root unturned, so the node's world matrix is its place in the basket, which
// the slots' holder (inside the moving basket) takes as it is; scale and position kept,
// the rotation random.
void PlaceSlot(int32_t slot, int32_t index) {
  char name[16];
  snprintf(name, sizeof name, "position_%02i", static_cast<int>(index));
  // A missing node is only logged: the identity pose above then stands, which puts the slot at the
  // holder's origin with scale 1.
  const int32_t node = tvModel_FindNode(kBasketModel, name);
  float pose[9] = {0, 0, 0, 1, 1, 1, 0, 0, 0};
  if (node < 0) {
    tvLog_Printf("ball basket: the basket model has no node %s", name);
  } else {
    Mat44 world;
    tvModelNode_GetWorldMatrixB(&world, kBasketModel, node);
    tvCalc_AxesToEuler(pose, world);
  }
  // The pose array holds rotation, scale, position in threes, so only entries 0 to 2 are
  // overwritten here and the node's scale and place survive.
  for (int32_t a = 0; a < 3; ++a) pose[a] = tvCalc_RandomFloat(360.0f);
  tvObj_SetTransform(slot, pose[0], pose[1], pose[2], pose[3], pose[4], pose[5], pose[6], pose[7], pose[8]);
}

// Runs for one update, in mode kStarting, and ends in kRunning or, with nothing to show, in
// kFinishing. It dresses the slots with the current player's selected ball.
void BasketStart(int32_t* w) {
  tvObj_Show(kRoot, 1.0f);
  SetF(w, kClock, 0.0f);
  SetF(w, kEnd, kDuration);
  for (int32_t window : {kFlightWindow, kInWindow, kOutWindow}) Window(w, window)->force = 1;
  tvObj_SetRotation(kBasket, 110.0f, 0.0f, 360.0f);
  // Finishing lowers it again.
  MatchAddWord(hud::kBallDrawerContainer, hud::kContainerHoldWord, 1);
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  const int32_t ball = p ? p->selectedBall : 0;
  // The drawer's hold is already raised by now, so this way out has to pass through kFinishing,
  // which lowers it and hides the root. Going straight to kIdle would leave the hold up.
  if (ball == 0 || w[kCount] < 1) {
    w[kMode] = kFinishing;
    return;
  }
  const BallRow* row = ball >= 1 && ball < tvGameData.balls.count ? tvGameData.balls.Get(ball) : nullptr;
  w[kModel] = row ? tvMdl_FindByStr(&row->modelPath) : -1;
  if (w[kModel] < 0) tvLog_Printf("ball basket: ball %d has no model in the list", ball);
  tvObj_Show(kSpinGroup, static_cast<float>(w[kShowFlag]));
  tvObj_SetModel(kFlyerModel, w[kModel]);
  int32_t i = 0;
  // The holder's children are taken in sibling order. With a count of 3, slots 0 to 2 get the
  // ball's model and a pose, and slots 3 to 9 are hidden but still have their ids stored.
  for (int32_t slot = tvObj_GetFirstChild(kSlots); slot > 0 && i < kSlotCount;
       slot = tvObj_GetNextSibling(slot), ++i) {
    w[kSlotIds + i] = slot;
    if (i >= w[kCount]) {
      tvObj_Show(slot, 0.0f);
      continue;
    }
    if (const int32_t model = tvObj_GetFirstChild(slot); model > 0) tvObj_SetModel(model, w[kModel]);
    PlaceSlot(slot, i);
    tvObj_Show(slot, 1.0f);
  }
  // If the holder has fewer than ten children, the rest of the table is cleared, so ChosenSlot
  // yields 0 there and not an id from an earlier run.
  for (; i < kSlotCount; ++i) w[kSlotIds + i] = 0;
  w[kMode] = kRunning;
}

// The slot whose ball flies: the last one shown.
int32_t ChosenSlot(const int32_t* w) {
  // A count of 4 gives index 3; a count of 12 is cut to the ten slots and gives 9; a count of 0
  // would give -1 and is raised to 0.
  const int32_t index = std::clamp(std::min(w[kCount], kSlotCount) - 1, 0, kSlotCount - 1);
  return w[kSlotIds + index];
}

// One clock drives three overlapping windows, given as start and length: entry from 0 to 0.5 s,
// ball flight from 0.5 to 1.25 s, and a departure that depends on how many balls are left. The
// pad's pose is read again on every update, so the flight aims at where the pad is now.
void BasketRun(int32_t* w) {
  SpinBodyResetPreview();
  ObjectTransform pose{};
  GetObjectWorldTransform(&pose, kPadTilt);
  SetV(w, kEndRotation, pose.rotation);
  GetObjectWorldTransform(&pose, kPadImage);
  SetV(w, kEndPosition, pose.position);
  GetObjectWorldTransform(&pose, kPadRim);
  SetV(w, kEndScale, pose.scale);

  const float clock = F(w, kClock), W = tvSettings.canvasWidth, H = tvSettings.canvasHeight;
  if (tvTween_UpdateWindow(Window(w, kInWindow), clock, 0.0f, 0.5f)) {
    const float p = Window(w, kInWindow)->progress, v = Curve(kCurveEase, p);
    tvObj_SetScale(kBasket, 100.0f * v, 100.0f * v, 100.0f * v);
    tvObj_SetRotZ(kBasket, 360.0f * v);
    ScaleUniform(kPadShrink, Lerp(v, 1.0f, 0.001f));
    ScaleUniform(kPadDot, Lerp(v, 1.0f, 0.001f));
    // Lerp takes the fraction first. On a canvas 1000 wide the basket travels from x 1200, beyond
    // the right edge, to 500 in the middle.
    tvObj_SetPosition(kBasket, Lerp(v, W + 200.0f, W / 2.0f), Lerp(Curve(kCurveRise, p), 0.4f * H + 200.0f, 0.4f * H),
                      0.0f);
    // The start pose is taken only once the basket has arrived, because the chosen slot rides
    // inside it and its world pose changes until then. The models are swapped at the same moment,
    // while the pad's ball is shrunk to almost nothing.
    if (p == 1.0f) {
      GetObjectWorldTransform(&pose, ChosenSlot(w));
      SetV(w, kStartPose, pose.rotation);
      SetV(w, kStartPose + 3, pose.scale);
      SetV(w, kStartPose + 6, pose.position);
      tvObj_SetModel(kPadModel, w[kModel]);
      tvObj_SetModel(kSpinViewModel, w[kModel]);
      MatchSetWord(spinbag::kSpinBody, spinbag::kBodyRefresh, 1);
    }
  }
  if (tvTween_UpdateWindow(Window(w, kFlightWindow), clock, 0.5f, 0.75f)) {
    const float p = Window(w, kFlightWindow)->progress, v = Curve(kCurveEase, p), arc = Curve(kCurveArc, p);
    Vec3 rotation{}, scale{};
    LerpVec3(&rotation, v, V(w, kStartPose), V(w, kEndRotation));
    LerpVec3(&scale, v, V(w, kStartPose + 3), V(w, kEndScale));
    const Vec3 from = V(w, kStartPose + 6), to = V(w, kEndPosition);
    tvObj_SetRotation(kFlyer, rotation.x, rotation.y, rotation.z);
    tvObj_SetScale(kFlyer, scale.x, scale.y, scale.z);
    tvObj_SetPosition(kFlyer, Lerp(v, from.x, to.x), Lerp(v, from.y, to.y) - 600.0f * arc,
                      Lerp(v, from.z, to.z) - 300.0f * arc);
    // The ball is handed over so that it shows in one place at a time: in its slot at progress 0,
    // as the flyer strictly between 0 and 1, and on the pad, scaled back to full size, at 1.
    if (const int32_t chosen = ChosenSlot(w); chosen > 0) tvObj_Show(chosen, p == 0.0f ? 1.0f : 0.0f);
    tvObj_Show(kFlyer, p > 0.0f && p < 1.0f ? 1.0f : 0.0f);
    if (p == 1.0f) {
      ScaleUniform(kPadShrink, 1.0f);
      ScaleUniform(kPadDot, 1.0f);
      tvObj_Show(kSpinGroup, 1.0f);
    }
  }
  // On the first update the clock is still 0, so only the entry window places the basket.
  if (clock > 0.0f) {
    // The count includes the ball that flies, so below 2 nothing stays behind in the basket. That
    // tumble is 1.3 s long from 0.5 s, but the run ends at 1.25 s, so about 0.75 / 1.3 = 0.58 of
    // it plays.
    if (w[kCount] < 2) {
      // The pack is used up: the basket tumbles away up and to the left.
      if (tvTween_UpdateWindow(Window(w, kOutWindow), clock, 0.5f, 1.3f)) {
        const float p = Window(w, kOutWindow)->progress, v = Curve(kCurveEase, p);
        Vec3 rotation{};
        LerpVec3(&rotation, v, Vec3{110.0f, 0.0f, 0.0f}, Vec3{360.0f, 180.0f, 0.0f});
        tvObj_SetRotation(kBasket, rotation.x, rotation.y, rotation.z);
        tvObj_SetPosition(kBasket, Lerp(p, W / 2.0f, W / 2.0f - 700.0f), Lerp(v, 0.4f * H, 2.0f * H), 0.0f);
      }
    } else if (tvTween_UpdateWindow(Window(w, kOutWindow), clock, 0.75f, 0.5f)) {
      const float p = Window(w, kOutWindow)->progress, v = Curve(kCurveEase, p);
      tvObj_SetScale(kBasket, 100.0f * (1.0f - v), 100.0f * (1.0f - v), 100.0f * (1.0f - v));
      tvObj_SetRotZ(kBasket, 360.0f * v);
      // Feeding the rise curve 1 - p plays the entry's height backwards while x carries on to the
      // left.
      tvObj_SetPosition(kBasket, Lerp(v, W / 2.0f, -200.0f), Lerp(Curve(kCurveRise, 1.0f - p), 0.4f * H + 200.0f, 0.4f * H),
                        0.0f);
    }
  }
  // The end is tested against the clock this update was drawn with, and only then does the clock
  // step, so the poses at the end time are applied before the mode changes.
  if (clock >= F(w, kEnd)) w[kMode] = kFinishing;
  tvObj_SetRotZ(kBasketTurn, clock / 10.0f * 360.0f);
  SetF(w, kClock, StepToward(clock, F(w, kEnd)));
}

// Undoes what the start and the run changed. The group's exit also calls it in mid-run, so it puts
// the pad's scales back itself and does not count on the flight having landed.
void BasketFinish(int32_t* w) {
  MatchAddWord(hud::kBallDrawerContainer, hud::kContainerHoldWord, -1);
  MatchSetWord(spinbag::kSpinBody, spinbag::kBodyPixelValue, 0);
  SpinBodyResetPreview();
  ScaleUniform(kPadShrink, 1.0f);
  ScaleUniform(kPadDot, 1.0f);
  tvObj_Show(kRoot, 0.0f);
  w[kMode] = kIdle;
}

// The tests are separate ifs in mode order, so one call can pass through several modes: a start
// with no ball selected finishes and returns to idle in the same update.
void BallBasketAnimation(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = BasketWords();
  if (!w) return;
  if (w[kMode] == kStarting) BasketStart(w);
  if (w[kMode] == kRunning) BasketRun(w);
  if (w[kMode] == kFinishing) BasketFinish(w);
}

// 2254: a group; it holds the basket model while it runs and plays the animation on its
// update pass.
void BallBasketGroup(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    w[0] = kStateGroup;
    return;
  }
  if (HandlerPhase == kPhaseEnter) tvMdl_Request(kBasketModelPath, 1);
  if (HandlerPhase == kPhaseUpdate) tvHandler_CallById(kAnimation);
  if (HandlerPhase == kPhaseExit) {
    // A basket cut off by the match's end gives the drawer its hold back.
    if (int32_t* basket = BasketWords(); basket && basket[kMode] != kIdle) BasketFinish(basket);
    tvMdl_Request(kBasketModelPath, 0);
  }
  tvState_RunChildren(id);
}
}  // namespace
}  // namespace ballbasket

// Example with a pack of 3: held 7 gives ceil(7 / 3) - 1 = 2 full packs set aside and 1 ball
// shown; held 6 gives 1 pack set aside and 3 shown, so a full pack never reads as 0. Held 0 gives
// 0.
int32_t BallBasket_PackCount(int32_t held, int32_t pack) {
  // A pack of no balls would divide by zero: count it as single balls.
  pack = std::max(pack, 1);
  return held - std::max((held + pack - 1) / pack - 1, 0) * pack;
}

// Only leaves a request in the animation's block; nothing is shown until the group's next update.
// ballId serves to look up the pack size, while the model comes from the current record's
// selectedBall.
void StartBallBasket(int32_t ballId, int32_t ballsHeld, int32_t showFlag) {
  using namespace ballbasket;
  HandlerScope scope(kStart);
  if (ballId <= 0 || ballsHeld <= 0) return;
  const BallRow* row = ballId < tvGameData.balls.count ? tvGameData.balls.Get(ballId) : nullptr;
  if (!row) {
    tvLog_Printf("StartBallBasket: ball %d not in the Ball table", ballId);
    return;
  }
  int32_t* w = BasketWords();
  if (!w) return;
  // A start over a running basket raises the drawer's hold again: give back the first.
  if (w[kMode] == kRunning) MatchAddWord(hud::kBallDrawerContainer, hud::kContainerHoldWord, -1);
  w[kCount] = BallBasket_PackCount(ballsHeld, row->ballPackQuantity);
  w[kShowFlag] = showFlag;
  w[kMode] = kStarting;
}

void BallBasket_Decls(std::vector<HandlerDecl>& out) {
  using namespace ballbasket;
  out.push_back(tvHandler_Decl(kStart, nullptr));
  // Block sizes are in bytes: 62 words make 248. A word added to the enum needs kWords raised with
  // it.
  out.push_back(tvHandler_Decl(kAnimation, BallBasketAnimation, kWords * 4));
  out.push_back(tvHandler_Decl(kGroup, BallBasketGroup, 10 * 4));
}
