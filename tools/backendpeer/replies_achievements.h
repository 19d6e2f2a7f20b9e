#pragma once
// The achievements of the fixture player and User/CollectAchievement.
#include <string>

namespace backendpeer {
class Peer;

// The sample's achievements as the fixture player holds them: 1 collected, 2 ready to
// collect (its next tier 3 behind it), 4 under way.
constexpr const char* kFixtureAchievements =
    R"([{"Id":1,"Qty":10,"Status":3,"CollectedAt":1700000000},{"Id":2,"Qty":50,"Status":2,"CollectedAt":0},)"
    R"({"Id":4,"Qty":2,"Status":1,"CollectedAt":0}])";
constexpr int kFixtureReadyAchievement = 2;

// Adds kFixtureAchievements to the peer's user and answers User/CollectAchievement: data
// {"Id":N} of an achievement with Status 2 becomes Status 3 and the gems rise by its row's
// Rewards (the peer's Achievement table); the reply is the user ({"User":...}) as User/Get
// gives it. Anything else is refused with code 400. failing: every collect answers 500.
void ServeAchievements(Peer& peer, bool failing = false);

}  // namespace backendpeer
