// Fuzzes the clan chat's message list: a history from the input (any kind, sender, text,
// hole, course, tour, stage and role ids, send times) laid out and run for 120 passes in
// each mode, with the input pressing a row's bubble, replay and info buttons and the
// menu's buttons. The layout must list only messages of known kinds from real senders,
// oldest first, stacked top-down with finite sizes, the divider on a listed item. Input: a
// flags byte (bit 0 the last-seen time late, bits 1-7 the pass of the presses), then
// messages split by '\n': a kind byte, a sender byte, a numbers byte, the text.
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "gui/button.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"
#include "screenrig/screenrig.h"
#include "screens/clan/chatpanel.h"
#include "testkit/engineinit.h"
#include "testkit/handlerpass.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
namespace cp = clanchatpanel;
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kPasses = 120;
constexpr const char* kSenders[] = {"user-000001", "member-000002", "member-000003", "12345", "member-000004", ""};

void Check() {
  const int32_t* w = tvHandler_StateAtLeast(kChatPanelId, cp::kPanelWords);
  const ClanChatState* c = ClanChat();
  if (!w || !c) __builtin_trap();
  const int32_t n = w[cp::kItemCount];
  if (n < 0 || n > cp::kMaxItems || n > c->entryCount) __builtin_trap();
  int32_t lastSlot = -1;
  float bottom = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t slot = w[cp::kItems + i];
    if (slot <= lastSlot || slot >= c->entryCount) __builtin_trap();
    const ClanChatEntry& e = c->entries[slot];
    if (cp::KindOf(e.mType) == cp::Kind::kSkipped || std::strlen(tvStr_Text(&e.id)) <= 5) __builtin_trap();
    const float top = std::bit_cast<float>(w[cp::kTops + i]), width = std::bit_cast<float>(w[cp::kWidths + i]),
                height = std::bit_cast<float>(w[cp::kHeights + i]);
    if (!(top >= bottom) || !std::isfinite(width) || !(width >= 530.0f) || !std::isfinite(height) || !(height > 0.0f))
      __builtin_trap();
    bottom = top + height;
    lastSlot = slot;
  }
  if (w[cp::kDividerItem] < -1 || w[cp::kDividerItem] >= std::max(n, 1)) __builtin_trap();
}

void Press(int32_t button) {
  if (int32_t* b = tvHandler_StateAtLeast(button, kBtnClicked + 1)) b[kBtnClicked] = 1;
}
void Release(int32_t button) {
  if (int32_t* b = tvHandler_StateAtLeast(button, kBtnClicked + 1)) b[kBtnClicked] = 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  Startup_SetUserId(kSenders[0]);
  tvUserClan.inClan = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  if (tvBackend.server.NumMessages > 32) tvBackend_OnRestart();  // the rig sends nothing out
  ClanChatState* c = ClanChat();
  if (!c) __builtin_trap();
  ClearClanChatList();
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t at = 0;
  int32_t n = 0;
  while (at < input.size() && n < kClanChatEntries) {
    size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(at, end - at);
    at = end + 1;
    if (line.size() < 3) continue;
    ClanChatEntry& e = c->entries[n++];
    const auto kind = static_cast<int8_t>(line[0]);
    const auto sender = static_cast<uint8_t>(line[1]), numbers = static_cast<uint8_t>(line[2]);
    const std::string text = line.substr(3);
    e.mType = kind % 11;
    tvStr_Assign(&e.id, kSenders[sender % 6]);
    tvStr_Assign(&e.sName, sender % 7 == 6 ? "" : text.c_str());
    tvStr_Assign(&e.msg, text.c_str());
    tvStr_Assign(&e.oName, text.c_str());
    tvStr_Assign(&e.oCName, numbers & 1 ? text.c_str() : "");
    tvStr_Assign(&e.rId, text.c_str());
    tvStr_Assign(&e.fbId, text.c_str());
    e.role = static_cast<int8_t>(numbers) / 16;
    e.outcome = numbers % 9 - 2;
    e.cId = numbers % 7 - 1, e.hId = static_cast<int8_t>(numbers);
    e.tournId = numbers % 5 - 1, e.sId = numbers % 6 - 1;
    e.myShot = numbers % 4, e.sNumP0 = numbers, e.sNumP1 = -numbers;
    e.epoch = (data[0] & 1 ? 1000 : 0) + static_cast<int32_t>(sender) * 8 + (numbers & 0x80 ? 2000000000 : 0);
    e.holeCount = std::min<int32_t>(numbers, kClanChatHoles);
    for (int32_t h = 0; h < e.holeCount; ++h) e.holes[h] = {h, static_cast<int8_t>(numbers ^ h)};
  }
  c->entryCount = n;
  tvClientData.lastCM = 500;
  const int32_t pressAt = (data[0] >> 1) % kPasses;
  for (int32_t mode : {0, 1}) {
    const cp::PanelObjects* o = cp::ObjectsOf(mode);
    testkit::UnderPhase(kPhaseEnter, [mode] { RunClanChatPanel(mode); });
    Check();
    for (int32_t pass = 0; pass < kPasses; ++pass) {
      const int32_t row = o->firstRow + (pass % o->rowCount) * o->rowStride;
      const int32_t* rw = tvHandler_StateAtLeast(row, cp::kRowWords);
      const int32_t buttons[] = {rw ? rw[cp::kRowBubble] : 0, rw ? rw[cp::kRowReplay] : 0, rw ? rw[cp::kRowInfo] : 0,
                                 o->profileButton, o->reportButton};
      const int32_t button = pass == pressAt ? buttons[pass % 5] : 0;
      if (button > 0) Press(button);
      if (pass == kPasses / 2) tvHandler_StateAtLeast(kChatPanelId, cp::kPanelWords)[cp::kRebuild] = 1;
      testkit::UnderPhase(kPhaseUpdate, [mode] { RunClanChatPanel(mode); });
      if (button > 0) Release(button);
      Check();
    }
    testkit::UnderPhase(kPhaseExit, [mode] { RunClanChatPanel(mode); });
  }
  g_rig->ClearCalls();
  return 0;
}
