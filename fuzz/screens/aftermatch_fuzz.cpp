// Fuzzes the screen after a match with any match values (mode, online flag, wallet and clan
// points against their start, account age, games, the prompt globals) and any stored
// texts under "MFSFlow", "FBNag" and "MFSNotif"; a rig frame follows, so the home screen
// and the bars see what it left. Input: the values record, then the three texts, each
// ended by a zero byte (the last may run to the end).
#include "engine/plat.h"
#include "game/data/clansummary.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "game/match/matchstates.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/home/home.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;

#pragma pack(push, 1)
struct Values {
  int32_t mode, online;
  int64_t coins;
  int32_t startCoins, points, startPoints, games, createdAt;
  float promptGap, practice, ageLow, ageHigh, gamesNeeded;  // globals 71, 53, 199, 200, 201
};
#pragma pack(pop)

constexpr const char* kKeys[] = {"MFSFlow", "FBNag", "MFSNotif"};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(Values)) return 0;
  Values v;
  std::memcpy(&v, data, sizeof v);
  size_t at = sizeof v;
  for (const char* key : kKeys) {
    const uint8_t* end = at < size ? static_cast<const uint8_t*>(std::memchr(data + at, 0, size - at)) : nullptr;
    const size_t n = at < size ? (end ? static_cast<size_t>(end - (data + at)) : size - at) : 0;
    Plat_SetStoredString(key, std::string(reinterpret_cast<const char*>(data + at), n).c_str());
    at += n + 1;
  }
  tvMatch.matchType = v.mode;
  tvMatch.realtimeMatch = v.online;
  tvUser.coins = v.coins;
  tvUserClan.clanPoints = v.points;
  tvUser.stats.totalGames = v.games;
  tvUserPoll.accountCreatedAt = v.createdAt;
  screenrig::Rig::SetWord(matchid::kRound, matchword::kRoundStartCoins, v.startCoins);
  screenrig::Rig::SetWord(matchid::kRound, matchword::kRoundStartClanPoints, v.startPoints);
  tvGlobalValue_Set(71, v.promptGap);
  tvGlobalValue_Set(53, v.practice);
  tvGlobalValue_Set(199, v.ageLow);
  tvGlobalValue_Set(200, v.ageHigh);
  tvGlobalValue_Set(201, v.gamesNeeded);
  const int32_t screen = ChooseScreenAfterMatch();
  if (screen != 1346 && screen != 1231 && screen != 1352 && screen != 1366 && screen != 1599 && screen != 1281 &&
      screen != kHomeScreenId)
    __builtin_trap();
  g_rig->Frame();
  tvGlobalValue_Clear();
  tvBackend_Reset();
  return 0;
}
