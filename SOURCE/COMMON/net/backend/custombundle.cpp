// The customisation engine's order of the bundles on offer (PollCustomBundleReply, 947):
// takes the order into the collected list, may make the first bundle the special offer,
// and stores the answer with what it was asked for so that the next session can reuse it.
#include "net/backend/startup.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/plat.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"

#include <cstdio>
#include <string>

namespace {

void TakeResponseOrder(int32_t callId) {
  const char* reply = GetCallReply(callId);
  if (!reply || !tvDoc_LoadText(0, reply)) {
    tvLog_Printf("error - customisation reply of call %d does not parse", callId);
    tvDoc_Close(0);
    return;
  }
  int32_t response = tvDoc_FindChild(0, 0, "Response");
  int32_t next = 0, extra = 0;
  for (int32_t item = response >= 0 ? tvDoc_GetFirstChild(0, response) : -1; item >= 0;
       item = tvDoc_GetNextSibling(0, item)) {
    if (next < kCustomBundleMax)
      tvCustomBundles.indexes[next++] = tvMath_Truncate(tvDoc_GetFloat(0, item));
    else
      ++extra;
  }
  if (extra > 0) tvLog_Printf("error - customisation order of %d bundles, the %d past %d ignored", next + extra, extra, kCustomBundleMax);
  tvDoc_Close(0);
}

void MakeSpecialOffer() {
  int32_t bundle = tvCustomBundles.indexes[0];
  bool known = false;
  for (int32_t i = 0; i < tvClientData.activeBundleCount; ++i) known = known || tvClientData.ActiveBundles[i].bundleId == bundle;
  int32_t entry = AddActiveBundle(bundle, 0);
  if (!known && entry >= 0) tvClientData.ActiveBundles[entry].bundleTimeStamp = GetServerTime();
  tvClientData.newestOfferSeen = bundle;
  SaveClientData();
  tvBackend_SetStateWord(kSpecialOfferPopupId, kSpecialOfferShownWord, 1);
}

void StoreAnswer() {
  const CustomBundleList& list = tvCustomBundles;
  const char* modelKey = nullptr;
  const char* order = nullptr;
  GetCustomizationModel(&modelKey, &order);
  Plat_SetStoredString("CustBundlesModel", modelKey ? modelKey : "");
  Plat_SetStoredString("CustBundlesOrder", order ? order : "");
  std::string params;
  for (int32_t i = 0; i < list.count && i < kCustomBundleMax; ++i) params += (i ? "," : "") + std::to_string(list.indexes[i]);
  Plat_SetStoredString("CustBundlesParams", params.c_str());
  char group[16];
  snprintf(group, sizeof group, "%i", list.group);
  Plat_SetStoredString("CustBundlesGroup", group);
}

}  // namespace

void PollCustomBundleReply() {
  HandlerScope scope(947);
  int32_t id = tvCustomBundleCallId;
  if (id == 0) return;
  int32_t status = GetCallStatus(id);
  if (status == 0) return;
  if (status == 200) {
    TakeResponseOrder(id);
    // The pop-up is open while its state runs (the state record's active word).
    if (tvBackend_GetStateWord(kSpecialOfferPopupId, 2) != 0) MakeSpecialOffer();
    if (tvCustomBundles.count >= 1) StoreAnswer();
  }
  ReleaseCallSlot(id);
  tvCustomBundleCallId = 0;
}
