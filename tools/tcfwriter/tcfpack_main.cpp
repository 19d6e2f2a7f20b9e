// tv_tcfpack: builds a packed container from files.
//   tv_tcfpack [--lzma] -o OUT.tcf [--dir DIR] [NAME=PATH | PATH]...
//     --dir DIR    adds every regular file below DIR, named by its path relative to DIR
//     NAME=PATH    stores PATH under NAME; a bare PATH is stored under PATH
//   Packed types (.txt .xml .t3g ...) are packed with zlib, or LZMA with --lzma.
//   tv_tcfpack --fuzz-corpus DIR   writes the seeds of the container reader's fuzzer
#include "tcfwriter/tcfwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: tv_tcfpack [--lzma] -o OUT.tcf [--dir DIR] [NAME=PATH | PATH]...\n"
    "       tv_tcfpack --fuzz-corpus DIR\n";

bool ReadWhole(const fs::path& path, tcfwriter::Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int WriteCorpus(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const auto& [name, bytes] : tcfwriter::FuzzSeeds())
    if (!tcfwriter::WriteFile((dir / name).string(), bytes)) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--fuzz-corpus") == 0) return WriteCorpus(argv[2]);
  tcfwriter::Packing packing = tcfwriter::Packing::Zlib;
  std::string output;
  std::vector<std::pair<std::string, fs::path>> inputs;  // name, path
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--lzma") {
      packing = tcfwriter::Packing::Lzma;
    } else if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (arg == "--dir" && i + 1 < argc) {
      fs::path dir = argv[++i];
      std::error_code ec;
      std::vector<std::pair<std::string, fs::path>> found;
      for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec))
        if (it->is_regular_file()) found.push_back({fs::relative(it->path(), dir).generic_string(), it->path()});
      if (ec) {
        fprintf(stderr, "tv_tcfpack: cannot list %s\n", dir.c_str());
        return 1;
      }
      // Directory order is the file system's; sort so that builds are reproducible.
      std::sort(found.begin(), found.end());
      inputs.insert(inputs.end(), found.begin(), found.end());
    } else if (arg.rfind("-", 0) == 0) {
      fputs(kUsage, stderr);
      return 2;
    } else {
      size_t eq = arg.find('=');
      if (eq == std::string::npos) inputs.push_back({arg, arg});
      else inputs.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
    }
  }
  if (output.empty()) {
    fputs(kUsage, stderr);
    return 2;
  }
  tcfwriter::Container container;
  for (const auto& [name, path] : inputs) {
    tcfwriter::Bytes data;
    if (!ReadWhole(path, &data)) {
      fprintf(stderr, "tv_tcfpack: cannot read %s\n", path.c_str());
      return 1;
    }
    container.AddFile(name, data, packing);
  }
  if (!tcfwriter::WriteFile(output, container.Build())) return 1;
  printf("%s: %zu files\n", output.c_str(), container.Count());
  return 0;
}
