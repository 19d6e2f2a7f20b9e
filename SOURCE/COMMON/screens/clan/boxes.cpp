#include "screens/clan/boxes.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/style.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/homecalls.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "net/clan/clanpollers.h"
#include "screens/account/account.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/memberview.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <iterator>

namespace clanboxes {
namespace {
using stateblock::Clicked;
constexpr int32_t kBanStripText = 2718;
constexpr int32_t kOk = 265, kExpiryWord = 12, kInviteKind = 12, kMaxSeconds = 0x7fffffff;
constexpr auto kT = BodyForm::kText, kC = BodyForm::kCountdown;
constexpr auto kNo = Countdown::kNone;
constexpr auto kShut = OkAction::kClose;

// A notice box: the common frame of one button labelled 265.
constexpr ClanBoxRow Notice(int32_t id, int32_t title, int32_t body, BodyForm form = kT, Countdown c = kNo,
                            int16_t lastWord = -1) {
  return {id, title, body, kOk, form, c, lastWord, true, -13.0f, 550.0f, 240.0f, kKeep, kKeep, kKeep, 0, kKeep,
          kShut, 0, false};
}

// A member-action box: its frame follows its layout.
constexpr ClanBoxRow Action(int32_t id, Layout layout, int32_t title, TextArg titleArg, int32_t body, TextArg bodyArg,
                            int32_t label, const char* method, const char* dataKey, int32_t action,
                            int8_t roleShift = 0, int8_t roleSet = 0) {
  return {id, title, body, label, kT, kNo, -1, false, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, 0, kKeep,
          kShut, 0, false, layout, titleArg, bodyArg, method, dataKey, action, roleShift, roleSet};
}
constexpr auto kTwo = Layout::kTwoButtons;

// The chat-ban box: the tall frame with the information strip, without the progress bar;
// its title and body follow the ban's mode.
constexpr ClanBoxRow ChatBanBox() {
  ClanBoxRow r{kChatBanBox, 2593, 2594, kOk, kC, Countdown::kChatBan, kBanLastSecondWord, true, -13.0f, 650.0f,
               340.0f, 160.0f, 420.0f, 320.0f, 0, kKeep, kShut, 0, false};
  r.oneLowering = true;
  return r;
}
// The notice that screen recording is not available.
constexpr ClanBoxRow RecordingNoticeBox() {
  ClanBoxRow r = Notice(kRecordingNotice, 2633, 2634);
  r.oneLowering = true;
  r.chatOnExit = true;
  return r;
}
constexpr auto kNoArg = TextArg::kNone;

constexpr ClanBoxRow kRows[] = {
    Notice(2042, 2352, 2393),
    // Leaves the button rows as they are.
    {2043, 2352, 2355, kOk, kT, kNo, -1, false, 0.0f, kKeep, kKeep, kKeep, kKeep, kKeep, 0, kKeep, kShut, 0, false},
    // The store's gem packs from the clan creation; the inner panel grows and goes back.
    {2044, 15, 2754, 926, kT, kNo, -1, true, kKeep, 750.0f, 440.0f, 260.0f, 510.0f, 320.0f, 2378, 220.0f,
     OkAction::kStore, 49, false},
    {2045, 15, 2754, 926, kT, kNo, -1, true, kKeep, 550.0f, 240.0f, 260.0f, kKeep, 320.0f, 0, kKeep,
     OkAction::kStore, 48, false},
    Notice(2055, 2363, 2364, BodyForm::kHeldName),
    Notice(2056, 2365, 2366),
    Notice(2057, 2367, 2368, kC, Countdown::kInviteCooldown, 13),
    Notice(2058, 2329, 2330),
    Notice(2059, 2329, 2332),
    Notice(2061, 2399, 2394),
    Notice(2062, 2333, 2334),
    {2063, 2327, 2328, kOk, kT, kNo, -1, true, -13.0f, 550.0f, 240.0f, kKeep, kKeep, kKeep, 0, kKeep, kShut, 0, true},
    Notice(2064, 2327, 2331),
    Notice(2065, 2395, 2396, kC, Countdown::kCopiedExpiry, 11),
    Notice(2066, 2397, 2398, BodyForm::kSetting50),
    Notice(2067, 2397, 2400),
    Notice(2068, 2401, 2402),
    Notice(2069, 2403, 2404, kC, Countdown::kMessageExpiry, 11),
    Notice(2075, 2337, 2338),
    Notice(2078, 2345, 2346, kC, Countdown::kKickCooldown, 10),
    Notice(2079, 1913, 2676, kC, Countdown::kCustomMessage, 10),
    Notice(2080, 2406, 2536),
    Notice(2083, 2395, 2467, kC, Countdown::kMessageExpiry, 11),
    Notice(2084, 2690, 2691, kC, Countdown::kNudge, 10),
    Notice(2085, 2703, 2704),
    ChatBanBox(),
    RecordingNoticeBox(),
    Action(2070, kTwo, 1905, kNoArg, 2347, TextArg::kNameRoleAbove, 0, "Promote", "ToBePromotedUserId", kMemberPromote,
           -1),
    Action(2077, kTwo, 1905, kNoArg, 2336, TextArg::kName, 0, "Promote", "ToBePromotedUserId", kMemberHandOver, 0, 1),
    Action(2071, kTwo, 1907, kNoArg, 2348, TextArg::kNameRoleBelow, 0, "Demote", "ToBeDemotedUserId", kMemberDemote, 1),
    Action(2073, kTwo, 2337, kNoArg, 2342, TextArg::kRoleBelow, 0, "SelfDemote", nullptr, kMemberSelfDemote, 1),
    Action(kKickBox, Layout::kKick, 2343, TextArg::kName, 2647, kNoArg, 2304, "Kick", "ToBeKickedUserId", kMemberKick),
    Action(kLeaveBox, Layout::kLeave, 2339, kNoArg, 2646, TextArg::kClanName, 2379, "Leave", nullptr, kMemberLeave),
    Action(kLeaderLeavesBox, Layout::kLeave, 2339, kNoArg, 2646, TextArg::kClanName, 2379, "Leave", nullptr,
           kMemberLeaderLeaves),
    Action(kSwitchClanBox, Layout::kSwitch, 2339, kNoArg, 2646, TextArg::kClanName, 2677, "Leave", "ClanToBeJoined", 0),
    // Its texts without the own role's "KickBan" (or without a user to unban): 2705, 2706, 265.
    Action(kUnbanBox, Layout::kUnban, 2675, kNoArg, 2648, kNoArg, 2617, "Unban", "ToUnbanUserId", 0),
};

// Texts go only to text elements: an update pack decides what an id is.
void SetY(int32_t object, float y) {
  if (y != kKeep) tvPlace_SetY(object, y);
}
void SetHeight(int32_t object, float h) {
  if (h != kKeep) tvPlace_SetHeight(object, h);
}
void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }
DynString* Dyn(int32_t* w, int32_t word) { return reinterpret_cast<DynString*>(w + word); }

// The request list's message at index, null when the index names none.
const ClanInboxMessage* RequestAt(int32_t index) {
  const ClanInboxState* st = ClanInbox();
  const ClanInboxMessage* list = ClanInboxRequests();
  if (!st || !list || index < 0 || index >= st->requestCount) return nullptr;
  return &list[index];
}
const OwnClanMemberRow* MemberAt(int32_t index) {
  const OwnClanMemberRow* rows = UserClanMembers();
  if (!rows || index < 0 || index >= tvUserClan.memberDetailCount) return nullptr;
  return &rows[index];
}
// Stamps plus table values, in whole seconds without float rounding, kept in range; a
// table value that is no number leaves no time.
int32_t Until(double end, int32_t now) {
  if (!std::isfinite(end)) return 0;
  const double left = std::trunc(end) - static_cast<double>(now);
  return left >= kMaxSeconds ? kMaxSeconds : left <= -kMaxSeconds ? -kMaxSeconds : static_cast<int32_t>(left);
}
bool InboxRequestPending() {
  const ClanInboxState* st = ClanInbox();
  return (st && st->callId != 0) || tvClanScreens.inboxCallId > 0;
}

// Whether the box's subject is there when it enters: the countdowns over a message or a
// member close at once when their index names none.
bool SubjectOnEnter(const ClanBoxRow& row, const int32_t* w) {
  switch (row.countdown) {
    case Countdown::kCopiedExpiry:
    case Countdown::kMessageExpiry: return RequestAt(w[kIndexWord]) != nullptr;
    case Countdown::kNudge: return MemberAt(w[kMemberIndexWord]) != nullptr;
    default: return true;
  }
}

// The remaining seconds; false when the box has nothing to count from now (no refresh).
bool Remaining(const ClanBoxRow& row, int32_t* w, int32_t now, bool entering, int32_t* left) {
  switch (row.countdown) {
    case Countdown::kInviteCooldown: {
      if (entering) {
        w[kIndexWord] = FindActiveInboxMessageForUser(kInviteKind, tvStr_Text(Dyn(w, kTargetUserWord)));
        if (w[kIndexWord] < 0) {
          const auto types = ClanMessageTypeRows();
          const bool known = static_cast<int32_t>(types.size()) > kInviteKind;
          *left = InboxRequestPending() && known ? types[kInviteKind].localExpirySecs : 0;
          return true;
        }
      }
      if (w[kIndexWord] < 0) return false;
      const ClanInboxMessage* m = RequestAt(w[kIndexWord]);
      *left = m ? Until(m->expiresAt, now) : 0;  // a message gone has run out
      return true;
    }
    case Countdown::kCopiedExpiry:
      if (entering) w[kExpiryWord] = RequestAt(w[kIndexWord])->expiresAt;
      *left = Until(w[kExpiryWord], now);
      return true;
    case Countdown::kMessageExpiry: {
      if (w[kIndexWord] < 0) return false;
      const ClanInboxMessage* m = RequestAt(w[kIndexWord]);
      *left = m ? Until(m->expiresAt, now) : 0;
      return true;
    }
    case Countdown::kKickCooldown: {
      const auto roles = ClanRoleRows();
      const int32_t role = tvUserClan.ownRole;
      const int32_t cooldown = role > 0 && role < static_cast<int32_t>(roles.size()) ? roles[role].kickCooldownSecs : 0;
      *left = Until(static_cast<double>(tvClientData.kickAt) + cooldown, now);
      return true;
    }
    case Countdown::kCustomMessage:
      *left = Until(static_cast<double>(tvClientData.CusMSent) + tvSetting(53), now);
      return true;
    case Countdown::kNudge: {
      if (w[kMemberIndexWord] < 0) return false;
      const OwnClanMemberRow* m = MemberAt(w[kMemberIndexWord]);
      *left = m ? Until(static_cast<double>(tvSetting(69)) + m->tna, now) : 0;
      return true;
    }
    case Countdown::kChatBan: {
      if (w[kBanModeWord] != 2) return false;
      const ClanReplyState* r = ClanReplies();
      *left = r ? Until(static_cast<double>(r->chatSuspendedUntil), now) : 0;
      return true;
    }
    case Countdown::kNone: break;
  }
  return false;
}

// The body is a game text used as a format: through the checked formatter only.
void RenderCountdown(const ClanBoxRow& row, int32_t left) {
  char text[1024];
  tvStr_Format(text, tvGameText(row.body), FormatDurationText(std::max(left, 0), 3));
  stateblock::SetTextIfText(kBody, text);
}

void Body(const ClanBoxRow& row, int32_t* w) {
  char text[1024];
  switch (row.form) {
    case BodyForm::kText: stateblock::SetTextIfText(kBody, tvGameText(row.body)); break;
    case BodyForm::kSetting50:
      tvStr_Format(text, tvGameText(row.body), tvMath_Truncate(tvSetting(50)));
      stateblock::SetTextIfText(kBody, text);
      break;
    case BodyForm::kHeldName:
      tvStr_Format(text, tvGameText(row.body), tvStr_Text(Dyn(w, kHeldNameWord)));
      stateblock::SetTextIfText(kBody, text);
      break;
    case BodyForm::kCountdown: break;  // rendered with its time
  }
}

void CountdownClosed(const ClanBoxRow& row, int32_t* w) {
  Close();
  w[kClosedWord] = 1;
  if (row.countdown != Countdown::kInviteCooldown) return;
  w[kIndexWord] = -1;
  stateblock::SetWord(kProfilePopupId, kProfileRefreshWord, stateblock::Word(kProfilePopupId, 2) == kPhaseUpdate ? 1 : 0);
}

// 2081's enter: a ban (mode 1) or a suspension counting down (mode 2); with neither the
// box closes at once and keeps what it showed before.
void ChatBanEnter(const ClanBoxRow& row, int32_t* w) {
  tvObj_Show(kRoot, 1.0f);
  tvObj_Show(kOneRow, 1.0f);
  tvObj_Show(kSpare, 0.0f);
  tvObj_Show(kLeftRow, 0.0f);
  tvObj_Show(kRightRow, 0.0f);
  const ClanReplyState* r = ClanReplies();
  const int32_t mode = r && r->chatBanned != 0 ? 1 : r && r->chatSuspendedUntil >= 1 ? 2 : 0;
  if (mode == 0) {
    Close();
    w[kClosedWord] = 1;
    return;
  }
  w[kBanModeWord] = mode;
  if (mode == 1) {
    stateblock::SetTextIfText(kTitle, tvGameText(2591));
    stateblock::SetTextIfText(kBody, tvGameText(2592));
  } else {
    const int32_t now = GetServerTime();
    stateblock::SetTextIfText(kTitle, tvGameText(row.title));
    w[row.lastWord] = now;
    RenderCountdown(row, Until(static_cast<double>(r->chatSuspendedUntil), now));
  }
  SetHeight(kBody, row.bodyHeight);
  SetHeight(kInnerPanel, row.innerHeight);
  stateblock::SetTextIfText(kOneLabel, tvGameText(row.label));
  SetY(kTitleHolder, row.titleY);
  SetY(kOneRow, row.rowY);
  tvObj_Show(kStrip, 1.0f);
  tvPlace_SetY(kStrip, 160.0f);
  stateblock::SetTextIfText(kStripText, tvGameText(kBanStripText));
  SetHeight(kFrame, row.frameHeight);
}

void Enter(const ClanBoxRow& row, int32_t* w) {
  w[kClosedWord] = 0;
  if (row.countdown == Countdown::kChatBan) {
    ChatBanEnter(row, w);
    return;
  }
  tvObj_Show(kRoot, 1.0f);
  if (row.rows) {
    tvObj_Show(kOneRow, 1.0f);
    tvObj_Show(kLeftRow, 0.0f);
    tvObj_Show(kRightRow, 0.0f);
  }
  tvObj_Show(kSpare, row.spareText ? 1.0f : 0.0f);
  if (row.spareText) stateblock::SetTextIfText(kSpareText, tvGameText(row.spareText));
  SetY(kSpare, row.spareY);
  stateblock::SetTextIfText(kTitle, tvGameText(row.title));
  Body(row, w);
  stateblock::SetTextIfText(kOneLabel, tvGameText(row.label));
  SetY(kTitleHolder, row.titleY);
  SetY(kOneRow, row.rowY);
  SetHeight(kBody, row.bodyHeight);
  SetHeight(kInnerPanel, row.innerHeight);
  SetHeight(kFrame, row.frameHeight);
  if (row.resetsButtons) stateblock::SetWord(kRoot, kBtnChanged, 1);
  if (row.countdown == Countdown::kNone) return;
  const int32_t now = GetServerTime();
  int32_t left = 0;
  Remaining(row, w, now, true, &left);
  w[row.lastWord] = now;
  RenderCountdown(row, left);
}

void Update(const ClanBoxRow& row, int32_t* w) {
  if (row.oneLowering) {
    if (Clicked(kClose) || Clicked(kOneButton)) {
      Close();
      w[kClosedWord] = 1;
    } else if (row.countdown == Countdown::kChatBan && Clicked(kHelp)) {
      OpenSupportFaq(1071, "Clans", 1);
    }
  } else {
    if (Clicked(kClose)) Close();
  }
  // Separately: close and OK in one pass lower the layer twice.
  if (!row.oneLowering && Clicked(kOneButton)) {
    if (row.ok == OkAction::kStore) {
      using namespace matchoptions;
      stateblock::SetWord(kShopScreen, kShopJump, 1);  // the gem packs
      stateblock::SetWord(kShopScreen, kShopTrigger, row.storeTrigger);
      stateblock::RequestScreen(kShopScreen);
      stateblock::RequestPopup(0);
    } else {
      Close();
    }
  }
  if (row.countdown == Countdown::kNone || w[kClosedWord]) return;
  const int32_t now = GetServerTime();
  int32_t left = 0;
  if (now == w[row.lastWord] || !Remaining(row, w, now, false, &left)) return;
  w[row.lastWord] = now;
  RenderCountdown(row, left);
  if (left > 0) return;
  CountdownClosed(row, w);
  // The suspension ran out: the clan profile brings the ban values again, once.
  if (row.countdown == Countdown::kChatBan) RequestClanProfile(tvStr_Text(&tvUserClan.clanId));
}

void RunClanBox(int32_t id, const void* params) {
  tvHandler_Enter(id);
  const auto& row = *static_cast<const ClanBoxRow*>(params);
  int32_t* w = tvHandler_StateAtLeast(id, kBoxWords);
  bool runChildren = HandlerPhase != kPhaseCreate;
  if (w && HandlerPhase == kPhaseEnter) {
    if (SubjectOnEnter(row, w)) {
      Enter(row, w);
    } else {
      // Nothing to count down from: gone before the frame changes.
      Close();
      w[kClosedWord] = 1;
      runChildren = row.countdown == Countdown::kNudge;
    }
  }
  if (w && HandlerPhase == kPhaseUpdate) Update(row, w);
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kRoot, 0.0f);
    SetHeight(kInnerPanel, row.innerExitHeight);
    if (row.countdown == Countdown::kChatBan) {
      tvObj_Show(kStrip, 0.0f);
      tvPlace_SetHeight(kBody, 260.0f);
      tvPlace_SetY(kStrip, 60.0f);
    }
    if (row.chatOnExit) CloseClanChatIfNotAllowed();
  }
  if (runChildren) tvState_RunChildren(id);
  tvHandler_Leave();
}

// The right button: the invitation goes out and the inbox follows its reply.
void SendInvite(int32_t* w) {
  const char* invitee = tvStr_Text(Dyn(w, kInviteUserWord));
  // An id too long for the call data would go out as an empty body: nothing is sent and
  // nothing is marked as sent.
  if (!SetCallData("\"InvitedUserId\":\"%s\",\"TriggerTypeCode\":%i", tvBackend_JsonEscaped(invitee).c_str(),
                   w[kInviteTriggerWord])) {
    Close();
    return;
  }
  const int32_t call = SendServiceCall("Clan", "SendInvite", 1, 1);
  ClanInboxState* inbox = ClanInbox();
  if (inbox && call > 0) inbox->callId = call;
  Close();
  const ClanMessageContext* ctx = ClanMessages();
  SetClanMessageOtherParty(invitee, tvStr_Text(Dyn(w, kInviteNameWord)), ctx ? ctx->outcome : 0);
  if (inbox) inbox->announceInvite = 1;
  if (int32_t* unban = tvHandler_StateAtLeast(kUnbanBox, kBoxWords)) tvStr_Assign(Dyn(unban, 10), invitee);
}

// The invitation into the player's clan (2054): two buttons; the right one sends it.
void RunClanInviteConfirm(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(id, kBoxWords);
  if (w && HandlerPhase == kPhaseEnter) {
    char text[1024];
    tvObj_Show(kRoot, 1.0f);
    tvObj_Show(kSpare, 0.0f);
    tvObj_Show(kOneRow, 0.0f);
    tvObj_Show(kLeftRow, 1.0f);
    tvObj_Show(kRightRow, 1.0f);
    tvPlace_SetY(kLeftRow, 240.0f);
    tvPlace_SetY(kRightRow, 240.0f);
    stateblock::SetTextIfText(kTitle, tvGameText(1911));
    tvStr_Format(text, tvGameText(2362), tvStr_Text(Dyn(w, kInviteNameWord)));
    stateblock::SetTextIfText(kBody, text);
    stateblock::SetTextIfText(kLeftLabel, tvGameText(1881));
    stateblock::SetTextIfText(kRightLabel, tvGameText(1880));
    tvPlace_SetY(kTitleHolder, -13.0f);
    tvPlace_SetHeight(kFrame, 550.0f);
    OpenClanChatIfAllowed();
  }
  if (w && HandlerPhase == kPhaseUpdate) {
    if (Clicked(kClose) || Clicked(kLeftButton)) {
      Close();
    } else if (Clicked(kRightButton)) {
      SendInvite(w);
    }
  }
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kRoot, 0.0f);
    CloseClanChatIfNotAllowed();
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}

// ---- The member-action boxes ----

constexpr int32_t kClanScreenActivityTimerWord = 21;  // of 1679: seconds toward its next status poll
constexpr int32_t kBelowPrototype = 179, kReachedPrototype = 178;
constexpr int32_t kStripTextId = 2341, kKickTwoLabel = 2702, kLeftText = 1881, kRightText = 1880;
constexpr int32_t kUnbanInfoTitle = 2705, kUnbanInfoBody = 2706;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr float kHoldTimer = -99999.0f;

const ClanRoleRow* RoleRow(int32_t role) {
  const auto roles = ClanRoleRows();
  return role > 0 && role < static_cast<int32_t>(roles.size()) ? &roles[role] : nullptr;
}
// The name of a role; an id outside ClanRoles names none.
const char* RoleName(int32_t role) {
  const ClanRoleRow* r = RoleRow(role);
  return r ? tvGameText(r->textId) : "";
}
// The own role's "KickBan"; a table value other than 0 or 1 counts as allowed only when 1.
bool OwnKickBan() {
  const ClanRoleRow* r = RoleRow(tvUserClan.ownRole);
  return r && r->kickBan == 1;
}
bool MemberViewRunning() { return stateblock::Word(clanscreens::kMemberView, 2) != 0; }
int32_t MemberViewIndex() { return stateblock::Word(clanscreens::kMemberView, memberview::kMemberIndexWord); }

// A title or body: the game text is the format, the names its arguments.
void ActionText(int32_t object, int32_t textId, TextArg arg, const int32_t* w) {
  const char* name = tvStr_Text(Dyn(const_cast<int32_t*>(w), kActionNameWord));
  const int32_t role = w[kActionRoleWord];
  const char* format = tvGameText(textId);
  char text[1024];
  switch (arg) {
    case TextArg::kNone: stateblock::SetTextIfText(object, format); return;
    case TextArg::kName: tvStr_Format(text, format, name); break;
    case TextArg::kNameRoleAbove: tvStr_Format(text, format, name, RoleName(role - 1)); break;
    case TextArg::kNameRoleBelow: tvStr_Format(text, format, name, RoleName(role + 1)); break;
    case TextArg::kRoleBelow: tvStr_Format(text, format, RoleName(role + 1)); break;
    case TextArg::kClanName: tvStr_Format(text, format, tvStr_Text(&tvUserClan.name)); break;
  }
  stateblock::SetTextIfText(object, text);
}

// The progress bar of the tall boxes: have against the points of member detail index.
void ShowProgress(int32_t index, int32_t have) {
  const OwnClanMemberRow* m = MemberAt(index);
  if (!m) return;
  const int32_t points = m->member.points;
  char text[64];
  tvStr_Format(text, "%i/%i", have, points);
  stateblock::SetTextIfText(kBarText, text);
  stateblock::SetTextColourIfText(kBarText, kOpaqueWhite);
  const float fill = points < 1 ? 0.0f
                                : std::clamp(static_cast<float>(static_cast<double>(have) / points), 0.0f, 1.0f);
  if (int32_t* bar = tvHandler_StateAtLeast(kBar, 1)) stateblock::SetF(bar, 0, fill);
  tvObj_CopyImageColours(kBarFill, have < points ? kBelowPrototype : kReachedPrototype);
}
// The leave boxes' member: the member view's while it runs, else the user's own.
int32_t LeaveProgressIndex() {
  if (MemberViewRunning()) return MemberViewIndex();
  const ClanModelState* m = ClanModel();
  return m ? m->ownPosition : -1;
}

void TallFrame(const ClanBoxRow& row, const int32_t* w) {
  tvObj_Show(kRoot, 1.0f);
  tvObj_Show(kSpare, 0.0f);
  tvObj_Show(kLeftRow, 0.0f);
  ActionText(kTitle, row.title, row.titleArg, w);
  ActionText(kBody, row.body, row.bodyArg, w);
  tvPlace_SetHeight(kBody, 160.0f);
  tvPlace_SetHeight(kInnerPanel, 420.0f);
  tvPlace_SetY(kTitleHolder, -73.0f);
  tvObj_Show(kStrip, 1.0f);
  tvPlace_SetY(kStrip, 160.0f);
  stateblock::SetTextIfText(kStripText, tvGameText(kStripTextId));
  tvObj_Show(kBar, 1.0f);
  tvPlace_SetHeight(kFrame, 650.0f);
}

void ActionEnter(const ClanBoxRow& row, int32_t* w) {
  switch (row.layout) {
    case Layout::kTwoButtons:
      tvObj_Show(kRoot, 1.0f);
      tvObj_Show(kLeftRow, 1.0f);
      tvObj_Show(kRightRow, 1.0f);
      tvObj_Show(kSpare, 0.0f);
      tvObj_Show(kOneRow, 0.0f);
      ActionText(kTitle, row.title, row.titleArg, w);
      ActionText(kBody, row.body, row.bodyArg, w);
      stateblock::SetTextIfText(kLeftLabel, tvGameText(kLeftText));
      stateblock::SetTextIfText(kRightLabel, tvGameText(kRightText));
      tvPlace_SetY(kTitleHolder, -13.0f);
      tvPlace_SetY(kLeftRow, 240.0f);
      tvPlace_SetY(kRightRow, 240.0f);
      tvPlace_SetHeight(kFrame, 550.0f);
      break;
    case Layout::kKick: {
      TallFrame(row, w);
      const float two = OwnKickBan() ? 1.0f : 0.0f;
      tvObj_Show(kOneRow, 1.0f - two);
      tvObj_Show(kThirdRow, two);
      tvObj_Show(kRightRow, two);
      stateblock::SetTextIfText(kOneLabel, tvGameText(row.label));
      stateblock::SetTextIfText(kThirdLabel, tvGameText(row.label));
      stateblock::SetTextIfText(kRightLabel, tvGameText(kKickTwoLabel));
      for (int32_t r : {kOneRow, kThirdRow, kRightRow}) tvPlace_SetY(r, 340.0f);
      break;
    }
    case Layout::kLeave:
    case Layout::kSwitch:
      // A switch cut short (its box replaced by a refusal) does not resume on the next opening.
      if (row.layout == Layout::kSwitch) w[kSwitchStepWord] = 0;
      TallFrame(row, w);
      tvObj_Show(kOneRow, 1.0f);
      tvObj_Show(kRightRow, 0.0f);
      stateblock::SetTextIfText(kOneLabel, tvGameText(row.label));
      tvPlace_SetY(kOneRow, 340.0f);
      if (row.layout == Layout::kSwitch) {
        tvPlace_SetY(kTitleHolder, -13.0f);
        tvPlace_SetY(kBody, -80.0f);
        tvPlace_SetHeight(kBody, 140.0f);
        tvPlace_SetWidth(kOneButton, 326.0f);
      }
      break;
    case Layout::kUnban: {
      // Without a user to unban (an approve that failed) the box only informs.
      const bool unban = OwnKickBan() && tvStr_Text(Dyn(w, kActionUserWord))[0] != '\0';
      tvObj_Show(kRoot, 1.0f);
      tvObj_Show(kOneRow, 1.0f);
      tvObj_Show(kLeftRow, 0.0f);
      tvObj_Show(kRightRow, 0.0f);
      tvObj_Show(kSpare, 0.0f);
      stateblock::SetTextIfText(kTitle, tvGameText(unban ? row.title : kUnbanInfoTitle));
      stateblock::SetTextIfText(kBody, tvGameText(unban ? row.body : kUnbanInfoBody));
      stateblock::SetTextIfText(kOneLabel, tvGameText(unban ? row.label : kOk));
      tvPlace_SetHeight(kFrame, 550.0f);
      OpenClanChatIfAllowed();
      break;
    }
    case Layout::kNotice: break;
  }
}

void ActionExit(const ClanBoxRow& row) {
  tvObj_Show(kRoot, 0.0f);
  if (row.layout == Layout::kTwoButtons) return;
  if (row.layout == Layout::kUnban) {
    CloseClanChatIfNotAllowed();
    return;
  }
  tvObj_Show(kStrip, 0.0f);
  tvObj_Show(kBar, 0.0f);
  if (row.layout == Layout::kKick) tvObj_Show(kThirdRow, 0.0f);
  tvPlace_SetHeight(kBody, 260.0f);
  tvPlace_SetHeight(kInnerPanel, 320.0f);
  tvPlace_SetY(kStrip, 60.0f);
  if (row.layout != Layout::kSwitch) return;
  tvPlace_SetY(kBody, 0.0f);
  tvPlace_SetWidth(kOneButton, 286.0f);
  // The next box finds its buttons free.
  stateblock::SetWord(kClose, kBtnDisabled, 0);
  stateblock::SetWord(kOneButton, kBtnDisabled, 0);
  float timer = 0.0f;
  if (const int32_t* screen = tvHandler_StateAtLeast(clanscreens::kClanScreen, kClanScreenActivityTimerWord + 1))
    timer = stateblock::F(screen, kClanScreenActivityTimerWord);
  if (timer < 0.0f) stateblock::SetWord(clanscreens::kClanScreen, kClanScreenActivityTimerWord, 0);
}

// The call of a row with its one member, the box's user id escaped; 0 when nothing went
// out (an id too long for the call data sends no empty body).
int32_t SendRowCall(const char* method, const char* dataKey, const int32_t* w) {
  if (dataKey) {
    const std::string id = tvBackend_JsonEscaped(tvStr_Text(Dyn(const_cast<int32_t*>(w), kActionUserWord)));
    if (!SetCallData("\"%s\":\"%s\"", dataKey, id.c_str())) return 0;
  }
  return SendServiceCall("Clan", method, dataKey ? 1 : 0, 1);
}

// A confirmed member action: sent, handed to the member model, the box closed (the kick
// also closes the member view below it), the message's other party named.
void ConfirmMemberAction(const ClanBoxRow& row, int32_t* w, const char* method, int32_t panels) {
  const int32_t call = SendRowCall(method, row.dataKey, w);
  const bool leave = row.layout == Layout::kLeave;
  const ClanModelRequest request{call, kClanRequestMemberAction, leave ? 0 : 1, row.action, MemberViewIndex(), 0};
  if (call > 0 && QueueClanModelRequest(request) && leave) ClanModel()->leaveFlag = 1;
  LowerScreenTransitionCounts(kPopupContainerStateId, panels);
  if (call <= 0 || leave) return;
  // The kick names its member too, so that its message does not name the last party.
  const int32_t role = row.roleSet ? row.roleSet : row.roleShift ? w[kActionRoleWord] + row.roleShift : 0;
  SetClanMessageOtherParty(tvStr_Text(Dyn(w, kActionUserWord)), tvStr_Text(Dyn(w, kActionNameWord)), role);
}

bool SwitchBusy(const int32_t* w) {
  const ClanReplyState* replies = ClanReplies();
  return (replies && replies->callId != 0) || w[kSwitchStepWord] != 0;
}

// The switch from one clan to another, a step a pass once the server took the leave:
// the farewell posted, then (once it went or cannot go) the old clan forgotten and the
// join sent, then the new clan taken on with its welcome.
void SwitchStep(int32_t* w) {
  ClanReplyState* replies = ClanReplies();
  const bool pending = replies && replies->callId != 0;
  switch (w[kSwitchStepWord]) {
    case 1:
      w[kSwitchStepWord] = 2;
      w[kSwitchResultWord] = PostClanMessage("", 4);
      break;
    case 2: {
      if (w[kSwitchResultWord] == 0 && QueuedClanMessageCount() > 0 && GetChatClientState() != 0) break;
      if (pending) break;  // the join needs the clan call slot
      // Messages that could not go out belong to the clan being left: the next chat is the
      // new clan's.
      if (ClanMessageContext* ctx = ClanMessages(); ctx && QueuedClanMessageCount() > 0) {
        tvLog_Printf("clan: %d messages of the clan left dropped", QueuedClanMessageCount());
        for (int32_t i = 0; i < QueuedClanMessageCount(); ++i) tvStr_Free(&ctx->queue[i]);
        ctx->queued = 0;
      }
      if (ClanChatState* chat = ClanChat()) chat->suspended = 1;
      ResetUserClanInfo(0);
      CloseClanChatIfNotAllowed();
      const std::string clan = tvBackend_JsonEscaped(tvStr_Text(Dyn(w, kJoinClanWord)));
      const int32_t call = SetCallData("\"ClanId\":\"%s\"", clan.c_str()) ? SendServiceCall("Clan", "Join", 1, 1) : 0;
      // Nothing could go out: the player stays outside a clan and the box is free again.
      w[kSwitchStepWord] = call > 0 && StartClanAction(call, kClanJoin) ? 3 : 0;
      break;
    }
    case 3: {
      if (pending || GetChatClientState() != 0) {
        CloseClanChatIfNotAllowed();
        break;
      }
      w[kSwitchStepWord] = 0;
      // A refused join leaves the player outside a clan: nothing to take on.
      if (!tvUserClan.inClan) break;
      // The joined clan as the join and profile replies left it, through the adoption
      // that a created clan takes.
      UserClanInfo& c = tvUserClan;
      ClanCreateForm& f = tvClanScreens.form;
      tvStr_Assign(&f.name, tvStr_Text(&c.name));
      tvStr_Assign(&f.description, tvStr_Text(&c.description));
      f.bg = c.bg;
      f.fg = c.fg;
      f.fgc = c.fgc;
      f.bgc = c.bgc;
      f.st = c.st;
      f.joinType = c.joinType;
      f.minimumRequiredPlayerLevel = c.minimumRequiredPlayerLevel;
      f.region = c.region;
      f.location = c.location;
      const int32_t members = c.memberCount, points = c.clanPoints, role = c.ownRole;
      AdoptCreatedClan();
      c.memberCount = members;
      c.clanPoints = points;
      if (role >= 1) SetOwnClanRole(role, Startup_UserId());
      if (ClanChatState* chat = ClanChat()) chat->announce = 1;
      break;
    }
    default: break;
  }
}

void ActionUpdate(const ClanBoxRow& row, int32_t* w) {
  switch (row.layout) {
    case Layout::kTwoButtons: {
      const bool close = Clicked(kClose), left = Clicked(kLeftButton);
      if (close) Close();
      if (left) Close();
      if (!close && !left && Clicked(kRightButton)) ConfirmMemberAction(row, w, row.method, 1);
      break;
    }
    case Layout::kKick:
      if (Clicked(kClose)) {
        Close();
      } else if (Clicked(kThirdButton) || Clicked(kOneButton)) {
        ConfirmMemberAction(row, w, row.method, 2);
      } else if (Clicked(kRightButton)) {
        ConfirmMemberAction(row, w, "KickAndBan", 2);
      } else if (Clicked(kHelp)) {
        OpenSupportFaq(1071, "Clans", 1);
      }
      ShowProgress(MemberViewIndex(), tvUser.retainedClanPoints);
      break;
    case Layout::kLeave:
      if (Clicked(kClose)) {
        Close();
      } else if (Clicked(kOneButton)) {
        ConfirmMemberAction(row, w, row.method, 1);
      } else if (Clicked(kHelp)) {
        OpenSupportFaq(1071, "Clans", 1);
      }
      ShowProgress(LeaveProgressIndex(), tvUser.retainedClanPoints);
      break;
    case Layout::kSwitch: {
      // Taps wait while the leave or join is out, and while the switch runs.
      const bool busy = SwitchBusy(w);
      stateblock::SetWord(kClose, kBtnDisabled, busy ? 1 : 0);
      stateblock::SetWord(kOneButton, kBtnDisabled, busy ? 1 : 0);
      if (!busy && Clicked(kClose)) {
        Close();
      } else if (!busy && Clicked(kOneButton)) {
        SendClanChatAnalytics(1, 0);
        const int32_t call = SendRowCall(row.method, row.dataKey, w);
        // The clan screen asks no activity statuses while the switch runs.
        if (call > 0 && StartClanAction(call, kClanLeave))
          stateblock::SetWord(clanscreens::kClanScreen, kClanScreenActivityTimerWord,
                              std::bit_cast<int32_t>(kHoldTimer));
      }
      SwitchStep(w);
      if (Clicked(kHelp)) OpenSupportFaq(1071, "Clans", 1);
      const ClanReplyState* replies = ClanReplies();
      ShowProgress(LeaveProgressIndex(), replies ? replies->retainedPointsOnExit : 0);
      break;
    }
    case Layout::kUnban:
      if (Clicked(kClose)) {
        Close();
      } else if (Clicked(kOneButton)) {
        Close();
        const char* user = tvStr_Text(Dyn(w, kActionUserWord));
        if (OwnKickBan() && user[0] != '\0') {
          const std::string id = tvBackend_JsonEscaped(user);
          const bool filled = SetCallData("\"ToUnbanUserId\":\"%s\"", id.c_str());
          const int32_t call = filled ? SendServiceCall("Clan", "Unban", 1, 0) : 0;
          if (call > 0 && StartClanAction(call, kClanUnban)) tvClanScreens.unbanRequested = 1;
        }
      }
      break;
    case Layout::kNotice: break;
  }
}

void RunMemberActionBox(int32_t id, const void* params) {
  tvHandler_Enter(id);
  const auto& row = *static_cast<const ClanBoxRow*>(params);
  int32_t* w = tvHandler_StateAtLeast(id, kBoxWords);
  if (w && HandlerPhase == kPhaseEnter) ActionEnter(row, w);
  if (w && HandlerPhase == kPhaseUpdate) ActionUpdate(row, w);
  // The unban box's children run before its exit; the others' after.
  const bool childrenFirst = row.layout == Layout::kUnban;
  if (childrenFirst && HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  if (HandlerPhase == kPhaseExit) ActionExit(row);
  if (!childrenFirst && HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}

// The panels that open the box: the same row under three ids, both scale and dim its body.
constexpr PanelRow BoxPanel(int32_t id) {
  return {id, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kPanelBody}, 0, 0, 0,
          PanelDim::kFirstChild, kPanelBody, {{kRoot, kButtonBlockWord, kPanelHiddenCovered}}, kPanelShown, 0,
          nullptr, kPanelWords};
}
constexpr PanelRow kPanels[] = {BoxPanel(clanscreens::kBoxPanel), BoxPanel(clanscreens::kBoxPanel2053),
                                BoxPanel(clanscreens::kBoxPanel2090)};
}  // namespace

void OpenMemberActionBox(int32_t box, const char* userId, const char* name, int32_t role) {
  int32_t* w = tvHandler_StateAtLeast(box, kBoxWords);
  if (!w) return;
  tvStr_Assign(Dyn(w, kActionUserWord), userId ? userId : "");
  tvStr_Assign(Dyn(w, kActionNameWord), name ? name : "");
  w[kActionRoleWord] = role;
  stateblock::RequestPopup(box);
}

}  // namespace clanboxes


void ClanBoxes_Decls(std::vector<HandlerDecl>& out) {
  using namespace clanboxes;
  for (const ClanBoxRow& row : kRows)
    out.push_back({row.id, row.layout == Layout::kNotice ? RunClanBox : RunMemberActionBox, &row, kBoxWords * 4});
  out.push_back({kBar, nullptr, nullptr, 4});  // word 0: the fill, 0 to 1
  out.push_back({clanscreens::kInviteConfirm, RunClanInviteConfirm, nullptr, kBoxWords * 4});
  if (!tvPanel_BuildDecls("clan boxes", kPanels, out)) tvLog_Printf("clan: box panels refused");
}
