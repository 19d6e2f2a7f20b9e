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
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "screens/account/account.h"
#include "screens/clan/clanscreens.h"

#include <cmath>
#include <iterator>

namespace clanboxes {
namespace {
using stateblock::Clicked;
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
    case Countdown::kNone: break;
  }
  return false;
}

// The body is a game text used as a format: through the checked formatter only.
void RenderCountdown(const ClanBoxRow& row, int32_t left) {
  char text[1024];
  tvStr_Format(text, tvGameText(row.body), FormatDurationText(left, 3));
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

void Enter(const ClanBoxRow& row, int32_t* w) {
  w[kClosedWord] = 0;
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
  if (Clicked(kClose)) Close();
  // Separately: close and OK in one pass lower the layer twice.
  if (Clicked(kOneButton)) {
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
  if (left <= 0) CountdownClosed(row, w);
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

// Least forms of states not built yet: each records that it was entered.
void RecordEntry(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(id, kLeastFormWords);
  if (w && HandlerPhase == kPhaseEnter) ++w[kEntryCountWord];
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}
// The member view, the switch-clan and leave boxes; the clan screen (its words 16-18 and
// 24 are written by the chat and the clan screens) and the chat screen (words 10-12, 23).
constexpr int32_t kMemberView = 2026, kSwitchClanBox = 2060, kLeaveBox = 2074, kLeaderLeavesBox = 2076;
constexpr int32_t kLeastForms[] = {kMemberView, kSwitchClanBox, kLeaveBox, kLeaderLeavesBox, clanscreens::kClanScreen,
                                   clanscreens::kClanChatScreen};

// The two panels that open the box: the same row under two ids, both scale and dim its body.
constexpr PanelRow BoxPanel(int32_t id) {
  return {id, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kPanelBody}, 0, 0, 0,
          PanelDim::kFirstChild, kPanelBody, {{kRoot, kButtonBlockWord, kPanelHiddenCovered}}, kPanelShown, 0,
          nullptr, kPanelWords};
}
constexpr PanelRow kPanels[] = {BoxPanel(clanscreens::kBoxPanel), BoxPanel(clanscreens::kBoxPanel2053)};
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

// Least forms until the member screens land.
void OpenClanMemberView(int32_t memberIndex, int32_t position) {
  stateblock::SetWord(clanscreens::kMemberView, 10, memberIndex);
  stateblock::SetWord(clanscreens::kMemberView, 11, position);
  stateblock::RequestPopup(clanscreens::kMemberView);
}

void ClanBoxes_Decls(std::vector<HandlerDecl>& out) {
  using namespace clanboxes;
  for (const ClanBoxRow& row : kRows) out.push_back({row.id, RunClanBox, &row, kBoxWords * 4});
  out.push_back({clanscreens::kInviteConfirm, RunClanInviteConfirm, nullptr, kBoxWords * 4});
  for (int32_t id : kLeastForms) out.push_back({id, RecordEntry, nullptr, kLeastFormWords * 4});
  if (!tvPanel_BuildDecls("clan boxes", kPanels, out)) tvLog_Printf("clan: box panels refused");
}
