#pragma once
#include <cstdint>

// Web-view slots: the native web pages placed over the shown web-page objects (type 15),
// at most ten at once, and the social network's like button over one chosen object.

constexpr int32_t kWebViewSlots = 10;

struct WebViewTable {
  int32_t slots[kWebViewSlots];  // owning object id, 0 = free
  float closeFrame[4];           // close button: x, y offset from the page, width, height
  int32_t likeX, likeY;          // canvas units
  int32_t likeShown;
};
extern WebViewTable tvWebViews;

// The like button's object (-1 none) and its page text; game code sets them.
extern int32_t tvWebLikeObject;
extern char tvWebLikePage[256];

// Type-15 record fields after the page address (the payload from byte 56).
namespace webfield {
constexpr uint32_t kAddress = 56;
constexpr uint32_t kAddressBytes = 256;
constexpr uint32_t kLocalRect = 312;   // 4 x i32: x0, y0, x1, y1
constexpr uint32_t kScreenRect = 328;  // 4 x i32: left, top, right, bottom
constexpr uint32_t kSlot = 344;        // i32, -1 none
constexpr uint32_t kFlags = 348;       // i32, handed to the page view
constexpr uint32_t kClose = 352;       // float, non-zero asks to close
constexpr uint32_t kEvent = 356;       // i32, the page's last report, -1 none
}  // namespace webfield

void tvWeb_InitTable(WebViewTable* table = &tvWebViews);
void tvWeb_UpdateAll();
void tvWeb_UpdateObject(int32_t id);
void tvWeb_Open(WebViewTable* table, int32_t id, const char* address, float left, float top, float right,
                float bottom);
void tvWeb_CloseObject(int32_t id);
void tvWeb_CloseAll();
void tvWeb_PlaceLikeButton();
// The page of slot reports value to the object that owns it (1 closed or tapped, 2-5 zoom).
void tvWeb_SetEvent(int32_t slot, int32_t value);
