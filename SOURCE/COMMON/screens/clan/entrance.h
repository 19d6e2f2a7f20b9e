#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "game/data/clansummary.h"

// The clan entrance's decisions, pure so that the tests, the fuzz target and the bench
// call them on their own lists: what changed since the last visit, whether a member can
// be nudged, and where the entrance lands.
namespace clentrance {

// The block of 2095 after its state record (word 17, the nudge, is read by the season
// results screen).
enum EntranceWord : int32_t {
  kTime = 10, kTargetTime = 11, kStep = 12, kNews = 13, kSeasonOver = 14, kSpinnerTime = 15, kTimeOut = 16,
  kNudge = 17, kEntranceWords = 18,
};
// The stages 2096-2099: time, duration, window; 2097 also its target (written by its opener).
enum StageWord : int32_t { kStageTime = 10, kStageDuration = 11, kStageWindow = 12, kCoverTarget = 21, kStageWords = 22 };

struct NewsInput {
  std::span<const ClanMemberEntry> members;    // the clan's members now
  std::span<const ClanMemberEntry> snapshot;   // "clanMemberSnapshots.txt": id, points
  std::span<const ClanExMemberEntry> exMembers;
  std::span<const ClanMemberEntry> requested;  // the previous season's snapshot
  int32_t currentSeason, storedSeason;
};
// The clan changed since the snapshot: a member gained points or is new with a point, a
// former member is still in the snapshot, or (a season later) a member of the previous
// season's snapshot gained.
bool ClanNews(const NewsInput& in);
// The stored snapshot's season is over; a stored season below 1 never is.
bool SeasonOver(int32_t currentSeason, int32_t storedSeason);

// What the nudge test reads of the running clan tournament and of one member.
struct NudgeEntry {
  int32_t start, end;      // server seconds
  int32_t stageIndex;      // the current stage (0 when its id is not in the list)
  int32_t stageTime;       // the stage's start offset + the tournament's start
  int32_t roundCount;
  int32_t participation;
};
struct NudgeLimits {
  int32_t grace;                  // Settings 70
  int32_t first, second;          // Settings 65, 66
  int32_t laterFirst, laterSecond;  // Settings 67, 68
  int32_t cooldown;               // Settings 69
};
struct NudgeMember {
  int32_t isUser, ts, tna;
};
// The running entry: started before now, ends (with grace) after now, ending latest;
// -1 when there is none (then nobody can be nudged).
int32_t RunningEntry(std::span<const NudgeEntry> entries, int32_t now, int32_t grace);
bool CanNudge(const NudgeEntry& e, const NudgeLimits& l, const NudgeMember& m, int32_t now);
bool AnyNudge(std::span<const NudgeEntry> entries, const NudgeLimits& l, std::span<const NudgeMember> members,
              int32_t now, bool permitted);

// The game's side of the nudge test, shared by the entrance and the members screen so
// that both judge a member alike: each schedule channel running a clan tournament type,
// Settings 65-70, and whether the user's ClanRoles row may nudge (an unknown role may not).
struct ClanTournament {
  NudgeEntry entry;
  int32_t type, channel;
  int32_t games;  // the current stage's NumberOfGames, 0 when unknown
};
std::vector<ClanTournament> ClanTournaments();
NudgeLimits ClanNudgeLimits();
bool NudgePermitted();
NudgeMember NudgeMemberOf(const OwnClanMemberRow& member);

// Where the entrance goes: the screen, the overlay stage that plays over it, the panels
// opened first, whether the medal record goes to the medal award.
struct Route {
  int32_t screen, stage;
  int32_t panels[2];
  bool handsMedal;
};
struct RouteInput {
  bool inClan;
  bool news, seasonOver, medal, nudge;
};
Route RouteEntrance(const RouteInput& in);

// The clan's medal of a season among its badges (the season is the badge's style word);
// null when it has none.
const ClanBadgeRow* FindSeasonMedal(std::span<const ClanBadgeRow> medals, int32_t season);

}  // namespace clentrance
