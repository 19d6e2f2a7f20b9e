// Attribution events and the ad-campaign tracking package.
#include "HOST/attribution.h"
#include "HOST/bundle.h"
#include "HOST/campaign.h"
#include "HOST/settings.h"
#include "engine/plat.h"

void Plat_TrackAttributionEvent(const char* token) {
  if (token) host::Attribution::TrackEvent(token, {});
}

void Plat_SetAdTrackingUser(const char* userId) {
  // The package's app id lives in the settings, not in the code.
  host::CampaignTracking::SetAppIds(host::Settings_Get("campaign_tracking.app_id"),
                                    host::Bundle_InfoString("FacebookAppID"));
  host::CampaignTracking::SetDebugMode(false);
  host::CampaignTracking::SetUserId(userId ? userId : "");
}

void Plat_TrackCampaignEvent(const char* userId, const char* type, const char* name) {
  if (!type || !name) return;
  host::CampaignTracking::TrackEvent(type, name, {{"user_id", userId ? userId : ""}});
}
