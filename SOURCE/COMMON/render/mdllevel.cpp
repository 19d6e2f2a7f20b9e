// The level-of-detail rule of mesh nodes (declared in render/mdldraw.h).
#include "render/mdldraw.h"
#include "render/mdlfile.h"

int32_t tvModel_PickLevel(const MeshFile* mesh, float distance, int32_t forced) {
  if (!mesh || tvMdlSettings.levelsOfDetail == 0.0f) return 0;
  if (forced >= 2 && forced <= 4 && mesh->lod[forced - 2]) return forced - 1;
  if (forced == 1) return 0;
  // Strictly beyond each distance; a missing level falls to the next nearer one.
  for (int32_t level = 3; level >= 1; --level) {
    static constexpr float kBeyond[4] = {0.0f, 100.0f, 400.0f, 1200.0f};
    if (distance > kBeyond[level] && mesh->lod[level - 1]) return level;
  }
  return 0;
}

const MeshFile* tvModel_LevelMesh(const MeshFile* mesh, int32_t level) {
  if (!mesh || level < 1 || level > 3) return mesh;
  return mesh->lod[level - 1] ? mesh->lod[level - 1] : mesh;
}
