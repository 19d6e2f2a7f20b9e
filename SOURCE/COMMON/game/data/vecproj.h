#pragma once
#include <cstdint>

#include "engine/maths.h"

struct HandlerDecl;

// Vectors, angle triples, projection of world points onto the screen and back through
// the game camera, world transforms of GUI objects and a few lens formulas. Angles are
// degrees unless called turns; z is up. Screen points are canvas pixels of the 3D views:
// x along the canvas height, y along the canvas width, the camera axis at their middle.

// The result of tvCalc_AxesToEuler on an object's matrix: Euler angles x, y, z in
// degrees, scale x, y, z, position x, y, z. Also the pose layout of the cameras.
struct ObjectTransform {
  float rotation[3];
  float scale[3];
  float position[3];
};
static_assert(sizeof(ObjectTransform) == 9 * 4);

constexpr int32_t kLerpVec3Id = 676, kWrapVec3ToRangeId = 677, kGetAngleDeltaVec3Id = 678,
                  kComputeUprightAnglesId = 679, kSampleGroundHeightId = 731, kScreenToCameraPlaneId = 732,
                  kUnprojectScreenToWorldId = 734, kProjectWorldToScreenId = 735, kProjectWorldToScreenCamId = 738,
                  kAverageGroundHeightAroundId = 739, kLensExtentsFromFovId = 740,
                  kPlaceLightFromModelNodeId = 741, kGetObjectWorldTransformId = 743,
                  kWorldPointToObjectSpaceId = 744, kGetObjectWorldPositionId = 745, kSumAncestorOffsetsId = 746,
                  kGetObjectTransformRelativeToId = 747, kRotatePointAboutAxisId = 752,
                  kRotateImageTexCoordsId = 753, kSineOscillatorId = 754, kMidpointBetweenLinesId = 755,
                  kCameraDistanceForWidthId = 756, kHalfSizeOverValueId = 757, kFovForSizeAtDistanceId = 758,
                  kUpdateDebugFreeCameraId = 771;

// out = a + (b - a) x t per component.
void LerpVec3(Vec3* out, float t, Vec3 a, Vec3 b);
// Each component wrapped into [lo, hi).
void WrapVec3ToRange(Vec3* out, Vec3 v, float lo, float hi);
// The angles equal to b (modulo 360) nearest to a wrapped into [0, 360): for smooth turning.
void GetAngleDeltaVec3(Vec3* out, Vec3 a, Vec3 b);
// (pitch, roll, yaw) that keep the object's frame upright; returns the roll.
float ComputeUprightAngles(Vec3* out, float pitch, float yaw, int32_t object);
// The point raised to clearance above the course under it (unchanged without a hit).
void SampleGroundHeight(Vec3* out, float x, float y, float z, float clearance);
// The screen point on the camera plane at the pixel distance, through the object's matrix;
// also kept in the block (words 0-2).
void ScreenToCameraPlane(Vec3* out, float sx, float sy, int32_t object);
// Where the view ray through the screen point meets the course; without a hit the nearest
// course edge (edge flag) or the ground plane at the ball. Block: ray words 2-4, hit word 5.
void UnprojectScreenToWorld(Vec3* out, float sx, float sy, float groundHeight, int32_t edgeFlag);
// The screen point of a world point through the game camera (z 0); also in the block.
// Points behind the camera project mirrored; a point in the camera plane gives the centre.
void ProjectWorldToScreen(Vec3* out, float x, float y, float z);
// The same through the given camera object's frame at the canvas distance.
void ProjectWorldToScreenCam(Vec3* out, float x, float y, float z, int32_t camera);
// Canvas points (the touch tracker's fingers, the touch areas' picks, what the player sees)
// against the screen points above: the canvas point's pick ray through the world view
// (the view the world set-up runs) is the screen point's ray through the game camera. The
// map depends only on the views' extents, not on where the camera stands. Until the world
// view is set up the point passes unchanged. z is 0.
void CanvasToScreenPoint(Vec3* out, float x, float y);
// The inverse: where on the canvas a screen point (ProjectWorldToScreen's) is seen.
void ScreenToCanvasPoint(Vec3* out, float sx, float sy);
// (x, y, mean ground height of (rings - 1) x n + 1 points round the point).
void AverageGroundHeightAround(Vec3* out, float x, float y, float z, int32_t n, int32_t rings);
// (horizontal half extent, vertical half extent, projection distance) of a field of view
// taken across the width, or across the height with the vertical flag.
void LensExtentsFromFov(Vec3* out, float fov, int32_t vertical);
// A light node of a model: keyed value 2 the intensity in percent, 3-5 red, green and blue
// in 0..1 (scaled by 255, clamped, rounded half up; a value that is not finite reads 0).
// All of them 0, or no such node: white at intensity 0; no node: at the origin, unturned.
struct ModelNodeLight {
  uint32_t colour;  // 0xAARRGGBB
  float intensity;
  ObjectTransform at;  // from the node's world matrix
};
void ReadModelNodeLight(ModelNodeLight* out, int32_t model, const char* name);
// Colour, flag and intensity of the light object from the model node's keyed values; the
// placement object takes the node's position and angles (x + 90).
void PlaceLightFromModelNode(int32_t placement, int32_t light, int32_t model, const char* name, int32_t flag);
// The world matrix of a transform node (type 2), the frame's of any other object; all
// zeros for an id that is no object.
void GetObjectWorldTransform(ObjectTransform* out, int32_t object);
void GetObjectWorldPosition(Vec3* out, int32_t object);
// out = position + (point - world position) / world scale (rotation ignored).
void WorldPointToObjectSpace(Vec3* out, int32_t object, Vec3 point);
// The positions of the transform nodes from the object up to (not including) stop.
void SumAncestorOffsets(Vec3* out, int32_t object, int32_t stop);
// The object's matrix times the inverse of the reference's world matrix. Only a transform
// node has a world matrix to invert: any other reference, or a singular one, gives zeros.
void GetObjectTransformRelativeTo(ObjectTransform* out, int32_t object, int32_t reference);
// (p, q, r) turned by turns about axis 0 (x), 1 (y) or 2 (z); zeros for another axis.
void RotatePointAboutAxis(Vec3* out, float p, float q, float r, float turns, int32_t axis);
// The image's eight corner texture coordinates turned about the centre.
void RotateImageTexCoords(int32_t object, float turns);
float SineOscillator(float time, float rate, float amplitude, float phase, float centre);
// Midpoint of the shortest segment between P0 + s u and P1 + t w (unit u, w).
void MidpointBetweenLines(Vec3* out, Vec3 p0, Vec3 u, Vec3 p1, Vec3 w);
float CameraDistanceForWidth(float fov, float width);
float HalfSizeOverValue(float value, float size);
float FovForSizeAtDistance(float distance, float size);
// The debug free camera (pivot 30, camera 31) from drags and zoom.
void UpdateDebugFreeCamera();

// The helpers' handler ids with their blocks, for the game's catalogue.
const HandlerDecl* VecProj_Decls(int32_t* count);
