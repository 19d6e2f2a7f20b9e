// Fuzzes the League tab with outside records: a user data reply (its "Leagues" become the
// user's league records) and a League board reply from the input are read by their pollers
// while the standings (1297 with its list 1302) run 60 frames, with a visit to the division
// view (1298, ladder 1304) in between. The zones always add up to the rows shown, no row
// shows an item outside them, the own row is one of them or none, and the marker shows
// only for a ranked division. Input: two bytes of the user reply's length, the user reply,
// then the board reply.
#include "testkit/callanswer.h"
#include "game/data/divisions.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/leaguerules.h"
#include "screens/leaderboard/standings.h"
#include "testkit/engineinit.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kRowFirst = 19247, kRowStride = 13, kRowCount = 6;
constexpr int32_t kLadderButton = 19652, kBackButton = 19671, kMarker = 19635;

int32_t Answer(const char* service, const std::string& reply) {
  int32_t id = QueueServiceCall(service, "", 1);
  if (id <= 0) {  // the rig sends nothing out: start the queue afresh when it is full
    tvBackend_OnRestart();
    id = QueueServiceCall(service, "", 1);
  }
  if (id > 0) testkit::AnswerCall(id, 200, reply);
  return id > 0 ? id : 0;
}

void Click(int32_t button) {
  g_rig->SetWord(button, 6, 1);
  g_rig->Frame();
  g_rig->SetWord(button, 6, 0);
}

// Divisions 1-5 with zones of every kind: ordinary, over 100, not finite, none, unranked.
void Divisions() {
  const struct {
    int32_t order;
    float x2, promotion, relegation, bonus;
  } rows[] = {{0, 0, 0, 0, 1}, {1, 5, 12, 17, 1}, {2, 150, 80, 120, 1.25f}, {3, NAN, -5, INFINITY, NAN},
              {4, 0, 0, 0, 1e30f}, {0, 10, 10, 10, 1}};
  tvDivisions = DivisionTables{};
  tvDivisions.divisions.rows.resize(std::size(rows));
  tvDivisions.divisions.count = static_cast<int32_t>(std::size(rows));
  for (size_t id = 1; id < std::size(rows); ++id) {
    DivisionRow& d = tvDivisions.divisions.rows[id];
    d.divisionOrder = rows[id].order;
    d.x2PromotionCoefficient = rows[id].x2;
    d.promotionCoefficient = rows[id].promotion;
    d.relegationCoefficient = rows[id].relegation;
    d.bonusCards = rows[id].bonus;
    d.divisionPrizeSet = 1;
    if (d.divisionOrder > 0) tvDivisions.order.push_back(static_cast<int32_t>(id));
  }
  tvDivisions.prizes.rows = {{}, {1, 3, 1}, {2, 0, 1}, {100, -4, 1}, {50, 99999, 1}};
  tvDivisions.prizes.count = 5;
}

void Check() {
  const int32_t* w = tvHandler_StateAtLeast(kLeagueStandingsList, standings::kPoolWords);
  if (!w) __builtin_trap();
  const int32_t rows = w[standings::kRows];
  if (rows < 0 || rows > 1000) __builtin_trap();
  if (w[standings::kX2] + w[standings::kPromotion] + w[standings::kStay] + w[standings::kRelegation] != rows &&
      rows > 0)
    __builtin_trap();
  if (w[standings::kOwnRow] < -1 || w[standings::kOwnRow] >= std::max(rows, 1)) __builtin_trap();
  for (int32_t k = 0; k < kRowCount; ++k) {
    const int32_t row = kRowFirst + k * kRowStride;
    if (!g_rig->Shown(row)) continue;
    const int32_t item = g_rig->Word(row, standings::kRowItem);
    if (item < 0 || item >= rows) __builtin_trap();
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  Startup_SetUserId("fuzz-own");
  Divisions();
  g_rig->SetWord(1112, 13, kLeagueStandings);
  for (int32_t i = 0; i < 60 && !g_rig->Active(kLeagueStandings); ++i) g_rig->Frame();
  if (!g_rig->Active(kLeagueStandings)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 16)) return 0;
  const size_t userBytes = std::min<size_t>(size - 2, (size_t{data[0]} << 8) | data[1]);
  const std::string user(reinterpret_cast<const char*>(data + 2), userBytes);
  const std::string board(reinterpret_cast<const char*>(data + 2 + userBytes), size - 2 - userBytes);
  tvUserPoll.callId = Answer("User/GetUserData", user);
  PollUserDataReply();
  // The board of the current interval (or of none) answered as the standings asked for it.
  const LeagueRow* league = league::CurrentLeague();
  RequestLeaderboard(0, league ? league->interval : 0);
  const auto* s = PollerState<LeaderboardPollState>(kPollLeaderboardId);
  for (int32_t i = 0; s && i < s->pendingCount; ++i) testkit::AnswerCall(s->pendingIds[i], 200, board);
  g_rig->SetWord(kLeagueStandingsList, standings::kRebuild, 1);
  for (int32_t frame = 0; frame < 60; ++frame) {
    if (frame == 30) Click(kLadderButton);
    if (frame == 45) Click(kBackButton);
    g_rig->Frame();
    if (g_rig->Active(kLeagueStandings)) Check();
    const LeagueRow* now = league::CurrentLeague();
    if (g_rig->Active(kDivisionView) && g_rig->Shown(kMarker) && (!now || league::LadderIndex(now->divisionId) < 0))
      __builtin_trap();
  }
  g_rig->ClearCalls();
  return 0;
}
