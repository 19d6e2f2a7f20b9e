// Fuzzes the checked formatter and the base64 decoder. The input is a format (up to the
// first NUL), then the kinds of up to eight arguments, then argument bytes; every
// destination size from 0 to 64 is tried. The formatter never writes past its
// destination, always ends the text, cuts well-formed text at a whole character, and
// either formats or copies the format as text. The decoder never writes past the
// capacity it was given and reports a length within it.
#include "engine/str.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A whole number of UTF-8 sequences when the text was made of them (the lead bytes tell).
bool EndsWhole(const char* s, size_t n) {
  size_t i = 0;
  while (i < n) {
    auto c = static_cast<uint8_t>(s[i]);
    size_t k = c < 0xC0 ? 1 : c <= 0xDF ? 2 : c <= 0xEF ? 3 : 4;
    i += k;
  }
  return i == n;
}

bool WellFormedLeads(const char* s, size_t n) {
  for (size_t i = 0; i < n;) {
    auto c = static_cast<uint8_t>(s[i]);
    if (c >= 0x80 && c < 0xC0) return false;
    size_t k = c < 0xC0 ? 1 : c <= 0xDF ? 2 : c <= 0xEF ? 3 : c <= 0xF7 ? 4 : 0;
    if (k == 0 || i + k > n) return false;
    for (size_t j = 1; j < k; ++j)
      if ((static_cast<uint8_t>(s[i + j]) & 0xC0) != 0x80) return false;
    i += k;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  const char* format = input.c_str();
  size_t at = strlen(format) + 1;
  auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };

  std::vector<std::string> texts;
  texts.reserve(8);
  std::vector<FormatArg> args;
  size_t count = byte() % 9;
  for (size_t k = 0; k < count; ++k) {
    uint8_t kind = byte();
    int64_t value = 0;
    for (int b = 0; b < 8; ++b) value = value << 8 | byte();
    switch (kind % 3) {
      case 0: args.emplace_back(value); break;
      case 1: {
        double d;
        memcpy(&d, &value, sizeof d);
        args.emplace_back(d);
        break;
      }
      default: {
        size_t n = static_cast<uint64_t>(value) % 48;
        std::string t;
        for (size_t j = 0; j < n && at < size; ++j) t.push_back(static_cast<char>(data[at++] | 1));
        texts.push_back(t);
        args.emplace_back(texts.back().c_str());
        break;
      }
    }
  }

  bool formatWhole = WellFormedLeads(format, strlen(format));
  for (size_t dest = 0; dest <= 64; dest += dest < 8 ? 1 : 7) {
    std::unique_ptr<char[]> buffer(new char[dest + 8]);
    memset(buffer.get(), 0x5A, dest + 8);
    int32_t n = tvStr_FormatArgs(std::span<char>(buffer.get(), dest), format, args);
    for (size_t k = dest; k < dest + 8; ++k) Check(buffer[k] == 0x5A);
    if (dest == 0) {
      Check(n == 0);
      continue;
    }
    Check(n >= 0 && static_cast<size_t>(n) < dest && strlen(buffer.get()) == static_cast<size_t>(n));
    // Well-formed text in, whole characters out: formatted without arguments or
    // copied as text, and the format as a %s argument.
    if (formatWhole && args.empty()) Check(EndsWhole(buffer.get(), static_cast<size_t>(n)));
    if (formatWhole) {
      n = tvStr_Format(std::span<char>(buffer.get(), dest), "%s", format);
      Check(strncmp(buffer.get(), format, static_cast<size_t>(n)) == 0);
      Check(EndsWhole(buffer.get(), static_cast<size_t>(n)));
    }
  }

  // Base64: the whole input as text, capacities around what it needs.
  int32_t textLength = static_cast<int32_t>(size);
  int32_t need = (textLength + 1) / 4 * 3;
  for (int32_t capacity : {need - 1, need, need + 3}) {
    if (capacity < 0) continue;
    std::unique_ptr<uint8_t[]> out(new uint8_t[static_cast<size_t>(capacity) + 4]);
    memset(out.get(), 0xA5, static_cast<size_t>(capacity) + 4);
    int32_t length = capacity;
    int32_t r = tvStr_Base64Decode(out.get(), reinterpret_cast<const char*>(data), &length, textLength);
    for (int32_t k = capacity; k < capacity + 4; ++k) Check(out[static_cast<size_t>(k)] == 0xA5);
    if (capacity < need) Check(r == -1);
    else Check(r == 0 && length >= 0 && length <= need);
  }
  return 0;
}
