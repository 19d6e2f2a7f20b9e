#pragma once
#include "HOST/application.h"

#include <string_view>

// Ad-campaign tracking package stand-in.
namespace host::CampaignTracking {

// An application launch, with the link that caused it (empty: none).
void AppLaunch(std::string_view url);
void SetAppIds(std::string_view appId, std::string_view socialAppId);
void SetDebugMode(bool on);
void SetUserId(std::string_view userId);
void TrackEvent(std::string_view type, std::string_view name, const Payload& parameters);

}  // namespace host::CampaignTracking
