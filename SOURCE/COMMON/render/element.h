#pragma once
#include <cstdint>

// The element pass: images (type 3) and texts (type 4) are recorded into the render cache
// when they change and replayed otherwise.

// Image element draw fields (record offsets). The 35 draw words at +68..+207 are what the
// change test compares with the copy kept in the element's cache slot.
namespace imgfield {
constexpr uint32_t kSource = 60, kMask = 64;              // i32, -1 none
constexpr uint32_t kRect = 68;                            // x, y, width, height
constexpr uint32_t kAnchorX = 84, kAnchorY = 85;
constexpr uint32_t kTexture2 = 86;                        // i16, draw mode 2's unit 1; -1 none
constexpr uint32_t kTexture = 88;                         // i16, -1 none
constexpr uint32_t kStencil = 90, kAlphaTest = 91, kCullEnable = 92, kCull = 93;
constexpr uint32_t kRepeatU = 94, kRepeatV = 95;          // clear: clamped
constexpr uint32_t kBlend = 96, kGradient = 97, kFollow = 98, kFilter = 99;
constexpr uint32_t kNineSlice = 100, kDrawMode = 101, kDirty = 102;
constexpr uint32_t kFreeQuad = 103, kFreeUv = 104, kUvRect = 105, kOrientation = 106;
constexpr uint32_t kColour = 108, kColourTR = 116, kColourBL = 120, kColourBR = 124;  // 0xAARRGGBB
constexpr uint32_t kBorderScale = 112;                    // float
constexpr uint32_t kUv = 128;                             // u0, v0, u1, v1
constexpr uint32_t kCorners = 144;                        // four x, y pairs: TL, TR, BL, BR
constexpr uint32_t kCornerUvs = 176;                      // four u, v pairs
constexpr uint32_t kDrawWords = 68;                       // first of the 35 compared words
constexpr int32_t kDrawWordCount = 35;
}  // namespace imgfield

// Rebuilds the element's cache slot when it changed, when a node above it moved since the
// slot was recorded (its quads are in world space), or when it has none (3 and 4 only).
void tvRCache_ValidateObject(int32_t id);
void tvRCache_BuildObject(int32_t id);
// The sprite's quads and its draw command into the recording in progress.
void tvRCache_BuildSprite(int32_t id);
void tvRCache_BuildSpriteIfSized(int32_t id);
int32_t tvRCache_SpriteChanged(int32_t id);
int32_t tvRCache_TextChanged(int32_t id);
// Quads a sprite records (9, 6 or 4 for a nine-slice, else 1; 0 without a size).
int32_t tvRCache_SpriteQuadCount(int32_t id);
