// coursewriter_sample DIR [--bundle]: writes the sample courses below DIR (the playable
// hole, the pin course, the dense course and the damaged forms, each in its folder), or
// with --bundle only the sample bundle's holes (the playable hole and the scene hole).
#include "coursewriter/coursewriter.h"
#include "coursewriter/terrainassets.h"
#include "imgfix/imgfix.h"
#include "particlewriter/particlewriter.h"
#include "tcfwriter/tcfwriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>

int main(int argc, char** argv) {
  const bool bundle = argc == 3 && strcmp(argv[2], "--bundle") == 0;
  if (argc != 2 && !bundle) {
    fprintf(stderr, "usage: %s DIR [--bundle]\n", argv[0]);
    return 2;
  }
  coursewriter::Files files = coursewriter::SampleHole().Build();
  // The sample hole's terrain detail: every patch kind with two variants, and its textures.
  for (const coursewriter::Files& more :
       {coursewriter::GrassPatches("mdl/courses/sample", {std::begin(coursewriter::kGrassPatchKinds),
                                                 std::end(coursewriter::kGrassPatchKinds)}, 2),
        coursewriter::TerrainTextures()})
    files.insert(files.end(), more.begin(), more.end());
  // The scene hole with its sky, flag, rock, textures and the emitter's definition.
  coursewriter::Files scene = coursewriter::SceneFiles();
  files.insert(files.end(), scene.begin(), scene.end());
  for (const coursewriter::SceneTexture& t : coursewriter::SceneTextures())
    files.emplace_back(t.name, imgfix::Packed32(t.rgba, t.side, t.side));
  const std::string sparks = particlewriter::SampleSparkle().Write();
  files.emplace_back(std::string("prt/") + coursewriter::scene::kParticle + ".xml",
                     coursewriter::Bytes(sparks.begin(), sparks.end()));
  if (!bundle) {
    for (const coursewriter::Course& c : {coursewriter::PinCourse(), coursewriter::DenseCourse()}) {
      coursewriter::Files more = c.Build();
      files.insert(files.end(), more.begin(), more.end());
    }
    for (const coursewriter::Damaged& d : coursewriter::DamagedForms())
      files.insert(files.end(), d.files.begin(), d.files.end());
  }
  for (const auto& [name, bytes] : files) {
    std::filesystem::path path = std::filesystem::path(argv[1]) / name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!tcfwriter::WriteFile(path.string(), bytes)) {
      fprintf(stderr, "coursewriter_sample: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
