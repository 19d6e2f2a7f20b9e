#include "HOST/campaign.h"

#include "HOST/recorder.h"

#include <string>

namespace host::CampaignTracking {

void AppLaunch(std::string_view url) { Record("CampaignTracking.appLaunch(" + std::string(url) + ")"); }

}  // namespace host::CampaignTracking
