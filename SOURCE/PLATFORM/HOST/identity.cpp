/*
 * Makes random UUIDs from the kernel's random source and answers the other device identifiers
 * straight from settings. Those are looked up again on every call, so a changed setting shows at
 * once.
 */
#include "HOST/identity.h"

#include "HOST/settings.h"

#include <sys/random.h>
#include <cstdio>
#include <random>

namespace host {

std::string Uuid_New() {
  unsigned char b[16];
  ssize_t got = getrandom(b, sizeof b, 0);
  // A short read counts as a failure too, and then all 16 bytes are drawn anew.
  if (got != static_cast<ssize_t>(sizeof b)) {
    std::random_device device;  // the kernel refused: another source of the same kind
    for (unsigned char& byte : b) byte = static_cast<unsigned char>(device());
  }
  // The high nibble becomes version 4 and the top two bits of b[8] the variant 10: 0xAB turns into
  // 0x4B here, 0xFF into 0xBF below.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  char text[37];
  snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2],
           b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

bool Identity_HasAdvertisingManager() { return Settings_GetInt("identity.has_ad_manager", 1) != 0; }
bool Identity_AdvertisingTrackingEnabled() { return Settings_GetInt("identity.ad_tracking", 1) != 0; }
std::string Identity_AdvertisingId() { return Settings_Get("identity.advertising_id"); }
std::string Identity_VendorId() { return Settings_Get("identity.vendor_id"); }

}  // namespace host
