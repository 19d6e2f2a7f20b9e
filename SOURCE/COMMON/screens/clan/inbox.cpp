// The clan inbox pop-up (2034), its message list (2037), the custom message editor (2036)
// and their panels (2033, 2035).
#include "screens/clan/inbox.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "engine/utf8.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/text.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/homecalls.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"
#include "render/pick.h"
#include "render/profilepic.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/editors.h"
#include "screens/clan/entrance.h"
#include "screens/clan/profile.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace claninbox {
namespace {
namespace sb = stateblock;
namespace cs = clanscreens;

constexpr int32_t kConsentPopup = 1977, kConsentModeWord = 10, kConsentForMessage = 3;
constexpr int32_t kChatBanBox = kClanChatBanBox, kCooldownBox = 2079, kNoPermissionBox = 2080;
constexpr int32_t kNotLeagueBox = 2062, kSwitchClanBox = 2060, kFullClanBox = 2064, kInviteCoolingBox = 2065;
constexpr int32_t kWelcomeReveal = 2110, kConsentTicks = 1976, kPlayerProfilePanel = 1756;
constexpr int32_t kAnalyticsInboxAnswer = 291, kReportTrigger = 60, kProfileContext = 18;
constexpr int32_t kMessageSetting = 53, kLongestSetting = 63, kLargestClanSetting = 49;
constexpr int32_t kServerRole = 99;
constexpr uint32_t kPlaceholderColour = 0xB40F2D3Bu, kTypedColour = 0xFF0F2D3Bu;
constexpr float kBubbleSeconds = 0.25f;

int32_t Setting(int32_t id) { return tvSettingInt(id); }
// Overlays a string on the record's words. The reported ids stand two words apart, so an index
// into them has to be doubled.
DynString* Dyn(int32_t* w, int32_t word) { return reinterpret_cast<DynString*>(w + word); }
const DynString* Dyn(const int32_t* w, int32_t word) { return reinterpret_cast<const DynString*>(w + word); }
int32_t* InboxBlock() { return tvHandler_StateAtLeast(cs::kInbox, kInboxWords); }
int32_t* ListBlock() { return tvHandler_StateAtLeast(cs::kInboxList, kListWords); }
int32_t* EditorBlock() { return tvHandler_StateAtLeast(cs::kCustomMessage, kEditorWords); }
// One clan action runs at a time, and a call id other than 0 marks it as unanswered. Accept,
// reject and dismiss do nothing until it clears.
bool ActionPending() {
  const ClanReplyState* st = ClanReplies();
  return st && st->callId != 0;
}
bool InClan() { return tvUserClan.inClan != 0; }
// Null for role 0 and for ids beyond the table. Callers treat that as a role without rights or
// without a name.
const ClanRoleRow* Role(int32_t id) {
  const auto rows = ClanRoleRows();
  return id >= 1 && id < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(id)] : nullptr;
}
const ClanMessageTypeRow* MessageType(int32_t kind) {
  const auto rows = ClanMessageTypeRows();
  // A row the file did not fill stays all zero: that kind is not one of the table's.
  if (kind < 1 || kind >= static_cast<int32_t>(rows.size())) return nullptr;
  const ClanMessageTypeRow& r = rows[static_cast<size_t>(kind)];
  return r.textIdTitle != 0 || r.textIdBody != 0 ? &r : nullptr;
}
// The stored count is clamped to what the list can hold. The span starts at the list's first
// element, so an index into it is also the message index that NoticeIndex hands to the actions.
std::span<const ClanInboxMessage> Notices() {
  const ClanInboxState* st = ClanInbox();
  const ClanInboxMessage* rows = ClanInboxNotices();
  if (!st || !rows) return {};
  const int32_t n = std::clamp(st->noticeCount, 0, ListCapacity<ClanInboxMessage>(st->notices));
  return {rows, static_cast<size_t>(n)};
}
void SetAlignH(int32_t object, uint8_t h) {
  if (GuiObject* o = tvGui_Object(object); o && o->type == kObjText) tvGui_Bytes(o)[appearfield::kTextAlignH] = h;
}
void ButtonWord(int32_t button, int32_t word, int32_t value) { sb::SetWord(button, word, value); }
// The player's current division: the league record with the highest interval; 1 without one.
int32_t CurrentDivision() {
  // Starting at -1 lets a record with interval 0 count. On a tie the first record stays, because
  // only a higher interval replaces it.
  int32_t best = -1, division = 1;
  for (int32_t i = 0; tvUser.leagues && i < tvUser.leagueCount; ++i)
    if (tvUser.leagues[i].interval > best) best = tvUser.leagues[i].interval, division = tvUser.leagues[i].divisionId;
  return division;
}

// ---- The inbox (2034) ----

void ShowInbox(int32_t* w) {
  w[kRefreshWord] = 0;
  tvObj_Show(kInboxRoot, 1.0f);
  sb::Text(kInboxTitle, 318);
  sb::Text(kComposeText, 2406);
  // The area's timer restarts with this request (RequestClanInbox).
  RequestClanInbox();
  tvObj_Show(kComposeButton, InClan() ? 1.0f : 0.0f);
  // The panel is 1350 high, or 1500 in a clan, where the compose button is shown as well.
  tvPlace_SetHeight(kInboxPanel, 1350.0f + 150.0f * (InClan() ? 1.0f : 0.0f));
  w[kJoinProgressWord] = 0;
}

// "clnIV" never lies ahead: the open inbox counts what arrives as read (the messages
// poller looks whether 2034 runs), and the time stored is the time it was opened.
void MarkViewed() {
  tvClientData.ClnIV = GetServerTime();
  SaveClientData();
  if (ClanInboxState* st = ClanInbox()) st->unreadCount = 0;
  UpdateClanUnreadBadge();
  tvObj_Show(kCountBubble, 0.0f);
}

struct Blocked {
  bool banned, cooling, noPermission;
  bool any() const { return banned || cooling || noPermission; }
};
// Works out each reason separately, because UpdateInbox opens a different box for each and needs
// more than a yes or no.
Blocked ComposeBlocked() {
  const int32_t now = GetServerTime();
  Blocked b{};
  b.banned = ClanChatBanHolds(now);
  // Added in 64 bits so that a large stored time cannot overflow. With a message sent at 1000 and
  // a setting of 60, composing is blocked up to 1059 and free again at 1060.
  b.cooling = static_cast<int64_t>(now) < static_cast<int64_t>(tvClientData.CusMSent) + Setting(kMessageSetting);
  const ClanRoleRow* role = Role(tvUserClan.ownRole);
  // A role that is not in the table may not write, just as one whose message right is 0.
  b.noPermission = !role || role->message == 0;
  return b;
}

void UpdateInbox(int32_t* w) {
  // The join word has three values: 0 for none, 1 for a join sent with the inbox's buttons
  // blocked, 2 for joined and closing. AcceptInvite sets 1. Once the action is answered,
  // membership decides: in a clan the pop-up closes and the welcome screen is requested, otherwise
  // the block is lifted and the inbox carries on.
  if (w[kJoinProgressWord] == 1) {
    if (!ActionPending()) {
      if (InClan()) {
        LowerScreenTransitionCounts(cs::kPopupHost, 1);
        tvState_RequestSwitch(0, kWelcomeReveal);
        w[kJoinProgressWord] = 2;
      } else {
        sb::AddWord(kInboxRoot, kButtonBlockWord, -1);
        w[kJoinProgressWord] = 0;
      }
    }
    // While a join is waiting, the close and compose buttons are not looked at.
    return;
  }
  // The disabled look only: a tap still opens the box that says why.
  const Blocked b = ComposeBlocked();
  ButtonWord(kComposeButton, kBtnBlocked, b.any() ? 1 : 0);
  if (sb::Clicked(kInboxClose)) {
    LowerScreenTransitionCounts(cs::kPopupHost, 1);
  } else if (sb::Clicked(kComposeButton)) {
    // The first reason that applies wins: the ban, then the cooldown, then the missing permission.
    // Without any of them, sCD decides between the editor and the consent pop-up.
    if (b.banned) sb::RequestPopup(kChatBanBox);
    else if (b.cooling) sb::RequestPopup(kCooldownBox);
    else if (b.noPermission) sb::RequestPopup(kNoPermissionBox);
    else if (tvClientData.sCD != 0) sb::RequestPopup(cs::kCustomMessage);
    else {
      // The mode is set before the pop-up is requested, so that the pop-up finds it when it opens.
      sb::SetWord(kConsentPopup, kConsentModeWord, kConsentForMessage);
      sb::RequestPopup(kConsentPopup);
    }
  }
}

// These states hang under the inbox while it is open and return to the pop-up holder on exit.
// Enter and exit walk the same list, so an addition here is handled on both sides.
constexpr int32_t kAttached[] = {kConsentTicks, cs::kProfilePanel, kPlayerProfilePanel, cs::kBoxPanel2053};

void RunClanInbox(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = InboxBlock();
  if (HandlerPhase == kPhaseCreate || !w) return;
  if (HandlerPhase == kPhaseEnter) {
    ShowInbox(w);
    MarkViewed();
    sb::Text(kBubbleText, 2535);
    for (int32_t s : kAttached) tvState_AttachToParent(s, id);
    SetAlignH(kMeasureText, 0);
  } else if (HandlerPhase == kPhaseUpdate) {
    if (w[kRefreshWord]) ShowInbox(w);
    UpdateInbox(w);
  }
  if (HandlerPhase == kPhaseExit) {
    // At 2 the block raised by AcceptInvite is still in force, since UpdateInbox lifts it only
    // when the join did not lead into a clan. Without this the root would stay blocked at the next
    // opening.
    if (w[kJoinProgressWord] == 2) sb::AddWord(kInboxRoot, kButtonBlockWord, -1);
    w[kJoinProgressWord] = 0;
    // The viewed time is stored a second time, which moves the mark from the opening to the
    // closing and covers messages that came in while the inbox was open.
    tvClientData.ClnIV = GetServerTime();
    SaveClientData();
    tvObj_Show(kInboxRoot, 0.0f);
    for (int32_t s : kAttached) tvState_AttachToParent(s, cs::kPopupHolder);
  }
  RunClanInboxList();
  if (HandlerPhase != kPhaseExit) tvState_RunChildren(id);
}

// ---- The custom message (2036) ----

std::span<char> Message(int32_t* w) { return {reinterpret_cast<char*>(w + kMessageWord), kMessageBytes}; }

void ShowCount(int32_t* w) {
  char text[32];
  tvStr_Format(std::span<char>(text), "%i/%i", w[kCountWord], w[kMaxWord]);
  tvObj_SetText(kCounter, text, 0);
}

void CloseEntry(int32_t* w) {
  w[kEditingWord] = 0;
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
}

// Starts the native entry on the text already in the record, so a second tap on the field goes on
// with the same message. The buffer's last byte is zeroed first, because the text is about to be
// read as a string.
void OpenEntry(int32_t* w) {
  std::span<char> text = Message(w);
  text.back() = 0;
  w[kEditingWord] = 1;
  // The keyboard may not be up yet in the first updates. EntryPass takes a hidden keyboard as the
  // end only after it has been seen once.
  w[kKeyboardSeenWord] = 0;
  ClearTextEntryChanged();
  sb::SetTextColourIfText(kFieldText, kTypedColour);
  std::memcpy(w + kSavedWord, text.data(), kMessageBytes);
  Plat_OpenTextEntry(text.data(), w[kMaxWord], kFieldText, 0, 0, 16.0f, 56, tvGameText(2325));
}

void EntryPass(int32_t* w) {
  std::span<char> text = Message(w);
  if (w[kEditingWord] == 0) {
    UpdateTextEntryCaret(kFieldText, 0, 0);
    // The pressed word counts as well as a click because the editor sets it on entering, which
    // opens the entry in the first update without a tap.
    if (sb::Word(kFieldButton, kBtnPressed) || sb::Clicked(kFieldButton)) OpenEntry(w);
    return;
  }
  UpdateTextEntryCaret(kFieldText, 0, 1);
  const bool done = Plat_ReadTextEntry(text.data(), text.size()) != 0;
  text.back() = 0;
  // The entry's own limit is in characters; the buffer's is in bytes: cut at a whole one.
  text[clannames::ClanTextCut(text.data(), std::max(w[kMaxWord], 0), text.size())] = 0;
  // Counts characters, not bytes: an é typed as two bytes of UTF-8 uses up one of the allowed
  // characters.
  w[kCountWord] = CharacterCount(text.data());
  w[kLeftWord] = w[kMaxWord] - w[kCountWord];
  tvObj_SetText(kFieldText, text.data(), 0);
  ShowCount(w);
  if (Plat_IsKeyboardVisible()) w[kKeyboardSeenWord] = 1;
  const bool hidden = w[kKeyboardSeenWord] != 0 && Plat_IsKeyboardHidden();
  // Editing ends in three ways: the entry reports that it is done, a keyboard once seen goes away,
  // or the user touches outside the editor. The text stays in the record in all three.
  if (done || hidden || IsTouchOffObject(kEditorRoot)) CloseEntry(w);
}

// Blank text is turned away before anything is closed, so the user can go on typing. A text that
// does not fit a call is logged and leaves the editor open with its entry closed. Otherwise the
// editor is lowered, even if no call id came back.
void Send(int32_t* w) {
  const char* text = Message(w).data();
  if (IsBlankText(text)) return;
  CloseEntry(w);
  if (!SetCallData("\"Message\":\"%s\"", tvBackend_JsonEscaped(text).c_str())) {
    tvLog_Printf("clan inbox: the custom message does not fit a call");
    return;
  }
  const int32_t call = SendServiceCall("Clan", "SendCustomMessage", 1, 1);
  if (ClanInboxState* st = ClanInbox(); st && call > 0) {
    // The call id and the sent mark are stored together, and only for a call that was really given
    // an id.
    st->callId = call;
    st->customMessageSent = 1;
  }
  LowerScreenTransitionCounts(cs::kPopupHost, 1);
}

void RunClanCustomMessage(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = EditorBlock();
  if (HandlerPhase == kPhaseCreate || !w) return;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(kEditorRoot, 1.0f);
    sb::Text(kEditorTitle, 1913);
    std::memset(w + kMessageWord, 0, kMessageBytes);
    tvObj_SetText(kFieldText, "", 0);
    sb::Text(kPlaceholder, 2325);
    sb::SetTextColourIfText(kPlaceholder, kPlaceholderColour);
    w[kEditingWord] = w[kCountWord] = 0;
    // The limit stays within the buffer less its terminator, and a negative setting becomes 0.
    w[kMaxWord] = std::clamp(Setting(kLongestSetting), 0, kMessageBytes - 1);
    w[kLeftWord] = w[kMaxWord];
    ShowCount(w);
    sb::Text(kSendLabel, 2326);
    if (static_cast<int32_t>(tvStrLanguageIndex) == 9) SetAlignH(kFieldText, 2);
    ButtonWord(kFieldButton, kBtnPressed, 1);
  }
  if (HandlerPhase == kPhaseUpdate) {
    // Taken before EntryPass reads new text, so the placeholder and the send button follow typing
    // one update later.
    const bool empty = Message(w)[0] == 0;
    tvObj_Show(kPlaceholder, w[kEditingWord] == 0 && empty ? 1.0f : 0.0f);
    ButtonWord(kSendButton, kBtnBlocked, empty ? 1 : 0);
    if (sb::Clicked(kEditorClose)) {
      LowerScreenTransitionCounts(cs::kPopupHost, 1);
    } else if (sb::Clicked(kSendButton) && !empty) {
      Send(w);
    } else {
      EntryPass(w);
    }
  }
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kEditorRoot, 0.0f);
    CloseEntry(w);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

// ---- The message list (2037) ----

cliplist::Pool PoolOf(int32_t* w) {
  // The row count comes from the record, so it is clamped to the smaller of the list's own limit
  // and that of cliplist before it is used as a length.
  return {w + kPoolWord, std::clamp(w[kPoolCountWord], 0, std::min(kRowPoolMax, cliplist::kMaxPoolRows)), kRowItem,
          kRowDirty};
}

int32_t EntryCount(const int32_t* w) { return std::clamp(w[kEntryCountWord], 0, kMaxEntries); }

// Goes from a place in the list to a message through the stored index. The notices can change
// between two builds of the list, so the index is checked against the current ones, and callers
// must expect null.
const ClanInboxMessage* EntryMessage(const int32_t* w, int32_t entry) {
  const auto notices = Notices();
  if (entry < 0 || entry >= EntryCount(w)) return nullptr;
  const int32_t index = w[kEntryWord + entry];
  return index >= 0 && index < static_cast<int32_t>(notices.size()) ? &notices[static_cast<size_t>(index)] : nullptr;
}

const char* RoleText(int32_t role) {
  const ClanRoleRow* r = Role(role);
  return r ? tvGameText(r->textId) : "";
}

// The body of a kind-15 message into out.
void SettingsChangedBody(const ClanInboxMessage& m, std::span<char> out) {
  // The details in the message body are turned into phrase ids, and the number of phrases picks
  // the format. With no known detail the format is 0 and the body stays empty.
  int32_t phrases[6] = {}, n = 0;
  const int32_t format = SettingsChangedPhrases(tvStr_Text(&m.body), m.senderRole, phrases, &n);
  out[0] = 0;
  if (format == 0) return;
  // All six arguments begin as empty texts; only the n that were found are filled and passed on.
  FormatArg args[6] = {"", "", "", "", "", ""};
  for (int32_t i = 0; i < n; ++i) args[i] = FormatArg(tvGameText(phrases[i]));
  tvStr_FormatArgs(out, tvGameText(format), std::span<const FormatArg>(args, static_cast<size_t>(n)));
}

// The body text of an entry (kinds with a formatted body).
void BodyText(const ClanInboxMessage& m, std::span<char> out) {
  out[0] = 0;
  switch (m.kind) {
    // The body was written by a player, so it goes in as an argument and a percent sign in it is
    // shown as typed.
    case 2: tvStr_Format(out, "%s", tvStr_Text(&m.body)); break;
    case 3: tvStr_Format(out, tvGameText(1908), RoleText(m.senderRole)); break;
    case 6: tvStr_Format(out, tvGameText(1906), RoleText(m.senderRole)); break;
    case 14: tvStr_Format(out, tvGameText(2561), tvGameText(2737)); break;
    case 15: SettingsChangedBody(m, out); break;
    case 18:
      if (const ClanMessageTypeRow* t = MessageType(18)) tvStr_Format(out, "%s", tvGameText(t->textIdBody));
      break;
    default: break;
  }
}

// A title or body of 0 means the text is not fixed: kind 18 takes its title from the message type
// table, and the bodies come from BodyText or, for kind 17, from TournamentCountdown.
struct KindTexts {
  int32_t kind, title, body, accept, reject;
};
constexpr KindTexts kKindTexts[] = {
    {1, 1918, 1919, 1920, 1921}, {2, 1913, 0, 0, 0},   {3, 1907, 0, 0, 0},     {4, 1914, 1915, 1922, 1923},
    {5, 1909, 1910, 0, 0},       {6, 1905, 0, 0, 0},   {7, 1916, 1917, 0, 0},  {11, 1911, 1912, 1920, 1921},
    {14, 2654, 0, 0, 0},         {15, 2581, 0, 0, 0},  {16, 2591, 2592, 0, 0}, {17, 2593, 0, 0, 0},
    {18, 0, 0, 0, 0},
};
const KindTexts* TextsOf(int32_t kind) {
  for (const KindTexts& k : kKindTexts)
    if (k.kind == kind) return &k;
  return nullptr;
}

// A name shown in a line: cut at a whole character.
std::string ShownName(const DynString& name) {
  const char* text = tvStr_Text(&name);
  // At most 40 characters and 160 bytes, which leaves room for 40 characters of four bytes each.
  return std::string(text, clannames::ClanTextCut(text, 40, 160));
}

// Seconds from one server time to a later one, 0 when it is not later; the times are the
// reply's, so the difference is taken wide.
int32_t SecondsUntil(int32_t from, int32_t to) {
  // From 100 to 160 gives 60, and the other way round gives 0. A difference beyond the int32 range
  // ends at INT32_MAX.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from, 0, INT32_MAX));
}

// Called for a full redraw and again whenever the second changes, so it touches nothing but the
// two time texts. The expiry shows only if the kind's table row asks for it and the time still
// lies ahead; a message whose expiry is 0 shows none.
void TimeTexts(const ClanInboxMessage& m, const int32_t* rw, int32_t now) {
  char text[128];
  tvStr_Format(std::span<char>(text), tvGameText(1458), FormatDurationText(SecondsUntil(m.sentAt, now), 2));
  tvObj_SetText(rw[kRowTime], text, 0);
  const ClanMessageTypeRow* t = MessageType(m.kind);
  const bool expiry = t && t->displayExpiry != 0 && m.expiresAt > now;
  tvObj_Show(rw[kRowExpiry], expiry ? 1.0f : 0.0f);
  if (expiry) {
    tvStr_Format(std::span<char>(text), tvGameText(1458), FormatDurationText(SecondsUntil(now, m.expiresAt), 2));
    tvObj_SetText(rw[kRowExpiry], text, 0);
  }
}

// A kind-17 row's body: the time left of the running clan tournament.
void TournamentCountdown(const int32_t* list, const int32_t* rw, int32_t now) {
  char text[128];
  const int32_t left = SecondsUntil(now, list[kTourEndWord]);
  tvStr_Format(std::span<char>(text), tvGameText(2594), FormatDurationText(left, 3));
  sb::SetTextIfText(rw[kRowBody], text);
}

// Writes a complete row. Row blocks are reused for other messages as the list scrolls, so each
// part must be set or hidden for every kind, or it would keep what the previous message left
// there.
void DrawRow(const ClanInboxMessage& m, const int32_t* list, int32_t* rw, int32_t slot, float height, int32_t now) {
  const int32_t kind = m.kind;
  const KindTexts* k = TextsOf(kind);
  tvPlace_SetWidth(rw[kRowTouch], kTouchWidth);
  tvPlace_SetHeight(rw[kRowTouch], height);
  tvPlace_SetHeight(rw[kRowFrame], height);
  // The mark belongs to the message shown before; left at 1 it would make the dismiss button dead
  // for the new one.
  rw[kRowDismissed] = 0;
  // Title and body.
  int32_t title = k ? k->title : 0;
  if (kind == 18)
    if (const ClanMessageTypeRow* t = MessageType(18)) title = t->textIdTitle;
  sb::TextIfText(rw[kRowTitle], title);
  char body[1024];
  BodyText(m, std::span<char>(body));
  if (k && k->body) sb::SetTextIfText(rw[kRowBody], tvGameText(k->body));
  else sb::SetTextIfText(rw[kRowBody], body);
  // Comes after the general body text, which is empty for this kind and would otherwise wipe the
  // countdown.
  if (kind == 17) TournamentCountdown(list, rw, now);
  // Sender lines and pictures.
  const bool fromGame = kind == 16 || kind == 17;
  tvObj_Show(rw[kRowBadge], fromGame ? 0.0f : 1.0f);
  tvObj_Show(rw[kRowPicture], kind == 4 ? 1.0f : 0.0f);
  if (fromGame) {
    sb::TextIfText(rw[kRowSender], 290);
    sb::TextIfText(rw[kRowSenderRole], 1875);
  } else {
    const std::string name = ShownName(m.senderName);
    // A name shorter than two characters is left blank, except for kind 4, where it is shown as it
    // is.
    sb::SetTextIfText(rw[kRowSender], kind == 4 || CharacterCount(name.c_str()) >= 2 ? name.c_str() : "");
    char line[256] = "";
    if (kind != 4) {
      // Role 99 is not looked up in the role table but has a text of its own. If the role text has
      // fewer than two characters, the line is the name alone; otherwise it reads like "Ann -
      // Leader".
      const char* role = m.senderRole == kServerRole ? tvGameText(2769) : RoleText(m.senderRole);
      if (CharacterCount(role) < 2) tvStr_Format(std::span<char>(line), "%s", name.c_str());
      else tvStr_Format(std::span<char>(line), "%s - %s", name.c_str(), role);
    }
    sb::SetTextIfText(rw[kRowSenderRole], line);
    const ClanLook look{-1, m.bg, m.fg, m.fgc, m.bgc, m.st};
    ShowClanBadge(rw[kRowBadge], &look, 1.0f, 0);
    // Cells 40 on: the member lists take 30 and the rows after it.
    if (kind == 4) LoadProfilePicture(40 + slot, tvStr_Text(&m.senderFacebookId), rw[kRowPicture]);
  }
  // Buttons.
  const bool answers = kind == 1 || kind == 4 || kind == 11;
  tvObj_Show(rw[kRowAccept], answers ? 1.0f : 0.0f);
  tvObj_Show(rw[kRowReject], answers ? 1.0f : 0.0f);
  if (answers) {
    tvObj_SetPosY(rw[kRowReject], 286.0f);
    if (kind == 1) tvObj_SetPosY(rw[kRowAccept], 326.0f);
    // k needs no null test here: the three kinds with answers, 1, 4 and 11, all have an entry in
    // kKindTexts.
    sb::TextIfText(rw[kRowAcceptLabel], k->accept);
    sb::TextIfText(rw[kRowRejectLabel], k->reject);
  }
  const ClanMessageTypeRow* t = MessageType(kind);
  tvObj_Show(rw[kRowDismiss], t && t->deleteFlag ? 1.0f : 0.0f);
  tvObj_Show(rw[kRowHelp], kind == 16 || kind == 17 ? 1.0f : 0.0f);
  if (kind == 16 || kind == 17) sb::TextIfText(rw[kRowIcon], 2718);
  TimeTexts(m, rw, now);
}

// ---- Actions ----

int32_t NoticeIndex(const ClanInboxMessage& m) {
  const auto notices = Notices();
  // Plain pointer arithmetic, so m must be a reference into the notices themselves. A copy of a
  // message would give a meaningless index.
  return static_cast<int32_t>(&m - notices.data());
}

// The checks run in a fixed order, and each ends in a box instead of a call: kind 11 needs a
// highest division of at least 2, a player already in a clan is asked about switching, and kind 1
// looks for an active message of kind 9 for the same clan. Only then is the join sent.
void AcceptInvite(const ClanInboxMessage& m) {
  if (m.kind == 11 && tvUser.maxAchievedDivisionId < 2) {
    sb::RequestPopup(kNotLeagueBox);
    return;
  }
  if (InClan()) {
    // The box gets the clan's id before it is requested, because once the box is open this message
    // is no longer at hand.
    if (int32_t* box = tvHandler_StateAtLeast(kSwitchClanBox, clanboxes::kBoxWords))
      tvStr_Assign(Dyn(box, clanboxes::kJoinClanWord), tvStr_Text(&m.clanId));
    sb::RequestPopup(kSwitchClanBox);
    return;
  }
  if (m.kind == 1) {
    if (const int32_t cooling = FindActiveInboxMessageForClan(9, tvStr_Text(&m.clanName)); cooling >= 0) {
      sb::SetWord(kInviteCoolingBox, clanboxes::kIndexWord, cooling);
      sb::RequestPopup(kInviteCoolingBox);
      return;
    }
  }
  if (!SetCallData("\"ClanId\":\"%s\"", tvBackend_JsonEscaped(tvStr_Text(&m.clanId)).c_str())) return;
  const int32_t call = SendServiceCall("Clan", "Join", 1, 1);
  if (call <= 0) return;
  // If the action is not taken on, nothing here would follow the call, so its slot is given back
  // and the inbox stays usable.
  if (!StartClanAction(call, kClanJoin)) {
    ReleaseCallSlot(call);
    return;
  }
  // The word and the block go together: UpdateInbox or the exit phase lowers the block according
  // to this word.
  sb::SetWord(cs::kInbox, kJoinProgressWord, 1);
  sb::AddWord(kInboxRoot, kButtonBlockWord, 1);
}

// A full clan is caught before a call is spent. After sending, the applicant's id and name are
// stored beside the action, and the outcome already recorded there is passed back unchanged.
void Approve(const ClanInboxMessage& m) {
  if (tvUserClan.memberDetailCount >= Setting(kLargestClanSetting)) {
    sb::RequestPopup(kFullClanBox);
    return;
  }
  const char* requester = tvStr_Text(&m.senderId);
  if (!SetCallData("\"RequesterUserId\":\"%s\"", tvBackend_JsonEscaped(requester).c_str())) return;
  const int32_t call = SendServiceCall("Clan", "ApproveJoinRequest", 1, 1);
  if (call <= 0) return;
  StartClanAction(call, kClanMessageAction, NoticeIndex(m));
  const ClanMessageContext* ctx = ClanMessages();
  SetClanMessageOtherParty(requester, tvStr_Text(&m.senderName), ctx ? ctx->outcome : 0);
  // The pollers' "approve request failed" box names him.
  if (int32_t* unban = tvHandler_StateAtLeast(clanboxes::kUnbanBox, clanboxes::kBoxWords))
    tvStr_Assign(Dyn(unban, 10), requester);
}

// The format must hold exactly one %s, which takes the escaped value. Each of the three callers
// follows up with CloseCallBatch.
void SendAnswer(const char* method, const char* format, const char* value, int32_t messageIndex) {
  if (!SetCallData(format, tvBackend_JsonEscaped(value).c_str())) return;
  const int32_t call = SendServiceCall("Clan", method, 1, 0);
  if (call > 0) StartClanAction(call, kClanMessageAction, messageIndex);
}

void RejectInvite(const ClanInboxMessage& m) {
  SendAnswer("DeleteMessage", "\"MessageId\":\"%s\"", tvStr_Text(&m.id), NoticeIndex(m));
  // Uses lId as the request's id when it has at least 7 characters, and the message's own id
  // otherwise.
  const char* requestId = tvStr_Length(&m.lId) >= 7 ? tvStr_Text(&m.lId) : tvStr_Text(&m.id);
  char data[2048];
  const int32_t n = tvStr_Format(std::span<char>(data),
                                 "{\"accepted\":false,\"candidateUserId\":\"%s\",\"clanId\":\"%s\","
                                 "\"requestTimePst\":%i,"
                                 "\"requestType\":25,\"userDivisionId\":%i,\"requestId\":\"%s\"}",
                                 tvBackend_JsonEscaped(Startup_UserId()).c_str(),
                                 tvBackend_JsonEscaped(tvStr_Text(&m.clanId)).c_str(), m.sentAt, CurrentDivision(),
                                 tvBackend_JsonEscaped(requestId).c_str());
  // The event goes out only if the text is surely complete. In the 2048-byte buffer a length up to
  // 2046 passes; a longer one or a failed format drops the event but not the rejection, which was
  // sent before.
  if (n > 0 && static_cast<size_t>(n) < sizeof data - 1) SendAnalyticsEvent(kAnalyticsInboxAnswer, "desc", data);
  CloseCallBatch();
}

void Report(int32_t* w, const ClanInboxMessage& m) {
  if (IsReported(w, tvStr_Text(&m.id))) return;
  // Marked before the call is made, so further taps do nothing even if the report does not fit or
  // gets no call id.
  AddReported(w, tvStr_Text(&m.id));
  const std::string text = tvBackend_JsonEscaped(tvStr_Text(&m.body)),
                    sender = tvBackend_JsonEscaped(tvStr_Text(&m.senderId)),
                    name = tvBackend_JsonEscaped(tvStr_Text(&m.senderName)),
                    lang = tvBackend_JsonEscaped(tvStr_Text(&tvClientData.Lang));
  if (SetCallData("\"ReportedText\":\"%s\",\"ReportedUserId\":\"%s\",\"ReportedUserDisplayName\":\"%s\","
                  "\"ReportingReason\":\"vulgar\",\"Language\":\"%s\",\"TriggerTypeCode\":%i",
                  text.c_str(), sender.c_str(), name.c_str(), lang.c_str(), kReportTrigger)) {
    const int32_t call = SendServiceCall("Clan", "ReportChat", 1, 1);
    if (call > 0) AddChatReportCall(call, -1);
  } else {
    tvLog_Printf("clan inbox: the report does not fit a call");
  }
  // The bubble changes to its reported state at once, without waiting for the server's answer.
  sb::Text(kBubbleText, 2710);
  ButtonWord(kBubbleButton, kBtnBlocked, 1);
}

// Opens the report bubble beside a row. It stores the entry's place in the list, not the message,
// so a rebuild of the list has to close it, and UpdateBubble looks the message up again on each
// update.
void ShowBubble(int32_t* w, int32_t entry) {
  const ClanInboxMessage* m = EntryMessage(w, entry);
  if (!m) return;
  w[kBubbleShownWord] = 1;
  w[kBubbleMessageWord] = entry;
  sb::SetF(w, kBubbleFadeWord, 0.0f);
  const bool reported = IsReported(w, tvStr_Text(&m->id));
  sb::Text(kBubbleText, reported ? 2710 : 2535);
  ButtonWord(kBubbleButton, kBtnBlocked, reported ? 1 : 0);
  // The bubble stands in the inbox's body, beside the row in the list's view.
  tvObj_SetPosY(kBubble, tvPlace_Y(kListView) + stateblock::F(w, kTopWord + entry) + 40.0f);
  tvObj_Show(kBubble, 1.0f);
  // Starts invisible; UpdateBubble then raises the alpha.
  tvObj_SetChildrenAlpha(kBubble, 0.0f);
}

void TapProfile(const ClanInboxMessage& m, int32_t slot) {
  if (m.kind == 17) {
    OpenSupportFaq(1071, "Clans", 1);
  } else if (m.kind == 4) {
    OpenPlayerProfile(tvStr_Text(&m.senderId), kProfileContext + slot);
  } else if (tvStr_Length(&m.clanId) >= 6) {
    // The profile pop-up opens only if the request for its data went out.
    if (RequestClanProfile(tvStr_Text(&m.clanId)) <= 0) return;
    sb::SetWord(cs::kClanProfile, clanprofile::kOwnClanWord,
                SameClanId(tvStr_Text(&m.clanId), tvStr_Text(&tvUserClan.clanId)) ? 1 : 0);
    sb::RequestPopup(cs::kClanProfile);
  }
}

struct FillContext {
  int32_t* list;
  int32_t now;
  bool secondChanged;
};

// One chain of tests, so a row performs at most one action per update. Accept, reject and dismiss
// also need that no clan action is pending; help, profiles and the report bubble do not. The
// bubble is offered for kind 2 only, and not on the player's own messages.
void Act(FillContext& c, const cliplist::Row& row, const ClanInboxMessage& m) {
  int32_t* rw = row.words;
  // The same formula as in FillRow, so the profile context and the picture cell agree. With a pool
  // of 8, entry 10 uses slot 2. The minimum of 1 prevents a division by zero when no rows were
  // collected.
  const int32_t slot = row.item % std::max(c.list[kPoolCountWord], 1);
  const bool free = !ActionPending();
  const int32_t kind = m.kind;
  if (sb::Clicked(rw[kRowAccept]) && free) {
    if (kind == 1 || kind == 11) AcceptInvite(m);
    else if (kind == 4) Approve(m);
  } else if (sb::Clicked(rw[kRowReject]) && free) {
    if (kind == 1 || kind == 11) RejectInvite(m);
    else if (kind == 4) {
      SendAnswer("RejectJoinRequest", "\"RequesterUserId\":\"%s\"", tvStr_Text(&m.senderId), NoticeIndex(m));
      CloseCallBatch();
    }
  } else if (sb::Clicked(rw[kRowDismiss]) && free && rw[kRowDismissed] == 0) {
    // Stops a second delete of the same message until the row is drawn anew.
    rw[kRowDismissed] = 1;
    SendAnswer("DeleteMessage", "\"MessageId\":\"%s\"", tvStr_Text(&m.id), NoticeIndex(m));
    CloseCallBatch();
  } else if (sb::Clicked(rw[kRowHelp])) {
    OpenSupportFaq(1071, "Clans", 1);
  } else if (sb::Clicked(rw[kRowPictureButton]) || sb::Clicked(rw[kRowSenderButton])) {
    TapProfile(m, slot);
  } else if (sb::Clicked(rw[kRowTouch]) && kind == 2 &&
             std::strcmp(tvStr_Text(&m.senderId), Startup_UserId()) != 0) {
    ShowBubble(c.list, row.item);
  }
}

// Clicks are handled before drawing. A dirty row is then drawn in full, while a clean one gets
// only its time texts, and only when the server second has changed.
void FillRow(void* context, const cliplist::Row& row) {
  FillContext& c = *static_cast<FillContext*>(context);
  const ClanInboxMessage* m = EntryMessage(c.list, row.item);
  if (!m) return;
  Act(c, row, *m);
  const int32_t slot = row.item % std::max(c.list[kPoolCountWord], 1);
  if (row.dirty) {
    DrawRow(*m, c.list, row.words, slot, stateblock::F(c.list, kHeightWord + row.item), c.now);
  } else if (c.secondChanged) {
    TimeTexts(*m, row.words, c.now);
    if (m->kind == 17) TournamentCountdown(c.list, row.words, c.now);
  }
}

void UpdateBubble(int32_t* w) {
  if (!w[kBubbleShownWord]) return;
  const float fade = std::min(1.0f, stateblock::F(w, kBubbleFadeWord) + StepToward(0.0f, 1.0f) / kBubbleSeconds);
  sb::SetF(w, kBubbleFadeWord, fade);
  // The fade runs from 0 to 1 and is scaled to an alpha of 0 to 255, so halfway it is 127.5.
  tvObj_SetChildrenAlpha(kBubble, fade * 255.0f);
  const ClanInboxMessage* m = EntryMessage(w, w[kBubbleMessageWord]);
  if (m && sb::Clicked(kBubbleButton) && sb::Word(kBubbleButton, kBtnBlocked) == 0) Report(w, *m);
}

void UpdateList(int32_t* w) {
  const int32_t entries = EntryCount(w);
  const float view = std::max(0.0f, tvPlace_Height(kListView));
  float position = 0.0f;
  if (ScrollState* s = tvScroll_OfPanel(kListScroll)) {
    s->view[1] = view;
    // The content is never given as smaller than the view, even when the list is short or empty.
    s->content[1] = std::max(view, stateblock::F(w, kContentHeightWord));
    position = std::isfinite(s->applied[1]) ? s->applied[1] : 0.0f;
  }
  // Scrolling down makes the applied position negative, so -300 becomes an offset of 300. A pull
  // beyond the top gives 0.
  const float offset = std::max(0.0f, -position);
  // Ends on the last entry whose top is at or above the offset. The tops rise from entry to entry,
  // so that is the entry the view's upper edge cuts. With a first entry 400 high, it stays 0 until
  // the offset reaches 400 plus kGap.
  int32_t first = 0;
  for (int32_t e = 0; e < entries; ++e)
    if (stateblock::F(w, kTopWord + e) <= offset) first = e;
  w[kFirstVisibleWord] = first;
  const float columns = static_cast<float>(w[kColumnsWord] - 1);
  // Centres the columns. BuildClanInboxList sets one column, so the term with the row width is 0
  // and x is half the view's width.
  sb::SetF(w, kFirstColumnXWord, (tvPlace_Width(kListView) - columns * kRowWidth) * 0.5f);
  // Each entry after the first sits its predecessor's height and a gap lower.
  cliplist::Gap gaps[kMaxEntries];
  // No more entries than the pool has rows can be laid out from the first visible one, so gaps
  // further down are not needed.
  const int32_t last = std::min(entries, first + kRowPoolMax);
  int32_t gapCount = 0;
  for (int32_t e = std::max(first, 1); e < last; ++e)
    gaps[gapCount++] = {e, stateblock::F(w, kHeightWord + e - 1) + kGap};
  const cliplist::Layout layout{0.0f, 0.0f, stateblock::F(w, kFirstColumnXWord),
                                stateblock::F(w, kTopWord + first) + kGap,
                                1, gaps, gapCount};
  const int32_t now = GetServerTime();
  // The second is compared before the stored one is replaced below; the other way round no row
  // would ever see a change.
  FillContext context{w, now, now != w[kLastSecondWord]};
  w[kLastSecondWord] = now;
  cliplist::Run(PoolOf(w), layout, first, entries, FillRow, &context);
  UpdateBubble(w);
}

void RunClanInboxListHandler(int32_t, const void*) { RunClanInboxList(); }

// The row blocks name their parts, until the pop-up's element tables declare them.
void RowDefaults(int32_t* block, int32_t id, const void*) {
  for (int32_t word = kRowFrame; word <= kRowExpiry; ++word) block[word] = RowPart(id, word);
  // No entry yet; 0 would look like the first message.
  block[kRowItem] = -1;
}

// The two panels: the inbox's scales its body; the editor's scales its own and tints the
// inbox behind it.
constexpr PanelChanges kHC = kPanelHiddenCovered;
constexpr PanelRow kPanels[] = {
    {cs::kInboxPanel, cs::kPopupHost, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kInboxBody}, 0, 0, 0,
     PanelDim::kFirstChild, kInboxBody, {{kInboxRoot, kButtonBlockWord, kHC}}, 0, 0, nullptr, kPanelWords},
    {cs::kCustomMessagePanel, cs::kPopupHost, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kEditorBody}, 0, 0,
     0, PanelDim::kFirstChild, kInboxBody, {{kEditorRoot, kButtonBlockWord, kHC}}, 0, 0, nullptr, kPanelWords},
};

}  // namespace

// The kinds that have a row layout. SelectEntries drops the others, so a new kind needs an entry
// here, in kKindTexts and in EntryHeight if 250 does not suit it.
bool ListedKind(int32_t kind) {
  switch (kind) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 11: case 14: case 15: case 16: case 17: case 18:
      return true;
    default:
      return false;
  }
}

// Kind 15 counts 35 characters to a line and rounds up: 36 characters give (36 + 34) / 35 = 2
// lines and 198 + 100 = 298. Kind 2 adds 198 to the measured text height, which counts as 0 when
// it is negative or not finite.
float EntryHeight(int32_t kind, int32_t bodyCharacters, float bodyHeight) {
  switch (kind) {
    case 1: return 400.0f;
    case 2: return (std::isfinite(bodyHeight) ? std::max(bodyHeight, 0.0f) : 0.0f) + 198.0f;
    case 4: case 11: return 360.0f;
    case 14: return 285.0f;
    case 15: return 198.0f + 50.0f * static_cast<float>((std::max(bodyCharacters, 0) + 34) / 35);
    case 16: case 17: return 425.0f;
    default: return 250.0f;  // 3, 5, 6, 7, 18
  }
}

// Writes the indexes of the messages to show, in their given order, and stops when out is full. An
// expiry of 0 means none, and a message expiring exactly now is already left out. Kind 2, the text
// written by members, needs consent.
int32_t SelectEntries(std::span<const ClanInboxMessage> messages, int32_t now, bool consent, std::span<int32_t> out) {
  int32_t n = 0;
  for (size_t i = 0; i < messages.size() && n < static_cast<int32_t>(out.size()); ++i) {
    const ClanInboxMessage& m = messages[i];
    if (m.expiresAt != 0 && m.expiresAt <= now) continue;
    if (!ListedKind(m.kind) || (m.kind == 2 && !consent)) continue;
    if (!MessageType(m.kind)) continue;  // not in the table: not a kind of this game
    out[static_cast<size_t>(n++)] = static_cast<int32_t>(i);
  }
  return n;
}

// Looks for the setting names in the details and collects one phrase per item, in the table's
// order and not the text's. phrases needs room for six. Details naming Location and Name give 2607
// and 2609, n = 2 and the format 2581 + 2 = 2583, or 2884 + 2 = 2886 when the sender's role is 99.
int32_t SettingsChangedPhrases(const char* details, int32_t senderRole, int32_t* phrases, int32_t* count) {
  struct Item {
    const char *a, *b, *c;
    int32_t text;
  };
  // The badge's parts make one phrase however many of them changed.
  static constexpr Item kItems[] = {{"Name", nullptr, nullptr, 2607},     {"Foreground", "Background", "Stroke", 2608},
                                    {"Description", nullptr, nullptr, 2610}, {"Location", "Region", nullptr, 2609},
                                    {"PlayerLevel", nullptr, nullptr, 2612}, {"Type", nullptr, nullptr, 2611}};
  const char* text = details ? details : "";
  int32_t n = 0;
  for (const Item& it : kItems)
    if (std::strstr(text, it.a) || (it.b && std::strstr(text, it.b)) || (it.c && std::strstr(text, it.c)))
      phrases[n++] = it.text;
  *count = n;
  if (n == 0) return 0;
  return (senderRole == kServerRole ? 2884 : 2581) + n;
}

int32_t CharacterCount(const char* text) {
  int32_t n = 0;
  for (size_t at = 0; text && text[at];) {
    int32_t length = 0;
    tvUtf8_Next(text + at, &length);
    // A length of 0 or less would leave the position where it is and the loop without an end, so
    // counting stops there.
    if (length <= 0) break;
    at += static_cast<size_t>(length);
    ++n;
  }
  return n;
}

// The stored count is clamped, so a wrong value in the record cannot lead past the list. A null id
// is compared as an empty text.
bool IsReported(const int32_t* list, const char* id) {
  const int32_t n = std::clamp(list[kReportedCountWord], 0, kReportedMax);
  for (int32_t i = 0; i < n; ++i)
    if (std::strcmp(tvStr_Text(Dyn(list, kReportedWord + 2 * i)), id ? id : "") == 0) return true;
  return false;
}

// Returns false for a missing, empty or already listed id. When the list is full, the newest
// kReportedKeep ids move to the front, the remaining strings are freed and the new id follows
// them, so the oldest reports are forgotten first.
bool AddReported(int32_t* list, const char* id) {
  if (!id || !*id || IsReported(list, id)) return false;
  int32_t n = std::clamp(list[kReportedCountWord], 0, kReportedMax);
  if (n >= kReportedMax) {
    for (int32_t i = 0; i < kReportedKeep; ++i)
      tvStr_Assign(Dyn(list, kReportedWord + 2 * i),
                   tvStr_Text(Dyn(list, kReportedWord + 2 * (n - kReportedKeep + i))));
    for (int32_t i = kReportedKeep; i < n; ++i) tvStr_Free(Dyn(list, kReportedWord + 2 * i));
    n = kReportedKeep;
  }
  tvStr_Assign(Dyn(list, kReportedWord + 2 * n), id);
  list[kReportedCountWord] = n + 1;
  return true;
}

RunningTournament RunningClanTournament(int32_t now) {
  const std::vector<clentrance::ClanTournament> tours = clentrance::ClanTournaments();
  std::vector<clentrance::NudgeEntry> entries;
  // The entries keep the order of the tournaments, so the index RunningEntry returns also fits
  // tours.
  for (const clentrance::ClanTournament& t : tours) entries.push_back(t.entry);
  const int32_t running = clentrance::RunningEntry(entries, now, clentrance::ClanNudgeLimits().grace);
  // An end of 0 lies in the past, so a countdown built on it shows no time left.
  if (running < 0) return {-1, -1, 0};
  const clentrance::ClanTournament& t = tours[static_cast<size_t>(running)];
  return {t.type, t.channel, t.entry.end};
}

// Rebuilds the list from the current notices: the rows are collected, the entries chosen, and each
// one's height and top stored for UpdateList. It must run again whenever the notices change, since
// the entries are stored as indexes into them.
void BuildClanInboxList(int32_t* w) {
  w[kListRefreshWord] = 0;
  w[kColumnsWord] = 1;
  w[kPoolCountWord] = cliplist::CollectRows(kRowParent, w + kPoolWord, std::min(kRowPoolMax, cliplist::kMaxPoolRows),
                                            kRowWords);
  const auto notices = Notices();
  const int32_t n = SelectEntries(notices, GetServerTime(), tvClientData.sCD != 0,
                                  std::span<int32_t>(w + kEntryWord, static_cast<size_t>(kMaxEntries)));
  w[kEntryCountWord] = n;
  float y = 0.0f, total = 0.0f;
  char body[1024];
  for (int32_t e = 0; e < n; ++e) {
    const ClanInboxMessage& m = notices[static_cast<size_t>(w[kEntryWord + e])];
    float textHeight = 0.0f;
    int32_t characters = 0;
    if (m.kind == 2) {
      // The height of a written message depends on its line breaks, so the text is set into a
      // measuring object and its laid out height is read back.
      tvObj_SetText(kMeasureText, tvStr_Text(&m.body), 0);
      textHeight = tvText_LaidOutHeight(kMeasureText);
    } else if (m.kind == 15) {
      SettingsChangedBody(m, std::span<char>(body));
      characters = CharacterCount(body);
    }
    const float h = EntryHeight(m.kind, characters, textHeight);
    sb::SetF(w, kHeightWord + e, h);
    sb::SetF(w, kTopWord + e, y);
    // total ends at the last entry's lower edge without the gap after it; the content height then
    // adds two gaps.
    total = y + h;
    y += h + kGap;
  }
  if (n > 0) tvObj_SetText(kEmptyText, "", 0);
  else sb::Text(kEmptyText, 674);
  // A row may now stand for another message under the same entry number, so all rows are drawn
  // again.
  cliplist::MarkDirty(PoolOf(w));
  // The bubble remembers an entry number, which may mean another message after the rebuild.
  w[kBubbleShownWord] = 0;
  tvObj_Show(kBubble, 0.0f);
  const float view = std::max(0.0f, tvPlace_Height(kListView));
  sb::SetF(w, kContentHeightWord, std::max(view, total + 2.0f * kGap));
  const RunningTournament tour = RunningClanTournament(GetServerTime());
  w[kTourTypeWord] = tour.type;
  w[kTourIndexWord] = tour.index;
  w[kTourEndWord] = tour.end;
}

// Runs under the list's own scope even when the inbox calls it. Entering or a refresh request
// builds the list, and an update lays it out, so a refresh asked for during an update is built and
// shown in the same pass.
void RunClanInboxList() {
  HandlerScope scope(cs::kInboxList);
  int32_t* w = ListBlock();
  if (!w || HandlerPhase == kPhaseCreate || HandlerPhase == kPhaseExit) return;
  if (HandlerPhase == kPhaseEnter || w[kListRefreshWord]) BuildClanInboxList(w);
  if (HandlerPhase == kPhaseUpdate) UpdateList(w);
}

}  // namespace claninbox

void ClanInbox_Decls(std::vector<HandlerDecl>& out) {
  using namespace claninbox;
  // Records are counted in words, while the declaration takes bytes, hence the factor of 4.
  out.push_back({clanscreens::kInbox, RunClanInbox, nullptr, kInboxWords * 4});
  out.push_back({clanscreens::kCustomMessage, RunClanCustomMessage, nullptr, kEditorWords * 4});
  out.push_back({clanscreens::kInboxList, RunClanInboxListHandler, nullptr, kListWords * 4});
  // Until element tables declare them: the rows with their parts, the buttons with the
  // template library's push behaviour (the roots only gather their children).
  for (int32_t r = 0; r < kRows; ++r) {
    HandlerDecl row{kFirstRow + r * kRowStride, nullptr, nullptr, kRowWords * 4u};
    // Each row needs defaults that depend on its own id, because the ids of its parts are derived
    // from it.
    row.defaultsAt = RowDefaults;
    out.push_back(row);
    for (int32_t part : kRowButtons)
      out.push_back({RowPart(row.id, part), tvTpl_Button, &tplform::kPush, kButtonStateWords * 4u});
  }
  for (int32_t root : {kInboxRoot, kEditorRoot})
    out.push_back({root, tvTpl_Button, &tplform::kGroup, kButtonStateWords * 4u});
  for (int32_t button : {kInboxClose, kComposeButton, kBubbleButton, kEditorClose, kSendButton, kFieldButton})
    out.push_back({button, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4u});
  if (!tvPanel_BuildDecls("clan inbox", kPanels, out)) tvLog_Printf("clan: inbox panels refused");
}
