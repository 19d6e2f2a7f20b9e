/*
 * Answers User/GetLeaderboard and profile lookups with made-up players. A player's name, clan and
 * winnings follow from the rank alone, so the same rank looks the same on each board and in its
 * profile without anything being stored. LeaderboardAnswer picks a board by the category in the
 * call and puts the caller's id on one row, so that the client finds itself there. The builders
 * store each row as finished text when it is added, in call order, and Json() joins them.
 */
#include "replies_leaderboards.h"

#include "backendpeer.h"
#include "replies.h"
#include "replies_shots.h"

#include <cstdlib>
#include <string_view>

namespace backendpeer {

namespace {

// The data object's text member, unescaped enough for the fixture's own category names.
std::string DataText(const std::string& data, std::string_view name) {
  // Matches the member only when no space follows the colon. The value ends at the next quote,
  // escaped or not; an absent or unclosed one gives an empty text.
  std::string key = "\"" + std::string(name) + "\":\"";
  size_t at = data.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  size_t end = data.find('"', at);
  return end == std::string::npos ? "" : data.substr(at, end - at);
}

}  // namespace

// Rank 3, for example, is "player-3" with winnings 4999997000, no Facebook id (the text "null")
// and clan "Clan 3"; rank 26 has quotes in its name because 26 % 25 is 1.
LeaderboardUser FixturePlayer(int rank) {
  LeaderboardUser u;
  u.id = "player-" + std::to_string(rank);
  // A few names need escapes, as a few players' names do.
  u.name = rank % 25 == 1 ? "Player \"" + std::to_string(rank) + "\"" : "Player " + std::to_string(rank);
  u.facebookId = rank % 2 == 0 ? std::to_string(100000 + rank) : "null";
  u.rank = rank;
  // Winnings fall by 1000 per rank, which keeps the rows in order, and start above what 32 bits
  // can hold.
  u.winnings = 5000000000LL - int64_t{rank} * 1000;
  if (rank % 3 == 0) {
    u.clanName = "Clan " + std::to_string(rank);
    u.clanId = "clan-" + std::to_string(rank);
    // The order is that of kLook in LeaderboardUserMembers: bg, fg, fgc, bgc, st.
    u.look = {rank % 7, rank % 5, 1, 2, 3};
  }
  return u;
}

// Gives the members without braces so that a tournament row can add its "Data" after them. "cn" is
// written even when empty, while the clan id and the look appear only for a player who has them.
std::string LeaderboardUserMembers(const LeaderboardUser& u) {
  std::string s = "\"Id\":" + JsonQuoted(u.id) + ",\"Name\":" + JsonQuoted(u.name) + ",\"FacebookId\":" +
                  JsonQuoted(u.facebookId) + ",\"Rank\":" + std::to_string(u.rank) +
                  ",\"Winnings\":" + std::to_string(u.winnings) + ",\"cn\":" + JsonQuoted(u.clanName);
  if (!u.clanId.empty()) s += ",\"cId\":" + JsonQuoted(u.clanId);
  static const char* const kLook[5] = {"bg", "fg", "fgc", "bgc", "st"};
  if (!u.clanName.empty())
    for (int k = 0; k < 5; ++k) s += ",\"" + std::string(kLook[k]) + "\":" + std::to_string(u.look[k]);
  return s;
}

LeaderboardReplyBuilder& LeaderboardReplyBuilder::IntervalEnds(int64_t seconds) {
  intervalEnds_ = seconds;
  return *this;
}

LeaderboardReplyBuilder& LeaderboardReplyBuilder::User(const LeaderboardUser& user) {
  rows_.push_back("{" + LeaderboardUserMembers(user) + "}");
  return *this;
}

LeaderboardReplyBuilder& LeaderboardReplyBuilder::Players(int count, const std::string& ownId, int ownRank) {
  for (int rank = 1; rank <= count; ++rank) {
    LeaderboardUser u = FixturePlayer(rank);
    // Only the id is swapped; name, clan and winnings stay those of the rank. An empty ownId or a
    // rank outside 1 to count leaves the board without the caller.
    if (rank == ownRank && !ownId.empty()) u.id = ownId;
    User(u);
  }
  return *this;
}

LeaderboardReplyBuilder& LeaderboardReplyBuilder::NoUsers() {
  // Drops the whole "LeaderboardUsers" member, which is not the same answer as an empty list; rows
  // already added are not written.
  users_ = false;
  return *this;
}

std::string LeaderboardReplyBuilder::Json() const {
  std::string s = "{";
  // A negative end leaves the member out, while 0 is written. The comma further down depends on
  // whether this wrote anything.
  if (intervalEnds_ >= 0) s += "\"IntervalEnds\":" + std::to_string(intervalEnds_);
  if (users_) {
    if (s.size() > 1) s += ",";
    s += "\"LeaderboardUsers\":[";
    for (size_t i = 0; i < rows_.size(); ++i) s += (i ? "," : "") + rows_[i];
    s += "]";
  }
  return s + "}";
}

TournamentLeaderboardReplyBuilder& TournamentLeaderboardReplyBuilder::BoundaryCount(int count) {
  boundary_ = count;
  return *this;
}

TournamentLeaderboardReplyBuilder& TournamentLeaderboardReplyBuilder::User(const LeaderboardUser& user,
                                                                           int tournamentId, int index,
                                                                           int64_t startedAt,
                                                                           const std::vector<TournamentStageResult>& stages) {
  std::string s = "{" + LeaderboardUserMembers(user);
  // An id of 0 or below gives a plain row without tournament data.
  if (tournamentId > 0) {
    s += ",\"Data\":{\"Id\":" + std::to_string(tournamentId) + ",\"Index\":" + std::to_string(index) +
         ",\"StartedAt\":" + std::to_string(startedAt) + ",\"Stages\":[";
    for (size_t i = 0; i < stages.size(); ++i) {
      const TournamentStageResult& st = stages[i];
      s += std::string(i ? "," : "") + "{\"Id\":" + std::to_string(st.id) + ",\"StartedAt\":" +
           std::to_string(st.startedAt) + ",\"MatchesPlayed\":" + std::to_string(st.matchesPlayed) +
           ",\"Score\":" + std::to_string(st.score) + ",\"CondorCount\":" + std::to_string(st.condors) +
           ",\"AlbatrossCount\":" + std::to_string(st.albatrosses) + ",\"EagleCount\":" + std::to_string(st.eagles) +
           ",\"BirdieCount\":" + std::to_string(st.birdies) + ",\"ParCount\":" + std::to_string(st.pars) + "}";
    }
    s += "]}";
  }
  rows_.push_back(s + "}");
  return *this;
}

TournamentLeaderboardReplyBuilder& TournamentLeaderboardReplyBuilder::Players(int count, int tournamentId,
                                                                              const std::string& ownId, int ownRank) {
  for (int rank = 1; rank <= count; ++rank) {
    LeaderboardUser u = FixturePlayer(rank);
    if (rank == ownRank && !ownId.empty()) u.id = ownId;
    std::vector<TournamentStageResult> stages;
    // Five stages a day apart, with ids 100 to 104. The 70 - rank value is the same in all five,
    // 69 for rank 1 and 62 for rank 8, so players differ by rank but not from stage to stage.
    for (int k = 0; k < 5; ++k)
      stages.push_back({100 + k, 1700000000LL + k * 86400, 3, 70 - rank, 0, k % 2, 1, 4, 9});
    User(u, tournamentId, rank % 4, 1700000000LL, stages);
  }
  return *this;
}

std::string TournamentLeaderboardReplyBuilder::Json() const {
  std::string s = "{\"BoundaryCount\":" + std::to_string(boundary_) + ",\"LeaderboardUsers\":[";
  for (size_t i = 0; i < rows_.size(); ++i) s += (i ? "," : "") + rows_[i];
  return s + "]}";
}

LeaderboardReplyBuilder GlobalBoard(const std::string& ownId) {
  LeaderboardReplyBuilder board;
  for (int rank : {1, 2, 3}) board.User(FixturePlayer(rank));
  // After the top three the ranks jump to kGlobalAfterGap and run on without a break, making
  // kGlobalRows rows in all. The caller appears only if kGlobalOwnRank lies within this second
  // run.
  for (int rank = kGlobalAfterGap; rank < kGlobalAfterGap + kGlobalRows - 3; ++rank) {
    LeaderboardUser u = FixturePlayer(rank);
    if (rank == kGlobalOwnRank && !ownId.empty()) u.id = ownId;
    board.User(u);
  }
  return board;
}

std::string LeaderboardProfileAnswer(const std::string& userId) {
  int rank = 0;
  const std::string prefix = "player-";
  // Reverses FixturePlayer's id: "player-6" gives rank 6 and so "Clan 6" and Facebook id 100006.
  // An id without the prefix, or with no number after it, keeps rank 0 and gets a plain player
  // named after the id.
  if (userId.rfind(prefix, 0) == 0) rank = std::atoi(userId.c_str() + prefix.size());
  const LeaderboardUser u = rank > 0 ? FixturePlayer(rank) : LeaderboardUser{userId, "Player " + userId};
  ProfileReplyBuilder profile;
  // A board row carries the text "null" for no Facebook id, but the profile builder is given an
  // empty one.
  profile.Name(u.name, u.facebookId == "null" ? "" : u.facebookId).Ranks(rank, 1000 + rank, 7, 9).Wallet(120, u.winnings);
  if (!u.clanName.empty()) profile.Clan(u.clanId, u.clanName, u.look[0], u.look[1], u.look[2], u.look[3], u.look[4]);
  return profile.Json();
}

std::string LeaderboardAnswer(const Call& call) {
  // The caller's place differs by board: 4th of 12 in League, 2nd of 3 among Friends, 5th of 8 in
  // Tournament. A missing or unknown category is answered without a user list and does not fail
  // the call.
  std::string category = DataText(call.data, "LeaderboardCategory");
  if (category == "League") return LeaderboardReplyBuilder().IntervalEnds(1900000000).Players(12, call.userId, 4).Json();
  if (category == "Friends") return LeaderboardReplyBuilder().Players(3, call.userId, 2).Json();
  if (category == "Global") return GlobalBoard(call.userId).Json();
  if (category == "Tournament") return TournamentLeaderboardReplyBuilder().BoundaryCount(3).Players(8, 41, call.userId, 5).Json();
  return LeaderboardReplyBuilder().NoUsers().Json();
}

void LeaderboardAnswers(Peer& peer) { peer.SetAnswerFn("User/GetLeaderboard", LeaderboardAnswer); }

}  // namespace backendpeer
