/*
 * Reads information entries from the settings and looks up resources on disk. A path comes back
 * only if stat finds a regular file there, so a directory of that name gives empty text.
 */
#include "HOST/bundle.h"

#include "HOST/paths.h"
#include "HOST/settings.h"

#include <sys/stat.h>

namespace host {

std::string Bundle_InfoString(std::string_view entry) { return Settings_Get("bundle." + std::string(entry)); }

std::string Bundle_ResourcePath(std::string_view name, std::string_view type) {
  std::string bundle = Paths_Bundle();
  if (bundle.empty() || name.empty()) return "";
  std::string file(name);
  if (!type.empty()) file += "." + std::string(type);
  std::string path = Paths_Join(bundle, file);
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : "";
}

}  // namespace host
