// The hole scene's objects in the sample GUI: the sky and world view roots' children, the
// lights with their turning nodes, the fog layer, the course bounds, the golden-shot and
// height meshes and the two scene actor templates.
#include "guiwriter/guiwriter.h"

#include "engine/handler.h"
#include "gui/objrecord.h"

namespace guiwriter {

namespace {

using namespace holesceneobjects;

struct SceneShape {
  int32_t id, parent;
  uint8_t type;
};
constexpr SceneShape kSceneShapes[] = {
    {kSkyTurn, kSkyRoot, kObjTransform},  {kSkyModel, kSkyTurn, kObjModel},
    {kAmbient[0], 0, kObjLight},          {kSunTurn[0], 0, kObjTransform},  {kSunTurn[0] + 1, kSunTurn[0], kObjNode},
    {kSun[0], kSunTurn[0], kObjLight},    {kBounceTurn[0], 0, kObjTransform}, {kBounceTurn[0] + 1, kBounceTurn[0], kObjNode},
    {kBounce[0], kBounceTurn[0], kObjLight}, {kWorldRoot, 0, kObjIdList}, {kFogLayer, kWorldRoot, kObjMaterial},
    {kHoleModel, kFogLayer, kObjModel},   {kWindArrow, kFogLayer, kObjTransform},      {2629, 2628, kObjTransform},
    {2630, 2629, kObjTransform},               {kFlagModel, 2630, kObjModel}, {kGoldenShotMesh, 0, kObjMesh},
    {kHeightMesh, 0, kObjMesh},           {kCourseBounds, 0, kObjClip},     {kAmbient[1], 0, kObjLight},
    {kSunTurn[1], 0, kObjTransform},      {kSunTurn[1] + 1, kSunTurn[1], kObjNode}, {kSun[1], kSunTurn[1], kObjLight},
    {kBounceTurn[1], 0, kObjTransform},   {kBounceTurn[1] + 1, kBounceTurn[1], kObjNode},
    {kBounce[1], kBounceTurn[1], kObjLight},
};

}  // namespace

bool HoleSceneShape(int32_t id, int32_t* parent, uint8_t* type, bool* visible) {
  // The templates stay visible: their copies, the coronas and emitters, draw as they are.
  // Under the root no view draws them.
  (void)visible;
  for (int32_t t : kActorTemplates)
    if (id == t) {
      *parent = 0;
      *type = kObjTransform;
      return true;
    }
  for (const SceneShape& s : kSceneShapes)
    if (s.id == id) {
      *parent = s.parent;
      *type = s.type;
      return true;
    }
  return false;
}

void AddHoleSceneLooks(Definition& d) {
  for (int32_t id : kActorTemplates) d.SetClassCode(id, static_cast<int16_t>(kActorTemplateClass));
  // Light kinds (byte 56): ambient 0, sun and bounce directional 1.
  for (int32_t i = 0; i < 2; ++i) {
    d.Put8(kAmbient[i], 56, 0);
    d.Put8(kSun[i], 56, 1);
    d.Put8(kBounce[i], 56, 1);
  }
  // The flag stands on the pin (2628) through the flagstick's tilt and counter-turn nodes,
  // which the pin placement and the flight turn.
  // The world root is the id list the world view fills with its lights, and the fog layer
  // the hole model's material; the world draws after the sky, whose depth it must not be
  // tested against, so the layer clears depth once per view (byte 39).
  d.Put8(kFogLayer, 39, 1);
  for (const char* model : kModels) d.AddModel(model);
  d.AddTexture(kCoronaTexture);
}

Definition HoleSceneDefinition(int32_t cameraFrame, int32_t camera) {
  Definition d;
  d.Add(kObjNode, -1);
  for (int32_t id = 1; id < kHandlerSlots; ++id) {
    int32_t parent = 0;
    uint8_t type = kObjNode;
    bool visible = true;
    HoleSceneShape(id, &parent, &type, &visible);
    if (id == cameraobjects::kPin) parent = kWorldRoot;
    if (cameraFrame != 0 && id == cameraFrame) type = kObjTransform;
    if (cameraFrame != 0 && id == camera) type = kObjCamera, parent = cameraFrame;
    d.Add(type, parent);
    if (!visible) d.SetVisible(id, false);
  }
  AddEffectObjects(d);
  AddHoleSceneLooks(d);
  return d;
}

}  // namespace guiwriter
