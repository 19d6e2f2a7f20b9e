// Remote configuration values, activated on every read.
#include "PayloadText.h"

#include "HOST/analytics.h"
#include "engine/plat.h"

void Plat_GetRemoteConfigString(const char* key, char* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  if (!key) return;
  CopyUtf8Field(buffer, kPlatRemoteConfigBytes, host::Analytics::ActivateAndGet(key));
}
