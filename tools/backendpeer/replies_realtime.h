#pragma once
// The realtime run's two players: each login of a new device gets the next of two fixture
// users (their own identity, name and session), a login with a known identity gets that
// user back, User/Get answers the caller's; "Relay/GetToken" then signs a lobby token for
// each caller's identity, which the local relay accepts under the same key. The global data
// carries the realtime connection's resend counts and room time to live.
#include <string>

namespace backendpeer {
class Peer;
constexpr const char* kRealtimeUserIds[2] = {"us-east-1:00000000-0000-4000-8000-00000000a001",
                                             "us-east-1:00000000-0000-4000-8000-00000000a002"};
constexpr const char* kRealtimeUserNames[2] = {"Ann", "Bob"};
// From the peer's user JSON as it is now (its name and session replaced per user).
void ServeRealtimeUsers(Peer& peer);
}  // namespace backendpeer
