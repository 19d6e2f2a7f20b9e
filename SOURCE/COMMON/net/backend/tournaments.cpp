// Tournament entries and event data replies.
#include "net/backend/tournaments.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/plat.h"
#include "game/data/clansummary.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/data/wind.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/internal.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Turns server replies, parsed into document 0, into the player's tournament entries, claims,
// golden-shot data and chat suspension. ApplyUserTournamentData reads entries down through stages,
// rounds and holes into tvUser, then picks for each tournament type the entry, stage and round
// that count as current. Those picks are positions in the entry list, so they must be chosen again
// whenever the list is read. The pollers wait for a reply, copy what they need and close the
// document; the entry poller then passes its call on to the tournament leaderboard, while the
// other two release theirs.
constexpr int32_t kCurrentRoundsCounted = 5;  // later rounds are kept but never current
constexpr int64_t kLongChatSuspension = 15552000;  // 180 days

// The length is compared first, so "Id" is not taken for the start of another name and memcmp
// stays inside the member's name. The length passed in must be the exact length of name.
bool TournamentMemberIs(const char* text, const DocNode* n, const char* name, uint16_t length) {
  return n->nameLength == length && memcmp(text + n->nameOffset, name, length) == 0;
}

// One pass over each round's and hole's members: seven entries carry 17,500 holes.
void ReadHoles(int32_t d, const char* text, int32_t list, TournamentRound* round) {
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(d, list); item >= 0 && i < kTournamentHoles;
       item = tvDoc_GetNextSibling(d, item), ++i) {
    TournamentHole& h = round->holes[i];
    // The flags make the first member of a name win and spare the comparison for one already
    // found.
    bool id = false, score = false;
    for (int32_t c = tvDoc_GetFirstChild(d, item); c >= 0; c = tvDoc_GetNextSibling(d, c)) {
      const DocNode* n = tvDoc_Node(d, c);
      if (!id && TournamentMemberIs(text, n, "Id", 2)) {
        h.holeId = tvDoc_GetInt(d, c);
        id = true;
      } else if (!score && TournamentMemberIs(text, n, "Score", 5)) {
        h.score = tvDoc_GetInt(d, c);
        score = true;
      }
    }
  }
  round->holeCount = i;
  // The rows are zeroed before they are read: the pair after the last hole is {0, 0}.
}

void ReadRound(int32_t d, const char* text, int32_t item, TournamentRound* round) {
  // Members may come in any order, and of a repeated name the first counts. A member that is
  // absent leaves its field at the zero set before reading; with a zero id or start time,
  // LatestRound passes the round over.
  bool seen[5] = {};
  for (int32_t c = tvDoc_GetFirstChild(d, item); c >= 0; c = tvDoc_GetNextSibling(d, c)) {
    const DocNode* n = tvDoc_Node(d, c);
    if (!seen[0] && TournamentMemberIs(text, n, "Id", 2)) {
      round->roundId = tvDoc_GetInt(d, c), seen[0] = true;
    } else if (!seen[1] && TournamentMemberIs(text, n, "Index", 5)) {
      round->index = tvDoc_GetInt(d, c), seen[1] = true;
    } else if (!seen[2] && TournamentMemberIs(text, n, "StartedAt", 9)) {
      round->startedAt = tvDoc_GetInt(d, c), seen[2] = true;
    } else if (!seen[3] && TournamentMemberIs(text, n, "RoundState", 10)) {
      round->roundState = tvDoc_GetInt(d, c), seen[3] = true;
    } else if (!seen[4] && TournamentMemberIs(text, n, "Holes", 5)) {
      ReadHoles(d, text, c, round), seen[4] = true;
    }
  }
}

// Fills the stages of an entry (zeroed by the caller) from its "Stages" array.
void ReadStages(int32_t d, int32_t list, TournamentStage* stages) {
  // Fetched once here and handed down, so the rounds and holes below compare names without asking
  // for the text again.
  const char* text = tvDoc_GetText(d);
  int32_t s = 0;
  // A negative list means there is no "Stages" member, and the stages stay zeroed. Items beyond
  // kTournamentStages are dropped, as are rounds beyond kTournamentRounds further down.
  for (int32_t item = list >= 0 ? tvDoc_GetFirstChild(d, list) : -1; item >= 0 && s < kTournamentStages;
       item = tvDoc_GetNextSibling(d, item), ++s) {
    TournamentStage& stage = stages[s];
    stage.stageId = tvDoc_GetChildInt(d, item, "Id");
    stage.startedAt = tvDoc_GetChildInt(d, item, "StartedAt");
    int32_t rounds = tvDoc_FindChild(d, item, "Rounds");
    int32_t r = 0;
    for (int32_t ri = rounds >= 0 ? tvDoc_GetFirstChild(d, rounds) : -1; ri >= 0 && r < kTournamentRounds;
         ri = tvDoc_GetNextSibling(d, ri), ++r)
      ReadRound(d, text, ri, &stage.rounds[r]);
  }
}

// The rows are reused from one reply to the next, so the clearing keeps stages and holes of an
// earlier entry from showing through where the new one has fewer.
void ReadEntry(int32_t d, int32_t item, TournamentEntry* e) {
  memset(e, 0, sizeof *e);
  e->tournamentId = tvDoc_GetChildInt(d, item, "Id");
  e->index = static_cast<int32_t>(tvDoc_GetChildNumber(d, item, "Index"));
  e->startedAt = tvDoc_GetChildInt(d, item, "StartedAt");
  e->clanPoints = tvDoc_GetChildInt(d, item, "ClanPoints");
  e->boxId = tvDoc_GetChildInt(d, item, "BoxId");
  e->collectedAt = tvDoc_GetChildInt(d, item, "CollectedAt");
  ReadStages(d, tvDoc_FindChild(d, item, "Stages"), e->stages);
}

void ReadEntries(int32_t d, int32_t list) {
  int32_t count = tvBackend_CountItems(d, list);
  if (count <= 0) return;  // an empty array keeps the stored entries
  // When there is no room, the function leaves before tournamentCount changes. The count is set
  // after the loop, from the rows really read.
  if (!tvBackend_GrowList(&tvUser.tournaments, &tvUser.tournamentCapacity, &count, "tournament entries")) return;
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(d, list); item >= 0 && i < count; item = tvDoc_GetNextSibling(d, item))
    ReadEntry(d, item, &tvUser.tournaments[i++]);
  tvUser.tournamentCount = i;
}

// ---- Current stage and round per tournament type ----

constexpr TournamentTypeSlot kEmptyTypeSlot{-1, 0, -1, -1, -1, -1};

// The stage with the latest start (above 0, the first of equal times) among the stages
// with an id, other than skip; -1 none.
int32_t LatestStage(const TournamentEntry& e, int32_t skip) {
  int32_t best = -1;
  for (int32_t s = 0; s < kTournamentStages; ++s) {
    const TournamentStage& st = e.stages[s];
    // A zeroed stage has id 0 and start 0, so unused rows drop out here.
    if (s == skip || st.stageId < 1 || st.startedAt <= 0) continue;
    // The strict comparison keeps the first of equal times. With starts 100, 300 and 300 the
    // result is 1; asked again with skip 1, it is 2, which is how the previous stage is found.
    if (best < 0 || st.startedAt > e.stages[best].startedAt) best = s;
  }
  return best;
}
// Works like LatestStage, but looks at the first five rounds only. A sixth round that started last
// is ignored, and -1 comes back if none of the five has an id and a start.
int32_t LatestRound(const TournamentStage& st) {
  int32_t best = -1;
  for (int32_t r = 0; r < kCurrentRoundsCounted; ++r) {
    const TournamentRound& round = st.rounds[r];
    if (round.roundId < 1 || round.startedAt <= 0) continue;
    if (best < 0 || round.startedAt > st.rounds[best].startedAt) best = r;
  }
  return best;
}

// The stage and round in a slot can date from an earlier reply, since ChooseTypeSlots does not
// reset them. The bounds are therefore checked before indexing, and null means the slot points at
// no round.
const TournamentRound* TypeSlotRound(const TournamentTypeSlot& slot, int32_t entry) {
  if (entry < 0 || entry >= tvUser.tournamentCount) return nullptr;
  if (slot.stage < 0 || slot.stage >= kTournamentStages || slot.round < 0 || slot.round >= kTournamentRounds)
    return nullptr;
  return &tvUser.tournaments[entry].stages[slot.stage].rounds[slot.round];
}

// Points the slot at entry e. earlierSameIndex: the slot held an entry of the same
// instance from earlier in this reply, whose stage and round then stay unless the new
// latest stage has a round that started later.
void ChooseStageAndRound(TournamentTypeSlot& slot, int32_t e, bool earlierSameIndex) {
  const TournamentEntry& entry = tvUser.tournaments[e];
  // Has to be looked up before entryIndex is overwritten below, because it is the round of the
  // entry the slot pointed at until now.
  const TournamentRound* old = earlierSameIndex ? TypeSlotRound(slot, slot.entryIndex) : nullptr;
  const int32_t stage = LatestStage(entry, -1);
  // The previous stage is the latest one once the current stage is left out, so it goes by start
  // time and not by position.
  const int32_t previous = stage >= 0 ? LatestStage(entry, stage) : -1;
  const int32_t round = stage >= 0 ? LatestRound(entry.stages[stage]) : -1;
  slot.entryIndex = e;
  slot.state = 1;
  slot.previousStage = previous;
  slot.previousRound = previous >= 0 ? LatestRound(entry.stages[previous]) : -1;
  if (old) {
    // Stage and round move together, and only for a strictly later start. With an old round begun
    // at 500, a new one at 500 changes nothing and one at 501 replaces both.
    if (round >= 0 && entry.stages[stage].rounds[round].startedAt > old->startedAt) {
      slot.stage = stage;
      slot.round = round;
    }
    return;
  }
  // Not found: the slot keeps what it had.
  if (stage >= 0) slot.stage = stage;
  if (round >= 0) slot.round = round;
}

// The type row of an entry, or null when its tournament or type lies outside the tables.
const TournamentTypeRow* TournamentEntryType(const TournamentEntry& e) {
  // The id is used directly as the row number in the tournament table. Ids start at 1, so row 0 is
  // never looked up, and an entry with id 0 has no type.
  if (e.tournamentId < 1 || e.tournamentId >= tvTours.tournaments.count) return nullptr;
  const TournamentRow* t = tvTours.tournaments.Get(e.tournamentId);
  if (!t || t->tournamentType < 0 || t->tournamentType >= tvTours.types.count) return nullptr;
  return tvTours.types.Get(t->tournamentType);
}

// One slot per row of the type table; new slots start empty.
bool SizeTypeSlots() {
  const int32_t wanted = tvTours.types.count > 0 ? tvTours.types.count : 0;
  const int32_t capacity =
      tvUser.tournamentTypes ? static_cast<int32_t>(tvMem_BlockSize(tvUser.tournamentTypes) / sizeof(TournamentTypeSlot)) : 0;
  if (wanted > capacity) {
    void* grown = tvMem_ReallocTracked(tvMem_MainPool(), tvUser.tournamentTypes,
                                       static_cast<uint32_t>(sizeof(TournamentTypeSlot) * static_cast<size_t>(wanted)));
    if (!grown) {
      tvLog_Printf("error - no room for %d tournament-type slots", wanted);
      // The old block and count are still in place, and ChooseTypeSlots then stops without
      // changing a slot.
      return false;
    }
    tvUser.tournamentTypes = static_cast<TournamentTypeSlot*>(grown);
  }
  // Starts at the old count, so existing slots keep their stage and round. Slots that come back
  // after the table had shrunk are reset too, even when the block did not have to grow.
  for (int32_t k = tvUser.tournamentTypeCount; k < wanted; ++k) tvUser.tournamentTypes[k] = kEmptyTypeSlot;
  tvUser.tournamentTypeCount = wanted;
  return true;
}

void ChooseTypeSlots() {
  if (!SizeTypeSlots()) return;
  const int32_t slots = tvUser.tournamentTypeCount;
  // The entry positions refer to the list as it was before and are dropped. Stage and round stay,
  // as ChooseStageAndRound falls back on them when an entry has no started stage or round.
  for (int32_t k = 0; k < slots; ++k) {
    tvUser.tournamentTypes[k].entryIndex = -1;
    tvUser.tournamentTypes[k].state = 0;
  }
  if (tvTours.tournaments.count <= 0 || tvTours.types.count <= 0 || slots == 0) return;
  // The first collected entry of each slot's type, taken when no entry is current.
  std::vector<int32_t> collected(static_cast<size_t>(slots), -1);
  for (int32_t e = 0; e < tvUser.tournamentCount; ++e) {
    const TournamentEntry& entry = tvUser.tournaments[e];
    const TournamentTypeRow* type = TournamentEntryType(entry);
    if (!type) continue;
    const int32_t k = type->channel;  // the type's slot
    // The slot number comes from table data, so it is checked before it is used as an index.
    if (k < 0 || k >= slots) continue;
    const int32_t cur = type->startTime;  // the type's current instance
    TournamentTypeSlot& slot = tvUser.tournamentTypes[k];
    // True when an entry seen earlier in this loop filled the slot and carries the same instance
    // number.
    const bool sameIndex = slot.entryIndex >= 0 && tvUser.tournaments[slot.entryIndex].index == entry.index;
    if (entry.collectedAt != 0) {
      int32_t& first = collected[static_cast<size_t>(k)];
      // Only the first collected entry is remembered, and only if the type has a current instance.
      // It is not used yet, because an uncollected entry further on takes precedence.
      if (cur >= 0 && first < 0) first = e;
      // A collected instance is no longer current; a slot without an entry is never
      // left current either.
      if (sameIndex) {
        slot.entryIndex = -1;
        slot.state = 0;
      }
    } else if (entry.index == cur) {
      // An old stage and round can be compared only if both are set, hence the two extra
      // conditions.
      ChooseStageAndRound(slot, e, sameIndex && slot.stage >= 0 && slot.round >= 0);
    }
  }
  for (int32_t k = 0; k < slots; ++k) {
    TournamentTypeSlot& slot = tvUser.tournamentTypes[k];
    const int32_t first = collected[static_cast<size_t>(k)];
    // Runs after all entries have been seen, so a collected entry is used only where no
    // uncollected one holds the slot.
    if (slot.entryIndex < 0 && first >= 0) {
      const TournamentTypeRow* type = TournamentEntryType(tvUser.tournaments[first]);
      // The collected entry must belong to an enabled type and to the instance still running: with
      // current instance 12, an entry of instance 11 leaves the slot empty.
      if (type && type->enabled != 0 && type->startTime == tvUser.tournaments[first].index)
        ChooseStageAndRound(slot, first, false);
    }
    if (slot.entryIndex >= 0) {
      const TournamentRound* round = TypeSlotRound(slot, slot.entryIndex);
      // Comes last because choosing an entry sets the state to 1; a round state of -1 then
      // overrides it.
      if (round && round->roundState == -1) slot.state = -1;
    }
  }
}

// ---- Bundles, chests, golden shot ----

template <typename Claim>
void ReadTournamentClaims(int32_t d, int32_t list, const char* idKey, Claim** rows, int32_t* capacity, int32_t* count,
                const char* what) {
  int32_t items = tvBackend_CountItems(d, list);
  if (!tvBackend_GrowList(rows, capacity, &items, what)) return;
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(d, list); item >= 0 && i < items; item = tvDoc_GetNextSibling(d, item)) {
    // Rows already collected are left out, so the stored count can be lower than the number of
    // items: three items with one collected give 2. Room is made for all of them beforehand.
    if (tvDoc_GetChildNumber(d, item, "CollectedAt") != 0) continue;
    (*rows)[i++] = {tvDoc_GetChildInt(d, item, "Id"), static_cast<int32_t>(tvDoc_GetChildNumber(d, item, idKey)),
                    tvDoc_GetChildInt(d, item, "TextId")};
  }
  *count = i;
}

// The member names of an object read as integers (the values are not kept).
void ReadChestsWon(int32_t d, int32_t node, int32_t** rows, int32_t* capacity, int32_t* count, const char* what) {
  int32_t items = tvBackend_CountItems(d, node);
  // An empty object keeps the stored list and its count.
  if (items <= 0) return;
  if (!tvBackend_GrowList(rows, capacity, &items, what)) return;
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(d, node); item >= 0 && i < items; item = tvDoc_GetNextSibling(d, item)) {
    // The keys themselves are the numbers: an object with the members "12" and "40" stores 12 and
    // 40. Sixteen bytes hold a 32-bit number with its sign and terminator.
    char name[16] = {};
    tvDoc_GetName(d, item, name);
    (*rows)[i++] = tvStr_ToInt(name);
  }
  *count = i;
}

void ReadGoldenShot(int32_t d, int32_t g) {
  UserAccount& u = tvUser;
  u.goldenShotCredits = tvDoc_GetChildInt(d, g, "GoldenShotCredits");
  u.freeChestsSinceGoldenShot = tvDoc_GetChildInt(d, g, "NoOfFreeChestsSinceGoldenShot");
  u.goldenShotPaidExpectedHoleId = tvDoc_GetChildInt(d, g, "GoldenShotPaidExpectedHoleId");
  u.goldenShotFreeExpectedHoleId = tvDoc_GetChildInt(d, g, "GoldenShotFreeExpectedHoleId");
  u.goldenShotFreePremiumCredits = tvDoc_GetChildInt(d, g, "GoldenShotFreePremiumCredits");
  // A reply without this member leaves the stored list as it is; the same goes for the golden
  // chests below.
  int32_t classic = tvDoc_FindChild(d, g, "GoldenShotClassicChestsWon");
  if (classic >= 0)
    ReadChestsWon(d, classic, &u.classicChestsWon, &u.classicChestsWonCapacity, &u.classicChestsWonCount,
                  "classic chests won");
  int32_t golden = tvDoc_FindChild(d, g, "GoldenShotChestsWon");
  if (golden >= 0)
    ReadChestsWon(d, golden, &u.goldenChestsWon, &u.goldenChestsWonCapacity, &u.goldenChestsWonCount,
                  "golden chests won");
  int32_t history = tvDoc_FindChild(d, g, "GoldenShotHistory");
  if (history < 0) return;
  int32_t items = tvBackend_CountItems(d, history);
  // Unlike the two chest lists, an empty history clears the stored one, while a missing history
  // keeps it.
  if (items <= 0) {
    u.goldenShotHistoryCount = 0;
    return;
  }
  if (!tvBackend_GrowList(&u.goldenShotHistory, &u.goldenShotHistoryCapacity, &items, "golden-shot records")) return;
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(d, history); item >= 0 && i < items; item = tvDoc_GetNextSibling(d, item))
    u.goldenShotHistory[i++] = {static_cast<int32_t>(tvDoc_GetChildNumber(d, item, "Timestamp")),
                                tvDoc_GetChildInt(d, item, "PointsWon"),  tvDoc_GetChildInt(d, item, "ShotType"),
                                tvDoc_GetChildInt(d, item, "Difficulty"), tvDoc_GetChildInt(d, item, "HoleId"),
                                tvDoc_GetChildFloat(d, item, "WindX"),    tvDoc_GetChildFloat(d, item, "WindY")};
  u.goldenShotHistoryCount = i;
}

// These wrappers drop the handler id and parameter, so the pollers fit the handler table and can
// also be called directly without arguments.
void RunEntryPoller(int32_t, const void*) { PollTournamentEntryReply(); }
void RunTournamentsPoller(int32_t, const void*) { PollTournamentsReply(); }
void RunGoldenWindPoller(int32_t, const void*) { PollGoldenShotWindReply(); }

}  // namespace

// The tournament entries of the user data; every user-data read calls this.
void ApplyUserTournamentData(int32_t node) {
  HandlerScope scope(878);
  const int32_t d = 0;
  // Without user data nothing changes. The same idea holds for most members below: an absent one
  // keeps its stored value.
  if (node < 0) return;
  int32_t entries = tvDoc_FindChild(d, node, "Tournaments");
  if (entries >= 0) {
    ReadEntries(d, entries);
    // Must follow ReadEntries, which may have changed what each position in the list means. It
    // also runs when an empty array kept the old entries.
    ChooseTypeSlots();
  }
  int32_t bundles = tvDoc_FindChild(d, node, "Bundles");
  // An empty "Bundles" array keeps the stored bundles, whereas an empty "Chests" array further
  // down clears the chests.
  if (bundles >= 0 && tvBackend_CountItems(d, bundles) > 0)
    ReadTournamentClaims(d, bundles, "BundleId", &tvUser.bundles, &tvUser.bundleCapacity, &tvUser.bundleCount, "bundles");
  int32_t chests = tvDoc_FindChild(d, node, "Chests");
  if (chests >= 0) {
    if (tvBackend_CountItems(d, chests) <= 0)
      tvUser.chestCount = 0;
    else
      ReadTournamentClaims(d, chests, "ChestId", &tvUser.chests, &tvUser.chestCapacity, &tvUser.chestCount, "chests");
  }
  int32_t golden = tvDoc_FindChild(d, node, "GoldenShotData");
  if (golden >= 0) ReadGoldenShot(d, golden);
  ParseUserClanInfo(tvDoc_FindChild(d, node, "Clan"));
  // Presence is tested apart from the value, so a reply without "csu" leaves an existing
  // suspension alone, while a zero in it is stored.
  if (tvDoc_FindChild(d, node, "csu") >= 0) {
    const int32_t until = tvDoc_GetChildInt(d, node, "csu");
    tvUser.chatSuspendedUntil = until;
    // The sum is made in 64 bits so that a late server time cannot overflow. At server time
    // 1,000,000 the limit is 16,552,000: a suspension until exactly then is not long, one second
    // more is.
    tvUser.chatSuspendedLong = until >= 1 && int64_t{until} > int64_t{GetServerTime()} + kLongChatSuspension ? 1 : 0;
  }
}

void PollTournamentEntryReply() {
  HandlerScope scope(kTournamentEntryPollerId);
  TournamentEntryPollState* p = PollerState<TournamentEntryPollState>(kTournamentEntryPollerId);
  if (!p) return;
  const int32_t id = p->callId;
  const int32_t status = TakeReply(id);
  // Status 0 means there is no answer yet; the call id stays, and the next run asks again.
  if (status == 0) return;
  if (status != 200) {
    p->failed = 1;
    const char* message = tvBackend.server.Error.message;
    // Chooses the message popup's kind: 3 for a negative status, 2 when the server says that
    // entering the stage timed out, 1 for other failures.
    const int32_t kind = status < 0 ? 3 : strstr(message, "Enter stage had timed out.") ? 2 : 1;
    tvBackend_SetStateWord(kMatchMessagePopupId, kMatchMessageKindWord, kind);
    ReleasePolled(&p->callId);
    return;
  }
  // The user data has to be applied while the document is still open, as the node belongs to it.
  ApplyUserData(tvDoc_FindChild(0, 0, "User"));
  tvDoc_Close(0);
  // The same reply carries the tournament's leaderboard: its poller reads and releases it.
  p->callId = 0;
  p->failed = 0;
  // If the leaderboard does not take the call over, nobody else would release the slot, so it is
  // released here.
  if (!AddTournamentLeaderboardCall(id, p->kind)) ReleaseCallSlot(id);
  PollTournamentLeaderboardReply();
  Plat_TrackFacebookEvent(nullptr, "TournamentEntered");
  TrackAttributionToken("attribution.tournament_entry_token");
}

void RequestOtherUserData(const char* userId) {
  HandlerScope scope(909);
  OtherTournamentsPollState* p = PollerState<OtherTournamentsPollState>(kOtherTournamentsPollerId);
  if (!p) return;
  // The id is placed between quotes in the call data, so quotes or backslashes in it must be
  // escaped first.
  const std::string escaped = tvBackend_JsonEscaped(userId);
  // An id too long for the call data fetches nothing: a failure, not records that came.
  if (!SetCallData("\"Id\":\"%s\"", escaped.c_str())) {
    p->callId = 0;
    p->failed = 1;
    return;
  }
  const int32_t id = SendServiceCall("User", "GetUserData", 1, 1);
  // 0 stands for no call under way, so a refused send does not leave a negative id to be polled.
  p->callId = id > 0 ? id : 0;
  if (id <= 0) p->failed = 1;
}

void PollTournamentsReply() {
  HandlerScope scope(kOtherTournamentsPollerId);
  OtherTournamentsPollState* p = PollerState<OtherTournamentsPollState>(kOtherTournamentsPollerId);
  if (!p) return;
  // Anything but 200 ends this run: the document is not touched and the entry keeps its earlier
  // stages.
  if (TakeSingleReply(&p->callId, &p->failed) != 200) return;
  const int32_t d = 0;
  int32_t data = tvDoc_FindChild(d, 0, "UserData");
  int32_t list = data >= 0 ? tvDoc_FindChild(d, data, "Tournaments") : -1;
  // Starting with the first tournament gives a result even if none has a start above 0. Otherwise
  // the latest start wins, and the first of equal ones.
  int32_t chosen = list >= 0 ? tvDoc_GetFirstChild(d, list) : -1;
  int32_t latest = 0;
  for (int32_t item = chosen; item >= 0; item = tvDoc_GetNextSibling(d, item)) {
    int32_t started = tvDoc_GetChildInt(d, item, "StartedAt");
    if (started > latest) {
      latest = started;
      chosen = item;
    }
  }
  // Cleared even when the player has no tournament, so the stages of a player asked for before do
  // not remain. Other fields of the entry are not filled here.
  memset(p->entry.stages, 0, sizeof p->entry.stages);
  if (chosen >= 0) ReadStages(d, tvDoc_FindChild(d, chosen, "Stages"), p->entry.stages);
  tvDoc_Close(0);
  p->failed = 0;
  ReleasePolled(&p->callId);
}

void PollGoldenShotWindReply() {
  HandlerScope scope(kGoldenWindPollerId);
  GoldenWindPollState* p = PollerState<GoldenWindPollState>(kGoldenWindPollerId);
  if (!p) return;
  if (TakeSingleReply(&p->callId, &p->failed) != 200) return;
  int32_t user = tvDoc_FindChild(0, 0, "User");
  // A reply without "User" keeps the last wind, yet still counts as answered and clears the failed
  // mark.
  if (user >= 0) {
    tvGoldenShotWind[0] = tvDoc_GetChildFloat(0, user, "X");
    tvGoldenShotWind[1] = tvDoc_GetChildFloat(0, user, "Y");
  }
  tvDoc_Close(0);
  p->failed = 0;
  ReleasePolled(&p->callId);
}

// The sizes are those of the poll-state structs that PollerState hands out. The table is static,
// so the returned pointer stays valid after the call.
const HandlerDecl* Tournament_Decls(int32_t* count) {
  static const HandlerDecl kDecls[] = {
      {kTournamentEntryPollerId, RunEntryPoller, nullptr, sizeof(TournamentEntryPollState)},
      {kOtherTournamentsPollerId, RunTournamentsPoller, nullptr, sizeof(OtherTournamentsPollState)},
      {kGoldenWindPollerId, RunGoldenWindPoller, nullptr, sizeof(GoldenWindPollState)},
  };
  *count = static_cast<int32_t>(std::size(kDecls));
  return kDecls;
}

int32_t StartFriendMatchOnTour(int32_t friendIndex, int32_t number, int32_t tour, int32_t text) {
  tvLog_Printf("friend match on tour %d (friend %d, number %d, text %d) not started", tour, friendIndex, number, text);
  return 0;
}
