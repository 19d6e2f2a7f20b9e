// The ball grids (2266 over list A, 2261 over list B) on a small definition of their own:
// listing and order, layout and recycling as the view pans, the stock each card shows,
// taps, and bad Ball rows and inventory pairs.
#include "game/match/ballgrid.h"

#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/match/hudbars.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "screens/catalogue/catalogue.h"
#include "testkit/engineinit.h"
#include "testkit/handlerpass.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace ballgridid;

// One list: its state, container, view, frame, close container, card count and the
// offsets of the parts its card record names.
struct List {
  const char* name;
  // These are absolute ids. The root of card k has the id first + kStride * k, for k below copies.
  int32_t state, container, view, frame, close, first, copies;
  // These are offsets from a card's root, not ids, so both lists can share the code that adds them
  // to a root. held3, held5 and held20 carry the index of the card word they fill.
  int32_t name_, caption, packText, imageA, imageB, icon, stockGroup, barFrame, barFill, stockText, outGroup,
      outText, held3, held5, held20;
};
// 24 cards of 36 ids each, from 3684 to 4547. The out-of-stock group (20) comes before the stock
// group (26) here.
constexpr List kA{"A", kGridA, kContainerA, kViewA, kFrameA, kCloseA, 3684, 24,
                  19, 11, 35, 12, 13, 16, 26, 27, 29, 34, 20, 24, 5, 25, 31};
// 16 cards, from 4626 to 5201. The out-of-stock group (31) comes after the stock group (21), the
// reverse of list A. CardShape uses that difference to tell the two lists apart.
constexpr List kB{"B", kGridB, kContainerB, kViewB, kFrameB, kCloseB, 4626, 16,
                  19, 11, 30, 12, 13, 16, 21, 22, 24, 29, 31, 35, 5, 20, 26};
constexpr List kLists[] = {kA, kB};
// kLastId is one past the last card object of list B. If a list moves or gets more copies, this
// must still reach its end, or GridDefinition builds some cards as bare nodes.
constexpr int32_t kStride = 36, kLastId = 5202;
// Three words stand ahead of the pan and zoom state in a view's block. Pan() skips the same three,
// so the two must change together.
constexpr int32_t kViewWords = 3 + 51;
constexpr float kBarWidth = 200.0f, kBarHeight = 20.0f, kViewWidth = 1016.0f;
constexpr int32_t kFrameHeight = 300;

// The ranges are half open and do not overlap, so the first match is the only one. Ids between the
// lists, such as 4548, give null, and callers must check for it.
const List* ListOf(int32_t id) {
  for (const List& l : kLists)
    if (id >= l.first && id < l.first + kStride * l.copies) return &l;
  return nullptr;
}

// The card record's defaults: word 0 = -1, the part ids at the list's own offsets.
void CardDefaults(int32_t* w, int32_t root, const void*) {
  // Runs with the card's root id, which gives both the list and the base of the part ids. For list
  // A's first card, word 7 becomes 3684 + 19 = 3703.
  const List* l = ListOf(root);
  if (!l) return;
  const int32_t words[][2] = {{2, 2},          {3, l->held3},       {5, l->held5},       {7, l->name_},
                              {8, l->caption}, {10, l->packText},   {11, l->imageA},     {12, l->imageB},
                              {14, l->icon},   {17, l->stockGroup}, {18, l->barFrame},   {19, l->barFill},
                              {20, l->held20}, {22, l->stockText},  {23, l->outGroup},   {24, l->outText}};
  // Items count from 0, so -1 matches none of them and a fresh card names no item.
  w[kCardItem] = -1;
  for (const auto& [word, offset] : words) w[word] = root + offset;
}
// Buttons start out marked as changed. The scrolling test clears this word first, so that a set
// word afterwards means a refill.
void ButtonDefaults(int32_t* w) { w[kBtnChanged] = 1; }

// The shape of an object of a card: type and parent offset. Parts sit under the card
// button, or under the innermost group (stock group, bar frame, out-of-stock group) whose
// run of offsets holds them, so the tree stays in depth-first order.
void CardShape(const List& l, int32_t offset, uint8_t* type, int32_t* parent) {
  *type = kObjNode;
  *parent = 2;
  if (offset == 0) *parent = -1;  // the container
  else if (offset == 1) *parent = 0, *type = kObjTransform;
  else if (offset == 2) *parent = 1, *type = kObjTouch;
  // The type depends only on the offset. Offsets that match no named part stay plain nodes, which
  // keeps the 36-id stride intact.
  if (offset == l.name_ || offset == l.caption || offset == l.packText || offset == l.stockText || offset == l.outText)
    *type = kObjText;
  else if (offset == l.imageA || offset == l.imageB || offset == l.icon || offset == l.barFrame || offset == l.barFill)
    *type = kObjImage;
  // The run of offsets inside a group ends at a different place in each list, so the ends are
  // picked by which group comes first.
  const bool listA = l.outGroup < l.stockGroup;
  const int32_t groups[][2] = {{l.outGroup, listA ? 24 : 35}, {l.stockGroup, listA ? 35 : 30}, {l.barFrame, l.barFill}};
  int32_t span = 99;
  // The shortest run that holds the offset wins. In list A, offset 29 lies in the stock group (27
  // to 35, span 9) and in the bar frame (28 to 29, span 2), so its parent is 27. A group's own
  // offset is outside its run, which hangs the bar frame under the stock group instead of under
  // itself.
  for (const auto& [group, end] : groups)
    if (offset > group && offset <= end && end - group < span) *parent = group, span = end - group;
}

// Builds one object per id in rising order, because an object's id is its place in the definition.
// Ids the grids don't use become nodes under the root, so that the real ids from ballgridid fit
// unchanged.
std::vector<uint8_t> GridDefinition() {
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  for (int32_t id = 1; id <= kLastId; ++id) {
    uint8_t type = kObjNode;
    int32_t parent = 0;
    if (id == kColourA || id == kColourB) type = kObjImage;
    for (const List& l : kLists) {
      if (id == l.frame) type = kObjTouch;
      if (id == l.view || id == l.frame + 1) parent = l.frame;
      if (id == l.container) parent = l.view;
    }
    if (const List* l = ListOf(id)) {
      // Integer division rounds down to the card's root. Id 3757 in list A is 73 past the first
      // card, 73 / 36 = 2, so its root is 3756 and its offset 1.
      const int32_t root = l->first + (id - l->first) / kStride * kStride;
      int32_t offset = id - root;
      CardShape(*l, offset, &type, &parent);
      // CardShape gives offsets within the card. A negative one marks the card's root, which hangs
      // under the list's container.
      parent = parent < 0 ? l->container : root + parent;
    }
    d.Add(type, parent);
    // The stock test measures the fill against this frame: half a pack must come out 100 wide.
    if (const List* l = ListOf(id); l && (id - l->first) % kStride == l->barFrame) {
      d.Set(id, "width", kBarWidth);
      d.Set(id, "height", kBarHeight);
    }
  }
  while (d.Count() < kHandlerSlots) d.Add(kObjNode, 0);
  return d.Build();
}

// The defaults describe a ball that gets listed without being owned: enabled and priced at 1 soft
// currency. A vector of 40 default specs therefore gives 40 listed balls.
struct BallSpec {
  int32_t pack = 10, enabled = 1, soft = 1, hard = 0, tier = 0, rarity = 0;
};

class BallGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
    // The game's own declarations win: add() drops an id that is already in the built catalogue.
    // The rest get a plain block without handlers, just large enough for the words the grids and
    // tests touch.
    std::span<const HandlerDecl> game = GameCatalogue_Build({});
    auto add = [&](HandlerDecl d) {
      for (const HandlerDecl& g : game)
        if (g.id == d.id) return;
      extra_.push_back(d);
    };
    for (const List& l : kLists) {
      for (int32_t k = 0; k < l.copies; ++k) {
        HandlerDecl card{l.first + kStride * k, nullptr, nullptr, kCardWords * 4};
        // A card's defaults depend on its id, so they need the form that receives it. The button's
        // defaults are the same for all copies.
        card.defaultsAt = CardDefaults;
        add(card);
        HandlerDecl button{l.first + kStride * k + 2, nullptr, nullptr, kButtonStateWords * 4};
        button.defaults = ButtonDefaults;
        add(button);
      }
      add({l.view, nullptr, nullptr, kViewWords * 4});
      add({l.frame, nullptr, nullptr, kButtonStateWords * 4});
      add({l.close, nullptr, nullptr, kHudPanelWords * 4});
    }
    // Sizes are in bytes: the highest word index used, plus one for the count, times four.
    add({kBallSetPopup, nullptr, nullptr, (kPopupModeWord + 1) * 4});
    add({kPopupContainerStateId, nullptr, nullptr, (kHostRequestedPanel + 1) * 4});
    // Installed tables come from the catalogue, so the old ones go first, then the catalogue is
    // swapped, then the new ones are built. extra_ is a member, so the declarations outlive the
    // installed tables.
    tvHandler_RemoveTables();
    GameCatalogue_Set(extra_);
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    ASSERT_TRUE(testkit::LoadGui(GridDefinition()));
    tvGui_SetStateTable(tvStateTable);
    // Saved because the global is about to point into texts_, which dies with the fixture.
    // TearDown must put it back.
    savedTexts_ = tvLocalizedTexts;
    // The text ids index this vector directly, so the ones set below must stay under 1000. Entries
    // that are not set stay null.
    texts_.assign(1000, nullptr);
    texts_[kTextCaption] = "caption";
    texts_[kTextOnePack] = "one pack";
    texts_[kTextPacks] = "%i packs";
    texts_[kTextDefault] = "default";
    texts_[kTextOut] = "out";
    tvLocalizedTexts = {texts_.data(), static_cast<int32_t>(texts_.size())};
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvMatchPlayers_Reset();
    tvMatchPlayers[0].playerCount = 2;
    tvBallGrid_SetTutorialDoneQuery([] { return tutorialDone_; });
    tutorialDone_ = 0;
    // This is where the layout test's expected view height of 300 comes from. It has to follow the
    // state reset and the GUI load.
    for (const List& l : kLists) tvButton_Words(l.frame)[kBtnSavedHeight] = kFrameHeight;
  }
  // Undoes SetUp. The query and the text table go back first, and the string heap goes last, after
  // the game data whose rows can hold strings from it.
  void TearDown() override {
    tvBallGrid_SetTutorialDoneQuery(nullptr);
    tvMatchPlayers_Reset();
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvLocalizedTexts = savedTexts_;
    tvGui_Unload();
    tvGui_SetStateTable(nullptr);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
    tvStr_ResetHeap();
  }
  // Ball rows 1..; row 0 is the table's unused first row.
  static void SetBalls(const std::vector<BallSpec>& specs) {
    // The count includes the unused row 0. With 7 specs it is 8, the valid ids are 1 to 7, and 8
    // is the first id out of range.
    auto& t = tvGameData.balls;
    t.rows.assign(specs.size() + 1, BallRow{});
    t.count = static_cast<int32_t>(specs.size()) + 1;
    for (size_t i = 0; i < specs.size(); ++i) {
      BallRow& r = t.rows[i + 1];
      r.textId = 0;
      r.enabled = specs[i].enabled;
      r.ballPackQuantity = specs[i].pack;
      r.costSoftCurrency = specs[i].soft;
      r.costHardCurrency = specs[i].hard;
      r.wageringTier = specs[i].tier;
      r.rarity = specs[i].rarity;
    }
  }
  // entry is the slot in the inventory, not the ball, so a test can put free, bad or repeated
  // pairs in chosen slots.
  static void Own(int32_t entry, int32_t ball, int32_t count) {
    tvMatchPlayers[0].inventory[entry] = {ball, count};
  }
  static void Run(const List& l, int32_t phase) {
    testkit::RunPass(l.state, phase);
  }
  // The pointer goes straight into the view's state block, so writes through it are seen by the
  // next pass.
  static PanZoomState* Pan(const List& l) {
    return reinterpret_cast<PanZoomState*>(tvHandler_StateById(l.view) + 3);
  }
  // Entered, the view at applied y, one update.
  static void Show(const List& l, float y) {
    // Width and position are written after the enter pass, so the update is the first pass to work
    // with them. y is zero or negative as the view moves down the list.
    Run(l, kPhaseEnter);
    Pan(l)->viewW = kViewWidth;
    Pan(l)->applied[1] = y;
    Run(l, kPhaseUpdate);
  }
  static int32_t* Card(const List& l, int32_t k) { return tvHandler_StateById(l.first + kStride * k); }
  static int32_t* Button(const List& l, int32_t k) { return tvButton_Words(l.first + kStride * k + 2); }
  // The placement node's position (a transform's x and y).
  static float PlaceX(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), 80); }
  static float PlaceY(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), 84); }
  static bool Shown(int32_t id) { return tvObj_IsVisible(id) != 0.0f; }
  // A null text reads as empty, since a std::string can't be built from a null pointer.
  static std::string Text(int32_t id) {
    const char* t = tvObj_Text(tvGui_Object(id));
    return t ? t : "";
  }
  // The copy that shows item t.
  static int32_t CopyOf(const List& l, int32_t t) { return l.copies - 1 - t % l.copies; }
  // Static because the query is set as a lambda without captures, which can't reach the fixture
  // object.
  static inline int32_t tutorialDone_ = 0;
  std::vector<HandlerDecl> extra_;
  std::vector<const char*> texts_;
  LocalizedTextTable savedTexts_{};
};

TEST_F(BallGridTest, LaysOutAndRecyclesTheCardsAsTheViewPans) {
  struct Case {
    const List& list;
    int32_t balls;
    float y;
    int32_t first, rows;
    float content;
  };
  // The content height is 80 + 404 per row, with at least one row: 5 balls take 2 rows, 888. The
  // first item is 4 times the whole rows scrolled past the 80 margin. At -1000 that is 920 / 404 =
  // 2 rows, item 8; at -404 it is still 0; at -484 exactly one row, item 4. A positive y stays at
  // item 0.
  const Case cases[] = {
      {kA, 0, 0, 0, 1, 484},     {kB, 0, 0, 0, 1, 484},     {kA, 5, 0, 0, 2, 888},
      {kB, 5, 0, 0, 2, 888},     {kA, 40, -1000, 8, 10, 4120}, {kB, 40, -1000, 8, 10, 4120},
      {kB, 40, -404, 0, 10, 4120}, {kB, 40, -484, 4, 10, 4120}, {kA, 40, 300, 0, 10, 4120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list.name) + " balls " + std::to_string(c.balls) + " y " + std::to_string(c.y));
    testkit::ErrorCapture errors;
    SetBalls(std::vector<BallSpec>(static_cast<size_t>(c.balls)));
    Show(c.list, c.y);
    const int32_t* w = tvHandler_StateById(c.list.state);
    EXPECT_EQ(w[kGridRows], c.rows);
    EXPECT_EQ(w[kGridListedCount], c.balls);
    EXPECT_FLOAT_EQ(Pan(c.list)->viewH, static_cast<float>(kFrameHeight));
    EXPECT_FLOAT_EQ(Pan(c.list)->contentH, std::max(c.content, static_cast<float>(kFrameHeight)));
    // Items first .. first + copies - 1 below the listed count show, each by its copy.
    int32_t shown = 0;
    for (int32_t t = c.first; t < c.first + c.list.copies; ++t) {
      // Copies are used from the last to the first and wrap around. In list A, item 0 is shown by
      // copy 23, item 8 by copy 15 and item 24 by copy 23 again.
      const int32_t k = CopyOf(c.list, t), root = c.list.first + kStride * k;
      // Copies left over past the end of the list must be hidden, or they would go on showing an
      // item from an earlier case.
      if (t >= c.balls) {
        EXPECT_FALSE(Shown(root)) << "item " << t;
        continue;
      }
      ++shown;
      EXPECT_TRUE(Shown(root)) << "item " << t;
      EXPECT_EQ(Card(c.list, k)[kCardItem], t);
      EXPECT_EQ(Button(c.list, k)[kBtnRadioValue], t);
      // Four cards to a row. Item 5 is in row 1, column 1, so its x is 508 - 381 + 254 = 381 and
      // its y is 204 + 404 = 608.
      const int32_t u = t / 4, column = t % 4;
      EXPECT_FLOAT_EQ(PlaceX(root + 1), kViewWidth / 2 - 381 + 254.0f * static_cast<float>(column));
      EXPECT_FLOAT_EQ(PlaceY(root + 1), 204.0f + 404.0f * static_cast<float>(u));
      EXPECT_FLOAT_EQ(tvPlace_Width(root + 2), 238.0f);
      EXPECT_FLOAT_EQ(tvPlace_Height(root + 2), 340.0f);
    }
    EXPECT_EQ(shown, std::min(c.list.copies, std::max(0, c.balls - c.first)));
    EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
  }
}

TEST_F(BallGridTest, ScrollingOneRowRefillsOnlyTheCardsThatChangeItem) {
  for (const List& l : kLists) {
    SCOPED_TRACE(l.name);
    SetBalls(std::vector<BallSpec>(40));
    Show(l, 0);
    // Clears the marks left by the first fill, so the sum below counts only the cards refilled by
    // the scroll.
    for (int32_t k = 0; k < l.copies; ++k) Button(l, k)[kBtnChanged] = 0;
    Pan(l)->applied[1] = -80 - 404;  // one row down: first item 4
    Run(l, kPhaseUpdate);
    int32_t refilled = 0;
    for (int32_t k = 0; k < l.copies; ++k) refilled += Button(l, k)[kBtnChanged];
    EXPECT_EQ(refilled, 4);
    // The new bottom row has items copies to copies + 3. They take over the very copies that
    // showed items 0 to 3, as both give the same remainder; the other cards keep their item.
    for (int32_t t = 4 + l.copies - 4; t < 4 + l.copies; ++t) EXPECT_EQ(Card(l, CopyOf(l, t))[kCardItem], t);
  }
}

TEST_F(BallGridTest, FillsTheStockOfACard) {
  struct Case {
    const char* name;
    int32_t pack, count;
    bool isDefault;
    int32_t tutorial;
    const char* packsText;
    std::string packText, stock;
    float fill;
    bool out;
    int32_t disabled;
  };
  // The open pack is never shown as empty while balls are left: packs = (count - 1) / pack and
  // stock = (count - 1) % pack + 1. For 25 in tens that is 2 packs and 5/10; for 10 it is 0 packs
  // and 10/10. A default ball with none shows a full pack, and a pack size of 0 or less shows as
  // out of stock.
  const Case cases[] = {
      {"10 of 25", 10, 25, false, 0, "%i packs", "2 packs", "5/10", 0.5f, false, 0},
      {"10 of 10", 10, 10, false, 0, "%i packs", "0 packs", "10/10", 1.0f, false, 0},
      {"10 of 11", 10, 11, false, 0, "%i packs", "one pack", "1/10", 0.1f, false, 0},
      {"5 of 12", 5, 12, false, 1, "%i packs", "2 packs", "2/5", 0.4f, false, 0},
      {"5 of 5", 5, 5, false, 0, "%i packs", "0 packs", "5/5", 1.0f, false, 0},
      {"5 of 6", 5, 6, false, 0, "%i packs", "one pack", "1/5", 0.2f, false, 0},
      {"default with none", 10, 0, true, 0, "%i packs", "default", "10/10", 1.0f, false, 0},
      {"unowned before the tutorial", 10, 0, false, 0, "%i packs", "0 packs", "0/10", 0.0f, false, 1},
      {"unowned after the tutorial", 10, 0, false, 1, "%i packs", "", "", 0.0f, true, 0},
      {"pack size 0", 0, 3, false, 1, "%i packs", "", "", 0.0f, true, 0},
      {"pack size -2, before the tutorial", -2, 3, false, 0, "%i packs", "", "", 0.0f, true, 0},
      {"a text whose conversion doesn't match", 10, 25, false, 0, "%s packs", "%s packs", "5/10", 0.5f, false, 0},
  };
  for (const List& l : kLists) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.name);
      testkit::LogCapture log;
      // Writing the entry is enough, since tvLocalizedTexts points at this vector's storage. The
      // vector must not be resized while it does.
      texts_[kTextPacks] = c.packsText;
      tutorialDone_ = c.tutorial;
      SetBalls({BallSpec{c.pack}});
      tvGlobalValue_Clear();
      // Value 41 holds the default ball's id. The only ball here is 1, so 9 makes no listed ball
      // the default.
      tvGlobalValue_Set(41, c.isDefault ? 1.0f : 9.0f);
      tvMatchPlayers_Reset();
      tvMatchPlayers[0].playerCount = 2;
      // With a count of 0 no pair is written at all, so unowned means missing from the inventory.
      if (c.count) Own(0, 1, c.count);
      Show(l, 0);
      const int32_t k = CopyOf(l, 0), root = l.first + kStride * k;
      ASSERT_TRUE(Shown(root));
      EXPECT_EQ(Text(root + l.caption), "caption");
      EXPECT_EQ(Shown(root + l.outGroup), c.out);
      EXPECT_EQ(Shown(root + l.stockGroup), !c.out);
      EXPECT_EQ(Shown(root + l.packText), !c.out);
      // Only an unowned ball before the tutorial is done locks its card. Once out of stock the
      // card stays open to taps, which the tap test relies on.
      EXPECT_EQ(Button(l, k)[kBtnDisabled], c.disabled);
      EXPECT_EQ(Button(l, k)[kBtnBlocked], c.disabled);
      if (c.out) {
        EXPECT_EQ(Text(root + l.outText), "out");
      } else {
        EXPECT_EQ(Text(root + l.packText), c.packText);
        EXPECT_EQ(Text(root + l.stockText), c.stock);
        EXPECT_NEAR(tvPlace_Width(root + l.barFill), kBarWidth * c.fill, 1e-3f);
        // The fill's corner stays at -100, -10 whatever the stock is; only its width changes.
        EXPECT_FLOAT_EQ(tvPlace_X(root + l.barFill), -kBarWidth / 2);
        EXPECT_FLOAT_EQ(tvPlace_Y(root + l.barFill), -kBarHeight / 2);
      }
      // A row that would divide by its pack size says so once and divides nothing.
      EXPECT_EQ(log.Count("pack size"), c.pack <= 0 ? 1 : 0) << log.Lines().size();
    }
  }
}

TEST_F(BallGridTest, ATapEquipsTheBallOrAsksForTheBallSetPopup) {
  struct Case {
    const char* name;
    int32_t count;
    bool isDefault;
    bool equips;
  };
  const Case cases[] = {
      {"owned", 3, false, true},
      {"the default ball with none", 0, true, true},
      {"unowned", 0, false, false},
  };
  // Equipping also writes the HUD's ball objects, which this definition leaves out, so
  // their checked built-ins report: errors are not looked at here.
  tutorialDone_ = 1;
  // With the tutorial done, the card of an unowned ball isn't disabled, so a tap on it can reach
  // the popup.
  for (const List& l : kLists) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.name);
      SetBalls({BallSpec{}, BallSpec{}});
      tvGlobalValue_Clear();
      tvGlobalValue_Set(41, c.isDefault ? 2.0f : 9.0f);
      tvMatchPlayers_Reset();
      tvMatchPlayers[0].playerCount = 2;
      tvMatchPlayers[0].selectedBall = 1;
      // Ball 2 is item 1, because both specs have the same tier and rarity and ties go by ball id.
      if (c.count) Own(0, 2, c.count);
      // Both words start at the opposite of what a tap would write, so a change can be told from a
      // leftover of the previous case.
      tvHandler_StateById(l.close)[kContainerOpenWord] = 1;
      tvHandler_StateById(kPopupContainerStateId)[kHostRequestedPanel] = 0;
      Show(l, 0);
      // Ball 1 is in play: its card is selected, the other is not.
      EXPECT_EQ(Card(l, CopyOf(l, 0))[kCardInPlay], 1);
      EXPECT_EQ(Button(l, CopyOf(l, 0))[kBtnSelected], 1);
      EXPECT_EQ(Button(l, CopyOf(l, 1))[kBtnSelected], 0);
      // The click is set for a single update. State carries over between cases, so if it weren't
      // cleared, the next Show would take it for another tap.
      Button(l, CopyOf(l, 1))[kBtnClicked] = 1;
      Run(l, kPhaseUpdate);
      Button(l, CopyOf(l, 1))[kBtnClicked] = 0;
      if (c.equips) {
        EXPECT_EQ(tvMatchPlayers[0].selectedBall, 2);
        EXPECT_EQ(tvHandler_StateById(l.close)[kContainerOpenWord], 0);
        EXPECT_EQ(tvHandler_StateById(kPopupContainerStateId)[kHostRequestedPanel], 0);
      } else {
        // Asking for the popup must leave the ball in play and the grid open.
        EXPECT_EQ(tvMatchPlayers[0].selectedBall, 1);
        EXPECT_EQ(tvHandler_StateById(l.close)[kContainerOpenWord], 1);
        EXPECT_EQ(tvHandler_StateById(kPopupContainerStateId)[kHostRequestedPanel], kBallSetPopup);
        EXPECT_EQ(tvHandler_StateById(kBallSetPopup)[kPopupBallWord], 2);
        EXPECT_EQ(tvHandler_StateById(kBallSetPopup)[kPopupModeWord], 0);
      }
    }
  }
}

TEST_F(BallGridTest, ListsEnabledPricedDefaultOrOwnedBallsByTierThenRarityAndSkipsBadInventoryIds) {
  // 1 disabled; 2 free and unowned (not listed); 3 default; 4 owned; 5..7 priced.
  SetBalls({{10, 0, 1}, {10, 1, 0, 0}, {10, 1, 0, 0, 2, 0}, {10, 1, 0, 0, 1, 1},
            {10, 1, 1, 0, 1, 0}, {10, 1, 0, 1, 0, 5}, {10, 1, 1, 0, 2, 0}});
  // Makes ball 3 the default, which lists it although it is free and not owned.
  tvGlobalValue_Set(41, 3.0f);
  Own(0, 0, 5);      // a free entry
  Own(1, -3, 2);     // below 1
  // The table has 7 balls, so its count is 8 and this id is the first one past the end.
  Own(2, 8, 7);      // the row count
  Own(3, 1 << 30, 1);
  Own(4, 4, 3);
  Own(5, 4, 9);      // a second entry of the same ball: the first one counts
  for (const List& l : kLists) {
    SCOPED_TRACE(l.name);
    testkit::ErrorCapture errors;
    Show(l, 0);
    const int32_t* w = tvHandler_StateById(l.state);
    ASSERT_EQ(w[kGridListedCount], 5);
    std::vector<int32_t> order;
    for (int32_t t = 0; t < 5; ++t) {
      const int32_t k = CopyOf(l, t);
      order.push_back(Card(l, k)[kCardItem] == t ? 0 : -1);
    }
    EXPECT_EQ(order, std::vector<int32_t>(5, 0));
    // Tier 0: 6; tier 1: 5 (rarity 0) before 4 (rarity 1); tier 2: 3 then 7 (ball id order).
    const int32_t expected[] = {6, 5, 4, 3, 7};
    // Ball 4 is third in the order, item 2. Its text proves which entry counted: the second one
    // would read 9/10.
    const int32_t k4 = CopyOf(l, 2);
    EXPECT_EQ(Text(l.first + kStride * k4 + l.stockText), "3/10");
    for (int32_t t = 0; t < 5; ++t) {
      // The card's pack text tells the default ball (3) apart; the rest by the stock text.
      const int32_t root = l.first + kStride * CopyOf(l, t);
      if (expected[t] == 3) {
        EXPECT_EQ(Text(root + l.packText), "default");
      } else if (expected[t] != 4) {
        // Unowned balls show 0/10 only because SetUp leaves the tutorial undone; afterwards they
        // would show the out-of-stock group.
        EXPECT_EQ(Text(root + l.stockText), "0/10") << t;
      }
    }
    EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
  }
}

TEST_F(BallGridTest, AMissingIconFallsBackAndAMissingBlockSkipsTheCard) {
  SetBalls({BallSpec{}});
  // Names a texture that this test never provides. The card must show all the same.
  tvStr_Assign(&tvGameData.balls.rows[1].icon, "tex/none/such.tga");
  testkit::LogCapture log;
  Show(kA, 0);
  EXPECT_TRUE(Shown(kA.first + kStride * CopyOf(kA, 0)));
  // A grid whose view has no block does nothing and does not crash.
  tvHandler_RemoveTables();
  // Installing from an empty catalogue leaves no state blocks. The update then only has to return;
  // TearDown's second removal follows on these empty tables.
  tvHandler_SetCatalogue(nullptr, 0);
  tvHandler_InstallTables();
  Run(kB, kPhaseUpdate);
}

// Needs no fixture: the function takes a state and gives back the changed one.
TEST(SetScrollPosition, MovesThePositionsAndStopsWithoutTouchingTheRest) {
  PanZoomState s{};
  s.panX = 0, s.panY = 1, s.viewW = 300, s.viewH = 400, s.contentW = 500, s.contentH = 2000;
  s.zoom = 0.7f, s.zoomTarget = 0.8f, s.zoomLow = 0.4f, s.zoomHigh = 1.0f;
  // Nonzero starting values, so that a field the call fails to write can't pass as zero or as
  // -500.
  for (int i = 0; i < 3; ++i) s.velocity[i] = s.direction[i] = 5.0f, s.position[i] = s.applied[i] = 9.0f;
  const PanZoomState r = SetScrollPosition(s, 0, -500, 0);
  EXPECT_EQ(r.panY, 1);
  EXPECT_FLOAT_EQ(r.viewH, 400);
  EXPECT_FLOAT_EQ(r.contentH, 2000);
  EXPECT_FLOAT_EQ(r.zoom, 0.7f);
  EXPECT_FLOAT_EQ(r.zoomTarget, 0.8f);
  // Four fields hold the vertical position and have to agree after the jump. applied[1] is the one
  // the grid tests set in order to scroll.
  const float y[] = {r.position[1], r.targetY, r.applied[1], r.base[1]};
  for (float v : y) EXPECT_FLOAT_EQ(v, -500);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(r.velocity[i], 0);
    EXPECT_FLOAT_EQ(r.direction[i], 0);
  }
}

}  // namespace
