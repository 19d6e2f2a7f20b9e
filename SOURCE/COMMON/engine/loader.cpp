/*
 * Keeps the shared loader record and the name hashes; both text hashes give 0 for a null or empty
 * text.
 */
#include "engine/loader.h"

LoaderRecord tvLoader;

uint32_t tvHash_Name(const char* text) {
  uint32_t h = 0;
  if (!text) return 0;
  // A byte of 128 or more is sign-extended, so it flips the upper 24 bits too.
  for (const char* p = text; *p; ++p) h = (h * 7u) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
  return h;
}

uint32_t tvHash_Byte(uint32_t h) { return (h ^ (h >> 7) ^ (h >> 14) ^ (h >> 21)) & 255u; }

uint32_t tvHash_NameNoCase(const char* text) {
  uint32_t h = 0;
  if (!text) return 0;
  for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p; ++p) {
    uint32_t c = (*p >= 'A' && *p <= 'Z') ? *p + 32u : *p;
    h = ((h << 3) ^ (h >> 5)) ^ (c << 4) ^ (c << 9);
  }
  return h;
}
