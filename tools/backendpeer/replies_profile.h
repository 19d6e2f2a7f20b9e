#pragma once
// The profile pop-ups' fixture player: User/GetProfile of kStatsPlayerId answers with a
// "Stats" object sent as the text of a JSON string (its quotes and backslashes escaped,
// one of its own texts carrying both) and a clan.
#include <string>

namespace backendpeer {
constexpr const char* kStatsPlayerId = "stats-player";
constexpr const char* kStatsPlayerName = "Stat \"Sam\" Putts";
constexpr int kStatsPlayerGames = 3;  // TotGames; WinPerc 66.9, LDrive 245, no "Bir"
std::string StatsPlayerProfileAnswer();
}  // namespace backendpeer
