/*
 * Installs on a Peer what a login needs to find a finished league interval with its prize
 * uncollected. ServeLeagueResultFixture sets the user and both division tables as ready JSON, then
 * registers two handlers that build their replies when called. The handlers capture nothing, so
 * what they answer depends on the call and the header's constants.
 */
#include "replies_league.h"

#include "backendpeer.h"
#include "replies.h"
#include "replies_leaderboards.h"
#include "replies_wallet.h"

#include <simdjson.h>

namespace backendpeer {

// The league records are written out as text, so 41, 42, box 2, rank 2 and 30 members have to be
// changed together with the matching constants in the header.
std::string LeagueResultFixtureUser(int64_t) {
  WalletUserBuilder user;
  return user.SessionId("fixture-session-0001")
      .Coins(kLeagueFixtureCoins)
      .Gems(345)
      .Ball(21, 9)
      .Stats(42, 20)
      .TourTrophy(1, 3)
      .ClientData("{\"ftueStage\":-1,\"ftueStageBox\":-1,\"sfx\":1,\"pastMedal\":1,\"spr\":1}")
      .Name("Fixture Player")
      .UserDataMembers("\"Leagues\":[{\"Interval\":41,\"DivisionId\":1,\"Index\":1,\"BoxId\":2,"
                       "\"DivisionPrizeset\":1,\"CollectedAt\":0,\"Rank\":2,\"MemberCount\":30},"
                       "{\"Interval\":42,\"DivisionId\":2,\"Index\":1}]")
      .UserJson();
}

std::string LeagueFixtureDivisions() {
  std::string rows = "[";
  for (int id = 1; id <= 3; ++id)
    rows += std::string(id > 1 ? "," : "") + "{\"id\":" + std::to_string(id) + ",\"Name\":2,\"DivisionOrder\":" +
            std::to_string(id) +
            ",\"PromotionCoefficient\":20,\"x2PromotionCoefficient\":0,\"RelegationCoefficient\":20,"
            "\"BonusRewardText\":2,\"BonusCards\":1.0,\"divisionPrizeSet\":1}";
  return rows + "]";
}

std::string LeagueFixtureDivisionPrizes() {
  // Percentiles 1-3 of set 1 win Box 2, 4 wins Box 1.
  return "[{\"id\":1,\"PositionPercentile\":1,\"Chest\":2,\"DivisionPrizeSet\":1},"
         "{\"id\":2,\"PositionPercentile\":2,\"Chest\":2,\"DivisionPrizeSet\":1},"
         "{\"id\":3,\"PositionPercentile\":3,\"Chest\":2,\"DivisionPrizeSet\":1},"
         "{\"id\":4,\"PositionPercentile\":4,\"Chest\":1,\"DivisionPrizeSet\":1}]";
}

void ServeLeagueResultFixture(Peer& peer, int64_t now) {
  peer.SetUserJson(LeagueResultFixtureUser(now));
  peer.SetDataTable("Divisions", LeagueFixtureDivisions());
  peer.SetDataTable("DivisionPrizes", LeagueFixtureDivisionPrizes());
  peer.SetAnswerFn("User/GetLeaderboard", [](const Call& call) {
    LeaderboardReplyBuilder board;
    return board.Players(kLeagueFixtureRows, call.userId, kLeagueFixtureOwnRank).Json();
  });
  peer.SetFailingAnswerFn("User/CollectLeaguePrize", [](const Call& call, int* code, std::string* message) {
    // Compares the raw text, not parsed JSON: {"Interval":41} passes, while the same object with a
    // space after the colon, or with 42, gets the 400.
    if (call.data != "{\"Interval\":" + std::to_string(kLeagueFixturePreviousInterval) + "}") {
      *code = 400;
      *message = "No league prize to collect.";
      return std::string();
    }
    WalletUserBuilder user;
    // Coins is a total, not a gain: 123456790012 is the login's 123456789012 plus 1000. This
    // handler leaves the stored user as it is.
    return user.Coins(kLeagueCollectCoins).Json();
  });
}

}  // namespace backendpeer
