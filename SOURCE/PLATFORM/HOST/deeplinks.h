#pragma once
#include "HOST/application.h"

#include <functional>
#include <string>

// Deep-link package stand-in. Its link handler gets the link parameters as text.
namespace host::DeepLinks {

using Handler = std::function<void(const std::string& parametersText, bool error)>;

void Start(const LaunchOptions& options, Handler handler);
void HandleUrl(const std::string& url);
// The package's answer (setting "deep_links.continue_answer", default 0).
bool ContinueUserActivity(const UserActivity& activity);
// The package delivers link parameters (test hook).
void Deliver(const std::string& parametersText, bool error);
void Reset();

}  // namespace host::DeepLinks
