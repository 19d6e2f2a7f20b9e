// The element-block fixtures: the mini GUI's fixed objects and row placement, the frame
// driver over the engine's button runtime with injected touches, a block written from a
// table with a copy group, and the conformance checker on that table.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/listed.h"
#include "blockfix/minigui.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "gui/anim.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/tween.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using blockfix::ObjectRow;
using blockfix::Role;

constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kClip = 6;

// Loads an empty row list, so what the checks find are the fixed objects the writer puts into
// every definition. The expected looks come from the blockfix accessors, so the test ties the
// built bytes, read at their raw offsets, to those accessors and not to literals kept here.
TEST(BlockfixGui, PrototypesAndCurveCarryTheirLooks) {
  blockfix::Driver driver;
  ASSERT_TRUE(driver.Load(blockfix::Write({}).Build(), {}, {}));
  for (int32_t proto : {90, 136, 185, 207}) {
    const GuiObject* o = tvGui_Object(proto);
    ASSERT_TRUE(o && o->type == kObjImage && !o->visible) << proto;
    EXPECT_EQ(tvObj_Field<uint32_t>(o, 116), blockfix::PrototypeColour(proto, 1)) << proto;
    // Style words are four bytes each from offset 176, so word 7 sits at byte 204.
    EXPECT_EQ(tvObj_Field<float>(o, 176 + 4 * 7), blockfix::PrototypeStyleWord(proto, 7)) << proto;
  }
  for (int32_t proto : {208, 210, 225, 237}) {
    const GuiObject* o = tvGui_Object(proto);
    ASSERT_TRUE(o && o->type == kObjText) << proto;
    EXPECT_EQ(tvObj_Field<int8_t>(o, 68), blockfix::PrototypeFont(proto)) << proto;
    EXPECT_EQ(tvObj_Field<uint32_t>(o, 148), blockfix::PrototypeTextWord(proto, 1)) << proto;
    EXPECT_EQ(tvObj_Field<uint32_t>(o, 196), blockfix::PrototypeTextColour(proto, 1)) << proto;
    EXPECT_EQ(tvObj_Field<uint8_t>(o, 174), blockfix::PrototypeHasSecondPair(proto) ? 1 : 0) << proto;
  }
  // Curve 36 eases out from 0 and lands exactly on 1, where it stays.
  std::vector<std::pair<float, float>> curve = {{0, 0}, {0.25f, 0.4375f}, {0.5f, 0.75f}, {1, 1}, {3, 1}};
  // The first four points fit 1 - (1 - t)^2: at 0.25 that is 1 - 0.5625 = 0.4375. At t = 3 the
  // same formula would give -3, so the last point proves that time past the end is clamped.
  for (auto [t, v] : curve) EXPECT_FLOAT_EQ(tvObj_EvalAnim(blockfix::kCurve, t), v) << t;
  for (int32_t script = blockfix::kFirstScript; script <= blockfix::kLastScript; ++script)
    EXPECT_EQ(tvGui_Object(script)->type, kObjScript) << script;
}

TEST(BlockfixGui, RowsPlaceCopiesAndRefuseWhatCannotBeWritten) {
  // A holder with three copies of (area, image under it) at stride 4; copies move by 100.
  const std::vector<ObjectRow> rows = {
      {300, kNode, 0, Role::kButton},
      {301, kTouch, 300, Role::kButton, {10, 20, 80, 40}, 3, 4, false, 100, 0},
      {302, kImage, 301, Role::kElement, {}, 3, 4},
  };
  // Write expands the copies itself. Rows 301 and 302 with three copies at stride 4 become 301,
  // 305, 309 and 302, 306, 310, and the id list below expects the two rows interleaved copy by
  // copy.
  guiwriter::Definition d = blockfix::Write(rows);
  EXPECT_EQ(blockfix::ExpandIds(rows), (std::vector<int32_t>{300, 301, 302, 305, 306, 309, 310}));
  for (int32_t k = 0; k < 3; ++k) {
    // Offset 44 holds the parent id. For k = 1 element 306 must name 305, the copy of its parent,
    // while area 305 still names 300, because the holder itself has no copies.
    EXPECT_EQ(d.Get32(302 + 4 * k, 44), 301 + 4 * k) << "an element follows its copied parent";
    EXPECT_EQ(d.Get32(301 + 4 * k, 44), 300) << "an area stays under the one holder";
    EXPECT_EQ(d.Get(301 + 4 * k, "x"), 10.0f + 100.0f * static_cast<float>(k));
  }
  EXPECT_EQ(blockfix::TopButtons(rows), std::vector<int32_t>{300});

  // Each table breaks one rule of the row list. In the second, 298 with two copies at stride 2
  // expands to 298 and 300 and so collides with the plain 300. In the fourth, 302 belongs to 300
  // but comes after 301, a new root, so the subtree of 300 is not contiguous. In the last, stride
  // 0 would put both copies on 300.
  struct Bad {
    const char* what;
    std::vector<ObjectRow> rows;
  } bad[] = {
      {"a fixed id", {{95, kImage, 0}}},
      {"one id twice", {{300, kNode, 0}, {298, kNode, 0, Role::kPlain, {}, 2, 2}}},
      {"parent after its child", {{300, kNode, 301}, {301, kNode, 0}}},
      {"subtree interrupted", {{300, kNode, 0}, {301, kNode, 0}, {302, kNode, 300}}},
      {"copies without a stride", {{300, kNode, 0, Role::kPlain, {}, 2, 0}}},
  };
  for (const Bad& b : bad) EXPECT_THROW(blockfix::Write(b.rows), std::invalid_argument) << b.what;
}

// Every element handler call the driver makes, outside the runtime's own ids.
struct Seen {
  int32_t id, event, owner;
  bool operator==(const Seen&) const = default;
};
// Global because a handler is a plain function pointer with no place for a test's own data. It
// keeps its contents between calls, so a test clears it before each stretch it wants to judge.
std::vector<Seen> g_seen;

// Stands in for a real element template. The id is read back from the runtime after the scope is
// opened, not taken from the argument, so a scope that selected the wrong handler would show up in
// the records.
void RecordingElement(int32_t id, const void*) {
  HandlerScope scope(id);
  g_seen.push_back({tvHandler_CurrentId(), ElementEvent, ElementOwner});
}

// The declarations store the address of their parameter record, so this one has static storage and
// can be shared by every test that wants a button with no behaviour of its own.
constexpr TplButton kNoBehaviour{kBhvNone, -1};

TEST(BlockfixDriver, HandlersSeeTheEventsAndOwnersOfTheGame) {
  // 400 screen button: 401 area button holding element 402; element 403 on the screen
  // itself; element 405 under a hidden node 404.
  const std::vector<ObjectRow> rows = {
      {400, kNode, 0, Role::kButton},
      {401, kTouch, 400, Role::kButton, {0, 0, 100, 100}},
      {402, kImage, 401, Role::kElement},
      {403, kImage, 400, Role::kElement},
      {404, kNode, 400, Role::kPlain, {}, 1, 0, true},
      {405, kImage, 404, Role::kElement},
  };
  constexpr uint32_t kButton = blockfix::kButtonBlockBytes, kElement = blockfix::kElementBlockBytes;
  // Node 404 has no declaration: it is a plain object that takes part in the tree but runs no
  // handler.
  const std::vector<HandlerDecl> decls = {
      {400, tvTpl_Button, &kNoBehaviour, kButton, blockfix::ButtonDefaults},
      {401, tvTpl_Button, &kNoBehaviour, kButton, blockfix::ButtonDefaults},
      {402, RecordingElement, nullptr, kElement, blockfix::ElementDefaults},
      {403, RecordingElement, nullptr, kElement, blockfix::ElementDefaults},
      {405, RecordingElement, nullptr, kElement, blockfix::ElementDefaults},
  };
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(rows, decls));
  EXPECT_EQ(driver.Tops(), std::vector<int32_t>{400});
  g_seen.clear();
  driver.Create();
  // Keeps the recording order, so the comparisons below check the sequence of passes as well as
  // which calls were made.
  auto callsOf = [](int32_t id) {
    std::vector<std::pair<int32_t, int32_t>> calls;
    for (const Seen& s : g_seen)
      if (s.id == id) calls.emplace_back(s.event, s.owner);
    return calls;
  };
  using Calls = std::vector<std::pair<int32_t, int32_t>>;
  // Creation runs each element once with -1, then the top tree's first two passes.
  EXPECT_EQ(callsOf(402), (Calls{{-1, 401}, {0, 401}, {1, 401}}));
  // The owner is the nearest button above the element, not the top of the tree: 402 reports area
  // 401, while 403 reports screen 400. Element 405 also reports 400, since the plain node 404
  // between them is no button.
  EXPECT_EQ(callsOf(403), (Calls{{-1, 400}, {0, 400}, {1, 400}}));
  EXPECT_EQ(callsOf(405), (Calls{{-1, 400}})) << "under a hidden node it is not run in the passes";

  // Drops the creation calls, so what follows holds the calls of one frame alone.
  g_seen.clear();
  float seenTime = 0;
  // The hook runs inside the frame, which is where the tween clock has to show that frame's time.
  // With three engine steps the expected value is 3/60 = 0.05 s.
  driver.SetBetween([&seenTime] { seenTime = tvTween_ElapsedTime(); });
  driver.Frame(3);
  EXPECT_EQ(callsOf(402), (Calls{{0, 401}, {1, 401}}));
  EXPECT_EQ(callsOf(403), (Calls{{0, 400}, {1, 400}}));
  EXPECT_TRUE(callsOf(405).empty());
  EXPECT_FLOAT_EQ(seenTime, 3.0f / 60.0f) << "frame time = 1/60 s x the frame's engine steps";
  // Three engine steps still make one frame, and the passes run by Create are not counted.
  EXPECT_EQ(driver.FrameCount(), 1);
}

// One gesture on area 501 of a block whose screen (500) holds it and a far corner.
enum class Gesture { kTap, kSlideOff, kHoldThenLift };

// One row of the behaviour table: the behaviour given to the area, a state word to set beforehand,
// the gesture to play and what must come of it. Since 0 means no word, word 0 of the state block
// cannot be chosen here.
struct TouchCase {
  const char* what;
  int32_t behaviour;
  int32_t disableWord;  // 0 none, else the word set to 1
  Gesture gesture;
  int clicks;
  bool pressedAtEnd;  // pressed in the last frame the gesture ran
};

// Builds a fresh driver for each case, so no pressed or clicked state carries over from the
// previous one. Every case uses the same two objects and differs just in the area's parameters,
// the preset word and the gesture.
TEST(BlockfixDriver, InjectedTouchesDriveTheBehaviours) {
  const TouchCase cases[] = {
      {"2433 tap clicks", kBhvStandard, 0, Gesture::kTap, 1, false},
      {"2433 slide off clears pressed, no click", kBhvStandard, 0, Gesture::kSlideOff, 0, false},
      {"2430 clicks on touch-down, also when sliding away", kBhvTapOnDown, 0, Gesture::kSlideOff, 1, false},
      {"2436 tap within 0.1 s clicks", kBhvDelayedPress, 0, Gesture::kTap, 1, false},
      {"2442 tap clicks", kBhvStandardBackKey, 0, Gesture::kTap, 1, false},
      {"2429 never presses", kBhvNone, 0, Gesture::kTap, 0, false},
      {"2433 disabled", kBhvStandard, kBtnDisabled, Gesture::kTap, 0, false},
      {"2436 disabled", kBhvDelayedPress, kBtnDisabled, Gesture::kTap, 0, false},
      {"2442 disabled", kBhvStandardBackKey, kBtnDisabled, Gesture::kTap, 0, false},
      {"2430 refuses with word 3", kBhvTapOnDown, kBtnBlocked, Gesture::kTap, 0, false},
      {"2433 held shows pressed", kBhvStandard, 0, Gesture::kHoldThenLift, 1, true},
  };
  constexpr int32_t kArea = 501;
  for (const TouchCase& c : cases) {
    const std::vector<ObjectRow> rows = {
        {500, kNode, 0, Role::kButton},
        {kArea, kTouch, 500, Role::kButton, {100, 100, 200, 100}},
    };
    // The declarations below point at this local record. It is declared before the driver, so it
    // is still alive while the driver runs and is destroyed after it.
    const TplButton params{c.behaviour, -1};
    const std::vector<HandlerDecl> decls = {
        {500, tvTpl_Button, &kNoBehaviour, blockfix::kButtonBlockBytes, blockfix::ButtonDefaults},
        {kArea, tvTpl_Button, &params, blockfix::kButtonBlockBytes, blockfix::ButtonDefaults},
    };
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(rows, decls)) << c.what;
    driver.Create();
    driver.Frame();
    // Points straight into the area's state block and is used across all later frames, both to
    // preset a word and to read the results. It is taken after Create and one frame without touch,
    // so the gesture starts from a settled button.
    int32_t* w = blockfix::Driver::Words(kArea);
    if (c.disableWord) w[c.disableWord] = 1;
    int clicks = 0;
    // Starts true so that a case without clicks passes the final check; one click seen while the
    // button is not pressed turns it false for good.
    bool pressedOnClick = true;
    driver.SetBetween([&] {
      // Looks at the clicked word during each frame, because reading it after the gesture would
      // miss a click that has already been cleared. A word that stayed at 1 would be counted
      // again, so the expected count of 1 also proves that it drops back.
      if (w[kBtnClicked] != 1) return;
      ++clicks;
      pressedOnClick &= w[kBtnPressed] == 1;
    });
    float x, y;
    blockfix::Driver::Centre(kArea, &x, &y);
    // The area starts at x = 100 and is 200 wide, so its centre is 100 + 200 / 2 = 200.
    EXPECT_EQ(x, 200.0f) << c.what;
    bool pressedAtEnd = false;
    switch (c.gesture) {
      case Gesture::kTap:
        driver.Tap(kArea);
        break;
      case Gesture::kSlideOff:
        // Presses at the centre, then moves to (1500, 1200), far outside the area's 100 to 300 by
        // 100 to 200. Pressed is sampled before the lift, since it must already be gone while the
        // finger is still down, and the frames after the lift give a late click the chance to be
        // counted.
        driver.Down(x, y);
        driver.Frame();
        driver.Move(1500, 1200);
        driver.Frame();
        pressedAtEnd = w[kBtnPressed] == 1;
        driver.Up();
        driver.Frames(2);
        break;
      case Gesture::kHoldThenLift:
        // Pressed is read before the lift; afterwards it would say nothing about the hold. The
        // frame after Up is the one in which the click arrives.
        driver.Hold(kArea, 20);
        pressedAtEnd = w[kBtnPressed] == 1;
        driver.Up();
        driver.Frame();
        break;
    }
    EXPECT_EQ(clicks, c.clicks) << c.what;
    EXPECT_EQ(pressedAtEnd, c.pressedAtEnd) << c.what;
    EXPECT_TRUE(pressedOnClick) << c.what << ": pressed in the pass of the click";
  }
}

// Measures the delay in frame time and runs it at one and at two engine steps per frame, so a
// delay counted in frames instead of seconds would fail one of the two.
TEST(BlockfixDriver, DelayedPressShowsPressedOnlyAfterATenthOfASecond) {
  const std::vector<ObjectRow> rows = {{500, kNode, 0, Role::kButton}, {501, kTouch, 500, Role::kButton, {0, 0, 50, 50}}};
  const TplButton delayed{kBhvDelayedPress, -1};
  const std::vector<HandlerDecl> decls = {
      {500, tvTpl_Button, &kNoBehaviour, blockfix::kButtonBlockBytes, blockfix::ButtonDefaults},
      {501, tvTpl_Button, &delayed, blockfix::kButtonBlockBytes, blockfix::ButtonDefaults},
  };
  for (int32_t steps : {1, 2}) {
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(rows, decls));
    driver.Create();
    driver.Frame();
    // A value of -1 means not pressed yet. If the loop runs out without a press it stays -1 and
    // fails the lower bound below.
    float held = 0, heldWhenPressed = -1;
    driver.Down(25, 25);
    for (int i = 0; i < 12 && heldWhenPressed < 0; ++i) {
      driver.Frame(steps);
      // Held time is read before this frame's share is added, so it is the sum of the earlier
      // frames. At one step the threshold is reached after six of them, 6/60 = 0.1; at two steps
      // after three, 3/30 = 0.1.
      if (blockfix::Driver::Words(501)[kBtnPressed] == 1) heldWhenPressed = held;
      held += driver.FrameTime();
    }
    // The small slack absorbs the rounding from summing 1/60 in floats. The upper bound lets the
    // press come less than two frames late.
    EXPECT_GE(heldWhenPressed, 0.1f - 1e-5f) << steps;
    EXPECT_LT(heldWhenPressed, 0.1f + 2 * driver.FrameTime()) << steps;
  }
}

// The block of the table tests: a screen button 600 holding a copy group of the
// standard button unit at stride 4 from 601: area button (behaviour and click sound),
// framed image, fitted text, press spring on a transform node holding nothing.
constexpr int32_t kBlockScreen = 600, kBlockFirst = 601, kBlockStride = 4, kBlockCopies = 3;
constexpr TplButton kBlockButton{kBhvStandard, 2449};
// The four numbers are added to the owner's x, y, width and height, so -4, -4, 8, 8 puts a border
// of 4 around the area on every side.
constexpr TplElement kBlockFrame{{90, 91}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 8}};
// The same scheme turned inward: 8, 8, -16, -16 leaves a margin of 8 on all four sides of the
// owner's area.
constexpr TplElement kBlockText{{-1, -1, 208}, {TplFit::kTextBox, {TplRef::kOwner}, 8, 8, -16, -16}};
constexpr TplPress kBlockSpring{TplPressKind::kSpringScale, 1.0f, 1.1f};

// Each row with the template name its block cites (family 152).
struct BlockNamed {
  const char* name;
  TplRow row;
};
constexpr BlockNamed kBlockNamed[] = {
    {"ButtonElement", {0, TplKind::kButton, &kBlockButton, kButtonStateWords}},
    {"FramedElement", {1, TplKind::kElement, &kBlockFrame, 3}},
    {"FittedText", {2, TplKind::kElement, &kBlockText, 3}},
    {"PressSpring", {3, TplKind::kPress, &kBlockSpring, 4}},
};
// The table wants its rows as one contiguous array, so they are copied out of the named list. A
// row added there has to be added here too, and the row count at the end of the table raised to
// match.
constexpr TplRow kBlockRows[] = {kBlockNamed[0].row, kBlockNamed[1].row, kBlockNamed[2].row, kBlockNamed[3].row};
constexpr TplTable kBlockTable{"button unit", {kBlockFirst, kBlockStride, kBlockCopies}, kBlockRows, 4};
// What the table does not say about each offset: the object type, the parent offset, the rectangle
// and the step per copy. Parent -1 hangs the area on the holder; parent 0 hangs the rest on the
// area of the same copy. Copies move down by 200, so the areas start at y = 100, 300 and 500.
const blockfix::TableShape kBlockShapes[] = {
    {0, kTouch, -1, {100, 100, 300, 120}, false, 0, 200},
    {1, kImage, 0},
    {2, kText, 0},
    {3, kXform, 0},
};

// Uses EXPECT because a function that returns a value cannot use ASSERT; a failed build is
// reported and the caller goes on with whatever the block holds. Each call builds a new block, so
// a test may damage its copy freely.
blockfix::TableBlock BlockFromTable() {
  blockfix::TableBlock block;
  EXPECT_TRUE(blockfix::FromTable(kBlockTable, kBlockShapes, kBlockScreen, &block));
  return block;
}
std::vector<ObjectRow> BlockRows() { return BlockFromTable().rows; }
std::vector<HandlerDecl> BlockDecls() { return BlockFromTable().decls; }

// Turns copy and offset into an id: Copy(1, 2) = 601 + 1 * 4 + 2 = 607.
int32_t Copy(int32_t k, int32_t offset) { return kBlockFirst + k * kBlockStride + offset; }

// Follows one driver through the whole life of the block: refused loads, reset values, creation,
// layout, a long run of touches, a moved frame and a final reset. The steps build on each other,
// so their order matters.
TEST(BlockfixBlock, TableInstallsResetsAndRunsAHundredFramesOfTouches) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  std::vector<HandlerDecl> decls = BlockDecls();
  blockfix::Driver driver;
  // A block the runtime would overrun is refused: an element's, then a button's too small.
  for (int32_t index : {2, 5}) {
    // Eight bytes are two words, short of the 12 an element needs. Each refused load must log one
    // line, which gives the two counted below, and must leave the driver able to take the sound
    // table afterwards.
    std::vector<HandlerDecl> small = decls;
    small[static_cast<size_t>(index)].stateBytes = 8;
    EXPECT_FALSE(driver.LoadBlock(BlockRows(), small)) << index;
  }
  EXPECT_EQ(log.Count("block fixture: object"), 2);
  log.Clear();
  ASSERT_TRUE(driver.LoadBlock(BlockRows(), decls));
  // The reset gives buttons word 10 = 1 and elements word 2 = 1, everything else 0.
  auto defaultsHold = [] {
    for (int32_t k = 0; k < kBlockCopies; ++k) {
      const int32_t* b = blockfix::Driver::Words(Copy(k, 0));
      for (int32_t word = 0; word < kButtonStateWords; ++word)
        if (b[word] != (word == kBtnChanged ? 1 : 0)) return false;
      for (int32_t offset : {1, 2, 3}) {
        const int32_t* e = blockfix::Driver::Words(Copy(k, offset));
        if (e[0] != 0 || e[1] != 0 || e[2] != 1) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(defaultsHold());

  driver.Create();
  int clicks[kBlockCopies] = {};
  // Sums the clicked word itself, so a click counts once as long as the word is 1 during a single
  // frame.
  driver.SetBetween([&clicks] {
    for (int32_t k = 0; k < kBlockCopies; ++k) clicks[k] += blockfix::Driver::Words(Copy(k, 0))[kBtnClicked];
  });
  // The first update lays every framed element out against its owner's area.
  const GuiObject* frame = tvGui_Object(Copy(1, 1));
  // Copy 1's area is at (100, 300) and 300 wide. With the frame margins that gives x = 96, y = 296
  // and width 308.
  EXPECT_EQ(tvObj_Field<float>(frame, 68), 96.0f);
  EXPECT_EQ(tvObj_Field<float>(frame, 72), 296.0f);
  EXPECT_EQ(tvObj_Field<float>(frame, 76), 308.0f);
  const GuiObject* text = tvGui_Object(Copy(2, 2));
  EXPECT_EQ(tvObj_Field<float>(text, 124), 508.0f) << "text box 8 below the third area's top";

  EXPECT_EQ(blockfix::Driver::Words(Copy(1, 0))[kBtnClickSound], 2449) << "stored at creation";
  auto scale = [](int32_t k) { return tvObj_Field<float>(tvGui_Object(Copy(k, 3)), objfield::kXformScale); };

  // 100 frames: taps on each copy in turn, a drag off the second, a hold on the third.
  int rounds = 0;
  float heldScale = 0;
  // The limit is tested between rounds, so the last round may run past frame 100. That is why the
  // rounds are counted and the expected clicks derived from them.
  for (; driver.FrameCount() < 100; ++rounds) {
    for (int32_t k = 0; k < kBlockCopies; ++k) driver.Tap(Copy(k, 0), 1 + k);
    // Starts at the centre of the second area, x = 250, and goes 600 to the right, to 850, beyond
    // the area's right edge at 400.
    driver.Drag(Copy(1, 0), 600, 0, 4);
    driver.Hold(Copy(2, 0), 5);
    // The scale is read while the finger is still down, because the lift below starts the spring
    // on its way back.
    heldScale = std::max(heldScale, scale(2));
    driver.Up();
    driver.Frame();
  }
  EXPECT_GT(heldScale, 1.0f) << "the press spring grows while held";
  // Gives the spring time to settle. The comparison after it is exact, so the spring has to end on
  // its rest value and not merely close to it.
  driver.Frames(120);
  for (int32_t k = 0; k < kBlockCopies; ++k) EXPECT_EQ(scale(k), 1.0f) << "the spring lands on its rest, copy " << k;
  EXPECT_GE(driver.FrameCount(), 100);
  EXPECT_EQ(clicks[0], rounds);
  EXPECT_EQ(clicks[1], rounds) << "the drag ends off the area: no click";
  // The third copy gets two clicks a round, one from its tap and one from lifting after the hold.
  EXPECT_EQ(clicks[2], 2 * rounds);
  EXPECT_TRUE(errors.Codes().empty());
  EXPECT_FALSE(log.Contains("button runtime")) << "no refused id or link";

  // A screen script moves a frame; it keeps its place until its owner's area moves.
  tvObj_SetField<float>(tvGui_Bytes(tvGui_Object(Copy(0, 1))), 68, 5.0f);
  driver.Frame();
  EXPECT_EQ(tvObj_Field<float>(tvGui_Object(Copy(0, 1)), 68), 5.0f);
  // Moving the owner triggers a new layout, which overwrites the 5 set by hand: 110 - 4 = 106.
  tvObj_SetField<float>(tvGui_Bytes(tvGui_Object(Copy(0, 0))), 68, 110.0f);
  driver.Frame();
  EXPECT_EQ(tvObj_Field<float>(tvGui_Object(Copy(0, 1)), 68), 106.0f);

  driver.Reset();
  EXPECT_TRUE(defaultsHold()) << "the reset restores every default";
}

// The block's catalogue as its description states it: four forms and the copy group.
blockfix::Catalogue BlockCatalogue() {
  auto ids = [](int32_t offset) {
    std::vector<int32_t> v;
    for (int32_t k = 0; k < kBlockCopies; ++k) v.push_back(Copy(k, offset));
    return v;
  };
  auto fn = [](int32_t offset) { return tvTpl_Function(kBlockRows[offset].kind, kBlockRows[offset].params); };
  return {{{"standard button", 3, ids(0), fn(0)},
           {"frame -4, -4, 8, 8", 3, ids(1), fn(1)},
           {"text box 8, 8, -16, -16", 3, ids(2), fn(2)},
           {"press spring 1.0, 1.1", 3, ids(3), fn(3)}},
          {{"row", {Copy(0, 0), Copy(1, 0), Copy(2, 0)}, 4}}};
}

// Tells the checker, for each template function, its printable name, how to compare two parameter
// records and how many state bytes it needs. The press template's 16 bytes are the four words its
// table row declares.
const blockfix::TemplateInfo kBlockTemplates[] = {
    {tvTpl_Button, "tvTpl_Button", blockfix::SameRecord<TplButton>, blockfix::kButtonBlockBytes},
    {tvTpl_ElementStandardFit, "tvTpl_ElementStandardFit", blockfix::SameRecord<TplElement>, blockfix::kElementBlockBytes},
    {tvTpl_Press, "tvTpl_Press", blockfix::SameRecord<TplPress>, 16},
};

const TplElement kBlockOtherFrame{{90, 91}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 4}};
const TplElement kBlockFrameElsewhere = kBlockFrame;  // equal content, other pointer

// Returns the first declaration with this id and dereferences the search result unchecked, so the
// id must be present. The reference dies when the vector grows; passing it directly to push_back
// is still fine, as the standard library handles an argument taken from the vector itself.
HandlerDecl& DeclOf(std::vector<HandlerDecl>& d, int32_t id) {
  return *std::find_if(d.begin(), d.end(), [id](const HandlerDecl& h) { return h.id == id; });
}

// Ties the names in the table above to the template name registry: each must be found in family
// 152 and stand for the same kind as its row.
TEST(BlockfixBlock, RowsCarryTheNamesTheirBlockCites) {
  for (const BlockNamed& n : kBlockNamed) {
    const TplName* entry = tvTpl_FindName(152, n.name, "");
    ASSERT_NE(entry, nullptr) << n.name;
    EXPECT_EQ(entry->kind, n.row.kind) << n.name;
  }
}

TEST(BlockfixBlock, FromTableRefusesWhatItCannotBuild) {
  testkit::LogCapture log;
  // Leaves out offset 3, for which the table still has a row; the array after it describes offset
  // 1 a second time.
  const blockfix::TableShape noSpring[] = {kBlockShapes[0], kBlockShapes[1], kBlockShapes[2]};
  const blockfix::TableShape twice[] = {kBlockShapes[0], kBlockShapes[1], kBlockShapes[2], kBlockShapes[3],
                                        kBlockShapes[1]};
  struct Case {
    const char* what;
    std::span<const blockfix::TableShape> shapes;
    int32_t holder;
    const char* logged;
  } cases[] = {
      {"a row without an object", noSpring, kBlockScreen, "row offset 3 has no object"},
      {"an offset shaped twice", twice, kBlockScreen, "offset 1 shaped twice"},
      {"the holder on a copy's id", kBlockShapes, Copy(1, 2), "id 607 twice"},
  };
  for (const Case& c : cases) {
    log.Clear();
    blockfix::TableBlock block;
    // One row put in beforehand serves as a marker: a refused build must leave the output as it
    // was, neither cleared nor half filled.
    block.rows.resize(1);
    EXPECT_FALSE(blockfix::FromTable(kBlockTable, c.shapes, c.holder, &block)) << c.what;
    EXPECT_EQ(block.rows.size(), 1u) << c.what << ": nothing written";
    EXPECT_TRUE(log.Contains(c.logged)) << c.what;
  }
  // Listed bases: each copy written on its own, moved by its index.
  constexpr int32_t kBases[] = {700, 720};
  // With listed bases the first id, stride and count stay 0. Rows 4 to 7 are the second copy,
  // based on 720. Its area lies at y = 100 + 1 * 200 = 300, so the copy's index sets the place,
  // not the distance between the ids. Holder 0 leaves each area as a top of its own.
  const TplTable listed{"listed", {0, 0, 0, kBases, 2}, kBlockRows, 4};
  blockfix::TableBlock block;
  ASSERT_TRUE(blockfix::FromTable(listed, kBlockShapes, 0, &block));
  ASSERT_EQ(block.rows.size(), 8u);
  EXPECT_EQ(block.rows[4].id, 720);
  EXPECT_EQ(block.rows[4].rect.y, 300.0f);
  EXPECT_EQ(block.rows[5].parent, 720);
  EXPECT_EQ(block.decls.size(), 8u);
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
  EXPECT_EQ(driver.Tops(), (std::vector<int32_t>{700, 720}));
}

// Each case damages a fresh pair of declarations and catalogue, then compares the findings in
// order, one fragment each. One fault can yield several: shrinking the state block of 603, the
// first copy's text, is reported once for its size and once for each of the other two copies,
// which now differ from it.
TEST(BlockfixChecker, PassesTheTableAndCatchesItsFaults) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<HandlerDecl>&, blockfix::Catalogue&);
    std::vector<std::string> expected;  // fragments, one per finding
  } cases[] = {
      {"the table as written", [](auto&, auto&) {}, {}},
      {"equal parameters in another record", [](auto& d, auto&) { DeclOf(d, Copy(1, 1)).params = &kBlockFrameElsewhere; },
       {}},
      {"a duplicated id", [](auto& d, auto&) { d.push_back(DeclOf(d, Copy(0, 1))); }, {"declared 2 times"}},
      {"a wrong count", [](auto&, auto& c) { c.forms[1].count = 4; },
       {"3 ids listed for a count of 4", "3 installed, the catalogue says 4"}},
      {"a copy with other margins", [](auto& d, auto&) { DeclOf(d, Copy(2, 1)).params = &kBlockOtherFrame; },
       {"parameters differ from those of id 602", "parameters differ from the first copy's"}},
      {"a state block too small", [](auto& d, auto&) { DeclOf(d, Copy(0, 2)).stateBytes = 8; },
       {"needs 12", "state block or defaults differ", "state block or defaults differ"}},
      {"an id in two forms", [](auto&, auto& c) { c.forms[2].ids[0] = Copy(0, 1); },
       {"again in", "differ from those of id 602", "differ from those of id 602"}},
      {"an id outside the slots",
       [](auto& d, auto&) {
         d.push_back({kHandlerSlots, tvTpl_ElementStandardFit, &kBlockFrame, blockfix::kElementBlockBytes});
       },
       {"outside the handler slots"}},
  };
  for (const Case& c : cases) {
    std::vector<HandlerDecl> decls = BlockDecls();
    blockfix::Catalogue catalogue = BlockCatalogue();
    c.damage(decls, catalogue);
    blockfix::Report report = blockfix::Check(catalogue, decls, kBlockTemplates);
    // Stops the test on a wrong number of findings, because the loop below indexes the findings by
    // the expected list.
    ASSERT_EQ(report.findings.size(), c.expected.size()) << c.what << "\n" << report.Text();
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NE(report.findings[i].what.find(c.expected[i]), std::string::npos) << c.what << "\n" << report.Text();
    if (c.expected.empty()) {
      ASSERT_EQ(report.counts.size(), 4u);
      for (const blockfix::FormCount& f : report.counts) EXPECT_EQ(f.installed, 3) << f.name;
    }
  }
}

// The element tests' tables are sound, so a copy group the listed check dropped would
// show only here.
TEST(BlockfixChecker, ListedCheckJudgesTheCopyGroups) {
  std::vector<HandlerDecl> decls = BlockDecls();
  DeclOf(decls, Copy(2, 1)).params = &kBlockOtherFrame;
  const std::vector<blockfix::CopyGroup> groups = {{"row", {Copy(0, 0), Copy(1, 0), Copy(2, 0)}, 4}};
  // Covers ids 601 to 612, the whole copy group. The damaged frame 610 gives one finding here, the
  // comparison with the first copy, where the catalogue check above gave two.
  const blockfix::ListedCheck check = blockfix::CheckListed(decls, Copy(0, 0), Copy(2, 3), {}, groups);
  ASSERT_EQ(check.report.findings.size(), 1u) << check.report.Text();
  EXPECT_NE(check.report.findings[0].what.find("differ from the first copy's"), std::string::npos);
}

// The shaped blocks' runs only ever pass the click check, so its faults are shown here on
// hand-made results: a clicking group, a silent push or back button when pressables must
// click; other behaviours are never judged.
TEST(BlockfixTapRound, ClickFaultsNamesClickingGroupsAndSilentPressables) {
  // Each button is an id, a behaviour, the clicks seen and the taps made. A group that clicks is
  // reported whether or not pressables must click, while a silent 2433 or 2442 is reported just
  // when they must. One click in three taps is enough to pass.
  const struct {
    blockfix::TappedButton button;
    bool pressablesMustClick;
    std::string faults;
  } cases[] = {
      {{1, 2429, 0, 4}, true, ""},
      {{1, 2429, 2, 4}, false, "group 1 clicked 2 times\n"},
      {{2, 2433, 0, 3}, true, "button 2 (2433) never clicked in 3 taps\n"},
      {{2, 2442, 0, 3}, true, "button 2 (2442) never clicked in 3 taps\n"},
      {{2, 2433, 0, 3}, false, ""},
      {{2, 2442, 1, 3}, true, ""},
      {{3, 2436, 0, 3}, true, ""},
  };
  for (const auto& c : cases) {
    blockfix::TapRound round;
    round.buttons = {c.button};
    EXPECT_EQ(blockfix::ClickFaults(round, c.pressablesMustClick), c.faults)
        << c.button.id << " " << c.button.behaviour << " " << c.pressablesMustClick;
  }
  // Faults come out in the order of the buttons, one line each. The third button clicked five
  // times in two taps and still passes, since too many clicks are not judged for a pressable.
  blockfix::TapRound both;
  both.buttons = {{1, 2429, 1, 2}, {2, 2433, 0, 2}, {3, 2433, 5, 2}};
  EXPECT_EQ(blockfix::ClickFaults(both, true), "group 1 clicked 1 times\nbutton 2 (2433) never clicked in 2 taps\n");
}

}  // namespace
