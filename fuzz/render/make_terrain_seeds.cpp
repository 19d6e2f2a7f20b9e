// render_terrain_seeds DIR: writes the seeds of render_terrain_fuzz (tools/coursewriter): a
// small course with the sample hole's parts and every surface the scatter draws, grass
// patches of four kinds and the cup grass, and a noise map of 64 x 64 (past it the density
// is 0), under flag bytes for plain, debug cone and half density with a colour map and
// snow. A course this small keeps the inputs small and each one cheap: most ground samples
// of the grass window and the scatter miss it.
#include "coursewriter/coursewriter.h"
#include "coursewriter/terrainassets.h"
#include "imgfix/imgfix.h"
#include "tcfwriter/tcfwriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The sample hole's parts on 8 x 8 m: tee, fairway (a strip), sloped roughs, bunker, water,
// fringe, a green with its cup and hole top, out-of-bounds ground (flag 1), the pin, bounds,
// a "_phys" tree and a "_drg" bush; and patches of the other scatter surfaces (rough mid,
// heavy and outside), tilted, with vertex values.
coursewriter::Course SmallTerrainCourse() {
  using coursewriter::Part;
  using coursewriter::Slope;
  using modelwriter::Mesh;
  constexpr float kPinX = 4.0f, kPinY = 6.5f, kCup = 0.054f;
  coursewriter::Course c;
  c.folder = "mdl/small";
  c.stem = "small";
  Mesh floor = coursewriter::CollisionMesh({
      Part("tee", coursewriter::kTee, 0, {Slope(3, 0, 5, 1, 0.2f, 0, 0, 1, 1)}),
      Part("fairway", coursewriter::kFairway, 0, {coursewriter::SlopeStrip(2, 1, 6, 4.5f, 0, 0, 0.02f, 2, 3)}),
      Part("rough", coursewriter::kRough, 0,
           {Slope(0, 0, 2, 4.5f, -0.1f, 0.05f, 0, 1, 2, 0.5f), Slope(6, 0, 8, 4.5f, 0, 0.05f, 0.01f, 1, 2, 1.5f)}),
      Part("bunker", coursewriter::kBunker, 0, {Slope(0, 4.5f, 1.5f, 6, -0.4f, 0, 0, 1, 1)}),
      Part("water", coursewriter::kWater, 0, {Slope(6.5f, 4.5f, 8, 6, -0.8f, 0, 0, 1, 1)}),
      Part("fringe", coursewriter::kFringe, 0, {coursewriter::Ring(kPinX, kPinY, 0, 1.0f, 1.5f, 12, true)}),
      Part("green", coursewriter::kGreen, 0, {coursewriter::Ring(kPinX, kPinY, 0, kCup, 1.0f, 12)}),
      Part("cup", coursewriter::kGreen, 0, {coursewriter::Cup(kPinX, kPinY, 0, kCup, 0.1f, 12)}),
      Part("roughmid", 7, 0, {Slope(0, 6, 1.5f, 8, 0, 0.1f, -0.05f, 1, 1, 0.75f)}),
      Part("roughheavy", 8, 1, {Slope(1.5f, 8, 2.5f, 8.5f, 0.1f, -0.05f, 0.1f, 1, 1, 2.0f)}),
      Part("roughoutside", 11, 0, {Slope(6.5f, 6, 8, 8, 0, -0.1f, 0.05f, 1, 1, 0.25f)}),
      Part("outofbounds", coursewriter::kRough, 1, {Slope(8, 0, 9, 8, 0.5f, 0, 0, 1, 2)}),
  });
  // The cup and its top share the green's rim points, so the ground has no gap.
  Mesh holetop = coursewriter::CollisionMesh({Part("holetop", coursewriter::kGreen, 0, {coursewriter::Disc(kPinX, kPinY, 0, kCup, 12)})});
  c.collision = {{{"floor", "", -1, modelwriter::kIdentity, {}, {}}, floor},
                 {{"holetop", "", -1, modelwriter::kIdentity, {}, {}}, holetop}};
  c.nodes = {coursewriter::Marker("Pin", kPinX, kPinY, 0), coursewriter::Marker("BoundsTopLeft", 0, 0, 0),
             coursewriter::Marker("BoundsBottomRight", 8, 8, 0), coursewriter::Marker("Tee", 4, 0.5f, 0.2f)};
  c.loose = {{"tree_phys", coursewriter::CollisionMesh({Part("trunk", 0, 0, {coursewriter::Box(0, 0, 1, 0.1f, 0.1f, 1)}),
                                                        Part("crown", 0, 0, {coursewriter::Box(0, 0, 2.5f, 0.6f, 0.6f, 0.5f)})})},
             {"bush_drg", coursewriter::CollisionMesh({Part("bush", 0, 0, {coursewriter::Box(0, 0, 0.3f, 0.4f, 0.4f, 0.3f)})})}};
  c.placements = {coursewriter::Marker("tree1", 1, 2, 0, "tree_phys.msh"), coursewriter::Marker("bush1", 7, 3, 0, "bush_drg.msh")};
  return c;
}

// Red is the density, a gradient over the course.
coursewriter::Files SmallNoiseMap() {
  constexpr int kSide = 64;
  imgfix::Bytes noise(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &noise[(static_cast<size_t>(y) * kSide + x) * 4];
      p[0] = static_cast<uint8_t>(128 + ((x * 7 + y * 13) & 0x7F));
      p[1] = p[2] = 0;
      p[3] = 255;
    }
  return {{"mdl/textures/noise_01.tga", imgfix::Packed32(noise, kSide, kSide)}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  const coursewriter::Course course = SmallTerrainCourse();
  coursewriter::Files files = course.Build();
  // The course's model is "mdl/small/small.bdl": its course folder is "mdl".
  for (const auto& f : coursewriter::GrassPatches("mdl", {"patchFairway", "patchGreen", "detailRoughLight",
                                                          "detailRoughMid"}, 1))
    files.push_back(f);
  for (const auto& f : SmallNoiseMap()) files.push_back(f);
  // Of the other textures the blade and the cube map template (the snow's).
  for (const auto& f : coursewriter::TerrainTextures())
    if (f.first == "tex/grass/blade.png" || f.first == "mdl/textures/cubemap_template.tga") files.push_back(f);
  bool ok = true;
  for (const auto& [name, flags] : {std::pair<const char*, uint8_t>{"plain", 0}, {"cone_cull", 1 | 4},
                                    {"half_map_snow", 2 | 8 | 16 | (8 << 5)}})
    ok = ok && tcfwriter::WriteFile((std::filesystem::path(argv[1]) / name).string(),
                                    tcfwriter::PackSeedFiles(flags, course.ModelPath(), files));
  return ok ? 0 : 1;
}
