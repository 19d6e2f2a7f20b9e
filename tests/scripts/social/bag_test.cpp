// The bag screen blocks (9135-10121) and the bag list rows (10123-10702): the catalogue's
// rows with identical copies and every record after a reset, each block shaped under
// touches, the club slot card's growth and pops, the in-bag tag against the card fill,
// and the tab bar's layout.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/style.h"
#include "screens/catalogue/catalogue.h"
#include "screens/shop/bagdrivers.h"
#include "screens/shop/clubcard.h"
#include "scripts/social/social.h"
#include "scripts/store/store.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;

// These numbers go into the second member of each ObjectRow and decide what sort of object the id
// becomes. A reader such as Shown or Y works on the object's own fields, so a row has to be given
// the number that fits what the test later reads from it.
constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

// Lists the root id of each copy of a repeated block: copy k starts at base + stride * k, so
// Bases(100, 10, 3) gives 100, 110, 120. A count of zero gives an empty list.
std::vector<int32_t> Bases(int32_t base, int32_t stride, int32_t count) {
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < count; ++k) ids.push_back(base + stride * k);
  return ids;
}
// Moves each root by the same offset and keeps the order, so entry k is the same part in copy k.
// At({100, 110}, 7) gives 107 and 117.
std::vector<int32_t> At(const std::vector<int32_t>& bases, int32_t offset) {
  std::vector<int32_t> ids;
  for (int32_t b : bases) ids.push_back(b + offset);
  return ids;
}

// ---- Conformance ---------------------------------------------------------------------
// The records as the description states them, written out here again.
const TplButton kExpSliding{2436, -1, TplGrow::kRow, false, 36, 300.0f, 370.0f, false, 0.375f};
// The tab rests at 128 high and grows to 160; BagToggleTab checks the same two heights on a
// running tab, so a change here has to be made there too.
const TplButton kExpToggle{2433, -1, TplGrow::kAnimate, false, 36, 128.0f, 160.0f};
// Pops A and B differ in the last value alone, the start time: 0.0625 s against 0.125 s.
// ClubSlotCard measures both starts on the button's clock.
const TplTween kExpPopA{TplTweenKind::kScale, TplTweenSource::kOwner, 36, -80, -130, 0.0625f};
const TplTween kExpPopB{TplTweenKind::kScale, TplTweenSource::kOwner, 36, -80, -130, 0.125f};
// The two tags slide alike but read different sources. This one follows a record named by id,
// which is why RecordsDiffer expects the card's root in word 16 of each tag; the next one follows
// the button that owns it.
const TplTween kExpRecordTag{TplTweenKind::kSlide, TplTweenSource::kReference, 36, -80, -130};
const TplTween kExpOwnerTag{TplTweenKind::kSlide, TplTweenSource::kOwner, 36, -80, -130};
const TplScroll kExpView{TplScrollKind::kPanZoom, false, 4000.0f};

// Builds the whole game catalogue, cuts out the bag's ids, and compares them in two ways: the
// checker matches every listed form with the records above and each copy with its siblings, then
// the loops below count what was declared so that nothing unlisted slips through.
TEST(BagBlocks, InstallEveryHandlerOnceWithIdenticalCopies) {
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused")) << "no table of the catalogue refused";
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, 9135, 10702);
  std::vector<int32_t> slots = Bases(kClubSlotCardBase, kClubSlotCardStride, kClubSlotCards);
  std::vector<int32_t> tabs = Bases(kBagTabBase, kBagTabStride, kBagTabs);
  std::vector<int32_t> cards = Bases(bagform::kBallSetCardBase, bagform::kBallSetCardStride, bagform::kBallSetCards);
  using blockfix::Expect;
  // Each form ties a list of ids to one template kind and one expected record. In the copy groups
  // the last number is the span of ids taken from each base: a bag tab has parts at offsets 0 to
  // 9, hence 10, and a ball set card reaches offset 30, hence 31.
  blockfix::Catalogue catalogue{
      {Expect("sliding cards", TplKind::kButton, &kExpSliding, At(slots, 2)),
       Expect("pops A", TplKind::kTween, &kExpPopA, At(slots, 54)),
       Expect("pops B", TplKind::kTween, &kExpPopB, At(slots, 63)),
       Expect("in-bag tags", TplKind::kTween, &kExpRecordTag, At(slots, 7)),
       Expect("in-use tags", TplKind::kTween, &kExpOwnerTag, At(cards, 7)),
       Expect("toggle tabs", TplKind::kButton, &kExpToggle, {9149, 9161}),
       Expect("pan view", TplKind::kScroll, &kExpView, {9142})},
      {{"toggle tabs", {9149, 9161}, 11},
       {"club slot cards", slots, 72},
       {"bag tabs", tabs, 10},
       {"ball set cards (both blocks)", cards, 31}}};
  // The expected count comes from the form's own id list, so adding an id above needs no second
  // number to be kept in step.
  for (blockfix::Form& f : catalogue.forms) f.count = static_cast<int32_t>(f.ids.size());
  blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
  EXPECT_TRUE(report.Passed()) << report.Text();

  // The roots of the repeated blocks hold state and have no handler. They are gathered first so
  // that the loop can tell a record from a declaration that has lost its handler.
  std::set<int32_t> records;
  for (const auto* group : {&slots, &tabs, &cards}) records.insert(group->begin(), group->end());
  std::set<int32_t> ids;
  size_t handlers = 0;
  for (const HandlerDecl& d : decls) {
    // The insert reports false for an id already in the set, which catches two tables that both
    // declare the same id.
    EXPECT_TRUE(ids.insert(d.id).second) << d.id << " twice";
    if (d.fn) ++handlers;
    // The bag screen reads taps on the tooltip's frame (9819) through a button block of its own.
    else EXPECT_TRUE(records.count(d.id) || d.id == 9819) << d.id << " declared without a handler";
  }
  // A set holds each root once, so the total of 41 also proves that the three ranges of roots do
  // not overlap.
  EXPECT_EQ(records.size(), 8u + 5u + 28u);
  // Frame 12 + toggle tabs 2 x 9 + notice 12 + tabs 5 x 6 + cards 8 x 36 + ball set cards 28 x 18.
  EXPECT_EQ(handlers, 12u + 18u + 12u + 30u + 288u + 504u);
  // The two blocks split card 9 at its frames: the social block ends with its tag.
  for (const HandlerDecl& d : decls) {
    // The two conditions disagree for a single id, 10122. Their equality therefore says that no
    // declaration sits in the gap between the social block and the store block.
    bool social = d.id <= 10121;
    EXPECT_EQ(social, d.id < 10123) << d.id;
  }
  // The block sizes the drivers and the runtime rely on.
  auto words = [&](int32_t id) {
    for (const HandlerDecl& d : decls)
      if (d.id == id) return static_cast<int32_t>(d.stateBytes / 4);
    // No declaration has a size of -1, so an id that is missing altogether fails the comparison
    // below instead of passing unnoticed.
    return -1;
  };
  const std::pair<int32_t, int32_t> sizes[] = {
      {9182, 69}, {9184, 78}, {9189, 17}, {9236, 16}, {9245, 16}, {9761, 7}, {9149, 73}, {9835, 26}, {9842, 17},
      {10672, 26}};
  for (auto [id, n] : sizes) EXPECT_EQ(words(id), n) << id;
}

// ---- Every block shaped, under touches, and its reset --------------------------------------
std::string RecordsDiffer() {
  // Compares the live state words with values written out by hand and returns the name of the
  // first record that differs, or an empty string if all agree. Since it does not read the
  // defaults from the tables, it also catches a default that is wrong in the table itself.
  for (int32_t root : Bases(kClubSlotCardBase, kClubSlotCardStride, kClubSlotCards)) {
    const int32_t* r = Driver::Words(root);
    // A fresh card has no club (-1), knows its parts by ids counted from its own root, asks for a
    // refresh and is not equipped. The null test has to come first, as the other tests read
    // through the pointer.
    if (!r || r[0] != -1 || r[clubcard::kButton] != root + 2 || r[clubcard::kActionB] != root + 64 ||
        r[clubcard::kLabelB] != root + 71 || r[clubcard::kRefresh] != 1 || r[clubcard::kEquipped] != 0)
      return "club slot card " + std::to_string(root);
    // Word 14 holds the 0.25 s of the slide and word 16 the card whose record the tag follows. A
    // copy whose word 16 still named card 0 would show that card's state on every card.
    if (Driver::Float(root + 7, 14) != 0.25f || Driver::Words(root + 7)[16] != root) return "tag " + std::to_string(root);
  }
  for (int32_t root : Bases(kBagTabBase, kBagTabStride, kBagTabs)) {
    const int32_t* r = Driver::Words(root);
    // Words 1 to 6 name the parts in the order the layout code expects, not in rising id order:
    // offsets 1, 2, 8, 6, 9, 3. Only these seven words are compared.
    const std::array<int32_t, 7> want = {-1, root + 1, root + 2, root + 8, root + 6, root + 9, root + 3};
    if (!r || !std::equal(want.begin(), want.end(), r)) return "bag tab " + std::to_string(root);
  }
  for (int32_t root : Bases(bagform::kBallSetCardBase, bagform::kBallSetCardStride, bagform::kBallSetCards)) {
    const int32_t* r = Driver::Words(root);
    if (!r || r[kCardItem] != -1 || r[kCardButton] != root + 2 || r[kCardStockText] != root + 29 ||
        r[kCardPackText] != root + 30 || r[kCardRefill] != 0 || r[23] != 0)
      return "ball set card " + std::to_string(root);
  }
  return "";
}

TEST(BagBlocks, EachBlockRunsAHundredFramesOfTouchesAndTheResetRestoresEveryRecord) {
  std::vector<TplBlock> blocks(SocialBlocks().begin(), SocialBlocks().end());
  // This depends on the bag screen's blocks being the last four of the social list. The ASSERT on
  // the front block stops the test if the list has been reordered or extended at its end.
  blocks.erase(blocks.begin(), blocks.end() - 4);  // the bag screen's four
  blocks.push_back(StoreBlocks()[0]);
  ASSERT_EQ(blocks.front().first, kBagScreenRoot);
  for (const TplBlock& b : blocks) {
    SCOPED_TRACE(b.name);
    const TplBlock one[] = {b};
    const int32_t holders[] = {3000};
    blockfix::ShapedBlocks s = blockfix::ShapeBlocks(one, holders);
    EXPECT_EQ(s.refused, 0);
    Driver driver;
    // One round loads the block, taps its buttons and drags 150 upwards, then resets. The results
    // come back in `round`, so the checks below cover errors, log lines and leftover state of this
    // block alone.
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, holders[0], blockfix::TapRoundDrag{0, -150});
    ASSERT_TRUE(round.loaded);
    // A round that found no button would pass the remaining checks without having touched
    // anything.
    ASSERT_FALSE(round.buttons.empty());
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
  // All five together: every record back to its parts.
  const int32_t holders[] = {3000, 3000, 3000, 3000, 3000};
  // ShapeBlocks takes one holder per block; the four social blocks and the store block make five.
  // Loading them together shows that their ids and records do not disturb each other.
  blockfix::ShapedBlocks s = blockfix::ShapeBlocks(blocks, holders);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frames(5);
  EXPECT_EQ(driver.ResetFromScribbled(s.decls), "");
  // The line above compares the state with the declarations' own defaults; this one compares it
  // with the values spelled out in RecordsDiffer.
  EXPECT_EQ(RecordsDiffer(), "");
}

// ---- A club slot card: growth, pops and the in-bag tag -----------------------------------------
// The group 9181 over the canvas holding card 0: its root (record), the card button (300
// high), the tag and the two pops as the button's elements.
constexpr int32_t kCard = kClubSlotCardBase, kCardBtn = kCard + 2, kTag = kCard + 7, kPopA = kCard + 54,
                  kPopB = kCard + 63;

// The two halves that LoadBlock needs: the rows give the tree of objects, the declarations give
// the handlers and state for the same ids.
struct CardFixture {
  std::vector<ObjectRow> rows;
  std::vector<HandlerDecl> decls;
};
// Makes the smallest tree in which one card works. The rows are written by hand, with the button
// at its resting height of 300, while the handlers come from the real tables, so the tests run the
// shipped parameters.
CardFixture Card() {
  CardFixture f;
  f.rows = {{kBagClubSlotGroup, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}},
            {kCard, kNode, kBagClubSlotGroup, Role::kPlain},
            {kCardBtn, kTouch, kCard, Role::kButton, {100, 100, 238, 300}},
            {kTag, kXform, kCardBtn, Role::kElement},
            {kPopA, kXform, kCardBtn, Role::kElement},
            {kPopB, kXform, kCardBtn, Role::kElement}};
  std::vector<HandlerDecl> all;
  // BuildDecls adds to the vector it is given, so after both lists `all` holds every declaration
  // and the loop below can pick out the six ids.
  for (std::span<const TplTable> list : {SocialBagFrameTables(), SocialBagClubSlotTables()})
    for (const TplTable& t : list) EXPECT_TRUE(tvTpl_BuildDecls(t, all));
  for (const HandlerDecl& d : all)
    if (d.id == kBagClubSlotGroup || d.id == kCard || d.id == kCardBtn || d.id == kTag || d.id == kPopA ||
        d.id == kPopB)
      f.decls.push_back(d);
  // Guards against a table that no longer declares one of the ids; without it the tests would run
  // with a part that does nothing.
  EXPECT_EQ(f.decls.size(), 6u);
  return f;
}
float Height() { return tvPlace_Height(kCardBtn); }
float Scale(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformScale); }
// The position is stored as consecutive floats, so y lies four bytes after x.
float Y(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition + 4); }
bool Shown(int32_t id) { return tvObj_IsShown(id) != 0.0f; }

// Drives one card through five stages: at rest, selected, deselected halfway and selected again,
// fully deselected, and set to its end state at once. Each stage starts from the state the one
// before left, so their order matters.
TEST(ClubSlotCard, GrowsAndPopsItsButtonsInTurnAndReversesWithoutAJump) {
  testkit::ErrorCapture errors;
  CardFixture f = Card();
  Driver d;
  ASSERT_TRUE(d.LoadBlock(f.rows, f.decls));
  d.Create();
  d.Frames(2);
  EXPECT_EQ(Height(), 300.0f);
  EXPECT_FALSE(Shown(kPopA));
  EXPECT_FALSE(Shown(kPopB));

  // Selected: 0.375 s to 370, A from 0.0625 s, B from 0.125 s, each full 0.25 s later.
  int32_t selected = 1;
  // The callback writes the selection again in every frame and holds `selected` by reference, so
  // the later assignments change the card's state without setting a new callback.
  d.SetBetween([&] { Driver::Words(kCardBtn)[kBtnSelected] = selected; });
  float t = 0, last = 300.0f, firstA = -1, firstB = -1;
  bool rising = true;
  // Half a second covers the whole movement: the growth ends at 0.375 s, and so does pop B, which
  // starts at 0.125 s and takes 0.25 s.
  while (t < 0.5f) {
    d.Frame();
    // By now the update has already moved word 75 on by one frame. Taking that frame off gives the
    // time at which this frame's visibility was decided.
    float clock = Driver::Float(kCardBtn, 75) - d.FrameTime();  // the clock this update used
    if (Shown(kPopA) && firstA < 0) firstA = clock;
    if (Shown(kPopB) && firstB < 0) firstB = clock;
    // Equal heights are allowed because the card stays at 370 for the rest of the loop.
    rising = rising && Height() >= last;
    last = Height();
    t += d.FrameTime();
  }
  EXPECT_TRUE(rising);
  EXPECT_EQ(Height(), 370.0f);
  EXPECT_GT(firstA, 0.0625f);
  EXPECT_LT(firstA, 0.0625f + 2 * d.FrameTime());
  EXPECT_GT(firstB, 0.125f);
  EXPECT_LT(firstB, 0.125f + 2 * d.FrameTime());
  EXPECT_EQ(Scale(kPopA), 1.0f);
  EXPECT_EQ(Scale(kPopB), 1.0f);

  // Deselected (B hides below 0.125 s, A below 0.0625 s), then selected again on the way:
  // no frame jumps.
  selected = 0;
  // The clock runs back from its end, and sixteen frames leave it between the two start times:
  // below 0.125 s, so B is gone, and still above 0.0625 s, so A remains.
  d.Frames(16);
  float mid = Height();
  EXPECT_GT(mid, 300.0f);
  EXPECT_LT(mid, 370.0f);
  EXPECT_FALSE(Shown(kPopB)) << "B shrinks first";
  EXPECT_TRUE(Shown(kPopA));
  selected = 1;
  // `previous` starts at the height reached on the way down, so the very first step after the turn
  // is measured too. A restart from 300 or a leap to 370 would show up in `largest`.
  float previous = mid, largest = 0;
  for (int32_t i = 0; i < 30; ++i) {
    d.Frame();
    largest = std::max(largest, std::fabs(Height() - previous));
    previous = Height();
  }
  EXPECT_LT(largest, 12.0f) << "the height runs back from where it stood";
  EXPECT_EQ(Height(), 370.0f);
  selected = 0;
  d.Frames(30);
  EXPECT_EQ(Height(), 300.0f);
  EXPECT_FALSE(Shown(kPopA));
  EXPECT_FALSE(Shown(kPopB));

  // Selected while marked changed: straight to the end state in that update.
  d.SetBetween([] {
    Driver::Words(kCardBtn)[kBtnSelected] = 1;
    Driver::Words(kCardBtn)[kBtnChanged] = 1;
  });
  d.Frame();
  d.SetBetween(nullptr);
  EXPECT_EQ(Height(), 370.0f);
  EXPECT_TRUE(Shown(kPopA) && Shown(kPopB));
  EXPECT_EQ(Scale(kPopA), 1.0f);
  EXPECT_EQ(Scale(kPopB), 1.0f);
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

// Separates the three things that could move the tag: the stats handed in, the button's selection
// and the locker's contents. Only the last, passed on by UpdateClubCard, may do so.
TEST(ClubSlotCard, TheInBagTagFollowsTheEquippedWordTheCardKeepsNotTheSelection) {
  CardFixture f = Card();
  Driver d;
  ASSERT_TRUE(d.LoadBlock(f.rows, f.decls));
  d.Create();
  d.Frames(2);
  // Stats taken while club 7 sat in bag slot 2; the bag no longer holds it.
  ClubStats stats{};
  // The stats claim that the club is equipped in slot 2, while the locker set up below is empty.
  // The equipped word must therefore be worked out from the locker and not copied from here.
  stats.clubId = 7;
  stats.bagSlot = 2;
  stats.equipped = 1;
  stats.ownedIndex = -1;
  tvUser.selectedLocker = 0;
  tvUser.lockers[0] = {};
  int32_t* r = Driver::Words(kCard);
  d.SetBetween([&] {
    EXPECT_TRUE(BagSlotCard_Fill(kCard, stats));
    UpdateClubCard(r);
  });
  d.Frame();
  d.SetBetween(nullptr);
  EXPECT_EQ(r[clubcard::kEquipped], 0);
  EXPECT_EQ(r[1], 7);
  EXPECT_EQ(r[clubcard::kRefresh], 0);
  // The stats are copied over the front of the record. If the copy ran further it would overwrite
  // the ids of the card's parts, and the button's id is one of those.
  EXPECT_EQ(r[clubcard::kButton], kCardBtn) << "the copy stops at word 27";
  d.Frames(30);
  EXPECT_FALSE(Shown(kTag));
  // Selection never moves it.
  d.SetBetween([] { Driver::Words(kCardBtn)[kBtnSelected] = 1; });
  d.Frames(30);
  EXPECT_FALSE(Shown(kTag));
  // The bag taking the club does: it slides out to -130 in 0.25 s.
  tvUser.lockers[0].clubSetIds[2] = 7;
  // The locker now holds club 7 in slot 2, but the record learns of it only through this call; the
  // tag then reads the record in the next frame.
  UpdateClubCard(r);
  d.Frame();
  d.Frames(16);
  EXPECT_TRUE(Shown(kTag));
  EXPECT_EQ(Y(kTag), -130.0f);
  // A card without a record is refused.
  testkit::LogCapture log;
  // This id has no record, so the fill returns false and logs it. Card 0's equipped word is read
  // afterwards to show that the refused call left it alone.
  EXPECT_FALSE(BagSlotCard_Fill(kCardBtn + 1000, stats));
  EXPECT_TRUE(log.Contains("not filled"));
  EXPECT_EQ(r[clubcard::kEquipped], 1);
  // The user data is global, so the locker is emptied again for the tests that follow.
  tvUser.lockers[0] = {};
}

// ---- The toggle tabs ---------------------------------------------------------------------
TEST(BagToggleTab, GrowsWhilePressedOrSelectedAndRecopiesItsLabelWhenMarkedChanged) {
  testkit::ErrorCapture errors;
  constexpr int32_t kTab = kBagClubsTab, kOn = kTab + 1, kOff = kTab + 7, kLabel = kTab + 10;
  const std::vector<ObjectRow> rows = {{9147, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}},
                                       {kTab, kTouch, 9147, Role::kButton, {100, 100, 300, 128}},
                                       {kOn, kImage, kTab, Role::kElement, {0, 0, 10, 10}},
                                       {kOff, kImage, kTab, Role::kElement, {0, 0, 10, 10}},
                                       {kLabel, kText, kTab, Role::kElement, {0, 0, 10, 10}}};
  std::vector<HandlerDecl> all, decls;
  for (const TplTable& t : SocialBagFrameTables()) ASSERT_TRUE(tvTpl_BuildDecls(t, all));
  for (const HandlerDecl& d : all)
    if (d.id == 9147 || d.id == kTab || d.id == kOn || d.id == kOff || d.id == kLabel) decls.push_back(d);
  ASSERT_EQ(decls.size(), 5u);
  Driver d;
  ASSERT_TRUE(d.LoadBlock(rows, decls));
  d.Create();
  d.Frames(2);
  // The label's colour is compared with that of the style objects, 225 for the plain look and 224
  // for the selected one, so the test still holds if those colours are changed.
  auto colour = [](int32_t id) { return tvObj_Field<int32_t>(tvGui_Object(id), objfield::kTextColour); };
  EXPECT_EQ(tvPlace_Height(kTab), 128.0f);
  EXPECT_EQ(colour(kLabel), colour(225));
  EXPECT_TRUE(Shown(kOff));
  EXPECT_FALSE(Shown(kOn));
  // Pressed, not selected: up to 160 while held, back to 128 once let go.
  d.Hold(kTab, 30);
  // Read while the finger is still down. After Up the same 30 frames have to bring the tab back to
  // 128, since it was never selected.
  EXPECT_EQ(tvPlace_Height(kTab), 160.0f);
  d.Up();
  d.Frames(30);
  EXPECT_EQ(tvPlace_Height(kTab), 128.0f);
  // Selected: stays at 160, selected look and colours.
  d.SetBetween([] { Driver::Words(kBagClubsTab)[kBtnSelected] = 1; });
  d.Frames(30);
  EXPECT_EQ(tvPlace_Height(kTab), 160.0f);
  EXPECT_EQ(colour(kLabel), colour(224));
  EXPECT_TRUE(Shown(kOn));
  EXPECT_FALSE(Shown(kOff));
  // Marked changed without a selection change: the colours are copied again.
  tvObj_SetField<int32_t>(tvGui_Object(kLabel), objfield::kTextColour, 0x12345678);
  // The callback still writes selected = 1, which is no change, so the odd colour put in by hand
  // must survive this frame.
  d.Frame();
  EXPECT_EQ(colour(kLabel), 0x12345678) << "no change, no copy";
  // This callback replaces the earlier one and writes only the changed word. The selected word
  // keeps its 1, so the colours copied are those of 224.
  d.SetBetween([] { Driver::Words(kBagClubsTab)[kBtnChanged] = 1; });
  d.Frame();
  EXPECT_EQ(colour(kLabel), colour(224));
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

// ---- The tab bar -----------------------------------------------------------------------------
TEST(BagTabs, StandCentred104ApartWithLockedTabsDisabledButClicking) {
  // Tabs are centred as a group, 104 apart: x = (i - (n - 1) / 2) * 104. One tab stands at 0, and
  // the second of two at (1 - 0.5) * 104 = 52.
  EXPECT_EQ(BagTabs_X(0, 1), 0.0f);
  EXPECT_EQ(BagTabs_X(1, 2), 52.0f);
  testkit::ErrorCapture errors;
  std::vector<ObjectRow> rows = {{kBagTabBar, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}}};
  // Turns a row for tab 0 into a row for all five, so that each part is written once and copy k
  // gets its id from the stride.
  auto copy = [](ObjectRow r) {
    r.copies = kBagTabs;
    r.stride = kBagTabStride;
    return r;
  };
  rows.push_back(copy({kBagTabBase, kNode, kBagTabBar, Role::kPlain}));
  rows.push_back(copy({kBagTabBase + 1, kXform, kBagTabBase, Role::kPlain, {1024, 200, 0, 0}}));
  rows.push_back(copy({kBagTabBase + 2, kTouch, kBagTabBase + 1, Role::kButton, {-40, 0, 80, 80}}));
  rows.push_back(copy({kBagTabBase + 3, kImage, kBagTabBase + 2, Role::kPlain, {0, 0, 10, 10}}));
  rows.push_back(copy({kBagTabBase + 6, kImage, kBagTabBase + 2, Role::kElement, {0, 0, 10, 10}}));
  rows.push_back(copy({kBagTabBase + 8, kText, kBagTabBase + 2, Role::kElement, {0, 0, 10, 10}}));
  rows.push_back(copy({kBagTabBase + 9, kImage, kBagTabBase + 2, Role::kPlain, {0, 0, 10, 10}}));
  std::vector<HandlerDecl> all, decls;
  for (const TplTable& t : SocialBagTabBarTables()) ASSERT_TRUE(tvTpl_BuildDecls(t, all));
  // Asks for the bar and for four parts of each tab, 21 ids in all. The parts at offsets 1, 3 and
  // 9 have rows, because the layout moves, shows or hides them, but no handler is picked for them.
  std::set<int32_t> wanted = {kBagTabBar};
  for (int32_t b : Bases(kBagTabBase, kBagTabStride, kBagTabs))
    for (int32_t o : {0, 2, 6, 8}) wanted.insert(b + o);
  for (const HandlerDecl& d : all)
    if (wanted.count(d.id)) decls.push_back(d);
  Driver d;
  ASSERT_TRUE(d.LoadBlock(rows, decls));
  d.Create();
  EXPECT_EQ(BagTabs_Number(kBagTabBar), 5);
  std::array<int32_t, kBagTabs> clicks{};
  d.SetBetween([&] {
    // Tab 1 is current and three tabs are open, so tabs 3 and 4 are locked. The layout runs in
    // every frame, and the clicks are added up in the same callback so that none is missed.
    BagTabs_Layout(kBagTabBar, 1, 3);
    for (int32_t i = 0; i < kBagTabs; ++i) clicks[i] += Driver::Words(kBagTabBase + kBagTabStride * i + 2)[kBtnClicked];
  });
  d.Frame();
  // The same formula with n = 5 gives (0 - 2) * 104 = -208 for the first tab and 208 for the last.
  // The layout sets x outright, so the 1024 in the row is gone.
  const float xs[] = {-208, -104, 0, 104, 208};
  for (int32_t i = 0; i < kBagTabs; ++i) {
    SCOPED_TRACE(i);
    int32_t b = kBagTabBase + kBagTabStride * i;
    bool locked = i >= 3, current = i == 1;
    EXPECT_EQ(tvObj_Field<float>(tvGui_Object(b + 1), objfield::kXformPosition), xs[i]);
    EXPECT_EQ(Driver::Words(b + 2)[kBtnBlocked], locked ? 1 : 0);
    EXPECT_EQ(Shown(b + 9), locked);
    EXPECT_EQ(Shown(b + 8), !locked);
    EXPECT_EQ(Shown(b + 3), current);
    // Current and locked tabs share the colours of 138, here tabs 1, 3 and 4; the open tabs 0 and
    // 2 take those of 141.
    int32_t colours = current || locked ? 138 : 141;
    EXPECT_EQ(tvObj_GetImageColour(b + 6, 0), tvObj_GetImageColour(colours, 0));
  }
  // A locked tab still reports its click; a bag choice that unlocks it clears the word.
  d.Tap(kBagTabBase + kBagTabStride * 4 + 2, 2);
  // Blocking changes the tab's state without swallowing the tap, so the screen can still react to
  // a touch on a locked tab.
  EXPECT_EQ(clicks[4], 1);
  // With all five tabs open none is locked, and tab 4 becomes current. The layout has to undo its
  // earlier work as well: clear the blocked word and take the marker off tab 1.
  d.SetBetween([] { BagTabs_Layout(kBagTabBar, 4, 5); });
  d.Frame();
  EXPECT_EQ(Driver::Words(kBagTabBase + kBagTabStride * 4 + 2)[kBtnBlocked], 0);
  EXPECT_TRUE(Shown(kBagTabBase + kBagTabStride * 4 + 3));
  EXPECT_FALSE(Shown(kBagTabBase + kBagTabStride * 1 + 3));
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

}  // namespace
