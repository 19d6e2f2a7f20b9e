/*
 * Runs the golden-shot prize pop-up and the free-box countdown. The prize pop-up draws the prize
 * ladder as rings in a render target: Enter works out radii, timings, texts and the button layout,
 * and Update polls the purchase, answers taps and moves one clock through which Grow and Reveal
 * build the rings. Radii, time windows and mesh ids are kept in the state's words, while the
 * ladder is read afresh each frame. Exit detaches the view and frees the target. The countdown is
 * separate and closes itself when its time is up.
 */
#include "screens/shop/goldenprizes.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/meshbuild.h"
#include "game/data/numberformat.h"
#include "game/data/purchaseflow.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/leave.h"
#include "game/match/matchstates.h"
#include "game/match/rings.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layercolour.h"
#include "gui/objhelp.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/texdim.h"
#include "gui/tween.h"
#include "net/backend/homecalls.h"
#include "net/backend/purchases.h"
#include "net/backend/tournaments.h"
#include "render/dyntex.h"
#include "render/view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

namespace goldenprizes {
namespace {
using stateblock::Clicked;
using stateblock::F;
using stateblock::Global;
using stateblock::RequestPopup;
using stateblock::SetF;
using stateblock::SetWord;
using stateblock::Window;
void Text(int32_t object, int32_t textId) { stateblock::Text(object, textId); }
int32_t Word(int32_t id, int32_t word) { return stateblock::Word(id, word); }

constexpr int32_t kRings = kMaxRings;
constexpr const char* kWoodChest = "tex/cache/icons/boxes/chestWood.tga";
constexpr float kChestScale = 0.3125f, kLabelOffsetX = 800.0f;
constexpr int32_t kCurveGrow = 43, kCurvePop = 50, kCurveMark = 36;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kOpaqueBlack = 0xFF000000u, kClear = 0u;
// The states this pop-up writes or attaches.
constexpr int32_t kBoxPopup = 1854, kInfoPopup = 1880, kShopCompanion = 1852, kHolder = 1734;
constexpr int32_t kBallSim = 468, kViewSource = 343, kEventHub = 1124;
constexpr int32_t kFriendMatch = 2363, kFriendIndex = 12, kFriendNumber = 13, kFriendTour = 14, kFriendWaiting = 16,
                  kFriendText = 18;
constexpr int32_t kGoldenShotReturn = 1341;
constexpr int32_t kNotifications[] = {50, 51, 52};

// A curve value that is not finite becomes 0, so it never reaches a scale, a radius or the cast to
// a colour byte.
float Cv(int32_t curve, float t) {
  const float v = tvObj_EvalAnim(curve, t);
  return std::isfinite(v) ? v : 0.0f;
}
void Play(const char* name, float volume, float pitch) {
  tvSound_PlayEx(tvSound_FindByName(name), 0, 0.0f, volume, pitch);
}
// An id of 0 means the object was not found. This helper and ScaleXY skip such ids, so callers can
// pass the fields of a RingSlot unchecked.
void ShowIf(int32_t id, bool on) {
  if (id > 0) tvObj_Show(id, on ? 1.0f : 0.0f);
}
void ScaleXY(int32_t id, float s) {
  if (id > 0) tvObj_SetScale(id, s, s, 1.0f);
}
// The format is often a game text, so the placeholders of that text must match the arguments given
// here in number and type.
void SetFormatted(int32_t object, const char* format, auto... args) {
  char text[256];
  tvStr_Format(std::span<char>(text), format, args...);
  tvObj_SetTextC(object, text);
}
// Counts from 0. Returns 0 for a missing parent or too few children, which lets calls be chained
// without a test at each step.
int32_t NthChild(int32_t parent, int32_t n) {
  int32_t id = parent > 0 ? tvObj_GetFirstChild(parent) : 0;
  for (int32_t i = 0; i < n && id > 0; ++i) id = tvObj_GetNextSibling(id);
  return id > 0 ? id : 0;
}
int32_t First(int32_t id) { return id > 0 ? std::max(tvObj_GetFirstChild(id), 0) : 0; }
// Follows the last child down to a leaf; an object without children is returned itself.
int32_t LastDescendant(int32_t id) {
  for (int32_t c = id > 0 ? tvObj_GetLastChild(id) : 0; c > 0; c = tvObj_GetLastChild(id)) id = c;
  return id;
}
void Block(int32_t button, int32_t count) { SetWord(button, kButtonBlockWord, count); }
// Times from the tables and the server held within 32 bits.
int32_t Clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Null for a row outside the table. RingColour then uses the colour of ring order 0, and
// PrizeBoxType gives -1.
const GoldenShotRingRow* PrizeRow(int32_t row) {
  return row >= 0 && row < tvGameData.goldenShotRings.count ? tvGameData.goldenShotRings.Get(row) : nullptr;
}
uint32_t RingColour(const GoldenShotLadder& l, int32_t j) {
  const GoldenShotRingRow* row = PrizeRow(l.prizeRows[j]);
  return GoldenRingColour(row ? row->ringOrder : 0);
}
int32_t PrizeBoxType(const GoldenShotLadder& l, int32_t j) {
  const GoldenShotRingRow* row = PrizeRow(l.prizeRows[j]);
  return row ? row->boxType : -1;
}

// Ring pitch N, the ring's inner radius and, at growth p, its outer radius.
float Inner(const int32_t* w, int32_t j) { return j > 0 ? F(w, kRadius + j - 1) : 0.0f; }

void BuildRing(int32_t* w, int32_t j, float outer, uint32_t colour) {
  // The width is stretched by the width factor, so the ring reaches a little past its nominal edge
  // and under or over the next one. From 100 to 200 with a factor of 1.032258 it is drawn to about
  // 203.2; the stored radius stays 200.
  const float t = Inner(w, j);
  BuildDashedArcMesh(w[kMeshes + j], 0.0f, 360.0f, F(w, kSpacing), 1, t, t + (outer - t) * F(w, kWidthFactor), colour,
                     colour);
}

// The first unlocked tour in list order with the most TrophiesMax of at least 1.
int32_t ChooseTour() {
  int32_t best = -1, most = 0;
  for (int32_t tour : tvTours.offeredTours) {
    const TourRow* r = tour >= 0 && tour < tvTours.tours.count ? tvTours.tours.Get(tour) : nullptr;
    // tourTrophies has its own bound, kTourRows, so the index is checked against it as well as
    // against the tour table.
    if (!r || tour >= kTourRows || tvUser.tourTrophies[tour].unlocked == 0) continue;
    if (r->trophiesMax >= 1 && r->trophiesMax > most) best = tour, most = r->trophiesMax;
  }
  return best;
}

// ---- Enter ----

void EnterRings(int32_t* w, const GoldenShotLadder& l) {
  const float n = F(w, kPitch), e = F(w, kCentre), factor = F(w, kWidthFactor);
  for (int32_t j = 0; j < kRings; ++j) {
    const RingSlot s = FindRingSlot(j);
    // Slots past the ladder's end are hidden, since the scene holds objects for kMaxRings rings
    // whatever the ladder's length.
    if (j >= l.count) {
      ShowIf(w[kMeshes + j], false);
      ShowIf(s.marker, false);
      continue;
    }
    // This value comes back as the clicked value of the marker group, and Taps uses it as the ring
    // index.
    SetWord(s.button, kBtnRadioValue, j);
    if (s.nameText > 0) tvObj_SetTextColour(s.nameText, kOpaqueBlack);
    ShowIf(s.prizeFirst, true);
    // The full-size radii are computed here because the stored ones are still 0 at this point;
    // Grow fills them in later.
    const float inner = j == 0 ? 0.0f : e + n * static_cast<float>(j - 1);
    const float outer = j == 0 ? e : inner + n * factor;
    // The marker sits in the middle of its ring. With a pitch of 200 and a centre radius of 100,
    // ring 1 spans 100 to 300 and its marker stands at 200.
    if (s.marker > 0) tvObj_SetPosY(s.marker, j == 0 ? 0.0f : inner + 0.5f * n);
    const uint32_t colour = RingColour(l, j);
    BuildDashedArcMesh(w[kMeshes + j], 0.0f, 360.0f, F(w, kSpacing), 1, inner, outer, colour, colour);
    const BoxTypeRow* type = tvBox_Type(PrizeBoxType(l, j));
    // A ring without a box type is still shown, with an empty name and the wooden chest as the
    // fallback picture.
    if (!type) tvLog_Printf("golden-shot prizes: ring %d's prize row %d has no box type", j, l.prizeRows[j]);
    if (s.chestImage > 0)
      SetObjectTextureByName(s.chestImage, type ? tvStr_Text(&type->iconId) : "", kWoodChest, 1, kChestScale);
    if (s.nameText > 0) tvObj_SetTextC(s.nameText, type ? tvGameText(type->textId) : "");
    if (s.highlight > 0) SetObjectColourFromARGB(s.highlight, kClear, 0);
    if (s.labelOffset > 0) tvObj_SetPosX(s.labelOffset, kLabelOffsetX);
    ShowIf(w[kMeshes + j], true);
    ShowIf(s.marker, true);
    // A ring already won shows neither prize nor name; its chest and won mark are animated by
    // Reveal.
    ShowIf(s.prizeGroup, l.won[j] == 0);
    ShowIf(s.nameGroup, l.won[j] == 0);
  }
}

void EnterTexts(const GoldenShotLadder& l) {
  const int32_t difficulty = tvMatch.difficulty, credits = tvUser.goldenShotCredits, shotType = tvMatch.shotType;
  tvObj_SetTextC(kQuestion, "?");
  int32_t number = 0;
  const CourseRow* course = tvGameData_HoleCourse(tvMatch.holeId, &number);
  tvObj_SetTextC(kCourse, course ? tvStr_Text(&course->name) : "");
  Text(kDifficulty, difficulty == 1 ? 1710 : 1711);
  // Without a course there is no hole number to show, so the text is left as it is.
  if (course) SetFormatted(kHole, tvGameText(1443), number);
  Text(kPacksTitle, 1544);
  Text(kTitle, 1430);
  if (l.wonCount < l.count) {
    tvObj_SetTextC(kAllWonText, "");
    if (shotType == 0)
      Text(kCreditsNote, 1432);
    else if (credits == 1)
      Text(kCreditsNote, 1447);
    else
      SetFormatted(kCreditsNote, tvGameText(1431), credits);
    ShowIf(kCreditsNote, false);
    ShowIf(kCreditsGroup, true);
  } else {
    Text(kAllWonText, 1460);
    ShowIf(kCreditsNote, false);
    ShowIf(kCreditsGroup, false);
  }
  Text(kWindTitle, 33);
  const HoleRow* hole = tvMatch.holeId >= 0 && tvMatch.holeId < tvGameData.holes.count ? tvGameData.holes.Get(tvMatch.holeId) : nullptr;
  // The same difficulty value picks the label above and the wind pair here: 1 takes the classic
  // pair, any other value the pro pair. A hole outside the table gives "0 - 0".
  const int32_t* wind = hole ? (difficulty == 1 ? hole->classicWind : hole->proWind) : nullptr;
  SetFormatted(kWind, "%i - %i", wind ? wind[0] : 0, wind ? wind[1] : 0);
  Text(kCreditsTitle, 996);
  // The count shown is that of the golden-shot credits while there is at least one, and otherwise
  // that of the free premium credits under another label.
  if (credits >= 1)
    SetFormatted(kCredits, "%s\nx%i", tvGameText(1434), credits);
  else
    SetFormatted(kCredits, "%s\nx%i", tvGameText(1519), tvUser.goldenShotFreePremiumCredits);
}

// "<label> <price>", or the label alone when the store gives no price; the store's text is
// cut at a whole character.
void PackPrice(int32_t object, int32_t paymentsRow, const char* label) {
  char price[64];
  const char* store = FetchProductPrice(paymentsRow);
  tvStr_SafeCopy(std::span<char>(price), store);
  if (store && price[0])
    SetFormatted(object, "%s %s", label, price);
  else
    tvObj_SetTextC(object, label);
}

void EnterPrices() {
  const float a = Global(148), b = Global(149);
  char label[128];
  // An amount of exactly 1 has a text of its own without a number; other amounts are cut to whole
  // numbers for the text.
  if (a == 1.0f)
    tvStr_SafeCopy(std::span<char>(label), tvGameText(1433));
  else
    tvStr_Format(std::span<char>(label), tvGameText(657), tvCalc_Truncate(a));
  PackPrice(kPriceA, kPackRowA, label);
  tvStr_Format(std::span<char>(label), tvGameText(657), tvCalc_Truncate(b));
  PackPrice(kPriceB, kPackRowB, label);
}

// The event's end moves into its grace period; returns word 16 of the hub (0 none).
int32_t EnterEventEnd(const GoldenShotLadder& l) {
  int32_t grace = 0;
  const int32_t now = GetServerTime();
  if (int32_t* hub = tvHandler_StateAtLeast(kEventHub, 17)) {
    // The end time is set to 0 once it has passed, so the grace period is worked out a single time
    // and opening the pop-up again does not extend it. With an end of 1000 and a grace length of
    // 600, word 16 becomes 1600.
    if (hub[15] != 0 && now > hub[15]) {
      hub[16] = Clamped(int64_t{hub[15]} + tvCalc_Truncate(Global(253)));
      hub[15] = 0;
    }
    grace = hub[16];
  }
  for (int32_t kind : kNotifications) ScheduleLocalNotification(kind, 1);
  // The second round of calls needs all three: a grace period, a credit left to use and a ring
  // still to win.
  if (grace > 0 && tvUser.goldenShotCredits >= 1 && l.wonCount < l.count)
    for (int32_t kind : kNotifications) ScheduleLocalNotification(kind, 0);
  return grace;
}

void EnterButtons(int32_t* w, const GoldenShotLadder& l, int32_t grace) {
  const float g68 = Global(68);
  const int32_t now = GetServerTime();
  // Time left until the moment in global 68, with the window's length below. Both are 0 when that
  // moment is not set, which switches off the window test in ChooseLayout.
  const int32_t h = g68 > 0.0f ? Clamped(int64_t{tvCalc_Truncate(g68)} - now) : 0;
  const int32_t g = g68 > 0.0f ? tvCalc_Truncate(tvSetting(9)) : 0;
  // Filled by position, so the values must stay in the field order of LayoutInputs.
  const Layout layout = ChooseLayout({l.wonCount, l.count, grace, tvUser.goldenShotCredits,
                                      tvUser.goldenShotFreePremiumCredits, tvMatch.shotType, h, g});
  tvLog_Printf("golden-shot prizes: layout %c, %d of %d rings won, %d credits", "ABC"[layout], l.wonCount, l.count,
               tvUser.goldenShotCredits);
  // Indexed by the layout, as is the letter in the log line, so the layouts must keep the values
  // 0, 1 and 2 for A, B and C.
  const float x[] = {0.0f, -340.0f, -240.0f}, width[] = {500.0f, 310.0f, 430.0f};
  tvObj_SetPosX(kButtons, x[layout]);
  tvPlace_SetWidth(kLeave, width[layout]);
  ShowIf(kBuyA, layout == kLayoutB);
  ShowIf(kBuyB, layout == kLayoutB);
  ShowIf(kPlay, layout == kLayoutC);
  Text(kLeaveText, 1461);
  // A purchase left pending by an earlier opening must not keep the buttons blocked, so both
  // blocks and the pending word are reset.
  Block(kBuyA, 0);
  Block(kBuyB, 0);
  w[kPending] = 0;
}

void Enter(int32_t* w) {
  const GoldenShotLadder l = ReadGoldenShotLadder();
  if (l.listed != l.count) tvLog_Printf("golden-shot prizes: %d rings listed, %d shown", l.listed, l.count);
  SetF(w, kClock, 0.0f);
  SetF(w, kGrowthDelay, 0.125f);
  SetF(w, kGrowthLength, 0.5f);
  // The clock stops here, which must not be before the last reveal ends. With three rings this is
  // 2.25, and the centre ring's reveal ends at 0.125 * 2 + 0.5 + 0.5 = 1.25; with one ring both
  // are 1.
  SetF(w, kEnd, 0.5f + 0.625f * static_cast<float>(std::max(l.count - 1, 0)) + 0.5f);
  // With no ring the pitch is the one of a single ring: nothing divides by zero.
  const float n = 500.0f / (static_cast<float>(std::max(l.count, 1)) - 0.5f);
  SetF(w, kPitch, n);
  SetF(w, kCentre, 0.5f * n);
  SetF(w, kSpacing, 5.625f);
  SetF(w, kWidthFactor, 1.032258f);
  SetF(w, kRevealDelay, 0.5f);
  SetF(w, kRevealLength, 0.5f);
  SetF(w, kRaysTime, 0.0f);
  SetF(w, kRaysPeriod, 32.0f);
  for (int32_t j = 0; j < kRings; ++j) {
    *Window(w, kGrowth + 9 * j) = TimeWindow{};
    *Window(w, kReveal + 9 * j) = TimeWindow{};
    Window(w, kGrowth + 9 * j)->force = Window(w, kReveal + 9 * j)->force = 1;
    // Grow takes a radius of 0 to mean that the ring has not appeared yet and its sound is still
    // to come.
    SetF(w, kRadius + j, 0.0f);
    // The meshes are taken in reverse: ring 0 gets child kMaxRings - 1 and the last ring slot gets
    // the first child.
    w[kMeshes + j] = NthChild(kMeshParent, kRings - 1 - j);
  }
  tvState_AttachToParent(kShopCompanion, kGoldenShotPrizesId);
  SetWord(kBallSim, 1, 0);
  ShowIf(kRoot, true);
  SizeObjectToTexture(kBackdrop, 1.0f);
  // The target is created before the view and the image object are pointed at it.
  tvTex_CreateTarget(kTargetTexture, 1024, 1024, 1);
  if (const int32_t view = Word(kViewSource, 0); view >= 0 && view < 32)
    tvView_SetRenderTarget(static_cast<uint32_t>(view), 1, kTargetTexture);
  ShowIf(kRingView, true);
  tvObj_SetImage(kTarget, kTargetTexture);
  ShowIf(kAllWonGlowB, false);
  ShowIf(kAllWonGlow, false);
  // Chosen once per opening; OpenRingBox later takes the wagering tier from this tour.
  w[kChosenTour] = ChooseTour();
  EnterRings(w, l);
  EnterTexts(l);
  EnterPrices();
  EnterButtons(w, l, EnterEventEnd(l));
}

// ---- Update ----

void Finish(int32_t next) {
  // The next state is written before pop-up 0 is requested, so it is in place when the title state
  // looks for it.
  SetWord(matchid::kGoldenTitle, matchword::kGoldenTitleNext, next);
  RequestPopup(0);
}

// Does nothing unless Buy has marked a purchase as pending. Results other than the ones tested
// here leave it pending and the buttons blocked, to be looked at again next frame.
void PollPurchase(int32_t* w) {
  if (w[kPending] == 0) return;
  PollPurchaseValidationReply();
  const int32_t outcome = Word(kPurchaseStateId, kPurchaseResultWord);
  // A refused or failed purchase (-1 included: the store never took it) frees the buy
  // buttons in every build.
  if (outcome == 1 || outcome == 4 || outcome == -1) {
    w[kPending] = 0;
    Block(kBuyA, 0);
    Block(kBuyB, 0);
  } else if (outcome == 3) {
    w[kPending] = 0;
    Finish(matchid::kGoldenBanner);
  }
}

void Buy(int32_t* w, int32_t paymentsRow) {
  // The outcome word may hold an earlier purchase's: -1 until the store takes this one.
  SetWord(kPurchaseStateId, kPurchaseResultWord, -1);
  StartStorePurchase(paymentsRow, 0, tvMatch.difficulty);
  // Update polls before it handles taps, so the result of this purchase is first read in the next
  // frame.
  w[kPending] = 1;
  Block(kBuyA, 1);
  Block(kBuyB, 1);
}

// The box of ring j's prize at the chosen tour's wagering tier: the last such Box row.
void OpenRingBox(const int32_t* w, const GoldenShotLadder& l, int32_t j) {
  int32_t tour = w[kChosenTour];
  // When no unlocked tour qualified, the first offered tour supplies the tier.
  if (tour < 0 && !tvTours.offeredTours.empty()) tour = tvTours.offeredTours.front();
  const TourRow* r = tour >= 0 && tour < tvTours.tours.count ? tvTours.tours.Get(tour) : nullptr;
  if (!r) {
    tvLog_Printf("golden-shot prizes: no tour names a wagering tier, ring %d's box not shown", j);
    return;
  }
  const int32_t type = PrizeBoxType(l, j);
  int32_t found = -1;
  const auto& boxes = tvBoxes.boxes;
  // The smaller of the stated count and the rows actually held, so the loop cannot run past the
  // vector.
  const int32_t count = std::min(boxes.count, static_cast<int32_t>(boxes.rows.size()));
  for (int32_t b = 0; b < count; ++b) {
    const BoxRow& row = boxes.rows[static_cast<size_t>(b)];
    if (row.boxType == type && row.wageringTier == r->wageringTier) found = b;
  }
  SetWord(kBoxPopup, 10, found);
  RequestPopup(kBoxPopup);
}

void Leave() {
  tvMatchPlayers[0].playerCount = 2;
  // A waiting friend match goes first. If it starts, the usual way out is skipped; a result of 0
  // falls through to it.
  if (Word(kFriendMatch, kFriendWaiting) != 0) {
    const int32_t started = StartFriendMatchOnTour(Word(kFriendMatch, kFriendIndex), Word(kFriendMatch, kFriendNumber),
                                                   Word(kFriendMatch, kFriendTour), Word(kFriendMatch, kFriendText));
    if (started != 0) return;
  }
  SetWord(matchid::kLeaveMatch, leaveword::kScreen, kGoldenShotReturn);
  Finish(matchid::kLeaveMatch);
}

void Taps(int32_t* w, const GoldenShotLadder& l) {
  // A tapped ring reaches its group as a child's click with the ring's radio value.
  const int32_t* group = tvHandler_StateAtLeast(kMarkers, kButtonStateWords);
  if (group && (group[kBtnClicked] != 0 || group[kBtnChildClicked] != 0)) {
    const int32_t j = group[kBtnClickedValue];
    // The value is checked against the ladder before it is used as an index into its arrays.
    if (j >= 0 && j < l.count) OpenRingBox(w, l, j);
    // A ring tap ends the handling for this frame, so the buttons below are not read.
    return;
  }
  if (Clicked(kLeave)) {
    Leave();
  } else if (Clicked(kHelp)) {
    OpenSupportFaq(69, "golden-shot", 0);
  } else if (Clicked(kPlay)) {
    Finish(matchid::kGoldenBanner);
  } else if (Clicked(kBuyA)) {
#ifdef TV_DEBUG_TOOLS
    // Developer builds with the debug flag play without paying.
    if (tvSettings.debugFlag != 0.0f) return Finish(matchid::kGoldenBanner);
#endif
    Buy(w, kPackRowA);
  } else if (Clicked(kBuyB)) {
    Buy(w, kPackRowB);
  } else if (Clicked(kInfo)) {
    RequestPopup(kInfoPopup);
  }
}

void Grow(int32_t* w, const GoldenShotLadder& l) {
  const float clock = F(w, kClock), e = F(w, kCentre), n = F(w, kPitch);
  for (int32_t j = 0; j < l.count; ++j) {
    // The outermost ring starts first and the centre last: with three rings, rings 2, 1 and 0
    // start at 0, 0.125 and 0.25.
    const float start = F(w, kGrowthDelay) * static_cast<float>(l.count - 1 - j);
    TimeWindow* win = Window(w, kGrowth + 9 * j);
    // A window without a change leaves its ring as it was, so meshes are not rebuilt once the
    // growth is over.
    if (!tvTween_UpdateWindow(win, clock, start, F(w, kGrowthLength))) continue;
    const float p = Cv(kCurveGrow, win->progress);
    const float outer = j == 0 ? p * e : p * (e + n * static_cast<float>(j));
    // Once, as the ring leaves 0: the window's first change at its start leaves it at 0.
    if (clock >= start && F(w, kRadius + j) == 0.0f && outer > 0.0f) Play("swoosh01", 0.5f, 0.75f);
    // Stored before the loop moves on, because the next ring reads it as its inner radius and
    // Reveal builds the ring from it.
    SetF(w, kRadius + j, outer);
    BuildRing(w, j, outer, RingColour(l, j));
    const RingSlot s = FindRingSlot(j);
    if (s.highlight > 0) SetObjectColourFromARGB(s.highlight, kClear, 0);
    ScaleXY(s.marker, p);
    // The groups go back to full size and the won mark is hidden, ready for Reveal to change them.
    for (int32_t g : {s.prizeGroup, s.nameGroup, s.chestGroup}) ScaleXY(g, 1.0f);
    if (s.labelOffset > 0) tvObj_SetPosX(s.labelOffset, kLabelOffsetX);
    ShowIf(s.wonMark, false);
    ShowIf(s.marker, p > 0.0f);
  }
}

// The colour a won ring's reveal ends on.
uint32_t RevealTarget(const GoldenShotLadder& l, int32_t j) {
  // With the whole ladder won the centre ends white and the other rings keep their own colours.
  if (l.wonCount >= l.count) return j == 0 ? kWhite : RingColour(l, j);
  // A won ring takes the colour of the nearest ring outside it that is still to win. If ring 1 is
  // won and ring 2 is not, ring 1 ends in ring 2's colour; the centre gets that colour mixed with
  // an eighth of order 0's.
  for (int32_t k = j; k < l.count; ++k)
    if (l.won[k] == 0) {
      const uint32_t c = RingColour(l, k);
      return j == 0 ? tvCalc_ColourLerp(0.125f, c, GoldenRingColour(0)) : c;
    }
  // No ring further out is left to win, so the ring ends in white that is fainter the further out
  // it lies. Ring 3 of 4 gets an alpha of 0.25 * 255, cut to 63.
  const float alpha = (1.0f - static_cast<float>(j) / static_cast<float>(l.count)) * 255.0f;
  return tvCalc_ColourSetAlpha(kWhite, std::trunc(alpha));
}

void Reveal(int32_t* w, const GoldenShotLadder& l) {
  const float clock = F(w, kClock);
  const bool allWon = l.wonCount >= l.count;
  for (int32_t j = 0; j < l.count; ++j) {
    // A ring's reveal starts 0.5 after its growth does, which is just when the growth ends.
    const float start = F(w, kGrowthDelay) * static_cast<float>(l.count - 1 - j) + F(w, kRevealDelay);
    TimeWindow* win = Window(w, kReveal + 9 * j);
    if (!tvTween_UpdateWindow(win, clock, start, F(w, kRevealLength))) continue;
    const bool won = l.won[j] != 0;
    // True only in the update in which the window leaves 0, so each sound plays once per ring.
    if (win->previousLocal == 0.0f && win->local > 0.0f) {
      // Semitones become a pitch factor: 0 gives 1, 12 gives 2 and 7 gives about 1.5.
      Play("goldenShotRing", 0.5f, std::exp2(static_cast<float>(l.semitones[j]) / 12.0f));
      if (j == 0 && allWon) Play("reveal02", 0.75f, 1.0f);
      if (won) Play("reveal01", 0.25f, 1.0f);
    }
    uint32_t colour = RingColour(l, j);
    if (won) {
      const RingSlot s = FindRingSlot(j);
      const float p = win->progress;
      colour = tvCalc_ColourLerp(p, kWhite, RevealTarget(l, j));
      ScaleXY(s.chestGroup, 1.0f + 0.5f * Cv(kCurvePop, p));
      // Clamped because a curve may go past 1: a value of 1.1 would give -25.5, which has no valid
      // unsigned form.
      const uint32_t grey = static_cast<uint32_t>(std::clamp(255.0f * (1.0f - Cv(kCurveGrow, p)), 0.0f, 255.0f));
      if (s.highlight > 0) SetObjectColourFromARGB(s.highlight, tvCalc_PackColour(0, grey, grey, grey), 0);
      const float mark = Cv(kCurveMark, p);
      ScaleXY(s.wonMark, mark);
      ShowIf(s.wonMark, true);
      if (j == 0 && allWon)
        for (int32_t glow : {kAllWonGlowB, kAllWonGlow}) {
          ShowIf(glow, true);
          ScaleXY(glow, mark);
        }
    }
    // Rings not won are rebuilt too, in their own colour and at the radius Grow stored.
    BuildRing(w, j, F(w, kRadius + j), colour);
  }
}

void Update(int32_t* w) {
  UpdateStorePurchase();
  PollPurchase(w);
  const GoldenShotLadder l = ReadGoldenShotLadder();
  Taps(w, l);
  // Grow must run before Reveal. Around the moment where a ring's growth ends and its reveal
  // begins, both can act in one frame, and Grow would otherwise hide the mark and reset the scales
  // Reveal has just set.
  Grow(w, l);
  Reveal(w, l);
  // Moved on after the drawing steps, so the first update shows the rings at clock 0. At the end
  // value the clock stays put.
  SetF(w, kClock, StepToward(F(w, kClock), F(w, kEnd)));
  // The period is a divisor and the modulus below, so a value that is not positive is replaced by
  // 32.
  const float period = F(w, kRaysPeriod) > 0.0f ? F(w, kRaysPeriod) : 32.0f;
  // One turn per period: at 8 of 32 the angle is 90 degrees, and the second set of rays turns the
  // other way. The time wraps at a full turn, so no jump shows.
  const float angle = F(w, kRaysTime) * 360.0f / period;
  tvObj_SetRotZ(kRaysA, angle);
  tvObj_SetRotZ(kRaysB, -angle);
  SetF(w, kRaysTime, std::fmod(F(w, kRaysTime) + tvTween_ElapsedTime(), period));
}

void Exit() {
  // The view lets go of the target before the texture is freed.
  if (const int32_t view = Word(kViewSource, 0); view >= 0 && view < 32)
    tvView_SetRenderTarget(static_cast<uint32_t>(view), 0, 0);
  tvTex_FreeTarget(kTargetTexture);
  ShowIf(kRingView, false);
  ShowIf(kRoot, false);
  tvState_AttachToParent(kShopCompanion, kHolder);
}

void RunGoldenShotPrizes(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter)
    Enter(w);
  else if (phase == kPhaseUpdate)
    Update(w);
  else if (phase == kPhaseExit)
    Exit();
  tvState_RunChildren(id);
}

// ---- 1878 ----

void CloseCountdown() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }

void RunFreeBoxCountdown(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, freebox::kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    // No server time is expected to equal -1, so the first update writes the timer at once.
    w[11] = w[12] = w[freebox::kLastSecond] = -1;
    w[freebox::kRefresh] = 1;
  } else if (phase == kPhaseUpdate) {
    if (w[freebox::kRefresh] != 0) {
      w[freebox::kRefresh] = 0;
      Text(freebox::kTitle, 1428);
      Text(freebox::kBody, 1429);
      Text(freebox::kPlayText, 34);
    }
    if (Clicked(freebox::kClose)) {
      CloseCountdown();
    } else if (Clicked(freebox::kPlay)) {
      CloseCountdown();
      RequestGoldenShotHole(1, 1);
    }
    const int32_t now = GetServerTime();
    // The text is rebuilt only when the server's second changes. A timestamp of 0 means there is
    // no countdown, and the timer text is then left alone.
    if (tvUser.freeBoxTimestamp != 0 && now != w[freebox::kLastSecond]) {
      // The time left is the timestamp plus the waiting time in global 19, less the present: 1000
      // + 3600 - 4000 leaves 600. The sum is made in 64 bits and then clamped, so it cannot
      // overflow.
      const int32_t remaining =
          Clamped(int64_t{tvUser.freeBoxTimestamp} - now + tvCalc_Truncate(Global(19)));
      char text[256];
      tvStr_Format(std::span<char>(text), "[#ff663300][^00ffffff]%s [#ffffffff][^ff663300]%s", tvGameText(1427),
                   FormatDurationText(remaining, 2));
      tvObj_SetTextC(freebox::kTimer, text);
      w[freebox::kLastSecond] = now;
      if (remaining <= 0) CloseCountdown();
    }
  }
  tvState_RunChildren(id);
}
}  // namespace

Layout ChooseLayout(const LayoutInputs& in) {
  // An empty ladder counts as won, since 0 of 0 rings are left.
  const bool allWon = in.wonCount >= in.ringCount;
  // Leaving is the only choice when all rings are won, when the grace period runs and no credit is
  // left, or shortly before the set moment. With a window of 3600, 1800 left gives layout A, while
  // 0 or 7200 does not.
  if (allWon || (in.grace > 0 && in.credits < 1) || (in.untilWindow >= 1 && in.untilWindow < in.window)) return kLayoutA;
  // Buying is offered only when neither kind of credit is left and the shot type is not 0; in the
  // remaining cases the player can play.
  if (in.credits < 1 && in.shotType != 0 && in.freePremiumCredits < 1) return kLayoutB;
  return kLayoutC;
}

// Finds a ring's objects by their place in the tree, so reordering the children of a marker breaks
// it. The four children of the highlight are, in order, the prize, the name, the chest and the won
// mark. A part that is missing gives 0, and so does what lies below it.
RingSlot FindRingSlot(int32_t j) {
  RingSlot s{};
  s.marker = NthChild(kMarkers, j);
  s.button = First(s.marker);
  s.highlight = First(First(s.button));
  s.prizeGroup = NthChild(s.highlight, 0);
  s.prizeFirst = First(s.prizeGroup);
  s.labelOffset = s.prizeFirst > 0 ? std::max(tvObj_GetNextSibling(s.prizeFirst), 0) : 0;
  s.nameGroup = NthChild(s.highlight, 1);
  s.nameText = s.nameGroup > 0 && First(s.nameGroup) > 0 ? LastDescendant(First(s.nameGroup)) : 0;
  s.chestGroup = NthChild(s.highlight, 2);
  s.chestImage = First(First(s.chestGroup));
  s.wonMark = NthChild(s.highlight, 3);
  return s;
}
}  // namespace goldenprizes

void GoldenPrizes_Decls(std::vector<HandlerDecl>& out) {
  // The screens' buttons and ladder rows are the shop's element tables' (ShopGoldenShotTables,
  // ShopGoldenPopupTables).
  using namespace goldenprizes;
  // Block sizes are in bytes, four per word; the handlers test the same sizes in words.
  out.push_back({kGoldenShotPrizesId, RunGoldenShotPrizes, nullptr, goldenprizes::kWords * 4u});
  out.push_back({kFreeBoxCountdownId, RunFreeBoxCountdown, nullptr, freebox::kWords * 4u});
}
