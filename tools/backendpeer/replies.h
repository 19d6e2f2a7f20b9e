#pragma once
// The fixture answers of each family of services: every answer is built by that family's
// reply builders (replies_<family>.h), every text through JsonQuoted.
namespace backendpeer {
class Peer;
void WalletAnswers(Peer& peer);       // User/GetRewards, collects
void TournamentAnswers(Peer& peer);   // tournament entries, other users' data, golden-shot wind
void LeaderboardAnswers(Peer& peer);  // User/GetLeaderboard
void PurchaseAnswers(Peer& peer);     // validation, coin requests
void ShotAnswers(Peer& peer);         // shots, profiles, identity, gift codes, rename
void ClanAnswers(Peer& peer);         // clan actions and lists
void ClubAnswers(Peer& peer);         // club upgrades, boosts, card purchases, club sets, the shop
void BallAnswers(Peer& peer);         // ball purchases in both forms, ball set selection
void SettingsAnswers(Peer& peer);     // the settings toggles' Clan/SetInvitesBlocked
void ClanSettingsAnswers(Peer& peer);  // the clan settings editor's Clan/UpdateSettings
void ClanMemberViewAnswers(Peer& peer);  // the member view's Clan/GetMemberActivity
void ClanMemberActionAnswers(Peer& peer);  // promote, demote, step down, kick, ban, unban, judged by role
void ClanMemberAnswers(Peer& peer);    // the clan members screen's Clan/TournamentNudge
}  // namespace backendpeer
