// Fuzzes the profile pop-ups with outside replies: the input is a User/GetProfile reply,
// read by its poller while the player profile (1757) runs 15 frames, then, left in the
// viewed profile, shown by the opponent profile (1761) for 15 more. The shown name is
// never longer than its cut (95 bytes), the stats' slot is closed after every fill, and
// the invite state stays one of the table's six values.
#include "testkit/callanswer.h"
#include "engine/doc.h"
#include "game/data/stateblock.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "screenrig/screenrig.h"
#include "screens/profile/profile.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kName = 29061;

int32_t Answer(const char* service, const std::string& reply) {
  int32_t id = QueueServiceCall(service, "", 1);
  if (id <= 0) {  // the rig sends nothing out: start the queue afresh when it is full
    tvBackend_OnRestart();
    id = QueueServiceCall(service, "", 1);
  }
  if (id > 0) testkit::AnswerCall(id, 200, reply);
  return id > 0 ? id : 0;
}

void Open(int32_t popup) {
  stateblock::RequestPopup(popup);
  for (int32_t f = 0; f < 60 && !g_rig->Active(popup); ++f) g_rig->Frame();
}

void Check(int32_t popup, int32_t inviteWord) {
  const int32_t invite = g_rig->Word(popup, inviteWord);
  if (invite < kInviteAllowed || invite > kInviteBannedNoUnban) __builtin_trap();
  if (tvDoc_NodeCount(1) != 0) __builtin_trap();
  if (g_rig->Text(kName).size() > 95) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string reply(reinterpret_cast<const char*>(data), size);
  Open(kPlayerProfile);
  ViewedProfile* p = ViewedProfileState();
  if (!p) __builtin_trap();
  p->callId = Answer("User/GetProfile", reply);
  for (int32_t frame = 0; frame < 15; ++frame) {
    g_rig->Frame();
    Check(kPlayerProfile, kPlayerInviteWord);
  }
  Open(kOpponentProfile);
  g_rig->SetWord(kOpponentProfile, kOpponentRefreshWord, 1);
  for (int32_t frame = 0; frame < 15; ++frame) {
    g_rig->Frame();
    Check(kOpponentProfile, kOpponentInviteWord);
  }
  stateblock::RequestPopup(0);
  g_rig->Frames(2);
  g_rig->ClearCalls();
  return 0;
}
