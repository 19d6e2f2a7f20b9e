/*
 * Reads and writes GUI object records as raw bytes at fixed offsets: checked lookups, visibility,
 * the changed flag, texts, creation defaults and path tables. Texts, curve data and path data live
 * in separate blocks, which the record owns through handles stored in its fields. Replacing or
 * freeing such a block therefore has to update the handle in the same step. Visibility is kept as
 * two bytes, the object's own switch and the effective state, and the second is recomputed down
 * the tree when it changes.
 */
#include "gui/objrecord.h"

#include "engine/log.h"
#include "engine/mem.h"
#include "gui/obj.h"
#include "gui/scene.h"
#include "gui/text.h"

#include <span>

namespace {
void (*g_freeTextBuffer)(GuiObject*) = nullptr;
void FreeTextBuffer(GuiObject* o) {
  if (g_freeTextBuffer) g_freeTextBuffer(o);
}
}  // namespace

// One hook serves all text records; a later call replaces the earlier one.
void tvObj_SetTextBufferFree(void (*freeBuffer)(GuiObject* record)) { g_freeTextBuffer = freeBuffer; }

namespace {
constexpr float kOne = 1.0f;

// The helper chosen fixes how many bytes are written: Set16 at 56 with -1 fills 56 and 57, while
// Set32 there would also overwrite 58 and 59.
void Set32(GuiObject* o, uint32_t off, int32_t v) { tvObj_SetField<int32_t>(o, off, v); }
void SetF(GuiObject* o, uint32_t off, float v) { tvObj_SetField<float>(o, off, v); }
void Set16(GuiObject* o, uint32_t off, int16_t v) { tvObj_SetField<int16_t>(o, off, v); }
void Set8(GuiObject* o, uint32_t off, uint8_t v) { reinterpret_cast<uint8_t*>(o)[off] = v; }

bool DefaultPath(GuiObject* o) {
  constexpr int32_t kPoints = 10;
  auto* points = static_cast<PathPoint*>(tvMem_Alloc(tvMem_MainPool(), kPoints * kPathPointBytes));
  if (!points) return false;
  for (int32_t i = 0; i < kPoints; ++i) points[i] = PathPoint{static_cast<float>(i), 0.0f, 0.0f, 0.0f};
  // Count and handle go in before the table is built, because tvObj_BuildPathTable reads both back
  // from the record.
  Set32(o, objfield::kPathPointCount, kPoints);
  tvObj_SetField<uint32_t>(o, objfield::kPathPoints, tvGui_NewHandle(points));
  tvObj_BuildPathTable(o);
  return true;
}
}  // namespace

int32_t tvObj_GetType(int32_t id) { return tvObjectTable[id]->type; }

GuiObject* tvObj_RecordOfType(int32_t id, int32_t type, const char* builtin) {
  GuiObject* o = id >= 0 ? tvGui_Object(id) : nullptr;
  // An absent object leaves here as null without a log line; a present one of the wrong type goes
  // on to be logged.
  if (!o || o->type == type) return o;
  tvLog_Printf("%s: object %d is of type %d, not %d", builtin, id, o->type, type);
  return nullptr;
}

GuiObject* tvObj_RecordHolding(int32_t id, uint32_t offset, uint32_t bytes, const char* builtin) {
  GuiObject* o = id >= 0 ? tvGui_Object(id) : nullptr;
  // The sum is taken in 64 bits: offset 0xFFFFFFFC plus 8 bytes would wrap to 4 in 32 bits and
  // pass. A field that ends exactly at the record's end is accepted.
  if (!o || static_cast<uint64_t>(offset) + bytes <= static_cast<uint64_t>(tvGui_TypeSize(o->type))) return o;
  tvLog_Printf("%s: object %d of type %d has no field at %u", builtin, id, o->type, offset);
  return nullptr;
}

int32_t tvObj_IsVisualType(int32_t type) {
  switch (type) {
    case kObjImage:
    case kObjText:
    case kObjEmitter:
    case kObjMesh:
    case kObjWebPage:
    case kObjModel:
      return 1;
    default:
      return 0;
  }
}

void tvObj_SetVisible(int32_t id, int32_t on) {
  GuiObject* o = tvGui_Object(id);
  if (!o) return;
  uint8_t v = on ? 1 : 0;
  // Stored even when the effective state stays the same. An object switched on under a hidden
  // parent gets visible 1 and shown 0, and the walk from the parent later turns shown to 1.
  o->visible = v;
  const GuiObject* parent = tvGui_Object(o->parent);
  uint8_t shown = parent ? static_cast<uint8_t>(v & parent->shown) : v;
  if (shown == o->shown) return;
  o->shown = shown;
  // Down the subtree, stopping at children that already show the new value. The walk
  // is bounded by the table size so that a damaged child list cannot hold it.
  const GuiDefinition* g = tvGuiDefinition;
  int32_t budget = g->objectCount + g->instanceSlots;
  struct Pending {
    int32_t id;
    uint8_t mask;
  };
  SmallStack<Pending, 64> stack;
  // The walk starts at the first child, so the object's own siblings are not touched.
  stack.push({o->firstChild, shown});
  while (!stack.empty() && budget-- > 0) {
    const auto [c, mask] = stack.pop();
    GuiObject* child = tvGui_Object(c);
    if (!child) continue;
    // Queued before the comparison below, so a child that needs no change does not cut off the
    // siblings after it. They take the same mask, as they share the parent.
    if (child->nextSibling >= 0) stack.push({child->nextSibling, mask});
    uint8_t s = static_cast<uint8_t>(child->visible & mask);
    // Descendants depend on this child through its shown byte alone, so an unchanged byte means
    // nothing below it has to change.
    if (s == child->shown) continue;
    child->shown = s;
    if (child->firstChild >= 0) stack.push({child->firstChild, s});
  }
}

uint8_t tvObj_SetChangedFlag(GuiObject* record, int32_t on) {
  uint8_t old = record->flags;
  record->flags = on ? static_cast<uint8_t>(old | kObjChanged) : static_cast<uint8_t>(old & ~kObjChanged);
  return old;
}

int32_t tvObj_IsChanged(const GuiObject* record) { return (record->flags & kObjChanged) ? 1 : 0; }
int32_t tvObj_IsExcluded(const GuiObject* record) { return (record->flags & kObjNotPerFrame) ? 1 : 0; }
int32_t tvObj_IsPerFrame(const GuiObject* record) { return (record->flags & kObjPerFrame) ? 1 : 0; }

// The pointer leads into the record's own block and ends with the next tvObj_FreeText or text
// change, so callers must not keep it.
const char* tvObj_Text(const GuiObject* record) {
  return static_cast<const char*>(tvGui_HandleBlock(tvObj_Field<uint32_t>(record, objfield::kTextText)));
}

void tvObj_FreeText(GuiObject* record) {
  tvGui_FreeHandle(tvObj_Field<uint32_t>(record, objfield::kTextText));
  // A handle left in place would let a later read or free reach the released block.
  tvObj_SetField<uint32_t>(record, objfield::kTextText, 0);
}

namespace {
bool PlainText(const char* s) {
  for (; *s; ++s) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would slip past the 0x80
    // test without this cast.
    const unsigned char c = static_cast<unsigned char>(*s);
    if (c >= 0x80 || c == '&' || c == '\\') return false;
  }
  return true;
}
}  // namespace

// Builds the converted copy first and releases the old text last, so text may point at the
// element's current text and a failed allocation leaves that text in place. With force set, an
// equal text is stored again and counts as a change.
void tvObj_SetText(int32_t id, const char* text, int32_t force) {
  if (!tvGuiDefinition) return;
  // Another type's record is shorter or keeps other fields at the text's offsets: writing
  // the text there would reach the next record's links.
  GuiObject* o = tvObj_RecordOfType(id, kObjText, "SetText");
  if (!o) return;
  if (!text) text = "";
  // Screens set the same texts again on every rebuild: plain ASCII without '&' or '\\' is
  // its own composed and unescaped form, so it compares as it stands, without a copy.
  if (!force) {
    const char* current = tvObj_Text(o);
    if (current && PlainText(text) && strcmp(current, text) == 0) return;
  }
  // Composing and unescaping only ever shorten a text, so its own length bounds the
  // buffer; the buffer becomes the stored copy.
  size_t bytes = strlen(text) + 1;
  // Keeps the size well inside the 32 bits the allocator takes; a longer text is ignored.
  if (bytes > UINT32_MAX / 2) return;
  auto* converted = static_cast<char*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes)));
  if (!converted) return;
  // Composing fills this buffer, then unescaping reads and writes the same buffer, so no second
  // allocation is needed.
  std::span<char> buffer(converted, bytes);
  (void)tvText_ComposeMarks(buffer, text);
  (void)tvText_Unescape(buffer, converted);
  const char* current = tvObj_Text(o);
  // Catches equal texts the quick test had to pass over, such as one with an escape whose
  // converted form is already stored. The unused copy is freed here, since no handle owns it yet.
  if (!force && current && strcmp(current, converted) == 0) {
    tvMem_Free(converted);
    return;
  }
  tvScene_MarkDirty();
  tvObj_FreeText(o);
  // The drawing buffer was made for the old text, so it goes together with it.
  FreeTextBuffer(o);
  // From here the record owns the converted block through its handle.
  tvObj_SetField<uint32_t>(o, objfield::kTextText, tvGui_NewHandle(converted));
  tvObj_SetChangedFlag(o, 1);
  uint8_t* r = reinterpret_cast<uint8_t*>(o);
  // The count is one byte and goes from 255 back to 0, so compare it for being different, not for
  // being greater.
  r[objfield::kTextChangeCount] = static_cast<uint8_t>(r[objfield::kTextChangeCount] + 1);
}

// Writes just the defaults that are not zero, so a record that was not cleared first would keep
// stray values in its other fields. The type comes as an argument and is not stored in the record
// here.
bool tvObj_ApplyDefaults(GuiObject* o, int32_t type) {
  switch (type) {
    case kObjNode:
    case kObjScript:
    case kObjHeaderOnly:
    case kObjCamera:
    case kObjIdList:
      return true;
    case kObjTransform:
      // Scale starts at 1 on the three axes, since the zero fill would shrink everything under the
      // transform to nothing. Rotation and position keep their zeros.
      for (uint32_t off : {68u, 72u, 76u}) SetF(o, off, kOne);
      for (uint32_t off : {104u, 105u, 106u}) Set8(o, off, 1);
      o->sameTypeLink = -1;
      return true;
    case kObjImage:
      // -1 means no render-cache entry; the zero fill would name entry 0.
      Set16(o, 56, -1);
      Set32(o, 60, -1);
      Set32(o, 64, -1);
      SetF(o, 76, 20.0f);
      SetF(o, 80, 20.0f);
      Set8(o, 84, 1);
      Set8(o, 85, 1);
      Set16(o, 88, -1);
      Set8(o, 96, 1);
      Set8(o, 99, 1);
      for (uint32_t off : {108u, 116u, 120u, 124u}) Set32(o, off, -1);  // 0xFFFFFFFF
      SetF(o, 112, kOne);
      SetF(o, 136, kOne);
      SetF(o, 140, kOne);
      for (uint32_t off : {152u, 164u, 168u, 172u}) SetF(o, off, 20.0f);
      for (uint32_t off : {184u, 196u, 200u, 204u}) SetF(o, off, kOne);
      o->flags |= kObjChanged;
      return true;
    case kObjText:
      Set16(o, 56, -1);
      // 255 stands for no font, as 0 is a usable font number.
      Set8(o, 68, 255);
      Set32(o, 72, -1);
      SetF(o, 128, 32.0f);
      SetF(o, 132, 32.0f);
      Set8(o, 136, 1);
      Set8(o, 137, 1);
      // The layout multiplies the font size by this, so it cannot stay 0.
      SetF(o, 140, kOne);
      SetF(o, 148, 32.0f);
      Set8(o, 162, 1);
      Set8(o, 163, 1);
      // The middle one, 180, is the wrap mode: 1 breaks lines at spaces only.
      for (uint32_t off : {179u, 180u, 181u}) Set8(o, off, 1);
      // Both colour pairs start as opaque white followed by opaque black.
      tvObj_SetField<uint32_t>(o, 192, 0xFFFFFFFFu);
      tvObj_SetField<uint32_t>(o, 196, 0xFF000000u);
      tvObj_SetField<uint32_t>(o, 200, 0xFFFFFFFFu);
      tvObj_SetField<uint32_t>(o, 204, 0xFF000000u);
      o->flags |= kObjChanged;
      return true;
    case kObjTouch:
      Set8(o, 84, 1);
      Set8(o, 85, 1);
      SetF(o, 88, 10.0f);
      SetF(o, 76, 20.0f);
      SetF(o, 80, 20.0f);
      return true;
    case kObjClip:
      Set8(o, 100, 1);
      Set8(o, 101, 1);
      SetF(o, 92, 20.0f);
      SetF(o, 96, 20.0f);
      return true;
    case kObjParticleDef:
      Set16(o, 56, -1);
      return true;
    case kObjEmitter:
      SetF(o, objfield::kEmitterSpeed, kOne);
      return true;
    case kObjMesh:
      Set16(o, 56, -1);
      Set8(o, 60, 1);
      Set8(o, 69, 1);
      return true;
    case kObjCurve: {
      SetF(o, 72, kOne);
      // An empty but present value block: readers tell "no values" by the count.
      uint32_t h = tvGui_NewHandle(tvMem_Alloc(tvMem_MainPool(), 0));
      tvObj_SetField<uint32_t>(o, objfield::kCurveValues, h);
      // A missing handle makes the creation fail, since the curve would have no value block.
      return h != 0;
    }
    case kObjPath:
      return DefaultPath(o);
    case kObjWebPage:
      Set32(o, 320, 100);
      Set32(o, 324, 80);
      Set32(o, 344, -1);
      Set32(o, 356, -1);
      return true;
    case kObjModel:
      Set16(o, objfield::kModelInstance, -1);
      Set16(o, objfield::kModelIndex, -1);
      Set8(o, 66, 1);
      Set32(o, 72, -1);
      Set32(o, 96, -1);
      Set32(o, 104, 1);
      return true;
    case kObjLight:
      Set32(o, 60, -1);
      Set32(o, 64, -1);
      SetF(o, 72, kOne);
      SetF(o, 76, kOne);
      SetF(o, 80, 10000.0f);
      return true;
    case kObjMaterial:
      for (uint32_t layer = 0; layer < 8; ++layer) {
        // Layers are 32 bytes apart from 120, so layer 2 starts at 184 and gets 1.0 at 184, 188,
        // 192, 196, 200 and 208. Words 5 and 7 of a layer stay 0.
        uint32_t base = 120 + 32 * layer;
        for (uint32_t w : {0u, 1u, 2u, 3u, 4u, 6u}) SetF(o, base + 4 * w, kOne);
      }
      return true;
    case kObjTextureSet:
      // Eight words from 56 to 84, each with its low 16 bits set and its high 16 bits clear.
      for (uint32_t off = 56; off <= 84; off += 4) Set32(o, off, 0x0000FFFF);
      return true;
    default:
      return false;
  }
}

GuiObject* tvObj_NewRecordWithDefaults(int32_t type) {
  int32_t bytes = tvGui_TypeSize(type);
  // A size of 0 means there is no such type, and nothing has been allocated yet.
  if (!bytes) return nullptr;
  auto* o = static_cast<GuiObject*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes)));
  if (!o) return nullptr;
  if (!tvObj_ApplyDefaults(o, type)) {
    tvObj_FreeOwnedBlocks(o);
    tvMem_Free(o);
    return nullptr;
  }
  o->type = static_cast<uint8_t>(type);
  return o;
}

// Frees what hangs off the record, not the record itself, so it has to run before the record's
// memory is released and its handles are lost.
void tvObj_FreeOwnedBlocks(GuiObject* o) {
  using namespace objfield;
  switch (o->type) {
    case kObjText:
      tvObj_FreeText(o);
      FreeTextBuffer(o);
      break;
    case kObjCurve:
      for (uint32_t off : {kCurveValues, kCurveKeys}) {
        tvGui_FreeHandle(tvObj_Field<uint32_t>(o, off));
        // Cleared at once, so that neither a reader nor a second call finds the freed block.
        tvObj_SetField<uint32_t>(o, off, 0);
      }
      break;
    case kObjPath:
      for (uint32_t off : {kPathPoints, kPathTable}) {
        tvGui_FreeHandle(tvObj_Field<uint32_t>(o, off));
        tvObj_SetField<uint32_t>(o, off, 0);
      }
      break;
    default:
      break;
  }
}

const float* tvObj_CurveValues(const GuiObject* record) {
  return static_cast<const float*>(tvGui_HandleBlock(tvObj_Field<uint32_t>(record, objfield::kCurveValues)));
}

const uint8_t* tvObj_CurveKeys(const GuiObject* record) {
  return static_cast<const uint8_t*>(tvGui_HandleBlock(tvObj_Field<uint32_t>(record, objfield::kCurveKeys)));
}

// The result is a view: points and table still belong to the record and must not be freed through
// it.
PathCurve tvObj_PathCurve(const GuiObject* record) {
  using namespace objfield;
  PathCurve c{};
  c.pointCount = tvObj_Field<int32_t>(record, kPathPointCount);
  c.smooth = reinterpret_cast<const uint8_t*>(record)[kPathSmooth];
  c.points = static_cast<const PathPoint*>(tvGui_HandleBlock(tvObj_Field<uint32_t>(record, kPathPoints)));
  c.totalLength = tvObj_Field<float>(record, kPathLength);
  c.lengthTable = static_cast<float*>(tvGui_HandleBlock(tvObj_Field<uint32_t>(record, kPathTable)));
  // Code that loops by the count then never touches the null pointer.
  if (!c.points) c.pointCount = 0;
  return c;
}

void tvObj_BuildPathTable(GuiObject* record) {
  using namespace objfield;
  PathCurve c = tvObj_PathCurve(record);
  // Without points the stored table and length are left as they are.
  if (c.pointCount < 1) return;
  uint32_t handle = tvObj_Field<uint32_t>(record, kPathTable);
  // The build frees the old table itself; the handle follows the new one.
  tvPath_BuildLengthTable(&c);
  if (handle && c.lengthTable) {
    // The handle keeps its number and now leads to the new block, so copies of the handle stay
    // good.
    tvGui_SetHandleBlock(handle, c.lengthTable);
  } else if (handle) {
    // Dropped and not freed, since freeing the handle would release the same block twice.
    tvGui_DropHandle(handle);  // the build freed the old block and made none
    handle = 0;
  } else {
    handle = tvGui_NewHandle(c.lengthTable);
  }
  tvObj_SetField<uint32_t>(record, kPathTable, handle);
  // The build worked on a local view, so its length has to be copied back into the record.
  tvObj_SetField<float>(record, kPathLength, c.totalLength);
}
