// The owned-purchases file: every id handed on is non-empty, holds no line feed and lies
// inside the 4,095 bytes that are read.
#include "IPH/IOSClasses/AppStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t total = 0;
  AppStore_ParseOwned(text, [&](std::string_view id) {
    if (id.empty() || id.find('\n') != std::string_view::npos || id.find('\0') != std::string_view::npos) abort();
    if (id.data() < text.data() || id.data() + id.size() > text.data() + std::min(size, kOwnedFileBytes - 1)) abort();
    total += id.size() + 1;
  });
  if (total > kOwnedFileBytes - 1) abort();
  return 0;
}
