// The quick-chat pickers' layout states (2356 icon strip, 2354 phrase grid) over a small
// GUI of their windows, pan views, list buttons and recycled cells: the pan views' sizes,
// the cells' items, places, button words and contents as the content pans, and the chat
// items read within bounds.
#include "game/match/chatpickers.h"

#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "engine/handler.h"
#include "game/data/chatitems.h"
#include "gui/appear.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "scripts/templates/templates.h"
#include "screens/catalogue/catalogue.h"
#include "testkit/errorcapture.h"
#include "testkit/handlerpass.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace chatid;
using blockfix::ObjectRow;
using blockfix::Role;

// The tests write a small GUI with both pickers, give its objects handler blocks and run the two
// layout states over it by hand. The order is Load, then Open for the enter phase, then Update
// after each change of pan, width or item count. The layout reads the window size, the pan offset
// and tvChatItems, and its results are read back from the pan blocks, the cell blocks, the button
// words and the GUI objects. An item is shown by the cell whose index is the item modulo the
// number of cells, so a few cells serve a longer list.
constexpr uint8_t kNode = kObjNode, kXform = kObjTransform, kImage = kObjImage, kText = kObjText, kTouch = kObjTouch;
constexpr float kViewW = 1000.0f, kViewH = 264.0f;
// The pan block has three words ahead of its PanZoomState. Pan() skips the same three, so the two
// must change together.
constexpr uint32_t kPanBytes = 3 * 4 + sizeof(PanZoomState);
constexpr TplButton kChatNoBehaviour{kBhvNone, -1};
// The icon the texture list leaves out: its cell's icon is cleared.
constexpr int32_t kMissingIcon = 6;

// One picker: window button, pan view, list button and its cells (root, place node,
// button, five plain parts, content).
void AddPicker(std::vector<ObjectRow>& rows, int32_t view, int32_t firstCell, int32_t cells, uint8_t content) {
  rows.push_back({view, kTouch, 0, Role::kButton, {0, 0, kViewW, kViewH}});
  rows.push_back({view + 1, kXform, view});
  rows.push_back({view + 2, kNode, view + 1, Role::kButton});
  rows.push_back({firstCell, kNode, view + 2, Role::kPlain, {}, cells, kCellStride});
  rows.push_back({firstCell + 1, kXform, firstCell, Role::kPlain, {}, cells, kCellStride});
  // The buttons start at 100 x 100, a size neither picker uses, so the later checks for 200 x 200
  // and 400 x 110 pass only if the layout sets the size.
  rows.push_back({firstCell + 2, kTouch, firstCell + 1, Role::kButton, {-50, -50, 100, 100}, cells, kCellStride});
  for (int32_t part = 3; part <= 8; ++part)
    rows.push_back({firstCell + part, kNode, firstCell + 2, Role::kPlain, {}, cells, kCellStride});
  rows.push_back({firstCell + kCellContent, content, firstCell + 8, Role::kPlain, {}, cells, kCellStride});
}

// Fills a cell's raw block with the defaults for its id. The block must be at least a
// PickerCellState long, which Load ensures when it declares the cell.
void ChatCellDefaults(int32_t* block, int32_t id, const void*) {
  *reinterpret_cast<PickerCellState*>(block) = PickerCellDefaults(id);
}

// A missing path becomes an empty string, because a std::string must not be built from a null
// pointer.
std::string IconName(int32_t i) { return ChatItems_IconPath(i) ? ChatItems_IconPath(i) : ""; }

class ChatPickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadChatItems();
    for (int32_t i = 0; i <= 12; ++i) texts_.push_back("phrase " + std::to_string(i));
    // The pointers are taken only once all the strings are in place. A growing vector moves its
    // strings, and short ones may keep their characters inside the object, so earlier pointers
    // would be left dangling.
    for (const std::string& t : texts_) textPtrs_.push_back(t.c_str());
    savedTexts_ = tvLocalizedTexts;
    tvLocalizedTexts = {textPtrs_.data(), static_cast<int32_t>(textPtrs_.size())};
  }
  void TearDown() override {
    // The table points into this fixture's strings, so the old one must be back before they are
    // destroyed.
    tvLocalizedTexts = savedTexts_;
    // Tests overwrite the item counts, so the list is loaded afresh for whatever runs next.
    LoadChatItems();
  }
  // skipCell: a cell root left without its block.
  void Load(int32_t skipCell = -1) {
    std::vector<ObjectRow> rows;
    AddPicker(rows, kIconView, kIconFirstCell, kIconCells, kImage);
    AddPicker(rows, kPhraseView, kPhraseFirstCell, kPhraseCells, kText);
    guiwriter::Definition d = blockfix::Write(rows);
    // The texture list holds the offered icons but one.
    for (int32_t i = 0; i < 20; ++i)
      if (i != kMissingIcon) textures_[i] = d.AddTexture(IconName(i));
    std::vector<HandlerDecl> decls;
    auto button = [&](int32_t id) {
      decls.push_back({id, tvTpl_Button, &kChatNoBehaviour, blockfix::kButtonBlockBytes, blockfix::ButtonDefaults});
    };
    for (const auto& [view, first, cells] : {std::tuple{kIconView, kIconFirstCell, kIconCells},
                                             std::tuple{kPhraseView, kPhraseFirstCell, kPhraseCells}}) {
      button(view);
      // The pan view gets a block but no handler. Nothing moves the content by itself, and a test
      // sets the offset by writing applied[0].
      decls.push_back({view + 1, nullptr, nullptr, kPanBytes});
      button(view + 2);
      for (int32_t k = 0; k < cells; ++k) {
        const int32_t root = first + k * kCellStride;
        // The skipped cell loses only its own block. Its objects and its button remain, so the
        // layout still comes across it.
        if (root != skipCell) {
          HandlerDecl cell{root, nullptr, nullptr, sizeof(PickerCellState)};
          cell.defaultsAt = ChatCellDefaults;
          decls.push_back(cell);
        }
        button(root + kCellButton);
      }
    }
    int32_t n = 0;
    // The two states under test come from the game's own declarations, while the blocks above are
    // only what they work on.
    const HandlerDecl* states = ChatPickers_Decls(&n);
    decls.insert(decls.end(), states, states + n);
    ASSERT_TRUE(driver_.Load(d.Build(), decls, {kIconView, kPhraseView}));
    driver_.Create();
  }
  static void Run(int32_t state, int32_t phase) {
    testkit::RunPass(state, phase);
  }
  static void Open() {
    Run(kIconStripState, kPhaseEnter);
    Run(kPhraseGridState, kPhaseEnter);
  }
  static void Update() {
    Run(kIconStripState, kPhaseUpdate);
    Run(kPhraseGridState, kPhaseUpdate);
  }
  static PanZoomState& Pan(int32_t pan) { return *reinterpret_cast<PanZoomState*>(blockfix::Driver::Words(pan) + 3); }
  static const PickerCellState& Cell(int32_t root) {
    return *reinterpret_cast<const PickerCellState*>(blockfix::Driver::Words(root));
  }
  static int32_t IconCell(int32_t k) { return kIconFirstCell + k * kCellStride; }
  static int32_t PhraseCell(int32_t k) { return kPhraseFirstCell + k * kCellStride; }
  static float PosX(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition); }
  static float PosY(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition + 4); }
  static bool Shown(int32_t id) { return tvObj_IsVisible(id) != 0.0f; }
  static std::string Text(int32_t id) {
    const char* t = tvObj_Text(tvGui_Object(id));
    return t ? t : "";
  }

  blockfix::Driver driver_;
  int32_t textures_[20] = {};
  std::vector<std::string> texts_;
  std::vector<const char*> textPtrs_;
  LocalizedTextTable savedTexts_{};
};

TEST_F(ChatPickersTest, SizesThePanViewsFromTheWindowAndTheColumns) {
  testkit::ErrorCapture errors;
  Load();
  Open();
  struct Case {
    float viewW;
    float strip, grid;
  } cases[] = {{kViewW, 4672.0f, 1760.0f}, {2000.0f, 4672.0f, 2000.0f}, {5000.0f, 5000.0f, 5000.0f}};
  // Twenty icons have their last centre at 132 + 19 x 232 = 4540, and the 132 margin makes 4672.
  // Four phrase columns end at 232 + 3 x 432 + 232 = 1760. Content narrower than the window is
  // widened to it, so a view of 2000 stretches the grid but not the strip.
  for (const Case& c : cases) {
    tvPlace_SetWidth(kIconView, c.viewW);
    tvPlace_SetWidth(kPhraseView, c.viewW);
    Update();
    for (const auto& [pan, content] : {std::pair{kIconPan, c.strip}, std::pair{kPhrasePan, c.grid}}) {
      EXPECT_EQ(Pan(pan).contentW, content) << pan << " view " << c.viewW;
      EXPECT_EQ(Pan(pan).viewW, c.viewW) << pan;
      EXPECT_EQ(Pan(pan).viewH, kViewH) << pan;
      EXPECT_EQ(Pan(pan).contentH, kViewH) << pan;
    }
  }
  EXPECT_TRUE(errors.Codes().empty());
}

TEST_F(ChatPickersTest, FillsAndPlacesEveryCellAtTheStart) {
  testkit::ErrorCapture errors;
  Load();
  Open();
  Update();
  // Strip: cells 0-15 show items 0-15 in child order, one row of 200 x 200.
  for (int32_t k = 0; k < kIconCells; ++k) {
    const int32_t root = IconCell(k), button = root + kCellButton;
    EXPECT_EQ(Cell(root).item, k);
    EXPECT_EQ(Cell(root).refresh, 0);
    EXPECT_TRUE(Shown(root)) << k;
    // The first centre is a 32 gap plus half of 200, and the step is 200 plus 32.
    EXPECT_EQ(PosX(root + 1), 132.0f + 232.0f * k);
    EXPECT_EQ(PosY(root + 1), 132.0f);
    EXPECT_EQ(blockfix::Driver::Words(button)[kBtnRadioValue], k);
    EXPECT_EQ(blockfix::Driver::Words(button)[kBtnChanged], 1);
    EXPECT_EQ(tvPlace_Width(button), 200.0f);
    EXPECT_EQ(tvPlace_Height(button), 200.0f);
    EXPECT_EQ(tvObj_GetImage(root + kCellContent), k == kMissingIcon ? -1 : textures_[k]) << k;
  }
  // Grid: four columns of three 400 x 110 cells; phrase j shows game text j + 1.
  struct Place {
    int32_t phrase;
    float x, y;
  } places[] = {{0, 232, 87}, {2, 232, 347}, {4, 664, 217}, {11, 1528, 347}};
  // Phrases run down a column before moving right. Phrase 4 is in column 1, row 1, so x is 232 +
  // 432 = 664 and y is 87 + 130 = 217.
  for (const Place& p : places) {
    const int32_t root = PhraseCell(p.phrase);
    EXPECT_EQ(Cell(root).item, p.phrase);
    EXPECT_EQ(PosX(root + 1), p.x) << p.phrase;
    EXPECT_EQ(PosY(root + 1), p.y) << p.phrase;
    EXPECT_EQ(Text(root + kCellContent), "phrase " + std::to_string(p.phrase + 1));
    EXPECT_EQ(tvPlace_Width(root + kCellButton), 400.0f);
    EXPECT_EQ(tvPlace_Height(root + kCellButton), 110.0f);
    EXPECT_EQ(blockfix::Driver::Words(root + kCellButton)[kBtnRadioValue], p.phrase);
  }
  EXPECT_TRUE(errors.Codes().empty());
}

TEST_F(ChatPickersTest, RecyclesTheCellsAsTheStripPans) {
  testkit::ErrorCapture errors;
  Load();
  Open();
  Update();
  // Clear the changed words so that a rewrite shows.
  for (int32_t k = 0; k < kIconCells; ++k) blockfix::Driver::Words(IconCell(k) + kCellButton)[kBtnChanged] = 0;
  struct Case {
    float pan;
    int32_t first;
  } cases[] = {{-363.0f, 0}, {-364.0f, 1}, {-3672.0f, 15}, {0.0f, 0}, {50.0f, 0}};
  // The first item shown is (-pan - 132) / 232 rounded down and not below 0. A pan of -363 gives
  // 231 / 232, so item 0, while -364 gives exactly 1. -3672 is the far end, 1000 - 4672, and gives
  // 15. A pan of 50 is past the start and stays at item 0.
  for (const Case& c : cases) {
    Pan(kIconPan).applied[0] = c.pan;
    Update();
    for (int32_t i = 0; i < kIconCells; ++i) {
      const int32_t item = c.first + i, root = IconCell(item % kIconCells);
      // From first item 15 the sixteen cells would cover items 15-30. Only 15-19 exist, so the
      // other eleven cells must be hidden.
      EXPECT_EQ(Shown(root), item < 20) << "pan " << c.pan << " item " << item;
      if (item >= 20) continue;
      EXPECT_EQ(Cell(root).item, item) << "pan " << c.pan;
      EXPECT_EQ(PosX(root + 1), 132.0f + 232.0f * item) << "pan " << c.pan;
      EXPECT_EQ(blockfix::Driver::Words(root + kCellButton)[kBtnRadioValue], item);
    }
    // The changed words are cleared once, before the loop, so this check needs its case to be the
    // first that moves the window to another item.
    if (c.first == 1) {
      // Item 16 took over cell 0; the cells of items 1-15 were not rewritten.
      EXPECT_EQ(Cell(IconCell(0)).item, 16);
      EXPECT_EQ(tvObj_GetImage(IconCell(0) + kCellContent), textures_[16]);
      EXPECT_EQ(blockfix::Driver::Words(IconCell(0) + kCellButton)[kBtnChanged], 1);
      for (int32_t k = 1; k < kIconCells; ++k)
        EXPECT_EQ(blockfix::Driver::Words(IconCell(k) + kCellButton)[kBtnChanged], 0) << k;
    }
  }
  // Panned to the end and back: the cells hidden past item 19 kept their items and show
  // them again.
  for (int32_t k = 0; k < kIconCells; ++k) EXPECT_TRUE(Shown(IconCell(k))) << k;
  EXPECT_TRUE(errors.Codes().empty());
}

TEST_F(ChatPickersTest, BoundsTheItemListsAndThePanBeforeIndexing) {
  struct Case {
    const char* what;
    int32_t icons, phrases;
    float pan;
    int32_t shownIcons, shownPhrases;
  } cases[] = {
      {"more icons than slots", 40, 12, 0.0f, 16, 12},
      {"negative counts", -5, -1, 0.0f, 0, 0},
      {"fewer phrases than cells", 20, 3, 0.0f, 16, 3},
      {"no items", 0, 0, 0.0f, 0, 0},
      {"pan far right", 20, 12, -1e30f, 0, 0},
      {"pan far left", 20, 12, 1e30f, 16, 12},
      {"pan not a number", 20, 12, std::numeric_limits<float>::quiet_NaN(), 16, 12},
  };
  // Each case loads a new GUI and sets the counts before Open, so both phases see the odd values.
  // The huge pans would overflow a conversion to int, which is undefined, and a NaN fails every
  // ordered comparison, so a plain clamp can let it through. It is expected to act like a pan of
  // 0.
  for (const Case& c : cases) {
    testkit::ErrorCapture errors;
    Load();
    tvChatItems.iconCount = c.icons;
    tvChatItems.phraseCount = c.phrases;
    Open();
    Pan(kIconPan).applied[0] = c.pan;
    Pan(kPhrasePan).applied[0] = c.pan;
    Update();
    int32_t icons = 0, phrases = 0;
    for (int32_t k = 0; k < kIconCells; ++k) icons += Shown(IconCell(k)) ? 1 : 0;
    for (int32_t k = 0; k < kPhraseCells; ++k) phrases += Shown(PhraseCell(k)) ? 1 : 0;
    EXPECT_EQ(icons, c.shownIcons) << c.what;
    EXPECT_EQ(phrases, c.shownPhrases) << c.what;
    EXPECT_TRUE(std::isfinite(Pan(kIconPan).contentW)) << c.what;
    EXPECT_TRUE(errors.Codes().empty()) << c.what;
    // Puts the real counts back before the next Load.
    LoadChatItems();
  }
  // Icons past the named ones (slots 30 and 31 of a count of 32) get no texture.
  testkit::ErrorCapture errors;
  Load();
  tvChatItems.iconCount = 40;
  Open();
  // The count of 40 is cut to the 32 slots. Items 17-31 fall in cells 1-15, and item 32 would come
  // round to cell 0, which therefore stays hidden.
  Pan(kIconPan).applied[0] = -(132.0f + 232.0f * 17);  // first item 17: items 17-32
  Update();
  EXPECT_EQ(Cell(IconCell(15)).item, 31);
  EXPECT_EQ(tvObj_GetImage(IconCell(15) + kCellContent), -1);
  EXPECT_EQ(Cell(IconCell(13)).item, 29);
  EXPECT_FALSE(Shown(IconCell(0))) << "item 32 is past the icon slots";
  EXPECT_TRUE(errors.Codes().empty());
}

TEST_F(ChatPickersTest, ACellWithoutItsBlockIsSkippedWithALogLine) {
  testkit::LogCapture log;
  testkit::ErrorCapture errors;
  Load(IconCell(3));
  Open();
  Update();
  // The layout runs in both the enter and the update phase here, yet the line may appear only
  // once.
  EXPECT_EQ(log.Count("cell " + std::to_string(IconCell(3)) + " has no cell block"), 1);
  // The cells after the skipped one keep their own items and places and do not move up to close
  // the gap.
  EXPECT_EQ(Cell(IconCell(4)).item, 4);
  EXPECT_EQ(PosX(IconCell(4) + 1), 132.0f + 232.0f * 4);
  EXPECT_TRUE(errors.Codes().empty());
}

TEST(ChatPickersCatalogue, TheGameDeclaresBothLayoutStates) {
  const std::span<const HandlerDecl> game = GameCatalogue_Build({});
  struct Case {
    int32_t id;
    HandlerFn fn;
  } cases[] = {{kIconStripState, LayoutChatIconStrip}, {kPhraseGridState, LayoutQuickMessageGrid}};
  for (const Case& c : cases) {
    int32_t found = 0;
    // The loop does not stop at the first match, so an id declared twice fails the count just as a
    // missing one does.
    for (const HandlerDecl& d : game) {
      if (d.id != c.id) continue;
      ++found;
      EXPECT_EQ(d.fn, c.fn) << c.id;
      EXPECT_EQ(d.stateBytes, kChatGridWords * 4u) << c.id;
    }
    EXPECT_EQ(found, 1) << c.id;
  }
}

}  // namespace
