#pragma once
// Reply builders of the shot, profile, identity, gift-code and rename services: the JSON
// "data" objects the game server sends, every text through JsonQuoted.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace backendpeer {

// One side of a stored shot.
struct ShotPlayerFixture {
  std::string userId, name, facebookId, description, clanInfo = "{}";
  int level = 0, score = 0, shotState = 1, trophyCount = 0;
};
// A stored shot as Shot/GetByUser and Shot/Update give it.
struct ShotFixture {
  std::string id, gameId;
  int tierId = 1, holeId = 101, shotTaker = 0;
  ShotPlayerFixture players[2];
  int64_t timestamp = 1700000000;
  int gameMode = 1, ballInHole = 0;
  std::string clubsInformation, ballsInformation, data;  // the detail reply's
};

// Shot/GetByUser: {"Shots":[...]}.
class ShotsReplyBuilder {
 public:
  ShotsReplyBuilder& Add(const ShotFixture& shot);
  // count shots of games of two shots each, player 0 the given user.
  ShotsReplyBuilder& AddMany(int count, const std::string& userId);
  // The stored shots screen's list (StoredShotsSample); Shot/Update echoes its rows.
  ShotsReplyBuilder& AddSample(const std::string& userId);
  std::string Json() const;

 private:
  std::vector<ShotFixture> shots_;
};

// Shot/Update and the replay-share reply: {"Shot":{...}} with the information texts.
class ShotDetailReplyBuilder {
 public:
  explicit ShotDetailReplyBuilder(ShotFixture shot) : shot_(std::move(shot)) {}
  // "Shots" instead of "Shot" as the member name.
  ShotDetailReplyBuilder& AsShots();
  std::string Json() const;

 private:
  ShotFixture shot_;
  bool asShots_ = false;
};

// The stored shots screen's list for a user: five games of one to four shots with
// favourites on both sides, a game whose Ids have 6 characters (not listed), Ids up to 40
// characters, and 50 rows so that games start past row 45.
std::vector<ShotFixture> StoredShotsSample(const std::string& userId);

// The replay file of a shot (its header members).
std::string ReplayFileJson(const ShotFixture& shot, int league0, int league1);

// User/GetUserData for the compact shots: {"UserData":{"CompactShots":[...]}}.
class CompactShotsReplyBuilder {
 public:
  CompactShotsReplyBuilder& Add(const ShotFixture& shot);
  std::string Json() const;

 private:
  std::vector<ShotFixture> shots_;
};

// User/GetProfile: {"UserProfile":{...}}.
class ProfileReplyBuilder {
 public:
  ProfileReplyBuilder& Name(std::string name, std::string facebookId = "");
  ProfileReplyBuilder& Ranks(int rank, int trophies, int divisionId, int maxDivisionId);
  ProfileReplyBuilder& Wallet(int64_t gems, int64_t coins);
  ProfileReplyBuilder& Badge(int id, int type, int rank, int total);
  ProfileReplyBuilder& Clan(std::string id, std::string name, int bg, int fg, int fgc, int bgc, int st);
  ProfileReplyBuilder& Banned();
  ProfileReplyBuilder& Aib(bool on);
  ProfileReplyBuilder& Rcpoe(int points);
  ProfileReplyBuilder& Stats(std::string statsJson);
  std::string Json() const;

 private:
  std::string name_, facebookId_, clanId_, clanName_, stats_ = "{}";
  int rank_ = 0, trophies_ = 0, divisionId_ = 0, maxDivisionId_ = 0, rcpoe_ = 0;
  int64_t gems_ = -1, coins_ = -1;
  int look_[5] = {0, 0, 0, 0, 0};
  bool clan_ = false, banned_ = false, aib_ = false;
  std::vector<std::vector<int>> badges_;
};

// User/GetCognitoId (the peer's built-in answer stays the login's), the account-recovery
// calls' player id and Utility/GetNewGuid.
std::string IdentityJson(const std::string& cognitoId, bool isNew);
std::string PlayerIdJson(const std::string& playerId);
std::string GuidJson(const std::string& guid);

// User/RequestCodeForOffer and User/SendReadQrCode: {"User":{"UserData":{"GiftHubData":
// {"GiftHubQrCodes":{...}}},"BallSets":[...]}}.
class GiftCodeReplyBuilder {
 public:
  GiftCodeReplyBuilder& Code(int number, std::string code);
  GiftCodeReplyBuilder& Ball(int ballId, int quantity);
  std::string Json() const;

 private:
  std::vector<std::pair<int, std::string>> codes_;
  std::vector<std::pair<int, int>> balls_;
};

// The server's messages of a refused QR scan.
std::string QrHandshakeMessage(int64_t at, const std::string& userId1, const std::string& name1,
                               const std::string& userId2, const std::string& name2);
std::string QrClaimedMessage();
std::string QrUnknownMessage();
// Codes that User/SendReadQrCode refuses with those messages.
inline constexpr const char* kQrUsedCode = "QR-USED";
inline constexpr const char* kQrUnknownCode = "QR-UNKNOWN";
inline constexpr const char* kQrWaitCode = "QR-WAIT";

// User/Rename: {"Response":...}.
std::string RenameJson(const std::string& response);

}  // namespace backendpeer
