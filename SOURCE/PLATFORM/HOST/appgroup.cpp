/*
 * Takes the shared folder from the settings and creates it on demand; the identifier passed in is
 * ignored.
 */
#include "HOST/appgroup.h"

#include "HOST/paths.h"
#include "HOST/settings.h"

namespace host {

std::string AppGroup_Container(std::string_view) {
  std::string folder = Settings_Get("app_group.container");
  if (folder.empty() || !Paths_EnsureDirectory(folder)) return "";
  return folder;
}

}  // namespace host
