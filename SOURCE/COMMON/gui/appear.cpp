/*
 * Reads and changes how GUI objects look by writing fields straight into their records: material
 * layers, images, clips, text, meshes, models and lights. Most functions first check the id's
 * type, then the value, and store only when both pass. Many setters also compare with the stored
 * value, so that repeating a call costs no redraw or scene update. What follows a change differs
 * by kind: layers and clips request a redraw, while image, font and text image changes set the
 * object's changed flag. tvObj_CopyLook copies chosen byte ranges between two objects of the same
 * type.
 */
#include "gui/appear.h"

#include "engine/frame.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "engine/str.h"
#include "gui/scene.h"
#include "gui/text.h"
#include "gui/texslot.h"

#include <cstring>
#include <string>

namespace {

// Null when the type check fails, so callers need only test the pointer.
GuiObject* AppearTyped(int32_t id, int32_t type) { return tvObj_CheckType(id, type) ? tvGui_Object(id) : nullptr; }

// The record of a layered material (or texture-slot object) with a valid column.
GuiObject* AppearLayer(int32_t id, uint32_t n, int32_t type = kObjMaterial) {
  GuiObject* o = AppearTyped(id, type);
  if (!o) return nullptr;
  // n is unsigned, so a negative column passed by a caller becomes a huge number and is refused by
  // this single test.
  if (n >= static_cast<uint32_t>(kLayerColumns)) {
    tvCheck_Raise(RuntimeError::BadValue);
    return nullptr;
  }
  return o;
}

// Each column holds a run of floats and k picks one of them, 4 bytes apart: k = 3 lies 12 bytes
// into the column, the place tvObj_GetLayerD reads.
void AppearSetLayerFloat(int32_t id, uint32_t n, uint32_t k, float value) {
  GuiObject* o = AppearLayer(id, n);
  if (!o) return;
  uint32_t at = appearfield::kLayerFloats + appearfield::kLayerStride * n + 4 * k;
  if (tvObj_Field<float>(o, at) == value) return;
  tvObj_SetField<float>(o, at, value);
  tvFrame_RequestRedraw();
}

void AppearSetLayerInt(int32_t id, uint32_t n, uint32_t base, float value) {
  GuiObject* o = AppearLayer(id, n);
  if (!o) return;
  uint32_t at = base + 8 * n;
  // The stored integer is compared with the value before truncation. Passing 2.5 over a stored 2
  // therefore counts as a change: 2 is written again and a redraw requested.
  if (static_cast<float>(tvObj_Field<int32_t>(o, at)) == value) return;
  tvObj_SetField<int32_t>(o, at, tvCalc_Truncate(value));
  tvFrame_RequestRedraw();
}

// at is a byte offset in the clip record, not an index.
void AppearSetClipFloat(int32_t id, uint32_t at, float value) {
  GuiObject* o = AppearTyped(id, kObjClip);
  if (!o || tvObj_Field<float>(o, at) == value) return;
  tvObj_SetField<float>(o, at, value);
  tvFrame_RequestRedraw();
}

// -1 or an image element (a failed check is reported).
bool AppearImageOrNone(int32_t id) { return id == -1 || tvObj_CheckType(id, kObjImage); }

// Inclusive byte ranges of a look.
struct LookRange {
  // Both ends belong to the range, so {68, 100} is 33 bytes and {68, 68} is one.
  uint16_t first, last;
};
constexpr LookRange kLookTransform[] = {{56, 111}};
// The gaps are deliberate limits of the copy: bytes 101, 102, 107 and 116 to 131 of the
// destination keep their own values. A change to the record layout must be carried over to these
// tables.
constexpr LookRange kLookImage[] = {{68, 100}, {103, 106}, {108, 115}, {132, 207}};
constexpr LookRange kLookText[] = {{68, 68},   {80, 95},   {120, 159}, {161, 166},
                                   {168, 168}, {174, 176}, {178, 182}, {184, 207}};
constexpr LookRange kLookTouch[] = {{68, 92}};
constexpr LookRange kLookClip[] = {{84, 103}};

// Both records must be of the type the ranges were made for. memmove also allows an object to be
// copied onto itself, where memcpy would be undefined.
template <size_t N>
void AppearCopyRanges(GuiObject* to, const GuiObject* from, const LookRange (&ranges)[N]) {
  for (const LookRange& r : ranges)
    memmove(tvGui_Bytes(to) + r.first, reinterpret_cast<const uint8_t*>(from) + r.first, r.last - r.first + 1u);
}

}  // namespace

void tvObj_SetLayerA(int32_t id, uint32_t n, float value) { AppearSetLayerFloat(id, n, 0, value); }
void tvObj_SetLayerB(int32_t id, uint32_t n, float value) { AppearSetLayerFloat(id, n, 1, value); }
void tvObj_SetLayerC(int32_t id, uint32_t n, float value) { AppearSetLayerFloat(id, n, 2, value); }
void tvObj_SetLayerD(int32_t id, uint32_t n, float value) { AppearSetLayerFloat(id, n, 3, value); }
void tvObj_SetLayerE(int32_t id, uint32_t n, float value) { AppearSetLayerFloat(id, n, 4, value); }
void tvObj_SetLayerF(int32_t id, uint32_t n, float value) { AppearSetLayerFloat(id, n, 5, value); }
void tvObj_SetLayerG(int32_t id, uint32_t n, float value) { AppearSetLayerFloat(id, n, 6, value); }
void tvObj_SetLayerTex(int32_t id, uint32_t n, float value) { AppearSetLayerInt(id, n, appearfield::kLayerTex, value); }
void tvObj_SetLayerTex2(int32_t id, uint32_t n, float value) {
  AppearSetLayerInt(id, n, appearfield::kLayerTex2, value);
}

float tvObj_GetLayerD(int32_t id, uint32_t n) {
  const GuiObject* o = AppearLayer(id, n);
  return o ? tvObj_Field<float>(o, appearfield::kLayerFloats + appearfield::kLayerStride * n + 12) : 0.0f;
}

// Works on a texture-set object, not a material. The texture id is first turned into a slot
// number, and only the low 16 bits of the column's 4-byte entry are written.
void tvObj_SetLayerTexId(int32_t id, uint32_t n, int32_t textureId) {
  GuiObject* o = AppearLayer(id, n, kObjTextureSet);
  if (!o) return;
  auto slot = static_cast<int16_t>(tvTex_GuiTextureSlot(textureId));
  uint32_t at = appearfield::kTexSetSlots + 4 * n;
  if (tvObj_Field<int16_t>(o, at) != slot) tvObj_SetField<int16_t>(o, at, slot);
}

int32_t tvObj_GetImage(int32_t id) {
  const GuiObject* o = AppearTyped(id, kObjImage);
  return o ? tvObj_Field<int16_t>(o, appearfield::kImageTexture) : 0;
}

void tvObj_SetImage(int32_t id, int32_t textureId) {
  GuiObject* o = AppearTyped(id, kObjImage);
  if (!o || !tvTex_CheckIdOrNone(textureId)) return;
  // Setting the same image again returns here, before the scene is marked dirty.
  if (tvObj_Field<int16_t>(o, appearfield::kImageTexture) == textureId) return;
  tvScene_MarkDirty();
  tvObj_SetField<int16_t>(o, appearfield::kImageTexture, static_cast<int16_t>(textureId));
  tvObj_SetChangedFlag(o, 1);
}

// A source of -1 is accepted without a type check; any other id has to be an image. On failure the
// old source stays.
void tvObj_SetImageSource(int32_t id, int32_t source) {
  GuiObject* o = AppearTyped(id, kObjImage);
  if (o && AppearImageOrNone(source)) tvObj_SetField<int32_t>(o, appearfield::kImageSource, source);
}

void tvObj_SetMaskObject(int32_t id, int32_t mask) {
  GuiObject* o = AppearTyped(id, kObjImage);
  if (o && AppearImageOrNone(mask)) tvObj_SetField<int32_t>(o, appearfield::kImageMask, mask);
}

// Only the low 8 bits of the mode are kept, so 256 is stored as 0.
void tvObj_SetMaskMode(int32_t id, int32_t mode) {
  if (GuiObject* o = AppearTyped(id, kObjImage)) tvGui_Bytes(o)[appearfield::kMaskMode] = static_cast<uint8_t>(mode);
}

// The clip rectangle is four floats in a row, hence the offsets 0, 4, 8 and 12 in these four
// setters.
void tvObj_SetClipX(int32_t id, float value) { AppearSetClipFloat(id, appearfield::kClipRect, value); }
void tvObj_SetClipY(int32_t id, float value) { AppearSetClipFloat(id, appearfield::kClipRect + 4, value); }
void tvObj_SetClipW(int32_t id, float value) { AppearSetClipFloat(id, appearfield::kClipRect + 8, value); }
void tvObj_SetClipH(int32_t id, float value) { AppearSetClipFloat(id, appearfield::kClipRect + 12, value); }

void tvObj_SetClipMode(int32_t id, float value) {
  GuiObject* o = AppearTyped(id, kObjClip);
  // Compared before truncation, as with the layer integers, so a fractional value never counts as
  // equal.
  if (!o || static_cast<float>(tvGui_Bytes(o)[appearfield::kMaskMode]) == value) return;
  tvGui_Bytes(o)[appearfield::kMaskMode] = static_cast<uint8_t>(tvCalc_Truncate(value));
  tvFrame_RequestRedraw();
}

int32_t tvObj_GetFont(int32_t id) {
  const GuiObject* o = AppearTyped(id, kObjText);
  return o ? tvObj_Field<int8_t>(o, objfield::kTextFont) : 0;
}

void tvObj_SetFont(int32_t id, int32_t font) {
  GuiObject* o = AppearTyped(id, kObjText);
  if (!o) return;
  // -1 is allowed as well as 0 to fontCount - 1. The definition must be loaded by now, because its
  // pointer is used untested.
  if (font < -1 || font >= tvGuiDefinition->fontCount) {
    tvCheck_Raise(RuntimeError::BadValue);
    return;
  }
  if (tvObj_Field<int8_t>(o, objfield::kTextFont) == font) return;
  tvObj_SetField<int8_t>(o, objfield::kTextFont, static_cast<int8_t>(font));
  tvObj_SetChangedFlag(o, 1);
}

// Both values are checked before either is written, so a bad pair changes nothing. No layout is
// run and no changed flag is set here.
void tvObj_SetTextAlign(int32_t id, uint32_t horizontal, uint32_t vertical) {
  GuiObject* o = AppearTyped(id, kObjText);
  if (!o) return;
  if (horizontal > 3 || vertical > 2) {
    tvCheck_Raise(RuntimeError::BadSlot);
    return;
  }
  tvGui_Bytes(o)[appearfield::kTextAlignH] = static_cast<uint8_t>(horizontal);
  tvGui_Bytes(o)[appearfield::kTextAlignV] = static_cast<uint8_t>(vertical);
}

void tvObj_SetTextWord164(int32_t id, int32_t value) {
  if (GuiObject* o = AppearTyped(id, kObjText)) tvObj_SetField<int32_t>(o, appearfield::kTextWord164, value);
}

void tvObj_RelayoutText(int32_t id) {
  if (AppearTyped(id, kObjText)) tvText_LayoutObject(tvTextSys, id, 1);
}

void tvObj_SetTextImageRef(int32_t id, int32_t image) {
  GuiObject* o = AppearTyped(id, kObjText);
  if (!o || !AppearImageOrNone(image)) return;
  tvObj_SetField<int32_t>(o, appearfield::kTextImageRef, image);
  tvObj_SetChangedFlag(o, 1);
}

// A null text is ignored and the object keeps its text, unlike in tvObj_SetTextStr, where null
// sets an empty text.
void tvObj_SetTextC(int32_t id, const char* text) {
  if (text && AppearTyped(id, kObjText)) tvObj_SetText(id, text, 0);
}

void tvObj_SetTextCIfChanged(int32_t id, const char* text) {
  const GuiObject* o = tvObj_RecordOfType(id, kObjText, "tvObj_SetTextCIfChanged");
  if (!o) return;
  // Here null counts as the empty text, so it clears the object. The replacement also has to come
  // before strcmp, which must not get a null pointer.
  if (!text) text = "";
  const char* now = tvObj_Text(o);
  if (now && strcmp(now, text) == 0) return;
  tvObj_SetTextC(id, text);
}

void tvObj_SetTextStr(int32_t id, const DynString* text) {
  if (AppearTyped(id, kObjText)) tvObj_SetText(id, text ? tvStr_Text(text) : "", 0);
}

// If the id is not a text object, out is left as it was rather than emptied.
void tvObj_GetTextStr(DynString* out, int32_t id) {
  const GuiObject* o = AppearTyped(id, kObjText);
  if (o && out) tvStr_Assign(out, tvObj_Text(o));
}

void tvObj_SetTextureRect(int32_t id, float a, float b, float c, int32_t byte) {
  GuiObject* o = AppearTyped(id, kObjMesh);
  if (!o) return;
  tvObj_SetField<float>(o, appearfield::kMeshRect, a);
  tvObj_SetField<float>(o, appearfield::kMeshRect + 4, b);
  tvObj_SetField<float>(o, appearfield::kMeshRect + 8, c);
  tvGui_Bytes(o)[appearfield::kMeshByte] = static_cast<uint8_t>(byte);
}

void tvObj_SetTextureWord92(int32_t id, int32_t value) {
  if (GuiObject* o = AppearTyped(id, kObjMesh)) tvObj_SetField<int32_t>(o, appearfield::kMeshWord92, value);
}

void tvObj_SetModelWord76(int32_t id, int32_t value) {
  if (GuiObject* o = AppearTyped(id, kObjModel)) tvObj_SetField<int32_t>(o, appearfield::kModelWord76, value);
}

// Tests the type itself before calling the checked setter, so an id that is no model is passed
// over without a reported error. The light setters below do the same.
void tvObj_SetModelOption(int32_t id, int32_t value) {
  if (tvGui_Object(id) && tvObj_GetType(id) == kObjModel) tvObj_SetModelWord76(id, value);
}

void tvObj_SetLightColour(int32_t id, uint32_t colour) {
  if (tvGui_Object(id) && tvObj_GetType(id) == kObjLight)
    tvObj_SetField<uint32_t>(tvGui_Object(id), appearfield::kLightColour, colour);
}

void tvObj_SetLightIntensity(int32_t id, float intensity) {
  if (tvGui_Object(id) && tvObj_GetType(id) == kObjLight)
    tvObj_SetField<float>(tvGui_Object(id), appearfield::kLightIntensity, intensity);
}

// Both ids and the matching types are checked before the first write, so a refused copy leaves the
// destination unchanged.
void tvObj_CopyLook(int32_t destination, int32_t source) {
  if (!tvObj_Check(destination) || !tvObj_Check(source)) return;
  GuiObject* to = tvGui_Object(destination);
  const GuiObject* from = tvGui_Object(source);
  if (to->type != from->type) {
    tvCheck_Raise(RuntimeError::LookTypeMismatch);
    return;
  }
  // Visibility is copied for every type, through its setter, since it lies outside the byte
  // ranges.
  tvObj_SetVisible(destination, from->visible);
  switch (to->type) {
    case kObjTransform:
      AppearCopyRanges(to, from, kLookTransform);
      tvFrame_RequestRedraw();
      // The bytes were written behind the transform setters' backs, so the invalidation has to be
      // asked for here, after the copy.
      tvObj_InvalidateTransform(destination);
      break;
    case kObjImage:
      AppearCopyRanges(to, from, kLookImage);
      break;
    case kObjText: {
      AppearCopyRanges(to, from, kLookText);
      // A copy: setting the text may free the block it was read from.
      const char* text = tvObj_Text(from);
      std::string copy = text ? text : "";
      tvObj_SetText(destination, copy.c_str(), 0);
      // The count is one byte and wraps from 255 to 0, so it can show that the text changed but
      // not how often.
      uint8_t& count = tvGui_Bytes(to)[objfield::kTextChangeCount];
      count = static_cast<uint8_t>(count + 1);
      break;
    }
    case kObjTouch:
      AppearCopyRanges(to, from, kLookTouch);
      break;
    case kObjClip:
      AppearCopyRanges(to, from, kLookClip);
      break;
    // Other types get only the visibility.
    default:
      break;
  }
}
