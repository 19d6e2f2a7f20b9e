/*
 * Supplies the engine's small shared helpers: a checksum, case-insensitive name lookup, a list
 * sort, intrusive links, path and text handling, colour and geometry arithmetic, and a growing
 * list of chat messages. A name index is built over the caller's own records and searched through
 * links written into them, so the records must outlive it. The radix sort orders by keys that the
 * two key setters can fill beforehand. The chat list is the one piece of changing global state
 * here, and it has no lock, so calls that touch it must not overlap.
 */
#include "engine/util.h"

#include "engine/loader.h"
#include "engine/log.h"
#include "engine/mem.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Built at compile time, so worker threads can checksum before start-up has run.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // Reflected CRC-32 polynomial, low bit first: each entry is the effect of shifting one byte
    // out. Entry 128 reaches its single set bit on the eighth step and so equals the polynomial
    // itself.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// ASCII only: names of the build are ASCII, and the result must not depend on a locale.
inline uint8_t Lower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c; }
inline uint8_t Upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

const char* RecordName(const NameIndex* index, int32_t i) {
  const char* name;
  // Copied with memcpy because the offsets and stride are not checked for alignment.
  memcpy(&name, index->records + static_cast<size_t>(i) * index->stride + index->nameOffset, sizeof name);
  return name;
}

int32_t RecordLink(const NameIndex* index, int32_t i) {
  int32_t link;
  memcpy(&link, index->records + static_cast<size_t>(i) * index->stride + index->linkOffset, sizeof link);
  return link;
}

void SetRecordLink(NameIndex* index, int32_t i, int32_t link) {
  memcpy(index->records + static_cast<size_t>(i) * index->stride + index->linkOffset, &link, sizeof link);
}

// Largest cut of a copy of at most limit bytes of text that does not split a UTF-8 sequence.
size_t CopyLength(const char* text, size_t limit) {
  // Looking one byte past the limit tells a text that just fits from one that must be cut. With
  // limit 4, "abc" plus a two-byte character has a continuation byte at index 4, so the cut moves
  // back to 3.
  size_t n = strnlen(text, limit + 1);
  if (n <= limit) return n;
  n = limit;
  while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

bool IsIntegerFormat(const char* format, int* conversions) {
  *conversions = 0;
  // Accepts flags, digit widths and precisions, but no '*' and no length modifier: either would
  // make snprintf expect other arguments than plain 32-bit integers. "%%" takes no argument and is
  // not counted.
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (!*p || !strchr("diouxXc", *p)) return false;
    if (++*conversions > 2) return false;
  }
  return true;
}

}  // namespace

ChatMessageList tvChatMessages = {nullptr, 0, 0};

// Nothing to prepare: the checksum table is a compile-time constant and the chat list starts
// empty.
void tvUtil_Init() {}

uint32_t tvUtil_Crc32(const void* data, uint32_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // Starts from 0 and has no final inversion, unlike the common zlib CRC-32, so results are not
  // interchangeable with it. Leading zero bytes leave the value at 0.
  uint32_t c = 0;
  if (!p) return 0;
  for (uint32_t i = 0; i < length; ++i) c = kCrcTable[(c ^ p[i]) & 255] ^ (c >> 8);
  return c;
}

void tvStr_CutTrailingUtf8(char* text) {
  if (!text) return;
  size_t n = strlen(text);
  if (n == 0) return;
  auto b = [&](size_t back) { return static_cast<uint8_t>(text[n - back]); };
  if (b(1) < 0x80) return;
  // Removes the last non-ASCII character even when it is complete: for 61 C3 A9 the lead byte is
  // second from the end, so two bytes go and "a" remains. Text ending in ASCII is left alone.
  size_t cut = 4;
  if (b(1) >= 0xC0) cut = 1;
  else if (n >= 2 && b(2) >= 0xC0) cut = 2;
  else if (n >= 3 && b(3) >= 0xC0) cut = 3;
  if (cut > n) cut = n;
  text[n - cut] = 0;
}

// ---- Name indexes ----

NameIndex* tvHash_BuildIndex(int32_t buckets, void* records, int32_t count, int32_t stride, int32_t nameOffset,
                             int32_t linkOffset) {
  constexpr int32_t kPtr = static_cast<int32_t>(sizeof(const char*));
  // The power of two lets a mask replace the modulo when choosing a bucket. The name pointer and
  // the 4-byte link must both lie inside one record without overlapping, or writing links would
  // destroy names.
  bool shapeOk = buckets > 0 && buckets <= (1 << 20) && std::has_single_bit(static_cast<uint32_t>(buckets)) &&
                 count >= 0 && (records || count == 0) && stride > 0 && nameOffset >= 0 && linkOffset >= 0 &&
                 nameOffset <= stride - kPtr && linkOffset <= stride - 4 &&
                 (linkOffset + 4 <= nameOffset || nameOffset + kPtr <= linkOffset);
  if (!shapeOk) {
    tvLog_Printf("Name index refused: %d buckets, %d records of %d bytes, name at %d, link at %d", buckets, count,
                 stride, nameOffset, linkOffset);
    return nullptr;
  }
  auto* index = static_cast<NameIndex*>(tvMem_Alloc(tvMem_MainPool(), sizeof(NameIndex)));
  int32_t* heads = static_cast<int32_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(buckets) * 4u));
  if (!index || !heads) {
    tvMem_Free(index);
    tvMem_Free(heads);
    tvLog_Printf("Name index of %d buckets: out of memory", buckets);
    return nullptr;
  }
  for (int32_t b = 0; b < buckets; ++b) heads[b] = -1;
  *index = NameIndex{buckets, heads, static_cast<uint8_t*>(records), stride, nameOffset, linkOffset, count};
  for (int32_t i = 0; i < count; ++i) {
    const char* name = RecordName(index, i);
    // A record without a name joins no chain and can't be found, but its link is still set to the
    // end marker.
    if (!name) {
      SetRecordLink(index, i, -1);
      continue;
    }
    uint32_t b = tvHash_NameNoCase(name) & static_cast<uint32_t>(buckets - 1);
    // Each record goes in front of its bucket's chain, so the later of two equal names is found
    // first: if records 0 and 1 share a name, the lookup returns 1.
    SetRecordLink(index, i, heads[b]);
    heads[b] = i;
  }
  return index;
}

int32_t tvHash_FindInIndex(const NameIndex* index, const char* name) {
  if (!index || !name) return -1;
  uint32_t b = tvHash_NameNoCase(name) & static_cast<uint32_t>(index->buckets - 1);
  int32_t i = index->heads[b];
  // Links live in the records, which their owner may have touched since: walk bounded.
  for (int32_t steps = 0; i >= 0 && i < index->count && steps < index->count; ++steps) {
    const char* candidate = RecordName(index, i);
    if (candidate && tvStr_EqualNoCase(candidate, name)) return i;
    i = RecordLink(index, i);
  }
  return -1;
}

void tvHash_FreeIndex(NameIndex* index) {
  if (!index) return;
  // Only the index's own two blocks are released; the records still belong to the caller and keep
  // their old link values.
  tvMem_Free(index->heads);
  tvMem_Free(index);
}

// ---- Radix sort ----

RadixItem* tvList_RadixSort(RadixItem* head) {
  RadixItem* heads[256];
  RadixItem* tails[256];
  // Four passes, from the lowest byte to the highest. Since a pass keeps the order of items with
  // equal bytes, the last one leaves the whole list in descending key order, with equal keys in
  // their original order.
  for (int shift = 0; shift < 32; shift += 8) {
    for (auto& h : heads) h = nullptr;
    // Appending keeps each pass stable; bucket by 255 - byte so larger keys come first.
    for (RadixItem* item = head; item;) {
      RadixItem* next = item->next;
      uint32_t b = 255u - ((item->key >> shift) & 255u);
      item->next = nullptr;
      if (heads[b]) tails[b]->next = item;
      else heads[b] = item;
      // An entry of tails is valid only once its heads entry is set, which is why tails needs no
      // clearing between passes.
      tails[b] = item;
      item = next;
    }
    head = nullptr;
    RadixItem* last = nullptr;
    for (int b = 0; b < 256; ++b) {
      if (!heads[b]) continue;
      if (last) last->next = heads[b];
      else head = heads[b];
      last = tails[b];
    }
  }
  return head;
}

void tvList_SetKey(RadixItem* item, uint32_t value) {
  if (item) item->key = value;
}

void tvList_SetFloatKey(RadixItem* item, float value) {
  if (!item) return;
  // Maps float order to unsigned order: 1.0 (0x3F800000) becomes 0xBF800000 and -1.0 (0xBF800000)
  // becomes 0x407FFFFF, so the descending sort puts 1.0 first.
  int32_t v = std::bit_cast<int32_t>(value);
  // Negative floats: all bits flipped (reverses their order); others: the sign bit set.
  item->key = static_cast<uint32_t>(v) ^ (static_cast<uint32_t>(v >> 31) | 0x80000000u);
}

// ---- Intrusive list ----

void tvList_AddHead(ListLink* head, ListLink* link, void* owner) {
  if (!head || !link) {
    tvLog_Printf("tvList_AddHead: NULL parameter passed");
    return;
  }
  // A linked entry has at least a non-null prev, so both pointers must be null in a fresh link;
  // uninitialised ones would be followed as neighbours.
  if (link->next || link->prev) {
    // Linking it as it stands would leave its old neighbours pointing at it.
    tvLog_Printf("tvList_AddHead: new link already in a list");
    tvList_Remove(link);
  }
  link->owner = owner;
  link->prev = head;
  link->next = head->next;
  if (head->next) head->next->prev = link;
  head->next = link;
}

void tvList_Remove(ListLink* link) {
  if (!link) return;
  if (link->prev) link->prev->next = link->next;
  if (link->next) link->next->prev = link->prev;
  // Clearing both pointers marks the link as free for tvList_AddHead and makes a second removal
  // harmless. The owner is kept.
  link->next = nullptr;
  link->prev = nullptr;
}

// ---- Paths ----

const char* tvPath_FileName(const char* path) {
  if (!path) return "";
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == ':' || *p == '\\') name = p + 1;
  return name;
}

void tvPath_DirectoryPart(char* path) {
  if (!path || !*path) return;
  char* cut = nullptr;
  // The search starts at the second character, so a lone leading separator is no cut: "/file"
  // stays whole, while "a/b.txt" becomes "a/". Without a separator the path is unchanged.
  for (char* p = path + 1; *p; ++p)
    if (*p == '/' || *p == '\\') cut = p + 1;
  if (cut) *cut = 0;
}

void tvPath_KeepDirectory(char* path) {
  if (!path) return;
  // Only '/' counts here, including a leading one: "/file" becomes "/".
  if (char* slash = strrchr(path, '/')) slash[1] = 0;
}

void tvPath_StripFileName(char* path) {
  if (!path) return;
  // Unlike the two functions above, this drops the separator too: "a/b.txt" becomes "a", and a
  // path without a separator becomes empty.
  char* cut = path;
  for (char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') cut = p;
  *cut = 0;
}

const char* tvPath_Extension(const char* name) {
  if (!name) return "";
  // The first dot counts, not the last: "a.tar.gz" gives ".tar.gz". A dot in a directory name
  // would match as well, so pass a bare file name.
  const char* dot = strchr(name, '.');
  return dot ? dot : name + strlen(name);
}

void tvPath_StripExtension(char* name) {
  if (!name || !*name) return;
  if (name[0] == '.') {
    name[0] = 0;
    return;
  }
  if (char* dot = strchr(name + 1, '.')) *dot = 0;
}

bool tvPath_IsImageFile(const char* name) {
  if (!name) return false;
  size_t n = strlen(name);
  // The four-byte tail comparison means ".jpeg" is not recognised.
  if (n < 4) return false;
  char tail[5];
  for (int i = 0; i < 4; ++i) tail[i] = static_cast<char>(Lower(static_cast<uint8_t>(name[n - 4 + i])));
  tail[4] = 0;
  return !strcmp(tail, ".bmp") || !strcmp(tail, ".jpg") || !strcmp(tail, ".png") || !strcmp(tail, ".tga");
}

// ---- Numbers and text ----

void tvUtil_CheckVersion(const char* what, int32_t version, int32_t required) {
  if (version != required)
    tvLog_Printf("%s version (%d) does not match required (%d)", what ? what : "", version, required);
}

int32_t tvUtil_HexDigit(int32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Other characters also give 0, so the result can't tell them from the digit '0'.
  return 0;
}

uint32_t tvUtil_ParseDecimal(const char* text) {
  uint32_t v = 0;
  if (!text) return 0;
  // Stops at the first non-digit, so a sign or leading space gives 0. Larger values wrap modulo
  // 2^32: "4294967296" gives 0.
  for (; *text >= '0' && *text <= '9'; ++text) v = v * 10u + static_cast<uint32_t>(*text - '0');
  return v;
}

uint32_t tvUtil_ParseHex8(const char* text) {
  uint32_t v = 0;
  int i = 0;
  // Stop at the text's end instead of reading past it; the missing digits are zeros.
  for (; text && i < 8 && text[i]; ++i) v = (v << 4) | static_cast<uint32_t>(tvUtil_HexDigit(text[i]));
  // Short text fills the high digits: "1F" gives 0x1F000000. Empty text is handled apart because a
  // shift by 32 would be undefined.
  return i == 0 ? 0 : (i == 8 ? v : v << (4 * (8 - i)));
}

bool tvStr_EqualNoCase(const char* a, const char* b) {
  // Neither pointer is checked, so both must be non-null; tvHash_FindInIndex tests for that before
  // calling.
  for (;; ++a, ++b) {
    uint8_t x = Lower(static_cast<uint8_t>(*a)), y = Lower(static_cast<uint8_t>(*b));
    if (x != y) return false;
    if (x == 0) return true;
  }
}

const char* tvStr_FindNoCase(const char* text, const char* pattern) {
  if (!text || !pattern || !*pattern) return nullptr;
  for (const char* t = text; *t; ++t) {
    const char* a = t;
    const char* p = pattern;
    while (*a && *p && Upper(static_cast<uint8_t>(*a)) == Upper(static_cast<uint8_t>(*p))) ++a, ++p;
    if (!*p) return t;
    // The text ended while matching, so what remains from any later start is shorter than the
    // pattern.
    if (!*a) return nullptr;
  }
  return nullptr;
}

bool tvStr_AppendFormat(char* destination, size_t capacity, const char* format, int32_t value) {
  if (!destination || !format || capacity == 0) return false;
  size_t used = strnlen(destination, capacity);
  int conversions = 0;
  if (used == capacity || !IsIntegerFormat(format, &conversions)) {
    tvLog_Printf("tvStr_AppendFormat: refused (destination full or format not two integers)");
    return false;
  }
  char buffer[512];
  // Checked above: only integer conversions, at most two, so (value, value) matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = snprintf(buffer, sizeof buffer, format, value, value);
#pragma GCC diagnostic pop
  if (n < 0) return false;
  size_t len = strlen(buffer);
  // The used length is below capacity here, so this can't underflow; one byte is held back for the
  // NUL. With capacity 8 and "abc" present, 12345 is appended as "1234" and the result is false.
  size_t room = capacity - used - 1;
  size_t copy = len <= room ? len : CopyLength(buffer, room);
  memcpy(destination + used, buffer, copy);
  destination[used + copy] = 0;
  return copy == len && static_cast<size_t>(n) == len;
}

// ---- Maths ----

int32_t tvMath_NextPow2(int32_t n) {
  if (n < 2) return 1;
  // Sizes above 4096 come back unrounded: 5 gives 8, but 4097 stays 4097.
  if (n > 4096) return n;
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
}

// Halving first makes 0 and 1 both give 1 without a special case; 5 gives 33 - 30 = 3.
int32_t tvMath_BitLength(uint32_t n) { return 33 - std::countl_zero(n >> 1); }

uint16_t tvColour_To565(uint32_t c) {
  uint32_t b0 = c & 255, b1 = (c >> 8) & 255, b2 = (c >> 16) & 255;
  // The division truncates, so a round trip loses detail: a low byte of 128 packs to 15 and
  // unpacks to 123. The top byte is dropped, and unpacking sets it to 255.
  return static_cast<uint16_t>((b0 * 31 / 255) | ((b1 * 63 / 255) << 5) | ((b2 * 31 / 255) << 11));
}

uint32_t tvColour_From565(uint16_t c) {
  uint32_t b0 = (c & 31u) * 255 / 31, b1 = ((c >> 5) & 63u) * 255 / 63, b2 = ((c >> 11) & 31u) * 255 / 31;
  return b0 | (b1 << 8) | (b2 << 16) | 0xFF000000u;
}

uint32_t tvColour_SwapRB(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

void tvColour_FromHue(float rgb[3], float hue) {
  if (!rgb) return;
  if (!std::isfinite(hue)) hue = 0;
  // Subtracting the floor wraps negative hues too. A hue of 1.25 gives h = 1.5, sector 1 and t =
  // 0.5, hence {0.5, 1, 0}.
  float h = (hue - std::floor(hue)) * 6.0f;
  int sector = static_cast<int>(h);
  float t = h - static_cast<float>(sector);
  // A hue a hair below a whole number rounds up to 6.
  if (sector < 0 || sector > 5) sector = 0, t = 0;
  const float table[6][3] = {{1, t, 0}, {1 - t, 1, 0}, {0, 1, t}, {0, 1 - t, 1}, {t, 0, 1}, {1, 0, 1 - t}};
  for (int i = 0; i < 3; ++i) rgb[i] = table[sector][i];
}

ClipPoint tvMath_LineIntersect(ClipPoint p1, ClipPoint p2, ClipPoint p3, ClipPoint p4) {
  float d = (p1.x - p2.x) * (p3.y - p4.y) - (p1.y - p2.y) * (p3.x - p4.x);
  // Parallel lines, or a pair of equal points, give {0, 0}, which a real crossing at the origin
  // gives as well. The lines are treated as endless, so the result may lie outside the given
  // points.
  if (d == 0) return {0, 0};
  float a = p1.x * p2.y - p1.y * p2.x;
  float b = p3.x * p4.y - p3.y * p4.x;
  return {(a * (p3.x - p4.x) - (p1.x - p2.x) * b) / d, (a * (p3.y - p4.y) - (p1.y - p2.y) * b) / d};
}

int32_t tvMath_ClipPolygon(std::span<ClipPoint> points, int32_t count, ClipPoint a, ClipPoint b) {
  if (count < 0 || count > kClipMaxPoints || static_cast<size_t>(count) > points.size()) {
    tvLog_Printf("Polygon clip refused: %d points, room for %zu (at most %d)", count, points.size(), kClipMaxPoints);
    return -1;
  }
  // One half-plane adds at most one point per pair of crossings: 16 points become at most 24.
  constexpr int32_t kMaxOut = kClipMaxPoints + kClipMaxPoints / 2;
  ClipPoint out[kMaxOut];
  int32_t n = 0;
  auto side = [&](ClipPoint p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
  auto push = [&](ClipPoint p) {
    if (n < kMaxOut) out[n] = p;
    // Counts even when nothing is stored, so the check after the loop sees the full number needed.
    ++n;
  };
  for (int32_t j = 0; j < count; ++j) {
    ClipPoint cur = points[j], nxt = points[(j + 1) % count];
    float cj = side(cur), ck = side(nxt);
    // Points on the line count as inside. Clipping the square (0,0), (2,0), (2,2), (0,2) with a =
    // (1,0) and b = (1,1) keeps x <= 1 and gives (0,0), (1,0), (1,2), (0,2).
    bool inJ = cj >= 0, inK = ck >= 0;
    if (inJ) push(cur);
    if (inJ != inK) {
      // The cross products have opposite signs, so the edge really crosses the line.
      float t = cj / (cj - ck);
      push({cur.x + t * (nxt.x - cur.x), cur.y + t * (nxt.y - cur.y)});
    }
  }
  if (n > kMaxOut || static_cast<size_t>(n) > points.size()) {
    tvLog_Printf("Polygon clip needs %d points, room for %zu: left unclipped", n, points.size());
    return -1;
  }
  // Copied back only after the size check, so a refusal leaves the caller's points untouched. A
  // polygon wholly outside returns 0.
  for (int32_t i = 0; i < n; ++i) points[i] = out[i];
  return n;
}

// ---- Chat messages ----

bool tvChat_AppendMessage(const char* sender, const char* text) {
  ChatMessageList& list = tvChatMessages;
  if (list.count >= list.capacity) {
    int64_t grown = static_cast<int64_t>(list.capacity) + 10;
    // Computed in 64 bits because the allocator takes a 32-bit size; an oversized request is
    // treated like a failed allocation.
    int64_t bytes = grown * static_cast<int64_t>(sizeof(ChatMessage));
    void* fresh = bytes <= std::numeric_limits<uint32_t>::max()
                      ? tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes))
                      : nullptr;
    if (!fresh) {
      // The old list stays whole; only this message is dropped.
      tvLog_Printf("Chat list cannot grow past %d messages", list.capacity);
      return false;
    }
    if (list.count > 0) memcpy(fresh, list.records, static_cast<size_t>(list.count) * sizeof(ChatMessage));
    // Growth moves the records, so pointers into the list don't survive an append.
    tvMem_Free(list.records);
    list.records = static_cast<ChatMessage*>(fresh);
    list.capacity = static_cast<int32_t>(grown);
  }
  ChatMessage& m = list.records[list.count];
  // The zero fill supplies the terminating NULs, since each copy below leaves at least the last
  // byte of its field unwritten. A null sender or text stays empty.
  memset(&m, 0, sizeof m);
  if (sender) memcpy(m.sender, sender, CopyLength(sender, sizeof m.sender - 1));
  if (text) memcpy(m.text, text, CopyLength(text, sizeof m.text - 1));
  ++list.count;
  return true;
}

void tvChat_Clear() {
  tvMem_Free(tvChatMessages.records);
  // Resetting capacity along with the pointer makes the next append allocate again instead of
  // writing into the freed block.
  tvChatMessages = {nullptr, 0, 0};
}
