/*
 * Keeps a short list of glyph rectangle ids on each text element, so that an element drawn in
 * consecutive frames can touch its rectangles without walking its characters. Ids are gathered in
 * a builder, copied into a pool block by tvTextBuf_Store and replayed by tvTextBuf_Use. The
 * element holds the block's handle, the count and a frame stamp, and the stamp decides when a list
 * is too old to use.
 */
#include "render/textbuf.h"

#include "engine/frame.h"
#include "engine/input.h"
#include "engine/mem.h"
#include "render/glyph.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "render/rectpack.h"

#include <cstring>

namespace {

MemPool* gTextBufPool = nullptr;

int16_t* TextBufBlock(const GuiObject* o) {
  return static_cast<int16_t*>(tvGui_HandleBlock(tvObj_Field<uint32_t>(o, objfield::kTextBuffer)));
}

void TextBufDropStaleVisit(int32_t id, void*) {
  GuiObject* o = tvGui_Object(id);
  if (!o || !TextBufBlock(o)) return;
  int32_t last = tvObj_Field<int32_t>(o, objfield::kTextCopyWord1);
  // At frame 100 a list stamped 99 stays and one stamped 98 is freed.
  if (last < static_cast<int32_t>(tvFrame.renderFrame) - 1) tvTextBuf_Free(o);
}

void TextBufFreeVisit(int32_t id, void*) {
  if (GuiObject* o = tvGui_Object(id)) tvTextBuf_Free(o);
}

}  // namespace

void tvTextBuf_CreatePool() {
  tvObj_SetTextBufferFree(tvTextBuf_Free);
  if (!gTextBufPool) gTextBufPool = tvMem_CreatePool(1024, 65536, PoolMode::PoolOnly, "nod");
  tvMem_ForgetOnShutdown(&gTextBufPool);
}

void tvTextBuf_Clear(TextBufBuilder* b) { b->count = 0; }

void tvTextBuf_Add(TextBufBuilder* b, int32_t id) {
  if (b->count >= kTextBufMax) return;
  // A repeated character finds the same rectangle, which needs only one touch per frame.
  for (int32_t i = 0; i < b->count; ++i)
    if (b->ids[i] == id) return;
  b->ids[b->count++] = static_cast<int16_t>(id);
}

bool tvTextBuf_Store(TextBufBuilder* b, GuiObject* o) {
  // A full builder is refused because tvTextBuf_Add drops ids beyond the limit, so its list may be
  // incomplete.
  if (!o || b->count >= kTextBufMax) return false;
  tvObj_SetTextBufferFree(tvTextBuf_Free);
  // Releases the old block before its handle is overwritten below.
  tvTextBuf_Free(o);
  // Two bytes per id, rounded up to a multiple of 8: 5 ids take 10 bytes and get 16.
  uint32_t bytes = (static_cast<uint32_t>(b->count) * 2 + 7) & ~7u;
  // An empty list still gets a block, since a null block means no list.
  if (bytes == 0) bytes = 8;
  void* block = gTextBufPool ? tvMem_Alloc(gTextBufPool, bytes) : nullptr;
  if (!block && gTextBufPool) {
    tvTextBuf_DropStale();
    block = tvMem_Alloc(gTextBufPool, bytes);
  }
  if (!block) return false;
  memcpy(block, b->ids, static_cast<size_t>(b->count) * 2);
  tvObj_SetField<uint32_t>(o, objfield::kTextBuffer, tvGui_NewHandle(block));
  tvObj_SetField<int32_t>(o, objfield::kTextCopyWord0, b->count);
  tvObj_SetField<int32_t>(o, objfield::kTextCopyWord1, static_cast<int32_t>(tvFrame.renderFrame));
  return true;
}

int32_t tvTextBuf_Use(GuiObject* o) {
  int16_t* list = o ? TextBufBlock(o) : nullptr;
  // Returning 0 makes tvText_CacheGlyphs walk the characters instead.
  if (tvTouch.down != 0.0f || !list) return 0;
  int32_t frame = static_cast<int32_t>(tvFrame.renderFrame);
  if (tvObj_Field<int32_t>(o, objfield::kTextCopyWord1) < frame - 1) {
    tvTextBuf_Free(o);
    return 0;
  }
  int32_t count = tvObj_Field<int32_t>(o, objfield::kTextCopyWord0);
  RectPacker* p = tvAtlas_Packer(2);
  for (int32_t i = 0; i < count; ++i) tvRectPack_Touch(p, list[i]);
  // Renewing the stamp keeps the list usable next frame.
  tvObj_SetField<int32_t>(o, objfield::kTextCopyWord1, frame);
  return 1;
}

const int16_t* tvTextBuf_List(const GuiObject* o, int32_t* count) {
  const int16_t* list = o ? TextBufBlock(o) : nullptr;
  *count = list ? tvObj_Field<int32_t>(o, objfield::kTextCopyWord0) : 0;
  return list;
}

void tvTextBuf_Free(GuiObject* o) {
  if (!o) return;
  uint32_t h = tvObj_Field<uint32_t>(o, objfield::kTextBuffer);
  if (h) tvGui_FreeHandle(h);
  tvObj_SetField<uint32_t>(o, objfield::kTextBuffer, 0);
  tvObj_SetField<int32_t>(o, objfield::kTextCopyWord0, 0);
  tvObj_SetField<int32_t>(o, objfield::kTextCopyWord1, 0);
}

void tvTextBuf_FreeAt(int32_t id) {
  GuiObject* o = tvGui_Object(id);
  // tvTextBuf_Free does not check the type itself.
  if (o && o->type == kObjText) tvTextBuf_Free(o);
}

void tvTextBuf_DropStale() { tvObj_ForEachOfType(kObjText, TextBufDropStaleVisit, nullptr); }

void tvTextBuf_DropAll() { tvObj_ForEachOfType(kObjText, TextBufFreeVisit, nullptr); }

void tvTextBuf_FreeAll() {
  // Handles are released while their blocks still exist, before the pool is reset.
  tvTextBuf_DropAll();
  if (gTextBufPool) tvMem_ResetPool(gTextBufPool);
}

void tvTextBuf_ClearFrameCounters() {}
