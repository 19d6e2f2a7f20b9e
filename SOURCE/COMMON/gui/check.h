#pragma once
#include <cstdint>

#include "engine/check.h"

struct GuiObject;

// The code for an object that is not of the expected type.
RuntimeError tvCheck_TypeError(int32_t expectedType);

// Object ids: 1 (0 with the root allowed) up to the object count plus the instance
// slots, record present, and for the typed checks the type byte.
int32_t tvObj_Check(int32_t id);
// The record of id when tvObj_Check passes, else null (the failure is reported).
GuiObject* tvObj_Checked(int32_t id);
int32_t tvObj_CheckAllowRoot(int32_t id);
int32_t tvObj_CheckType(int32_t id, int32_t expectedType);
// Id 0 passes whatever its type.
int32_t tvObj_CheckTypeAllowRoot(int32_t id, int32_t expectedType);
int32_t tvObj_CheckRange8(int32_t number);
// The type byte of a present object, 0 otherwise (7 reported for an absent record).
int32_t tvObj_GetTypeSafe(int32_t id);
// The class code of a present object (root allowed), 0 otherwise.
int32_t tvObj_GetClassCode(int32_t id);

// Texture ids: an index into the GUI's texture table, or bit 0x4000 with a dynamic
// texture slot 0..127.
constexpr int32_t kDynTexBit = 0x4000;
constexpr int32_t kDynTexSlots = 128;
int32_t tvTex_CheckId(int32_t textureId);
int32_t tvTex_CheckIdOrNone(int32_t textureId);  // -1 also passes
int32_t tvTex_CheckTargetId(int32_t textureId);  // a dynamic id; the slot need not be live
// The texture slot of a texture reference (dynamic ids pass, -1 when none); never reports.
int32_t tvTex_Resolve(int32_t textureId);
// The texture-list index of a name (any case), -1 when absent; a null name reports 34.
int32_t tvTex_FindByName(const char* name);
// Model node index: below the node table's high-water count and in use.
int32_t tvMdl_CheckIndex(int32_t index);

// What the checks ask of the renderer (the dynamic textures and the model node table).
// Until installed no dynamic texture is live and the node table is empty.
struct CheckQueries {
  bool (*dynTexLive)(int32_t slot) = nullptr;
  int32_t (*nodeHighWater)() = nullptr;
  bool (*nodeInUse)(int32_t index) = nullptr;
  // The size of a live dynamic texture; false when it is not live.
  bool (*dynTexSize)(int32_t slot, int32_t* width, int32_t* height) = nullptr;
};
void tvCheck_SetQueries(const CheckQueries& queries);
// The size of a live dynamic texture (the slot, without bit 0x4000); false when it is not
// live or nothing is installed.
bool tvCheck_DynTexSize(int32_t slot, int32_t* width, int32_t* height);
// Installs only the node table's two queries (the model system's, at its start-up).
void tvCheck_SetNodeQueries(int32_t (*nodeHighWater)(), bool (*nodeInUse)(int32_t index));
