// Leaderboard requests and replies: the league, friends and global boards and the boards
// of the tournament kinds, each with its own row, rank and refresh countdown.
#include "net/backend/leaderboards.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/utf8.h"
#include "game/data/inboxcounts.h"
#include "game/data/user.h"
#include "gui/scalar.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "render/profilepic.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr const char* kCategoryNames[kLeaderboardCategories] = {"League", "Friends", "Global"};
constexpr int32_t kLeagueCategory = 0;
// The league reminders that a league board reschedules.
constexpr int32_t kLeagueNotificationFirst = 36, kLeagueNotificationLast = 40;
// A failed tournament call and the first request touch these kinds only.
constexpr int32_t kTournamentKindsReset = 3;

// Only the two pollers have a function to run. The request states are declared for their blocks
// alone, and requests are made by calling the functions below.
const HandlerDecl kLeaderboardDecls[] = {
    {kPollLeaderboardId, [](int32_t, const void*) { PollLeaderboardReply(); }, nullptr, sizeof(LeaderboardPollState)},
    {kRequestLeaderboardId, nullptr, nullptr, sizeof(LeaderboardRequestState)},
    {kPollTournamentLeaderboardId, [](int32_t, const void*) { PollTournamentLeaderboardReply(); }, nullptr,
     sizeof(TournamentLeaderboardPollState)},
    {kRequestTournamentLeaderboardId, nullptr, nullptr, sizeof(TournamentLeaderboardRequestState)},
};

// A view over the poll state's own arrays: adding through it changes the state, and it must not
// outlive s. Column 0 holds the category and column 1 the interval, which is the order that the
// Add call and the reply reader rely on.
PendingCalls BoardCalls(LeaderboardPollState* s) {
  return {&s->pendingCount, s->pendingIds, kLeaderboardPendingCalls, {s->pendingCategory, s->pendingInterval, nullptr},
          "leaderboard"};
}
// The same view for tournament calls, with the kind in column 0 as the only column.
PendingCalls TournamentBoardCalls(TournamentLeaderboardPollState* s) {
  return {&s->pendingCount, s->pendingIds, kLeaderboardPendingCalls, {s->pendingKind, nullptr, nullptr},
          "tournament leaderboard"};
}

// Null when the league list is absent or the current index lies outside it, so callers must test
// the result.
const LeagueRow* CurrentLeague() {
  int32_t i = tvUser.currentLeague;
  return tvUser.leagues && i >= 0 && i < tvUser.leagueCount ? &tvUser.leagues[i] : nullptr;
}

// The user's own row: ids compare whole, without regard to case; no id matches nothing.
bool IsOwnRow(const DynString* userId, const char* own, int32_t ownLength) {
  // The length test comes first so that a missing user id cannot match a row whose id is empty.
  return ownLength > 0 && tvStr_Length(userId) == ownLength && tvStr_CmpCNoCase(userId, own) == 0;
}

// A whole number member in 64 bits: optional sign, digits, the rest ignored; saturates.
int64_t NodeInt64(int32_t d, int32_t node) {
  const DocNode* n = tvDoc_Node(d, node);
  const char* text = tvDoc_GetText(d);
  if (!n || !text || !n->hasContent || n->contentLength <= 0) return 0;
  const char* p = text + n->contentOffset;
  // The member's text is a stretch of the whole document, so its end comes from the length and not
  // from a terminator.
  const char* end = p + n->contentLength;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  uint64_t value = 0;
  // The negative side reaches one further, to 2^63, so INT64_MIN itself can be read without
  // saturating.
  const uint64_t limit = negative ? uint64_t{INT64_MAX} + 1 : uint64_t{INT64_MAX};
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    uint64_t digit = static_cast<uint64_t>(*p - '0');
    // Tested before the multiplication, which could otherwise wrap. For a positive number at
    // 922337203685477580, a next digit 7 gives (limit - 7) / 10 = 922337203685477580 and still
    // fits; a digit 8 gives one less, so the result saturates at INT64_MAX.
    if (value > (limit - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
    value = value * 10 + digit;
  }
  // Negated while still unsigned, because 2^63 has no positive signed form to negate.
  return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}

// The members a board row reads, by name.
enum RowMember { kMemberNone = -1, kId, kName, kFacebook, kRank, kWinnings, kClanName, kClanId, kBg, kFg, kFgc, kBgc, kSt };

// ASCII letters without regard to case; member names are plain ASCII.
bool SameNoCase(const char* text, const char* name, size_t length) {
  // Setting bit 0x20 turns 'N' (0x4E) into 'n' (0x6E). Neither text is checked for its end, so the
  // caller must have matched the length first, as MemberOf does.
  for (size_t i = 0; i < length; ++i)
    if ((text[i] | 0x20) != (name[i] | 0x20)) return false;
  return true;
}

// Two or three letters folded to lower case in one word, for a switch.
constexpr uint32_t Short(const char* s, size_t n) {
  // Each letter takes one byte, the first one highest: "id", "Id" and "ID" all give 0x6964. Being
  // constexpr, it can also make the case labels, so two names that fold alike would fail to
  // compile.
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v << 8 | static_cast<uint8_t>(s[i] | 0x20);
  return v;
}

// The name is not terminated in the document, hence the length. A name that is not listed gives
// kMemberNone, which the row reader skips.
RowMember MemberOf(const char* name, uint16_t length) {
  // By length first, then the short names as one word: a board has thousands of members.
  switch (length) {
    case 2:
      switch (Short(name, 2)) {
        case Short("id", 2): return kId;
        case Short("cn", 2): return kClanName;
        case Short("bg", 2): return kBg;
        case Short("fg", 2): return kFg;
        case Short("st", 2): return kSt;
        default: return kMemberNone;
      }
    case 3:
      switch (Short(name, 3)) {
        case Short("cid", 3): return kClanId;
        case Short("fgc", 3): return kFgc;
        case Short("bgc", 3): return kBgc;
        default: return kMemberNone;
      }
    case 4:
      return SameNoCase(name, "Name", 4) ? kName : SameNoCase(name, "Rank", 4) ? kRank : kMemberNone;
    case 8: return SameNoCase(name, "Winnings", 8) ? kWinnings : kMemberNone;
    case 10: return SameNoCase(name, "FacebookId", 10) ? kFacebook : kMemberNone;
    default: return kMemberNone;
  }
}

// A name longer than the rows keep is cut at a whole UTF-8 character.
void CutAtWholeCharacter(DynString* text) {
  if (tvStr_Length(text) <= kLeaderboardNameBytes) return;
  // The kept part is copied out first, because the source text belongs to the very string that is
  // assigned next.
  const std::string whole(tvStr_Text(text), tvUtf8_WholePrefix(tvStr_Text(text), kLeaderboardNameBytes));
  tvStr_AssignN(text, whole.c_str(), static_cast<int32_t>(whole.size()));
}

// One pass over a row's members (a board has up to thousands of rows); the first of a
// repeated member counts.
template <class Row>
void ReadBoardRow(int32_t d, int32_t item, Row& row) {
  // Rows are reused from one reply to the next, so what an earlier player left in a row must be
  // overwritten or cleared here. Numbers are zeroed before the pass; strings are emptied after it,
  // and only when their member was absent.
  const char* text = tvDoc_GetText(d);
  // Holds the five clan badge values at m - kBg, so kBg to kSt must stay together, at the end of
  // the enum and five in number.
  int32_t look[5] = {0, 0, 0, 0, 0};
  bool seen[kSt + 1] = {};
  row.rank = 0;
  row.winnings = 0;
  // The node in hand names its next sibling: one lookup per member.
  for (int32_t c = tvDoc_GetFirstChild(d, item), next = -1; c >= 0; c = next) {
    const DocNode* n = tvDoc_NodeIn(tvDocSlots[d], c);
    if (!n) break;
    // Taken before the skips below, since the loop step depends on it even for a member that is
    // not read.
    next = n->nextSibling;
    if (n->nameLength == 0 || !text) continue;
    RowMember m = MemberOf(text + n->nameOffset, n->nameLength);
    if (m == kMemberNone || seen[m]) continue;
    // Marked by presence and not by content: an empty first "Name" still keeps a second one out.
    seen[m] = true;
    switch (m) {
      case kId: tvDoc_NodeTextInto(text, *n, &row.userId); break;
      case kName: tvDoc_NodeTextInto(text, *n, &row.name); break;
      case kFacebook:
        // "null" is no id; told apart before reading, so a steady board stores nothing.
        if (n->contentLength == 4 && memcmp(text + n->contentOffset, "null", 4) == 0)
          tvStr_SetEmpty(&row.facebookId);
        else
          tvDoc_NodeTextInto(text, *n, &row.facebookId);
        break;
      case kRank: row.rank = tvDoc_GetInt(d, c); break;
      case kWinnings: row.winnings = NodeInt64(d, c); break;
      case kClanName: tvDoc_NodeTextInto(text, *n, &row.clanName); break;
      case kClanId:
        // Only row types that have a clanId field compile this read; for the others the member is
        // passed over.
        if constexpr (requires { row.clanId; }) tvDoc_NodeTextInto(text, *n, &row.clanId);
        break;
      default: look[m - kBg] = tvDoc_GetInt(d, c); break;
    }
  }
  CutAtWholeCharacter(&row.name);
  CutAtWholeCharacter(&row.clanName);
  // A member that did not come would otherwise leave the previous reply's text in the reused row.
  if (!seen[kId]) tvStr_SetEmpty(&row.userId);
  if (!seen[kName]) tvStr_SetEmpty(&row.name);
  if (!seen[kFacebook]) tvStr_SetEmpty(&row.facebookId);
  if (!seen[kClanName]) tvStr_SetEmpty(&row.clanName);
  if constexpr (requires { row.clanId; })
    if (!seen[kClanId]) tvStr_SetEmpty(&row.clanId);
  // -1 marks a row without a clan. A clan row whose reply lacks some badge members gets 0 for
  // those, so the two cases stay distinct.
  if (tvStr_Length(&row.clanName) == 0) {
    row.bg = row.fg = row.fgc = row.bgc = row.st = -1;
  } else {
    row.bg = look[kBg - kBg];
    row.fg = look[kFg - kBg];
    row.fgc = look[kFgc - kBg];
    row.bgc = look[kBgc - kBg];
    row.st = look[kSt - kBg];
  }
}

void ReadTournamentData(int32_t d, int32_t item, TournamentLeaderboardRow& row) {
  int32_t data = tvDoc_FindChild(d, item, "Data");
  if (data < 0) return;
  row.tournamentId = tvDoc_GetChildInt(d, data, "Id");
  row.index = static_cast<int32_t>(tvDoc_GetChildNumber(d, data, "Index"));
  row.startedAt = static_cast<int32_t>(tvDoc_GetChildNumber(d, data, "StartedAt"));
  int32_t stages = tvDoc_FindChild(d, data, "Stages");
  int32_t i = 0;
  // A row holds five stage results; later stages are dropped.
  for (int32_t st = stages >= 0 ? tvDoc_GetFirstChild(d, stages) : -1; st >= 0 && i < kLeaderboardStageResults;
       st = tvDoc_GetNextSibling(d, st), ++i) {
    LeaderboardStageResult& r = row.stages[i];
    r.stageId = tvDoc_GetChildInt(d, st, "Id");
    r.startedAt = static_cast<int32_t>(tvDoc_GetChildNumber(d, st, "StartedAt"));
    r.matchesPlayed = tvDoc_GetChildInt(d, st, "MatchesPlayed");
    r.score = tvDoc_GetChildInt(d, st, "Score");
    r.condors = tvDoc_GetChildInt(d, st, "CondorCount");
    r.albatrosses = tvDoc_GetChildInt(d, st, "AlbatrossCount");
    r.eagles = tvDoc_GetChildInt(d, st, "EagleCount");
    r.birdies = tvDoc_GetChildInt(d, st, "BirdieCount");
    r.pars = tvDoc_GetChildInt(d, st, "ParCount");
  }
}

// Fills a board's list from "LeaderboardUsers" (absent: nothing changes). The list grows
// by the items present only; ownRow and ownRank come from the first row that is the user's.
template <class Row>
void ReadBoard(int32_t d, int32_t* listWord, int32_t* rowCount, int32_t* ownRow, int32_t* ownRank, const char* what) {
  // Looks under the document's root. Without the member the function leaves the earlier board in
  // place, whereas an empty list clears it to no rows, rank 0 and own row -1.
  int32_t users = tvDoc_FindChild(d, 0, "LeaderboardUsers");
  if (users < 0) return;
  int32_t count = tvBackend_CountItems(d, users);
  if (count > kLeaderboardMaxRows) {
    tvLog_Printf("error - %d %s rows in a reply, %d kept", count, what, kLeaderboardMaxRows);
    count = kLeaderboardMaxRows;
  }
  *rowCount = 0;
  *ownRank = 0;
  *ownRow = -1;
  // The counts are already reset here, so an empty board, or a list that could not grow, shows no
  // rows instead of the old count.
  if (count == 0) return;
  Row* rows = GrowList<Row>(listWord, count, what);
  if (!rows) return;
  const char* own = Startup_UserId();
  const int32_t ownLength = own ? static_cast<int32_t>(strlen(own)) : 0;
  int32_t i = 0;
  // The walk stops at count as well as at the last item, so a reply cut to the row limit cannot
  // write past the grown list.
  for (int32_t item = tvDoc_GetFirstChild(d, users); item >= 0 && i < count; item = tvDoc_GetNextSibling(d, item), ++i) {
    ReadBoardRow(d, item, rows[i]);
    // Compiled only for row types with stage results, which are the tournament rows.
    if constexpr (requires { rows[i].stages; }) ReadTournamentData(d, item, rows[i]);
    // The index and the rank are separate things: the user in the third row with "Rank" 57 gets
    // own row 2 and own rank 57.
    if (*ownRow < 0 && IsOwnRow(&rows[i].userId, own, ownLength)) {
      *ownRow = i;
      *ownRank = rows[i].rank;
    }
  }
  *rowCount = i;
}

// Up to six pictures of the league board's players, not the user's own, into cells 50...
void PreloadLeaguePictures(LeaderboardPollState* s) {
  // Does nothing once a full set was loaded or while the board is too short.
  if (s->picturesLoaded || s->rowCount[kLeagueCategory] < kLeaguePictureMinRows) return;
  const LeaderboardRow* rows = ListRows<LeaderboardRow>(s->lists[kLeagueCategory]);
  int32_t rowCount = s->rowCount[kLeagueCategory];
  // The row count is believed only when the list's storage really holds that many rows.
  if (!rows || ListCapacity<LeaderboardRow>(s->lists[kLeagueCategory]) < rowCount) return;
  int32_t loaded = 0;
  for (int32_t i = 0; i < rowCount && loaded < kLeaguePictureCount; ++i) {
    // Cells are numbered by pictures loaded and not by row, so skipped rows leave no gap: if row 0
    // is the user and row 1 has no id, row 2 takes the first cell.
    if (i == s->ownRow[kLeagueCategory] || tvStr_Length(&rows[i].facebookId) == 0) continue;
    LoadProfilePicture(kLeaguePictureFirstCell + loaded, tvStr_Text(&rows[i].facebookId), -1);
    ++loaded;
  }
  // Set only for a full set, so a board with too few usable players is tried again at the next
  // league reply.
  if (loaded == kLeaguePictureCount) s->picturesLoaded = 1;
}

void ReadLeaderboardReply(LeaderboardPollState* s, int32_t category) {
  const int32_t d = 0;
  // Stored before the reminders below are rescheduled, since their times are worked out from this
  // value.
  if (category == kLeagueCategory) s->leagueIntervalEnds = static_cast<int32_t>(tvDoc_GetChildNumber(d, 0, "IntervalEnds"));
  ReadBoard<LeaderboardRow>(d, &s->lists[category], &s->rowCount[category], &s->ownRow[category], &s->ownRank[category],
                            kCategoryNames[category]);
  // A second table of the same lists in reverse order: with three categories, League goes to 2,
  // Friends to 1 and Global to 0. It must follow ReadBoard, which may change the list word when
  // the list grows.
  s->listsGlobalFirst[kLeaderboardCategories - 1 - category] = s->lists[category];
  tvLog_Printf("leaderboard %s: %d rows, own rank %d", kCategoryNames[category], s->rowCount[category],
               s->ownRank[category]);
  if (category != kLeagueCategory) return;
  PreloadLeaguePictures(s);
  // Each reminder is cancelled before it is scheduled again, so one set for the earlier interval
  // end is replaced. In league mode 1, for example, kind 39 is due 300 seconds before the new end.
  for (int32_t kind = kLeagueNotificationFirst; kind <= kLeagueNotificationLast; ++kind) {
    ScheduleLocalNotification(kind, 1);
    ScheduleLocalNotification(kind, 0);
  }
}

}  // namespace

void RequestLeaderboard(int32_t category, int32_t interval) {
  HandlerScope scope(kRequestLeaderboardId);
  auto* request = PollerState<LeaderboardRequestState>(kRequestLeaderboardId);
  auto* s = PollerState<LeaderboardPollState>(kPollLeaderboardId);
  if (!request || !s || category < 0 || category >= kLeaderboardCategories) return;
  PendingCalls list = BoardCalls(s);
  // Checked before sending, because the reply to a call without a pending entry could not be
  // matched to its category.
  if (list.Full()) {
    tvLog_Printf("error - %d leaderboard calls wait, %s board not requested", kLeaderboardPendingCalls,
                 kCategoryNames[category]);
    return;
  }
  // Runs once, at the first request. Rank -1 means that no board has been read yet, while
  // ReadBoard writes 0 when the user is not on the board.
  if (!request->initialised) {
    for (int32_t c = 0; c < kLeaderboardCategories; ++c) {
      s->ownRow[c] = -1;
      s->ownRank[c] = -1;
      tvStr_Assign(&request->names[c], kCategoryNames[c]);
    }
    request->initialised = 1;
  }
  // The data must be set before the call is sent, and a failure here sends nothing and leaves the
  // countdown alone.
  if (!SetCallData("\"LeaderboardCategory\":\"%s\",\"Interval\":%i", kCategoryNames[category], interval)) return;
  int32_t id = SendServiceCall("User", "GetLeaderboard", 1, 1);
  if (id <= 0) return;
  list.Add(id, category, interval);
  const LeagueRow* league = CurrentLeague();
  // A league board asked for with another interval than the current league's does not restart the
  // countdown; the other categories restart it with each call sent.
  if (category != kLeagueCategory || (league && league->interval == interval))
    s->refreshCountdown[category] = kLeaderboardRefreshSeconds;
}

void RequestTournamentLeaderboard(int32_t which, int32_t kind, int32_t interval) {
  HandlerScope scope(kRequestTournamentLeaderboardId);
  auto* request = PollerState<TournamentLeaderboardRequestState>(kRequestTournamentLeaderboardId);
  auto* s = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  // No upper limit on which: 0 asks for the slot's current round, 1 for its previous one, and
  // higher values for a board without tournament details.
  if (!request || !s || which < 0 || kind < 0 || kind >= kTournamentLeaderboardKinds) return;
  PendingCalls list = TournamentBoardCalls(s);
  if (list.Full()) {
    tvLog_Printf("error - %d tournament leaderboard calls wait, kind %d not requested", kLeaderboardPendingCalls, kind);
    return;
  }
  if (!request->initialised) {
    for (int32_t k = 0; k < kTournamentKindsReset; ++k) {
      s->ownRow[k] = -1;
      s->ownRank[k] = -1;
    }
    request->initialised = 1;
  }
  bool ok = false;
  if (which == 0 || which == 1) {
    const TournamentTypeSlot* slot =
        tvUser.tournamentTypes && kind < tvUser.tournamentTypeCount ? &tvUser.tournamentTypes[kind] : nullptr;
    // The kind doubles as the index of the user's tournament-type slot, and the slot's entryIndex
    // leads to the tournament. Both are checked, since a slot without an entry holds a negative
    // index.
    if (!slot || slot->entryIndex < 0 || slot->entryIndex >= tvUser.tournamentCount || !tvUser.tournaments) return;
    const TournamentEntry& entry = tvUser.tournaments[slot->entryIndex];
    int32_t stage = which == 0 ? slot->stage : slot->previousStage;
    int32_t round = which == 0 ? slot->round : slot->previousRound;
    // The stage and round index fixed arrays just below, so values out of range end the request
    // before anything is sent.
    if (stage < 0 || stage >= kTournamentStages || round < 0 || round >= kTournamentRounds || entry.tournamentId <= 0)
      return;
    const TournamentRound& r = entry.stages[stage].rounds[round];
    ok = SetCallData("\"LeaderboardCategory\":\"%s\",\"Interval\":%i,\"TournamentId\":%i,\"TournamentIndex\":%i,"
                     "\"StageId\":%i,\"RoundId\":%i,\"RoundIndex\":%i",
                     "Tournament", interval, entry.tournamentId, entry.index, entry.stages[stage].stageId, r.roundId,
                     r.index);
  } else {
    ok = SetCallData("\"LeaderboardCategory\":\"%s\",\"Interval\":%i", "Tournament", interval);
  }
  if (!ok) return;
  int32_t id = SendServiceCall("User", "GetLeaderboard", 1, 1);
  if (id <= 0) return;
  list.Add(id, kind);
  // Reached only when the board call went out. The flag is cleared before the shots request, so
  // one set flag leads to one such request.
  if ((which == 0 || which == 1) && tvInboxCounts.tournamentRefresh[kind] != 0) {
    tvInboxCounts.tournamentRefresh[kind] = 0;
    SendCompactShotsRequest();
  }
  s->refreshCountdown[kind] = kLeaderboardRefreshSeconds;
}

// Lets code that sent a tournament board call itself hand over the call id, so that the poller
// here reads the reply. False means the call was not kept and its reply will not reach a board.
bool AddTournamentLeaderboardCall(int32_t id, int32_t kind) {
  auto* s = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  if (!s || id <= 0) return false;
  if (kind < 0 || kind >= kTournamentLeaderboardKinds) {
    tvLog_Printf("error - tournament leaderboard kind %d out of range, call %d not kept", kind, id);
    return false;
  }
  PendingCalls list = TournamentBoardCalls(s);
  return list.Add(id, kind);
}

void PollLeaderboardReply() {
  HandlerScope scope(kPollLeaderboardId);
  auto* s = PollerState<LeaderboardPollState>(kPollLeaderboardId);
  if (!s) return;
  // The countdowns step toward 0 at each run of the poller, whether or not a call is pending;
  // reaching 0 starts no request here.
  for (float& countdown : s->refreshCountdown) countdown = StepToward(countdown, 0.0f);
  PendingCalls list = BoardCalls(s);
  // i is the entry's place in the pending list, and the category stored there by the request
  // decides which board the reply fills.
  PollPendingCalls(list, [&](int32_t i, int32_t status) {
    int32_t category = list.Column(0, i);
    if (status == 200 && category >= 0 && category < kLeaderboardCategories) {
      ReadLeaderboardReply(s, category);
    } else if (status != 200) {
      // One failed call empties the shown rows of all categories. The lists keep their storage, so
      // the next good reply can fill them again.
      for (int32_t& rows : s->rowCount) rows = 0;
    }
  });
}

void PollTournamentLeaderboardReply() {
  HandlerScope scope(kPollTournamentLeaderboardId);
  auto* s = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  if (!s) return;
  for (float& countdown : s->refreshCountdown) countdown = StepToward(countdown, 0.0f);
  PendingCalls list = TournamentBoardCalls(s);
  // Works as the poller above does, with the kind in place of the category.
  PollPendingCalls(list, [&](int32_t i, int32_t status) {
    int32_t kind = list.Column(0, i);
    if (status == 200 && kind >= 0 && kind < kTournamentLeaderboardKinds) {
      const int32_t d = 0;
      s->boundaryCount[kind] = tvDoc_GetChildInt(d, 0, "BoundaryCount");
      ReadBoard<TournamentLeaderboardRow>(d, &s->lists[kind], &s->rowCount[kind], &s->ownRow[kind], &s->ownRank[kind],
                                          "tournament leaderboard");
      // Copied after the read, since growing the list may have changed its word.
      if (kind == 0) s->kindZeroList = s->lists[0];
      tvLog_Printf("tournament leaderboard %d: %d rows, own rank %d", kind, s->rowCount[kind], s->ownRank[kind]);
    } else if (status != 200) {
      for (int32_t k = 0; k < kTournamentKindsReset; ++k) s->rowCount[k] = 0;
    }
  });
}

const HandlerDecl* Leaderboard_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kLeaderboardDecls));
  return kLeaderboardDecls;
}

// An empty span stands for every failure: no state, a kind out of range or no list. The rows are
// the live ones that the next reply overwrites, so a caller must not keep the span across a poll.
std::span<const TournamentLeaderboardRow> TournamentBoardRows(int32_t kind) {
  const auto* s = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  if (!s || kind < 0 || kind >= kTournamentLeaderboardKinds) return {};
  const TournamentLeaderboardRow* rows = ListRows<TournamentLeaderboardRow>(s->lists[kind]);
  if (!rows) return {};
  // Limited to what the storage holds, so a row count that does not fit the list cannot lead a
  // reader past its end.
  const int32_t count = std::clamp(s->rowCount[kind], 0, ListCapacity<TournamentLeaderboardRow>(s->lists[kind]));
  return {rows, static_cast<size_t>(count)};
}

// The same guarded view for the league, friends and global boards, with the same short life.
std::span<const LeaderboardRow> LeaderboardBoardRows(int32_t category) {
  const LeaderboardPollState* s = LeaderboardStore();
  if (!s || category < 0 || category >= kLeaderboardCategories) return {};
  const LeaderboardRow* rows = ListRows<LeaderboardRow>(s->lists[category]);
  if (!rows) return {};
  const int32_t count = std::clamp(s->rowCount[category], 0, ListCapacity<LeaderboardRow>(s->lists[category]));
  return {rows, static_cast<size_t>(count)};
}

// Null when the poll state has no block, so callers test it as LeaderboardBoardRows does.
const LeaderboardPollState* LeaderboardStore() { return PollerState<LeaderboardPollState>(kPollLeaderboardId); }
