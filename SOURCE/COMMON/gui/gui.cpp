#include "gui/gui.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"

#include <cstring>

GuiDefinition* tvGuiDefinition = nullptr;
GuiObject** tvObjectTable = nullptr;

namespace {
GuiDefinition g_definition;

constexpr int32_t kTightSize[21] = {0,   56,  168, 208, 232, 104, 112, 56,  56,  400, 400,
                                    200, 56,  112, 88,  368, 112, 88,  104, 376, 440};

int32_t HeaderWord(const uint8_t* image, int word) {
  int32_t v;
  memcpy(&v, image + word * 4, 4);
  return v;
}

void Forget() {
  if (g_definition.image) tvMem_Free(g_definition.image);
  if (tvObjectTable) tvMem_Free(tvObjectTable);
  if (g_definition.perFrameList) tvMem_Free(g_definition.perFrameList);
  g_definition = GuiDefinition{};
  tvObjectTable = nullptr;
  tvGuiDefinition = nullptr;
}

bool Reject(const char* what) {
  tvLog_Printf("GUI definition rejected: %s", what);
  Forget();
  return false;
}
}  // namespace

GuiDefinition* tvGui_Attach(uint8_t* image, uint32_t size) {
  if (tvGuiDefinition || g_definition.image) Forget();
  g_definition.image = image;
  g_definition.size = size;
  return &g_definition;
}

int32_t tvGui_RecordSize(const uint8_t* record) {
  uint8_t type = record[0];
  if (type < 1 || type > 20) {
    tvLog_Printf("Missing obj type in get tight size - %d", type);
    return 0;
  }
  return kTightSize[type];
}

bool tvGui_Load() {
  GuiDefinition& g = g_definition;
  if (!g.image || g.size < kGuiHeaderBytes) return Reject("file shorter than its header");
  if (HeaderWord(g.image, 0) != static_cast<int32_t>(kGuiHeaderBytes)) return Reject("header size is not 168");
  int32_t count = HeaderWord(g.image, 1);
  int32_t instances = HeaderWord(g.image, 12);
  int32_t perFrame = HeaderWord(g.image, 10);
  if (count < 1 || count > kHandlerSlots) return Reject("object count out of range");
  if (instances < 0 || instances > kStateSlots - count) return Reject("instance slot count out of range");
  if (perFrame < 0 || perFrame > count) return Reject("per-frame list capacity out of range");

  auto* table = static_cast<GuiObject**>(
      tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(sizeof(GuiObject*)) * static_cast<uint32_t>(count + instances)));
  if (!table) return Reject("no memory for the object table");
  tvObjectTable = table;
  uint32_t at = kGuiHeaderBytes;
  for (int32_t id = 0; id < count; ++id) {
    if (g.size - at < sizeof(GuiObject)) return Reject("object records run past the end of the file");
    int32_t rs = tvGui_RecordSize(g.image + at);
    if (rs == 0) return Reject("object record of unknown type");
    if (g.size - at < static_cast<uint32_t>(rs)) return Reject("object records run past the end of the file");
    table[id] = reinterpret_cast<GuiObject*>(g.image + at);
    at += static_cast<uint32_t>(rs);
  }
  g.objectCount = count;
  g.instanceSlots = instances;
  g.textureCount = HeaderWord(g.image, 7);
  g.fontCount = HeaderWord(g.image, 8);
  g.modelCount = HeaderWord(g.image, 9);
  g.perFrameCapacity = perFrame;
  if (perFrame > 0) {
    g.perFrameList = static_cast<int32_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(perFrame) * 4u));
    if (!g.perFrameList) return Reject("no memory for the per-frame list");
  }
  tvGuiDefinition = &g;
  return true;
}

void tvGui_InstallHandlerTable(const ObjectHandlerTable* table) {
  if (tvGuiDefinition) tvGuiDefinition->handlerTable = table;
}

void tvGui_Unload() { Forget(); }

NameIndex* tvGui_BuildTextureIndex() { return nullptr; }
