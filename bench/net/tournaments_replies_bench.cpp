// Seven full tournament entries (5 stages x 10 rounds x 50 holes) of a user data node
// read into the user record with their type slots, against the document store's parse
// alone of the same bytes.
#include "net/backend/tournaments.h"

#include "backendpeer/replies_tournaments.h"
#include "engine/doc.h"
#include "game/data/tours.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times the reading of seven generated tournament entries, with a parse-only run as the floor.
// Init fills the tournament and type tables once, and Reply builds the text once, so both
// benchmarks work on identical bytes. This start time is shared by the type rows and the entries,
// which keeps the two in step.
constexpr int64_t kWeekly = 1700000000;

void Init() {
  static bool done = [] {
    testkit::InitEngineServices(64u << 20);
    TourTables& t = tvTours;
    // Row 0 stays at its defaults; rows 1 to 7 match the entry ids used in Reply.
    t.tournaments.rows.resize(8);
    t.tournaments.count = 8;
    // Odd rows get type 2 and even rows type 1, so both type rows filled below are in use.
    for (int i = 1; i < 8; ++i) t.tournaments.rows[static_cast<size_t>(i)].tournamentType = 1 + i % 2;
    t.types.rows.resize(3);
    t.types.count = 3;
    for (int i = 1; i < 3; ++i) {
      t.types.rows[static_cast<size_t>(i)].enabled = 1;
      t.types.rows[static_cast<size_t>(i)].channel = i - 1;
      t.types.rows[static_cast<size_t>(i)].startTime = static_cast<int32_t>(kWeekly);
    }
    return true;
  }();
  (void)done;
}

const std::string& Reply() {
  static const std::string text = [] {
    backendpeer::TournamentUserDataBuilder user;
    for (int i = 1; i <= 7; ++i) user.Entry(backendpeer::FullTournamentEntry(i, kWeekly, kWeekly + i * 10));
    // Members yields the members without braces, so they are added here to make a whole document.
    return "{" + user.Members() + "}";
  }();
  return text;
}

void BM_TournamentEntriesRead(benchmark::State& state) {
  const std::string& reply = Reply();
  for (auto _ : state) {
    tvDoc_LoadText(0, reply.c_str());
    // The user record is not reset between passes, so after the first one the same seven entries
    // are applied over themselves.
    ApplyUserTournamentData(0);
    tvDoc_Close(0);
  }
  benchmark::DoNotOptimize(tvUser.tournamentCount);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_TournamentEntriesRead)->Setup([](const benchmark::State&) { Init(); });

void BM_TournamentEntriesParseAlone(benchmark::State& state) {
  const std::string& reply = Reply();
  for (auto _ : state) {
    tvDoc_LoadText(0, reply.c_str());
    tvDoc_Close(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_TournamentEntriesParseAlone)->Setup([](const benchmark::State&) { Init(); });

}  // namespace
