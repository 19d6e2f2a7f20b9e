// Fuzzes the match set-up handlers: the input is a room's set-up event (event 64) as
// fields, each a key byte, a type byte (0 int, 1 float, 2 text, 3 byte block, by its low
// two bits) and its value (4 bytes, or a 2-byte length and that many bytes). The record
// goes through ApplyMatchSetupEvent (846), ParseMatchBadges (848) and, with its keys
// 170-206 as the opponent's aim words, ApplyCurrentPlayerEquipment (853).
#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "Relay/setup.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/match/matchdoor.h"
#include "game/match/netphase.h"
#include "game/match/relaydoor.h"
#include "testkit/engineinit.h"

#include <cstring>
#include <vector>

namespace {
// Kept for the whole run, because tvHandler_SetCatalogue is given a pointer to these entries.
std::vector<HandlerDecl> g_decls;
int32_t g_wanted = 0;

// Traps when a handler asks for a tour outside the table. With the three rows of SmallTables, only
// 1 and 2 pass.
void WantTour(int32_t tour) {
  if (tour < 1 || tour >= tvTours.tours.count) __builtin_trap();
  ++g_wanted;
}
int32_t NoPack(int32_t) { return 0; }

// Few rows, so that ids from the input fall both inside and outside the tables. Each count must
// equal its number of rows, since the checks below use the counts as bounds.
void SmallTables() {
  tvTours.tours.rows.resize(3);
  tvTours.tours.count = 3;
  tvTours.tours.rows[2].courses[0] = 1;
  tvGameData.courses.rows.resize(2);
  tvGameData.courses.count = 2;
  for (int k = 0; k < 9; ++k) tvGameData.courses.rows[1].holes[k] = 1 + k;
  tvGameData.courses.rows[1].bundleId = 7;
  tvGameData.balls.rows.resize(6);
  tvGameData.balls.count = 6;
  tvGameData.clubs.rows.resize(30);
  tvGameData.clubs.count = 30;
}

// Reads fields until the input ends and keeps those before a cut-off one. It returns null only
// when no record can be made.
EventRecord* RecordFrom(const uint8_t* data, size_t size) {
  EventRecord* r = EventRecord_New();
  if (!r) return nullptr;
  size_t at = 0;
  while (at + 2 <= size) {
    const int key = data[at];
    const int type = data[at + 1] & 3;
    at += 2;
    if (type <= 1) {
      if (at + 4 > size) break;
      int32_t v;
      // Copied rather than cast, since the fields follow each other without padding and the value
      // may be unaligned.
      std::memcpy(&v, data + at, 4);
      at += 4;
      if (type == 0) {
        EventRecord_SetInt(r, key, v);
      } else {
        float f;
        std::memcpy(&f, &v, 4);
        EventRecord_SetFloat(r, key, f);
      }
      continue;
    }
    if (at + 2 > size) break;
    // The length is low byte first: 0x2C, 0x01 means 300. It is then cut to the bytes that are
    // left.
    size_t n = data[at] | (static_cast<size_t>(data[at + 1]) << 8);
    at += 2;
    if (n > size - at) n = size - at;
    if (type == 2) EventRecord_SetText(r, key, reinterpret_cast<const char*>(data + at), n);
    else EventRecord_SetBytes(r, key, data + at, static_cast<int32_t>(n));
    at += n;
  }
  return r;
}

// The fixed fields must hold a terminator within their own size, which memchr can test without
// reading past them. The long texts are held to kLongTextBytes.
void CheckProfile(const MatchProfileRecord& p) {
  if (!std::memchr(p.name, 0, sizeof p.name) || !std::memchr(p.facebookId, 0, sizeof p.facebookId)) __builtin_trap();
  for (const DynString* s : {&p.equipmentText, &p.statsText, &p.ballsText, &p.fourthText, &p.badgesText, &p.clanLookText})
    if (std::strlen(tvStr_Text(s)) > matchsetup::kLongTextBytes) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  // These four entries have no functions, only a state size in bytes, such as 31 * 4 = 124. The
  // list has to be complete before its pointer and count are handed over as the catalogue.
  g_decls = {{realtime::kMatchUpdate, nullptr, nullptr, sizeof(MatchNetState)},
             {847, nullptr, nullptr, 16 * 4},
             {901, nullptr, nullptr, 31 * 4},
             {972, nullptr, nullptr, 16 * 4}};
  MatchSetup_Decls(g_decls);
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  SmallTables();
  RelayNetDoor door;
  door.wantTourBundles = WantTour;
  tvRelayDoor_Install(door);
  MatchContentDoor content{};
  content.bundlePresent = NoPack;
  tvMatch_SetContentDoor(content);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  tvMatchNetValues.localPlayerIndex = (data[0] & 1) ? 1.0f : 0.0f;
  tvMatchNetValues.localStatus = 50.0f;
  EventRecord* record = RecordFrom(data + 1, size - 1);
  if (!record) return 0;
  // The slot holds the record from here until the release at the end. The aim words below are
  // still read from it, so the release must stay last.
  KeepIncomingEvent(0, matchsetup::kSetupEventCode, record);
  ApplyMatchSetupEvent(0);
  // The status starts at 50 and may only end as 50, 51 or 52, whole numbers that a float holds
  // exactly.
  const float status = tvMatchNetValues.localStatus;
  if (status != 50.0f && status != 51.0f && status != 52.0f) __builtin_trap();
  MatchNetState* net = tvMatchNet_State();
  for (const MatchPlayerBlock& p : net->players) CheckProfile(p.profile);
  if (tvMatch.tour < 0 || tvMatch.tour >= tvTours.tours.count) __builtin_trap();

  tvMatch.localSeat = data[0] & 1;
  ParseMatchBadges();
  if (ViewedBadgeList().size() > 256) __builtin_trap();

  // The opponent's aim words from keys 170-206.
  int32_t* aim = tvHandler_StateAtLeast(matchsetup::kApplyCurrentPlayerEquipment, matchsetup::kEquipWords);
  // Word k comes from key 170 + k, so word 3 is key 173. A field that is not an int gives 0.
  for (int32_t k = 0; k < matchsetup::kEquipWords; ++k)
    aim[k] = record->types[170 + k] == kFieldInt ? record->values[170 + k] : 0;
  tvMatch.realtimeMatch = 1;
  // The turn goes to the other seat: local seat 1 gives player 0, and 0 gives 1.
  tvMatch.currentPlayer = tvMatch.localSeat ^ 1;
  tvMatchPlayers[tvMatch.currentPlayer].clubLimit = 30;
  ApplyCurrentPlayerEquipment();
  const MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer];
  // Each bag slot must hold -1 or a row of the 30-row club table, 0 to 29.
  for (int32_t s = 0; s < kMatchBagSlots; ++s)
    if (p.clubs[s] >= 30 || p.clubs[s] < -1) __builtin_trap();
  if (p.clubCount < 0 || p.clubCount > kMatchBagSlots) __builtin_trap();
  ReleaseIncomingEvent(0, matchsetup::kSetupEventCode);
  return 0;
}
