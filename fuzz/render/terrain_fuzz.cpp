// Fuzzes the course terrain detail with course folders as an update pack could bring them:
// the course model and its collision meshes, grass patch models below the course folder's
// "grassPatches" and the noise map. Input: a flags byte, then files, each a 16-bit name
// length, the name (below "files/"), a 32-bit size and the bytes; the first file is the
// course model. The collision loads, the terrain loads from the folder two levels above
// the model, a colour map is built from the flags' choice of bytes, and four terrain and
// snow updates run over the course under the recording GL layer. An input costs little:
// the seeds' course is small, and the grass window, the scatter ring and the snow field
// are set far smaller than the game's.
#include "app/afterload.h"
#include "engine/mem.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"
#include "game/sim/courseload.h"
#include "game/sim/courseterrain.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/mdlservice.h"
#include "render/shader.h"
#include "render/snow.h"
#include "render/terrain.h"
#include "render/view.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

void TerrainFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int32_t kTerrainFuzzView = 5;

void TerrainFuzzLookDown(float x, float y, float height) {
  ViewRecord& v = tvViews[kTerrainFuzzView];
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, x, y, height, 1};
  memcpy(v.cameraMatrix, m, sizeof m);
  v.effExtentX = v.effExtentY = 0.41421318f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u << 20);
  tvGlScreen.width = 64.0f, tvGlScreen.height = 64.0f;
  // Draws pick programs by key; without a context none is compiled.
  tvShader_InitCache();
  CourseTerrain_Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t flags = data[0];
  std::span<const uint8_t> rest(data + 1, size - 1);
  tcfwriter::Container c;
  const std::vector<std::string> names = tcfwriter::UnpackSeedFiles(rest, 24, c);
  const std::string model = names.empty() ? "" : names[0];
  std::vector<std::string> models;
  for (const std::string& name : names)
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bdl") == 0) models.push_back(name);
  std::vector<uint8_t> image = c.Build();
  tvXFile_Init();
  TcfContainer* mounted = tvXFile_MountContainerBytes(image.data(), image.size());
  if (!mounted) return 0;
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  guiwriter::Definition d;
  d.Add(1, -1);
  for (const std::string& m : models) d.AddModel(m);
  if (!testkit::LoadGui(d.Build())) return 0;
  tvGui_ResolveFileIndices();
  tvGui_AfterLoad();

  Course_LoadCollision(model.empty() ? -1 : tvXFile_FindIndex(("files/" + model).c_str()), 1);
  char folder[512] = {};
  snprintf(folder, sizeof folder, "%s", model.c_str());
  tvPath_StripFileName(folder);
  tvPath_StripFileName(folder);

  tvTerrainSettings = TerrainSettings{};
  tvTerrainSettings.debugCone = flags & 1;
  tvTerrainSettings.halfDensity = (flags >> 1) & 1;
  tvTerrainSettings.perCellCull = (flags >> 2) & 1;
  // A grass window of 3.2 m and a scatter ring of five tiles a side reach over a course of
  // a few metres what the game's do over a hole, at a small part of the cost (and of the
  // caches to clear).
  tvTerrainSettings.ringSize = 32;
  tvTerrainSettings.scatterSide = 5;
  GlRecorder recorder;
  recorder.filter = {"glDrawElements"};
  tvGLRec_Install(&recorder);
  tvTerrain_Load(folder, kTerrainFuzzView, 0, 0, 0, 0, 0, 0);
  if (flags & 8) {
    // Whatever bytes are left stand for a small read-back.
    const int32_t height = static_cast<int32_t>(std::min<size_t>(rest.size() / (32 * 4), 64));
    if (height > 0) tvTerrain_BuildColourMapFrom(rest.data(), 32, height);
  }
  tvSnowSettings& snow = tvSnow_Settings();
  snow.on = (flags >> 4) & 1;
  snow.view = kTerrainFuzzView;
  snow.spacing = static_cast<float>(flags >> 5) * 0.05f;
  snow.extent = 4.0f;  // up to 40 x 40 flakes rather than 100 x 100
  // Four frames: low over the course's first corner (a new grass window), a metre on (the
  // window moves on), high over the far corner (anew past its side), and the last again
  // (an unchanged camera).
  const CollisionGrid& g = tvCollisionGrid;
  const float x0 = g.minX, y0 = g.minY, x1 = g.maxX, y1 = g.maxY;
  const float step = std::min({1.0f, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
  constexpr float kHeights[4] = {2.0f, 2.5f, 11.0f, 11.0f};
  for (int32_t frame = 0; frame < 4; ++frame) {
    float x = frame == 0 ? x0 : frame == 1 ? x0 + step : x1;
    float y = frame == 0 ? y0 : frame == 1 ? y0 + step : y1;
    if (!std::isfinite(x)) x = 0.0f;
    if (!std::isfinite(y)) y = 0.0f;
    tvTerrain_SetFocus(x, y, 0);
    TerrainFuzzLookDown(x, y, kHeights[frame]);
    tvViewCurrent = kTerrainFuzzView;
    tvTerrain_ViewPass(kTerrainFuzzView);
    tvSnow_ViewPass();
    tvViewCurrent = -1;
    if (const ScatterTile* tiles = tvTerrain_ScatterTiles())
      for (int32_t i = 0, n = tvTerrain_ScatterTileCount(); i < n; ++i) {
        TerrainFuzzCheck(tiles[i].count >= 0 && tiles[i].count <= kScatterPerTile);
        for (int32_t k = 0; k < tiles[i].count; ++k)
          TerrainFuzzCheck(tiles[i].instances[k].kind >= 14 && tiles[i].instances[k].kind <= 17);
      }
  }
  tvGLRec_Install(nullptr);
  tvTerrain_Free();
  tvSnow_SetDefaults();
  tvMdl_Request("KILL", 0);
  Course_FreeCollision();
  tvGui_Unload();
  tvXFile_Init();
  return 0;
}
