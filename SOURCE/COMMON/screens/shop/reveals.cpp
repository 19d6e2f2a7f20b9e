/*
 * Plays two card reveals, one for each won ball and one for a club card being bought, with clocks
 * and counters kept in each state's own word block. StepCommon moves the card for both through a
 * Layout that says which word plays which role, while CountBalls and CountPurchase drive the bar
 * and the number. An update draws from the current time, then advances it, then looks for a tap. A
 * tap during the reveal jumps to its end; one after that moves to the next ball, closes the balls
 * or asks for the offer pop-up.
 */
#include "screens/shop/shoppanels.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/cardframe.h"
#include "game/data/colourhelpers.h"
#include "game/data/colouranim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/meshbuild.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "game/match/rewardburst.h"
#include "gui/objhelp.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/purchases.h"
#include "net/backend/wallet.h"
#include "render/actor.h"
#include "render/anim.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/revealsteps.h"
#include "screens/shop/shopblock.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

// 1819 and 1821 share one reveal view: a card flies in from a 3D point, turns over and a
// counter under it counts up. The steps are written once over a layout of each state's words
// (revealsteps.h); the chest's reveals 1815-1818 take them too.
namespace reveals {
namespace {
// A reveal's clock stops at kEnd, and TapToEnd tells a running reveal from a finished one by
// comparing the two.
constexpr float kEnd = 2.5f, kGlowLength = 0.375f, kRaysCycle = 128.0f, kBubbleLength = 0.375f;
// The match's states: 1809 the reward screen's words, 1818 its bubble window.
constexpr int32_t kMatchReward = 1809, kMatchShown = 10, kMatchCards = 15, kMatchActor = 62, kMatchLower = 76;
constexpr int32_t kRewardScreen = 1818, kBubbleWindow = 99, kBubbleProgress = 107, kBubbleTime = 108;
constexpr int32_t kViewLayerWord = 3;
constexpr int32_t kOfferPopup = 1863;

// The view's own objects.
constexpr int32_t kBackground = 30556, kTitle = 30607, kIconA = 30591, kStartPoint = 37593, kCamera = 37898,
                  kCanvasOrigin = 28006, kFader = 37609, kScene = 37565, kSceneCamera = 37897, kEffects = 30563,
                  kGlowSpot = 37566, kGlowC = 37569, kGlowD = 37581, kRaysA = 37571, kRaysB = 37573, kArcA = 37583,
                  kArcB = 37585, kArcC = 37587;
// Curve 43 also drives the card's turn and the purchase's glow, and curve 36 also scales the
// bubble, so changing a curve shows in more than one place.
constexpr int32_t kCurveFlightZ = 43, kCurveFlightY = 44, kCurveFlightX = 45, kCurveBump = 39, kCurveFlip = 36,
                  kCurveGlowZ = 50;
constexpr int32_t kTextBallsTitle = 734, kTextCardTitle = 758, kTextOnePack = 943, kTextPacks = 944,
                  kTextBallType = 288, kTextNoNeed = 691;
constexpr int32_t kFillPrototype = 180, kPacksPrototype = 230, kRevealRarity = 1;
constexpr const char* kFallbackIcon = "tex/cache/icons/clubs/ui_golfiron.tga";

// The entries are positional: each must stand at the place of its role in Layout, or the shared
// steps would write over another word of the block.
constexpr Layout kBalls{kBTime,     kBEnd,       kBFlight,     kBFlip,      kBCount,
                        kBBump,     kBBumpTime,  kBBumpLength, kBLastShown, kBActor};
constexpr Layout kPurchase{kPTime,     kPEnd,       kPFlight,     kPFlip,      kPCount,
                           kPBump,     kPBumpTime,  kPBumpLength, kPLastShown, kPActor};

int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
// Asking for word + 1 words makes the index valid; without such a block the write is dropped
// silently.
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = Block(id, word + 1)) b[word] = value;
}
using shopblock::Show;
using shopblock::Text;
void Ratio(int32_t id, int64_t a, int64_t b) {
  char text[48];
  snprintf(text, sizeof text, "%lld/%lld", static_cast<long long>(a), static_cast<long long>(b));
  Text(id, text);
}
// 0 for an object that is no transform node (the view's layout may leave one out).
Vec3 LocalPos(int32_t id) {
  Vec3 p{};
  if (tvObj_Exists(id) && tvObj_GetType(id) != kObjTransform) return p;
  if (const GuiObject* o = tvObj_RecordOfType(id, kObjTransform, "reveal")) {
    p.x = tvObj_Field<float>(o, objfield::kXformPosition);
    p.y = tvObj_Field<float>(o, objfield::kXformPosition + 4);
    p.z = tvObj_Field<float>(o, objfield::kXformPosition + 8);
  }
  return p;
}
// A panel transition runs: the frame panel's counter is above 0.
bool PanelMoving() {
  const int32_t* b = Block(kRoot, 3);
  return b && b[2] != 0;
}
}  // namespace

// Ids of 0 or below are skipped, since WidgetNames passes the icon id straight from the card
// widget's record. A null name becomes an empty one.
void Icon(int32_t id, const char* name) {
  if (id > 0) SetObjectTextureByName(id, name ? name : "", kFallbackIcon, 0, 1.0f);
}
void Play(int32_t slot, float delay, float volume, float pitch) {
  tvSound_PlayEx(SoundBank_Get(slot), 0, delay, volume, pitch);
}
// Gives layer 0 when the setup state has no block.
int32_t ViewLayer(int32_t setup) {
  const int32_t* b = Block(setup, kViewLayerWord + 1);
  return b ? b[kViewLayerWord] : 0;
}
// Handle 0 is a valid actor and -1 means none, so each enter pass must write -1 before anything
// can call this. Resetting the word makes a second call harmless.
void RemoveActor(int32_t* w, const Layout& l) {
  if (w[l.actor] >= 0) linkRemove(w[l.actor]);
  w[l.actor] = -1;
}

// Turns the 3D start object into a position the card can take: its world position, raised by 100
// in z, is projected through the camera and the canvas origin is subtracted. It is worked out anew
// at each call, so a flight under way follows a moving camera or object.
Vec3 StartPoint() {
  Vec3 at{};
  tvObj_GetWorldPos(&at, kStartPoint);
  Vec3 screen{};
  ProjectWorldToScreenCam(&screen, at.x, at.y, at.z + 100.0f, kCamera);
  const Vec3 origin = LocalPos(kCanvasOrigin);
  return {screen.x - origin.x, screen.y - origin.y, screen.z - origin.z};
}

// Starts the shared steps over. The bump's time is set to its full length, which leaves it at rest
// until Tick sets it back to 0, while the reveal's own time goes to 0 and so starts the flight.
void ForceWindows(int32_t* w, const Layout& l) {
  for (int32_t word : {l.flight, l.flip, l.count}) Window(w, word)->force = 1;
  F(w, l.bumpLength) = kBumpLength;
  F(w, l.bumpTime) = kBumpLength;
  F(w, l.time) = 0.0f;
}

// Draws the card for the current time and advances only the bump's clock; the caller steps the
// reveal's clock afterwards. The flight and flip windows share that clock, while the bump has its
// own because each counted number can restart it.
void StepCommon(int32_t* w, const Layout& l) {
  const float t = F(w, l.time);
  TimeWindow* flight = Window(w, l.flight);
  if (tvTween_UpdateWindow(flight, t, kFlightStart, kFlightLength)) {
    // The value of curve 43 serves both as the way along z and as the card's size, so the card
    // grows as it comes nearer.
    const float p = flight->progress, z = tvObj_EvalAnim(kCurveFlightZ, p);
    const Vec3 from = StartPoint(), to = LocalPos(kTarget);
    tvObj_SetPosition(kCard, Lerp(tvObj_EvalAnim(kCurveFlightX, p), from.x, to.x),
                      Lerp(tvObj_EvalAnim(kCurveFlightY, p), from.y, to.y), Lerp(z, from.z, to.z));
    tvObj_SetScale(kCard, z, z, z);
    if (p >= 1.0f) tvObj_EmitterStop(kEmitFlight);
    if (l.clubExtras) {
      const float g = tvObj_EvalAnim(kCurveBump, p);
      tvObj_SetScale(kGlowB, g, g, g);
      tvObj_SetPosZ(kGlowB, 300.0f * tvObj_EvalAnim(kCurveGlowZ, p));
    }
  }
  TimeWindow* flip = Window(w, l.flip);
  if (tvTween_UpdateWindow(flip, t, kFlipStart, kFlipLength)) {
    const float p = flip->progress, c = tvObj_EvalAnim(kCurveFlightZ, p), k = tvObj_EvalAnim(kCurveFlip, p);
    // The turn runs from -180 degrees where the curve reads 0 to 0 where it reads 1, and two of
    // the faces grow with the same value.
    tvObj_SetRotY(kCard, Lerp(c, -180.0f, 0.0f));
    tvObj_SetScale(kFaceC, c, c, c);
    tvObj_SetScale(kFaceA, c, c, c);
    if (l.clubExtras) {
      // When the curve overshoots, the height takes the inverse of the width: 1.25 wide gives 0.8
      // high, a squash that keeps the area.
      tvObj_SetScale(kFaceB, k, k > 1.0f ? 1.0f / k : k, c);
      if (p >= 1.0f) Play(kSoundUpgrade, 0.0f, 0.25f, 1.25f);
    }
  }
  float& bumpTime = F(w, l.bumpTime);
  bumpTime = StepToward(bumpTime, F(w, l.bumpLength));
  TimeWindow* bump = Window(w, l.bump);
  if (tvTween_UpdateWindow(bump, bumpTime, 0.0f, F(w, l.bumpLength))) {
    // The counter is 1.25 times its size where the curve reads 0 and back to normal where it reads
    // 1.
    const float s = 1.0f + (1.0f - tvObj_EvalAnim(kCurveBump, bump->progress)) * 0.25f;
    tvObj_SetScale(kBump, s, s, 1.0f);
  }
}

// Restarts the counter's bump, with a blip if wanted, unless the last one began no more than
// 0.0625 ago. A fast count would otherwise restart it at every number, and the bump would never
// get going.
void Tick(int32_t* w, const Layout& l, bool sound) {
  if (F(w, l.bumpTime) <= 0.0625f) return;
  if (sound) Play(kSoundBlip, 0.0f, 0.5f, 3.0f);
  F(w, l.bumpTime) = 0.0f;
}

// Touches during a panel transition are ignored, so the tap that opened the view cannot also skip
// its reveal.
bool NewTouch() { return tvTouch.began != 0.0f && !PanelMoving(); }

// True only when the reveal had already reached its end. Otherwise the clock jumps there and the
// next update draws the final state, so the player sees the result before a further tap leaves it.
bool TapToEnd(int32_t* w, const Layout& l) {
  if (F(w, l.time) < F(w, l.end)) {
    F(w, l.time) = F(w, l.end);
    return false;
  }
  return true;
}

// Any accepted touch removes the burst actor, even one that only skips ahead.
bool Tapped(int32_t* w, const Layout& l) {
  if (!NewTouch()) return false;
  RemoveActor(w, l);
  return TapToEnd(w, l);
}

int32_t* CardWidget() { return Block(kWidget, clubcard::kWords); }
void WidgetParts(int32_t rarity) {
  if (const int32_t* c = CardWidget()) {
    // A part the tile's record leaves at 0 is not there to colour.
    if (c[clubcard::kRarityB] > 0) ApplyRarityColourB(c[clubcard::kRarityB], rarity);
    if (c[clubcard::kRarityC] > 0) ApplyRarityColourC(c[clubcard::kRarityC], rarity);
  }
}
// The widget's block holds object ids, not texts. The name under the card is set even when the
// widget has no block.
void WidgetNames(const char* name, const char* type, const char* icon) {
  if (const int32_t* c = CardWidget()) {
    Text(c[clubcard::kName], name);
    Text(c[clubcard::kTypeName], type);
    Icon(c[clubcard::kIcon], icon);
  }
  Text(kName, name);
}
// Reads the image's four colours first so that the other three are written back unchanged.
void SetFirstColour(int32_t image, uint32_t colour) {
  uint32_t quad[4];
  GetImageColours(quad, image);
  SetImageColours(image, colour, quad[1], quad[2], quad[3]);
}
// Replaces the top byte only: 0xFF336699 with alpha 64 becomes 0x40336699.
uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0xFFFFFFu) | alpha << 24; }

namespace {
// ---- 1819, the won balls ----

const WalletReplyState* GainList() {
  // The reply's block is read in place as a WalletReplyState, and its size is asked for in words,
  // hence the division by 4.
  return reinterpret_cast<const WalletReplyState*>(Block(kWalletReplyId, sizeof(WalletReplyState) / 4));
}
// The clamp keeps every index below the count inside the gained arrays. A missing block gives 0,
// so code that has checked an index against this count may use GainList without a null test.
int32_t GainCount() {
  const WalletReplyState* g = GainList();
  return g ? std::clamp(g->gainedBallCount, 0, kMaxGained) : 0;
}

// Two ways to close: if 1809 has set its lower word, the word is cleared and the container's
// transition count lowered by one; otherwise the requested panel is set to 0. Clearing the word
// first keeps a second close from lowering the count again.
void CloseBalls() {
  SetWord(kMatchReward, kMatchShown, -1);
  int32_t* match = Block(kMatchReward, kMatchLower + 1);
  if (match && match[kMatchLower] != 0) {
    match[kMatchLower] = 0;
    LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  } else {
    SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  }
}

// Used both when there was nothing to show and after the last ball. It leaves kBShown at 0, which
// UpdateBalls has to correct when balls were shown.
void CloseEmptyBalls(int32_t* w) {
  // The block is made of integer words, so the float goes in as its bits; a plain assignment would
  // store 0.
  if (int32_t* fader = Block(kFader, 19)) fader[18] = std::bit_cast<int32_t>(0.01f);
  for (int32_t id : {kTarget, 30608, kFaceA, kBubble, kCard, kFaceB}) Show(id, false);
  w[kBShown] = 0;
  CloseBalls();
}

void PacksText(int64_t full) {
  if (full == 1) {
    Text(kPacksText, tvGameText(kTextOnePack));
    return;
  }
  char text[160];
  // The count is 64 bits wide but the text takes a 32-bit number, so it is capped first.
  tvStr_Format(std::span<char>(text), tvGameText(kTextPacks), static_cast<int32_t>(std::min<int64_t>(full, INT32_MAX)));
  Text(kPacksText, text);
}
// Full packs below the count: a count that fills its packs exactly shows the last one full.
int64_t FullPacks(int64_t count, int64_t pack) { return std::max<int64_t>((count + pack - 1) / pack - 1, 0); }

void EnterBalls(int32_t* w) {
  F(w, kBEnd) = kEnd;
  F(w, kBTime) = 0.0f;
  // Shown at -1 and next at 0 differ, which makes the first update call NewBall.
  w[kBShown] = -1;
  w[kBNext] = 0;
  w[kBActor] = -1;
  Text(kTitle, tvGameText(kTextBallsTitle));
  Text(kPacksText, "");
  tvObj_CopyTextColours(kPacksText, kPacksPrototype);
  tvObj_CopyImageColours(kBarFill, kFillPrototype);
  for (int32_t id : {30604, 30579, 30588, 30589, 30590}) Show(id, false);
  Show(kIconA, true);
  Show(kRarityText, true);
  tvObj_SetScale(kGlowA, 1.0f, 1.0f, 1.0f);
  // With no balls gained the layer closes at once. The actor word is already -1 here, so the exit
  // pass has nothing to remove.
  if (GainCount() < 1) {
    CloseEmptyBalls(w);
    return;
  }
  for (int32_t id : {kTarget, kFaceA, kCard}) Show(id, true);
}

// Sets up the reveal of ball kBNext. UpdateBalls has already checked that index against the gained
// count, which also means that the reply's block exists.
void NewBall(int32_t* w) {
  const WalletReplyState* g = GainList();
  const int32_t i = w[kBNext];
  tvFrame_RequestSingleStep();
  if (int32_t* match = Block(kMatchReward, kMatchCards + 1)) --match[kMatchCards];
  tvObj_EmitterStart(kEmitOpen);
  tvObj_EmitterStart(kEmitFlight);
  Play(kSoundSpew, 0.0f, 1.0f, 1.0f);
  Play(kSoundSwitch, 0.7f, 1.0f, 1.0f);
  Show(kPacksText, false);
  Show(30592, false);
  // Each ball runs the whole reveal anew, so the windows and the clock are reset here and not on
  // enter.
  ForceWindows(w, kBalls);
  w[kBShown] = i;
  const int32_t ballId = g->gainedBallIds[i];
  const int64_t gained = std::max(g->gainedBallQuantities[i], 0);
  const int32_t row = g->gainedBallRows[i];
  int64_t total = gained;
  // The reply's row is used only if it lies inside the owned list and still holds this ball.
  // Otherwise the gained amount stands in for the total, and the count starts from 0.
  if (row >= 0 && row < tvUser.ownedBallCount && tvUser.ownedBalls && tvUser.ownedBalls[row].ballId == ballId)
    total = tvUser.ownedBalls[row].quantity;
  else
    tvLog_Printf("won balls: ball %i has no owned row %i", ballId, row);
  const BallRow* ball = tvGameData.balls.Get(ballId);
  if (!ball) tvLog_Printf("won balls: ball %i is not in the Ball table", ballId);
  int32_t pack = ball ? ball->ballPackQuantity : 1;
  // A pack below 1 would make FullPacks divide by zero, so it is logged and taken as 1.
  if (pack < 1) {
    tvLog_Printf("won balls: ball %i has a pack of %i", ballId, pack);
    pack = 1;
  }
  // The owned quantity already includes the gain, so the start is found by subtracting: 12 owned
  // with 5 gained counts from 7 to 12. The floor of 0 covers a total smaller than the gain.
  const int64_t before = std::max<int64_t>(total - gained, 0);
  const int64_t after = std::min<int64_t>(before + gained, INT32_MAX);
  w[kBBefore] = static_cast<int32_t>(std::min<int64_t>(before, INT32_MAX));
  w[kBAfter] = static_cast<int32_t>(after);
  // Starting at the count before the gain keeps the first frames of the count from ticking.
  w[kBLastShown] = w[kBBefore];
  F(w, kBPack) = static_cast<float>(pack);

  // The previous ball's burst must go before its handle is overwritten below, or nothing could
  // remove it any more.
  RemoveActor(w, kBalls);
  const Vec3 from = StartPoint();
  w[kBActor] = tvFx_SpawnBallPrizeBurst(from.x, from.y, from.z, kBurstTarget, static_cast<int32_t>(gained), ballId,
                                        kActorParent, 0, 2528, 0);
  WidgetParts(kRevealRarity);
  ApplyRarityColourA(kRarityPart, kRevealRarity);
  Text(kRarityText, "");
  ApplyRarityTextColours(kRarityText, kRevealRarity);
  // With 7 balls before and packs of 5 this gives one full pack, so the counter reads 2/5. With 10
  // it is also one, and the counter reads 5/5.
  const int64_t full = FullPacks(w[kBBefore], pack);
  Ratio(kCountText, w[kBBefore] - pack * full, pack);
  PacksText(full);
  const char* icon = ball ? tvStr_Text(&ball->icon) : "";
  WidgetNames(ball ? tvGameText(ball->textId) : "", tvGameText(kTextBallType), icon);
  Icon(kIconA, icon);
  Icon(kIconB, icon);
  char quantity[32];
  snprintf(quantity, sizeof quantity, "X%lld", static_cast<long long>(gained));
  Text(kQuantity, quantity);
}

void CountBalls(int32_t* w) {
  TimeWindow* win = Window(w, kBCount);
  // Nothing is drawn while the window reports no change, so the bar and the number keep their last
  // state.
  if (!tvTween_UpdateWindow(win, F(w, kBTime), kCountStart, kCountLength)) return;
  const float pack = std::max(F(w, kBPack), 1.0f);
  // The fraction is kept for the bar, which moves smoothly, while the number uses the floor.
  const double v = Lerp(win->progress, static_cast<float>(w[kBBefore]), static_cast<float>(w[kBAfter]));
  const int64_t whole = static_cast<int64_t>(std::floor(v));
  const int64_t p = static_cast<int64_t>(pack);
  const int64_t full = FullPacks(whole, p);
  const float frame = tvPlace_Width(kBarFrame);
  // Just past a full pack the fraction overshoots: 10.4 with packs of 5 has one full pack and
  // leaves 5.4, so the width is capped at the frame until the count reaches 11.
  tvPlace_SetWidth(kBarFill, std::min(frame, static_cast<float>(v - static_cast<double>(p * full)) * frame / pack));
  // Text, blip and bump change only when a new whole number is reached, not on every frame.
  if (whole != w[kBLastShown]) {
    w[kBLastShown] = static_cast<int32_t>(whole);
    Ratio(kCountText, static_cast<int64_t>(v) - p * full, p);
    Tick(w, kBalls);
    PacksText(full);
  }
  Show(kPacksText, full >= 1);
}

// The bubble's clock lives in 1818's block and is counted down here while the reward screen's
// progress is above 0. The scale follows that clock, so the bubble shrinks away.
void Bubble() {
  int32_t* b = Block(kRewardScreen, kBubbleTime + 1);
  if (!b || !(F(b, kBubbleProgress) > 0.0f)) return;
  TimeWindow* win = Window(b, kBubbleWindow);
  tvTween_UpdateWindow(win, F(b, kBubbleTime), 0.0f, kBubbleLength);
  const float s = tvObj_EvalAnim(kCurveFlip, win->progress);
  tvObj_SetScale(kBubble, s, s, 1.0f);
  // Only hides a bubble that is already visible; one hidden elsewhere is not brought back.
  if (tvObj_IsVisible(kBubble) != 0.0f) Show(kBubble, win->progress > 0.0f);
  F(b, kBubbleTime) = StepToward(F(b, kBubbleTime), 0.0f);
}

void UpdateBalls(int32_t* w) {
  const int32_t count = GainCount();
  Bubble();
  // A tap only raises kBNext; the difference from kBShown then starts the new ball in the
  // following update.
  if (w[kBShown] != w[kBNext] && w[kBNext] >= 0 && w[kBNext] < count) NewBall(w);
  // Covers both the closed state and an empty list, in which kBShown is 0 and the count is 0 too.
  if (w[kBShown] < 0 || w[kBShown] >= count) return;
  StepCommon(w, kBalls);
  CountBalls(w);
  // Stepped after drawing, so time 0 is drawn once before the reveal moves.
  F(w, kBTime) = StepToward(F(w, kBTime), F(w, kBEnd));
  if (!Tapped(w, kBalls)) return;
  PlayElementAnimation(kTapModel, "tap", 0, 0);
  tvObj_EmitterStart(kEmitTap);
  if (w[kBNext] + 1 < count) {
    ++w[kBNext];
    return;
  }
  tvObj_EmitterStop(kEmitLoop);
  SetWord(kMatchReward, kMatchActor, 0);
  CloseEmptyBalls(w);
  // CloseEmptyBalls has just set kBShown to 0. With three balls and kBNext at 2 the two would
  // differ, and the next update would reveal the third ball again; at 3 both tests at the top of
  // the update stop it.
  w[kBShown] = w[kBNext] = count;  // nothing more to show while the layer closes
}

void ExitBalls(int32_t* w) {
  RemoveActor(w, kBalls);
  SetWord(kMatchReward, kMatchActor, 0);
  Show(kGlowB, false);
  // The flag is set and saved before the event goes out, so later exits return here and the stage
  // is reported once.
  if (tvClientData.FTUEDone == 1) return;
  tvClientData.FTUEDone = 1;
  SaveClientData();
  SendAnalyticsEvent(-3, "desc", "{\"stage\":16,\"complete\":true,\"order\":20.5}");
}

// The children run last, so they see what this state has set in the same pass.
void WonBallsReveal(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kWonBallsWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) EnterBalls(w);
  else if (phase == kPhaseUpdate) UpdateBalls(w);
  else if (phase == kPhaseExit) ExitBalls(w);
  tvState_RunChildren(id);
}

// ---- 1821, a bought club card ----

void ClosePurchase() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }

// A need below 1, such as the -1 for a club without a next upgrade row, has no ratio to show and
// takes a fixed text.
void CountPurchaseText(const int32_t* w, int32_t count) {
  if (w[kPNeeded] < 1) Text(kCountText, tvGameText(kTextNoNeed));
  else Ratio(kCountText, count, w[kPNeeded]);
}

// False (the pop-up closes) for a club that is not in the Club table.
bool EnterPurchase(int32_t* w) {
  tvObj_SetPosition(kSceneCamera, 0.0f, -2250.0f, 660.0f);
  tvObj_SetRotation(kSceneCamera, -96.0f, 0.0f, 0.0f);
  tvObj_SetLayerTree(kScene, ViewLayer(kViewSetupMain));
  tvObj_SetLayerTree(kEffects, ViewLayer(kViewSetupEffects));
  tvObj_SetLayerTree(kActorParent, ViewLayer(kViewSetupEffects));
  Show(kScene, true);
  Show(kRoot, true);
  F(w, kPEnd) = kEnd;
  ForceWindows(w, kPurchase);
  // ForceWindows covers only the windows the layouts share; the glow and the rays belong to this
  // state alone.
  for (int32_t word : {kPGlow, kPRays}) Window(w, word)->force = 1;
  F(w, kPGlowLength) = kGlowLength;
  F(w, kPGlowTime) = 0.0f;
  w[kPHighlight] = 1;
  // Set before the club is looked up, because the exit pass calls RemoveActor even when this
  // function fails.
  w[kPActor] = -1;
  tvFrame_RequestSingleStep();
  Text(kTitle, tvGameText(kTextCardTitle));
  for (int32_t id : {30579, kRarityText, kTarget, kFaceA, kCard, kFaceB, kGlowB}) Show(id, true);
  for (int32_t id : {37594, kTapModel, 30588, 30589, 30590, kIconA, 30573, 30610, 30608, kPacksText, 30592})
    Show(id, false);
  for (int32_t e : {kEmitOpen, kEmitFlight, kEmitBurst, kEmitLoop}) tvObj_EmitterStart(e);
  Play(kSoundSpew, 0.0f, 1.0f, 1.0f);
  Play(kSoundSwitch, 0.7f, 1.0f, 1.0f);
  Play(kSoundRevealA, 0.0f, 1.0f, 1.2f);
  Play(kSoundRevealB, 0.0f, 1.0f, 1.0f);
  tvObj_SetPosZ(kGlowA, -10.0f);
  tvObj_SetPosition(kStartPoint, 0.0f, 0.0f, 0.0f);

  const int32_t clubId = w[kPClub];
  const ClubRow* club = tvGameData.clubs.Get(clubId);
  // Returning here comes before SendPurchaseClubCard, so an unknown club sends no purchase.
  if (!club) {
    tvLog_Printf("club card purchase: club %i is not in the Club table", clubId);
    return false;
  }
  const int32_t owned = FindOwnedClubIndex(clubId);
  // A club the player does not own yet counts as level 1, so the need shown is the one for level
  // 2.
  const int32_t level = owned >= 0 && tvUser.ownedClubs ? tvUser.ownedClubs[owned].level : 1;
  const int32_t row = FindClubUpgradeLevelRow(club->rarity, level + 1, club->wageringTier);
  const ClubUpgradeLevelRow* up = row >= 1 ? tvGameData.clubUpgradeLevels.Get(row) : nullptr;
  w[kPNeeded] = up ? up->quantityToUpgrade : -1;
  w[kPFrom] = 0;
  // One card is bought, so the count runs from 0 to 1. With 4 needed, the bar fills to a quarter
  // of its frame.
  w[kPTo] = 1;
  w[kPLastShown] = 0;
  const float frame = tvPlace_Width(kBarFrame);
  F(w, kPFillFrom) = 0.0f;
  // No finite share for a need below one card: the bar fills whole.
  F(w, kPFillTo) = w[kPNeeded] >= 1 ? frame / static_cast<float>(w[kPNeeded]) : frame;
  tvPlace_SetWidth(kBarFill, 0.0f);

  WidgetParts(club->rarity);
  ShowClubCardFrame(kCardFrame, club->rarity, level, kFrameImage, 0);
  tvObj_CopyImageColours(kBarFill, kFillPrototype);
  const RarityRow* rarity = tvGameData.rarities.Get(club->rarity);
  const int32_t proto = GetRarityPrototypeA(club->rarity);
  Text(kRarityText, rarity ? tvGameText(rarity->textId) : "");
  ApplyRarityTextColours(kRarityText, club->rarity);
  const uint32_t colour = tvObj_GetImageColour(proto, 3);
  // Both colours are kept in the block because GlowAndRays rebuilds the arcs with them in each
  // update.
  w[kPColours] = static_cast<int32_t>(colour);
  w[kPColours + 1] = static_cast<int32_t>(tvObj_GetImageColour(proto, 0));
  SetFirstColour(37576, colour);
  SetFirstColour(37589, colour);
  SetFirstColour(37572, WithAlpha(colour, 192));
  SetFirstColour(37574, WithAlpha(colour, 64));
  CountPurchaseText(w, 0);
  const ClubTypeRow* type = tvGameData.clubTypes.Get(club->clubType);
  const char* icon = tvStr_Text(&club->icon);
  WidgetNames(tvGameText(club->textId), type ? tvGameText(type->textId) : "", icon);
  Text(kQuantity, "X1");
  Icon(kIconB, icon);
  // The request goes out while the reveal is starting; the level and the need were read above,
  // before it could change them.
  SendPurchaseClubCard(clubId);
  const Vec3 from = StartPoint();
  w[kPActor] = tvFx_SpawnCardBurst(from.x, from.y, from.z, kBurstTarget, 1, club->rarity, kActorParent, 0, 2528, 0);
  return true;
}

// The bands are laid out again only when the size differs from the record kept in this state's
// block.
void Bands(int32_t* w) {
  if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kPScreen)))
    LayOutScreenBands(kBackground, {30558, 30559, 30560}, 30561, 64.0f);
}

void GlowAndRays(int32_t* w) {
  float& glowTime = F(w, kPGlowTime);
  TimeWindow* glow = Window(w, kPGlow);
  if (tvTween_UpdateWindow(glow, glowTime, 0.0f, kGlowLength)) {
    // While the highlight is on, kGlowA keeps its full size and the other glows grow; once it is
    // off, all three shrink together.
    const float s = tvObj_EvalAnim(kCurveFlightZ, glow->progress), a = w[kPHighlight] ? 1.0f : s;
    tvObj_SetScale(kGlowC, s, s, s);
    tvObj_SetScale(kGlowD, s, s, s);
    tvObj_SetScale(kGlowA, a, a, a);
  }
  Show(kGlowSpot, glow->progress > 0.0f);
  // The highlight picks the target: 0.375 while it is on, 0 after the closing tap, so the same
  // window runs backwards.
  glowTime = StepToward(glowTime, kGlowLength * static_cast<float>(w[kPHighlight] != 0));

  float& rays = F(w, kPRaysTime);
  // The time is wrapped into the cycle so that it does not grow without end. The angles are whole
  // multiples of a full turn per cycle, so nothing jumps at the wrap.
  rays = GetTimeInCycle(rays + tvTween_ElapsedTime(), kRaysCycle);
  tvTween_UpdateWindow(Window(w, kPRays), rays, 0.0f, kRaysCycle);
  const float u = 360.0f * Window(w, kPRays)->progress;
  tvObj_SetRotZ(kRaysA, 2.0f * u);
  tvObj_SetRotZ(kRaysB, -2.0f * u);
  const uint32_t card = static_cast<uint32_t>(w[kPColours]), first = static_cast<uint32_t>(w[kPColours + 1]);
  BuildDashedArcMeshEx(kArcA, 90.0f, 180.0f, 11.25f, 3, 64.0f, 512.0f, 0.0f, -900.0f, card, card, 2.0f * u);
  BuildDashedArcMeshEx(kArcB, 90.0f, 180.0f, 11.25f, 3, 32.0f, 480.0f, 0.0f, -900.0f, 0xFFFFFFFFu, card, -2.0f * u);
  BuildDashedArcMeshEx(kArcC, 90.0f, 180.0f, 11.25f, 3, 0.0f, 512.0f, 0.0f, -900.0f, first, card & 0xFFFFFFu, u);
}

void CountPurchase(int32_t* w) {
  TimeWindow* win = Window(w, kPCount);
  if (!tvTween_UpdateWindow(win, F(w, kPTime), kCountStart, kCountLength)) return;
  const float p = win->progress;
  // The fill is kept between 0 and the frame's width, whatever the interpolation gives.
  const float fill = std::max(Lerp(p, F(w, kPFillFrom), F(w, kPFillTo)), 0.0f);
  tvPlace_SetWidth(kBarFill, std::min(tvPlace_Width(kBarFrame), fill));
  const float counted = Lerp(p, static_cast<float>(w[kPFrom]), static_cast<float>(w[kPTo]));
  // From 0 to 1 the floor changes only when the progress reaches 1, so the text, the blip and the
  // bump come once, at the end of the count.
  const int32_t count = static_cast<int32_t>(std::floor(counted));
  if (count == w[kPLastShown]) return;
  w[kPLastShown] = count;
  CountPurchaseText(w, count);
  Show(kPacksText, count >= w[kPNeeded]);
  Tick(w, kPurchase);
}

void UpdatePurchase(int32_t* w) {
  Bands(w);
  StepCommon(w, kPurchase);
  GlowAndRays(w);
  CountPurchase(w);
  F(w, kPTime) = StepToward(F(w, kPTime), F(w, kPEnd));
  if (!Tapped(w, kPurchase)) return;
  // Turning the highlight off lets the glow shrink during the updates that still run until the
  // offer pop-up takes over.
  w[kPHighlight] = 0;
  SetWord(kPopupContainerStateId, kHostRequestedPanel, kOfferPopup);
}

// Also runs after a failed enter. The actor parent goes back to the base layer, since the enter
// pass moved it to the effects layer.
void ExitPurchase(int32_t* w) {
  RemoveActor(w, kPurchase);
  Show(kScene, false);
  Show(kRoot, false);
  w[kPHighlight] = 0;
  Show(kGlowB, false);
  for (int32_t e : {kEmitBurst, kEmitLoop}) {
    tvObj_EmitterStop(e);
    // Stopping only ends the emission; clearing also removes the particles still in flight, which
    // would otherwise outlast the view.
    tvObj_EmitterClear(e);
  }
  tvObj_SetLayerTree(kActorParent, ViewLayer(kViewSetupBase));
}

void ClubCardPurchase(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kCardPurchaseWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    // kPOpen keeps the update from running on a half-prepared view while a failed pop-up is
    // closing.
    w[kPOpen] = EnterPurchase(w) ? 1 : 0;
    if (!w[kPOpen]) ClosePurchase();
  } else if (phase == kPhaseUpdate && w[kPOpen]) {
    UpdatePurchase(w);
  } else if (phase == kPhaseExit) {
    ExitPurchase(w);
  }
  tvState_RunChildren(id);
}

}  // namespace
}  // namespace reveals

// The block sizes are given in bytes, four for each word.
void Reveals_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({reveals::kWonBallsId, reveals::WonBallsReveal, nullptr, reveals::kWonBallsWords * 4u});
  out.push_back({reveals::kCardPurchaseId, reveals::ClubCardPurchase, nullptr, reveals::kCardPurchaseWords * 4u});
}
