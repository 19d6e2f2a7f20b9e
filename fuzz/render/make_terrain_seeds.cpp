// render_terrain_seeds DIR: writes the seeds of render_terrain_fuzz (tools/coursewriter):
// the sample hole with grass patches of four kinds and the noise map, under flag bytes
// for plain, debug cone and half density with a colour map and snow.
#include "coursewriter/coursewriter.h"
#include "coursewriter/terrainassets.h"
#include "tcfwriter/tcfwriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  const coursewriter::Course hole = coursewriter::SampleHole();
  coursewriter::Files files = hole.Build();
  // The hole's model is "mdl/hole1/hole1.bdl": its course folder is "mdl".
  for (const auto& more : {coursewriter::GrassPatches("mdl", {"patchFairway", "patchGreen", "detailRoughLight",
                                                              "detailRoughMid"}, 1),
                           coursewriter::TerrainTextures()})
    for (const auto& f : more)
      if (f.first.rfind("tex/", 0) != 0 || f.first == "tex/grass/blade.png") files.push_back(f);
  bool ok = true;
  for (const auto& [name, flags] : {std::pair<const char*, uint8_t>{"plain", 0}, {"cone_cull", 1 | 4},
                                    {"half_map_snow", 2 | 8 | 16 | (8 << 5)}})
    ok = ok && tcfwriter::WriteFile((std::filesystem::path(argv[1]) / name).string(),
                                    tcfwriter::PackSeedFiles(flags, hole.ModelPath(), files));
  return ok ? 0 : 1;
}
