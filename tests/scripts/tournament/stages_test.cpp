// The stage lists (18145-18328 on the hub's stages page, 18681-18862 in the result pop-up)
// and the hub's stage card (18329-18372): the installed catalogue against the forms written
// out here, the card against the rows, the reset's row and countdown records, each screen
// run from its rows with taps, and the card's picture redrawn when its card is shown again.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/listed.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/templates/templates.h"
#include "scripts/tournament/tourblocks.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::Run;
using namespace blockfix::described;

// ---- The forms, written here and not taken from the tables ----------------------------------
const TplElement kOuterFrame = Framed(-1, 90, TplRef::kGrandparent, -4, -4, 8, 8),
                 kPictureFrame = Framed(168, 91, TplRef::kParent, -20, -20, 40, 40),
                 kPicture = Masked(TplRef::kGrandparent);
const TplElement kCardPicture = [] {
  TplElement e = Masked(TplRef::kGrandparent);
  e.look.markChangedWhenShown = true;
  return e;
}();

constexpr int32_t kRowStride = 43;
constexpr int32_t kStagesFrame = 18146, kResultsFrame = 18682, kCard = 18330;
const std::vector<int32_t> kStageRows = Run(18150, kRowStride, 4), kResultRows = Run(18686, kRowStride, 4);
std::vector<int32_t> Plus(const std::vector<int32_t>& ids, std::initializer_list<int32_t> offsets) {
  return blockfix::At(ids, offsets);
}

using Form = blockfix::ListedForm;
using Block = blockfix::ListedBlock;

// A stage row's forms at the given row objects; the card has no button and its own picture.
std::vector<Form> RowForms(const std::vector<int32_t>& rows, bool card) {
  std::vector<Form> forms = {
      {TplKind::kElement, &kOuterFrame, Plus(rows, {4})},
      {TplKind::kElement, card ? &kCardPicture : &kPicture, Plus(rows, {6})},
      {TplKind::kElement, &kPictureFrame, Plus(rows, {7})},
      {TplKind::kElement, &kEmpty, Plus(rows, {11, 19, 24, 29})},
      {TplKind::kElement, &kText208, Plus(rows, {38, 39})},
  };
  if (!card) forms.push_back({TplKind::kButton, &kList, Plus(rows, {2})});
  return forms;
}
// A list: view frame, pan view, row list, the rows, the marker's button and spring.
Block ListBlock(const char* name, int32_t first, int32_t last, int32_t frame, const std::vector<int32_t>& rows,
                int32_t markerButton) {
  Block b{name, first, last, RowForms(rows, false), {{"rows", rows, kRowStride}}};
  b.forms.push_back({TplKind::kButton, &kPush, {frame, markerButton}});
  b.forms.push_back({TplKind::kScroll, &kPan, {frame + 2}});
  b.forms.push_back({TplKind::kButton, &kGroup, {frame + 3}});
  b.forms.push_back({TplKind::kPress, &kSpring, {markerButton + 1}});
  return b;
}
std::vector<Block> Blocks() {
  return {
      ListBlock("tournament stage list", 18145, 18328, kStagesFrame, kStageRows, 18323),
      {"tournament stage card", 18329, 18372, RowForms({kCard}, true), {}},
      ListBlock("stage-results list", 18681, 18862, kResultsFrame, kResultRows, 18860),
  };
}

const HandlerDecl* Find(std::span<const HandlerDecl> all, int32_t id) {
  for (const HandlerDecl& d : all)
    if (d.id == id) return &d;
  return nullptr;
}

std::vector<int32_t> ResetBlock(std::span<const HandlerDecl> all, int32_t id) {
  const HandlerDecl* d = Find(all, id);
  if (!d) return {};
  std::vector<int32_t> block(d->stateBytes / 4, 0);
  if (d->defaults) d->defaults(block.data());
  if (d->defaultsAt) d->defaultsAt(block.data(), id, d->defaultsData);
  return block;
}

TEST(StageTables, TheCatalogueHoldsEachFormOnceWithTheSameRowsInBothListsAndTheCard) {
  testkit::LogCapture log;
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    const blockfix::ListedCheck check = blockfix::CheckListed(all, block);
    EXPECT_TRUE(check.report.Passed()) << check.report.Text();
    EXPECT_EQ(check.handlers, check.listed) << "no handler beyond the forms";
  }
  // The two lists are copies: the eight rows of one layout, records included, the view
  // frames with what follows them, and the marker buttons with theirs.
  std::vector<int32_t> rows = kStageRows;
  rows.insert(rows.end(), kResultRows.begin(), kResultRows.end());
  const blockfix::CopyGroup both[] = {{"rows of both lists", rows, kRowStride},
                                      {"view frames", {kStagesFrame, kResultsFrame}, 4},
                                      {"marker buttons", {18323, 18860}, 3}};
  const blockfix::ListedCheck copies = blockfix::CheckListed(all, 18145, 18862, {}, both);
  EXPECT_TRUE(copies.report.Passed()) << copies.report.Text();

  // The card is a row but for its record, its button and its picture's variant.
  for (int32_t offset = 0; offset < kRowStride; ++offset) {
    SCOPED_TRACE(offset);
    const HandlerDecl* row = Find(all, kStageRows[0] + offset);
    const HandlerDecl* card = Find(all, kCard + offset);
    if (offset == 0 || offset == 2) {
      EXPECT_EQ(card, nullptr);
      EXPECT_NE(row, nullptr);
      continue;
    }
    ASSERT_EQ(!row, !card);
    if (!row) continue;
    EXPECT_EQ(card->stateBytes, row->stateBytes);
    // The countdown's record names ids of its own copy; the reset test reads it.
    if (offset != 33) {
      EXPECT_EQ(ResetBlock(all, kCard + offset), ResetBlock(all, kStageRows[0] + offset));
    }
    if (offset == 6) continue;  // the forms above compare the two pictures
    EXPECT_EQ(card->fn, row->fn);
    if (row->fn) {
      EXPECT_TRUE(blockfix::SameLibraryParams(row->fn, row->params, card->params));
    }
  }
}

// ---- The reset ------------------------------------------------------------------------------

// Every row record names its parts; the nine countdown groups their ring, time and glow.
TEST(StageTables, TheResetGivesEveryRowAndCountdownItsParts) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  std::vector<int32_t> rows = kStageRows;
  rows.insert(rows.end(), kResultRows.begin(), kResultRows.end());
  for (int32_t r : rows) {
    SCOPED_TRACE(r);
    // Words 2, 4, 8-15: name, status, passed, failed, button, countdown, progress, accents
    // B and A, picture.
    const std::vector<int32_t> want = {-1, 0,      r + 11, 0,      r + 39, 0,     0,     0,     r + 41,
                                       r + 42, r + 2, r + 33, r + 13, r + 9, r + 3, r + 6, 0};
    EXPECT_EQ(ResetBlock(all, r), want);
  }
  EXPECT_EQ(Find(all, kCard), nullptr) << "the card's row object has no block";

  const struct {
    int32_t group;
    std::vector<int32_t> want;
  } countdowns[] = {
      {18183, {18186, 18188, 18184}}, {18226, {18229, 18231, 18227}}, {18269, {18272, 18274, 18270}},
      {18312, {18315, 18317, 18313}}, {18363, {18366, 18368, 18364}}, {18719, {18722, 18724, 18720}},
      {18762, {18765, 18767, 18763}}, {18805, {18808, 18810, 18806}}, {18848, {18851, 18853, 18849}},
  };
  for (const auto& c : countdowns) EXPECT_EQ(ResetBlock(all, c.group), c.want) << c.group;
}

// ---- Each screen from its rows, shaped as its tree --------------------------------------------
constexpr uint8_t kNode = kObjNode, kXform = kObjTransform, kImage = kObjImage, kText = kObjText, kTouch = kObjTouch;
constexpr float kPitch = 542;

// A row: its body, the row's rectangle (the button in the lists), the accents, the outer
// frame round that rectangle, the picture drawn through the outer frame and its own frame,
// the texts and marks, the countdown group with its glow, ring and time.
std::vector<blockfix::TableShape> RowShapes(int32_t list) {
  return {
      {0, kNode, -1, {}, false, 0, 0, list},
      {1, kXform, 0, {0, 32 + kPitch / 2}, false, 0, kPitch},
      {2, kTouch, 1, {40, 40, 560, 460}},
      {3, kImage, 2, {0, 0, 560, 460}},
      {4, kImage, 3, {0, 0, 100, 100}},
      {5, kImage, 4, {20, 20, 200, 300}},
      {6, kImage, 5, {20, 20, 200, 300}},
      {7, kImage, 6, {0, 0, 100, 100}},
      {9, kImage, 2, {0, 0, 560, 460}},
      {11, kText, 2, {240, 20, 300, 40}},
      {12, kImage, 2, {240, 80, 40, 40}},
      {13, kNode, 2},
      {19, kImage, 2, {240, 140, 40, 40}},
      {24, kImage, 2, {290, 140, 40, 40}},
      {29, kImage, 2, {340, 140, 40, 40}},
      {33, kXform, 2, {240, 200}},
      {34, kImage, 33, {0, 0, 80, 80}},
      {36, kImage, 33, {0, 0, 80, 80}},
      {38, kText, 33, {90, 20, 200, 40}},
      {39, kText, 2, {240, 300, 300, 120}},
      {41, kImage, 2, {480, 20, 60, 60}},
      {42, kImage, 2, {480, 20, 60, 60}},
  };
}
const TplTable* TableAt(int32_t first, int32_t base) {
  for (const TplBlock& b : TournamentBlocks())
    if (b.first == first)
      for (const TplTable& t : b.tables())
        if ((t.group.bases ? t.group.bases[0] : t.group.base) == base) return &t;
  ADD_FAILURE() << "no table at " << base;
  return nullptr;
}

// A stage list under its container: the view frame over the pan view, the row list and its
// four rows, then the marker's root, button, spring and picture (the pop-up's with one more
// object between root and button).
blockfix::ShapedBlocks ListScreen(int32_t container, int32_t frame, int32_t markerButton) {
  const int32_t marker = container + 177;
  const std::vector<blockfix::TableShape> frameShapes = {
      {0, kTouch, -1, {0, 100, 1400, 700}},  // reaching past the rows, where a tap finds it
      {1, kXform, 0},
      {2, kXform, 1},
      {3, kTouch, 2, {0, 0, 600, 32 + 4 * kPitch}},
  };
  const std::vector<blockfix::TableShape> rowShapes = RowShapes(frame + 3);
  std::vector<blockfix::TableShape> markerShapes = {
      {0, kTouch, -1, {1500, 100, 120, 120}, false, 0, 0, markerButton - 1},
      {1, kXform, 0},
      {2, kImage, 1, {0, 0, 100, 100}},
  };
  // The marker's root (and the pop-up's object between), under the container.
  for (int32_t id = marker; id < markerButton; ++id)
    markerShapes.insert(markerShapes.begin() + (id - marker),
                        {id - markerButton, kXform, -1, {}, false, 0, 0, id == marker ? 0 : id - 1});
  const blockfix::ShapedTable tables[] = {
      {TableAt(container, frame), frameShapes},
      {TableAt(container, frame + 4), rowShapes},
      {TableAt(container, markerButton), markerShapes},
  };
  blockfix::TableBlock block;
  EXPECT_TRUE(blockfix::FromTables(tables, container, &block));
  return {block.rows, block.decls};
}
blockfix::ShapedBlocks CardScreen() {
  const std::vector<blockfix::TableShape> shapes = RowShapes(0);
  const blockfix::ShapedTable tables[] = {{TableAt(18329, kCard), shapes}};
  blockfix::TableBlock block;
  EXPECT_TRUE(blockfix::FromTables(tables, 18329, &block));
  return {block.rows, block.decls};
}

struct Screen {
  const char* name;
  int32_t holder;
  blockfix::ShapedBlocks (*shape)();
};
const Screen kScreens[] = {
    {"stages page", 18145, [] { return ListScreen(18145, kStagesFrame, 18323); }},
    {"stage card", 18329, CardScreen},
    {"result pop-up", 18681, [] { return ListScreen(18681, kResultsFrame, 18860); }},
};

TEST(StageTables, EachScreenRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    const blockfix::ShapedBlocks s = screen.shape();
    ASSERT_FALSE(s.rows.empty());
    Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, screen.holder);
    ASSERT_TRUE(round.loaded);
    EXPECT_EQ(round.defaults, "");
    EXPECT_EQ(blockfix::ClickFaults(round, true), "");
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
}

// ---- The card's picture ----------------------------------------------------------------------
bool Changed(int32_t id) { return tvObj_IsChanged(tvGui_Object(id)) != 0; }
void ClearChanged(int32_t id) { tvObj_SetChangedFlag(tvGui_Object(id), 0); }

// Hides the picture's parent for two frames and shows it again; per frame from then on,
// whether the picture was marked changed in the input pass and in the update pass.
std::vector<std::array<bool, 2>> MarksAfterReshow(Driver& driver, int32_t picture) {
  const int32_t parent = tvObj_GetParent(picture);
  driver.Create();
  driver.Frames(2);
  tvObj_Show(parent, 0.0f);
  driver.Frames(2);
  tvObj_Show(parent, 1.0f);
  std::vector<std::array<bool, 2>> marks;
  bool input = false;
  driver.SetBetween([&] {
    input = Changed(picture);
    ClearChanged(picture);
  });
  for (int32_t f = 0; f < 3; ++f) {
    ClearChanged(picture);
    driver.Frame();
    marks.push_back({input, Changed(picture)});
  }
  driver.SetBetween({});
  return marks;
}

// The card's picture is marked in both passes of the frame its card is shown again, and
// not after; a list row's picture of the same layout is not marked at all.
TEST(StageTables, TheCardPictureIsMarkedChangedInBothPassesOfTheFrameItIsShownAgain) {
  using Marks = std::vector<std::array<bool, 2>>;
  testkit::ErrorCapture errors;
  {
    const blockfix::ShapedBlocks s = CardScreen();
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
    EXPECT_EQ(MarksAfterReshow(driver, kCard + 6), (Marks{{true, true}, {false, false}, {false, false}}));
  }
  {
    const blockfix::ShapedBlocks s = ListScreen(18145, kStagesFrame, 18323);
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
    EXPECT_EQ(MarksAfterReshow(driver, kStageRows[1] + 6), (Marks{{false, false}, {false, false}, {false, false}}));
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

}  // namespace
