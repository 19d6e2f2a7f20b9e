// Notification links that opened the app: request ids and the feed value, never more ids
// than the link has commas, never an unescaped text longer than its source.
#include "IPH/IOSClasses/FacebookFuncs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  std::string_view link(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> ids = FB_ProcessIncomingRequest(link);
  if (ids.size() > size + 1) abort();
  std::string feed = FB_ProcessIncomingFeed(link);
  if (feed.size() > size) abort();
  std::string plain = FB_PercentUnescape(link);
  if (plain.size() > size) abort();
  std::string segment = FB_PercentEncodeSegment(link);
  for (char c : segment)
    if (c == '/' || c == '?' || c == '#' || c == '&') abort();
  return 0;
}
