/*
 * Takes a reward chest from its fall to its opened state. The screen state sets up scene, lights
 * and models, and on each update moves the badges, the flash and the rings; the other states land
 * the chest, wait for a tap, open it and keep it alive while the reveals run. They work together
 * through the screen's block: a state writes a wanted on or off word and the screen steps the
 * matching clock towards it. Landing must check and count the wallet reply before the chest can be
 * opened. A gift writes its own reply and needs no tap.
 */
#include "screens/shop/shoppanels.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/meshbuild.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layercolour.h"
#include "gui/motion.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/particle.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/purchases.h"
#include "net/backend/startup.h"
#include "net/backend/wallet.h"
#include "render/anim.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"
#include "game/data/purchaseflow.h"
#include "screens/shop/revealsteps.h"
#include "screens/shop/shopblock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

// The chest screen: a chest drops onto a backdrop, waits closed until a tap, opens and
// hands over to the reveals (chestreveal.cpp), under its own panel transition 1808.
namespace chest {
// Named, not anonymous: the unity build joins the shop's files.
namespace screenstates {
using reveals::F;
using reveals::Window;
using shopblock::Show;
using shopblock::Text;

// The badges and the flash share one length, so each of their clocks runs between 0 and 0.375 and
// one step rule serves them all.
constexpr float kBadgeLength = 0.375f, kRingCycle = 128.0f;
constexpr int32_t kCurveScale = 36, kCurveFade = 43, kCurveDrop = 42, kCurveGrow = 39;
constexpr int32_t kChestModel = 37600, kChestView = 37593, kHolder = 37597, kBackdrop = 37594, kScene = 37565,
                  kEffects = 30563, kSceneCamera = 37897, kBackground = 30556, kFrameBody = 30562,
                  kLeftBadge = 30610, kLeftText = 30614, kSecondBadge = 30608, kSecondText = 30609,
                  kZoom = 30697, kTitle = 30599, kFlashSpot = 37566, kFlashA = 37569, kFlashB = 37581,
                  kRingA = 37571, kRingB = 37573, kArcA = 37583, kArcB = 37585, kArcC = 37587;
constexpr int32_t kLightAmbient = 37649, kLightMain = 37652, kLightBottom = 37655, kLightInner = 37609,
                  kLightFlash = 37657, kLightHolder = 37610, kLightBadge = 37659;
constexpr int32_t kEmitLand = 37599, kEmitOpenA = 37603, kEmitOpenB = 37605;
constexpr int32_t kSoundChestEnter = 90;
constexpr int32_t kTextLanding = 95, kTextFailed = 322;
constexpr int32_t kPostLoginPromotedFound = 16;
constexpr const char* kBadgeModels[] = {"MDL/BadgeIcon/BadgeIcon.bdl", "MDL/BadgeRibbon/BadgeRibbon.bdl",
                                        "MDL/BadgeStar/BadgeStar.bdl"};

int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
int32_t* Screen() { return Block(kScreenId, kScreenWords); }
WalletReplyState* Wallet() {
  return reinterpret_cast<WalletReplyState*>(Block(kWalletReplyId, sizeof(WalletReplyState) / 4));
}
// Without the screen's block this answers false, so the states then behave as for an ordinary
// chest.
bool GiftMode() {
  const int32_t* s = Screen();
  return s && s[kSGiftMode] != 0;
}
// The chest's type row by the screen's box id; null for a box outside the tables.
const BoxTypeRow* ChestType() {
  const int32_t* s = Screen();
  return s ? tvBox_TypeOf(s[kSEntry]) : nullptr;
}
float Curve(int32_t curve, float p) { return tvObj_EvalAnim(curve, p); }
float SafeTop() {
  const int32_t* b = Block(kSafeAreaId, 3);
  return b ? static_cast<float>(b[2]) : 0.0f;
}
// Clock and force are set together, so that the window starts over from zero instead of going on
// from the last visit's progress.
void ResetWindow(int32_t* w, int32_t window, int32_t clock) {
  Window(w, window)->force = 1;
  F(w, clock) = 0.0f;
}
bool ChestIdle() { return tvAnim_CountPlaying(kChestModel) == 0; }

// The chest type's model name; null when too short to name one (an empty name would
// match every model in a request).
const char* ChestModelName(const BoxTypeRow* type) {
  const char* name = type ? tvStr_Text(&type->modelId) : "";
  return strlen(name) >= 6 ? name : nullptr;
}

// ---- 1809, the chest screen ----

void EnterScreen(int32_t* w) {
  // Paired with the call with 0 in ExitScreen, as are the badge model requests below; a request
  // added here needs its release there.
  PreloadTextureGroup("openbox", 1);
  if (w[kSGiftMode] != 0) {
    if (WalletReplyState* g = Wallet()) {
      // A gift has no server reply of its own, so the reply is filled as if it had brought one
      // ball. The zeros clear gains left from an earlier chest, and landing and reveals can then
      // work as for any other box.
      g->coinGain = g->gemGain = g->clanPointsToShow = 0;
      g->gainedClubCount = 0;
      g->gainedBallCount = 1;
      g->gainedBallIds[0] = w[kSGiftBall];
      g->gainedBallQuantities[0] = w[kSGiftQuantity];
      g->gainedBallRows[0] = FindOwnedBallIndex(w[kSGiftBall]);
      g->firstNewBadge = -1;
    }
    w[kSEntry] = 1;
  }
  tvObj_SetPosition(kSceneCamera, 0.0f, -2250.0f, 660.0f);
  tvObj_SetRotation(kSceneCamera, -96.0f, 0.0f, 0.0f);
  for (const char* m : kBadgeModels) tvMdl_Request(m, 1);
  // Each tree is drawn by the view whose layer it gets. The actor parent is moved to the effects
  // view for this visit and put back to the base view on exit.
  tvObj_SetLayerTree(kScene, reveals::ViewLayer(reveals::kViewSetupMain));
  tvObj_SetLayerTree(kEffects, reveals::ViewLayer(reveals::kViewSetupEffects));
  tvObj_SetLayerTree(reveals::kActorParent, reveals::ViewLayer(reveals::kViewSetupEffects));
  // The chest scene's models are lit by the chest's lights alone.
  tvObj_TreeClearLists(kScene);
  for (int32_t light : {kLightAmbient, kLightMain, kLightBottom, kLightInner, kLightFlash})
    tvObj_TreeAddToLists(kScene, light);
  tvObj_TreeAddToLists(kLightHolder, kLightBadge);
  // The inner and flash lights start almost dark. ChestOpened raises the first and Flash the
  // second, and Flash comes back to this same 0.01.
  tvObj_SetLightIntensity(kLightInner, 0.01f);
  tvObj_SetLightIntensity(kLightFlash, 0.01f);
  tvObj_SetPosZ(reveals::kGlowA, 40.0f);
  Show(kScene, true);
  Show(kChestView, true);
  // ExitScreen leaves -1 here, so a visit whose opener named no box falls back to box 1.
  if (w[kSEntry] < 1 && w[kSGiftMode] == 0) w[kSEntry] = 1;
  const BoxTypeRow* type = ChestType();
  if (!type) tvLog_Printf("chest: box %i has no chest type", w[kSEntry]);
  Text(kTitle, type ? tvGameText(type->textId) : "");
  for (int32_t id : {reveals::kTarget, kSecondBadge, reveals::kFaceA, reveals::kBubble, reveals::kCard,
                     reveals::kPacksText})
    Show(id, false);
  Show(reveals::kRoot, true);
  tvObj_SetTransform(kHolder, 0.0f, 0.0f, 40.0f, 4.0f, 4.0f, 4.0f, 0.0f, 0.0f, 0.0f);
  ApplyBoxModelLights(type ? type->id : 0);
  // Kept apart from kSEntry, which a failed landing sets to -1; ExitScreen still needs the box to
  // know which model to release.
  w[kSModelBox] = w[kSEntry];
  tvObj_SetScale(kZoom, 0.0f, 0.0f, 0.0f);
  tvFrame_RequestSingleStep();
  ResetWindow(w, kSBadgeWindow, kSBadgeClock);
  ResetWindow(w, kSSecondWindow, kSSecondClock);
  ResetWindow(w, kSFlashWindow, kSFlashClock);
  F(w, kSBadgeLength) = kBadgeLength;
  F(w, kSFlashLength) = kBadgeLength;
  // CountRewards gives no negative count, so -1 differs from any real one and the first update
  // writes the text.
  w[kSLeftShown] = -1;
}

void ScaleBadge(int32_t* w, int32_t window, int32_t clock, int32_t object) {
  TimeWindow* win = Window(w, window);
  // Nothing is written while the window stands still. A badge going back to progress 0 is hidden
  // in the pass that gets there.
  if (!tvTween_UpdateWindow(win, F(w, clock), 0.0f, kBadgeLength)) return;
  const float s = Curve(kCurveScale, win->progress);
  tvObj_SetScale(object, s, s, 1.0f);
  Show(object, win->progress > 0.0f);
}

void Flash(int32_t* w) {
  TimeWindow* win = Window(w, kSFlashWindow);
  if (tvTween_UpdateWindow(win, F(w, kSFlashClock), 0.0f, kBadgeLength)) {
    const float v = Curve(kCurveFade, win->progress);
    // The flash takes over from the scene's lights: at v = 0 they stand at 0.01, 2 and 1.5, at v =
    // 1 at 16, 0.01 and 0.01, so the chest goes dark while the flash is bright.
    tvObj_SetLightIntensity(kLightFlash, Lerp(v, 0.01f, 16.0f));
    tvObj_SetLightIntensity(kLightMain, Lerp(v, 2.0f, 0.01f));
    tvObj_SetLightIntensity(kLightBottom, Lerp(v, 1.5f, 0.01f));
    tvObj_SetScale(kFlashA, v, v, v);
    tvObj_SetScale(kFlashB, v, v, v);
  }
  Show(kFlashSpot, win->progress > 0.0f);
}

void Ring(int32_t* w) {
  float& clock = F(w, kSRingClock);
  clock = GetTimeInCycle(clock, kRingCycle);
  tvTween_UpdateWindow(Window(w, kSRingWindow), clock, 0.0f, kRingCycle);
  // One cycle gives 0 to 360 degrees, and everything below turns by a whole multiple of it. At the
  // wrap 720 degrees looks the same as 0, so the rings do not jump; a fractional factor would make
  // them.
  const float a = 360.0f * Window(w, kSRingWindow)->progress;
  tvObj_SetRotZ(kRingA, 2.0f * a);
  tvObj_SetRotZ(kRingB, -2.0f * a);
  const uint32_t a0 = static_cast<uint32_t>(w[kSColourA]), b = static_cast<uint32_t>(w[kSColourB]),
                 bOpaque = static_cast<uint32_t>(w[kSColourBOpaque]);
  BuildDashedArcMeshEx(kArcA, 90.0f, 180.0f, 11.25f, 3, 64.0f, 512.0f, 0.0f, -900.0f, b, b, 2.0f * a);
  BuildDashedArcMeshEx(kArcB, 90.0f, 180.0f, 11.25f, 3, 32.0f, 480.0f, 0.0f, -900.0f, 0xFFFFFFFFu, b, -2.0f * a);
  BuildDashedArcMeshEx(kArcC, 90.0f, 180.0f, 11.25f, 3, 0.0f, 512.0f, 0.0f, -900.0f, a0, bOpaque, a);
}

void UpdateScreen(int32_t* w) {
  // The layout is redone on a size change and not on every pass. The safe area's top pushes badge
  // and bubble down alike: with a top of 40 they sit at 800 and 880.
  if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kSScreen))) {
    LayOutScreenBands(kBackground, {30558, 30559, 30560}, 30561, 64.0f);
    const float top = SafeTop();
    tvObj_SetPosY(kLeftBadge, top + 760.0f);
    tvObj_SetPosY(reveals::kBubble, top + 840.0f);
  }
  if (w[kSLeft] != w[kSLeftShown]) {
    w[kSLeftShown] = w[kSLeft];
    SetObjectTextInt(kLeftText, w[kSLeft]);
  }
  ScaleBadge(w, kSBadgeWindow, kSBadgeClock, kLeftBadge);
  ScaleBadge(w, kSSecondWindow, kSSecondClock, kSecondBadge);
  Flash(w);
  Ring(w);
  // The wanted word becomes a target of 0 or 0.375. A word that flips halfway makes the clock turn
  // round from where it is, so a badge shrinks from its present size. The clocks step after the
  // drawing above, so a reset one is drawn at 0 first.
  F(w, kSBadgeClock) = StepToward(F(w, kSBadgeClock), kBadgeLength * static_cast<float>(w[kSBadgeShow] != 0));
  F(w, kSSecondClock) = StepToward(F(w, kSSecondClock), kBadgeLength * static_cast<float>(w[kSSecondShow] != 0));
  F(w, kSFlashClock) = StepToward(F(w, kSFlashClock), kBadgeLength * static_cast<float>(w[kSFlash] != 0));
}

void ExitScreen(int32_t* w) {
  PreloadTextureGroup("openbox", 0);
  Show(kScene, false);
  Show(kChestView, false);
  Show(reveals::kRoot, false);
  // The chest type's model is let go too: a gold chest's request would otherwise stay
  // raised after every visit.
  constexpr const char* kWoodChest = "MDL/ChestWood/ChestWood.bdl";
  tvMdl_Request(kWoodChest, 0);
  // The wood chest has been released just above, so a box that uses it is skipped here to keep one
  // release per request. The comparison ignores case.
  if (const char* name = ChestModelName(tvBox_TypeOf(w[kSModelBox])); name && strcasecmp(name, kWoodChest) != 0)
    tvMdl_Request(name, 0);
  for (const char* m : kBadgeModels) tvMdl_Request(m, 0);
  for (int32_t e : {kEmitOpenA, kEmitOpenB, reveals::kEmitLoop}) {
    // Stopping ends new particles and clearing removes those still in the air, so none are left
    // over for the next visit.
    tvObj_EmitterStop(e);
    tvObj_EmitterClear(e);
  }
  tvObj_SetLayerTree(reveals::kActorParent, reveals::ViewLayer(reveals::kViewSetupBase));
  w[kSEntry] = -1;
  w[kSGiftMode] = 0;
  const int32_t* post = Block(kStatePostLoginLoad, kPostLoginPromotedFound + 1);
  // The purchase is handled only when the login flow has found one, and the client data is saved
  // only when handling it gave a result of 0 or more.
  if (post && post[kPostLoginPromotedFound] != 0 && HandlePromotedPurchase() >= 0) SaveClientData();
}

void ChestScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kScreenWords);
  const int32_t phase = HandlerPhase;
  // The definition's id order puts the reveals beside the opened chest's idle state; they
  // run under it, so 1813's switch to the first reveal enters the idle state too.
  if (phase == kPhaseCreate)
    for (int32_t s = kBadgeId; s <= kClubsId; ++s) tvState_NameParent(s, kIdleId);
  // Comes after the parents are named, so that work is done in the create phase even though the
  // rest of the handler skips it.
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) EnterScreen(w);
  else if (phase == kPhaseUpdate) UpdateScreen(w);
  else if (phase == kPhaseExit) ExitScreen(w);
  tvState_RunChildren(id);
}

// ---- 1810, the chest lands ----

int32_t CheckedCount(int32_t count, const char* what) {
  // The count is used to walk the reply's fixed arrays, so it is held to their size: -3 becomes 0
  // and anything above kMaxGained becomes kMaxGained, with a log line.
  if (count >= 0 && count <= kMaxGained) return count;
  tvLog_Printf("chest: %s count %i outside 0..%i", what, count, kMaxGained);
  return std::clamp(count, 0, kMaxGained);
}

// The badge of a tournament: one already named stays, else the last of the user's badges
// from that tournament, else none.
void FindTournamentBadge(WalletReplyState* g, int32_t tournament) {
  // A missing badge list counts as empty and a negative count as 0, so neither the test nor the
  // loop below reads a badge that is not there.
  const int32_t count = tvUser.badges ? std::max(tvUser.badgeCount, 0) : 0;
  const int32_t first = g->firstNewBadge;
  if (first >= 0 && first < count && tvUser.badges[first].tournamentId == tournament) return;
  g->firstNewBadge = -1;
  for (int32_t i = count - 1; i >= 0; --i)
    if (tvUser.badges[i].tournamentId == tournament) {
      g->firstNewBadge = i;
      return;
    }
}

// What the reply leaves to reveal, its counts and indexes checked: balls and clubs one
// each (a club outside the Club table is passed over, so it is not counted), every other
// kind once.
int32_t CountRewards(WalletReplyState* g) {
  g->gainedBallCount = CheckedCount(g->gainedBallCount, "ball");
  g->gainedClubCount = CheckedCount(g->gainedClubCount, "club");
  int32_t clubs = 0;
  for (int32_t i = 0; i < g->gainedClubCount; ++i) clubs += tvGameData.clubs.Get(g->gainedClubIds[i]) ? 1 : 0;
  const int32_t badges = tvUser.badges ? std::max(tvUser.badgeCount, 0) : 0;
  // Valid values run from -1, meaning no badge, to one less than the number of badges.
  if (g->firstNewBadge >= badges || g->firstNewBadge < -1) {
    tvLog_Printf("chest: new badge %i is not one of the user's %i", g->firstNewBadge, badges);
    g->firstNewBadge = -1;
  }
  // Each comparison adds 0 or 1: two balls, some coins, no gems or clan points, one known club and
  // no badge make 4.
  return g->gainedBallCount + (g->clanPointsToShow > 0) + (g->gemGain > 0) + (g->coinGain > 0) + clubs +
         (g->firstNewBadge >= 0);
}

// Adding a half before the floor rounds to the nearest percent: a factor of 0.125 gives 13, and
// one of 0.004 gives 0, which Landed takes as no bonus.
int32_t BonusPercent() { return static_cast<int32_t>(std::floor(DivisionBonusFactor() * 100.0f + 0.5f)); }

void EnterLand(int32_t* w) {
  F(w, kLDuration) = GiftMode() ? 0.5f : 1.0f;
  F(w, kLClock) = 0.0f;
  Window(w, kLDrop)->force = 1;
  if (int32_t* s = Screen()) {
    // The wanted words and the clocks are both reset, so badges left from the chest before start
    // again from nothing instead of shrinking during the fall.
    s[kSSecondShow] = 0;
    s[kSBadgeShow] = 0;
    ResetWindow(s, kSSecondWindow, kSSecondClock);
    ResetWindow(s, kSBadgeWindow, kSBadgeClock);
  }
  Show(kBackdrop, true);
  Show(kChestModel, true);
  for (int32_t id : {reveals::kTarget, reveals::kFaceA, reveals::kCard, reveals::kFaceB, 37611, 37619})
    Show(id, false);
  for (int32_t e : {kEmitOpenA, kEmitOpenB, reveals::kEmitFlight}) tvObj_EmitterClear(e);
  Text(kSecondText, tvGameText(kTextLanding));
  PlayElementAnimation(kChestModel, "idleClose", 0, 0);
  reveals::Play(kSoundChestEnter, 0.0f, 1.0f, 1.0f);
}

void Drop(int32_t* w) {
  if (GiftMode()) {
    // A gift does not fall. Once the panel has finished its transition the chest is put at its
    // resting size directly, and this is repeated on each pass.
    if (tvPanel_Transition(kPanelId).progress < 1.0f) return;
    SetChildLayerColourARGB(kBackdrop, 96u << 24 | 0xFFFFFFu);
    tvObj_SetPosZ(kHolder, 1.0f);
    tvObj_SetScale(kHolder, 3.5f, 3.5f, 3.5f);
    return;
  }
  TimeWindow* win = Window(w, kLDrop);
  // The fall takes the first 0.5 of the clock, while the landing lasts 1.0. The chest therefore
  // rests for a moment before the reply is looked at.
  if (!tvTween_UpdateWindow(win, F(w, kLClock), 0.0f, 0.5f)) return;
  const float a = Curve(kCurveDrop, win->progress);
  // The curve's value becomes the alpha byte at the top of the colour: 0.5 gives 48. The clamp
  // keeps a value outside the range from spilling when it is converted.
  SetChildLayerColourARGB(kBackdrop, static_cast<uint32_t>(std::clamp(96.0f * a, 0.0f, 255.0f)) << 24 | 0xFFFFFFu);
  tvObj_SetPosZ(kHolder, Lerp(a, 1000.0f, 0.0f));
  const float s = 3.5f * Curve(kCurveGrow, win->progress);
  tvObj_SetScale(kHolder, s, s, s);
  // The early return above stops this function once the window no longer changes, so animation and
  // particles start once, in the pass where progress reaches 1.
  if (win->progress >= 1.0f) {
    PlayElementAnimation(kChestModel, "land", 0, 0);
    tvObj_EmitterStart(kEmitLand);
  }
}

bool ValidationPending() {
  const int32_t* v = Block(kPurchaseValidationId, 1);
  return v && v[0] != 0;
}

void Landed(int32_t id, int32_t* w) {
  WalletReplyState* g = Wallet();
  int32_t* s = Screen();
  if (!g || !s) return;
  const int32_t* purchase = Block(kPurchaseStateId, kPurchaseResultWord + 1);
  // Failure can come from the wallet reply or from the purchase state. The purchase block may be
  // absent, and then the reply alone decides.
  if (g->failed != 0 || (purchase && purchase[kPurchaseResultWord] == 4)) {
    s[kSSecondShow] = 1;
    Text(kSecondText, tvGameText(kTextFailed));
    // UpdateLand tests this value, so the failure is handled once although its other conditions
    // stay true. The purchase result is reset as well, so that the next chest does not read it
    // again.
    s[kSEntry] = -1;
    shopblock::SetWord(kPurchaseStateId, kPurchaseResultWord, -1);
    shopblock::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  } else {
    // The badge must be found before CountRewards runs, since a badge index of 0 or more adds one
    // to the count. The tournament is then cleared so that it applies to this chest alone.
    if (w[kLTournament] != 0) FindTournamentBadge(g, w[kLTournament]);
    w[kLTournament] = 0;
    s[kSLeft] = CountRewards(g);
    s[kSSecondShow] = 1;
    s[kSBadgeShow] = 1;
    tvState_SwitchNow(id, kClosedId);
  }
  s[kSBonus] = BonusPercent() >= 1 ? 1 : 0;
}

void UpdateLand(int32_t id, int32_t* w) {
  Drop(w);
  const WalletReplyState* g = Wallet();
  const int32_t* s = Screen();
  // The chest goes on when its time is over, the wallet call has ended and no purchase is being
  // validated. A slow server therefore keeps it standing closed.
  const bool done = F(w, kLClock) >= F(w, kLDuration) && g && g->callId == 0 && !ValidationPending();
  // Once: the failure leaves the screen up with its text until the player closes it.
  if (done && s && s[kSEntry] != -1) Landed(id, w);
  // The clock stops at the duration, so the time condition stays true for as long as the server is
  // still awaited.
  F(w, kLClock) = StepToward(F(w, kLClock), F(w, kLDuration));
}

void ChestLand(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kLandWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) EnterLand(w);
  else if (phase == kPhaseUpdate) UpdateLand(id, w);
  else if (phase == kPhaseExit) w[kLTournament] = 0;
  tvState_RunChildren(id);
}

// ---- 1811, closed; 1813, opening; 1812, opened ----

void ChestClosed(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseUpdate) {
    // The idle animation is started again each time the model has finished what it was playing,
    // which also lets the landing animation end first.
    if (ChestIdle()) PlayElementAnimation(kChestModel, "idleClose", 0, 0);
    // A gift goes on by itself in the first update pass, while any other chest waits for a touch
    // that begins in this pass.
    if (tvTouch.began != 0.0f || GiftMode()) tvState_RequestSwitch(id, kOpeningId);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

constexpr float kOpenLength = 0.75f;
void ChestOpening(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kOpeningWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    PlayElementAnimation(kChestModel, "open", 0, 0);
    F(w, kOClock) = 0.0f;
  } else if (phase == kPhaseUpdate) {
    const bool touched = tvTouch.began != 0.0f;
    // Tap-driven switches wait for the next frame, so that one touch does one thing.
    if (F(w, kOClock) >= kOpenLength || touched) {
      tvObj_EmitterStart(kEmitOpenA);
      tvObj_EmitterStart(kEmitOpenB);
      // A touch cuts the opening short, so the chest gets its own animation for it; when the time
      // runs out, the opening animation is left to finish.
      if (touched) PlayElementAnimation(kChestModel, "tap", 0, 0);
      tvState_RequestSwitch(id, kBadgeId);
    }
    else F(w, kOClock) = StepToward(F(w, kOClock), kOpenLength);
  }
  tvState_RunChildren(id);
}

float LightIntensity(int32_t light) {
  // The object must exist and be a light before its record is read as one. Otherwise the intensity
  // counts as 0 and the flicker starts from dark.
  const GuiObject* o = tvObj_Exists(light) && tvObj_GetType(light) == kObjLight
                           ? tvObj_RecordOfType(light, kObjLight, "chest light")
                           : nullptr;
  return o ? tvObj_Field<float>(o, appearfield::kLightIntensity) : 0.0f;
}

void ChestOpened(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kIdleWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  int32_t* s = Screen();
  if (phase == kPhaseEnter) {
    if (s) s[kSSecondShow] = 0;
    F(w, kILightTarget) = 4.0f;
  } else if (phase == kPhaseUpdate) {
    if (ChestIdle()) PlayElementAnimation(kChestModel, "idleOpen", 0, 0);
    // The frame's time is taken as a number of steps, at least one and at most kMaxSteps. The
    // flicker thus keeps its pace at different frame rates, and a long stall does not lead to a
    // long loop.
    const int32_t steps = std::clamp(static_cast<int32_t>(tvFrame.stepTime), 1, kMaxSteps);
    float light = LightIntensity(kLightInner);
    for (int32_t i = 0; i < steps; ++i) {
      // The target wanders by up to 1 either way in each step and is held to 4..10: from 4, a
      // random value of 0.3 gives 3.3, which is put back to 4. The light follows the target
      // instead of jumping to it.
      F(w, kILightTarget) = std::clamp(F(w, kILightTarget) + tvCalc_RandomFloat(2.0f) - 1.0f, 4.0f, 10.0f);
      light = FollowWithDeadZone(light, F(w, kILightTarget), 0.25f, 0.0f);
    }
    tvObj_SetLightIntensity(kLightInner, light);
    // The counter's badge goes away by itself when nothing is left to reveal, through the same
    // clock that brought it in.
    if (s) s[kSBadgeShow] = s[kSLeft] > 0 ? 1 : 0;
  } else if (phase == kPhaseExit) {
    // The emitters are stopped but not cleared, so particles already flying can finish; EnterLand
    // clears them before the next chest.
    for (int32_t e : {kEmitOpenA, kEmitOpenB, reveals::kEmitFlight}) tvObj_EmitterStop(e);
  }
  tvState_RunChildren(id);
}
}  // namespace screenstates

// 1808: the backdrop fades in, the chest rises with the opening and sinks as it closes,
// the note badge grows with it.
void ChestPanelStep(const PanelRow& row, int32_t* w, int32_t phase) {
  using namespace screenstates;
  const TimeWindow& open = *reinterpret_cast<const TimeWindow*>(w + kPanelOpenWindow);
  // Work is done only in passes where the panel's opening has moved, so a panel standing open
  // costs nothing here.
  if (phase != kPhaseUpdate || !open.changed) return;
  const float p = open.progress;
  // The curve's value is scaled to 0..255 and clamped before it becomes the alpha byte, with white
  // as the colour, so only the background's opacity changes.
  const float a = std::clamp(Curve(kCurveFade, p) * 255.0f, 0.0f, 255.0f);
  SetChildLayerColourARGB(kBackground, static_cast<uint32_t>(a) << 24 | 0xFFFFFFu);
  const float height = tvSettings.canvasHeight;
  tvObj_SetPosZ(kChestView, tvPanel_Transition(row.id).open == 0 ? Lerp(Curve(kCurveScale, p), -height, 0.0f) : 0.0f);
  tvObj_SetScale(kFrameBody, 1.0f, 1.0f, 1.0f);
  const float s = Curve(kCurveScale, p);
  tvObj_SetScale(reveals::kBubble, s, s, 1.0f);
}
}  // namespace chest

void Chest_Decls(std::vector<HandlerDecl>& out) {
  using namespace chest;
  using namespace chest::screenstates;
  // Sizes are in bytes, four to a word. The handlers ask for the same word counts, so both must
  // change together when a block grows.
  out.push_back({kScreenId, ChestScreen, nullptr, kScreenWords * 4u});
  out.push_back({kLandId, ChestLand, nullptr, kLandWords * 4u});
  out.push_back({kClosedId, ChestClosed, nullptr, 12 * 4u});
  out.push_back({kIdleId, ChestOpened, nullptr, kIdleWords * 4u});
  out.push_back({kOpeningId, ChestOpening, nullptr, kOpeningWords * 4u});
}
