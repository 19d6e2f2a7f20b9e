// A cold start up to the login's end (state 1009 active), its frames back to back on the
// test clock, beside its floor: the same round trips sent in order through the host's
// HTTP alone (the CDN's quick check: folder file, environment values and quick manifest;
// then the global data call and the login call as packed envelopes). Both run in each
// iteration; the counters give both times in ms and their ratio, and the launch's share
// (program start to the main state 1001: GUI, shaders, sounds).
#include "coldstart/coldstart.h"

#include "engine/mem.h"
#include "engine/plat.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool Get(const std::string& url) {
  void* reply = nullptr;
  int64_t length = 0;
  const int code = Plat_HttpGet(url.c_str(), &reply, &length);
  tvMem_Free(reply);
  return code == 0 && length > 0;
}

bool Post(const std::string& url, const std::string& body) {
  void* reply = nullptr;
  int64_t length = 0;
  const int code = Plat_HttpPost(url.c_str(), body.data(), static_cast<int64_t>(body.size()), &reply, &length, 1);
  tvMem_Free(reply);
  return code == 0 && length > 0;
}

void BM_ColdStartTo1009BesideItsRoundTrips(benchmark::State& state) {
  // The process's first GL, audio and TLS set-ups are no part of a game's start: one start
  // beforehand, not counted.
  {
    coldstart::Rig warm;
    std::string why;
    if (warm.Up(&why)) warm.RunUntil([&] { return warm.Find("state 1009") >= 0 || !warm.AlertMessage().empty(); });
  }
  double coldMs = 0, launchMs = 0, floorMs = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    coldstart::Rig rig;
    rig.frameSleepMicros = 0;
    std::string why;
    if (!rig.Up(&why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    const Clock::time_point start = Clock::now();
    Clock::time_point launched = start;
    rig.onEvent = [&](const std::string& e) {
      if (e == "state 1001") launched = Clock::now();
    };
    if (!rig.RunUntil([&] { return rig.Find("state 1009") >= 0 || !rig.AlertMessage().empty(); }, 60'000) ||
        rig.Find("state 1009") < 0) {
      state.SkipWithError(("no login: " + rig.AlertMessage()).c_str());
      return;
    }
    const Clock::time_point reached = Clock::now();

    // The floor over the same servers, with the bodies the game sent (packed and
    // scrambled as they travelled).
    const std::vector<backendpeer::Envelope> sent = rig.peer.HomeRequests();
    std::vector<std::string> homeBodies, bodies;
    for (const httpserver::Request& r : rig.peer.Requests())
      if (r.path == "/Client/Home") homeBodies.push_back(r.body);
    for (size_t i = 0; i < sent.size() && i < homeBodies.size(); ++i)
      for (const backendpeer::Call& call : sent[i].calls)
        if (call.service == "Lookup/GetGlobalData" || call.service == "User/Login") {
          bodies.push_back(homeBodies[i]);
          break;
        }
    const std::string folder = "/" + rig.cdnFolder + "/";
    const Clock::time_point floorStart = Clock::now();
    bool ok = Get(rig.cdn.Url("/foldername.txt")) && Get(rig.cdn.Url(folder + "envvars.txt")) &&
              Get(rig.cdn.Url(folder + "quikmanifest.xml"));
    for (size_t i = 0; ok && i < bodies.size(); ++i) ok = Post(rig.peer.BaseUrl() + "Client/Home", bodies[i]);
    const Clock::time_point floorEnd = Clock::now();
    if (!ok || bodies.size() < 2) {
      std::fprintf(stderr, "floor: ok %d, %zu bodies of %zu sent\n", ok ? 1 : 0, bodies.size(), sent.size());
      state.SkipWithError("the floor's round trips failed");
      return;
    }
    coldMs += Ms(reached - start);
    launchMs += Ms(launched - start);
    floorMs += Ms(floorEnd - floorStart);
    ++runs;
  }
  if (runs == 0) return;
  state.counters["coldstart_ms"] = coldMs / static_cast<double>(runs);
  state.counters["launch_ms"] = launchMs / static_cast<double>(runs);
  state.counters["roundtrips_ms"] = floorMs / static_cast<double>(runs);
  state.counters["ratio"] = coldMs / floorMs;
  std::printf("cold start to 1009: %.2f ms (of which the launch to state 1001: %.2f ms); the same round trips "
              "alone: %.2f ms; ratio %.2f\n",
              coldMs / static_cast<double>(runs), launchMs / static_cast<double>(runs),
              floorMs / static_cast<double>(runs), coldMs / floorMs);
}
BENCHMARK(BM_ColdStartTo1009BesideItsRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
