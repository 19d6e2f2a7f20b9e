#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Small shared routines of the engine.

void tvUtil_Init();
// Engine checksum: reflected CRC-32 (0xEDB88320), initial value 0, no final inversion.
uint32_t tvUtil_Crc32(const void* data, uint32_t length);

// Removes the final multi-byte UTF-8 character when the text ends in a byte >= 0x80.
void tvStr_CutTrailingUtf8(char* text);

// Case-insensitive name index over an array of records (name pointer + link word).
// The index writes the bucket chains into the records' link words.
struct NameIndex {
  int32_t buckets;    // a power of two
  int32_t* heads;     // first record of each bucket, -1 = empty
  uint8_t* records;
  int32_t stride;     // bytes per record
  int32_t nameOffset; // of a const char* in a record
  int32_t linkOffset; // of an int32 next-record index in a record, -1 at the end
  int32_t count;      // records indexed; bounds every chain walk
};
NameIndex* tvHash_BuildIndex(int32_t buckets, void* records, int32_t count, int32_t stride,
                             int32_t nameOffset, int32_t linkOffset);
int32_t tvHash_FindInIndex(const NameIndex* index, const char* name);
void tvHash_FreeIndex(NameIndex* index);

// Singly linked items sorted by a 32-bit key; embed at the start of the sorted record.
struct RadixItem {
  uint32_t key;
  RadixItem* next;
};
// Descending by unsigned key, equal keys in their input order. Returns the new head.
RadixItem* tvList_RadixSort(RadixItem* head);
void tvList_SetKey(RadixItem* item, uint32_t value);
// Maps the float so that the unsigned key order is the numeric order.
void tvList_SetFloatKey(RadixItem* item, float value);

// Intrusive doubly linked list. A head is a ListLink whose next is the first item's link.
struct ListLink {
  void* owner;
  ListLink* next;
  ListLink* prev;
};
void tvList_AddHead(ListLink* head, ListLink* link, void* owner);
void tvList_Remove(ListLink* link);

// Path names. In-place helpers only ever shorten the text.
const char* tvPath_FileName(const char* path);       // past the last '/', ':' or '\'
void tvPath_DirectoryPart(char* path);               // keep up to the last '/' or '\' (not one in front)
void tvPath_KeepDirectory(char* path);               // keep up to the last '/'
void tvPath_StripFileName(char* path);               // cut at the last '/' or '\'; empty without one
const char* tvPath_Extension(const char* name);      // from the first '.', or the empty text
void tvPath_StripExtension(char* name);              // cut at the first '.' after the first character
bool tvPath_IsImageFile(const char* name);           // last four characters .bmp .jpg .png .tga

void tvUtil_CheckVersion(const char* what, int32_t version, int32_t required);
int32_t tvUtil_HexDigit(int32_t character);
uint32_t tvUtil_ParseDecimal(const char* text);
// Eight hexadecimal digits, most significant first; a non-digit counts as 0 and the
// text's end pads with zeros ("ab" reads as 0xAB000000).
uint32_t tvUtil_ParseHex8(const char* text);

const char* tvStr_FindNoCase(const char* text, const char* pattern);
// Equal texts when ASCII letters are folded to lower case (no locale: names are ASCII).
bool tvStr_EqualNoCase(const char* a, const char* b);
// Appends the value formatted twice ("%d x %d") to destination (capacity bytes). The
// format may hold at most two integer conversions; any other format appends nothing.
bool tvStr_AppendFormat(char* destination, size_t capacity, const char* format, int32_t value);

int32_t tvMath_NextPow2(int32_t n);
int32_t tvMath_BitLength(uint32_t n);

uint16_t tvColour_To565(uint32_t colour);
uint32_t tvColour_From565(uint16_t colour);
uint32_t tvColour_SwapRB(uint32_t colour);
void tvColour_FromHue(float rgb[3], float hue);

struct ClipPoint {
  float x, y;
};
// Intersection of line p1-p2 with line p3-p4; (0, 0) for parallel lines.
ClipPoint tvMath_LineIntersect(ClipPoint p1, ClipPoint p2, ClipPoint p3, ClipPoint p4);
// Clips the closed polygon points[0, count) in place to the left of the directed line a->b.
// Takes at most 16 points; the result can grow by half, so it must fit points.size():
// otherwise the points are left as they were and the result is -1.
constexpr int32_t kClipMaxPoints = 16;
int32_t tvMath_ClipPolygon(std::span<ClipPoint> points, int32_t count, ClipPoint a, ClipPoint b);

// Chat messages of the clan chat, oldest first.
struct ChatMessage {
  char sender[64];
  char text[2048];
};
struct ChatMessageList {
  ChatMessage* records;
  int32_t capacity;
  int32_t count;
};
extern ChatMessageList tvChatMessages;
// False when the list cannot grow; the messages already held stay as they were.
bool tvChat_AppendMessage(const char* sender, const char* text);
void tvChat_Clear();
