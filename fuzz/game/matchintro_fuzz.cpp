// Fuzzes the match set-up as the other side sends it: the input is the set-up record,
// the room's resume data and a few match values, then the stored ball strings; the
// player records are set up from them over a fixed Ball table.
#include "engine/doc.h"
#include "engine/mem.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "matchfuzzinput.h"
#include "testkit/engineinit.h"
#include "testkit/fuzzsplit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {
constexpr const char* kFuzzTables = R"({
  "ClubType":[{"id":1,"BagSlot":0,"Enabled":1}],
  "Club":[{"id":1,"ClubType":1,"Default":1}],
  "Ball":[{"id":1,"BallPackQuantity":5},{"id":2,"BallPackQuantity":12},{"id":3}]})";

template <class T>
size_t Take(const uint8_t*& data, size_t& size, T* out) {
  const size_t n = std::min(size, sizeof(T));
  std::memcpy(out, data, n);
  data += n, size -= n;
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  tvGlobalValue_Set(41, 1.0f);
  if (tvDoc_LoadText(0, kFuzzTables) != 1) __builtin_trap();
  LoadEquipmentTables();
  tvDoc_Close(0);
  tvMatchPlayers_Reset();
  tvMatchRecords_Reset();
  Take(data, size, &tvMatchSetup);
  Take(data, size, &tvRoomResume);
  // The phase codes the intro compares are the room's; the same input word drives them.
  tvMatchNetValues.serverPhase = static_cast<float>(tvRoomResume.opponentPhase);
  FuzzMatchValues v{};
  Take(data, size, &v);
  tvMatch.localSeat = v.localSeat & 1;
  tvMatch.realtimeMatch = v.realtime & 1;
  tvMatch.distanceMode = v.distanceMode & 1;
  tvMatch.matchType = v.matchType;
  tvMatch.tour = v.tour;
  tvMatchPlayers[0].playerCount = 1 + (v.playerCount & 1);
  std::string parts[2];
  testkit::SplitAtNuls(data, size, parts, 2);
  Plat_SetStoredString("boughtball", parts[0].c_str());
  Plat_SetStoredString("selectedBall", parts[1].c_str());

  SetUpMatchPlayers();

  if (tvMatch.currentPlayer != 0 && tvMatch.currentPlayer != 1) __builtin_trap();
  if (tvMatch.turnPlayer != tvMatch.currentPlayer) __builtin_trap();
  for (int32_t n = 0; n < 2; ++n) {
    const MatchPlayerRecord& p = tvMatchPlayers[n];
    for (float c : p.position)
      if (!std::isfinite(c)) __builtin_trap();
    for (const BallInventoryEntry& e : p.inventory)
      if (e.ballId < 0 || e.ballId >= tvGameData.balls.count) __builtin_trap();
  }

  Plat_SetStoredString("boughtball", nullptr);
  Plat_SetStoredString("selectedBall", nullptr);
  tvMatchPlayers_Reset();
  tvMatchRecords_Reset();
  tvGlobalValue_Clear();
  tvGameData_Reset();
  tvStr_ResetHeap();
  tvMem_FreeTracked();
  return 0;
}
