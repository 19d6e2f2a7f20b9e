// The box run: with "debug.box_run = 1" in the host settings (never in the shipped ones;
// read on the first step), once the home screen runs and the login's user data is read, it
// opens the box purchase of the sample's gem chest, purchasable, and logs "box run: purchase
// pop-up open" once its panel has opened, for a headless run's picture. Called once a frame
// by the front end's stand-in script.
#include "screens/shop/boxcontents.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "game/data/boxes.h"
#include "gui/ids.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "screens/account/account.h"

#include <cstdlib>

namespace boxrun {
constexpr int32_t kFramePanel = 1852, kSettleFrames = 60, kGiveUpFrames = 1200;

enum Phase : int32_t { kUnread, kOff, kWaitHome, kWaitOpen, kDone };
Phase g_phase = kUnread;
int32_t g_frames = 0;

bool Setting() {
  char text[16] = {};
  Plat_GetSetting("debug.box_run", text, sizeof text);
  return std::strtol(text, nullptr, 10) == 1;
}

// The first box priced in gems.
int32_t FindGemBox() {
  for (int32_t id = 1; id < tvBoxes.boxes.count; ++id)
    if (const BoxRow* box = tvBox_Row(id); box && box->priceHard >= 1) return id;
  return 0;
}

void Step() {
  ++g_frames;
  if (g_phase == kWaitHome) {
    const bool home = tvState_IsActive(popuplayer::kHomeScreen) && tvState_IsActive(kPopupContainerStateId) &&
                      tvUserPoll.callId == 0;
    if (!home) {
      g_frames = 0;
      return;
    }
    if (g_frames < kSettleFrames) return;
    const int32_t box = FindGemBox();
    int32_t* w = tvHandler_StateAtLeast(kBoxPurchaseId, boxpurchase::kWords);
    int32_t* layer = tvHandler_StateAtLeast(kPopupContainerStateId, kHostRequestedPanel + 1);
    if (box == 0 || !w || !layer) {
      tvLog_Printf("box run: no gem box or no pop-up blocks");
      g_phase = kDone;
      return;
    }
    w[boxpurchase::kBox] = box;
    w[boxpurchase::kBuyFlag] = 1;
    layer[kHostRequestedPanel] = kBoxPurchaseId;
    tvLog_Printf("box run: opening the purchase of box %d", box);
    g_phase = kWaitOpen;
    g_frames = 0;
    return;
  }
  if (g_phase == kWaitOpen) {
    if (tvState_IsActive(kBoxPurchaseId) && tvPanel_Transition(kFramePanel).state == kTweenOpen) {
      tvLog_Printf("box run: purchase pop-up open");
      g_phase = kDone;
    } else if (g_frames > kGiveUpFrames) {
      tvLog_Printf("box run: gave up waiting for the pop-up");
      g_phase = kDone;
    }
  }
}
}  // namespace boxrun

void BoxRun_Step() {
  using namespace boxrun;
  if (g_phase == kUnread) g_phase = Setting() ? kWaitHome : kOff;
  if (g_phase != kOff && g_phase != kDone) Step();
}
