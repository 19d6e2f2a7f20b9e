// Clan replies and clan lists.
#include "net/backend/clans.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "game/data/clanbadge.h"
#include "game/data/loadtables.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/schedule.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"

#include <cstring>
#include <strings.h>
#include <string>
#include <tuple>
#include <vector>

ViewedClan tvViewedClan;

namespace {

// Objects and states the clan replies touch.
constexpr int32_t kJoinRequestTextObject = 28850, kJoinRequestSentText = 2268;
constexpr int32_t kClanBadgeObject = 27961, kNoClanObject = 27962, kSmallClanBadgeObject = 7815;
constexpr int32_t kNewItemCountObject = 27912, kNewItemMarkObject = 27909;
constexpr int32_t kAlreadyInClanState = 2090, kAlreadyInClanParent = 2034;
constexpr int32_t kPopupNameTaken = 2048, kPopupClanFull = 2063, kPopupNoMoreJoinsMade = 2066;
constexpr int32_t kPopupNoMoreJoinsReceived = 2067, kPopupApproveFailed = 2082, kPopupAlreadyInClan = 2059;
constexpr int32_t kMessageMarkedState = 10;
// The switch-clan box's step word: 1 tells it the server took the leave.
constexpr int32_t kSwitchClanBox = 2060, kSwitchStepWord = 12;
// A chat suspension reaching this far past server time (180 days) is a ban.
constexpr int32_t kChatBanSeconds = 15552000;

// A member's int; fallback when absent (the document store gives -1 for an absent one).
int32_t ClanInt(int32_t node, const char* name, int32_t fallback = 0) {
  return node >= 0 && tvDoc_FindChild(0, node, name) >= 0 ? tvDoc_GetChildInt(0, node, name) : fallback;
}

void RequestPopup(int32_t popup) { tvBackend_SetStateWord(kPopupContainerStateId, kHostRequestedPanel, popup); }

const char* LastErrorText() { return tvBackend.server.Error.message; }

// A text member into a fresh string ("" when absent).
std::string ClanText(int32_t node, const char* name) {
  DynString s{};
  tvDoc_ChildTextInto(0, node, name, &s);
  std::string out = tvStr_Text(&s);
  tvStr_Free(&s);
  return out;
}

// ---- Member and badge rows ----

// Fills a member list from a "Members" array: rows of rowBytes beginning with the member
// fields, at least one row; the rows filled, 0 when there was no memory.
int32_t FillMemberRows(uint32_t* handle, int32_t* countWord, uint32_t rowBytes, int32_t list, const char* what) {
  const int32_t items = tvBackend_CountItems(0, list);
  auto* old = static_cast<uint8_t*>(tvMem_TrackedBlock(*handle));
  // The old rows' strings are freed before memset wipes the pointers to them, else they would
  // leak. The count is held to what the block can contain: a block of 400 bytes with rows of 40
  // frees at most 10, whatever countWord says.
  if (old) {
    const int32_t capacity = static_cast<int32_t>(tvMem_BlockSize(old) / rowBytes);
    FreeClanMemberTexts(reinterpret_cast<ClanMemberRow*>(old), *countWord < capacity ? *countWord : capacity,
                        static_cast<int32_t>(rowBytes));
  }
  *countWord = 0;
  auto* rows = static_cast<uint8_t*>(GrowListBytes(handle, items, rowBytes, what));
  if (!rows) return 0;
  // Rows start as zeros so that the text setters find empty strings. An empty list still clears
  // the one row that is allocated, so 0 items wipe rowBytes bytes.
  memset(rows, 0, static_cast<size_t>(rowBytes) * static_cast<size_t>(items < 1 ? 1 : items));
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && i < items; item = tvDoc_GetNextSibling(0, item), ++i) {
    // rowBytes is the stride: OwnClanMemberRow may be longer than ClanMemberRow but begins with
    // its fields, so one loop fills both kinds and leaves the rest of each row at zero.
    auto* row = reinterpret_cast<ClanMemberRow*>(rows + static_cast<size_t>(i) * rowBytes);
    tvDoc_ChildTextInto(0, item, "uId", &row->userId);
    tvDoc_ChildTextInto(0, item, "fbId", &row->facebookId);
    tvDoc_ChildTextInto(0, item, "n", &row->name);
    row->points = ClanInt(item, "p");
    row->position = i;
    row->role = ClanInt(item, "r");
  }
  *countWord = i;
  return i;
}

int32_t FillBadgeRows(uint32_t* handle, int32_t* countWord, int32_t list) {
  const int32_t items = tvBackend_CountItems(0, list);
  *countWord = 0;
  ClanBadgeRow* rows = GrowList<ClanBadgeRow>(handle, items, "clan badge");
  if (!rows) return 0;
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && i < items; item = tvDoc_GetNextSibling(0, item), ++i) {
    // Data and the cl inside it may be absent; each lookup then passes -1 on, and ClanInt turns
    // that into 0, so the badge keeps its Id and type.
    const int32_t data = tvDoc_FindChild(0, item, "Data");
    const int32_t look = data >= 0 ? tvDoc_FindChild(0, data, "cl") : -1;
    rows[i] = {ClanInt(item, "Id"), ClanInt(item, "BadgeType"), ClanInt(data, "r"), ClanInt(look, "s")};
  }
  *countWord = i;
  return i;
}

// ---- Clan list rows ----

enum class RowKeys { Search, League };

// Frees the strings of the rows from "from" up to count, held within the block's capacity, and
// does nothing when there is no block. The rows themselves stay; with from 3 and count 5, rows 3
// and 4 lose their texts.
void FreeClanListTexts(int32_t handleWord, int32_t from, int32_t count) {
  ClanListRow* rows = ListRows<ClanListRow>(handleWord);
  const int32_t capacity = ListCapacity<ClanListRow>(static_cast<uint32_t>(handleWord));
  for (int32_t i = from < 0 ? 0 : from; rows && i < count && i < capacity; ++i)
    for (DynString* s : {&rows[i].clanId, &rows[i].name, &rows[i].description}) tvStr_Free(s);
}

// The members of a clan list item, by the first occurrence of each name (ignoring case,
// as the document store's lookup does).
enum ClanKey : int32_t { kKeyId, kKeyName, kKeyDivision, kKeyBg, kKeyFg, kKeyFgc, kKeyBgc, kKeyStyle, kKeyDescription,
                         kKeyJoinType, kKeyLevel, kKeyRegion, kKeyMinLevel, kKeyMembers, kKeyPoints, kKeyNone };

// Maps a member name to its key by length first, then by letters. The two replies do not name
// things alike: the style is "st" in a search and "s" in a league, and "d" is a description only
// in a search. A name outside the table gives kKeyNone and is passed over.
ClanKey KeyOf(const char* name, int32_t length, RowKeys keys) {
  // ASCII letters in lower case; no other byte becomes a letter this way.
  auto lc = [name](int32_t i) { return static_cast<char>(name[i] | 0x20); };
  const bool search = keys == RowKeys::Search;
  switch (length) {
    case 1:
      switch (lc(0)) {
        case 'n': return kKeyName;
        case 'd': return search ? kKeyDescription : kKeyNone;
        case 'l': return kKeyLevel;
        case 'r': return kKeyRegion;
        case 'p': return kKeyPoints;
        case 's': return search ? kKeyNone : kKeyStyle;
        default: return kKeyNone;
      }
    case 2: {
      const char a = lc(0), b = lc(1);
      if (a == 'i' && b == 'd') return kKeyId;
      if (b == 'g') return a == 'b' ? kKeyBg : a == 'f' ? kKeyFg : kKeyNone;
      if (a == 'j' && b == 't') return kKeyJoinType;
      if (a == 'm' && b == 'c') return kKeyMembers;
      if (a == 's' && b == 't') return search ? kKeyStyle : kKeyNone;
      return kKeyNone;
    }
    case 3: {
      const char a = lc(0), b = lc(1), c = lc(2);
      if (a == 'd' && b == 'i' && c == 'd') return kKeyDivision;
      if (b == 'g' && c == 'c') return a == 'f' ? kKeyFgc : a == 'b' ? kKeyBgc : kKeyNone;
      return kKeyNone;
    }
    case 4:
      return lc(0) == 'm' && lc(1) == 'r' && lc(2) == 'p' && lc(3) == 'l' ? kKeyMinLevel : kKeyNone;
    default:
      return kKeyNone;
  }
}

// One pass over the item's members (the lists are the big replies of this family).
void ReadClanListItem(int32_t item, ClanListRow& row, RowKeys keys) {
  const DocSlot& slot = tvDocSlots[0];
  const char* text = slot.text;
  int32_t ints[kKeyNone] = {};
  // The bit numbered by a key is set once that member has been read; with kKeyBg at 3, a second
  // "bg" or "BG" finds 8 set and is skipped.
  uint32_t seen = 0;
  const bool search = keys == RowKeys::Search;
  const DocNode* parent = tvDoc_NodeIn(slot, item);
  for (const DocNode* n = parent && text ? tvDoc_NodeIn(slot, parent->firstChild) : nullptr; n; n = tvDoc_NodeIn(slot, n->nextSibling)) {
    if (n->nameOffset <= 0) continue;
    const ClanKey key = KeyOf(text + n->nameOffset, n->nameLength, keys);
    if (key == kKeyNone || (seen & (1u << key))) continue;
    seen |= 1u << key;
    switch (key) {
      case kKeyId:
        tvDoc_NodeTextInto(text, *n, &row.clanId);
        break;
      case kKeyName:
        tvDoc_NodeTextInto(text, *n, &row.name);
        break;
      case kKeyDescription:
        tvDoc_NodeTextInto(text, *n, &row.description);
        break;
      default:
        ints[key] = n->hasContent ? tvDoc_TextToInt(text + n->contentOffset, n->contentLength) : 0;
        break;
    }
  }
  // Rows keep their strings between replies, so a text this item lacks must be emptied or the clan
  // that last held the row would show through. The numbers need no such step, as ints starts at 0.
  for (ClanKey key : {kKeyId, kKeyName, kKeyDescription})
    if (!(seen & (1u << key))) tvStr_AssignN(key == kKeyId ? &row.clanId : key == kKeyName ? &row.name : &row.description, "", 0);
  if (!search) tvStr_AssignN(&row.description, "", 0);
  row.divisionId = ints[kKeyDivision];
  row.bg = ints[kKeyBg];
  row.fg = ints[kKeyFg];
  row.fgc = ints[kKeyFgc];
  row.bgc = ints[kKeyBgc];
  row.style = ints[kKeyStyle];
  row.joinType = ints[kKeyJoinType];
  row.level = ints[kKeyLevel];
  row.region = ints[kKeyRegion];
  row.minimumRequiredPlayerLevel = ints[kKeyMinLevel];
  row.memberCount = ints[kKeyMembers];
  row.points = ints[kKeyPoints] < 0 ? 0 : ints[kKeyPoints];
}

// Fills a clan list from a "Clans" array, at most max rows (at least one row allocated);
// the index of the user's clan among them, -1 when it is not there. Rows keep their
// strings from reply to reply; those past the new count are freed.
int32_t FillClanRows(int32_t* handleWord, int32_t* countWord, int32_t list, int32_t max, RowKeys keys) {
  int32_t items = tvBackend_CountItems(0, list);
  if (items > max) items = max;
  // The old count is needed to free strings: those of all old rows when there is no memory, else
  // those from items on. Going from 20 rows to 12 frees rows 12 to 19, and rows 0 to 11 reuse
  // their strings. countWord is 0 meanwhile, so a failure leaves an empty list.
  const int32_t before = *countWord;
  *countWord = 0;
  ClanListRow* rows = GrowList<ClanListRow>(handleWord, items, "clan");
  if (!rows) {
    FreeClanListTexts(*handleWord, 0, before);
    return -1;
  }
  FreeClanListTexts(*handleWord, items, before);
  const char* userClan = tvStr_Text(&tvUserClan.clanId);
  int32_t own = -1, i = 0;
  for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && i < items; item = tvDoc_GetNextSibling(0, item), ++i) {
    ClanListRow& row = rows[i];
    ReadClanListItem(item, row, keys);
    row.position = i;
    row.snapshotIndex = -1;
    row.spare = 0;
    // SameClanId needs two ids that each name a clan, so a user outside any clan matches no row
    // and own stays -1.
    if (own < 0 && SameClanId(tvStr_Text(&row.clanId), userClan)) own = i;
  }
  *countWord = i;
  return own;
}

// The struct is filled by position, so this order has to follow its fields. A part missing from
// the snapshot gives zeros, as ClanInt returns 0 for node -1.
LeagueSnapshotSlot ReadLeague(int32_t snapshot) {
  const int32_t league = tvDoc_FindChild(0, snapshot, "ClanLeague");
  const int32_t zone = tvDoc_FindChild(0, snapshot, "LeagueZone");
  return {ClanInt(league, "id"), ClanInt(league, "i"), ClanInt(league, "s"), ClanInt(zone, "c"),
          ClanInt(zone, "x1"),   ClanInt(zone, "x2"),  ClanInt(zone, "x3"),  ClanInt(zone, "r")};
}

// ---- 915 ----

void ApplyCreateReply(ClanReplyState& st, bool* askProfile) {
  UserClanInfo& c = tvUserClan;
  ClanCreateForm& f = tvClanScreens.form;
  // ApplyClanReply has applied the reply's User by now, so inClan tells whether the create went
  // through. If so, the clan takes over the form that SendClanCreate stored, and the caller is
  // told to ask for the full profile.
  if (c.inClan) {
    tvClanScreens.created = 1;
    ClearClanSnapshotFiles();
    tvStr_Assign(&c.name, tvStr_Text(&f.name));
    c.bg = f.bg;
    c.fg = f.fg;
    c.fgc = f.fgc;
    c.bgc = f.bgc;
    c.st = f.st;
    if (c.description.length == 0) tvStr_Assign(&c.description, tvStr_Text(&f.description));
    c.joinType = f.joinType;
    c.minimumRequiredPlayerLevel = f.minimumRequiredPlayerLevel;
    c.divisionId = 1;
    *askProfile = true;
    return;
  }
  // The server's cleaned description goes back into the form.
  tvDoc_ChildTextInto(0, 0, "ClanDescription", &f.description);
  st.nameClean = tvDoc_FindChild(0, 0, "IsClanNameValid") >= 0 ? 1 : 0;
}

void ApplyOwnClanProfile(ClanReplyState& st, int32_t clan) {
  UserClanInfo& c = tvUserClan;
  ParseUserClanInfo(clan);
  if (c.divisionId < 1) c.divisionId = 1;
  const ClanLook look{c.divisionId, c.bg, c.fg, c.fgc, c.bgc, c.st};
  if (tvClanScreens.menuBadgeOff == 0) {
    ShowClanBadge(kClanBadgeObject, c.inClan ? &look : nullptr, 0.55f, 0);
    tvObj_Show(kClanBadgeObject, c.inClan ? 1.0f : 0.0f);
    tvObj_Show(kNoClanObject, c.inClan ? 0.0f : 1.0f);
  } else {
    ShowClanBadgeSmall(kSmallClanBadgeObject, &look, 1.2f);
  }
  ShowUserClanIcon();
  // The member list may stand beside the clan or inside it; the place beside it is tried first.
  int32_t members = tvDoc_FindChild(0, 0, "Members");
  if (members < 0) members = tvDoc_FindChild(0, clan, "Members");
  FillMemberRows(&c.memberDetails, &c.memberDetailCount, sizeof(OwnClanMemberRow), members, "clan member");
  const OwnClanMemberRow* rows = UserClanMembers();
  const char* userId = Startup_UserId();
  // The sum runs in 64 bits and is cut to the int32 range at the end, because member points added
  // in 32 bits could overflow: two members with 2000000000 each give INT32_MAX.
  int64_t total = 0;
  for (int32_t i = 0; rows && i < c.memberDetailCount; ++i) {
    if (strcmp(tvStr_Text(&rows[i].member.userId), userId) == 0) c.ownPoints = rows[i].member.points;
    total += rows[i].member.points;
  }
  c.clanPoints = static_cast<int32_t>(total > INT32_MAX ? INT32_MAX : (total < INT32_MIN ? INT32_MIN : total));
  // Three cases: an end more than kChatBanSeconds past server time sets chatBanned; an end of 0 or
  // less lets IsUserBannedFromChat decide; one in between leaves chatBanned alone, and
  // ClanChatBanHolds compares the time. With server time 1000, an end of 15553001 is a ban and
  // 15553000 is not.
  st.chatSuspendedUntil = ClanInt(0, "ChatSuspendedUntil");
  if (static_cast<int64_t>(st.chatSuspendedUntil) > static_cast<int64_t>(GetServerTime()) + kChatBanSeconds)
    st.chatBanned = 1;
  else if (st.chatSuspendedUntil < 1)
    st.chatBanned = tvBackend_TextIsTrue(0, 0, "IsUserBannedFromChat") ? 1 : 0;
}

void ApplyProfileReply(ClanReplyState& st) {
  const int32_t clan = tvDoc_FindChild(0, 0, "Clan");
  if (clan < 0) return;
  // One reply serves two uses. The user's own clan is brought up to date first; then the viewed
  // clan is filled from the same document, whichever clan it is, so opening one's own clan fills
  // both.
  const bool own = SameClanId(ClanText(clan, "id").c_str(), tvStr_Text(&tvUserClan.clanId));
  if (own) ApplyOwnClanProfile(st, clan);
  st.retainedPointsOnExit = ClanInt(0, "RetainedClanPointsOnExit");
  ViewedClan& v = tvViewedClan;
  tvDoc_ChildTextInto(0, clan, "id", &v.clanId);
  tvDoc_ChildTextInto(0, clan, "n", &v.name);
  tvDoc_ChildTextInto(0, clan, "d", &v.description);
  v.bg = ClanInt(clan, "bg");
  v.fg = ClanInt(clan, "fg");
  v.bgc = ClanInt(clan, "bgc");
  v.fgc = ClanInt(clan, "fgc");
  v.style = ClanInt(clan, "s");
  v.joinType = ClanInt(clan, "jt");
  v.minimumRequiredPlayerLevel = ClanInt(clan, "mrpl");
  v.level = ClanInt(clan, "l");
  v.region = ClanInt(clan, "r");
  v.divisionId = ClanInt(clan, "dId");
  v.memberCount = ClanInt(clan, "mc");
  v.points = ClanInt(clan, "p");
  int32_t members = tvDoc_FindChild(0, 0, "Members");
  if (members < 0) members = tvDoc_FindChild(0, clan, "Members");
  FillMemberRows(&v.members, &v.memberRowCount, sizeof(ClanMemberRow), members, "viewed clan member");
  v.exMembersRetainedPointsTotal = ClanInt(0, "ExMembersRetainedPointsTotal");
  st.bannedFromClan = tvBackend_TextIsTrue(0, 0, "IsUserBannedFromClan") ? 1 : 0;
  if (tvClanScreens.watchViewedClan)
    tvClanScreens.viewedIsOwn = strcmp(tvStr_Text(&v.clanId), tvStr_Text(&tvUserClan.clanId)) == 0 ? 1 : 0;
  int32_t badges = tvDoc_FindChild(0, 0, "Badges");
  if (badges < 0) badges = tvDoc_FindChild(0, clan, "Badges");
  FillBadgeRows(&v.badges, &v.badgeCount, badges);
  if (own) {
    UserClanInfo& c = tvUserClan;
    // Zero first, so that a list without memory or without badges counts as empty. The copy is
    // taken from the viewed clan's rows, which FillBadgeRows has just filled.
    c.badgeCount = 0;
    ClanBadgeRow* copy = GrowList<ClanBadgeRow>(&c.badges, v.badgeCount, "clan badge");
    if (copy && v.badgeCount > 0) {
      memcpy(copy, ViewedClanBadges(), sizeof(ClanBadgeRow) * static_cast<size_t>(v.badgeCount));
      c.badgeCount = v.badgeCount;
    }
  }
}

// A read reply of kinds 0-9 but 2 and 8; true when the profile is to be asked for.
bool ApplyClanReply(ClanReplyState& st) {
  bool askProfile = false;
  const int32_t user = tvDoc_FindChild(0, 0, "User");
  if (user >= 0) ApplyUserData(user);
  switch (st.kind) {
    case kClanCreate:
      ApplyCreateReply(st, &askProfile);
      break;
    case kClanJoin:
      // The reply's clan makes the user a member; without it the user stays outside.
      ParseUserClanInfo(tvDoc_FindChild(0, 0, "Clan"));
      if (tvUserClan.inClan) {
        ClearClanSnapshotFiles();
        const ClanListState* lists = ClanLists();
        RequestClanLeagueSnapshot(lists ? lists->season : 0);
        askProfile = true;
      }
      break;
    case kClanSettings:
      ParseUserClanInfo(tvDoc_FindChild(0, 0, "Clan"));
      ShowUserClanIcon();
      tvClanScreens.clanChanged = 1;
      if (tvClanScreens.mode == 2) LowerScreenTransitionCounts(kPopupContainerStateId, 1);
      break;
    case kClanValidateName:
      if (tvDoc_FindChild(0, 0, "Response") >= 0) st.nameClean = st.nameFree = 1;
      break;
    case kClanProfile:
      ApplyProfileReply(st);
      break;
    case kClanLeave:
      tvClanScreens.leftClan = 1;
      tvBackend_SetStateWord(kSwitchClanBox, kSwitchStepWord, 1);
      break;
    case kClanChatEligibility:
      if (tvBackend_TextIsTrue(0, 0, "Result")) {
        tvClanScreens.chatEligible = 1;
        // The server's yes overrides a suspension still held locally: a long one, or one whose end
        // lies ahead.
        if (tvUser.chatSuspendedLong || GetServerTime() < tvUser.chatSuspendedUntil)
          tvUser.chatSuspendedLong = tvUser.chatSuspendedUntil = 0;
      }
      break;
    default:
      break;
  }
  return askProfile;
}

// A failed action (readable: the last error text is this call's).
void ApplyClanFailure(ClanReplyState& st, bool withText) {
  st.failed = 1;
  if (!withText) return;
  const char* text = LastErrorText();
  auto has = [text](const char* part) { return tvBackend_ContainsNoCase(text, part); };
  switch (st.kind) {
    case kClanCreate:
      if (has("Clan with name ")) {
        st.nameFree = 0;
        RequestPopup(kPopupNameTaken);
      }
      break;
    case kClanJoin:
      if (has("This clan is already full.")) RequestPopup(kPopupClanFull);
      break;
    case kClanJoinRequest:
      // This text is tested first since it ends the case without a popup, even when one of the
      // later phrases is in the same message.
      if (has("join request failed")) break;
      if (has("No more join requests can be made."))
        RequestPopup(kPopupNoMoreJoinsMade);
      else if (has("No more join requests can be received."))
        RequestPopup(kPopupNoMoreJoinsReceived);
      else if (has("approve request failed"))
        RequestPopup(kPopupApproveFailed);
      break;
    case kClanValidateName:
      // A failure with some other text counts as no verdict on the name: both words go to 1 and
      // only the matching message takes one back. "already exists" leaves nameClean 1 and nameFree
      // 0.
      st.nameClean = st.nameFree = 1;
      if (has("already exists"))
        st.nameFree = 0;
      else if (has("Clan name failed the profanity check."))
        st.nameClean = 0;
      break;
    case kClanLeave:
      if (has("is now full. Preventing leave and join.")) RequestPopup(kPopupClanFull);
      break;
    case kClanMessageAction:
      // The inbox's approve goes out as a message action: its refusal opens the box that
      // names the requester (the inbox wrote him into it).
      if (has("approve request failed")) {
        RequestPopup(kPopupApproveFailed);
        break;
      }
      // Other refusals of a message action get the same test as the kinds without a case of their
      // own.
      [[fallthrough]];
    default:
      if (has("already in a clan") && tvClanScreens.mode == 2) {
        tvState_AttachToParent(kAlreadyInClanState, kAlreadyInClanParent);
        RequestPopup(kPopupAlreadyInClan);
      }
      break;
  }
}

// ---- 916 ----

PendingCalls ClanListCalls(ClanListState& st) {
  // The result holds pointers into the state's own arrays, not copies, so Add and the poll change
  // the state itself; it must not be kept longer than the state block.
  PendingCalls list{&st.pendingCount, st.ids, kClanListCalls, {st.kinds, nullptr, nullptr}, "clan list"};
  return list;
}

// Saves at most once, and only if something differs. The season end counts only when the reply had
// one, as st.seasonEndsAt otherwise still holds an older value.
void BringClientDataInLine(const ClanListState& st, int32_t divisionId, bool hasSeasonEnd) {
  ClientData& cd = tvClientData;
  bool changed = false;
  if (hasSeasonEnd && st.seasonEndsAt != cd.ClnLI) {
    cd.ClnLI = st.seasonEndsAt;
    UpdateClanUnreadBadge();
    changed = true;
  }
  if (ApplyClanDivisionPerks(divisionId)) changed = true;
  if (changed) SaveClientData();
}

void ApplyLeagueReply(ClanListState& st) {
  st.ownLeagueRow = -1;
  st.retryCount = 0;
  const int32_t current = tvDoc_FindChild(0, 0, "CurrentLeagueSnapshot");
  int32_t divisionId = tvUserClan.divisionId;
  bool hasSeasonEnd = false;
  if (current >= 0) {
    st.ownSnapshotRow = -1;
    const LeagueSnapshotSlot league = ReadLeague(current);
    st.leagueId = tvUserClan.leagueId = league.leagueId;
    st.season = league.season;
    st.leagueIndex = league.leagueIndex;
    st.x1 = league.zone1;
    st.x2 = league.zone2;
    st.x3 = league.zone3;
    st.r = league.rank;
    st.c = league.clanCount;
    st.slots[0] = league;
    const int32_t clans = tvDoc_FindChild(0, current, "Clans");
    // The current clans are read twice, into st.rows and into the rows of slot 0. Each list owns
    // its strings, so a plain copy of the row bytes would leave two lists freeing the same texts.
    st.ownLeagueRow = FillClanRows(&st.rows, &st.rowCount, clans, INT32_MAX, RowKeys::League);
    FillClanRows(&st.slotRows[0], &st.slotRowCounts[0], clans, INT32_MAX, RowKeys::League);
    st.lastRequestedSlot = 3;  // slot 2 until a scan says otherwise
    // SeasonEndsAt may sit in the snapshot or at the top of the reply; node 0 is the top.
    const int32_t at = tvDoc_FindChild(0, current, "SeasonEndsAt") >= 0 ? current : 0;
    hasSeasonEnd = tvDoc_FindChild(0, at, "SeasonEndsAt") >= 0;
    if (hasSeasonEnd) st.seasonEndsAt = ClanInt(at, "SeasonEndsAt");
    const int32_t division = ClanInt(tvDoc_FindChild(0, current, "ClanLeague"), "dId");
    // A division below 1 is ignored and the one the user's clan already has is kept.
    if (division >= 1) divisionId = division;
  }
  const int32_t requested = tvDoc_FindChild(0, 0, "RequestedLeagueSnapshot");
  if (requested >= 0) {
    const LeagueSnapshotSlot league = ReadLeague(requested);
    const int32_t slot = ChooseLeagueSnapshotSlot(st.slots, league.season, &st.lastRequestedSlot);
    st.slots[slot] = league;
    st.ownLeagueRow = FillClanRows(&st.slotRows[slot], &st.slotRowCounts[slot], tvDoc_FindChild(0, requested, "Clans"),
                                   INT32_MAX, RowKeys::League);
  }
  ClanListRow* rows = ListRows<ClanListRow>(st.rows);
  const int32_t count = rows ? st.rowCount : 0;
  std::vector<ClanStanding> standings;
  standings.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const char* id = tvStr_Text(&rows[i].clanId);
    const int32_t snapshot = FindClanSnapshot(id);
    if (snapshot >= 0) {
      rows[i].snapshotIndex = snapshot;
      if (SameClanId(id, tvStr_Text(&tvUserClan.clanId))) st.ownSnapshotRow = snapshot;
    }
    // id points into the row's text, so the rows must stay as they are until
    // SaveClanLeagueSnapshot returns. Positions count from 0 and standings from 1: the first row
    // goes out as 1.
    standings.push_back({id, rows[i].points, rows[i].position + 1});
  }
  SaveClanLeagueSnapshot(Startup_UserId(), standings, divisionId, st.season);
  tvClanScreens.leagueChanged[0] = tvClanScreens.leagueChanged[1] = 1;
  BringClientDataInLine(st, divisionId, hasSeasonEnd);
}

void ApplyListReply(ClanListState& st, int32_t kind) {
  switch (kind) {
    case kClanSearch: {
      int32_t list = tvDoc_FindChild(0, 0, "Clans");
      if (list < 0) list = tvDoc_FindChild(0, 0, "ClanList");
      // Counted on the reply's full array, before FillClanRows cuts the list to kClanSearchRows;
      // afterwards rowCount could no longer tell.
      st.moreThan50 = tvBackend_CountItems(0, list) > kClanSearchRows ? 1 : 0;
      FillClanRows(&st.rows, &st.rowCount, list, kClanSearchRows, RowKeys::Search);
      tvClanScreens.searchTotal += st.rowCount;
      tvClanScreens.searchDone = 1;
      break;
    }
    case kClanLeague:
      ApplyLeagueReply(st);
      break;
    case kClanChampions: {
      const int32_t current = tvDoc_FindChild(0, 0, "CurrentLeagueSnapshot");
      const int32_t clans = current >= 0 ? tvDoc_FindChild(0, current, "Clans") : -1;
      // The champions come inside a league snapshot but are read with the member names of a
      // search, hence the Search keys.
      st.ownChampionsRow = FillClanRows(&st.champions, &st.championsCount, clans, INT32_MAX, RowKeys::Search);
      tvClanScreens.championsDone = 1;
      break;
    }
    case kClanDivisionCounts:
      // -1 means the count was not in the reply, so a true 0 stays distinct.
      // RequestClanDivisionCounts sets the same -1 while the answer is out.
      st.divisionClanCount = tvDoc_FindChild(0, 0, "cid") >= 0 ? tvMath_Truncate(tvDoc_GetChildFloat(0, 0, "cid")) : -1;
      st.leagueCount = tvDoc_FindChild(0, 0, "lid") >= 0 ? tvMath_Truncate(tvDoc_GetChildFloat(0, 0, "lid")) : -1;
      break;
    default:
      break;
  }
}

void ClanRepliesHandler(int32_t, const void*) { PollClanReplies(); }
void ClanListsHandler(int32_t, const void*) { PollClanListReplies(); }

// Row indexes and counts start at -1, because 0 is a real row and a real count.
void ClanListDefaults(int32_t* block) {
  auto* st = reinterpret_cast<ClanListState*>(block);
  st->ownLeagueRow = st->ownSnapshotRow = st->ownChampionsRow = -1;
  st->divisionClanCount = st->leagueCount = -1;
}

const HandlerDecl kClanDecls[] = {
    tvHandler_Decl(kClanReplyPollerId, ClanRepliesHandler, sizeof(ClanReplyState), nullptr),
    tvHandler_Decl(kClanListPollerId, ClanListsHandler, sizeof(ClanListState), ClanListDefaults),
};

}  // namespace

// A suspension whose end equals now no longer holds: an end of 100 stops the chat at 99 and not at
// 100. chatBanned holds whatever the time is. With no reply state the answer is false.
bool ClanChatBanHolds(int32_t now) {
  const ClanReplyState* r = ClanReplies();
  return r && (r->chatBanned != 0 || (r->chatSuspendedUntil > 0 && r->chatSuspendedUntil > now));
}

// True means the share must not go on. The order decides which box opens: a barred user is handled
// first and sees one only while the ban holds, then the clan notice comes before the chat notice.
// A barred user is stopped even without a box.
bool ClanChatShareStopped(bool barred, int32_t now) {
  if (barred) {
    if (ClanChatBanHolds(now)) RequestPopup(kClanChatBanBox);
  } else if (tvServiceNotices.clanDisabled) {
    ShowClanNoticePopup();
  } else if (tvServiceNotices.chatDisabled) {
    ShowChatNoticePopup();
  } else {
    return false;
  }
  return true;
}

bool SameClanId(const char* a, const char* b) {
  return ClanIdNamesClan(a) && ClanIdNamesClan(b) && strcmp(a, b) == 0;
}

ClanReplyState* ClanReplies() { return PollerState<ClanReplyState>(kClanReplyPollerId); }
ClanListState* ClanLists() { return PollerState<ClanListState>(kClanListPollerId); }
namespace {
ActivityReportFailureQuery gActivityReportFailure = nullptr;
}  // namespace
// The query is one function for two jobs: called with false it answers whether a report failed,
// with true it is used to clear that. Until one is set, ActivityReportFailed gives false and
// clearing does nothing.
void SetActivityReportFailureQuery(ActivityReportFailureQuery query) { gActivityReportFailure = query; }
bool ActivityReportFailed() { return gActivityReportFailure && gActivityReportFailure(false); }
void ClearActivityReportFailure() {
  if (gActivityReportFailure) gActivityReportFailure(true);
}
ClanListRow* ClanRows(int32_t handleWord) { return ListRows<ClanListRow>(handleWord); }
ClanMemberRow* ViewedClanMembers() { return static_cast<ClanMemberRow*>(tvMem_TrackedBlock(tvViewedClan.members)); }
ClanBadgeRow* ViewedClanBadges() { return static_cast<ClanBadgeRow*>(tvMem_TrackedBlock(tvViewedClan.badges)); }

void ResetViewedClan() {
  ViewedClan& v = tvViewedClan;
  for (DynString* s : {&v.clanId, &v.name, &v.description}) tvStr_Free(s);
  // The strings have to be freed while the handles and the count are still there, since v = {}
  // below forgets them all.
  FreeClanMemberTexts(ViewedClanMembers(), v.memberRowCount, sizeof(ClanMemberRow));
  // Restart only: the row blocks go with the global reset.
  v = {};
}

int32_t SendClanInboxRequest() {
  const int32_t id = SendServiceCall("Clan", "GetInboxMessages", 0, 1);
  // A request that could not be sent leaves the earlier one in place, so its reply is still
  // followed.
  if (id <= 0) return 0;
  // The newer request replaces one still waiting for the poller, which no one follows now.
  if (tvClanScreens.inboxCallId > 0 && tvClanScreens.inboxCallId != id) DropServiceCall(tvClanScreens.inboxCallId);
  tvClanScreens.inboxCallId = id;
  return id;
}

bool ApplyClanDivisionPerks(int32_t divisionId) {
  ClientData& cd = tvClientData;
  const int32_t bags = ClanDivisionGolfBags(divisionId);
  // A negative number from ClanDivisionGolfBags ends here: nothing is changed, the gem bonus
  // included.
  if (bags < 0) return false;
  bool changed = false;
  if (bags != cd.MaxBagLoad) {
    // Written before MaxBagLoad changes, as a loss stores the old number with a minus: going from
    // 3 to 5 sets tFMB to 5 and counts a new item, going from 5 to 3 sets it to -5.
    if (bags > cd.MaxBagLoad) {
      cd.tFMB = bags;
      ++tvUser.newItemCount;
      SetObjectTextInt(kNewItemCountObject, tvUser.newItemCount);
      tvObj_Show(kNewItemMarkObject, 1.0f);
    } else {
      cd.tFMB = -cd.MaxBagLoad;
    }
    cd.MaxBagLoad = bags;
    // Lockers count from 0 to bags - 1; with 3 bags a selected locker of 3 or 4 would lie outside,
    // so the choice goes back to 0.
    if (tvUser.selectedLocker < 0 || tvUser.selectedLocker >= bags) tvUser.selectedLocker = 0;
    changed = true;
  }
  const float gems = ClanDivisionGemBonus(divisionId);
  if (gems != cd.clanGB) {
    cd.clanGB = gems;
    changed = true;
  }
  return changed;
}

// Takes the single action slot, which PollClanReplies frees once the reply is in. callId 0 means
// free, so an id of 0 or less cannot be followed. messageIndex is kept only for a message action,
// where the poll reads it.
bool StartClanAction(int32_t callId, int32_t kind, int32_t messageIndex) {
  ClanReplyState* st = ClanReplies();
  if (!st || callId <= 0) return false;
  if (st->callId != 0) {
    tvLog_Printf("error - clan action %d in flight, call %d (kind %d) not followed", st->callId, callId, kind);
    return false;
  }
  st->callId = callId;
  st->kind = kind;
  if (kind == kClanMessageAction) st->messageIndex = messageIndex;
  return true;
}

bool AddClanListCall(int32_t id, int32_t kind) {
  if (id <= 0) return false;
  if (ClanListState* st = ClanLists()) {
    PendingCalls list = ClanListCalls(*st);
    if (list.Add(id, kind)) return true;
  }
  // Refused: the call was sent already, and its reply would stay in its slot unread.
  DropServiceCall(id);
  return false;
}

namespace {
// Asks of one clan that wait for the reply slot: a profile and a chat eligibility.
struct WaitingAsk {
  bool waiting = false;
  std::string clanId;
};
WaitingAsk gWaitingProfile, gWaitingEligibility;

int32_t SendClanIdAsk(const char* method, int32_t kind, const char* clanId) {
  const std::string id = tvBackend_JsonEscaped(clanId ? clanId : "");
  if (!SetCallData("\"ClanId\":\"%s\"", id.c_str())) return 0;
  const int32_t call = SendServiceCall("Clan", method, 1, 1);
  if (call <= 0 || !StartClanAction(call, kind)) return 0;
  // The old answer is withdrawn only once the new question is followed, so a failed send keeps it.
  if (kind == kClanChatEligibility) tvClanScreens.chatEligible = 0;
  return call;
}

// Sends at once when the action slot is free, else notes the clan id for SendWaitingAsk. There is
// one note per kind and a later ask overwrites it: asking for one clan and then another while busy
// sends only the second. 0 comes back both for a noted ask and for one that failed to go out.
int32_t AskOrWait(WaitingAsk& wait, const char* method, int32_t kind, const char* clanId) {
  const ClanReplyState* st = ClanReplies();
  if (!st) return 0;
  if (st->callId != 0) {
    wait.waiting = true;
    wait.clanId = clanId ? clanId : "";
    return 0;
  }
  wait.waiting = false;
  return SendClanIdAsk(method, kind, clanId);
}

// The first waiting ask goes out once the slot is free; the eligibility first, as the
// chat field waits on it.
void SendWaitingAsk() {
  const ClanReplyState* st = ClanReplies();
  if (!st || st->callId != 0) return;
  for (auto [wait, method, kind] : {std::tuple{&gWaitingEligibility, "IsUserEligibleForChat", kClanChatEligibility},
                                    std::tuple{&gWaitingProfile, "GetProfile", kClanProfile}}) {
    if (!wait->waiting) continue;
    // The note is cleared before the send, so an ask that fails is not tried again. The return
    // after it leaves the other ask for a later round, as the slot is normally taken now.
    wait->waiting = false;
    const std::string id = std::move(wait->clanId);
    SendClanIdAsk(method, kind, id.c_str());
    return;
  }
}
}  // namespace

int32_t RequestClanProfile(const char* clanId) {
  return AskOrWait(gWaitingProfile, "GetProfile", kClanProfile, clanId);
}

int32_t RequestChatEligibility(const char* clanId) {
  return AskOrWait(gWaitingEligibility, "IsUserEligibleForChat", kClanChatEligibility, clanId);
}

// True from the moment the ask is noted until its reply has been handled, so a reader need not
// take a chatEligible of 0 for a no too early.
bool ChatEligibilityWaiting() {
  if (gWaitingEligibility.waiting) return true;
  const ClanReplyState* st = ClanReplies();
  return st && st->callId != 0 && st->kind == kClanChatEligibility;
}

void ForgetWaitingClanAsks() {
  gWaitingProfile = {};
  gWaitingEligibility = {};
}

int32_t RequestClanDivisionCounts(int32_t divisionId) {
  ClanListState* st = ClanLists();
  if (!st) return 0;
  st->divisionClanCount = st->leagueCount = -1;
  // Tested before the call goes out, because a call that finds the list full would have to be
  // dropped again.
  if (ClanListCalls(*st).Full()) {
    tvLog_Printf("error - %d clan list calls wait, division counts not asked for", kClanListCalls);
    return 0;
  }
  if (!SetCallData("\"DivisionId\":%i", divisionId)) return 0;
  const int32_t call = SendServiceCall("Clan", "GetClanDivisionClanCountsAndLeagueCounts", 1, 1);
  return call > 0 && AddClanListCall(call, kClanDivisionCounts) ? call : 0;
}

int32_t RequestClanLeagueSnapshot(int32_t season) {
  ClanListState* st = ClanLists();
  if (!st) return 0;
  PendingCalls list = ClanListCalls(*st);
  if (list.Full()) {
    tvLog_Printf("error - %d clan list calls wait, league snapshot not asked for", kClanListCalls);
    return 0;
  }
  // The season travels as text: 12 becomes "Season":"12", in quotes, unlike the DivisionId of the
  // division counts.
  if (!SetCallData("\"Season\":\"%i\"", season)) return 0;
  const int32_t call = SendServiceCall("Clan", "GetLeagueSnapshot", 1, 1);
  return call > 0 && list.Add(call, kClanLeague) ? call : 0;
}

int32_t ChooseLeagueSnapshotSlot(const LeagueSnapshotSlot* slots, int32_t season, int32_t* lastRequestedSlot) {
  // The stored word counts slots from 1, so 2 means slot 1. A value outside 1 to kClanLeagueSlots,
  // such as 0, starts from slot 2.
  int32_t slot = *lastRequestedSlot >= 1 && *lastRequestedSlot <= kClanLeagueSlots ? *lastRequestedSlot - 1 : 2;
  for (int32_t i = 0; i < kClanLeagueSlots; ++i) {
    if (slots[i].season == season) break;
    if (slots[i].season == 0) slot = i;
  }
  *lastRequestedSlot = slot + 1;
  return slot;
}

void PollClanReplies() {
  HandlerScope scope(kClanReplyPollerId);
  ClanReplyState* st = ClanReplies();
  if (!st) return;
  if (st->callId == 0) {
    SendWaitingAsk();
    return;
  }
  const int32_t status = FinishedStatus(st->callId);
  // 0 means the reply is not in yet; the slot stays taken and the next poll looks again.
  if (status == 0) return;
  bool askProfile = false;
  // Message actions, unbans and join requests succeed on the status alone and their replies are
  // not parsed. The other kinds are loaded into document slot 0, which has to be closed once
  // ApplyClanReply has read it.
  if (status != 200) {
    ApplyClanFailure(*st, true);
  } else if (st->kind == kClanMessageAction) {
    st->failed = 0;
    tvClanScreens.markedMessage = st->messageIndex;
    tvClanScreens.markedMessageState = kMessageMarkedState;
    tvClanScreens.messagesChanged = 1;
  } else if (st->kind == kClanUnban) {
    st->failed = 0;
    tvClanScreens.clanChanged = 1;
    tvClanScreens.memberValue = 0;
    if (tvClanScreens.unbanRequested) {
      tvClanScreens.memberListFlags[0] = tvClanScreens.memberListFlags[1] = 1;
      const int32_t seat = tvMatch.localSeat;
      if (seat >= 0 && seat < 3) tvMatchPlayers[seat].clanCip = 0;
    }
    SendClanInboxRequest();
  } else if (st->kind == kClanJoinRequest) {
    st->failed = 0;
    tvClanScreens.joinRequestSent = 1;
    tvClanScreens.joinScreenWord = 7;
    tvObj_SetTextC(kJoinRequestTextObject, tvGameText(kJoinRequestSentText));
    SendClanInboxRequest();
  } else if (LoadReply(st->callId)) {
    st->failed = 0;
    askProfile = ApplyClanReply(*st);
    tvDoc_Close(0);
  } else {
    // A reply that does not parse is a failed call; the last error text is not its own.
    ApplyClanFailure(*st, false);
  }
  // The slot is released before the profile is asked for: with callId still set, AskOrWait would
  // only note the ask. The profile that follows a create or a join then goes ahead of the waiting
  // asks, which find the slot taken.
  ReleasePolled(&st->callId);
  if (askProfile) RequestClanProfile(tvStr_Text(&tvUserClan.clanId));
  SendWaitingAsk();
}

void PollClanListReplies() {
  HandlerScope scope(kClanListPollerId);
  ClanListState* st = ClanLists();
  if (!st) return;
  for (float& countdown : st->countdowns) countdown = StepToward(countdown, 0.0f);
  PendingCalls list = ClanListCalls(*st);
  // The new ask is only noted during the walk and sent after it, since RequestClanLeagueSnapshot
  // adds to the same list that PollPendingCalls is going through.
  bool askLeagueAgain = false;
  PollPendingCalls(list, [&](int32_t i, int32_t status) {
    const int32_t kind = list.Column(0, i);
    if (status == 200) {
      st->failed = 0;
      tvClanScreens.gotListReply = 1;
      ApplyListReply(*st, kind);
      return;
    }
    st->failed = 1;
    // Only a league failure with a readable message goes on; for an unreadable reply the last
    // error text is not its own.
    if (kind != kClanLeague || status == kReplyUnreadable) return;
    const char* text = LastErrorText();
    // The league is asked for again while the server is still busy, at most kClanLeagueRetries
    // times in a row: with a limit of 3, counts 0, 1 and 2 pass and 3 does not. ApplyLeagueReply
    // sets the count back to 0.
    if (tvBackend_ContainsNoCase(text, "Processing is in-progress.") && st->retryCount <= kClanLeagueRetries - 1) {
      st->failed = 0;
      ++st->retryCount;
      tvClanScreens.leagueScreenValues[0] = tvClanScreens.leagueScreenValues[1] = 0;
      askLeagueAgain = true;
    }
    if (tvBackend_ContainsNoCase(text, "User doesn't belong to any clan.")) {
      ResetUserClanInfo(1);
    }
  });
  if (askLeagueAgain) RequestClanLeagueSnapshot(st->season);
}

void ForgetClanListLinks() {
  if (ClanListState* st = ClanLists()) {
    // Once ClearClanSnapshotFiles has run, a stored snapshot index would refer to something that
    // is gone, so the own rows and each row's link go to -1 first. The loop stops at the block's
    // capacity as well as at rowCount.
    st->ownLeagueRow = st->ownSnapshotRow = st->ownChampionsRow = -1;
    ClanListRow* rows = ListRows<ClanListRow>(st->rows);
    const int32_t capacity = ListCapacity<ClanListRow>(static_cast<uint32_t>(st->rows));
    for (int32_t i = 0; rows && i < st->rowCount && i < capacity; ++i) rows[i].snapshotIndex = -1;
  }
  ClearClanSnapshotFiles();
}

const HandlerDecl* Clan_Decls(int32_t* count) {
  *count = static_cast<int32_t>(sizeof kClanDecls / sizeof kClanDecls[0]);
  return kClanDecls;
}
