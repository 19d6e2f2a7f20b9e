/*
 * Builds grass patch models and terrain textures in memory as pairs of file name and bytes;
 * writing them out is left to the caller. GrassPatches runs through kinds and variants, and
 * PatchModel makes a model and a mesh for each from the quads of Blades. GrassPatchModels gives
 * only the model names, so it has to be called with the same arguments to match. The blades refer
 * to a texture that TerrainTextures makes, so a drawn patch needs the output of both.
 */
#include "coursewriter/terrainassets.h"

#include "imgfix/imgfix.h"

namespace coursewriter {

// The spelling matters beyond the folder name: PatchModel scales up the names that begin with
// "detail".
const char* const kGrassPatchKinds[11] = {"patchFairway",    "patchFringe",     "patchGreen",       "patchRoughLight",
                                          "patchRoughMid",   "patchRoughHeavy", "patchOutside",     "detailRoughLight",
                                          "detailRoughMid",  "detailRoughHeavy", "detailRoughOutside"};

namespace {

constexpr const char* kBladeTexture = "tex/grass/blade.png";

// Two crossed upright quads of 0.1 by 0.08 (times size); the second group repeats them
// 2 x 2 for the half-density draw.
modelwriter::SubMesh Blades(int copies, float size) {
  modelwriter::SubMesh s;
  for (int cy = 0; cy < copies; ++cy)
    for (int cx = 0; cx < copies; ++cx) {
      // Copies grow from the origin towards +x and +y rather than around it: two copies at size 1
      // stand at 0 and 0.1.
      const float ox = 0.1f * size * static_cast<float>(cx), oy = 0.1f * size * static_cast<float>(cy);
      for (int q = 0; q < 2; ++q) {
        const uint16_t base = static_cast<uint16_t>(s.positions.size() / 3);
        // The first quad runs along x and the second along y, with dx and dy half its width. At
        // size 5 a quad is 0.5 wide and 0.4 high.
        const float dx = q == 0 ? 0.05f * size : 0.0f, dy = q == 0 ? 0.0f : 0.05f * size, h = 0.08f * size;
        const float corners[4][3] = {{ox - dx, oy - dy, 0}, {ox + dx, oy + dy, 0}, {ox + dx, oy + dy, h},
                                     {ox - dx, oy - dy, h}};
        for (const auto& c : corners) {
          s.positions.insert(s.positions.end(), {c[0], c[1], c[2]});
          s.normals.insert(s.normals.end(), {q == 0 ? 0.0f : 1.0f, q == 0 ? 1.0f : 0.0f, 0});
        }
        // In the order of corners: the two at the foot get v = 1 and the two at the top v = 0.
        s.uv[0].insert(s.uv[0].end(), {0, 1, 1, 1, 1, 0, 0, 0});
        s.triangles.insert(s.triangles.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                               base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
      }
    }
  return s;
}

modelwriter::Group BladeGroup(const std::string& material, int copies, float size) {
  modelwriter::Group g;
  g.textures[0] = kBladeTexture;
  g.material = material;
  g.uvSets = 1;
  g.normals = true;
  g.diffuseMap = true;
  g.subMeshes = {Blades(copies, size)};
  return g;
}

// One model folder "<folder>/<name>/<name>.bdl" with its blades mesh. The scattered
// "detail" kinds are clumps seen from afar (up to 100 from the camera), the lattice's
// tufts fill one 0.1 cell each.
void PatchModel(Files* out, const std::string& folder, const std::string& name) {
  // Searching from position 0 only makes this a test of the prefix; "detail" further on in a name
  // does not count.
  const float size = name.rfind("detail", 0) == 0 ? 5.0f : 1.0f;
  modelwriter::Model model;
  model.nodes = {{"root", "", -1, modelwriter::kIdentity, {}, {}},
                 {"patch", "", -1, modelwriter::kIdentity, {}, {}},
                 {"blades", name + "_blades.msh", 0, modelwriter::kIdentity, {}, {}}};
  modelwriter::Mesh mesh;
  mesh.groups = {BladeGroup("Blades", 1, size), BladeGroup("Blades2x2", 2, size)};
  const std::string dir = folder + "/" + name + "/";
  out->push_back({dir + name + ".bdl", model.Build()});
  out->push_back({dir + name + "_blades.bsh", mesh.Build()});
}

// v counts from 0 but the names count from 1, with the first left bare: "patchGreen", then
// "patchGreen2".
std::string VariantName(const std::string& kind, int v) { return v == 0 ? kind : kind + std::to_string(v + 1); }

imgfix::Bytes Flat(int side, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  imgfix::Bytes p(static_cast<size_t>(side) * side * 4);
  for (size_t i = 0; i < p.size(); i += 4) p[i] = r, p[i + 1] = g, p[i + 2] = b, p[i + 3] = a;
  return p;
}

}  // namespace

Files GrassPatches(const std::string& courseFolder, const std::vector<std::string>& kinds, int variants,
                   bool cupGrass) {
  Files out;
  const std::string folder = courseFolder + "/grassPatches";
  for (const std::string& kind : kinds)
    for (int v = 0; v < variants; ++v) PatchModel(&out, folder, VariantName(kind, v));
  // Added once, without variants: eleven kinds with two variants give 23 models, so 46 files.
  if (cupGrass) PatchModel(&out, folder, "holegrass");
  return out;
}

std::vector<std::string> GrassPatchModels(const std::string& courseFolder, const std::vector<std::string>& kinds,
                                          int variants, bool cupGrass) {
  std::vector<std::string> names;
  const std::string folder = courseFolder + "/grassPatches/";
  // The same loops and order as GrassPatches, so the names line up with its models.
  for (const std::string& kind : kinds)
    for (int v = 0; v < variants; ++v) names.push_back(folder + VariantName(kind, v) + "/" + VariantName(kind, v) + ".bdl");
  if (cupGrass) names.push_back(folder + "holegrass/holegrass.bdl");
  return names;
}

Files TerrainTextures() {
  Files out;
  imgfix::Bytes noise(512 * 512 * 4);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      uint8_t* p = &noise[(static_cast<size_t>(y) * 512 + x) * 4];
      // Rises by 7 a pixel along x and 13 along y and wraps at 256: x = 37, y = 0 gives 259,
      // stored as 3. Both directions repeat every 256 pixels, so the 512 map tiles without a seam.
      p[0] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
      p[1] = p[2] = 0;
      p[3] = 255;
    }
  out.push_back({"mdl/textures/noise_01.tga", imgfix::Packed32(noise, 512, 512)});
  out.push_back({"tex/tileable/snow.tga", imgfix::Packed32(Flat(32, 255, 255, 255, 200), 32, 32)});
  // A cube map is a strip of six square faces side by side.
  imgfix::Bytes cube = Flat(16, 128, 160, 200, 255);
  for (int face = 1; face < 6; ++face) cube.insert(cube.end(), cube.begin(), cube.begin() + 16 * 16 * 4);
  out.push_back({"mdl/textures/cubemap_template.tga", imgfix::Packed32(cube, 96, 16)});
  out.push_back({kBladeTexture, imgfix::Packed32(Flat(16, 70, 140, 50, 255), 16, 16)});
  return out;
}

}  // namespace coursewriter
