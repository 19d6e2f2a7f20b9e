#pragma once
// The league results fixture: a player whose league interval has ended, promoted from
// division 1 to 2, with the prize of the ended interval still to collect.
#include <cstdint>
#include <string>

namespace backendpeer {

class Peer;

constexpr int kLeagueFixturePreviousInterval = 41, kLeagueFixtureCurrentInterval = 42;
constexpr int kLeagueFixtureBox = 2;           // the ended interval's chest (the sample's Box 2)
constexpr int kLeagueFixtureRows = 30, kLeagueFixtureOwnRank = 2;
constexpr int64_t kLeagueFixtureCoins = 123456789012, kLeagueCollectCoins = 123456790012;

// The login's user: the two league records (41 in division 1, ranked 2 of 30, its box to
// collect; 42 in division 2), the tutorial done.
std::string LeagueResultFixtureUser(int64_t now);
// The Divisions (three, 20 % promotion and relegation, prize set 1) and DivisionPrizes
// tables the fixture plays with, as JSON arrays.
std::string LeagueFixtureDivisions();
std::string LeagueFixtureDivisionPrizes();
// Serves the fixture: the user, the two tables, the League board of 30 rows with the
// player's at rank 2, and User/CollectLeaguePrize: {"Interval":41} alone gets the wallet
// reply (status 200); any other body is refused with 400. A failure is scripted with
// Peer::PushFor.
void ServeLeagueResultFixture(Peer& peer, int64_t now);

}  // namespace backendpeer
