// Gestures on the course while a player aims: which gesture a touch starts (2155), the
// camera at rest (2156), and the gestures themselves: the ball (2175) or the aim point
// (2176) following the finger, a one-finger pan (2177) and two-finger framing (2178).
#include "game/match/gestures.h"

#include "game/data/aim.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/scriptfns.h"
#include "game/match/matchdecls.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/sim/aimvisuals.h"
#include "game/sim/cameras.h"
#include "game/sim/contacts.h"
#include "game/sim/defaultclub.h"
#include "game/sim/ground.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "game/match/netphase.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "render/pick.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {
namespace gst {
using namespace matchid;

constexpr int32_t kBallArea = 2968, kAimArea = 2884;
constexpr int32_t kBallMarker = 2959, kBallRing = 2889, kAimMarker = 2877, kViewHint = 2966;
constexpr int32_t kMatchButtonRoot = 3106, kMenuButtonRoot = 7369;
constexpr int32_t kGreenSurface = 5;
constexpr float kCameraBand = 800.0f, kCameraClearance = 0.5f;
constexpr int32_t kFramingPasses = 10;

// Camera modes of the replay record.
constexpr int32_t kModeIdle = 3, kModeAimDrag = 6, kModeCameraDrag = 7;

// Block words.
constexpr int32_t kInputCameraAllowed = 10;                 // 2155: the last camera-drag test
constexpr int32_t kDragOffset = 10;                         // 2175, 2176: marker minus finger (10-12)
constexpr int32_t kPanCamPos = 10, kPanCamRot = 13, kPanAnchor = 16, kPanOffset = 19, kPanRayZ = 22,
                  kPanDrag = 39, kPanWords = 42;            // 2177
constexpr int32_t kPinchGround1 = 10, kPinchGround2 = 13, kPinchHeight = 16, kPinchWords = 17;  // 2178

// The blocks hold 32-bit integer words, so floats are kept there by bit pattern: 1.0f is stored as
// 0x3F800000. Read such a word through here, since a plain conversion would give a different
// number.
float Get(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
void Put(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }
Vec3 GetVec(const int32_t* w, int32_t word) { return {Get(w, word), Get(w, word + 1), Get(w, word + 2)}; }
void PutVec(int32_t* w, int32_t word, Vec3 v) { Put(w, word, v.x), Put(w, word + 1, v.y), Put(w, word + 2, v.z); }

bool Replaying() { return tvMatchNetValues.localStatus == 106.0f; }

// The first 10 words of a block are read as its StateRecord, and a state's own words start at 10.
// A state whose block can't be had counts as inactive.
bool StateActive(int32_t id) {
  const int32_t* w = tvHandler_StateAtLeast(id, 10);
  return w && reinterpret_cast<const StateRecord*>(w)->active != 0;
}

// A touch area the finger is pressing this frame (the pick's word).
bool AreaPressed(int32_t id) {
  // The type is tested first because the pressed field belongs to touch objects alone.
  const GuiObject* o = tvGui_Object(id);
  return o && o->type == kObjTouch && tvObj_Field<int32_t>(o, touchfield::kPressed) != 0;
}


// Depth is kept along with x and y, because the drag offsets are taken in all three components and
// handed back to Unproject.
Vec3 ScreenOf(int32_t object) {
  Vec3 world{}, screen{};
  tvObj_GetWorldPos(&world, object);
  ProjectWorldToScreen(&screen, world.x, world.y, world.z);
  return screen;
}

Vec3 Unproject(Vec3 screen) {
  Vec3 out{};
  UnprojectScreenToWorld(&out, screen.x, screen.y, screen.z, 0);
  return out;
}

void SetAimHudTo(int32_t state) { tvState_SwitchNow(aimhud::kStateId, state); }


// ---- 2155 ----

// One-finger pans: not while a button tree or another touch area (the swing area) holds the
// touch, a pop-up is on its way or the ball lies on the green.
bool CameraDragAllowed() {
  if (tvPick.hit != 0) return false;
  for (int32_t root : {kMatchButtonRoot, kMenuButtonRoot})
    if (const int32_t* b = tvButton_Words(root); b && (b[kBtnTreeHits] != 0 || b[kBtnTreeArmed] != 0)) return false;
  if (const int32_t* h = tvHandler_StateAtLeast(kPopupContainerStateId, kHostReadyLevel + 1); h && h[kHostReadyLevel] != 0)
    return false;
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  return !p || p->lieSurface != static_cast<float>(kGreenSurface);
}

// A gesture already running keeps the touch: it is not started again.
bool GestureRunning(int32_t self) {
  // The gestures are switched in as children of the aim-input state, so its current child tells
  // whether one runs. A missing block reads as child 0, which matches no gesture.
  const int32_t* w = tvHandler_StateAtLeast(self, 10);
  const int32_t current = w ? reinterpret_cast<const StateRecord*>(w)->current : 0;
  return current == kDragBall || current == kDragAimPoint || current == kDragCamera || current == kPinchCamera;
}

// Starts gestures from one of two sources: the recorded camera mode in a replay, the touch
// otherwise. With local status 104 neither applies, and just the fade below is set.
void AimInputUpdate(int32_t id, int32_t* w) {
  if (Replaying()) {
    const int32_t mode = tvReplay.recordedCameraMode;
    // The recorded mode stays the same over many frames, so the active tests keep a running
    // gesture from being entered again. An aim drag also waits until the camera return is over.
    if (mode == kModeAimDrag && !StateActive(kDragAimPoint) && !StateActive(kCameraReturn)) {
      tvState_SwitchNow(id, kDragAimPoint);
    } else if (mode == kModeCameraDrag && !StateActive(kDragCamera)) {
      tvState_SwitchNow(id, kDragCamera);
    }
    tvObj_Show(kViewHint, 0.0f);
  } else if (tvMatchNetValues.localStatus != 104.0f) {
    tvObj_Show(kViewHint, tvMatchHud.help != 0 || tvMatch.clockOff == 1 ? 1.0f : 0.0f);
    // A gesture starts with the touch: a finger that slides in from the swing area or a
    // control mid-way starts none.
    const TouchReading t = Touch_Read();
    if (t.count > 0 && t.prevCount == 0 && !GestureRunning(id)) {
      // The ball area is asked before the aim area, so it wins where both are pressed. A camera
      // pan is the fallback when neither is.
      if (AreaPressed(kBallArea)) {
        tvState_SwitchNow(id, kDragBall);
      } else if (AreaPressed(kAimArea)) {
        tvState_SwitchNow(id, kDragAimPoint);
      } else {
        // The test's result is kept in the block even when the tutorial stage then holds the pan
        // back: a pan needs both the test and stage -1.
        w[kInputCameraAllowed] = CameraDragAllowed() ? 1 : 0;
        if (w[kInputCameraAllowed] != 0 && tvMatch.tutorialStage == -1) tvState_SwitchNow(id, kDragCamera);
      }
    }
  }
  tvMatchHud.fade = 1.0f;
}

void StateAimInput(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kInputCameraAllowed + 1);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    MatchSetWord(hud::kPuttingGuide, hud::kGuideOpenWord, 1);
    MatchSetWord(hud::kPuttingGuide, hud::kGuideWarningWord, 1);
    // On entry a preview shot is launched at the current aim point.
    const float* aim = tvAimTarget.geometry.point;
    LaunchShot(aim[0], aim[1], aim[2], kShotPreview);
  } else if (HandlerPhase == kPhaseUpdate) {
    AimInputUpdate(id, w);
  }
  tvState_RunChildren(id);
}

// ---- 2156 ----

void StateCameraIdle(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  // Left alone during a replay; in live play the idle mode replaces the drag mode that the last
  // gesture put in the record.
  if (HandlerPhase == kPhaseEnter && !Replaying()) tvReplay.cameraMode = kModeIdle;
  tvState_RunChildren(id);
}

// ---- 2175 ----

void DragBallUpdate(int32_t* w) {
  // Moves the ball to the ground under the finger, or closes the gesture when the touch has ended
  // or there is no player record. Closing refreshes the distance text and the aim camera before
  // control goes back to the idle camera.
  const TouchReading t = Touch_Read();
  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!t.dragActive || !p) {
    UpdateAimDistanceText();
    SetupAimCamera();
    tvState_SwitchNow(kAimInput, kCameraIdle);
    SetAimHudTo(kAimClampToRange);
    return;
  }
  const Vec3 offset = GetVec(w, kDragOffset);
  // Adding the offset keeps the marker from jumping to the fingertip. With the marker at x 420 and
  // the finger at 400 the offset is 20, so a finger moved to 450 projects from 470.
  const Vec3 ground = Unproject({t.gesture.x + offset.x, t.gesture.y + offset.y, t.gesture.z + offset.z});
  // Dropped with the ball's height: the query also gives the new spot's lie.
  float at[3];
  DropPointToGround(at, ground.x, ground.y, ground.z, MatchFinite(tvShotPhysics.ballRadius));
  for (int32_t k = 0; k < 3; ++k) p->position[k] = at[k];
  // Has to follow the drop above, which is what brings the lie up to date. CameraDragAllowed later
  // reads this value to refuse pans on the green.
  p->lieSurface = static_cast<float>(GetBallLieSurface());
  tvObj_SetPosition(kBallMarker, at[0], at[1], at[2]);
  // The ring is placed by the marker's world position, read back after the marker has moved.
  Vec3 marker{};
  tvObj_GetWorldPos(&marker, kBallMarker);
  tvObj_SetPosition(kBallRing, marker.x, marker.y, marker.z);
  // Object ids of 0 or less mean there is nothing to move.
  for (int32_t object : {p->ballObject, p->shadowObject})
    if (object > 0) tvObj_SetPosition(object, at[0], at[1], at[2]);
  UpdateAimDecal(tvMatch.currentPlayer);
  // Comes last, once the record holds the new position and lie.
  SelectDefaultClub();
}

void StateDragBall(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kDragOffset + 3);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    // The offset is taken once, on entry, and holds for the whole drag. In a replay the update
    // phase moves nothing and just runs the children.
    const Vec3 s = ScreenOf(kBallMarker), g = Touch_Read().gesture;
    PutVec(w, kDragOffset, {s.x - g.x, s.y - g.y, s.z - g.z});
  } else if (HandlerPhase == kPhaseUpdate && !Replaying()) {
    DragBallUpdate(w);
    return;
  }
  tvState_RunChildren(id);
}

// ---- 2176 ----

void DragAimUpdate(int32_t* w) {
  // A replay moves nothing here: it waits for the recorded mode to leave the aim drag and then
  // returns to the idle camera.
  if (Replaying()) {
    if (tvReplay.recordedCameraMode != kModeAimDrag) tvState_SwitchNow(kAimInput, kCameraIdle);
    return;
  }
  const TouchReading t = Touch_Read();
  // A second finger turns the aim drag into a camera drag, which handles pinch and twist. The HUD
  // is sent back to clamping on this way out as well as on release.
  if (t.count >= 2) {
    tvState_SwitchNow(kAimInput, kDragCamera);
    SetAimHudTo(kAimClampToRange);
    return;
  }
  if (!t.dragActive) {
    tvState_SwitchNow(kAimInput, kCameraIdle);
    SetAimHudTo(kAimClampToRange);
    return;
  }
  const Vec3 offset = GetVec(w, kDragOffset);
  const Vec3 ground = Unproject({t.gesture.x + offset.x, t.gesture.y + offset.y, t.gesture.z + offset.z});
  // The reticle is skipped when the HUD's block is missing, but the aim point is still written to
  // the replay record.
  if (int32_t* hud = tvHandler_StateAtLeast(aimhud::kStateId, aimhud::kWords)) PutVec(hud, aimhud::kReticle, ground);
  tvReplay.aimPoint[0] = ground.x, tvReplay.aimPoint[1] = ground.y, tvReplay.aimPoint[2] = ground.z;
  tvReplay.cameraMode = kModeAimDrag;
}

void StateDragAimPoint(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kDragOffset + 3);
  if (!w || HandlerPhase == kPhaseCreate) return;
  // Entry and exit are a pair: tag 2 goes back to 1, and the markers' hold word is raised by one
  // and lowered by one. Being a counter, it must stay balanced, so a change to one side needs the
  // same change on the other.
  if (HandlerPhase == kPhaseEnter) {
    StoreMatchStateTag(2);
    MatchSetWord(hud::kPuttingGuide, hud::kGuideWarningWord, 1);
    // No shot-physics word 40 = 1.5 here: our ShotPhysics has no such word and nothing reads one.
    MatchAddWord(hud::kPlayerMarkers, hud::kMarkersHoldWord, 1);
    const Vec3 s = ScreenOf(kAimMarker), g = Touch_Read().gesture;
    PutVec(w, kDragOffset, {s.x - g.x, s.y - g.y, s.z - g.z});
    if (!Replaying()) SetAimHudTo(kAimClubSwitch);
    // The guide is built only when the ball panel's value is 0.
    MatchSetWord(hud::kPuttingGuide, hud::kGuideBuildWord, tvMatchHud.ballPanelValue == 0 ? 1 : 0);
  } else if (HandlerPhase == kPhaseUpdate) {
    DragAimUpdate(w);
    return;
  }
  // The children close before this state undoes its own work.
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseExit) {
    StoreMatchStateTag(1);
    if (int32_t* d = tvHandler_StateAtLeast(hud::kPlayerMarkers, hud::kMarkersDelayWord + 1))
      Put(d, hud::kMarkersDelayWord, 1.5f);
    MatchAddWord(hud::kPlayerMarkers, hud::kMarkersHoldWord, -1);
  }
}

// ---- 2177 ----

// The ground under the gesture point and the camera as it stands: the pan's anchor.
void TakePanAnchor(int32_t* w, const TouchReading& t) {
  // Must come before the ray is read, because the ray's z is taken from the block of the
  // unprojection just made.
  const Vec3 anchor = Unproject(t.gesture);
  const int32_t* ray = tvHandler_StateAtLeast(kUnprojectScreenToWorldId, 5);
  // A missing block stores 0, which fails the below-zero test in DragCameraLive, so the pan then
  // leaves the camera where it is.
  Put(w, kPanRayZ, ray ? MatchFinite(Get(ray, 4)) : 0.0f);
  const ObjectTransform cam = ShotCamera_Pose();
  const Vec3 pos{cam.position[0], cam.position[1], cam.position[2]};
  PutVec(w, kPanCamPos, pos);
  PutVec(w, kPanCamRot, {cam.rotation[0], cam.rotation[1], cam.rotation[2]});
  PutVec(w, kPanAnchor, anchor);
  PutVec(w, kPanOffset, {pos.x - anchor.x, pos.y - anchor.y, pos.z - anchor.z});
}

// Works in two steps from the stored anchor, not from the last frame, so errors don't add up:
// first zoom about the anchor, then shift and turn the camera so that the anchor comes back under
// the finger.
void DragCameraLive(int32_t* w) {
  const TouchReading t = Touch_Read();
  if (t.count == 0) {
    tvState_SwitchNow(kAimInput, kCameraIdle);
    return;
  }
  // The gesture point can jump when a finger lands or lifts. Taking a new anchor on that frame
  // keeps the jump from being read as a drag.
  if (t.count != t.prevCount) TakePanAnchor(w, t);
  // A ray that meets no ground below the horizon gives no anchor to pan about.
  if (!(Get(w, kPanRayZ) < 0.0f)) return;
  const PanPose pose = PanCameraPose(GetVec(w, kPanAnchor), GetVec(w, kPanOffset), GetVec(w, kPanCamRot), t.pinch,
                                     AimViewHeight());
  ObjectTransform cam = ShotCamera_Pose();
  cam.position[0] = pose.position.x, cam.position[1] = pose.position.y, cam.position[2] = pose.position.z;
  cam.rotation[0] = pose.rotation.x, cam.rotation[1] = pose.rotation.y, cam.rotation[2] = pose.rotation.z;
  // The zoomed pose is set before the plane query below, so that the query measures the finger's
  // drag with that camera and not with last frame's.
  ShotCamera_SetPose(cam);
  // The ground now under the finger, on the anchor's level: how far the finger dragged it.
  const Vec3 anchor = GetVec(w, kPanAnchor);
  Vec3 q{};
  ScreenToPlanePoint(&q, t.gesture.x, t.gesture.y, t.gesture.z, anchor, {0.0f, 0.0f, 1.0f});
  const Vec3 drag{q.x - anchor.x, q.y - anchor.y, q.z - anchor.z};
  PutVec(w, kPanDrag, drag);
  Vec3 turned{};
  // The camera moves against the drag: if the ground under the finger lies 3 units to the +x side
  // of the anchor and there is no twist, the camera goes 3 units to -x. The drag is turned by the
  // twist because the heading below turns by it too.
  RotateXYDeg(&turned, drag.x, drag.y, drag.z, t.twist);
  Vec3 lifted{};
  SampleGroundHeight(&lifted, cam.position[0] - turned.x, cam.position[1] - turned.y, cam.position[2] - turned.z,
                     kCameraClearance);
  cam.position[0] = lifted.x, cam.position[1] = lifted.y, cam.position[2] = lifted.z;
  // Twist is added to the heading stored with the anchor, not to the current one, which would add
  // it again each frame.
  cam.rotation[2] = Get(w, kPanCamRot + 2) + t.twist;
  ShotCamera_SetPose(cam);
  ReplayRecord& r = tvReplay;
  // Words 0-2 take the position and 3-5 the rotation, the same layout that StateDragCamera reads
  // from the recorded pose.
  for (int32_t k = 0; k < 3; ++k) r.cameraPose[k] = cam.position[k], r.cameraPose[3 + k] = cam.rotation[k];
  r.cameraMode = kModeCameraDrag;
}

void StateDragCamera(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPanWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    TakePanAnchor(w, Touch_Read());
  } else if (HandlerPhase == kPhaseUpdate) {
    if (!Replaying()) {
      DragCameraLive(w);
      return;
    }
    if (tvReplay.recordedCameraMode != kModeCameraDrag) {
      tvState_SwitchNow(kAimInput, kCameraIdle);
      return;
    }
    const float* p = tvReplay.recordedPose;
    ObjectTransform cam = ShotCamera_Pose();
    // Recorded numbers pass through MatchFinite before they reach the camera.
    for (int32_t k = 0; k < 3; ++k) cam.position[k] = MatchFinite(p[k]), cam.rotation[k] = MatchFinite(p[3 + k]);
    ShotCamera_SetPose(cam);
  }
  tvState_RunChildren(id);
}

// ---- 2178 ----

void PinchLive(int32_t* w) {
  // Keeps two ground points under two fingers. The points and the camera height are taken when the
  // finger count changes, and the framing is solved from them on each later frame.
  const TouchReading t = Touch_Read();
  if (t.count == 0) {
    tvState_SwitchNow(kAimInput, kCameraIdle);
    return;
  }
  if (t.count != t.prevCount) {
    PutVec(w, kPinchGround1, Unproject({t.first.x, t.first.y, 0.0f}));
    PutVec(w, kPinchGround2, Unproject({t.second.x, t.second.y, 0.0f}));
    Put(w, kPinchHeight, ShotCamera_Pose().position[2]);
  }
  // One remaining finger leaves the camera still, though the points above were taken again for the
  // new count.
  if (t.count < 2) return;
  const Vec3 s1{t.first.x, t.first.y, 0.0f}, s2{t.second.x, t.second.y, 0.0f};
  const Vec3 g1 = GetVec(w, kPinchGround1), g2 = GetVec(w, kPinchGround2);
  ObjectTransform pose{};
  // The first pitch comes from an estimated height: a stored height of 40 and a pinch of 2 give
  // 20. Touch_Read keeps the pinch above 0, so the division holds.
  FrameCameraOnShot(&pose, s1, s2, g1, g2, EvalShotViewCurve(Get(w, kPinchHeight) / t.pinch));
  ShotCamera_SetPose(pose);
  // The pitch follows the height the framing reached: settle it over a few passes.
  for (int32_t k = 0; k < kFramingPasses; ++k) {
    // Each pass takes its pitch from the height the pass before it reached.
    FrameCameraOnShot(&pose, s1, s2, g1, g2, EvalShotViewCurve(pose.position[2]));
    ShotCamera_SetPose(pose);
  }
}

void StatePinchCamera(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPinchWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    // Gives the height a value from the start; PinchLive replaces it when the finger count
    // changes.
    Put(w, kPinchHeight, ShotCamera_Pose().position[2]);
  } else if (HandlerPhase == kPhaseUpdate && !Replaying()) {
    PinchLive(w);
    return;
  }
  tvState_RunChildren(id);
}
}  // namespace gst
}  // namespace

// Turns the touch tracker's block into one reading for the gestures. Without the block the default
// reading is returned; negative counts become 0, and floats are made finite as they are read.
TouchReading Touch_Read() {
  TouchReading r{};
  const int32_t* w = tvHandler_StateAtLeast(kTouchTrackerId, kTouchTrackerWords);
  if (!w) return r;
  auto f = [w](int32_t word) { return MatchFinite(gst::Get(w, word)); };
  r.count = w[kTrkDownCount] > 0 ? w[kTrkDownCount] : 0;
  r.prevCount = w[kTrkPrevDownCount] > 0 ? w[kTrkPrevDownCount] : 0;
  // The tracker's canvas points as the camera code's screen points; they carry no depth of
  // their own: the projections take the ground.
  CanvasToScreenPoint(&r.first, f(kTrkSlotNow), f(kTrkSlotNow + 1));
  // A slot is three words: x, y and the held flag. The second finger's slot therefore starts at
  // word 3.
  r.firstHeld = f(kTrkSlotNow + 2) != 0.0f;
  CanvasToScreenPoint(&r.second, f(kTrkSlotNow + 3), f(kTrkSlotNow + 4));
  CanvasToScreenPoint(&r.gesture, f(kTrkCentreX), f(kTrkCentreY));
  const float pinch = f(kTrkPinch);
  // The camera code divides by the pinch, so zero or less becomes 1, which means no zoom.
  r.pinch = pinch > 0.0f ? pinch : 1.0f;
  r.twist = f(kTrkTwist);
  r.dragActive = r.count > 0;
  return r;
}

// Scales the camera's distance from the anchor by 1 / pinch. With the anchor at z 10 and an offset
// of 20, a pinch of 2 gives 10 + 20 / 2 = 20, so the camera comes closer; a pinch of 0.5 gives 50.
PanPose PanCameraPose(Vec3 anchor, Vec3 offset, Vec3 anchorRotation, float pinch, float aimHeight) {
  const float s = std::isfinite(pinch) && pinch > 0.0f ? pinch : 1.0f;
  PanPose p{};
  p.position = {anchor.x + offset.x / s, anchor.y + offset.y / s, anchor.z + offset.z / s};
  // Height is held between aimHeight and 800 above it. The clamp comes before the pitch is looked
  // up, so the pitch fits the height really used; x and y are not scaled back with it.
  p.position.z = tvCalc_Clamp(p.position.z, aimHeight, aimHeight + gst::kCameraBand);
  p.rotation = {EvalShotViewCurve(p.position.z), anchorRotation.y, anchorRotation.z};
  return p;
}

// Block sizes are given in bytes, four for each word, and match the word counts the handlers ask
// for: the pan's 42 words make 168 bytes. A handler that gets no block returns at once, so a new
// block word has to be counted in both places.
void GestureStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(matchid::kAimInput, gst::StateAimInput, (gst::kInputCameraAllowed + 1) * 4));
  out.push_back(tvHandler_Decl(matchid::kCameraIdle, gst::StateCameraIdle, 10 * 4));
  out.push_back(tvHandler_Decl(matchid::kDragBall, gst::StateDragBall, (gst::kDragOffset + 3) * 4));
  out.push_back(tvHandler_Decl(matchid::kDragAimPoint, gst::StateDragAimPoint, (gst::kDragOffset + 3) * 4));
  out.push_back(tvHandler_Decl(matchid::kDragCamera, gst::StateDragCamera, gst::kPanWords * 4));
  out.push_back(tvHandler_Decl(matchid::kPinchCamera, gst::StatePinchCamera, gst::kPinchWords * 4));
}
