#pragma once
#include <cstdint>

#include "engine/str.h"

// Clan messages: the inbox the server keeps (join requests, invites, notices and bans)
// and the JSON texts the game writes into the clan's chat channel.

struct HandlerDecl;

constexpr int32_t kUpdateClanMessagesId = 927, kFindActiveInboxMessageForClanId = 928;
constexpr int32_t kCountActiveInboxRequestsId = 929, kCountActiveInboxRequestsOfTwoKindsId = 930;
constexpr int32_t kFindActiveInboxMessageForUserId = 931, kPostClanMessageId = 934;
// Inbox items read from one reply; the rest are dropped with a log line.
constexpr int32_t kMaxInboxMessages = 1000;
constexpr int32_t kClanMessageQueueSize = 4, kClanMessageHoles = 50;

// One inbox message as "Clan"/"GetInboxMessages" lists it.
struct ClanInboxMessage {
  DynString id;
  DynString senderId, senderName, senderFacebookId;  // "ms": "id", "n", "fbId"
  int32_t senderRole;                                // "ms"."r"
  DynString clanId, clanName;                        // "c": "id", "n"
  int32_t bg, fg, bgc, fgc, st;                      // "c"'s look
  DynString body;                                    // "b", unescaped
  int32_t nr;
  int32_t kind;       // "mt"
  int32_t expiresAt;  // "ea", server seconds; 0 none
  int32_t sentAt;     // "va"
  DynString targetUserId;  // "tUId"
  DynString lId;
};

// The state block of 927; the lists are tracked-block handles.
struct ClanInboxState {
  int32_t failed;
  int32_t callId;
  uint32_t notices;  // every kind but the requests
  int32_t noticeCount;
  uint32_t requests;  // kinds 8, 9, 10, 12, 13
  int32_t requestCount;
  float refreshTimer;  // counted down to 0 on every pass
  int32_t unreadCount;
  int32_t announceInvite;      // set by the invite sender: kind 6 after the next good reply
  int32_t customMessageSent;   // set by the custom-message sender
};

// The state block of 934: what the caller fills before PostClanMessage, and the texts
// waiting for the chat.
struct ClanMessageContext {
  DynString otherId, otherName;
  int32_t outcome;
  int32_t tournamentId, stageId;
  int32_t holes[kClanMessageHoles][2];  // (hole id, score); hole ids of 0 or less are skipped
  int32_t holeCount;
  DynString queue[kClanMessageQueueSize];
  int32_t queued;
};

// The shot replay being shared into the clan chat, as the replay screen leaves it before
// a kind-7 message.
struct ClanSharedReplay {
  DynString replayId;
  DynString playerIds[2], playerNames[2], playerFacebookIds[2];
  int32_t holeId, tournamentId;
  int32_t shotNumbers[2];
  int32_t ownShot;  // the replay's own-shot flag
};
extern ClanSharedReplay tvClanSharedReplay;
struct ShotRow;
// The shared replay taken from a stored shot: its id, both players, the hole, and the
// taker's flag (the second player's shot number counts when it is set).
void SetClanSharedReplay(const ShotRow& row);

// The blocks, null while the catalogue has not laid them out.
ClanInboxState* ClanInbox();
ClanMessageContext* ClanMessages();
ClanInboxMessage* ClanInboxNotices();
ClanInboxMessage* ClanInboxRequests();

// The inbox poller (927), run every frame by the clan area.
void UpdateClanMessages();
// Asks for the inbox; its call id replaces the pending one. 0 when nothing was sent.
int32_t RequestClanInbox();
// Queries over the messages still active (expiry 0 or after the server time).
int32_t FindActiveInboxMessageForClan(int32_t kind, const char* clanName);
int32_t FindActiveInboxMessageForUser(int32_t kind, const char* userId);
// Request-list messages of a kind whose expiry lies after the server time; -1 for kind < 1.
int32_t CountActiveInboxRequests(int32_t kind);
int32_t CountActiveInboxRequestsOfTwoKinds(int32_t kind, int32_t otherKind);

// Builds the clan message of a kind around text (escaped; the caller's text is not
// changed) and publishes it, or queues it while the chat is not ready. 1 when it went out
// at once, 0 when queued or dropped, -1 when the queue was full.
int32_t PostClanMessage(const char* text, int32_t kind);
// A text of nothing but spaces, tabs and line ends (or none): the typed line that is not
// sent and the message text that is left out.
bool IsBlankClanText(const char* text);
// The other party of the next member message (kinds 1-3, 6, 9): copied, not kept.
void SetClanMessageOtherParty(const char* userId, const char* name, int32_t outcome);
// The messages waiting for the chat, and their flush: each published in order and the
// queue emptied, only while the chat is subscribed (else they keep waiting).
int32_t QueuedClanMessageCount();
void FlushQueuedClanMessages();

const HandlerDecl* ClanMessages_Decls(int32_t* count);
