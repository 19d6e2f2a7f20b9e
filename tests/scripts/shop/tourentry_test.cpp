// The tournament entry pop-up (34550-34625): the installed catalogue against the forms its
// description gives, the round timer's record after a reset, the block run from its own tables
// with taps on both buttons, the shines' height from their owner's, and the fee label keeping
// the colours its pop-up gives it.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/listed.h"
#include "blockfix/minigui.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/shop/shop.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using namespace blockfix::described;

// ---- The forms as the description states them, written here and not taken from the tables ----
const TplElement kLinked = Masked(TplRef::kGrandparent);
// Every fit under owner-or-self refit, the label's too.
const TplElement kLabel = TextBox(TplRef::kOwner, 20, 10, -40, -20, 208, 220);
const TplElement kCloseInner = Framed(144, 102, TplRef::kOwner, -4, -4, 8, 8),
                 kCloseOuter = Framed(145, 103, TplRef::kOwner, -20, -20, 40, 40),
                 kEnterInner = Framed(136, 102, TplRef::kOwner, -4, -4, 8, 8),
                 kEnterOuter = Framed(137, 103, TplRef::kOwner, -20, -20, 40, 40),
                 kPanelFrame = Framed(182, 90, TplRef::kParent, -4, -4, 8, 8),
                 kOuter91 = Framed(168, 91, TplRef::kParent, -20, -20, 40, 40),
                 kOuter104 = Framed(168, 104, TplRef::kParent, -20, -20, 40, 40),
                 kFrameParent = Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8),
                 kFrameGrandparent = Framed(-1, 90, TplRef::kGrandparent, -4, -4, 8, 8);

constexpr int32_t kFirst = 34550, kLast = 34625, kTimer = 34596;

TEST(TourEntry, TheCatalogueHoldsEachFormOnce) {
  testkit::LogCapture log;
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  const blockfix::ListedBlock block{
      "tournament entry pop-up",
      kFirst,
      kLast,
      {{TplKind::kButton, &kGroup, {34550}},
       {TplKind::kButton, &kBack, {34556}},
       {TplKind::kButton, &kPush, {34604}},
       {TplKind::kPress, &kSpring, {34557, 34605}},
       {TplKind::kPress, &kFace, {34558, 34606}},
       {TplKind::kElement, &kCloseInner, {34560}},
       {TplKind::kElement, &kCloseOuter, {34561}},
       {TplKind::kElement, &kEnterInner, {34608}},
       {TplKind::kElement, &kEnterOuter, {34609}},
       {TplKind::kElement, &kShine, {34562, 34610}},
       {TplKind::kElement, &kLabel, {34611}},
       {TplKind::kElement, &kPanelFrame, {34553}},
       {TplKind::kElement, &kOuter91, {34554, 34573}},
       {TplKind::kElement, &kOuter104, {34621}},
       {TplKind::kElement, &kFrameParent, {34618}},
       {TplKind::kElement, &kFrameGrandparent, {34570}},
       {TplKind::kElement, &kLinked, {34572, 34620}},
       {TplKind::kElement, &kText208, {34574, 34601, 34622, 34623, 34624, 34625}},
       {TplKind::kElement, &kEmpty, {34566, 34581, 34586, 34591, 34602, 34615}}},
      {}};
  const blockfix::ListedCheck check = blockfix::CheckListed(all, block);
  EXPECT_TRUE(check.report.Passed()) << check.report.Text();
  EXPECT_EQ(check.listed, 34u);
  EXPECT_EQ(check.handlers, check.listed) << "no handler beyond the forms";
  std::set<int32_t> ids;
  for (const HandlerDecl& d : check.decls) {
    EXPECT_TRUE(ids.insert(d.id).second) << d.id << " declared twice";
    if (!d.fn) EXPECT_EQ(d.id, kTimer) << "the timer's record is the one object without a handler";
  }
}

// The timer's record names its ring, text and glow after a reset, and nothing else.
TEST(TourEntry, TheResetGivesTheTimerItsParts) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  int32_t found = 0;
  for (const HandlerDecl& d : all) {
    if (d.id != kTimer) continue;
    ++found;
    std::vector<int32_t> block(d.stateBytes / 4, 0);
    if (d.defaultsAt) d.defaultsAt(block.data(), d.id, d.defaultsData);
    EXPECT_EQ(block, (std::vector<int32_t>{34599, 34601, 34597}));
  }
  EXPECT_EQ(found, 1);
}

// ---- The block from its own tables ---------------------------------------------------------
// The root over the canvas holds the scaled panel 34551; the panel's frames sit round 34552;
// each button is a touch area whose spring's transform holds its face, frames and label. The
// first picture: 34570 and the image 34572 under the grandparent 34567, the outer frame 34573
// round the image's parent 34571; the second: the frames round 34617, the image 34620 masked
// by it from under 34619.
constexpr int32_t kHolder = 34500;
constexpr uint8_t kNode = kObjNode, kXform = kObjTransform, kImage = kObjImage, kText = kObjText, kTouch = kObjTouch,
                  kFaceType = kObjMaterial;
const blockfix::TableShape kSingleShapes[] = {
    {34550, kTouch, -1, {0, 0, 1600, 1600}},
    {34551, kXform, 34550},
    {34552, kImage, 34551, {200, 100, 1200, 1300}},
    {34553, kImage, 34552},
    {34554, kImage, 34552},
    {34566, kText, 34551, {300, 240, 600, 60}},
    {34567, kImage, 34551, {300, 320, 300, 300}},
    {34568, kNode, 34567},
    {34570, kImage, 34568},
    {34571, kImage, 34567, {320, 340, 260, 260}},
    {34572, kImage, 34571, {320, 340, 260, 260}},
    {34573, kImage, 34571},
    {34574, kText, 34551, {700, 320, 500, 60}},
    {34581, kText, 34551},
    {34586, kText, 34551},
    {34591, kText, 34551},
    {kTimer, kNode, 34551},
    {34597, kImage, kTimer},
    {34599, kImage, kTimer},
    {34601, kText, kTimer, {700, 400, 300, 60}},
    {34602, kText, 34551},
    {34615, kText, 34551},
    {34616, kImage, 34551, {700, 700, 200, 200}},
    {34617, kImage, 34616, {710, 710, 180, 180}},
    {34618, kImage, 34617},
    {34619, kNode, 34617},
    {34620, kImage, 34619, {710, 710, 180, 180}},
    {34621, kImage, 34617},
    {34622, kText, 34551},
    {34623, kText, 34551},
    {34624, kText, 34551},
    {34625, kText, 34551},
};
const blockfix::TableShape kCloseShapes[] = {
    {0, kTouch, -1, {1300, 120, 100, 100}, false, 0, 0, 34551},
    {1, kXform, 0},
    {2, kFaceType, 1},
    {4, kImage, 1},
    {5, kImage, 1},
    {6, kImage, 1},
};
const blockfix::TableShape kEnterShapes[] = {
    {0, kTouch, -1, {600, 1200, 400, 100}, false, 0, 0, 34551},
    {1, kXform, 0},
    {2, kFaceType, 1},
    {4, kImage, 1},
    {5, kImage, 1},
    {6, kImage, 1},
    {7, kText, 1},
};

blockfix::TableBlock EntryBlock() {
  std::span<const TplTable> tables = ShopTourEntryTables();
  EXPECT_EQ(tables.size(), 3u);
  std::vector<blockfix::ShapedTable> shaped;
  for (const TplTable& t : tables) {
    std::span<const blockfix::TableShape> shapes = kSingleShapes;
    if (t.group.base == kTourEntryClose) shapes = kCloseShapes;
    else if (t.group.base == kTourEntryEnter) shapes = kEnterShapes;
    shaped.push_back({&t, shapes});
  }
  blockfix::TableBlock block;
  EXPECT_TRUE(blockfix::FromTables(shaped, kHolder, &block));
  return block;
}

uint32_t Word(int32_t id, uint32_t offset) { return tvObj_Field<uint32_t>(tvGui_Object(id), offset); }
constexpr uint32_t kTextColour0 = 192;

// Both buttons click on every tap; the enter label, recoloured by its pop-up once, keeps those
// colours through taps, refits and the pop-up shown again.
TEST(TourEntry, BlockRunsAHundredFramesOfTapsAndTheLabelKeepsItsPopupsColours) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  blockfix::TableBlock block = EntryBlock();
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
  EXPECT_EQ(blockfix::DefaultsDiffer(block.decls), "");
  EXPECT_EQ(Driver::Words(kTimer)[1], 34601);
  driver.Create();
  EXPECT_EQ(Word(kTourEntryLabel, kTextColour0), blockfix::PrototypeTextColour(220, 0));
  tvObj_CopyTextColours(kTourEntryLabel, 227);
  const uint32_t short227 = blockfix::PrototypeTextColour(227, 0);
  ASSERT_EQ(Word(kTourEntryLabel, kTextColour0), short227);

  std::map<int32_t, int> clicks, taps;
  driver.SetBetween([&] {
    for (int32_t b : {kTourEntryRoot, kTourEntryClose, kTourEntryEnter}) clicks[b] += Driver::Words(b)[kBtnClicked];
  });
  for (int32_t round = 0; driver.FrameCount() < blockfix::kTapRoundFrames; ++round) {
    for (int32_t b : {kTourEntryClose, kTourEntryEnter}) driver.Tap(b), ++taps[b];
    if (round % 3 == 0) Driver::Words(kTourEntryEnter)[kBtnChanged] = 1;
    if (round % 4 == 1) {  // hidden a frame and shown again: the buttons take a frame to turn shown
      tvObj_Show(34551, 0.0f);
      driver.Frame();
      tvObj_Show(34551, 1.0f);
      driver.Frame();
    }
  }
  for (int32_t b : {kTourEntryClose, kTourEntryEnter}) EXPECT_EQ(clicks[b], taps[b]) << b;
  EXPECT_EQ(clicks[kTourEntryRoot], 0) << "the root never clicks";
  EXPECT_EQ(Word(kTourEntryLabel, kTextColour0), short227) << "the handler copies no colours after initialise";
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
  EXPECT_FALSE(log.Contains("button runtime"));
  EXPECT_FALSE(log.Contains("skip"));
  EXPECT_EQ(driver.ResetFromScribbled(block.decls), "") << "the reset restores every default";
}

// A shine grows by 20 - h / 2 over its owner's height h (owner word 24), truncated toward zero.
TEST(TourEntry, TheShinesFollowTheirOwnersHeight) {
  testkit::ErrorCapture errors;
  blockfix::TableBlock block = EntryBlock();
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
  driver.Create();
  driver.Frames(2);
  const struct {
    int32_t height, growth;
  } cases[] = {{0, 20}, {10, 15}, {41, 0}, {45, -2}};
  for (int32_t button : {kTourEntryClose, kTourEntryEnter}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(button) + " at " + std::to_string(c.height));
      bool once = true;
      driver.SetBetween([&] {
        if (once) tvPlace_SetHeight(button, static_cast<float>(c.height));
        once = false;
      });
      driver.Frame();
      EXPECT_EQ(Driver::Words(button)[24], c.height);
      EXPECT_EQ(tvPlace_Height(button + 6), static_cast<float>(c.height + c.growth));
    }
  }
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

}  // namespace
