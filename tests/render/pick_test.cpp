// Touch-area pick tests through the views' pick rays: the four shapes, clipping, the
// inverted flag and which area wins the per-frame search.
#include "app/afterload.h"
#include "engine/frame.h"
#include "engine/input.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "render/gl.h"
#include "render/pick.h"
#include "render/view.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// 0 root
//   1 node
//     2 transform at (300, 300)
//       3 sphere 100 x 100 x 100, 4 box 100 x 50 x 10, 5 disc 100 (its x of 500 unused)
//     6 rectangle centred at (0, 0), 100 x 100, no frame
//   7 node: 8 rectangle (200, 200) 50 x 50
//   9 node: 10 rectangle (200, 200) 50 x 50
//   11 hidden node: 12 rectangle (200, 200) 50 x 50
//   13 clip (0, 0) 220 x 220: 14 rectangle (200, 200) 50 x 50
enum : int32_t { kSphere = 3, kBox = 4, kDisc = 5, kRect = 6, kViewA = 7, kA = 8, kViewB = 9, kB = 10 };
// Ids follow the order of the Add calls in SetUp, counting from 0, so adding an object in the
// middle shifts these constants and the literal ids used below.
enum : int32_t { kHidden = 11, kUnderHidden = 12, kClipped = 14 };

// Each test starts from a freshly loaded gui, reset views and a default PickState, so a test may
// write straight into live objects without undoing it for the next one.
class Picks : public ::testing::Test {
 protected:
  // The definition is built and loaded first, because the views are then given object 1 of it as a
  // root. View 0, slot 0 shows node 1 only; the nodes from 7 on stay outside it until a test makes
  // them roots.
  void SetUp() override {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    int32_t frame = d.Add(2, 1);
    d.Set(frame, "x", 300), d.Set(frame, "y", 300);
    // Adds one touch area and returns its id. The anchor goes into both bytes 84 and 85: with 1
    // the area is centred on its position, so 100 wide at 0 covers -50 to 50; with 0 it starts
    // there, so 50 wide at 200 covers 200 to 250.
    auto area = [&d](int32_t parent, uint8_t shape, float x, float y, float w, float h, uint8_t anchor) {
      int32_t id = d.Add(5, parent);
      d.Set(id, "x", x), d.Set(id, "y", y), d.Set(id, "width", w), d.Set(id, "height", h);
      d.Put8(id, 84, anchor), d.Put8(id, 85, anchor);
      d.Put8(id, 95, shape);
      return id;
    };
    area(frame, kPickSphere, 0, 0, 100, 100, 1);
    // The depth at offset 88 is written through the constant rather than the id that area
    // returned, so the two must agree.
    d.PutFloat(kSphere, 88, 100);
    area(frame, kPickBox, 0, 0, 100, 50, 1);
    d.PutFloat(kBox, 88, 10);
    area(frame, kPickDisc, 500, 0, 100, 100, 1);
    area(1, kPickRect, 0, 0, 100, 100, 1);
    d.Add(1, 0);
    area(kViewA, kPickRect, 200, 200, 50, 50, 0);
    d.Add(1, 0);
    area(kViewB, kPickRect, 200, 200, 50, 50, 0);
    d.Add(1, 0);
    d.SetVisible(kHidden, false);
    area(kHidden, kPickRect, 200, 200, 50, 50, 0);
    int32_t clip = d.Add(6, 0);
    d.Set(clip, "width", 220), d.Set(clip, "height", 220);
    area(clip, kPickRect, 200, 200, 50, 50, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_AfterLoad();
    tvGlScreen.width = 640, tvGlScreen.height = 480;
    tvView_ResetAll();
    tvView_SetRoot(0, 0, 1);
    tvView_UpdateAll();
    tvPick = PickState{};
  }
  void TearDown() override {
    tvView_ResetAll();
    tvGlScreen = GlScreen{};
    tvGui_Unload();
  }
};

// The frame at (300, 300) is added to each child's position. The sphere's radius is 50, so 340
// lies 40 from the centre and hits while 360 lies 60 away and misses. The box has half sizes 50
// and 25, which puts its edges at x 350 and y 325. The cases step around those edges rather than
// land on them; only the rectangle is probed exactly at -50 and 50.
TEST_F(Picks, ShapesInTheirFrames) {
  struct Case {
    const char* what;
    int32_t id;
    float x, y;
    int32_t hit;
  } cases[] = {
      {"sphere centre", kSphere, 300, 300, 1},
      {"sphere inside its radius", kSphere, 340, 300, 1},
      {"sphere outside", kSphere, 360, 300, 0},
      {"box inside its half width", kBox, 349, 300, 1},
      {"box past its half width", kBox, 352, 300, 0},
      {"box inside its half height", kBox, 300, 324, 1},
      {"box past its half height", kBox, 300, 327, 0},
      {"disc on its frame's origin", kDisc, 330, 300, 1},
      {"disc ignores its own x", kDisc, 500, 300, 0},
      {"centred rectangle: left edge is in", kRect, -50, 0, 1},
      {"centred rectangle: right edge is out", kRect, 50, 0, 0},
      {"centred rectangle: inside", kRect, 49, 49, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(tvPick_TestArea(c.x, c.y, c.id, 0, nullptr, nullptr), c.hit) << c.what;
  // Seeded with -1, outside the 0 to 1 range, so the checks below fail if the call leaves them
  // unwritten.
  float u = -1, v = -1;
  // The rectangle runs from -50 to 50, so x of -25 gives u = 25 / 100 = 0.25. The middle height
  // gives v = 0.5 whichever way v runs, so this does not pin its direction.
  ASSERT_EQ(tvPick_TestArea(-25, 0, kRect, 0, &u, &v), 1);
  EXPECT_NEAR(u, 0.25f, 1e-4);
  EXPECT_NEAR(v, 0.5f, 1e-4);
}

TEST_F(Picks, ClipInvertAndHiddenAncestors) {
  // Area 14 covers 200 to 250 but its clip ends at 220: 230 is in the area and cut off by the
  // clip, 210 is inside both. The plain test does not look at the clip.
  EXPECT_EQ(tvPick_TestArea(230, 230, kClipped, 0, nullptr, nullptr), 1);
  EXPECT_EQ(tvPick_TestAreaClipped(230, 230, kClipped, 0, nullptr, nullptr), 0);
  EXPECT_EQ(tvPick_TestAreaClipped(210, 210, kClipped, 0, nullptr, nullptr), 1);
  tvPick.ignoreClipping = 1;
  EXPECT_EQ(tvPick_TestAreaClipped(230, 230, kClipped, 0, nullptr, nullptr), 1);
  tvPick.ignoreClipping = 0;

  EXPECT_EQ(tvView_HitTestElement(210, 210, kB, 0), 1);
  // Same rectangle and point as for kB above; only the hidden node 11 over it makes the
  // difference.
  EXPECT_EQ(tvView_HitTestElement(210, 210, kUnderHidden, 0), 0);
  EXPECT_EQ(tvView_HitTestElement(0, 0, 0, 0), 1);  // the root passes
  // The flag is set in the loaded object, not in the definition, so it takes effect at once and
  // goes with the unload in TearDown.
  reinterpret_cast<uint8_t*>(tvGui_Object(kB))[94] = 1;  // inverted: hit everywhere else
  EXPECT_EQ(tvView_HitTestElement(210, 210, kB, 0), 0);
  EXPECT_EQ(tvView_HitTestElement(500, 100, kB, 0), 1);
}

// Reads a 32-bit word of a live object by byte offset; memcpy avoids an aliased or misaligned
// read. For a touch area +56 is the touched word and +60 the pressed one. The id must be of a
// loaded object.
int32_t Word(int32_t id, uint32_t offset) {
  int32_t v;
  memcpy(&v, reinterpret_cast<uint8_t*>(tvGui_Object(id)) + offset, 4);
  return v;
}

TEST_F(Picks, FrameSearchPrefersHigherViewsAndRootSlots) {
  // SetUp's root in view 0 is dropped first, so only the views set here take part. Areas 8 and 10
  // have equal rectangles, which leaves the view or slot order to decide.
  tvView_ResetAll();
  tvView_SetRoot(1, 0, kViewA);
  tvView_SetRoot(3, 0, kViewB);
  tvView_UpdateAll();
  tvPick.x = 210, tvPick.y = 210, tvPick.down = 1;
  tvPick_FrameUpdate();
  EXPECT_EQ(tvPick.hit, kB) << "the higher view wins";
  EXPECT_EQ(Word(kB, 56), 1);
  EXPECT_EQ(Word(kB, 60), 1);  // pressed while down
  EXPECT_EQ(Word(kA, 56), 0);

  // The nodes trade places: here the lower id has to win, while above it was the higher one, so a
  // search that merely went by object id would fail one of the two.
  tvView_ResetAll();
  tvView_SetRoot(1, 0, kViewB);
  tvView_SetRoot(1, 1, kViewA);
  tvView_UpdateAll();
  tvPick_FrameUpdate();
  EXPECT_EQ(tvPick.hit, kA) << "the higher root slot wins";

  tvPick.x = 600, tvPick.y = 450;
  tvPick_FrameUpdate();
  EXPECT_EQ(tvPick.hit, 0);
  EXPECT_EQ(tvPick.touchOnNothing, 1);
  // The point still lies on no area; suspending alone must bring touchOnNothing back to 0.
  tvPick.suspended = 1;
  tvPick_FrameUpdate();
  EXPECT_EQ(tvPick.touchOnNothing, 0);
}

// The frame step picks, runs the handlers, then clears what it picked: the words say
// touched and pressed for that frame only.
TEST_F(Picks, TouchedWordsLastOneFrame) {
  tvView_ResetAll();
  tvView_SetRoot(1, 0, kViewA);
  tvView_UpdateAll();
  struct Case {
    const char* what;
    float x, y, down;
    int32_t picked, touched, pressed;
  } frames[] = {
      {"down on the area", 210, 210, 1, kA, 1, 1},
      {"held off it", 600, 450, 1, 0, 0, 0},
      {"lifted on it", 210, 210, 0, kA, 1, 0},
  };
  // Input goes in through tvTouch here, not tvPick, so the copying between them is covered too.
  // The lifted frame shows that touched follows the point while pressed also needs the finger
  // down.
  for (const Case& f : frames) {
    tvTouch.x = f.x, tvTouch.y = f.y, tvTouch.down = f.down;
    tvTouch_HitTest();
    EXPECT_EQ(tvFrame.pickedObject, f.picked) << f.what;
    EXPECT_EQ(Word(kA, 56), f.touched) << f.what;
    EXPECT_EQ(Word(kA, 60), f.pressed) << f.what;
    if (tvFrame.pickedObject != 0) tvObj_ClearTouched(tvFrame.pickedObject);
    EXPECT_EQ(Word(kA, 56) | Word(kA, 60), 0) << f.what;
  }
  // TearDown does not reset tvTouch, so a test that writes it has to clear it itself.
  tvTouch = {};
  // Not a touch area, or no object: nothing is written (+56 is the transform's rotation).
  const int32_t marker = 7;
  memcpy(reinterpret_cast<uint8_t*>(tvGui_Object(2)) + 56, &marker, 4);
  // Object 2 is a transform, and 100000 is far past the last id, 14. The marker would be lost if
  // the clear wrote by offset without checking the object's type.
  for (int32_t id : {2, -1, 0, 100000}) tvObj_ClearTouched(id);
  EXPECT_EQ(Word(2, 56), marker);
}

// Under a lifted finger the point stays put: frames without a touch keep the last pick and
// mark its area touched again without a walk, until something the walk reads changes.
TEST_F(Picks, QuietFramesKeepTheLastPickWithoutAWalk) {
  tvView_ResetAll();
  tvView_SetRoot(1, 0, kViewA);
  tvView_UpdateAll();
  // Plays one frame step and returns the touched word, read before the clear wipes it. The began
  // and ended marks last a single frame, so dropping them at the end is what makes the next frame
  // quiet.
  auto frame = [] {
    tvTouch_HitTest();
    const int32_t touched = Word(kA, 56);
    if (tvFrame.pickedObject != 0) tvObj_ClearTouched(tvFrame.pickedObject);
    tvTouch.began = tvTouch.ended = 0;
    return touched;
  };
  // The finger down on the area and lifted there: both frames walk.
  auto tapAndLift = [&] {
    tvTouch = {};
    tvTouch.x = 210, tvTouch.y = 210, tvTouch.down = 1, tvTouch.began = 1;
    frame();
    tvTouch.down = 0, tvTouch.ended = 1;
    frame();
  };
  tapAndLift();
  // Taken after the tap and lift, whose own walks must not count against the quiet frames.
  int64_t walks = tvPick_WalkCount();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(tvFrame.pickedObject, kA);
  }
  EXPECT_EQ(tvPick_WalkCount(), walks) << "quiet frames";

  // Each change touches one input of the walk. The expected pick shows that the walk used the new
  // value and did not just run: hiding the node gives 0, while losing the picked object finds kA
  // again.
  struct Case {
    const char* what;
    void (*change)();
    int32_t picked;
  } cases[] = {
      {"a finger comes down", [] { tvTouch.down = 1, tvTouch.began = 1; }, kA},
      {"the point moved off", [] { tvTouch.x = 600; }, 0},
      {"the area's node is hidden", [] { tvObj_Show(kViewA, 0.0f); }, 0},
      {"the area is disabled", [] { reinterpret_cast<uint8_t*>(tvGui_Object(kA))[92] = 1; }, 0},
      {"everything became pickable", [] { tvPick.everythingPickable = 1; }, kA},
      {"its instance went", [] { tvFrame.pickedObject = 0; }, kA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tapAndLift();
    walks = tvPick_WalkCount();
    c.change();
    frame();
    // Exactly one more walk: none would mean a stale pick was kept, two that the frame searched
    // twice.
    EXPECT_EQ(tvPick_WalkCount(), walks + 1);
    EXPECT_EQ(tvFrame.pickedObject, c.picked);
    // Undoes the object and pick changes, which would otherwise carry into later cases; tapAndLift
    // resets the touch state itself.
    tvObj_Show(kViewA, 1.0f);
    reinterpret_cast<uint8_t*>(tvGui_Object(kA))[92] = 0;
    tvPick.everythingPickable = 0;
  }
  tvTouch = {};
}

}  // namespace
