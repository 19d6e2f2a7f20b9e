#pragma once
#include <cstdint>
#include <cstring>

#include "gui/gui.h"
#include "gui/path.h"

// Object records: the fields of the 20 object types beyond the common header, the
// record operations (type queries, visible and changed flags, the text of a text
// element) and the creation defaults. Records keep their file layout byte for byte;
// words that a 32-bit target used for pointers hold block handles (tvGui_NewHandle).

enum ObjectType : uint8_t {
  kObjNode = 1,
  kObjTransform = 2,
  kObjImage = 3,
  kObjText = 4,
  kObjTouch = 5,
  kObjClip = 6,
  kObjScript = 7,
  kObjHeaderOnly = 8,
  kObjParticleDef = 9,
  kObjEmitter = 10,
  kObjMesh = 11,
  kObjCamera = 12,
  kObjCurve = 13,
  kObjPath = 14,
  kObjWebPage = 15,
  kObjModel = 16,
  kObjLight = 17,
  kObjIdList = 18,
  kObjMaterial = 19,
  kObjTextureSet = 20,
};

// Field offsets from the record start, for the fields the loader and the record
// operations use.
namespace objfield {
constexpr uint32_t kXformRotation = 56;  // type 2: three floats each
constexpr uint32_t kXformScale = 68;
constexpr uint32_t kXformPosition = 80;
constexpr uint32_t kCacheEntry = 56;      // i16, types 3 and 4: render-cache entry, -1 none
constexpr uint32_t kTouchState0 = 56;     // type 5
constexpr uint32_t kTouchState1 = 60;
constexpr uint32_t kTouchGameWord = 64;
constexpr uint32_t kTextFont = 68;        // u8, 255 none
constexpr uint32_t kTextChangeCount = 69; // u8
constexpr uint32_t kTextText = 208;       // handle of the NUL-terminated UTF-8 text
constexpr uint32_t kTextBuffer = 216;     // handle of the glyph list
constexpr uint32_t kTextScale = 140;      // float, multiplies the font size for the layout (1.0)
constexpr uint32_t kTextColour = 192;     // first text colour, 0xAARRGGBB
constexpr uint32_t kTextWrapMode = 180;   // u8, line breaks: 0 at spaces, a long word between
                                          // characters; 1 at spaces only; 2 between characters
constexpr uint32_t kTextCopyWord0 = 224;
constexpr uint32_t kTextCopyWord1 = 228;
constexpr uint32_t kEmitterSpeed = 64;    // float
constexpr uint32_t kEmitterTime = 72;
constexpr uint32_t kEmitterAccum = 76;
constexpr uint32_t kEmitterLive = 152;
constexpr uint32_t kEmitterList = 376;    // list head words +376, +384, +392
constexpr uint32_t kEmitterListFirst = 384;
constexpr uint32_t kEmitterListLast = 392;
constexpr uint32_t kMeshTexture = 56;     // i16, type 11: texture id, -1 none
constexpr uint32_t kMeshClamp = 58;       // u8: 1 clamp-to-edge in u and v, 0 repeat
constexpr uint32_t kMeshBlend = 60;       // u8: tvRender_SetBlendMode value, 1 (alpha) at load
constexpr uint32_t kMeshUseMaterial = 68; // u8
constexpr uint32_t kMeshStride = 72;      // i32, the buffer's stride again
constexpr uint32_t kMeshMaterial = 76;    // i32, material object id
constexpr uint32_t kMeshBuffer = 96;      // the 88-byte MeshBuffer (render/meshbuf.h)
constexpr uint32_t kMeshVertexCount = 104;
constexpr uint32_t kMeshIndexCount = 108;
constexpr uint32_t kMeshRangeFirst = 112;
constexpr uint32_t kMeshRangeEnd = 116;   // exclusive
constexpr uint32_t kMeshIndices = 160;    // pointer word (8 bytes), run-time only
constexpr uint32_t kMeshVertices = 168;   // pointer word
constexpr uint32_t kMeshUpload = 176;     // pointer word: the GL objects
constexpr uint32_t kCurveValueCount = 56;
constexpr uint32_t kCurveKeyCount = 88;
constexpr uint32_t kCurveValues = 96;     // handle
constexpr uint32_t kCurveKeys = 104;      // handle
constexpr uint32_t kPathPointCount = 56;
constexpr uint32_t kPathSmooth = 61;      // u8
constexpr uint32_t kPathPoints = 64;      // handle
constexpr uint32_t kPathLength = 72;      // float
constexpr uint32_t kPathTable = 80;       // handle
constexpr uint32_t kModelInstance = 58;   // i16
constexpr uint32_t kModelIndex = 64;      // i16
constexpr uint32_t kModelWord72 = 72;
}  // namespace objfield

// The model part of a type-16 record (56..111); 58, 64 and 67 are shared with the GUI
// and the scene. Words that held pointers hold GUI block handles (tvGui_NewHandle).
namespace mdlobj {
constexpr uint32_t kNodeCount = 56;     // i16
constexpr uint32_t kRoot = 58;          // i16, -1 none
constexpr uint32_t kChannelCount = 60;  // i16
constexpr uint32_t kLightCount = 62;    // i16
constexpr uint32_t kModel = 64;         // i16, -1 none
constexpr uint32_t kAfterLoad = 66;     // u8, cleared once the service gave the nodes
constexpr uint32_t kNodesReady = 67;    // u8, the scene's per-frame done flag
constexpr uint32_t kLightRequest = 68;  // u8
constexpr uint32_t kMaterialOverride = 101;  // u8: some node has a material override
constexpr uint32_t kFirstChannel = 72;  // i16, -1 none
constexpr uint32_t kLights = 80;        // handle of the ModelPointLight records
constexpr uint32_t kNodeRecords = 84;   // handle of the AnimNodeRecord array
}  // namespace mdlobj

// Unaligned-safe field access by offset.
template <typename T>
inline T tvObj_Field(const void* record, uint32_t offset) {
  T v;
  memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}
template <typename T>
inline void tvObj_SetField(void* record, uint32_t offset, T value) {
  memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

// The type byte; no check (callers pass a present id).
int32_t tvObj_GetType(int32_t id);
// For built-ins that read or write a type's fields at fixed offsets. Records lie back to
// back, so the same offsets in another type's record are its own other fields or, past a
// shorter record's end, the next record's links. The record of id when it is of the type;
// null for a negative or absent id, and null with one log line naming the built-in for a
// record of another type.
GuiObject* tvObj_RecordOfType(int32_t id, int32_t type, const char* builtin);
// The same for a field at a byte offset that any type may hold: the record when its
// type's size takes bytes [offset, offset + bytes).
GuiObject* tvObj_RecordHolding(int32_t id, uint32_t offset, uint32_t bytes, const char* builtin);
// 1 for the visual types 3, 4, 10, 11, 15, 16, else 0.
int32_t tvObj_IsVisualType(int32_t type);
// Stores the visible byte and, when the shown byte changes, carries it down the subtree
// (stopping at children already showing the new value). No id check.
void tvObj_SetVisible(int32_t id, int32_t on);
// Sets or clears the changed bit; returns the former flag byte.
uint8_t tvObj_SetChangedFlag(GuiObject* record, int32_t on);
int32_t tvObj_IsChanged(const GuiObject* record);
int32_t tvObj_IsExcluded(const GuiObject* record);
int32_t tvObj_IsPerFrame(const GuiObject* record);

// The text of a text element; null when it has none.
const char* tvObj_Text(const GuiObject* record);
// Replaces the text of a text element (null counts as ""): composed, unescaped, then
// stored unless equal to the current text and force is 0. No type check.
void tvObj_SetText(int32_t id, const char* text, int32_t force);
// Frees the text and sets the handle to none.
void tvObj_FreeText(GuiObject* record);

// A new zero-filled main-pool record of the type's file size with the type's creation
// defaults (the common header is left to the caller); null for a type outside 1..20.
GuiObject* tvObj_NewRecordWithDefaults(int32_t type);
// Writes the creation defaults of the type into a zero-filled record (allocating the
// curve's empty value block and the path's ten points); false for a type outside 1..20
// or when a block could not be allocated.
bool tvObj_ApplyDefaults(GuiObject* record, int32_t type);
// Frees the blocks a record owns by type (text, curve values and keys, path points and
// table) and clears their handles.
void tvObj_FreeOwnedBlocks(GuiObject* record);
// Drawing's text buffer of a text element goes with its text. The text drawing installs
// the free before it gives an element a buffer; until then no element has one. Null: none.
void tvObj_SetTextBufferFree(void (*freeBuffer)(GuiObject* record));

// Animation curve payloads; null when absent.
const float* tvObj_CurveValues(const GuiObject* record);
const uint8_t* tvObj_CurveKeys(const GuiObject* record);
// A path object's curve view (points and table resolved from their handles).
PathCurve tvObj_PathCurve(const GuiObject* record);
// Rebuilds the path's length table and stores it and the total length in the record.
void tvObj_BuildPathTable(GuiObject* record);
