// The settings reader over arbitrary text.
#include "HOST/settings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The settings live outside this function, so the reset comes first to keep one input's values
  // from reaching the next.
  host::Settings_Reset();
  host::Settings_LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  host::Settings_GetInt("screen.scale", 1);
  host::Settings_GetFloat("screen.scale", 1);
  host::Settings_TakeErrors();
  return 0;
}
