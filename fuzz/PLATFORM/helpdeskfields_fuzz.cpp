// The game's support-desk metadata and tags: fields stay within their size, and every
// pair and tag is a piece of the text.
#include "IPH/IOSClasses/HelpDeskFields.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [key, value] : HelpDesk_ParseMetadata(text)) {
    if (key.size() >= kHelpDeskFieldBytes || value.size() >= kHelpDeskFieldBytes) abort();
    if (key.find('=') != std::string::npos || key.find(';') != std::string::npos) abort();
    if (value.find(';') != std::string::npos) abort();
  }
  size_t total = 0;
  for (const std::string& tag : HelpDesk_SplitTags(text)) {
    if (tag.empty() || tag.find(';') != std::string::npos || text.find(tag) == std::string_view::npos) abort();
    total += tag.size();
  }
  if (total > text.size()) abort();
  return 0;
}
