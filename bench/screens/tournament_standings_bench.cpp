// The standings tab's share of a 60 Hz tick: the standings list's update pass over a board
// of 1,000 players while the list scrolls (rows recycled at every step), and every
// channel's schedule record refreshed at a new second, reported as a percentage of the 16,667 us tick (aim:
// under 1 %, the counter tick_pct); the same frame with the element tables' passes over the
// rows and markers, and a still frame with them. The list runs over its objects' fixture
// with the game's handlers; its log lines are counted (log_lines a frame) and dropped.
#include "screens/tournament/lists.h"
#include "screens/tournament/schedule.h"
#include "screens/tournament/tournament.h"

#include "blockfix/probes.h"
#include "blockfix/tourlists.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/panzoom.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/tournaments.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace tl = blockfix::tourlists;

constexpr int32_t kPlayers = 1000, kOwnRow = 480, kBoundary = 300, kChannels = 5;
constexpr double kTickMicroseconds = 16667;
constexpr float kScrollStep = 37.0f;  // content units a frame: rows move on every few frames

// The list's objects, the tour tables of five channels of three stages with the user
// entered on each, and channel 0's board: every tenth player tied with the one above.
struct Standings {
  std::vector<HandlerDecl> decls;
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
  std::unique_ptr<TournamentEntry[]> entries = std::make_unique<TournamentEntry[]>(kChannels);
  TournamentTypeSlot slots[kChannels] = {};
  float contentH = 0;
  bool ok = false;
  static inline int64_t logLines = 0;

  Standings() {
    testkit::InitEngineServices();
    tvLog_SetSink([](const char*, void*) { ++logLines; }, nullptr);
    Tournament_Decls(decls);
    using DeclsFn = const HandlerDecl* (*)(int32_t*);
    for (DeclsFn fn : {static_cast<DeclsFn>(&::Tournament_Decls), static_cast<DeclsFn>(&Leaderboard_Decls)}) {
      int32_t n = 0;
      const HandlerDecl* d = fn(&n);
      decls.insert(decls.end(), d, d + n);
    }
    // Blocks of the states the list reads that this catalogue does not declare.
    std::vector<int32_t> extra;
    for (int32_t id : std::initializer_list<int32_t>{kPopupContainerStateId, kScreenHostId, kTournamentBannerId,
                                                   kTournamentCard, kTournamentScreen,
                                                   kRoundResult, 1854})
      if (std::none_of(decls.begin(), decls.end(), [id](const HandlerDecl& d) { return d.id == id; }))
        extra.push_back(id);
    tl::AddDecls(decls, extra);
    decls.push_back({kTournamentCountdownsId, nullptr, nullptr, sizeof(TournamentCountdownState)});
    decls.push_back({kPlayerProfilePopup, nullptr, nullptr, (kProfileSlotWord + 1) * 4});
    tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvBackend_Reset();
    if (!testkit::LoadGui(tl::Gui())) return;
    tl::Preset();
    for (int32_t i = 0; i < 2000; ++i) texts.push_back("text " + std::to_string(i));
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};

    tvTours.tournaments.rows.resize(kChannels + 1);
    tvTours.tours.rows.resize(2);
    tvTours.types.rows.resize(kChannels + 1);
    tvTours.types.count = kChannels + 1;
    tvTours.stages.rows.resize(4);
    for (size_t s = 1; s <= 3; ++s) {
      tvTours.stages.rows[s].numberOfGames = 4;
      tvTours.stages.rows[s].numberOfRounds = 3;
      tvTours.stages.rows[s].roundDuration = 86400;
    }
    const int32_t now = GetServerTime();
    for (int32_t c = 0; c < kChannels; ++c) {
      const int32_t t = c + 1;
      tvTours.tournaments.rows[static_cast<size_t>(t)] = {};
      tvTours.tournaments.rows[static_cast<size_t>(t)].tournamentType = t;
      tvTours.tournaments.rows[static_cast<size_t>(t)].tour = 1;
      tvTours.types.rows[static_cast<size_t>(t)].startTime = now - 3600;
      TournamentChannelRecord ch{};
      ch.tournaments[0] = t, ch.slotCount = 1, ch.stageCount = 3;
      for (int32_t s = 0; s < 3; ++s)
        ch.stages[s][0] = s + 1, ch.stages[s][1] = s * 3 * 86400, ch.stages[s][2] = (s + 1) * 3 * 86400;
      tvTours.channels.push_back(ch);
      entries[c].tournamentId = t;
      entries[c].startedAt = now - 3600;
      for (int32_t s = 0; s < 3; ++s) entries[c].stages[s].stageId = s + 1;
      slots[c] = {c, 1, 0, 0, -1, -1};
    }
    tvTour_AllocScheduleRecords();
    // Every channel's countdown has its user data: each refresh recomputes the record.
    if (TournamentCountdownState* cs = TournamentCountdownRecord()) {
      cs->lastSecond = now;
      for (int32_t c = 0; c < kChannels; ++c) cs->channels[c].received = 1;
    } else {
      return;
    }
    tvUser.tournaments = entries.get();
    tvUser.tournamentCount = kChannels;
    tvUser.tournamentTypes = slots;
    tvUser.tournamentTypeCount = kChannels;
    blockfix::Probes::SetWord(kTournamentBannerId, kContextSelectedChannel, 0);
    blockfix::Probes::SetWord(kTournamentCard, 10, 1);

    auto* b = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
    TournamentLeaderboardRow* rows = b ? GrowList<TournamentLeaderboardRow>(&b->lists[0], kPlayers, "bench board") : nullptr;
    if (!rows) return;
    int64_t winnings = 1000000;
    for (int32_t i = 0; i < kPlayers; ++i) {
      if (i % 10 != 9) winnings -= 10;
      rows[i].rank = i + 1;
      rows[i].winnings = winnings;
      tvStr_Assign(&rows[i].name, ("player " + std::to_string(i)).c_str());
      if (i % 3 == 0) tvStr_Assign(&rows[i].clanName, ("clan " + std::to_string(i)).c_str());
      for (LeaderboardStageResult& r : rows[i].stages) r.matchesPlayed = 2;
    }
    b->rowCount[0] = kPlayers;
    b->ownRow[0] = kOwnRow;
    b->boundaryCount[0] = kBoundary;
    b->pendingCount = 0;
    Pass(kPhaseEnter);
    // The hub list's button trees over the installed tables' rows and markers.
    tl::CreateStandingsTrees(false);
    contentH = Pan().contentH;
    ok = blockfix::Probes::Word(kStandingsList, kListRows) == kPlayers;
  }
  static void Pass(int32_t phase) {
    const int32_t saved = HandlerPhase;
    HandlerPhase = phase;
    RunTournamentList(kStandingsList);
    HandlerPhase = saved;
  }
  static PanZoomState& Pan() {
    return *reinterpret_cast<PanZoomState*>(tvHandler_StateAtLeast(tl::kStandPan, 3 + 51) + 3);
  }
  // The next scroll position, from the top to the bottom and round again.
  float Scroll(float y) const {
    y -= kScrollStep;
    return y < -(contentH - tl::kViewHeight) ? 0.0f : y;
  }
};

Standings& Shared() {
  static Standings s;
  return s;
}

void StandingsFrame(Standings& s, float* y) {
  *y = s.Scroll(*y);
  Standings::Pan() = SetScrollPosition(Standings::Pan(), 0, *y, 0);
  Standings::Pass(kPhaseUpdate);
}
// A new second every frame, the worst case: every record's times and texts recomputed.
void ScheduleRecords() {
  ++TournamentCountdownRecord()->lastSecond;
  for (int32_t c = 0; c < kChannels; ++c) UpdateTournamentScheduleRecord(c + 1, c);
}
// Runs the step for the benchmark's iterations; tick_pct: the percentage of the tick an
// iteration takes, log_lines: the log lines an iteration writes.
template <class Step>
void Measured(benchmark::State& state, Step step) {
  if (!Shared().ok) return state.SkipWithError("the standings did not build");
  const int64_t lines = Standings::logLines;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) step();
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  state.counters["tick_pct"] = benchmark::Counter(100.0 * us / kTickMicroseconds, benchmark::Counter::kAvgIterations);
  state.counters["log_lines"] =
      benchmark::Counter(static_cast<double>(Standings::logLines - lines), benchmark::Counter::kAvgIterations);
}

void BM_StandingsFrame(benchmark::State& state) {
  float y = 0;
  Measured(state, [&y] { StandingsFrame(Shared(), &y); });
}
BENCHMARK(BM_StandingsFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the tables' passes; the ratio against BM_StandingsFrame is their cost.
void BM_StandingsFrameTables(benchmark::State& state) {
  float y = 0;
  Measured(state, [&y] {
    tl::RunStandingsTrees(0);
    StandingsFrame(Shared(), &y);
    tl::RunStandingsTrees(1);
  });
}
BENCHMARK(BM_StandingsFrameTables)->Unit(benchmark::kMicrosecond);

// A still frame: nothing scrolls, the rows keep their entries and the fits their gates.
void BM_StandingsStillFrame(benchmark::State& state) {
  Measured(state, [] {
    tl::RunStandingsTrees(0);
    Standings::Pass(kPhaseUpdate);
    tl::RunStandingsTrees(1);
  });
}
BENCHMARK(BM_StandingsStillFrame)->Unit(benchmark::kMicrosecond);

void BM_ScheduleRecords(benchmark::State& state) { Measured(state, ScheduleRecords); }
BENCHMARK(BM_ScheduleRecords)->Unit(benchmark::kMicrosecond);

// The tab's frame: both together.
void BM_StandingsTick(benchmark::State& state) {
  float y = 0;
  Measured(state, [&y] {
    StandingsFrame(Shared(), &y);
    ScheduleRecords();
  });
}
BENCHMARK(BM_StandingsTick)->Unit(benchmark::kMicrosecond);

}  // namespace
