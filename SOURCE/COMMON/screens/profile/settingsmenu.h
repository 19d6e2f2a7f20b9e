#pragma once
#include <string>

#include "engine/input.h"

// What the settings menu and its pop-ups share, and the parts of the menu a test reads
// without the GUI: the corner gesture, the admin page's address.
namespace settingsmenu {
// The corner squares of the content-reset gesture, in canvas units.
constexpr float kCorner = 64.0f;
// The admin web servers per environment are deployment settings (host settings file),
// empty by default: an empty one leaves the developer entry inert.
constexpr const char* kAdminHostLive = "debug.admin_host.live";
constexpr const char* kAdminHostQa = "debug.admin_host.qa";
constexpr const char* kAdminHostDev = "debug.admin_host.dev";  // DEV and LOCAL share it
constexpr const char* kAdminHostStaging = "debug.admin_host.staging";
constexpr const char* kAdminHostUat = "debug.admin_host.uat";

// The first touch in the top-left corner and the second in the bottom-right one, or the
// other way round.
bool CornerGesture(const TouchFrameRecord& touches, float width, float height);
// The environment's admin host as the settings give it ("" when unset).
std::string AdminHostSetting(const char* environment);
// The admin user page for the user id (percent-encoded into the query); "" without a host.
std::string AdminUserUrl(const char* environment, const char* userId);
}  // namespace settingsmenu
