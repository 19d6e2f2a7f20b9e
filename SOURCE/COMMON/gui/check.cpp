/*
 * Validates object, texture and model node ids before they are used. A check returns 1 for a good
 * id; otherwise it raises a RuntimeError through Fail and returns 0. Object checks share Present,
 * while dynamic texture liveness and node use are asked through the function pointers in
 * g_queries. Those pointers start null, so the queries must be installed before such ids can pass.
 */
#include "gui/check.h"

#include "engine/handler.h"
#include "gui/gui.h"
#include "gui/texslot.h"

namespace {
CheckQueries g_queries;

// Codes by expected type 1..10; every other expected type reports Range.
constexpr RuntimeError kTypeErrors[11] = {
    RuntimeError::Range,         RuntimeError::NotNode,        RuntimeError::NotTransform,
    RuntimeError::NotImage,      RuntimeError::NotText,        RuntimeError::NotTouchArea,
    RuntimeError::Range,         RuntimeError::NotScript,      RuntimeError::Range,
    RuntimeError::NotParticleDef, RuntimeError::NotEmitter,
};

int32_t Fail(RuntimeError code) {
  tvCheck_Raise(code);
  return 0;
}


// The record of id if it passes the range and presence tests, else null (reported).
const GuiObject* Present(int32_t id, int32_t lowest) {
  // Range comes first because id indexes the table next; lowest is 1 to refuse the root, 0 to
  // accept it.
  if (id < lowest || id >= tvGui_IdLimit()) {
    Fail(RuntimeError::Range);
    return nullptr;
  }
  const GuiObject* o = tvObjectTable ? tvObjectTable[id] : nullptr;
  if (!o) Fail(RuntimeError::Absent);
  return o;
}
}  // namespace

// Types 6 and 8 lie within the table but also give Range; type 3 gives NotImage.
RuntimeError tvCheck_TypeError(int32_t expectedType) {
  return expectedType >= 1 && expectedType <= 10 ? kTypeErrors[expectedType] : RuntimeError::Range;
}

// Replaces the whole set, so node queries installed earlier through tvCheck_SetNodeQueries are
// lost unless queries carries them too.
void tvCheck_SetQueries(const CheckQueries& queries) { g_queries = queries; }

bool tvCheck_DynTexSize(int32_t slot, int32_t* width, int32_t* height) {
  return g_queries.dynTexSize && g_queries.dynTexSize(slot, width, height);
}
void tvCheck_SetNodeQueries(int32_t (*nodeHighWater)(), bool (*nodeInUse)(int32_t index)) {
  g_queries.nodeHighWater = nodeHighWater;
  g_queries.nodeInUse = nodeInUse;
}

int32_t tvObj_Check(int32_t id) { return Present(id, 1) ? 1 : 0; }
GuiObject* tvObj_Checked(int32_t id) { return tvObj_Check(id) ? tvGui_Object(id) : nullptr; }
int32_t tvObj_CheckAllowRoot(int32_t id) { return Present(id, 0) ? 1 : 0; }

int32_t tvObj_CheckType(int32_t id, int32_t expectedType) {
  const GuiObject* o = Present(id, 1);
  if (!o) return 0;
  if (o->type != expectedType) return Fail(tvCheck_TypeError(expectedType));
  return 1;
}

int32_t tvObj_CheckTypeAllowRoot(int32_t id, int32_t expectedType) {
  const GuiObject* o = Present(id, 0);
  if (!o) return 0;
  // The root skips only the type test; its record must still be present.
  if (id != 0 && o->type != expectedType) return Fail(tvCheck_TypeError(expectedType));
  return 1;
}

int32_t tvObj_CheckRange8(int32_t number) {
  // The unsigned cast turns -1 into 4294967295, so one comparison refuses negatives as well.
  return static_cast<uint32_t>(number) < 8u ? 1 : Fail(RuntimeError::ImageSlot);
}

int32_t tvObj_GetTypeSafe(int32_t id) {
  // Out of range is quietly 0; only an absent record in range is reported.
  if (id <= 0 || id >= tvGui_IdLimit()) return 0;
  const GuiObject* o = Present(id, 0);
  return o ? o->type : 0;
}

int32_t tvObj_GetClassCode(int32_t id) {
  const GuiObject* o = Present(id, 0);
  return o ? o->classCode : 0;
}

int32_t tvTex_CheckId(int32_t textureId) {
  if (textureId & kDynTexBit) {
    // 0x4005 gives slot 5. A negative id such as -1 also has the bit set, but its slot stays
    // negative and fails.
    int32_t slot = textureId & ~kDynTexBit;
    bool live = slot >= 0 && slot < kDynTexSlots && g_queries.dynTexLive && g_queries.dynTexLive(slot);
    return live ? 1 : Fail(RuntimeError::Absent);
  }
  const GuiDefinition* g = tvGuiDefinition;
  bool listed = g && textureId >= 0 && textureId < g->textureCount;
  return listed ? 1 : Fail(RuntimeError::Absent);
}

int32_t tvTex_CheckIdOrNone(int32_t textureId) { return textureId == -1 ? 1 : tvTex_CheckId(textureId); }

int32_t tvTex_Resolve(int32_t textureId) { return tvTex_TextureIdToSlot(textureId); }

int32_t tvTex_FindByName(const char* name) {
  // -1 replaces Fail's 0, which would be a valid texture index.
  if (!name) return Fail(RuntimeError::BadSlot), -1;
  return tvGui_FindTexture(tvGuiDefinition, name);
}

int32_t tvTex_CheckTargetId(int32_t textureId) {
  if (!(textureId & kDynTexBit)) return Fail(RuntimeError::Absent);
  int32_t slot = textureId & ~kDynTexBit;
  return slot >= 0 && slot < kDynTexSlots ? 1 : Fail(RuntimeError::Absent);
}

int32_t tvMdl_CheckIndex(int32_t index) {
  int32_t high = g_queries.nodeHighWater ? g_queries.nodeHighWater() : 0;
  if (index < 0 || index >= high) return Fail(RuntimeError::Range);
  // Asked only after the range test, so the query never sees an index at or past the high-water
  // count.
  bool used = g_queries.nodeInUse && g_queries.nodeInUse(index);
  return used ? 1 : Fail(RuntimeError::Absent);
}
