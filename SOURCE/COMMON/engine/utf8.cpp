#include "engine/utf8.h"

uint32_t tvUtf8_Next(const char* text, int32_t* length) {
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  int32_t n = 0;
  uint32_t packed = 0;
  if (p && p[0]) {
    uint8_t lead = p[0];
    int32_t want = lead < 0x80 ? 1 : lead <= 0xDF ? 2 : lead <= 0xEF ? 3 : 4;
    // A NUL inside the sequence ends it: the text stops there.
    while (n < want && p[n]) packed = (packed << 8) | p[n++];
  }
  if (length) *length = n;
  return packed;
}

int32_t tvUtf8_PackedLength(uint32_t packed) {
  return packed > 0xFFFFFFu ? 4 : packed > 0xFFFFu ? 3 : packed > 0xFFu ? 2 : 1;
}

uint32_t tvUtf8_ToCodepoint(uint32_t p) {
  switch (tvUtf8_PackedLength(p)) {
    case 1:
      return p;
    case 2:
      return ((p >> 8) & 0x1Fu) << 6 | (p & 0x3Fu);
    case 3:
      return ((p >> 16) & 0x0Fu) << 12 | ((p >> 8) & 0x3Fu) << 6 | (p & 0x3Fu);
    default:
      return ((p >> 24) & 0x07u) << 18 | ((p >> 16) & 0x3Fu) << 12 | ((p >> 8) & 0x3Fu) << 6 | (p & 0x3Fu);
  }
}

uint32_t tvUtf8_FromCodepoint(uint32_t c) {
  if (c < 0x80u) return c;
  if (c < 0x800u) return (0xC0u | c >> 6) << 8 | (0x80u | (c & 0x3Fu));
  if (c < 0x10000u) return (0xE0u | c >> 12) << 16 | (0x80u | ((c >> 6) & 0x3Fu)) << 8 | (0x80u | (c & 0x3Fu));
  // Four bytes hold 21 bits; larger values are not characters.
  if (c > 0x10FFFFu) return 0xEFBFBDu;
  return (0xF0u | c >> 18) << 24 | (0x80u | ((c >> 12) & 0x3Fu)) << 16 | (0x80u | ((c >> 6) & 0x3Fu)) << 8 |
         (0x80u | (c & 0x3Fu));
}

int32_t tvUtf8_WritePacked(uint32_t packed, char* out) {
  int32_t n = tvUtf8_PackedLength(packed);
  for (int32_t i = 0; i < n; ++i) out[i] = static_cast<char>(packed >> (8 * (n - 1 - i)));
  return n;
}

size_t tvUtf8_WholePrefix(const char* text, size_t n) {
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  size_t lead = n;
  // At most three continuation bytes can follow a lead byte.
  while (lead > 0 && n - lead < 4 && tvUtf8_IsContinuation(p[lead - 1])) --lead;
  if (lead == 0) return n;  // stray continuation bytes: nothing to keep whole
  uint8_t c = p[lead - 1];
  if (c < 0xC0) return n;  // ASCII, or more continuation bytes than a sequence holds
  size_t want = c <= 0xDF ? 2 : c <= 0xEF ? 3 : 4;
  return n - (lead - 1) < want ? lead - 1 : n;
}
