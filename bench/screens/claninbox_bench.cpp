// The clan inbox list's build over 100 custom messages on the sample bundle, against laying
// out their texts alone in the list's measuring text (the build's own cost is the rest;
// target within 1.5x). Reported as the counter "ratio".
#include "backendpeer/replies_claninbox.h"
#include "backendpeer/replies_clansearch.h"
#include "coldstart/coldstart.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/user.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "gui/text.h"
#include "net/clan/clanmessages.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/inbox.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <ctime>
#include <string>

namespace {
namespace ci = claninbox;
namespace cs = clanscreens;
// The same number fills the store, ends the wait for the list and bounds the text loop, so entry
// indexes below it are valid once that wait succeeds.
constexpr int32_t kMessages = 100;

// Asking for word + 1 words makes index word valid, and an id without such a state is passed over
// silently.
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, word + 1)) b[word] = value;
}

void BM_ClanInboxBuild(benchmark::State& state) {
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.frameSleepMicros = 0;
  std::string why;
  if (!rig.Up(&why)) return state.SkipWithError(why.c_str());
  const int64_t now = static_cast<int64_t>(::time(nullptr));
  auto store = backendpeer::ServeClanSearchFixture(rig.peer, now);
  // Whatever messages the fixture brought go first, because the wait below needs the list to hold
  // exactly kMessages entries.
  store->RemoveMessages([](const backendpeer::StoredInboxMessage&) { return true; });
  for (int i = 0; i < kMessages; ++i) {
    std::string body = "Message " + std::to_string(i) + ":";
    // Lengths cycle from 4 words (i = 0) to 15 (i = 11) and start again at i = 12, so the texts
    // differ in length.
    for (int w = 0; w < 4 + i % 12; ++w) body += " word" + std::to_string(w);
    store->AddMessage({.id = "m-" + std::to_string(i), .kind = 2, .senderId = "member-" + std::to_string(i % 7),
                       .senderName = "Member " + std::to_string(i % 7), .body = body, .sentAt = now - i,
                       .senderRole = 4});
  }
  backendpeer::ServeClanInbox(rig.peer, store);
  rig.Restart();
  if (!rig.RunUntil([&] { return rig.StateActive(1114) && tvUserPoll.callId == 0; }, 60'000))
    return state.SkipWithError("no menu root");
  tvState_AttachToParent(1633, 1114);
  SetWord(kScreenHostId, kHostRequestedPanel, cs::kClanSearch);
  if (!rig.RunUntil([&] { return rig.StateActive(cs::kClanSearch); }, 60'000)) return state.SkipWithError("no area");
  // The word holds a float's bits. Storing the integer 3600 would read back as a float of about
  // 5e-42.
  SetWord(cs::kClanArea, 15, std::bit_cast<int32_t>(3600.0f));
  tvClientData.sCD = 1;
  coldstart::Rig::OpenPopup(cs::kInbox);
  int32_t* list = nullptr;
  // The state is fetched anew on each try, as it may not exist yet, and the count is read only
  // once it does. The timed loop keeps the last pointer.
  if (!rig.RunUntil(
          [&] {
            list = tvHandler_StateAtLeast(cs::kInboxList, ci::kListWords);
            return list && list[ci::kEntryCountWord] == kMessages;
          },
          60'000))
    return state.SkipWithError("the inbox did not list 100 messages");
  const ClanInboxMessage* notices = ClanInboxNotices();
  using Clock = std::chrono::steady_clock;
  double build = 0, texts = 0;
  for (auto _ : state) {
    // Three clock readings split an iteration into build (a to b) and texts (b to c), since the
    // library's own time covers both.
    const auto a = Clock::now();
    ci::BuildClanInboxList(list);
    const auto b = Clock::now();
    float total = 0;
    for (int32_t e = 0; e < kMessages; ++e) {
      // The list's entries are indexes into the notices, so both halves handle the same messages.
      tvObj_SetText(ci::kMeasureText, tvStr_Text(&notices[list[ci::kEntryWord + e]].body), 0);
      total += tvText_LaidOutHeight(ci::kMeasureText);
    }
    benchmark::DoNotOptimize(total);
    const auto c = Clock::now();
    build += std::chrono::duration<double>(b - a).count();
    texts += std::chrono::duration<double>(c - b).count();
  }
  state.counters["ratio"] = texts > 0 ? build / texts : 0;
  // The sums are seconds over the whole run: 0.4 s over 200 iterations gives 2000 us a build.
  state.counters["build_us"] = 1e6 * build / static_cast<double>(state.iterations());
  state.counters["texts_us"] = 1e6 * texts / static_cast<double>(state.iterations());
}
// A fixed count spares the library's trial runs, each of which would bring up the rig again.
BENCHMARK(BM_ClanInboxBuild)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
