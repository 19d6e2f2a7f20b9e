// Fuzzes the clan badge composer: any look and any ClanIcons table through the enter's
// clamp, clicks on the lists' cells, scrolls, close and apply. Every list must stay within
// its entries and every row must show a position of its own list.
// Input: five little-endian int32 look words (composer words 10-14), an action count byte,
// that many action pairs (kind, argument), then a document whose "ClanIcons" table is
// loaded as the clan tables.
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "game/data/clantables.h"
#include "gui/button.h"
#include "gui/panzoom.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/composer.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
namespace cc = clancomposer;
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kComposer = clanscreens::kBadgeComposer;

void Close() {
  for (int32_t i = 0; i < 60 && g_rig->Active(kComposer); ++i) {
    g_rig->SetWord(cc::kClose, kBtnClicked, 1);
    g_rig->Frame();
    g_rig->SetWord(cc::kClose, kBtnClicked, 0);
  }
  if (g_rig->Active(kComposer)) __builtin_trap();
}

void Click(int32_t button) {
  if (button <= 0) return;
  g_rig->SetWord(button, kBtnClicked, 1);
  g_rig->Frame();
  g_rig->SetWord(button, kBtnClicked, 0);
}

void Check() {
  const int32_t rows = ClanIconRowCount();
  for (const cc::ListSpec& s : cc::kLists) {
    const int32_t entries = cc::EntryCount(s);
    if (g_rig->Word(s.id, cc::kEntries) != entries) __builtin_trap();
    for (int32_t p = 0; p < entries; ++p) {
      const int32_t e = cc::EntryAt(s, p);
      if (s.componentType == 0 ? e != p : e != -1 && (e < 1 || e >= rows)) __builtin_trap();
    }
    for (int32_t r = 0; r < s.rows; ++r) {
      const int32_t row = s.firstRow + r * s.parts->stride;
      if (!g_rig->Shown(row)) continue;
      const int32_t at = g_rig->Word(row, cc::kRowPosition);
      if (at < 0 || at >= entries) __builtin_trap();
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 21 || size > (1u << 16)) return 0;
  int32_t look[5];
  std::memcpy(look, data, sizeof look);
  const size_t actions = data[20] % 17;
  if (size < 21 + 2 * actions) return 0;
  const uint8_t* action = data + 21;
  const std::string doc(reinterpret_cast<const char*>(action + 2 * actions), size - 21 - 2 * actions);
  tvClanTables_Reset();
  if (tvDoc_LoadText(0, doc.c_str()) == 1) {
    LoadClanTables();
    tvDoc_Close(0);
  }
  for (int32_t w = 0; w < 5; ++w) g_rig->SetWord(kComposer, cc::kForeground + w, look[w]);
  g_rig->SetWord(clanscreens::kPopupHost, 13, kComposer);
  for (int32_t i = 0; i < 40 && !g_rig->Active(kComposer); ++i) g_rig->Frame();
  if (!g_rig->Active(kComposer)) __builtin_trap();
  const int32_t rows = ClanIconRowCount();
  for (int32_t w = 0; w < 5; ++w) {
    const int32_t v = g_rig->Word(kComposer, cc::kForeground + w);
    if (v != 1 && (v < 1 || v >= rows)) __builtin_trap();
  }
  Check();
  for (size_t a = 0; a < actions && g_rig->Active(kComposer); ++a) {
    const uint8_t kind = action[2 * a] % 8, arg = action[2 * a + 1];
    if (kind < 5) {
      const cc::ListSpec& s = cc::kLists[kind];
      Click(g_rig->Word(s.firstRow + (arg % s.rows) * s.parts->stride, cc::kRowButton));
    } else if (kind == 5) {
      const cc::ListSpec& s = cc::kLists[arg % 5];
      if (int32_t* b = tvHandler_StateAtLeast(s.panView, cc::kPanWord + sizeof(PanZoomState) / 4)) {
        auto* pan = reinterpret_cast<PanZoomState*>(b + cc::kPanWord);
        *pan = SetScrollPosition(*pan, -37.0f * static_cast<float>(arg) * static_cast<float>(arg), 0, 0);
      }
      g_rig->Frame();
    } else {
      Click(kind == 6 ? cc::kClose : cc::kApply);
    }
    Check();
  }
  Close();
  g_rig->ClearCalls();
  return 0;
}
