// Fuzzes the room texts of a realtime opponent: the input is split at its first two NULs
// into the club-set text, the ball text and the clan look text of seat 1, over fixed
// tables; the equipment set-up reads them, then the ball and bag operations run over
// what was read.
#include "engine/doc.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "testkit/engineinit.h"
#include "testkit/fuzzsplit.h"

#include <string>

namespace {
constexpr const char* kFuzzTables = R"({
  "ClubType":[{"id":1,"BagSlot":0,"Enabled":1},{"id":2,"BagSlot":1,"Enabled":1},{"id":3,"BagSlot":7,"Enabled":1}],
  "Club":[{"id":1,"ClubType":1,"Default":1},{"id":2,"ClubType":2,"Default":1},{"id":3,"ClubType":3},{"id":4,"ClubType":9}],
  "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1},{"id":2,"Club":3,"ClubUpgradeLevel":2}],
  "Ball":[{"id":1,"BallPackQuantity":5},{"id":2,"BallPackQuantity":12},{"id":3}]})";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::string parts[3];
  testkit::SplitAtNuls(data, size, parts, 3);
  tvGlobalValue_Set(41, 2.0f);
  if (tvDoc_LoadText(0, kFuzzTables) != 1) __builtin_trap();
  LoadEquipmentTables();
  tvDoc_Close(0);
  tvMatchPlayers_Reset();
  tvMatchPlayers[0].playerCount = 2;
  tvMatch.realtimeMatch = 1;
  tvRoomPlayers[1] = {parts[0], parts[1], parts[2]};
  InitPlayerEquipment();
  ParsePlayerClanLook(2);

  const GameDataTables& g = tvGameData;
  MatchPlayerRecord& p = tvMatchPlayers[1];
  for (int32_t s = 0; s < kMatchBagSlots; ++s)
    if (p.clubs[s] != -1 && (p.clubs[s] < 1 || p.clubs[s] >= g.clubs.count)) __builtin_trap();
  for (const BallInventoryEntry& e : p.inventory)
    if (e.ballId != 0 && (e.ballId < 1 || e.ballId >= g.balls.count || e.quantity < 0)) __builtin_trap();
  if (p.selectedBall < 1 || p.selectedBall >= g.balls.count) __builtin_trap();
  EquipBallForPlayer(1, p.selectedBall);
  for (int32_t shot = 0; shot < 3; ++shot) {
    ConsumeBallForShot(1);
    if (p.inventoryIndex < -1 || p.inventoryIndex >= kMatchBallEntries) __builtin_trap();
    p.ballInPlay = -1;
  }
  for (int32_t s = 0; s < kMatchBagSlots; ++s) SetPlayerBagClub(1, s, p.clubs[s]);
  if (p.clubCount < 0 || p.clubCount > kMatchBagSlots) __builtin_trap();

  tvMatchPlayers_Reset();
  tvGlobalValue_Clear();
  tvGameData_Reset();
  tvStr_ResetHeap();
  tvMem_FreeTracked();
  return 0;
}
