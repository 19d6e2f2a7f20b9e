// Fuzzes the GUI definition loader and, on a definition it takes, the passes that walk
// the tree: the after-load pass, a state-tree build and frame, a hit test and the
// touch-off query, a clone and a delete. The input is the file; its last bytes also
// choose the objects and the touch point (the loader ignores bytes past its strings).
#include "app/afterload.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/mem.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "render/mesh.h"
#include "render/pick.h"
#include "gui/state.h"
#include "testkit/engineinit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// State handlers for the first ids: groups, so that every pass runs all their children.
constexpr int32_t kFuzzStates = 256;

void FuzzStateHandler(int32_t id, const void*) {
  tvHandler_Enter(id);
  auto* record = reinterpret_cast<StateRecord*>(tvHandler_State());
  if (HandlerPhase == kPhaseCreate) record->kind = kStateGroup;
  else tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

std::vector<HandlerDecl> g_fuzzDecls;

struct Choices {
  float x, y;
  uint16_t a, b, c, d;
};

Choices ChoicesFrom(const uint8_t* data, size_t size) {
  Choices ch{};
  uint8_t tail[sizeof ch] = {};
  size_t n = size < sizeof tail ? size : sizeof tail;
  memcpy(tail + sizeof tail - n, data + size - n, n);
  memcpy(&ch, tail, sizeof ch);
  return ch;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvObj_CreateTreePool();
  for (int32_t id = 1; id < kFuzzStates; ++id) g_fuzzDecls.push_back({id, FuzzStateHandler, nullptr, 64});
  tvHandler_SetCatalogue(g_fuzzDecls.data(), static_cast<int32_t>(g_fuzzDecls.size()));
  tvHandler_InstallTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // An exactly sized system block, so a stray read past the file trips the sanitizer.
  auto* image = static_cast<uint8_t*>(tvMem_AllocTemp(static_cast<uint32_t>(size ? size : 1)));
  if (size) memcpy(image, data, size);
  tvGui_Attach(image, static_cast<uint32_t>(size));
  if (tvGui_Load()) {
    tvGui_InstallHandlerTable(tvHandlerTable);
    tvGlobals_RunProgram();  // state blocks as a fresh load finds them
    tvGui_AfterLoad();
    const GuiDefinition* g = tvGuiDefinition;
    for (int32_t id = 0; id < g->objectCount; ++id) {
      GuiObject* o = tvObjectTable[id];
      if (o->type == kObjText) (void)strlen(tvObj_Text(o));
      tvObj_SetVisible(id, id & 1);
    }
    for (int32_t i = 0; i < g->textureCount; ++i) (void)tvGui_FindTexture(g, g->textures[i].name);

    Choices ch = ChoicesFrom(data, size);
    const int32_t count = g->objectCount;
    int32_t a = ch.a % count, b = ch.b % count;
    tvState_Start(a);
    tvState_RunFrame(a);
    (void)tvObj_HitTestTree(ch.x, ch.y, b, 0);
    tvTouch.x = ch.x;
    tvTouch.y = ch.y;
    tvTouch.down = 1.0f;
    (void)IsTouchOffObject(b);
    tvTouch = TouchFrameState{};
    int32_t copy = tvObj_CloneUnder(ch.c % count, b, 1 + ch.d % 2);
    (void)tvObj_FindInCopy(ch.c % count, b, copy > 0 ? copy : b);
    tvObj_MarkTreeChanged(0);
    tvObj_SetLayerTree(0, ch.d & 7);
    tvObj_Delete(copy > 0 ? copy : ch.d % count);
    tvObj_Delete(b);
    tvObj_FreeAllInstances();
    tvState_Reset();
    tvGui_ReleaseMeshBuffers();
  }
  tvGui_Unload();
  return 0;
}
