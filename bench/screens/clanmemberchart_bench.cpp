// The member view's activity chart: its three pages (two earlier seasons and the current
// one) drawn again in one update of the view, with their 28-day lines, week columns and
// titles, read against the 16,667 us tick. tick_pct: the percentage of the tick a frame
// with the three redraws takes (aim: under 1). It runs over the tests' pop-up layer
// fixture with three pages of the chart's page template.
#include "memberviewfixture.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
constexpr double kTickMicroseconds = 16667;

class Chart : public memberviewfix::ViewFixture {
 public:
  void TestBody() override {}
  bool Open() {
    SetUp();
    constexpr int32_t kDay = 86'400, kStart = memberviewfix::kNow - 20 * kDay;
    ClanLists()->seasonEndsAt = kStart + 28 * kDay;
    ClanModel()->clanDays = 28;
    tvServerClockOffset = memberviewfix::kNow - static_cast<int32_t>(Plat_GetUnixTime());
    OpenClanMemberView(1, 0);
    Step(30);
    ClanModelState* m = ClanModel();
    if (m->requestCount != 1) return false;
    // Three seasons, each a point every other day, and the clan's two earlier curves.
    std::string seasons, clan;
    for (int32_t se = 3; se <= 5; ++se) {
      std::string days;
      for (int32_t d = 1; d <= 28; d += 2)
        days += (d > 1 ? "," : "") + std::string("{\"s\":") + std::to_string(d) + ",\"p\":" + std::to_string(d * se) + "}";
      const std::string head = (se > 3 ? "," : "") + std::string("{\"se\":") + std::to_string(se);
      seasons += head + ",\"ms\":[" + days + "]}";
      if (se < 5) clan += head + ",\"cp\":[" + days + "]}";
    }
    testkit::AnswerCall(m->requests[0].callId, 200,
                        "{\"StartEpoch\":" + std::to_string(kStart) + ",\"SeasonMemberScores\":[" + seasons +
                            "],\"SeasonClanScores\":[" + clan + "]}");
    Step(3);
    return Word(clanscreens::kMemberActivity, 11) == 4;
  }
  // Every page row dirty, then one frame: the update draws the three visible pages again.
  void Redraw() {
    for (int32_t p = 0; p < memberviewfix::kPageCount; ++p)
      Word(memberviewfix::kPageBase + memberviewfix::kPageStride * p, 1) = 1;
    Step(1);
  }
};

void BM_ChartPagesRedrawn(benchmark::State& state) {
  static Chart chart;
  static const bool ok = chart.Open();
  if (!ok) return state.SkipWithError("the chart did not build");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    chart.Redraw();
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  state.counters["tick_pct"] = benchmark::Counter(100.0 * us / kTickMicroseconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChartPagesRedrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
