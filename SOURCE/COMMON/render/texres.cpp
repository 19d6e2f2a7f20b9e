/*
 * Decides which textures are in GL memory. A refresh pass stamps the slots that the views,
 * projectors, keep list and defaults need with the current frame number, gathers them in a used
 * list, then loads those not yet resident and evicts the longest unused ones when the budget is
 * exceeded. tvTexResidency holds the list, the frame number and the byte totals, and
 * tvScene.refreshFrames says for how many more calls the pass runs. The used list has to be
 * emptied before each pass, and the frame number set before anything is marked. Uploads go either
 * into a texture of their own or into the shared glyph atlas.
 */
#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/loader.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/thread.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/scene.h"
#include "render/rcache.h"
#include "render/element.h"
#include "render/gl.h"
#include "render/image.h"
#include "render/mdldraw.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/tex.h"
#include "render/terrain.h"
#include "render/particles.h"
#include "render/view.h"

#include <EGL/egl.h>

#include <atomic>
#include <cstring>
#include <strings.h>

TextureResidency tvTexResidency;

namespace {

// The test is repeated from each character of the name, so a match anywhere in the path counts, in
// any case: "files/sky/CubeMap_day.tga" is a cube strip as much as "cube.tga".
bool TexIsCubeName(const char* name) {
  if (!name) return false;
  for (const char* p = name; *p; ++p)
    if (strncasecmp(p, "cube.tga", 8) == 0 || strncasecmp(p, "cubemap_", 8) == 0) return true;
  return false;
}

// Only the pointer is kept, so a registered door has to stay alive until another one, or null,
// replaces it.
std::atomic<const TexAtlasDoor*> g_texAtlasDoor{nullptr};

const TexAtlasDoor* TexAtlas() { return g_texAtlasDoor.load(); }

// The atlas rectangle of an image of w x h: one pixel of border on every side.
int32_t TexAtlasProbe(const TexAtlasDoor* atlas, int32_t w, int32_t h) {
  // 0x7FFD plus the two border pixels is 0x7FFF, the largest signed 16-bit value. The rectangle
  // found is really taken, so the caller must either keep it, as tvTex_Upload does, or free it, as
  // the refresh pass does.
  if (!atlas || w <= 0 || h <= 0 || w > 0x7FFD || h > 0x7FFD) return -1;
  return atlas->alloc(w + 2, h + 2);
}

}  // namespace

void tvTex_SetAtlasDoor(const TexAtlasDoor* door) {
  // Rectangles of the old atlas mean nothing in the new one.
  if (g_texAtlasDoor.load()) tvTex_EvictFlagged();
  // The new door is stored after the eviction because tvTex_ReleaseGl frees rectangles through
  // whichever door is current; the other way round, old rectangle numbers would be freed in the
  // new atlas.
  g_texAtlasDoor.store(door);
}

void tvTex_ReleaseGl(TextureSlot* s) {
  if (!s) return;
  if (s->atlas) {
    const TexAtlasDoor* atlas = TexAtlas();
    if (atlas && s->atlasRect >= 0) atlas->free(s->atlasRect);
    tvRCache_ReleaseAll();
    s->atlas = 0;
    s->atlasRect = -1;
  }
  tvGL_ReleaseTexture(&tvGlDevice, s);
  s->gl.width = s->gl.height = 0;
  s->gl.byteEstimate = 0;
}

// Sizes are rounded up to powers of two, as the upload pads them; cube strips are not. A 300 x 200
// image counts as 512 x 256 at 32 bits, 524288 bytes, and mipmaps add a third, 174762 bytes. The
// sums are 64-bit and the result is held at INT32_MAX.
int32_t tvTex_EstimateBytes(int32_t slot) {
  const TextureSlot* s = tvTex_SlotRecord(slot);
  if (!s) return 0;
  // Before the first upload the size the build stores stands in.
  int64_t w = s->gl.width ? s->gl.width : s->width, h = s->gl.height ? s->gl.height : s->height;
  const int64_t bits = s->gl.bitsPerPixel ? s->gl.bitsPerPixel : 32;
  int64_t product = TexIsCubeName(tvXFile_EntryName(s->fileIndex)) ? w * h
                                                                    : int64_t{tvMath_NextPow2(static_cast<int32_t>(w))} *
                                                                          tvMath_NextPow2(static_cast<int32_t>(h));
  int64_t bytes = product * bits / 8;
  if (s->gl.mipmaps) bytes += product * bits / 24;
  return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

// The first mark in a pass stamps and lists the slot; further marks find the stamp and return, so
// a slot used by many objects is listed once. Negative slots and render-target ids are ignored,
// which lets callers pass unresolved results straight in. When the list is full the slot is still
// stamped, which protects it from tvTex_EvictOldest, but this pass does not load it.
void tvTex_MarkUsed(int32_t slot) {
  if (slot < 0 || (slot & kDynTexIdBase) || slot >= tvTextures.count) return;
  TextureSlot& s = tvTextures.slots[slot];
  if (s.lastUsed == tvTexResidency.frame) return;
  s.lastUsed = tvTexResidency.frame;
  if (tvTexResidency.usedCount < kTexUsedMax) tvTexResidency.used[tvTexResidency.usedCount++] = slot;
}

// Raises the count but does not shorten it: a request for 1 while 3 frames are pending leaves 3.
void tvTex_RequestRefresh(int32_t frames) {
  if (tvScene.refreshFrames < frames) tvScene.refreshFrames = frames;
}

// The pass itself only appends to the list. Entries left from an earlier pass would be listed
// again when marked, and their bytes counted twice.
void tvTex_ClearFrameCounters() { tvTexResidency.usedCount = 0; }

void tvTex_Unload(int32_t slot) {
  TextureSlot* s = tvTex_SlotRecord(slot);
  if (!s || !s->resident) return;
  // Taken before the release, which zeroes the GL size and would make the estimate fall back to
  // the stored one.
  const uint32_t estimate = static_cast<uint32_t>(tvTex_EstimateBytes(slot));
  tvTex_ReleaseGl(s);
  // The estimate can differ from the one that was added, for instance when the mipmap flag has
  // changed since, so the subtraction stops at zero instead of wrapping round to a huge unsigned
  // total.
  tvTexResidency.residentTotal -= estimate <= tvTexResidency.residentTotal ? estimate : tvTexResidency.residentTotal;
  s->alpha = s->atlas = 0;
  s->atlasRect = -1;
  // Clearing the stamp lets a later mark in the same pass list the slot again, so that it is
  // reloaded.
  s->lastUsed = 0;
  s->resident = 0;
}

// Scans the whole table for the smallest stamp; on a tie the lowest slot wins. Slots stamped in
// the current pass are passed over, so what is about to be drawn survives, and so are atlas slots.
// A result of 0 means there is nothing left to evict and ends the caller's loop.
int32_t tvTex_EvictOldest() {
  int32_t best = -1;
  for (int32_t i = 0; i < tvTextures.count; ++i) {
    const TextureSlot& s = tvTextures.slots[i];
    if (!s.resident || s.atlas || s.lastUsed >= tvTexResidency.frame) continue;
    if (best < 0 || s.lastUsed < tvTextures.slots[best].lastUsed) best = i;
  }
  if (best < 0) return 0;
  const int32_t estimate = tvTex_EstimateBytes(best);
  tvTex_Unload(best);
  tvTexResidency.usedBytes -= estimate;
  --tvTexResidency.residentCount;
  tvRCache_ReleaseAll();
  return 1;
}

// Drops the textures that have their own GL storage and leaves the atlas ones. The refresh request
// brings back those still in view over the next passes.
void tvTex_EvictUnflagged() {
  for (int32_t i = 0; i < tvTextures.count; ++i)
    if (tvTextures.slots[i].resident && !tvTextures.slots[i].atlas) tvTex_Unload(i);
  tvRCache_ReleaseAll();
  tvTex_RequestRefresh(3);
}

// Requests no refresh itself; tvTex_ReloadAll gets one from the tvTex_EvictUnflagged call it makes
// first.
void tvTex_EvictFlagged() {
  for (int32_t i = 0; i < tvTextures.count; ++i)
    if (tvTextures.slots[i].resident && tvTextures.slots[i].atlas) tvTex_Unload(i);
}

void tvTex_EvictStale() {
  for (int32_t i = 0; i < tvTextures.count; ++i) {
    const TextureSlot& s = tvTextures.slots[i];
    // With the last pass at frame 100, a texture last used at 96 stays and one used at 95 goes.
    // The frame number moves only when a pass runs, so textures do not age while no refresh is
    // pending.
    if (s.resident && s.lastUsed + 4u < tvTexResidency.frame) tvTex_Unload(i);
  }
  tvRCache_ReleaseAll();
}

void tvTex_ClearKeptList() { tvTexResidency.keepCount = 0; }

// Adding the same prefix twice lists its slots twice, which is harmless because tvTex_MarkUsed
// ignores repeats; removal takes out every copy, including one added under another prefix. Once
// the list holds kTexKeepMax slots, further ones are dropped without a message.
void tvTex_KeepByPrefix(const char* prefix, int32_t add) {
  if (!prefix) return;
  const size_t n = strlen(prefix);
  TextureResidency& r = tvTexResidency;
  for (int32_t i = 0; i < tvTextures.count; ++i) {
    const char* name = tvXFile_EntryName(tvTextures.slots[i].fileIndex);
    if (!name || strncasecmp(name, prefix, n) != 0) continue;
    if (add) {
      if (r.keepCount < kTexKeepMax) r.keep[r.keepCount++] = i;
    } else {
      int32_t out = 0;
      // Compacts in place: the write position never passes the read position, so no entry is
      // overwritten before it has been looked at.
      for (int32_t k = 0; k < r.keepCount; ++k)
        if (r.keep[k] != i) r.keep[out++] = r.keep[k];
      r.keepCount = out;
    }
  }
  tvTex_RequestRefresh(1);
}

void tvTex_ArrangeCubeStrip(uint8_t* strip, int32_t side) {
  if (!strip || side <= 0) return;
  // Face k of the packed strip goes to block p[k] of the faces GL takes in order, turned by r[k].
  static constexpr int32_t kPlace[6] = {0, 1, 4, 5, 2, 3}, kTurn[6] = {3, 1, 2, 0, 2, 0};
  const size_t row = static_cast<size_t>(side) * 6, bytes = row * side * 4;
  // The faces change places within the same strip, so the pixels are read from a copy. Without
  // memory for it the strip stays in its packed order.
  auto* source = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes)));
  if (!source) return;
  memcpy(source, strip, bytes);
  const int32_t last = side - 1;
  for (int32_t k = 0; k < 6; ++k)
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x) {
        // Turn 3 swaps rows and columns, 0 mirrors left to right, 1 swaps across the other
        // diagonal and 2 flips top to bottom. With side 4, the pixel at x 1, y 0 of a face with
        // turn 3 comes from column 0, row 1.
        int32_t col = y, r = x;  // turn 3
        if (kTurn[k] == 0) col = last - x, r = y;
        else if (kTurn[k] == 1) col = last - y, r = last - x;
        else if (kTurn[k] == 2) col = x, r = last - y;
        memcpy(strip + (y * row + static_cast<size_t>(kPlace[k]) * side + x) * 4,
               source + (r * row + static_cast<size_t>(k) * side + col) * 4, 4);
      }
  tvMem_Free(source);
}

// Writes the image's format and size into the slot, then creates the GL texture. The resident flag
// is left to the caller, and null means that the slot must not be counted as loaded. The image's
// pixels stay the caller's to free.
TextureSlot* tvTex_Upload(const ImageData* image, const char* name, int32_t reupload) {
  const int32_t slot = tvTex_SlotForName(name);
  TextureSlot* s = tvTex_SlotRecord(slot);
  if (!s || !image || !image->pixels || image->width <= 0 || image->height <= 0) return nullptr;
  s->alpha = (image->flags & kImgAlpha) ? 1 : 0;
  s->gl.bitsPerPixel = 32;
  if (TexIsCubeName(name)) {
    s->gl.mipmaps = 0;
    s->gl.trilinear = 0;
    s->gl.width = static_cast<uint16_t>(image->width);
    s->gl.height = static_cast<uint16_t>(image->height);
    // GL takes only square faces: a strip of another height is cut or padded (blank rows)
    // to the side its width gives, so the faces still arrive whole.
    const int32_t side = image->width / 6;
    if (image->height != side) tvLog_Printf("Ugh cube map sides not square %d", image->height);
    const size_t rowBytes = static_cast<size_t>(side) * 6 * 4;
    auto* strip = side > 0 ? static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(rowBytes * side)))
                           : nullptr;
    if (strip) {
      memset(strip, 0, rowBytes * side);
      // A 1536 x 200 image has side 256, so rows 200 to 255 stay zero; a 1536 x 300 image loses
      // its last 44 rows. Columns beyond six whole faces are dropped as well, which is why rows
      // are copied one at a time.
      for (int32_t y = 0; y < side && y < image->height; ++y)
        memcpy(strip + y * rowBytes, image->pixels + static_cast<size_t>(y) * image->width * 4, rowBytes);
      tvTex_ArrangeCubeStrip(strip, side);
    }
    GlImage gi{side * 6, side, image->flags, strip};
    tvGL_CreateCubeFromImage(&tvGlDevice, &gi, s);
    tvMem_Free(strip);
  } else {
    // Both are declared outside the atlas branch because image may point at them until the end of
    // the upload.
    ImageData blank{};
    uint8_t white[8 * 8 * 4];
    const TexAtlasDoor* atlas = TexAtlas();
    // Only a first upload of a cachedFlag texture without mipmaps can enter the atlas; when no
    // rectangle is free it gets a texture of its own like the rest.
    if (!reupload && atlas && s->cachedFlag && !s->gl.mipmaps) {
      const int32_t rect = TexAtlasProbe(atlas, image->width, image->height);
      if (rect >= 0) {
        atlas->touch(rect);
        atlas->copyImage(rect, image);
        s->atlas = 1;
        s->atlasRect = rect;
        // The slot's own texture is a white 8 x 8 stand-in; drawing goes through the atlas.
        memset(white, 0xFF, sizeof white);
        blank = ImageData{8, 8, 0, white};
        image = &blank;
      }
    }
    // Power-of-two sizes: the last column and row repeat into the padding.
    int32_t w = tvMath_NextPow2(image->width), h = tvMath_NextPow2(image->height);
    // When a new image outgrows the old one in one dimension only, the other is doubled too: 300 x
    // 200 over an old 256 x 256 pads to 512 x 256 and ends up as 512 x 512.
    if (reupload && s->gl.width && s->gl.height) {
      const int32_t oldW = tvMath_NextPow2(s->gl.width), oldH = tvMath_NextPow2(s->gl.height);
      if (w > oldW && h == oldH) h *= 2;
      else if (w == oldW && h > oldH) w *= 2;
    }
    auto* padded = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(w) * h * 4));
    if (!padded) return nullptr;
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = image->pixels + static_cast<size_t>(y < image->height ? y : image->height - 1) * image->width * 4;
      uint8_t* out = padded + static_cast<size_t>(y) * w * 4;
      memcpy(out, row, static_cast<size_t>(image->width) * 4);
      for (int32_t x = image->width; x < w; ++x) memcpy(out + x * 4, row + (image->width - 1) * 4, 4);
    }
    // The padded size is recorded here, while the slot's own width and height keep the file's
    // size, which is what tvTex_GetSize reports for listed textures.
    s->gl.width = static_cast<uint16_t>(w);
    s->gl.height = static_cast<uint16_t>(h);
    GlImage gi{w, h, image->flags, padded};
    tvGL_CreateTextureFromImage(&tvGlDevice, &gi, s);
    tvMem_Free(padded);
  }
  s->gl.byteEstimate = tvTex_EstimateBytes(slot);
  return s;
}

// Uses the prefetched pixels when they fit the recorded size and otherwise decodes the file.
// Either way the upload works on a block owned by this call, so the loader's lock is not held
// during GL work.
TextureSlot* tvTex_Load(int32_t fileIndex) {
  const int32_t slot = tvTex_SlotForFile(fileIndex);
  TextureSlot* s = tvTex_SlotRecord(slot);
  const char* name = tvXFile_EntryName(fileIndex);
  if (!s || !name) return nullptr;
  ImageData image{};
  {
    // Pixels the background loader decoded ahead serve the load; they stay with the slot.
    LockGuard guard(tvLoader.lock);
    // Multiplied in 64 bits so that a large width and height cannot overflow before the comparison
    // with kImageMaxPixels. A plain block must hold exactly four bytes a pixel; a packed one has
    // no such fixed length and is checked by unpacking it.
    const int64_t count = static_cast<int64_t>(s->decoded.width) * s->decoded.height;
    if (s->ready.load() && s->pixels && s->decoded.width > 0 && s->decoded.height > 0 && count <= kImageMaxPixels &&
        (s->pixelsRle || s->pixelBytes == count * 4)) {
      image = ImageData{s->decoded.width, s->decoded.height, s->decoded.flags,
                        static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(count * 4)))};
      if (image.pixels && s->pixelsRle &&
          !tvImage_UnpackRle(s->pixels, s->pixelBytes, reinterpret_cast<uint32_t*>(image.pixels),
                             static_cast<int32_t>(count))) {
        // A block that does not unpack to its header's size: decode the file instead.
        tvLog_Printf("Texture %s: prefetched block does not match its size", name);
        tvMem_Free(image.pixels);
        image.pixels = nullptr;
      } else if (image.pixels && !s->pixelsRle) {
        memcpy(image.pixels, s->pixels, static_cast<size_t>(count) * 4);
      }
    }
  }
  if (!image.pixels) tvImage_DecodeFile(name, &image);
  TextureSlot* result = tvTex_Upload(&image, name, 0);
  tvMem_Free(image.pixels);
  return result;
}

// Reads width, height and flags from the first twelve bytes. A file that is too short, or a
// dimension above 0xFFFF, leaves the slot as it was.
void tvTex_ReadHeaderSize(int32_t slot) {
  TextureSlot* s = tvTex_SlotRecord(slot);
  const char* name = s ? tvXFile_EntryName(s->fileIndex) : nullptr;
  if (!name) return;
  MemScratch scratch;
  uint32_t size = 0;
  auto* data = static_cast<uint8_t*>(tvXFile_NewAlloc(name, &size));
  if (data && size >= 16) {
    uint32_t w, h, flags;
    memcpy(&w, data, 4);
    memcpy(&h, data + 4, 4);
    memcpy(&flags, data + 8, 4);
    if (w <= 0xFFFF && h <= 0xFFFF) {
      s->width = static_cast<uint16_t>(w);
      s->height = static_cast<uint16_t>(h);
      s->headerFlag = (flags >> 28) & 1;
    }
  }
  tvMem_Free(data);
}

void tvTex_MarkObject(int32_t id) {
  const GuiObject* o = id >= 0 ? tvGui_Object(id) : nullptr;
  if (!o) return;
  // Follows a reference to another object only when that is an image; 0 and negative values mean
  // that there is none.
  auto sprite = [](int32_t at) -> const GuiObject* {
    const GuiObject* s = at > 0 ? tvGui_Object(at) : nullptr;
    return s && s->type == kObjImage ? s : nullptr;
  };
  switch (o->type) {
    case kObjImage: {
      tvTex_MarkUsed(tvTex_TextureIdToSlot(tvObj_Field<int16_t>(o, imgfield::kTexture)));
      const GuiObject* src = sprite(tvObj_Field<int32_t>(o, imgfield::kSource));
      if (src) tvTex_MarkUsed(tvTex_TextureIdToSlot(tvObj_Field<int16_t>(src, imgfield::kTexture)));
      // Draw mode 2 samples a second map on unit 1; the drawing takes both from the source.
      const GuiObject* drawn = src ? src : o;
      if (tvObj_Field<uint8_t>(drawn, imgfield::kDrawMode) == 2)
        tvTex_MarkUsed(tvTex_TextureIdToSlot(tvObj_Field<int16_t>(drawn, imgfield::kTexture2)));
      break;
    }
    case kObjText:
      if (const GuiObject* img = sprite(tvObj_Field<int32_t>(o, 72)))
        tvTex_MarkUsed(tvTex_TextureIdToSlot(tvObj_Field<int16_t>(img, imgfield::kTexture)));
      // The glyph page is a render target that never leaves; what the recorded text draws
      // besides it (inline images of its markup) must stay too.
      tvRCache_MarkTextures(tvObj_GetCacheSlot(id));
      break;
    case kObjMesh: {
      // A mesh drawn with a material object samples that object's layers, not its own texture.
      const int32_t material = tvObj_Field<int32_t>(o, objfield::kMeshMaterial);
      if (tvObj_Field<uint8_t>(o, objfield::kMeshUseMaterial) && material >= 0) tvTex_MarkMaterialLayers(material);
      else tvTex_MarkUsed(tvTex_TextureIdToSlot(tvObj_Field<int16_t>(o, objfield::kMeshTexture)));
      break;
    }
    case kObjEmitter:
      tvParticle_MarkTextures(id);
      break;
    case kObjModel: {
      // Every texture the model's set-up listed; its parts sample them once resident.
      int32_t fileIndex = -1;
      // A model whose texture list is not there yet marks nothing; a later pass picks its textures
      // up.
      const ModelFile* model = tvModel_ObjectModel(o, &fileIndex);
      const auto* list = model ? static_cast<const int32_t*>(model->lists[0]) : nullptr;
      const uint32_t count = list ? tvMdl_U32(model->block, mdlfmt::kMdlTextureCount) : 0;
      for (uint32_t i = 0; i < count; ++i) tvTex_MarkUsed(list[i]);
      break;
    }
    default:
      break;
  }
}

void tvTex_MarkMaterialLayers(int32_t id) {
  const GuiObject* m = id >= 0 && id < tvGui_IdLimit() ? tvGui_Object(id) : nullptr;
  // The size test makes sure that the record really holds the 32 bytes of layer slots, eight of
  // four bytes each, before they are read.
  if (!m || m->type != kObjTextureSet || tvGui_TypeSize(m->type) < static_cast<int32_t>(appearfield::kTexSetSlots + 32))
    return;
  // The layer slots are stored resolved (tvObj_SetLayerTexId).
  for (uint32_t n = 0; n < kLayerColumns; ++n) tvTex_MarkUsed(tvObj_Field<int16_t>(m, appearfield::kTexSetSlots + 4 * n));
}

void tvTex_MarkObjectTree(int32_t id) {
  tvObj_WalkSubtree(id, [](int32_t at, GuiObject* o) {
    // Returning false keeps the walk out of the subtree, so the children of a hidden object are
    // not marked and their textures can grow old and be evicted.
    if (!o->shown || !(o->flags & kObjSubtreeVisual)) return false;
    if (o->flags & kObjVisual) tvTex_MarkObject(at);
    return true;
  });
}

// Runs in a fixed order: stamp the frame, mark what is needed, recount the resident bytes, then
// load what is missing. Evicting before the marking is complete could throw out a texture that is
// about to be drawn.
void tvTex_UpdateResidency() {
  TextureResidency& r = tvTexResidency;
  int32_t& refresh = tvScene.refreshFrames;
  // The terrain detail follows the camera: its textures are checked every frame.
  if (tvTerrainDetail.on != 0.0f && refresh < 1) refresh = 1;
  r.passValue = refresh;
  if (refresh == 0) return;
  r.frame = tvFrame.renderFrame;
  // A negative count is not changed here, so the pass then runs on each call until another value
  // is set.
  if (refresh >= 1) --refresh;
  if (r.unloadRequest) {
    // Done after the countdown, so the three frames this call requests are not reduced, and before
    // the marking, so the textures still needed are listed and loaded again below.
    tvTex_EvictUnflagged();
    r.unloadRequest = 0;
  }
  static const char* const kDefaults[] = {"files/tex/a_grid.tga", "files/tex/a_purple.tga", "files/tex/a_blank.tga",
                                          "files/fnt/system7.tga"};
  // Looked up by name on each pass, so the indices stay right after the slot table has been
  // rebuilt.
  int32_t defaults[4];
  for (int32_t i = 0; i < 4; ++i) defaults[i] = tvTex_SlotForName(kDefaults[i]);
  tvTexDefaultBlank = defaults[2];
  tvTexDefaultModelBlank = tvTex_SlotForName("files/mdl/textures/blank.tga");
  for (const Projector& p : tvProjectors)
    if (p.size != 0.0f) tvTex_MarkUsed(p.textureSlot);
  for (int32_t k = 0; k < r.keepCount; ++k) tvTex_MarkUsed(r.keep[k]);
  tvTerrain_RefreshTextures();
  // What the views can show; a layer-filtered view is left to its own passes.
  const int32_t viewBefore = tvViewCurrent;
  for (int32_t v = 0; v < kViewCount; ++v) {
    ViewRecord& view = tvViews[v];
    tvViewCurrent = v;
    if (view.layerFilter && view.layer > 0) {
      view.filterMarker = -1;
      continue;
    }
    for (int32_t root : view.roots)
      if (root != 0) tvTex_MarkObjectTree(root);
  }
  // The loop borrows the global current view; code that runs after the pass must find the one that
  // was set before.
  tvViewCurrent = viewBefore;
  for (int32_t d : defaults) tvTex_MarkUsed(d);
  r.budget = static_cast<int32_t>(tvSettings.textureBudget > INT32_MAX ? INT32_MAX : tvSettings.textureBudget);
  // Recounted from the table on each pass, so any drift from the clamped subtraction in
  // tvTex_Unload does not build up.
  r.residentTotal = 0;
  r.usedBytes = r.estimateSum = r.residentCount = r.residentUsed = 0;
  for (int32_t i = 0; i < tvTextures.count; ++i)
    if (tvTextures.slots[i].resident) r.residentTotal += static_cast<uint32_t>(tvTex_EstimateBytes(i)), ++r.residentCount;
  const TexAtlasDoor* atlas = TexAtlas();
  // A loop of its own ahead of the loading: atlas rectangles in use are all stamped before a new
  // texture asks for space, so none of them can be chosen as the victim.
  for (int32_t k = 0; k < r.usedCount; ++k) {
    const TextureSlot& s = tvTextures.slots[r.used[k]];
    if (!s.resident) continue;
    r.usedBytes += tvTex_EstimateBytes(r.used[k]);
    r.estimateSum += tvTex_EstimateBytes(r.used[k]);
    ++r.residentUsed;
    if (s.atlas && atlas && s.atlasRect >= 0) atlas->touch(s.atlasRect);
  }
  for (int32_t k = 0; k < r.usedCount; ++k) {
    const int32_t slot = r.used[k];
    TextureSlot& s = tvTextures.slots[slot];
    if (s.resident) continue;
    tvFrame_ServiceNetwork();
    // The probe and the estimate below both need a size: with 0 x 0 the probe would report no room
    // in the atlas.
    if (s.width == 0 && s.height == 0) tvTex_ReadHeaderSize(slot);
    // A texture that will go into the atlas costs no texture memory of its own.
    const int32_t probe = s.cachedFlag ? TexAtlasProbe(atlas, s.width, s.height) : -1;
    if (probe >= 0) {
      // Given back at once, since tvTex_Upload allocates the rectangle itself.
      atlas->free(probe);
    } else {
      // With a budget of 1000, a total of 900 and an estimate of 200, evicting an old texture of
      // 150 lowers the total to 750, and the new one then fits at 950. tvTex_Unload lowers the
      // total, which is what moves the loop on.
      const uint32_t estimate = static_cast<uint32_t>(tvTex_EstimateBytes(slot));
      // Over the budget the slot used longest ago goes; with nothing to evict it loads anyway.
      while (estimate + r.residentTotal > static_cast<uint32_t>(r.budget) && tvTex_EvictOldest()) {
      }
    }
    // After a failed load the slot stays non-resident, so the next pass that marks it tries again.
    if (!tvTex_Load(s.fileIndex)) continue;
    s.resident = 1;
    // However long the loads took, the next update runs a single step.
    tvFrame_RequestSingleStep();
    const uint32_t loaded = static_cast<uint32_t>(tvTex_EstimateBytes(slot));
    r.residentTotal += loaded;
    r.usedBytes += static_cast<int32_t>(loaded);
    ++r.residentCount;
  }
}

// The frame step's refresh: only with a current context (GL calls need one).
void tvTex_Refresh() {
  // Returning here leaves the refresh count untouched, so a pending request waits until there is a
  // context.
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) return;
  tvTex_UpdateResidency();
}
