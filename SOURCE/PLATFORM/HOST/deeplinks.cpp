/*
 * Keeps one link handler and records the calls made to the package. Start replaces the handler
 * without calling it; Deliver calls it later, on the caller's thread, and drops the parameters
 * when none is set or Reset has cleared it.
 */
#include "HOST/deeplinks.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

namespace host::DeepLinks {
namespace {
Handler g_handler;
}

void Start(const LaunchOptions& options, Handler handler) {
  g_handler = std::move(handler);
  Record(std::string("DeepLinks.start(") + (options.url.empty() ? "" : options.url) + ")");
}

void HandleUrl(const std::string& url) { Record("DeepLinks.handleUrl(" + url + ")"); }

bool ContinueUserActivity(const UserActivity& activity) {
  Record("DeepLinks.continueUserActivity(" + activity.type + ")");
  return Settings_GetInt("deep_links.continue_answer", 0) != 0;
}

void Deliver(const std::string& parametersText, bool error) {
  if (g_handler) g_handler(parametersText, error);
}

void Reset() { g_handler = nullptr; }

}  // namespace host::DeepLinks
