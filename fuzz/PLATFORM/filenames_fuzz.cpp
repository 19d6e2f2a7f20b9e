// Names from outside: a name taken as relative never climbs above its folder, and an
// absolute path taken lies inside the bundle or Documents.
#include "HOST/paths.h"
#include "IPH/IOSClasses/FileNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Depth below the starting folder after each component; false once it goes above.
bool StaysBelow(std::string_view path) {
  int depth = 0;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..")
      --depth;
    else if (!part.empty() && part != ".")
      ++depth;
    if (depth < 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    host::Paths_SetBundle("/fuzz/bundle");
    host::Paths_SetDocuments("/fuzz/docs");
    return true;
  }();
  (void)ready;
  std::string_view name(reinterpret_cast<const char*>(data), size);
  if (FileNames_IsRelativeSafe(name) && (name[0] == '/' || !StaysBelow(name))) abort();
  if (FileNames_IsPlainComponent(name) && name.find('/') != std::string_view::npos) abort();
  if (FileNames_IsInsideAppFolders(name)) {
    bool inBundle = name.substr(0, 13) == "/fuzz/bundle/";
    bool inDocs = name.substr(0, 11) == "/fuzz/docs/";
    if ((!inBundle && !inDocs) || !StaysBelow(name.substr(inBundle ? 13 : 11))) abort();
  }
  return 0;
}
