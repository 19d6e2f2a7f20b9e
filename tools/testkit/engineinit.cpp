/*
 * Sets up the engine services in order, main thread before main pool, then a file table sized to
 * one container's entries.
 */
#include "testkit/engineinit.h"

#include "engine/settings.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/tcf.h"
#include "engine/thread.h"
#include "engine/xfile.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace testkit {

void InitEngineServices(uint32_t mainPoolBytes) {
  tvSettings.mainPoolSize = mainPoolBytes;
  tvSettings.mainPoolHeaders = 16384;
  tvThread_InitMain();
  tvMem_Init();
}

void QuietStdout() {
  int fd = open("/dev/null", O_WRONLY);
  // dup2 gives stdout its own hold on /dev/null, so fd can be closed; if open fails, stdout stays
  // as it was.
  if (fd >= 0) {
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
}

bool MountContainer(const std::vector<uint8_t>& image) {
  TcfContainer* mounted = tvXFile_MountContainerBytes(image.data(), image.size());
  if (!mounted) return false;
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  return true;
}

}  // namespace testkit
