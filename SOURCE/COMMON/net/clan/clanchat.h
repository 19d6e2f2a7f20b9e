#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/str.h"

struct HandlerDecl;

// The clan chat: one chat client at most, its connection and the chat list the clan
// screens draw.

// Pumps the clan chat client once per network service.
void ServiceClanChat();
// The chat's upkeep once per update (933), and its close when the user may not chat (936).
void UpdateClanChat();
void CloseClanChatIfNotAllowed();
// 0 idle, 2 connected and subscribing, 3 subscribed (ready to publish).
int32_t GetChatClientState();
// Publishes a clan message text on the clan's channel while subscribed; nothing otherwise.
void PublishClanChatText(const char* text);

// ---- The glue around the chat client ----

constexpr int32_t kChatSenderBytes = 64;     // 63 bytes and the NUL
constexpr int32_t kChatMessageBytes = 2048;  // 2,047 bytes and the NUL
constexpr int32_t kChatQueueMax = 1000;      // received texts waiting past this are dropped
constexpr int32_t kChatHistoryLength = 100;

// Connects with the current login's chat token (asked of the backend first: until it
// comes the connect waits, chat state 0). The ids are copied; the relay takes the user
// from the token, which must name this clan.
void ConnectClanChat(const char* userId, const char* clanId);
void DisconnectClanChat();
// Oldest received (sender, text) into the buffers (64 and 2,048 bytes); 0 when none.
int32_t PopIncomingChatMessage(char* sender, char* text);
// Appends a received text: both cut at a whole UTF-8 character to the record's size;
// false (one log line) when kChatQueueMax texts already wait. The listener's way in.
bool PushIncomingChatMessage(const char* sender, const char* text);
int32_t IncomingChatMessageCount();
// Empties the queue (the chat's reset).
void ClearIncomingChatMessages();
// Copies at most capacity - 1 bytes of src and the NUL, cut at a whole UTF-8 character.
void CopyWholeUtf8(char* dest, size_t capacity, const char* src);

// ---- The chat list (933) and its neighbours ----

constexpr int32_t kClanChatEntries = 100;
constexpr int32_t kClanChatHoles = 50;
constexpr int32_t kUpdateClanChatId = 933, kOpenClanChatId = 935, kCloseClanChatId = 936,
                  kClearClanChatListId = 937, kRetryClanChatId = 938, kPollChatReportsId = 940;
// The chat panel and its words that the chat writes; the clan screen's analytics words.
constexpr int32_t kChatPanelId = 1681, kChatPanelRefreshWord = 8, kChatPanelSelectedWord = 30,
                  kChatPanelOwnMessageWord = 31;
constexpr int32_t kClanScreenId = 1679;
constexpr float kClanChatRetrySeconds = 10.0f;

struct ClanChatHole {
  int32_t holeId, score;
};

// One received clan message; every member of the clan message format.
struct ClanChatEntry {
  DynString id, sName, msg;
  int32_t mType, role;
  DynString fbId, oId, oName, oFbId;
  int32_t outcome, cId, hId, tId, epoch;
  DynString rId, oCName;
  int32_t back, front, frontC, backC, stroke;
  int32_t sNumP0, sNumP1, myShot, gType, tournId, sId;
  ClanChatHole holes[kClanChatHoles];
  int32_t holeCount;
};

// The state block of 933.
struct ClanChatState {
  ClanChatEntry entries[kClanChatEntries];  // oldest first; the newest is always the last
  int32_t entryCount;
  int32_t chatState;      // the chat state, copied every frame
  int32_t firstShown;     // follows its entry when the entries move
  int32_t announce;       // post a kind-5 message once the chat is ready
  int32_t unreadCount;    // others' messages newer than the client data's "lastCM"
  int32_t historyTaken;   // 0 until the queue was drained once after subscribing
  int32_t suspended;      // the user is switching clans
  float retryTimer;       // seconds toward the next reconnect
};

constexpr int32_t kChatReportCalls = 20, kChatReportedMax = 100;
// The state block of 940.
struct ChatReportState {
  int32_t callIds[kChatReportCalls];
  int32_t indices[kChatReportCalls];
  int32_t pendingCount;
  int32_t reported[kChatReportedMax];
  int32_t reportedCount;
  int32_t failed;
};

// The blocks, null while the catalogue has not laid them out.
ClanChatState* ClanChat();
ChatReportState* ChatReports();
// The slots a reader walks: the list keeps its messages at its end (the newest last), not in
// its first entryCount slots, so every slot while it has entries (empty ones hold no id),
// none while it has none or the block is missing.
std::span<ClanChatEntry> ClanChatSlots();

void OpenClanChatIfAllowed();
void ClearClanChatList();
void RetryClanChatConnection();
void PollChatReports();
// A report call about list entry index; false (one log line) when 20 wait.
bool AddChatReportCall(int32_t callId, int32_t index);

const HandlerDecl* ClanChat_Decls(int32_t* count);
// The user's clan id names a real clan (more than 6 characters; shorter ones are placeholders).
bool ClanIdUsable();
