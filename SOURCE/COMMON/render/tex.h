#pragma once
#include <atomic>
#include <cstdint>

#include "gui/texslot.h"
#include "render/gl.h"

// The texture table: texture slots, loading, eviction and refresh.

void tvTex_Refresh();
void tvTex_Reload();
void tvTex_ReloadAll();
void tvTex_RequestRefresh(int32_t frames);
void tvTex_EvictUnflagged();
void tvTex_EvictFlagged();
void tvTex_PurgeSpare();
void tvTex_ClearFrameCounters();
void tvTex_ClearKeptList();

// ---- Texture slots and the background decode ----

struct TexDecodeResult {
  int32_t width;
  int32_t height;
  int32_t format;  // 0: 32-bit RGBA
  int32_t flags;
  uint8_t* pixels;  // a block of the memory pools; the owner frees it
};

struct TextureSlot {
  int32_t fileIndex;     // entry of the file table
  uint8_t plainFlag;     // 0 for names containing "system7", else 1
  uint8_t cachedFlag;    // 1 for the blank and purple textures and "files/tex/cache/" names up to 256 x 256
  uint8_t flagC;         // 32
  uint8_t flagD;         // 0
  uint16_t width;        // size hints of the file entry
  uint16_t height;
  uint16_t hValue;
  TexDecodeResult decoded;
  uint8_t* pixels;       // converted for upload; freed by the loader's release
  uint32_t pixelBytes;
  uint8_t pixelsRle;     // pixels is a run-length packed block (tvImage_PackRle), not plain words
  // Loader bytes: changed under the loader's lock, read by the renderer without it.
  std::atomic<uint8_t> requested;
  std::atomic<uint8_t> inProgress;
  std::atomic<uint8_t> ready;
  GlTexture gl;  // the uploaded texture
  // Residency of the texture table.
  uint8_t alpha;       // bit 31 of the decoded image's flags
  uint8_t atlas;       // the image lives in the shared atlas
  uint8_t headerFlag;  // bit 28 of the image flags
  uint8_t halve;       // the decoded image is halved before upload
  int32_t atlasRect;   // -1 when none
  uint32_t lastUsed;   // frame counter of the last pass that marked the slot
  uint8_t resident;    // has its own GL texture (or its atlas rectangle)
  int32_t guiIndex;    // the GUI texture-list entry naming the slot; -1 when none
};

struct TextureTable {
  TextureSlot* slots;
  int32_t capacity;
  int32_t count;  // slots assigned by the texture index build
};
extern TextureTable tvTextures;

// While on, particles bind the fixed texture slot instead of their own.
struct TextureOverride {
  int32_t on;
  int32_t slot;
};
extern TextureOverride tvTextureOverride;

// The blank default texture's slot (-1 while the build has none): what a dynamic texture
// that is not live binds.
extern int32_t tvTexDefaultBlank;
// The blank texture models fall back on; -1 while the build has none.
extern int32_t tvTexDefaultModelBlank;

// Frees the previous slot array and allocates n zeroed slots (n may be 0).
void tvTex_AllocTable(TextureTable* table, int32_t n);
// Null outside the table.
TextureSlot* tvTex_SlotRecord(int32_t slot);
// Each GUI texture-list entry names its slot (the slot's guiIndex).
void tvGui_LinkTextureSlots();
// Decodes an image file of the build into 32-bit pixels; 1 on success. Logs "ugh fi=-1"
// or "ugh ti=-1" when the name has no file or no texture entry.
int32_t tvTex_DecodeFile(TextureTable* table, const uint8_t* bytes, uint32_t size, TexDecodeResult* out,
                         const char* name);
// Converts decoded pixels into the uploaded form, a new main-pool block; 1 on success.
// The caller frees the decoded pixels.
int32_t tvTex_PrepareUpload(TextureTable* table, const char* name, const uint8_t* pixels, uint32_t pixelCount,
                            uint32_t* convertedSize, uint8_t** converted);
// Called after each background decode with the slot; nothing to do yet.
void tvTex_AfterDecode(int32_t slot);

// ---- Texture ids ----
// Ids 0 .. n-1 index the GUI definition's texture list; ids with bit 0x4000 are render-target
// slots and pass every resolution unchanged; -1 is no texture.

// The slot record of a list entry; null for -1, a target id or an entry without a slot.
TextureSlot* tvTex_RecordForId(int32_t textureId);
// Normalised name (lower case, '/' separators) looked up in the file table; -1 when none.
int32_t tvTex_SlotForName(const char* name);
// 0 for -1, 1 for any value from 0x4000 up, else the slot's alpha flag.
int32_t tvTex_HasAlpha(int32_t slot);
// "NULL" when the slot has no file.
const char* tvTex_GetFileName(const TextureSlot* slot);

// ---- Built-ins over GUI texture ids ----
// Slot bytes 6 and 7 are the stored size flag (the build's h value, or the header flag a
// header read found), byte 8 the halve flag, flag byte 1 the atlas flag, bytes 46 and 47
// the GL record's trilinear and mipmap flags.

// out = (width, height, flags) as floats; (0, 0, 0) for -1 or an invalid id (7 reported).
// A texture that loads halved reports half its stored size with bit 0 of the flags set.
void tvTex_GetSize(float* out, int32_t textureId);
// The halve flag of every listed texture whose name begins with the prefix (any case).
void tvTex_SetLoadFlagByPrefix(const char* prefix, int32_t value);
// As above for the mipmap flag (mipmaps) and the byte before it (trilinear).
void tvTex_SetFlagsByPrefix(const char* prefix, int32_t mipmaps, int32_t trilinear);

// ---- Residency ----

constexpr int32_t kTexKeepMax = 1024;
constexpr int32_t kTexUsedMax = 4096;
// The frames for which the pass still has to run are the scene's refresh counter
// (tvScene.refreshFrames): a change of the tree or a text, and an unload, raise the one count.
struct TextureResidency {
  int32_t passValue;
  uint32_t frame;          // the frame counter at the start of the last pass
  int32_t keep[kTexKeepMax];
  int32_t keepCount;
  int32_t used[kTexUsedMax];
  int32_t usedCount;       // reset by the frame step before the pass
  int32_t usedBytes, estimateSum, residentCount, residentUsed;
  int32_t budget;          // bytes, from the engine's texture-memory setting
  uint32_t residentTotal;  // estimates of every resident slot
  int32_t unloadRequest;   // non-zero: the next pass first unloads every texture of its own
};
extern TextureResidency tvTexResidency;

// The refresh pass: marks what must stay, loads what is marked and not resident, and
// keeps the total under the budget by unloading the slot used longest ago.
void tvTex_UpdateResidency();
void tvTex_MarkUsed(int32_t slot);
// The textures an object draws with; the tree walk skips hidden subtrees and subtrees
// without a visual object.
void tvTex_MarkObject(int32_t id);
void tvTex_MarkObjectTree(int32_t id);
// The eight layer slots of a material object (type 20); nothing for any other object.
void tvTex_MarkMaterialLayers(int32_t id);
int32_t tvTex_EstimateBytes(int32_t slot);
// 1 when it unloaded one: resident, not in the atlas, not used in this pass.
int32_t tvTex_EvictOldest();
TextureSlot* tvTex_Load(int32_t fileIndex);
struct ImageData;
TextureSlot* tvTex_Upload(const ImageData* image, const char* name, int32_t reupload);
// Rewrites a cube strip (six side x side RGBA faces side by side) in place into the
// order and orientation the GL cube faces take (+X, -X, +Y, -Y, +Z, -Z).
void tvTex_ArrangeCubeStrip(uint8_t* strip, int32_t side);
void tvTex_Unload(int32_t slot);
// Frees the slot's atlas rectangle (when it has one) and its GL texture; zeroes the
// uploaded size and estimate.
void tvTex_ReleaseGl(TextureSlot* slot);
// Unloads every resident slot whose last use is more than 4 frames before the last pass.
void tvTex_EvictStale();
void tvTex_KeepByPrefix(const char* prefix, int32_t add);
// Width and height from the file's packed header, for slots the build stores without them.
void tvTex_ReadHeaderSize(int32_t slot);

// ---- The shared atlas ----
// Small atlas-able textures share the glyph atlas (atlas kind 1) instead of a texture of
// their own. The atlas belongs to the glyph cache, which hands its services in here; while
// none are set there is no atlas and every texture gets its own.
struct TexAtlasDoor {
  // A free rectangle of w x h pixels (the caller adds the border), -1 when none.
  int32_t (*alloc)(int32_t w, int32_t h);
  void (*free)(int32_t rect);
  // Copies the image into the rectangle with a one-pixel border of repeated edge pixels.
  void (*copyImage)(int32_t rect, const ImageData* image);
  // Stamps the rectangle as used this frame (it is not a victim then).
  void (*touch)(int32_t rect);
};
// Null: no atlas. Textures in the atlas leave it first.
void tvTex_SetAtlasDoor(const TexAtlasDoor* door);
