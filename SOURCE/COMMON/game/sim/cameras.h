#pragma once
#include <cstdint>

#include "engine/maths.h"
#include "game/data/vecproj.h"

struct HandlerDecl;

// The golf camera (transform 2833, its lens 2835, the shake node 2834): the aiming view
// that puts ball and aim point on two screen anchors, framing a shot, the screen-to-world
// projections these use, and the camera shake. Pose computations move 2833 only while they
// evaluate and restore it: their result is their output and tvShotCamera.

// The game camera as FitViewsToCanvas left it, for anyone who projects through it.
struct GameCamera {
  int32_t node;           // 2833, or 31 in the alternate-camera mode
  int32_t lens;           // 2835 or 32
  float pixelDistance;    // camera distance at which one canvas pixel is one unit
  float canvasDistance;   // the canvas views' distance (D1)
  float centreX, centreY; // the camera axis on the screen: the canvas centre
};
GameCamera GameCamera_Get();
// The game camera's field of view in degrees (word 2 of the views' fit, 0 before a hole
// gives one); the fit applies a new value to the world views in the next step.
float GameCamera_FieldOfView();
void GameCamera_SetFieldOfView(float degrees);
// The camera code's screen margins are canvas units of a canvas whose short side is 1,920
// (a phone's screen laid out with x along its long side); a canvas with a shorter short
// side (a landscape screen's, 1920 x 1082) takes them in this proportion, so what they
// frame keeps its place on the screen. 1 for a short side of 1,920 or more.
float CanvasShortSideScale();

// Whose ball the cameras show; least form: the current player.
int32_t ShownPlayerIndex();
// The match's focus point (the terrain keeps its ground samples round it); until the shot
// states set one, the shown ball.
void SetMatchFocusPoint(float x, float y, float z);
void GetMatchFocusPoint(Vec3* out);

constexpr int32_t kShakeSlots = 16;
struct ShakeSlot {
  int32_t active;
  float duration;  // seconds, 0: no end
  float elapsed;
  float amplitude;  // degrees
  float frequency;  // cycles per second
};
struct ShotCameraState {
  float lowHeight, highHeight;  // pitch follows curve 46 between them
  ObjectTransform aimPose;      // rotation, scale, position of 2833
  ShakeSlot shakes[kShakeSlots];
  int32_t shakeCount;
};
static_assert(sizeof(ShotCameraState) == (2 + 9 + 5 * kShakeSlots + 1) * 4);
extern ShotCameraState tvShotCamera;
void ShotCamera_Reset();

constexpr int32_t kShotCameraNode = 2833, kShakeNode = 2834, kShotViewCurve = 46;
constexpr int32_t kAimAnchor1 = 37873, kAimAnchor2 = 37875;
constexpr float kAimPitch = 230.0f;

constexpr int32_t kGetAimViewHighHeightId = 361, kEvalShotViewCurveId = 362, kUpdateCameraShakeId = 364,
                  kTakeEntrySlot16Id = 365, kStopCameraShakeId = 366, kSetupAimCameraFixedId = 367,
                  kPlaceCameraOnAnchorsId = 368, kFrameCameraOnShotId = 370, kSetupAimCameraFramedId = 371,
                  kGetCameraAxisZId = 372, kSetupAimCameraId = 373, kClosestPointBetweenLinesId = 681,
                  kRayCirclePointXYId = 682, kScreenToGroundPointId = 733, kScreenToPlanePointId = 737;

// 2833's own pose (rotation, scale, position); zeros when it is no transform node.
ObjectTransform ShotCamera_Pose();
void ShotCamera_SetPose(const ObjectTransform& pose);
// The third row of 2833's world matrix: the axis it looks along.
void GetCameraAxisZ(Vec3* out);
// Pitch in degrees: 260 - 80 x curve 46 at the height's place between low and high.
float EvalShotViewCurve(float height);
float GetAimViewHighHeight();
// The aiming view: ball and aim point on the anchors 37873 and 37875 (the two are moved
// apart to 2 when closer), stored in tvShotCamera with its height range.
void SetupAimCamera();
void SetupAimCameraFramed();
// The same with fixed anchors and the points as they are (framing tee and pin).
void SetupAimCameraFixed();
// A pose of 2833 at the pitch whose ground under anchor 1 is the ball and under anchor 2
// the target's direction at its distance.
void PlaceCameraOnAnchors(ObjectTransform* out, Vec3 anchor1, Vec3 anchor2, Vec3 ball, Vec3 target, float pitch);
// A pose of 2833 at the pitch that shows the ball at screen point 1 and the target at 2.
void FrameCameraOnShot(ObjectTransform* out, Vec3 screen1, Vec3 screen2, Vec3 ball, Vec3 target, float pitch);
// The point of the ground plane at the ball's height under a screen point.
void ScreenToGroundPoint(Vec3* out, float sx, float sy, float sz);
void ScreenToPlanePoint(Vec3* out, float sx, float sy, float sz, Vec3 planePoint, Vec3 normal);
// The point of the line from a through b at horizontal distance radius from the centre.
void RayCirclePointXY(Vec3* out, Vec3 a, Vec3 b, Vec3 centre, float radius);
// Midpoint of the shortest segment between line p0 p1 and line q0 q1.
void ClosestPointBetweenLines(Vec3* out, Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1);
// Starts a shake; returns its slot (the longest-running one when all 16 run).
int32_t TakeEntrySlot16(float duration, float amplitude, float frequency, float startElapsed);
void UpdateCameraShake();
void StopCameraShake(int32_t slot);

const HandlerDecl* Cameras_Decls(int32_t* count);
