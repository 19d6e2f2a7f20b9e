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
#include "game/match/replay.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "net/clan/clanmessages.h"

#include <cstddef>
#include <cstring>
#include <strings.h>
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

bool ChatBanned() { return ClanChatBanHolds(GetServerTime()); }

bool InClan() { return tvUserClan.inClan != 0; }

// Clan ids of the service are longer; a short one is a placeholder that must not connect.

void FreeEntryTexts(ClanChatEntry& e) {
  for (DynString* s : {&e.id, &e.sName, &e.msg, &e.fbId, &e.oId, &e.oName, &e.oFbId, &e.rId, &e.oCName}) tvStr_Free(s);
}

// The members of a clan message, read in one pass over the object's children.
enum class Field : uint8_t { Text, Number, Icon, Holes };
struct FieldSpec {
  const char* name;
  uint16_t length;
  Field kind;
  size_t offset;
};
#define TEXT_FIELD(m) {#m, sizeof(#m) - 1, Field::Text, offsetof(ClanChatEntry, m)}
#define NUMBER_FIELD(m) {#m, sizeof(#m) - 1, Field::Number, offsetof(ClanChatEntry, m)}
constexpr FieldSpec kFields[] = {
    TEXT_FIELD(id),         TEXT_FIELD(sName),     TEXT_FIELD(msg),        NUMBER_FIELD(mType),   NUMBER_FIELD(role),
    TEXT_FIELD(fbId),       TEXT_FIELD(oId),       TEXT_FIELD(oName),      TEXT_FIELD(oFbId),     NUMBER_FIELD(outcome),
    NUMBER_FIELD(cId),      NUMBER_FIELD(hId),     NUMBER_FIELD(tId),      NUMBER_FIELD(epoch),   TEXT_FIELD(rId),
    TEXT_FIELD(oCName),     NUMBER_FIELD(sNumP0),  NUMBER_FIELD(sNumP1),   NUMBER_FIELD(myShot),  NUMBER_FIELD(gType),
    NUMBER_FIELD(tournId),  NUMBER_FIELD(sId),     {"oCIcon", 6, Field::Icon, 0}, {"holes", 5, Field::Holes, 0},
};
#undef TEXT_FIELD
#undef NUMBER_FIELD
static_assert(std::size(kFields) <= 32, "one bit a member");

const DocNode* NodeAt(int32_t i) { return tvDoc_NodeIn(tvDocSlots[0], i); }

bool NameIs(const char* text, const DocNode& n, const FieldSpec& spec) {
  const char* name = text + n.nameOffset;
  // Most names differ in length or first letter; only the rest needs the full compare.
  return n.nameLength == spec.length && ((name[0] ^ spec.name[0]) & ~0x20) == 0 &&
         strncasecmp(name, spec.name, n.nameLength) == 0;
}

int32_t NumberOf(const char* text, const DocNode& n) {
  return n.hasContent ? tvDoc_TextToInt(text + n.contentOffset, n.contentLength) : 0;
}

// Reads the clan message in document slot 0 into the entry (zeroed before); the first
// member of a name counts, as a lookup by name would find it.
void ReadEntry(ClanChatEntry& e) {
  const char* text = tvDocSlots[0].text;
  const DocNode* root = NodeAt(0);
  uint32_t seen = 0;
  for (int32_t c = root ? root->firstChild : -1; c >= 0;) {
    const DocNode* n = NodeAt(c);
    if (!n) break;
    for (size_t f = 0; f < std::size(kFields); ++f) {
      const FieldSpec& spec = kFields[f];
      if ((seen & (1u << f)) != 0 || !NameIs(text, *n, spec)) continue;
      seen |= 1u << f;
      char* member = reinterpret_cast<char*>(&e) + spec.offset;
      switch (spec.kind) {
        case Field::Text:
          // The entry starts empty: an empty text needs no block.
          if (n->hasContent && n->contentLength > 0) tvDoc_NodeTextInto(text, *n, reinterpret_cast<DynString*>(member));
          break;
        case Field::Number:
          *reinterpret_cast<int32_t*>(member) = NumberOf(text, *n);
          break;
        case Field::Icon:
          e.back = tvDoc_GetChildInt(0, c, "back");
          e.backC = tvDoc_GetChildInt(0, c, "backC");
          e.front = tvDoc_GetChildInt(0, c, "front");
          e.frontC = tvDoc_GetChildInt(0, c, "frontC");
          e.stroke = tvDoc_GetChildInt(0, c, "stroke");
          break;
        case Field::Holes: {
          int32_t k = 0;
          for (int32_t item = n->firstChild; item >= 0 && k < kClanChatHoles; item = tvDoc_GetNextSibling(0, item)) {
            e.holes[k].holeId = tvDoc_GetChildInt(0, item, "hId");
            e.holes[k].score = tvDoc_GetChildInt(0, item, "scr");
            ++k;
          }
          e.holeCount = k;
          break;
        }
      }
      break;
    }
    c = n->nextSibling;
  }
}

// The reported indices and the panel's selection follow their entries down by k; a
// reported entry that leaves the list leaves the reported list (the last takes its place).
void ShiftReportedIndices(int32_t k) {
  if (ChatReportState* r = ChatReports()) {
    r->reportedCount = r->reportedCount < 0 ? 0 : (r->reportedCount > kChatReportedMax ? kChatReportedMax : r->reportedCount);
    for (int32_t i = 0; i < r->reportedCount;) {
      if (r->reported[i] < k) {
        r->reported[i] = r->reported[r->reportedCount - 1];
        --r->reportedCount;
        continue;
      }
      r->reported[i] -= k;
      ++i;
    }
  }
  if (int32_t* panel = PanelWords()) panel[kChatPanelSelectedWord] -= k;
}

// Parses one received text into e (zeroed, its texts owned by the caller); false when it
// was dropped.
bool ParseMessage(const char* sender, const char* text, ClanChatEntry& e) {
  // Other members write these texts: a text that does not parse is only dropped.
  const char* start = text;
  while (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n') ++start;
  if (*start != '{' || !tvDoc_LoadText(0, text)) {
    tvDoc_Close(0);
    tvLog_Printf("clan chat: a message that is not a clan message dropped");
    return false;
  }
  ReadEntry(e);
  tvDoc_Close(0);
  // Only the relay knows who sent a text; a message naming someone else is forged.
  if (strcmp(tvStr_Text(&e.id), sender) != 0) {
    FreeEntryTexts(e);
    memset(&e, 0, sizeof e);
    tvLog_Printf("clan chat: a message whose sender does not match its id dropped");
    return false;
  }
  return true;
}

// What a message taken into the list changes besides the list.
void NoteMessage(ClanChatState& st, const char* sender, const ClanChatEntry& e) {
  const bool own = strcmp(sender, Startup_UserId()) == 0;
  if (e.epoch > tvClientData.lastCM && !own) ++st.unreadCount;
  if (st.historyTaken != 0) {
    OwnClanMemberRow* members = UserClanMembers();
    for (int32_t i = 0; members && i < tvUserClan.memberDetailCount; ++i)
      if (strcmp(tvStr_Text(&members[i].member.userId), sender) == 0 && members[i].lastActivityTime < e.epoch)
        members[i].lastActivityTime = e.epoch;
  }
  UpdateClanUnreadBadge();
  if (int32_t* panel = PanelWords()) {
    if (own) panel[kChatPanelOwnMessageWord] = 1;
    panel[kChatPanelRefreshWord] = 1;
  }
}

// Messages taken in one frame wait here, so that the list moves once for all of them.
ClanChatEntry g_staged[kClanChatEntries];

// Moves the list down by k (1-100) and puts the k staged entries at its end.
void PlaceStaged(ClanChatState& st, int32_t k) {
  ShiftReportedIndices(k);
  for (int32_t i = 0; i < k; ++i) FreeEntryTexts(st.entries[i]);
  memmove(&st.entries[0], &st.entries[k], sizeof(ClanChatEntry) * static_cast<size_t>(kClanChatEntries - k));
  memcpy(&st.entries[kClanChatEntries - k], g_staged, sizeof(ClanChatEntry) * static_cast<size_t>(k));
  memset(g_staged, 0, sizeof(ClanChatEntry) * static_cast<size_t>(k));  // their texts now belong to the list
  st.firstShown = st.firstShown > k ? st.firstShown - k : 0;
  int32_t count = 0;
  for (int32_t i = 0; i < kClanChatEntries - 1; ++i)
    if (st.entries[i].mType != 0 || tvStr_Length(&st.entries[i].msg) > 0) ++count;
  st.entryCount = count + 1;
}

void UpdateClanChatHandler(int32_t, const void*) { UpdateClanChat(); }
void OpenClanChatHandler(int32_t, const void*) { OpenClanChatIfAllowed(); }
void CloseClanChatHandler(int32_t, const void*) { CloseClanChatIfNotAllowed(); }
void ClearClanChatListHandler(int32_t, const void*) { ClearClanChatList(); }
void RetryClanChatHandler(int32_t, const void*) { RetryClanChatConnection(); }
void PollChatReportsHandler(int32_t, const void*) { PollChatReports(); }

const HandlerDecl kClanChatDecls[] = {
    tvHandler_Decl(kUpdateClanChatId, UpdateClanChatHandler, sizeof(ClanChatState)),
    tvHandler_Decl(kOpenClanChatId, OpenClanChatHandler, 0),
    tvHandler_Decl(kCloseClanChatId, CloseClanChatHandler, 0),
    tvHandler_Decl(kClearClanChatListId, ClearClanChatListHandler, 0),
    tvHandler_Decl(kRetryClanChatId, RetryClanChatHandler, 0),
    tvHandler_Decl(kPollChatReportsId, PollChatReportsHandler, sizeof(ChatReportState)),
};

}  // namespace

ClanChatState* ClanChat() {
  return reinterpret_cast<ClanChatState*>(tvHandler_StateAtLeast(kUpdateClanChatId, sizeof(ClanChatState) / 4));
}
std::span<ClanChatEntry> ClanChatSlots() {
  ClanChatState* c = ClanChat();
  if (!c || c->entryCount <= 0) return {};
  return {c->entries, static_cast<size_t>(kClanChatEntries)};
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
  // While a stored shot plays the chat list waits.
  if (tvReplay_Playing()) return;
  if (st->chatState != 3) {
    st->historyTaken = 0;
    return;
  }
  char sender[kChatSenderBytes];
  static char text[kChatMessageBytes];
  // The history after subscribing is taken in one frame, later messages one a frame.
  const bool history = st->historyTaken == 0;
  int32_t staged = 0;
  for (;;) {
    if (!PopIncomingChatMessage(sender, text)) {
      if (history) {
        st->historyTaken = 1;
        if (int32_t* panel = PanelWords()) panel[kChatPanelRefreshWord] = 1;
      }
      break;
    }
    if (staged == kClanChatEntries) {  // more than the list holds: the oldest would fall out
      FreeEntryTexts(g_staged[0]);
      memmove(&g_staged[0], &g_staged[1], sizeof(ClanChatEntry) * (kClanChatEntries - 1));
      memset(&g_staged[kClanChatEntries - 1], 0, sizeof(ClanChatEntry));
      --staged;
    }
    if (ParseMessage(sender, text, g_staged[staged])) {
      NoteMessage(*st, sender, g_staged[staged]);
      ++staged;
    }
    if (!history) break;
  }
  if (staged > 0) PlaceStaged(*st, staged);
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
  // Freed texts read as empty; the numbers and hole pairs go to 0 with them.
  for (ClanChatEntry& e : st->entries) {
    FreeEntryTexts(e);
    memset(&e, 0, sizeof e);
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

bool ClanIdUsable() { return tvStr_Length(&tvUserClan.clanId) > 6; }
