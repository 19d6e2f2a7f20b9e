// The match's content door: the road into a hole polls the user data for the golden-shot
// holes and queues the content packs of the hole's course through these.
#include "game/match/matchdoor.h"
#include "net/backend/backend.h"

namespace {

int32_t PollUserData() {
  PollUserDataReply();
  return tvUserPoll.callId != 0 ? 1 : 0;
}

int32_t PackPresent(int32_t pack) { return BundleOwned(pack) || BundleRequested(pack) ? 1 : 0; }

int32_t QueuedPacks() { return tvBundleDownload.packCount; }

void QueuePack(int32_t pack) {
  WantBundle(pack);
  StartBundleDownload(2, 0);
}

void FailDownload(int32_t errorCode) { FailBundleDownload(errorCode); }

}  // namespace

void tvBackend_InstallMatchContentDoor() {
  tvMatch_SetContentDoor({PollUserData, PackPresent, QueuedPacks, QueuePack, ReportBundleDownloadStart,
                          CompleteBundleDownload, FailDownload});
}
