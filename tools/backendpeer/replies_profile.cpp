/*
 * Builds one fixed profile reply through ProfileReplyBuilder, with the player's statistics
 * embedded as quoted text instead of a nested object.
 */
#include "replies_profile.h"

#include "backendpeer.h"
#include "replies_shots.h"

namespace backendpeer {

std::string StatsPlayerProfileAnswer() {
  const std::string stats = R"({"TotEarn":1250000,"TotGames":3,"GamesWon":0,"WinPerc":66.9,"WinStreak":2,)"
                            R"("BPutted":1,"Eag":0,"Alb":0,"HIOne":0,"LDrive":245,"WonLast":"true",)"
                            R"("Motto":"keep \"calm\" \\ putt"})";
  // Stats inserts its argument verbatim, so the quoting has to happen here.
  return ProfileReplyBuilder()
      .Name(kStatsPlayerName)
      .Ranks(12, 640, 3, 4)
      .Clan("clan-stats-0001", "Stats Club", 1, 2, 3, 4, 0)
      .Stats(JsonQuoted(stats))
      .Json();
}

}  // namespace backendpeer
