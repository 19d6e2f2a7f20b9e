// The template library's cost: a framed element with a closed gate reached through the
// handler table (template function over its record) against a direct call of the same
// body written out for the one id, and the input and update passes over a block of
// 2,321 elements built from a table (331 push-button units of seven, all shown), read
// against the 16,667 µs tick.
#include "scripts/templates/templates.h"

#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kBnScreen = 2499, kBnFirstUnit = 2500, kBnStride = 8, kBnUnits = 331;
constexpr int32_t kBnObjects = kBnFirstUnit + kBnUnits * kBnStride;

constexpr TplButton kBnScreenButton{2429}, kBnButton{2436, 2449};
constexpr TplPress kBnSpring{TplPressKind::kSpringScale, 1.0f, 1.1f}, kBnFace{TplPressKind::kFace};
constexpr TplElement kBnInner{{136, 102}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 8}};
constexpr TplElement kBnGlow{{137, 103}, {TplFit::kRect, {TplRef::kOwner}, -20, -20, 40, 40}};
constexpr TplElement kBnShine{{147, 105}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 20, TplHeight::kHalfOwner}};
constexpr TplElement kBnLabel{{}, {TplFit::kTextBox, {TplRef::kOwner}, 20, 10, -40, -20, TplHeight::kFixed, TplGate::kOwner}};
void BnDirectFramed(int32_t id, const void*);
// Row 7 is the framed element's body written out by hand: an image the runtime does not
// run (not a controller), called by id like the template's element.
constexpr TplRow kBnUnitRows[] = {
    {0, TplKind::kButton, &kBnButton, 66}, {1, TplKind::kPress, &kBnSpring, 4}, {2, TplKind::kPress, &kBnFace, 11},
    {3, TplKind::kElement, &kBnInner, 3},  {4, TplKind::kElement, &kBnGlow, 3},  {5, TplKind::kElement, &kBnShine, 3},
    {6, TplKind::kElement, &kBnLabel, 3},  {7, TplKind::kPlain, nullptr, 3, nullptr, 0, BnDirectFramed},
};
constexpr TplRow kBnScreenRows[] = {{kBnScreen, TplKind::kButton, &kBnScreenButton, 66}};
constexpr TplTable kBnUnitTable{"bench units", {kBnFirstUnit, kBnStride, kBnUnits}, kBnUnitRows, 8};
constexpr TplTable kBnScreenTable{"bench screen", {}, kBnScreenRows, 1};
constexpr int32_t kBnFramed = kBnFirstUnit + 3, kBnHandWritten = kBnFirstUnit + 7;

void BnRoot(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

// The framed element's body written out for its one id, as a generated function would be.
[[gnu::noinline]] void BnDirectFramed(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* own = tvHandler_State();
  if (own && ElementEvent == 1) {
    int32_t self = tvHandler_CurrentId();
    int32_t owner = ElementOwner;
    const int32_t* o = tvTpl_Words(owner, 29);
    if (o && (o[28] != 0 || o[10] != 0 || own[2] != 0)) tvObj_FitToRef(self, owner, -4, -4, 8, 8, 1);
  }
  tvHandler_Leave();
}

std::vector<HandlerDecl> g_bnDecls;

void BnSetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("ALSOFT_DRIVERS", "null", 1);
  testkit::InitEngineServices(256u << 20);
  tvInput_Init();
  if (!tvTpl_BuildDecls(kBnUnitTable, g_bnDecls) || !tvTpl_BuildDecls(kBnScreenTable, g_bnDecls)) abort();
  g_bnDecls.push_back({1, BnRoot, nullptr, 16});
  int32_t n = 0;
  const HandlerDecl* b = tvBehaviour_Decls(&n);
  g_bnDecls.insert(g_bnDecls.end(), b, b + n);
  tvHandler_SetCatalogue(g_bnDecls.data(), static_cast<int32_t>(g_bnDecls.size()));
  tvHandler_InstallTables();
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  d.Add(kObjScript, 0);
  while (d.Count() < kBnScreen) d.Add(kObjScript, 0);
  d.SetScriptClass(d.Add(kObjNode, 0), kScriptClassButton);
  const uint8_t types[kBnStride] = {kObjTouch, kObjTransform, kObjMaterial, kObjImage, kObjImage, kObjImage, kObjText, kObjImage};
  for (int32_t u = 0; u < kBnUnits; ++u) {
    int32_t b = d.Add(kObjTouch, kBnScreen);
    d.SetScriptClass(b, kScriptClassButton);
    d.Set(b, "x", 10.0f * static_cast<float>(u % 20));
    d.Set(b, "width", 100.0f);
    d.Set(b, "height", 45.0f);
    for (int32_t k = 1; k < kBnStride; ++k) {
      int32_t e = d.Add(types[k], b);
      if (k < 7) d.SetScriptClass(e, kScriptClassController);
    }
  }
  if (!testkit::LoadGui(d.Build())) abort();
  tvGlobals_SetDefaults();
  tvObj_PropagateShown(0, 1, 0);
  tvFrame.stepTime = 1;
  tvHandler_StateById(1)[1] = std::bit_cast<int32_t>(1.0f / 60.0f);
  tvButton_CreateTree(kBnScreen, 0, 0, 0, 0, 0);
  tvButton_RunEvent(kBnScreen, 0);
  tvButton_RunEvent(kBnScreen, 1);
}

// The gate closed: owner words 28 and 10 and the element's word 2 all clear.
void BnCloseGate() {
  tvHandler_StateById(kBnFirstUnit)[28] = 0;
  tvHandler_StateById(kBnFirstUnit)[10] = 0;
  tvHandler_StateById(kBnFramed)[2] = 0;
  tvHandler_StateById(kBnHandWritten)[2] = 0;
  ElementOwner = kBnFirstUnit;
  ElementEvent = 1;
}

void BM_FramedClosedGateThroughTable(benchmark::State& state) {
  BnSetUp();
  BnCloseGate();
  for (auto _ : state) tvHandler_CallById(kBnFramed);
}
BENCHMARK(BM_FramedClosedGateThroughTable);

void BM_FramedClosedGateHandWrittenThroughTable(benchmark::State& state) {
  BnSetUp();
  BnCloseGate();
  for (auto _ : state) tvHandler_CallById(kBnHandWritten);
}
BENCHMARK(BM_FramedClosedGateHandWrittenThroughTable);

// The template's entry called as the table holds it, against the body called directly.
void BM_FramedClosedGateTemplateEntry(benchmark::State& state) {
  BnSetUp();
  BnCloseGate();
  const HandlerEntry e = tvHandlerTable->slots[kBnFramed];
  for (auto _ : state) {
    e.fn(kBnFramed, e.params);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FramedClosedGateTemplateEntry);

void BM_FramedClosedGateDirect(benchmark::State& state) {
  BnSetUp();
  BnCloseGate();
  for (auto _ : state) {
    BnDirectFramed(kBnFramed, nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FramedClosedGateDirect);

void BM_BlockInputAndUpdatePasses(benchmark::State& state) {
  BnSetUp();
  for (auto _ : state) {
    tvButton_RunEvent(kBnScreen, 0);
    tvButton_RunEvent(kBnScreen, 1);
  }
  state.counters["elements"] = kBnUnits * 7;
}
BENCHMARK(BM_BlockInputAndUpdatePasses)->Unit(benchmark::kMicrosecond);

}  // namespace
