// The content-pack download watch (1250): reports the running download and, once it is
// done, serves one open request per call with the pack-ready notice.
#include "screens/home/home.h"

#include "engine/update.h"
#include "net/backend/backend.h"

namespace {
constexpr int32_t kPackDownloadPopup = 1795;
constexpr int32_t kToursScreen = 1231, kDownloadFailedWord = 10;
constexpr int32_t kNoticeCodeState = 2367, kNoticeCodeWord = 12, kNoticeShowState = 2366, kNoticeShowWord = 30;

void SetWordOf(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1)) b[word] = value;
}

// Requests are tried in table order and the first positive one wins; the others keep their words
// for a later call. The number moves to the done word and the request is zeroed, so it is served
// once. The offset tells the kinds apart in the notice code: request 12 in the second word gives
// 912, in the third 712.
void ServeOneRequest(int32_t* w) {
  struct Kind {
    int32_t request, done, offset;
  };
  constexpr Kind kKinds[] = {{kWatchTour, kWatchTourDone, 0}, {kWatchSecond, kWatchSecondDone, 900},
                             {kWatchThird, kWatchThirdDone, 700}};
  for (const Kind& k : kKinds) {
    if (w[k.request] <= 0) continue;
    const int32_t number = w[k.request];
    w[k.done] = number;
    w[k.request] = 0;
    SetWordOf(kNoticeCodeState, kNoticeCodeWord, number + k.offset);
    SetWordOf(kNoticeShowState, kNoticeShowWord, 1);
    return;
  }
}
}  // namespace

void WatchBundleDownload() {
  HandlerScope scope(kDownloadWatchId);
  int32_t* w = tvHandler_StateAtLeast(kDownloadWatchId, kWatchThirdDone + 1);
  if (!w) return;
  const int32_t* packPopup = tvHandler_StateAtLeast(kPackDownloadPopup, 3);
  int32_t* popups = tvHandler_StateAtLeast(kPopupContainerStateId, kHostRequestedPanel + 1);
  // This comes before the test for open requests, so a finished download closes its pop-up even
  // when nobody waits for it.
  if (packPopup && packPopup[2] != 0 && popups && tvUpdate_Progress().progress.load() >= 1.0f)
    popups[kHostRequestedPanel] = 0;
  if (w[kWatchTour] <= 0 && w[kWatchSecond] <= 0 && w[kWatchThird] <= 0) return;
  if (!popups || popups[8] != 0) return;
  int32_t* tours = tvHandler_StateAtLeast(kToursScreen, kDownloadFailedWord + 1);
  if (!FollowPackDownload(tours ? &tours[kDownloadFailedWord] : nullptr)) return;
  ServeOneRequest(w);
}

// Returns 1 when there is nothing left to wait for, and 0 while the download runs or has failed.
int32_t FollowPackDownload(int32_t* failedFlag) {
  if (tvBundleDownload.packCount <= 0) return 1;
  const int32_t state = tvUpdate_GetState();
  if (state == 0 || state == kUpdateStaged) {
    CompleteBundleDownload();
    return 1;
  }
  if (state > 0) {
    ReportBundleDownloadStart();
  } else if (!failedFlag || *failedFlag == 0) {
    // The flag is raised before the report, so a failure is reported once for as long as the
    // caller's word stays set.
    if (failedFlag) *failedFlag = 1;
    FailBundleDownload(state);
  }
  return 0;
}
