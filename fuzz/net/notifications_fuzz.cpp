// Fuzzes the local notifications: every kind of ScheduleLocalNotification (794) and
// ScheduleTournamentNotification (795), scheduling and cancelling, over times and tables
// from the input. Its first 512 bytes are words (missing ones 0): the server clock's
// offset, the chest slots and stamps, the league's end, global values, the user's
// tournament slots and entries, two channels and their schedule records, the tournament
// rows and the league record; the rest is split at its first NUL into a main file text
// (BoxType, Settings and Divisions through the table loader) and game texts, one a line,
// for the ids the kinds name. Every request the platform gets has a text, a delay of at
// least 1 s and, scheduling, at most 2^31 s.
#include "HOST/localnotifications.h"
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/tournamentreminders.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "testkit/engineinit.h"
#include "testkit/fuzzsplit.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<HandlerDecl> g_decls;
constexpr size_t kWords = 128;
// The game texts the kinds name, filled in this order from the input's lines.
constexpr int32_t kTextIds[] = {138,  139,  140,  141,  793,  794,  795,  796,  797,  962,  966,  967,  972,  973,
                                1062, 1063, 1064, 1065, 1067, 1068, 1069, 1070, 1071, 1073, 1074, 1075, 1076, 1077,
                                1450, 1451, 1452, 1453, 1454, 1455, 1929, 1930, 2,    3};

struct Words {
  int32_t w[kWords] = {};
  size_t next = 0;
  int32_t Int() { return next < kWords ? w[next++] : 0; }
  float Float() { return std::bit_cast<float>(Int()); }
};

void CheckRequests() {
  for (const host::NotificationRequest& r : host::LocalNotifications_Requests()) {
    if (r.text.empty() || r.text.size() >= 512 || !(r.delay >= 1.0f)) __builtin_trap();
    if (!r.cancel && r.delay > 2147483648.0f) __builtin_trap();
  }
  host::LocalNotifications_ClearRequests();
  host::LocalNotifications_CancelAll();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  int32_t n = 0;
  const HandlerDecl* own = tvBackend_StateDecls(&n);
  g_decls.assign(own, own + n);
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvGlobals_BuildProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  Words in;
  const size_t head = std::min(size, sizeof in.w);
  std::memcpy(in.w, data, head);
  std::string parts[2];
  testkit::SplitAtNuls(data + head, size - head, parts, 2);

  tvGlobals_Reset();
  tvBox_Reset();
  tvDivision_Reset();
  tvGameData.settings = {};
  tvGlobalValue_Clear();
  if (tvDoc_LoadText(0, parts[0].c_str()) == 1) {
    LoadBoxTables();
    LoadSettingsTable();
    LoadDivisionTables();
  }
  tvDoc_Close(0);

  // Texts: the table's count from the input, its lines at the named ids.
  std::vector<std::string> texts(static_cast<size_t>(static_cast<uint32_t>(in.Int()) % 2400));
  size_t line = 0, from = 0;
  for (size_t i = 0; i <= parts[1].size() && line < std::size(kTextIds); ++i) {
    if (i < parts[1].size() && parts[1][i] != '\n') continue;
    const auto id = static_cast<size_t>(kTextIds[line++]);
    if (id < texts.size()) texts[id] = parts[1].substr(from, i - from);
    from = i + 1;
  }
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};

  tvServerClockOffset = in.Int();
  for (WonBoxSlot& s : tvUser.wonBoxes) s = {in.Int(), in.Int(), in.Int()};
  tvUser.freeBoxTimestamp = in.Int();
  tvUser.pinChestAvailableAt = in.Int();
  if (auto* board = PollerState<LeaderboardPollState>(kPollLeaderboardId)) board->leagueIntervalEnds = in.Int();
  for (int32_t id : {19, 84, 161, 162, 253}) tvGlobalValue_SetExact(id, static_cast<double>(in.Float()));

  // Tournaments: two channels with their schedule records, four tournaments of three types.
  tvTours.types.rows.assign(3, TournamentTypeRow{});
  tvTours.types.count = 3;
  for (TournamentTypeRow& t : tvTours.types.rows) t.tournamentTextId = in.Int();
  tvTours.tournaments.rows.assign(4, TournamentRow{});
  tvTours.tournaments.count = 4;
  for (TournamentRow& t : tvTours.tournaments.rows) t.tournamentType = in.Int();
  tvTours.stages.rows.assign(4, TournamentStageRow{});
  tvTours.stages.count = 4;
  for (TournamentStageRow& s : tvTours.stages.rows) {
    s.roundDuration = in.Int();
    s.numberOfRounds = in.Int();
  }
  tvTours.channels.assign(2, TournamentChannelRecord{});
  for (TournamentChannelRecord& c : tvTours.channels) {
    c.stageCount = in.Int();
    for (auto& stage : c.stages)
      for (int32_t& v : stage) v = in.Int();
  }
  tvTour_AllocScheduleRecords();
  for (int32_t ch = 0; ch < 2; ++ch) {
    TournamentScheduleRecord* r = tvTour_ScheduleRecord(ch);
    r->tournamentId = in.Int();
    r->start = in.Int();
  }
  static TournamentEntry entries[2];
  TournamentTypeSlot slots[2];
  for (TournamentEntry& e : entries) {
    e.tournamentId = in.Int();
    e.startedAt = in.Int();
  }
  for (TournamentTypeSlot& s : slots) s = {in.Int(), in.Int(), in.Int(), -1, -1, -1};
  tvUser.tournaments = entries;
  tvUser.tournamentCount = 2;
  tvUser.tournamentTypes = slots;
  tvUser.tournamentTypeCount = 2;
  LeagueRow league{};
  league.divisionId = in.Int();
  tvUser.leagues = &league;
  tvUser.leagueCount = 1;
  tvUser.currentLeague = in.Int() & 1 ? 0 : -1;

  for (int32_t cancel : {0, 1}) {
    for (int32_t kind = -1; kind <= 55; ++kind) {
      ScheduleLocalNotification(kind, cancel);
      CheckRequests();
    }
    for (int32_t channel = -1; channel <= 2; ++channel)
      for (int32_t kind = 40; kind <= 48; ++kind) {
        ScheduleTournamentNotification(kind, cancel, channel);
        CheckRequests();
      }
  }
  tvUser.tournaments = nullptr;
  tvUser.tournamentTypes = nullptr;
  tvUser.tournamentCount = tvUser.tournamentTypeCount = 0;
  tvUser.leagues = nullptr;
  tvUser.leagueCount = 0;
  tvTour_Reset();
  tvLocalizedTexts = {};
  return 0;
}
