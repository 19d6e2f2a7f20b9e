#include "testkit/engineinit.h"

#include "engine/settings.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/tcf.h"
#include "engine/thread.h"
#include "engine/xfile.h"
#include "gui/gui.h"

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
  if (fd >= 0) {
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
}

bool LoadGui(const std::vector<uint8_t>& bytes) {
  auto* image = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes.size())));
  if (!image) return false;
  memcpy(image, bytes.data(), bytes.size());
  tvGui_Attach(image, static_cast<uint32_t>(bytes.size()));
  if (!tvGui_Load()) return false;
  tvGui_InstallHandlerTable(tvHandlerTable);
  return true;
}

bool MountContainer(const std::vector<uint8_t>& image) {
  TcfContainer* mounted = tvXFile_MountContainerBytes(image.data(), image.size());
  if (!mounted) return false;
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  return true;
}

}  // namespace testkit
