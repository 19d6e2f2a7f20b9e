// Fuzzes the balls screen 1528 and the bag screen 1375 with outside data. Byte 0 picks the
// screen. Balls: a Ball table (4 bytes a row: enabled, pack size (signed), cost, tier and
// rarity) and an owned-ball list (3 bytes an entry: id, quantity as a signed pair) go
// through 1528's enter and 60 frames scrolling by the input; every shown cell holds a
// listed position and the list names no unknown or disabled row. Bags: client data words
// (usable bags, hint state, change note, selected bag) and a ClanDivisions text through
// 1375's enter and taps on the tabs; the selected bag stays within the usable bags and
// the lockers, and every SelectBag names one of them.
#include "engine/doc.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/panzoom.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/shop/bagselect.h"
#include "screens/shop/bagstrip.h"
#include "screens/shop/ballscreen.h"
#include "screens/shop/balllist.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
screenrig::Rig* g_rig = nullptr;
std::vector<OwnedBallList> g_owned;
constexpr int32_t kCard = 9835, kCardStride = 31, kCards = 28, kTab = 9761, kTabStride = 10;

bool Open(int32_t screen) {
  stateblock::RequestScreen(screen);
  for (int32_t i = 0; i < 60 && !g_rig->Active(screen); ++i) g_rig->Frame();
  return g_rig->Active(screen);
}

void Balls(const uint8_t* data, size_t size) {
  const size_t rows = std::min<size_t>(size / 2 / 4, 64) + 1;
  tvGameData.balls.rows.assign(rows, BallRow{});
  tvGameData.balls.count = static_cast<int32_t>(rows);
  size_t at = 0;
  for (size_t b = 1; b < rows; ++b, at += 4) {
    BallRow& r = tvGameData.balls.rows[b];
    r.enabled = data[at] & 1;
    r.ballPackQuantity = static_cast<int8_t>(data[at + 1]);
    r.costSoftCurrency = data[at + 2] & 3;
    r.wageringTier = data[at + 3] & 7;
    r.rarity = data[at + 3] >> 3;
  }
  g_owned.clear();
  for (; at + 3 <= size && g_owned.size() < 100; at += 3)
    g_owned.push_back({data[at], static_cast<int16_t>(data[at + 1] | (data[at + 2] << 8))});
  tvUser.ownedBalls = g_owned.data();
  tvUser.ownedBallCount = tvUser.ownedBallCapacity = static_cast<int32_t>(g_owned.size());
  if (!Open(kBallsScreenId)) __builtin_trap();
  auto* v = tvHandler_StateAtLeast(kBallsScrollView, 3 + sizeof(PanZoomState) / 4);
  for (int32_t frame = 0; frame < 60; ++frame) {
    if (v) {
      auto* pan = reinterpret_cast<PanZoomState*>(v + 3);
      const float y = -static_cast<float>(data[frame % size]) * 37.0f * static_cast<float>(frame % 7);
      *pan = SetScrollPosition(*pan, 0.0f, y, 0.0f);
    }
    g_rig->Frame();
    const size_t listed = tvBallList.balls.size();
    for (int32_t b : tvBallList.balls)
      if (b < 1 || static_cast<size_t>(b) >= rows || !tvGameData.balls.rows[static_cast<size_t>(b)].enabled)
        __builtin_trap();
    for (int32_t k = 0; k < kCards; ++k) {
      const int32_t cell = kCard + kCardStride * k;
      if (!g_rig->Shown(cell)) continue;
      const int32_t t = g_rig->Word(cell, 0);
      if (t < 0 || static_cast<size_t>(t) >= listed || kCards - 1 - t % kCards != k) __builtin_trap();
    }
  }
  stateblock::RequestScreen(1118);
  g_rig->Frames(3);
}

void Bags(const uint8_t* data, size_t size) {
  if (size < 5) return;
  tvClientData.MaxBagLoad = static_cast<int8_t>(data[0]);
  tvClientData.SCI = data[1] & 3;
  tvClientData.tFMB = static_cast<int8_t>(data[2]);
  tvUser.selectedLocker = data[3] % 5;  // the user data reader keeps it within the lockers
  tvServiceNotices.clanDisabled = data[4] & 1;
  const std::string divisions(reinterpret_cast<const char*>(data + 5), size - 5);
  if (tvDoc_LoadText(0, divisions.c_str()) == 1) LoadClanTables();
  tvDoc_Close(0);
  g_rig->ClearCalls();
  if (!Open(kBagSelectId)) __builtin_trap();
  if (tvClientData.tFMB > 5 || tvClientData.tFMB < -5) __builtin_trap();
  for (size_t i = 0; i < std::min<size_t>(size, 12); ++i) {
    const int32_t tab = kTab + kTabStride * (data[i] % 5) + 2;
    g_rig->SetWord(tab, kBtnClicked, 1);
    g_rig->Frame();
    g_rig->SetWord(tab, kBtnClicked, 0);
    g_rig->Frame();
    if (tvUser.selectedLocker < 0 || tvUser.selectedLocker >= 5) __builtin_trap();
  }
  for (const screenrig::Call& c : g_rig->CallsOf("User/SelectBag")) {
    const int32_t n = std::atoi(c.data.c_str() + c.data.find(':') + 1);
    if (n < 1 || n > BagStrip_OwnedBags()) __builtin_trap();
  }
  stateblock::RequestScreen(1118);
  g_rig->Frames(3);
  tvServiceNotices.clanDisabled = 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  if (data[0] & 1)
    Bags(data + 1, size - 1);
  else
    Balls(data + 1, size - 1);
  return 0;
}
