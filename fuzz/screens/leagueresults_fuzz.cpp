// Fuzzes the league results and division change screens with league records from the
// input: up to four records (ten 32-bit words each, as the user data reader keeps them,
// the current and previous picked as it picks them) and a League board of up to 40 rows
// run through the results screen, its continue, and the division change screen for 60
// frames in all. The final standings never list more rows than the board holds, the
// chest handed on is a box id of at least 0, and the ladder's input block is 0 or 1.
// Input: a row-count byte, an own-row byte, then the records' bytes.
#include "testkit/callanswer.h"
#include "game/data/divisions.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"
#include "screens/leaderboard/leaderboard.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
LeagueRow g_leagues[4];
constexpr int32_t kFirstRow = 19716, kRowStride = 13, kFirstLadderRow = 20039, kLadderStride = 12;

void NameRowParts() {
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t r = kFirstRow + k * kRowStride;
    const int32_t parts[][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {7, 7}, {8, 8}, {10, 9}, {11, 10}, {12, 11}, {13, 12}};
    for (const auto& p : parts) g_rig->SetWord(r, p[0], r + p[1]);
    const int32_t l = kFirstLadderRow + k * kLadderStride;
    const int32_t ladder[][2] = {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {9, 8}, {10, 9}, {11, 10}};
    for (const auto& p : ladder) g_rig->SetWord(l, p[0], l + p[1]);
  }
}

void SetDivisions() {
  tvDivisions.divisions.rows.assign(6, DivisionRow{});
  tvDivisions.divisions.count = 6;
  for (int32_t d = 1; d <= 5; ++d) {
    DivisionRow& r = tvDivisions.divisions.rows[static_cast<size_t>(d)];
    r.divisionOrder = d;
    r.x2PromotionCoefficient = 5.0f;
    r.promotionCoefficient = 12.0f;
    r.relegationCoefficient = 17.0f;
    r.bonusCards = 1.0f + 0.1f * static_cast<float>(d);
    r.divisionPrizeSet = d % 3;
  }
  tvDivisions.order = {1, 2, 3, 4, 5};
  tvDivisions.prizes.rows = {{0, 0, 0}, {1, 9, 1}, {2, 0, 2}, {100, 7, 1}, {50, -3, 2}};
  tvDivisions.prizes.count = 5;
}

// The current record has the highest interval, the previous the highest below it.
void PickRecords(int32_t count) {
  int32_t current = -1, previous = -1;
  for (int32_t k = 0; k < count; ++k)
    if (current < 0 || g_leagues[k].interval > g_leagues[current].interval) current = k;
  for (int32_t k = 0; k < count; ++k)
    if (current >= 0 && g_leagues[k].interval < g_leagues[current].interval &&
        (previous < 0 || g_leagues[k].interval > g_leagues[previous].interval))
      previous = k;
  tvUser.leagues = g_leagues;
  tvUser.leagueCount = count;
  tvUser.currentLeague = current;
  tvUser.previousLeague = previous;
}

void AnswerBoard(int32_t rows, int32_t own) {
  std::string text = "{\"LeaderboardUsers\":[";
  for (int32_t i = 0; i < rows; ++i)
    text += std::string(i ? "," : "") + "{\"Id\":\"" + (i == own ? std::string("77") : "p" + std::to_string(i)) +
            "\",\"Name\":\"n\",\"Rank\":" + std::to_string(i + 1) + ",\"Winnings\":" + std::to_string(i) + "}";
  text += "]}";
  const auto* s = reinterpret_cast<const LeaderboardPollState*>(
      tvHandler_StateAtLeast(kPollLeaderboardId, sizeof(LeaderboardPollState) / 4));
  if (!s) return;
  for (int32_t i = 0; i < s->pendingCount; ++i) testkit::AnswerCall(s->pendingIds[i], 200, text);
}

void Check() {
  const int32_t listed = g_rig->Word(kFinalStandingsList, 0);
  if (listed < 0 || listed > 40) __builtin_trap();
  if (g_rig->Word(1809, 10) < 0) __builtin_trap();
  const int32_t blocked = g_rig->Word(20005, 2);
  if (blocked < 0 || blocked > 1) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  Startup_SetUserId("77");
  SetDivisions();
  NameRowParts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 2 + sizeof g_leagues) return 0;
  const int32_t rows = data[0] % 41, own = data[1] % 41;
  std::memset(g_leagues, 0, sizeof g_leagues);
  const size_t bytes = size - 2;
  std::memcpy(g_leagues, data + 2, bytes);
  PickRecords(static_cast<int32_t>((bytes + sizeof(LeagueRow) - 1) / sizeof(LeagueRow)));
  tvBackend_OnRestart();  // the rig sends nothing out: every input starts with an empty queue
  stateblock::RequestScreen(kLeagueResults);
  for (int32_t frame = 0; frame < 60; ++frame) {
    if (frame == 4) AnswerBoard(rows, own);
    if (frame == 20) g_rig->SetWord(19928, 6, 1);
    if (frame == 21) g_rig->SetWord(19928, 6, 0);
    if (frame == 30) stateblock::RequestScreen(kDivisionChange);
    if (frame == 50) g_rig->SetWord(20224, 6, 1);
    if (frame == 51) g_rig->SetWord(20224, 6, 0);
    g_rig->Frame();
    Check();
  }
  stateblock::RequestScreen(1118);
  g_rig->Frames(20);
  return 0;
}
