#pragma once
// The coin request fixture of the gifting screens: a user with 31 friends ("gift-01" ...
// "gift-31", named "Friend 01" ...), two of whom (30, 31) joined through the user and
// wait as social rewards, and coin request lists around a server time: requests waiting
// from friends 1-3, friend 4's answered a minute ago beside a waiting one (cooling), a
// request sent to friend 6 a minute ago (cooling on the send side).
#include <cstdint>
#include <string>

namespace backendpeer {
class Peer;

constexpr int kGiftFriends = 31;
// The user id of friend i (1-based), and the received request ids: 700 + i for the waiting
// ones, 800 + i for the answered.
std::string GiftFriendId(int i);

// The peer's user with the 31 friends and the two social rewards.
std::string GiftingUserJson(const std::string& user);
// CoinRequest/GetReceived and GetSent with the lists above at now; Send answers a sent row
// for each of its "ForUserIds"; AcceptAndReply the request of its "Id", answered; User/
// AcceptSocialReward and User/UnlockAchievement an empty user change.
void GiftingAnswers(Peer& peer, int64_t now);
// Failure on cue: the next call of the service (e.g. "CoinRequest/AcceptAndReply") is
// answered with code and a message, the rest of its batch as usual.
void FailNextGiftCall(Peer& peer, const std::string& service, int code = 500);

}  // namespace backendpeer
