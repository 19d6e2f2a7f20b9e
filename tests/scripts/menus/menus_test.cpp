// The home menus: the mode card carousel and home pop-up button (27609-27705), the home
// offer and reminder pop-ups (27706-27780) and the home top bar (27781-27849): the rows of
// every range with identical copies, each screen shaped from its rows under touches with
// the reset, and the carousel's scroller as the library's kinetic x scroller.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/scroll.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/menus/menus.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;

// Object types for the hand-written rows of the scroller test: the container and the surface are
// touch areas, the scroller a transform.
constexpr uint8_t kXform = 2, kTouch = 5;

// Lists the first id of each copy in an evenly spaced run: Bases(10, 17, 4) gives 10, 27, 44 and
// 61. A count of zero gives an empty list.
std::vector<int32_t> Bases(int32_t base, int32_t stride, int32_t count) {
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < count; ++k) ids.push_back(base + stride * k);
  return ids;
}

const TplScroll kExpCarousel{TplScrollKind::kKineticX};
// Fields not given here keep the defaults of TplButton. Only the card sets a second number.
const TplButton kExpCard{2436, 2449}, kExpBack{2442}, kExpPush{2433}, kExpGroup{2429};
// A thinner edge than the menu bar's frames: 2 out on each side, hence 4 more in size, and 10 with
// 20 for the glow.
const TplElement kExpThin = tplform::Framed(138, 110, TplRef::kOwner, -2, -2, 4, 4);
const TplElement kExpThinGlow = tplform::Framed(168, 92, TplRef::kOwner, -10, -10, 20, 20);
// Starts from a default record and sets a single field, so the check also covers the fields that
// must stay at their defaults.
const TplElement kExpIcon = [] {
  TplElement e{};
  e.look.imageColours = 136;
  return e;
}();
const TplElement kExpCounted = [] {
  TplElement e{};
  e.look.countCreated = true;
  return e;
}();
// Set in by 4 on each side, which takes 8 off the width and the height.
const TplElement kExpValueText = tplform::FittedText(208, 220, TplRef::kParent, 4, 4, -8, -8);
const TplElement kExpShine = tplform::Framed(147, 109, TplRef::kOwner, -8, -8, 16, 40, TplHeight::kHalfOwner);
const TplSizer kExpBadge{};

// One id range with what it must hold. Both ends are included, and handlers counts the
// declarations that carry a function.
struct RangeCase {
  const char* name;
  int32_t first, last;
  size_t handlers;
  std::vector<blockfix::CopyGroup> groups;
  std::vector<blockfix::Form> forms;
};

// The three ranges must hold 60, 29 and 27 handlers. Forms and copies are checked over 27609 to
// 27849 as a whole, while the handlers are counted range by range.
TEST(HomeMenus, EveryRangeInstallsItsHandlersOnceWithIdenticalCopies) {
  // The capture has to stand before the catalogue is built, or a refusal logged during the build
  // would go unseen.
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused")) << "no table of the catalogue refused";
  using blockfix::Expect;
  // The cards' handlers take offsets 0-12 of each 17-id card.
  const RangeCase cases[] = {
      {"mode carousel", 27609, 27705, 60, {{"cards", Bases(kCarouselCardBase, kCarouselCardStride, 4), 13}},
       {Expect("scroller", TplKind::kScroll, &kExpCarousel, {27626}),
        Expect("cards", TplKind::kButton, &kExpCard, {27630, 27647, 27664, 27681}),
        Expect("back", TplKind::kButton, &kExpBack, {27620, 27697}),
        Expect("containers", TplKind::kButton, &kExpGroup, {27619, 27623, 27627}),
        Expect("shine 40 - h/2", TplKind::kElement, &kExpShine, {27704})}},
      {"home pop-ups", 27706, 27780, 29, {{"action buttons", {27710, 27726, 27756, 27769}, 3}},
       {Expect("action buttons", TplKind::kButton, &kExpPush, {27710, 27726, 27756, 27769}),
        Expect("value texts", TplKind::kElement, &kExpValueText, {27722, 27737}),
        Expect("counted time left", TplKind::kElement, &kExpCounted, {27748})}},
      {"top bar", 27781, 27849, 27, {{"coin and gem", {kTopBarCoinButton, kTopBarGemButton}, 6}},
       {Expect("thin frames", TplKind::kElement, &kExpThin, {27612, 27794, 27809}),
        Expect("thin glows", TplKind::kElement, &kExpThinGlow, {27613, 27795, 27810}),
        Expect("icons 136", TplKind::kElement, &kExpIcon, {27614, 27796, 27811}),
        Expect("badge", TplKind::kSizer, &kExpBadge, {27830})}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Forms may reach into the carousel's range (27612-27614 share the top bar's looks).
    std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, 27609, 27849);
    // The forms are copied out of the constant case, so the counts can be filled in without
    // touching it.
    blockfix::Catalogue catalogue{c.forms, c.groups};
    // Each form's count is taken from its own id list, for example 3 for the thin frames, so the
    // two cannot drift apart.
    for (blockfix::Form& f : catalogue.forms) f.count = static_cast<int32_t>(f.ids.size());
    blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
    EXPECT_TRUE(report.Passed()) << report.Text();
    size_t handlers = 0;
    std::set<int32_t> ids;
    // This narrower range keeps a handler from being counted for a neighbouring screen too.
    for (const HandlerDecl& d : blockfix::DeclsIn(all, c.first, c.last)) {
      // The insertion reports false when the id is already in the set, which is how a second
      // declaration is found.
      EXPECT_TRUE(ids.insert(d.id).second) << d.id << " twice";
      EXPECT_NE(d.fn, nullptr) << d.id << " declared without a handler";
      if (d.fn) ++handlers;
    }
    EXPECT_EQ(handlers, c.handlers);
  }
}

// Each block gets its own driver and holder, so one screen's touches and state cannot reach the
// next.
TEST(HomeMenus, EachScreenRunsAHundredFramesOfTouchesAndResetsToItsDefaults) {
  for (const TplBlock& block : MenuBlocks()) {
    SCOPED_TRACE(block.name);
    const TplBlock one[] = {block};
    // The holder stands before the block's ids (the event card template lies far below).
    const int32_t holders[] = {block.first < 27600 ? block.first - 1 : 27600};
    blockfix::ShapedBlocks s = blockfix::ShapeBlocks(one, holders);
    EXPECT_EQ(s.refused, 0);
    Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, holders[0], blockfix::TapRoundDrag{-200, 0});
    // The remaining fields of the round describe a run, so they are worth reading only once the
    // block has loaded.
    ASSERT_TRUE(round.loaded);
    EXPECT_EQ(round.defaults, "");
    // Without this a block with no buttons would pass, having been tapped nowhere.
    ASSERT_FALSE(round.buttons.empty());
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
}

// Uses three hand-written objects in a chain, container, surface and scroller, and takes only
// their handlers from the carousel's tables. The other declarations are dropped because no row
// here gives them an object.
TEST(HomeMenus, CarouselScrollerStartsFromItsSurfaceAndScrollsByTouch) {
  std::vector<ObjectRow> rows = {{27619, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}},
                                 {kCarouselSurface, kTouch, 27619, Role::kButton, {0, 0, 1200, 700}},
                                 {kCarouselScroller, kXform, kCarouselSurface, Role::kElement}};
  std::vector<HandlerDecl> all, decls;
  for (const TplTable& t : MenuCarouselTables()) tvTpl_BuildDecls(t, all);
  for (const HandlerDecl& d : all)
    if (d.id == 27619 || d.id == kCarouselSurface || d.id == kCarouselScroller) decls.push_back(d);
  Driver d;
  ASSERT_TRUE(d.LoadBlock(rows, decls));
  d.Create();
  d.Frames(2);
  // Words 3 on: horizontal on, vertical off, view 1,200 x 700, content 2,000 x 700, page 100.
  const std::pair<int32_t, float> want[] = {{3, 1.0f},     {4, 0.0f},    {9, 1200.0f},
                                            {10, 700.0f},  {12, 2000.0f}, {13, 700.0f}, {15, 100.0f}};
  // Exact comparison works because these are whole numbers a float holds without rounding.
  for (auto [word, value] : want) EXPECT_EQ(Driver::Float(kCarouselScroller, word), value) << word;
  // A drag moves the scroll position (word 30) left; the surface locks its children meanwhile.
  float x, y;
  // The drag starts in the middle of the surface, so the touch is sure to land on it.
  Driver::WorldCentre(kCarouselSurface, &x, &y);
  d.Down(x, y);
  // The press gets a frame of its own, so it is seen at its starting point before the finger
  // moves.
  d.Frame();
  // Five steps of 40 carry the finger 200 to the left, one step per frame.
  for (int32_t i = 1; i <= 5; ++i) {
    d.Move(x - 40.0f * i, y);
    d.Frame();
  }
  EXPECT_EQ(Driver::Words(kCarouselSurface)[kBtnChildrenDisabled], 1);
  // Asks for more than half of the finger's 200, which leaves room for travel that does not turn
  // into scrolling.
  EXPECT_LT(Driver::Float(kCarouselScroller, 30), -100.0f);
  d.Up();
  // The scroller is kinetic and may run on after the release, so the lock is checked only after
  // 120 frames.
  d.Frames(120);
  EXPECT_EQ(Driver::Words(kCarouselSurface)[kBtnChildrenDisabled], 0);
}

}  // namespace
