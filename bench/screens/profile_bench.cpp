// Filling another player's profile from its User/GetProfile reply (the poller reads the
// reply, the open pop-up 1757 fills in its update pass: stats from the escaped "Stats"
// text, name, picture, ribbon, clan row, invite state) against the document store's parse
// alone of the same bytes, for their ratio (target: within 2x); and the reply's read with
// the stats block alone against the same parse.
#include "backendpeer/replies_profile.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "game/data/stateblock.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "screenrig/screenrig.h"
#include "screens/profile/profile.h"
#include "testkit/callanswer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string& Reply() {
  static const std::string reply = backendpeer::StatsPlayerProfileAnswer();
  return reply;
}

int32_t Answer(const std::string& reply) {
  int32_t id = QueueServiceCall("User/GetProfile", "", 1);
  if (id <= 0) {  // the rig sends nothing out: start the queue afresh when it is full
    tvBackend_OnRestart();
    id = QueueServiceCall("User/GetProfile", "", 1);
  }
  if (id > 0) testkit::AnswerCall(id, 200, reply);
  return id > 0 ? id : 0;
}

void BM_FillOtherProfile(benchmark::State& state) {
  screenrig::Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the rig did not reach the menu root");
    return;
  }
  stateblock::RequestPopup(kPlayerProfile);
  for (int32_t f = 0; f < 60 && !screenrig::Rig::Active(kPlayerProfile); ++f) rig.Frame();
  ViewedProfile* p = ViewedProfileState();
  if (!screenrig::Rig::Active(kPlayerProfile) || !p) {
    state.SkipWithError("the player profile did not open");
    return;
  }
  const int32_t saved = HandlerPhase;
  for (auto _ : state) {
    state.PauseTiming();
    // The rig sends nothing out: the queue starts afresh, so no call waits behind a full one.
    tvBackend_OnRestart();
    p->callId = Answer(Reply());
    state.ResumeTiming();
    // The pop-up's update pass: it polls the reply, then fills.
    HandlerPhase = kPhaseUpdate;
    tvState_Run(kPlayerProfile);
    HandlerPhase = saved;
    benchmark::DoNotOptimize(screenrig::Rig::Text(29155));
  }
  if (screenrig::Rig::Text(29155) != std::to_string(backendpeer::kStatsPlayerGames))
    state.SkipWithError("the profile was not filled");
  rig.ClearCalls();
}

// The same reply's read and its stats block alone: the poller's read, the escaped "Stats"
// text parsed again and its twelve rows written (no clan badge, picture or log line of the
// rig's missing badge list).
void BM_ReadReplyAndStats(benchmark::State& state) {
  screenrig::Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the rig did not reach the menu root");
    return;
  }
  ViewedProfile* p = ViewedProfileState();
  if (!p) {
    state.SkipWithError("no viewed profile");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    tvBackend_OnRestart();
    p->callId = Answer(Reply());
    state.ResumeTiming();
    PollUserProfileReply();
    ProfileStats stats{};
    ProfileStats_Read(tvStr_Text(&p->stats), &stats);
    ProfileStats_Show(stats);
    benchmark::DoNotOptimize(stats.totalGames);
  }
  rig.ClearCalls();
}

// The parse alone, with the same paused set-up as the fills, so that the timer's own pause
// and resume (some microseconds) weigh on both sides alike.
void BM_ParseReplyAlone(benchmark::State& state) {
  screenrig::Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the rig did not reach the menu root");
    return;
  }
  const std::string& reply = Reply();
  for (auto _ : state) {
    state.PauseTiming();
    tvBackend_OnRestart();
    benchmark::DoNotOptimize(Answer(reply));
    state.ResumeTiming();
    benchmark::DoNotOptimize(tvDoc_LoadText(0, reply.c_str()));
    tvDoc_Close(0);
  }
  rig.ClearCalls();
}

// The same parse without any pause, for the pause's own weight.
void BM_ParseReplyUnpaused(benchmark::State& state) {
  const std::string& reply = Reply();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tvDoc_LoadText(0, reply.c_str()));
    tvDoc_Close(0);
  }
}

BENCHMARK(BM_FillOtherProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadReplyAndStats)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseReplyAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseReplyUnpaused)->Unit(benchmark::kMicrosecond);

}  // namespace
