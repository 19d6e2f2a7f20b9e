/*
 * Builds the replies about stored shots, profiles, gift codes and identities, and registers the
 * handlers that serve them. The builders collect values through chained calls and Json renders
 * them without changing them, so it can be called again. FixtureShot and StoredShotsSample compute
 * the same rows from the same arguments, which lets Shot/Update find a listed shot again without
 * storing the list. ShotAnswers keeps only two counters between calls, one for accepted scans and
 * one for guids, held by shared_ptr because the handlers outlive the function.
 */
#include "replies_shots.h"
#include "replies_leaderboards.h"
#include "replies_profile.h"

#include "backendpeer.h"
#include "replies.h"

#include <simdjson.h>

#include <ctime>
#include <memory>

namespace backendpeer {

namespace {


// k holds the opening quote and the prefix, so for side 1 the name's key comes out as
// "Player1Name". The detail form carries TrophyCount where the list form carries Level, and only
// the list form adds the clan text, as p0ci or p1ci.
std::string PlayerMembers(const ShotPlayerFixture& p, int side, bool detail) {
  std::string k = "\"Player" + std::to_string(side);
  std::string out = k + "UserId\":" + JsonQuoted(p.userId) + "," + k + "Name\":" + JsonQuoted(p.name) + "," + k +
                    "FacebookId\":" + JsonQuoted(p.facebookId) + "," + k + "Description\":" + JsonQuoted(p.description);
  out += detail ? "," + k + "TrophyCount\":" + std::to_string(p.trophyCount) : "," + k + "Level\":" + std::to_string(p.level);
  out += "," + k + "Score\":" + std::to_string(p.score) + "," + k + "ShotState\":" + std::to_string(p.shotState);
  if (!detail) out += ",\"p" + std::to_string(side) + "ci\":" + JsonQuoted(p.clanInfo);
  return out;
}

// One writer for both forms, so the shared members cannot drift apart. The detail form adds the
// clubs, balls and shot data, all three as JSON strings and not as nested objects.
std::string ShotObject(const ShotFixture& s, bool detail) {
  std::string out = "{\"Id\":" + JsonQuoted(s.id) + ",\"GameId\":" + JsonQuoted(s.gameId) + ",\"TierId\":" +
                    std::to_string(s.tierId) + ",\"HoleId\":" + std::to_string(s.holeId) + ",\"ShotTaker\":" + std::to_string(s.shotTaker) + "," +
                    PlayerMembers(s.players[0], 0, detail) + "," + PlayerMembers(s.players[1], 1, detail) +
                    ",\"Timestamp\":" + std::to_string(s.timestamp) + ",\"GameMode\":" + std::to_string(s.gameMode) +
                    ",\"BallInHole\":" + std::to_string(s.ballInHole);
  if (detail)
    out += ",\"ClubsInformation\":" + JsonQuoted(s.clubsInformation) + ",\"BallsInformation\":" +
           JsonQuoted(s.ballsInformation) + ",\"Data\":" + JsonQuoted(s.data);
  return out + "}";
}

// The fixture user's stored shots: two games of two shots, the second shot a favourite.
ShotFixture FixtureShot(int i, const std::string& userId) {
  // i drives the row: i = 2 gives shot-3 in game-2 on hole 103, taken by side 0 at 1700000120.
  ShotFixture s;
  s.id = "shot-" + std::to_string(i + 1);
  s.gameId = "game-" + std::to_string(i / 2 + 1);
  s.holeId = 101 + i;
  s.shotTaker = i % 2;
  s.players[0] = {userId, "Fixture Player", "", "my shot " + std::to_string(i + 1), "{}", 12, 3 + i, i == 1 ? 3 : 1};
  s.players[1] = {"us-east-1:rival", "Rival \"R\"", "1234567", "", "{}", 9, 4, 1};
  s.timestamp = 1700000000 + i * 60;
  s.clubsInformation = "{\"c\":[1,2]}";
  s.ballsInformation = "{\"b\":1}";
  s.data = "AAECAw==";
  return s;
}

}  // namespace

// Makes exactly 50 rows. The first five games take 3 + 2 + 4 + 1 + 2 = 12, nine games of four
// bring it to 48, and the last game is cut after two shots by the row check in the inner loop.
std::vector<ShotFixture> StoredShotsSample(const std::string& userId) {
  std::vector<ShotFixture> out;
  const int sizes[] = {3, 2, 4, 1, 2};
  int row = 0;
  for (int game = 0; row < 50; ++game) {
    const int shots = game < 5 ? sizes[game] : 4;
    for (int k = 0; k < shots && row < 50; ++k, ++row) {
      // The base shot supplies the clubs, balls and shot data; the identity, hole, sides and time
      // are replaced below. row is part of each new Id, which keeps the Ids distinct for the
      // lookup in Shot/Update.
      ShotFixture s = FixtureShot(row % 4, userId);
      // Game 2's Ids have 6 characters; the others grow up to 40.
      s.id = game == 1 ? "sh" + std::to_string(1000 + row) : "stored-shot-" + std::string(static_cast<size_t>(row % 29), 'x') + std::to_string(row);
      s.gameId = "sample-game-" + std::to_string(game + 1);
      s.holeId = 1 + game % 3;
      s.shotTaker = k % 2;
      // Counted from 1, the user is side 0 in the odd games and side 1 in the even ones, so code
      // that looks for the user's own side meets both cases.
      const bool own0 = game % 2 == 0;
      s.players[own0 ? 0 : 1] = {userId, "Sample Player", "", k == 0 ? "my best shot" : "", "{}", 12, 3 + k, 1};
      s.players[own0 ? 1 : 0] = {"us-east-1:rival-" + std::to_string(game), "Rival " + std::to_string(game + 1), "1234567",
                                 "", "{\"cn\":\"Eagles\",\"bg\":1,\"fg\":2,\"bgc\":3,\"fgc\":4,\"st\":0}", 9, 4, 3};
      // Favourites: the user's in games 1 and 3, a state-2 shot in game 4.
      ShotPlayerFixture& own = s.players[own0 ? 0 : 1];
      // game counts from 0, so games 1 and 3 are 0 and 2 here; the two favourites are rows 1 and 5
      // of the list, also counted from 0.
      if ((game == 0 && k == 1) || (game == 2 && k == 0)) own.shotState = 3;
      if (game == 3) own.shotState = 2;
      // Rows are 600 seconds apart and get newer down the list: row 0 is 1700000000, row 49 is
      // 1700029400.
      s.timestamp = 1700000000 + row * 600;
      out.push_back(s);
    }
  }
  return out;
}

ShotsReplyBuilder& ShotsReplyBuilder::Add(const ShotFixture& shot) {
  shots_.push_back(shot);
  return *this;
}
ShotsReplyBuilder& ShotsReplyBuilder::AddMany(int count, const std::string& userId) {
  // Numbers the shots from 0 on each call, so a second AddMany adds the same Ids again.
  for (int i = 0; i < count; ++i) shots_.push_back(FixtureShot(i, userId));
  return *this;
}
ShotsReplyBuilder& ShotsReplyBuilder::AddSample(const std::string& userId) {
  for (const ShotFixture& s : StoredShotsSample(userId)) shots_.push_back(s);
  return *this;
}
std::string ShotsReplyBuilder::Json() const {
  std::string out = "{\"Shots\":[";
  for (size_t i = 0; i < shots_.size(); ++i) out += (i ? "," : "") + ShotObject(shots_[i], false);
  return out + "]}";
}

// Changes only the member name; the value stays a single object, not an array.
ShotDetailReplyBuilder& ShotDetailReplyBuilder::AsShots() {
  asShots_ = true;
  return *this;
}
std::string ShotDetailReplyBuilder::Json() const {
  return std::string("{\"") + (asShots_ ? "Shots" : "Shot") + "\":" + ShotObject(shot_, true) + "}";
}

std::string ReplayFileJson(const ShotFixture& s, int league0, int league1) {
  // The two leagues come as arguments, not from the shot. Both badge members are strings holding
  // the text [], not empty arrays.
  return "{\"ClubsInformation\":" + JsonQuoted(s.clubsInformation) + ",\"BallsInformation\":" +
         JsonQuoted(s.ballsInformation) + ",\"Data\":" + JsonQuoted(s.data) +
         ",\"Player0TrophyCount\":" + std::to_string(s.players[0].trophyCount) + ",\"Player1TrophyCount\":" +
         std::to_string(s.players[1].trophyCount) + ",\"Player0BadgesInformation\":\"[]\",\"Player1BadgesInformation\":\"[]\"" +
         ",\"Player0League\":" + std::to_string(league0) + ",\"Player1League\":" + std::to_string(league1) + "}";
}

CompactShotsReplyBuilder& CompactShotsReplyBuilder::Add(const ShotFixture& shot) {
  shots_.push_back(shot);
  return *this;
}
std::string CompactShotsReplyBuilder::Json() const {
  std::string out = "{\"UserData\":{\"CompactShots\":[";
  for (size_t i = 0; i < shots_.size(); ++i) {
    const ShotFixture& s = shots_[i];
    // A short form of the row: ids and scores of both sides, without names, states or time.
    out += std::string(i ? "," : "") + "{\"Id\":" + JsonQuoted(s.id) + ",\"HoleId\":" + std::to_string(s.holeId) +
           ",\"ShotTaker\":" + std::to_string(s.shotTaker) + ",\"Player0UserId\":" + JsonQuoted(s.players[0].userId) +
           ",\"Player0Score\":" + std::to_string(s.players[0].score) + ",\"Player1UserId\":" + JsonQuoted(s.players[1].userId) +
           ",\"Player1Score\":" + std::to_string(s.players[1].score) + "}";
  }
  return out + "]}}";
}

ProfileReplyBuilder& ProfileReplyBuilder::Name(std::string name, std::string facebookId) {
  name_ = std::move(name);
  facebookId_ = std::move(facebookId);
  return *this;
}
ProfileReplyBuilder& ProfileReplyBuilder::Ranks(int rank, int trophies, int divisionId, int maxDivisionId) {
  rank_ = rank;
  trophies_ = trophies;
  divisionId_ = divisionId;
  maxDivisionId_ = maxDivisionId;
  return *this;
}
ProfileReplyBuilder& ProfileReplyBuilder::Wallet(int64_t gems, int64_t coins) {
  gems_ = gems;
  coins_ = coins;
  return *this;
}
ProfileReplyBuilder& ProfileReplyBuilder::Badge(int id, int type, int rank, int total) {
  badges_.push_back({id, type, rank, total});
  return *this;
}
ProfileReplyBuilder& ProfileReplyBuilder::Clan(std::string id, std::string name, int bg, int fg, int fgc, int bgc,
                                               int st) {
  clan_ = true;
  clanId_ = std::move(id);
  clanName_ = std::move(name);
  // The order bg, fg, fgc, bgc, st is the one Json reads back by index.
  int look[5] = {bg, fg, fgc, bgc, st};
  for (int i = 0; i < 5; ++i) look_[i] = look[i];
  return *this;
}
ProfileReplyBuilder& ProfileReplyBuilder::Banned() {
  banned_ = true;
  return *this;
}
ProfileReplyBuilder& ProfileReplyBuilder::Aib(bool on) {
  aib_ = on;
  return *this;
}
ProfileReplyBuilder& ProfileReplyBuilder::Rcpoe(int points) {
  rcpoe_ = points;
  return *this;
}
// The text goes into the reply as it is, so it must be valid JSON. To send the object as a string
// the caller quotes it first, as StatsPlayerProfileAnswer does.
ProfileReplyBuilder& ProfileReplyBuilder::Stats(std::string statsJson) {
  stats_ = std::move(statsJson);
  return *this;
}
std::string ProfileReplyBuilder::Json() const {
  // aib is written as the string "true" or "false", unlike IsUserBannedFromClan, which is a JSON
  // boolean and appears only when set.
  std::string out = "{\"UserProfile\":{\"Name\":" + JsonQuoted(name_) + ",\"FacebookId\":" + JsonQuoted(facebookId_) +
                    ",\"Stats\":" + stats_ + ",\"Rank\":" + std::to_string(rank_) + ",\"Trophies\":" + std::to_string(trophies_) +
                    ",\"DivisionId\":" + std::to_string(divisionId_) + ",\"MaxAchievedDivisionId\":" + std::to_string(maxDivisionId_) +
                    ",\"aib\":" + JsonQuoted(aib_ ? "true" : "false") + ",\"rcpoe\":" + std::to_string(rcpoe_);
  // Negative means not given. One given amount is enough for the wallet, and the other is then
  // written as 0: gems 5 and coins -1 give Gems 5 and Coins 0.
  if (gems_ >= 0 || coins_ >= 0)
    out += ",\"Wallet\":{\"Gems\":" + std::to_string(gems_ < 0 ? 0 : gems_) + ",\"Coins\":" + std::to_string(coins_ < 0 ? 0 : coins_) + "}";
  if (banned_) out += ",\"IsUserBannedFromClan\":true";
  out += ",\"Badges\":[";
  for (size_t i = 0; i < badges_.size(); ++i)
    out += std::string(i ? "," : "") + "{\"Id\":" + std::to_string(badges_[i][0]) + ",\"BadgeType\":" + std::to_string(badges_[i][1]) +
           ",\"Data\":{\"Rank\":" + std::to_string(badges_[i][2]) + ",\"Total\":" + std::to_string(badges_[i][3]) + "}}";
  out += "]";
  if (clan_)
    out += ",\"Clan\":{\"id\":" + JsonQuoted(clanId_) + ",\"n\":" + JsonQuoted(clanName_) + "},\"ClanIcon\":{\"bg\":" +
           std::to_string(look_[0]) + ",\"fg\":" + std::to_string(look_[1]) + ",\"fgc\":" + std::to_string(look_[2]) + ",\"bgc\":" + std::to_string(look_[3]) +
           ",\"st\":" + std::to_string(look_[4]) + "}";
  return out + "}}";
}

std::string IdentityJson(const std::string& cognitoId, bool isNew) {
  return "{\"CognitoId\":" + JsonQuoted(cognitoId) + ",\"IsNew\":" + JsonQuoted(isNew ? "true" : "false") + "}";
}
std::string PlayerIdJson(const std::string& playerId) { return "{\"PlayerId\":" + JsonQuoted(playerId) + "}"; }
std::string GuidJson(const std::string& guid) { return "{\"Guid\":" + JsonQuoted(guid) + "}"; }

GiftCodeReplyBuilder& GiftCodeReplyBuilder::Code(int number, std::string code) {
  codes_.emplace_back(number, std::move(code));
  return *this;
}
GiftCodeReplyBuilder& GiftCodeReplyBuilder::Ball(int ballId, int quantity) {
  balls_.emplace_back(ballId, quantity);
  return *this;
}
std::string GiftCodeReplyBuilder::Json() const {
  std::string out = "{\"User\":{\"UserData\":{\"GiftHubData\":{\"GiftHubQrCodes\":{";
  for (size_t i = 0; i < codes_.size(); ++i)
    out += std::string(i ? "," : "") + JsonQuoted(std::to_string(codes_[i].first)) + ":" + JsonQuoted(codes_[i].second);
  // Closes GiftHubQrCodes, GiftHubData and UserData but leaves User open, so that BallSets lands
  // beside UserData.
  out += "}}}";
  if (!balls_.empty()) {
    out += ",\"BallSets\":[";
    for (size_t i = 0; i < balls_.size(); ++i)
      out += std::string(i ? "," : "") + "{\"Id\":" + std::to_string(balls_[i].first) + ",\"Quantity\":" + std::to_string(balls_[i].second) + "}";
    out += "]";
  }
  return out + "}}";
}

std::string QrHandshakeMessage(int64_t at, const std::string& userId1, const std::string& name1,
                               const std::string& userId2, const std::string& name2) {
  // The values go between the quotes without escaping, so a name such as Bob "B" keeps its own
  // quotes inside the message.
  return "Ball Gift Error: previous handshake at: \"" + std::to_string(at) + "\", UserId1: \"" + userId1 + "\", name1: \"" +
         name1 + "\", UserId2: \"" + userId2 + "\", name2: \"" + name2 + "\"";
}
std::string QrClaimedMessage() { return "Ball Gift Error: code has already been claimed"; }
std::string QrUnknownMessage() { return "Ball Gift Error: code QX-1 does not exist"; }

std::string RenameJson(const std::string& response) { return "{\"Response\":" + JsonQuoted(response) + "}"; }

namespace {

// A member of a call's data object, as text or number.
std::string DataText(const Call& call, const char* name) {
  simdjson::dom::parser parser;
  simdjson::dom::element data;
  std::string_view text;
  // Malformed data, a missing member and a value that is not a string all give "". The copy below
  // is needed because text points into the parser, which ends with the function.
  if (parser.parse(call.data).get(data) || data[name].get(text)) return "";
  return std::string(text);
}
int64_t DataInt(const Call& call, const char* name) {
  simdjson::dom::parser parser;
  simdjson::dom::element data;
  int64_t v = 0;
  // 0 also stands for a missing member or a non-integer, so callers cannot tell these apart.
  if (parser.parse(call.data).get(data) || data[name].get(v)) return 0;
  return v;
}

}  // namespace

void ShotAnswers(Peer& peer) {
  peer.SetAnswerFn("Shot/GetByUser", [](const Call& call) { return ShotsReplyBuilder().AddMany(4, call.userId).Json(); });
  peer.SetAnswerFn("Shot/Update", [](const Call& call) {
    std::string id = DataText(call, "Id");
    // Fallback for an Id in neither list: the first fixture shot, which then takes the requested
    // Id.
    ShotFixture shot = FixtureShot(0, call.userId);
    int side = 0;
    // Four is the count Shot/GetByUser serves, so each shot of that list can be found.
    for (int i = 0; i < 4; ++i)
      if (FixtureShot(i, call.userId).id == id) shot = FixtureShot(i, call.userId);
    // A row of the stored shots screen's list comes back as it was, with the new state
    // and description on the user's side.
    for (const ShotFixture& s : StoredShotsSample(call.userId))
      if (s.id == id) {
        shot = s;
        side = s.players[0].userId == call.userId ? 0 : 1;
      }
    shot.id = id;
    // State and description are overwritten even when the call leaves them out: the state becomes
    // 0 and the description empty.
    shot.players[side].shotState = static_cast<int>(DataInt(call, "ShotState"));
    shot.players[side].description = DataText(call, "Description");
    return ShotDetailReplyBuilder(shot).Json();
  });
  peer.SetAnswerFn("User/GetProfile", [](const Call& call) {
    // rfind with position 0 tests for a prefix: player-12 goes to the leaderboard's profile, while
    // stats-player does not match and falls to the next test.
    if (DataText(call, "Id").rfind("player-", 0) == 0) return LeaderboardProfileAnswer(DataText(call, "Id"));
    if (DataText(call, "Id") == kStatsPlayerId) return StatsPlayerProfileAnswer();
    return ProfileReplyBuilder()
        .Name("Player " + DataText(call, "Id"), "1234567")
        .Ranks(42, 1800, 7, 9)
        .Wallet(5000000000LL, 120)
        .Badge(3, 1, 2, 50)
        .Clan("clan-7", "The \"Eagles\"", 1, 2, 3, 4, 5)
        .Rcpoe(75)
        .Json();
  });
  // Each scan brings one more ball of set 7 from the other side.
  auto scans = std::make_shared<int>(0);
  peer.SetAnswerFn("User/RequestCodeForOffer", [scans](const Call&) {
    return GiftCodeReplyBuilder().Code(3, "QR-3").Code(12, "QR-12").Code(9, "QR-9").Ball(7, 2 + *scans).Json();
  });
  // The refused scans, keyed by the code read: a used code, an unknown one, and a handshake
  // with the same player a minute ago.
  peer.SetFailingAnswerFn("User/SendReadQrCode", [scans](const Call& call, int* code, std::string* message) {
    const std::string read = DataText(call, "QrCode");
    if (read == kQrUsedCode || read == kQrUnknownCode || read == kQrWaitCode) {
      *code = 400;
      *message = read == kQrUsedCode      ? QrClaimedMessage()
                 : read == kQrUnknownCode ? QrUnknownMessage()
                                          : QrHandshakeMessage(::time(nullptr) - 60, "us-east-1:other", "Bob \"B\"",
                                                               "us-east-1:me", "Me");
      return std::string();
    }
    // Reached only by an accepted scan, so refusals do not add a ball. The first one raises the
    // quantity from 2 to 3, and User/RequestCodeForOffer reports the same number from then on.
    ++*scans;
    return GiftCodeReplyBuilder().Code(12, "QR-12").Ball(7, 2 + *scans).Json();
  });
  auto guids = std::make_shared<int>(0);
  peer.SetAnswerFn("Utility/GetNewGuid", [guids](const Call&) {
    std::string n = std::to_string(++*guids);
    // The fixed part has 20 digits and the counter is padded to 12, so the text has 32: the first
    // one ends in 000000000001. From 12 digits on the padding is 0, because the subtraction would
    // otherwise wrap around in size_t for longer counters.
    return GuidJson("00000000000040008000" + std::string(n.size() < 12 ? 12 - n.size() : 0, '0') + n);
  });
}

}  // namespace backendpeer
