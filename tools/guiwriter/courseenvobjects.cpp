// The course environment's objects in the sample definition: the colour-map scene (its
// root, camera placement and camera, the environment model), the overview map (its root,
// the map image and three markers) and the three environment lights.
#include "guiwriter/guiwriter.h"

#include <string>

namespace guiwriter {

void AddCourseEnvObjects(Definition& d) {
  using namespace courseenvobjects;
  constexpr uint8_t kPlain = 1, kTransform = 2, kImage = 3, kCamera = 12, kModel = 16, kLight = 17;
  struct Row {
    int32_t id, parent;
    uint8_t type;
  };
  const Row rows[] = {
      {kMapRoot, 0, kPlain},           {kMapPlacement, kMapRoot, kTransform}, {kMapCamera, kMapPlacement, kCamera},
      {kEnvModel, kMapRoot, kModel},   {kOverviewRoot, 0, kPlain},            {kOverviewImage, kOverviewRoot, kImage},
      {kMarkerCamera, kOverviewRoot, kImage}, {kMarkerMin, kOverviewRoot, kImage}, {kMarkerMax, kOverviewRoot, kImage},
      {kAmbientLight, 0, kLight},      {kSunLight, 0, kLight},                {kBounceLight, 0, kLight},
  };
  if (d.Count() == 0) d.Add(1, -1);
  // Ids not yet in the definition are added in order under their parents; those already
  // there only take their type.
  for (const Row& r : rows) {
    while (d.Count() < r.id) d.Add(kPlain, r.parent == 0 ? 0 : r.parent);
    if (d.Count() == r.id) d.Add(r.type, r.parent);
    else d.SetType(r.id, r.type);
  }
  d.Set(kOverviewImage, "width", 512);
  d.Set(kOverviewImage, "height", 512);
  for (int32_t id : {kMarkerCamera, kMarkerMin, kMarkerMax}) {
    d.Set(id, "width", 12);
    d.Set(id, "height", 12);
  }
  d.SetVisible(kOverviewRoot, false);
  // The sample course's grass patches (coursewriter_sample writes them): every kind with
  // two variants, and the cup grass.
  const char* const kinds[] = {"patchFairway",   "patchFringe",      "patchGreen",     "patchRoughLight",
                               "patchRoughMid",  "patchRoughHeavy",  "patchOutside",   "detailRoughLight",
                               "detailRoughMid", "detailRoughHeavy", "detailRoughOutside"};
  const std::string folder = "mdl/courses/sample/grassPatches/";
  for (const char* kind : kinds)
    for (const std::string& name : {std::string(kind), std::string(kind) + "2"})
      d.AddModel(folder + name + "/" + name + ".bdl");
  d.AddModel(folder + "holegrass/holegrass.bdl");
}

}  // namespace guiwriter
