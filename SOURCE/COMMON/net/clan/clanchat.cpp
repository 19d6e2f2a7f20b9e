// The clan chat's game side: the chat list of the last 100 clan messages (933), opening,
// closing and retrying the connection (935, 936, 938), the list's clear (937) and the
// chat report poller (940).
#include "net/clan/clanchat.h"

#include "engine/doc.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "net/clan/clanmessages.h"

#include <cstring>
#include <iterator>

namespace {

// The states that keep the chat open: the clan area's chat state, and the match state
// whose slow frames hold a reconnect back.
constexpr int32_t kChatAreaStateId = 2141, kMatchPlayStateId = 2135;
constexpr float kSlowFrameRate = 57.0f;
constexpr int32_t kReportShownObject = 24235, kReportTextObject = 7312, kReportedText = 2710;

int32_t* PanelWords() { return tvHandler_StateAtLeast(kChatPanelId, kChatPanelOwnMessageWord + 1); }

// The state's pass (1 enter, 2 update) while active, else 0; 0 without a block.
int32_t StateActivePass(int32_t id) {
  const int32_t* block = tvHandler_StateAtLeast(id, sizeof(StateRecord) / 4);
  return block ? reinterpret_cast<const StateRecord*>(block)->active : 0;
}

bool ChatBanned() {
  const ClanReplyState* replies = ClanReplies();
  if (!replies) return false;
  if (replies->chatBanned != 0) return true;
  return replies->chatSuspendedUntil != 0 && replies->chatSuspendedUntil > GetServerTime();
}

bool InClan() { return tvUserClan.inClan != 0; }

// Clan ids of the service are longer; a short one is a placeholder that must not connect.
bool ClanIdUsable() { return tvStr_Length(&tvUserClan.clanId) > 6; }

void FreeEntryTexts(ClanChatEntry& e) {
  for (DynString* s : {&e.id, &e.sName, &e.msg, &e.fbId, &e.oId, &e.oName, &e.oFbId, &e.rId, &e.oCName}) tvStr_Free(s);
}

// Reads the clan message in document slot d into the entry (zeroed before).
void ReadEntry(int32_t d, ClanChatEntry& e) {
  tvDoc_ChildTextInto(d, 0, "id", &e.id);
  tvDoc_ChildTextInto(d, 0, "sName", &e.sName);
  tvDoc_ChildTextInto(d, 0, "msg", &e.msg);
  tvDoc_ChildTextInto(d, 0, "fbId", &e.fbId);
  tvDoc_ChildTextInto(d, 0, "oId", &e.oId);
  tvDoc_ChildTextInto(d, 0, "oName", &e.oName);
  tvDoc_ChildTextInto(d, 0, "oFbId", &e.oFbId);
  tvDoc_ChildTextInto(d, 0, "rId", &e.rId);
  tvDoc_ChildTextInto(d, 0, "oCName", &e.oCName);
  struct Number {
    const char* name;
    int32_t* word;
  };
  const Number numbers[] = {{"mType", &e.mType},   {"role", &e.role},       {"outcome", &e.outcome},
                            {"cId", &e.cId},       {"hId", &e.hId},         {"tId", &e.tId},
                            {"epoch", &e.epoch},   {"sNumP0", &e.sNumP0},   {"sNumP1", &e.sNumP1},
                            {"myShot", &e.myShot}, {"gType", &e.gType},     {"tournId", &e.tournId},
                            {"sId", &e.sId}};
  for (const Number& n : numbers) *n.word = tvDoc_GetChildInt(d, 0, n.name);
  const int32_t icon = tvDoc_FindChild(d, 0, "oCIcon");
  if (icon >= 0) {
    e.back = tvDoc_GetChildInt(d, icon, "back");
    e.backC = tvDoc_GetChildInt(d, icon, "backC");
    e.front = tvDoc_GetChildInt(d, icon, "front");
    e.frontC = tvDoc_GetChildInt(d, icon, "frontC");
    e.stroke = tvDoc_GetChildInt(d, icon, "stroke");
  }
  const int32_t holes = tvDoc_FindChild(d, 0, "holes");
  int32_t n = 0;
  for (int32_t item = holes >= 0 ? tvDoc_GetFirstChild(d, holes) : -1; item >= 0 && n < kClanChatHoles;
       item = tvDoc_GetNextSibling(d, item)) {
    e.holes[n].holeId = tvDoc_GetChildInt(d, item, "hId");
    e.holes[n].score = tvDoc_GetChildInt(d, item, "scr");
    ++n;
  }
  e.holeCount = n;
}

// The reported indices and the panel's selection follow their entries down by one; a
// reported entry that leaves the list leaves the reported list (the last takes its place).
void ShiftReportedIndices() {
  if (ChatReportState* r = ChatReports()) {
    r->reportedCount = r->reportedCount < 0 ? 0 : (r->reportedCount > kChatReportedMax ? kChatReportedMax : r->reportedCount);
    for (int32_t i = 0; i < r->reportedCount;) {
      if (r->reported[i] < 1) {
        r->reported[i] = r->reported[r->reportedCount - 1];
        --r->reportedCount;
        continue;
      }
      --r->reported[i];
      ++i;
    }
  }
  if (int32_t* panel = PanelWords()) --panel[kChatPanelSelectedWord];
}

// Takes one received text into the last entry; false when it was dropped.
bool TakeMessage(ClanChatState& st, const char* sender, const char* text) {
  // Other members write these texts: a text that does not parse is only dropped.
  const char* start = text;
  while (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n') ++start;
  if (*start != '{' || !tvDoc_LoadText(0, text)) {
    tvDoc_Close(0);
    tvLog_Printf("clan chat: a message that is not a clan message dropped");
    return false;
  }
  // Only the relay knows who sent a text; a message naming someone else is forged.
  char claimed[kChatSenderBytes];
  tvDoc_GetChildText(0, 0, "id", claimed);
  (void)tvStr_JsonUnescape(claimed, claimed);
  if (strcmp(claimed, sender) != 0) {
    tvDoc_Close(0);
    tvLog_Printf("clan chat: a message whose sender does not match its id dropped");
    return false;
  }
  ShiftReportedIndices();
  FreeEntryTexts(st.entries[0]);
  memmove(&st.entries[0], &st.entries[1], sizeof(ClanChatEntry) * (kClanChatEntries - 1));
  ClanChatEntry& last = st.entries[kClanChatEntries - 1];
  memset(&last, 0, sizeof last);  // its texts now belong to the entry before it
  if (st.firstShown > 0) --st.firstShown;
  int32_t count = 0;
  for (int32_t i = 0; i < kClanChatEntries - 1; ++i)
    if (st.entries[i].mType != 0 || tvStr_Length(&st.entries[i].msg) > 0) ++count;
  ReadEntry(0, last);
  tvDoc_Close(0);
  st.entryCount = count + 1;

  const bool own = strcmp(sender, Startup_UserId()) == 0;
  if (last.epoch > tvClientData.lastCM && !own) ++st.unreadCount;
  if (st.historyTaken != 0) {
    OwnClanMemberRow* members = UserClanMembers();
    for (int32_t i = 0; members && i < tvUserClan.memberDetailCount; ++i)
      if (strcmp(tvStr_Text(&members[i].member.userId), sender) == 0 && members[i].lastActivityTime < last.epoch)
        members[i].lastActivityTime = last.epoch;
  }
  UpdateClanUnreadBadge();
  if (int32_t* panel = PanelWords()) {
    if (own) panel[kChatPanelOwnMessageWord] = 1;
    panel[kChatPanelRefreshWord] = 1;
  }
  return true;
}

void UpdateClanChatHandler(int32_t, const void*) { UpdateClanChat(); }
void OpenClanChatHandler(int32_t, const void*) { OpenClanChatIfAllowed(); }
void CloseClanChatHandler(int32_t, const void*) { CloseClanChatIfNotAllowed(); }
void ClearClanChatListHandler(int32_t, const void*) { ClearClanChatList(); }
void RetryClanChatHandler(int32_t, const void*) { RetryClanChatConnection(); }
void PollChatReportsHandler(int32_t, const void*) { PollChatReports(); }

HandlerDecl Decl(int32_t id, HandlerFn fn, uint32_t bytes) {
  HandlerDecl d;
  d.id = id;
  d.fn = fn;
  d.stateBytes = bytes;
  return d;
}

const HandlerDecl kClanChatDecls[] = {
    Decl(kUpdateClanChatId, UpdateClanChatHandler, sizeof(ClanChatState)),
    Decl(kOpenClanChatId, OpenClanChatHandler, 0),
    Decl(kCloseClanChatId, CloseClanChatHandler, 0),
    Decl(kClearClanChatListId, ClearClanChatListHandler, 0),
    Decl(kRetryClanChatId, RetryClanChatHandler, 0),
    Decl(kPollChatReportsId, PollChatReportsHandler, sizeof(ChatReportState)),
};

}  // namespace

ClanChatState* ClanChat() {
  return reinterpret_cast<ClanChatState*>(tvHandler_StateAtLeast(kUpdateClanChatId, sizeof(ClanChatState) / 4));
}
ChatReportState* ChatReports() {
  return reinterpret_cast<ChatReportState*>(tvHandler_StateAtLeast(kPollChatReportsId, sizeof(ChatReportState) / 4));
}

void UpdateClanChat() {
  HandlerScope scope(kUpdateClanChatId);
  ClanChatState* st = ClanChat();
  if (!st) return;
  st->chatState = GetChatClientState();
  bool keep;
  if (st->chatState == 3)
    keep = !ChatBanned() && InClan();
  else if (st->chatState == 0 && st->entryCount > 0)
    keep = false;
  else
    keep = st->suspended == 0;
  if (!keep) {
    CloseClanChatIfNotAllowed();
    return;
  }
  if (QueuedClanMessageCount() > 0) {
    RetryClanChatConnection();
    if (GetChatClientState() == 3) FlushQueuedClanMessages();
  }
  if (st->chatState != 3) {
    st->historyTaken = 0;
    return;
  }
  char sender[kChatSenderBytes];
  static char text[kChatMessageBytes];
  for (;;) {
    if (!PopIncomingChatMessage(sender, text)) {
      if (st->historyTaken == 0) {
        st->historyTaken = 1;
        if (int32_t* panel = PanelWords()) panel[kChatPanelRefreshWord] = 1;
      }
      break;
    }
    TakeMessage(*st, sender, text);
    // The history after subscribing is taken in one frame, later messages one a frame.
    if (st->historyTaken != 0) break;
  }
  if (st->announce != 0) {
    st->announce = 0;
    char empty[1] = {0};
    PostClanMessage(empty, 5);
  }
}

void OpenClanChatIfAllowed() {
  HandlerScope scope(kOpenClanChatId);
  ClanChatState* st = ClanChat();
  if (!st || ChatBanned() || st->suspended != 0 || !InClan() || st->chatState != 0 || !ClanIdUsable()) return;
  st->unreadCount = 0;
  st->historyTaken = 0;
  // The clan screen's chat analytics: "sessionLength", its neighbour and "chatCount".
  if (int32_t* screen = tvHandler_StateAtLeast(kClanScreenId, 19)) screen[16] = screen[17] = screen[18] = 0;
  ConnectClanChat(Startup_UserId(), tvStr_Text(&tvUserClan.clanId));
}

void CloseClanChatIfNotAllowed() {
  HandlerScope scope(kCloseClanChatId);
  ClanChatState* st = ClanChat();
  if (!st || (st->chatState == 0 && st->entryCount <= 0)) return;
  const int32_t screenPass = StateActivePass(kClanScreenId);
  const bool shown = StateActivePass(kChatAreaStateId) != 0 || screenPass == 1 || screenPass == 2;
  if (!ChatBanned() && InClan() && shown) return;
  DisconnectClanChat();
  st->chatState = GetChatClientState();
  st->historyTaken = 0;
  ClearClanChatList();
}

void ClearClanChatList() {
  HandlerScope scope(kClearClanChatListId);
  ClanChatState* st = ClanChat();
  if (!st) return;
  for (ClanChatEntry& e : st->entries) {
    for (DynString* s : {&e.id, &e.sName, &e.msg, &e.fbId, &e.oId, &e.oName, &e.oFbId, &e.rId, &e.oCName}) tvStr_SetEmpty(s);
    e.mType = e.role = e.outcome = e.cId = e.hId = e.tId = e.epoch = 0;
    e.back = e.front = e.frontC = e.backC = e.stroke = 0;
    e.sNumP0 = e.sNumP1 = e.myShot = e.gType = e.tournId = e.sId = 0;
    e.holeCount = 0;
  }
  st->entryCount = 0;
  if (ChatReportState* r = ChatReports()) r->reportedCount = 0;
}

void RetryClanChatConnection() {
  HandlerScope scope(kRetryClanChatId);
  ClanChatState* st = ClanChat();
  if (!st || ChatBanned() || st->suspended != 0 || !InClan()) return;
  // A reconnect costs frames: not while a match plays slowly.
  if (StateActivePass(kMatchPlayStateId) != 0 && tvFrame.frameRateAverage < kSlowFrameRate) return;
  st->retryTimer += tvFrame.stepTime * tvSettings.frameTime;
  if (st->retryTimer < kClanChatRetrySeconds) return;
  st->retryTimer = 0;
  if (st->chatState != 0 || !ClanIdUsable()) return;
  if (st->entryCount > 0) {
    st->unreadCount = 0;
    st->entryCount = 0;
    if (int32_t* panel = PanelWords()) panel[kChatPanelRefreshWord] = 1;
  }
  ClearClanChatList();
  ConnectClanChat(Startup_UserId(), tvStr_Text(&tvUserClan.clanId));
}

bool AddChatReportCall(int32_t callId, int32_t index) {
  ChatReportState* r = ChatReports();
  if (!r) return false;
  if (r->pendingCount >= kChatReportCalls) {
    tvLog_Printf("error - %d chat report calls wait, call %d refused", kChatReportCalls, callId);
    return false;
  }
  r->callIds[r->pendingCount] = callId;
  r->indices[r->pendingCount] = index;
  ++r->pendingCount;
  return true;
}

void PollChatReports() {
  HandlerScope scope(kPollChatReportsId);
  ChatReportState* r = ChatReports();
  if (!r) return;
  if (r->pendingCount > kChatReportCalls) r->pendingCount = kChatReportCalls;
  for (int32_t i = 0; i < r->pendingCount;) {
    const int32_t status = GetCallStatus(r->callIds[i]);
    if (status == 0) {
      ++i;
      continue;
    }
    if (status == 200) {
      const int32_t index = r->indices[i];
      const int32_t* panel = PanelWords();
      if (panel && index == panel[kChatPanelSelectedWord]) {
        tvObj_Show(kReportShownObject, 1.0f);
        tvObj_SetText(kReportTextObject, tvGameText(kReportedText), 1);
      }
      if (index >= 0 && r->reportedCount >= 0 && r->reportedCount < kChatReportedMax) r->reported[r->reportedCount++] = index;
      r->failed = 0;
    } else {
      r->failed = 1;
    }
    ReleaseCallSlot(r->callIds[i]);
    const int32_t tail = r->pendingCount - i - 1;
    memmove(&r->callIds[i], &r->callIds[i + 1], sizeof(int32_t) * static_cast<size_t>(tail));
    memmove(&r->indices[i], &r->indices[i + 1], sizeof(int32_t) * static_cast<size_t>(tail));
    --r->pendingCount;
  }
}

const HandlerDecl* ClanChat_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kClanChatDecls));
  return kClanChatDecls;
}
