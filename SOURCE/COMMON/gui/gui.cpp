#include "gui/gui.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/manifest.h"
#include "engine/mem.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "gui/objrecord.h"
#include "gui/particle.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

GuiDefinition* tvGuiDefinition = nullptr;
GuiObject** tvObjectTable = nullptr;

namespace {
// The handler runtime reads the loaded definition through these; they follow every
// load and unload since they read the definition at each call.
void InstallHandlerQueries() {
  HandlerGuiQueries q;
  q.loaded = [] { return tvGuiDefinition != nullptr; };
  q.table = [] { return tvGuiDefinition->handlerTable; };
  q.objectCount = [] { return tvGuiDefinition->objectCount; };
  q.present = [](int32_t id) { return tvGui_Object(id) != nullptr; };
  q.source = [](int32_t id) { return tvGui_Object(id)->source; };
  tvHandler_SetGuiQueries(q);
}

void (*g_linkTextureSlots)() = nullptr;
void (*g_packReloadBefore)() = nullptr;
void (*g_packReloadAfter)() = nullptr;
GuiDefinition g_definition;

constexpr int32_t kTightSize[21] = {0,   56,  168, 208, 232, 104, 112, 56,  56,  400, 400,
                                    200, 56,  112, 88,  368, 112, 88,  104, 376, 440};

// Bounded cursor over the file image: reading past the end sets the error and gives 0.
struct Cursor {
  const uint8_t* base;
  uint32_t at;
  uint32_t end;
  bool error = false;

  bool Skip(uint64_t bytes) {
    if (error || bytes > end - at) {
      error = true;
      return false;
    }
    at += static_cast<uint32_t>(bytes);
    return true;
  }
  // The next NUL-terminated string; null (error set) when its NUL is not in the file.
  const char* String() {
    if (error) return nullptr;
    const void* nul = memchr(base + at, 0, end - at);
    if (!nul) {
      error = true;
      return nullptr;
    }
    const char* s = reinterpret_cast<const char*>(base + at);
    at = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - base) + 1;
    return s;
  }
};

int32_t HeaderWord(const uint8_t* image, int word) {
  int32_t v;
  memcpy(&v, image + word * 4, 4);
  return v;
}

// Block handles: slot 0 is never used, so handle 0 means none.
std::vector<void*> g_handles(1, nullptr);
std::vector<uint32_t> g_freeHandles;

void FreeTable(GuiTableEntry*& table) {
  tvMem_Free(table);
  table = nullptr;
}

// Frees what the load made: payload copies, texts, tables, cache, object table, image.
void Forget() {
  GuiDefinition& g = g_definition;
  // Live particles are linked into the emitter records about to go.
  tvParticle_ResetPool();
  if (tvObjectTable) {
    for (int32_t id = 0; id < g.preparedCount; ++id)
      if (tvObjectTable[id]) tvObj_FreeOwnedBlocks(tvObjectTable[id]);
    tvMem_Free(tvObjectTable);
  }
  if (g.textureIndex) tvHash_FreeIndex(g.textureIndex);
  FreeTable(g.textures);
  FreeTable(g.fonts);
  FreeTable(g.models);
  tvMem_Free(g.perFrameList);
  tvMem_Free(g.inverseMatrices);
  tvMem_Free(g.inverseTags);
  tvStrArena_Free(&g.registeredNames);
  tvMem_Free(g.image);
  g = GuiDefinition{};
  tvObjectTable = nullptr;
  tvGuiDefinition = nullptr;
}

bool Reject(const char* what) {
  tvLog_Printf("GUI definition rejected: %s", what);
  Forget();
  return false;
}

GuiTableEntry* NewTable(int32_t count) {
  if (count <= 0) return nullptr;
  auto* t = static_cast<GuiTableEntry*>(
      tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(count) * static_cast<uint32_t>(sizeof(GuiTableEntry))));
  if (!t) return nullptr;
  for (int32_t i = 0; i < count; ++i) t[i] = GuiTableEntry{-1, 0, -1, 0, nullptr};
  return t;
}

// A main-pool copy of bytes, as a handle (0 when memory ran out).
uint32_t CopyBlock(const uint8_t* from, uint32_t bytes) {
  void* block = tvMem_Alloc(tvMem_MainPool(), bytes);
  if (!block) return 0;
  if (bytes) memcpy(block, from, bytes);
  return tvGui_NewHandle(block);
}

// Load-time resets of run-time fields and the payload copies (cursor at the payload
// area). Counts were checked against the file by the first walk.
bool PrepareRecord(GuiObject* o, Cursor& payload) {
  using namespace objfield;
  switch (o->type) {
    case kObjImage:
      tvObj_SetField<int16_t>(o, kCacheEntry, -1);
      break;
    case kObjText:
      tvObj_SetField<int16_t>(o, kCacheEntry, -1);
      // Handles of the packing tool's run would name blocks of this process.
      tvObj_SetField<uint32_t>(o, kTextText, 0);
      tvObj_SetField<uint32_t>(o, kTextBuffer, 0);
      break;
    case kObjTouch:
      tvObj_SetField<int32_t>(o, kTouchState0, 0);
      tvObj_SetField<int32_t>(o, kTouchState1, 0);
      break;
    case kObjEmitter:
      tvObj_SetField<int32_t>(o, kEmitterTime, 0);
      tvObj_SetField<float>(o, kEmitterSpeed, 1.0f);
      tvObj_SetField<int32_t>(o, kEmitterAccum, 0);
      tvObj_SetField<int32_t>(o, kEmitterLive, 0);
      // The quad buffer and the particle list hold pointers of the packing tool's run.
      memset(tvGui_Bytes(o) + emitterfield::kMeshBuffer, 0, kEmitterListLast + 8 - emitterfield::kMeshBuffer);
      break;
    case kObjMesh:
      // Pointer words of the packing tool's run; the counts go with the arrays.
      for (uint32_t at : {kMeshIndices, kMeshVertices, kMeshUpload}) tvObj_SetField<uint64_t>(o, at, 0);
      tvObj_SetField<int32_t>(o, kMeshVertexCount, 0);
      tvObj_SetField<int32_t>(o, kMeshIndexCount, 0);
      break;
    case kObjCurve: {
      uint32_t values = static_cast<uint32_t>(tvObj_Field<int32_t>(o, kCurveValueCount)) * kCurveValueBytes;
      uint32_t keys = static_cast<uint32_t>(tvObj_Field<int32_t>(o, kCurveKeyCount)) * kCurveKeyBytes;
      tvObj_SetField<uint32_t>(o, kCurveValues, 0);
      tvObj_SetField<uint32_t>(o, kCurveKeys, 0);
      const uint8_t* at = payload.base + payload.at;
      if (!payload.Skip(static_cast<uint64_t>(values) + keys)) return false;
      uint32_t hv = CopyBlock(at, values);
      uint32_t hk = CopyBlock(at + values, keys);
      tvObj_SetField<uint32_t>(o, kCurveValues, hv);
      tvObj_SetField<uint32_t>(o, kCurveKeys, hk);
      if (!hv || !hk) return false;
      break;
    }
    case kObjPath: {
      uint32_t bytes = static_cast<uint32_t>(tvObj_Field<int32_t>(o, kPathPointCount)) * kPathPointBytes;
      tvObj_SetField<uint32_t>(o, kPathPoints, 0);
      tvObj_SetField<uint32_t>(o, kPathTable, 0);
      const uint8_t* at = payload.base + payload.at;
      if (!payload.Skip(bytes)) return false;
      uint32_t hp = CopyBlock(at, bytes);
      tvObj_SetField<uint32_t>(o, kPathPoints, hp);
      if (!hp) return false;
      tvObj_BuildPathTable(o);
      break;
    }
    case kObjModel:
      tvObj_SetField<int32_t>(o, kModelWord72, -1);
      // Run-time words: the file's bytes there would name nodes and blocks of others.
      tvObj_SetField<int16_t>(o, mdlobj::kRoot, -1);
      for (uint32_t at : {mdlobj::kNodeCount, mdlobj::kChannelCount, mdlobj::kLightCount})
        tvObj_SetField<int16_t>(o, at, 0);
      for (uint32_t at : {mdlobj::kLights, mdlobj::kNodeRecords}) tvObj_SetField<uint32_t>(o, at, 0);
      tvGui_Bytes(o)[mdlobj::kNodesReady] = 0;
      break;
    default:
      break;
  }
  return true;
}

// The order check: a first child is the next record, a sibling chain stays in the table
// and never names its own object. Violations are logged and the load goes on. Outside
// the tree (objects the root does not reach) chains may meet: a chain walk stops at an
// object an earlier walk passed, so the check stays linear.
void CheckTree(const GuiDefinition& g) {
  std::vector<uint8_t> passed(static_cast<size_t>(g.objectCount), 0);
  for (int32_t i = 0; i < g.objectCount; ++i) {
    const GuiObject* o = tvObjectTable[i];
    if (o->firstChild != -1 && o->firstChild != i + 1) tvLog_Printf("Error in GUI - file corrupt");
    int32_t child = o->firstChild;
    while (child >= 0 && child < g.objectCount && !passed[static_cast<size_t>(child)]) {
      passed[static_cast<size_t>(child)] = 1;
      int32_t next = tvObjectTable[child]->nextSibling;
      if (next == child || next < -1 || next >= g.objectCount) {
        tvLog_Printf("Error in GUI - file corrupt");
        break;
      }
      child = next;
    }
  }
}

// Every walk of the tree relies on this: from the root, first-child and next-sibling
// links reach no object twice (so they hold no loop), and each object reached has the
// object it hangs under as its parent word (the root and its siblings: -1). Linear:
// each object is reached once before the check fails. Objects that the root does not
// reach are marked 0 in reached. Links are in range here; why gets the refusal.
bool LinksFormTree(const uint8_t* image, const std::vector<uint32_t>& recordAt, std::vector<uint8_t>& reached,
                   char* why, size_t whyBytes) {
  auto links = [&](int32_t id) {
    GuiObject h;
    memcpy(&h, image + recordAt[static_cast<size_t>(id)], sizeof h);
    return h;
  };
  reached.assign(recordAt.size(), 0);
  std::vector<int32_t> parents;  // reached objects whose children are still to check
  auto hang = [&](int32_t first, int32_t parent) {
    for (int32_t c = first; c != -1;) {
      GuiObject h = links(c);
      if (reached[static_cast<size_t>(c)]) {
        snprintf(why, whyBytes, "object %d is reached twice by child and sibling links", static_cast<int>(c));
        return false;
      }
      reached[static_cast<size_t>(c)] = 1;
      if (h.parent != parent) {
        snprintf(why, whyBytes, "object %d has parent %d but hangs under %d", static_cast<int>(c),
                 static_cast<int>(h.parent), static_cast<int>(parent));
        return false;
      }
      parents.push_back(c);
      c = h.nextSibling;
    }
    return true;
  };
  if (!hang(0, -1)) return false;
  while (!parents.empty()) {
    int32_t p = parents.back();
    parents.pop_back();
    if (!hang(links(p).firstChild, p)) return false;
  }
  return true;
}

bool InList(const GuiTableEntry* table, int32_t count, const char* name) {
  for (int32_t i = 0; i < count; ++i)
    if (table[i].name && strcasecmp(table[i].name, name) == 0) return true;
  return false;
}

// Appends an entry named by a copy of name; false when memory ran out.
bool AppendEntry(GuiTableEntry*& table, int32_t& count, const char* name) {
  const char* copy = tvStrArena_AddString(&g_definition.registeredNames, name);
  if (!copy) return false;
  auto* grown = static_cast<GuiTableEntry*>(tvMem_Realloc(
      tvMem_MainPool(), table, static_cast<uint32_t>(count + 1) * static_cast<uint32_t>(sizeof(GuiTableEntry))));
  if (!grown) return false;
  table = grown;
  table[count] = GuiTableEntry{-1, 0, -1, 0, copy};
  ++count;
  return true;
}

void ResolveTable(GuiTableEntry* table, int32_t count) {
  char path[256];
  for (int32_t i = 0; i < count; ++i) {
    table[i].fileIndex = -1;
    if (!table[i].name) continue;
    // A name too long for the path is not in the build rather than a cut-off name.
    int n = snprintf(path, sizeof path, "files/%s", table[i].name);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) continue;
    table[i].fileIndex = tvXFile_FindIndex(path);
  }
}
}  // namespace

uint32_t tvGui_NewHandle(void* block) {
  if (!block) return 0;
  if (!g_freeHandles.empty()) {
    uint32_t h = g_freeHandles.back();
    g_freeHandles.pop_back();
    g_handles[h] = block;
    return h;
  }
  g_handles.push_back(block);
  return static_cast<uint32_t>(g_handles.size() - 1);
}

void* tvGui_HandleBlock(uint32_t handle) { return handle < g_handles.size() ? g_handles[handle] : nullptr; }

void tvGui_SetHandleBlock(uint32_t handle, void* block) {
  if (block && handle != 0 && handle < g_handles.size() && g_handles[handle]) g_handles[handle] = block;
}

void tvGui_DropHandle(uint32_t handle) {
  if (handle == 0 || handle >= g_handles.size() || !g_handles[handle]) return;
  g_handles[handle] = nullptr;
  g_freeHandles.push_back(handle);
}

void tvGui_FreeHandle(uint32_t handle) {
  if (handle == 0 || handle >= g_handles.size() || !g_handles[handle]) return;
  tvMem_Free(g_handles[handle]);
  g_handles[handle] = nullptr;
  g_freeHandles.push_back(handle);
}

int32_t tvGui_HandlesInUse() {
  return static_cast<int32_t>(g_handles.size() - 1 - g_freeHandles.size());
}

GuiDefinition* tvGui_Attach(uint8_t* image, uint32_t size) {
  if (tvGuiDefinition || g_definition.image) Forget();
  g_definition.image = image;
  g_definition.size = size;
  return &g_definition;
}

int32_t tvGui_TypeSize(int32_t type) { return type >= 1 && type <= kGuiTypeCount ? kTightSize[type] : 0; }

int32_t tvGui_RecordSize(const uint8_t* record) {
  uint8_t type = record[0];
  if (type < 1 || type > kGuiTypeCount) {
    tvLog_Printf("Missing obj type in get tight size - %d", type);
    return 0;
  }
  return kTightSize[type];
}

bool tvGui_AllocInverseCache(int32_t slots) {
  GuiDefinition& g = g_definition;
  tvMem_Free(g.inverseMatrices);
  tvMem_Free(g.inverseTags);
  g.inverseSlots = slots;
  g.inverseMatrices = static_cast<float*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(slots) * 64u));
  g.inverseTags = static_cast<int16_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(slots) * 2u));
  if (!g.inverseMatrices || !g.inverseTags) return false;
  memset(g.inverseTags, 0xFF, static_cast<size_t>(slots) * 2u);
  return true;
}

bool tvGui_Load() {
  GuiDefinition& g = g_definition;
  if (!g.image || g.size < kGuiHeaderBytes) return Reject("file shorter than its header");
  if (HeaderWord(g.image, kGuiWordHeaderSize) != static_cast<int32_t>(kGuiHeaderBytes)) {
    tvLog_Printf("GUI struc changed - rebuild viewer and repack");
    return Reject("header size is not 168");
  }
  const int32_t count = HeaderWord(g.image, kGuiWordObjectCount);
  const int32_t instances = HeaderWord(g.image, kGuiWordInstanceSlots);
  const int32_t perFrame = HeaderWord(g.image, kGuiWordPerFrameCapacity);
  const int32_t textures = HeaderWord(g.image, kGuiWordTextureCount);
  const int32_t fonts = HeaderWord(g.image, kGuiWordFontCount);
  const int32_t models = HeaderWord(g.image, kGuiWordModelCount);
  // Ids index the handler and state tables, whose sizes are fixed by the build.
  if (count < 1 || count > kHandlerSlots) return Reject("object count out of range");
  if (instances < 0 || instances > kStateSlots - count) return Reject("instance slot count out of range");
  if (perFrame < 0) return Reject("per-frame list capacity out of range");
  // Every name takes at least its NUL, so a count above the file size cannot fit.
  if (textures < 0 || fonts < 0 || models < 0 || textures > static_cast<int32_t>(g.size) ||
      fonts > static_cast<int32_t>(g.size) || models > static_cast<int32_t>(g.size))
    return Reject("texture, font or model count out of range");

  // First walk: record sizes and payload sizes against the file, links against the ids.
  Cursor cur{g.image, kGuiHeaderBytes, g.size};
  uint64_t payloadBytes = 0;
  int32_t texts = 0;
  std::vector<uint32_t> recordAt(static_cast<size_t>(count));
  std::vector<uint8_t> inTree;
  for (int32_t id = 0; id < count; ++id) {
    if (g.size - cur.at < sizeof(GuiObject)) return Reject("object records run past the end of the file");
    recordAt[static_cast<size_t>(id)] = cur.at;
    const uint8_t* r = g.image + cur.at;
    int32_t rs = tvGui_RecordSize(r);
    if (rs == 0) return Reject("object record of unknown type");
    if (!cur.Skip(static_cast<uint32_t>(rs))) return Reject("object records run past the end of the file");
    GuiObject h;
    memcpy(&h, r, sizeof h);
    if (h.parent < -1 || h.parent >= count || h.nextSibling < -1 || h.nextSibling >= count ||
        h.firstChild < -1 || h.firstChild >= count)
      return Reject("object link out of range");
    if (h.type == kObjCurve) {
      int32_t values = tvObj_Field<int32_t>(r, objfield::kCurveValueCount);
      int32_t keys = tvObj_Field<int32_t>(r, objfield::kCurveKeyCount);
      if (values < 0 || keys < 0) return Reject("curve value or key count negative");
      payloadBytes += static_cast<uint64_t>(values) * kCurveValueBytes + static_cast<uint64_t>(keys) * kCurveKeyBytes;
    } else if (h.type == kObjPath) {
      int32_t points = tvObj_Field<int32_t>(r, objfield::kPathPointCount);
      if (points < 0) return Reject("path point count negative");
      payloadBytes += static_cast<uint64_t>(points) * kPathPointBytes;
    } else if (h.type == kObjText) {
      ++texts;
    }
  }
  {
    char why[96];
    if (!LinksFormTree(g.image, recordAt, inTree, why, sizeof why)) return Reject(why);
  }
  g.payloadOffset = cur.at;
  if (!cur.Skip(payloadBytes)) return Reject("curve and path payloads run past the end of the file");
  g.stringBlockOffset = cur.at;
  {
    Cursor s = cur;
    int64_t strings = static_cast<int64_t>(texts) + textures + fonts + models;
    for (int64_t i = 0; i < strings; ++i)
      if (!s.String()) return Reject("string block runs past the end of the file");
  }

  // The file fits; build the tables.
  g.objectCount = count;
  g.instanceSlots = instances;
  g.textureCount = textures;
  g.fontCount = fonts;
  g.modelCount = models;
  // The list never holds more than every object.
  g.perFrameCapacity = perFrame < count ? perFrame : count;
  auto* table = static_cast<GuiObject**>(
      tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(sizeof(GuiObject*)) * static_cast<uint32_t>(count + instances)));
  if (!table) return Reject("no memory for the object table");
  tvObjectTable = table;
  if (g.perFrameCapacity > 0) {
    g.perFrameList = static_cast<int32_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(g.perFrameCapacity) * 4u));
    if (!g.perFrameList) return Reject("no memory for the per-frame list");
  }
  g.textures = NewTable(textures);
  g.fonts = NewTable(fonts);
  g.models = NewTable(models);
  if ((textures && !g.textures) || (fonts && !g.fonts) || (models && !g.models))
    return Reject("no memory for the texture, font or model table");
  g.textureIndex = nullptr;

  uint32_t at = kGuiHeaderBytes;
  for (int32_t id = 0; id < count; ++id) {
    table[id] = reinterpret_cast<GuiObject*>(g.image + at);
    at += static_cast<uint32_t>(kTightSize[g.image[at]]);
  }
  Cursor payload{g.image, g.payloadOffset, g.stringBlockOffset};
  for (int32_t id = 0; id < count; ++id) {
    // Counted first: the record's handle words are cleared before anything is allocated.
    g.preparedCount = id + 1;
    if (!PrepareRecord(table[id], payload)) return Reject("no memory for a curve or path payload");
  }

  if (!tvGui_AllocInverseCache(kInverseCacheSlots)) return Reject("no memory for the inverse matrix cache");

  Cursor strings{g.image, g.stringBlockOffset, g.size};
  g.stringReadOffset = 0;
  for (int32_t id = 0; id < count; ++id) {
    GuiObject* o = table[id];
    if (o->type != kObjText) continue;
    const char* text = strings.String();
    uint32_t handle = CopyBlock(reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(strlen(text)) + 1u);
    if (!handle) return Reject("no memory for a text");
    tvObj_SetField<uint32_t>(o, objfield::kTextText, handle);
  }

  CheckTree(g);
  // Objects outside the tree stand alone: their links were never checked, and a walk
  // from one (by its id) must not reach an object twice.
  for (int32_t id = 0; id < count; ++id) {
    if (inTree[static_cast<size_t>(id)]) continue;
    table[id]->parent = table[id]->nextSibling = table[id]->firstChild = -1;
  }

  for (int32_t i = 0; i < textures; ++i) g.textures[i].name = strings.String();
  for (int32_t i = 0; i < fonts; ++i) g.fonts[i].name = strings.String();
  for (int32_t i = 0; i < models; ++i) g.models[i].name = strings.String();
  g.stringReadOffset = strings.at - g.stringBlockOffset;

  tvGuiDefinition = &g;
  InstallHandlerQueries();
  tvGui_RegisterPackEntries();
  tvGui_ResolveFileIndices();
  if (g_linkTextureSlots) g_linkTextureSlots();
  g.textureIndex = tvGui_BuildTextureIndex();
  return true;
}

void tvGui_RegisterPackEntries() {
  GuiDefinition* g = tvGuiDefinition;
  if (!g) return;
  for (int32_t i = 0; i < tvFileTable.count; ++i) {
    const FileEntry& e = tvFileTable.entries[i];
    if (e.kind != kFileInPack || !e.name || strlen(e.name) < 6) continue;
    const char* name = e.name + 6;  // past "files/"
    const char* ext = tvPath_Extension(e.name);
    bool texture = !strcasecmp(ext, ".tga") || !strcasecmp(ext, ".png") || !strcasecmp(ext, ".bmp") ||
                   !strcasecmp(ext, ".jpg");
    bool model = !strcasecmp(ext, ".mdl") || !strcasecmp(ext, ".bdl");
    if (texture && !InList(g->textures, g->textureCount, name)) {
      if (!AppendEntry(g->textures, g->textureCount, name)) tvLog_Printf("No memory to register %s", name);
    } else if (model && !InList(g->models, g->modelCount, name)) {
      if (!AppendEntry(g->models, g->modelCount, name)) tvLog_Printf("No memory to register %s", name);
    }
  }
}

void tvGui_SetPackReloadHooks(void (*before)(), void (*after)()) {
  g_packReloadBefore = before;
  g_packReloadAfter = after;
}

void tvGui_RegisterPackAssets() {
  if (g_packReloadBefore) g_packReloadBefore();
  tvManifest_InstallStaged(1);
  tvManifest_Apply();
  GuiDefinition* g = tvGuiDefinition;
  if (g) tvGui_RegisterPackEntries();
  tvXFile_ExtractMusic();
  if (g) {
    g->textureIndex = tvGui_BuildTextureIndex();
    tvGui_ResolveFileIndices();
  }
  if (g_packReloadAfter) g_packReloadAfter();
}

void tvGui_ResolveFileIndices() {
  GuiDefinition* g = tvGuiDefinition;
  if (!g) return;
  ResolveTable(g->textures, g->textureCount);
  ResolveTable(g->fonts, g->fontCount);
  ResolveTable(g->models, g->modelCount);
}

void tvGui_InstallHandlerTable(const ObjectHandlerTable* table) {
  if (tvGuiDefinition) tvGuiDefinition->handlerTable = table;
}

void tvGui_Unload() { Forget(); }

namespace {
ObjectStateTable* g_guiStateTable = nullptr;
}  // namespace

void tvGui_SetStateTable(ObjectStateTable* table) { g_guiStateTable = table; }
ObjectStateTable* tvGui_StateTable() { return g_guiStateTable; }

void tvGui_SetTextureLinkHook(void (*linkTextureSlots)()) { g_linkTextureSlots = linkTextureSlots; }

NameIndex* tvGui_BuildTextureIndex() {
  GuiDefinition* g = tvGuiDefinition;
  if (!g) return nullptr;
  if (g->textureIndex) tvHash_FreeIndex(g->textureIndex);
  g->textureIndex = nullptr;
  if (g->textureCount <= 0 || !g->textures) return nullptr;
  g->textureIndex = tvHash_BuildIndex(kTextureIndexBuckets, g->textures, g->textureCount,
                                      static_cast<int32_t>(sizeof(GuiTableEntry)),
                                      static_cast<int32_t>(offsetof(GuiTableEntry, name)),
                                      static_cast<int32_t>(offsetof(GuiTableEntry, next)));
  return g->textureIndex;
}

int32_t tvGui_FindTexture(const GuiDefinition* definition, const char* name) {
  if (!definition || !name || !name[0] || !definition->textures) return -1;
  if (definition->textureIndex) return tvHash_FindInIndex(definition->textureIndex, name);
  for (int32_t i = 0; i < definition->textureCount; ++i)
    if (definition->textures[i].name && strcasecmp(definition->textures[i].name, name) == 0) return i;
  return -1;
}
