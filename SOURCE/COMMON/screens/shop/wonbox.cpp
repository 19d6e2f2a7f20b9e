// 1867: one won-box slot's pop-up: what the box holds, its unlock time, the unlock (one box
// at a time) and the opening at once for gems, priced by the time left.
#include "screens/shop/boxcontents.h"

#include "engine/log.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/colouranim.h"
#include "game/data/meshbuild.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/wallet.h"
#include "screens/account/account.h"
#include "screens/shop/shopblock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace wonboxpopup {
namespace {
using namespace boxcontents;
using stateblock::F;
using stateblock::SetF;
constexpr int32_t kPanelHolder = 33478, kPanel = 33479, kBoxImage = 33532, kTourName = 33543, kTypeName = 33545,
                  kFooter = 33546, kUnlockTime = 33555;
constexpr int32_t kTimeIconSlot = 3;  // the inline icon of prototype image 85
constexpr int32_t kDurationParts = 2;
constexpr float kRingPeriod = 8.0f, kFooterInset = 100.0f;
constexpr int32_t kPurchaseState = 1540, kPurchaseResult = 3, kBoxOpening = 1809, kBoxOpeningBox = 10,
                  kBoxOpeningPopup = 1810;
constexpr int32_t kTutorial = 1088, kTutorialFinishedStage = 1094, kTutorialUnlockStage = 1092;
constexpr int32_t kUnlockReminderBase = 10, kCollectReminder = 1;
constexpr boxcontents::RarityLayout kRows = {33494, 33495, 33497, 33512, 33522, 33523, 33500, 33510, 33511,
                                             33524, 33529, 33528, 0, 0, 0, 0.0f, 0.0f};
constexpr struct {
  int32_t object, text;
} kFixedTexts[] = {{33496, 664}, {33499, 665}, {33554, 684}, {33574, 685}, {33562, 686}, {33565, 687}};

// Lowers the transition count of the container that holds the pop-up; callers that also want the
// slot emptied or marked must do that themselves.
void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }
bool Tutorial() { return tvUser.tutorialBoxStage > 0; }

// The shown slot, null when the slot number or its box is not valid.
WonBoxSlot* Shown(const int32_t* w) {
  // The slot word is checked before it indexes the four won boxes, and the box id before anyone
  // looks up its row. Refresh relies on this check when it dereferences the box.
  if (w[kSlot] < 0 || w[kSlot] >= 4) return nullptr;
  WonBoxSlot* s = &tvUser.wonBoxes[w[kSlot]];
  return CheckedBox(s->boxId) ? s : nullptr;
}
// A box id that is not valid counts as type 0, so the reminder ids built from it stay at their
// base.
int32_t TypeOf(int32_t boxId) {
  const BoxRow* box = CheckedBox(boxId);
  return box ? box->boxType : 0;
}

// Takes seconds left, not the finishing time. Refresh calls it once for the whole layout, and
// Update again at each new second, so the price shown falls in step with the one InstantCollect
// works out.
void PriceAndTime(int32_t left) {
  char line[256];
  std::snprintf(line, sizeof line, "%i%s", MapValueThroughGlobalCurve(left), GemIconMarkup());
  tvObj_SetText(kPriceText, line, 1);
  tvObj_SetText(kTimeText, FormatDurationText(left, kDurationParts), 1);
}

// Rebuilds all that depends on the slot or on which box is unlocking. It runs when the refresh
// word is set, on enter and whenever the unlocking slot changes, rather than on each update.
void Refresh(const int32_t* w, const WonBoxSlot& slot, int32_t now) {
  const BoxRow& box = *CheckedBox(slot.boxId);
  const BoxTypeRow* type = tvBox_TypeOf(slot.boxId);
  tvObj_SetText(kTourName, tvGameText(GetTourTextIdByTier(box.wageringTier)), 1);
  tvObj_SetText(kTypeName, type ? tvGameText(type->textId) : "", 1);
  for (const auto& t : kFixedTexts) stateblock::Text(t.object, t.text);
  char line[256];
  // A missing type row or a negative unlock time is shown as a duration of 0.
  std::snprintf(line, sizeof line, "%s %s", FormatDurationText(type ? std::max(type->unlockTimeSeconds, 0) : 0, kDurationParts),
                InlineIconText(kTimeIconSlot));
  tvObj_SetText(kUnlockTime, line, 1);
  PriceAndTime(tvBox_UnlockTimeLeft(slot.boxId, slot.unlockStartedAt, now));

  // The rarity rows decide the panel's height, so they are built before anything is placed. With a
  // height of 800 the holder goes to -400, which centres the panel, and the footer and collect
  // group go to 700.
  const float height = kBaseHeight + BuildRarityRows(kRows, box, DivisionBonusFactor()) + kBuyRoom;
  tvPlace_SetHeight(kPanel, height);
  tvPlace_SetY(kPanelHolder, -height / 2.0f);
  tvPlace_SetY(kFooter, height - kFooterInset);
  tvPlace_SetY(kCollectGroup, height - kFooterInset);
  ShowBoxIcon(kBoxImage, slot.boxId);

  // Three layouts come from one word: -1 shows the unlock button; this slot's own number shows the
  // collect group with the timer; another slot's number shows the collect group with the wait
  // notice, since only one box unlocks at a time.
  const bool unlocking = w[kUnlocking] != -1;
  shopblock::Show(kUnlockButton, !unlocking);
  shopblock::Show(kCollectGroup, unlocking);
  if (unlocking) {
    const bool mine = w[kUnlocking] == w[kSlot];
    shopblock::Show(kTimerGroup, mine);
    shopblock::Show(kWaitGroup, !mine);
  }
}

// The box id has to be passed to the opening screen before the slot is emptied, which is therefore
// the last step. Callers must read what they need from the slot before calling this.
void HandOver(WonBoxSlot& slot) {
  stateblock::SetWord(kPurchaseState, kPurchaseResult, -1);
  stateblock::SetWord(kBoxOpening, kBoxOpeningBox, slot.boxId);
  stateblock::RequestPopup(kBoxOpeningPopup);
  slot = {};
}

// The opening at once; true when it went out and the pop-up leaves.
bool InstantCollect(int32_t* w, WonBoxSlot& slot, int32_t left, bool unlockingOne) {
  // Priced again from the time left at the click, not taken from the text on the button.
  const int32_t price = MapValueThroughGlobalCurve(left);
  if (tvUser.gems < int64_t{price}) {
    // With a price of 30 and 12 gems the currency pop-up is told that 18 are missing. The
    // subtraction is done in 64 bits and capped, so it can't overflow the word.
    stateblock::SetWord(matchoptions::kCurrency, matchoptions::kMissing,
                        static_cast<int32_t>(std::min<int64_t>(int64_t{price} - tvUser.gems, INT32_MAX)));
    stateblock::SetWord(matchoptions::kCurrency, matchoptions::kGems, 1);
    stateblock::RequestPopup(matchoptions::kCurrency);
    return false;
  }
  // Call data that can't be set gives -1 in place of a call number. Nothing in the slot or the
  // wallet reply is touched until the call is known to be queued, so a failure leaves the box as
  // it was.
  const int32_t call = SetCallData("\"Id\":%i", slot.slotId) ? SendServiceCall("User", "InstantCollectWonBox", 1, 1) : -1;
  if (!tvBackend_CallQueued(call)) {
    tvLog_Printf("won box: instant collect of %d not queued; the box stays", slot.slotId);
    return false;
  }
  // Must come before HandOver, which empties the slot and with it the box type. A box of type 3
  // uses reminder 13, the same number Unlock stores for it.
  if (unlockingOne) ScheduleLocalNotification(kUnlockReminderBase + TypeOf(slot.boxId), 1);
  SetWalletReplyCall(call);
  // The price is tied to this call's reply, along with a coin charge of 0.
  SetWalletReplyCharge(call, price, 0);
  if (unlockingOne) stateblock::SetWord(kWalletReplyId, 103, kCollectReminder);
  HandOver(slot);
  w[kLeaving] = 1;
  tvState_RequestSwitch(0, kEmptyPopupId);
  if (unlockingOne && Tutorial()) {
    SendAnalyticsEvent(-3, "desc", "{\"stage\":20,\"complete\":false,\"order\":19.0}");
    tvState_RequestSwitch(kTutorial, 0);
  }
  return true;
}

// Starts the box's time. As with the instant collect, the slot changes only once the call is
// queued; the start time is then set locally from the server clock without waiting for the reply.
void Unlock(int32_t* w, WonBoxSlot& slot, int32_t now) {
  const int32_t call = SetCallData("\"Id\":%i", slot.slotId) ? SendServiceCall("User", "UnlockWonBox", 1, 1) : -1;
  if (!tvBackend_CallQueued(call)) {
    tvLog_Printf("won box: unlock of %d not queued; the box stays locked", slot.slotId);
    return;
  }
  slot.unlockStartedAt = now;
  w[kLeaving] = 1;
  SetWalletReplyCall(call);
  stateblock::SetWord(kWalletReplyId, 103, kUnlockReminderBase + TypeOf(slot.boxId));
  Close();
  tvState_RequestSwitch(0, kEmptyPopupId);
  if (Tutorial()) {
    SendAnalyticsEvent(-3, "desc", "{\"stage\":18,\"complete\":false,\"order\":17.0}");
    tvState_RequestSwitch(kTutorial, kTutorialUnlockStage);
  }
}

void Update(int32_t* w) {
  if (w[kLeaving] != 0) return;  // the emptied or unlocking slot is no longer this pop-up's
  const int32_t now = GetServerTime();
  // The server time is in whole seconds while updates come more often; this limits the text
  // changes to one per second.
  const bool newSecond = now != w[kLastSecond];
  w[kLastSecond] = now;
  const int32_t unlocking = WonBoxUnlockingSlot(now);
  // Enter sets the stored slot to -1, so a box that is already unlocking is noticed as a change on
  // the first update and causes a refresh.
  if (unlocking != w[kUnlocking]) {
    // Finished means that this very slot was unlocking and now none is. When another slot's box
    // finishes, the pop-up stays and only swaps its buttons.
    const bool finished = unlocking == -1 && w[kUnlocking] == w[kSlot];
    w[kUnlocking] = unlocking;
    if (finished) {
      stateblock::RequestPopup(0);
      tvState_RequestSwitch(0, kEmptyPopupId);
      if (Tutorial()) tvState_RequestSwitch(kTutorial, kTutorialFinishedStage);
      return;
    }
    w[kRefresh] = 1;
  }
  WonBoxSlot* slot = Shown(w);
  if (!slot) {  // a reply emptied the slot under the pop-up
    Close();
    return;
  }
  if (w[kRefresh] != 0) {
    w[kRefresh] = 0;
    Refresh(w, *slot, now);
  }
  if (stateblock::Clicked(kClose)) {
    Close();
    return;
  }
  if (w[kUnlocking] != -1) {
    const int32_t left = tvBox_UnlockTimeLeft(slot->boxId, slot->unlockStartedAt, now);
    const bool mine = w[kUnlocking] == w[kSlot];
    if (mine) {
      float phase = GetTimeInCycle(F(w, kRingPhase), kRingPeriod);
      // Between seconds the ring runs on smoothly; at each new second its phase snaps to the
      // nearest whole one, 3.4 to 3 or 3.6 to 4, so that it keeps step with the time text.
      if (newSecond) phase = std::floor(phase + 0.5f);
      SetF(w, kRingPhase, phase);
      const GuiObject* ring = tvGui_Object(kRingMesh);
      // Checked because the ring is built only into an object of mesh type. The division turns a
      // whole period of 8 into 2.
      if (ring && ring->type == kObjMesh) BuildCountdownRing(kRingMesh, phase / 4.0f);
      if (newSecond) PriceAndTime(left);
    }
    // Offered while any box is unlocking, also when it isn't this one; the last argument tells the
    // two cases apart, as only the unlocking box has a reminder to reschedule.
    if (stateblock::Clicked(kCollectButton)) InstantCollect(w, *slot, left, mine);
  } else if (stateblock::Clicked(kUnlockButton)) {
    Unlock(w, *slot, now);
  }
}
}  // namespace

// The opener must have written the slot word beforehand, as enter resets the other words but only
// reads that one. The last second starts at -1 so that the first update counts as a new second.
void WonBox(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    w[kUnlocking] = -1;
    w[kLastSecond] = -1;
    w[kRefresh] = 1;
    w[kLeaving] = 0;
    if (!Shown(w)) {
      tvLog_Printf("won box: slot %d holds no box of the Box table", w[kSlot]);
      Close();
    }
  } else if (phase == kPhaseUpdate) {
    Update(w);
  }
  tvState_RunChildren(id);
}
}  // namespace wonboxpopup
