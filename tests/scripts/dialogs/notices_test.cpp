// The match notices block (37616-37792): the installed catalogue against the forms its
// description gives, the challenge buttons that differ only in their frames' colours, the
// sprung buttons without frames, and the block run from its own tables with taps on every
// button.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/dialogs/dialogs.h"
#include "scripts/match/matchblocks.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Both ends are inclusive: the last sprung button's face sits at 37790 + 2 = 37792, which is
// kLast.
constexpr int32_t kFirst = 37616, kLast = 37792;
// The three challenge buttons sit 9 ids apart, so one offset names the same part in each unit: 0
// button, 1 spring, 2 face, 4 inner frame, 5 outer frame, 6 shine, 7 label. Offsets 3 and 8 carry
// no handler.
constexpr int32_t kAccept = 37735, kLater = 37744, kDecline = 37753, kUnitStride = 9;
// Spelled out because the gaps are uneven (12, 7 and 7 ids), so no stride reaches them.
constexpr int32_t kSprung[] = {37764, 37776, 37783, 37790};
constexpr int32_t kChallenge[] = {kAccept, kLater, kDecline};

// The records as the description states them, written here and not taken from the table.
const TplElement kExpText{};
// The three expected buttons are told apart by this behaviour number alone; the other fields keep
// their defaults.
const TplButton kExpPassive{2429};
const TplElement kExpTitle = tplform::Styled(208, 231);
const TplButton kExpSprung{2433};
const TplButton kExpListButton{2436};
// The spring runs from scale 1.0 at rest to 1.1. The block run relies on both ends: a held button
// must exceed 1.0 and a settled one must read 1.0 exactly.
const TplPress kExpSpring{TplPressKind::kSpringScale, 1.0f, 1.1f};
const TplPress kExpFace{TplPressKind::kFace};
// The first number picks the image colours and the second the style; the last four are added to
// the owner's x, y, width and height. Round a button at 100, 400 of 300 x 60, the frame comes to
// 96, 396 and 308 x 68.
const TplElement kExpInner[] = {tplform::Framed(136, 102, TplRef::kOwner, -4, -4, 8, 8),
                                tplform::Framed(189, 102, TplRef::kOwner, -4, -4, 8, 8),
                                tplform::Framed(144, 102, TplRef::kOwner, -4, -4, 8, 8)};
// Same order as the inner frames: accept, later, decline. These reach 20 out on each side, so a
// 300 x 60 button gets a 340 x 100 frame.
const TplElement kExpOuter[] = {tplform::Framed(137, 103, TplRef::kOwner, -20, -20, 40, 40),
                                tplform::Framed(190, 103, TplRef::kOwner, -20, -20, 40, 40),
                                tplform::Framed(145, 103, TplRef::kOwner, -20, -20, 40, 40)};
// The height takes the owner's height plus 20, less half the owner's height: 60 + 20 - 30 = 50 for
// a button 60 high.
const TplElement kExpShine = tplform::Framed(147, 105, TplRef::kOwner, -4, -4, 8, 20, TplHeight::kHalfOwner);
// The -1 pair means that no text style is copied. The box is inset by 20 at the sides and 10 at
// top and bottom, and the owner gate makes it refit on the owner's change, not when its parent is
// shown.
const TplElement kExpLabel = tplform::FittedText(-1, -1, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);

// A form with the name and variant its block cites (family 231).
struct NamedForm {
  const char* name;
  const char* variant;
  TplKind kind;
  // Untyped because forms of different kinds share one list; kind tells which record type it
  // points to. The records are constants of this file, so the pointers outlive the list.
  const void* record;
  std::vector<int32_t> ids;
};

// Adds one offset to several bases, for example bases 37735, 37744, 37753 and offset 6 give 37741,
// 37750, 37759.
std::vector<int32_t> Offset(std::initializer_list<int32_t> bases, int32_t offset) {
  std::vector<int32_t> ids;
  for (int32_t b : bases) ids.push_back(b + offset);
  return ids;
}

// Each handler id of the block must stand in exactly one entry, since the catalogue test compares
// the summed id counts with the number of declarations. The frames take six entries of one id
// because their colours differ from unit to unit.
std::vector<NamedForm> NoticeForms() {
  std::vector<int32_t> springs = Offset({37764, 37776, 37783, 37790, kAccept, kLater, kDecline}, 1);
  std::vector<int32_t> faces = Offset({37764, 37776, 37783, 37790, kAccept, kLater, kDecline}, 2);
  return {
      {"EmptyElement", "", TplKind::kElement, &kExpText, {37616, 37705, 37710, 37719, 37720, 37729, 37732}},
      {"ButtonElement", "", TplKind::kButton, &kExpPassive, {37733}},
      {"StyledText", "", TplKind::kElement, &kExpTitle, {37770}},
      {"ButtonElement", "", TplKind::kButton, &kExpSprung, Offset({37764, 37776, 37783, 37790}, 0)},
      {"PressSpring", "spring", TplKind::kPress, &kExpSpring, springs},
      {"ButtonFace", "", TplKind::kPress, &kExpFace, faces},
      {"ButtonElement", "", TplKind::kButton, &kExpListButton, Offset({kAccept, kLater, kDecline}, 0)},
      {"FramedElement", "", TplKind::kElement, &kExpInner[0], {37739}},
      {"FramedElement", "", TplKind::kElement, &kExpOuter[0], {37740}},
      {"FramedElement", "", TplKind::kElement, &kExpInner[1], {37748}},
      {"FramedElement", "", TplKind::kElement, &kExpOuter[1], {37749}},
      {"FramedElement", "", TplKind::kElement, &kExpInner[2], {37757}},
      {"FramedElement", "", TplKind::kElement, &kExpOuter[2], {37758}},
      {"FramedElement", "", TplKind::kElement, &kExpShine, Offset({kAccept, kLater, kDecline}, 6)},
      {"FittedElement", "", TplKind::kElement, &kExpLabel, Offset({kAccept, kLater, kDecline}, 7)},
  };
}

// Returns null when the id has no handler, which callers use to test for gaps. The pointer leads
// into the caller's vector and holds only while that vector is unchanged.
const HandlerDecl* DeclAt(const std::vector<HandlerDecl>& decls, int32_t id) {
  auto it = std::find_if(decls.begin(), decls.end(), [id](const HandlerDecl& d) { return d.id == id; });
  return it == decls.end() ? nullptr : &*it;
}

TEST(Notices, InstalledCatalogueHoldsTheFormsOfTheBlock) {
  // The block's tables must build by themselves first. The forms are then compared with the
  // installed catalogue, so a table that builds but was not installed still fails the test.
  std::vector<HandlerDecl> own;
  for (const TplTable& t : DialogNoticeTables()) EXPECT_TRUE(tvTpl_BuildDecls(t, own)) << t.name;
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(GameCatalogue_Build({}), kFirst, kLast);
  blockfix::Catalogue catalogue;
  size_t listed = 0;
  for (const NamedForm& f : NoticeForms()) {
    const TplName* n = tvTpl_FindName(231, f.name, f.variant);
    // Fatal, because the next line reads the kind through this pointer.
    ASSERT_NE(n, nullptr) << f.name;
    EXPECT_EQ(n->kind, f.kind) << f.name << " is expressed by the library's own template";
    // The first id joins the label because several forms share a name: the six FramedElement frame
    // forms would otherwise read alike in a report.
    catalogue.forms.push_back(blockfix::Expect(std::string(f.name) + " " + std::to_string(f.ids.front()), f.kind,
                                               f.record, f.ids));
    listed += f.ids.size();
  }
  // The groups skip offsets 4 and 5: those are the frames, whose records differ between the
  // challenge buttons and could not pass as repeats of one another.
  catalogue.groups = {{"sprung buttons", Offset({37764, 37776, 37783, 37790}, 0), 3},
                      {"challenge button, spring, face", Offset({kAccept, kLater, kDecline}, 0), 4},
                      {"challenge shine and label", Offset({kAccept, kLater, kDecline}, 6), 2}};
  blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
  EXPECT_TRUE(report.Passed()) << report.Text();
  // The sum by form: 7 texts, 1 passive button, 1 title, 4 sprung buttons, 7 springs, 7 faces, 3
  // list buttons, 6 frames, 3 shines and 3 labels.
  EXPECT_EQ(listed, 42u);
  EXPECT_EQ(decls.size(), listed) << "no handler beyond the forms";

  // The description's state block sizes: 66 words a button, 11 a face, 4 a spring, 3 else.
  for (const NamedForm& f : NoticeForms()) {
    // A face and a spring are both of kind kPress, so the record's address tells them apart. In
    // bytes the sizes come to 264, 44, 16 and 12.
    uint32_t words = f.kind == TplKind::kButton ? 66 : f.record == &kExpFace ? 11 : f.kind == TplKind::kPress ? 4 : 3;
    for (int32_t id : f.ids) {
      const HandlerDecl* d = DeclAt(decls, id);
      ASSERT_NE(d, nullptr) << id;
      EXPECT_EQ(d->stateBytes, words * 4) << id;
    }
  }
}

// Walks the three units in step, offset by offset, with the accept button as the pattern for the
// other two. At the frame offsets it goes down to the record's bytes, so a difference in a field
// that nobody thought to list still shows.
TEST(Notices, ChallengeButtonsDifferOnlyInTheirFrameColoursAndSprungButtonsHaveNoFrames) {
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(GameCatalogue_Build({}), kFirst, kLast);
  // Indexed like kChallenge, so inner[k] and outer[k] belong to the same button.
  const int16_t inner[] = {136, 189, 144}, outer[] = {137, 190, 145};
  for (int32_t offset = 0; offset < kUnitStride; ++offset) {
    const HandlerDecl* first = DeclAt(decls, kAccept + offset);
    for (int32_t k = 1; k < 3; ++k) {
      const HandlerDecl* d = DeclAt(decls, kChallenge[k] + offset);
      // A gap in one unit must be a gap in the others too. Once this holds, a non-null d also
      // means a non-null first, which the lines below dereference.
      ASSERT_EQ(!first, !d) << "offset " << offset;
      if (!d) continue;
      // Fatal because the same function is what lets both parameter records be read as one type
      // below.
      ASSERT_EQ(d->fn, first->fn) << "offset " << offset;
      EXPECT_EQ(d->stateBytes, first->stateBytes) << "offset " << offset;
      // The byte comparison is for the frames alone; the remaining offsets are held to their forms
      // by the catalogue test.
      if (offset != 4 && offset != 5) continue;
      // The frames: the same record bytes but for the colours.
      const auto* a = static_cast<const TplElement*>(first->params);
      const auto* b = static_cast<const TplElement*>(d->params);
      EXPECT_EQ(a->look.imageColours, offset == 4 ? inner[0] : outer[0]);
      EXPECT_EQ(b->look.imageColours, offset == 4 ? inner[k] : outer[k]) << kChallenge[k] + offset;
      // Copies are compared so that one field can be overwritten without touching the catalogue's
      // own records.
      unsigned char ra[sizeof(TplElement)], rb[sizeof(TplElement)];
      std::memcpy(ra, a, sizeof ra);
      std::memcpy(rb, b, sizeof rb);
      // The colours lie in a nested struct, so the byte position is the sum of the two offsets.
      constexpr size_t kColours = offsetof(TplElement, look) + offsetof(TplLook, imageColours);
      // Puts the first record's colours into the second copy. For the later button's inner frame
      // 189 becomes 136, and the comparison after it then allows no other difference.
      std::memcpy(rb + kColours, ra + kColours, sizeof(int16_t));
      EXPECT_EQ(std::memcmp(ra, rb, sizeof ra), 0) << kChallenge[k] + offset;
    }
  }
  // Between one sprung button and the next only the button, spring and face run (and
  // the live stream title); nothing frames them.
  for (size_t s = 0; s < std::size(kSprung); ++s) {
    // The last button has no successor, so its range ends one past kLast.
    int32_t end = s + 1 < std::size(kSprung) ? kSprung[s + 1] : kLast + 1;
    // Starts behind the button, spring and face. For 37764 that covers 37767 to 37775, where 37770
    // may have a handler; for 37790 the range is empty.
    for (int32_t id = kSprung[s] + 3; id < end; ++id) EXPECT_TRUE(!DeclAt(decls, id) || id == 37770) << id;
  }
}

// The block's tree: texts and the passive button under the holder; each button a touch
// area holding its spring's transform, which holds the face and the frames and label.
constexpr int32_t kHolder = 37600;
constexpr uint8_t kNode = kObjNode, kXform = kObjTransform, kImage = kObjImage, kText = kObjText,
                  kTouch = kObjTouch, kFaceType = kObjMaterial;
// This table is not grouped, so the numbers are full ids and no parent is given: the objects go
// straight under the holder.
const blockfix::TableShape kSingleShapes[] = {
    {37616, kText}, {37705, kText}, {37710, kText}, {37719, kText}, {37720, kText},
    {37729, kText}, {37732, kText}, {37733, kNode}, {37770, kText},
};
// In a grouped table the first number is an offset from the unit's base and the third is the
// parent's offset, with -1 for a part that has no parent in the unit. The closing 0 and 120 move
// each further unit 120 down, so that taps do not land on a neighbour.
const blockfix::TableShape kSprungShapes[] = {
    {0, kTouch, -1, {1200, 100, 200, 80}, false, 0, 120},
    {1, kXform, 0},
    {2, kFaceType, 1},
};
// The shine and label hang under the spring's transform at offset 1. With a step of 100 the three
// buttons stand at y 400, 500 and 600, the tops that the block run computes.
const blockfix::TableShape kChallengeShapes[] = {
    {0, kTouch, -1, {100, 400, 300, 60}, false, 0, 100},
    {1, kXform, 0},
    {2, kFaceType, 1},
    {6, kImage, 1},
    {7, kText, 1},
};
// The frames come from a table of their own because their records differ per button. Their parents
// are the three springs, one id behind each button: 37736, 37745 and 37754.
const blockfix::TableShape kFrameShapes[] = {
    {37739, kImage, 37736}, {37740, kImage, 37736}, {37748, kImage, 37745},
    {37749, kImage, 37745}, {37757, kImage, 37754}, {37758, kImage, 37754},
};

// Joins the block's own tables with the shapes above, so that the run uses the rows as they are
// and not a copy written for the test. What it returns is loaded by the driver and later serves to
// check the defaults.
blockfix::TableBlock NoticesBlock() {
  std::span<const TplTable> tables = DialogNoticeTables();
  EXPECT_EQ(tables.size(), 4u);
  std::vector<blockfix::ShapedTable> shaped;
  for (const TplTable& t : tables) {
    std::span<const blockfix::TableShape> shapes;
    // Tables are recognised by how they are grouped and not by their place in the list: a list of
    // bases means the sprung buttons, base kAccept the challenge buttons, a single group from
    // 37616 the lone objects, and what is left the frames.
    if (!t.group.bases && t.group.count == 1 && t.rows[0].offset == 37616) shapes = kSingleShapes;
    else if (t.group.bases) shapes = kSprungShapes;
    else if (t.group.base == kAccept) shapes = kChallengeShapes;
    else shapes = kFrameShapes;
    // Keeps the table's address, so the loop must take t by reference; the address of a loop copy
    // would dangle.
    shaped.push_back({&t, shapes});
  }
  blockfix::TableBlock block;
  // EXPECT and not ASSERT, since a fatal check cannot be used in a function that returns a value.
  EXPECT_TRUE(blockfix::FromTables(shaped, kHolder, &block));
  return block;
}

// Reads a float at a byte offset in the object's record. The id must belong to an object that has
// been loaded.
float Field(int32_t id, uint32_t offset) { return tvObj_Field<float>(tvGui_Object(id), offset); }
uint32_t Word(int32_t id, uint32_t offset) { return tvObj_Field<uint32_t>(tvGui_Object(id), offset); }
// Byte offsets of four floats in a row: x, y, width, height, first for the object's rectangle and
// then for the text box.
constexpr uint32_t kRectX = 68, kRectY = 72, kRectW = 76, kRectH = 80, kBoxX = 120, kBoxY = 124, kBoxW = 128,
                   kBoxH = 132;
constexpr uint32_t kColour0 = 108, kStyle0 = 176, kTextWord0 = 144, kTextColour0 = 192;

TEST(Notices, BlockRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  // Must outlive the lambda below, which captures it by reference and runs once more after the
  // final reset.
  blockfix::TableBlock block = NoticesBlock();
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
  EXPECT_EQ(driver.Tops(), std::vector<int32_t>{kHolder});
  // Every default: buttons word 10 = 1, every element, spring and face word 2 = 1.
  auto defaultsHold = [&block] { return blockfix::AtRest(block.decls); };
  // Asked before Create, while the state blocks hold what the load put there.
  EXPECT_TRUE(defaultsHold());
  driver.Create();

  // Looks copied at creation, frames and labels fitted in the first update.
  const int16_t inner[] = {136, 189, 144}, outer[] = {137, 190, 145};
  for (int32_t k = 0; k < 3; ++k) {
    int32_t b = kChallenge[k];
    // The units stand 100 apart as their shapes say, so k = 2 gives 600.
    float top = 400.0f + 100.0f * static_cast<float>(k);
    EXPECT_EQ(Word(b + 4, kColour0), blockfix::PrototypeColour(inner[k], 0)) << b;
    EXPECT_EQ(Word(b + 5, kColour0), blockfix::PrototypeColour(outer[k], 0)) << b;
    EXPECT_EQ(Field(b + 4, kStyle0), blockfix::PrototypeStyleWord(102, 0)) << b;
    EXPECT_EQ(Field(b + 5, kStyle0), blockfix::PrototypeStyleWord(103, 0)) << b;
    EXPECT_EQ(Word(b + 6, kColour0), blockfix::PrototypeColour(147, 0)) << b;
    EXPECT_EQ(Field(b + 4, kRectY), top - 4) << b;
    EXPECT_EQ(Field(b + 4, kRectW), 308.0f) << b;
    EXPECT_EQ(Field(b + 5, kRectH), 100.0f) << b;
    EXPECT_EQ(Field(b + 6, kRectH), 50.0f) << b << ": shine of a 60-high button, 60 + 20 - 30";
    EXPECT_EQ(Field(b + 7, kBoxX), 120.0f) << b;
    EXPECT_EQ(Field(b + 7, kBoxY), top + 10) << b;
    EXPECT_EQ(Field(b + 7, kBoxW), 260.0f) << b;
    EXPECT_EQ(Field(b + 7, kBoxH), 40.0f) << b;
    // 37616 is a text whose form is empty, so it shows what the word holds when no style has been
    // copied.
    EXPECT_EQ(Word(b + 7, kTextWord0), Word(37616, kTextWord0)) << b << ": the label copies no text style";
  }
  EXPECT_EQ(Word(37770, kTextWord0), blockfix::PrototypeTextWord(208, 0));
  EXPECT_EQ(Word(37770, kTextColour0), blockfix::PrototypeTextColour(231, 0));

  std::map<int32_t, int> clicks;
  const std::vector<int32_t> buttons = {kAccept, kLater, kDecline, 37764, 37776, 37783, 37790};
  // The clicked flags are added up inside the driver's frames, since a look after the taps would
  // miss those in between. That the sums match the expected counts exactly shows that no click is
  // lost or counted twice.
  driver.SetBetween([&] {
    for (int32_t b : buttons) clicks[b] += blockfix::Driver::Words(b)[kBtnClicked];
    // Kept out of the buttons list, so it is neither tapped nor expected to have clicks, yet its
    // flag is watched.
    clicks[37733] += blockfix::Driver::Words(37733)[kBtnClicked];
  });
  auto scale = [](int32_t spring) { return Field(spring, objfield::kXformScale); };
  // Rounds of a tap on every button, then one sprung button held and let go.
  std::map<int32_t, int> expected;
  float held = 0;
  // The frame count ends the loop and not the rounds. A round once begun is finished, so the run
  // may go somewhat past 100 frames.
  for (int round = 0; driver.FrameCount() < 100; ++round) {
    for (int32_t b : buttons) driver.Tap(b), ++expected[b];
    // The round picks the sprung buttons in turn; round 5 holds 37776.
    int32_t b = kSprung[round % 4];
    driver.Hold(b, 6);
    // Measured before the release, because the spring goes back to 1.0 afterwards.
    held = std::max(held, scale(b + 1));
    driver.Up();
    // Gives the release a frame of its own, so that this click is counted in the round that made
    // it.
    driver.Frame();
    ++expected[b];
  }
  for (int32_t b : buttons) EXPECT_EQ(clicks[b], expected[b]) << b;
  EXPECT_EQ(clicks[37733], 0) << "the passive button never clicks";
  EXPECT_GT(held, 1.0f) << "a held sprung button swells";
  // Time for the springs to settle; the next line compares with 1.0 exactly.
  driver.Frames(120);
  for (int32_t b : buttons) EXPECT_EQ(scale(b + 1), 1.0f) << b << ": back at rest";
  EXPECT_TRUE(errors.Codes().empty());
  EXPECT_FALSE(log.Contains("button runtime"));
  EXPECT_FALSE(log.Contains("skip"));

  // The frames refit when their parent is shown again, the label only on its owner's change.
  auto* frame = tvGui_Bytes(tvGui_Object(kLater + 4));
  auto* label = tvGui_Bytes(tvGui_Object(kLater + 7));
  // 5 is a marker that no fit would give: a refit brings 100 - 4 = 96 for the frame and 100 + 20 =
  // 120 for the label.
  tvObj_SetField<float>(frame, kRectX, 5.0f);
  tvObj_SetField<float>(label, kBoxX, 5.0f);
  tvObj_Show(kLater + 1, 0.0f);
  // The hidden state needs a frame of its own, or there would be no change from hidden to shown to
  // react to.
  driver.Frame();
  tvObj_Show(kLater + 1, 1.0f);
  driver.Frame();
  EXPECT_EQ(Field(kLater + 4, kRectX), 96.0f) << "owner-or-self refit: the parent became shown";
  EXPECT_EQ(Field(kLater + 7, kBoxX), 5.0f) << "owner refit: the parent alone does not refit it";
  // Takes the place of the click counter and marks the owner as changed within the frame, without
  // a touch.
  driver.SetBetween([] { blockfix::Driver::Words(kLater)[kBtnChanged] = 1; });
  driver.Frame();
  EXPECT_EQ(Field(kLater + 7, kBoxX), 120.0f) << "the owner's change refits it in the same frame";

  driver.Reset();
  EXPECT_TRUE(defaultsHold()) << "the reset restores every default";
}

// The benchmark's and the fuzz seeds' shapes, made from the rows alone: with the match
// blocks in another tree, every handler of the notices gets an object of the type its
// template acts on, under the button that owns it, and the blocks run without an error.
TEST(Notices, ShapedFromTheRowsAloneBesideTheMatchBlocks) {
  testkit::ErrorCapture errors;
  std::vector<TplBlock> blocks(MatchBlocks().begin(), MatchBlocks().end());
  // Runs parallel to blocks, one holder for each. The notices add one block and one holder, which
  // keeps the two lists the same length.
  std::vector<int32_t> holders(blocks.size(), 3100);
  for (const TplBlock& b : DialogBlocks())
    if (b.first == 37616) blocks.push_back(b);
  holders.push_back(kHolder);
  blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(blocks, holders);
  // The layered path projections whose alpha the putt panel's read-outs show.
  for (int32_t layered : {38217, 38219}) shaped.rows.push_back({layered, kObjMaterial, 0});
  EXPECT_EQ(shaped.refused, 0);
  std::map<int32_t, blockfix::ObjectRow> byId;
  // Indexed by id so that the cases can look up type and parent; if an id came twice, the later
  // row would win.
  for (const blockfix::ObjectRow& r : shaped.rows) byId[r.id] = r;
  struct Case {
    int32_t id;
    uint8_t type;
    int32_t parent;
  } cases[] = {
      {kHolder, kTouch, 0},           {37616, kImage, kHolder},  // a text without a look: nothing tells  {37733, kTouch, kHolder},
      {kAccept, kTouch, kHolder},     {kAccept + 1, kXform, kAccept}, {kAccept + 2, kFaceType, kAccept + 1},
      {kAccept + 4, kImage, kAccept + 1}, {kAccept + 7, kText, kAccept + 1}, {37770, kText, 37764 + 1},
      {37790, kTouch, kHolder},
  };
  for (const Case& c : cases) {
    // Fatal, because operator[] below would quietly insert an empty row for an id that is not
    // there.
    ASSERT_TRUE(byId.count(c.id)) << c.id;
    EXPECT_EQ(byId[c.id].type, c.type) << c.id;
    EXPECT_EQ(byId[c.id].parent, c.parent) << c.id;
  }
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
  // Two separate trees: the match blocks share holder 3100 and the notices stand under their own.
  EXPECT_EQ(driver.Tops(), (std::vector<int32_t>{3100, kHolder}));
  driver.Create();
  for (int32_t b : {kAccept, kLater, kDecline, 37764, 37776, 37783, 37790}) driver.Tap(b);
  driver.Frames(10);
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

}  // namespace
