// cdntree_sample: the sample CDN and the sample bundle's own manifest.
//   cdntree_sample DIR [DATA.TCF]                 the sample CDN tree below DIR; with the bundle's
//                                                 container, its other files are listed too
//   cdntree_sample --bundle-manifest DATA.TCF OUT the bundle's "origmanifest.xml"
//   cdntree_sample --fuzz-corpus DIR              the seeds of the manifest fuzzer
#include "tcfwriter/cdnsample.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

bool ReadLayoutFile(const char* path, tcfwriter::Layout* layout) {
  std::ifstream in(path, std::ios::binary);
  tcfwriter::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in || !tcfwriter::ReadLayout(bytes, layout)) {
    fprintf(stderr, "cdntree_sample: %s is not a readable container\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "--bundle-manifest") == 0) {
    tcfwriter::Layout layout;
    if (!ReadLayoutFile(argv[2], &layout)) return 1;
    std::string text = tcfwriter::ManifestText(tcfwriter::ContainerManifest(
        layout, tcfwriter::kSampleBundleDataVersion, tcfwriter::kSampleBuildVersion));
    return tcfwriter::WriteFile(argv[3], tcfwriter::AsBytes(text)) ? 0 : 1;
  }
  if (argc == 3 && strcmp(argv[1], "--fuzz-corpus") == 0) {
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    for (const auto& [name, bytes] : tcfwriter::ManifestFuzzSeeds())
      if (!tcfwriter::WriteFile((std::filesystem::path(argv[2]) / name).string(), bytes)) return 1;
    return 0;
  }
  if (argc < 2 || argc > 3 || argv[1][0] == '-') {
    fprintf(stderr,
            "usage: cdntree_sample DIR [DATA.TCF]\n"
            "       cdntree_sample --bundle-manifest DATA.TCF OUT\n"
            "       cdntree_sample --fuzz-corpus DIR\n");
    return 2;
  }
  tcfwriter::Layout layout;
  if (argc == 3 && !ReadLayoutFile(argv[2], &layout)) return 1;
  tcfwriter::CdnTree tree = tcfwriter::SampleCdnTree(argc == 3 ? &layout : nullptr);
  return tcfwriter::WriteCdnTree(argv[1], tree) ? 0 : 1;
}
