#pragma once
#include <cstdint>

// Touch-area pick tests: the view's pick ray through the touch point, brought into the
// area's frame and met with its shape, then clipped by its clip object. Main thread only.

// Touch area fields beyond the rectangle (+68..+85, as image elements).
namespace touchfield {
constexpr uint32_t kTouched = 56, kPressed = 60;  // outputs, 1 while touched / pressed
constexpr uint32_t kDepth = 88;                   // float: box and sphere depth
constexpr uint32_t kDisable0 = 92, kDisable1 = 93, kInverted = 94, kShape = 95;
}  // namespace touchfield

enum : uint8_t { kPickRect = 0, kPickDisc = 1, kPickSphere = 2, kPickBox = 3 };

struct PickState {
  float x, y;             // touch point on the canvas
  float down;             // the touch is down
  int32_t hit;            // hit object, 0 none
  float u, v;             // where a rectangle was hit, 0..1
  int32_t touchOnNothing;
  int32_t ignoreClipping, everythingPickable, suspended;
};
extern PickState tvPick;

int32_t tvPick_TestArea(float x, float y, int32_t id, int32_t view, float* u, float* v);
// Where canvas point (x, y) meets a touch area's plane, in the area's frame and from the
// centre of its rectangle, inside the area or not: a drag that leaves the area keeps its
// place. 0 without a ray or when it runs along the plane.
int32_t tvPick_AreaPoint(float x, float y, int32_t id, int32_t view, float* px, float* py);
// The canvas point at the middle of a touch area's rectangle, placed by its alignment (x,
// y may be a corner) in its frame node's space, for a scripted tap where a finger would
// land. 0 for anything but a touch area or a point that is not finite.
int32_t tvPick_AreaMiddle(int32_t id, float* x, float* y);
// The same for the part of the rectangle that lies on the canvas: where a finger lands on an
// area that is partly off screen. 0 also when no part of it is on the canvas.
int32_t tvPick_AreaMiddleOnCanvas(int32_t id, float* x, float* y);
// The headless runs' finger: a touch at the middle of a drawn area's part on the canvas, lifted holdFrames
// frames later, as a player taps. Step() once a frame lifts a touch that has been held.
class tvPick_RunFinger {
 public:
  explicit tvPick_RunFinger(int32_t holdFrames) : hold_(holdFrames) {}
  // False while a touch is down or for what is not a touch area.
  bool Tap(int32_t area);
  void Step();
  bool Down() const { return held_ > 0; }

 private:
  void Record(int32_t phase) const;
  float x_ = 0, y_ = 0;
  int32_t held_ = 0;  // frames the touch has been down, 0 none
  int32_t hold_;
};
// The view that picks the object: the first enabled one from the top whose roots hold it;
// -1 none.
int32_t tvPick_ViewOf(int32_t id);
int32_t tvPick_TestAreaClipped(float x, float y, int32_t id, int32_t view, float* u, float* v);
void tvPick_PickSubtree(int32_t view, int32_t id);
void tvPick_FrameUpdate();
// Frame updates run since the start (tests: quiet frames run none).
int64_t tvPick_WalkCount();
// The frame step's touch hit test: the frame update at the current touch, while a finger
// is down, in the frames its touch begins and ends, and when the point moved or the tree
// was rebuilt; otherwise the last result stands (and its area is marked touched again).
void tvTouch_HitTest();

// Touch tests against touch areas (type 5); x and y are touch coordinates.
float tvObj_HitTest(float x, float y, int32_t id, int32_t view);
// Touch areas of the subtree (id included) that the point hits, summed into tvObjQuery.hitCount.
float tvObj_HitTestTree(float x, float y, int32_t id, int32_t view);
constexpr int32_t kTouchOffHandlerId = 840;
// Handler of object 840, called directly: 1 when a touch is down and hits no touch area
// of id's subtree in the GUI view, else 0.
int32_t IsTouchOffObject(int32_t id);
