// The match layer's element blocks and the match notices block as the game installs
// them, over whatever tables they have, every object shown: the input and the update
// pass of a still frame (no gate open), of a re-show frame (every gate open: every
// button's changed word and every element's shown-again word set between the passes)
// and of a frame that scrolls ball list A by one row (the drawer grid's update between
// the passes refills four cards), read against the 16,667 µs tick. The objects are
// shaped from the rows alone, but for list A's cards, which the grid walks as the
// children of their container: they take the card's own tree.
#include "blockfix/ballcard.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/shaper.h"
#include "gui/objrecord.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/match/ballgrid.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/panzoom.h"
#include "scripts/dialogs/dialogs.h"
#include "scripts/match/matchblocks.h"
#include "scripts/social/social.h"
#include "testkit/errorcapture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ballgridid;

constexpr double kSbTickMicros = 16667.0;
// The match layer and the notices stand in two trees, as in the game; the holders take
// ids below each that no block and no fixed object uses.
constexpr int32_t kSbMatchHolder = 3100, kSbNoticesHolder = 37600;
// List A's cards: the shaper's objects for them are replaced by the card's tree, so
// their block gets a holder of its own that only keeps the blocks after it from hanging
// under a card; it is dropped with them.
constexpr int32_t kSbListAFirst = 3684, kSbListALast = 4551, kSbListAMark = 3101;
constexpr int32_t kSbCards = 24, kSbCardStride = 36;
// 40 listed balls (ten rows); the frame's height, as the panel's touch area.
constexpr int32_t kSbBalls = 40, kSbPackSize = 10;
constexpr float kSbFrameHeight = 800.0f;
// The view at rows 1 and 2 in turn: items 4-27 and 8-31, four cards refilled each time.
constexpr float kSbRowY[2] = {-static_cast<float>(kTop + kPitch), -static_cast<float>(kTop + 2 * kPitch)};
constexpr int32_t kSbRefillsPerFrame = kColumns;
// Game texts: the grid's own entries, then one name per ball.
constexpr int32_t kSbBallNameText = 1000;

[[noreturn]] void SbFail(const char* what) {
  std::fprintf(stderr, "screens bench: %s\n", what);
  std::abort();
}

struct SbSetUp {
  blockfix::ShapedBlocks shaped;
  std::unique_ptr<blockfix::Driver> driver;
  std::vector<int32_t*> buttons, elements;
  std::vector<int32_t*> cards;  // list A's card records, copy order
  PanZoomState* pan = nullptr;  // list A's view, from word 3 of 3682's block
  int32_t errors = 0;
  int32_t row = 1;  // the pan position of the last scroll frame; the first one goes from the top to row 1
};

std::string SbIconName(int32_t ball) { return "tex/cache/icons/balls/ball" + std::to_string(ball) + ".tga"; }

// Ball rows 1..40 (row 0 is the table's unused first row), every one priced and with its
// own name and icon; every third one owned, with counts that give various stock texts.
// The texts stay with the set-up.
void SbBallData(std::vector<std::string>& texts, std::vector<const char*>& table) {
  tvGameData_Reset();
  tvGlobalValue_Clear();
  tvGlobalValue_Set(41, 1.0f);  // the default ball
  tvMatchPlayers_Reset();
  tvMatchPlayers[0].playerCount = 2;
  tvMatchPlayers[0].selectedBall = 2;
  tvMatch.currentPlayer = 0;
  auto& balls = tvGameData.balls;
  balls.rows.assign(kSbBalls + 1, BallRow{});
  balls.count = kSbBalls + 1;
  texts.assign(kSbBallNameText + kSbBalls + 1, "");
  texts[kTextCaption] = "Balls";
  texts[kTextOnePack] = "+1 pack";
  texts[kTextPacks] = "+%i packs";
  texts[kTextDefault] = "Unlimited";
  texts[kTextOut] = "Out of stock";
  int32_t entry = 0;
  for (int32_t b = 1; b <= kSbBalls; ++b) {
    BallRow& r = balls.rows[static_cast<size_t>(b)];
    r.textId = kSbBallNameText + b;
    r.enabled = 1;
    r.ballPackQuantity = kSbPackSize;
    r.costSoftCurrency = 100 * b;
    texts[static_cast<size_t>(r.textId)] = "Ball " + std::to_string(b);
    tvStr_Assign(&r.icon, SbIconName(b).c_str());
    if (b % 3 == 0) tvMatchPlayers[0].inventory[entry++] = {b, 7 * b};
  }
  table.clear();
  for (const std::string& t : texts) table.push_back(t.c_str());
  tvLocalizedTexts = {table.data(), static_cast<int32_t>(table.size())};
}

// Points the panel's objects the grid reads at the card tree: the container under the
// view, the touch area as high as the list's frame.
void SbPlaceListFrame(std::vector<blockfix::ObjectRow>& rows) {
  bool container = false, frame = false;
  for (blockfix::ObjectRow& r : rows) {
    if (r.id == kContainerA) r.parent = kViewA, container = true;
    if (r.id == kFrameA) r.rect = {100, 500, 1100, kSbFrameHeight}, frame = r.role == blockfix::Role::kButton;
  }
  auto view = std::find_if(rows.begin(), rows.end(), [](const blockfix::ObjectRow& r) { return r.id == kViewA; });
  if (!container || !frame || view == rows.end() || view->parent != kFrameA)
    SbFail("the panel's frame, view and container are not shaped as list A's (3681 > 3682 > 3683)");
}

void SbShapeListA(SbSetUp& set) {
  auto inListA = [](int32_t id) { return id == kSbListAMark || (id >= kSbListAFirst && id <= kSbListALast); };
  std::erase_if(set.shaped.rows, [&](const blockfix::ObjectRow& r) { return inListA(r.id); });
  std::erase_if(set.shaped.decls, [&](const HandlerDecl& d) { return inListA(d.id); });
  SbPlaceListFrame(set.shaped.rows);
  blockfix::TableBlock cards;
  if (MatchBallListATables().empty() ||
      !blockfix::FromTable(MatchBallListATables()[0], blockfix::BallCardShapes(false, 0), 0, &cards))
    SbFail("list A's card table does not shape");
  for (blockfix::ObjectRow& r : cards.rows)
    if (r.parent == 0) r.parent = kContainerA;
  set.shaped.rows.insert(set.shaped.rows.end(), cards.rows.begin(), cards.rows.end());
  set.shaped.decls.insert(set.shaped.decls.end(), cards.decls.begin(), cards.decls.end());
  int32_t n = 0;
  const HandlerDecl* grids = BallGrid_Decls(&n);
  for (int32_t i = 0; i < n; ++i)
    if (grids[i].id == kGridA) set.shaped.decls.push_back(grids[i]);
}

void SbRunGrid(int32_t phase) {
  const int32_t saved = HandlerPhase;
  HandlerPhase = phase;
  tvHandler_CallById(kGridA);
  HandlerPhase = saved;
}

// The main state's turn between the passes: the view moved by one row, as the panel
// writes it, then the grid's update. The cards whose item changed.
int32_t SbScrollGrid(SbSetUp& s) {
  s.row ^= 1;
  *s.pan = SetScrollPosition(*s.pan, 0.0f, kSbRowY[s.row], 0.0f);
  int32_t before[kSbCards];
  for (int32_t k = 0; k < kSbCards; ++k) before[k] = s.cards[static_cast<size_t>(k)][kCardItem];
  SbRunGrid(kPhaseUpdate);
  int32_t refilled = 0;
  for (int32_t k = 0; k < kSbCards; ++k) refilled += s.cards[static_cast<size_t>(k)][kCardItem] != before[k];
  return refilled;
}

void SbOpenListA(SbSetUp& set) {
  testkit::ErrorCapture errors;
  for (int32_t k = 0; k < kSbCards; ++k) {
    int32_t* card = blockfix::Driver::Words(kSbListAFirst + kSbCardStride * k);
    if (!card) SbFail("a card of list A has no record");
    set.cards.push_back(card);
  }
  int32_t* view = tvHandler_StateAtLeast(kViewA, 3 + sizeof(PanZoomState) / 4);
  const int32_t* frame = tvButton_Words(kFrameA);
  if (!view || !frame) SbFail("list A's view or touch area has no block");
  set.pan = reinterpret_cast<PanZoomState*>(view + 3);
  if (frame[kBtnSavedHeight] != static_cast<int32_t>(kSbFrameHeight)) SbFail("list A's frame keeps another height");
  SbRunGrid(kPhaseEnter);
  const int32_t* grid = blockfix::Driver::Words(kGridA);
  if (!grid || grid[kGridSlotCount] != kSbCards || grid[kGridListedCount] != kSbBalls)
    SbFail("the grid does not list the 40 balls over list A's 24 cards");
  // From the top to row 1, then to row 2 and back: each refills a row.
  for (int32_t i = 0; i < 3; ++i)
    if (SbScrollGrid(set) != kSbRefillsPerFrame) SbFail("scrolling list A by a row does not refill four cards");
  // The view is at row 1 again: items 24-27 came in last, each in copy 23 - item % 24 with
  // its ball's name and icon (listed in id order: item t shows ball t + 1, icon t).
  for (int32_t t = 24; t < 28; ++t) {
    const int32_t* card = set.cards[static_cast<size_t>(kSbCards - 1 - t % kSbCards)];
    const GuiObject* name = tvGui_Object(card[kCardName]);
    const GuiObject* icon = tvGui_Object(card[kCardIcon]);
    const char* text = name ? tvObj_Text(name) : nullptr;
    if (card[kCardItem] != t || !text || std::string(text) != "Ball " + std::to_string(t + 1) || !icon ||
        tvObj_Field<int16_t>(icon, appearfield::kImageTexture) != t)
      SbFail("a refilled card of list A does not show its ball's name and icon");
  }
  if (!errors.Codes().empty()) SbFail("the grid's set-up or first frames raised runtime errors");
}

SbSetUp& SbBlocks() {
  static std::vector<std::string> texts;
  static std::vector<const char*> textTable;
  static SbSetUp s = [] {
    SbSetUp set;
    setenv("ALSOFT_DRIVERS", "null", 1);
    // The match layer's blocks (the chat corner and clan chat window included), then the notices.
    std::vector<TplBlock> blocks(MatchBlocks().begin(), MatchBlocks().end());
    // The bag screen's blocks are not the match layer's.
    for (const TplBlock& b : SocialBlocks())
      if (b.first < kBagScreenRoot) blocks.push_back(b);
    std::vector<int32_t> holders;
    for (const TplBlock& b : blocks) holders.push_back(b.first == kSbListAFirst ? kSbListAMark : kSbMatchHolder);
    for (const TplBlock& b : DialogBlocks()) {
      if (b.first != 37616) continue;
      blocks.push_back(b);
      holders.push_back(kSbNoticesHolder);
    }
    set.shaped = blockfix::ShapeBlocks(blocks, holders);
    SbShapeListA(set);
    // The layered path projections whose alpha the putt panel's read-outs show.
    for (int32_t layered : {38217, 38219}) set.shaped.rows.push_back({layered, kObjMaterial, 0});
    set.driver = std::make_unique<blockfix::Driver>();
    tvStr_CreateHeap();
    std::vector<std::string> icons;
    for (int32_t b = 1; b <= kSbBalls; ++b) icons.push_back(SbIconName(b));
    icons.push_back(kFallbackIcon);
    {
      testkit::ErrorCapture errors;
      if (!set.driver->LoadBlock(set.shaped.rows, set.shaped.decls, 0, icons)) SbFail("the shaped blocks do not load");
      set.driver->Create();
      set.driver->Frames(2);
      for (const blockfix::ObjectRow& r : set.shaped.rows) {
        if (r.role == blockfix::Role::kPlain) continue;
        for (int32_t k = 0; k < std::max(r.copies, 1); ++k)
          if (int32_t* w = blockfix::Driver::Words(r.id + k * r.stride))
            (r.role == blockfix::Role::kButton ? set.buttons : set.elements).push_back(w);
      }
      set.errors = static_cast<int32_t>(errors.Codes().size());
    }
    SbBallData(texts, textTable);
    SbOpenListA(set);
    return set;
  }();
  return s;
}

void SbCounters(benchmark::State& state, const SbSetUp& s) {
  state.counters["buttons"] = static_cast<double>(s.shaped.buttons);
  state.counters["elements"] = static_cast<double>(s.shaped.elements);
  state.counters["refused_tables"] = s.shaped.refused;
  state.counters["runtime_errors_at_setup"] = s.errors;
  // Share of the tick in percent, from the mean time of one iteration (printed with the
  // unit of an inverted rate, "s").
  state.counters["tick_percent"] = benchmark::Counter(kSbTickMicros * 1e-6 / 100.0,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void SbInputPass(const SbSetUp& s) {
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 0);
}
void SbUpdatePass(const SbSetUp& s) {
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 1);
}

void BM_MatchBlocksStillFrame(benchmark::State& state) {
  SbSetUp& s = SbBlocks();
  for (auto _ : state) {
    SbInputPass(s);
    SbUpdatePass(s);
  }
  SbCounters(state, s);
}
BENCHMARK(BM_MatchBlocksStillFrame)->Unit(benchmark::kMicrosecond);

void BM_MatchBlocksReshowFrame(benchmark::State& state) {
  SbSetUp& s = SbBlocks();
  for (auto _ : state) {
    SbInputPass(s);
    for (int32_t* w : s.buttons) w[kBtnChanged] = 1;
    for (int32_t* w : s.elements) w[kCtlBecameShown] = 1;
    SbUpdatePass(s);
  }
  SbCounters(state, s);
}
BENCHMARK(BM_MatchBlocksReshowFrame)->Unit(benchmark::kMicrosecond);

void BM_MatchListAScrollFrame(benchmark::State& state) {
  SbSetUp& s = SbBlocks();
  int64_t refilled = 0;
  for (auto _ : state) {
    SbInputPass(s);
    refilled += SbScrollGrid(s);
    SbUpdatePass(s);
  }
  if (refilled != kSbRefillsPerFrame * static_cast<int64_t>(state.iterations()))
    SbFail("a scroll frame of list A refilled other than four cards");
  SbCounters(state, s);
  state.counters["cards_refilled_per_frame"] =
      benchmark::Counter(static_cast<double>(refilled), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MatchListAScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
