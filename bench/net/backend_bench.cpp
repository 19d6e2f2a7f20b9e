// The backend client's hot paths beside their floors: an 8 KiB batch envelope packed
// and scrambled against zlib's compress2 at level 9 alone on the same text; a 100 KB
// user data reply read into the user record against the document store's parse alone;
// an idle pump pass (against the 16,667 µs frame tick).
#include "net/backend/backend.h"

#include "HOST/settings.h"
#include "engine/doc.h"
#include "engine/mem.h"
#include "game/data/globalvalues.h"
#include "engine/blk.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Prepares the shared backend state once per program: engine services, settings, the main channel
// with packing on, table sizes and a signed-in user. The benchmarks reach it through their Setup
// hook or through Envelope, and the static guard makes repeated calls cheap. They then fall into
// two groups: one sends a generated batch through envelope and channel beside bare compression,
// the other splits a generated user reply into parse, apply and both together. The idle pump pass
// stands apart and queues no call of its own.
void Init() {
  static bool done = [] {
    testkit::InitEngineServices(64u << 20);
    host::Settings_Set("backend.scramble_key", "bench-key-12");
    tvBackend_Reset();
    InitWebRequest(&tvMainChannel, 1);
    tvMainChannel.packed = 1;
    tvGameTable_SetRows(10, 20, 50);
    SetBackendUserId("user-0001");
    snprintf(tvUser.sessionId, sizeof tvUser.sessionId, "session-0001");
    return true;
  }();
  (void)done;
}

// Ten call objects of leaderboard-like data, about 8 KiB in all.
std::string BatchText() {
  std::string batch;
  // The size ends this loop, not a count: calls are added until the batch holds at least 8000
  // bytes, so the last one may run past that.
  for (int i = 0; batch.size() < 8000; ++i) {
    std::string call = "{\"Id\":\"" + std::to_string(100 + i) + "\",\"Service\":\"User/GetLeaderboard\",\"Data\":{";
    // The two multipliers spread the values so that the compressor does not meet one repeated
    // text: i = 1, k = 1 gives 112648 % 100000, thus v12648. Each pair can end in a comma because
    // Interval follows.
    for (int k = 0; k < 12; ++k)
      call += "\"Key" + std::to_string(k) + "\":\"v" + std::to_string((i * 7919 + k * 104729) % 100000) + "\",";
    call += "\"Interval\":" + std::to_string(i) + "}}";
    // Calls are joined by commas with no brackets around them; the envelope formatter takes this
    // bare list.
    batch += (batch.empty() ? "" : ",") + call;
  }
  return batch;
}

std::string Envelope() {
  // Needed here because the compress2 benchmark is registered without a Setup hook and reaches the
  // backend only through this function.
  Init();
  std::string batch = BatchText();
  std::vector<char> out(9216 * 2);
  int32_t n = FormatBatchEnvelope(out.data(), static_cast<int32_t>(out.size()), batch.c_str());
  return std::string(out.data(), static_cast<size_t>(n));
}

void BM_EnvelopePackedAndScrambled(benchmark::State& state) {
  std::string batch = BatchText();
  std::vector<char> envelope(9216 * 2);
  for (auto _ : state) {
    FormatBatchEnvelope(envelope.data(), static_cast<int32_t>(envelope.size()), batch.c_str());
    StartWebRequest(&tvMainChannel, envelope.data());
    // No reply is awaited in the loop, so the busy mark is cleared by hand and the next pass
    // starts on an idle channel.
    tvMainChannel.busy = 0;
    benchmark::DoNotOptimize(tvMainChannel.bodyLength);
  }
  // Counts the bare batch, while the compress2 benchmark counts the envelope text, so compare the
  // two by time per pass rather than by bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * batch.size()));
}
BENCHMARK(BM_EnvelopePackedAndScrambled)->Setup([](const benchmark::State&) { Init(); });

void BM_Compress2Level9Alone(benchmark::State& state) {
  std::string text = Envelope().substr(2);
  // compressBound gives the worst-case size, so compress2 cannot run out of room.
  std::vector<Bytef> out(compressBound(static_cast<uLong>(text.size())));
  for (auto _ : state) {
    // compress2 reads the buffer's capacity from size and overwrites it with the packed length, so
    // it must be set again on each pass.
    uLongf size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9);
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Compress2Level9Alone);

// A user data reply of about 100 KB: many friends, clubs, achievements and leagues.
std::string UserReply() {
  std::string u = "{\"User\":{\"SessionId\":\"s-1\",\"Wallet\":{\"Coins\":{\"Total\":1000},\"Gems\":{\"Total\":5}},";
  u += "\"FacebookFriends\":[";
  for (int i = 0; i < 400; ++i)
    u += std::string(i ? "," : "") + "{\"Id\":\"friend-" + std::to_string(i) + "\",\"FacebookId\":\"" +
         std::to_string(1000000 + i) + "\",\"Name\":\"Friend Name " + std::to_string(i) + "\",\"cId\":\"c" +
         std::to_string(i % 17) + "\",\"cn\":\"Clan " + std::to_string(i % 17) + "\",\"bg\":1,\"fg\":2,\"fgc\":3,\"bgc\":4,\"st\":5}";
  u += "],\"ClubSets\":[";
  for (int i = 0; i < 200; ++i)
    u += std::string(i ? "," : "") + "{\"Id\":" + std::to_string(i) + ",\"Level\":" + std::to_string(i % 9 + 1) +
         ",\"Quantity\":" + std::to_string(i * 3) + ",\"b\":0}";
  u += "],\"Achievements\":[";
  // Ids start at 1 here, hence the comma test against 1 instead of 0.
  for (int i = 1; i < 20; ++i)
    u += std::string(i > 1 ? "," : "") + "{\"Id\":" + std::to_string(i) + ",\"Qty\":3,\"Status\":2,\"CollectedAt\":0}";
  u += "],\"UserData\":{\"Name\":\"Bench\",\"Leagues\":[";
  for (int i = 0; i < 50; ++i)
    u += std::string(i ? "," : "") + "{\"Interval\":" + std::to_string(i) + ",\"DivisionId\":3,\"BoxId\":1,\"Rank\":9}";
  // Stats is a string that holds escaped JSON, not a nested object. The last two braces close User
  // and the root.
  u += "]},\"Stats\":\"{\\\"TotGames\\\":42}\",\"UpdatedAt\":1700000000}}";
  return u;
}

void BM_UserDataReplyRead(benchmark::State& state) {
  std::string reply = UserReply();
  for (auto _ : state) {
    tvDoc_LoadText(0, reply.c_str());
    ApplyUserData(tvDoc_FindChild(0, 0, "User"));
    tvDoc_Close(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_UserDataReplyRead)->Setup([](const benchmark::State&) { Init(); });

void BM_UserDataParseAlone(benchmark::State& state) {
  std::string reply = UserReply();
  for (auto _ : state) {
    tvDoc_LoadText(0, reply.c_str());
    tvDoc_Close(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_UserDataParseAlone)->Setup([](const benchmark::State&) { Init(); });

void BM_UserDataApplyAlone(benchmark::State& state) {
  std::string reply = UserReply();
  tvDoc_LoadText(0, reply.c_str());
  // The document stays open across all passes, which keeps parsing out of the timing. The user
  // record is not cleared in between, so later passes write over the same data.
  for (auto _ : state) ApplyUserData(tvDoc_FindChild(0, 0, "User"));
  tvDoc_Close(0);
}
BENCHMARK(BM_UserDataApplyAlone)->Setup([](const benchmark::State&) { Init(); });

void BM_IdlePumpPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PumpServerRequests());
}
BENCHMARK(BM_IdlePumpPass)->Setup([](const benchmark::State&) { Init(); });

}  // namespace
