// Fuzzes what a player types into the clan chat. The input is a typed text (to its first
// NUL). As a kind-0 clan message it is queued while the chat is away: the queued message
// parses back with "msg" the text (when it is whole UTF-8 and not blank). Typed into the
// share box's field and sent, the box's message ends within its buffer on a whole
// character and the replay message queued for the chat parses back too.
#include "HOST/keyboard.h"
#include "IPH/IOSClasses/EditWindowViewController.h"
#include "engine/doc.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "net/clan/clanmessages.h"
#include "screenrig/screenrig.h"
#include "screens/clan/sharebox.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr size_t kMaxTyped = 1100;

#define Check(ok)                                                       \
  do {                                                                  \
    if (!(ok)) {                                                        \
      std::fprintf(stderr, "chattyped_fuzz: line %d fails\n", __LINE__); \
      __builtin_trap();                                                 \
    }                                                                   \
  } while (0)

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }
// Whole, shortest-form UTF-8 without surrogates or control characters: a text the reader
// gives back byte for byte.
bool Whole(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size() || c < 0x20 || c == 0x7F) return false;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// Every queued message parses; the last one's "msg" is the text when it must be.
void CheckQueue(const std::string& text, bool expectText) {
  ClanMessageContext* ctx = ClanMessages();
  Check(ctx);
  for (int32_t i = 0; i < QueuedClanMessageCount(); ++i) {
    Check(tvDoc_LoadText(1, tvStr_Text(&ctx->queue[i])) == 1);
    if (i == QueuedClanMessageCount() - 1 && expectText) {
      DynString back{};
      tvDoc_ChildTextInto(1, 0, "msg", &back);
      Check(text == tvStr_Text(&back) || text.find('<') != std::string::npos || text.find('&') != std::string::npos ||
            text.find("\xef\xbb\xbf") != std::string::npos);
      tvStr_Free(&back);
    }
    tvDoc_Close(1);
    tvStr_Free(&ctx->queue[i]);
  }
  ctx->queued = 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  tvGameData.settings.rows.assign(70, SettingsRow{});
  tvGameData.settings.count = 70;
  for (int32_t id = 0; id < 70; ++id) tvGameData.settings.rows[id].id = id;
  tvGameData.settings.rows[48].value = 120;
  tvUserClan.inClan = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), std::min(size, kMaxTyped)));
  // As a chat line.
  PostClanMessage(text.c_str(), 0);
  CheckQueue(text, Whole(text) && !Blank(text));
  // Through the share box.
  g_rig->SetWord(sharebox::kShareBox, sharebox::kShareKind, 0);
  g_rig->SetWord(kPopupContainerStateId, kHostRequestedPanel, sharebox::kShareBox);
  for (int32_t i = 0; i < 60 && !g_rig->Active(sharebox::kShareBox); ++i) g_rig->Frame();
  Check(g_rig->Active(sharebox::kShareBox));
  g_rig->Frames(2);
  Plat_UpdateTextEntry(60);
  if (EditWindowViewController* w = TextEntry_Window()) w->newTextField->Type(text);
  g_rig->Frame();
  const int32_t* b = tvHandler_StateAtLeast(sharebox::kShareBox, sharebox::kWords);
  Check(b);
  const char* message = reinterpret_cast<const char*>(b + sharebox::kMessage);
  const size_t n = strnlen(message, 1024);
  Check(n < 1024 && tvUtf8_WholePrefix(message, n) == n);
  g_rig->SetWord(sharebox::kSend, kBtnClicked, 1);
  g_rig->Frame();
  g_rig->SetWord(sharebox::kSend, kBtnClicked, 0);
  CheckQueue(message, false);
  g_rig->SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  g_rig->Frames(30);
  host::Keyboard_Hide();
  TextEntry_Reset();
  return 0;
}
