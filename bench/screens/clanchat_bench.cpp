// The clan chat's message list on the sample bundle with 100 messages of every kind: its
// layout against measuring the same texts at the same wrap widths in the measuring text
// alone (target within 1.3x, counter "ratio"), and a frame of the list scrolling against
// the 16,667 us tick (target under 0.5 %, counter "tick_pct").
#include "coldstart/coldstart.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "gui/place.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scroll.h"
#include "gui/text.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"
#include "screens/clan/chatpanel.h"
#include "testkit/handlerpass.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {
namespace cp = clanchatpanel;
constexpr int32_t kMessages = 100;
constexpr double kTickMicros = 16667.0;

// 100 messages: texts of 4 to 15 words from four members and the user, every tenth an
// event, a shot or a result.
void WriteHistory() {
  ClanChatState* c = ClanChat();
  ClearClanChatList();
  for (int32_t i = 0; i < kMessages; ++i) {
    ClanChatEntry& e = c->entries[i];
    std::string body = "Message " + std::to_string(i) + ":";
    for (int w = 0; w < 4 + i % 12; ++w) body += " word" + std::to_string(w);
    const bool own = i % 5 == 4;
    tvStr_Assign(&e.id, own ? Startup_UserId() : ("member-00000" + std::to_string(i % 4)).c_str());
    tvStr_Assign(&e.sName, own ? "Me" : ("Member " + std::to_string(i % 4)).c_str());
    tvStr_Assign(&e.msg, body.c_str());
    tvStr_Assign(&e.oName, "Opponent");
    e.mType = i % 10 == 3 ? 4 : i % 10 == 6 ? 7 : i % 10 == 9 ? 8 : 0;
    e.epoch = 1000 + i;
    e.holeCount = 9;
  }
  c->entryCount = kMessages;
}

bool Ready(coldstart::Rig& rig, benchmark::State& state) {
  rig.bundleFonts = true;
  rig.frameSleepMicros = 0;
  std::string why;
  if (!rig.Up(&why)) return state.SkipWithError(why.c_str()), false;
  rig.Restart();
  if (!rig.RunUntil([&] { return rig.StateActive(1114); }, 60'000)) return state.SkipWithError("no menu root"), false;
  if (!ClanChat()) return state.SkipWithError("no chat list"), false;
  tvObj_Show(cp::ObjectsOf(0)->listView, 1.0f);
  return true;
}

void BM_ClanChatLayout(benchmark::State& state) {
  coldstart::Rig rig;
  if (!Ready(rig, state)) return;
  WriteHistory();
  using Clock = std::chrono::steady_clock;
  double layout = 0, texts = 0;
  char text[1100];
  for (auto _ : state) {
    const auto a = Clock::now();
    testkit::UnderPhase(kPhaseEnter, [] { RunClanChatPanel(0); });
    const auto b = Clock::now();
    float total = 0;
    const ClanChatState* c = ClanChat();
    for (int32_t i = 0; i < kMessages; ++i) {
      float minWidth = 0, wrap = 0;
      cp::SizeRule(c->entries[i], i % 5 == 4, &minWidth, &wrap);
      cp::MessageText(c->entries[i], text);
      tvPlace_SetWidth(cp::kMeasureText, wrap);
      tvObj_SetText(cp::kMeasureText, text, 0);
      TextElement e;
      if (tvText_ReadElement(cp::kMeasureText, &e) && tvText_LayoutElement(tvTextSys, &e)) total += e.height;
    }
    benchmark::DoNotOptimize(total);
    const auto d = Clock::now();
    layout += std::chrono::duration<double>(b - a).count();
    texts += std::chrono::duration<double>(d - b).count();
  }
  state.counters["ratio"] = texts > 0 ? layout / texts : 0;
  state.counters["layout_us"] = 1e6 * layout / static_cast<double>(state.iterations());
  state.counters["texts_us"] = 1e6 * texts / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClanChatLayout)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The list dragged through its whole height, a pass a frame: rows change their items.
void BM_ClanChatScrollFrame(benchmark::State& state) {
  coldstart::Rig rig;
  if (!Ready(rig, state)) return;
  WriteHistory();
  testkit::UnderPhase(kPhaseEnter, [] { RunClanChatPanel(0); });
  ScrollState* s = tvScroll_OfPanel(cp::ObjectsOf(0)->scroll);
  if (!s) return state.SkipWithError("no scroll state");
  const float content = s->content[1];
  using Clock = std::chrono::steady_clock;
  double frames = 0;
  int64_t n = 0;
  for (auto _ : state) {
    s->state[1] = 2.0f;  // dragging
    s->applied[1] = -static_cast<float>(n % 200) * content / 200.0f;
    const auto a = Clock::now();
    testkit::UnderPhase(kPhaseUpdate, [] { RunClanChatPanel(0); });
    frames += std::chrono::duration<double>(Clock::now() - a).count();
    ++n;
  }
  const double us = 1e6 * frames / static_cast<double>(state.iterations());
  state.counters["frame_us"] = us;
  state.counters["tick_pct"] = 100.0 * us / kTickMicros;
}
BENCHMARK(BM_ClanChatScrollFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
