#pragma once
// The course terrain's content, below "files/": grass patch models in a course's
// "grassPatches" folder (each a root, a patch node and the drawn blades node under it,
// whose mesh has a second, replicated group), the cup grass "holegrass", and the textures
// the terrain and the snow look up (the noise map, the snow flakes, the cube map template).

#include "coursewriter/coursewriter.h"

#include <string>
#include <vector>

namespace coursewriter {

// The patch kinds' folder names, in the order the terrain looks them up.
extern const char* const kGrassPatchKinds[11];

// kinds (names of kGrassPatchKinds) with variants 1..variants each, the cup grass when
// cupGrass; every blade quad is textured with "tex/grass/blade.png" (GrassTextures).
Files GrassPatches(const std::string& courseFolder, const std::vector<std::string>& kinds, int variants,
                   bool cupGrass = true);
// The model names (below "files/") of GrassPatches for the GUI definition's model list.
std::vector<std::string> GrassPatchModels(const std::string& courseFolder, const std::vector<std::string>& kinds,
                                          int variants, bool cupGrass = true);
// "mdl/textures/noise_01.tga" (512 x 512, red = density, a gradient), "tex/tileable/snow.tga",
// "mdl/textures/cubemap_template.tga" (six 16 x 16 faces in a strip) and the blade texture, as packed images.
Files TerrainTextures();

}  // namespace coursewriter
