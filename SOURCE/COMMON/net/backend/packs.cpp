// Content-pack downloads: the start and end reports (analytics events 276 and 277) and
// the list of owned packs kept in the stored settings.
#include "engine/plat.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/manifest.h"
#include "gui/ids.h"
#include "engine/update.h"
#include "game/data/gamedata.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "gui/gui.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

BundleDownloadRecords tvBundleDownload;

namespace {

// Ids 3, 7 and 12 become "3,7,12", and a count of 0 gives an empty string. The stored "bundles"
// setting uses this form too, so LoadOwnedBundles must stay able to split it.
std::string PackIdList(const int32_t* ids, int32_t count) {
  std::string out;
  for (int32_t i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(ids[i]);
  return out;
}

// The words go into the reports without quotes, as JSON booleans.
const char* WifiWord() { return Plat_IsOnWifi() ? "true" : "false"; }

// Both times follow the server's clock, which may jump across the int range between them.
int32_t SecondsSinceStart() {
  // The subtraction is done in 64 bits: from -2000000000 to 2000000000 is 4000000000 seconds,
  // which would overflow an int32 and is clamped to 2147483647.
  int64_t seconds = int64_t{GetServerTime()} - tvBundleDownload.startTime;
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}
// Whole seconds in milliseconds, one JSON number: seconds followed by "000" made 0000 of
// 0 seconds, which no JSON reader takes, and the server then answered none of the batch.
long long MillisecondsSinceStart() { return static_cast<long long>(SecondsSinceStart()) * 1000; }

}  // namespace

// Replaces the owned list in memory with the stored one. The count is reset before the read, so a
// missing setting leaves the list empty. strtok_r skips empty fields, so "3,,7" loads 3 and 7, and
// ids past kMaxOwnedBundles are dropped.
void LoadOwnedBundles() {
  char text[2048];
  BundleDownloadRecords& r = tvBundleDownload;
  r.ownedCount = 0;
  if (!Plat_GetStoredString("bundles", text, sizeof text)) return;
  for (char* save = nullptr, *p = strtok_r(text, ",", &save); p && r.ownedCount < kMaxOwnedBundles;
       p = strtok_r(nullptr, ",", &save))
    r.owned[r.ownedCount++] = static_cast<int32_t>(strtol(p, nullptr, 10));
}

bool BundleOwned(int32_t pack) {
  const BundleDownloadRecords& r = tvBundleDownload;
  // The clamp keeps the search inside the array whatever the count holds.
  const int32_t n = std::clamp(r.ownedCount, 0, kMaxOwnedBundles);
  return std::find(r.owned, r.owned + n, pack) != r.owned + n;
}

bool BundleRequested(int32_t pack) {
  const BundleDownloadRecords& r = tvBundleDownload;
  const int32_t n = std::clamp(r.packCount, 0, kMaxWantedBundles);
  return std::find(r.packIds, r.packIds + n, pack) != r.packIds + n;
}

void WantBundle(int32_t pack) {
  tvUpdate_SetBundleWanted(pack, 1);
  BundleDownloadRecords& r = tvBundleDownload;
  // Once the list is full, the pack is still marked wanted with the updater but gets no entry
  // here, so the reports and the owned list do not see it. Repeats are not filtered;
  // BundleRequested lets a caller ask first.
  if (r.packCount >= 0 && r.packCount < kMaxWantedBundles) r.packIds[r.packCount++] = pack;
}

// Collects the packs behind a tour's course slots, each once and in slot order. With changed set,
// owned packs are included too, so that they can be fetched again.
std::vector<int32_t> TourMissingPacks(const TourRow& tour, bool changed) {
  constexpr int32_t kCourseSlots = 6, kLastPack = 255;
  std::vector<int32_t> packs;
  for (int32_t c = 0; c < kCourseSlots; ++c) {
    // Course 0 is an empty slot; ids past the table's count are rows no file named.
    const int32_t id = tour.courses[c];
    const CourseRow* course = id > 0 && id < tvGameData.courses.count ? tvGameData.courses.Get(id) : nullptr;
    if (!course || course->bundleId <= 0 || (!changed && BundleOwned(course->bundleId))) continue;
    // Pack 255 is still accepted; 256 is logged and skipped, while the tour's other courses are
    // still looked at.
    if (course->bundleId > kLastPack) {
      tvLog_Printf("tour packs: course %d names pack %d outside 1..%d", tour.courses[c], course->bundleId, kLastPack);
      continue;
    }
    // Courses may share a pack: slots with packs 4, 9, 4 give 4, 9.
    if (std::find(packs.begin(), packs.end(), course->bundleId) == packs.end()) packs.push_back(course->bundleId);
  }
  return packs;
}

void StartBundleDownload(int32_t downloadType, int32_t updatingExistingPackages) {
  HandlerScope scope(511);
  // With built-in content nothing is started and no report is armed.
  if (tvUpdateBuiltInContent) return;
  BundleDownloadRecords& r = tvBundleDownload;
  r.downloadType = downloadType;
  r.updatingExistingPackages = updatingExistingPackages;
  // Zeroing the size makes ReportBundleDownloadStart wait for this download's own size rather than
  // send an earlier one.
  tvUpdate_SetDownloadSizeMb(0);
  tvUpdate_SetState(11);
  r.reportPending = 1;
  r.startTime = GetServerTime();
}

void ReportBundleDownloadStart() {
  HandlerScope scope(510);
  BundleDownloadRecords& r = tvBundleDownload;
  float size = tvUpdate_DownloadSizeMb();
  // May be called repeatedly: it does nothing until the updater knows a size, then clears
  // reportPending so that each start is reported once. The negated test also turns away a NaN.
  if (!r.reportPending || !(size > 0)) return;
  r.downloadSizeMb = size;
  r.reportPending = 0;
  char data[4096];
  snprintf(data, sizeof data, "{\"downloadSizeMb\":%f,\"wifiConnection\":%s,\"dataPackIds\":\"%s\"}",
           static_cast<double>(size), WifiWord(), PackIdList(r.packIds, r.packCount).c_str());
  SendAnalyticsEvent(276, "desc", data);
}

void CompleteBundleDownload() {
  HandlerScope scope(507);
  BundleDownloadRecords& r = tvBundleDownload;
  // The size is recorded by the start report, so without one no completion event goes out. The
  // packs are still entered as owned below.
  if (r.downloadSizeMb > 0) {
    char data[4096];
    snprintf(data, sizeof data,
             "{\"downloadSizeMb\":%f,\"wifiConnection\":%s,\"dataPackIds\":\"%s\",\"completionStatus\":1,"
             "\"downloadDurationMs\":%lld,\"downloadType\":%i,\"updatingExistingPackages\":%s}",
             static_cast<double>(r.downloadSizeMb), WifiWord(), PackIdList(r.packIds, r.packCount).c_str(),
             MillisecondsSinceStart(), r.downloadType, r.updatingExistingPackages ? "true" : "false");
    SendAnalyticsEvent(277, "desc", data);
  }
  int32_t fresh[kMaxOwnedBundles];
  int32_t freshCount = 0;
  for (int32_t i = 0; i < r.packCount && freshCount < kMaxOwnedBundles; ++i) {
    int32_t id = r.packIds[i];
    // Id 0 is treated as already owned, which keeps it out of the stored list. With 3 and 7 owned
    // and 0, 7, 9 downloaded, only 9 is fresh and "3,7,9" is stored.
    bool owned = id == 0;
    for (int32_t k = 0; k < r.ownedCount && !owned; ++k) owned = r.owned[k] == id;
    if (!owned) fresh[freshCount++] = id;
  }
  if (freshCount > 0 && r.ownedCount <= kMaxOwnedBundles - 1) {
    for (int32_t i = 0; i < freshCount && r.ownedCount < kMaxOwnedBundles; ++i) r.owned[r.ownedCount++] = fresh[i];
    Plat_SetStoredString("bundles", PackIdList(r.owned, r.ownedCount).c_str());
  }
  // The text is taken now because the log line at the end comes after packCount is cleared.
  const std::string installed = PackIdList(r.packIds, r.packCount);
  // The tours of these packs now hold their data as of this download.
  tvTour_StampLocalData(r.packIds, std::clamp(r.packCount, 0, kMaxWantedBundles), GetServerTime());
  // The event, the owned list and the tour stamps all read packIds up to this count, so it is
  // cleared only after them. From here BundleRequested no longer finds these packs.
  r.packCount = 0;
  if (tvUpdateBuiltInContent)
    tvUpdatePackReloadRequest = 1;
  else {
    // Without built-in content the assets are registered and reloaded at once; the other branch
    // only leaves a request.
    tvGui_RegisterPackAssets();
    ReloadPreloadedAssets();
  }
  tvLog_Printf("content: packs %s installed, data version %d", installed.empty() ? "-" : installed.c_str(),
               tvManifestVersions.currentData.load());
}

void ReportBundleDownloadFailure(int32_t errorCode) {
  HandlerScope scope(509);
  BundleDownloadRecords& r = tvBundleDownload;
  // As with completion, a download whose start was never reported sends no failure event.
  if (!(r.downloadSizeMb > 0)) return;
  char data[4096];
  // Shares event 277 with completion and is told apart by completionStatus 2. The errorType is the
  // code negated: error -5 is sent with type 5.
  snprintf(data, sizeof data,
           "{\"downloadSizeMb\":%f,\"wifiConnection\":%s,\"dataPackIds\":\"%s\",\"completionStatus\":2,"
           "\"errorCode\":%i,\"errorType\":%i,\"downloadDurationMs\":%lld,\"downloadType\":%i,"
           "\"updatingExistingPackages\":%s}",
           static_cast<double>(r.downloadSizeMb), WifiWord(), PackIdList(r.packIds, r.packCount).c_str(), errorCode,
           -errorCode, MillisecondsSinceStart(), r.downloadType, r.updatingExistingPackages ? "true" : "false");
  SendAnalyticsEvent(277, "desc", data);
}

void FailBundleDownload(int32_t errorCode) {
  HandlerScope scope(508);
  // The panel and its error code are written before the state switches are requested, so they are
  // in place when the switches are carried out.
  tvBackend_SetStateWord(kPopupContainerStateId, kHostRequestedPanel, kPopupDownloadFailedId);
  tvBackend_SetStateWord(kPopupDownloadFailedId, kPopupErrorCodeWord, errorCode);
  tvState_RequestSwitch(kFrontEndStateId, 0);
  tvState_RequestSwitch(kMatchRootStateId, 0);
  tvState_RequestSwitch(0, kReconnectStateId);
  ReportBundleDownloadFailure(errorCode);
  // Cleared after the report, which lists these packs. They no longer count as requested and can
  // be queued again, and the owned list stays as it was.
  tvBundleDownload.packCount = 0;
}
