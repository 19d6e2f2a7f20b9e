#pragma once
#include <cstdint>

// Shot, profile, identity and gift-code replies (896-914).

void PollShotsReply();
void PollShotDetailReplies();
void ApplyShotDetail(const char* replyText, int32_t play);
void PollUserProfileReply();
void PollCompactShotsReply();
// Sends User/GetUserData (no data, reply wanted) for the compact-shots poller.
void SendCompactShotsRequest();
void PollIdentityReply();
void PollPlayerIdReply();
void PollNewGuidReply();
void PollGiftCodeReplies();
void ExtractQuotedValue(char* out, int32_t outBytes, const char* text, const char* label);
void PollRenameReply();

struct HandlerDecl;
const HandlerDecl* Shot_Decls(int32_t* count);
