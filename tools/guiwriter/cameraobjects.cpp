// The objects of the golf camera, the world snapshot, the item preview and the fade in
// the sample GUI: the aim anchors, the pitch curve, the snapshot picture's holder and
// quad, the preview holder with its camera, the fade overlay.
#include "guiwriter/guiwriter.h"

namespace guiwriter {

namespace {
struct CamShape {
  int32_t id, parent;
  uint8_t type;
  bool visible;
};
constexpr uint8_t kCamTransform = 2, kCamImage = 3, kCamText = 4, kCamCamera = 12, kCamCurve = 13;
using namespace cameraobjects;
constexpr CamShape kCamShapes[] = {
    {kPitchCurve, 0, kCamCurve, true},
    {kPin, 2624, kCamTransform, true},  // under the world view root, beside the hole
    {kSnapHolder, 0, kCamTransform, false},
    {kSnapCarrier, kSnapHolder, kCamTransform, true},
    {kSnapImage, kSnapCarrier, kCamImage, true},
    {kShake, kShotCamera, kCamTransform, true},
    {2836, kShotCamera, 1, true},
    {kSnapCamera, kShotCamera, kCamCamera, true},
    {kFade, 0, kCamImage, false},
    {kAnchor1, 0, kCamTransform, true},
    {kAnchor2, 0, kCamTransform, true},
    {kQuad, 0, kCamTransform, false},
    {kQuadCentre, kQuad, kCamTransform, true},
    {kQuadImage, kQuadCentre, kCamImage, true},
    {kPreviewHolder, 0, kCamTransform, false},
    {38134, kPreviewHolder, 1, true},
    // The frame takes the look of the panel it frames: a caption text (its box words 32, 33).
    {kPreviewFrame, kPreviewHolder, kCamText, true},
    {kPreviewCameraNode, kPreviewHolder, kCamTransform, true},
    {kPreviewCamera, kPreviewCameraNode, kCamCamera, true},
};
}  // namespace

bool CameraObjectShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  for (const CamShape& s : kCamShapes)
    if (s.id == id) {
      *parent = s.parent;
      *type = s.type;
      *scriptClass = 0;
      *visible = s.visible;
      return true;
    }
  return false;
}

void AddCameraObjectLooks(Definition& d) {
  // Pitch 260 - 80 x curve: a straight rise reaches the aiming pitch 230 at 0.375.
  d.SetSampledCurve(kPitchCurve, {0.0f, 1.0f});
  // The camera's heading turns last (rotation order x, y, z): its z angle is a heading on
  // the ground whatever its pitch, as the aiming views take it. The snapshot holder takes
  // the camera's pose.
  for (int32_t id : {kShotCamera, kSnapHolder}) d.Put8(id, 109, 5);
  // The fade: black over the canvas, clear until a fade raises its alpha.
  d.Set(kFade, "width", 1080.0f);
  d.Set(kFade, "height", 1920.0f);
  for (uint32_t colour : {108u, 116u, 120u, 124u}) d.Put32(kFade, colour, 0);
}

}  // namespace guiwriter
