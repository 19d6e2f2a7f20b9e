// The clan inbox (927-931) and the clan messages written into the clan chat (934).
#include "net/clan/clanmessages.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/trackedlist.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/share.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"

#include <cstring>
#include <string>
#include <strings.h>

// Turns clan inbox replies into a request list and a notice list, and builds the JSON texts for
// the clan chat. UpdateClanMessages follows one call at a time: ApplyReply reads a good reply from
// document slot 0, while ApplyFailure sorts a failed call by its error text. PostClanMessage
// publishes at once when the chat state is 3, otherwise the text waits in a short queue for
// FlushQueuedClanMessages. The other party or the shared replay must be set before posting a kind
// that writes it. Lists and queue live in handler state blocks, which may be null.
ClanSharedReplay tvClanSharedReplay;

namespace clanmessages {

// Screens and objects the inbox and the messages touch.
constexpr int32_t kUnreadMark = 22695, kUnreadCount = 22698;
constexpr int32_t kInviteConfirm = 29084, kInviteConfirmText = 29091, kInviteSentText = 2367;
constexpr int32_t kProfilePopup = 1757, kOtherProfilePopup = 1761;
constexpr int32_t kClanHome = 2034, kClanHomeWatcher = 2037, kAlreadyInClanState = 2090;
constexpr int32_t kPopupAlreadyInClan = 2059, kPopupBanned = 2082;
constexpr int32_t kClanAreaRoot = 1634, kClanAreaInboxTimerWord = 14;
constexpr int32_t kClanScreen = 1679, kClanScreenSentWord = 18;
constexpr int32_t kClanChatScreen = 1680, kClanChatRefreshWord = 12;
constexpr int32_t kActiveWord = 2;  // a state's active-pass word
// A chat suspension reaching this far past server time (180 days) is a ban.
constexpr int64_t kLongChatBanSeconds = 15552000;

// Asks for word + 1 words because word is a zero-based index: word 14 needs a block of at least
// 15. Bad ids, negative words and blocks that are too short come back as null.
int32_t* Block(int32_t id, int32_t word) {
  return id > 0 && word >= 0 ? tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u) : nullptr;
}
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = Block(id, word)) b[word] = value;
}
// A missing block reads as 0, so Running reports a screen without a state block as not running.
int32_t GetWord(int32_t id, int32_t word) {
  const int32_t* b = Block(id, word);
  return b ? b[word] : 0;
}
bool Running(int32_t id) { return GetWord(id, kActiveWord) != 0; }

void AppendEscaped(std::string& out, const char* text) {
  const size_t n = text ? strlen(text) : 0;
  // Six bytes an input byte at most (\u00XX); a bad byte becomes three.
  std::string buffer(n * 6 + 1, '\0');
  const TextWriteResult r = tvStr_JsonEscape(std::span<char>(buffer.data(), buffer.size()), text);
  out.append(buffer.data(), r.length);
}
// ,"name":"escaped text"
void AppendTextMember(std::string& out, const char* name, const char* text) {
  // The leading comma means an earlier member must already stand in the object; BuildMessage
  // writes "id" first for that reason. The name goes out unescaped, so it has to be a plain key.
  out += ",\"";
  out += name;
  out += "\":\"";
  AppendEscaped(out, text);
  out += '"';
}
void AppendIntMember(std::string& out, const char* name, int32_t value) {
  out += ",\"";
  out += name;
  out += "\":";
  out += std::to_string(value);
}

bool Blank(const char* text) { return IsBlankClanText(text); }

// Decides which of the two lists a message is stored in. CountActive looks at the request list
// alone, so a kind left out here is not counted by it.
bool IsRequestKind(int32_t kind) { return kind == 8 || kind == 9 || kind == 10 || kind == 12 || kind == 13; }

// Frees the nine texts of each row but leaves the count to the caller. The capacity check keeps a
// count larger than the block from reading past its end.
void FreeMessageTexts(ClanInboxMessage* rows, int32_t count, uint32_t handle) {
  const int32_t capacity = ListCapacity<ClanInboxMessage>(handle);
  for (int32_t i = 0; rows && i < count && i < capacity; ++i)
    for (DynString* s : {&rows[i].id, &rows[i].senderId, &rows[i].senderName, &rows[i].senderFacebookId,
                         &rows[i].clanId, &rows[i].clanName, &rows[i].body, &rows[i].targetUserId, &rows[i].lId})
      tvStr_Free(s);
}

// Looks for the child before reading it, so an absent number becomes 0, and a node of -1 can be
// passed in.
int32_t ChildInt(int32_t node, const char* name) {
  return node >= 0 && tvDoc_FindChild(0, node, name) >= 0 ? tvDoc_GetChildInt(0, node, name) : 0;
}

void ReadMessage(int32_t item, ClanInboxMessage& m) {
  // Overwrites the string fields without freeing them, so the row's old texts must already be
  // released. ReadMessages does that for both lists before it fills a row.
  m = {};
  tvDoc_ChildTextInto(0, item, "id", &m.id);
  // Without an "ms" object the sender fields stay empty from the reset above; the "c" object below
  // is treated the same way.
  if (const int32_t ms = tvDoc_FindChild(0, item, "ms"); ms >= 0) {
    tvDoc_ChildTextInto(0, ms, "n", &m.senderName);
    tvDoc_ChildTextInto(0, ms, "id", &m.senderId);
    tvDoc_ChildTextInto(0, ms, "fbId", &m.senderFacebookId);
    m.senderRole = ChildInt(ms, "r");
  }
  if (const int32_t c = tvDoc_FindChild(0, item, "c"); c >= 0) {
    tvDoc_ChildTextInto(0, c, "id", &m.clanId);
    tvDoc_ChildTextInto(0, c, "n", &m.clanName);
    m.bg = ChildInt(c, "bg");
    m.fg = ChildInt(c, "fg");
    m.bgc = ChildInt(c, "bgc");
    m.fgc = ChildInt(c, "fgc");
    m.st = ChildInt(c, "st");
  }
  tvDoc_ChildTextInto(0, item, "tUId", &m.targetUserId);
  tvDoc_ChildTextInto(0, item, "lId", &m.lId);
  m.kind = ChildInt(item, "mt");
  m.nr = ChildInt(item, "nr");
  m.expiresAt = ChildInt(item, "ea");
  m.sentAt = ChildInt(item, "va");
  // The store's text reader undoes the JSON escapes.
  tvDoc_ChildTextInto(0, item, "b", &m.body);
}

// A removal from the user's clan sent after the user joined it.
bool RemovesUser(const ClanInboxMessage& m) {
  const UserClanInfo& c = tvUserClan;
  // The join time must lie strictly before the message. A user who joined at 1000 is removed by a
  // notice sent at 1001 but not by one sent at 1000, so an old notice from before a rejoin does
  // not end the new membership. An unset join time of 0 matches nothing.
  return c.joinedAt != 0 && c.joinedAt < m.sentAt && SameClanId(tvStr_Text(&c.clanId), tvStr_Text(&m.clanId));
}

void ApplyChatBan(const ClanInboxMessage& m, int32_t now) {
  ClanReplyState* replies = ClanReplies();
  if (!replies) return;
  replies->chatSuspendedUntil = m.expiresAt;
  // The sum is made in 64 bits because the server time plus 180 days can pass the 32-bit limit.
  // With now at 1,000,000 the flag is set from an expiry of 16,552,001 on; 16,552,000 is still a
  // suspension. An expiry of 0 leaves the flag as it was.
  if (m.expiresAt > 0)
    replies->chatBanned = static_cast<int64_t>(m.expiresAt) > static_cast<int64_t>(now) + kLongChatBanSeconds ? 1 : 0;
}

// Reads "Messages" into the two lists; every item is looked at once, at most 1,000. True
// when a removal notice ends the user's membership (reset once the reply is closed).
bool ReadMessages(ClanInboxState& st, int32_t list, int32_t now) {
  // The old texts go first, while the counts still tell how many rows hold them. ReadMessage later
  // overwrites the rows without freeing anything.
  FreeMessageTexts(ClanInboxNotices(), st.noticeCount, st.notices);
  FreeMessageTexts(ClanInboxRequests(), st.requestCount, st.requests);
  // Zeroed before the early returns below, so an empty reply or a lack of memory leaves two empty
  // lists instead of rows whose texts are freed.
  st.noticeCount = st.requestCount = 0;
  int32_t items = tvBackend_CountItems(0, list);
  if (items > kMaxInboxMessages) {
    tvLog_Printf("error - %d inbox messages in a reply, %d kept", items, kMaxInboxMessages);
    items = kMaxInboxMessages;
  }
  // Counted afresh from each message list. With now at 600 and ClnIV at 400, a notice sent at 401
  // to 600 counts, while one sent at 400 or 601 does not. Requests are left out, and kind 2 counts
  // just while sCD is not 0.
  st.unreadCount = 0;
  if (items == 0) return false;
  // Both lists get room for the whole reply, since how the items split between them is known only
  // after reading each kind. Neither index can then pass its block.
  ClanInboxMessage* notices = GrowList<ClanInboxMessage>(&st.notices, items, "clan inbox notice");
  ClanInboxMessage* requests = GrowList<ClanInboxMessage>(&st.requests, items, "clan inbox request");
  if (!notices || !requests) return false;
  const ClientData& cd = tvClientData;
  bool removed = false;
  const bool inboxOpen = Running(kClanHome);
  int32_t read = 0;
  for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && read < items; item = tvDoc_GetNextSibling(0, item), ++read) {
    const int32_t kind = ChildInt(item, "mt");
    const bool request = IsRequestKind(kind);
    // The count goes up as the row is taken, so it doubles as the next free index in the chosen
    // list.
    ClanInboxMessage& m = request ? requests[st.requestCount++] : notices[st.noticeCount++];
    ReadMessage(item, m);
    if (kind == 5 && RemovesUser(m)) removed = true;
    // Applied in document order, so with several such messages in one reply the last one sets the
    // suspension time.
    if (kind == 16 || kind == 17) ApplyChatBan(m, now);
    // The open inbox shows what arrives: that counts as read.
    if (!request && !inboxOpen && m.sentAt <= now && m.sentAt > cd.ClnIV && (kind != 2 || cd.sCD != 0)) ++st.unreadCount;
  }
  return removed;
}

// Callers pass true when the server's answer itself confirms the invite, and false from
// UpdateClanMessages when a pending announceInvite is carried out.
void ShowInviteConfirmation(bool bothTexts) {
  SetWord(kInviteConfirm, 3, 1);
  SetWord(kProfilePopup, 14, 3);
  tvObj_SetTextC(kInviteConfirmText, tvGameText(kInviteSentText));
  if (bothTexts) tvObj_SetTextC(kInviteConfirm, tvGameText(kInviteSentText));
}

// The container has one word for the wanted panel, so a second request written before it is read
// replaces the first.
void RequestPopup(int32_t popup) { SetWord(kPopupContainerStateId, kHostRequestedPanel, popup); }

// A good reply, open in document slot 0; true when the inbox is to be asked again.
bool ApplyReply(ClanInboxState& st, int32_t now, bool* removed) {
  bool askAgain = false;
  const int32_t messages = tvDoc_FindChild(0, 0, "Messages");
  const int32_t sent = tvDoc_FindChild(0, 0, "ClanMessageSent");
  if (messages >= 0) {
    *removed = ReadMessages(st, messages, now);
    // A one-shot flag: it is cleared here so that the next inbox reply does not mark the message
    // as sent again.
    if (st.customMessageSent) {
      st.customMessageSent = 0;
      SetWord(kClanHome, 11, 1);
      // Client data is saved just when the stored second changes, which spares a second save
      // within the same server second.
      if (tvClientData.CusMSent != now) {
        tvClientData.CusMSent = now;
        SaveClientData();
      }
    }
  } else if (sent >= 0 && (Running(kProfilePopup) || Running(kOtherProfilePopup))) {
    DynString text{};
    tvDoc_ContentTextInto(0, sent, &text);
    // Anything but a text containing "true" changes nothing on screen. A confirmed invite asks for
    // the inbox again.
    if (tvStr_SafeFindNoCase(tvStr_Text(&text), "true")) {
      ShowInviteConfirmation(true);
      askAgain = true;
    }
    // Freed on both outcomes of the test above, because this local string does not release itself.
    tvStr_Free(&text);
  }
  // Runs for replies without "Messages" too; these show the unread count kept from the last list.
  tvObj_Show(kUnreadMark, st.unreadCount > 0 ? 1.0f : 0.0f);
  SetObjectTextInt(kUnreadCount, st.unreadCount);
  UpdateClanUnreadBadge();
  SetWord(kClanHomeWatcher, 10, Running(kClanHome) ? 1 : 0);
  if (Running(kProfilePopup)) SetWord(kProfilePopup, 10, 1);
  return askAgain;
}

// A failed call: the server's error text decides; true when the inbox is to be asked again.
bool ApplyFailure(int32_t status) {
  if (status == kReplyUnreadable) return false;  // the last error text is not this call's
  const char* text = tvBackend.server.Error.message;
  auto has = [text](const char* part) { return tvStr_SafeFindNoCase(text, part) != nullptr; };
  // The tests run in order and the first match wins; a text that matches none of them changes
  // nothing and asks for nothing.
  if (has("is already in a clan")) {
    // The popup is raised just while the clan home runs, because its state is attached beneath
    // that screen.
    if (Running(kClanHome)) {
      tvState_AttachToParent(kAlreadyInClanState, kClanHome);
      RequestPopup(kPopupAlreadyInClan);
    }
  } else if (has("is banned from clan")) {
    RequestPopup(kPopupBanned);
  } else if (has("The invite is already sent out.") || has("An invite cooldown is active.") ||
             has("The user already has an active invite.")) {
    // The server already holds an invite or a cooldown for this user, so the inbox is asked for
    // again instead of showing a confirmation.
    return true;
  } else if (has("Invite from clanid")) {
    ShowInviteConfirmation(true);
  }
  return false;
}

// The member pointer picks which text is compared, so one search serves both clan names and target
// user ids. The index counts within the list where the match was found, and it is written only on
// a match.
const ClanInboxMessage* FindActive(int32_t kind, const char* text, DynString ClanInboxMessage::*member, int32_t* index) {
  if (kind < 1 || !text || !*text) return nullptr;
  const int32_t now = GetServerTime();
  const ClanInboxState* st = ClanInbox();
  if (!st) return nullptr;
  // Requests are searched before notices, so a matching request wins over a matching notice.
  const std::pair<const ClanInboxMessage*, int32_t> lists[] = {{ClanInboxRequests(), st->requestCount},
                                                               {ClanInboxNotices(), st->noticeCount}};
  for (auto [rows, count] : lists)
    for (int32_t i = 0; rows && i < count; ++i) {
      const ClanInboxMessage& m = rows[i];
      // An expiry of 0 does not lapse, while one equal to the server time has already lapsed. The
      // text comparison is case-sensitive.
      if (m.kind == kind && (m.expiresAt == 0 || m.expiresAt > now) && strcmp(tvStr_Text(&(m.*member)), text) == 0) {
        *index = i;
        return &m;
      }
    }
  return nullptr;
}

// Stricter than FindActive: a request with expiry 0 is not counted. Passing the same kind twice
// still counts a row once, as the two tests are joined by "or".
int32_t CountActive(int32_t kind, int32_t otherKind) {
  const ClanInboxState* st = ClanInbox();
  const ClanInboxMessage* rows = ClanInboxRequests();
  if (!st || !rows) return 0;
  const int32_t now = GetServerTime();
  int32_t n = 0;
  for (int32_t i = 0; i < st->requestCount; ++i)
    if ((rows[i].kind == kind || rows[i].kind == otherKind) && rows[i].expiresAt > now) ++n;
  return n;
}

// ---- The message text ----

// The members that place a running match: the opponent, the course and the hole.
void AppendMatchMembers(std::string& out) {
  // Picks the seat across from the local player: seat 1 gives 0, and other values give 1.
  const int32_t seat = tvMatch.localSeat == 1 ? 0 : 1;
  AppendTextMember(out, "oName", tvStr_Text(&tvMatchPlayers[seat].name));
  AppendIntMember(out, "cId", tvHoleScene.course);
  AppendIntMember(out, "hId", tvMatch.holeId);
}

void AppendReplayMembers(std::string& out) {
  const ClanSharedReplay& r = tvClanSharedReplay;
  const bool userIsFirst = strcasecmp(tvStr_Text(&r.playerIds[0]), Startup_UserId()) == 0;
  // If the first id is not the user's, the first player is taken as the other one, even when the
  // second id is not the user's either. The same index picks the tvMatchPlayers record, so both
  // must list the players in the same order.
  const int32_t other = userIsFirst ? 1 : 0;
  const MatchPlayerRecord& player = tvMatchPlayers[other];
  AppendTextMember(out, "oName", tvStr_Text(&r.playerNames[other]));
  AppendIntMember(out, "cId", tvHoleScene.course);
  AppendIntMember(out, "hId", r.holeId);
  AppendIntMember(out, "tId", r.tournamentId);
  // Without a clan name both the name and the icon object are left out, so a reader has to accept
  // their absence.
  if (player.clanName.length > 0) {
    AppendTextMember(out, "oCName", tvStr_Text(&player.clanName));
    out += ",\"oCIcon\":{\"back\":" + std::to_string(player.look.background) +
           ",\"front\":" + std::to_string(player.look.foreground) +
           ",\"backC\":" + std::to_string(player.look.backgroundColour) +
           ",\"frontC\":" + std::to_string(player.look.foregroundColour) +
           ",\"stroke\":" + std::to_string(player.look.style) + "}";
  }
  AppendTextMember(out, "rId", tvStr_Text(&r.replayId));
  AppendTextMember(out, "oFbId", tvStr_Text(&r.playerFacebookIds[other]));
  out += ",\"gType\":\"" + std::to_string(tvMatch.matchType) + "\"";
  AppendIntMember(out, "sNumP0", r.shotNumbers[0]);
  AppendIntMember(out, "sNumP1", r.shotNumbers[1]);
  const bool userIsSecond = !userIsFirst;
  // Gives 2 when the user's place and the flag agree and 1 when they differ. First player with
  // ownShot 0 gives 2, first with 1 gives 1, second with 0 gives 1, second with 1 gives 2.
  AppendIntMember(out, "myShot", userIsSecond != (r.ownShot != 0) ? 1 : 2);
}

std::string BuildMessage(const char* text, int32_t kind, const ClanMessageContext* ctx) {
  std::string out = "{\"id\":\"";
  AppendEscaped(out, Startup_UserId());
  out += "\"";
  AppendTextMember(out, "sName", tvStr_Text(&tvUser.name));
  // A blank text drops the member altogether, which is how the kinds posted with "" go out without
  // a "msg".
  if (!Blank(text)) AppendTextMember(out, "msg", text);
  AppendIntMember(out, "mType", kind);
  AppendIntMember(out, "role", tvUserClan.ownRole);
  AppendTextMember(out, "fbId", Startup_FacebookId());
  AppendIntMember(out, "epoch", GetServerTime());
  // Without a context block the message is still built, with empty texts and zeros in place of the
  // missing values.
  const char* otherId = ctx ? tvStr_Text(&ctx->otherId) : "";
  const char* otherName = ctx ? tvStr_Text(&ctx->otherName) : "";
  switch (kind) {
    case 8: {
      AppendIntMember(out, "tournId", ctx ? ctx->tournamentId : 0);
      AppendIntMember(out, "sId", ctx ? ctx->stageId : 0);
      out += ",\"holes\":[";
      const int32_t count = ctx ? (ctx->holeCount < kClanMessageHoles ? ctx->holeCount : kClanMessageHoles) : 0;
      bool first = true;
      for (int32_t i = 0; i < count; ++i) {
        if (ctx->holes[i][0] <= 0) continue;
        // The comma depends on what was written, not on i, because holes can be skipped. Holes (0,
        // 3), (7, 4), (9, 5) give two objects with one comma between them.
        if (!first) out += ',';
        first = false;
        out += "{\"hId\":" + std::to_string(ctx->holes[i][0]) + ",\"scr\":" + std::to_string(ctx->holes[i][1]) + "}";
      }
      out += "]";
      break;
    }
    case 7:
      AppendReplayMembers(out);
      break;
    case 1:
    case 2:
    case 3:
      AppendTextMember(out, "oId", otherId);
      AppendTextMember(out, "oName", otherName);
      AppendIntMember(out, "outcome", ctx ? ctx->outcome : 0);
      break;
    case 6:
    case 9:
      AppendTextMember(out, "oId", otherId);
      AppendTextMember(out, "oName", otherName);
      break;
    // Typed lines (kind 0) and the leave message (kind 4) end here; they carry match members just
    // while a match type is set.
    default:
      if (tvMatch.matchType != 0) AppendMatchMembers(out);
      break;
  }
  out += "}";
  return out;
}

void UpdateClanMessagesHandler(int32_t, const void*) { UpdateClanMessages(); }

// The second entry has no handler: it is there to reserve the context block that ClanMessages
// returns.
const HandlerDecl kDecls[] = {
    tvHandler_Decl(kUpdateClanMessagesId, UpdateClanMessagesHandler, sizeof(ClanInboxState)),
    tvHandler_Decl(kPostClanMessageId, nullptr, sizeof(ClanMessageContext)),
};

}  // namespace clanmessages


ClanInboxState* ClanInbox() { return PollerState<ClanInboxState>(kUpdateClanMessagesId); }
ClanMessageContext* ClanMessages() { return PollerState<ClanMessageContext>(kPostClanMessageId); }
ClanInboxMessage* ClanInboxNotices() {
  const ClanInboxState* st = ClanInbox();
  return st ? ListRows<ClanInboxMessage>(st->notices) : nullptr;
}
ClanInboxMessage* ClanInboxRequests() {
  const ClanInboxState* st = ClanInbox();
  return st ? ListRows<ClanInboxMessage>(st->requests) : nullptr;
}

int32_t RequestClanInbox() {
  // A request the clan replies sent already is followed instead of sending another.
  const int32_t id = tvClanScreens.inboxCallId > 0 ? tvClanScreens.inboxCallId : SendClanInboxRequest();
  if (id <= 0) return 0;
  // The id is taken over only while no other call is followed, so a call in flight keeps its
  // place. Clearing inboxCallId then stops the poller from picking up the same call twice.
  if (ClanInboxState* st = ClanInbox(); st && st->callId == 0) {
    st->callId = id;
    tvClanScreens.inboxCallId = 0;
  }
  clanmessages::SetWord(clanmessages::kClanAreaRoot, clanmessages::kClanAreaInboxTimerWord, 0);
  return id;
}

void UpdateClanMessages() {
  HandlerScope scope(kUpdateClanMessagesId);
  ClanInboxState* st = ClanInbox();
  if (!st) return;
  st->refreshTimer = StepToward(st->refreshTimer, 0.0f);
  // The backend's own clan replies ask for the inbox too: their call is followed here.
  if (st->callId == 0 && tvClanScreens.inboxCallId > 0) {
    st->callId = tvClanScreens.inboxCallId;
    tvClanScreens.inboxCallId = 0;
  }
  const int32_t status = FinishedStatus(st->callId);
  if (status == 0) return;
  bool askAgain = false;
  if (status == 200 && LoadReply(st->callId)) {
    const int32_t now = GetServerTime();
    bool removed = false;
    // Has to run before the document is closed, since it reads slot 0. A removal is only noted
    // here, and the reset waits until after the close.
    askAgain = clanmessages::ApplyReply(*st, now, &removed);
    tvDoc_Close(0);
    if (removed) ResetUserClanInfo(1);
    if (st->announceInvite) {
      clanmessages::ShowInviteConfirmation(false);
      st->announceInvite = 0;
      // Kind 6 writes the other party from the context block, so the invited player must have been
      // set there before this reply arrives.
      PostClanMessage("", 6);
    }
    st->failed = 0;
  } else {
    // A 200 whose body cannot be loaded is passed on as unreadable, so that ApplyFailure does not
    // act on the error text of an earlier call.
    askAgain = clanmessages::ApplyFailure(status == 200 ? kReplyUnreadable : status);
    st->failed = 1;
    // A failed call cancels the pending announcement, so a later good reply does not announce this
    // invite.
    st->announceInvite = 0;
  }
  // The finished call is released before asking again, because RequestClanInbox takes a new id
  // only while callId is 0.
  ReleasePolled(&st->callId);
  if (askAgain) RequestClanInbox();
}

int32_t FindActiveInboxMessageForClan(int32_t kind, const char* clanName) {
  int32_t index = -1;
  return clanmessages::FindActive(kind, clanName, &ClanInboxMessage::clanName, &index) ? index : -1;
}

int32_t FindActiveInboxMessageForUser(int32_t kind, const char* userId) {
  int32_t index = -1;
  return clanmessages::FindActive(kind, userId, &ClanInboxMessage::targetUserId, &index) ? index : -1;
}

int32_t CountActiveInboxRequests(int32_t kind) { return kind < 1 ? -1 : clanmessages::CountActive(kind, kind); }

int32_t CountActiveInboxRequestsOfTwoKinds(int32_t kind, int32_t otherKind) {
  return kind < 1 ? -1 : clanmessages::CountActive(kind, otherKind);
}

// Copies the texts, so the row need not outlive the call. Call it before posting kind 7, which
// reads this shared record.
void SetClanSharedReplay(const ShotRow& row) {
  ClanSharedReplay& r = tvClanSharedReplay;
  tvStr_Assign(&r.replayId, tvStr_Text(&row.shotId));
  for (int32_t i = 0; i < 2; ++i) {
    tvStr_Assign(&r.playerIds[i], tvStr_Text(&row.players[i].userId));
    tvStr_Assign(&r.playerNames[i], tvStr_Text(&row.players[i].name));
    tvStr_Assign(&r.playerFacebookIds[i], tvStr_Text(&row.players[i].facebookId));
    r.shotNumbers[i] = row.players[i].score;
  }
  r.holeId = row.holeId;
  r.tournamentId = 0;  // a stored shot does not name its tournament
  r.ownShot = row.shotTaker == 1 ? 1 : 0;
}

bool IsBlankClanText(const char* text) {
  for (const char* p = text ? text : ""; *p; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return false;
  return true;
}

int32_t PostClanMessage(const char* text, int32_t kind) {
  HandlerScope scope(kPostClanMessageId);
  // Blank typed lines stop here; the other kinds may have no text, as their members carry the
  // meaning.
  if (kind == 0 && clanmessages::Blank(text)) return 0;
  ClanMessageContext* ctx = ClanMessages();
  // Built now even if it has to wait, so "epoch", role and match members describe the moment of
  // posting and not of the flush.
  const std::string message = clanmessages::BuildMessage(text, kind, ctx);
  int32_t result = 0;
  if (GetChatClientState() == 3) {
    PublishClanChatText(message.c_str());
    result = 1;
  } else if (!ctx) {
    tvLog_Printf("error - clan message of kind %d dropped: no queue", kind);
  } else if (ctx->queued >= kClanMessageQueueSize || ctx->queued < 0) {
    tvLog_Printf("clan message of kind %d refused: %d already wait for the chat", kind, kClanMessageQueueSize);
    // Returns before the screen words below, so a refused message is not marked as sent. With room
    // for 4, a count of 3 fills the last slot and the next message is refused.
    return -1;
  } else {
    tvStr_Assign(&ctx->queue[ctx->queued++], message.c_str());
  }
  // Also reached when the text was queued, so the sent counter and the chat refresh do not wait
  // for the chat.
  if (kind == 0) {
    using clanmessages::kClanScreen, clanmessages::kClanScreenSentWord;
    clanmessages::SetWord(kClanScreen, kClanScreenSentWord, clanmessages::GetWord(kClanScreen, kClanScreenSentWord) + 1);
    clanmessages::SetWord(clanmessages::kClanChatScreen, clanmessages::kClanChatRefreshWord, 1);
  }
  if (kind == 7) clanmessages::SetWord(share::kShareHub, share::kHubSharedWord, share::kHubShared);
  return result;
}

// The values stay in the block until the next call, so set them right before each message about a
// different member.
void SetClanMessageOtherParty(const char* userId, const char* name, int32_t outcome) {
  ClanMessageContext* ctx = ClanMessages();
  if (!ctx) return;
  tvStr_Assign(&ctx->otherId, userId);
  tvStr_Assign(&ctx->otherName, name);
  ctx->outcome = outcome;
}

// Clamps the stored count to 0 through the queue size, which keeps the flush inside the queue
// array.
int32_t QueuedClanMessageCount() {
  const ClanMessageContext* ctx = ClanMessages();
  if (!ctx || ctx->queued < 0) return 0;
  return ctx->queued > kClanMessageQueueSize ? kClanMessageQueueSize : ctx->queued;
}

void FlushQueuedClanMessages() {
  ClanMessageContext* ctx = ClanMessages();
  // Texts wait until they can go out: a flush before the chat subscribed would lose them.
  if (!ctx || GetChatClientState() != 3) return;
  const int32_t n = QueuedClanMessageCount();
  for (int32_t i = 0; i < n; ++i) {
    PublishClanChatText(tvStr_Text(&ctx->queue[i]));
    tvStr_Free(&ctx->queue[i]);
  }
  // Reset after the loop, once the texts are freed; the next PostClanMessage then starts at slot
  // 0.
  ctx->queued = 0;
}

const HandlerDecl* ClanMessages_Decls(int32_t* count) {
  *count = static_cast<int32_t>(sizeof clanmessages::kDecls / sizeof clanmessages::kDecls[0]);
  return clanmessages::kDecls;
}
