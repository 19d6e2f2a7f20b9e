#include "PayloadText.h"

#include <cstring>

void CopyUtf8Field(char* field, size_t capacity, std::string_view text) {
  if (!field || capacity == 0) return;
  size_t n = text.find('\0');
  if (n == std::string_view::npos) n = text.size();
  if (n > capacity - 1) {
    n = capacity - 1;
    // A character is at most 4 bytes: step back over up to 3 continuation bytes
    // (10xxxxxx) to the lead byte of the cut character. Bytes that are no UTF-8 are cut
    // where they fall.
    size_t lead = n;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (int back = 0; back < 3 && lead > 0 && (byte(lead) & 0xC0) == 0x80; ++back) --lead;
    if ((byte(lead) & 0xC0) == 0xC0) n = lead;
  }
  memcpy(field, text.data(), n);
  field[n] = 0;
}

int32_t IntegerValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}
