// Pictures left for the notification extension in the app group's container.
#include "FileNames.h"

#include "HOST/appgroup.h"
#include "HOST/image.h"
#include "HOST/paths.h"
#include "engine/plat.h"
#include "engine/log.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr const char* kAppGroup = "group.dovetane.brassfell";
}

int Plat_SaveSharedImage(const char* name, const void* pixels, int width, int height) {
  // The name comes from a push payload: it names a file in the container, nothing else.
  if (!name || !FileNames_IsPlainComponent(name)) {
    FileNames_LogRefused("Plat_SaveSharedImage", name ? name : "");
    return 0;
  }
  if (!pixels || width <= 0 || height <= 0 || width > host::kImageMaxSide || height > host::kImageMaxSide) {
    tvLog_Printf("Plat_SaveSharedImage: no picture of %dx%d", width, height);
    return 0;
  }
  std::string container = host::AppGroup_Container(kAppGroup);
  if (container.empty()) {
    tvLog_Printf("Plat_SaveSharedImage: no container for %s", kAppGroup);
    return 0;
  }
  // Rows of width x 4 bytes, top row first, red, green, blue, alpha.
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(pixels),
                            static_cast<const uint8_t*>(pixels) + static_cast<size_t>(width) * height * 4);
  std::string path = host::Paths_Join(container, std::string(name) + ".png");
  // Written beside the target and renamed over it: the extension never reads half a file.
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    tvLog_Printf("Plat_SaveSharedImage: cannot write into the container");
    return 0;
  }
  close(fd);
  if (!host::Image_WritePng(temp, width, height, copy.data(), false) || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    tvLog_Printf("Plat_SaveSharedImage: cannot write %s.png", name);
    return 0;
  }
  return 1;
}
