/*
 * Turns each attribution call into one Record entry and does nothing else, so the order of the
 * entries is the order of the calls. App and event tokens pass through SecretMark first, while
 * links are written as they are.
 */
#include "HOST/attribution.h"

#include "HOST/recorder.h"

#include <string>

namespace host::Attribution {

void Configure(std::string_view appToken, std::string_view environment, int logLevel) {
  Record(std::string("Attribution.configure(appToken=") + SecretMark(appToken) + ", environment=" +
         std::string(environment) + ", logLevel=" + std::to_string(logLevel) + ")");
}

void Start() { Record("Attribution.start()"); }
void AppWillOpenUrl(std::string_view url) { Record("Attribution.appWillOpenUrl(" + std::string(url) + ")"); }

void ConvertUniversalLink(std::string_view url, std::string_view scheme) {
  Record("Attribution.convertUniversalLink(" + std::string(url) + ", " + std::string(scheme) + ")");
}

void SetDeviceToken(const std::vector<uint8_t>& token) {
  // Only whether a token came is recorded, not its bytes.
  Record(std::string("Attribution.setDeviceToken(") + (token.empty() ? "<empty>" : "<set>") + ")");
}

void TrackEvent(std::string_view eventToken, const Payload& callbackParameters) {
  std::string call = std::string("Attribution.trackEvent(token=") + SecretMark(eventToken);
  // Payload is a sorted map, so {b=2, a=1} adds ", a=1, b=2" whatever the insertion order.
  for (const auto& [key, value] : callbackParameters) call += ", " + key + "=" + value;
  Record(call + ")");
}

}  // namespace host::Attribution
