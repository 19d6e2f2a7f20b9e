// Push payload texts into the fixed fields: never past the field, never half a character.
#include "IPH/IOSClasses/PayloadText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  char field[129];
  memset(field, 0x7E, sizeof field);
  CopyUtf8Field(field, 128, text);
  if (field[128] != 0x7E) abort();
  size_t n = strlen(field);
  if (n > 127 || memcmp(field, text.data(), n) != 0) abort();
  // UTF-8 in, UTF-8 out: the cut falls between characters.
  if (IsUtf8(text.substr(0, text.find('\0'))) && !IsUtf8(std::string_view(field, n))) abort();
  IntegerValue(text);
  return 0;
}
