#include "engine/str.h"

#include "engine/log.h"
#include "engine/mem.h"
#include "engine/util.h"
#include "engine/check.h"
#include "engine/utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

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
  tvMem_ForgetOnShutdown(&tvStringHeap);
}

void tvStr_ResetHeap() {
  for (uint32_t i = 1; i < g_nextUnused; ++i) {
    HandleSlot& slot = g_handles[i];
    if (slot.block) {
      // Texts that overflowed into the main pool are not part of the heap's reset.
      if (!tvMem_PoolHolds(tvStringHeap, slot.block)) tvMem_Free(slot.block);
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

// Bytes at p that start a well-formed UTF-8 sequence (shortest form, no surrogates, at
// most U+10FFFF), at least 1; *whole is set when they complete it. An ill-formed run is
// then its maximal subpart, which gets one U+FFFD as Unicode recommends (41 E2 82 42 is
// A, one U+FFFD, B).
size_t JsonEscapeSequenceLength(const uint8_t* p, bool* whole) {
  uint8_t lead = p[0];
  *whole = true;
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
    *whole = false;
    return 1;
  }
  size_t k = 1;
  if (p[1] >= low && p[1] <= high) {
    k = 2;
    while (k < n && tvUtf8_IsContinuation(p[k])) ++k;  // the NUL stops it
  }
  *whole = k == n;
  return k;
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
    } else {
      bool whole;
      in = JsonEscapeSequenceLength(p, &whole);
      if (whole) {
        out = in;
        bytes = reinterpret_cast<const char*>(p);
      } else {
        // An ill-formed run becomes one U+FFFD: the output stays JSON.
        memcpy(unit, "\xEF\xBF\xBD", 3);
        out = 3;
      }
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
    // A run without escapes or a possible byte-order mark is copied whole when it fits
    // (it ends where a unit starts: neither byte continues a UTF-8 sequence).
    if (p[0] != '\\' && p[0] != 0xEF) {
      const uint8_t* q = p + 1;
      while (*q && *q != '\\' && *q != 0xEF) ++q;
      const auto run = static_cast<size_t>(q - p);
      if (run <= room - w) {
        memmove(d + w, p, run);
        w += run;
        p = q;
        continue;
      }
    }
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

// ---- String built-ins of the handlers ----

float tvStrLanguageIndex = 0;

namespace {

int32_t g_appendOffset = 0;

// Copies at most room bytes of text to dest, cut at a whole character, and ends it.
size_t CopyWhole(char* dest, size_t room, const char* text) {
  size_t n = strnlen(text, room);
  if (n == room) n = tvUtf8_WholePrefix(text, n);
  memmove(dest, text, n);
  dest[n] = 0;
  return n;
}

// A bounded writer that remembers when it had to cut.
struct FormatSink {
  char* data;
  size_t room;  // bytes for text, the NUL's byte kept back
  size_t used;
  bool cut;
  void Put(const char* bytes, size_t n) {
    size_t take = std::min(n, room - used);
    memcpy(data + used, bytes, take);
    used += take;
    if (take < n) cut = true;
  }
};

bool IsIntConversion(char c) { return c && strchr("diouxXc", c); }
bool IsFloatConversion(char c) { return c && strchr("fFeEgGaA", c); }

// One conversion of a checked format: its printf spelling rebuilt with the length
// modifier that fits the argument as stored.
struct FormatSpec {
  char text[24];
  char conversion;
  bool plain;         // no flags and no width: the common case, written without printf
  int precision;      // -1 when none is given
  int bits;           // integer size the length modifier names: 32 without one, as printf's int
  const char* end;    // just past the conversion character
};

// Parses the conversion at p (just past the '%'); false for anything not allowed.
bool ParseSpec(const char* p, FormatSpec* spec) {
  char* w = spec->text;
  *w++ = '%';
  int flags = 0;
  spec->plain = true;
  spec->precision = -1;
  while (*p && strchr("-+ #0", *p)) {
    spec->plain = false;
    if (++flags > 5) return false;
    *w++ = *p++;
  }
  // Widths and precisions are digits only ('*' would take an argument) and at most 512.
  for (int part = 0; part < 2; ++part) {
    if (part == 1) {
      if (*p != '.') break;
      *w++ = *p++;
    }
    int value = 0, digits = 0;
    while (*p >= '0' && *p <= '9') {
      value = value * 10 + (*p - '0');
      if (++digits > 3 || value > 512) return false;
      *w++ = *p++;
    }
    if (part == 0 && digits) spec->plain = false;
    if (part == 1) spec->precision = value;
  }
  // Length modifiers only size the integer; the argument's kind is checked on its own.
  spec->bits = 32;
  for (int k = 0; k < 2 && *p && strchr("hlLqjzt", *p); ++k, ++p)
    spec->bits = *p == 'h' ? (k == 0 ? 16 : 8) : 64;
  char c = *p;
  if (!IsIntConversion(c) && !IsFloatConversion(c) && c != 's') return false;
  if (IsIntConversion(c) && c != 'c') *w++ = 'l', *w++ = 'l';
  *w++ = c;
  *w = 0;
  spec->conversion = c;
  spec->end = p + 1;
  return true;
}

bool FormatMatches(const char* format, std::span<const FormatArg> args) {
  size_t used = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    FormatSpec spec;
    if (!ParseSpec(p + 1, &spec) || used == args.size()) return false;
    FormatArg::Kind kind = args[used++].kind;
    char c = spec.conversion;
    if (IsIntConversion(c) ? kind != FormatArg::Kind::Int
        : IsFloatConversion(c) ? kind != FormatArg::Kind::Float
                               : kind != FormatArg::Kind::Text)
      return false;
    p = spec.end - 1;
  }
  return used == args.size();
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// Only called with a spec that ParseSpec built and FormatMatches paired with arg; writes
// straight into the destination, and the caller cuts the text at a whole character.
// The integer as printf would read it at its conversion's size.
int64_t SizedSigned(int64_t v, int bits) {
  return bits == 64 ? v : bits == 32 ? static_cast<int32_t>(v) : bits == 16 ? static_cast<int16_t>(v) : static_cast<int8_t>(v);
}

uint64_t SizedUnsigned(int64_t v, int bits) {
  return bits == 64 ? static_cast<uint64_t>(v) : static_cast<uint64_t>(v) & ((uint64_t{1} << bits) - 1);
}

void PutConversion(FormatSink* sink, const FormatSpec& spec, const FormatArg& argument) {
  FormatArg arg = argument;
  char c = spec.conversion;
  if (c == 'd' || c == 'i') arg.i = SizedSigned(arg.i, spec.bits);
  else if (c != 'c' && IsIntConversion(c)) arg.i = static_cast<int64_t>(SizedUnsigned(arg.i, spec.bits));
  if (spec.plain) {
    // to_chars gives what printf gives for these, at a fraction of its cost.
    char digits[64];
    std::to_chars_result r{digits, std::errc()};
    bool fast = true;
    if ((c == 'd' || c == 'i') && spec.precision < 0) r = std::to_chars(digits, digits + sizeof digits, arg.i);
    else if (c == 'u' && spec.precision < 0) r = std::to_chars(digits, digits + sizeof digits, static_cast<uint64_t>(arg.i));
    else if (c == 'x' && spec.precision < 0) r = std::to_chars(digits, digits + sizeof digits, static_cast<uint64_t>(arg.i), 16);
    else if (c == 'f' && std::isfinite(arg.f) && std::fabs(arg.f) < 1e15 && spec.precision <= 20)
      r = std::to_chars(digits, digits + sizeof digits, arg.f, std::chars_format::fixed, spec.precision < 0 ? 6 : spec.precision);
    else if (c == 's' && spec.precision < 0) {
      const char* text = arg.s ? arg.s : "";
      sink->Put(text, strlen(text));
      return;
    } else fast = false;
    if (fast && r.ec == std::errc()) {
      sink->Put(digits, static_cast<size_t>(r.ptr - digits));
      return;
    }
  }
  char* target = sink->data + sink->used;
  size_t size = sink->room - sink->used + 1;
  int n;
  if (c == 's') n = snprintf(target, size, spec.text, arg.s ? arg.s : "");
  else if (c == 'c') n = snprintf(target, size, spec.text, static_cast<int>(arg.i));
  else if (IsFloatConversion(c)) n = snprintf(target, size, spec.text, arg.f);
  else if (c == 'd' || c == 'i') n = snprintf(target, size, spec.text, static_cast<long long>(arg.i));
  else n = snprintf(target, size, spec.text, static_cast<unsigned long long>(arg.i));
  if (n < 0) return;
  size_t wrote = std::min(static_cast<size_t>(n), size - 1);
  if (wrote < static_cast<size_t>(n)) sink->cut = true;
  if (c == 'c') {
    // %c of 0 prints a NUL, which would end the text early: it is left out.
    char* end = std::remove(target, target + wrote, '\0');
    wrote = static_cast<size_t>(end - target);
  }
  sink->used += wrote;
}
#pragma GCC diagnostic pop

}  // namespace

char* tvStr_SafeClear(char* buffer) {
  if (buffer) buffer[0] = 0;
  return buffer;
}

size_t tvStr_SafeLen(const char* text) { return text ? strlen(text) : 0; }

void tvStr_SafeCopy(std::span<char> destination, const char* source) {
  if (!destination.data() || destination.empty() || destination.data() == source) return;
  CopyWhole(destination.data(), destination.size() - 1, source ? source : "");
}

std::string tvStr_UrlEncoded(const char* text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
    if (isalnum(*p) || *p == '-' || *p == '_' || *p == '.' || *p == '~') {
      out += static_cast<char>(*p);
    } else {
      out += '%';
      out += hex[*p >> 4];
      out += hex[*p & 15];
    }
  }
  return out;
}

void tvStr_SafeCat(std::span<char> destination, const char* source) {
  if (!destination.data() || destination.empty() || !source) return;
  size_t used = strnlen(destination.data(), destination.size());
  if (used == destination.size()) return;  // not a text of this buffer: leave it
  CopyWhole(destination.data() + used, destination.size() - 1 - used, source);
}

const char* tvStr_SafeFind(const char* text, const char* pattern) {
  return text && pattern ? strstr(text, pattern) : nullptr;
}

const char* tvStr_SafeFindNoCase(const char* text, const char* pattern) {
  return text && pattern ? tvStr_FindNoCase(text, pattern) : nullptr;
}

int32_t tvStr_SafeCmp(const char* a, const char* b) { return a && b ? strcmp(a, b) : -1; }
int32_t tvStr_SafeCmpNoCase(const char* a, const char* b) { return a && b ? strcasecmp(a, b) : -1; }

void tvStr_MemMove(void* destination, const void* source, size_t length) {
  if (destination && source) memmove(destination, source, length);
}

void tvStr_MemSet(void* buffer, int32_t byte, size_t length) {
  if (buffer) memset(buffer, byte, length);
}

int32_t tvStr_ToInt(const char* text) { return text ? atoi(text) : 0; }
float tvStr_ToFloat(const char* text) { return text ? static_cast<float>(atof(text)) : 0.0f; }
uint32_t tvStr_HexToInt(const char* text) { return text ? tvUtil_ParseHex8(text) : 0; }

int32_t tvStr_GetAppendOffset() { return g_appendOffset; }

int32_t tvStr_AppendAtOffset(std::span<char> buffer, const char* text) {
  bool noBuffer = !buffer.data();
  if (noBuffer && !text) return g_appendOffset = 0;
  if (noBuffer || !text) return g_appendOffset;
  if (g_appendOffset < 0 || static_cast<size_t>(g_appendOffset) >= buffer.size()) {
    tvLog_Printf("tvStr_AppendAtOffset: cursor %d beyond a buffer of %zu bytes", static_cast<int>(g_appendOffset),
                 buffer.size());
    return g_appendOffset;
  }
  size_t at = static_cast<size_t>(g_appendOffset);
  g_appendOffset += static_cast<int32_t>(CopyWhole(buffer.data() + at, buffer.size() - 1 - at, text));
  return g_appendOffset;
}

int32_t tvStr_FormatArgs(std::span<char> destination, const char* format, std::span<const FormatArg> args) {
  if (!destination.data() || destination.empty()) return 0;
  if (!format) format = "";
  FormatSink sink{destination.data(), destination.size() - 1, 0, false};
  if (!FormatMatches(format, args)) {
    tvLog_Printf("tvStr_Format: format \"%.64s\" does not match its %zu arguments; used as text", format,
                 args.size());
    return static_cast<int32_t>(CopyWhole(destination.data(), sink.room, format));
  }
  size_t next = 0;
  const char* p = format;
  while (*p && !sink.cut) {
    const char* literal = p;
    while (*p && *p != '%') ++p;
    sink.Put(literal, static_cast<size_t>(p - literal));
    if (!*p || sink.cut) break;
    if (p[1] == '%') {
      sink.Put("%", 1);
      p += 2;
      continue;
    }
    FormatSpec spec;
    ParseSpec(p + 1, &spec);  // checked by FormatMatches
    PutConversion(&sink, spec, args[next++]);
    p = spec.end;
  }
  if (sink.cut) sink.used = tvUtf8_WholePrefix(sink.data, sink.used);
  sink.data[sink.used] = 0;
  return static_cast<int32_t>(sink.used);
}

void tvStr_FormatDynArgs(DynString* string, const char* format, std::span<const FormatArg> args) {
  if (!string) return;
  char buffer[kFormatDynBytes];
  tvStr_FormatArgs(buffer, format, args);
  tvStr_Assign(string, buffer);
}

namespace {

struct DateRule {
  bool swap;
  char slash;
};

// Languages 4 to 16; every other index keeps the format as it is.
constexpr DateRule kDateRules[13] = {
    {false, '.'}, {false, '/'}, {true, '/'}, {false, '/'}, {false, '.'}, {true, '/'}, {true, '/'},
    {true, '/'},  {true, '/'},  {true, '/'}, {true, '/'},  {false, '/'}, {false, '-'},
};

}  // namespace

int32_t tvStr_FormatDate(int64_t time, const char* format, std::span<char> destination) {
  if (!destination.data() || destination.empty()) return 0;
  destination[0] = 0;
  if (!format) return 0;
  char work[512];
  CopyWhole(work, sizeof work - 1, format);
  int language = static_cast<int>(tvStrLanguageIndex);
  if (language >= 4 && language <= 16) {
    DateRule rule = kDateRules[language - 4];
    for (char* c = work; *c; ++c) {
      if (rule.swap && (*c == 'Y' || *c == 'd')) *c = *c == 'Y' ? 'd' : 'Y';
      if (*c == '/') *c = rule.slash;
    }
  }
  time_t t = static_cast<time_t>(time);
  struct tm local;
  if (!localtime_r(&t, &local)) return 0;
  // strftime leaves the buffer undefined when the result does not fit.
  size_t n = strftime(destination.data(), destination.size(), work, &local);
  destination[n] = 0;
  return static_cast<int32_t>(n);
}

int32_t tvStr_CountChars(const char* text) {
  if (!text) return 0;
  int32_t count = 0, length = 0;
  while (tvUtf8_Next(text, &length)) {
    text += length;
    ++count;
  }
  return count;
}

namespace {

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;
}

}  // namespace

int32_t tvStr_Base64Decode(uint8_t* output, const char* text, int32_t* capacity, int32_t textLength) {
  if (!capacity) return -1;
  if (!output || !text || textLength < 0 || *capacity < 0) {
    tvLog_Printf("tvStr_Base64Decode: refused (missing buffer or negative length)");
    return -1;
  }
  int64_t groups = (static_cast<int64_t>(textLength) + 1) / 4;
  if (groups * 3 > *capacity) {
    tvLog_Printf("tvStr_Base64Decode: %lld bytes do not fit in %d", static_cast<long long>(groups * 3),
                 static_cast<int>(*capacity));
    return -1;
  }
  int32_t padding = 0;
  for (int64_t g = 0; g < groups; ++g) {
    uint32_t v[4];
    for (int k = 0; k < 4; ++k) {
      int64_t at = g * 4 + k;
      char c = at < textLength ? text[at] : 0;
      v[k] = static_cast<uint32_t>(Base64Value(c));
      if (k >= 2 && c == '=') ++padding;
    }
    uint8_t* out = output + g * 3;
    out[0] = static_cast<uint8_t>(v[0] << 2 | v[1] >> 4);
    out[1] = static_cast<uint8_t>(v[1] << 4 | v[2] >> 2);
    out[2] = static_cast<uint8_t>(v[2] << 6 | v[3]);
  }
  *capacity = static_cast<int32_t>(groups * 3) - padding;
  return 0;
}

namespace {

struct NameSort {
  uint8_t* records;
  int32_t size;
  int32_t keyOffset;
  std::span<const char* const> names;
  uint8_t swap[1024];

  const char* NameAt(int32_t i) const {
    uint32_t key;
    memcpy(&key, records + static_cast<size_t>(i) * size + keyOffset, 4);
    const char* name = key < names.size() ? names[key] : nullptr;
    return name ? name : "";
  }
  void Swap(int32_t a, int32_t b) {
    uint8_t* pa = records + static_cast<size_t>(a) * size;
    uint8_t* pb = records + static_cast<size_t>(b) * size;
    memcpy(swap, pa, size);
    memcpy(pa, pb, size);
    memcpy(pb, swap, size);
  }
  // Recurses into the smaller side only, so the depth stays logarithmic.
  void Sort(int32_t low, int32_t high) {
    while (low < high) {
      // The name lives in the table, so it stays put while the records move.
      const char* pivot = NameAt(low + (high - low) / 2);
      int32_t i = low, j = high;
      while (i <= j) {
        while (strcasecmp(NameAt(i), pivot) < 0) ++i;
        while (strcasecmp(NameAt(j), pivot) > 0) --j;
        if (i <= j) Swap(i++, j--);
      }
      if (j - low < high - i) {
        Sort(low, j);
        low = i;
      } else {
        Sort(i, high);
        high = j;
      }
    }
  }
};

}  // namespace

void tvStr_SortByName(void* records, int32_t count, int32_t recordSize, int32_t keyOffset,
                      std::span<const char* const> names) {
  if (!records || count < 2 || recordSize <= 0 || recordSize > 1024 || keyOffset < 0 ||
      keyOffset > recordSize - 4)
    return;
  NameSort sort{static_cast<uint8_t*>(records), recordSize, keyOffset, names, {}};
  sort.Sort(0, count - 1);
}

int32_t tvStr_Length(const DynString* s) { return s ? s->length : 0; }

void tvStr_SetEmpty(DynString* s) { tvStr_Assign(s, ""); }

void tvStr_AssignIfChanged(DynString* s, const char* text) {
  if (!s) return;
  if (!text) text = "";
  const char* now = tvStr_Text(s);
  if (now == text || strcmp(now, text) == 0) return;
  tvStr_Assign(s, text);
}

void tvStr_AssignStr(DynString* destination, const DynString* source) {
  if (!destination || !source || destination == source) return;
  const char* text = tvStr_Text(source);
  if (destination->length == 0) {
    if (source->length != 0) tvStr_Assign(destination, text);
    return;
  }
  if (source->length == 0 || strcmp(tvStr_Text(destination), text) != 0) tvStr_Assign(destination, text);
}

void tvStr_AppendC(DynString* s, const char* text) {
  if (!s || !text || !*text) return;
  char* block = BlockOf(s);  // a stale handle reads as {0, 0} from here on
  size_t old = block ? static_cast<size_t>(s->length) : 0;
  size_t add = strlen(text);
  if (old + add >= INT32_MAX) {
    tvLog_Printf("tvStr_AppendC: %zu bytes refused", old + add);
    return;
  }
  auto* fresh = static_cast<char*>(tvStr_HeapAlloc(static_cast<uint32_t>(old + add + 1)));
  if (!fresh) {
    tvLog_Printf("tvStr_AppendC: no memory for %zu bytes", old + add + 1);
    return;
  }
  if (block) memcpy(fresh, block, old);
  memcpy(fresh + old, text, add + 1);  // text may lie in the old block, still alive here
  HandleSlot* slot = s->text ? Resolve(s->text) : nullptr;
  if (slot) {
    tvStr_HeapFree(slot->block);
    slot->block = fresh;
  } else if (uint32_t handle = NewHandle(fresh)) {
    s->text = handle;
  } else {
    tvStr_HeapFree(fresh);
    return;
  }
  s->length = static_cast<int32_t>(old + add);
}

void tvStr_AppendStr(DynString* destination, const DynString* source) {
  if (!destination || !source) return;
  if (destination == source) {
    tvCheck_Raise(RuntimeError::StringAppendSelf);
    return;
  }
  if (source->length == 0) return;
  tvStr_AppendC(destination, tvStr_Text(source));
}

namespace {

int32_t CompareDyn(const DynString* s, const char* text, bool noCase) {
  if (!s || !text) return -1;
  if (s->length == 0) return *text ? -1 : 0;
  return noCase ? strcasecmp(tvStr_Text(s), text) : strcmp(tvStr_Text(s), text);
}

}  // namespace

int32_t tvStr_CmpC(const DynString* s, const char* text) { return CompareDyn(s, text, false); }
int32_t tvStr_CmpCNoCase(const DynString* s, const char* text) { return CompareDyn(s, text, true); }

int32_t tvStr_CmpStr(const DynString* a, const DynString* b) {
  if (a == b) return 0;
  return strcmp(tvStr_Text(a), tvStr_Text(b));
}

int32_t tvStr_CmpStrNoCase(const DynString* a, const DynString* b) {
  if (a == b) return 0;
  return strcasecmp(tvStr_Text(a), tvStr_Text(b));
}

void tvStr_CopyOut(std::span<char> buffer, const DynString* s) {
  if (!buffer.data() || buffer.empty()) return;
  const char* text = tvStr_Buffer(s);
  if (text == buffer.data()) return;
  if (!text) {
    buffer[0] = 0;
    return;
  }
  if (strncmp(text, buffer.data(), buffer.size()) != 0) CopyWhole(buffer.data(), buffer.size() - 1, text);
}
