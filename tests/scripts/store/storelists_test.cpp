// The store's item lists (11783-12298): the installed catalogue against the card forms as
// their descriptions give them, every card's item card record after a reset, each list
// run from its rows under taps, and a chest card under a stub list script: frames that
// follow the card's size, the price text's owner gate, the dimming spring and a hidden card
// refitting when shown again.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/listed.h"
#include "blockfix/minigui.h"
#include "blockfix/probes.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/store/store.h"
#include "scripts/templates/itemrecord.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;
using namespace blockfix::described;

// ---- The forms as the descriptions state them, written here and not taken from the tables ----
const TplElement kFrame169 = FramedBy(169, 90, TplRef::kOwner, 4), kOuter168 = FramedBy(168, 91, TplRef::kOwner, 20),
                 kInner139 = FramedBy(139, 102, TplRef::kParent, 4), kOuter140 = FramedBy(140, 103, TplRef::kParent, 20);
// dx -4, dy -4, dw 8 and dh = 20 + the parent's height x -0.5.
const TplElement kHalfHeight = FramedBy(147, 105, TplRef::kParent, 4, TplHeight::kHalfReference);
const TplElement kClip = Fit(TplFit::kClip, TplRef::kOwner, 0, 0, 0, 0, TplGate::kStandard);
const TplElement kPriceBox = Fit(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16, TplGate::kOwner);
const TplButton kCard{2436, 2449};

using blockfix::At;
using blockfix::Run;
const std::vector<int32_t> kChestRows = Run(11783, 18, 6);
const std::vector<int32_t> kBallGemRows = [] {
  std::vector<int32_t> rows = Run(11895, 22, 6);
  for (int32_t r : Run(12031, 22, 6)) rows.push_back(r);
  return rows;
}();
const std::vector<int32_t> kCoinRows = Run(12167, 22, 6);

using Form = blockfix::ListedForm;
using Block = blockfix::ListedBlock;
std::vector<Block> Blocks() {
  const auto& c = kChestRows;
  const auto& l = kBallGemRows;
  const auto& k = kCoinRows;
  return {
      {"chest list",
       11783,
       11890,
       {{TplKind::kButton, &kCard, At(c, {2})},
        {TplKind::kPress, &kDimmed, At(c, {3})},
        {TplKind::kPress, &kFace, At(c, {4})},
        {TplKind::kElement, &kFrame169, At(c, {5})},
        {TplKind::kElement, &kOuter168, At(c, {6})},
        {TplKind::kElement, &kInner139, At(c, {12})},
        {TplKind::kElement, &kOuter140, At(c, {13})},
        {TplKind::kElement, &kHalfHeight, At(c, {14})},
        {TplKind::kElement, &kPriceBox, At(c, {15})},
        {TplKind::kElement, &kText221, At(c, {16, 17})}},
       {{"chest cards", c, 18}}},
      {"ball and gem lists",
       11891,
       12162,
       {{TplKind::kElement, &kEmpty, {11893, 12029}},
        {TplKind::kButton, &kGroup, {11894, 12030}},
        {TplKind::kButton, &kCard, At(l, {2})},
        {TplKind::kPress, &kDimmed, At(l, {3})},
        {TplKind::kPress, &kFace, At(l, {4})},
        {TplKind::kElement, &kFrame169, At(l, {5})},
        {TplKind::kElement, &kClip, At(l, {6})},
        {TplKind::kElement, &kOuter168, At(l, {10})},
        {TplKind::kElement, &kInner139, At(l, {13})},
        {TplKind::kElement, &kOuter140, At(l, {14})},
        {TplKind::kElement, &kHalfHeight, At(l, {15})},
        {TplKind::kElement, &kPriceBox, At(l, {16})},
        {TplKind::kElement, &kText221, At(l, {17, 18, 21})}},
       {{"ball and gem cards", l, 22}}},
      {"coin list",
       12163,
       12298,
       {{TplKind::kElement, &kEmpty, {12165}},
        {TplKind::kButton, &kGroup, {12166}},
        {TplKind::kButton, &kCard, At(k, {2})},
        {TplKind::kPress, &kDimmed, At(k, {3})},
        {TplKind::kPress, &kFace, At(k, {4})},
        {TplKind::kElement, &kFrame169, At(k, {5})},
        {TplKind::kElement, &kOuter168, At(k, {6})},
        {TplKind::kElement, &kClip, At(k, {7})},
        {TplKind::kElement, &kInner139, At(k, {13})},
        {TplKind::kElement, &kOuter140, At(k, {14})},
        {TplKind::kElement, &kHalfHeight, At(k, {15})},
        {TplKind::kElement, &kPriceBox, At(k, {16})},
        {TplKind::kElement, &kText221, At(k, {17, 18, 21})}},
       {{"coin cards", k, 22}}},
  };
}

TEST(StoreLists, TheCatalogueHoldsEachCardsFormsOnceWithIdenticalCopies) {
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    const blockfix::ListedCheck check = blockfix::CheckListed(all, block);
    EXPECT_TRUE(check.report.Passed()) << check.report.Text();
    EXPECT_EQ(check.handlers, check.listed);
    // Only the row objects have a block without a handler, a 10-word record.
    size_t records = 0;
    for (const HandlerDecl& d : check.decls) {
      if (d.fn) continue;
      ++records;
      EXPECT_EQ(d.stateBytes, 40u) << d.id;
    }
    EXPECT_EQ(records, block.groups.front().bases.size());
  }
}

// ---- The reset: every card's record ---------------------------------------------------------
std::vector<int32_t> ResetBlock(std::span<const HandlerDecl> all, int32_t id) {
  for (const HandlerDecl& d : all) {
    if (d.id != id) continue;
    std::vector<int32_t> block(d.stateBytes / 4, 0);
    if (d.defaultsAt) d.defaultsAt(block.data(), id, d.defaultsData);
    return block;
  }
  return {};
}

TEST(StoreLists, TheResetGivesEveryCardItsPartsInTheItemCardRecord) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  // Offsets of words 1-8 (button, three texts, picture, frame, badge, badge text); 0: none.
  const struct {
    const char* list;
    std::vector<int32_t> rows;
    std::array<int32_t, 8> parts;
  } lists[] = {{"chests", kChestRows, {2, 16, 17, 15, 9, 5, 0, 0}},
               {"balls and gems", kBallGemRows, {2, 17, 18, 16, 9, 5, 19, 21}},
               {"coins", kCoinRows, {2, 17, 18, 16, 10, 5, 19, 21}}};
  for (const auto& list : lists) {
    for (int32_t r : list.rows) {
      std::vector<int32_t> want(itemcard::kWords, 0);
      want[itemcard::kItem] = -1;
      for (size_t w = 0; w < 8; ++w) want[w + 1] = list.parts[w] ? r + list.parts[w] : 0;
      EXPECT_EQ(ResetBlock(all, r), want) << list.list << " row " << r;
    }
  }
  // The gem list's second name text and the coin list's fifth, as the copies place them.
  EXPECT_EQ(ResetBlock(all, 12053)[itemcard::kTextA], 12070);
  EXPECT_EQ(ResetBlock(all, 12255)[itemcard::kTextA], 12272);
}

// ---- Each list from its rows ---------------------------------------------------------------
TEST(StoreLists, EachListRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  std::vector<TplBlock> blocks;
  for (const TplBlock& b : StoreBlocks())
    if (b.first >= 11783) blocks.push_back(b);
  ASSERT_EQ(blocks.size(), 3u);
  for (const TplBlock& b : blocks) {
    SCOPED_TRACE(b.name);
    const TplBlock one[] = {b};
    const int32_t holders[] = {11700};
    blockfix::ShapedBlocks s = blockfix::ShapeBlocks(one, holders);
    ASSERT_EQ(s.refused, 0);
    Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, holders[0]);
    ASSERT_TRUE(round.loaded);
    EXPECT_EQ(round.defaults, "");
    ASSERT_FALSE(round.buttons.empty());
    // Every card clicks under a tap; the list containers never do.
    for (const blockfix::TappedButton& t : round.buttons) {
      if (t.behaviour == 2436) {
        EXPECT_GT(t.clicks, 0) << t.id;
      } else {
        EXPECT_EQ(t.clicks, 0) << t.id;
      }
    }
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
}

// ---- A chest card under a stub list script --------------------------------------------------
// The card as a GUI definition would hold it: the row object and its moved node, the card
// button, the spring with the face as its first child and the card's parts under the
// spring; the price plate 11794 is the parent of the price frames and the price text.
class ChestCard : public ::testing::Test {
 protected:
  static constexpr int32_t kHolder = 11700, kRow = 11783, kButton = kRow + 2, kSpring = kRow + 3, kFaceId = kRow + 4,
                           kFrameId = kRow + 5, kOuter = kRow + 6, kPlate = kRow + 11, kPlateInner = kRow + 12,
                           kShine = kRow + 14, kPrice = kRow + 15;
  void SetUp() override {
    const std::vector<ObjectRow> rows = {
        {.id = kHolder, .type = kObjTouch, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
        {.id = kRow, .type = kObjNode, .parent = kHolder},
        {.id = kRow + 1, .type = kObjTransform, .parent = kRow},
        {.id = kButton, .type = kObjTouch, .parent = kRow + 1, .role = Role::kButton, .rect = {100, 100, 200, 300}},
        {.id = kSpring, .type = kObjTransform, .parent = kButton, .role = Role::kElement},
        {.id = kFaceId, .type = kObjMaterial, .parent = kSpring, .role = Role::kElement},
        {.id = kFrameId, .type = kObjImage, .parent = kSpring, .role = Role::kElement},
        {.id = kOuter, .type = kObjImage, .parent = kSpring, .role = Role::kElement},
        {.id = kRow + 9, .type = kObjImage, .parent = kSpring},
        {.id = kPlate, .type = kObjImage, .parent = kSpring, .rect = {120, 400, 200, 480}},
        {.id = kPlateInner, .type = kObjImage, .parent = kPlate, .role = Role::kElement},
        {.id = kRow + 13, .type = kObjImage, .parent = kPlate, .role = Role::kElement},
        {.id = kShine, .type = kObjImage, .parent = kPlate, .role = Role::kElement},
        {.id = kPrice, .type = kObjText, .parent = kPlate, .role = Role::kElement},
        {.id = kRow + 16, .type = kObjText, .parent = kSpring, .role = Role::kElement},
        {.id = kRow + 17, .type = kObjText, .parent = kSpring, .role = Role::kElement},
    };
    std::vector<HandlerDecl> all;
    for (const TplTable& t : StoreChestCardTables()) ASSERT_TRUE(tvTpl_BuildDecls(t, all));
    std::vector<HandlerDecl> decls = {{kHolder, tvTpl_Button, &kGroup, kButtonStateWords * 4}};
    for (const HandlerDecl& d : all)
      if (d.id >= kRow && d.id < kRow + 18) decls.push_back(d);
    ASSERT_EQ(decls.size(), 13u);
    ASSERT_TRUE(driver_.LoadBlock(rows, decls));
    // The list script's refill: the card 256 x 480 while row word 9 asks for it.
    driver_.SetBetween([this] {
      between_();
      int32_t* record = Driver::Words(kRow);
      if (record[itemcard::kRefill] == 0) return;
      record[itemcard::kRefill] = 0;
      tvPlace_SetWidth(record[itemcard::kButton], 256.0f);
      tvPlace_SetHeight(record[itemcard::kButton], 480.0f);
    });
  }
  static int32_t* Owner() { return Driver::Words(kButton); }
  Driver driver_;
  std::function<void()> between_ = [] {};
};

TEST_F(ChestCard, FramesFollowTheCardTheScriptSizesAndTheShineHalvesItsParent) {
  testkit::ErrorCapture errors;
  driver_.Create();
  driver_.Frames(2);
  // Before the refill: the frames round the 200 x 300 button.
  EXPECT_EQ(tvPlace_Width(kFrameId), 208.0f);
  EXPECT_EQ(tvPlace_Height(kOuter), 340.0f);
  Driver::Words(kRow)[itemcard::kRefill] = 1;
  driver_.Frames(2);
  EXPECT_EQ(Driver::Words(kRow)[itemcard::kRefill], 0);
  EXPECT_EQ(tvPlace_Width(kFrameId), 264.0f);
  EXPECT_EQ(tvPlace_Height(kFrameId), 488.0f);
  EXPECT_EQ(tvPlace_Width(kOuter), 296.0f);
  EXPECT_EQ(tvPlace_Height(kOuter), 520.0f);
  // dh = 20 - 480 / 2 = -220 under the plate 480 high; 20 - 101 / 2 = -30 (toward zero) under 101.
  EXPECT_EQ(tvPlace_Height(kShine), 260.0f);
  EXPECT_EQ(tvPlace_Width(kShine), 208.0f);
  tvPlace_SetHeight(kPlate, 101.0f);
  Owner()[kBtnAreaMoved] = 1;
  between_ = [] { Owner()[kBtnAreaMoved] = 1; };
  driver_.Frames(1);
  EXPECT_EQ(tvPlace_Height(kShine), 71.0f);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

TEST_F(ChestCard, ThePriceTextRefitsOnlyOnTheOwnersWords28And10) {
  testkit::ErrorCapture errors;
  driver_.Create();
  driver_.Frames(3);
  EXPECT_EQ(tvPlace_Width(kPrice), 184.0f);
  EXPECT_EQ(tvPlace_Height(kPrice), 464.0f);
  // The plate grows; with the owner's words 28 and 10 at 0 the price stays, whatever its own
  // word 2 holds, while the standard gate's frame follows its own word 2.
  tvPlace_SetWidth(kPlate, 300.0f);
  between_ = [] {
    Owner()[kBtnAreaMoved] = Owner()[kBtnChanged] = 0;
    Driver::Words(kPrice)[2] = 1;
    Driver::Words(kPlateInner)[2] = 1;
  };
  driver_.Frames(2);
  EXPECT_EQ(tvPlace_Width(kPrice), 184.0f);
  EXPECT_EQ(tvPlace_Width(kPlateInner), 308.0f);
  const struct {
    const char* word;
    int32_t index;
  } gates[] = {{"area moved", kBtnAreaMoved}, {"new", kBtnChanged}};
  float width = 300.0f;
  for (const auto& g : gates) {
    SCOPED_TRACE(g.word);
    width += 50.0f;
    tvPlace_SetWidth(kPlate, width);
    between_ = [&] {
      Owner()[kBtnAreaMoved] = Owner()[kBtnChanged] = 0;
      Owner()[g.index] = 1;
    };
    driver_.Frames(1);
    EXPECT_EQ(tvPlace_Width(kPrice), width - 16.0f);
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

TEST_F(ChestCard, TheFaceDimsToAlpha128WhileTheOwnersWord3IsSet) {
  testkit::ErrorCapture errors;
  driver_.Create();
  driver_.Frames(2);
  EXPECT_EQ(blockfix::Probes::Alpha(kFaceId), 1.0f);
  for (int32_t blocked : {1, 0, 7}) {
    between_ = [blocked] { Owner()[kBtnBlocked] = blocked; };
    driver_.Frames(1);
    EXPECT_FLOAT_EQ(blockfix::Probes::Alpha(kFaceId), blocked ? 128.0f / 255.0f : 1.0f) << blocked;
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// A hidden card runs nothing; shown again, its standard-gate parts refit in that update
// pass from their own appeared word, the price text (owner gate) does not.
TEST_F(ChestCard, AHiddenCardRefitsWhenShownAgain) {
  testkit::ErrorCapture errors;
  driver_.Create();
  driver_.Frames(3);
  between_ = [] { Owner()[kBtnAreaMoved] = Owner()[kBtnChanged] = 0; };
  tvObj_Show(kRow, 0.0f);
  driver_.Frames(2);
  tvPlace_SetWidth(kPlate, 260.0f);
  driver_.Frames(2);
  EXPECT_EQ(tvPlace_Width(kPlateInner), 208.0f) << "nothing runs while hidden";
  tvObj_Show(kRow, 1.0f);
  driver_.Frames(1);
  EXPECT_EQ(tvPlace_Width(kPlateInner), 268.0f);
  EXPECT_EQ(tvPlace_Width(kPrice), 184.0f);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

}  // namespace
