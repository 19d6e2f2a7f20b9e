// Fuzzes the GUI definition loader and the after-load pass: the input is the file.
#include "engine/afterload.h"
#include "engine/mem.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "testkit/engineinit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every bad file logs a line on stdout; libFuzzer reports on stderr.
  int fd = open("/dev/null", O_WRONLY);
  if (fd >= 0) {
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
  testkit::InitEngineServices(64u * 1024u * 1024u);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // An exactly sized system block, so a stray read past the file trips the sanitizer.
  auto* image = static_cast<uint8_t*>(tvMem_AllocTemp(static_cast<uint32_t>(size ? size : 1)));
  if (size) memcpy(image, data, size);
  tvGui_Attach(image, static_cast<uint32_t>(size));
  if (tvGui_Load()) {
    tvGui_AfterLoad();
    const GuiDefinition* g = tvGuiDefinition;
    for (int32_t id = 0; id < g->objectCount; ++id) {
      GuiObject* o = tvObjectTable[id];
      if (o->type == kObjText) (void)strlen(tvObj_Text(o));
      tvObj_SetVisible(id, id & 1);
    }
    for (int32_t i = 0; i < g->textureCount; ++i) (void)tvGui_FindTexture(g, g->textures[i].name);
    tvGui_ReleaseMeshBuffers();
  }
  tvGui_Unload();
  return 0;
}
