#pragma once
// Reply builders of the tournament services: the tournament members of a user data node
// (entries with stages, rounds and holes, bundles, chests, golden-shot data, chat
// suspension), the entry reply with its leaderboard, and the golden-shot wind.
#include "backendpeer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace backendpeer {

struct TournamentHoleSpec {
  int id = 0, score = 0;
};
struct TournamentRoundSpec {
  int id = 0, index = 0;
  int64_t startedAt = 0;
  int roundState = 0;
  std::vector<TournamentHoleSpec> holes;
};
struct TournamentStageSpec {
  int id = 0;
  int64_t startedAt = 0;
  std::vector<TournamentRoundSpec> rounds;
};
struct TournamentEntrySpec {
  int id = 0;
  int64_t index = 0, startedAt = 0;
  int clanPoints = 0, boxId = 0;
  int64_t collectedAt = 0;
  std::vector<TournamentStageSpec> stages;
};
struct ClaimSpec {
  int id = 0, itemId = 0, textId = 0;  // itemId: "BundleId" or "ChestId"
  int64_t collectedAt = 0;
};
struct GoldenShotRecordSpec {
  int64_t timestamp = 0;
  int pointsWon = 0, shotType = 0, difficulty = 0, holeId = 0;
  float windX = 0, windY = 0;
};

// An entry of stages x rounds x holes, every part started one hour after the one before.
TournamentEntrySpec FullTournamentEntry(int id, int64_t index, int64_t startedAt, int stages = 5, int rounds = 10,
                                        int holes = 50);

// The tournament members of a user data node.
class TournamentUserDataBuilder {
 public:
  TournamentUserDataBuilder& Entry(TournamentEntrySpec entry);
  TournamentUserDataBuilder& EmptyTournaments();  // "Tournaments":[]
  TournamentUserDataBuilder& Bundle(ClaimSpec claim);
  TournamentUserDataBuilder& Chest(ClaimSpec claim);
  TournamentUserDataBuilder& EmptyChests();
  TournamentUserDataBuilder& GoldenShot(int credits, int freeChests, int paidHole, int freeHole, int freePremium);
  TournamentUserDataBuilder& ChestsWon(std::vector<int> classic, std::vector<int> golden);
  TournamentUserDataBuilder& History(GoldenShotRecordSpec record);
  TournamentUserDataBuilder& ChatSuspendedUntil(int64_t until);
  TournamentUserDataBuilder& ClanJson(std::string clanObject);  // "Clan"
  TournamentUserDataBuilder& Text(std::string name, std::string value);  // any text member
  // The members, comma-separated, without braces.
  std::string Members() const;
  // {"UserData":{...}} as User/GetUserData answers.
  std::string UserDataReply() const;

 private:
  std::vector<TournamentEntrySpec> entries_;
  bool tournaments_ = false;
  std::vector<ClaimSpec> bundles_, chests_;
  bool chestsPresent_ = false;
  bool golden_ = false;
  int goldenWords_[5] = {};
  std::vector<int> classicWon_, goldenWon_;
  std::vector<GoldenShotRecordSpec> history_;
  bool csuPresent_ = false;
  int64_t csu_ = 0;
  std::string clan_;
  std::vector<std::pair<std::string, std::string>> texts_;
};

// User/EnterTournament: the user ("User" with its user data) and the leaderboard of the
// entered tournament ("BoundaryCount", "LeaderboardUsers" of "Id", "Name", "Rank",
// "Winnings", "Data").
class TournamentEntryReplyBuilder {
 public:
  TournamentEntryReplyBuilder& User(const TournamentUserDataBuilder& user);
  // A whole user object (a wallet with the user data) instead.
  TournamentEntryReplyBuilder& UserObject(std::string userJson);
  TournamentEntryReplyBuilder& BoundaryCount(int count);
  TournamentEntryReplyBuilder& Row(const std::string& id, const std::string& name, int rank, int64_t winnings,
                                   const TournamentEntrySpec& data);
  std::string Json() const;

 private:
  std::string user_ = "{}";
  int boundary_ = 0;
  std::vector<std::string> rows_;
};

// User/GetGoldenShotWind: {"User":{"X":x,"Y":y}}.
std::string GoldenShotWindReply(float x, float y);

// The tournament fixture (datawriter::TournamentTables): a player with an entry in the
// weekly coin cup, in its first stage's second round (the first decided), whose funds pay
// the coin cup and the free open but neither the gem cup nor the dear cup. Every channel's
// current instance started an hour and a half before now; its start is the entries' "Index".
constexpr int64_t kTournamentFixtureCoins = 2500, kTournamentFixtureGems = 3;
constexpr int64_t kTournamentFixtureStartedAgo = 5400;  // an hour and a half
constexpr int kTournamentFixtureBoundary = 3, kTournamentFixtureRows = 6, kTournamentFixtureOwnRank = 4;
// The message of an entry refused for want of funds.
constexpr const char* kNotEnoughFunds = "Not enough funds for the entry fee.";
TournamentEntrySpec TournamentFixtureEntry(int64_t now);
// The player, login-ready, with the entry in its user data.
std::string TournamentFixtureUser(int64_t now);
// The tournament board: ranks 1..kTournamentFixtureRows, the player at the own rank, each
// row with its matches played in each weekly stage.
std::string TournamentFixtureBoard(const std::string& ownId, int64_t now);
// Serves the fixture: its player and tables, User/EnterTournament (refused without funds,
// else the fee paid and the board), User/CollectTournamentPrize (of the fixture entry
// alone) and the tournament board of User/GetLeaderboard.
void ServeTournamentFixture(Peer& peer, int64_t now);
// The tournament run's board: enough rows to scroll, a boundary, two ties (one on the
// player's row) and every row with a game played in the first weekly stage.
constexpr int kTournamentRunRows = 30, kTournamentRunBoundary = 10, kTournamentRunOwnRank = 12;
std::string TournamentRunBoard(const std::string& ownId, int64_t now);
// The fixture as the run serves it: the run's board, and the sample globals with the weekly
// type's current instance at the fixture entry's start (now - kTournamentFixtureStartedAgo),
// so that the entry is current.
void ServeTournamentRun(Peer& peer, int64_t now);

// The "Id" of a User/GetUserData call as the peer reads it (escapes undone); empty when
// the data has none.
std::string RequestedUserId(const Call& call);

}  // namespace backendpeer
