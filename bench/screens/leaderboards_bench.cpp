// The Global list over a board of 1,000 rows in the menu-screen rig. One frame scrolling it
// (40 units a frame, from the top again at its end), as the whole rig frame and as the
// list's own pass, against the 16,667 µs tick (under 1 %: below 167 µs); and the list's
// rebuild over the 1,000 rows against the poller's reading of the same reply (within
// 1.5 times).
#include "testkit/callanswer.h"
#include "backendpeer/replies_leaderboards.h"
#include "engine/handler.h"
#include "gui/ids.h"
#include "gui/panzoom.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/lists.h"
#include "screens/leaderboard/objects.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
namespace lo = lbobjects;
using namespace leaderboards;
using screenrig::Rig;

const std::string& Reply() {
  static const std::string reply =
      backendpeer::LeaderboardReplyBuilder().Players(kLeaderboardMaxRows, "us-east-1:own-user", 500).Json();
  return reply;
}

// The board's call answered with the reply (the queue started afresh when full: the rig
// sends nothing out); false when no call went.
bool Answer() {
  auto* s = PollerState<LeaderboardPollState>(kPollLeaderboardId);
  if (!s) return false;
  if (s->pendingCount >= kLeaderboardPendingCalls) {
    tvBackend_OnRestart();
    s->pendingCount = 0;
  }
  RequestLeaderboard(kBoardGlobal, 0);
  if (s->pendingCount <= 0) {
    tvBackend_OnRestart();
    RequestLeaderboard(kBoardGlobal, 0);
  }
  if (s->pendingCount <= 0) return false;
  // The tab's own request too, if it sent one.
  for (int32_t i = 0; i < s->pendingCount; ++i) testkit::AnswerCall(s->pendingIds[i], 200, Reply());
  return true;
}

// The rig on the Global tab with the board read and listed.
bool OpenGlobal(Rig& rig) {
  if (!rig.Start()) return false;
  Startup_SetUserId("us-east-1:own-user");
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, kGlobalTab);
  for (int32_t f = 0; f < 60 && !Rig::Active(kGlobalTab); ++f) rig.Frame();
  if (!Rig::Active(kGlobalTab) || !Answer()) return false;
  rig.Frames(3);
  return Rig::Word(kGlobalList, kListRows) == kLeaderboardMaxRows;
}

PanZoomState* Pan() {
  int32_t* b = tvHandler_StateAtLeast(lo::kScrollPanel, lo::kPanWord + sizeof(PanZoomState) / 4);
  return b ? reinterpret_cast<PanZoomState*>(b + lo::kPanWord) : nullptr;
}

float NextY(float y) {
  const float end = -(2.0f * kBoardMargin + kBoardRowHeight * kLeaderboardMaxRows - kBoardViewHeight);
  return y - 40.0f < end ? 0.0f : y - 40.0f;
}

void BM_GlobalFrameScrolling(benchmark::State& state) {
  Rig rig;
  if (!OpenGlobal(rig) || !Pan()) {
    state.SkipWithError("the Global list did not list the board");
    return;
  }
  float y = 0.0f;
  for (auto _ : state) {
    y = NextY(y);
    Pan()->applied[1] = y;
    rig.Frame();
    benchmark::DoNotOptimize(Rig::Word(kGlobalList, kListFirst));
  }
}

void BM_GlobalListPassScrolling(benchmark::State& state) {
  Rig rig;
  if (!OpenGlobal(rig) || !Pan()) {
    state.SkipWithError("the Global list did not list the board");
    return;
  }
  float y = 0.0f;
  const int32_t saved = HandlerPhase;
  HandlerPhase = kPhaseUpdate;
  for (auto _ : state) {
    y = NextY(y);
    Pan()->applied[1] = y;
    RunBoardList(kGlobalList);
    benchmark::DoNotOptimize(Rig::Word(kGlobalList, kListFirst));
  }
  HandlerPhase = saved;
}

void BM_GlobalListRebuild(benchmark::State& state) {
  Rig rig;
  if (!OpenGlobal(rig)) {
    state.SkipWithError("the Global list did not list the board");
    return;
  }
  const int32_t saved = HandlerPhase;
  HandlerPhase = kPhaseEnter;
  for (auto _ : state) {
    RunBoardList(kGlobalList);
    benchmark::DoNotOptimize(Rig::Word(kGlobalList, kListOwnRow));
  }
  HandlerPhase = saved;
}

void BM_PollerReadsTheReply(benchmark::State& state) {
  Rig rig;
  if (!OpenGlobal(rig)) {
    state.SkipWithError("the Global list did not list the board");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const bool sent = Answer();
    state.ResumeTiming();
    if (!sent) {
      state.SkipWithError("no call");
      break;
    }
    PollLeaderboardReply();
    benchmark::DoNotOptimize(LeaderboardStore()->rowCount[kBoardGlobal]);
  }
}

BENCHMARK(BM_GlobalFrameScrolling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlobalListPassScrolling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlobalListRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollerReadsTheReply)->Unit(benchmark::kMicrosecond);

}  // namespace
