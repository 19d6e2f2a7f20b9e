// Fuzzes the support inbox's body preview with any bytes: the result is the body whole, or
// a prefix of it that ends on a whole character (as the text reader steps them) followed by
// " ...", and never longer than the body and the dots.
#include "engine/utf8.h"
#include "screens/inbox/support.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  const std::string shown = SupportInboxPreview(body.c_str());
  if (shown == body) return 0;
  if (body.size() <= static_cast<size_t>(kSupportPreviewChars) || shown.size() < 4 ||
      shown.compare(shown.size() - 4, 4, " ...") != 0)
    __builtin_trap();
  const size_t kept = shown.size() - 4;
  if (kept >= body.size() || body.compare(0, kept, shown, 0, kept) != 0) __builtin_trap();
  // The kept bytes are whole characters, exactly 55 of them.
  size_t at = 0;
  int32_t chars = 0, length = 0;
  while (at < kept && tvUtf8_Next(body.c_str() + at, &length) != 0) {
    at += static_cast<size_t>(length);
    ++chars;
  }
  if (at != kept || chars != kSupportPreviewChars) __builtin_trap();
  return 0;
}
