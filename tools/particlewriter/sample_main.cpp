// Writes the sample bundle's particle definition files and their texture below a
// bundle's "files/" folder: particlewriter_sample DIR
#include "particlewriter/particlewriter.h"

#include "HOST/image.h"

#include <cstdio>
#include <filesystem>

// Writes the sample definition texts and then a 32 by 32 texture below DIR, stopping at the first
// file that fails. The exit code is 2 for a wrong argument count, 1 for a failed write and 0 when
// all is written.
int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  for (const particlewriter::File& f : particlewriter::SampleFiles()) {
    const std::filesystem::path path = dir / f.name;
    // The error code is not looked at, since a folder that could not be made shows up as a failed
    // open below.
    std::filesystem::create_directories(path.parent_path(), ec);
    FILE* out = fopen(path.c_str(), "wb");
    bool ok = out && fwrite(f.text.data(), 1, f.text.size(), out) == f.text.size();
    // The close stands before "&& ok" so that it runs even after a short write.
    if (out) ok = fclose(out) == 0 && ok;
    if (!ok) {
      fprintf(stderr, "particlewriter_sample: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  constexpr int kSide = 32;
  const std::filesystem::path texture = dir / particlewriter::kSparkleTexture;
  std::filesystem::create_directories(texture.parent_path(), ec);
  if (!host::Image_WritePng(texture.string(), kSide, kSide, particlewriter::SparklePixels(kSide).data(), false)) {
    fprintf(stderr, "particlewriter_sample: cannot write %s\n", texture.c_str());
    return 1;
  }
  return 0;
}
