// Fuzzes the JSON string escaper and unescaper: any bytes escape to a valid JSON string
// body in well-formed UTF-8 that unescapes back to them (when they were well-formed), at
// every destination size; any text unescapes in
// place and into exactly sized buffers without leaving them.
#include "engine/str.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool Hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Strict UTF-8 (RFC 3629): shortest forms, no surrogates, at most U+10FFFF.
bool WellFormed(const char* s, size_t n) {
  for (size_t i = 0; i < n;) {
    auto c = static_cast<uint8_t>(s[i]);
    size_t k = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (k == 0 || i + k > n) return false;
    uint32_t cp = k == 1 ? c : c & (0x7F >> k);
    for (size_t j = 1; j < k; ++j) {
      auto b = static_cast<uint8_t>(s[i + j]);
      if ((b & 0xC0) != 0x80) return false;
      cp = cp << 6 | (b & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[k] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += k;
  }
  return true;
}

bool ValidBody(const char* s, size_t n) {
  if (!WellFormed(s, n)) return false;
  for (size_t i = 0; i < n; ++i) {
    auto c = static_cast<uint8_t>(s[i]);
    if (c < 0x20 || c == '"') return false;
    if (c != '\\') continue;
    if (++i >= n) return false;
    if (s[i] == 'u') {
      if (i + 4 >= n || !Hex(s[i + 1]) || !Hex(s[i + 2]) || !Hex(s[i + 3]) || !Hex(s[i + 4])) return false;
      i += 4;
    } else if (!strchr("\"\\/bfnrt", s[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const char* src = text.c_str();  // up to the first NUL
  size_t len = strlen(src);

  // Escape: whole at 6 bytes per byte, cut at a size taken from the input.
  size_t full = 6 * len + 1;  // a \u00XX per byte, more than U+FFFD's three
  std::unique_ptr<char[]> esc(new char[full]);
  TextWriteResult e = tvStr_JsonEscape(std::span<char>(esc.get(), full), src);
  Check(!e.truncated && e.length == strlen(esc.get()));
  Check(ValidBody(esc.get(), e.length));
  std::unique_ptr<char[]> back(new char[e.length + 1]);
  TextWriteResult u = tvStr_JsonUnescape(std::span<char>(back.get(), e.length + 1), esc.get());
  Check(!u.truncated);
  // The round trip is exact for well-formed text without a byte-order mark (unescaping
  // drops it); other text comes back with U+FFFD for its stray bytes.
  if (WellFormed(src, len) && !strstr(src, "\xEF\xBB\xBF")) Check(u.length == len && memcmp(back.get(), src, len) == 0);

  size_t cut = size ? data[0] % (e.length + 2) : 0;
  std::unique_ptr<char[]> small(new char[cut + 1]);
  TextWriteResult c = tvStr_JsonEscape(std::span<char>(small.get(), cut), src);
  Check(c.length + (cut ? 1 : 0) <= cut);
  if (cut) Check(ValidBody(small.get(), c.length) && memcmp(small.get(), esc.get(), c.length) == 0);
  Check(c.truncated == (e.length + 1 > cut));

  // Unescape of arbitrary text, in place and into an exactly sized buffer.
  std::unique_ptr<char[]> place(new char[len + 1]);
  memcpy(place.get(), src, len + 1);
  TextWriteResult p = tvStr_JsonUnescape(std::span<char>(place.get(), len + 1), place.get());
  Check(!p.truncated && p.length <= len);
  std::unique_ptr<char[]> exact(new char[p.length + 1]);
  TextWriteResult x = tvStr_JsonUnescape(std::span<char>(exact.get(), p.length + 1), src);
  Check(!x.truncated && x.length == p.length && memcmp(exact.get(), place.get(), p.length) == 0);
  return 0;
}
