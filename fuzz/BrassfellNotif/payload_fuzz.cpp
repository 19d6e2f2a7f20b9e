// Push payloads as the extension reads them, and the names and URLs it takes from them:
// a name that passes is a bare file name that fits its buffer, a URL that passes is https.
#include "BrassfellNotif/NotificationService.h"
#include "BrassfellNotif/payload.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  notif::NotificationRequest request;
  std::string error;
  if (!notif::Payload_Read(text, &request, &error)) {
    if (error.empty()) abort();
    return 0;
  }
  if (size > notif::kPayloadMaxBytes || !request.content.hasUserInfo) abort();
  for (const auto& [key, value] : request.content.userInfo) {
    if (!value.isText) continue;
    if (notif::IsBareImageName(value.text)) {
      std::string_view name = value.text;
      if (name.empty() || name.find('/') != name.npos || name.find('\0') != name.npos || name.find("..") != name.npos ||
          name.size() + 7 > notif::kImageNameBufferSize)
        abort();
    }
    if (notif::IsHttpsMediaUrl(value.text)) {
      std::string_view url = value.text;
      if (url.size() < 9 || tolower(static_cast<unsigned char>(url[4])) != 's' || url.substr(5, 3) != "://") abort();
      for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20) abort();
    }
  }
  return 0;
}
