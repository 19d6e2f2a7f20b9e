/*
 * Plays the chest's rewards as a chain of GUI states, each with a handler that acts on the enter,
 * update and exit phases. Enter reads the shared wallet reply and either sets up texts, clocks and
 * a particle burst or switches straight to the next state. Update advances the clocks, applies the
 * animation windows and then looks at touches: an early tap generally jumps the animation to its
 * end, and a tap after that moves on. Working values live in the state's own word block, read as
 * integers or floats, so handlers keep nothing in C++ objects between frames. The three wallet
 * kinds share one table-driven path, while the club cards loop inside a single state until the
 * gained list runs out.
 */
#include "screens/shop/shoppanels.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/boxes.h"
#include "game/data/cardframe.h"
#include "game/data/clansummary.h"
#include "game/data/colourhelpers.h"
#include "game/data/colouranim.h"
#include "game/data/divisions.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/rewardburst.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/layoutmod.h"
#include "gui/objhelp.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "net/backend/wallet.h"
#include "render/actor.h"
#include "render/anim.h"
#include "render/element.h"
#include "render/mdlnode.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/revealsteps.h"
#include "screens/shop/shopblock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <tuple>

// The chest's rewards one kind at a time: a new tournament badge (1814), coins, gems and
// clan points (1815-1817) and each gained club card (1818), then the won balls (1819). A
// kind with nothing to show passes on in the same pass. 1815-1818 take the card steps of
// revealsteps.h over their own words.
namespace chest {
// Named, not anonymous: the unity build joins the shop's files.
namespace cards {
using namespace reveals;
using shopblock::Show;
using shopblock::Text;

constexpr int32_t kWonBalls = 1819;
// These are clock values, not frame counts. The note window is done at 0.2 + 0.375 = 0.575, yet
// its clock runs on to 1.5, so a clock at kNoteTarget means the bubble has been fully out for a
// while; NewCard relies on that.
constexpr float kKindEnd = 1.0f, kCardEnd = 2.5f, kBadgeEnd = 5.0f, kNoteStart = 0.2f, kNoteLength = 0.375f,
                kNoteTarget = 1.5f, kZoomLength = 0.25f, kBadgeBumpLength = 0.5f;
constexpr int32_t kCurveScale = 36, kCurveEase = 37, kCurveGrow = 39, kCurveFade = 43, kCurveSwing = 44,
                  kCurveHop = 63;
constexpr int32_t kItemCoins = 30588, kItemGems = 30589, kItemClan = 30590, kItemClubs = 30579;
constexpr int32_t kTitleLabel = 30607, kNote = 30696, kNoteTitle = 30708, kNoteButton = 30679, kZoom = 30697,
                  kGemBonusOn = 30683, kGemBonusOff = 30684, kInnerEmitter = 30581, kLightFlash = 37657;
constexpr int32_t kTextCardTitle = 758, kTextLabel = 661, kTextNoNext = 691, kTextLimit = 2895, kTextTimed = 2896,
                  kTextNoteTitle = 1698, kTextClubBonus = 1695, kTextGemBonus = 2478, kTextGemBonusTitle = 2473;
constexpr int32_t kBarNone = 178, kBarFull = 179, kBarFilling = 180, kLabelGold = 212, kLabelGrey = 214,
                  kLabelPlain = 219;
constexpr const char* kClubFallbackIcon = "tex/cache/icons/clubs/ui_golfiron.tga";
// The wallet display state's shown amounts (64-bit) that rise as the pieces land.
constexpr int32_t kWalletDisplay = 1715, kDisplayedCoins = 32, kDisplayedGems = 34;
constexpr int32_t kGamesForNotes = 3;

// The two layouts name the same words and differ only in the last flag, which is true for the club
// cards.
constexpr Layout kKindLayout{kRTime, kREnd, kRFlight, kRFlip, kRCount, kRBump, kRBumpTime, kRBumpLength,
                             kRLastShown, kRActor, false};
constexpr Layout kClubLayout{kRTime, kREnd, kRFlight, kRFlip, kRCount, kRBump, kRBumpTime, kRBumpLength,
                             kRLastShown, kRActor, true};

int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
int32_t* Screen() { return Block(kScreenId, kScreenWords); }
// The reply struct is laid straight over the state's words, so the size asked for is the struct's
// size in words. The result can be null, and then there is nothing to reveal.
WalletReplyState* Wallet() {
  return reinterpret_cast<WalletReplyState*>(Block(kWalletReplyId, sizeof(WalletReplyState) / 4));
}
float Curve(int32_t curve, float p) { return tvObj_EvalAnim(curve, p); }
// Lowered once for each badge, wallet kind or club card shown, not once per coin or per copy of a
// card.
void LowerRewardsLeft() {
  if (int32_t* s = Screen()) --s[kSLeft];
}
void SetFlash(bool on) {
  if (int32_t* s = Screen()) s[kSFlash] = on ? 1 : 0;
}
// Gives 0 when there is no card widget, which the colour and icon steps treat as "no object" by
// testing for an id above 0.
int32_t WidgetPart(int32_t word) {
  const int32_t* c = CardWidget();
  return c ? c[word] : 0;
}
// The comparison is strict: a total of 3 games still hides the notes and 4 shows them.
bool Veteran() { return tvUser.stats.totalGames > kGamesForNotes; }
// Halves round upward: 0.125 gives 12.5, then floor(13.0) = 13. The clamp comes before the cast
// because converting an out-of-range double to an integer is undefined, and infinity or NaN gives
// 0.
int32_t RoundPercent(float factor) {
  const double v = std::floor(static_cast<double>(factor) * 100.0 + 0.5);
  return std::isfinite(v) ? static_cast<int32_t>(std::clamp(v, -1e9, 1e9)) : 0;
}
// A game text with one integer, through the checked formatter.
void FormatText(int32_t object, int32_t text, int32_t value) {
  char out[256];
  tvStr_Format(std::span<char>(out), tvGameText(text), value);
  Text(object, out);
}
void Grouped(int32_t object, int64_t value) { SetObjectTextGrouped(object, value); }
// The low half sits in the first word. Both halves pass through uint32_t, since a negative low
// word would otherwise sign-extend over the high one: low 0xFFFFFFFF with high 0 must read as
// 4294967295, not -1. The block is asked for up to word + 1, so both halves exist.
int64_t Read64(int32_t id, int32_t word) {
  const int32_t* b = Block(id, word + 2);
  return b ? static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(b[word])) |
                                  static_cast<uint64_t>(static_cast<uint32_t>(b[word + 1])) << 32)
           : 0;
}
// The inverse of Read64. It takes two consecutive words, so the word after the named one must
// belong to the same value.
void Write64(int32_t* w, int32_t word, int64_t v) {
  w[word] = static_cast<int32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
  w[word + 1] = static_cast<int32_t>(static_cast<uint64_t>(v) >> 32);
}

// The reveal colours of a rarity prototype: A its first colour, B its last, kept on the
// chest screen for the rings and put on the flash light and the glow images.
void ApplyRevealColours(int32_t prototype) {
  const uint32_t a = tvObj_GetImageColour(prototype, 0), b = tvObj_GetImageColour(prototype, 3);
  // The null test covers the stored copies only; the light and the glow images take their colours
  // either way.
  if (int32_t* s = Screen()) {
    s[kSColourA] = static_cast<int32_t>(a);
    s[kSColourB] = static_cast<int32_t>(b);
    s[kSColourBOpaque] = static_cast<int32_t>(b & 0xFFFFFFu);
  }
  tvObj_SetLightColour(kLightFlash, b);
  SetFirstColour(37576, b);
  SetFirstColour(37589, b);
  // Two of the glow images use the same colour at about 75% (0xC0) and 25% (0x40) alpha.
  SetFirstColour(37572, WithAlpha(b, 0xC0));
  SetFirstColour(37574, WithAlpha(b, 0x40));
}
// Targets and prototypes pair up by index, so the order of the three ids in a KindRow matters. A
// widget part that is 0 is skipped.
void CopyKindColours(const int32_t (&prototypes)[3]) {
  const int32_t targets[3] = {WidgetPart(clubcard::kRarityB), WidgetPart(clubcard::kRarityC), kRarityPart};
  for (int32_t i = 0; i < 3; ++i)
    if (targets[i] > 0) tvObj_CopyImageColours(targets[i], prototypes[i]);
}
void ShowOnlyRow(int32_t row) {
  for (int32_t id : {kItemCoins, kItemGems, kItemClan, kItemClubs}) Show(id, id == row);
}
// What every reveal does on enter.
void CommonEnter(int32_t row) {
  for (int32_t id : {kPacksText, kLabelB, kMarker, kFaceB, kItemClubs}) Show(id, false);
  tvPlace_SetWidth(kBarFill, 0.0f);
  // Has to follow the loop, which hides the club row as well; for the card reveal this call turns
  // that row back on.
  ShowOnlyRow(row);
}

// ---- Note badge and zoom (1816, 1818) ----

void EnterNote(int32_t* w) {
  // Clocks and window force flags are reset together, so the bubble and the zoom start closed
  // rather than in the pose an earlier reveal left behind. The bubble stays in until a later step
  // sets kNoteFlag.
  F(w, kNoteClock) = 0.0f;
  Window(w, kNoteWindow)->force = 1;
  w[kNoteFlag] = 0;
  w[kCZoomOpen] = 0;
  F(w, kCZoomClock) = 0.0f;
  F(w, kCZoomLength) = kZoomLength;
  Window(w, kCZoomWindow)->force = 1;
  w[kCBumpRun] = 0;
  F(w, kCBumpClock) = 0.0f;
}

// Drives the bubble's scale from two windows, the entrance and a hop that plays when a further
// card arrives with the bubble already out.
void StepNote(int32_t* w) {
  TimeWindow* note = Window(w, kNoteWindow);
  if (tvTween_UpdateWindow(note, F(w, kNoteClock), kNoteStart, kNoteLength)) {
    const float s = Curve(kCurveScale, note->progress);
    tvObj_SetScale(kBubble, s, s, 1.0f);
    Show(kBubble, note->progress > 0.0f);
  }
  // A cleared flag makes the target 0, so the bubble runs its entrance backwards instead of
  // vanishing at once.
  F(w, kNoteClock) = StepToward(F(w, kNoteClock), kNoteTarget * static_cast<float>(w[kNoteFlag] != 0));
  TimeWindow* bump = Window(w, kCBumpWindow);
  if (w[kCBumpRun] && tvTween_UpdateWindow(bump, F(w, kCBumpClock), 0.0f, kBadgeBumpLength)) {
    const float s = 1.0f + 0.375f * Curve(kCurveHop, bump->progress);
    tvObj_SetScale(kBubble, s, s, 1.0f);
    if (bump->progress >= 1.0f) {
      // The run flag and clock are both reset at the end of the hop, leaving it ready for the next
      // card to start.
      w[kCBumpRun] = 0;
      F(w, kCBumpClock) = 0.0f;
    }
  }
  // The hop's clock waits for the entrance to finish, because both windows write the same object's
  // scale.
  if (w[kCBumpRun] && note->progress >= 1.0f) F(w, kCBumpClock) = StepToward(F(w, kCBumpClock), kBadgeBumpLength);
}

// The zoom's share of the touches: true when a new touch is left over for the card.
bool StepZoom(int32_t* w) {
  // The button follows the note flag, so it cannot open the zoom while there is no note to
  // enlarge.
  shopblock::SetWord(kNoteButton, kBtnDisabled, w[kNoteFlag] != 0 ? 0 : 1);
  int32_t* button = Block(kNoteButton, kBtnClicked + 1);
  // A touch that lands on the button is kept apart from card taps; without this test, pressing the
  // note would also advance the reveal.
  const bool pressed = button && button[kBtnPressed] != 0;
  bool left = false;
  if (button && button[kBtnClicked] != 0 && w[kNoteFlag] != 0) {
    // The click is consumed here, otherwise the same click would reopen the zoom on later updates.
    button[kBtnClicked] = 0;
    w[kCZoomOpen] = 1;
  } else if (NewTouch() && !pressed) {
    // A touch while the zoom is open only closes it. The card sees that touch as unused and stays
    // where it is.
    if (w[kCZoomOpen]) w[kCZoomOpen] = 0;
    else left = true;
  }
  float& clock = F(w, kCZoomClock);
  // The zoom clock heads for 0.25 when open and 0 when closed, so closing reverses the same curve
  // from wherever opening had got to.
  clock = StepToward(clock, kZoomLength * static_cast<float>(w[kCZoomOpen] != 0));
  TimeWindow* zoom = Window(w, kCZoomWindow);
  if (tvTween_UpdateWindow(zoom, clock, 0.0f, kZoomLength)) {
    const float s = Curve(kCurveScale, zoom->progress);
    tvObj_SetScale(kZoom, s, s, 1.0f);
  }
  return left;
}

// ---- 1815-1817, coins, gems and clan points ----

enum class Burst : uint8_t { kCoins, kGems, kClanPoints };
// One row per wallet kind. The field named row is the item object left visible, title is a game
// text id, next is the state to go to when the kind is done or empty, and burst selects the wallet
// field, the effect and the extra steps.
struct KindRow {
  int32_t id, row, title;
  int32_t prototypes[3];
  int32_t kindImage;  // the image element whose texture the kind image takes
  int32_t next;
  Burst burst;
};
// The next fields form the chain from coins to gems to clan points to club cards. A new kind needs
// its own row, cases in Amount and SpawnBurst, and an entry in ChestReveal_Decls.
constexpr KindRow kKinds[] = {
    {kCoinsId, kItemCoins, 14, {120, 121, 119}, 80, kGemsId, Burst::kCoins},
    {kGemsId, kItemGems, 15, {123, 124, 122}, 79, kClanPointsId, Burst::kGems},
    {kClanPointsId, kItemClan, 2283, {126, 127, 125}, 83, kClubsId, Burst::kClanPoints},
};
const KindRow* KindOf(int32_t id) {
  for (const KindRow& k : kKinds)
    if (k.id == id) return &k;
  return nullptr;
}
// A missing wallet reply counts as 0, which EnterKind treats the same as a kind with no gain. The
// value is read again during updates, so the reply's gain must stay put until the state exits.
int32_t Amount(const KindRow& k) {
  const WalletReplyState* g = Wallet();
  if (!g) return 0;
  return k.burst == Burst::kCoins ? g->coinGain : k.burst == Burst::kGems ? g->gemGain : g->clanPointsToShow;
}
// Returns the actor that the caller keeps in kRActor so it can be removed later. Clan points leave
// the switch by break and are spawned by the last return, so each path gives an actor value.
int32_t SpawnBurst(const KindRow& k, int32_t amount) {
  const Vec3 from = StartPoint();
  switch (k.burst) {
    case Burst::kCoins:
      return SpawnCoinBurst(from.x, from.y, from.z, kBurstTarget, amount, 0, kActorParent, 0, kRewardActorRoot, 0);
    case Burst::kGems:
      return tvFx_SpawnGemBurst(from.x, from.y, from.z, kBurstTarget, amount, kActorParent, 0, kRewardActorRoot, 0);
    case Burst::kClanPoints:
      break;
  }
  return SpawnClanPointsBurst(from.x, from.y, from.z, kBurstTarget, amount, kActorParent, 0, kRewardActorRoot, 0);
}

// 1816's note: the clan division's bonus on gems from a won chest (kinds 2 and 3).
void GemNote(int32_t* w) {
  Show(kGemBonusOn, true);
  Show(kGemBonusOff, false);
  const int32_t* s = Screen();
  const BoxRow* box = s ? tvBox_Row(s[kSEntry]) : nullptr;
  const float factor = tvUserClan.divisionBonus;
  // EnterNote has already cleared the note flag, so failing one of these tests leaves the bubble
  // hidden. A factor of 0.15 passes and prints as 15 percent; a player with too few games gets the
  // text set but no bubble.
  if (tvUserClan.inClan == 1 && std::isfinite(factor) && factor > 0.0f && box && (box->boxType == 2 || box->boxType == 3)) {
    FormatText(kNote, kTextGemBonus, RoundPercent(factor));
    Text(kNoteTitle, tvGameText(kTextGemBonusTitle));
    w[kNoteFlag] = Veteran() ? 1 : 0;
  }
}

// The shown coins or gems follow the wallet display; 1817 counts its own.
int64_t Displayed(const KindRow& k) {
  // Everything except coins reads the gem amount, so callers have to branch off clan points before
  // calling this.
  return Read64(kWalletDisplay, k.burst == Burst::kCoins ? kDisplayedCoins : kDisplayedGems);
}

// Returns false when the kind is empty and the state has already been switched; the caller must
// then stop rather than run the children of a state it has left.
bool EnterKind(int32_t id, int32_t* w, const KindRow& k) {
  CommonEnter(k.row);
  // Set before the empty test, so the exit step finds "no actor" instead of a handle from an
  // earlier visit.
  w[kRActor] = -1;
  w[kRShowing] = 0;
  // Also done when there are no gems, so a passed-over visit still resets the note and zoom words.
  if (k.burst == Burst::kGems) EnterNote(w);
  const int32_t amount = Amount(k);
  if (amount < 1) {
    tvState_SwitchNow(id, k.next);
    return false;
  }
  w[kRShowing] = 1;
  F(w, kREnd) = kKindEnd;
  ForceWindows(w, kKindLayout);
  for (int32_t o : {kTarget, kFaceA, kCard}) Show(o, true);
  LowerRewardsLeft();
  tvObj_EmitterStart(kEmitOpen);
  tvObj_EmitterStart(kEmitFlight);
  Play(kSoundSpew, 0.0f, 1.0f, 1.0f);
  Play(kSoundSwitch, 0.7f, 1.0f, 1.0f);
  CopyKindColours(k.prototypes);
  char plus[32];
  snprintf(plus, sizeof plus, "+%i", amount);
  Text(kQuantity, plus);
  Text(WidgetPart(clubcard::kName), "");
  Text(WidgetPart(clubcard::kTypeName), tvGameText(k.title));
  Text(kName, tvGameText(k.title));
  w[kRActor] = SpawnBurst(k, amount);
  if (const int32_t image = WidgetPart(clubcard::kIcon); image > 0) tvObj_SetImage(image, tvObj_GetImage(k.kindImage));
  tvFrame_RequestSingleStep();
  if (k.burst == Burst::kGems) GemNote(w);
  if (k.burst == Burst::kClanPoints) {
    // The clan total is taken as already holding the gain, so the count starts below it: 500
    // points with a gain of 20 starts at 480. A gain larger than the total starts at 0, not below.
    const int64_t start = std::max<int64_t>(int64_t{tvUserClan.ownPoints} - amount, 0);
    Write64(w, kRStart, start);
    Grouped(kCountText, Read64(id, kRShownLow));
  } else {
    // Storing the amount now shown keeps the first update from seeing a difference and ticking
    // before the wallet display has moved.
    Write64(w, kRShownLow, Displayed(k));
    Grouped(kCountText, Displayed(k));
  }
  return true;
}

// 1817's count: toward start + the pieces landed (all of them once the burst is gone).
void CountClanPoints(int32_t* w, int32_t amount) {
  const int64_t start = Read64(kClanPointsId, kRStart);
  int64_t arrived = amount;
  // The burst's own words tell how many points have landed. With start 480, amount 20 and 7
  // landed, the target is 487; once the actor is gone the target is the full 500.
  if (const int32_t* b = w[kRActor] >= 0 ? tvActor_KindWords(w[kRActor], 10, "clan points burst") : nullptr)
    arrived = std::clamp<int64_t>(b[9], 0, amount);
  const uint64_t target = static_cast<uint64_t>(start + arrived);
  uint64_t shown = static_cast<uint64_t>(Read64(kClanPointsId, kRShownLow));
  const uint64_t before = shown;
  // At least one step runs so the count keeps moving on short frames, and the cap bounds the loop
  // after a long one. Stepping once per time step also keeps the speed independent of the frame
  // rate.
  const int32_t steps = std::clamp(static_cast<int32_t>(tvFrame.stepTime), 1, kMaxSteps);
  for (int32_t i = 0; i < steps; ++i) shown = StepCounterTowards64(shown, target, 0.05f);
  // Leaves before the text and the tick, so both happen only when the number really changes.
  if (shown == before) return;
  Write64(w, kRShownLow, static_cast<int64_t>(shown));
  Grouped(kCountText, static_cast<int64_t>(shown));
  Tick(w, kKindLayout, false);
}

// The order matters: animation first, then the zoom's claim on the touch, then the count and the
// clock, and only then the tap that may leave the state.
void UpdateKind(int32_t id, int32_t* w, const KindRow& k) {
  StepCommon(w, kKindLayout);
  if (k.burst == Burst::kGems) StepNote(w);
  const bool touched = k.burst == Burst::kGems ? StepZoom(w) : NewTouch();
  if (k.burst == Burst::kClanPoints) {
    CountClanPoints(w, Amount(k));
  } else if (const int64_t shown = Displayed(k); shown != Read64(id, kRShownLow)) {
    // The stored copy is what the display is compared with, so the text is rebuilt and the tick
    // played just on updates where the wallet's shown amount has moved.
    Write64(w, kRShownLow, shown);
    Grouped(kCountText, shown);
    Tick(w, kKindLayout, false);
  }
  F(w, kRTime) = StepToward(F(w, kRTime), F(w, kREnd));
  // A touch the zoom has used never gets here. When TapToEnd returns false the reveal stays, and a
  // later tap can move it on.
  if (!touched || !TapToEnd(w, kKindLayout)) return;
  PlayElementAnimation(kTapModel, "tap", 0, 0);
  // The requested switch may not happen at once; with the flag cleared, KindReveal skips further
  // updates, so a second tap cannot ask for the switch again.
  w[kRShowing] = 0;
  tvState_RequestSwitch(id, k.next);
}

void ExitKind(int32_t* w, const KindRow& k) {
  RemoveActor(w, kKindLayout);
  // GemNote may have replaced the title on the shared note object, so the general one is put back.
  if (k.burst == Burst::kGems) Text(kNoteTitle, tvGameText(kTextNoteTitle));
  // The clan points are used up on exit. Entering 1817 again without a new gain then finds an
  // amount of 0 and passes on.
  if (k.burst == Burst::kClanPoints)
    if (WalletReplyState* g = Wallet()) g->clanPointsToShow = 0;
}

// One handler serves three states; the id picks the table row, and an id without a row does
// nothing.
void KindReveal(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kRevealWords);
  const KindRow* k = KindOf(id);
  const int32_t phase = HandlerPhase;
  if (!w || !k || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    if (!EnterKind(id, w, *k)) return;
  } else if (phase == kPhaseUpdate && w[kRShowing]) {
    UpdateKind(id, w, *k);
    // An update may have switched the state away, in which case its children must not run.
    if (!tvState_IsActive(id)) return;
  } else if (phase == kPhaseExit) {
    ExitKind(w, *k);
  }
  tvState_RunChildren(id);
}

// ---- 1818, the club cards ----

int32_t ClubCount() {
  // Clamped to the capacity of the reply's arrays, so an index below this count stays inside them.
  const WalletReplyState* g = Wallet();
  return g ? std::clamp(g->gainedClubCount, 0, kMaxGained) : 0;
}
// The first card from index i whose club is in the Club table; the count when none is.
int32_t NextKnownCard(int32_t i) {
  const WalletReplyState* g = Wallet();
  const int32_t count = ClubCount();
  // An unknown club is logged and stepped over. With three gained cards and the second unknown,
  // starting from index 1 gives 2; if the third is unknown too it gives 3, equal to the count,
  // which callers read as "no more".
  for (i = std::max(i, 0); g && i < count; ++i) {
    if (tvGameData.clubs.Get(g->gainedClubIds[i])) return i;
    tvLog_Printf("chest: gained club %i is not in the Club table", g->gainedClubIds[i]);
  }
  return count;
}

void Counter(const int32_t* w, int32_t x) {
  char text[48];
  // A negative need means there is no next level to count toward: 7 cards print as "7", while a
  // need of 20 prints "7/20".
  if (w[kCNeed] < 0) snprintf(text, sizeof text, "%i", x);
  else snprintf(text, sizeof text, "%i/%i", x, w[kCNeed]);
  Text(kCountText, text);
}

// Writes the same text and colours to the main label and, when both is set, to its second copy,
// which is otherwise hidden. An image reference of -1 takes the link off again, so a plain label
// does not keep one from the previous card.
void Label(int32_t text, int32_t colours, bool both, bool imageRef) {
  for (int32_t id : {kPacksText, kLabelB}) {
    if (id == kLabelB && !both) {
      Show(id, false);
      continue;
    }
    Text(id, tvGameText(text));
    tvObj_CopyTextColours(id, colours);
    Show(id, true);
  }
  tvObj_SetTextImageRef(kPacksText, imageRef ? kFrameImage : -1);
}
// The labels at x cards.
void Labels(const int32_t* w, int32_t x) {
  const int32_t need = w[kCNeed];
  // The tests run in order of priority: a timed card wins over the rest, then a missing next
  // level. With a need of 10, x = 9 hides both labels; at x = 10 the limit text appears if the
  // level has reached its limit, otherwise the plain label.
  if (w[kCTimed]) Label(kTextTimed, kLabelGold, true, true);
  else if (need < 0) Label(kTextNoNext, kLabelGrey, false, false);
  else if (x < need) {
    Show(kPacksText, false);
    Show(kLabelB, false);
  }
  else if (w[kCLevel] >= w[kCLimit]) Label(kTextLimit, kLabelGold, true, true);
  else Label(kTextLabel, kLabelPlain, false, false);
}
void Marker(const int32_t* w, int32_t x) {
  // Uses the same threshold as Labels and BarImage, so marker, label and full bar all change on
  // the same card. A negative need never shows the marker.
  const bool on = w[kCNeed] >= 0 && x >= w[kCNeed];
  Show(kMarker, on);
  if (on) SetCardHighlightColours(kMarker, kFrameImage, w[kCLevel] >= w[kCLimit] ? 1 : 0);
}
void BarImage(const int32_t* w, int32_t x) {
  tvObj_CopyImageColours(kBarFill, w[kCNeed] < 0 ? kBarNone : x < w[kCNeed] ? kBarFilling : kBarFull);
}

// Sets up the card at kCCurrent, from its state words to its burst. Recording it in kCShown first
// is what stops UpdateClubs from running this again for the same card.
void NewCard(int32_t* w) {
  const WalletReplyState* g = Wallet();
  const int32_t i = w[kCCurrent];
  w[kCShown] = i;
  tvFrame_RequestSingleStep();
  UpdatePulseAnimation(1);
  LowerRewardsLeft();
  tvObj_EmitterStart(kEmitOpen);
  tvObj_EmitterStart(kEmitFlight);
  Play(kSoundSpew, 0.0f, 1.0f, 1.0f);
  Play(kSoundSwitch, 0.7f, 1.0f, 1.0f);
  Show(kPacksText, false);
  Show(kMarker, false);
  ForceWindows(w, kClubLayout);

  const int32_t clubId = g->gainedClubIds[i];
  // kCCurrent is taken from NextKnownCard, which steps over ids missing from the table, so the row
  // is used below without a null test.
  const ClubRow* club = tvGameData.clubs.Get(clubId);
  ClubStats st{};
  GetClubStatsAtLevel(&st, clubId);
  const int32_t rise = std::max(g->gainedClubCards[i], 0);
  // A negative ownedIndex means the club is not owned, and its quantity is then ignored in favour
  // of 0.
  const int32_t owned = st.ownedIndex >= 0 ? std::max(st.quantity, 0) : 0;
  w[kCOwned] = owned;
  w[kCNeed] = st.nextCards;
  w[kCLevel] = st.level;
  w[kCLimit] = st.maxLevel;
  w[kCTimed] = st.boosted;
  w[kCAboveNeed] = st.boostCards;
  w[kCLimitStep] = st.canBoost;
  w[kCRarity] = club->rarity;
  w[kCRise] = rise;
  // The quantity is treated as already including this chest's cards, so the count begins below it:
  // 12 owned after a rise of 5 counts from 7 to 12. It never begins below 0.
  w[kCBefore] = std::max(owned - rise, 0);
  w[kRLastShown] = w[kCBefore];
  w[kNoteFlag] = Veteran() && rise > 1 ? 1 : 0;
  // The hop is only for a bubble that an earlier card left fully out. If the bubble is still
  // coming in, its entrance draws the eye already and no hop is started.
  if (rise >= 2 && F(w, kNoteClock) >= kNoteTarget) {
    w[kCBumpRun] = 1;
    F(w, kCBumpClock) = 0.0f;
    Window(w, kCBumpWindow)->force = 1;
  }
  // The level test separates a first copy from an upgraded club whose cards had all been spent:
  // both have 0 cards before the chest, but at level 3 the club is not new.
  w[kCNew] = w[kCBefore] == 0 && st.level < 2 ? 1 : 0;
  if (w[kCNew]) {
    Show(kFaceB, true);
    Show(kGlowB, true);
    // Twelve semitones down is one octave, which halves the pitch: 2.4 becomes 1.2.
    Play(kSoundRevealA, 0.0f, 1.0f, ScalePitchBySemitones(2.4f, -12.0f));
    Play(kSoundRevealB, 0.0f, 1.0f, 1.0f);
    tvObj_EmitterStart(kEmitLoop);
    tvObj_EmitterStop(kEmitTap);
    ApplyRevealColours(GetRarityPrototypeA(club->rarity));
  }
  SetFlash(w[kCNew] != 0);

  const float width = tvPlace_Width(kBarFrame);
  // Width of bar per card. With a frame of 200 and a need of 20 a card is 10 wide, so counting 7
  // to 12 fills from 70 to 120. Without a positive need a single card is worth the whole frame,
  // and CountCard clamps the rest.
  const float unit = w[kCNeed] > 0 ? width / static_cast<float>(w[kCNeed]) : width;
  F(w, kCBarFrom) = unit * static_cast<float>(w[kCBefore]);
  F(w, kCBarTo) = unit * static_cast<float>(owned);
  ShowClubCardFrame(kCardFrame, club->rarity, st.level, kFrameImage, st.boosted);
  WidgetParts(club->rarity);
  const RarityRow* rarity = tvGameData.rarities.Get(club->rarity);
  Text(kRarityText, rarity ? tvGameText(rarity->textId) : "");
  ApplyRarityTextColours(kRarityText, club->rarity);
  // Bar, counter and labels are first drawn at the count from before the chest; CountCard moves
  // them on once its window opens.
  BarImage(w, w[kCBefore]);
  Show(kBarBack, false);
  Counter(w, w[kCBefore]);
  Labels(w, w[kCBefore]);
  const ClubTypeRow* type = tvGameData.clubTypes.Get(club->clubType);
  const char* icon = tvStr_Text(&club->icon);
  WidgetNames(tvGameText(club->textId), type ? tvGameText(type->textId) : "", icon);
  Icon(kIconB, icon);
  char quantity[32];
  snprintf(quantity, sizeof quantity, "X%i", rise);
  Text(kQuantity, quantity);
  // The previous card's burst must go before the new actor overwrites kRActor, since that word
  // holds the handle used to remove it.
  RemoveActor(w, kClubLayout);
  const Vec3 from = StartPoint();
  w[kRActor] =
      tvFx_SpawnCardBurst(from.x, from.y, from.z, kBurstTarget, rise, club->rarity, kActorParent, 0, kRewardActorRoot, 0);
}

void CountCard(int32_t* w) {
  TimeWindow* win = Window(w, kRCount);
  if (!tvTween_UpdateWindow(win, F(w, kRTime), kCountStart, kCountLength)) return;
  const float p = win->progress, frame = tvPlace_Width(kBarFrame);
  // Owning more than needed would overrun the frame: 30 cards for a need of 20 in a frame of 200
  // aims at 300 and is held at 200.
  const float bar = std::clamp(Lerp(p, F(w, kCBarFrom), F(w, kCBarTo)), 0.0f, frame);
  tvPlace_SetWidth(kBarFill, bar);
  tvPlace_SetWidth(kBarBack, bar);
  // The cast drops the fraction, so from 7 to 12 the halfway point, 9.5, shows 9, and 12 appears
  // only when the window completes.
  const int32_t x = static_cast<int32_t>(Lerp(p, static_cast<float>(w[kCBefore]), static_cast<float>(w[kCOwned])));
  if (x == w[kRLastShown]) return;
  w[kRLastShown] = x;
  Counter(w, x);
  if (w[kCNeed] >= 0) {
    // Below the need the image chosen in NewCard still fits, so it is changed only when the count
    // reaches the need.
    if (x >= w[kCNeed]) BarImage(w, x);
    Labels(w, x);
    Marker(w, x);
  }
  Tick(w, kClubLayout);
}

// The frame image's shine: a strip 0.05 wide that scrolls once every 8 s of game time.
void ScrollShine() {
  GuiObject* o = tvObj_Exists(kFrameImage) && tvObj_GetType(kFrameImage) == kObjImage
                     ? tvObj_RecordOfType(kFrameImage, kObjImage, "chest card shine")
                     : nullptr;
  if (!o) return;
  // Sixty steps make a second, so 120 steps give 2 s and a left edge of 1 - 0.25 = 0.75; the edge
  // runs from 1 down toward 0 and wraps. The sum is done in double to keep the fraction precise as
  // the step counter grows.
  const double clock = static_cast<double>(tvFrame.gameStepCounter) / 60.0;
  const float left = static_cast<float>(1.0 - (clock / 8.0 - std::floor(clock / 8.0)));
  tvObj_SetField<float>(o, imgfield::kUv, left);
  tvObj_SetField<float>(o, imgfield::kUv + 8, left + 0.05f);
  tvObj_SetField<float>(o, imgfield::kUv + 12, 0.05f);
  // The fields were written directly into the object's record, so the object has to be marked for
  // the new strip to be picked up.
  tvObj_MarkChanged(kFrameImage);
}

void EnterClubs(int32_t id, int32_t* w) {
  F(w, kREnd) = kCardEnd;
  F(w, kRTime) = 0.0f;
  w[kRActor] = -1;
  w[kRShowing] = 0;
  w[kCNew] = 0;
  CommonEnter(kItemClubs);
  Text(kTitleLabel, tvGameText(kTextCardTitle));
  Text(kPacksText, tvGameText(kTextLabel));
  Text(kNoteTitle, tvGameText(kTextNoteTitle));
  Show(kItemClubs, true);
  Show(kRarityText, true);
  EnterNote(w);
  tvObj_SetScale(kGlowA, 1.0f, 1.0f, 1.0f);
  const int32_t first = NextKnownCard(0);
  if (first >= ClubCount()) {
    // kRShowing is still 0 here, which is how ClubReveal learns that entry has already switched
    // away.
    tvState_SwitchNow(id, kWonBalls);
    return;
  }
  w[kRShowing] = 1;
  for (int32_t o : {kTarget, kFaceA, kCard, kBubble}) Show(o, true);
  const int32_t percent = RoundPercent(DivisionBonusFactor());
  FormatText(kNote, kTextClubBonus, percent);
  const WalletReplyState* g = Wallet();
  w[kNoteFlag] = Veteran() && percent >= 0 && g->gainedClubCards[first] > 1 ? 1 : 0;
  w[kCCurrent] = first;
  // No card has index -1, so the first update finds a difference and sets up the first card by the
  // same path as later ones.
  w[kCShown] = -1;
  Show(kGemBonusOn, false);
  Show(kGemBonusOff, true);
}

void UpdateClubs(int32_t id, int32_t* w) {
  if (w[kCCurrent] != w[kCShown]) NewCard(w);
  UpdatePulseAnimation(0);
  RestoreCardTransform(kMarker, 0);
  if (w[kCLimitStep] || (w[kCTimed] && w[kCOwned] >= w[kCAboveNeed])) tvObj_MarkChanged(kMarker);
  if (w[kCTimed]) tvObj_MarkChanged(kCardFrame);
  if (w[kCTimed] || w[kCLimitStep]) tvObj_MarkChanged(kPacksText);
  StepCommon(w, kClubLayout);
  CountCard(w);
  StepNote(w);
  ScrollShine();
  // The zoom takes its share of the touch before the card looks at it, so closing the note neither
  // skips nor advances the card.
  const bool touched = StepZoom(w);
  F(w, kRTime) = StepToward(F(w, kRTime), F(w, kREnd));
  if (!touched) return;
  if (F(w, kRTime) < F(w, kREnd)) {
    // A new club's card plays out whole.
    if (w[kCNew]) return;
    // A tap during a card already known finishes it in place: burst removed, hop cancelled, clock
    // set to 2.5. The next update then applies the final bar and count, and a further tap moves
    // on.
    RemoveActor(w, kClubLayout);
    w[kCBumpRun] = 0;
    F(w, kCBumpClock) = 0.0f;
    F(w, kRTime) = F(w, kREnd);
    return;
  }
  PlayElementAnimation(kTapModel, "tap", 0, 0);
  tvObj_EmitterStart(kEmitTap);
  const int32_t next = NextKnownCard(w[kCCurrent] + 1);
  if (next < ClubCount()) {
    // Only the index changes here; the next update sees it differ from kCShown and calls NewCard.
    w[kCCurrent] = next;
    return;
  }
  w[kCNew] = 0;
  tvObj_EmitterStop(kEmitLoop);
  // The zoom's clock stops being stepped once the updates end, so its scale is set to closed
  // directly.
  tvObj_SetScale(kZoom, 0.0f, 0.0f, 1.0f);
  w[kRShowing] = 0;  // nothing more to show while the switch waits
  tvState_RequestSwitch(id, kWonBalls);
}

// Undoes what the cards put on shared objects, with -1 dropping the bar's image source and the
// label's image reference. This does not depend on whether a card was ever shown.
void ExitClubs(int32_t* w) {
  RemoveActor(w, kClubLayout);
  tvObj_EmitterStop(kInnerEmitter);
  tvObj_EmitterClear(kInnerEmitter);
  tvObj_SetImageSource(kBarFill, -1);
  tvObj_SetTextImageRef(kPacksText, -1);
  SetFlash(false);
  Show(kGlowB, false);
  Show(kBarBack, false);
}

void ClubReveal(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kRevealWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    EnterClubs(id, w);
    if (!w[kRShowing]) return;
  } else if (phase == kPhaseUpdate && w[kRShowing]) {
    UpdateClubs(id, w);
    if (!tvState_IsActive(id)) return;
  } else if (phase == kPhaseExit) {
    ExitClubs(w);
  }
  tvState_RunChildren(id);
}

// ---- 1814, a new tournament badge ----

constexpr int32_t kBadgeModel = 37618, kBadgeHolder = 37620, kCardHolder = 37611, kIconHolder = 37619,
                  kBadgeScale = 37617, kBadgeFlash = 37613, kBadgeTitleA = 30669, kBadgeTitleB = 30674,
                  kTournamentName = 30677, kDivisionImage = 30676, kStageName = 37616, kTourIcon = 30671,
                  kBanner = 30673;
constexpr int32_t kLayoutTourIcon = 15, kLayoutBanner = 16;

// Gives null for a missing reply or badge list and for an index outside the list, negative
// included. EnterBadge takes null as "go on to the coins".
const UserBadge* NewBadge() {
  const WalletReplyState* g = Wallet();
  if (!g || !tvUser.badges || g->firstNewBadge < 0 || g->firstNewBadge >= tvUser.badgeCount) return nullptr;
  return &tvUser.badges[g->firstNewBadge];
}

// The object is hidden when its texture is not found, so a picture from an earlier tournament
// cannot stay on screen.
bool TextureShown(int32_t object, const DynString* path, int32_t applySize) {
  const bool found = SetObjectTextureByName(object, tvStr_Text(path), nullptr, applySize, 1.0f) == 1;
  Show(object, found);
  return found;
}

// The stage comes from the badge itself, while tour and type are reached through the tournament
// row. Missing rows blank the names and hide the division and tour images.
void BadgeTexts(const UserBadge& b) {
  const TournamentRow* t = tvTours.tournaments.Get(b.tournamentId);
  Text(kTournamentName, t ? tvGameText(t->textId) : "");
  if (t) TextureShown(kDivisionImage, &t->divisionDisplayPath, 1);
  else Show(kDivisionImage, false);
  const TournamentStageRow* stage = tvTours.stages.Get(b.stageId);
  Text(kStageName, stage ? tvGameText(stage->textId) : "");
  const TourRow* tour = t ? tvTours.tours.Get(t->tour) : nullptr;
  if (tour) TextureShown(kTourIcon, &tour->icon, 0);
  else Show(kTourIcon, false);
  const TournamentTypeRow* type = t ? tvTours.types.Get(t->tournamentType) : nullptr;
  if (type) SetObjectTextureByName(kBanner, tvStr_Text(&type->bannerPath), nullptr, 0, 1.0f);
  if (t) {
    tvLayoutMod_PlaceParentByTournament(kTourIcon, t->tournamentType, kLayoutTourIcon);
    tvLayoutMod_PlaceParentByTournament(kBanner, t->tournamentType, kLayoutBanner);
  }
}

bool EnterBadge(int32_t id, int32_t* w) {
  const UserBadge* b = NewBadge();
  w[kBShowing] = 0;
  if (!b) {
    tvState_SwitchNow(id, kCoinsId);
    return false;
  }
  w[kBShowing] = 1;
  F(w, kBEnd) = kBadgeEnd;
  F(w, kBClock) = 0.0f;
  w[kBRollStarted] = 0;
  for (int32_t word : {kBHolderWindow, kBFlashWindow, kBIconWindow, kBTitleA, kBTitleB}) Window(w, word)->force = 1;
  for (int32_t o : {kItemCoins, kItemGems, kItemClan, kItemClubs, kPacksText, kLabelB}) Show(o, false);
  for (int32_t o : {kBadgeTitleA, kBadgeTitleB, kCardHolder, kIconHolder}) Show(o, true);
  Vec3 chest{};
  // The card holder starts at the chest model's height and depth. Only y and z are kept, in two
  // adjacent words, because UpdateBadge holds x at 0.
  tvObj_GetWorldPos(&chest, kTapModel);
  F(w, kBFrom) = chest.y;
  F(w, kBFrom + 1) = chest.z;
  BadgeTexts(*b);
  ShowBadgeModel(kBadgeModel, kBadgeHolder, b->badgeId, 0);
  LowerRewardsLeft();
  tvObj_EmitterStart(kEmitOpen);
  Play(kSoundSpew, 0.0f, 1.0f, 1.0f);
  CopyKindColours(kKinds[0].prototypes);
  Play(kSoundRevealA, 0.0f, 1.0f, ScalePitchBySemitones(2.4f, -12.0f));
  Play(kSoundRevealB, 0.0f, 1.0f, 1.0f);
  tvObj_EmitterStart(kEmitLoop);
  ApplyRevealColours(GetRarityPrototypeA(0));
  SetFlash(true);
  PlayElementAnimation(kBadgeModel, "rollDown", 0, 0);
  // Started and paused at once, so the model waits in the roll's opening pose until UpdateBadge
  // plays it at 0.5.
  tvAnim_SetPaused(kBadgeModel, 1);
  tvFrame_RequestSingleStep();
  return true;
}

void UpdateBadge(int32_t id, int32_t* w) {
  // The clock is read once and advanced only after the windows, so every part of this update is
  // placed for the same moment.
  const float clock = F(w, kBClock);
  TimeWindow* holder = Window(w, kBHolderWindow);
  if (tvTween_UpdateWindow(holder, clock, 0.0f, 1.0f)) {
    const float p = holder->progress, v = Curve(kCurveEase, p);
    tvObj_SetPosition(kCardHolder, 0.0f, Lerp(Curve(kCurveFade, v), F(w, kBFrom), -600.0f),
                      Lerp(v, F(w, kBFrom + 1), 580.0f));
    const float s = Lerp(Curve(kCurveGrow, p), 1.0f, 3.0f);
    tvObj_SetScale(kBadgeScale, s, s, s);
    if (p >= 1.0f) tvObj_EmitterStop(kEmitFlight);
  }
  if (clock >= 0.5f) {
    // The first pass from 0.5 onward starts the roll; later passes wait until nothing is playing
    // on the model and then go to idle.
    if (!w[kBRollStarted]) {
      PlayElementAnimation(kBadgeModel, "rollDown", 0, 0);
      w[kBRollStarted] = 1;
    } else if (tvAnim_CountPlaying(kBadgeModel) == 0) {
      PlayElementAnimation(kBadgeModel, "idle", 1, 0);
    }
  }
  TimeWindow* flash = Window(w, kBFlashWindow);
  if (tvTween_UpdateWindow(flash, clock, 0.35f, 1.0f)) {
    const float p = flash->progress;
    tvObj_SetPosition(kBadgeFlash, 0.0f, Lerp(Curve(kCurveFade, p), 20.0f, -20.0f),
                      Lerp(Curve(kCurveHop, p), 0.0f, 80.0f) + 30.0f * p);
    const float s = Lerp(Curve(kCurveSwing, p), 0.0f, 0.6f);
    tvObj_SetScale(kBadgeFlash, s, s, s);
  }
  TimeWindow* icon = Window(w, kBIconWindow);
  if (tvTween_UpdateWindow(icon, clock, 0.5f, 1.0f)) {
    Vec3 to{};
    // The target is looked up again as the icon flies, because the model carrying the node is
    // itself moving. Elements 12 to 14 are the matrix's translation; without the node the icon
    // heads for the origin.
    if (const int32_t node = tvModel_FindNode(kBadgeModel, "dummyIcon"); node >= 0) {
      Mat44 m{};
      tvModelNode_GetWorldMatrix(&m, kBadgeModel, node);
      to = {m.m[12], m.m[13], m.m[14]};
    }
    // The end is forced to exactly 1 so the icon lands on the node whatever value the curve
    // finishes with.
    const float e = icon->progress >= 1.0f ? 1.0f : Curve(kCurveFade, icon->progress);
    tvObj_SetPosition(kIconHolder, Lerp(e, 0.0f, to.x), Lerp(e, -2500.0f, to.y), Lerp(e, 400.0f, to.z));
    tvObj_SetRotation(kIconHolder, Lerp(e, 180.0f, 0.0f), 0.0f, 0.0f);
  }
  // The titles grow one after the other: the first from 0.5 to 1.0, the second from 1.0 to 1.5.
  for (const auto& [word, object, start] : {std::tuple{kBTitleA, kBadgeTitleA, 0.5f}, {kBTitleB, kBadgeTitleB, 1.0f}}) {
    TimeWindow* title = Window(w, word);
    if (tvTween_UpdateWindow(title, clock, start, 0.5f)) {
      const float s = Curve(kCurveFade, title->progress);
      tvObj_SetScale(object, s, s, 1.0f);
    }
  }
  F(w, kBClock) = StepToward(clock, F(w, kBEnd));
  if (!NewTouch()) return;
  // Tested after the clock has moved, so a tap on the very update that reaches 5.0 already leaves
  // for the coins.
  if (F(w, kBClock) >= F(w, kBEnd)) {
    PlayElementAnimation(kTapModel, "tap", 0, 0);
    w[kBShowing] = 0;
    tvState_RequestSwitch(id, kCoinsId);
    return;
  }
  // An earlier tap jumps the clock to its end, and the next update brings the windows to their
  // final poses.
  F(w, kBClock) = F(w, kBEnd);
  PlayElementAnimation(kBadgeModel, "idle", 1, 0);
}

// Same phase pattern as the other reveals, but over the badge's own, separately sized word block.
void BadgeReveal(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kBadgeWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    if (!EnterBadge(id, w)) return;
  } else if (phase == kPhaseUpdate && w[kBShowing]) {
    UpdateBadge(id, w);
    if (!tvState_IsActive(id)) return;
  } else if (phase == kPhaseExit) {
    // Whether or not it still shows (the tap that moves on clears the flag first).
    for (int32_t o : {kBadgeTitleA, kBadgeTitleB, kIconHolder, kCardHolder}) Show(o, false);
    SetFlash(false);
  }
  tvState_RunChildren(id);
}
}  // namespace cards
}  // namespace chest

void ChestReveal_Decls(std::vector<HandlerDecl>& out) {
  using namespace chest;
  using namespace chest::cards;
  // Sizes are given in bytes, four per word, and must cover the word counts the handlers ask Block
  // for.
  out.push_back({kBadgeId, BadgeReveal, nullptr, kBadgeWords * 4u});
  for (int32_t id : {kCoinsId, kGemsId, kClanPointsId}) out.push_back({id, KindReveal, nullptr, kRevealWords * 4u});
  out.push_back({kClubsId, ClubReveal, nullptr, kRevealWords * 4u});
}
