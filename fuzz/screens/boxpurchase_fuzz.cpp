// Fuzzes the box pop-ups with raw Box, BoxType and Ball rows: the box purchase (1854) in
// either layout, purchasable or not, with any box id and wallet, its buy and information
// buttons pressed; then the won box (1867) on any slot of raw won-box records. A few frames
// each.
// Input: layout, buy flag, box id, slot, coins, gems, clicks, then up to four raw Box rows,
// a BoxType row's numbers and icon byte, two Ball rows' text ids and four won-box records.
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/shop/boxcontents.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>

namespace {
screenrig::Rig* g_rig = nullptr;

using testkit::Take;

void Press(int32_t button) { screenrig::Rig::SetWord(button, kBtnClicked, 1); }
void Release(int32_t button) { screenrig::Rig::SetWord(button, kBtnClicked, 0); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t layout = 0, buy = 0, clicks = 0, icon = 0;
  int32_t box = 0, slot = 0;
  int64_t coins = 0, gems = 0;
  if (!Take(data, size, layout) || !Take(data, size, buy) || !Take(data, size, box) || !Take(data, size, slot) ||
      !Take(data, size, coins) || !Take(data, size, gems) || !Take(data, size, clicks))
    return 0;
  tvBox_Reset();
  tvBoxes.boxes.rows.assign(1, BoxRow{});
  BoxRow row;
  while (tvBoxes.boxes.rows.size() < 5 && Take(data, size, row)) tvBoxes.boxes.rows.push_back(row);
  tvBoxes.boxes.count = static_cast<int32_t>(tvBoxes.boxes.rows.size());
  int32_t type[3] = {};  // id, unlock time, text id
  tvBoxes.boxTypes.rows.assign(2, BoxTypeRow{});
  tvBoxes.boxTypes.count = 2;
  if (Take(data, size, type) && Take(data, size, icon)) {
    BoxTypeRow& t = tvBoxes.boxTypes.rows[1];
    t.id = type[0];
    t.unlockTimeSeconds = type[1];
    t.textId = type[2];
    // A texture path, or a short or missing one: each must fall back to the wood chest.
    tvStr_Assign(&t.iconId, icon % 3 == 0 ? "tex/cache/icons/boxes/chestGold.tga" : icon % 3 == 1 ? "x" : "");
  }
  tvGameData.balls.rows.assign(3, BallRow{});
  tvGameData.balls.count = 3;
  for (int32_t b = 1; b < 3; ++b) {
    int32_t texts[2] = {};
    if (Take(data, size, texts)) tvGameData.balls.rows[b].textIdSingular = texts[0], tvGameData.balls.rows[b].textIdPlural = texts[1];
  }
  for (WonBoxSlot& s : tvUser.wonBoxes) {
    s = {};
    Take(data, size, s);
  }
  tvGlobalValue_Set(215, layout & 1 ? 1.0f : 0.0f);
  tvUser.coins = coins;
  tvUser.gems = gems;

  screenrig::Rig::SetWord(kBoxPurchaseId, boxpurchase::kBox, box);
  screenrig::Rig::SetWord(kBoxPurchaseId, boxpurchase::kBuyFlag, buy & 1);
  screenrig::Rig::SetWord(kBoxPurchaseId, boxpurchase::kInfoRow, static_cast<int8_t>(layout) >> 1);
  screenrig::Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, kBoxPurchaseId);
  g_rig->Frames(3);
  if (clicks & 1) Press(boxpurchase::kBuyButton);
  for (int32_t i = 0; i < 5; ++i)
    if (clicks & (2 << i)) Press(boxpurchase::kInfoButtons[i]);
  g_rig->Frames(2);
  Release(boxpurchase::kBuyButton);
  for (int32_t button : boxpurchase::kInfoButtons) Release(button);

  screenrig::Rig::SetWord(kWonBoxPopupId, wonboxpopup::kSlot, slot);
  screenrig::Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, kWonBoxPopupId);
  g_rig->Frames(3);
  Press(clicks & 64 ? wonboxpopup::kCollectButton : wonboxpopup::kUnlockButton);
  g_rig->Frames(2);
  Release(wonboxpopup::kCollectButton);
  Release(wonboxpopup::kUnlockButton);
  screenrig::Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  g_rig->Frames(2);
  tvStr_Free(&tvBoxes.boxTypes.rows[1].iconId);
  tvBox_Reset();
  tvGameData.balls = {};
  tvBackend_Reset();
  return 0;
}
