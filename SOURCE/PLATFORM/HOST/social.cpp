#include "HOST/social.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/url.h"

namespace host::SocialNetwork {

void DidFinishLaunching(const LaunchOptions&) { Record("SocialNetwork.didFinishLaunching()"); }

bool OpenUrl(const std::string& url, const std::string&) {
  bool taken = Url_HasScheme(url, Settings_Get("social.url_scheme"));
  Record(std::string("SocialNetwork.openUrl(") + url + ") -> " + (taken ? "YES" : "NO"));
  return taken;
}

void ActivateApp() { Record("SocialNetwork.activateApp()"); }

}  // namespace host::SocialNetwork
