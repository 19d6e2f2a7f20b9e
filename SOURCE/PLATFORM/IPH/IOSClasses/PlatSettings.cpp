// Host settings read by the game: deployment data such as server addresses and keys.
#include "HOST/settings.h"
#include "engine/plat.h"

#include <cstring>

int Plat_GetSetting(const char* key, char* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = 0;
  if (!key) return 0;
  std::string value = host::Settings_Get(key);
  if (value.size() >= capacity) return 0;  // never handed out cut
  memcpy(buffer, value.data(), value.size() + 1);
  return 1;
}
