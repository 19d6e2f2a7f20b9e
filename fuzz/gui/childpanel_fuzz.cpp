// Fuzzes the child panels' transition: a host with two nested panels (the deeper with a
// duration of 0.5 s) runs frames while the input writes host words and panel records
// (negative or huge levels, NaN and infinite floats, any tween state), lowers and caps the
// host and requests panels. After every frame each panel that ran holds finite numbers, a
// tween state in range and 0/1 flags, and nothing overflows (the sanitizers).
#include "gui/panel.h"
#include "gui/state.h"

#include "engine/globals.h"
#include "engine/handler.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
enum : int32_t { Root = 1, H = 2, P1 = 3, S1 = 4, P2 = 5, C1 = 6, C2 = 7 };

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void FzHost(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseUpdate) tvState_RunPendingSwitch(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}
void FzHostDefaults(int32_t* w) { w[kHostRequestedPanel] = w[kHostAcceptedPanel] = -1; }

constexpr PanelRow kRows[] = {
    {P1, H, 0.25f, 0.25f, PanelMotion::kNone, 0, {}, 0, 0, 0, PanelDim::kNone, 0, {{C1, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
    {P2, H, 0.5f, 0.25f, PanelMotion::kNone, 0, {}, 0, 0, 0, PanelDim::kNone, 0, {{C2, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};
std::vector<HandlerDecl> g_decls;

bool Init() {
  testkit::InitEngineServices();
  g_decls = {{Root, nullptr, nullptr, 64},
             {H, FzHost, nullptr, kPanelHostWords * 4, FzHostDefaults},
             {S1, tvState_RunCurrentChildren, nullptr, 40},
             {C1, nullptr, nullptr, 16},
             {C2, nullptr, nullptr, 16}};
  tvPanel_BuildDecls("fuzz panels", kRows, g_decls);
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);  // the root script: word 1 of its block is the step time
  for (int32_t parent : {Root, H, P1, S1}) {
    int32_t id = d.Add(7, parent);
    d.SetScriptClass(id, 1);
  }
  d.Add(1, 0);
  d.Add(1, 0);
  return testkit::LoadGui(d.Build());
}

int32_t Take32(const uint8_t*& p, size_t& n) {
  int32_t v = 0;
  const size_t k = n < 4 ? n : 4;
  memcpy(&v, p, k);
  p += k;
  n -= k;
  return v;
}

// Only a panel that ran this frame has made its record its own.
void CheckPanel(int32_t id, int32_t frames) {
  const StateRecord* r = tvState_Record(id);
  if (!r || r->active == 0) return;
  const ChildTransition t = tvPanel_Transition(id);
  Check(std::isfinite(t.position) && std::isfinite(t.coverTime) && std::isfinite(t.progress));
  Check(t.state >= -1 && t.state <= 2);
  Check(t.coverTime >= 0.0f);
  Check(t.hidden == 0 || t.hidden == 1);
  Check(t.covered == 0 || t.covered == 1);
  (void)frames;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Init();
  if (!ready) return 0;
  tvGlobals_Reset();
  tvState_Reset();
  tvState_Start(H);
  const uint8_t* p = data;
  size_t n = size;
  int32_t frames = 0;
  while (n > 0 && frames < 400) {
    const uint8_t op = *p++;
    --n;
    const int32_t v = Take32(p, n);
    int32_t* host = tvHandler_StateById(H);
    switch (op % 8) {
      case 0: host[kHostTargetLevel + (op / 8) % 6] = v; break;
      case 1: LowerScreenTransitionCounts(H, v); break;
      case 2: CapScreenTransitionLevel(H, v); break;
      case 3: host[kHostRequestedPanel] = (v & 1) ? P1 : P2; break;
      case 4: tvHandler_StateById((op & 8) ? P2 : P1)[kChildTransitionWord + (op / 16) % 16] = v; break;
      case 5: host[kHostRequestedPanel] = v; break;
      default: {
        // A frame with any step time, NaN and negative ones included.
        tvHandler_StateById(Root)[1] = (op & 8) ? v : std::bit_cast<int32_t>(1.0f / 60.0f);
        tvState_RunFrame(H);
        ++frames;
        CheckPanel(P1, frames);
        CheckPanel(P2, frames);
        break;
      }
    }
  }
  return 0;
}
