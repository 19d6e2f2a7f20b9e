// The front end's side panels (1721-1729) and their content states (1724-1730): one
// handler over a row per panel, one over a row per content state.
#include "screens/home/home.h"

#include "engine/log.h"
#include "engine/settings.h"
#include "game/data/colouranim.h"
#include "game/data/globalvalues.h"
#include "game/data/meshbuild.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/texdim.h"
#include "gui/tween.h"
#include "net/backend/backend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

namespace sidepanels {
using namespace homeblock;
// Slides the front end's side panels in and out and fills them while they are open. One handler
// serves the panel table: it works out an open or closed target, steps the bar's tween towards it
// and moves the slider by the progress. When a panel with content leaves its closed state, the
// handler switches in the content state, whose hooks set the texts on enter and answer the button
// on update. Content does not close its panel directly: it clears the panel's shown word, the
// panel slides shut, and then the content is switched out.
constexpr uint32_t kPanelWords = 64;

// Words of a panel after the bar's own (32): the second window (1722's bars) and the
// offer wait (1729).
constexpr int32_t kPanelBarsWindow = kBarOwnWords;       // TimeWindow, 9 words
// Follows the nine words of the window, so a longer TimeWindow would run into it unless this
// offset moves too.
constexpr int32_t kPanelOfferWait = kBarOwnWords + 9;    // float seconds
constexpr float kOfferWait = 1.0f;
constexpr int32_t kOfferOpening = 1, kOfferOpen = 2, kOfferWord = 12;

enum class Axis : uint8_t { kX, kY };
// Where the root goes on a screen-size change.
enum class Anchor : uint8_t { kLeftEdge, kBottomLeft, kBottomRight };

// The zero defaults carry meaning: a second, bars[0], curve or content of 0 makes the handler skip
// that step, so a row names only the parts its panel has.
struct SidePanelRow {
  int32_t id = 0;
  const char* name = "";  // the panel's handler as the front end names it
  int32_t root = 0, second = 0, slider = 0, button = 0;  // 0: none
  float duration = 0;
  Axis axis = Axis::kX;
  float slideFrom = 0;  // to 0
  int32_t curve = 0;    // 0: the window's progress as it is
  Anchor anchor = Anchor::kLeftEdge;
  int32_t content = 0;     // switched in while the panel is not closed; 0 none
  int32_t bars[2] = {};    // y scale along curve 36 over a later window
  float barsStart = 0, barsDuration = 0;
  bool waitsForOffer = false;
};

constexpr int32_t kCurveEase = 36;
constexpr SidePanelRow kPanels[] = {
    {.id = kSlidePanelA, .name = "RunSlidePanelA", .root = 27823, .slider = 27825, .duration = 0.375f,
     .axis = Axis::kX, .slideFrom = -200.0f, .curve = kCurveEase, .anchor = Anchor::kLeftEdge},
    {.id = kSlidePanelB, .name = "RunSlidePanelB", .root = 27834, .slider = 27836, .button = 27837, .duration = 0.5f,
     .axis = Axis::kY, .slideFrom = -300.0f, .curve = kCurveEase, .anchor = Anchor::kLeftEdge, .bars = {27840, 27843},
     .barsStart = 0.125f, .barsDuration = 0.375f},
    {.id = kVideoOfferPanel, .name = "RunVideoOfferPanel", .root = 27753, .second = 27754, .slider = 27755,
     .button = 27756, .duration = 0.25f, .axis = Axis::kX, .slideFrom = -200.0f, .anchor = Anchor::kBottomLeft,
     .content = kVideoOfferContent},
    {.id = kEventsPanel, .name = "RunEventsPanel", .root = 27766, .second = 27767, .slider = 27768, .button = 27769,
     .duration = 0.25f, .axis = Axis::kX, .slideFrom = -200.0f, .anchor = Anchor::kBottomLeft,
     .content = kEventsContent},
    {.id = kBuyBackPanel, .name = "RunBuyBackPanel", .root = 27707, .second = 27708, .slider = 27709, .button = 27710,
     .duration = 0.25f, .axis = Axis::kX, .slideFrom = 200.0f, .anchor = Anchor::kBottomRight,
     .content = kBuyBackContent},
    {.id = kBundleOfferPanel, .name = "RunBundleOfferPanel", .root = 27723, .second = 27724, .slider = 27725,
     .button = 27726, .duration = 0.25f, .axis = Axis::kX, .slideFrom = 200.0f, .anchor = Anchor::kBottomRight,
     .content = kBundleOfferContent, .waitsForOffer = true},
};

int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
void Request(int32_t host, int32_t target) { SetWord(host, kHostRequestedPanel, target); }
// Only clears the shown word. The panel reads it in its next update, slides shut over its duration
// and keeps its content running until it is closed.
void HidePanel(int32_t panel) { SetWord(panel, kBarShown, 0); }

// Transforms and placed objects keep their position in different ways, so the object's type
// decides which setter is used.
void SetX(int32_t id, float x) {
  if (tvObj_GetTypeSafe(id) == kObjTransform)
    tvObj_SetPosX(id, x);
  else
    tvPlace_SetX(id, x);
}
void SetXY(int32_t id, float x, float y) {
  if (tvObj_GetTypeSafe(id) == kObjTransform) {
    tvObj_SetPosX(id, x);
    tvObj_SetPosY(id, y);
  } else {
    tvPlace_SetX(id, x);
    tvPlace_SetY(id, y);
  }
}
// A null text becomes an empty one, so the object call is not handed a null pointer.
void SetText(int32_t id, const char* text) { tvObj_SetTextC(id, text ? text : ""); }
void SetTextColour(int32_t id, uint32_t colour) {
  GuiObject* o = tvGui_Object(id);
  // The colour field belongs to text objects, so other types are left alone. An unchanged colour
  // returns early, which lets callers set it every frame without marking the object changed.
  if (!o || o->type != kObjText || tvObj_Field<uint32_t>(o, objfield::kTextColour) == colour) return;
  tvObj_SetField<uint32_t>(o, objfield::kTextColour, colour);
  tvObj_MarkChanged(id);
}

// ---- Panels ----
void PanelLayout(const SidePanelRow& row, int32_t* w) {
  if (!tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kBarScreenSize))) return;
  const float W = tvSettings.canvasWidth, H = tvSettings.canvasHeight;
  // Asks for enough words to make the bottom inset's index valid; without the block the inset
  // counts as 0.
  const int32_t* safe = Block(kSafeAreaId, kSafeInsetBottom + 1);
  const float bottom = safe ? static_cast<float>(safe[kSafeInsetBottom]) : 0.0f;
  switch (row.anchor) {
    // This anchor sets x alone and leaves the root's y as it was: a width of 1000 gives -500. The
    // other two set both coordinates.
    case Anchor::kLeftEdge: SetX(row.root, -W * 0.5f); break;
    case Anchor::kBottomLeft: SetXY(row.root, 0.0f, H); break;
    case Anchor::kBottomRight: SetXY(row.root, W, H); break;
  }
  // With a height of 800 and a bottom inset of 40 this is 20 - 40 - 200 = -220.
  if (row.second > 0) tvPlace_SetY(row.second, 20.0f - bottom - H * 0.25f);
}

// The open target: shown and not covered; the bundle panel, closed and uncovered, first
// waits a second after the front end's offer tab starts opening, and not at all otherwise.
int32_t PanelTarget(const SidePanelRow& row, int32_t* w) {
  const bool covered = w[kBarCovered] > 0;
  const int32_t target = w[kBarShown] != 0 && !covered ? 1 : 0;
  const auto* tween = reinterpret_cast<const OpenCloseTween*>(w + kBarTween);
  // The wait matters only while the panel is closed. Once it has begun to open, the plain target
  // applies, so a change of the offer tab no longer holds it back. A covered panel returns here
  // too, which leaves its countdown where it was.
  if (!row.waitsForOffer || covered || tween->state != kTweenClosed) return target;
  const int32_t offer = Word(kFrontEndTabPanel, kOfferWord);
  if (offer != kOfferOpening && offer != kOfferOpen) {
    // Rearms the full wait, so each new opening of the offer tab is followed by a whole second.
    SetF(w, kPanelOfferWait, kOfferWait);
    return 0;
  }
  const float wait = F(w, kPanelOfferWait) - tvTween_ElapsedTime();
  // The stored wait stops at 0 while the test below uses the unclamped value: 0.01 s left and a
  // frame of 0.016 s gives -0.006, which stores 0 and lets the panel open in this same frame.
  SetF(w, kPanelOfferWait, std::max(wait, 0.0f));
  return wait <= 0.0f ? target : 0;
}

void PanelUpdate(const SidePanelRow& row, int32_t* w) {
  // Layout runs before the slide, so after a size change the root is in its new place when the
  // slider moves.
  PanelLayout(row, w);
  if (FrontBar_StepTo(w, PanelTarget(row, w), row.button)) {
    const float p = FrontBar_Progress(w);
    // The slide runs from slideFrom to 0. Without a curve, -200 at a progress of 0.5 gives -100;
    // with one, the curve's value at that progress takes the place of 0.5.
    const float at = Lerp(row.curve > 0 ? tvObj_EvalAnim(row.curve, p) : p, row.slideFrom, 0.0f);
    if (row.axis == Axis::kX)
      SetX(row.slider, at);
    else
      tvPlace_SetY(row.slider, at);
  }
  // The bars follow the same tween position as the slide, through a window of their own. For
  // kSlidePanelB the window starts at 0.125 and lasts 0.375, so it ends at 0.5 together with the
  // slide, and on closing the bars shrink back as the position falls.
  if (row.bars[0] > 0) {
    auto* window = reinterpret_cast<TimeWindow*>(w + kPanelBarsWindow);
    const float position = reinterpret_cast<const OpenCloseTween*>(w + kBarTween)->position;
    if (tvTween_UpdateWindow(window, position, row.barsStart, row.barsDuration)) {
      const float s = tvObj_EvalAnim(kCurveEase, window->progress);
      for (int32_t bar : row.bars) tvObj_SetScaleY(bar, s);
    }
  }
}

void RunSidePanel(int32_t id, const void* params) {
  HandlerScope scope(id);
  const auto& row = *static_cast<const SidePanelRow*>(params);
  int32_t* w = tvHandler_StateAtLeast(id, kPanelWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  // Read before the update can change the word; comparing the two values afterwards finds the one
  // frame in which the panel leaves or reaches the closed state.
  const int32_t wasClosed = w[kBarClosed];
  if (HandlerPhase == kPhaseEnter) {
    FrontBar_Enter(w, row.duration);
    reinterpret_cast<TimeWindow*>(w + kPanelBarsWindow)->force = 1;
    SetF(w, kPanelOfferWait, kOfferWait);
  }
  if (HandlerPhase == kPhaseUpdate) PanelUpdate(row, w);
  tvState_RunChildren(id);
  // The content comes in as the panel leaves closed and goes once it is closed again,
  // after this pass's children so that it runs one pass a frame.
  if (HandlerPhase == kPhaseUpdate && row.content > 0 && wasClosed != w[kBarClosed])
    tvState_SwitchNow(id, w[kBarClosed] ? 0 : row.content);
}

// ---- Content states ----
using ContentHook = void (*)(int32_t* w);
// The hooks get the content state's own words, not the panel's. Neither pointer is checked before
// the call, so each row has to supply both.
struct SideContentRow {
  int32_t id;
  const char* name;
  int32_t panel;
  int32_t root;  // shown on enter, hidden on exit
  ContentHook enter, update;
};

void VideoOfferEnter(int32_t*) {
  SetText(27763, tvGameText(689));
  SetText(27765, tvGameText(690));
}
void VideoOfferUpdate(int32_t*) {
  if (!Clicked(27756) || !GlobalIs(58, 1.0f)) return;
  // The popup needs all three conditions; if one fails, the click leads to the screen host's panel
  // instead.
  if (Global(227) > 0.0f && tvClientData.GAdA <= 1 && Word(kHomeScreenId, kHomeAdsWithheld) != 0)
    Request(kPopupContainerStateId, 1973);
  else
    Request(kScreenHostId, 1553);
}

void EventsEnter(int32_t*) {
  SetText(27778, tvGameText(1519));
  SizeObjectToTexture(27772, 1.0f);
}
void EventsUpdate(int32_t*) {
  if (!Clicked(27769)) return;
  SetWord(27769, 10, 1);
  SetWord(kHomeScreenId, kHomeDropIn, 0);
  Request(kScreenHostId, 1124);
  HidePanel(kEventsPanel);
}

// The buy-back tour's row; null (the panel then hides) for an id the table does not hold.
const TourRow* BuyBackTour() {
  const int32_t id = tvUser.buyBackTour;
  // Index 0 is not a valid tour: with a count of 5, ids 1 to 4 are looked up and 0 or 5 gives
  // null.
  return id >= 1 && id < tvTours.tours.count ? tvTours.tours.Get(id) : nullptr;
}
void BuyBackEnter(int32_t*) {
  const TourRow* tour = BuyBackTour();
  if (!tour) {
    tvLog_Printf("buy-back panel: tour %d not in the table", tvUser.buyBackTour);
    HidePanel(kBuyBackPanel);
    return;
  }
  SetText(27716, tvGameText(968));
  // The fee is widened before it is multiplied: a fee of 1,000,000,000 gives 3,000,000,000, which
  // would not fit in 32 bits.
  SetText(27717, FormatAbbreviatedNumberFrom10K(3 * static_cast<int64_t>(tour->entryFee), 1));
  char price[256];
  std::snprintf(price, sizeof price, "%s%s", FormatNumberWithSeparators(tour->buyBackPrice), InlineIconText(1));
  SetText(27722, price);
}
void BuyBackUpdate(int32_t*) {
  // Tested each frame as well as on enter, because the user's tour can change while the panel is
  // open.
  if (!BuyBackTour()) HidePanel(kBuyBackPanel);
  if (Clicked(27710)) Request(kScreenHostId, 1335);
}

// 1730's words: the bundle (10, set by the front end), its place in the active list (11),
// the pulse, the ring clock and the seconds last shown.
enum BundleContentWord : int32_t {
  kBundleId = 10, kBundleSlot = 11, kBundlePulse = 12, kBundlePulseDuration = 13, kBundleRing = 14,
  kBundleLastLeft = 15,
};
constexpr float kBundlePulsePeriod = 3.0f, kRingPeriod = 8.0f;
constexpr int32_t kBundleTitle = 27732, kBundleTime = 27748, kBundleTimeScale = 27747, kBundleIcon = 27731,
                  kBundleImage = 27729, kBundleRingMesh = 27751, kBundleButton = 27726;
constexpr int32_t kBundleScreen = 1865, kBundleScreenIdWord = 21, kInterludeNextWord = 10, kCurvePulse = 63;
constexpr const char* kDefaultIcon = "tex/cache/icons/clubs/ui_golfPutter.tga";
constexpr const char* kDefaultImage = "tex/cache/menu/buttonBundleDefault.tga";

const BundleRow* Bundle(int32_t id) {
  // As with the tours, id 0 means none and the count itself is already out of range.
  return id >= 1 && id < tvPayments.bundles.count ? tvPayments.bundles.Get(id) : nullptr;
}
// A texture by a non-empty name; -1 when none.
int32_t Texture(const DynString& name) {
  const char* text = tvStr_Text(&name);
  return text[0] ? tvTex_FindByName(text) : -1;
}
// The icon of the bundle's last item that names one.
int32_t ItemIcon(int32_t bundle) {
  int32_t texture = -1;
  const GameTable<BundleItemRow>& items = tvPayments.bundleItems;
  // Bounded by the count and by the rows actually held, so a count larger than the storage does
  // not read past its end.
  for (int32_t i = 0; i < items.count && i < static_cast<int32_t>(items.rows.size()); ++i) {
    const BundleItemRow& item = items.rows[static_cast<size_t>(i)];
    if (item.bundleId != bundle || item.icon.length <= 0) continue;
    // A later item replaces an earlier one only if its texture is found; a name that fails to
    // resolve keeps the icon found so far.
    if (const int32_t t = Texture(item.icon); t >= 0) texture = t;
  }
  return texture;
}

void BundleEnter(int32_t* w) {
  const int32_t id = w[kBundleId];
  const BundleRow* row = Bundle(id);
  w[kBundleSlot] = -1;
  // No remaining time shown is ever below 1, so -1 makes the first update write the text.
  w[kBundleLastLeft] = -1;
  if (!row) {
    tvLog_Printf("bundle panel: bundle %d not in the table", id);
    HidePanel(kBundleOfferPanel);
    return;
  }
  const int32_t count = std::clamp(tvClientData.activeBundleCount, 0, kMaxActiveBundles);
  // The first matching entry wins. If the bundle is not in the active list the slot stays -1, and
  // BundleEnd then works with a time stamp of 0.
  for (int32_t i = 0; i < count && w[kBundleSlot] < 0; ++i)
    if (tvClientData.ActiveBundles[i].bundleId == id) w[kBundleSlot] = i;
  SetText(kBundleTitle, tvGameText(row->bundleNameShort >= 1 ? row->bundleNameShort : row->textIdTitle));
  // Back to opaque black, since an earlier showing may have ended in the middle of a red pulse.
  SetTextColour(kBundleTime, 0xFF000000u);
  int32_t icon = Texture(row->slideInIcon);
  // The bundle's own icon comes first, then one from its items; with neither, the icon object is
  // hidden.
  if (icon < 0) icon = ItemIcon(id);
  tvObj_Show(kBundleIcon, icon >= 0 ? 1.0f : 0.0f);
  tvObj_SetImage(kBundleIcon, icon >= 0 ? icon : tvTex_FindByName(kDefaultIcon));
  const int32_t image = Texture(row->slideInImage);
  tvObj_SetImage(kBundleImage, image >= 0 ? image : tvTex_FindByName(kDefaultImage));
  SizeObjectToTexture(kBundleImage, 1.0f);
  SetF(w, kBundlePulseDuration, kBundlePulsePeriod);
  SetF(w, kBundlePulse, 0.0f);
}

// The offer's end (INT64_MAX: none), with the time stamp of its active entry.
int64_t BundleEnd(const int32_t* w, const BundleRow& row) {
  const int32_t slot = w[kBundleSlot];
  // The slot was found on enter and the list may have changed since, so both the range and the
  // bundle id are checked again before the entry's time stamp is used.
  const bool listed = slot >= 0 && slot < std::min(tvClientData.activeBundleCount, kMaxActiveBundles) &&
                      tvClientData.ActiveBundles[slot].bundleId == w[kBundleId];
  return BundleOfferEnd(row, listed ? tvClientData.ActiveBundles[slot].bundleTimeStamp : 0);
}

void BundleRing(int32_t* w) {
  const float phase = GetTimeInCycle(F(w, kBundleRing), kRingPeriod);
  SetF(w, kBundleRing, phase);
  const float b = phase / 4.0f;
  // In the first half of the cycle the arc starts at 180 degrees and grows; in the second its
  // start moves on while its end stays at 540, so it shrinks away. At phase 2, b is 0.5: start
  // 180, length 180. At phase 6, b is 1.5: start 360, length 180.
  const float start = b < 1.0f ? 180.0f : 180.0f + (b - 1.0f) * 360.0f;
  const float length = b < 1.0f ? b * 360.0f : (2.0f - b) * 360.0f;
  BuildDashedArcMesh(kBundleRingMesh, start, length, 11.25f, 1, 0.0f, 16.0f, 0xA0FFFFFFu, 0xA0FFFFFFu);
}

void BundleUpdate(int32_t* w) {
  const BundleRow* row = Bundle(w[kBundleId]);
  if (!row) {
    HidePanel(kBundleOfferPanel);
    return;
  }
  // The click is handled before the time left is looked at, so one made in the frame the offer
  // ends still opens the bundle screen.
  if (Clicked(kBundleButton)) {
    HidePanel(kBundleOfferPanel);
    // The bundle id and the interlude's next screen are written before the interlude is requested,
    // so both are in place when it runs.
    SetWord(kBundleScreen, kBundleScreenIdWord, w[kBundleId]);
    SetWord(kInterludeId, kInterludeNextWord, kBundleScreen);
    Request(kScreenHostId, kInterludeId);
  }
  BundleRing(w);
  const int64_t end = BundleEnd(w, *row);
  // An offer without an end keeps INT64_MAX, so no server time is subtracted from the marker.
  const int64_t left = end == INT64_MAX ? INT64_MAX : end - GetServerTime();
  if (left < 1) {
    HidePanel(kBundleOfferPanel);
    return;
  }
  // Clamped before narrowing: a larger 64-bit value could otherwise turn negative or small when
  // cast.
  const int32_t seconds = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
  // The text is formatted only when the whole second changes, not on every frame.
  if (seconds != w[kBundleLastLeft]) {
    w[kBundleLastLeft] = seconds;
    SetText(kBundleTime, FormatDurationText(seconds, 2));
  }
  // 3600 seconds still returns here; 3599 is the first value that pulses.
  if (seconds > 3599) return;
  // The last hour: the time pulses red and swells.
  const float pulse = GetTimeInCycle(F(w, kBundlePulse), F(w, kBundlePulseDuration));
  SetF(w, kBundlePulse, pulse);
  // The clamp keeps the colour step below within one byte, even if the curve overshoots 0 to 1.
  const float e = std::clamp(tvObj_EvalAnim(kCurvePulse, pulse / kBundlePulsePeriod), 0.0f, 1.0f);
  // The value goes into the red byte over opaque black: e = 0.5 gives 127, so 0xFF7F0000, and a
  // scale of 1.0625. At e = 1 the text is full red at 1.125.
  SetTextColour(kBundleTime, 0xFF000000u | (static_cast<uint32_t>(e * 255.0f) << 16));
  tvObj_SetTransform(kBundleTimeScale, 0, 0, 0, 1.0f + e / 8.0f, 1.0f + e / 8.0f, 1.0f, 80.0f, 0.0f, 0.0f);
}

// Each root here is also the root of the panel named beside it, so showing and hiding the content
// shows and hides the whole panel.
constexpr SideContentRow kContents[] = {
    {kVideoOfferContent, "RunVideoOfferContent", kVideoOfferPanel, 27753, VideoOfferEnter, VideoOfferUpdate},
    {kEventsContent, "RunEventsContent", kEventsPanel, 27766, EventsEnter, EventsUpdate},
    {kBuyBackContent, "RunBuyBackContent", kBuyBackPanel, 27707, BuyBackEnter, BuyBackUpdate},
    {kBundleOfferContent, "RunBundleOfferContent", kBundleOfferPanel, 27723, BundleEnter, BundleUpdate},
};

void RunSideContent(int32_t id, const void* params) {
  HandlerScope scope(id);
  const auto& row = *static_cast<const SideContentRow*>(params);
  int32_t* w = tvHandler_StateAtLeast(id, kPanelWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(row.root, 1.0f);
    row.enter(w);
  }
  if (HandlerPhase == kPhaseUpdate) row.update(w);
  // The exit comes after the panel has closed, so the root is hidden once the slide is over.
  if (HandlerPhase == kPhaseExit) tvObj_Show(row.root, 0.0f);
}
}  // namespace sidepanels

void SidePanels_Decls(std::vector<HandlerDecl>& out) {
  using namespace sidepanels;
  // The declaration keeps a pointer to the row, so the loop has to take it by reference; the
  // tables have static storage and outlive every handler. The size is in bytes: 64 words make 256.
  for (const SidePanelRow& row : kPanels) out.push_back({row.id, RunSidePanel, &row, sidepanels::kPanelWords * 4});
  for (const SideContentRow& row : kContents) out.push_back({row.id, RunSideContent, &row, sidepanels::kPanelWords * 4});
}
