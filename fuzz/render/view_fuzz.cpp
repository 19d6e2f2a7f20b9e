// Fuzzes the view passes over a GUI definition from an update pack: the per-frame camera
// and projection set-up of views rooted in it, the touch search through their pick rays,
// and the screen and clip rectangles of every object. The input is the file; its last
// bytes choose the roots, cameras and the touch point.
#include "app/afterload.h"
#include "engine/mem.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "render/geom.h"
#include "render/gl.h"
#include "render/pick.h"
#include "render/view.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>

namespace {
struct ViewChoices {
  float x, y;
  uint16_t roots[4];
  uint16_t camera;
  uint8_t flags;
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvGlScreen.width = 640.0f, tvGlScreen.height = 480.0f;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  auto* image = static_cast<uint8_t*>(tvMem_AllocTemp(static_cast<uint32_t>(size ? size : 1)));
  if (size) memcpy(image, data, size);
  tvGui_Attach(image, static_cast<uint32_t>(size));
  if (tvGui_Load()) {
    tvGui_AfterLoad();
    const int32_t count = tvGuiDefinition->objectCount;
    ViewChoices ch{};
    uint8_t tail[sizeof ch] = {};
    size_t n = size < sizeof tail ? size : sizeof tail;
    memcpy(tail + sizeof tail - n, data + size - n, n);
    memcpy(&ch, tail, sizeof ch);
    tvView_ResetAll();
    tvGeom_ResetCache();
    for (int32_t v = 0; v < 4; ++v) {
      tvView_SetRoot(static_cast<uint32_t>(v * 9), 0, ch.roots[v] % count);
      tvView_SetOrtho(static_cast<uint32_t>(v * 9), (ch.flags >> v) & 1);
    }
    const int32_t camera = ch.camera % count;
    if (tvGui_Object(camera) && tvGui_Object(camera)->type == kObjCamera) tvView_SetCamera(9, camera);
    tvView_UpdateAll();
    tvPick = PickState{};
    tvPick.x = ch.x, tvPick.y = ch.y, tvPick.down = 1.0f;
    tvPick.everythingPickable = ch.flags >> 7;
    tvPick_FrameUpdate();
    for (int32_t id = 0; id < count; ++id) {
      (void)tvGeom_ObjectClipRect(id, 0);
      (void)tvView_HitTestElement(ch.x, ch.y, id, 9);
    }
    tvView_ResetAll();
  }
  tvGui_Unload();
  return 0;
}
