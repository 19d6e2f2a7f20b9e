#pragma once
#include <cstdint>

struct DynString;

// Built-ins that change how an object looks: layered materials (type 19), texture-slot
// objects (20), image elements (3), clip rectangles (6), text elements (4), dynamic
// meshes (11) and model instances (16), and the look copy. Each checks the id and type
// first and does nothing (or gives 0) when the check fails.

constexpr int32_t kLayerColumns = 8;

// Record places of the layered material (type 19): layer n's seven floats A..G start at
// 120 + 32 n; its two integer settings lie at 56 + 8 n and 60 + 8 n.
namespace appearfield {
constexpr uint32_t kLayerFloats = 120;
constexpr uint32_t kLayerStride = 32;
constexpr uint32_t kLayerTex2 = 56;
constexpr uint32_t kLayerTex = 60;
constexpr uint32_t kTexSetSlots = 56;  // type 20: i16 per slot, 4 bytes apart
constexpr uint32_t kImageSource = 60;  // type 3
constexpr uint32_t kImageMask = 64;
constexpr uint32_t kImageTexture = 88;  // i16
constexpr uint32_t kMaskMode = 101;     // types 3 and 6 (clip mode)
constexpr uint32_t kClipRect = 84;      // type 6: x, y, width, height
constexpr uint32_t kTextImageRef = 72;  // type 4
constexpr uint32_t kTextAlignH = 162;
constexpr uint32_t kTextAlignV = 163;
constexpr uint32_t kTextWord164 = 164;
constexpr uint32_t kMeshRect = 80;  // type 11: three floats, and the byte at 67
constexpr uint32_t kMeshByte = 67;
constexpr uint32_t kMeshWord92 = 92;
constexpr uint32_t kModelWord76 = 76;  // type 16
constexpr uint32_t kModelWord100 = 100;
constexpr uint32_t kLightColour = 60;     // type 17: colour word, read as 0x..RRGGBB
constexpr uint32_t kLightIntensity = 72;  // type 17: float factor on the colour
}  // namespace appearfield

// Layered materials; a column of 8 or more reports 35 and changes nothing. The setters
// write only a changed value and then request a redraw.
void tvObj_SetLayerA(int32_t id, uint32_t n, float value);
void tvObj_SetLayerB(int32_t id, uint32_t n, float value);
void tvObj_SetLayerC(int32_t id, uint32_t n, float value);
void tvObj_SetLayerD(int32_t id, uint32_t n, float value);
void tvObj_SetLayerE(int32_t id, uint32_t n, float value);
void tvObj_SetLayerF(int32_t id, uint32_t n, float value);
void tvObj_SetLayerG(int32_t id, uint32_t n, float value);
// The integer settings take the value truncated; the stored integer compares as a float.
void tvObj_SetLayerTex(int32_t id, uint32_t n, float value);
void tvObj_SetLayerTex2(int32_t id, uint32_t n, float value);
float tvObj_GetLayerD(int32_t id, uint32_t n);  // the alpha of layer n; 0 on failure
// Texture-slot object (type 20): slot n = the texture slot of the texture id; no redraw.
void tvObj_SetLayerTexId(int32_t id, uint32_t n, int32_t textureId);

// Image elements.
int32_t tvObj_GetImage(int32_t id);
void tvObj_SetImage(int32_t id, int32_t textureId);
void tvObj_SetImageSource(int32_t id, int32_t source);  // -1 or an image element
void tvObj_SetMaskObject(int32_t id, int32_t mask);     // -1 or an image element
void tvObj_SetMaskMode(int32_t id, int32_t mode);

// Clip rectangles.
void tvObj_SetClipX(int32_t id, float value);
void tvObj_SetClipY(int32_t id, float value);
void tvObj_SetClipW(int32_t id, float value);
void tvObj_SetClipH(int32_t id, float value);
void tvObj_SetClipMode(int32_t id, float value);

// Text elements. The settings are stored for the text layout to read.
int32_t tvObj_GetFont(int32_t id);              // -1 for the default font
void tvObj_SetFont(int32_t id, int32_t font);   // -1 .. font count - 1, else 35
void tvObj_SetTextAlign(int32_t id, uint32_t horizontal, uint32_t vertical);  // <= 3, <= 2, else 34
void tvObj_SetTextWord164(int32_t id, int32_t value);
// Lays the text out again at once, fitted (no text system yet: nothing).
void tvObj_RelayoutText(int32_t id);
void tvObj_SetTextImageRef(int32_t id, int32_t image);  // -1 or an image element
void tvObj_SetTextC(int32_t id, const char* text);      // null: nothing
// The same unless the text already reads so (null reads ""), for fills run on every
// update; an object of another type is skipped with one log line.
void tvObj_SetTextCIfChanged(int32_t id, const char* text);
void tvObj_SetTextStr(int32_t id, const DynString* text);
void tvObj_GetTextStr(DynString* out, int32_t id);

// Dynamic meshes: stored, no change test, no redraw.
void tvObj_SetTextureRect(int32_t id, float a, float b, float c, int32_t byte);
void tvObj_SetTextureWord92(int32_t id, int32_t value);

// Model instances: word 76 (the model index and the nodes: render/mdlobj.h).
void tvObj_SetModelWord76(int32_t id, int32_t value);
// The model object's option word (the same word 76); nothing for another type.
void tvObj_SetModelOption(int32_t id, int32_t value);

// Light objects (type 17): colour (0xAARRGGBB) and intensity; nothing for another type.
void tvObj_SetLightColour(int32_t id, uint32_t colour);
void tvObj_SetLightIntensity(int32_t id, float intensity);

// Copies the look of source onto destination, both of one type (else 25): visibility,
// then the look bytes of transform nodes, images, texts, touch areas and clips.
void tvObj_CopyLook(int32_t destination, int32_t source);
