// Fuzzes the member view's statistics tab: a User/GetProfile reply from the input is read
// by the profile poller while the member view is open, then the statistics tab reads its
// "Stats" text member by member and lays out its badges; the badge row must stay within
// its list. Input: the reply text.
#include "memberfixture.h"
#include "net/backend/shots.h"
#include "testkit/callanswer.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  memberfuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  using memberfuzz::g_rig;
  memberfuzz::FreshCalls();
  OpenClanMemberView(1, 0);
  g_rig->Frames(2);
  ViewedProfile* p = ViewedProfileState();
  if (!p) __builtin_trap();
  if (p->callId > 0) testkit::AnswerCall(p->callId, 200, std::string(reinterpret_cast<const char*>(data), size));
  g_rig->SetWord(clanscreens::kPopupHost, 13, clanscreens::kMemberStats);
  g_rig->Frames(4);
  const int32_t badges = g_rig->Word(clanscreens::kMemberBadges, 11);
  if (badges < 0 || badges > 64) __builtin_trap();
  memberfuzz::Close();
  return 0;
}
