#pragma once
#include <atomic>
#include <cstdint>

// Player pictures: one 1,024 x 1,024 atlas (dynamic texture 34) of 64 cells of 128 x 128,
// a cache of 256 pictures kept as 16-bit 5-6-5 images, and a loader thread that fetches
// missing pictures and hands them to the main thread for upload.

constexpr int32_t kPicCells = 64;
constexpr int32_t kPicCache = 256;
constexpr int32_t kPicSide = 128;
constexpr int32_t kPicAddress = 400;
constexpr int32_t kPicAtlasTexture = 34;

// Fetches the picture at address as 128 x 128 RGBA pixels into a zeroed buffer; false when
// there is none (the cell then shows what it left there, and nothing is cached). Runs on
// the loader thread.
using PicFetch = bool (*)(const char* address, uint8_t* rgba);

struct PicRequest {
  int32_t generation;  // raised by every request for the cell
  char requested[kPicAddress];
  char shown[kPicAddress];
};

struct PicCacheRecord {
  char address[kPicAddress];
  uint16_t* pixels;  // "NewTMFBIm" pool block; null = free record
  int32_t stamp;
};

struct PicState {
  PicRequest requests[kPicCells];        // under the request lock
  PicCacheRecord cache[kPicCache];       // under the cache lock
  int32_t useCounter;                    // under the cache lock
  int32_t hits;                          // under the cache lock
  int32_t atlasBytes;                    // main thread
  std::atomic<int32_t> enabled{0};
  std::atomic<int32_t> pending{0};
  std::atomic<int32_t> inPass{0};
  std::atomic<int32_t> quit{0};
  std::atomic<int32_t> exited{0};
  std::atomic<int32_t> startFlag{0};
  std::atomic<PicFetch> fetch{nullptr};
};
extern PicState tvPic;

// Starts the loader thread (once) and creates the pixel pool.
void tvPic_Init();
void tvPic_CreateAtlas();
void tvPic_DestroyAtlas();
void tvPic_RequestSlot(int32_t cell, const char* address, int32_t x, int32_t y, int32_t width, int32_t height);
void tvPic_Request(int32_t cell, int32_t x, int32_t y, int32_t width, int32_t height, const char* address);
void tvPic_EnableLoader();
// Disables the loader, waits (bounded) for a pass in flight, drops an upload not yet taken
// and clears the request table.
void tvPic_StopLoader();
int32_t tvPic_IsLoading();
// Ends the loader thread (tests and the process end); bounded wait.
void tvPic_Shutdown();
// Null restores the network fetch (tvNet_FetchImage).
void tvPic_SetFetch(PicFetch fetch);
// 5-6-5 with red in the low bits.
uint16_t tvPic_Pack565(const uint8_t* rgba);
void tvPic_Unpack565(uint16_t v, uint8_t* rgba);
