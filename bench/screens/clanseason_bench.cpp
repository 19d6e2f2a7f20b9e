// The season results' share of a 60 Hz tick: one whole frame of the menu rig with the
// results screen (1670) open over a league of 100 clans and 50 member cells, the own row
// in the middle of its slide (the table's timer set back each time, the slide window
// forced so that the row, the scroll and the visible rows move). tick_pct: the percentage
// of the 16,667 us tick a frame takes (aim: under 1).
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanmodel.h"
#include "screenrig/homefixture.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/season.h"
#include "testkit/callanswer.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <memory>
#include <string>

namespace {
namespace cs = clanscreens;
using namespace clseason;
constexpr double kTickMicroseconds = 16667;
constexpr int32_t kClans = 100, kMembers = 50, kOwnNow = 10, kOwnBefore = 80;
constexpr const char* kUser = "bench-user-0001";

std::string ClanId(int32_t i) { return i == kOwnNow ? "clan-own00001" : "clan-" + std::to_string(100000 + i); }

struct Shared {
  std::unique_ptr<screenrig::Rig> rig = std::make_unique<screenrig::Rig>();
  bool ok = false;
  Shared() {
    if (!rig->Start()) return;
    const std::string main = datawriter::ClanMainFile();
    if (tvDoc_LoadText(0, main.c_str()) != 1) return;
    LoadClanTables();
    tvDoc_Close(0);
    screenrig::ClanSeason_NameRowParts(&screenrig::Rig::SetWord);
    tvUserClan.inClan = 1;
    tvStr_Assign(&tvUserClan.clanId, "clan-own00001");
    // The last look: the own clan 81st; every member 10 points lower.
    std::string standings = std::string("{\"UserId\":\"") + kUser + "\",\"s\":4,\"ClanLeagueSnapshots\":[";
    for (int32_t i = 0; i < kClans; ++i) {
      const int32_t clan = i == kOwnBefore ? kOwnNow : i == kOwnNow ? kOwnBefore : i;
      standings += (i ? "," : "") + std::string("{\"id\":\"") + ClanId(clan) + "\",\"p\":1,\"r\":" + std::to_string(i + 1) + "}";
    }
    std::string snapshot = std::string("{\"UserId\":\"") + kUser + "\",\"ClanMemberSnapshots\":[";
    std::string members = "{\"Members\":[";
    for (int32_t i = 0; i < kMembers; ++i) {
      const std::string id = "member-" + std::to_string(10000 + i);
      snapshot += (i ? "," : "") + std::string("{\"id\":\"") + id + "\",\"p\":" + std::to_string(10 * i) + "}";
      members += (i ? "," : "") + std::string("{\"uId\":\"") + id + "\",\"n\":\"M\",\"p\":" + std::to_string(10 * i + 10) + "}";
    }
    std::string league = "{\"CurrentLeagueSnapshot\":{\"ClanLeague\":{\"id\":7,\"i\":1,\"s\":5,\"dId\":3},"
                         "\"LeagueZone\":{\"c\":0,\"x3\":2,\"x2\":3,\"x1\":5,\"r\":10},\"Clans\":[";
    for (int32_t i = 0; i < kClans; ++i)
      league += (i ? "," : "") + std::string("{\"id\":\"") + ClanId(i) + "\",\"n\":\"C\",\"p\":" + std::to_string(90000 - i) + "}";
    if (tvDoc_LoadText(0, (standings + "]}").c_str()) != 1) return;
    ApplyClanLeagueSnapshots(kUser);
    if (tvDoc_LoadText(0, (snapshot + "]}").c_str()) != 1) return;
    ApplyClanMemberSnapshots(kUser);
    if (tvDoc_LoadText(0, (members + "]}").c_str()) != 1) return;
    ApplyClanModelReply(ClanModelRequest{});
    tvDoc_Close(0);
    const int32_t id = QueueServiceCall("Clan/GetLeagueSnapshot", "", 1);
    if (id <= 0 || !AddClanListCall(id, kClanLeague)) return;
    testkit::AnswerCall(id, 200, league + "]}}");
    PollClanListReplies();
    rig->SetWord(1112, 13, cs::kSeasonResults);
    for (int32_t i = 0; i < 30 && !screenrig::Rig::Active(cs::kSeasonResults); ++i) rig->Frame();
    ok = screenrig::Rig::Active(cs::kSeasonResults) && rig->Word(cs::kClanLeagueTable, kTOwnBefore) == kOwnBefore &&
         rig->Word(cs::kClanLeagueTable, kTOwnNow) == kOwnNow && rig->Word(cs::kMemberGains, kGCount) == kMembers;
  }
};
Shared& Get() {
  static Shared s;
  return s;
}

// The table's timer a quarter into the slide, its window forced to report a change.
void MidSlide() {
  int32_t* t = tvHandler_StateAtLeast(cs::kClanLeagueTable, kTableWords);
  const float start = std::bit_cast<float>(t[kTSlideStart]), duration = std::bit_cast<float>(t[kTSlideDuration]);
  t[kTTimer] = std::bit_cast<int32_t>(start + 0.25f * duration);
  t[kTSlideWindow] = 1;
}

void BM_ResultsFrameWhileSliding(benchmark::State& state) {
  if (!Get().ok) return state.SkipWithError("the results screen did not open on its lists");
  // A frame must move the slide on: the table's timer steps past where it was set.
  MidSlide();
  const int32_t set = Get().rig->Word(cs::kClanLeagueTable, kTTimer);
  Get().rig->Frame();
  if (Get().rig->Word(cs::kClanLeagueTable, kTTimer) == set) return state.SkipWithError("the frame did not run 1670");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    MidSlide();
    Get().rig->Frame();
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  state.counters["tick_pct"] = benchmark::Counter(100.0 * us / kTickMicroseconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ResultsFrameWhileSliding)->Unit(benchmark::kMicrosecond);

}  // namespace

