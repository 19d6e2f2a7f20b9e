// The chest run: with "debug.chest_run = 1" in the host settings (never in the shipped ones;
// read on the first step). The chest's clan points are the tournament prize collection's
// to write: the run writes some, so that every reveal has something to show.
#include "screens/shop/chestrun.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/wallet.h"
#include "screens/account/account.h"

#include <cstdlib>

namespace chestrun {
constexpr int32_t kChestScreen = 1809, kChestLand = 1810, kChestClosed = 1811, kClubCards = 1818;
constexpr int32_t kChestWord = 10, kRewardsLeftWord = 15;
constexpr int32_t kPurchaseState = 1540, kPurchaseResultWord = 3;
constexpr int32_t kSettleFrames = 60, kGiveUpFrames = 1200, kTapEvery = 90, kClanPoints = 40;

enum Phase : int32_t { kUnread, kOff, kWaitHome, kWaitScreen, kTapping, kDone };
Phase g_phase = kUnread;
int32_t g_frames = 0, g_touch = 0;  // g_touch: 1 after a touch began, lifted the next frame
bool g_marked = false;

bool Setting() {
  char text[16] = {};
  Plat_GetSetting("debug.chest_run", text, sizeof text);
  return std::strtol(text, nullptr, 10) == 1;
}

// A tap at the canvas's middle: down this frame, up the next.
void Tap() {
  const int32_t x = static_cast<int32_t>(tvInput_FromCanvasX(tvSettings.canvasWidth * 0.5f));
  const int32_t y = static_cast<int32_t>(tvInput_FromCanvasY(tvSettings.canvasHeight * 0.5f));
  tvInput_RecordTouch(x, y, g_touch == 0 ? 0 : 2);
  g_touch = g_touch == 0 ? 1 : 0;
}

bool Open() {
  const WonBoxSlot* slot = nullptr;
  for (const WonBoxSlot& s : tvUser.wonBoxes)
    if (s.boxId > 0) {
      slot = &s;
      break;
    }
  if (!slot) {
    tvLog_Printf("chest run: the player has no won box");
    return false;
  }
  const int32_t call = SetCallData("\"Id\":%i", slot->slotId) ? SendServiceCall("User", "CollectWonBox", 1, 1) : -1;
  if (!tvBackend_CallQueued(call)) {
    tvLog_Printf("chest run: the collect was not queued");
    return false;
  }
  SetWalletReplyCall(call);
  stateblock::SetWord(kWalletReplyId, 3, kClanPoints);
  stateblock::SetWord(kPurchaseState, kPurchaseResultWord, -1);
  stateblock::SetWord(kChestScreen, kChestWord, slot->boxId);
  stateblock::RequestPopup(kChestLand);
  tvLog_Printf("chest run: opening won box %d (slot %d)", slot->boxId, slot->slotId);
  return true;
}

void Step() {
  ++g_frames;
  if (g_touch == 1) Tap();
  if (g_phase == kWaitHome) {
    const bool home = tvState_IsActive(popuplayer::kHomeScreen) && tvState_IsActive(kPopupContainerStateId) &&
                      tvUserPoll.callId == 0;
    if (!home) {
      g_frames = 0;
      return;
    }
    if (g_frames < kSettleFrames) return;
    g_phase = Open() ? kWaitScreen : kDone;
    g_frames = 0;
    return;
  }
  if (g_phase == kWaitScreen) {
    if (tvState_IsActive(kChestScreen)) {
      tvLog_Printf("chest run: chest screen open");
      g_phase = kTapping;
      g_frames = 0;
      // Without the chest's own states there is nothing to tap through.
      if (!tvHandler_StateAtLeast(kChestClosed, 1) || !tvHandler_StateAtLeast(kClubCards, 1)) {
        tvLog_Printf("chest run: the definition has no chest states past 1810; the run stops at the chest screen");
        g_phase = kDone;
      }
    } else if (g_frames > kGiveUpFrames) {
      tvLog_Printf("chest run: gave up waiting for the chest screen");
      g_phase = kDone;
    }
    return;
  }
  // Through the reveals: a tap now and then (the closed chest opens at once), until the
  // second club card shows; then no more taps, so that it stays for the picture.
  if (tvState_IsActive(kClubCards) && stateblock::Word(kChestScreen, kRewardsLeftWord) <= 1) {
    if (!g_marked) tvLog_Printf("chest run: second club card");
    g_marked = true;
    g_phase = kDone;
    return;
  }
  if (!tvState_IsActive(kChestScreen) || g_frames > kGiveUpFrames) {
    tvLog_Printf("chest run: the chest screen closed before the second club card");
    g_phase = kDone;
    return;
  }
  const bool closed = tvState_IsActive(kChestClosed);
  if (g_touch == 0 && (closed || g_frames % kTapEvery == 0)) Tap();
}
}  // namespace chestrun

void ChestRun_Step() {
  using namespace chestrun;
  if (g_phase == kUnread) g_phase = Setting() ? kWaitHome : kOff;
  if (g_phase != kOff && g_phase != kDone) Step();
  else if (g_touch == 1) Tap();
}
