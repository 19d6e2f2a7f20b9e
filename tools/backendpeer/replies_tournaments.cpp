/*
 * Builds the JSON text of tournament and golden-shot replies by string concatenation, and
 * registers fixtures made from it on a Peer. TournamentUserDataBuilder gathers optional pieces,
 * and its Members text is spliced into replies built here and into WalletUserBuilder objects. The
 * Serve functions derive their data from one caller-supplied time, so user, boards and handlers
 * agree on the tournament's Index without shared state. Handlers capture that time by value and
 * rebuild the entry on each call, so a purchase or collection shows up in its reply but is not
 * remembered. TournamentAnswers is a separate, simpler set with a constant start time.
 */
#include "replies_tournaments.h"

#include "replies.h"
#include "replies_leaderboards.h"
#include "replies_wallet.h"

#include "datawriter/datawriter.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace backendpeer {

namespace {

// Writes at most six significant digits and drops trailing zeros, so -1.25f gives -1.25. The value
// has to be finite: printf writes inf or nan otherwise, which JSON cannot hold.
std::string TournReal(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
  return text;
}
// Only the name is quoted and escaped. The value goes in as it stands, so a text value must pass
// through JsonQuoted first, while numbers, arrays and objects are passed ready made.
std::string TournMember(const char* name, const std::string& json) { return JsonQuoted(name) + ":" + json; }

// Nests stages, rounds and holes in one pass: each loop level opens its object and array, lets the
// inner loop fill it, then closes both. An empty vector leaves a valid empty array.
std::string TournEntryJson(const TournamentEntrySpec& e) {
  std::string out = "{" + TournMember("Id", std::to_string(e.id)) + "," + TournMember("Index", std::to_string(e.index)) + "," +
                    TournMember("StartedAt", std::to_string(e.startedAt)) + "," + TournMember("ClanPoints", std::to_string(e.clanPoints)) + "," +
                    TournMember("BoxId", std::to_string(e.boxId)) + "," + TournMember("CollectedAt", std::to_string(e.collectedAt)) + "," +
                    JsonQuoted("Stages") + ":[";
  for (size_t s = 0; s < e.stages.size(); ++s) {
    const TournamentStageSpec& st = e.stages[s];
    out += (s ? ",{" : "{") + TournMember("Id", std::to_string(st.id)) + "," + TournMember("StartedAt", std::to_string(st.startedAt)) + "," +
           JsonQuoted("Rounds") + ":[";
    for (size_t r = 0; r < st.rounds.size(); ++r) {
      const TournamentRoundSpec& round = st.rounds[r];
      out += (r ? ",{" : "{") + TournMember("Id", std::to_string(round.id)) + "," + TournMember("Index", std::to_string(round.index)) + "," +
             TournMember("StartedAt", std::to_string(round.startedAt)) + "," + TournMember("RoundState", std::to_string(round.roundState)) + "," +
             JsonQuoted("Holes") + ":[";
      // The separator is chosen by index: the first element opens with a brace, later ones with a
      // comma and a brace, so no trailing comma has to be removed.
      for (size_t h = 0; h < round.holes.size(); ++h)
        out += (h ? ",{" : "{") + TournMember("Id", std::to_string(round.holes[h].id)) + "," +
               TournMember("Score", std::to_string(round.holes[h].score)) + "}";
      out += "]}";
    }
    out += "]}";
  }
  return out + "]}";
}

// Shared by bundles and chests, which differ only in the member name given as itemKey. An empty
// list gives [].
std::string TournClaimsJson(const std::vector<ClaimSpec>& claims, const char* itemKey) {
  std::string out = "[";
  for (size_t i = 0; i < claims.size(); ++i)
    out += (i ? ",{" : "{") + TournMember("Id", std::to_string(claims[i].id)) + "," + TournMember(itemKey, std::to_string(claims[i].itemId)) + "," +
           TournMember("TextId", std::to_string(claims[i].textId)) + "," + TournMember("CollectedAt", std::to_string(claims[i].collectedAt)) + "}";
  return out + "]";
}

// Turns a list of ids into an object keyed by id, each with the value 1: {3, 7} gives
// {"3":1,"7":1}. The ids should be distinct, since a repeated one would write its member twice.
std::string TournChestsWonJson(const std::vector<int>& ids) {
  std::string out = "{";
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + TournMember(std::to_string(ids[i]).c_str(), "1");
  return out + "}";
}

}  // namespace

// Generates a regular entry from three counts. A single running clock moves on an hour for each
// stage and each round, so start times strictly increase: with three rounds a stage, stage 1
// starts at +3600, its rounds at +7200, +10800 and +14400, and stage 2 at +18000. A count of zero
// leaves that level empty.
TournamentEntrySpec FullTournamentEntry(int id, int64_t index, int64_t startedAt, int stages, int rounds, int holes) {
  TournamentEntrySpec e;
  e.id = id;
  e.index = index;
  e.startedAt = startedAt;
  e.clanPoints = 40;
  e.boxId = 3;
  int64_t at = startedAt;
  for (int s = 0; s < stages; ++s) {
    // The clock is advanced inside the braces, so the stage stores the new time and its rounds
    // then start later than the stage itself.
    TournamentStageSpec st{s + 1, at += 3600, {}};
    for (int r = 0; r < rounds; ++r) {
      // The round id carries the stage in its hundreds: stage 2, third round gives 203. Ids stay
      // distinct up to 100 rounds a stage, while Index restarts at 0 in each stage.
      TournamentRoundSpec round{100 * (s + 1) + r + 1, r, at += 3600, 0, {}};
      // Scores cycle through 2 to 5, shifted by one for each round: round 0 starts 2, 3, 4, 5 and
      // round 1 starts 3, 4, 5, 2.
      for (int h = 0; h < holes; ++h) round.holes.push_back({h + 1, 2 + (h + r) % 4});
      st.rounds.push_back(std::move(round));
    }
    e.stages.push_back(std::move(st));
  }
  return e;
}

TournamentUserDataBuilder& TournamentUserDataBuilder::Entry(TournamentEntrySpec entry) {
  tournaments_ = true;
  entries_.push_back(std::move(entry));
  return *this;
}
// Makes Members write an empty Tournaments array. Without this call or an Entry the member is left
// out altogether, which is a different reply.
TournamentUserDataBuilder& TournamentUserDataBuilder::EmptyTournaments() {
  tournaments_ = true;
  return *this;
}
// There is no presence flag here as there is for chests: Bundles appears only once a claim was
// added.
TournamentUserDataBuilder& TournamentUserDataBuilder::Bundle(ClaimSpec claim) {
  bundles_.push_back(claim);
  return *this;
}
TournamentUserDataBuilder& TournamentUserDataBuilder::Chest(ClaimSpec claim) {
  chestsPresent_ = true;
  chests_.push_back(claim);
  return *this;
}
// Lets a reply carry an empty Chests array instead of no Chests member.
TournamentUserDataBuilder& TournamentUserDataBuilder::EmptyChests() {
  chestsPresent_ = true;
  return *this;
}
// The argument order must stay that of kKeys in Members, because the five values are stored and
// written by position. A second call overwrites the first.
TournamentUserDataBuilder& TournamentUserDataBuilder::GoldenShot(int credits, int freeChests, int paidHole,
                                                                 int freeHole, int freePremium) {
  golden_ = true;
  const int words[5] = {credits, freeChests, paidHole, freeHole, freePremium};
  std::copy(words, words + 5, goldenWords_);
  return *this;
}
// Replaces both lists, unlike History, which appends. It also turns on the whole GoldenShotData
// object, even if GoldenShot was not called.
TournamentUserDataBuilder& TournamentUserDataBuilder::ChestsWon(std::vector<int> classic, std::vector<int> golden) {
  golden_ = true;
  classicWon_ = std::move(classic);
  goldenWon_ = std::move(golden);
  return *this;
}
TournamentUserDataBuilder& TournamentUserDataBuilder::History(GoldenShotRecordSpec record) {
  golden_ = true;
  history_.push_back(record);
  return *this;
}
// A separate flag marks the member as set, so a time of 0 can be sent too.
TournamentUserDataBuilder& TournamentUserDataBuilder::ChatSuspendedUntil(int64_t until) {
  csuPresent_ = true;
  csu_ = until;
  return *this;
}
// Expects a finished JSON object, which is written unescaped. An empty string means no Clan
// member.
TournamentUserDataBuilder& TournamentUserDataBuilder::ClanJson(std::string clanObject) {
  clan_ = std::move(clanObject);
  return *this;
}
TournamentUserDataBuilder& TournamentUserDataBuilder::Text(std::string name, std::string value) {
  texts_.emplace_back(std::move(name), std::move(value));
  return *this;
}

// Returns the members joined by commas but without the surrounding braces, so that callers can put
// them inside a UserData object of their own. With nothing set the result is empty and
// UserDataReply gives {"UserData":{}}.
std::string TournamentUserDataBuilder::Members() const {
  // Members are collected first and joined at the end, because any of them may be missing and none
  // can know whether it needs a leading comma.
  std::vector<std::string> parts;
  for (const auto& [name, value] : texts_) parts.push_back(TournMember(name.c_str(), JsonQuoted(value)));
  if (tournaments_) {
    std::string list = "[";
    for (size_t i = 0; i < entries_.size(); ++i) list += (i ? "," : "") + TournEntryJson(entries_[i]);
    parts.push_back(TournMember("Tournaments", list + "]"));
  }
  if (!bundles_.empty()) parts.push_back(TournMember("Bundles", TournClaimsJson(bundles_, "BundleId")));
  if (chestsPresent_) parts.push_back(TournMember("Chests", TournClaimsJson(chests_, "ChestId")));
  // Any one of the golden-shot setters brings out the complete object: the five numbers, both
  // chest lists and the history, with empty containers for what was not given.
  if (golden_) {
    static const char* const kKeys[5] = {"GoldenShotCredits", "NoOfFreeChestsSinceGoldenShot",
                                         "GoldenShotPaidExpectedHoleId", "GoldenShotFreeExpectedHoleId",
                                         "GoldenShotFreePremiumCredits"};
    std::string g = "{";
    for (int k = 0; k < 5; ++k) g += (k ? "," : "") + TournMember(kKeys[k], std::to_string(goldenWords_[k]));
    g += "," + TournMember("GoldenShotClassicChestsWon", TournChestsWonJson(classicWon_));
    g += "," + TournMember("GoldenShotChestsWon", TournChestsWonJson(goldenWon_));
    std::string history = "[";
    for (size_t i = 0; i < history_.size(); ++i) {
      const GoldenShotRecordSpec& r = history_[i];
      history += (i ? ",{" : "{") + TournMember("Timestamp", std::to_string(r.timestamp)) + "," + TournMember("PointsWon", std::to_string(r.pointsWon)) +
                 "," + TournMember("ShotType", std::to_string(r.shotType)) + "," + TournMember("Difficulty", std::to_string(r.difficulty)) + "," +
                 TournMember("HoleId", std::to_string(r.holeId)) + "," + TournMember("WindX", TournReal(r.windX)) + "," +
                 TournMember("WindY", TournReal(r.windY)) + "}";
    }
    g += "," + TournMember("GoldenShotHistory", history + "]") + "}";
    parts.push_back(TournMember("GoldenShotData", g));
  }
  if (!clan_.empty()) parts.push_back(TournMember("Clan", clan_));
  if (csuPresent_) parts.push_back(TournMember("csu", std::to_string(csu_)));
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
  return out;
}

std::string TournamentUserDataBuilder::UserDataReply() const { return "{" + TournMember("UserData", "{" + Members() + "}") + "}"; }

// Renders the builder at once, so later changes to it do not reach this reply. It writes the same
// field as UserObject, and the later call wins.
TournamentEntryReplyBuilder& TournamentEntryReplyBuilder::User(const TournamentUserDataBuilder& user) {
  user_ = "{" + TournMember("UserData", "{" + user.Members() + "}") + "}";
  return *this;
}
TournamentEntryReplyBuilder& TournamentEntryReplyBuilder::BoundaryCount(int count) {
  boundary_ = count;
  return *this;
}
// Derives a leaderboard row from an entry: the rounds of a stage are counted as its matches, and
// each stage scores 100 - rank, so rank 1 gets 99 and rank 3 gets 97. The remaining counts are
// constants.
TournamentEntryReplyBuilder& TournamentEntryReplyBuilder::Row(const std::string& id, const std::string& name, int rank,
                                                              int64_t winnings, const TournamentEntrySpec& data) {
  std::string stages = "[";
  for (size_t s = 0; s < data.stages.size(); ++s) {
    const TournamentStageSpec& st = data.stages[s];
    stages += (s ? ",{" : "{") + TournMember("Id", std::to_string(st.id)) + "," + TournMember("StartedAt", std::to_string(st.startedAt)) + "," +
              TournMember("MatchesPlayed", std::to_string(static_cast<int64_t>(st.rounds.size()))) + "," +
              TournMember("Score", std::to_string(100 - rank)) + "," + TournMember("CondorCount", "0") + "," +
              TournMember("AlbatrossCount", "0") + "," + TournMember("EagleCount", "1") + "," + TournMember("BirdieCount", "3") +
              "," + TournMember("ParCount", "5") + "}";
  }
  std::string d = "{" + TournMember("Id", std::to_string(data.id)) + "," + TournMember("Index", std::to_string(data.index)) + "," +
                  TournMember("StartedAt", std::to_string(data.startedAt)) + "," + TournMember("Stages", stages + "]") + "}";
  rows_.push_back("{" + TournMember("Id", JsonQuoted(id)) + "," + TournMember("Name", JsonQuoted(name)) + "," +
                  TournMember("Rank", std::to_string(rank)) + "," + TournMember("Winnings", std::to_string(winnings)) + "," + TournMember("Data", d) + "}");
  return *this;
}
// Takes a whole user object as JSON, for callers whose user holds more than UserData. It is
// inserted without quoting.
TournamentEntryReplyBuilder& TournamentEntryReplyBuilder::UserObject(std::string userJson) {
  user_ = std::move(userJson);
  return *this;
}
// Rows come out in the order they were added. Nothing sorts them by rank, so callers add them in
// board order.
std::string TournamentEntryReplyBuilder::Json() const {
  std::string rows = "[";
  for (size_t i = 0; i < rows_.size(); ++i) rows += (i ? "," : "") + rows_[i];
  return "{" + TournMember("User", user_) + "," + TournMember("BoundaryCount", std::to_string(boundary_)) + "," +
         TournMember("LeaderboardUsers", rows + "]") + "}";
}

std::string GoldenShotWindReply(float x, float y) {
  return "{" + TournMember("User", "{" + TournMember("X", TournReal(x)) + "," + TournMember("Y", TournReal(y)) + "}") + "}";
}

// Gives an empty string when the call's data does not parse or has no text member Id. The view
// points into the parser's memory, so the id is copied before the parser goes out of scope.
std::string RequestedUserId(const Call& call) {
  simdjson::dom::parser parser;
  simdjson::dom::element data;
  std::string_view id;
  if (parser.parse(call.data).get(data) || data["Id"].get(id)) return "";
  return std::string(id);
}

namespace {

namespace tfix = datawriter::tourfix;

// The fallback covers unparsable data, a missing member and a value that is not an integer alike,
// so a caller that must tell these apart from real input picks a fallback no valid request uses.
int64_t CallInt(const Call& call, const char* name, int64_t fallback) {
  simdjson::dom::parser parser;
  simdjson::dom::element data;
  int64_t v = 0;
  if (parser.parse(call.data).get(data) || data[name].get(v)) return fallback;
  return v;
}

// The fixture player's user object with a wallet and these entries.
std::string FixtureUserObject(int64_t coins, int64_t gems, const TournamentUserDataBuilder& data) {
  WalletUserBuilder user;
  user.Coins(coins).Gems(gems).UserDataMembers(data.Members());
  return user.UserJson();
}

}  // namespace

// Depends only on the given time: the same now yields the same Index, which lets handlers rebuild
// the entry and compare a request against it.
TournamentEntrySpec TournamentFixtureEntry(int64_t now) {
  const int64_t start = now - kTournamentFixtureStartedAgo;
  TournamentEntrySpec e;
  e.id = static_cast<int>(tfix::kCoinCup);
  e.index = start;
  e.startedAt = start;
  e.clanPoints = 25;
  e.boxId = 2;
  TournamentStageSpec stage{static_cast<int>(tfix::kWeeklyStages[0]), start, {}};
  // The first round has three holes, scored 3, 4 and 2. The next one starts later and has a single
  // hole so far, which leaves the entry partway through its first stage.
  stage.rounds.push_back({1001, 0, start, 1, {{1, 3}, {2, 4}, {3, 2}}});
  // The first stage's rounds last as the sample globals' schedule says.
  stage.rounds.push_back({1002, 1, start + datawriter::kSampleStageOneRoundSeconds, 0, {{1, 4}}});
  e.stages.push_back(std::move(stage));
  return e;
}

// The user object installed at the start. It holds the same entry and the same wallet amounts the
// handlers reckon from, so fees and prizes in their replies add up against it.
std::string TournamentFixtureUser(int64_t now) {
  WalletUserBuilder user;
  user.SessionId("fixture-session-0001").Coins(kTournamentFixtureCoins).Gems(kTournamentFixtureGems);
  return user.Ball(21, 9)
      .Stats(42, 20)
      .TourTrophy(1, 3)
      .ClientData("{\"ftueStage\":-1,\"ftueStageBox\":-1,\"sfx\":1,\"pastMedal\":1}")
      .Name("Fixture Player")
      // A current league: the channels' tables are built for the player's division.
      .UserDataMembers("\"Leagues\":[{\"Interval\":1,\"DivisionId\":1,\"Index\":1}]")
      .UserDataMembers(TournamentUserDataBuilder().Entry(TournamentFixtureEntry(now)).Members())
      .UserJson();
}

// Builds the board around the caller: the row at the own rank takes ownId and keeps the other
// values of FixturePlayer. An empty ownId leaves that row as it was.
std::string TournamentFixtureBoard(const std::string& ownId, int64_t now) {
  const TournamentEntrySpec entry = TournamentFixtureEntry(now);
  TournamentLeaderboardReplyBuilder board;
  board.BoundaryCount(kTournamentFixtureBoundary);
  for (int rank = 1; rank <= kTournamentFixtureRows; ++rank) {
    LeaderboardUser user = FixturePlayer(rank);
    if (rank == kTournamentFixtureOwnRank && !ownId.empty()) user.id = ownId;
    // Matches played fall with the rank; the stages after the first are not reached yet.
    std::vector<TournamentStageResult> stages;
    // Halving the rank is integer division, so ranks 2 and 3 share 3 matches, rank 1 has 4, and
    // from rank 8 on the floor of 0 applies. The next value falls by 5 a rank, from 85 at rank 1.
    for (int s = 0; s < 3; ++s)
      stages.push_back({static_cast<int>(tfix::kWeeklyStages[s]), entry.startedAt + s * tfix::kRoundSeconds,
                        s == 0 ? std::max(0, 4 - rank / 2) : 0, s == 0 ? 90 - 5 * rank : 0, 0, 0, 0, 0, 0});
    // The index is a start time in seconds narrowed to int, so it has to stay within int's range
    // to match the entry's own Index.
    board.User(user, entry.id, static_cast<int>(entry.index), entry.startedAt, stages);
  }
  return board.Json();
}

void ServeTournamentFixture(Peer& peer, int64_t now) {
  peer.SetUserJson(TournamentFixtureUser(now));
  simdjson::dom::parser parser;
  // Each table is written as a document of its own, and only the rows under its name are handed
  // on. A table that fails to parse is skipped. The rows live in the reused parser, so they are
  // turned into text before the next parse.
  for (const datawriter::Table& t : datawriter::TournamentTables()) {
    simdjson::dom::element root;
    simdjson::dom::element rows;
    if (parser.parse(datawriter::Write({t})).get(root) || root[t.name].get(rows)) continue;
    peer.SetDataTable(t.name, simdjson::minify(rows));
  }
  // The fee by tournament row; the server is the one that refuses an entry it is not paid.
  peer.SetFailingAnswerFn("User/EnterTournament", [now](const Call& call, int* code, std::string* message) {
    const int64_t id = CallInt(call, "Id", 0);
    int64_t coinFee = 0, gemFee = 0;
    // Sets at most one of the two fees. The free tournament leaves both at 0, and an unknown id is
    // refused before any fee is looked at.
    switch (id) {
      case tfix::kCoinCup: coinFee = tfix::kCoinFee; break;
      case tfix::kGemCup: gemFee = tfix::kGemFee; break;
      case tfix::kDearCup: coinFee = tfix::kDearFee; break;
      case tfix::kFreeOpen: break;
      default:
        *code = 500;
        *message = "No such tournament.";
        return std::string();
    }
    // A fee equal to the balance is accepted; only a larger one is refused. The balance is the
    // fixture's starting amount on each call, not what an earlier entry left.
    if (coinFee > kTournamentFixtureCoins || gemFee > kTournamentFixtureGems) {
      *code = 500;
      *message = kNotEnoughFunds;
      return std::string();
    }
    // Starts from the fixture entry so that Index and StartedAt match it, then replaces what a
    // newly entered tournament has not earned: no points, no box, and one stage with a single
    // round that starts now and has no holes.
    TournamentEntrySpec entered = TournamentFixtureEntry(now);
    entered.id = static_cast<int>(id);
    entered.clanPoints = 0;
    entered.boxId = 0;
    entered.stages = {TournamentStageSpec{static_cast<int>(id == tfix::kFreeOpen ? tfix::kWeekendStages[0]
                                                                                   : tfix::kWeeklyStages[0]),
                                          entered.startedAt, {{2001, 0, now, 0, {}}}}};
    TournamentUserDataBuilder data;
    // The reply lists the existing entry first and the entered one after it, so the client still
    // sees the tournament it already had.
    data.Entry(TournamentFixtureEntry(now)).Entry(entered);
    const std::string user = FixtureUserObject(kTournamentFixtureCoins - coinFee, kTournamentFixtureGems - gemFee, data);
    // The same board the leaderboard call answers, carried by the entry's reply.
    std::string board = TournamentFixtureBoard(call.userId, now);
    // Dropping the board's opening brace lets its members continue the object begun here: a board
    // {"A":1} becomes {"User":...,"A":1}. This needs a board object with at least one member and
    // no leading space.
    return "{\"User\":" + user + "," + board.substr(1);
  });
  // Only the fixture entry has a prize; it comes back collected with its chest's coins.
  peer.SetFailingAnswerFn("User/CollectTournamentPrize", [now](const Call& call, int* code, std::string* message) {
    TournamentEntrySpec entry = TournamentFixtureEntry(now);
    // Both the id and the instance must match. A missing TournamentIndex reads as -1, which a
    // positive start time cannot equal, so such a request is refused.
    if (CallInt(call, "TournamentId", -1) != entry.id || CallInt(call, "TournamentIndex", -1) != entry.index) {
      *code = 500;
      *message = "No prize to collect.";
      return std::string();
    }
    // Only this reply's copy is marked, so repeating the call gives the same reply again.
    entry.collectedAt = now;
    return "{\"User\":" +
           FixtureUserObject(kTournamentFixtureCoins + 500, kTournamentFixtureGems, TournamentUserDataBuilder().Entry(entry)) + "}";
  });
  // Only the Tournament category is answered here. Other categories, and data that cannot be read,
  // go to the general leaderboard answer.
  peer.SetAnswerFn("User/GetLeaderboard", [now](const Call& call) {
    simdjson::dom::parser parser;
    simdjson::dom::element data;
    std::string_view category;
    if (!parser.parse(call.data).get(data) && !data["LeaderboardCategory"].get(category) && category == "Tournament")
      return TournamentFixtureBoard(call.userId, now);
    return LeaderboardAnswer(call);
  });
}

// A longer board for the run, with the player's id placed as in TournamentFixtureBoard but with
// ties in the winnings.
std::string TournamentRunBoard(const std::string& ownId, int64_t now) {
  const TournamentEntrySpec entry = TournamentFixtureEntry(now);
  TournamentLeaderboardReplyBuilder board;
  board.BoundaryCount(kTournamentRunBoundary);
  for (int rank = 1; rank <= kTournamentRunRows; ++rank) {
    LeaderboardUser user = FixturePlayer(rank);
    user.facebookId = "null";  // default pictures: the run fetches none
    if (rank == kTournamentRunOwnRank && !ownId.empty()) user.id = ownId;
    // Ties: the player's row with the one above, and two rows below the boundary.
    const int tiedRank = rank == kTournamentRunOwnRank || rank == 21 ? rank - 1 : rank;
    // A tied row takes the winnings of the rank above it: ranks 20 and 21 both get 200, while rank
    // 19 has 210 and rank 22 has 180.
    user.winnings = 400 - 10 * tiedRank;
    std::vector<TournamentStageResult> stages;
    // Only the first stage has matches. The last row gets 1, and the count grows by one for every
    // ten ranks above it.
    for (int s = 0; s < 3; ++s)
      stages.push_back({static_cast<int>(tfix::kWeeklyStages[s]), entry.startedAt + s * tfix::kRoundSeconds,
                        s == 0 ? 1 + (kTournamentRunRows - rank) / 10 : 0, 0, 0, 0, 0, 0, 0});
    board.User(user, entry.id, static_cast<int>(entry.index), entry.startedAt, stages);
  }
  return board.Json();
}

// Builds on the fixture, so ServeTournamentFixture has to come first: the leaderboard answer set
// afterwards is for the same call name. The entry handler calls TournamentFixtureBoard directly,
// so its reply still carries the fixture's board.
void ServeTournamentRun(Peer& peer, int64_t now) {
  ServeTournamentFixture(peer, now);
  peer.SetAnswerFn("User/GetLeaderboard", [now](const Call& call) {
    simdjson::dom::parser parser;
    simdjson::dom::element data;
    std::string_view category;
    if (!parser.parse(call.data).get(data) && !data["LeaderboardCategory"].get(category) && category == "Tournament")
      return TournamentRunBoard(call.userId, now);
    return LeaderboardAnswer(call);
  });
  // The globals get the same start time as the fixture entry, so the schedule and the entry's
  // Index line up.
  peer.SetGlobalData(datawriter::TournamentRunGlobals(now - kTournamentFixtureStartedAgo));
}

// The fixture: the weekly tournament (type 1 of the game data, instance 1700000000).
void TournamentAnswers(Peer& peer) {
  // A constant start time keeps these answers identical from run to run. The lambdas can use it
  // without capturing it because it is constexpr and passed by value; binding it to a reference
  // would need a capture.
  constexpr int64_t kWeekly = 1700000000;
  peer.SetAnswerFn("User/EnterTournament", [](const Call& call) {
    simdjson::dom::parser parser;
    simdjson::dom::element data;
    int64_t tournament = 1;
    // Resets the id to 1 on failure, so the answer does not depend on what a failed read left in
    // the variable.
    if (parser.parse(call.data).get(data) || data["Id"].get(tournament)) tournament = 1;
    TournamentEntrySpec entry = FullTournamentEntry(static_cast<int>(tournament), kWeekly, kWeekly, 1, 1, 0);
    TournamentEntryReplyBuilder reply;
    reply.User(TournamentUserDataBuilder().Entry(entry)).BoundaryCount(2);
    // The quotes inside the first rival's name check that names are escaped on their way into the
    // reply.
    reply.Row("rival-1", "Rival \"One\"", 1, 500, entry)
        .Row(call.userId, "Fixture Player", 2, 250, entry)
        .Row("rival-2", "Rival Two", 3, 0, entry);
    return reply.Json();
  });
  peer.SetAnswerFn("User/GetUserData", [](const Call& call) {
    TournamentUserDataBuilder user;
    // Returns the id that was asked for, with two instances of the same tournament 604800 seconds,
    // or seven days, apart. They differ in stages and rounds, so a mix-up between them shows.
    user.Text("Id", RequestedUserId(call))
        .Entry(FullTournamentEntry(1, kWeekly - 604800, kWeekly - 604800, 2, 3, 9))
        .Entry(FullTournamentEntry(1, kWeekly, kWeekly, 3, 4, 9));
    return user.UserDataReply();
  });
  peer.SetAnswer("User/GetGoldenShotWind", GoldenShotWindReply(3.5f, -1.25f));
}

}  // namespace backendpeer
