// One frame of 140 child panels under one host, kept opening and closing (every panel's
// opening window changes in every frame, so each scales its object by curve 36 and keeps
// its button's input-block count): the table-driven family (tvPanel_Run over a row per
// panel) against the same body written by hand as a function per panel with its
// constants in the code. The two should be within 1.2x of each other.
#include "engine/globals.h"
#include "engine/handler.h"
#include "gui/anim.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

namespace {
constexpr int32_t kRoot = 1, kHost = 2, kGroup = 3, kFirstPanel = 40, kPanels = 140;  // after curve 36
constexpr int32_t kFirstScaled = kFirstPanel + kPanels, kFirstButton = kFirstScaled + kPanels;
constexpr int32_t kObjects = kFirstButton + kPanels;

void CpbGroup(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseCreate) tvHandler_State()[0] = kStateGroup;
  else tvState_RunChildren(id);
  tvHandler_Leave();
}
void CpbHost(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseUpdate) tvState_RunPendingSwitch(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}
void CpbHostDefaults(int32_t* w) { w[kHostRequestedPanel] = w[kHostAcceptedPanel] = -1; }

// The body as a panel's own hand-written handler: its constants in the code.
template <int32_t kScaled, int32_t kButton>
void HandPanel(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseCreate) {
    w[0] = kStateTransition;
    tvHandler_Leave();
    return;
  }
  ChildTransition t;
  memcpy(&t, w + kChildTransitionWord, sizeof t);
  t = UpdateScreenChildTransition(kHost, tvHandler_CurrentId(), t);
  memcpy(w + kChildTransitionWord, &t, sizeof t);
  auto* open = reinterpret_cast<TimeWindow*>(w + kPanelOpenWindow);
  auto* cover = reinterpret_cast<TimeWindow*>(w + kPanelCoverWindow);
  if (HandlerPhase == kPhaseEnter) {
    auto* rec = reinterpret_cast<ChildTransition*>(w + kChildTransitionWord);
    rec->duration = 0.5f;
    rec->coverDuration = 0.25f;
    open->force = cover->force = 1;
  } else if (HandlerPhase == kPhaseUpdate) {
    if (tvTween_UpdateWindow(open, t.position, 0.0f, t.duration)) {
      const float v = tvObj_EvalAnim(36, open->progress);
      tvObj_SetScale(kScaled, v, v, 1.0f);
    }
    tvTween_UpdateWindow(cover, t.coverTime, 0.0f, t.coverDuration);
  }
  const int32_t add = t.hiddenChange + t.coveredChange;
  if (add != 0)
    if (int32_t* b = tvHandler_StateAtLeast(kButton, kButtonBlockWord + 1)) b[kButtonBlockWord] += add;
  tvHandler_Leave();
}

template <size_t... I>
constexpr std::array<HandlerFn, sizeof...(I)> HandPanels(std::index_sequence<I...>) {
  return {HandPanel<kFirstScaled + static_cast<int32_t>(I), kFirstButton + static_cast<int32_t>(I)>...};
}
constexpr auto kHandPanels = HandPanels(std::make_index_sequence<kPanels>());

constexpr std::array<PanelRow, kPanels> TableRows() {
  std::array<PanelRow, kPanels> rows{};
  for (int32_t i = 0; i < kPanels; ++i) {
    PanelRow& r = rows[static_cast<size_t>(i)];
    r.id = kFirstPanel + i;
    r.host = kHost;
    r.openDuration = 0.5f;
    r.coverDuration = 0.25f;
    r.motion = PanelMotion::kScale;
    r.curve = kPanelCurveScale;
    r.objects[0] = kFirstScaled + i;
    r.counts[0] = {kFirstButton + i, kButtonBlockWord, kPanelHiddenCovered};
    r.stateWords = kPanelWords;
  }
  return rows;
}
constexpr auto kTableRows = TableRows();

void CpbRun(benchmark::State& state, bool table) {
  testkit::InitEngineServices(64u << 20);
  tvHandler_RemoveTables();
  static std::vector<HandlerDecl> decls;
  decls = {{kRoot, nullptr, nullptr, 64}, {kHost, CpbHost, nullptr, kPanelHostWords * 4, CpbHostDefaults},
           {kGroup, CpbGroup, nullptr, 40}};
  if (table) {
    tvPanel_BuildDecls("bench panels", kTableRows, decls);
  } else {
    for (int32_t i = 0; i < kPanels; ++i)
      decls.push_back({kFirstPanel + i, kHandPanels[static_cast<size_t>(i)], nullptr, kPanelWords * 4});
  }
  for (int32_t i = 0; i < kPanels; ++i) decls.push_back({kFirstButton + i, nullptr, nullptr, 16});
  tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
  tvHandler_InstallTables();
  tvGlobals_Reset();
  tvState_Reset();
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);  // the root script: word 1 of its block is the step time
  for (int32_t parent : {kRoot, kHost}) d.SetScriptClass(d.Add(7, parent), 1);
  while (d.Count() < 36) d.Add(1, kGroup);
  d.Add(13, kGroup);
  d.SetSampledCurve(36, {0.0f, 1.0f});
  while (d.Count() < kFirstPanel) d.Add(1, kGroup);
  for (int32_t i = 0; i < kPanels; ++i) d.SetScriptClass(d.Add(7, kGroup), 1);
  while (d.Count() < kObjects) d.Add(2, 0);
  if (!testkit::LoadGui(d.Build())) {
    state.SkipWithError("GUI did not load");
    return;
  }
  tvState_Start(kHost);
  // The group enters every panel at once; the host's open level is then toggled.
  tvState_SwitchNow(kHost, kGroup);
  int32_t* host = tvHandler_StateById(kHost);
  int32_t frame = 0;
  for (auto _ : state) {
    if (++frame % 20 == 0) host[kHostOpenLevel] = host[kHostOpenLevel] == 0 ? 1 : 0;
    tvHandler_StateById(kRoot)[1] = std::bit_cast<int32_t>(1.0f / 60.0f);
    tvState_RunFrame(kHost);
  }
  state.counters["panels"] = kPanels;
  tvGui_Unload();
}

void BM_ChildPanels140Table(benchmark::State& state) { CpbRun(state, true); }
void BM_ChildPanels140ByHand(benchmark::State& state) { CpbRun(state, false); }
BENCHMARK(BM_ChildPanels140Table)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChildPanels140ByHand)->Unit(benchmark::kMicrosecond);
}  // namespace
