// The home screen's update pass: free box, pin chest, league badge, tab badges, the offer
// banner, the bounces and the ball stand's drop-in.
#include "screens/home/home.h"

#include "engine/log.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/motion.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/leaderboards.h"
#include "net/backend/startup.h"
#include "net/backend/wallet.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace homechests {
using namespace homeblock;

// Indices into a button's state block. A caller that reads the touch word must ask Block for at
// least 38 words, while the click word needs only 7.
constexpr int32_t kButtonEnabledWord = 2, kButtonWaitingWord = 3, kButtonClickedWord = 6, kButtonTouchWord = 37;

// League badge.
constexpr int32_t kLeagueWidget = 7634, kRankBadge = 7639, kRankBadgeIcon = 7640, kRankUp = 7641, kRankDown = 7642;
constexpr int32_t kWonBoxWobbleWord = 15;  // 1121: nine values, as tvObj_SetTransform takes them
constexpr int32_t kLeaderboardPoller = 888;

// Free box.
constexpr int32_t kFreeBoxButton = 7686, kFreeBoxTitle = 7701, kFreeBoxTime = 7702, kFreeBoxReady = 7703;
constexpr int32_t kFreeBoxPlain = 7704, kFreeBoxPlainBase = 7689, kFreeBoxGolden = 7715, kFreeBoxGoldenBase = 7693;
constexpr int32_t kFreeBoxFirst = 7711, kFreeBoxFirstLight = 7713, kFreeBoxFirstIcon = 7712;
constexpr int32_t kFreeBoxSecond = 7706, kFreeBoxSecondLight = 7708, kFreeBoxSecondIcon = 7707;
constexpr int32_t kFreeBoxGoldenLight = 7719, kFreeBoxGoldenIcon = 7718;
// The kind that CollectBox puts in word 10 of kBoxOpening, one value for each of the two boxes
// collected here.
constexpr int32_t kFreeBoxKind = 84, kPinChestKind = 70;

// Pin chest.
constexpr int32_t kPinButton = 7646, kPinTitle = 7653, kPinTime = 7654, kPinBar = 7656, kPinIcon = 7658;
constexpr int32_t kPinLight = 7659, kPinBarFrame = 7661, kPinTrack = 7663, kPinFill = 7665, kPinFillClip = 7666;
constexpr int32_t kPinCount = 7670, kPinHint = 7673, kPinHintText = 7684;

// Box collection: the wallet poller's notification word, the opening pop-up and its kind;
// the purchase result is cleared so that the pop-up does not take it for a purchase.
constexpr int32_t kWalletNotificationWord = 103;
constexpr int32_t kBoxOpening = 1809, kBoxOpeningPopup = 1810, kGoldenShotPopup = 1878;

constexpr int32_t kPackNotice = 33590;

// Tab badges: the panels' shown word, their tween state, the bundle of 1730.
constexpr int32_t kBadgeWord = kBarShown, kTweenStateWord = kBarTween + 1, kOfferBundleWord = 10;
constexpr int32_t kOfferGames = 4;
// An active bundle whose time stamp is below this counts as having no stamp when PickBanner looks
// for the entry that stands for a custom bundle list.
constexpr int32_t kUnstampedBelow = 1001;

// Ball stand.
constexpr int32_t kStand = 7741, kStandBase = 7397;

constexpr int32_t kDurationParts = 2;
constexpr float kHintSeconds = 0.25f;
// Both are seconds on the same position word: it runs between 0 and 0.75, and the drop-out window
// covers only the lower 0.5 of that.
constexpr float kDropInTop = 0.75f, kDropOutSeconds = 0.5f;
constexpr int32_t kCurveHint = 36, kCurveBounce = 60, kCurveDropIn = 66, kCurveDropInScale = 44, kCurveDropOut = 42;
constexpr int32_t kTakeOffSound = 100, kTakeOffSoundB = 101;  // sound bank slots "swoosh00", "swoosh01"

// The second argument is a count, so a caller passes its highest index plus one. The result is
// tested for null before use.
int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
// NaN becomes 0 and the rest is clamped before the cast, because converting an out-of-range float
// to an integer is undefined. 2147483520 is the largest float below 2^31; INT32_MAX itself would
// round up to 2^31 and overflow. Fractions are cut toward zero.
int32_t GlobalInt(int32_t id) {
  const float v = Global(id);
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, static_cast<float>(INT32_MIN), 2147483520.0f));
}

// A game text with its conversions filled; a text whose conversions do not match shows as it stands.
template <class... A>
void SetFormattedText(int32_t object, int32_t text, A... args) {
  char line[512];
  tvStr_Format(line, tvGameText(text), args...);
  tvObj_SetText(object, line, 0);
}
void SetLayerOn(int32_t object, bool on) { tvObj_SetLayerE(object, 0, on ? 1.0f : 0.0f); }
void Show(int32_t object, bool on) { tvObj_Show(object, on ? 1.0f : 0.0f); }


// ---- 2. League rank badge ----
void LeagueBadge(int32_t* home) {
  const auto* board = reinterpret_cast<const LeaderboardPollState*>(
      Block(kLeaderboardPoller, static_cast<int32_t>(sizeof(LeaderboardPollState) / 4)));
  // Without a loaded board the ranks and the badge stay as the last pass left them.
  if (!board || board->leagueIntervalEnds <= 0) return;
  home[kHomeRankNow] = board->ownRank[0];
  // A lower rank number is better, so last visit minus now is positive after a climb: from 12 to 9
  // gives 3 and shows the up arrow, from 9 to 12 gives -3 and the down arrow. A last rank below 1
  // means there is nothing to compare with and counts as no change.
  home[kHomeRankChange] =
      home[kHomeRankLastVisit] < 1 ? 0 : SaturateInt32(int64_t{home[kHomeRankLastVisit]} - home[kHomeRankNow]);
  const int32_t change = home[kHomeRankChange];
  Show(kRankBadge, change != 0);
  Show(kRankUp, change >= 1);
  Show(kRankDown, change < 0);
  if (change == 0) return;
  // The badge icon borrows the nine transform values kept in the won boxes' block, so both move in
  // step. If that block is not there the badge still shows, just without the motion.
  const int32_t* wobble = Block(kWonBoxStateId, kWonBoxWobbleWord + 9);
  if (!wobble) return;
  float t[9];
  for (int32_t i = 0; i < 9; ++i) t[i] = F(wobble, kWonBoxWobbleWord + i);
  tvObj_SetTransform(kRankBadgeIcon, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
}

// ---- 4. Free box ----
// A collect call whose reply the wallet poller applies, and the box-opening pop-up.
void CollectBox(const char* method, int32_t kind, int32_t notification) {
  // Without its call the box opening would show the last reply's rewards: the box waits
  // for another tap.
  const int32_t call = SendServiceCall("User", method, 0, 1);
  // The order matters: nothing below may run unless the call is queued. The call is then
  // registered for its reply, the old purchase result is cleared and the opening kind is set, so
  // all of it is in place in the same pass that requests the pop-up.
  if (!tvBackend_CallQueued(call)) {
    tvLog_Printf("home: %s not queued; the box stays", method);
    return;
  }
  SetWalletReplyCall(call);
  SetWord(kPurchaseStateId, kPurchaseResultWord, -1);
  SetWord(kBoxOpening, 10, kind);
  SetWord(kPopupContainerStateId, kHostRequestedPanel, kBoxOpeningPopup);
  SetWord(kWalletReplyId, kWalletNotificationWord, notification);
}

void FreeBox(int32_t* home) {
  const int32_t stamp = tvUser.freeBoxTimestamp;
  // A stamp of 0 leaves the widgets alone and also ignores taps, since the click is only read at
  // the end.
  if (stamp == 0) return;
  const int64_t elapsed = int64_t{GetServerTime()} - stamp;
  const int64_t period = GlobalInt(19);
  int32_t state = 0;
  // The state is the number of boxes waiting, at most 2. The double period is tested first because
  // it also satisfies the single one. With a period of 100 s, 99 s elapsed gives 0, 100 to 199
  // gives 1, and 200 or more gives 2. A server time behind the stamp gives a negative elapsed time
  // and so state 0.
  if (elapsed >= 2 * period) {
    state = 2;
  } else if (elapsed >= period) {
    state = 1;
  } else {
    // The countdown text is written on every pass in state 0, while the rest of the button is
    // redrawn only when the state changes.
    SetFormattedText(kFreeBoxTime, 706, FormatDurationText(SaturateInt32(period - elapsed), kDurationParts));
  }
  const bool golden = tvUser.freeChestsSinceGoldenShot >= GlobalInt(143);
  const bool setUp = home[kHomeSetUpReached] != 0;
  int32_t* button = Block(kFreeBoxButton, kButtonClickedWord + 1);
  if (golden && Global(151) != 1 && setUp && button) {
    if (state == 0) {
      button[kButtonWaitingWord] = 1;
    } else if (button[kButtonEnabledWord] == 0 || button[kButtonWaitingWord] == 0) {
      button[kButtonEnabledWord] = 0;
    }
  }
  // The golden look needs more than the count of free boxes: global 150 must be above 0 and the
  // home screen's set-up flag raised. It decides both the drawing and what a tap does.
  const bool goldenLook = golden && Global(150) > 0 && setUp;
  // kHomeBoxState holds the state drawn last, so the widgets are touched only on a change. Bounces
  // reads the same word later in the frame.
  if (state != home[kHomeBoxState]) {
    home[kHomeBoxState] = state;
    auto waiting = [button](bool on) {
      if (button) button[kButtonWaitingWord] = on ? 1 : 0;
    };
    if (goldenLook) {
      waiting(state == 0);
      SetLayerOn(kFreeBoxGoldenLight, state != 0);
      tvObj_SetText(kFreeBoxTitle, tvGameText(1426), 0);
      tvObj_CopyTextColours(kFreeBoxTitle, 230);
      Show(kFreeBoxReady, state >= 1);
      Show(kFreeBoxTime, state == 0);
      Show(kFreeBoxGolden, true);
      Show(kFreeBoxGoldenBase, true);
      Show(kFreeBoxPlain, false);
      Show(kFreeBoxPlainBase, false);
    } else {
      if (state == 0) {
        Show(kFreeBoxFirst, false);
        Show(kFreeBoxSecond, false);
        SetLayerOn(kFreeBoxFirstLight, false);
        SetLayerOn(kFreeBoxSecondLight, false);
        Show(kFreeBoxReady, false);
        Show(kFreeBoxTime, true);
        waiting(true);
        tvObj_SetText(kFreeBoxTitle, tvGameText(701), 0);
      } else {
        waiting(false);
        Show(kFreeBoxFirst, true);
        Show(kFreeBoxSecond, state == 2);
        SetLayerOn(kFreeBoxFirstLight, true);
        SetLayerOn(kFreeBoxSecondLight, state == 2);
        Show(kFreeBoxReady, false);
        Show(kFreeBoxTime, true);
        tvObj_SetText(kFreeBoxTitle, tvGameText(701), 0);
        tvObj_CopyTextColours(kFreeBoxTitle, 220);
        // The time label doubles as the ready text. The countdown writes to it only in state 0, so
        // text 702 stays until the state falls back.
        tvObj_SetText(kFreeBoxTime, tvGameText(702), 0);
      }
      Show(kFreeBoxGolden, false);
      Show(kFreeBoxGoldenBase, false);
      Show(kFreeBoxPlain, true);
      Show(kFreeBoxPlainBase, true);
    }
  }
  if (!button || button[kButtonClickedWord] == 0) return;
  // In the golden look a tap never collects a box: with one waiting it asks for the golden-shot
  // hole, and with none it opens the golden-shot pop-up, but only when global 151 is exactly 1.
  if (goldenLook) {
    if (state >= 1)
      RequestGoldenShotHole(0, 1);
    else if (Global(151) == 1)
      SetWord(kPopupContainerStateId, kHostRequestedPanel, kGoldenShotPopup);
  } else if (state >= 1) {
    // Only one box was waiting: the poller says so with its notification kind.
    CollectBox("CollectFreeBox", kFreeBoxKind, elapsed < 2 * period ? 2 : 0);
  }
}

// ---- 5. Pin chest ----
void PinChest(int32_t* home) {
  const int32_t needed = GlobalInt(27);
  const int32_t pins = tvUser.pinCount;
  const int32_t now = GetServerTime();
  const bool available = now >= tvUser.pinChestAvailableAt;
  const bool enough = pins >= needed;
  if (!available)
    SetFormattedText(kPinTime, 706,
                     FormatDurationText(SaturateInt32(int64_t{tvUser.pinChestAvailableAt} - now), kDurationParts));
  int32_t* button = Block(kPinButton, kButtonTouchWord + 1);
  // Clicks count only once the chest's time has come. Before that a tap neither collects nor opens
  // the hint.
  if (available && button) {
    if (button[kButtonClickedWord] != 0) {
      if (enough) {
        CollectBox("CollectPinChest", kPinChestKind, 0);
      } else {
        // With 7 pins of 10 needed the hint is given 3 and 10. Its position goes back to 0 so that
        // each tap plays the opening from the start.
        SetFormattedText(kPinHintText, 100, SaturateInt32(int64_t{needed} - pins), needed);
        SetF(home, kHomePinHintPosition, 0.0f);
        home[kHomePinHintWanted] = 1;
      }
    } else if (tvTouch.began != 0 && button[kButtonTouchWord] == 0) {
      // A new touch that the button has not registered as its own closes the hint.
      home[kHomePinHintWanted] = 0;
    }
  }
  const float hintGoal = home[kHomePinHintWanted] ? kHintSeconds : 0.0f;
  // The position is in seconds and moves toward 0.25 or 0, so a hint dismissed halfway shrinks
  // from where it is instead of jumping.
  const float hint = StepToward(F(home, kHomePinHintPosition), hintGoal);
  SetF(home, kHomePinHintPosition, hint);
  TimeWindow* hw = Window(home, kHomePinHintWindow);
  if (tvTween_UpdateWindow(hw, hint, 0.0f, kHintSeconds)) {
    const float s = tvObj_EvalAnim(kCurveHint, hw->progress);
    tvObj_SetScale(kPinHint, s, s, 1.0f);
  }

  const int32_t flag = available ? 1 : 0;
  // Everything below is drawn only when the pin count or the availability differs from what was
  // last shown. The tap and hint code has to stay above this return, since it must run on every
  // pass.
  if (pins == home[kHomePinsShown] && flag == home[kHomePinFlagShown]) return;
  home[kHomePinsShown] = pins;
  home[kHomePinFlagShown] = flag;
  // A need of 0 or less is always met: a full bar.
  const float part = needed <= 0 ? 1.0f : std::clamp(static_cast<float>(pins) / static_cast<float>(needed), 0.0f, 1.0f);
  // The fill is measured from the track, so 7 pins of 10 give 0.7 of the track's width, and
  // surplus pins stop at the full width.
  tvPlace_SetWidth(kPinFill, part * tvPlace_Width(kPinTrack));
  SetWord(kPinFillClip, 2, 1);
  if (available) {
    tvObj_SetText(kPinTitle, tvGameText(enough ? 86 : 704), 0);
    // Waiting follows the time alone, not the pin count, because a tap with too few pins still has
    // a job: it shows the hint.
    if (button) button[kButtonWaitingWord] = 0;
    Show(kPinTime, false);
    char line[256];
    tvStr_Format(line, "%i/%i %s", pins, needed, tvGameText(703));
    tvObj_SetText(kPinCount, line, 0);
    Show(kPinCount, true);
  } else {
    if (button) button[kButtonWaitingWord] = 1;
    tvObj_SetText(kPinTitle, tvGameText(705), 0);
    Show(kPinTime, true);
    Show(kPinCount, false);
  }
  Show(kPinBar, available);
  Show(kPinBarFrame, available);
  SetLayerOn(kPinLight, available);
}

// ---- 9. Offer banner ----
const BundleRow* BundleRowOf(int32_t id) {
  // Id 0 is not a bundle, so valid ids run from 1 to count - 1. Null stands for no row, and
  // callers skip such entries.
  return id >= 1 && id < tvPayments.bundles.count ? tvPayments.bundles.Get(id) : nullptr;
}
// The earlier of the row's window end (when set) and the stamp + the row's duration (when
// set); INT64_MAX when neither bounds it.

void PickBanner(int32_t* home, int32_t bundles, int32_t now) {
  const ClientData& c = tvClientData;
  // The last banner is remembered before the words are cleared, for the group rule in the loop. An
  // empty banner counts as no previous bundle, which turns the rule off.
  const int32_t previous = home[kHomeBannerEmpty] ? 0 : home[kHomeBannerBundle];
  const BundleRow* previousRow = BundleRowOf(previous);
  const int32_t previousGroup = previousRow ? previousRow->group : 0;
  // The slot starts out empty, so every early return and a search that finds nothing leave no
  // banner.
  home[kHomeBannerEmpty] = 1;
  home[kHomeBannerBundle] = 0;
  home[kHomeBannerEnd] = 0;
  const int32_t index = home[kHomeBannerIndex];
  if (index < 0 || index >= bundles) return;  // the buy-back slot
  // The search starts at the current slot and wraps, so an unusable entry passes its turn to the
  // next one: with 3 bundles and index 2 the order is 2, 0, 1.
  for (int32_t k = 0; k < bundles; ++k) {
    const ActiveBundle& a = c.ActiveBundles[(index + k) % bundles];
    const BundleRow* row = BundleRowOf(a.bundleId);
    if (!row) continue;
    // Bundles of one group do not take turns with each other. If the last banner was bundle 5 of
    // group 3, another bundle of group 3 is passed over, while bundle 5 itself or a bundle of a
    // different group may follow.
    if (previousGroup != 0 && row->group == previousGroup && a.bundleId != previous) continue;
    const int64_t end = BundleOfferEnd(*row, a.bundleTimeStamp);
    if (end <= now) continue;
    int32_t shown = a.bundleId;
    const CustomBundleList& multi = tvCustomBundles;
    // A bundle from the custom list's group is replaced by the first active one of that group
    // without a real time stamp. If there is none, the bundle picked stays.
    if (multi.count > 0 && multi.group != 0 && row->group == multi.group) {
      for (int32_t j = 0; j < bundles; ++j) {
        const ActiveBundle& m = c.ActiveBundles[j];
        const BundleRow* mr = BundleRowOf(m.bundleId);
        if (mr && mr->group == multi.group && m.bundleTimeStamp < kUnstampedBelow) {
          shown = m.bundleId;
          break;
        }
      }
    }
    home[kHomeBannerEmpty] = 0;
    home[kHomeBannerBundle] = shown;
    // The word is 32 bits wide, so an offer without an end (INT64_MAX) is stored as INT32_MAX and
    // outlasts the comparison with the current time.
    home[kHomeBannerEnd] = static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
    return;
  }
}

// The argument is the state id of a side panel, here the bundle offer's or the buy-back's.
bool TabOpen(int32_t tab) { return Word(tab, kTweenStateWord) > 0; }

void OfferBanner(int32_t* home) {
  // The count is kept within the array, because PickBanner indexes ActiveBundles with it.
  const int32_t bundles = std::clamp(tvClientData.activeBundleCount, 0, kMaxActiveBundles);
  const bool buyBack = tvUser.buyBackTour != 0;
  // The buy-back offer takes one slot after the bundles: with 3 bundles, slots 0 to 2 are theirs
  // and slot 3 is the buy-back.
  const int32_t slots = bundles + (buyBack ? 1 : 0);
  if (slots < 1) return;
  const int32_t now = GetServerTime();
  const float period = F(home, kHomeBannerPeriod);
  float clock = F(home, kHomeBannerClock) + tvTween_ElapsedTime();
  if (clock > period) {
    clock = 0.0f;
    const int32_t index = home[kHomeBannerIndex];
    // An index left out of range by a list that has since shrunk starts again at 0. The index
    // moves before PickBanner reads it.
    home[kHomeBannerIndex] = index >= 0 && index < slots ? (index + 1) % slots : 0;
    PickBanner(home, bundles, now);
  }
  const bool shown = home[kHomeBannerEmpty] == 0 && home[kHomeBannerBundle] > 0;
  // An offer can run out in the middle of its turn, so the end is checked on every pass and not
  // only when the banner changes.
  if (shown && home[kHomeBannerEnd] <= now) {
    home[kHomeBannerEmpty] = 1;
    home[kHomeBannerBundle] = 0;
    clock = period;  // moves on in the next frame
  }
  SetF(home, kHomeBannerClock, clock);

  const int32_t bundle = home[kHomeBannerEmpty] ? 0 : home[kHomeBannerBundle];
  const bool offerOpen = TabOpen(kBundleOfferPanel), buyBackOpen = TabOpen(kBuyBackPanel);
  // Below four games played a bundle is never offered, and the other branch runs as if the slot
  // held none.
  if (bundle > 0 && tvUser.stats.totalGames >= kOfferGames) {
    // A panel's bundle is changed only while both panels are closed, so its contents never switch
    // in view. If the panel is open on bundle 12 and the banner moves to 15, this pass lowers the
    // shown word; once the panel has closed, a later pass writes 15 and raises it again.
    if (!offerOpen && !buyBackOpen) {
      SetWord(kBundleOfferContent, kOfferBundleWord, bundle);
      SetWord(kBundleOfferPanel, kBadgeWord, 1);
    } else if (offerOpen && Word(kBundleOfferContent, kOfferBundleWord) != bundle) {
      SetWord(kBundleOfferPanel, kBadgeWord, 0);
    }
    SetWord(kBuyBackPanel, kBadgeWord, 0);
  } else {
    SetWord(kBundleOfferPanel, kBadgeWord, 0);
    // The buy-back panel waits in the same way until the bundle panel has closed, so the two are
    // not open together.
    if (!offerOpen) SetWord(kBuyBackPanel, kBadgeWord, buyBack ? 1 : 0);
  }
}

// ---- 10. Bounces ----
void Bounce(int32_t* home, int32_t window, float start, bool on, int32_t icon, float k) {
  TimeWindow* w = Window(home, window);
  // The window is updated before the icon is tested, so it keeps up with the clock even while no
  // icon is visible. When the bounce is off it is fed 0, which lies before its start and brings
  // the icon to rest.
  if (!tvTween_UpdateWindow(w, on ? F(home, kHomeBounceClock) : 0.0f, start, 1.0f) || icon == 0) return;
  const float v = tvObj_EvalAnim(kCurveBounce, w->progress);
  // At a curve value of 1, s is 1.125: one axis grows to 1.125 and the other shrinks to about
  // 0.889, which keeps the area the same. With k at 48 the offset is then -48, and it is capped at
  // 0 where the curve dips below zero.
  const float s = 1.0f + 0.125f * v;
  tvObj_SetTransform(icon, 0, 0, 0, 1.0f / s, s, 1.0f, 0, std::min(0.0f, -k * v), 0);
}

void Bounces(int32_t* home) {
  SetF(home, kHomeBounceClock, GetTimeInCycle(F(home, kHomeBounceClock), F(home, kHomeBouncePeriod)));
  const int32_t state = home[kHomeBoxState];
  // The first icon belongs to whichever look is visible, plain or golden; 0 means neither, and
  // Bounce then moves nothing.
  const int32_t firstIcon = tvObj_IsVisible(kFreeBoxPlain) != 0.0f    ? kFreeBoxFirstIcon
                            : tvObj_IsVisible(kFreeBoxGolden) != 0.0f ? kFreeBoxGoldenIcon
                                                                    : 0;
  // The three windows start at 1, 1.125 and 1.5 s on one shared clock, so the icons hop one after
  // another.
  Bounce(home, kHomeBounceWindowA, 1.0f, state >= 1, firstIcon, 48.0f);
  Bounce(home, kHomeBounceWindowB, 1.125f, state == 2, kFreeBoxSecondIcon, 32.0f);
  const bool pinsReady = tvUser.pinCount >= GlobalInt(27);
  Bounce(home, kHomeBounceWindowC, 1.5f, pinsReady, kPinIcon, 64.0f);
}

// ---- 11. Ball stand ----
void PlaceStand(float y, float rotationX, float baseScale, float z) {
  tvObj_SetPosY(kStand, y);
  tvObj_SetRotX(kStand, rotationX);
  tvObj_SetScale(kStandBase, baseScale, baseScale, baseScale);
  // The stand's scale is tied to its base at 200 to 1: a base scale of 0.5 gives 100.
  const float s = 200.0f * baseScale;
  tvObj_SetScale(kStand, s, s, s);
  tvObj_SetPosZ(kStand, z);
  tvObj_SetPosZ(kStandBase, z);
}

void DropIn(int32_t* home) {
  const bool in = home[kHomeDropIn] != 0;
  // One position serves both directions, so reversing in the middle carries on from the current
  // place. Each direction has its own window and curves.
  const float position = StepToward(F(home, kHomeDropInPosition), in ? kDropInTop : 0.0f);
  SetF(home, kHomeDropInPosition, position);
  if (in) {
    TimeWindow* w = Window(home, kHomeDropInWindow);
    if (tvTween_UpdateWindow(w, position, 0.0f, kDropInTop)) {
      const float p = w->progress;
      PlaceStand(Lerp(tvObj_EvalAnim(kCurveDropIn, p), -1000.0f, 0.0f), Lerp(p, -900.0f, -35.0f),
                 tvObj_EvalAnim(kCurveDropInScale, p), (1.0f - p) * 4000.0f);
    }
  } else {
    TimeWindow* w = Window(home, kHomeDropOutWindow);
    if (tvTween_UpdateWindow(w, position, 0.0f, kDropOutSeconds)) {
      // Progress falls from 1 to 0 as the stand leaves. At position 0.25 it is 0.5, which puts the
      // rotation at -467.5 and the depth at 2000.
      const float p = w->progress;
      PlaceStand(Lerp(tvObj_EvalAnim(kCurveDropOut, p), -1500.0f, 0.0f), Lerp(p, -900.0f, -35.0f), p,
                 (1.0f - p) * 4000.0f);
      // Because progress runs backwards here, 1 is the start of the departure, and that is when
      // the sounds play. Being inside the window's changed test keeps them from repeating on each
      // pass.
      if (p >= 1.0f) {
        tvSound_PlayEx(SoundBank_Get(kTakeOffSound), 0, 0.0f, 0.125f, 1.0f);
        tvSound_Play(SoundBank_Get(kTakeOffSoundB));
      }
    }
  }
  SetF(home, kHomeIdleClock, GetTimeInCycle(F(home, kHomeIdleClock), F(home, kHomeIdlePeriod)));
}

}  // namespace homechests

void HomeChests_Update(int32_t* home, int32_t part) {
  namespace hc = homechests;
  if (!home) return;
  if (part == 1) {
    UpdateTournamentCountdowns();
    ShowLeagueCountdown(hc::kLeagueWidget);
    hc::LeagueBadge(home);
    WatchBundleDownload();
    FollowPackDownload(&home[kHomeDownloadFailed]);
    // This has to come before part 2, where Bounces uses the box state and the visible look that
    // it sets.
    hc::FreeBox(home);
    hc::PinChest(home);
    // Clicking the notice clears the pop-up request and lowers the flag handed to
    // FollowPackDownload, so that a later failed download can be reported again.
    if (hc::Word(hc::kPackNotice, hc::kButtonClickedWord) != 0) {
      hc::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
      home[kHomeDownloadFailed] = 0;
    }
    return;
  }
  if (part != 2) return;
  // The clock runs only while the golden shot is unlocked, but its record is read either way and
  // may be null.
  if (GoldenShotUnlocked()) GoldenShotTimer();
  const GoldenShotTimerState* timer = GoldenShotTimerRecord();
  // The events badge needs all of these at once: phase 2, at least 51 coins, a free credit left,
  // and more games played than global 192.
  const bool badge = timer && timer->phase == 2 && tvUser.coins > 50 && tvUser.goldenShotFreePremiumCredits > 0 &&
                     hc::Global(192) < static_cast<float>(tvUser.stats.totalGames);
  hc::SetWord(kEventsPanel, hc::kBadgeWord, badge ? 1 : 0);
  hc::OfferBanner(home);
  hc::Bounces(home);
  hc::DropIn(home);
}

int64_t BundleOfferEnd(const BundleRow& row, int32_t stamp) {
  int64_t end = row.end > 0 ? int64_t{row.end} : INT64_MAX;
  // The sum is made in 64 bits so a late stamp cannot overflow. A window end of 2000 with stamp
  // 1000 and duration 500 gives 1500; with stamp 0 the duration is ignored and 2000 stands.
  if (row.displayDuration > 0 && stamp > 0) end = std::min(end, int64_t{stamp} + row.displayDuration);
  return end;
}

void HomeChests_Decls(std::vector<HandlerDecl>& out) {
  // Only the block's size is declared, with no functions for the state runtime to call. The clock
  // advances when HomeChests_Update or another caller runs GoldenShotTimer.
  out.push_back({kGoldenShotTimerId, nullptr, nullptr, sizeof(GoldenShotTimerState)});
}
