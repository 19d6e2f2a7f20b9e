#pragma once
// Builders of User/GetLeaderboard replies: the league, friends and global boards and the
// tournament boards with their entry data and stage results. Every text goes through
// JsonQuoted.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace backendpeer {

struct LeaderboardUser {
  std::string id, name, facebookId = "null";
  int rank = 0;
  int64_t winnings = 0;
  std::string clanName, clanId;           // no clan: "cn" empty
  std::array<int, 5> look{0, 0, 0, 0, 0};  // bg, fg, fgc, bgc, st
};

// "IntervalEnds" and "LeaderboardUsers".
class LeaderboardReplyBuilder {
 public:
  LeaderboardReplyBuilder& IntervalEnds(int64_t seconds);
  LeaderboardReplyBuilder& User(const LeaderboardUser& user);
  // count players ranked from 1 with ids "player-<rank>", Facebook ids on the even ranks,
  // a clan on every third and a quoted name on every 25th from the first; the row of rank ownRank (if any) is ownId's.
  LeaderboardReplyBuilder& Players(int count, const std::string& ownId = "", int ownRank = 0);
  // Leaves "LeaderboardUsers" out.
  LeaderboardReplyBuilder& NoUsers();
  std::string Json() const;

 private:
  std::vector<std::string> rows_;
  int64_t intervalEnds_ = -1;
  bool users_ = true;
};

struct TournamentStageResult {
  int id = 0;
  int64_t startedAt = 0;
  int matchesPlayed = 0, score = 0, condors = 0, albatrosses = 0, eagles = 0, birdies = 0, pars = 0;
};

// "BoundaryCount" and "LeaderboardUsers" whose rows carry "Data" with "Stages".
class TournamentLeaderboardReplyBuilder {
 public:
  TournamentLeaderboardReplyBuilder& BoundaryCount(int count);
  // A row; with tournamentId above 0 it carries "Data" (its stages in order).
  TournamentLeaderboardReplyBuilder& User(const LeaderboardUser& user, int tournamentId = 0, int index = 0,
                                          int64_t startedAt = 0, const std::vector<TournamentStageResult>& stages = {});
  // count players as LeaderboardReplyBuilder::Players, each in tournament tournamentId
  // with five stages.
  TournamentLeaderboardReplyBuilder& Players(int count, int tournamentId, const std::string& ownId = "", int ownRank = 0);
  std::string Json() const;

 private:
  std::vector<std::string> rows_;
  int boundary_ = 0;
};

// The fixture's Global board: ranks 1-3, then from 57 on (a gap of 53 skipped ranks), 20
// rows in all, the row of rank 60 (the seventh) ownId's when given.
constexpr int kGlobalAfterGap = 57, kGlobalRows = 20, kGlobalOwnRank = 60;
LeaderboardReplyBuilder GlobalBoard(const std::string& ownId);
// User/GetProfile of a board's player ("player-<rank>": the fixture player's name, Facebook
// id, clan and winnings as coins).
std::string LeaderboardProfileAnswer(const std::string& userId);

// The fixture's answer of User/GetLeaderboard, by "LeaderboardCategory".
struct Call;
std::string LeaderboardAnswer(const Call& call);

// A row's members (no braces), shared by both boards.
std::string LeaderboardUserMembers(const LeaderboardUser& user);
// The fixture's generated player of a rank (see Players).
LeaderboardUser FixturePlayer(int rank);

}  // namespace backendpeer
