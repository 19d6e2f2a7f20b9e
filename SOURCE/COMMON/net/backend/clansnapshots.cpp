// The clan refresh (1122): the clan screens' data asked for again, from the menus and the
// login alike.
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/internal.h"
#include "net/backend/startup.h"
#include "engine/doc.h"
#include "engine/mem.h"
#include "engine/plat.h"
#include "engine/xfile.h"
#include "engine/trackedlist.h"
#include "gui/file.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Gathers and sends what the clan screens need and keeps their snapshot files.
// RequestClanSnapshots is the entry: for a user in a clan it reads the saved league and member
// snapshots, sends the snapshot, league and profile calls, then asks for the clan area; otherwise
// it asks for the search screen. Reading goes in two steps, a Read function that loads a file into
// a document slot and an Apply function that copies it into the shared lists and closes the slot.
// The files must be read before the calls are built, because they can supply the season the calls
// ask for.
constexpr int32_t kClanScreenState = 1634, kClanScreenReturnWord = 19;
constexpr int32_t kLayoutState = 1716, kLayoutSciWord = 33;
constexpr int32_t kMenuRootState = 1114, kClanSearchScreen = 1638, kClanAreaState = 2095;
constexpr int32_t kInterludeState = 1337, kInterludePopupWord = 10;
constexpr int32_t kSettingScheduleGrace = 70;
constexpr int32_t kRequestClanSnapshotsId = 1122, kScreenHostState = 1112;

// The block is asked for with word + 1 words, so an absent or shorter block drops the write
// instead of letting it run past the end.
void SetWord(int32_t state, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(state, static_cast<uint32_t>(word) + 1)) b[word] = value;
}

// The innermost current sub-state below the menu root while it runs; the walk is bounded
// so that a looped chain cannot hold it.
int32_t InnermostMenuState() {
  // Word 2 tells whether the root runs and word 8 names the next state down. Without a child the
  // result is the root itself, 1114; it is 0 only when the root is not running or has no block of
  // 10 words.
  const int32_t* root = tvHandler_StateAtLeast(kMenuRootState, 10);
  if (!root || root[2] == 0) return 0;
  int32_t at = kMenuRootState;
  for (int32_t depth = 0; depth < 64; ++depth) {
    const int32_t* b = tvHandler_StateAtLeast(at, 10);
    if (!b || b[8] <= 0 || b[8] == at) break;
    at = b[8];
  }
  return at;
}

}  // namespace

// Looks only at the first tournament of each channel and skips types that have not started. An end
// already past does not rule a channel out, since ends are compared only with each other. With
// grace 60, a start of 1000 and a last stage offset of 500 give 1560; a later channel at 1200 plus
// 300 ties at 1560 and does not replace it.
int32_t ClanSnapshotTournamentType() {
  const int32_t now = GetServerTime();
  const float grace = tvSetting(kSettingScheduleGrace);
  int32_t type = -1;
  double best = 0;
  bool any = false;
  for (const TournamentChannelRecord& channel : tvTours.channels) {
    // The upper bound on stageCount matters as much as the lower one: the last stage is read below
    // at index stageCount - 1.
    if (channel.slotCount <= 0 || channel.stageCount <= 0 || channel.stageCount > kChannelStages) continue;
    const TournamentRow* t = tvTours.tournaments.Get(channel.tournaments[0]);
    if (!t) continue;
    const TournamentTypeRow* typeRow = tvTours.types.Get(t->tournamentType);
    if (!typeRow || typeRow->startTime >= now) continue;
    // Summed as double because a float holds whole numbers exactly only up to 16777216, too few
    // for a large time value.
    const double end = static_cast<double>(typeRow->startTime) + channel.stages[channel.stageCount - 1][2] + grace;
    // Ties keep the earlier record.
    if (!any || end > best) {
      any = true;
      best = end;
      type = t->tournamentType;
    }
  }
  return type;
}

// ---- The snapshot files, read once per clan-area visit ----

namespace {

constexpr uint32_t kSnapshotFileBytes = 1u << 20;
// Word 0 of a reader's state block is its loaded mark; the result is null while the block does not
// exist, so callers test it before use.
int32_t* LoadedFlag(int32_t reader) { return tvHandler_StateAtLeast(reader, 1); }

// Slot 0 holds a parsed snapshot written for this user; closed otherwise.
bool SnapshotIsFor(const char* userId) {
  if (tvDoc_NodeCount(0) <= 0) return false;
  DynString user{};
  tvDoc_ChildTextInto(0, 0, "UserId", &user);
  // SameClanId matches no id of 5 characters or fewer, so a file with a missing or very short
  // UserId is refused as foreign.
  const bool mine = SameClanId(tvStr_Text(&user), userId);
  tvStr_Free(&user);
  if (!mine) tvDoc_Close(0);
  return mine;
}

// The game writes these files as the clan screens run: before the first save there is
// none, which is no error (an unreadable one still is, where the loader reports it).
bool SnapshotFileAbsent(const char* name) {
  if (tvXFile_FindIndex(name) >= 0 || Plat_FileExists(name)) return false;
  tvLog_Printf("clan: no %s saved yet", name);
  return true;
}

// On true, slot 0 stays open and the Apply function called next has to close it. The absence test
// comes first so that a file not yet saved never reaches the loader.
bool LoadSnapshotFile(const char* name) {
  if (!SnapshotFileAbsent(name) && tvDoc_LoadAny(0, name, kSnapshotFileBytes) == 1) return true;
  tvDoc_Close(0);
  return false;
}

}  // namespace

// The result is both the size to allocate and the limit of the copying loops, so a longer list
// loses its tail, not its head.
int32_t ClanListItems(int32_t docSlot, int32_t list, const char* what) {
  const int32_t items = tvBackend_CountItems(docSlot, list);
  if (items <= kClanModelMaxItems) return items;
  tvLog_Printf("error - %d %s items, %d kept", items, what, kClanModelMaxItems);
  return kClanModelMaxItems;
}

void ReadClanLeagueSnapshots() {
  HandlerScope scope(kReadClanLeagueSnapshotsId);
  // Cleared before the load, so the own row is -1 even when there is no file to read.
  tvClanSnapshots.ownIndex = -1;
  if (LoadSnapshotFile("clanLeagueSnapshots.txt")) ApplyClanLeagueSnapshots(Startup_UserId());
}

void ReadClanMemberSnapshots() {
  HandlerScope scope(kReadClanMemberSnapshotsId);
  if (LoadSnapshotFile("clanMemberSnapshots.txt")) ApplyClanMemberSnapshots(Startup_UserId());
}

// Replaces the rows only when the list is present, but takes season and division either way. The
// old texts are freed first, then the block is grown and cleared, then the rows are filled.
void ApplyClanLeagueSnapshots(const char* userId) {
  ClanSnapshotList& l = tvClanSnapshots;
  l.ownIndex = -1;
  if (!SnapshotIsFor(userId)) return;
  const int32_t list = tvDoc_FindChild(0, 0, "ClanLeagueSnapshots");
  if (list >= 0) {
    // Marked only once the list is found; a file without it is tried again at the next refresh.
    if (int32_t* loaded = LoadedFlag(kReadClanLeagueSnapshotsId)) *loaded = 1;
    if (ClanSnapshotRow* old = ClanSnapshotRows()) {
      // The count is held to what the block can really contain, so the freeing loop cannot leave
      // the block.
      const int32_t capacity = static_cast<int32_t>(tvMem_BlockSize(old) / sizeof(ClanSnapshotRow));
      for (int32_t i = 0; i < l.count && i < capacity; ++i) tvStr_Free(&old[i].clanId);
    }
    // Zeroed before growing: if no block is obtained, the list is left empty rather than counting
    // rows whose texts are already freed.
    l.count = 0;
    const int32_t items = ClanListItems(0, list, "clan league snapshot");
    ClanSnapshotRow* rows = GrowList<ClanSnapshotRow>(&l.rows, items, "clan league snapshot");
    if (rows) {
      // The text fields must start out empty, since tvDoc_ChildTextInto writes into them and the
      // old handles were freed above.
      std::memset(static_cast<void*>(rows), 0, sizeof(ClanSnapshotRow) * static_cast<size_t>(items < 1 ? 1 : items));
      int32_t i = 0;
      for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && i < items; item = tvDoc_GetNextSibling(0, item), ++i) {
        tvDoc_ChildTextInto(0, item, "id", &rows[i].clanId);
        rows[i].points = tvDoc_GetChildInt(0, item, "p");
        rows[i].rank = tvDoc_GetChildInt(0, item, "r");
        // If the user's clan is listed twice, the later row wins.
        if (SameClanId(tvStr_Text(&rows[i].clanId), tvStr_Text(&tvUserClan.clanId))) l.ownIndex = i;
      }
      l.count = i;
    }
  }
  l.season = tvDoc_GetChildInt(0, 0, "s");
  // A season already known is kept; the file only fills a gap. With 0 in the state and 12 in the
  // file the following requests ask for season 12, while a 13 already there stays 13.
  if (ClanListState* lists = ClanLists(); lists && lists->season < 1) lists->season = l.season;
  l.divisionId = tvDoc_GetChildInt(0, 0, "dId");
  tvDoc_Close(0);
}

// Works like the league reader, but on the member model's snapshot list, so it needs the model to
// exist.
void ApplyClanMemberSnapshots(const char* userId) {
  ClanModelState* m = ClanModel();
  if (!m || !SnapshotIsFor(userId)) {
    if (m) tvDoc_Close(0);
    return;
  }
  const int32_t list = tvDoc_FindChild(0, 0, "ClanMemberSnapshots");
  if (list >= 0) {
    if (int32_t* loaded = LoadedFlag(kReadClanMemberSnapshotsId)) *loaded = 1;
    if (ClanMemberRow* old = ClanModelMemberSnapshots()) {
      const int32_t capacity = static_cast<int32_t>(tvMem_BlockSize(old) / sizeof(ClanMemberRow));
      FreeClanMemberTexts(old, m->memberSnapshotCount < capacity ? m->memberSnapshotCount : capacity, sizeof(ClanMemberRow));
    }
    m->memberSnapshotCount = 0;
    const int32_t items = ClanListItems(0, list, "clan member snapshot");
    ClanMemberRow* rows = GrowList<ClanMemberRow>(&m->memberSnapshots, items, "clan member snapshot");
    if (rows) {
      std::memset(static_cast<void*>(rows), 0, sizeof(ClanMemberRow) * static_cast<size_t>(items < 1 ? 1 : items));
      int32_t i = 0;
      for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && i < items; item = tvDoc_GetNextSibling(0, item), ++i) {
        tvDoc_ChildTextInto(0, item, "id", &rows[i].userId);
        rows[i].points = tvDoc_GetChildInt(0, item, "p");
        // The file stores no position; the order of its items supplies it, starting from 0.
        rows[i].position = i;
      }
      m->memberSnapshotCount = i;
    }
  }
  tvDoc_Close(0);
}

namespace {
// The buffer is for short number pieces only; ids are appended to the string directly, as they
// could be cut off here. A format with a single %d simply ignores b.
void AppendSnapshotNumbers(std::string& text, const char* format, int32_t a, int32_t b = 0) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, format, a, b);
  text += numbers;
}
bool SaveSnapshotText(const char* name, const std::string& text) {
  // The size includes the terminating zero, so the saved file ends with one.
  if (tvFile_Save(name, text.c_str(), static_cast<int32_t>(text.size() + 1)) != 0) return true;
  tvLog_Printf("error - %s not written", name);
  return false;
}
}  // namespace

// Saves the current members, which a later ReadClanMemberSnapshots brings back as the snapshot
// list. The UserId written at the end is what SnapshotIsFor checks. Without a model or members an
// empty list is still written.
bool WriteClanMemberSnapshots() {
  HandlerScope scope(923);
  const ClanModelState* m = ClanModel();
  const ClanMemberEntry* rows = ClanModelMembers();
  const int32_t capacity = rows ? static_cast<int32_t>(tvMem_BlockSize(rows) / sizeof(ClanMemberEntry)) : 0;
  const int32_t count = m ? (m->memberCount < capacity ? m->memberCount : capacity) : 0;
  std::string text = "{\"ClanMemberSnapshots\":[";
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += "{\"id\":\"" + tvBackend_JsonEscaped(tvStr_Text(&rows[i].userId));
    AppendSnapshotNumbers(text, "\",\"p\":%d}", rows[i].points);
  }
  text += "],\"UserId\":\"" + tvBackend_JsonEscaped(Startup_UserId()) + "\"}";
  return SaveSnapshotText("clanMemberSnapshots.txt", text);
}

bool WriteClanMemberHistory() {
  HandlerScope scope(925);
  const ClanModelState* m = ClanModel();
  if (!m || tvUserClan.inClan != 1) return false;
  std::string text = "{\"sAs\":[";
  bool anySeason = false;
  for (const SeasonScoreSlot& slot : m->clanHistory) {
    if (slot.season < 1) continue;
    if (anySeason) text += ',';
    anySeason = true;
    AppendSnapshotNumbers(text, "{\"se\":%d,\"cp\":[", slot.season);
    // Starting from 0 leaves out the leading days without points. Days 0, 0, 50, 50, 80 become two
    // entries, s 3 with p 50 and s 5 with p 80; s counts from 1.
    int32_t previous = 0;
    bool anyDay = false;
    for (int32_t d = 0; d < 28; ++d) {
      if (slot.days[d] == previous) continue;
      if (anyDay) text += ',';
      anyDay = true;
      AppendSnapshotNumbers(text, "{\"s\":%d,\"p\":%d}", d + 1, slot.days[d]);
      previous = slot.days[d];
    }
    text += "]}";
  }
  text += "]}";
  return SaveSnapshotText("clanMemberHistory.txt", text);
}

// Slot 0 must already hold its season, because the others are placed by their distance from it.
// With 12 in slot 0, season 11 goes to slot 1 and 10 to slot 2, while 12 itself and 9 are passed
// over.
void ApplyClanMemberHistory() {
  constexpr int32_t kSlot = 2;
  ClanModelState* m = ClanModel();
  const int32_t seasons = m ? tvDoc_FindChild(kSlot, 0, "sAs") : -1;
  if (seasons >= 0) {
    // Cleared only once the file proves to have a season list, so a file without one leaves the
    // old history standing.
    for (int32_t k = 1; k < 3; ++k) m->clanHistory[k] = {};
    int32_t read = 0;
    for (int32_t item = tvDoc_GetFirstChild(kSlot, seasons); item >= 0 && read < kClanModelMaxItems;
         item = tvDoc_GetNextSibling(kSlot, item), ++read) {
      const int32_t season = tvDoc_GetChildInt(kSlot, item, "se");
      // Subtracted in 64 bits, since an extreme season number in the file could overflow 32.
      const int64_t k = int64_t{m->clanHistory[0].season} - season;
      if (k != 1 && k != 2) continue;
      SeasonScoreSlot& slot = m->clanHistory[k];
      slot.season = season;
      const int32_t days = tvDoc_FindChild(kSlot, item, "cp");
      int32_t dayItems = 0;
      for (int32_t day = days >= 0 ? tvDoc_GetFirstChild(kSlot, days) : -1; day >= 0 && dayItems < kClanModelMaxItems;
           day = tvDoc_GetNextSibling(kSlot, day), ++dayItems) {
        const int32_t s = tvDoc_GetChildInt(kSlot, day, "s");
        // The range test protects the 28-day array from a day number out of the file.
        if (s >= 1 && s <= 28) slot.days[s - 1] = tvDoc_GetChildInt(kSlot, day, "p");
      }
    }
    // A day the file skipped repeats the day before.
    for (SeasonScoreSlot& slot : m->clanHistory) {
      if (slot.season < 1) continue;
      // Runs upward so that each filled day can feed the next: entries for days 3 and 5 of 50 and
      // 80 give 0, 0, 50, 50, 80 and then 80 through day 28. A 0 counts as a day not given.
      for (int32_t d = 0; d < 28; ++d)
        if (slot.days[d] == 0) slot.days[d] = d > 0 ? slot.days[d - 1] : 0;
    }
  }
  tvDoc_Close(kSlot);
}

void ReadClanMemberHistory() {
  HandlerScope scope(926);
  if (SnapshotFileAbsent("clanMemberHistory.txt") || tvDoc_LoadAny(2, "clanMemberHistory.txt", kSnapshotFileBytes) != 1) {
    tvDoc_Close(2);
    return;
  }
  ApplyClanMemberHistory();
}

// Drops only the loaded marks; the rows already read stay in place until the next read replaces
// them.
void ForgetClanSnapshotReads() {
  for (int32_t reader : {kReadClanLeagueSnapshotsId, kReadClanMemberSnapshotsId})
    if (int32_t* loaded = LoadedFlag(reader)) *loaded = 0;
}

const HandlerDecl* ClanSnapshot_Decls(int32_t* count) {
  // Declares a small state block for each reader, where LoadedFlag keeps its mark. The table is
  // static because the caller receives a pointer to it.
  static const HandlerDecl kDecls[] = {{kReadClanLeagueSnapshotsId, nullptr, nullptr, 4 * 4},
                                       {kReadClanMemberSnapshotsId, nullptr, nullptr, 4 * 4}};
  *count = 2;
  return kDecls;
}

namespace {
void LoadClanSnapshotFilesOnce() {
  // A missing block counts as not loaded, so the file is then read on every refresh.
  const int32_t* league = LoadedFlag(kReadClanLeagueSnapshotsId);
  const int32_t* members = LoadedFlag(kReadClanMemberSnapshotsId);
  if (!league || *league == 0) ReadClanLeagueSnapshots();
  if (!members || *members == 0) ReadClanMemberSnapshots();
}
}  // namespace

int32_t DivisionForAnalytics() {
  // The index is checked at both ends and the list for null before the entry is read; each failure
  // gives division 1.
  if (tvUser.currentLeague < 0 || tvUser.currentLeague >= tvUser.leagueCount || !tvUser.leagues) return 1;
  return tvUser.leagues[tvUser.currentLeague].divisionId;
}

// Fills the call data first, then sends, then queues the call for the member model. When the user
// has tournaments but none has started, the type goes out as -1.
int32_t RequestClanMemberSnapshot() {
  const ClanListState* lists = ClanLists();
  const int32_t season = lists ? lists->season : 0;
  const bool entries = tvUser.tournamentCount > 0;
  const bool filled = entries ? SetCallData("\"Season\":%i,\"TournamentType\":%i", season, ClanSnapshotTournamentType())
                              : SetCallData("\"Season\":%i", season);
  if (!filled) return 0;
  // The member model reads the snapshot into the member details.
  const int32_t call = SendServiceCall("Clan", "GetSnapshot", 1, 1);
  if (call <= 0) return 0;
  if (!QueueClanModelRequest({call, kClanRequestSnapshot, 1, kMemberActionNone, -1, -1})) {
    // Without a queue entry the model would not pick up the reply, so the call's slot is given
    // back and the caller sees 0.
    ReleaseCallSlot(call);
    return 0;
  }
  return call;
}

void RequestClanSnapshots() {
  HandlerScope scope(kRequestClanSnapshotsId);
  const int32_t division = DivisionForAnalytics();
  // Done once: SCI is set and saved on the first refresh, and later ones skip the block.
  if (tvClientData.SCI == 0) {
    tvClientData.SCI = 1;
    SetWord(kLayoutState, kLayoutSciWord, 0);
    SaveClientData();
  }
  // Noted before any switch is requested below, while the chain still shows the menu the user came
  // from.
  SetWord(kClanScreenState, kClanScreenReturnWord, InnermostMenuState());
  char body[128];
  if (tvUserClan.inClan != 1) {
    std::snprintf(body, sizeof body, "{\"userDivisionId\":%i,\"userClanStatus\":2}", division);
    SendAnalyticsEvent(297, "desc", body);
    if (int32_t* host = tvHandler_StateAtLeast(kScreenHostState, kPendRequested + 1)) host[kPendRequested] = kClanSearchScreen;
  } else {
    // Has to come before the season is read, as the league file may have just filled it in. The
    // results of the three requests are not checked, so the clan area opens even if one was not
    // sent.
    LoadClanSnapshotFilesOnce();
    ClanListState* lists = ClanLists();
    const int32_t season = lists ? lists->season : 0;
    RequestClanMemberSnapshot();
    RequestClanLeagueSnapshot(season);
    RequestClanProfile(tvStr_Text(&tvUserClan.clanId));
    std::snprintf(body, sizeof body, "{\"userDivisionId\":%i,\"userClanStatus\":3}", division);
    SendAnalyticsEvent(297, "desc", body);
    tvState_RequestSwitch(0, kClanAreaState);
  }
  SetWord(kInterludeState, kInterludePopupWord, 0);
  if (int32_t* popups = tvHandler_StateAtLeast(kPopupContainerStateId, kPendRequested + 1)) popups[kPendRequested] = 0;
}

