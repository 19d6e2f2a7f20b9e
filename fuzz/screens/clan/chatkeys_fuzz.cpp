// Fuzzes the clan chat screen (1680) and the match HUD's chat (2275) with scripts of
// keyboard heights, touches, typed characters, sends and pop-ups. Mode byte even: the chat
// screen; odd: the HUD chat, made eligible. Then three bytes a step: an operation and two
// arguments. After every step the typed text ends within its buffer on a whole character,
// the entry state is one the screen knows, and the chat screen's panel stands finite
// between its rest and its highest place.
#include "HOST/keyboard.h"
#include "IPH/IOSClasses/EditWindowViewController.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "gui/ids.h"
#include "screenrig/screenrig.h"
#include "screens/clan/chatscreen.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/hudchat.h"
#include "testkit/engineinit.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr size_t kMaxSteps = 64;

#define Check(ok)                                                     \
  do {                                                                \
    if (!(ok)) {                                                      \
      std::fprintf(stderr, "chatkeys_fuzz: line %d fails\n", __LINE__); \
      __builtin_trap();                                               \
    }                                                                 \
  } while (0)

void CheckTyped(int32_t state, int32_t word) {
  const int32_t* w = tvHandler_StateAtLeast(state, static_cast<uint32_t>(word) + 256u);
  Check(w);
  const char* text = reinterpret_cast<const char*>(w + word);
  const size_t n = strnlen(text, 1024);
  Check(n < 1024);
  Check(tvUtf8_WholePrefix(text, n) == n);
}

void CheckScreen(int32_t state) {
  if (state == clanscreens::kClanChatScreen) {
    CheckTyped(state, chatscreen::kTyped);
    const int32_t e = g_rig->Word(state, chatscreen::kEntryState);
    Check(e >= chatscreen::kClosed && e <= chatscreen::kHeld);
    const float y = g_rig->Float(state, chatscreen::kPanelY);
    Check(std::isfinite(y) && y >= chatscreen::kPanelLowest - 0.001f && y <= 0.001f);
  } else {
    CheckTyped(state, hudchat::kTyped);
    const int32_t e = g_rig->Word(state, hudchat::kEntryState);
    Check(e == hudchat::kWaiting || e == hudchat::kOpen);
  }
}

host::TextField* Field() {
  EditWindowViewController* w = TextEntry_Window();
  return w ? w->newTextField.get() : nullptr;
}

void Step(uint8_t op, uint8_t a, uint8_t b) {
  switch (op % 8) {
    case 0: {  // the keyboard rises: points from the two bytes, huge ones too
      if (host::TextField* f = Field()) f->BecomeFirstResponder();
      const float points = static_cast<float>(static_cast<int16_t>(a << 8 | b));
      host::Keyboard_Show(points * (a & 1 ? 64.0f : 1.0f));
      break;
    }
    case 1: host::Keyboard_Hide(); break;
    case 2: g_rig->Driver().Down(static_cast<float>(a) * 3.0f, static_cast<float>(b) * 5.0f); break;
    case 3: g_rig->Driver().Up(); break;
    case 4: {  // a typed character (a keyboard types whole ones); the field's limit decides
      const uint32_t cp = static_cast<uint32_t>(a << 8 | b) * 17u % 0x110000u;
      char text[5] = {};
      if (host::TextField* f = Field(); f && cp > 0 && (cp < 0xD800 || cp > 0xDFFF))
        f->Type(std::string(text, static_cast<size_t>(tvUtf8_WritePacked(tvUtf8_FromCodepoint(cp), text))));
      break;
    }
    case 5:
      if (host::TextField* f = Field()) f->PressReturn();
      break;
    case 6: g_rig->SetWord(kPopupContainerStateId, kHostReadyLevel, a & 1); break;
    case 7: Plat_UpdateTextEntry(a); break;
  }
  g_rig->Frames(1 + b % 4);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  tvAppState.pointHeight = 667.0f;
  tvAppState.pixelHeight = 1334.0f;
  tvGameData.settings.rows.assign(70, SettingsRow{});
  tvGameData.settings.count = 70;
  for (int32_t id = 0; id < 70; ++id) tvGameData.settings.rows[id].id = id;
  tvGameData.settings.rows[62].value = 300;
  tvUserClan.inClan = 1;
  tvStr_Assign(&tvUserClan.clanId, "clan-000042");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool hud = data[0] & 1;
  const int32_t state = hud ? hudchat::kHudChat : clanscreens::kClanChatScreen;
  if (hud) g_rig->SetWord(hud::kClanChatContainer, hud::kOpenWord, 1);
  else g_rig->SetWord(kScreenHostId, kHostRequestedPanel, state);
  for (int32_t i = 0; i < 60 && !g_rig->Active(state); ++i) g_rig->Frame();
  Check(g_rig->Active(state));
  tvClanScreens.chatEligible = 1;
  for (size_t at = 1, steps = 0; at + 3 <= size && steps < kMaxSteps; at += 3, ++steps) {
    Step(data[at], data[at + 1], data[at + 2]);
    if (g_rig->Active(state)) CheckScreen(state);
  }
  g_rig->Driver().Up();
  g_rig->SetWord(kPopupContainerStateId, kHostReadyLevel, 0);
  if (hud) g_rig->SetWord(hud::kClanChatContainer, hud::kOpenWord, 0);
  else g_rig->SetWord(kScreenHostId, kHostRequestedPanel, 1118);
  g_rig->Frames(30);
  host::Keyboard_Hide();
  TextEntry_Reset();
  return 0;
}
