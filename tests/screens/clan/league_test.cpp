// The clan league, divisions ladder, season result and champions league in the menu rig:
// moves since the stored standings, the request hold-offs, the season's announcement and
// fresh start, the ladder's row places and the division perks text.
#include "screens/clan/league.h"
#include "testkit/callanswer.h"
#include "testkit/sandbox.h"

#include "datawriter/datawriter.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "gui/file.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/style.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace clanleague;
namespace cs = clanscreens;
using screenrig::Rig;

constexpr int32_t kHost = 1112, kHostRequested = 13;
constexpr const char* kUser = "user-000001";
constexpr const char* kOwnClan = "clan-000001";

// Perks of the fixture's divisions 2-4: a gem bonus that rounds (12.5 %), trophies, bags;
// division 1 has none.
struct Perks {
  int64_t division;
  double gems;
  int64_t trophies, bags;
};
constexpr Perks kPerks[] = {{2, 0.05, 10, 1}, {3, 0.125, 0, 2}, {4, 0.2, 30, 3}};

std::string FileText(const char* name) {
  void* block = tvFile_LoadToBlock(name);
  if (!block) return "<none>";
  std::string text(static_cast<const char*>(block), 2);
  tvBlk_Free(block);
  return text;
}

std::string LeagueJson(const std::vector<std::pair<std::string, int32_t>>& clans, int32_t season) {
  std::string out = "{\"CurrentLeagueSnapshot\":{\"ClanLeague\":{\"id\":7,\"i\":1,\"s\":" + std::to_string(season) +
                    ",\"dId\":3},\"LeagueZone\":{\"c\":" + std::to_string(clans.size()) +
                    ",\"x1\":1,\"x2\":-3,\"x3\":0,\"r\":99},\"Clans\":[";
  for (size_t i = 0; i < clans.size(); ++i)
    out += (i ? "," : "") + std::string("{\"id\":\"") + clans[i].first + "\",\"n\":\"" + clans[i].first +
           "\",\"p\":" + std::to_string(clans[i].second) + "}";
  return out + "]}}";
}

std::string ChampionsJson(const std::vector<std::string>& ids) {
  std::string out = "{\"CurrentLeagueSnapshot\":{\"Clans\":[";
  for (size_t i = 0; i < ids.size(); ++i)
    out += (i ? "," : "") + std::string("{\"Id\":\"") + ids[i] + "\",\"n\":\"" + ids[i] + "\",\"p\":100}";
  return out + "]}}";
}

class ClanLeagueScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    std::vector<datawriter::Table> tables = datawriter::ClanTables();
    for (datawriter::Table& t : tables) {
      if (t.name != "ClanDivisions") continue;
      for (datawriter::Row& r : t.rows)
        for (const Perks& p : kPerks)
          if (r.id.text == std::to_string(p.division))
            r.columns.insert(r.columns.end(), {{"PerkGemBonus", datawriter::Float(p.gems)},
                                               {"PerkTrophies", datawriter::Int(p.trophies)},
                                               {"PerkGolfBags", datawriter::Int(p.bags)},
                                               {"X1PromotionCoefficient", datawriter::Float(0.2)},
                                               {"RelegationCoefficient", datawriter::Float(0.25)}});
    }
    const std::string main = datawriter::Write(tables);
    ASSERT_TRUE(tvDoc_LoadText(0, main.c_str()));
    LoadClanTables();
    tvDoc_Close(0);
    kept_ = tvLocalizedTexts;
    texts_.assign(3000, "");
    for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char*>>{
             {909, "Perks"}, {2655, "%i%% more gems"}, {2656, "%i trophies"}, {2657, "%i golf bags"},
             {2667, "%i clans"}, {2668, "%i leagues"}, {2751, "Relegated"}, {2752, "Promoted"}, {2753, "Stayed"},
             {180, "Loading"}, {181, "Standings"}, {2376, "Top %i"}, {2417, "Season %i"},
             {2258, "Ends in"}, {902, "Ended"}, {2470, "Top %i%% go up"}, {2472, "Bottom %i%% go down"}})
      texts_[static_cast<size_t>(id)] = text;
    tvLocalizedTexts = {texts_.data(), static_cast<int32_t>(texts_.size())};
    Startup_SetUserId(kUser);
    tvUserClan.inClan = 1;
    tvStr_Assign(&tvUserClan.clanId, kOwnClan);
    tvUserClan.divisionId = 3;
  }
  void TearDown() override {
    tvLocalizedTexts = kept_;
    tvClanTables_Reset();
    ResetClanScreenWords();
    ResetClanSnapshotList();
    tvStr_Assign(&tvUserClan.clanId, "");
    tvUserClan.inClan = 0;
    tvUserClan.divisionId = 0;
  }

  void Open(int32_t state) {
    rig_.SetWord(kHost, kHostRequested, state);
    for (int32_t i = 0; i < 30 && !rig_.Active(state); ++i) rig_.Frame();
    ASSERT_TRUE(rig_.Active(state));
  }
  void Leave(int32_t state) {
    rig_.SetWord(kHost, kHostRequested, 1118);
    for (int32_t i = 0; i < 30 && rig_.Active(state); ++i) rig_.Frame();
    ASSERT_FALSE(rig_.Active(state));
  }
  // The stored standings as the league reply writes them: (clan, rank).
  void Store(const std::vector<std::pair<std::string, int32_t>>& ranks, int32_t division, int32_t season) {
    std::string text = "{\"ClanLeagueSnapshots\":[";
    for (size_t i = 0; i < ranks.size(); ++i)
      text += (i ? "," : "") + std::string("{\"id\":\"") + ranks[i].first + "\",\"p\":1,\"r\":" +
              std::to_string(ranks[i].second) + "}";
    text += "],\"UserId\":\"" + std::string(kUser) + "\",\"dId\":" + std::to_string(division) +
            ",\"s\":" + std::to_string(season) + "}";
    tvFile_Save("clanLeagueSnapshots.txt", text.c_str(), static_cast<int32_t>(text.size() + 1));
    ForgetClanSnapshotReads();
    ReadClanLeagueSnapshots();
    ASSERT_EQ(tvClanSnapshots.count, static_cast<int32_t>(ranks.size()));
  }
  // The outstanding list call of a kind answered and read.
  void Answer(int32_t kind, const std::string& reply) {
    ClanListState* st = ClanLists();
    ASSERT_NE(st, nullptr);
    int32_t id = 0;
    for (int32_t i = 0; i < st->pendingCount; ++i)
      if (st->kinds[i] == kind) id = st->ids[i];
    ASSERT_GT(id, 0) << "no call of kind " << kind;
    testkit::AnswerCall(id, 200, reply);
    PollClanListReplies();
    rig_.Frame();
  }
  // The button's clicked word for one frame, as the button runtime leaves it.
  void Press(int32_t button) {
    rig_.SetWord(button, kBtnClicked, 1);
    rig_.Frame();
    rig_.SetWord(button, kBtnClicked, 0);
  }
  std::string Part(int32_t rowBase, int32_t stride, int32_t row, int32_t part) {
    return Rig::Text(rowBase + row * stride + 2 + part);
  }

  testkit::SandboxFolders folders_;
  Rig rig_;
  LocalizedTextTable kept_{};
  std::vector<const char*> texts_;
};

// A clan without a stored entry shows "-", the others the places they gained or lost;
// the zone sizes stay within the league.
TEST_F(ClanLeagueScreens, LeagueRowsShowTheMoveSinceTheStoredStandings) {
  Store({{"clan-000002", 1}, {kOwnClan, 3}, {"clan-000004", 2}}, 3, 5);
  Open(cs::kLeagueScreen);
  Answer(kClanLeague, LeagueJson({{kOwnClan, 900}, {"clan-000002", 800}, {"clan-000004", 700}, {"clan-000005", 10}}, 5));
  const struct {
    int32_t row;
    const char* name;
    const char* move;
  } cases[] = {{0, kOwnClan, "2"}, {1, "clan-000002", "-1"}, {2, "clan-000004", "-1"}, {3, "clan-000005", "-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Part(24800, 13, c.row, kPartName), c.name);
    EXPECT_EQ(Part(24800, 13, c.row, kPartMove), c.move);
    EXPECT_EQ(Part(24800, 13, c.row, kPartRank), std::to_string(c.row + 1));
  }
  // The zones as the reply gives them, clamped to the league's four clans.
  const char* zones[] = {"Top 1", "Top 0", "Top 0", "Top 4"};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Rig::Text(24779 + 4 * i), zones[i]) << i;
  // A snapshot link past the stored list reads as none.
  EXPECT_EQ(LeagueMoveText(tvClanSnapshots.count, 0), "-");
  EXPECT_EQ(LeagueMoveText(-1, 0), "-");
}

// Unchanged: "=" in grey without an arrow; up: green with the arrow; down: red, arrow turned.
TEST_F(ClanLeagueScreens, ChampionsRowsColourTheirMove) {
  Store({{"clan-000002", 1}, {kOwnClan, 3}, {"clan-000004", 2}}, 17, 5);
  Open(cs::kChampionsScreen);
  EXPECT_EQ(Rig::Text(25856), "Loading");
  Answer(kClanChampions, ChampionsJson({kOwnClan, "clan-000002", "clan-000004", "clan-000009"}));
  EXPECT_EQ(Rig::Text(25856), "Standings");
  constexpr uint32_t kGrey = 0xFF404060u, kGreenText = 0xFF008000u, kRedText = 0xFF800000u;
  const struct {
    int32_t row;
    const char* move;
    bool arrow, turned;
    uint32_t textColour;
  } cases[] = {{0, "2", true, false, kGreenText},
               {1, "1", true, true, kRedText},
               {2, "1", true, true, kRedText},
               {3, "=", false, false, kGrey}};  // not stored: unchanged
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const int32_t base = 25870 + c.row * 13 + 2;
    EXPECT_EQ(Rig::Text(base + kPartMove), c.move);
    EXPECT_EQ(tvObj_Field<uint32_t>(tvGui_Object(base + kPartMove), objfield::kTextColour), c.textColour);
    EXPECT_EQ(Rig::Shown(base + kPartArrow), c.arrow);
    if (c.arrow)
      EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(base + kPartArrow), objfield::kXformRotation + 8),
                      c.turned ? 180.0f : 0.0f);
  }
  EXPECT_EQ(ChampionsMoveOf(4, 5).text, "=");
  EXPECT_EQ(ChampionsMoveOf(4, 5).colour, kGrey);
  EXPECT_EQ(ChampionsMoveOf(0, 3).colour, 0xFF00C000u);
  EXPECT_EQ(ChampionsMoveOf(2, 1).colour, 0xFFC00000u);
}

// Entering twice within the 10 s hold-off sends one request of each list; past it, again.
TEST_F(ClanLeagueScreens, EntriesWithinTheHoldOffSendOneRequest) {
  for (int32_t visit = 0; visit < 2; ++visit) {
    Open(cs::kChampionsScreen);
    Leave(cs::kChampionsScreen);
    Open(cs::kLeagueScreen);
    Leave(cs::kLeagueScreen);
  }
  EXPECT_EQ(rig_.CallsOf("Clan/GetChampionsLeague").size(), 1u);
  ASSERT_EQ(rig_.CallsOf("Clan/GetLeagueSnapshot").size(), 1u);
  EXPECT_EQ(rig_.CallsOf("Clan/GetLeagueSnapshot")[0].data, "\"Season\":\"0\"");
  EXPECT_EQ(rig_.Events(300).size(), 2u);
  for (int32_t i = 0; i < 11 * 60; ++i) PollClanListReplies();  // the area root's polls run the hold-offs down
  Open(cs::kChampionsScreen);
  EXPECT_EQ(rig_.CallsOf("Clan/GetChampionsLeague").size(), 2u);
}

// The announcement by the two divisions' order; the files start afresh; the exit asks for
// the new division's counts and forgets the last look.
TEST_F(ClanLeagueScreens, SeasonResultAnnouncesTheMoveAndStartsTheSeasonAfresh) {
  const struct {
    int32_t stored, storedSeason, current;
    const char* text;
  } cases[] = {{2, 4, 3, "Promoted"}, {3, 4, 3, "Stayed"}, {4, 4, 3, "Relegated"},
               {4, 5, 3, "Promoted"}};  // the file of this season: no division before
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Store({{kOwnClan, 2}}, c.stored, c.storedSeason);
    ClanLists()->season = 5;
    tvUserClan.divisionId = c.current;
    Open(cs::kSeasonResultScreen);
    EXPECT_EQ(Rig::Text(26571), c.text);
    EXPECT_EQ(FileText("clanLeagueSnapshots.txt"), "{}");
    EXPECT_EQ(FileText("clanMemberSnapshots.txt"), "{}");
    rig_.Frames(120);
    for (int32_t object : {26571, 26584, 26581}) EXPECT_TRUE(Rig::Shown(object)) << object;
    rig_.ClearCalls();
    Leave(cs::kSeasonResultScreen);
    const auto calls = rig_.CallsOf("Clan/GetClanDivisionClanCountsAndLeagueCounts");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, "\"DivisionId\":3");
    EXPECT_EQ(ClanLists()->divisionClanCount, -1);
    EXPECT_EQ(ClanLists()->ownSnapshotRow, -1);
  }
  EXPECT_EQ(SeasonResultTextId(2, 3), 2752);
  EXPECT_EQ(SeasonResultTextId(99, 99), 2753);  // both unknown: level
}

// Rows 0-2 at their own places, then one pitch per row; the ladder lays its rows there.
TEST_F(ClanLeagueScreens, DivisionRowsSitAtTheirOffsets) {
  const float pitch = kDivisionRowHeight + kDivisionRowGap;
  const float expected[] = {0.0f, -469.957f, -813.762f, -813.762f - pitch};
  for (int32_t row = 0; row < 4; ++row) EXPECT_FLOAT_EQ(GetClanDivisionRowOffset(row).y, expected[row]) << row;
  EXPECT_FLOAT_EQ(GetClanDivisionRowOffset(5, 100.0f, 20.0f).y, -813.762f - 360.0f);
  Open(cs::kDivisionsScreen);
  for (int32_t row = 0; row < 4; ++row) {
    float x = 0, y = 0;
    Rig::Position(25701 + row * 14, &x, &y);
    EXPECT_NEAR(y, expected[row], 0.01f) << row;
  }
  // Division 3's row: no trophies, 13 % gems (12.5 rounded), two bags.
  const int32_t parts = 25700 + 2 * 14 + 2;
  EXPECT_EQ(Rig::Text(parts + kPartTrophies), "-");
  EXPECT_EQ(Rig::Text(parts + kPartGems), "+13%");
  EXPECT_EQ(Rig::Text(parts + kPartBags), "2");
  EXPECT_TRUE(Rig::Shown(parts + kPartClanBadge));
  EXPECT_FALSE(Rig::Shown(25700 + 2 + kPartClanBadge));
}

// The heading, then each perk the division has on its own line; "-" for none; the counts
// once known.
TEST_F(ClanLeagueScreens, PerksTextListsTheDivisionsPerks) {
  const struct {
    int32_t division;
    const char* text;
  } cases[] = {{1, "Perks\n  -"},
               {2, "Perks\n  5% more gems\n  10 trophies"},
               {3, "Perks\n  13% more gems\n  2 golf bags"},
               {4, "Perks\n  20% more gems\n  30 trophies\n  3 golf bags"},
               {99, "Perks\n  -"}};
  for (const auto& c : cases) EXPECT_EQ(BuildClanDivisionPerksText(c.division), c.text) << c.division;
  ClanLists()->divisionClanCount = 40;
  ClanLists()->leagueCount = 2;
  EXPECT_EQ(BuildClanDivisionPerksText(1), "Perks\n  -\n\n40 clans\n2 leagues");
}

}  // namespace

namespace {
// A press of a standing asks for that clan's profile (its id escaped) and opens it; the
// navigation buttons lead to the ladder and the champions league.
TEST_F(ClanLeagueScreens, PressesOpenTheClanProfileAndTheOtherScreens) {
  Open(cs::kLeagueScreen);
  Answer(kClanLeague, LeagueJson({{kOwnClan, 900}, {"clan-\"2\"", 800}}, 5));
  rig_.ClearCalls();
  Press(24800 + 13 + 2 + kPartButton);
  const auto calls = rig_.CallsOf("Clan/GetProfile");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "\"ClanId\":\"clan-\\\"2\\\"\"");
  for (int32_t i = 0; i < 10 && !rig_.Active(cs::kClanProfile); ++i) rig_.Frame();
  EXPECT_TRUE(rig_.Active(cs::kClanProfile));
  Press(25270);
  EXPECT_EQ(rig_.Word(kHost, kHostRequested), cs::kDivisionsScreen);
  Open(cs::kLeagueScreen);
  Press(25272);
  EXPECT_EQ(rig_.Word(kHost, kHostRequested), cs::kChampionsScreen);
}
}  // namespace
