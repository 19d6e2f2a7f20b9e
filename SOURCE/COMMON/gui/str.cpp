#include "gui/str.h"

#include "engine/log.h"
#include "engine/mem.h"
#include "gui/utf8.h"

#include <algorithm>
#include <climits>
#include <cstring>

MemPool* tvStringHeap = nullptr;

namespace {

// DynStrings live in 32-bit state-block words, so they hold a handle: the low 16 bits
// index this table, the high 16 bits are the slot's generation, so that a handle kept
// after its block was freed reads as empty instead of reaching another string's block.
constexpr uint32_t kHandleSlots = 65536;  // slot 0 is never used: handle 0 means none

struct HandleSlot {
  char* block;
  uint16_t generation;
  uint16_t nextFree;
};

HandleSlot g_handles[kHandleSlots];
uint32_t g_freeHead = 0;    // 0: empty
uint32_t g_nextUnused = 1;  // slots at or above it were never handed out
int32_t g_inUse = 0;

HandleSlot* Resolve(uint32_t handle) {
  uint32_t index = handle & 0xFFFFu;
  if (index == 0 || index >= g_nextUnused) return nullptr;
  HandleSlot& slot = g_handles[index];
  if (slot.generation != (handle >> 16) || !slot.block) return nullptr;
  return &slot;
}

uint32_t NewHandle(char* block) {
  uint32_t index = g_freeHead;
  if (index) {
    g_freeHead = g_handles[index].nextFree;
  } else if (g_nextUnused < kHandleSlots) {
    index = g_nextUnused++;
  } else {
    tvLog_Printf("String handles exhausted (%u in use)", static_cast<unsigned>(g_inUse));
    return 0;
  }
  HandleSlot& slot = g_handles[index];
  slot.block = block;
  slot.nextFree = 0;
  ++g_inUse;
  return static_cast<uint32_t>(slot.generation) << 16 | index;
}

void ReleaseSlot(HandleSlot* slot) {
  slot->block = nullptr;
  ++slot->generation;  // outstanding copies of the handle go stale
  uint32_t index = static_cast<uint32_t>(slot - g_handles);
  slot->nextFree = static_cast<uint16_t>(g_freeHead);
  g_freeHead = index;
  --g_inUse;
}

// A handle that no longer holds a block is dropped, so the string reads as {0, 0}.
char* BlockOf(DynString* s) {
  if (s->text == 0) return nullptr;
  if (HandleSlot* slot = Resolve(s->text)) return slot->block;
  s->text = 0;
  s->length = 0;
  return nullptr;
}

bool InArea(const MemPoolStats& st, const void* block) {
  auto* p = static_cast<const uint8_t*>(block);
  return st.data && p >= st.data && p < st.data + st.dataSize;
}

// Copies at most n bytes of text (which may lie inside dest), NUL-pads to n, NUL at n.
void CopyPadded(char* dest, const char* text, size_t n) {
  size_t len = strnlen(text, n);
  memmove(dest, text, len);
  memset(dest + len, 0, n - len + 1);
}

// Gives the string a new block of n + 1 bytes holding text (padded). The new block is
// filled before the old one is freed, so text may point into the old block.
bool Replace(DynString* s, const char* text, size_t n) {
  auto* fresh = static_cast<char*>(tvStr_HeapAlloc(static_cast<uint32_t>(n + 1)));
  if (fresh) CopyPadded(fresh, text, n);
  HandleSlot* slot = s->text ? Resolve(s->text) : nullptr;
  if (slot) {
    tvStr_HeapFree(slot->block);
    if (fresh) {
      slot->block = fresh;
      s->length = static_cast<int32_t>(n);
      return true;
    }
    ReleaseSlot(slot);
  } else if (fresh) {
    if (uint32_t handle = NewHandle(fresh)) {
      s->text = handle;
      s->length = static_cast<int32_t>(n);
      return true;
    }
    tvStr_HeapFree(fresh);
  }
  s->text = 0;
  s->length = 0;
  return false;
}

}  // namespace

void tvStr_CreateHeap() {
  if (tvStringHeap) return;
  tvStringHeap = tvMem_CreatePool(kStrHeapHeaders, kStrHeapBytes, PoolMode::PoolOnly, "str");
}

void tvStr_ResetHeap() {
  MemPoolStats heap = tvMem_PoolStats(tvStringHeap);
  for (uint32_t i = 1; i < g_nextUnused; ++i) {
    HandleSlot& slot = g_handles[i];
    if (slot.block) {
      // Texts that overflowed into the main pool are not part of the heap's reset.
      if (!InArea(heap, slot.block)) tvMem_Free(slot.block);
      slot.block = nullptr;
      ++slot.generation;
    }
  }
  // Rebuild the free list over every slot handed out so far; generations carry on.
  g_freeHead = 0;
  for (uint32_t i = g_nextUnused; i-- > 1;) {
    g_handles[i].nextFree = static_cast<uint16_t>(g_freeHead);
    g_freeHead = i;
  }
  g_inUse = 0;
  tvMem_ResetPool(tvStringHeap);
}

void* tvStr_HeapAlloc(uint32_t bytes) {
  if (tvStringHeap)
    if (void* block = tvMem_Alloc(tvStringHeap, bytes)) return block;
  return tvMem_Alloc(tvMem_MainPool(), bytes);
}

void* tvStr_HeapRealloc(void* block, uint32_t size) {
  void* fresh = tvStr_HeapAlloc(size);
  if (!fresh) return nullptr;  // the caller still owns block
  if (block) {
    memcpy(fresh, block, std::min(tvMem_BlockSize(block), size));
    tvMem_Free(block);
  }
  return fresh;
}

void tvStr_HeapFree(void* block) { tvMem_Free(block); }

bool tvStr_Assign(DynString* s, const char* text) {
  if (!s) return false;
  if (!text) text = "";
  size_t n = strlen(text);
  if (n >= INT32_MAX) {
    tvLog_Printf("String of %zu bytes refused", n);
    return false;
  }
  char* block = BlockOf(s);
  if (static_cast<int32_t>(n) == s->length) {
    if (block) memmove(block, text, n + 1);
    return true;
  }
  return Replace(s, text, n);
}

bool tvStr_AssignN(DynString* s, const char* text, int32_t n) {
  if (!s) return false;
  if (n < 0 || n == INT32_MAX) {
    tvLog_Printf("String length %d refused", static_cast<int>(n));
    return false;
  }
  if (!text) text = "";
  char* block = BlockOf(s);
  if (n == s->length) {
    if (block) CopyPadded(block, text, static_cast<size_t>(n));
    return true;
  }
  return Replace(s, text, static_cast<size_t>(n));
}

const char* tvStr_Text(const DynString* s) {
  if (!s || s->text == 0) return "";
  HandleSlot* slot = Resolve(s->text);
  return slot ? slot->block : "";
}

char* tvStr_Buffer(const DynString* s) {
  if (!s || s->text == 0) return nullptr;
  HandleSlot* slot = Resolve(s->text);
  return slot ? slot->block : nullptr;
}

void tvStr_Free(DynString* s) {
  if (!s) return;
  if (HandleSlot* slot = s->text ? Resolve(s->text) : nullptr) {
    tvStr_HeapFree(slot->block);
    ReleaseSlot(slot);
  }
  s->text = 0;
  s->length = 0;
}

int32_t tvStr_HandlesInUse() { return g_inUse; }

// ---- JSON strings ----

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Bytes of the UTF-8 unit starting at p: a lead byte and the continuation bytes its
// length asks for, never anything else (so a quote or backslash is never swallowed).
size_t UnitLength(const uint8_t* p) {
  uint8_t lead = p[0];
  if (lead < 0xC0) return 1;
  size_t want = lead <= 0xDF ? 2 : lead <= 0xEF ? 3 : 4;
  size_t n = 1;
  while (n < want && tvUtf8_IsContinuation(p[n])) ++n;
  return n;
}

// Bytes of the well-formed UTF-8 sequence at p (shortest form, no surrogates, at most
// U+10FFFF), 0 when the bytes there form none.
size_t JsonEscapeWellFormedLength(const uint8_t* p) {
  uint8_t lead = p[0];
  if (lead < 0x80) return 1;
  size_t n;
  uint8_t low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (p[1] < low || p[1] > high) return 0;
  for (size_t k = 2; k < n; ++k)
    if (!tvUtf8_IsContinuation(p[k])) return 0;
  return n;
}

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads "\uXXXX" at p; -1 when p does not hold one (the NUL stops the look-ahead).
int32_t ReadU16Escape(const uint8_t* p) {
  if (p[0] != '\\' || p[1] != 'u') return -1;
  int32_t v = 0;
  for (int i = 2; i < 6; ++i) {
    int h = HexValue(p[i]);
    if (h < 0) return -1;
    v = v << 4 | h;
  }
  return v;
}

}  // namespace

TextWriteResult tvStr_JsonEscape(std::span<char> dest, const char* src) {
  TextWriteResult r{0, false};
  if (dest.empty()) return {0, true};  // not even the NUL fits
  const auto* p = reinterpret_cast<const uint8_t*>(src ? src : "");
  size_t room = dest.size() - 1;  // the NUL's byte is kept back
  size_t w = 0;
  char unit[6];
  while (*p) {
    uint8_t c = *p;
    size_t in = 1, out = 1;
    const char* bytes = unit;
    if (c == '"' || c == '\\') {
      unit[0] = '\\', unit[1] = static_cast<char>(c), out = 2;
    } else if (c < 0x20) {
      char shortForm = c == 8 ? 'b' : c == 10 ? 'n' : c == 12 ? 'f' : c == 13 ? 'r' : 0;
      if (shortForm) {
        unit[0] = '\\', unit[1] = shortForm, out = 2;
      } else {
        memcpy(unit, "\\u00", 4);
        unit[4] = kHex[c >> 4], unit[5] = kHex[c & 15], out = 6;
      }
    } else if (size_t n = JsonEscapeWellFormedLength(p)) {
      in = out = n;
      bytes = reinterpret_cast<const char*>(p);
    } else {
      // A byte that starts no well-formed sequence becomes U+FFFD: the output stays JSON.
      memcpy(unit, "\xEF\xBF\xBD", 3);
      out = 3;
    }
    if (out > room - w) {
      r.truncated = true;
      break;
    }
    memcpy(dest.data() + w, bytes, out);
    w += out;
    p += in;
  }
  dest[w] = 0;
  r.length = w;
  return r;
}

TextWriteResult tvStr_JsonUnescape(std::span<char> dest, const char* src) {
  TextWriteResult r{0, false};
  if (dest.empty()) return {0, true};  // not even the NUL fits
  const auto* p = reinterpret_cast<const uint8_t*>(src ? src : "");
  char* d = dest.data();
  size_t room = dest.size() - 1;
  size_t w = 0;
  char unit[4];
  // Writing never overtakes reading (every unit shrinks or keeps its size), so dest may
  // be src itself.
  while (*p) {
    size_t in, out = 1;
    const char* bytes = unit;
    if (p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
      p += 3;
      continue;
    }
    if (p[0] != '\\') {
      in = out = UnitLength(p);
      bytes = reinterpret_cast<const char*>(p);
    } else {
      uint8_t e = p[1];
      in = 2;
      switch (e) {
        case 0:
          in = 1, out = 0;
          break;
        case '"': case '\'': case '/': case '\\':
          unit[0] = static_cast<char>(e);
          break;
        case 'b': unit[0] = 8; break;
        case 'f': unit[0] = 12; break;
        case 'n': unit[0] = 10; break;
        case 'r': unit[0] = 13; break;
        case 't': unit[0] = 9; break;
        case 'u': {
          int32_t cp = ReadU16Escape(p);
          if (cp < 0) {
            // Malformed: the escape goes up to its first non-hex character.
            while (in < 6 && HexValue(p[in]) >= 0) ++in;
            out = 0;
            break;
          }
          in = 6;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            int32_t low = ReadU16Escape(p + 6);
            if (low >= 0xDC00 && low <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
              in = 12;
            } else {
              cp = 0xFFFD;
            }
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
          }
          // A NUL cannot live inside a C string.
          out = cp == 0 ? 0 : static_cast<size_t>(tvUtf8_WritePacked(tvUtf8_FromCodepoint(static_cast<uint32_t>(cp)), unit));
          break;
        }
        default:
          out = 0;
          break;
      }
    }
    if (out > room - w) {
      r.truncated = true;
      break;
    }
    memmove(d + w, bytes, out);
    w += out;
    p += in;
  }
  d[w] = 0;
  r.length = w;
  return r;
}

bool tvStr_JsonUnescapeInto(DynString* s, const char* src) {
  if (!s) return false;
  if (!src) src = "";
  size_t n = strlen(src);
  if (n >= UINT32_MAX) return false;
  auto* buffer = static_cast<char*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(n + 1)));
  if (!buffer) {
    tvStr_Free(s);
    return false;
  }
  (void)tvStr_JsonUnescape(std::span<char>(buffer, n + 1), src);  // always fits
  bool ok = tvStr_Assign(s, buffer);
  tvMem_Free(buffer);
  return ok;
}

void tvStr_Trim(char* text) {
  if (!text) return;
  size_t start = 0;
  while (text[start] == ' ') ++start;
  size_t end = start + strlen(text + start);
  while (end > start && text[end - 1] == ' ') --end;
  memmove(text, text + start, end - start);
  text[end - start] = 0;
}
