// Fuzzes the shots that come from outside: an input starting with 'L' is a stored
// "SentShotData" line (the rest) that the replay reads; any other input gives the first
// 192 bytes (zero-padded) of an opponent's ShotInput that the launch plays. Over fixed
// tables; every float of the record read must come out finite.
#include "HOST/userdefaults.h"
#include "engine/doc.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/sim/flight.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {
constexpr const char* kFuzzTables = R"({
  "ClubType":[{"id":1,"BagSlot":0,"Enabled":1},{"id":2,"BagSlot":1,"Enabled":1}],
  "Club":[{"id":1,"ClubType":1,"Default":1},{"id":2,"ClubType":2,"Default":1}],
  "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1},{"id":2,"Club":2,"ClubUpgradeLevel":1,"MaxSpin":3.5}],
  "SecondaryAttribute":[{"id":1,"AttributeEffect":6,"AttributeRating":0.5}],
  "Ball":[{"id":1},{"id":2,"SecondaryAttribute1":1,"HiddenAttribute1":7}]})";

bool AllFinite(const ShotInput& s) {
  const float* floats[] = {s.target, s.ball, &s.lieSurface, s.lieWords, &s.spinAngle, &s.swing, &s.userSpin,
                           &s.spinScale, &s.unused, &s.sideSpin, &s.needleSpeedMod, &s.pathBounceLength, s.wind,
                           &s.frameRateLow, &s.frameRateHigh, &s.frameRateAverage};
  const int counts[] = {3, 3, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1};
  for (size_t i = 0; i < sizeof counts / sizeof counts[0]; ++i)
    for (int k = 0; k < counts[i]; ++k)
      if (!std::isfinite(floats[i][k])) return false;
  for (const SecondaryAttributeRef& a : s.attributes)
    if (!std::isfinite(a.rating)) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  static testkit::SandboxFolders folders;
  host::Defaults_Open(folders.documents.string());
  tvSettings.releaseFlag = 1.0f;
  // The shots are simulated: the engine step, the world scale and the physics defaults.
  tvSettings.frameTime = 1.0f / 60.0f;
  tvSceneWords.worldScaleK = kWorldScale;
  InitShotPhysics();
  if (tvDoc_LoadText(0, kFuzzTables) != 1) __builtin_trap();
  LoadEquipmentTables();
  tvDoc_Close(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  tvMatchPlayers_Reset();
  tvMatchPlayers[0].playerCount = 2;
  for (MatchPlayerRecord& p : tvMatchPlayers) {
    for (int32_t s = 0; s < kMatchBagSlots; ++s) p.clubs[s] = -1;
    p.clubs[0] = 1, p.clubData[0] = 1;
    p.clubs[1] = 2, p.clubData[1] = 2;
    p.currentSlot = 0;
    p.selectedBall = 1;
  }
  if (size > 0 && data[0] == 'L') {
    std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
    Plat_SetStoredString("SentShotData", line.c_str());
    ReplaySentShotData();
    if (!AllFinite(tvLiveShot)) __builtin_trap();
    return 0;
  }
  ShotInput shot{};
  memcpy(&shot, data, size < sizeof shot ? size : sizeof shot);
  tvReceivedShot = shot;
  tvMatch.realtimeMatch = 1;
  tvMatch.localSeat = 0;
  tvMatch.currentPlayer = 1;
  tvFlight_ClearOnceOnly();
  LaunchShot(0, 0, 0, kShotRealValidated);
  if (!AllFinite(tvReceivedShot)) __builtin_trap();
  const MatchPlayerRecord& p = tvMatchPlayers[1];
  if (p.currentSlot < 0 || p.currentSlot >= kMatchBagSlots) __builtin_trap();
  if (p.selectedBall < 1 || p.selectedBall >= tvGameData.balls.count) __builtin_trap();
  return 0;
}
