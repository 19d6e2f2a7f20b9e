// The install id and the system's advertising and vendor identifiers.
#include "PayloadText.h"

#include "HOST/identity.h"
#include "HOST/userdefaults.h"
#include "engine/plat.h"

#include <strings.h>
#include <string>

namespace {

constexpr const char* kInstallIdKey = "INSTALL_ID";
constexpr const char* kZeroUuid = "00000000-0000-0000-0000-000000000000";

// The system answers these as fresh objects; here the texts outlive the call.
char g_installId[64];
char g_advertisingId[64];
char g_vendorId[64];

const char* UsableId(const std::string& id, char* field, size_t capacity) {
  if (id.empty() || strcasecmp(id.c_str(), kZeroUuid) == 0) return nullptr;
  CopyUtf8Field(field, capacity, id);
  return field;
}

}  // namespace

const char* Plat_GetInstallId() {
  std::string id;
  if (!host::Defaults_Get(kInstallIdKey, &id)) {
    id = host::Uuid_New();
    host::Defaults_Set(kInstallIdKey, id);
  }
  CopyUtf8Field(g_installId, sizeof g_installId, id);
  return g_installId;
}

const char* Plat_GetAdvertisingId() {
  if (!host::Identity_HasAdvertisingManager() || !host::Identity_AdvertisingTrackingEnabled()) return nullptr;
  return UsableId(host::Identity_AdvertisingId(), g_advertisingId, sizeof g_advertisingId);
}

const char* Plat_GetVendorId() { return UsableId(host::Identity_VendorId(), g_vendorId, sizeof g_vendorId); }
