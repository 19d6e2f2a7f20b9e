#pragma once
#include "HOST/application.h"

#include <string>

// Social-network package stand-in: its application-delegate hooks.
namespace host::SocialNetwork {

void DidFinishLaunching(const LaunchOptions& options);
// Takes links of its own scheme (setting "social.url_scheme").
bool OpenUrl(const std::string& url, const std::string& sourceApplication);
void ActivateApp();

}  // namespace host::SocialNetwork
