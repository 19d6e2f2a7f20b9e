#pragma once
#include <string_view>

// Ad-campaign tracking package stand-in.
namespace host::CampaignTracking {

// An application launch, with the link that caused it (empty: none).
void AppLaunch(std::string_view url);

}  // namespace host::CampaignTracking
