#pragma once
// Splits a fuzz input at its first n - 1 NUL bytes into n texts (later NULs stay in the
// last text), so one input can carry several files or peer texts.
#include <cstddef>
#include <cstdint>
#include <string>

namespace testkit {

inline void SplitAtNuls(const uint8_t* data, size_t size, std::string* parts, size_t n) {
  size_t part = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && part + 1 < n) {
      ++part;
      continue;
    }
    parts[part] += static_cast<char>(data[i]);
  }
}

}  // namespace testkit
