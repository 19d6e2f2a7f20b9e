#pragma once
#include <cstdint>

// Rectangle packer of the atlas pages: a fixed pool of records in spare, free and used
// lists, best-fit allocation with a guillotine split, merging of freed neighbours,
// re-cutting of L-shaped free pairs and least-recently-used victims. Main thread only.

struct PackRect {
  int16_t x0, y0, x1, y1;  // x1 and y1 exclusive
  uint8_t page;
  uint8_t state;  // 0 spare, 1 free, 2 used
  int16_t prev, next;
  int32_t stamp;  // engine frame counter of the last use
};

enum : uint8_t { kRectSpare = 0, kRectFree = 1, kRectUsed = 2 };
constexpr int32_t kRectNoProtect = -9999;

struct RectPacker {
  int32_t capacity;
  int32_t pages;
  int32_t spareCount;
  int32_t spareLow;
  PackRect* rects;
  int32_t* pageTable;  // per page: page id, width, height
  int16_t head[3];     // spare, free, used
  int16_t tail[3];
  int32_t protectedRect;
  int32_t totalArea;
  int32_t usedArea;
  float fill;
};

// Null for a capacity outside 8..32,767, no pages, or a page size outside 1..32,767.
RectPacker* tvRectPack_Create(int32_t capacity, int32_t pages, int32_t firstPageId, int32_t pageWidth,
                              int32_t pageHeight);
void tvRectPack_Reset(RectPacker* p);
void tvRectPack_Destroy(RectPacker* p);
// The rectangle index (still free: the caller marks it used) or -1.
int32_t tvRectPack_Alloc(RectPacker* p, int32_t w, int32_t h);
void tvRectPack_SetRectState(RectPacker* p, int32_t index, int32_t state);
void tvRectPack_MergeFree(int32_t index, RectPacker* p);
void tvRectPack_Rebalance(RectPacker* p);
// Whether page can take the new height (taller, and a spare free record left for its strip).
bool tvRectPack_CanGrowPage(const RectPacker* p, int32_t page, int32_t height);
// Makes the page taller: its new rows become free room below the old ones, so every
// rectangle keeps its place. False when the height does not grow or no record is spare.
bool tvRectPack_GrowPage(RectPacker* p, int32_t page, int32_t height);
int32_t tvRectPack_PickVictim(RectPacker* p);
void tvRectPack_Touch(RectPacker* p, int32_t index);
// Blanks the rectangle's area of its page (dynamic texture page id & ~0x4000).
void tvRectPack_ClearRect(RectPacker* p, int32_t index);
