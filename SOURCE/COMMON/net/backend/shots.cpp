// Shot, profile, identity and gift-code replies.
#include "net/backend/shots.h"

#include "engine/handler.h"

void PollShotsReply() {}
void PollShotDetailReplies() {}
void ApplyShotDetail(const char*, int32_t) {}
void PollUserProfileReply() {}
void PollCompactShotsReply() {}
void SendCompactShotsRequest() {}
void PollIdentityReply() {}
void PollPlayerIdReply() {}
void PollNewGuidReply() {}
void PollGiftCodeReplies() {}
void ExtractQuotedValue(char*, int32_t, const char*, const char*) {}
void PollRenameReply() {}

const HandlerDecl* Shot_Decls(int32_t* count) {
  *count = 0;
  return nullptr;
}
