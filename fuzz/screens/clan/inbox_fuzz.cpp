// Fuzzes the clan inbox's message list: an inbox reply from the input is read by the
// messages poller while the inbox is open, the list builds over it at a scroll position
// from the input, and the input taps the drawn rows' buttons and the report bubble. The
// entries must index live messages within the list, stacked top-down; the reported ids and
// the running tournament stay in range. Input: a flags byte (1 consent, 2 in a clan, bits
// 2-4 the own role), a scroll byte (rows down), a tap count byte, that many tap bytes (row
// slot and button), then the reply text.
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/scroll.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "net/clan/clanmessages.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/inbox.h"
#include "testkit/callanswer.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

namespace {
namespace ci = claninbox;
namespace cs = clanscreens;
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kMaxTaps = 6;

bool Open() {
  if (g_rig->Active(cs::kInbox)) return true;
  g_rig->SetWord(kPopupContainerStateId, kHostRequestedPanel, cs::kInbox);
  for (int32_t i = 0; i < 40 && !g_rig->Active(cs::kInbox); ++i) g_rig->Frame();
  return g_rig->Active(cs::kInbox);
}

// A clan action the taps started is answered as refused, so that the next input may act.
void EndActions() {
  ClanReplyState* st = ClanReplies();
  if (st && st->callId > 0) {
    testkit::AnswerCall(st->callId, 500, "");
    PollClanReplies();
  }
}

void Check(const int32_t* w) {
  const ClanInboxState* st = ClanInbox();
  const int32_t notices = st ? st->noticeCount : 0;
  const int32_t entries = w[ci::kEntryCountWord];
  if (entries < 0 || entries > ci::kMaxEntries || entries > notices) __builtin_trap();
  float bottom = 0.0f;
  for (int32_t e = 0; e < entries; ++e) {
    const int32_t index = w[ci::kEntryWord + e];
    if (index < 0 || index >= notices) __builtin_trap();
    const float top = std::bit_cast<float>(w[ci::kTopWord + e]), height = std::bit_cast<float>(w[ci::kHeightWord + e]);
    if (!(top >= bottom) || !(height >= 198.0f)) __builtin_trap();
    bottom = top + height;
  }
  if (w[ci::kReportedCountWord] < 0 || w[ci::kReportedCountWord] > ci::kReportedMax) __builtin_trap();
  if (w[ci::kTourIndexWord] < -1) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  const std::string main = datawriter::ClanMainFile();
  if (tvDoc_LoadText(0, main.c_str()) != 1) __builtin_trap();
  LoadClanTables();
  LoadSettingsTable();
  tvDoc_Close(0);
  Startup_SetUserId("user-000000");
  tvStr_Assign(&tvUserClan.clanId, "clan-000001");
  if (!Open()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > (1u << 16)) return 0;
  const size_t taps = std::min<size_t>(data[2], kMaxTaps);
  if (size < 3 + taps) return 0;
  if (tvBackend.server.NumMessages > 32) tvBackend_OnRestart();  // the rig sends nothing out
  tvClientData.sCD = data[0] & 1;
  tvUserClan.inClan = (data[0] >> 1) & 1;
  tvUserClan.ownRole = (data[0] >> 2) & 7;
  if (!Open()) __builtin_trap();
  // The inbox's own request when it waits (its enter's), else a fresh one.
  const ClanInboxState* inbox = ClanInbox();
  if (!inbox) __builtin_trap();
  const int32_t call = inbox->callId > 0 ? inbox->callId : RequestClanInbox();
  if (call <= 0 || ClanInbox()->callId != call) __builtin_trap();
  testkit::AnswerCall(call, 200, std::string(reinterpret_cast<const char*>(data + 3 + taps), size - 3 - taps));
  UpdateClanMessages();
  g_rig->Frame();
  int32_t* w = tvHandler_StateAtLeast(cs::kInboxList, ci::kListWords);
  if (!w) __builtin_trap();
  Check(w);
  if (ScrollState* s = tvScroll_OfPanel(ci::kListScroll)) s->applied[1] = -266.0f * static_cast<float>(data[1]);
  g_rig->Frame();
  for (size_t t = 0; t < taps && g_rig->Active(cs::kInbox); ++t) {
    const uint8_t b = data[3 + t];
    const int32_t row = ci::kFirstRow + (b % ci::kRows) * ci::kRowStride;
    const int32_t button = (b >> 3) % 8;
    g_rig->Driver().Tap(button == 7 ? ci::kBubbleButton : ci::RowPart(row, ci::kRowButtons[button]));
    EndActions();
    Check(w);
  }
  EndActions();
  g_rig->ClearCalls();
  return 0;
}
