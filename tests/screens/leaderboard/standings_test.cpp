// The league's shared rules (zones, percentiles, row prizes, ladder order) and, in the menu
// rig, the League tab's standings with their zones, own row and prizes, the division view's
// ladder, and what a user without a league record sees.
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/leaguerules.h"
#include "screens/leaderboard/objects.h"
#include "screens/leaderboard/standings.h"

#include "blockfix/minigui.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/divisions.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/style.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"
#include "testkit/callanswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
using screenrig::Rig;
using namespace standings;

// Division d's row: coefficients x2, promotion, relegation; the rest as given.
struct DivisionSpec {
  int32_t id, order;
  float x2, promotion, relegation;
  float bonusCards = 1.0f;
  int32_t prizeSet = 1;
  int32_t bonusText = 0;
};

void SetDivisions(const std::vector<DivisionSpec>& specs) {
  tvDivisions = DivisionTables{};
  int32_t top = 0;
  for (const DivisionSpec& s : specs) top = std::max(top, s.id);
  tvDivisions.divisions.rows.resize(static_cast<size_t>(top + 1));
  tvDivisions.divisions.count = top + 1;
  std::vector<std::pair<int32_t, int32_t>> ranked;
  for (const DivisionSpec& s : specs) {
    DivisionRow& d = tvDivisions.divisions.rows[static_cast<size_t>(s.id)];
    d.name = 1000 + s.id;
    d.divisionOrder = s.order;
    d.x2PromotionCoefficient = s.x2;
    d.promotionCoefficient = s.promotion;
    d.relegationCoefficient = s.relegation;
    d.bonusCards = s.bonusCards;
    d.divisionPrizeSet = s.prizeSet;
    d.bonusRewardText = s.bonusText;
    if (s.order > 0) ranked.push_back({s.order, s.id});
  }
  std::sort(ranked.begin(), ranked.end());
  for (const auto& [order, id] : ranked) tvDivisions.order.push_back(id);
}

// DivisionPrizes rows from id 1: percentile, chest, prize set.
void SetPrizes(const std::vector<DivisionPrizeRow>& rows) {
  tvDivisions.prizes.rows.assign(1, DivisionPrizeRow{});
  for (const DivisionPrizeRow& r : rows) tvDivisions.prizes.rows.push_back(r);
  tvDivisions.prizes.count = static_cast<int32_t>(tvDivisions.prizes.rows.size());
}

// ---- The rules ----

TEST(LeagueRules, ZonesOfADivision) {
  SetDivisions({{1, 1, 5, 12, 17}, {2, 2, 0, 0, 0}, {3, 3, 150, 80, 120}, {4, 4, 0, 120, 50},
                {5, 5, NAN, -10, INFINITY}});
  const struct {
    int32_t division, rows;
    int32_t x2, promotion, stay, relegation;
  } cases[] = {
      {1, 30, 1, 4, 20, 5},   // 1.5 down, 3.6 up, 5.1 down
      {2, 30, 0, 0, 30, 0},   // all coefficients 0
      {3, 10, 10, 0, 0, 0},   // over 100: the x2 zone takes every row
      {4, 10, 0, 10, 0, 0},   // 12 promotion rows of 10
      {5, 10, 0, 0, 10, 0},   // not finite or negative: no zone
      {1, 0, 0, 0, 0, 0},     // no rows
      {99, 30, 0, 0, 30, 0},  // not in Divisions
      {0, 30, 0, 0, 30, 0},
      {-1, 30, 0, 0, 30, 0},
  };
  for (const auto& c : cases) {
    const league::Zones z = league::ComputeZones(c.division, c.rows);
    EXPECT_EQ(z.x2, c.x2) << c.division << "/" << c.rows;
    EXPECT_EQ(z.promotion, c.promotion) << c.division << "/" << c.rows;
    EXPECT_EQ(z.stay, c.stay) << c.division << "/" << c.rows;
    EXPECT_EQ(z.relegation, c.relegation) << c.division << "/" << c.rows;
    EXPECT_EQ(z.boundary[0], c.x2);
    EXPECT_EQ(z.boundary[1], c.x2 + c.promotion);
    EXPECT_EQ(z.boundary[2], c.rows - c.relegation);
    EXPECT_EQ(z.gap[0], c.x2 ? 160.0f : 0.0f);
    EXPECT_EQ(z.gap[1], c.promotion ? 160.0f : 0.0f);
    EXPECT_EQ(z.gap[2], c.relegation ? 160.0f : 0.0f);
  }
  // The Part's case: boundaries 1, 5 and 25; the gaps at or before a row.
  const league::Zones z = league::ComputeZones(1, 30);
  const std::pair<int32_t, float> above[] = {{0, 0}, {1, 160}, {4, 160}, {5, 320}, {24, 320}, {25, 480}, {29, 480}};
  for (const auto& [row, gaps] : above) EXPECT_EQ(league::GapsAtOrBefore(z, row), gaps) << row;
  EXPECT_EQ(league::GapsAtOrBefore(league::ComputeZones(2, 30), 29), 0.0f);
}

TEST(LeagueRules, PositionPercentiles) {
  const struct {
    int32_t index, rows, want;
  } cases[] = {
      {0, 30, 1},  {1, 30, 2},  {2, 30, 3},   {29, 30, 100}, {3, 30, 6},   // 1 x 97 / 27 = 3.59
      {3, 4, 100}, {3, 12, 13}, {11, 12, 100}, {2, 3, 3},    {0, 1, 1},
      {30, 30, 0}, {-1, 30, 0}, {0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(league::PositionPercentile(c.index, c.rows), c.want) << c.index << " of " << c.rows;
}

TEST(LeagueRules, RowPrizesByPrizeSetAndPercentile) {
  SetDivisions({{1, 1, 0, 0, 0, 1.0f, 1}, {2, 2, 0, 0, 0, 1.0f, 2}});
  // Set 1: the first place a chest, the second none (0), the 13th percentile twice (the first counts).
  SetPrizes({{1, 3, 1}, {2, 0, 1}, {13, 5, 1}, {13, 7, 1}, {1, 9, 2}});
  const struct {
    int32_t division, index, rows, chest;
  } cases[] = {
      {1, 0, 12, 3}, {1, 1, 12, 0}, {1, 3, 12, 5}, {1, 4, 12, 0}, {2, 0, 12, 9}, {2, 3, 12, 0},
      {1, 12, 12, 0}, {99, 0, 12, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(league::RowPrize(c.division, c.index, c.rows), c.chest) << c.division << " row " << c.index;
  EXPECT_EQ(league::PrizeRowChest(3), 5);
  EXPECT_EQ(league::PrizeRowChest(99), 0);
}

TEST(LeagueRules, TheLadderListsTheHighestDivisionFirst) {
  SetDivisions({{1, 2, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 3, 0, 0, 0}, {4, 0, 0, 0, 0}});
  EXPECT_EQ(league::LadderSize(), 3);
  const int32_t want[] = {3, 1, 2};
  for (int32_t g = 0; g < 3; ++g) {
    EXPECT_EQ(league::LadderDivision(g), want[g]) << g;
    EXPECT_EQ(league::LadderIndex(want[g]), g);
  }
  EXPECT_EQ(league::LadderDivision(3), 0);
  EXPECT_EQ(league::LadderDivision(-1), 0);
  EXPECT_EQ(league::LadderIndex(4), -1);  // unranked
  EXPECT_EQ(league::LadderIndex(99), -1);
}

// ---- The screens ----

constexpr int32_t kHost = 1112, kRequested = 13;
namespace lo = lbobjects;
constexpr int32_t kLadderButton = lo::kDivisionsButton, kBackButton = lo::kDivisionBack, kMarker = lo::kLadderMarker;
constexpr int32_t kCaption = lo::kListCaption, kStandingsScroll = lo::kScrollPanel, kLadderScroll = lo::kLadderScroll;
constexpr const char* kOwnId = "own-user";
constexpr int32_t kDivision = 5, kInterval = 7;

int32_t Row(int32_t k) { return lo::kFirstRow + k * lo::kRowStride; }
int32_t Rung(int32_t k) { return lo::kFirstLadderRow + k * lo::kLadderStride; }

// The shown row object of item d of a pool; 0 when none shows it.
int32_t Showing(int32_t (*row)(int32_t), int32_t count, int32_t d) {
  for (int32_t k = 0; k < count; ++k)
    if (blockfix::Probes::Word(row(k), 0) == d && tvGui_Object(row(k)) && tvGui_Object(row(k))->visible) return row(k);
  return 0;
}
int32_t RowOf(int32_t d) { return Showing(Row, lo::kRows, d); }
int32_t RungOf(int32_t g) { return Showing(Rung, lo::kLadderRows, g); }

float PosY(int32_t object) { return tvObj_Field<float>(tvGui_Object(object), objfield::kXformPosition + 4); }
bool Visible(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->visible;
}
PanZoomState& Pan(int32_t panel) {
  return *reinterpret_cast<PanZoomState*>(tvHandler_StateAtLeast(panel, 3 + 51) + 3);
}

std::string BoardJson(int32_t players, int32_t ownRank) {
  std::string out = "{\"IntervalEnds\":1900000000,\"LeaderboardUsers\":[";
  for (int32_t r = 1; r <= players; ++r) {
    const std::string id = r == ownRank ? kOwnId : "p" + std::to_string(r);
    out += (r > 1 ? "," : "") + std::string("{\"Id\":\"") + id + "\",\"Name\":\"Player " + std::to_string(r) +
           "\",\"FacebookId\":\"null\",\"Rank\":" + std::to_string(r) + ",\"Winnings\":" + std::to_string(1000 - r) +
           ",\"cn\":\"\"}";
  }
  return out + "]}";
}

class LeagueScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    Startup_SetUserId(kOwnId);
    // The Part's division: 5% x2, 12% promotion, 17% relegation; prize set 1.
    SetDivisions({{1, 1, 0, 0, 0, 1.0f, 1, 2}, {2, 2, 0, 0, 0, 1.0f, 1, 2}, {kDivision, 3, 5, 12, 17, 1.0f, 1, 2},
                  {4, 4, 0, 0, 0, 1.25f, 1, 3}});
    league_ = {kInterval, kDivision, 1, 0, 1, 0, 0, 30, 0, 0};
    tvUser.leagues = &league_;
    tvUser.leagueCount = 1;
    tvUser.currentLeague = 0;
    tvUser.previousLeague = -1;
  }
  void TearDown() override {
    tvUser.leagues = nullptr;
    tvUser.leagueCount = 0;
    tvUser.currentLeague = tvUser.previousLeague = -1;
    tvDivisions = DivisionTables{};
    tvClientData.leagueRankPrevious = 0;
  }

  void Open() {
    rig_.SetWord(kHost, kRequested, kLeagueStandings);
    for (int32_t i = 0; i < 30 && !rig_.Active(kLeagueStandings); ++i) rig_.Frame();
    ASSERT_TRUE(rig_.Active(kLeagueStandings));
  }
  void Click(int32_t button) {
    rig_.SetWord(button, kBtnClicked, 1);
    rig_.Frame();
    rig_.SetWord(button, kBtnClicked, 0);
  }
  // The League board's outstanding request answered, the poller and the list run.
  void Answer(int32_t players, int32_t ownRank) {
    const auto* s = PollerState<LeaderboardPollState>(kPollLeaderboardId);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->pendingCount, 1);
    testkit::AnswerCall(s->pendingIds[0], 200, BoardJson(players, ownRank));
    rig_.Frames(2);
    ASSERT_EQ(s->rowCount[0], players);
  }

  Rig rig_;
  LeagueRow league_{};
};

// The Part's 30 rows: the standings ask for the current interval, wait with text 180, then
// place three banners and four zone backgrounds by the zones 1/4/20/5, centre the own row
// below the two gaps above it and remember its rank.
TEST_F(LeagueScreens, StandingsPlaceTheZonesAndCentreTheOwnRow) {
  Open();
  const auto calls = rig_.CallsOf("User/GetLeaderboard");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "\"LeaderboardCategory\":\"League\",\"Interval\":7");
  EXPECT_EQ(rig_.Text(kCaption), tvGameText(180));
  EXPECT_EQ(rig_.Word(kLeagueStandingsList, kRows), 0);

  Answer(30, 16);
  EXPECT_EQ(rig_.Word(kLeagueStandingsList, kRows), 30);
  EXPECT_EQ(rig_.Text(kCaption), "");
  EXPECT_EQ(tvClientData.leagueRankPrevious, 16);
  // By hand, margin 32: y0 = 32 + 80 + 160 x 1 = 272; y1 = 272 + 80 + 640 + 80 = 1072;
  // y2 = 1072 + 80 + 160 x 20 + 80 = 4432.
  const struct {
    int32_t banner;
    float y;
  } banners[] = {{19234, 272}, {19238, 1072}, {19242, 4432}};
  for (const auto& b : banners) {
    EXPECT_FLOAT_EQ(PosY(b.banner), b.y) << b.banner;
    EXPECT_TRUE(Visible(b.banner)) << b.banner;
  }
  const struct {
    int32_t zone;
    float top, height;
  } zones[] = {{19229, 336, 320}, {19230, 1136, 800}, {19231, 1136, 3232}, {19232, 4368, 960}};
  for (const auto& z : zones) {
    EXPECT_FLOAT_EQ(tvPlace_Y(z.zone), z.top) << z.zone;
    EXPECT_FLOAT_EQ(tvPlace_Height(z.zone), z.height) << z.zone;
    EXPECT_TRUE(Visible(z.zone)) << z.zone;
  }
  EXPECT_TRUE(Visible(19228));
  EXPECT_TRUE(Visible(19233));
  // Own row 15 under the gaps of boundaries 1 and 5: 1040/2 - 80 - (320 + 32 + 2400).
  EXPECT_FLOAT_EQ(Pan(kStandingsScroll).contentH, 64.0f + 4800.0f + 480.0f);
  EXPECT_FLOAT_EQ(Pan(kStandingsScroll).applied[1], -2312.0f);
  // From there the first row in view is 12 (2280 less both gaps, over 160): items 12-17.
  EXPECT_EQ(rig_.Word(kLeagueStandingsList, kFirstVisible), 12);
  const int32_t own = RowOf(15);
  ASSERT_NE(own, 0);
  EXPECT_FLOAT_EQ(PosY(own + lo::kBody), 32.0f + 2400.0f + 80.0f + 320.0f);
  EXPECT_EQ(rig_.Text(own + lo::kRank), "16");
  EXPECT_EQ(rig_.Text(own + lo::kName), "Player 16");
  EXPECT_EQ(tvObj_GetImageColour(own + lo::kBackground, 0), blockfix::PrototypeColour(138, 0));
  EXPECT_EQ(tvObj_GetImageColour(RowOf(14) + lo::kBackground, 0), blockfix::PrototypeColour(132, 0));
  // A row past the relegation boundary sits below all three gaps.
  Pan(kStandingsScroll) = SetScrollPosition(Pan(kStandingsScroll), 0, -4304.0f, 0);
  rig_.Frames(2);
  const int32_t last = RowOf(29);
  ASSERT_NE(last, 0);
  EXPECT_FLOAT_EQ(PosY(last + lo::kBody), 32.0f + 160.0f * 29 + 80.0f + 480.0f);
}

// A zone of no rows has no banner and no background; a division with all coefficients 0
// no extra height. With no stay rows the relegation banner sits in its own gap, below the
// promotion banner's.
TEST_F(LeagueScreens, EmptyZonesHaveNoBannerAndNoHeight) {
  const struct {
    float x2, promotion, relegation;
    int32_t rows;
    bool banners[3];
    float y[3];
    float content;
  } cases[] = {
      {0, 0, 0, 10, {false, false, false}, {32, 32, 32 + 1600 + 80}, 1664},
      {0, 50, 50, 4, {false, true, true}, {32, 32 + 320 + 80, 32 + 320 + 80 + 80 + 80}, 64 + 640 + 320},
  };
  for (const auto& c : cases) {
    SetDivisions({{kDivision, 3, c.x2, c.promotion, c.relegation}});
    rig_.SetWord(kHost, kRequested, 1118);
    for (int32_t i = 0; i < 120 && rig_.Active(kLeagueStandings); ++i) rig_.Frame();
    PollerState<LeaderboardPollState>(kPollLeaderboardId)->refreshCountdown[0] = 0;
    Open();
    Answer(c.rows, 1);
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t banner = 19234 + 4 * k;
      EXPECT_EQ(Visible(banner), c.banners[k]) << banner;
      if (c.banners[k]) EXPECT_FLOAT_EQ(PosY(banner), c.y[k]) << banner;
    }
    EXPECT_FALSE(Visible(19229));
    EXPECT_EQ(Visible(19231), c.x2 == 0 && c.promotion == 0);
    EXPECT_FLOAT_EQ(Pan(kStandingsScroll).contentH, std::max(1040.0f, c.content));
  }
}

// A row whose place wins a chest shows it and its prize button, which opens the chest's
// contents; a row tap opens the player's profile with opener code 54.
TEST_F(LeagueScreens, PrizeButtonOpensTheChestAndARowItsPlayer) {
  // Item 12 of 30 is percentile 3 + int(10 x 97 / 27) = 38; item 13 is 42.
  SetPrizes({{38, 3, 1}, {42, 0, 1}});
  Open();
  Answer(30, 16);
  const int32_t winner = RowOf(12), other = RowOf(13);
  ASSERT_NE(winner, 0);
  ASSERT_NE(other, 0);
  EXPECT_EQ(rig_.Word(winner, kRowChest), 3);
  EXPECT_TRUE(Visible(winner + lo::kPrizeButton));
  EXPECT_EQ(rig_.Word(other, kRowChest), 0);
  EXPECT_FALSE(Visible(other + lo::kPrizeButton));
  Click(winner + lo::kPrizeButton);
  for (int32_t i = 0; i < 10 && !rig_.Active(1854); ++i) rig_.Frame();
  EXPECT_TRUE(rig_.Active(1854));
  EXPECT_EQ(rig_.Word(1854, 10), 3);

  // The call is read from the open batch: the rig's pump may have sent the earlier ones.
  Click(other + lo::kRowButton);
  const std::string batch = tvBackend.server.OpenBatch;
  EXPECT_NE(batch.find("\"Service\":\"User/GetProfile\",\"Data\":{\"Id\":\"p14\"}"), std::string::npos) << batch;
  EXPECT_EQ(rig_.Word(2054, 14), 54);
}

// Without a league record: no request, no rows, text 181, the unranked icon; the ladder
// shows every division without the user's marker.
TEST_F(LeagueScreens, NoLeagueRecordShowsTheNoLeagueState) {
  tvUser.currentLeague = -1;
  tvClientData.leagueRankPrevious = 9;
  Open();
  rig_.Frames(2);
  EXPECT_TRUE(rig_.CallsOf("User/GetLeaderboard").empty());
  EXPECT_EQ(rig_.Word(kLeagueStandingsList, kRows), 0);
  EXPECT_EQ(rig_.Text(kCaption), tvGameText(181));
  EXPECT_EQ(rig_.Text(19650), "");
  EXPECT_EQ(tvObj_GetImage(lo::kDivisionIcon), tvTex_FindByName("tex/cache/icons/division/unranked.png"));
  for (int32_t k = 0; k < lo::kRows; ++k) EXPECT_FALSE(Visible(Row(k))) << k;
  for (int32_t object : {19228, 19233, 19234, 19238, 19242, 19229, 19230, 19231, 19232})
    EXPECT_FALSE(Visible(object)) << object;
  EXPECT_EQ(tvClientData.leagueRankPrevious, 9);
  EXPECT_FLOAT_EQ(Pan(kStandingsScroll).applied[1], 0.0f);

  Click(kLadderButton);
  rig_.Frames(2);
  ASSERT_TRUE(rig_.Active(kDivisionView));
  EXPECT_EQ(rig_.Word(kDivisionLadderList, kRows), 4);
  EXPECT_FALSE(Visible(kMarker));
  EXPECT_NE(RungOf(0), 0);
}

// The ladder, highest division first: the bonus "+25%" for 1.25 and the reward text alone
// for 1.0, no connector above the first row, the marker and scroll at the user's division.
TEST_F(LeagueScreens, LadderShowsBonusesAndTheUsersDivision) {
  Open();
  Click(kLadderButton);
  rig_.Frames(2);
  ASSERT_TRUE(rig_.Active(kDivisionView));
  EXPECT_FALSE(rig_.Active(kLeagueStandings));
  // Divisions by order 1, 2, 5, 4: the ladder shows 4, 5, 2, 1; the user's 5 is item 1.
  const int32_t top = RungOf(0), second = RungOf(1);
  ASSERT_NE(top, 0);
  ASSERT_NE(second, 0);
  EXPECT_EQ(rig_.Text(top + lo::kLadderName), tvGameText(1004));
  EXPECT_EQ(rig_.Text(top + lo::kLadderBonusPercent), "+25%");
  EXPECT_EQ(rig_.Text(top + lo::kLadderBonusText), tvGameText(3));
  EXPECT_TRUE(Visible(top + lo::kLadderBonusText));
  EXPECT_TRUE(Visible(top + lo::kLadderBonusPlate));
  EXPECT_FALSE(Visible(top + lo::kLadderRewardAlone));
  EXPECT_FALSE(Visible(top + lo::kLadderConnector));
  EXPECT_EQ(rig_.Text(second + lo::kLadderName), tvGameText(1000 + kDivision));
  EXPECT_EQ(rig_.Text(second + lo::kLadderRewardAlone), tvGameText(2));
  EXPECT_TRUE(Visible(second + lo::kLadderRewardAlone));
  EXPECT_FALSE(Visible(second + lo::kLadderBonusText));
  EXPECT_FALSE(Visible(second + lo::kLadderBonusPlate));
  EXPECT_TRUE(Visible(second + lo::kLadderConnector));
  EXPECT_FLOAT_EQ(PosY(second + lo::kLadderBody), 16.0f + 416.0f + 208.0f);
  EXPECT_TRUE(Visible(kMarker));
  EXPECT_FLOAT_EQ(PosY(kMarker), 16.0f + 416.0f + 208.0f - 144.0f);
  // Centred when the content allows: 4 rows of 416 in a view of 900.
  const float content = 32.0f + 4 * 416.0f;
  EXPECT_FLOAT_EQ(Pan(kLadderScroll).applied[1], std::clamp(450.0f - 208.0f - 432.0f, 900.0f - content, 0.0f));

  Click(kBackButton);
  rig_.Frames(2);
  EXPECT_TRUE(rig_.Active(kLeagueStandings));
  EXPECT_FALSE(rig_.Active(kDivisionView));
}

}  // namespace
