#pragma once
#include <string>

// Identifiers of the device: fresh UUIDs, the advertising identifier and the identifier
// for the vendor. The last two come from settings: "identity.has_ad_manager" and
// "identity.ad_tracking" (both default 1), "identity.advertising_id",
// "identity.vendor_id" (empty: the system has none).
namespace host {

// A random (version 4) UUID as upper-case text, 8-4-4-4-12.
std::string Uuid_New();
bool Identity_HasAdvertisingManager();
bool Identity_AdvertisingTrackingEnabled();
std::string Identity_AdvertisingId();
std::string Identity_VendorId();

}  // namespace host
