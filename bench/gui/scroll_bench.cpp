// One tick of a scroll panel of 200 rows: the touch tracker, the input and update passes
// of the panel's button tree (the scroller and 200 row buttons), then the drawn list of the
// panel (each shown image with its frame's world matrix). Read against the 16,667 µs tick.
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/maths.h"
#include "gui/touchtracker.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/ctrl.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scroll.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kScrollBenchRows = 200;
constexpr int32_t kScrollBenchObjects = 2520;

void ScrollBenchElement(int32_t id, const void*) {
  HandlerScope scope(id);
  if (ElementEvent == -1) {
    tvHandler_State()[kBtnBehaviour] = kBhvStandard;
    return;
  }
  tvButton_RunEvent(id, ElementEvent);
}

void ScrollBenchEmpty(int32_t id, const void*) { HandlerScope scope(id); }

struct DrawnItem {
  int32_t id;
  Mat44 world;
};

void BM_ScrollPanel200Rows(benchmark::State& state) {
  testkit::InitEngineServices(256u << 20);
  tvInput_Init();
  tvInput_ClearTouches();
  tvHandler_RemoveTables();
  // 0 root, 1 root state, 2 screen, 3 panel (600 x 400), 4 content (the scroller), then a
  // row per 20 units of x: a transform holding a touch-area button and an image.
  constexpr int32_t kScreen = 2, kPanel = 3, kContent = 4;
  static std::vector<HandlerDecl> decls;
  decls = {{1, ScrollBenchEmpty, nullptr, 16},
           {kScreen, ScrollBenchElement, nullptr, kButtonStateWords * 4},
           {kPanel, ScrollBenchElement, nullptr, kButtonStateWords * 4},
           {kContent, tvCtrl_ScrollX, nullptr, (kCtlOwnWords + kScrollStateWords) * 4},
           {kTouchTrackerId, TouchTracker_Run, nullptr, kTouchTrackerWords * 4}};
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  d.Add(kObjScript, 0);
  d.SetScriptClass(d.Add(kObjNode, 0), kScriptClassButton);
  d.SetScriptClass(d.Add(kObjTouch, kScreen), kScriptClassButton);
  d.Set(kPanel, "width", 600.0f);
  d.Set(kPanel, "height", 400.0f);
  d.SetScriptClass(d.Add(kObjTransform, kPanel), kScriptClassController);
  for (const char* f : {"scaleX", "scaleY", "scaleZ"}) d.Set(kContent, f, 1.0f);
  std::vector<int32_t> images;
  for (int32_t i = 0; i < kScrollBenchRows; ++i) {
    int32_t place = d.Add(kObjTransform, kContent);
    for (const char* f : {"scaleX", "scaleY", "scaleZ"}) d.Set(place, f, 1.0f);
    d.Set(place, "x", 20.0f * static_cast<float>(i));
    int32_t row = d.Add(kObjTouch, place);
    d.SetScriptClass(row, kScriptClassButton);
    d.Set(row, "width", 20.0f);
    d.Set(row, "height", 400.0f);
    decls.push_back({row, ScrollBenchElement, nullptr, kButtonStateWords * 4});
    int32_t image = d.Add(kObjImage, place);
    d.Set(image, "width", 18.0f);
    d.Set(image, "height", 380.0f);
    images.push_back(image);
  }
  while (d.Count() < kScrollBenchObjects) d.Add(kObjScript, 0);
  int32_t n = 0;
  const HandlerDecl* b = tvBehaviour_Decls(&n);
  decls.insert(decls.end(), b, b + n);
  const HandlerDecl* c = tvCtrl_Decls(&n);
  for (int32_t i = 0; i < n; ++i)
    if (!c[i].fn) decls.push_back(c[i]);
  tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
  tvHandler_InstallTables();
  memset(tvHandler_StateRegion(), 0, tvHandler_StateRegionBytes());
  if (!testkit::LoadGui(d.Build())) {
    state.SkipWithError("GUI did not load");
    return;
  }
  tvObj_UpdateAncestorLinks(0);
  tvObj_PropagateShown(0, 1, 0);
  tvFrame.startFlag = 0;
  tvFrame.stepTime = 1;
  tvButton_CreateTree(kScreen, 0, 0, 0, 0, 0);

  std::vector<DrawnItem> drawn;
  drawn.reserve(kScrollBenchRows);
  int64_t frame = 0;
  double travel = 0;
  float lastX = 0;
  for (auto _ : state) {
    // A 120-tick cycle: a finger drags the list 8 units a tick for 60 ticks, then lets go
    // and the list coasts (and springs back at the ends).
    int32_t phase = static_cast<int32_t>(frame++ % 120);
    int32_t x = 500 - 8 * phase;
    if (phase == 0) tvInput_RecordTouch(x, 200, 0);
    else if (phase < 60) tvInput_RecordTouch(x, 200, 1);
    else if (phase == 60) tvInput_RecordTouch(x + 8, 200, 2);
    tvInput_Update();
    tvObj_SetField<int32_t>(tvGui_Object(kPanel), objfield::kTouchState0, phase < 60 ? 1 : 0);
    tvHandler_CallById(kTouchTrackerId);
    tvButton_RunEvent(kScreen, 0);
    tvButton_RunEvent(kScreen, 1);
    drawn.clear();
    for (int32_t id : images) {
      if (tvObj_IsShown(id) == 0.0f) continue;
      DrawnItem item{id, {}};
      tvObj_GetFrameMatrix(&item.world, id);
      drawn.push_back(item);
    }
    benchmark::DoNotOptimize(drawn.data());
    float cx = tvObj_Field<float>(tvGui_Object(kContent), objfield::kXformPosition);
    travel += cx > lastX ? cx - lastX : lastX - cx;
    lastX = cx;
  }
  // Content travel per tick: shows that the list really scrolls.
  state.counters["travel"] = travel / static_cast<double>(frame > 0 ? frame : 1);
  state.counters["drawn"] = static_cast<double>(drawn.size());
}
BENCHMARK(BM_ScrollPanel200Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
