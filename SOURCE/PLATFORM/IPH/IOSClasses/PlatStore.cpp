// Stored settings: the user defaults, kept in a file that only the user can read and
// that is replaced whole on every change (recovery codes and ids live there).
#include "HOST/userdefaults.h"
#include "engine/plat.h"
#include "engine/log.h"

#include <cstring>
#include <string>

namespace {
void LogStoreErrors() {
  for (const std::string& error : host::Defaults_TakeErrors()) tvLog_Printf("%s", error.c_str());
}
}  // namespace

void Plat_SetStoredString(const char* key, const char* value) {
  if (!key) return;
  // No value is no entry, as the system's store takes a missing object.
  if (!value)
    host::Defaults_Remove(key);
  else
    host::Defaults_Set(key, value);
  LogStoreErrors();
}

const char* Plat_GetStoredString(const char* key, char* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return nullptr;
  buffer[0] = 0;
  std::string value;
  if (!key || !host::Defaults_Get(key, &value)) return nullptr;
  // A stored text holds no NUL of its own; the copy stops where the system's would.
  size_t length = strnlen(value.c_str(), value.size());
  if (length + 1 > capacity) {
    // A cut code or id would be another one: the caller gets none.
    tvLog_Printf("stored text %s needs %zu bytes, the buffer has %zu", key, length + 1, capacity);
    return nullptr;
  }
  memcpy(buffer, value.c_str(), length + 1);
  return buffer;
}
