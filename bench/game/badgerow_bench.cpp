// A badge row of five badges (ordered by set priority and order value, three icons filled
// with their set's ribbon and the badge's logo) against cloning the icon template 546
// three times alone; the target is within 1.5x. Each pass deletes what it made.
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/user.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/query.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kParent = 557;
std::vector<HandlerDecl> g_decls;
std::vector<UserBadge> g_badges;

bool SetUpBadges() {
  static bool done = false, ready = false;
  if (done) return ready;
  done = true;
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  int32_t n = 0;
  const HandlerDecl* d = Badges_Decls(&n);
  g_decls.assign(d, d + n);
  tvHandler_RemoveTables();
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvGui_SetStateTable(tvStateTable);
  const std::string tables = datawriter::Write({datawriter::SampleBadgeSets(), datawriter::SampleBadges()});
  if (tvDoc_LoadText(0, tables.c_str()) != 1) return false;
  LoadBadgeTables();
  tvDoc_Close(0);
  // The icon template as the sample GUI has it: base, ribbon, trim, tip, the logo holder
  // with logo and logo trim, and the highlight.
  guiwriter::Definition g;
  g.Add(kObjNode, -1);
  while (g.Count() < kBadgeIconTemplate) g.Add(kObjNode, 0);
  g.Add(kObjTransform, 0);
  g.Add(kObjNode, g.Add(kObjNode, kBadgeIconTemplate));
  for (int k = 0; k < 4; ++k) g.Add(kObjImage, kBadgeIconTemplate);
  const int32_t holder = g.Add(kObjTransform, kBadgeIconTemplate);
  g.Add(kObjImage, holder);
  g.Add(kObjImage, holder);
  g.Add(kObjImage, kBadgeIconTemplate);
  if (g.Add(kObjNode, 0) != kParent) return false;
  g.SetClassCode(kBadgeIconTemplate, kBadgeIconTemplate);
  g.SetInstanceSlots(512);
  for (const char* t : guiwriter::badgelooks::kTextures) g.AddTexture(t);
  static std::vector<uint8_t> gui = g.Build();
  if (!testkit::LoadGui(gui)) return false;
  tvGlobals_BuildProgram();
  tvGlobals_SetDefaults();
  // Five badges of both sets, order values out of order.
  g_badges = {{1, 0, 3, 10, 0, 0}, {2, 0, 2, 10, 0, 0}, {3, 0, 1, 10, 0, 0}, {4, 0, 5, 10, 0, 0}, {1, 0, 4, 10, 0, 0}};
  tvUser.badges = g_badges.data();
  tvUser.badgeCount = tvUser.badgeCapacity = static_cast<int32_t>(g_badges.size());
  ready = true;
  return ready;
}

void BM_BadgeRowOfFive(benchmark::State& state) {
  if (!SetUpBadges()) {
    state.SkipWithError("badges not set up");
    return;
  }
  for (auto _ : state) {
    const int32_t row = BuildUserBadgeRow(kParent);
    if (row <= 0) {
      state.SkipWithError("no row");
      return;
    }
    tvObj_Delete(row);
  }
}
BENCHMARK(BM_BadgeRowOfFive);

// The floor: the row object and three clones of the template, nothing filled or ordered.
void BM_ThreeTemplateClones(benchmark::State& state) {
  if (!SetUpBadges()) {
    state.SkipWithError("badges not set up");
    return;
  }
  for (auto _ : state) {
    const int32_t row = tvObj_New(kObjNode, kParent);
    for (int32_t j = 0; j < 3; ++j) benchmark::DoNotOptimize(tvObj_CloneUnder(kBadgeIconTemplate, row, 1));
    tvObj_Delete(row);
  }
}
BENCHMARK(BM_ThreeTemplateClones);

}  // namespace
