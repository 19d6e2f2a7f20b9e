#pragma once
#include <cstdint>

#include "game/data/clansummary.h"

// The clan member model (919): the replies of the requests the clan screens queue with
// QueueClanModelRequest, read into UserClanInfo's member details and ClanModelState.

// Every frame while a clan screen is open: each finished request is read with its own
// record, released and removed; pending ones wait.
void PollClanMemberModel();
// A "Members" array of document slot 0 into the member list (921) and the member details
// (922, then the history file is read); at most kClanModelMaxItems items, at least one
// row kept.
void ParseClanMemberList(int32_t node);
void ParseClanMemberDetails(int32_t node);
// One finished request: a 200 reply already in document slot 0 (the caller closes it), or
// a failure with the server's error text.
void ApplyClanModelReply(const ClanModelRequest& request);
void ApplyClanModelFailure(const ClanModelRequest& request, const char* errorText);

struct HandlerDecl;
const HandlerDecl* ClanModel_Decls(int32_t* count);
