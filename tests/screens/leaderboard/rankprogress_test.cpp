// The rank screens after a match in the menu-screen rig: who is told of a climb (the exact
// RichNotification bodies), the screens that pass on at once, and the user's row sliding
// from its old place to its new one.
#include "screenrig/screenrig.h"

#include "engine/plat.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/divisions.h"
#include "game/data/globalvalues.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "render/pic.h"
#include "render/profilepic.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/rankprogress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;

constexpr int32_t kLeagueCategory = 0, kFriendsCategory = 1;
constexpr int32_t kDivision = 1;
constexpr int32_t kHome = 1118;
constexpr int32_t kPassedWord = 42, kPointsPassedWord = 26;
constexpr int32_t kClockWord = 10;

std::string Ranking(const std::string& id, int32_t text) {
  return "\"RecipientUserIds\":[\"" + id + "\"],\"Body\":\"" + std::to_string(text) +
         "\",\"Extras\":{\"Source\":\"Leaderboard\",\"Target\":\"main\",\"GiftContext\":false,\"MessageId\":" +
         std::to_string(text) + "}";
}
std::string FriendsForm(const std::string& id, const std::string& body) {
  return "\"RecipientUserIds\":[\"" + id + "\"],\"Body\":\"" + body +
         "\",\"NotificationId\":3,\"Extras\":{\"Source\":\"FVFChallenge\",\"Target\":\"friend_screen\","
         "\"GiftContext\":false}";
}

class RankScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    for (int32_t i = 0; i < 1000; ++i) texts_.push_back("text " + std::to_string(i));
    texts_[955] = "%s passed you";
    for (const std::string& t : texts_) pointers_.push_back(t.c_str());
    saved_ = tvLocalizedTexts;
    tvLocalizedTexts = {pointers_.data(), static_cast<int32_t>(pointers_.size())};
    // 30 rows here: 1 x2 row (5 %), 4 promotion rows (12 %, 3.6 up), 5 relegation rows (17 %).
    tvDivisions.divisions.rows.resize(2);
    tvDivisions.divisions.count = 2;
    DivisionRow& d = tvDivisions.divisions.rows[kDivision];
    d.x2PromotionCoefficient = 5, d.promotionCoefficient = 12, d.relegationCoefficient = 17;
    league_.interval = 7;
    league_.divisionId = kDivision;
    tvUser.leagues = &league_;
    tvUser.leagueCount = 1;
    tvUser.currentLeague = 0;
    tvUser.stats.totalGames = 5;
    tvStr_Assign(&tvUser.name, "Ann");
    // The chooser answers the home screen: the social prompt was shown a moment ago.
    tvGlobalValue_Set(71, 3600);
    Plat_SetStoredString("MFSFlow", std::to_string(Rig::Now()).c_str());
  }
  void TearDown() override {
    tvLocalizedTexts = saved_;
    tvDivisions = {};
    tvUser.leagues = nullptr;
    tvUser.leagueCount = 0;
    tvUser.currentLeague = -1;
    tvUser.stats.totalGames = 0;
    tvGlobalValue_Clear();
    Plat_SetStoredString("MFSFlow", "");
  }

  static LeaderboardPollState& Boards() { return *PollerState<LeaderboardPollState>(kPollLeaderboardId); }
  // A board of players ranked 1..n with ids from `ids` (else "u<rank>"); the user's row.
  static void Board(int32_t category, int32_t n, int32_t own, const std::vector<std::string>& ids = {}) {
    LeaderboardPollState& b = Boards();
    LeaderboardRow* rows = GrowList<LeaderboardRow>(&b.lists[category], std::max(n, 1), "test board");
    ASSERT_NE(rows, nullptr);
    for (int32_t i = 0; i < n; ++i) {
      rows[i].rank = i + 1;
      const std::string id = i < static_cast<int32_t>(ids.size()) ? ids[static_cast<size_t>(i)] : "u" + std::to_string(i + 1);
      tvStr_Assign(&rows[i].userId, id.c_str());
      tvStr_Assign(&rows[i].name, ("player " + std::to_string(i + 1)).c_str());
      rows[i].winnings = 1000 - i;
    }
    b.rowCount[category] = n;
    b.ownRow[category] = own;
    b.ownRank[category] = own >= 0 ? own + 1 : 0;
    b.pendingCount = 0;
  }
  // Opens a screen as the match end does and lets the chain run.
  void Open(int32_t screen, int32_t frames = 6) {
    rig.ClearCalls();
    rig.SetWord(1112, 13, screen);
    rig.Frames(frames);
  }
  // Opens a screen that shows and stops on the frame it is entered.
  void OpenShown(int32_t screen) {
    rig.ClearCalls();
    rig.SetWord(1112, 13, screen);
    for (int32_t f = 0; f < 60 && !rig.Active(screen); ++f) rig.Frame();
  }
  std::vector<std::string> Notices() const {
    std::vector<std::string> out;
    for (const screenrig::Call& c : rig.CallsOf("RichNotification/Send")) out.push_back(c.data);
    return out;
  }

  Rig rig;
  LeagueRow league_{};
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
  LocalizedTextTable saved_{};
};

TEST_F(RankScreens, LeagueClimbFromNineToOneTellsTheOvertakenInOrder) {
  Board(kLeagueCategory, 30, 0);
  rig.SetWord(kLeagueRank, kPreviousRankWord, 9);
  Open(kLeagueRank);
  ASSERT_TRUE(rig.Active(kLeagueRank));
  EXPECT_TRUE(rig.Shown(22223));
  // x2 boundary 1 (1 <= 1 < 9), promotion boundary 5 (1 <= 5 < 9), then the top three;
  // the relegation boundary 25 is not crossed.
  const std::vector<std::string> want = {Ranking("u2", 956), Ranking("u6", 957), Ranking("u2", 959),
                                         Ranking("u3", 960), Ranking("u4", 961)};
  EXPECT_EQ(Notices(), want);
  // Three banners and four zone backgrounds for 1/4/20/5.
  for (int32_t id : {22238, 22242, 22246, 22233, 22234, 22235, 22236}) EXPECT_TRUE(rig.Shown(id)) << id;
  EXPECT_EQ(rig.Text(22386), "text 0");  // the division's Name text (0 in this table)
  // The season countdown is drawn into the group's text while the screen updates.
  Boards().leagueIntervalEnds = Rig::Now() + 2 * 86400;
  rig.Frames(2);
  EXPECT_EQ(rig.Text(22401).rfind("text 903", 0), 0u) << rig.Text(22401);
}

TEST_F(RankScreens, FriendsPassedAreToldLowestRankedFirstWithTheNameEscaped) {
  // Ids and the name are outside text: quotes and backslashes come out escaped, and a
  // "%s" in the name stays as written (the name is the format's argument, never its format).
  tvStr_Assign(&tvUser.name, "Jo \"Ace\" \\ %s");
  Board(kFriendsCategory, 5, 0, {"me", "f\"2", "f3", "f4", "f5"});
  rig.SetWord(kFriendsRank, kFriendsPreviousRankWord, 4);
  Open(kFriendsRank);
  ASSERT_TRUE(rig.Active(kFriendsRank));
  const std::string body = "Jo \\\"Ace\\\" \\\\ %s passed you";
  const std::vector<std::string> want = {FriendsForm("f4", body), FriendsForm("f3", body),
                                         FriendsForm("f\\\"2", body)};
  EXPECT_EQ(Notices(), want);
  EXPECT_EQ(rig.Text(22386), "text 919");
  EXPECT_FALSE(rig.Shown(22396));
}

TEST_F(RankScreens, AScreenWithoutDataPassesOnToTheChoosersScreen) {
  struct Case {
    const char* name;
    int32_t pending, totalGames, rows, previous;
  };
  const Case cases[] = {
      {"a request in flight", 1, 5, 5, 4},
      {"the first game", 0, 1, 5, 4},
      {"one row", 0, 5, 1, 4},
      {"no improvement", 0, 5, 5, 1},
  };
  for (const Case& c : cases) {
    rig.SetWord(1112, 13, kHome);
    rig.Frames(4);
    Board(kFriendsCategory, c.rows, 0);
    Board(kLeagueCategory, c.rows, 0);
    Boards().pendingCount = c.pending;
    tvUser.stats.totalGames = c.totalGames;
    rig.SetWord(kFriendsRank, kFriendsPreviousRankWord, c.previous);
    rig.SetWord(kLeagueRank, kPreviousRankWord, c.previous);
    for (int32_t id : {kTournamentRank, kFriendsRank, kLeagueRank}) rig.SetWord(id, kPassedWord, 0);
    rig.SetWord(kPointsScreen, kPointsPassedWord, 0);
    Open(kPointsScreen, 10);
    EXPECT_TRUE(rig.Active(kHome)) << c.name;
    for (int32_t id : {kTournamentRank, kFriendsRank, kLeagueRank}) EXPECT_EQ(rig.Word(id, kPassedWord), 1) << c.name << " " << id;
    EXPECT_EQ(rig.Word(kPointsScreen, kPointsPassedWord), 1) << c.name;
    EXPECT_FALSE(rig.Active(kLeagueRank)) << c.name;
    EXPECT_TRUE(Notices().empty()) << c.name;
  }
}

TEST_F(RankScreens, TheUsersRowSlidesToItsNewPlace) {
  // Friends ranked 1..5, the user now 2nd from 4th: places 32 + 160 k + 80 = 112, 272, 432,
  // 592, 752. Before the move the two players passed (ranks 3 and 4) sit one place higher
  // (272, 432) and the user below them (592).
  Board(kFriendsCategory, 5, 1);
  rig.SetWord(kFriendsRank, kFriendsPreviousRankWord, 4);
  OpenShown(kFriendsRank);
  ASSERT_TRUE(rig.Active(kFriendsRank));
  const int32_t rows[5] = {22251, 22272, 22293, 22314, 22335};
  // The body's own y in the list (the panel around it scales while it opens).
  auto bodyY = [](int32_t row) {
    float y = 0;
    if (GuiObject* o = tvGui_Object(row + 1)) std::memcpy(&y, tvGui_Bytes(o) + objfield::kXformPosition + 4, sizeof y);
    return y;
  };
  const float before[5] = {112, 592, 272, 432, 752};
  const char* rankBefore[5] = {"1", "4", "2", "3", "5"};
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_FLOAT_EQ(bodyY(rows[k]), before[k]) << k;
    EXPECT_EQ(rig.Text(rows[k] + 12), rankBefore[k]) << k;
  }
  EXPECT_FALSE(rig.Shown(22356));  // the sixth row has no player
  // Halfway (clock 0.5 + 0.75 / 2; the rig's curves are even): the user's row at 432.
  rig.SetFloat(kFriendsRank, kClockWord, 0.875f);
  rig.Frame();
  EXPECT_NEAR(bodyY(rows[1]), 432.0f, 0.01f);
  EXPECT_NEAR(Rig::Scale(rows[1] + 1), 1.125f, 0.01f);
  // The end: every row at its place, its rank its own, the caption 910.
  rig.SetFloat(kFriendsRank, kClockWord, 1.25f);
  rig.Frame();
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_FLOAT_EQ(bodyY(rows[k]), 112.0f + 160.0f * static_cast<float>(k)) << k;
    EXPECT_EQ(rig.Text(rows[k] + 12), std::to_string(k + 1)) << k;
  }
  EXPECT_EQ(rig.Text(22395), "text 910");
  // Continue moves on to the league screen.
  rig.SetWord(22388, 6, 1);
  for (int32_t f = 0; f < 90 && rig.Active(kFriendsRank); ++f) rig.Frame();
  EXPECT_FALSE(rig.Active(kFriendsRank));
  EXPECT_TRUE(rig.Active(kHome)) << "the league screen has no board and passes on";
}

TEST_F(RankScreens, TournamentClimbTellsByStage) {
  // Channel 0 entered; eight players, the user now 1st, 5th before, two qualifying places.
  tvTours.tournaments.rows.resize(2);
  tvTours.tournaments.rows[1].tour = 1;
  tvTours.tours.rows.resize(2);
  tvTours.stages.rows.resize(4);
  TournamentChannelRecord ch{};
  ch.tournaments[0] = 1, ch.slotCount = 1, ch.stageCount = 3;
  for (int32_t s = 0; s < 3; ++s) ch.stages[s][0] = s + 1, ch.stages[s][2] = (s + 1) * 3600;
  tvTours.channels.assign(1, ch);
  tvTour_AllocScheduleRecords();
  std::vector<TournamentEntry> entry(1);
  entry[0].tournamentId = 1;
  TournamentTypeSlot slot{0, 1, 0, 0, -1, -1};
  tvUser.tournaments = entry.data();
  tvUser.tournamentCount = 1;
  tvUser.tournamentTypes = &slot;
  tvUser.tournamentTypeCount = 1;
  rig.SetWord(kTournamentBannerId, kContextSelectedChannel, 0);
  auto& b = *PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  TournamentLeaderboardRow* rows = GrowList<TournamentLeaderboardRow>(&b.lists[0], 8, "test board");
  ASSERT_NE(rows, nullptr);
  for (int32_t i = 0; i < 8; ++i) {
    rows[i].rank = i + 1;
    tvStr_Assign(&rows[i].userId, ("t" + std::to_string(i + 1)).c_str());
  }
  b.rowCount[0] = 8, b.ownRow[0] = 0, b.boundaryCount[0] = 2, b.pendingCount = 0;
  constexpr int32_t kFirstRowButton = 22457, kRowStride = 18;
  auto tourn = [](const std::string& id, int32_t text, bool final) {
    return "\"RecipientUserIds\":[\"" + id + "\"],\"Body\":\"" + std::to_string(text) + "\"" +
           (final ? ",\"NotificationId\":4" : "") +
           ",\"Extras\":{\"Source\":\"Leaderboard\",\"Target\":\"tourn\",\"GiftContext\":false,\"MessageId\":" +
           std::to_string(text) + "}";
  };
  const struct {
    int32_t stage;
    std::vector<std::string> want;
  } cases[] = {
      {0, {tourn("t3", 1061, false)}},  // out of the two qualifying places: 1 <= 2 < 5
      {1, {tourn("t3", 1066, false)}},
      {2, {tourn("t5", 1072, true), tourn("t4", 1072, true), tourn("t3", 1072, true), tourn("t2", 1072, true)}},
  };
  for (const auto& c : cases) {
    rig.SetWord(1112, 13, kHome);
    rig.Frames(40);
    tvTour_ScheduleRecord(0)->stageIndex = c.stage;
    rig.SetWord(kTournamentRank, kPreviousRankWord, 5);
    OpenShown(kTournamentRank);
    ASSERT_TRUE(rig.Active(kTournamentRank)) << c.stage;
    EXPECT_EQ(Notices(), c.want) << c.stage;
    // The six shown rows take no taps.
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(rig.Word(kFirstRowButton + kRowStride * k, 2), 1) << k;
  }
  tvUser.tournaments = nullptr;
  tvUser.tournamentCount = 0;
  tvUser.tournamentTypes = nullptr;
  tvUser.tournamentTypeCount = 0;
  tvTour_Reset();
}

// Another player's picture id from the board is fetched only as a user id: an address is
// never requested and the row shows the default picture.
TEST_F(RankScreens, ARowFetchesOnlyAUserIdAsItsPicture) {
  Board(kFriendsCategory, 3, 0);  // the user first, third before
  LeaderboardRow* rows = ListRows<LeaderboardRow>(Boards().lists[kFriendsCategory]);
  tvStr_Assign(&rows[0].facebookId, "http://example.com/a.png");
  tvStr_Assign(&rows[1].facebookId, "1234567");
  tvStr_Assign(&rows[2].facebookId, "12");
  rig.SetWord(kFriendsRank, kFriendsPreviousRankWord, 3);
  for (int32_t cell = 12; cell < 15; ++cell) tvPic.requests[cell].requested[0] = 0;
  OpenShown(kFriendsRank);
  ASSERT_TRUE(rig.Active(kFriendsRank));
  constexpr int32_t kPicture = 22251 + 19, kStride = 21;
  EXPECT_EQ(std::string(tvPic.requests[12].requested), "") << "an address is not fetched";
  EXPECT_EQ(std::string(tvPic.requests[13].requested), "1234567");
  EXPECT_EQ(std::string(tvPic.requests[14].requested), "");
  EXPECT_NE(tvObj_GetImage(kPicture), kProfileAtlasTextureId);
  EXPECT_EQ(tvObj_GetImage(kPicture), tvObj_GetImage(kPicture + 2 * kStride)) << "both the default picture";
}

}  // namespace
