/*
 * Drives a scanned prize from reveal to dismissal as a group of state handlers that pass data
 * through state blocks. The scene state loads the models, caches node indices and rarity in its
 * block, opens the two screen halves and runs its child states. The animation state reads that
 * block to move the camera, balls and labels, and calls the card handler by id in its enter and
 * update passes. When its time is up and the model has stopped playing, it switches to the wait
 * state, where a touch leads either to a replay or to the closing state. The ball set and count
 * must be in the scene's block before it enters, and its exit clears them.
 */
#include "screens/profile/qr.h"

#include "engine/frame.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/colouranim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "gui/anim.h"
#include "gui/calc.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/layercolour.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "render/anim.h"
#include "render/mdlnode.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

// The prize reveal after a scan that earned balls: a gift model plays its animation in the
// prize view, the balls fly out in their rarity's colours, and a card counts the player's
// balls of the set towards the next box.
namespace qrprize {
namespace {
using namespace qrgift;
using stateblock::F;
using stateblock::SetF;

constexpr const char* kPrizeModel = "MDL/QRScanPrize/QRScanPrize.bdl";
constexpr const char* kFallbackIcon = "tex/cache/icons/clubs/ui_golfiron.tga";
// SceneEnter stores the index of name i at kPrizeNodes + i, and AnimationUpdate reads the first
// three as balls, so this order must match the layout of the scene's block.
constexpr const char* kNodeNames[] = {"Dummy_Ball1", "Dummy_Ball2", "Dummy_Ball3", "dummy_cam"};
// Indexed by the number of balls less one, so two balls play "twoBalls".
constexpr const char* kAnimations[] = {"oneBall", "twoBalls", "threeBalls"};
constexpr int32_t kFrontTopBar = 1715, kFrontTabBar = 1716, kFrontCoveredWord = 31;
constexpr int32_t kSceneRoot = 37660, kCardLayer = 30230, kTitle = 30299, kSubtitle = 30300, kGiftModel = 37671,
                  kCameraHolder = 37897, kCamera = 37898, kCanvasOrigin = 28006, kUpperHalf = 30301,
                  kLowerHalf = 30367, kMessageBar = 30368, kCameraPreview = 30336, kFader = 37661,
                  kGlowA = 37673, kGlowB = 37674, kFlash = 37685, kBanner = 30298, kStartPoint = 37666;
// These three arrays run in parallel: entry i is the model, the moving object and the label of
// ball i.
constexpr int32_t kBallModels[] = {37687, 37689, 37691}, kBalls[] = {37686, 37688, 37690},
                  kLabels[] = {37678, 37680, 37682};
constexpr int32_t kLightPlaces[] = {37693, 37695, 37697}, kLights[] = {37694, 37696, 37698};
constexpr const char* kLightNodes[] = {"amb", "dir01", "dir02"};
constexpr int32_t kEmitters[] = {37667, 37668, 37669};
// The card.
constexpr int32_t kCard = 30294, kCardFace = 30231, kFlyer = 30245, kCardEmitter = 30293, kCardName = 30244,
                  kCardTemplate = 30247, kCardFlipped = 30296, kFillFrame = 30239, kTickBump = 30241;
constexpr int32_t kWaitHint = 30397, kWaitText = 30398;
constexpr int32_t kCurveSlide = 43, kCurveFlightY = 44, kCurveFlightX = 45, kCurvePop = 39, kCurveScale = 36;
// Sound slots: the shop reveal's for the tick and the fly-in, which the card shares.
constexpr int32_t kSoundTick = 43, kSoundFlyIn = 120, kSoundCardA = 72, kSoundCardB = 73, kSoundBall = 80;
constexpr int32_t kRevealSounds[] = {80, 80, 81, 81, 81};  // rarity below 1, 1, 2, 3, 4 or more
// Indexed by rarity less one, with higher rarities held at the last entry. Both image colours of
// the chosen object are read as the reveal's tint.
constexpr int32_t kRarityPrototypes[] = {148, 151, 154, 157};

// Word offsets into the animation's block. The windows are stored in place: the one at 12 has to
// end before word 21, and the one at 22 has the words up to 31.
enum AnimationWord : int32_t { kAnimTime = 10, kAnimDuration = 11, kAnimBanner = 12, kAnimFirst = 21, kAnimFade = 22,
                               kAnimWordsCount = 32 };
// Shared by the wait and closing states, each with its own block. The window at 12 has to end
// before word 21.
enum StepWord : int32_t { kStepTime = 10, kStepDuration = 11, kStepWindow = 12, kStepDone = 21, kStepWords = 22 };

int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
float Dt() { return tvTween_ElapsedTime(); }
float Toward(float v, float goal, float step) { return v < goal ? std::min(goal, v + step) : std::max(goal, v - step); }
float Curve(int32_t curve, float t) { return tvObj_EvalAnim(curve, t); }
void Show(int32_t id, bool on) { tvObj_Show(id, on ? 1.0f : 0.0f); }
void Play(int32_t slot, float delay, float volume, float pitch) {
  tvSound_PlayEx(SoundBank_Get(slot), 0, delay, volume, pitch);
}
// The word is a counter rather than a flag, so each +1 on entering the scene needs the matching -1
// on leaving it.
void RaiseFrontBars(int32_t by) {
  stateblock::AddWord(kFrontTopBar, kFrontCoveredWord, by);
  stateblock::AddWord(kFrontTabBar, kFrontCoveredWord, by);
}
// Picks the setter by object type, because images, texts and other objects keep their colour
// differently. An id without an object is ignored.
void SetColour(int32_t id, uint32_t colour) {
  const GuiObject* o = tvGui_Object(id);
  if (!o) return;
  if (o->type == kObjImage) tvObj_SetImageColour(id, colour);
  else if (o->type == kObjText) tvObj_SetTextColour(id, colour);
  else SetObjectColourFromARGB(id, colour, 0);
}
// Replaces the top byte and keeps the rest: 0x40FFFFFF with alpha 127.5 gives 0x7FFFFFFF. The
// clamp comes before the cast because converting a float outside the target's range is undefined.
uint32_t WithAlpha(uint32_t colour, float alpha) {
  return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f)) << 24);
}

// The prize's ball set row, null for an id outside the table.
const BallRow* PrizeRow() {
  // Id 0 counts as no prize too, so valid rows start at 1.
  const int32_t id = stateblock::Word(kQrPrizeScene, kPrizeBallSet);
  return id >= 1 && id < tvGameData.balls.count ? tvGameData.balls.Get(id) : nullptr;
}
int32_t PrizeCount() { return std::max(stateblock::Word(kQrPrizeScene, kPrizeCount), 0); }
// The balls shown and animated: counts 1-3 have an animation, others none.
int32_t AnimatedBalls() {
  // A prize of 5 gives 0 here, so no ball flies out, while the card still adds all 5 through
  // PrizeCount.
  const int32_t n = PrizeCount();
  return n >= 1 && n <= 3 ? n : 0;
}

void Ratio(int32_t id, int32_t a, int32_t b) {
  // Two 32-bit numbers of up to 11 characters, the slash and the terminator need 24 bytes at most.
  char text[32];
  std::snprintf(text, sizeof text, "%i/%i", a, b);
  tvObj_SetTextCIfChanged(id, text);
}

// ---- The card (1992) ----

float TrackWidth() { return std::max(tvPlace_Width(kCardTrack), 0.0f); }

// Resets the card's clock and windows, works out the count and bar width before and after the
// gift, and fills in the texts. CardUpdate then moves between those stored values without looking
// at the user's balls again.
void CardEnter(int32_t* w) {
  Show(kCard, true);
  // The closing state shrinks the card, so a later reveal has to restore its scale here. The face
  // and the flyer get theirs back from the flip and flight windows.
  tvObj_SetScale(kCard, 1.0f, 1.0f, 1.0f);
  Show(kCardFace, true);
  Show(kFlyer, true);
  tvFrame.singleStepRequest = 1;
  tvObj_EmitterStart(kCardEmitter);
  Play(kSoundCardA, 0.0f, 1.0f, 1.0f);
  Play(kSoundCardB, 0.7f, 1.0f, 1.0f);
  SetF(w, kCardTime, 0.0f);
  SetF(w, kCardTarget, 2.0f);
  SetF(w, kCardTickLength, 0.5f);
  // Starting the tick clock at its full length marks the last tick as finished, so the first
  // change of the count may sound at once.
  SetF(w, kCardTickTime, 0.5f);
  for (int32_t word : {kCardFlight, kCardFlip, kCardFill, kCardTick}) stateblock::Window(w, word)->force = 1;
  const BallRow* row = PrizeRow();
  const int32_t setId = stateblock::Word(kQrPrizeScene, kPrizeBallSet);
  const int32_t owned = [setId] {
    // A set the player has no entry for counts as 0 owned.
    const int32_t i = FindOwnedBallIndex(setId);
    return i >= 0 && i < tvUser.ownedBallCount ? tvUser.ownedBalls[i].quantity : 0;
  }();
  const int32_t gift = PrizeCount();
  const int32_t box = row ? row->ballPackQuantity : 0;
  if (box > 0) {
    // The owned quantity is taken to include the gift already, so the gift is subtracted to get
    // the start. With 12 owned, a gift of 3 and a box of 10, before is 9 and after is 12. The max
    // keeps the remainder from going negative when fewer are owned than were given.
    w[kCardBefore] = std::max(owned - gift, 0) % box;
    // Not wrapped at the box size, so the text can end on 12/10 while the bar stops at the full
    // track.
    w[kCardAfter] = w[kCardBefore] + gift;
    w[kCardBoxSize] = box;
  } else {
    // No box size: the count shows as full and nothing is divided by it.
    const int32_t full = std::max(owned, 1);
    w[kCardBefore] = w[kCardAfter] = w[kCardBoxSize] = full;
  }
  // CardUpdate rewrites the count when the number differs from this word, so it starts equal to
  // the text set below.
  w[kCardShown] = w[kCardBefore];
  // The box size is at least 1 in both branches, so this division is defined. A track of 200 and a
  // box of 10 give 20 per ball, so 9 balls start the bar at 180 and 12 would end it at 240 before
  // clamping.
  const float perBall = TrackWidth() / static_cast<float>(w[kCardBoxSize]);
  SetF(w, kCardFillFrom, perBall * static_cast<float>(w[kCardBefore]));
  SetF(w, kCardFillTo, perBall * static_cast<float>(w[kCardAfter]));
  Ratio(kCardCountStart, w[kCardBefore], w[kCardBoxSize]);
  Ratio(kCardCount, w[kCardBefore], w[kCardBoxSize]);
  const char* name = row ? tvGameText(row->textId) : "";
  tvObj_SetTextCIfChanged(kCardName, name);
  char gifted[24];
  std::snprintf(gifted, sizeof gifted, "X%i", gift);
  tvObj_SetTextCIfChanged(kCardGift, gifted);
  // The ball card template names its own parts in its block.
  if (const int32_t* t = Block(kCardTemplate, 47)) {
    // Words 39 to 46 hold object ids, and a value of 0 or less means that part is skipped. The
    // block is asked for 47 words so that index 46 can be read.
    if (t[39] > 0) tvObj_SetTextCIfChanged(t[39], name);
    if (t[40] > 0) stateblock::TextIfText(t[40], 288);
    if (t[46] > 0) {
      const char* icon = row ? tvStr_Text(&row->icon) : "";
      SetObjectTextureByName(t[46], icon && *icon ? icon : kFallbackIcon, kFallbackIcon, 0, 1.0f);
    }
    const int32_t rarity = row ? row->rarity : 0;
    if (t[43] > 0) ApplyRarityColourB(t[43], rarity);
    if (t[44] > 0) ApplyRarityColourC(t[44], rarity);
  }
}

Vec3 LocalPos(int32_t id) {
  // Zeroed first, so the result is defined even if the call writes nothing.
  Vec3 p{};
  tvObj_GetWorldPos(&p, id);
  return p;
}

// Plays the card on one clock from 0 to 2: the flight takes 0 to 1, the flip overlaps its second
// half, and the fill takes 1 to 2. The tick bump has its own clock, which the fill restarts.
void CardUpdate(int32_t* w) {
  const float dt = Dt();
  const float t = F(w, kCardTime);
  TimeWindow* flight = stateblock::Window(w, kCardFlight);
  if (tvTween_UpdateWindow(flight, t, 0.0f, 1.0f)) {
    const float p = flight->progress;
    // The flight starts where the 3D start point appears on screen, taken relative to the canvas
    // origin. It is projected again on each step of the flight because the animation state keeps
    // moving the camera.
    Vec3 at = LocalPos(kStartPoint), from{};
    ProjectWorldToScreenCam(&from, at.x, at.y, at.z, kCamera);
    const Vec3 origin = LocalPos(kCanvasOrigin);
    from = {from.x - origin.x, from.y - origin.y, from.z - origin.z};
    const Vec3 to = LocalPos(kCard);
    // A view that projects nothing (no camera yet) starts the flight at the card.
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(from.z)) from = to;
    const float z = Curve(kCurveSlide, p);
    // Each axis has its own curve, which bends the path instead of drawing a straight line. The z
    // curve also sets the scale, so the flyer grows as it arrives.
    tvObj_SetPosition(kFlyer, Lerp(Curve(kCurveFlightX, p), from.x, to.x), Lerp(Curve(kCurveFlightY, p), from.y, to.y),
                      Lerp(z, from.z, to.z));
    tvObj_SetScale(kFlyer, z, z, z);
    if (p >= 1.0f) tvObj_EmitterStop(kCardEmitter);
  }
  TimeWindow* flip = stateblock::Window(w, kCardFlip);
  if (tvTween_UpdateWindow(flip, t, 0.5f, 0.5f)) {
    const float c = Curve(kCurveSlide, flip->progress);
    // The turn is linear while the scales follow the curve. At time 0.75 the progress is 0.5 and
    // the flyer stands edge-on at -90 degrees.
    tvObj_SetRotY(kFlyer, Lerp(flip->progress, -180.0f, 0.0f));
    tvObj_SetScale(kCardFlipped, c, c, c);
    tvObj_SetScale(kCardFace, c, c, c);
    if (flip->progress >= 1.0f) Play(kSoundFlyIn, 0.0f, 0.25f, 1.25f);
  }
  TimeWindow* fill = stateblock::Window(w, kCardFill);
  if (tvTween_UpdateWindow(fill, t, 1.0f, 1.0f)) {
    const float p = fill->progress;
    // The target can lie past the end of the track when the gift overfills the box, so the width
    // is held between 0 and the track width.
    const float width = std::max(std::min(Lerp(p, F(w, kCardFillFrom), F(w, kCardFillTo)), TrackWidth()), 0.0f);
    tvPlace_SetWidth(kCardFillBar, width);
    tvObj_FitToRef(kFillFrame, kCardFillBar, -2, -2, 4, 4, 1);
    // The cast drops the fraction, so a number appears once that ball is fully reached. Going from
    // 1 to 4, the count turns to 2 at a third of the fill and to 4 at its end.
    const int32_t shown = static_cast<int32_t>(Lerp(p, static_cast<float>(w[kCardBefore]),
                                                    static_cast<float>(w[kCardAfter])));
    if (shown != w[kCardShown]) {
      w[kCardShown] = shown;
      Ratio(kCardCount, shown, w[kCardBoxSize]);
      // Keeps a gap of more than 0.0625 between tick sounds. With 30 balls the count changes about
      // every 0.033, so some changes update the text without a sound or a new bump.
      if (F(w, kCardTickTime) > 0.0625f) {
        Play(kSoundTick, 0.0f, 0.5f, 3.0f);
        SetF(w, kCardTickTime, 0.0f);
      }
    }
  }
  // Comes after the fill so that a tick started in this pass shows its bump at once. As the curve
  // goes from 0 to 1, the scale falls from 1.25 to 1.
  TimeWindow* tick = stateblock::Window(w, kCardTick);
  if (tvTween_UpdateWindow(tick, F(w, kCardTickTime), 0.0f, 0.5f)) {
    const float s = 1.0f + (1.0f - Curve(kCurvePop, tick->progress)) * 0.25f;
    tvObj_SetScale(kTickBump, s, s, 1.0f);
  }
  // The clock moves on after the windows are drawn, so the first update shows time 0 and all
  // windows of a pass see the same time.
  SetF(w, kCardTime, Toward(t, F(w, kCardTarget), dt));
  SetF(w, kCardTickTime, Toward(F(w, kCardTickTime), F(w, kCardTickLength), dt));
}

// Called by the animation state in each of its passes.
void ShowQrPrizeCard(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kCardWords);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) CardEnter(w);
  if (HandlerPhase == kPhaseUpdate) CardUpdate(w);
}

// ---- The scene (1989) ----

// The prize view: the view that looks through the prize camera 37898; -1 while no view
// does (its depth and extent are then left as they are).
int32_t PrizeView() {
  for (int32_t v = 0; v < kViewCount; ++v)
    if (tvViews[v].camera == kCamera) return v;
  return -1;
}

void LightsFromModel() {
  // Reads nodes of the gift model, so the model has to be set on its object before this runs.
  for (int32_t i = 0; i < 3; ++i) PlaceLightFromModelNode(kLightPlaces[i], kLights[i], kGiftModel, kLightNodes[i], i == 0 ? 0 : 1);
}

// Prepares everything the child states read: nodes, rarity, models and lights. The order matters,
// as the model must be requested before it is looked up, and set on the object before its nodes
// are searched.
void SceneEnter(int32_t* w) {
  RaiseFrontBars(1);
  Show(kSceneRoot, true);
  Show(kCardLayer, true);
  stateblock::TextIfText(kTitle, 1217);
  stateblock::TextIfText(kSubtitle, 1542);
  if (const int32_t view = PrizeView(); view >= 0) tvView_SetDepthRange(static_cast<uint32_t>(view), 1.0f, 1000.0f);
  // Cleared before the lights are added, so entering the scene again does not add them a second
  // time.
  tvObj_TreeClearLists(kSceneRoot);
  for (int32_t light : kLights) tvObj_TreeAddToLists(kSceneRoot, light);
  SetF(w, kPrizeTime, 0.0f);
  SetF(w, kPrizeDuration, 0.25f);
  stateblock::Window(w, kPrizeWindow)->force = 1;
  // Paired with the request with 0 in SceneExit, as is the ball model's request below.
  tvMdl_Request(kPrizeModel, 1);
  tvObj_SetModel(kGiftModel, tvMdl_FindByName(kPrizeModel));
  // A negative index marks a missing node, and FollowNode then leaves its object where it is.
  for (int32_t i = 0; i < 4; ++i) w[kPrizeNodes + i] = tvModel_FindNode(kGiftModel, kNodeNames[i]);
  const BallRow* row = PrizeRow();
  if (!row) tvLog_Printf("QR prize: ball set %d is not in the table", w[kPrizeBallSet]);
  // AnimationEnter picks the reveal sound and the colours from this word. A missing row gives 0,
  // the plain white look.
  w[kPrizeRarity] = row ? row->rarity : 0;
  // The ball model is named again from the row when released (no text pointer is kept).
  w[kPrizeBallModel] = row ? w[kPrizeBallSet] : -1;
  const char* ball = row ? tvStr_Text(&row->modelPath) : "";
  if (ball && *ball) {
    tvMdl_Request(ball, 1);
    // A prize holds balls of one set, so the three objects share a model. AnimationEnter hides
    // those the count does not need.
    for (int32_t m : kBallModels) tvObj_SetModel(m, tvMdl_FindByName(ball));
  }
  // Placement until the animation first copies the camera node, and the lasting one if that node
  // is missing.
  tvObj_SetPosition(kCameraHolder, 0.0f, 0.0f, -20.0f);
  tvObj_SetRotation(kCameraHolder, 0.0f, 0.0f, 0.0f);
  LightsFromModel();
}

void SceneUpdate(int32_t* w) {
  // Done on each update rather than on entry, so a view that takes the prize camera later still
  // gets the 45 degree lens.
  if (const int32_t view = PrizeView(); view >= 0) {
    Vec3 extents{};
    LensExtentsFromFov(&extents, 45.0f, 1);
    tvView_SetExtent(static_cast<uint32_t>(view), extents.x, extents.y);
  }
  const float t = F(w, kPrizeTime);
  TimeWindow* doors = stateblock::Window(w, kPrizeWindow);
  if (tvTween_UpdateWindow(doors, t, 0.0f, 0.25f)) {
    // The halves part by a full canvas height each, one up and one down. The camera preview stays
    // visible until they are completely open.
    const float c = Curve(kCurveSlide, doors->progress), h = tvView_CanvasHeight();
    tvPlace_SetY(kUpperHalf, Lerp(c, 0.0f, -h));
    tvPlace_SetY(kLowerHalf, Lerp(c, 0.0f, h));
    if (c >= 1.0f) Show(kCameraPreview, false);
  }
  SetF(w, kPrizeTime, Toward(t, F(w, kPrizeDuration), Dt()));
}

// Undoes SceneEnter: the depth range, the bar counters, the visibility and the model requests.
void SceneExit(int32_t* w) {
  if (const int32_t view = PrizeView(); view >= 0) tvView_SetDepthRange(static_cast<uint32_t>(view), 100.0f, 10000.0f);
  RaiseFrontBars(-1);
  Show(kSceneRoot, false);
  Show(kCardLayer, false);
  // Uses the set remembered at load time, not the current prize word, so the model released is the
  // one that was requested.
  const int32_t setId = w[kPrizeBallModel];
  const BallRow* row = setId >= 1 && setId < tvGameData.balls.count ? tvGameData.balls.Get(setId) : nullptr;
  const char* ball = row ? tvStr_Text(&row->modelPath) : "";
  if (ball && *ball) tvMdl_Request(ball, 0);
  tvMdl_Request(kPrizeModel, 0);
  w[kPrizeBallModel] = -1;
  // Clearing the count and the set keeps this prize from showing again if the scene is entered
  // without a new one.
  w[kPrizeCount] = 0;
  w[kPrizeBallSet] = -1;
}

void RunQrPrizeScene(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseEnter) SceneEnter(w);
  if (HandlerPhase == kPhaseUpdate) SceneUpdate(w);
  // Children run after SceneEnter and before SceneExit, so they find the block filled on their
  // first pass and not yet cleared on their last.
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  if (HandlerPhase == kPhaseExit) SceneExit(w);
  tvHandler_Leave();
}

void PrizeDefaults(int32_t* w) {
  // Valid sets start at 1, so -1 means no prize and, for the loaded model, nothing to release.
  w[kPrizeBallSet] = -1;
  w[kPrizeBallModel] = -1;
}

// ---- The animation (1990) ----

void AnimationEnter(int32_t* w) {
  SetF(w, kAnimDuration, 3.0f);
  SetF(w, kAnimTime, 0.0f);
  stateblock::Window(w, kAnimBanner)->force = 1;
  stateblock::Window(w, kAnimFade)->force = 1;
  w[kAnimFirst] = 1;
  for (int32_t o : {kUpperHalf, kLowerHalf, kMessageBar}) Show(o, true);
  // Cached by SceneEnter, so the scene has to have entered first.
  const int32_t rarity = stateblock::Word(kQrPrizeScene, kPrizeRarity);
  Play(kRevealSounds[std::clamp(rarity, 0, 4)], 0.0f, 1.0f, 1.0f);
  uint32_t first = 0xC0FFFFFFu, second = 0xC0FFFFFFu;
  if (rarity >= 1) {
    // Rarity 1 takes the first prototype, and 6 is held at 4 and takes the last.
    const int32_t proto = kRarityPrototypes[std::min(rarity, 4) - 1];
    first = tvObj_GetImageColour(proto, 0);
    second = tvObj_GetImageColour(proto, 1);
  }
  SetColour(kGlowA, 0x40FFFFFFu);
  SetColour(kGlowB, second);
  tvObj_SetLightColour(kLights[2], first);
  const int32_t balls = AnimatedBalls();
  // With no matching animation nothing is started here, and the state lasts for its duration as
  // long as the model is idle.
  if (balls > 0) PlayElementAnimation(kGiftModel, kAnimations[balls - 1], 0, 0);
  for (int32_t i = 0; i < 3; ++i) {
    // Also hides balls left over from an earlier, larger prize.
    Show(kBalls[i], i < balls);
    Show(kLabels[i], i < balls);
  }
  // Delays by ball count and ball: two balls sound at 0.4 and 0.65. The zeros filling the short
  // rows are not read, as the loop stops at the ball count.
  static constexpr float kBallSounds[3][3] = {{0.4f}, {0.4f, 0.65f}, {0.38f, 0.6f, 0.9f}};
  for (int32_t i = 0; i < balls; ++i) Play(kSoundBall, kBallSounds[balls - 1][i], 1.0f, 0.5f);
  SetColour(kFader, 0xFFFFFFFFu);
  for (int32_t e : kEmitters) tvObj_EmitterStart(e);
  tvFrame.singleStepRequest = 1;
}

// The node's world placement onto an object (rotation about y turned by extraY).
void FollowNode(int32_t object, int32_t node, float extraY, bool scaleToo) {
  if (node < 0) return;
  Mat44 m;
  tvModelNode_GetWorldMatrix(&m, kGiftModel, node);
  // The nine values are rotation in 0 to 2, scale in 3 to 5 and position in 6 to 8.
  float e[9];
  tvCalc_AxesToEuler(e, m);
  tvObj_SetPosition(object, e[6], e[7], e[8]);
  tvObj_SetRotation(object, e[0], e[1] + extraY, e[2]);
  if (scaleToo) tvObj_SetScale(object, e[3], e[4], e[5]);
}

void AnimationUpdate(int32_t* w) {
  const int32_t* scene = Block(kQrPrizeScene, kPrizeWords);
  if (scene) {
    // The camera takes a half turn about y and leaves out the node's scale, so a node at 30
    // degrees puts the holder at 210.
    FollowNode(kCameraHolder, scene[kPrizeCamNode], 180.0f, false);
    for (int32_t i = 0; i < AnimatedBalls(); ++i) {
      const int32_t node = scene[kPrizeNodes + i];
      FollowNode(kBalls[i], node, 0.0f, true);
      if (node < 0) continue;
      Mat44 m;
      tvModelNode_GetWorldMatrix(&m, kGiftModel, node);
      float e[9];
      tvCalc_AxesToEuler(e, m);
      // Labels take the ball's x, y and scale but not its depth or rotation, so the text stays
      // flat while the ball turns.
      tvObj_SetPosition(kLabels[i], e[6], e[7], 0.0f);
      tvObj_SetScale(kLabels[i], e[3], e[4], e[5]);
    }
  }
  const float t = F(w, kAnimTime), duration = F(w, kAnimDuration);
  if (TimeWindow* b = stateblock::Window(w, kAnimBanner); tvTween_UpdateWindow(b, t, 0.375f, 0.5f)) {
    const float s = Curve(kCurveSlide, b->progress);
    tvObj_SetScale(kBanner, s, s, 1.0f);
  }
  if (TimeWindow* f = stateblock::Window(w, kAnimFade); tvTween_UpdateWindow(f, t, 0.0f, duration)) {
    // Doubling the progress ends the flash at half time, 1.5 of the 3.0 duration. As the curve
    // goes from 0 to 1, the grey falls from white to black.
    const float dark = Curve(kCurvePop, std::min(f->progress * 2.0f, 1.0f));
    const uint32_t grey = static_cast<uint32_t>(Lerp(dark, 255.0f, 0.0f));
    SetColour(kFlash, (grey << 16) | (grey << 8) | grey);
    const float alpha = Lerp(Curve(kCurvePop, f->progress), 0.0f, 255.0f);
    SetColour(kGlowA, WithAlpha(0x40FFFFFFu, alpha));
    // The colour is read back so that the rarity tint from AnimationEnter stays and the alpha
    // alone changes. The getter is for images, hence the type test.
    if (const GuiObject* o = tvGui_Object(kGlowB); o && o->type == kObjImage)
      SetColour(kGlowB, WithAlpha(tvObj_GetImageColour(kGlowB, 0), alpha));
  }
  w[kAnimFirst] = 0;
  // Both conditions are needed: the time keeps the reveal up when no animation plays, and the
  // playing count keeps a longer animation from being cut off.
  if (t >= duration && tvAnim_CountPlaying(kGiftModel) == 0) tvState_RequestSwitch(0, kQrPrizeWait);
  SetF(w, kAnimTime, Toward(t, duration, Dt()));
}

void RunQrPrizeAnimation(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseEnter) AnimationEnter(w);
  if (HandlerPhase == kPhaseUpdate) AnimationUpdate(w);
  // Called after AnimationUpdate has moved the camera, since the card projects its start point
  // through it.
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) tvHandler_CallById(kQrPrizeCard);
  if (HandlerPhase == kPhaseExit)
    for (int32_t o : {kUpperHalf, kLowerHalf, kMessageBar}) Show(o, false);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}

// ---- Wait for a tap (1993) and close (1994) ----

void RunQrPrizeWait(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseEnter) {
    SetF(w, kStepTime, 0.0f);
    SetF(w, kStepDuration, 0.25f);
    stateblock::Window(w, kStepWindow)->force = 1;
    w[kStepDone] = 0;
    stateblock::TextIfText(kWaitText, 632);
    Show(kWaitHint, true);
  }
  if (HandlerPhase == kPhaseUpdate) {
    // The clock moves before the window is drawn, unlike the card's, so the hint has already begun
    // to grow on the first update.
    const float t = Toward(F(w, kStepTime), F(w, kStepDuration), Dt());
    SetF(w, kStepTime, t);
    if (TimeWindow* win = stateblock::Window(w, kStepWindow); tvTween_UpdateWindow(win, t, 0.0f, 0.25f)) {
      const float s = Curve(kCurveScale, win->progress);
      tvObj_SetScale(kWaitHint, s, s, 1.0f);
    }
    // The done word limits this state to one switch request, even if more touches begin before the
    // switch happens.
    if (!w[kStepDone] && tvTouch.began != 0.0f) {
      w[kStepDone] = 1;
      // Two or more fingers replay the reveal. The scene's block still holds the prize, so the
      // card counts the same balls again. A single finger closes it.
      tvState_RequestSwitch(0, tvTouchFrame.count >= 2 ? kQrPrizeAnimation : kQrPrizeClose);
    }
  }
  if (HandlerPhase == kPhaseExit) Show(kWaitHint, false);
  tvHandler_Leave();
}

void RunQrPrizeClose(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseEnter) {
    SetF(w, kStepTime, 0.0f);
    SetF(w, kStepDuration, 0.125f);
    stateblock::Window(w, kStepWindow)->force = 1;
    w[kStepDone] = 0;
    // The wait state hid the hint when it exited, so it is shown again here to shrink with the
    // rest.
    Show(kWaitHint, true);
  }
  if (HandlerPhase == kPhaseUpdate) {
    const float duration = F(w, kStepDuration);
    const float t = Toward(F(w, kStepTime), duration, Dt());
    SetF(w, kStepTime, t);
    if (TimeWindow* win = stateblock::Window(w, kStepWindow); tvTween_UpdateWindow(win, t, 0.0f, duration)) {
      // Runs from 1 to 0 as the curve rises, so the card parts, hint and banner shrink together
      // while the fader loses the opaque white set by AnimationEnter.
      const float b = 1.0f - Curve(kCurveSlide, win->progress);
      for (int32_t o : {kWaitHint, kCardFace, kCard, kFlyer, kBanner}) tvObj_SetScale(o, b, b, 1.0f);
      SetColour(kFader, WithAlpha(0xFFFFFFFFu, Lerp(win->progress, 255.0f, 0.0f)));
    }
    // Tested after the window is drawn, so the fully shrunk state is applied before the switch to
    // the scan screen is requested.
    if (t >= duration && !w[kStepDone]) {
      w[kStepDone] = 1;
      tvState_RequestSwitch(0, kQrScreenSlideIn);
    }
  }
  if (HandlerPhase == kPhaseExit) Show(kWaitHint, false);
  tvHandler_Leave();
}

// Block sizes are in bytes, four for each word. The scene alone has a defaults function, because
// its empty values are -1 rather than 0.
const HandlerDecl kPrizeStates[] = {
    {kQrPrizeScene, RunQrPrizeScene, nullptr, kPrizeWords * 4, PrizeDefaults},
    {kQrPrizeAnimation, RunQrPrizeAnimation, nullptr, kAnimWordsCount * 4},
    {kQrPrizeCard, ShowQrPrizeCard, nullptr, kCardWords * 4},
    {kQrPrizeWait, RunQrPrizeWait, nullptr, kStepWords * 4},
    {kQrPrizeClose, RunQrPrizeClose, nullptr, kStepWords * 4},
};
}  // namespace
}  // namespace qrprize

void QrPrize_Decls(std::vector<HandlerDecl>& out) {
  // Appends to the list, leaving the declarations already in it in place.
  out.insert(out.end(), std::begin(qrprize::kPrizeStates), std::end(qrprize::kPrizeStates));
}
