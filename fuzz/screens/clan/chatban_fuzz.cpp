// Fuzzes the ban values a clan reply carries through the chat-ban box (2081) and the share
// hub (2089): the eligibility reply from the input is read by the clan reply poller, then
// the box enters and counts a minute down and the hub runs a pass. The box's mode follows
// the values, its body shows the suspension's time left (never below zero) through the
// game text 2594 as a format, it asks the clan profile at most
// once an opening, and the hub's chat button is refused exactly while the ban holds.
// Input: a byte of the clock's start (seconds into the suspension), then the reply text.
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/share.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/share.h"
#include "testkit/callanswer.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
namespace cb = clanboxes;
namespace cs = clanshare;
constexpr int32_t kLast = 37278;
std::vector<HandlerDecl> g_decls;
HandlerFn g_box = nullptr, g_hub = nullptr;
const void* g_boxRow = nullptr;  // the box's row of the clan box table
constexpr int32_t kSuspendedBody = 2594;
std::vector<const char*> g_texts;  // "" but the suspension's body, a bare format

uint8_t TypeOf(int32_t id) {
  for (int32_t t : {cb::kTitle, cb::kBody, cb::kOneLabel, cb::kStripText, cs::kHubTitle, cs::kRecordLabel,
                    cs::kChatLabel})
    if (id == t) return 4;
  if (id == cb::kFrame || id == cb::kInnerPanel || id == cb::kStrip || id == cb::kTitleHolder || id == cb::kOneRow)
    return 3;
  if (id == cb::kChatBanBox || id == share::kShareHub || id == kPopupContainerStateId) return 7;
  return 1;
}

void Pass(HandlerFn fn, int32_t id, int32_t phase) {
  HandlerPhase = phase;
  fn(id, id == cb::kChatBanBox ? g_boxRow : nullptr);
}
int32_t Count(const std::string& all, const char* what) {
  int32_t n = 0;
  for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
  return n;
}
std::string Sent() {
  std::string all;
  for (int32_t i = 0; i < tvBackend.server.NumMessages; ++i) all += tvBackend.server.BatchQueue[i];
  return all + tvBackend.server.OpenBatch;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices();
  std::vector<HandlerDecl> own;
  ClanBoxes_Decls(own);
  ClanShare_Decls(own);
  for (const HandlerDecl& d : own) {
    if (d.id == cb::kChatBanBox) g_box = d.fn, g_boxRow = d.params, g_decls.push_back(d);
    if (d.id == share::kShareHub) g_hub = d.fn, g_decls.push_back(d);
  }
  if (!g_box || !g_hub) __builtin_trap();
  int32_t n = 0;
  const HandlerDecl* clan = Clan_Decls(&n);
  g_decls.insert(g_decls.end(), clan, clan + n);
  g_decls.push_back({kPopupContainerStateId, nullptr, nullptr, kPanelHostWords * 4});
  for (int32_t b : {cb::kClose, cb::kOneButton, cb::kHelp, cs::kHubClose, cs::kRecordButton, cs::kChatButton})
    g_decls.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
  g_decls.push_back({cs::kShareBox, nullptr, nullptr, 80 * 4});
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvState_Reset();
  tvBackend_Reset();
  guiwriter::Definition d;
  d.Add(1, -1);
  for (int32_t id = 1; id <= kLast; ++id) {
    d.Add(TypeOf(id), 0);
    if (TypeOf(id) == 7) d.SetScriptClass(id, 1);
  }
  if (!testkit::LoadGui(d.Build())) __builtin_trap();
  tvUserClan.inClan = 1;
  tvStr_Assign(&tvUserClan.clanId, "clan-000001");
  g_texts.assign(3000, "");
  g_texts[kSuspendedBody] = "%s";
  tvLocalizedTexts = {g_texts.data(), static_cast<int32_t>(g_texts.size())};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  if (tvBackend.server.NumMessages > 32) tvBackend_OnRestart();
  ClanReplyState* r = ClanReplies();
  if (!r) __builtin_trap();
  *r = ClanReplyState{};
  const int32_t call = RequestChatEligibility("clan-000001");
  if (call <= 0 || r->callId != call) return 0;
  testkit::AnswerCall(call, 200, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  PollClanReplies();
  if (r->chatBanned != 0 && r->chatBanned != 1) __builtin_trap();
  // The clock from the suspension's end back by the input's first byte.
  const int32_t end = r->chatSuspendedUntil;
  const int64_t start = end > 0 ? static_cast<int64_t>(end) - data[0] : 1'700'000'000;
  tvServerClockOffset = static_cast<int32_t>(start - static_cast<int64_t>(Plat_GetUnixTime()));
  const std::string before = Sent();
  const int32_t* w = tvHandler_StateAtLeast(cb::kChatBanBox, cb::kBoxWords);
  if (!w) __builtin_trap();
  Pass(g_box, cb::kChatBanBox, kPhaseEnter);
  const int32_t mode = w[cb::kBanModeWord];
  if (mode < 0 || mode > 2) __builtin_trap();
  // A counting suspension's body is the time from now to its end, at 0 once it has run out.
  const auto bodyShowsTimeLeft = [&] {
    const GuiObject* body = tvGui_Object(cb::kBody);
    const char* text = body ? tvObj_Text(body) : nullptr;
    if (!text) __builtin_trap();
    const int64_t left = std::clamp<int64_t>(int64_t{end} - GetServerTime(), 0, INT32_MAX);
    if (std::strcmp(text, FormatDurationText(static_cast<int32_t>(left), 3)) != 0) __builtin_trap();
  };
  if (mode == 2) bodyShowsTimeLeft();
  for (int32_t s = 0; s < 60; ++s) {
    ++tvServerClockOffset;
    const bool counting = w[cb::kClosedWord] == 0;
    Pass(g_box, cb::kChatBanBox, kPhaseUpdate);
    const GuiObject* body = tvGui_Object(cb::kBody);
    const char* text = body ? tvObj_Text(body) : nullptr;
    if (text && text[0] == '-') __builtin_trap();
    if (mode == 2 && counting) bodyShowsTimeLeft();
  }
  Pass(g_box, cb::kChatBanBox, kPhaseExit);
  if (Count(Sent(), "GetProfile") > Count(before, "GetProfile") + 1) __builtin_trap();
  // The hub: its button refused exactly while the ban holds (nothing shared yet).
  Pass(g_hub, share::kShareHub, kPhaseEnter);
  Pass(g_hub, share::kShareHub, kPhaseUpdate);
  const int32_t* chat = tvButton_Words(cs::kChatButton);
  if (!chat || (chat[kBtnDisabled] != 0) != ClanChatBanHolds(GetServerTime())) __builtin_trap();
  Pass(g_hub, share::kShareHub, kPhaseExit);
  if (ClanReplies()->callId > 0) {
    testkit::AnswerCall(ClanReplies()->callId, 500, "");
    PollClanReplies();
  }
  return 0;
}
