// Fuzzes the member activity chart: a Clan/GetMemberActivity reply from the input is read
// by the member model while the member view is open, then the chart builds over its season
// slots; its day index, season and page counts must stay in range. Input: two bytes that
// place the league around now (days before its start, days of its length), then the reply.
#include "memberfixture.h"
#include "net/clan/clanmodel.h"
#include "testkit/callanswer.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  memberfuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 16)) return 0;
  using memberfuzz::g_rig;
  memberfuzz::FreshCalls();
  ClanModelState* m = ClanModel();
  ClanListState* lists = ClanLists();
  if (!m || !lists) __builtin_trap();
  const int32_t now = screenrig::Rig::Now();
  lists->season = 5;
  lists->seasonEndsAt = now + (static_cast<int8_t>(data[0]) - static_cast<int8_t>(data[1])) * 86'400;
  m->leagueStart = 0;
  OpenClanMemberView(data[0] % 5, 0);  // index 4 names no member
  g_rig->Frames(2);
  for (int32_t i = 0; i < m->requestCount; ++i)
    if (m->requests[i].kind == kClanRequestMemberActivity)
      testkit::AnswerCall(m->requests[i].callId, 200,
                          std::string(reinterpret_cast<const char*>(data + 2), size - 2));
  g_rig->Frames(4);
  const int32_t pages = g_rig->Word(clanscreens::kMemberActivity, 11);
  if (pages < 0 || pages > 4 || m->shownSeasonCount < 0 || m->shownSeasonCount > 3) __builtin_trap();
  if (pages > 0 && (m->clanCurrentDay < 0 || m->clanCurrentDay > 27)) __builtin_trap();
  memberfuzz::Close();
  return 0;
}
