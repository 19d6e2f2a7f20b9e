// The loading after the login (least forms).
#include "net/backend/startup.h"

#include "engine/handler.h"

void RequestMainDataFile() {}
void ShowMainDataFailure() {}
void ShowDiskSpaceFailure() {}
int32_t CheckGameDataLoaded() { return 0; }
void CollectActiveBundlePacks() {}
void SendFriendsPlayingNotification() {}
void PollCustomBundleReply() {}
void LoadStoredBundles() {}
void RunFirstTimeLoading(int32_t*) {}
void RunTutorialLoginSetUp() {}
void SendStartupAnalyticsEvent(int32_t, int32_t) {}

const HandlerDecl* Startup_PostLoginDecls(int32_t* count) {
  *count = 0;
  return nullptr;
}
