// Fuzzes the ball grid core (states 2266 and 2261) over Ball rows, the current player's
// 150 inventory pairs, card records, the view's pan position and taps that the input
// gives; the HUD's ball panels (2259, 2263) that list the owned balls, the owned-ball
// strip over grid A's cards as its slots and the drawer container's step; then the bag
// screens' grids (the same core in the bag's geometries) on the same
// trees over a ball-set list and scroll offsets from the input. Rows and pairs come from
// update packs and peers, so no id or count may index past a table, a list or a block.
#include "game/match/ballgrid.h"
#include "game/match/balllists.h"

#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/match/hudbars.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/panzoom.h"
#include "guiwriter/guiwriter.h"
#include "screens/shop/baggrid.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace ballgridid;

// A small tree per grid: frame, view, container and a few card roots whose parts are the
// next 35 objects (their record words come from the input, so they may name anything).
constexpr int32_t kBgCards = 6, kBgStride = 36;
struct BgGrid {
  int32_t state, frame, view, container, first;
};
constexpr BgGrid kBgGrids[] = {{kGridA, kFrameA, kViewA, kContainerA, 3684}, {kGridB, kFrameB, kViewB, kContainerB, 4626}};
constexpr int32_t kBgLastId = 4626 + kBgCards * kBgStride;

std::vector<HandlerDecl> g_bgDecls;

using BgCursor = testkit::ByteCursor;

std::vector<uint8_t> BgDefinition(BgCursor& in) {
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  constexpr uint8_t kTypes[] = {kObjNode, kObjTransform, kObjImage, kObjText, kObjTouch};
  std::vector<int32_t> path;  // a card's last object's ancestors: where the next may go
  for (int32_t id = 1; id <= kBgLastId; ++id) {
    int32_t parent = 0;
    uint8_t type = kObjNode;
    for (const BgGrid& g : kBgGrids) {
      if (id == g.view || id == g.frame + 1) parent = g.frame;
      if (id == g.container) parent = g.view;
      if (id == g.frame) type = kObjTouch;
      if (id >= g.first && id < g.first + kBgCards * kBgStride) {
        const int32_t offset = (id - g.first) % kBgStride;
        if (offset == 0) {
          parent = g.container;
          path.clear();
        } else {
          path.resize(path.size() - std::min<size_t>(in.Byte() % 3, path.size() - 1));
          parent = path.back();
        }
        path.push_back(id);
        type = kTypes[in.Byte() % std::size(kTypes)];
      }
    }
    d.Add(type, parent);
    if (type == kObjImage || type == kObjTouch) {
      d.Set(id, "width", static_cast<float>(in.Small()));
      d.Set(id, "height", static_cast<float>(in.Small()));
    }
  }
  return d.Build();
}

void BgBalls(BgCursor& in) {
  auto& t = tvGameData.balls;
  const int32_t rows = in.Byte() % 48;
  t.rows.assign(static_cast<size_t>(rows), BallRow{});
  t.count = rows;
  for (BallRow& r : t.rows) {
    const uint8_t flags = in.Byte();
    r.enabled = flags & 1;
    r.costSoftCurrency = (flags >> 1) & 1;
    r.costHardCurrency = (flags >> 2) & 1;
    r.ballPackQuantity = in.Small();
    r.wageringTier = in.Small();
    r.rarity = in.Small();
    r.textId = in.Small();
  }
  tvGlobalValue_Clear();
  tvGlobalValue_Set(41, static_cast<float>(in.Small()));
  tvMatchPlayers_Reset();
  tvMatchPlayers[0].playerCount = 2;
  tvMatchPlayers[0].selectedBall = in.Small();
  for (BallInventoryEntry& e : tvMatchPlayers[0].inventory) {
    if (!in.left) break;
    e.ballId = in.Small();
    e.quantity = in.Small();
  }
}

void BgRun(BgCursor& in) {
  const bool tutorial = in.Byte() & 1;
  tvBallGrid_SetTutorialDoneQuery(tutorial ? +[] { return 1; } : +[] { return 0; });
  for (const BgGrid& g : kBgGrids) {
    // Card records as the input writes them: ids anywhere, items anywhere.
    for (int32_t k = 0; k < kBgCards; ++k) {
      if (int32_t* w = tvHandler_StateById(g.first + kBgStride * k)) {
        const uint8_t mode = in.Byte();
        for (int32_t word = 0; word < kCardWords && (mode & 1); ++word) w[word] = g.first + kBgStride * k + in.Small();
      }
    }
    if (int32_t* v = tvHandler_StateById(g.view)) v[3 + 21] = std::bit_cast<int32_t>(static_cast<float>(in.Small()) * 97.0f);
    if (int32_t* w = tvHandler_StateById(g.state)) {
      if (in.Byte() & 1) w[kGridListedCount] = in.Small();
    }
    for (int32_t phase : {kPhaseEnter, kPhaseUpdate, kPhaseUpdate}) {
      for (int32_t k = 0; k < kBgCards; ++k)
        if (int32_t* b = tvButton_Words(g.first + kBgStride * k + 2)) b[kBtnClicked] = in.Byte() & 1;
      HandlerPhase = phase;
      tvHandler_CallById(g.state);
    }
  }
  // The ball panels list the owned balls from the inventory; the strip shows the drawer's
  // over grid A's cards, whose records the input wrote, panned anywhere.
  PanZoomState pan{};
  for (int32_t phase : {kPhaseEnter, kPhaseUpdate, kPhaseUpdate, kPhaseExit}) {
    HandlerPhase = phase;
    tvHandler_CallById(balllistid::kListPanel);
    tvHandler_CallById(balllistid::kDrawerPanel);
    pan.applied[0] = static_cast<float>(in.Small()) * 97.0f;
    if (in.Byte() & 1) pan.applied[0] = in.Float();  // any float, not finite ones too
    BallStrip(&pan, kFrameA, kContainerA);
    if (int32_t* c = tvHandler_StateById(kCloseA)) {
      for (int32_t word : {int32_t{kDrawerTween}, int32_t{kDrawerWindow} + 8, int32_t{kDrawerRefresh}}) c[word] = in.Small();
      BallDrawerContainer_Step(c, phase, in.Byte() & 1);
    }
  }
  HandlerPhase = 0;
  // The bag grids: a list of any size and sets of any pack size and count, scrolled anywhere.
  std::vector<BagBallSet> sets(in.Byte() % 48);
  for (BagBallSet& s : sets) s = {in.Small(), in.Small(), nullptr, in.Small(), in.Small()};
  for (const BgGrid& g : kBgGrids) {
    for (const BallGridGeometry& geometry : {kBallGridBagList, kBallGridBagSets}) {
      BagBallGridState state;
      state.scrollToSelected = in.Byte() & 1;
      const int32_t selected = in.Small(), defaultSet = in.Small();
      for (int32_t pass = 0; pass < 2; ++pass) {
        if (int32_t* v = tvHandler_StateById(g.view)) v[3 + 21] = std::bit_cast<int32_t>(static_cast<float>(in.Small()) * 97.0f);
        BagBallGrid_Update({g.container, g.view, g.frame, geometry}, state, sets, selected, defaultSet);
      }
    }
  }
  if (tvHandlerStack.depth != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  int32_t n = 0;
  const HandlerDecl* grid = BallGrid_Decls(&n);
  g_bgDecls.assign(grid, grid + n);
  const HandlerDecl* lists = BallLists_Decls(&n);
  g_bgDecls.insert(g_bgDecls.end(), lists, lists + n);
  for (const BgGrid& g : kBgGrids) {
    for (int32_t k = 0; k < kBgCards; ++k) {
      // Some cards without a block, some with a short one.
      const int32_t root = g.first + kBgStride * k;
      g_bgDecls.push_back({root, nullptr, nullptr, static_cast<uint32_t>(k == 3 ? 8 : kCardWords * 4)});
      if (k != 4) g_bgDecls.push_back({root + 2, nullptr, nullptr, kButtonStateWords * 4});
    }
    g_bgDecls.push_back({g.view, nullptr, nullptr, (3 + 51) * 4});
    g_bgDecls.push_back({g.frame, nullptr, nullptr, kButtonStateWords * 4});
  }
  g_bgDecls.push_back({kCloseA, nullptr, nullptr, kHudPanelWords * 4});
  g_bgDecls.push_back({kBallSetPopup, nullptr, nullptr, (kPopupModeWord + 1) * 4});
  g_bgDecls.push_back({kPopupContainerStateId, nullptr, nullptr, (kHostRequestedPanel + 1) * 4});
  tvHandler_SetCatalogue(g_bgDecls.data(), static_cast<int32_t>(g_bgDecls.size()));
  tvHandler_InstallTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  BgCursor in{data, size};
  std::vector<uint8_t> bytes = BgDefinition(in);
  BgBalls(in);
  auto* image = static_cast<uint8_t*>(tvMem_AllocTemp(static_cast<uint32_t>(bytes.size())));
  memcpy(image, bytes.data(), bytes.size());
  tvGui_Attach(image, static_cast<uint32_t>(bytes.size()));
  if (tvGui_Load()) {
    tvGui_InstallHandlerTable(tvHandlerTable);
    tvGlobals_SetDefaults();
    BgRun(in);
  }
  tvGui_Unload();
  tvMatchPlayers_Reset();
  tvGameData_Reset();
  return 0;
}
