// The clan member model (919) and its member parses (921, 922).
#include "net/clan/clanmodel.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/trackedlist.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/ids.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "net/clan/clanmessages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the clan member lists, former members and score curves in step with the server.
// PollClanMemberModel walks a queue of pending calls, takes each finished one out and hands it to
// ApplyClanModelReply or ApplyClanModelFailure. The reply path first applies lists and roles
// common to the request kinds, then the part for its kind, reading document slot 0 throughout.
// State is shared between the model block and tvUserClan, so entries and details may both describe
// one member. Old texts must be freed before rows are cleared or refilled, and lookups by index
// return null when out of range.
constexpr int32_t kDays = 28;
constexpr int32_t kSeasonSeconds = 2629743, kDaySeconds = 86400, kWeekSeconds = 604800;
constexpr int32_t kSeasonLengthValue = 219;
constexpr int32_t kProcessingRetries = 3;
constexpr float kProcessingHoldOff = 5.0f;

// Screens the model marks for refresh, and the words it sets.
constexpr int32_t kClanAreaRoot = 1634, kMemberViewHost = 2021, kMemberView = 2022, kMemberActivity = 2026;
constexpr int32_t kMembersTab = 1683, kMemberTournaments = 1684, kClanHome = 1670, kClanHomeList = 1673;
constexpr int32_t kRefreshWord = 10;
constexpr int32_t kMembersTabRefresh = 11, kMembersTabRefresh2 = 12;
constexpr int32_t kTournamentTypeWord = 59;
// The pop-up layer's service message, which shows the last call's error text when its
// code word is 0.
constexpr int32_t kServiceMessage = 1794, kServiceMessageCodeWord = 10;

bool IsOwnId(const DynString& id) { return SameClanId(tvStr_Text(&id), Startup_UserId()); }

// Returns the word itself and not just a yes or no, because ApplyClanModelFailure tests for the
// value 2. A missing block gives 0, which reads as inactive.
int32_t ActivePass(int32_t state) {
  const int32_t* b = tvHandler_StateAtLeast(state, 3);
  return b ? b[2] : 0;
}
void SetWord(int32_t state, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(state, static_cast<uint32_t>(word) + 1)) b[word] = value;
}
int32_t GetWord(int32_t state, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(state, static_cast<uint32_t>(word) + 1);
  return b ? b[word] : 0;
}

// Gives 0 while the clan lists have no block, so callers need no null test of their own.
int32_t CurrentSeason() {
  const ClanListState* lists = ClanLists();
  return lists ? lists->season : 0;
}

// A member's int, 0 when absent (the document store gives -1 for an absent one).
int32_t Int(int32_t node, const char* name) {
  return node >= 0 && tvDoc_FindChild(0, node, name) >= 0 ? tvDoc_GetChildInt(0, node, name) : 0;
}
// A number read whole as 64 bits, kept as its low 32 bits.
int32_t Int64AsInt(int32_t node, const char* name) {
  char text[32] = {};
  if (node < 0 || tvDoc_FindChild(0, node, name) < 0 || !tvDoc_GetChildText(0, node, name, text)) return 0;
  // Wraps instead of saturating: "4294967301" is 2^32 + 5 and comes back as 5. Text without a
  // leading number gives 0.
  return static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(text, nullptr, 10)));
}
// Saturates at the 32-bit limits, so a very large running total stays at the maximum and does not
// turn negative.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Limits a stored count to the rows the block can really hold. A count of 12 over a block with
// room for 10 gives 10; a negative count or a null block gives 0.
template <class T>
int32_t Held(const T* rows, int32_t count) {
  if (!rows) return 0;
  const int32_t capacity = static_cast<int32_t>(tvMem_BlockSize(rows) / sizeof(T));
  return std::clamp(count, 0, capacity);
}

// Requests may carry -1 for no member, and that index gives null like one past the end. Callers
// have to test the result.
OwnClanMemberRow* DetailAt(int32_t index) {
  OwnClanMemberRow* rows = UserClanMembers();
  return index >= 0 && index < Held(rows, tvUserClan.memberDetailCount) ? &rows[index] : nullptr;
}
ClanMemberEntry* EntryAt(int32_t index) {
  const ClanModelState* m = ClanModel();
  ClanMemberEntry* rows = ClanModelMembers();
  return m && index >= 0 && index < Held(rows, m->memberCount) ? &rows[index] : nullptr;
}

// A member list of the model resized to a "Members" array's items (at least one row),
// old texts freed; the rows and their count, null without memory.
ClanMemberEntry* ResizeEntries(uint32_t* handle, int32_t* count, int32_t list, int32_t* items, const char* what) {
  // The texts are freed while the old count is still valid; the clearing further down would
  // otherwise lose the only references to them.
  FreeClanMemberTexts(static_cast<ClanMemberEntry*>(tvMem_TrackedBlock(*handle)),
                      Held(static_cast<ClanMemberEntry*>(tvMem_TrackedBlock(*handle)), *count), sizeof(ClanMemberEntry));
  *count = 0;
  *items = ClanListItems(0, list, what);
  ClanMemberEntry* rows = GrowList<ClanMemberEntry>(handle, *items, what);
  // Clears at least one row, so an empty array still leaves a blank first row. Without memory the
  // count stays 0.
  if (rows) std::memset(static_cast<void*>(rows), 0, sizeof(ClanMemberEntry) * static_cast<size_t>(std::max(*items, 1)));
  return rows;
}

// Writes over the text fields and takes position from the zero-based place in the array, so the
// second item gets position 1.
void FillEntry(int32_t item, int32_t index, ClanMemberEntry& e) {
  tvDoc_ChildTextInto(0, item, "uId", &e.userId);
  tvDoc_ChildTextInto(0, item, "n", &e.name);
  tvDoc_ChildTextInto(0, item, "fbId", &e.facebookId);
  e.role = Int(item, "r");
  e.points = Int(item, "p");
  e.position = index;
}

// Fills a whole entry list from a "Members" array.
void FillEntries(uint32_t* handle, int32_t* count, int32_t list, const char* what) {
  int32_t items = 0;
  ClanMemberEntry* rows = ResizeEntries(handle, count, list, &items, what);
  // The list is already emptied at this point, so running out of memory leaves a count of 0.
  if (!rows) return;
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && i < items; item = tvDoc_GetNextSibling(0, item), ++i)
    FillEntry(item, i, rows[i]);
  *count = i;
}

// Absent fields are stored as 0. That matters because ResizeDetails does not clear its rows, and
// values of the member who held the row before would otherwise remain.
void ReadTournamentFields(int32_t item, OwnClanMemberRow& d) {
  d.tna = Int(item, "tna");
  d.tt = Int(item, "tt");
  d.tId = Int(item, "tId");
  d.ts = Int(item, "ts");
  d.tr = Int(item, "tr");
  d.hp = Int(item, "hp");
  d.tsId = Int(item, "tsId");
}

// The member details resized to items rows (at least one); old texts freed. The rows'
// other words (activity, seasons) stay for the rows that were there.
OwnClanMemberRow* ResizeDetails(int32_t items) {
  UserClanInfo& c = tvUserClan;
  OwnClanMemberRow* old = UserClanMembers();
  // The cast and the byte stride let one routine free both row types. It relies on the member part
  // standing at the very start of OwnClanMemberRow.
  FreeClanMemberTexts(reinterpret_cast<ClanMemberRow*>(old), Held(old, c.memberDetailCount), sizeof(OwnClanMemberRow));
  // Set to 0 before growing, so a failed allocation leaves no counted rows with freed texts.
  // Callers set the real count after filling.
  c.memberDetailCount = 0;
  return GrowList<OwnClanMemberRow>(&c.memberDetails, items, "clan member detail");
}

// Empties the list but keeps its block for the next fill.
void FreeExMembers(ClanModelState& m) {
  ClanExMemberEntry* rows = ClanModelExMembers();
  for (int32_t i = 0; i < Held(rows, m.exMemberCount); ++i)
    for (DynString* s : {&rows[i].userId, &rows[i].facebookId, &rows[i].name}) tvStr_Free(s);
  m.exMemberCount = 0;
}

// "ExMembers": the count is the array's items; items without a user id are skipped.
void ReadExMembers(ClanModelState& m, int32_t list) {
  FreeExMembers(m);
  const int32_t items = ClanListItems(0, list, "clan former member");
  ClanExMemberEntry* rows = GrowList<ClanExMemberEntry>(&m.exMembers, items, "clan former member");
  if (!rows) return;
  std::memset(static_cast<void*>(rows), 0, sizeof(ClanExMemberEntry) * static_cast<size_t>(std::max(items, 1)));
  // Two counters: seen limits how far the array is walked, stored names the next row to fill.
  int32_t stored = 0, seen = 0;
  for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && seen < items; item = tvDoc_GetNextSibling(0, item), ++seen) {
    ClanExMemberEntry& e = rows[stored];
    tvDoc_ChildTextInto(0, item, "uId", &e.userId);
    // Tested before the other fields are read, so the row is still blank and the next item can use
    // it. Of three items with the second lacking "uId", rows 0 and 1 are filled, row 2 stays empty
    // and the count is 3.
    if (e.userId.length == 0) continue;
    e.ea = Int(item, "ea");
    e.em = Int(item, "em");
    e.points = Int(item, "p");
    tvDoc_ChildTextInto(0, item, "fbId", &e.facebookId);
    tvDoc_ChildTextInto(0, item, "n", &e.name);
    ++stored;
  }
  // The count is the array's: rows past the stored ones stay empty.
  m.exMemberCount = items;
}

// A clan curve: for days 1..28 the running total of the items' "p" divided by the last
// item's "mc", an item taken on the day its "s" names. The last day an item was taken
// and the highest value come back.
void ClanCurve(int32_t list, SeasonScoreSlot& slot, int32_t* currentDay, int32_t* highest) {
  // The divisor starts at 1 so that days before the first item divide safely, giving 0.
  int64_t total = 0, divisor = 1;
  int32_t item = list >= 0 ? tvDoc_GetFirstChild(0, list) : -1;
  for (int32_t d = 1; d <= kDays; ++d) {
    // One item at most is taken a day, and an item is left behind only when its day matches. The
    // array must therefore rise by day without repeats, or a passed day holds up the items after
    // it.
    if (item >= 0 && Int(item, "s") == d) {
      total += Int(item, "p");
      // A member count below 1 would divide by zero: the divisor stays.
      const int32_t mc = Int(item, "mc");
      if (mc >= 1) divisor = mc;
      *currentDay = d - 1;
      item = tvDoc_GetNextSibling(0, item);
    }
    // With items (day 1, p 100, mc 4) and (day 3, p 60, mc 5), days 1 and 2 get 25 and days 3 to
    // 28 get 160 / 5 = 32; the current day is 2. The division drops fractions.
    slot.days[d - 1] = Clamp32(total / divisor);
    *highest = std::max(*highest, slot.days[d - 1]);
  }
}

// Marks just the screens that are active.
void MarkAfterAction() {
  if (ActivePass(kMemberViewHost)) SetWord(kMemberView, kRefreshWord, 1);
  if (ActivePass(kMembersTab)) {
    SetWord(kMembersTab, kMembersTabRefresh, 1);
    SetWord(kMemberTournaments, kRefreshWord, 1);
  }
  if (ActivePass(kMemberActivity)) SetWord(kMemberActivity, kRefreshWord, 1);
}

void PostActionMessage(int32_t code) {
  switch (code) {
    case kMemberPromote:
      PostClanMessage("", 1);
      break;
    case kMemberDemote:
    case kMemberSelfDemote:
      PostClanMessage("", 2);
      break;
    case kMemberKick: {
      // The kick box set the kicked member as the other party.
      PostClanMessage("", 3);
      const int32_t now = GetServerTime();
      // The stored kick time only moves forward, and client data is saved only when it does.
      if (now > tvClientData.kickAt) {
        tvClientData.kickAt = now;
        SaveClientData();
      }
      break;
    }
    case kMemberLeave:
    case kMemberLeaderLeaves:
      PostClanMessage("", 4);
      break;
    case kMemberHandOver:
      // The order matters: the first message reads the other party already in the context. The
      // next call replaces that party with the user, so that the second message reports the user's
      // own step down.
      PostClanMessage("", 1);
      SetClanMessageOtherParty(Startup_UserId(), tvStr_Text(&tvUser.name), 2);
      PostClanMessage("", 2);
      break;
    default:
      break;
  }
}

void ApplyMemberAction(ClanModelState& m, const ClanModelRequest& r) {
  MarkAfterAction();
  // Posted before the reset at the end, because the message text includes the user's role from
  // tvUserClan.
  PostActionMessage(r.actionCode);
  const int32_t first = tvDoc_GetFirstChild(0, 0);
  // The role is taken from the first value of the reply, whatever its name. Results below 1 leave
  // the stored roles alone.
  const int32_t role = first >= 0 ? tvDoc_GetInt(0, first) : 0;
  if (role >= 1) {
    // With detailFlag the same role goes into the detail row as well as the entry, so the two
    // lists agree.
    if (r.detailFlag)
      if (OwnClanMemberRow* d = DetailAt(r.selectedIndex)) d->member.role = role;
    if (ClanMemberEntry* e = EntryAt(r.selectedIndex)) e->role = role;
    SetWord(kMemberView, kRefreshWord, 1);
  }
  // The leave flag alone is not enough: the clan area must be active too. Otherwise the flag stays
  // set for a later action.
  const bool leaving = m.leaveFlag && ActivePass(kClanAreaRoot);
  if ((m.memberCount == 0 && r.detailFlag) || leaving) {
    if (leaving) m.leaveFlag = 0;
    ResetUserClanInfo(1);
  }
}

void ApplySnapshot(ClanModelState& m, const ClanModelRequest& r, int32_t modelNode, bool membersFound) {
  bool userFound = false;
  // Without a "CurrentSnapshot", the model node found by the caller is where "ExMembers" is looked
  // for.
  int32_t snapshot = modelNode;
  const int32_t current = tvDoc_FindChild(0, 0, "CurrentSnapshot");
  if (current >= 0) {
    FreeExMembers(m);
    FreeClanMemberTexts(ClanModelMembers(), Held(ClanModelMembers(), m.memberCount), sizeof(ClanMemberEntry));
    FreeClanMemberTexts(ClanModelRequestedMembers(), Held(ClanModelRequestedMembers(), m.requestedCount),
                        sizeof(ClanMemberEntry));
    m.memberCount = m.requestedCount = 0;
    // Parsed before the member loop, which compares the user's entry with tvUserClan.ownRole.
    ParseUserClanInfo(tvDoc_FindChild(0, current, "Clan"));
    snapshot = tvDoc_FindChild(0, current, "ClanMemberModel");
    if (snapshot < 0) snapshot = current;
    // The lists the caller may have filled have just been freed, so its finding no longer holds;
    // it turns true again only if this snapshot has members.
    membersFound = false;
    const int32_t members = tvDoc_FindChild(0, snapshot, "Members");
    if (members >= 0) {
      // Stays -1 when the user is not in the list, which EntryAt turns into null.
      m.ownPosition = -1;
      int32_t items = 0;
      ClanMemberEntry* entries = ResizeEntries(&m.members, &m.memberCount, members, &items, "clan member");
      // Null when the request does not ask for details or memory is short; the loop then fills the
      // plain entries alone.
      OwnClanMemberRow* details = r.detailFlag ? ResizeDetails(items) : nullptr;
      int32_t i = 0;
      for (int32_t item = tvDoc_GetFirstChild(0, members); entries && item >= 0 && i < items;
           item = tvDoc_GetNextSibling(0, item), ++i) {
        ClanMemberEntry& e = entries[i];
        FillEntry(item, i, e);
        if (IsOwnId(e.userId)) {
          m.ownPosition = i;
          if (e.role != tvUserClan.ownRole) SetOwnClanRole(e.role, Startup_UserId());
          userFound = true;
        }
        if (details) {
          OwnClanMemberRow& d = details[i];
          FillEntry(item, i, d.member);
          ReadTournamentFields(item, d);
        }
      }
      // Set after the loop from the rows really filled, because resizing left the count at 0.
      m.memberCount = entries ? i : 0;
      if (details) tvUserClan.memberDetailCount = i;
      membersFound = true;
      if (tvDoc_FindChild(0, 0, "iad") >= 0 && r.detailFlag && tvUserClan.memberDetailCount > 0) {
        for (int32_t k = 0; k < tvUserClan.memberDetailCount; ++k) {
          const OwnClanMemberRow* d = DetailAt(k);
          // Position is zero-based, so this picks the second member of the list. That member
          // becomes the other party of a single kind-1 message.
          if (!d || d->member.position != 1) continue;
          SetClanMessageOtherParty(tvStr_Text(&d->member.userId), tvStr_Text(&d->member.name), 1);
          PostClanMessage("", 1);
          break;
        }
      }
      // The history stands in the snapshot's model or beside it.
      int32_t history = tvDoc_FindChild(0, snapshot, "ClanPointHistoryItems");
      if (history < 0) history = tvDoc_FindChild(0, current, "ClanPointHistoryItems");
      if (history >= 0) {
        SeasonScoreSlot& slot = m.clanHistory[0];
        slot = {};
        // Both are reset before the curve is read: ClanCurve only raises the highest value, and it
        // leaves the day alone when no item matches.
        m.clanCurrentDay = m.clanHighest = 0;
        slot.season = CurrentSeason();
        m.clanDays = kDays;
        ClanCurve(history, slot, &m.clanCurrentDay, &m.clanHighest);
      }
      ReadClanMemberHistory();
    }
  }
  // A detail request whose snapshot does not list the user ends the local membership. This also
  // covers a reply without a current snapshot or without members.
  if (!userFound && r.detailFlag) ResetUserClanInfo(1);
  if (membersFound) {
    WriteClanMemberSnapshots();
    const int32_t ex = tvDoc_FindChild(0, snapshot, "ExMembers");
    if (ex >= 0) ReadExMembers(m, ex);
    // The list of former members may have been rebuilt, so an earlier selection could point at
    // another row.
    m.selectedExMember = -1;
    if (ActivePass(kClanHome)) SetWord(kClanHomeList, kRefreshWord, 1);
    if (ActivePass(kMembersTab)) {
      SetWord(kMembersTab, kMembersTabRefresh, 1);
      SetWord(kMembersTab, kMembersTabRefresh2, 1);
      SetWord(kMemberTournaments, kRefreshWord, 1);
    }
  }
  const int32_t requested = tvDoc_FindChild(0, 0, "RequestedSnapshot");
  // Goes into a list of its own, so viewing another snapshot does not replace the current members.
  if (requested >= 0) {
    int32_t holder = tvDoc_FindChild(0, requested, "ClanMemberModel");
    if (holder < 0) holder = requested;
    const int32_t members = tvDoc_FindChild(0, holder, "Members");
    if (members >= 0) FillEntries(&m.requested, &m.requestedCount, members, "requested clan member");
  }
  // Gives the next run of in-progress answers its full number of retries.
  m.retryCount = 0;
}

void ApplyMemberActivity(ClanModelState& m, const ClanModelRequest& r) {
  // A reply without "StartEpoch" keeps the start already known.
  if (tvDoc_FindChild(0, 0, "StartEpoch") >= 0) m.leagueStart = Int(0, "StartEpoch");
  if (ClanListState* lists = ClanLists()) {
    // An unknown season end is derived from the start, summed in 64 bits before it is limited to
    // 32.
    if (lists->seasonEndsAt == 0) lists->seasonEndsAt = Clamp32(int64_t{m.leagueStart} + kSeasonSeconds);
    if (m.leagueStart == 0) {
      float length = 0;
      tvGlobalValue_Find(kSeasonLengthValue, &length);
      const int32_t kind = static_cast<int32_t>(length);
      const int64_t end = lists->seasonEndsAt;
      // Works back from the season end: with an end of 1,700,000,000, kind 3 gives 1,699,395,200
      // and kind 2 gives 1,699,913,600. Kind 1 leaves the start at 0, and a setting that is not
      // found falls to the season length.
      if (kind != 1)
        m.leagueStart = Clamp32(end - (kind == 2 ? kDaySeconds : kind == 3 ? kWeekSeconds : kSeasonSeconds));
    }
  }
  if (m.leagueStart > GetServerTime() && tvSettings.debugFlag != 0) tvLog_Printf("League start is in the future...");
  m.memberHighest = 0;
  m.daysPerSeason = kDays;
  m.selectedDetail = r.selectedIndex;
  OwnClanMemberRow* detail = DetailAt(r.selectedIndex);
  // Old curves are cleared so that seasons missing from this reply do not linger. Without a detail
  // row the season numbers are still collected for display.
  if (detail)
    for (SeasonScoreSlot& s : detail->seasons) s = {};
  const int32_t season = CurrentSeason();
  int32_t slots = 0;
  const int32_t scores = tvDoc_FindChild(0, 0, "SeasonMemberScores");
  for (int32_t item = scores >= 0 ? tvDoc_GetFirstChild(0, scores) : -1; item >= 0 && slots < 3;
       item = tvDoc_GetNextSibling(0, item), ++slots) {
    SeasonScoreSlot curve{};
    curve.season = Int(item, "se");
    int64_t total = 0;
    int32_t currentDay = -1;
    const int32_t days = tvDoc_FindChild(0, item, "ms");
    int32_t day = days >= 0 ? tvDoc_GetFirstChild(0, days) : -1;
    // Walks the days as ClanCurve does, but keeps the plain running total. Points of 10 on day 2
    // and 5 on day 4 give 0, 10, 10, then 15 to the end.
    for (int32_t d = 1; d <= kDays; ++d) {
      if (day >= 0 && Int(day, "s") == d) {
        total += Int64AsInt(day, "p");
        currentDay = d - 1;
        day = tvDoc_GetNextSibling(0, day);
      }
      curve.days[d - 1] = Clamp32(total);
      m.memberHighest = std::max(m.memberHighest, curve.days[d - 1]);
    }
    // Older seasons do not move the current day, and a current season without scores leaves the
    // previous value.
    if (curve.season == season && currentDay >= 0) m.memberCurrentDay = currentDay;
    m.shownSeasons[slots].season = curve.season;
    if (detail) detail->seasons[slots] = curve;
  }
  const int32_t clanScores = tvDoc_FindChild(0, 0, "SeasonClanScores");
  int32_t seen = 0;
  for (int32_t item = clanScores >= 0 ? tvDoc_GetFirstChild(0, clanScores) : -1; item >= 0 && seen < kClanModelMaxItems;
       item = tvDoc_GetNextSibling(0, item), ++seen) {
    const int32_t se = Int(item, "se");
    // The gap to the season in slot 0 is the slot index: with season 12 there, season 11 goes to
    // slot 1 and season 10 to slot 2. Others are skipped, as is season 12 itself, whose curve
    // comes from the snapshot.
    const int64_t k = int64_t{m.clanHistory[0].season} - se;
    if (k != 1 && k != 2) continue;
    SeasonScoreSlot& slot = m.clanHistory[k];
    slot = {};
    slot.season = se;
    // ClanCurve needs somewhere to write these, but the past seasons must not change the model's
    // current day and highest value.
    int32_t ignoredDay = 0, ignoredHigh = 0;
    ClanCurve(tvDoc_FindChild(0, item, "cp"), slot, &ignoredDay, &ignoredHigh);
  }
  int32_t shown = 0;
  if (detail)
    for (const SeasonScoreSlot& s : detail->seasons) shown += s.season > 0 ? 1 : 0;
  // At least one season is shown, which also keeps the index below from becoming -1.
  m.shownSeasonCount = std::max(shown, 1);
  const int32_t last = m.shownSeasonCount - 1;
  // Adds an empty slot for the running season when the newest stored one is older. With season 12
  // running and 10 and 11 received, slot 2 becomes season 12 and the count goes from 2 to 3. If
  // nothing was received, slot 0 has season 0 and nothing is added.
  if (detail && m.shownSeasonCount < 3 && detail->seasons[last].season != 0 && detail->seasons[last].season != season) {
    detail->seasons[last + 1].season = season;
    m.shownSeasons[last + 1].season = season;
    ++m.shownSeasonCount;
  }
  SetWord(kMemberActivity, kRefreshWord, 1);
}

void RequestSnapshotAgain(ClanModelState& m) {
  // While the hold-off runs nothing is sent, so failures arriving close together do not pile up
  // requests.
  if (m.holdOff > 0.0f) return;
  const int32_t type = GetWord(kMemberTournaments, kTournamentTypeWord);
  const bool filled = type > 0 ? SetCallData("\"Season\":%i,\"TournamentType\":%i", CurrentSeason(), type)
                               : SetCallData("\"Season\":%i", CurrentSeason());
  if (!filled) return;
  const int32_t call = SendServiceCall("Clan", "GetSnapshot", 1, 1);
  // A call that does not fit the queue would have no one to follow it, so its slot is given back
  // at once.
  if (call > 0 && !QueueClanModelRequest({call, kClanRequestSnapshot, 1, 0, -1, -1})) ReleaseCallSlot(call);
}

void ClanModelHandler(int32_t, const void*) { PollClanMemberModel(); }

}  // namespace

void ParseClanMemberList(int32_t node) {
  HandlerScope scope(921);
  if (ClanModelState* m = ClanModel()) FillEntries(&m->members, &m->memberCount, node, "clan member");
}

void ParseClanMemberDetails(int32_t node) {
  HandlerScope scope(922);
  const int32_t items = ClanListItems(0, node, "clan member detail");
  OwnClanMemberRow* rows = ResizeDetails(items);
  // Without memory the detail count stays 0 and the clan points keep their old value.
  if (!rows) return;
  int64_t total = 0;
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(0, node); item >= 0 && i < items; item = tvDoc_GetNextSibling(0, item), ++i) {
    OwnClanMemberRow& d = rows[i];
    FillEntry(item, i, d.member);
    ReadTournamentFields(item, d);
    total += d.member.points;
  }
  tvUserClan.memberDetailCount = i;
  // The clan's points are the sum of its members' points, added in 64 bits. The detail count is
  // set first, so the history read below finds the new rows.
  tvUserClan.clanPoints = Clamp32(total);
  ReadClanMemberHistory();
}

void ApplyClanModelReply(const ClanModelRequest& r) {
  ClanModelState* m = ClanModel();
  if (!m) return;
  // Tries the two named holders and then falls back to node 0, the root, for replies that list the
  // members directly.
  int32_t model = tvDoc_FindChild(0, 0, "ClanMemberModel");
  if (model < 0) model = tvDoc_FindChild(0, 0, "AllMembers");
  if (model < 0) model = 0;
  bool membersFound = false;
  const int32_t members = tvDoc_FindChild(0, model, "Members");
  if (members >= 0) {
    if (r.detailFlag) ParseClanMemberDetails(members);
    ParseClanMemberList(members);
    membersFound = true;
  }
  const int32_t ex = tvDoc_FindChild(0, model, "ExMembers");
  if (ex >= 0) ReadExMembers(*m, ex);
  if (tvDoc_FindChild(0, 0, "Role") >= 0) {
    const int32_t role = Int(0, "Role");
    OwnClanMemberRow* d = DetailAt(r.selectedIndex);
    // "Role" belongs to the member the request selected. The user's own role follows only if that
    // member is the user.
    if (d && d->member.role != role) {
      d->member.role = role;
      if (IsOwnId(d->member.userId)) SetOwnClanRole(role, Startup_UserId());
    }
  }
  if (tvDoc_FindChild(0, 0, "PromoterRole") >= 0) {
    const int32_t role = Int(0, "PromoterRole");
    ClanMemberEntry* e = EntryAt(m->ownPosition);
    // ownPosition comes from the last snapshot, and ParseClanMemberList does not renew it. The id
    // is therefore checked before the role is written to that row.
    if (e && e->role != role && IsOwnId(e->userId)) {
      e->role = role;
      SetOwnClanRole(role, Startup_UserId());
    }
  }
  // Runs after the shared steps above, so the handlers below see the lists and roles this reply
  // has already changed.
  switch (r.kind) {
    case kClanRequestMemberAction:
      ApplyMemberAction(*m, r);
      break;
    case kClanRequestSnapshot:
      ApplySnapshot(*m, r, model, membersFound);
      break;
    case kClanRequestMemberActivity:
      ApplyMemberActivity(*m, r);
      break;
    case kClanRequestNudge:
      if (tvDoc_FindChild(0, 0, "LastNudgedAt") >= 0)
        if (OwnClanMemberRow* d = DetailAt(r.nudgedIndex)) d->tna = Int(0, "LastNudgedAt");
      SetWord(kMemberTournaments, kRefreshWord, 1);
      break;
    default:
      break;
  }
  m->error = 0;
}

// The text may be null; the lookup then matches nothing and the error flag alone is set.
void ApplyClanModelFailure(const ClanModelRequest& r, const char* text) {
  ClanModelState* m = ClanModel();
  if (!m) return;
  m->error = 1;
  auto has = [text](const char* part) { return text && tvBackend_ContainsNoCase(text, part); };
  const bool notInClan = has("User doesn't belong to any clan.");
  switch (r.kind) {
    case kClanRequestSnapshot:
      // The first three in-progress answers clear the failure flags and start the hold-off; a
      // fourth in a row keeps the error. Sending again is not done here.
      if (has("Processing is in-progress.") && m->retryCount < kProcessingRetries) {
        m->error = 0;
        ++m->retryCount;
        m->holdOff = kProcessingHoldOff;
        if (ClanReplyState* replies = ClanReplies()) replies->failed = 0;
        if (ClanListState* lists = ClanLists()) lists->failed = 0;
      }
      if (notInClan) ResetUserClanInfo(1);
      break;
    case kClanRequestMemberActivity:
      LowerScreenTransitionCounts(kPopupContainerStateId, 1);
      // Either answer suggests that the local member list is out of date, so a new snapshot is
      // requested.
      if (notInClan || has("User can't view other clan members.")) RequestSnapshotAgain(*m);
      break;
    case kClanRequestMemberAction:
      if (r.actionCode == kMemberKick && has("User is already being kicked") && ActivePass(kMembersTab) == 2) {
        tvState_RequestSwitch(0, kMembersTab);
      } else if (text && *text) {
        // The server refused the action (a role without the right, a kick cooling down):
        // the player reads why; nothing of the clan changed.
        SetWord(kServiceMessage, kServiceMessageCodeWord, 0);
        SetWord(kPopupContainerStateId, kHostRequestedPanel, kServiceMessage);
      }
      break;
    default:
      break;
  }
}

void PollClanMemberModel() {
  HandlerScope scope(kClanModelId);
  ClanModelState* m = ClanModel();
  if (!m) return;
  // Stepped once a pass, even when no request is waiting, so the hold-off runs out by itself.
  m->holdOff = StepToward(m->holdOff, 0.0f);
  if (m->requestCount < 0 || m->requestCount > kClanModelRequests) m->requestCount = 0;
  // The index moves on only past a pending request. Removing one shifts the next into the same
  // place: with A pending, B done and C pending, C lands at index 1 and is looked at next.
  for (int32_t i = 0; i < m->requestCount;) {
    // Worked on as a copy, because the slot is overwritten when the list closes up and a handler
    // may queue into it.
    ClanModelRequest r = m->requests[i];
    // An entry without a valid call id gets -1, so it is removed instead of waiting forever.
    const int32_t status = r.callId > 0 ? FinishedStatus(r.callId) : -1;
    if (status == 0) {
      ++i;
      continue;
    }
    // Out of the list first: a reply may queue the next request.
    std::memmove(&m->requests[i], &m->requests[i + 1], sizeof(ClanModelRequest) * static_cast<size_t>(m->requestCount - i - 1));
    --m->requestCount;
    if (r.callId <= 0) continue;
    if (status == 200 && LoadReply(r.callId)) {
      ApplyClanModelReply(r);
      tvDoc_Close(0);
    } else if (status == 200) {
      m->error = 1;  // the reply did not parse; the last error text is not its own
    } else {
      ApplyClanModelFailure(r, tvBackend.server.Error.message);
    }
    // Released last, after the reply or the error has been handled; the id lives on in the local
    // copy.
    ReleasePolled(&r.callId);
  }
}

const HandlerDecl* ClanModel_Decls(int32_t* count) {
  // Static, so the returned pointer stays valid after the call.
  static const HandlerDecl kDecls[] = {
      {kClanModelId, ClanModelHandler, nullptr, sizeof(ClanModelState), ClanModelDefaults},
  };
  *count = 1;
  return kDecls;
}
