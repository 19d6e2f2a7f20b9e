// File lookups: the name as given, then in the bundle, then in the documents directory.
#include "HOST/paths.h"
#include "IPH/IOSClasses/Plat.h"

#include <string>
#include <sys/stat.h>

namespace {
bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

int Plat_FileExists(const char* name) {
  if (!name || !*name) return 0;
  std::string given(name);
  if (IsFile(given)) return 1;
  std::string bundle = host::Paths_Bundle(), documents = host::Paths_Documents();
  if (!bundle.empty() && IsFile(host::Paths_Join(bundle, given))) return 1;
  if (!documents.empty() && IsFile(host::Paths_Join(documents, given))) return 1;
  return 0;
}
