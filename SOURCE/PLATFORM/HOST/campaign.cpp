/*
 * Writes each campaign call as one Record entry and keeps no state. Both application ids pass
 * through SecretMark, while the user id, links and event parameters appear as given.
 */
#include "HOST/campaign.h"

#include "HOST/recorder.h"

#include <string>

namespace host::CampaignTracking {

void AppLaunch(std::string_view url) { Record("CampaignTracking.appLaunch(" + std::string(url) + ")"); }

void SetAppIds(std::string_view appId, std::string_view socialAppId) {
  Record(std::string("CampaignTracking.setAppIds(appId=") + SecretMark(appId) + ", socialAppId=" +
         SecretMark(socialAppId) + ")");
}

void SetDebugMode(bool on) { Record(std::string("CampaignTracking.setDebugMode(") + (on ? "YES" : "NO") + ")"); }

void SetUserId(std::string_view userId) { Record("CampaignTracking.setUserId(" + std::string(userId) + ")"); }

void TrackEvent(std::string_view type, std::string_view name, const Payload& parameters) {
  std::string call = "CampaignTracking.trackEvent(" + std::string(type) + ", " + std::string(name);
  // Parameters come in key order, as Payload is a sorted map, so equal events give equal text.
  for (const auto& [key, value] : parameters) call += ", " + key + "=" + value;
  Record(call + ")");
}

}  // namespace host::CampaignTracking
