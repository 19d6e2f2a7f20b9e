// The clan season's end: the gains, zones, own rows and continue route worked by hand, and
// the results screen and medal award in the menu rig (league and snapshots read as their
// replies and files are, the continue buttons pressed).
#include "screens/clan/season.h"

#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanmodel.h"
#include "screenrig/homefixture.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/entrance.h"
#include "testkit/callanswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace clseason;
namespace cs = clanscreens;
using screenrig::Rig;

// ---- The decisions ----

struct Member {
  const char* id;
  int32_t points;
};
std::vector<ClanMemberEntry> Entries(const std::vector<Member>& members) {
  std::vector<ClanMemberEntry> out(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    tvStr_Assign(&out[i].userId, members[i].id);
    out[i].points = members[i].points;
  }
  return out;
}
std::vector<ClanExMemberEntry> Former(const std::vector<Member>& members) {
  std::vector<ClanExMemberEntry> out(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    tvStr_Assign(&out[i].userId, members[i].id);
    out[i].points = members[i].points;
  }
  return out;
}
void Free(std::vector<ClanMemberEntry>& v) {
  for (ClanMemberEntry& e : v) tvStr_Free(&e.userId);
}
void Free(std::vector<ClanExMemberEntry>& v) {
  for (ClanExMemberEntry& e : v) tvStr_Free(&e.userId);
}

// Unchanged and new-without-points members get no cell; a new member with points and a
// gainer do; former members in the snapshot come first (smaller gain first), members after
// them by larger gain, ties in list order; a former member not in the snapshot is left out.
TEST(ClanSeasonGains, CellsAndTheirOrder) {
  auto members = Entries({{"user-aaaaa", 100}, {"user-bbbbb", 50}, {"user-ccccc", 0}, {"user-ddddd", 30},
                          {"user-eeeee", 80}, {"user-fffff", 60}});
  auto snapshot = Entries({{"user-aaaaa", 100}, {"user-bbbbb", 20}, {"user-eeeee", 50}, {"user-ggggg", 70},
                           {"user-hhhhh", 10}, {"user-iiiii", 5}});
  auto former = Former({{"user-ggggg", 40}, {"user-hhhhh", 25}, {"user-zzzzz", 99}, {"user-iiiii", 5}});
  const auto gains = BuildMemberGains({members, snapshot, {}, former});
  struct Want {
    int32_t member, former, gain;
  };
  // b +30, e +30 (tie: list order), d new +30 ... f new +60 first among members.
  const std::vector<Want> want = {{-1, 0, -30}, {-1, 3, 0}, {-1, 1, 15}, {5, -1, 60},
                                  {1, -1, 30},  {3, -1, 30}, {4, -1, 30}};
  ASSERT_EQ(gains.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(gains[i].member, want[i].member) << i;
    EXPECT_EQ(gains[i].former, want[i].former) << i;
    EXPECT_EQ(gains[i].gain, want[i].gain) << i;
  }
  // With no members nothing shows, former members included.
  EXPECT_TRUE(BuildMemberGains({{}, snapshot, {}, former}).empty());
  // The previous season's snapshot members stand in for the members when there are some.
  auto requested = Entries({{"user-aaaaa", 130}});
  const auto fromRequested = BuildMemberGains({members, snapshot, requested, {}});
  ASSERT_EQ(fromRequested.size(), 1u);
  EXPECT_EQ(fromRequested[0].gain, 30);
  for (auto* v : {&members, &snapshot, &requested}) Free(*v);
  Free(former);
}

// Seven cells make two rows; the seventh scales in first, 0.1 s before the sixth; the
// count-up starts at 2 s and lasts at least 0.5 s; with no cell it starts at 0.5 s, lasting 0.
TEST(ClanSeasonGains, GridAndTiming) {
  EXPECT_EQ(GainRows(7), 2);
  EXPECT_EQ(GainRows(5), 1);
  EXPECT_EQ(GainRows(0), 0);
  EXPECT_FLOAT_EQ(GainCellStart(6, 7), 0.5f);
  EXPECT_FLOAT_EQ(GainCellStart(5, 7), 0.6f);
  EXPECT_FLOAT_EQ(GainCellStart(0, 7), 1.1f);
  const GainsTiming seven = GainsTimingFor(7), twenty = GainsTimingFor(20), none = GainsTimingFor(0);
  EXPECT_FLOAT_EQ(seven.countUpStart, 2.0f);
  EXPECT_FLOAT_EQ(seven.countUpDuration, 0.5f);  // max(0.5, 0.6 - 0.25)
  EXPECT_FLOAT_EQ(seven.end, 1.0f);              // max(0.5 + 0.5, 0.25 + 0.6)
  EXPECT_FLOAT_EQ(twenty.countUpDuration, 1.65f);
  EXPECT_FLOAT_EQ(twenty.end, 2.15f);
  EXPECT_FLOAT_EQ(none.countUpStart, 0.5f);
  EXPECT_FLOAT_EQ(none.countUpDuration, 0.0f);
}

// Zone sizes clamp to what is left of the count, in table order; "r" 0 has no header.
TEST(ClanSeasonTable, ZonesClampAndPlaceTheRows) {
  struct Case {
    const char* name;
    int32_t count, c, x3, x2, x1, r;
    std::vector<int32_t> size;  // c, x3, x2, x1, middle, r
  };
  const Case cases[] = {
      {"plain", 10, 0, 0, 1, 2, 3, {0, 0, 1, 2, 4, 3}},
      {"no relegation", 10, 0, 0, 0, 2, 0, {0, 0, 0, 2, 8, 0}},
      {"negative", 5, -3, 0, 0, -1, 2, {0, 0, 0, 0, 3, 2}},
      {"over the count", 4, 3, 3, 0, 0, 9, {3, 1, 0, 0, 0, 0}},
      {"empty list", 0, 1, 1, 1, 1, 1, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Zones z = ClampZones(c.count, c.c, c.x3, c.x2, c.x1, c.r);
    for (int32_t k = 0; k < kZones; ++k) EXPECT_EQ(z.size[k], c.size[static_cast<size_t>(k)]) << c.name << " zone " << k;
  }
  const Zones z = ClampZones(10, 0, 0, 0, 2, 3);
  EXPECT_TRUE(HasHeader(z, kZoneX1));
  EXPECT_FALSE(HasHeader(z, kZoneMiddle));
  EXPECT_FALSE(HasHeader(ClampZones(10, 0, 0, 0, 2, 0), kZoneR));
  // 32 + 142 p + 71, and 100 for each header at or above: x1's at 0, r's from position 7.
  EXPECT_FLOAT_EQ(RowTop(z, 0), 32 + 71 + 100);
  EXPECT_FLOAT_EQ(RowTop(z, 6), 32 + 142 * 6 + 71 + 100);
  EXPECT_FLOAT_EQ(RowTop(z, 7), 32 + 142 * 7 + 71 + 200);
  EXPECT_FLOAT_EQ(TableContent(z, 10, 500), 200 + 64 + 1420);
  EXPECT_FLOAT_EQ(TableContent(z, 1, 5000), 5000);
}

// The own clan's rows: not seen before, it stays where it is; seen, it slides from its
// old place (capped at the list) to its index now; not in the list, no row.
TEST(ClanSeasonTable, OwnRowsAndTheirChange) {
  struct Case {
    int32_t count, now, standing, before, after;
  };
  const Case cases[] = {{10, 4, -1, 4, 4}, {10, 0, 2, 2, 0}, {10, 6, 3, 3, 6}, {5, 1, 9, 4, 1}, {5, -1, 2, -1, -1},
                        {0, 0, 0, -1, -1}};
  for (const Case& c : cases) {
    const OwnRows o = OwnPositions(c.count, c.now, c.standing);
    EXPECT_EQ(o.before, c.before) << c.count << " " << c.now << " " << c.standing;
    EXPECT_EQ(o.now, c.after) << c.count << " " << c.now << " " << c.standing;
  }
  EXPECT_EQ(ChangeOf(3, 3).move, Move::kSame);
  EXPECT_EQ(ChangeOf(3, 1).move, Move::kUp);
  EXPECT_EQ(ChangeOf(3, 1).places, 2);
  EXPECT_EQ(ChangeOf(1, 4).move, Move::kDown);
  EXPECT_EQ(ChangeOf(1, 4).places, 3);
}

// The continue button: with no season ended (stored season below 1 or current) the
// entrance leads on to the members screen with a nudge or the league screen; with one
// ended, its medal leads to the award, no medal to the season result screen 1697.
TEST(ClanSeasonRoute, ContinueLeadsOnByTheSeasonAndItsMedal) {
  const ClanBadgeRow medals[] = {{301, 2, 1, 4}, {302, 2, 3, 6}};
  struct Case {
    const char* name;
    int32_t stored, current;
    bool nudge;
    int32_t screen, next, badge;
  };
  const Case cases[] = {
      {"first visit", 0, 5, false, 2097, 1686, -1},      {"same season", 5, 5, true, 2097, 1683, -1},
      {"ended with a medal", 4, 5, false, 1676, 0, 301}, {"ended without one", 5, 7, true, 2097, 1697, -1},
  };
  for (const Case& c : cases) {
    const ContinueRoute r = RouteContinue(c.stored, c.current, c.nudge, medals);
    EXPECT_EQ(r.screen, c.screen) << c.name;
    EXPECT_EQ(r.next, c.next) << c.name;
    EXPECT_EQ(r.medal ? r.medal->badgeId : -1, c.badge) << c.name;
  }
}

// ---- The screens in the rig ----

constexpr int32_t kHost = 1112, kHostRequested = 13;
constexpr const char* kUser = "user-own0001";
constexpr const char* kOwnClan = "clan-own0001";
constexpr int32_t kContinue = 26595, kContinueText = 26602, kOwnRow = 27090, kOwnRank = 27116, kOwnChange = 27127,
                  kOwnArrow = 27128, kOwnMarks = 27126, kTotal = 27125, kRelegationHeader = 26655,
                  kRelegationBracket = 26637, kX1Header = 26651, kAwardContinue = 27576;
constexpr int32_t kFirstCell = 27137, kCellStride = 9, kCells = 10;

struct Clan {
  const char* id;
  int32_t points;
};

// Game texts "t<id>", with the formats the screens fill.
struct Texts {
  LocalizedTextTable saved = tvLocalizedTexts;
  std::vector<std::string> own;
  std::vector<const char*> ptrs;
  Texts() {
    own.assign(3000, "");
    for (size_t i = 0; i < own.size(); ++i) own[i] = "t" + std::to_string(i);
    own[83] = "*";
    own[2376] = "to %s";
    own[2416] = "rank %i";
    own[2601] = "season %i";
    for (const std::string& t : own) ptrs.push_back(t.c_str());
    tvLocalizedTexts = {ptrs.data(), static_cast<int32_t>(ptrs.size())};
  }
  ~Texts() { tvLocalizedTexts = saved; }
};

class ClanSeasonScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    // The main state hangs the overlay beside the pop-up layer.
    tvState_AttachToParent(cs::kClanOverlay, 1031);
    const std::string main = datawriter::ClanMainFile();
    ASSERT_TRUE(tvDoc_LoadText(0, main.c_str()));
    LoadClanTables();
    tvDoc_Close(0);
    screenrig::ClanSeason_NameRowParts(&Rig::SetWord);
    tvUserClan.inClan = 1;
    tvStr_Assign(&tvUserClan.clanId, kOwnClan);
    tvStr_Assign(&tvUserClan.name, "Own \"Clan\"");
    tvUserClan.divisionId = 3;
  }
  void TearDown() override {
    tvClanTables_Reset();
    ClearClanModelLists();
    ResetClanSnapshotList();
    ForgetClanListLinks();
    ResetClanScreenWords();
    tvStr_Assign(&tvUserClan.clanId, "");
    tvUserClan.inClan = 0;
    tvUserClan.badgeCount = 0;
  }

  // The last look: the league standings of a season and the members' points.
  void LastSeen(int32_t season, const std::vector<Clan>& standings, const std::vector<Member>& members) {
    std::string league = std::string("{\"UserId\":\"") + kUser + "\",\"s\":" + std::to_string(season) +
                         ",\"dId\":3,\"ClanLeagueSnapshots\":[";
    for (size_t i = 0; i < standings.size(); ++i)
      league += (i ? "," : "") + std::string("{\"id\":\"") + standings[i].id + "\",\"p\":" +
                std::to_string(standings[i].points) + ",\"r\":" + std::to_string(i + 1) + "}";
    ASSERT_TRUE(tvDoc_LoadText(0, (league + "]}").c_str()));
    ApplyClanLeagueSnapshots(kUser);
    std::string snap = std::string("{\"UserId\":\"") + kUser + "\",\"ClanMemberSnapshots\":[";
    for (size_t i = 0; i < members.size(); ++i)
      snap += (i ? "," : "") + std::string("{\"id\":\"") + members[i].id + "\",\"p\":" + std::to_string(members[i].points) + "}";
    ASSERT_TRUE(tvDoc_LoadText(0, (snap + "]}").c_str()));
    ApplyClanMemberSnapshots(kUser);
  }
  // The members now, former members with their kept points.
  void Members(const std::vector<Member>& members, const std::vector<Member>& former) {
    std::string text = "{\"Members\":[";
    for (size_t i = 0; i < members.size(); ++i)
      text += (i ? "," : "") + std::string("{\"uId\":\"") + members[i].id + "\",\"n\":\"M" + std::to_string(i) +
              "\",\"r\":4,\"p\":" + std::to_string(members[i].points) + "}";
    text += "],\"ExMembers\":[";
    for (size_t i = 0; i < former.size(); ++i)
      text += (i ? "," : "") + std::string("{\"uId\":\"") + former[i].id + "\",\"n\":\"F" + std::to_string(i) +
              "\",\"p\":" + std::to_string(former[i].points) + "}";
    ASSERT_TRUE(tvDoc_LoadText(0, (text + "]}").c_str()));
    ApplyClanModelReply(ClanModelRequest{});
    tvDoc_Close(0);
  }
  // The current league, as its reply is read.
  void League(int32_t season, const std::vector<Clan>& clans, int32_t x1, int32_t r) {
    std::string reply = "{\"CurrentLeagueSnapshot\":{\"ClanLeague\":{\"id\":7,\"i\":1,\"s\":" + std::to_string(season) +
                        ",\"dId\":3},\"LeagueZone\":{\"c\":0,\"x3\":0,\"x2\":0,\"x1\":" + std::to_string(x1) +
                        ",\"r\":" + std::to_string(r) + "},\"Clans\":[";
    for (size_t i = 0; i < clans.size(); ++i)
      reply += (i ? "," : "") + std::string("{\"id\":\"") + clans[i].id + "\",\"n\":\"C" + std::to_string(i) +
               "\",\"p\":" + std::to_string(clans[i].points) + "}";
    reply += "]}}";
    const int32_t id = QueueServiceCall("Clan/GetLeagueSnapshot", "", 1);
    ASSERT_TRUE(AddClanListCall(id, kClanLeague));
    testkit::AnswerCall(id, 200, reply);
    PollClanListReplies();
    ASSERT_EQ(ClanLists()->rowCount, static_cast<int32_t>(clans.size()));
  }
  void Open() {
    rig_.SetWord(kHost, kHostRequested, cs::kSeasonResults);
    for (int32_t i = 0; i < 30 && !Rig::Active(cs::kSeasonResults); ++i) rig_.Frame();
    ASSERT_TRUE(Rig::Active(cs::kSeasonResults));
  }
  void Press(int32_t button) {
    Rig::SetWord(button, kBtnClicked, 1);
    rig_.Frame();
    Rig::SetWord(button, kBtnClicked, 0);
  }
  void RunSeconds(float seconds) { rig_.Frames(static_cast<int32_t>(seconds * 60.0f) + 1); }
  // The pool cell that shows a gain, 0 when none does.
  static int32_t CellShowing(int32_t item) {
    for (int32_t k = 0; k < kCells; ++k) {
      const int32_t cell = kFirstCell + k * kCellStride;
      if (Rig::Word(cell, 0) == item && Rig::Shown(cell)) return cell;
    }
    return 0;
  }

  Texts texts_;
  Rig rig_;
};

// A league without relegation: no relegation header or bracket; the promotion zone's header.
TEST_F(ClanSeasonScreen, ALeagueWithoutRelegationShowsNoHeaderOrBracket) {
  LastSeen(4, {{kOwnClan, 100}}, {});
  Members({{kUser, 10}}, {});
  League(5, {{"clan-aaaaa1", 900}, {kOwnClan, 800}, {"clan-bbbbb1", 700}}, 1, 0);
  Open();
  rig_.Frame();
  EXPECT_FALSE(Rig::Shown(kRelegationHeader));
  EXPECT_FALSE(Rig::Shown(kRelegationBracket));
  EXPECT_TRUE(Rig::Shown(kX1Header));
  EXPECT_EQ(Rig::Text(kX1Header + 3).rfind("to ", 0), 0u) << Rig::Text(kX1Header + 3);
  EXPECT_EQ(Rig::Word(cs::kClanLeagueTable, kTZones + kZoneR), 0);
  EXPECT_EQ(Rig::Word(cs::kClanLeagueTable, kTZones + kZoneMiddle), 2);
}

// The own clan was third when last seen and is first now: after the gains count up the
// floating row slides from the third row to the first, then the reveal shows "2" with the
// arrow and the rank 1 (the worse rank, 3, before it); the total counts up to the points now.
TEST_F(ClanSeasonScreen, TheOwnRowSlidesToItsNewRankAndRevealsTheMove) {
  LastSeen(4, {{"clan-aaaaa1", 900}, {"clan-bbbbb1", 800}, {kOwnClan, 700}}, {{kUser, 100}});
  Members({{kUser, 400}}, {});
  League(5, {{kOwnClan, 990}, {"clan-aaaaa1", 950}, {"clan-bbbbb1", 850}}, 0, 1);
  Open();
  EXPECT_EQ(Rig::Word(cs::kClanLeagueTable, kTOwnBefore), 2);
  EXPECT_EQ(Rig::Word(cs::kClanLeagueTable, kTOwnNow), 0);
  EXPECT_EQ(Rig::Text(kTotal), "700");
  EXPECT_EQ(Rig::Text(kOwnRank), "3");
  // One cell: the count-up runs 2.0-2.5 s, the slide 2.5-3.0 s, the reveal 3.0-3.75 s;
  // the panel has opened (its scale 1) by 1 s.
  RunSeconds(1.0f);
  const Zones z = ClampZones(3, 0, 0, 0, 0, 1);
  float x = 0, y = 0;
  Rig::Position(kOwnRow, &x, &y);
  EXPECT_FLOAT_EQ(y, RowTop(z, 2));
  RunSeconds(1.45f);
  EXPECT_FALSE(Rig::Shown(kOwnMarks));
  RunSeconds(0.6f);
  EXPECT_EQ(Rig::Text(kTotal), "990");
  Rig::Position(kOwnRow, &x, &y);
  EXPECT_FLOAT_EQ(y, RowTop(z, 0));
  EXPECT_TRUE(Rig::Shown(kOwnMarks));
  EXPECT_EQ(Rig::Text(kOwnChange), "2");
  EXPECT_TRUE(Rig::Shown(kOwnArrow));
  EXPECT_EQ(Rig::Text(kOwnRank), "1");
  RunSeconds(1.0f);
  EXPECT_EQ(Rig::Text(kContinueText), "t910");
}

// Unmoved: "-" without an arrow; moved down: the number of places with the arrow.
TEST_F(ClanSeasonScreen, TheRevealMarksNoMoveAndAMoveDown) {
  struct Case {
    const char* name;
    std::vector<Clan> standings;
    const char* change;
    bool arrow;
  };
  const Case cases[] = {
      {"same", {{"clan-aaaaa1", 900}, {kOwnClan, 800}}, "-", false},
      {"down", {{kOwnClan, 900}, {"clan-aaaaa1", 800}}, "1", true},
  };
  for (const Case& c : cases) {
    LastSeen(4, c.standings, {});
    Members({{kUser, 0}}, {});
    League(5, {{"clan-aaaaa1", 990}, {kOwnClan, 980}}, 0, 0);
    Open();
    RunSeconds(1.5f);  // no gains: the slide (none) at 0.5 s, the reveal to 1.25 s
    EXPECT_EQ(Rig::Text(kOwnChange), c.change) << c.name;
    EXPECT_EQ(Rig::Shown(kOwnArrow), c.arrow) << c.name;
    EXPECT_EQ(Rig::Text(kOwnRank), "2") << c.name;
    rig_.SetWord(kHost, kHostRequested, 1118);
    rig_.Frames(30);
  }
}

// Seven gains: a former member who lost points shows the red mark and flies nothing;
// gainers fly their points once; the seventh cell scales in first.
TEST_F(ClanSeasonScreen, GainsCellsRevealAndFly) {
  LastSeen(4, {{kOwnClan, 100}},
           {{kUser, 10}, {"user-m1aaaa", 10}, {"user-m2aaaa", 10}, {"user-m3aaaa", 10}, {"user-m4aaaa", 10},
            {"user-m5aaaa", 10}, {"user-gone01", 50}});
  Members({{kUser, 20}, {"user-m1aaaa", 30}, {"user-m2aaaa", 40}, {"user-m3aaaa", 50}, {"user-m4aaaa", 60},
           {"user-m5aaaa", 70}, {"user-m6aaaa", 0}},
          {{"user-gone01", 20}});
  League(5, {{kOwnClan, 500}}, 0, 0);
  Open();
  ASSERT_EQ(Rig::Word(cs::kMemberGains, kGCount), 7);
  RunSeconds(0.55f);  // the seventh cell (0.5 s) has started, the sixth (0.6 s) not yet
  const int32_t seventh = CellShowing(6), sixth = CellShowing(5);
  ASSERT_NE(seventh, 0);
  ASSERT_NE(sixth, 0);
  EXPECT_GT(Rig::Scale(seventh + 1), 0.0f);
  EXPECT_EQ(Rig::Scale(sixth + 1), 0.0f);
  RunSeconds(2.0f);
  const int32_t former = CellShowing(0);
  ASSERT_NE(former, 0);
  EXPECT_EQ(Rig::Word(cs::kMemberGains, kGCells + 0 * 6 + 4), -30);
  EXPECT_TRUE(Rig::Shown(former + 6)) << "the red mark";
  EXPECT_EQ(Rig::Word(cs::kMemberGains, kGCells + 0 * 6 + 5) & 1, 0) << "flies nothing";
  for (int32_t i = 1; i < 7; ++i) EXPECT_EQ(Rig::Word(cs::kMemberGains, kGCells + i * 6 + 5) & 1, 1) << i;
  EXPECT_EQ(Rig::Text(CellShowing(1) + 4), "60 *");
}

// Continue with no medal of the ended season: the entrance sequence with 1697 next.
TEST_F(ClanSeasonScreen, ContinueWithoutAMedalGoesThroughTheEntranceTo1697) {
  LastSeen(4, {{kOwnClan, 100}}, {});
  Members({{kUser, 10}}, {});
  League(5, {{kOwnClan, 500}}, 0, 0);
  Open();
  Press(kContinue);
  rig_.Frame();
  EXPECT_EQ(Rig::Word(cs::kEntranceCover, clentrance::kCoverTarget), cs::kSeasonResultScreen);
  EXPECT_TRUE(Rig::Active(cs::kEntranceCover));
}

// A medal of the ended season: the award opens with the reveal; continuing before the
// reveal ends closes through 1677 and still reaches the entrance sequence with 1697 next.
TEST_F(ClanSeasonScreen, AMedalLeadsToTheAwardAndAnEarlyContinueStillReachesTheEntrance) {
  LastSeen(4, {{kOwnClan, 100}}, {});
  Members({{kUser, 10}}, {});
  League(5, {{kOwnClan, 500}}, 0, 0);
  const ClanBadgeRow medal{301, 2, 1, 4};
  // The clan's medals as the profile reply keeps them.
  {
    const std::string profile = std::string("{\"Clan\":{\"id\":\"") + kOwnClan +
                                "\",\"n\":\"Own\"},\"Badges\":[{\"Id\":301,\"BadgeType\":2,\"Data\":{\"r\":1,\"cl\":{\"s\":4}}}]}";
    const int32_t id = RequestClanProfile(kOwnClan);
    ASSERT_GT(id, 0);
    testkit::AnswerCall(id, 200, profile);
    PollClanReplies();
  }
  ASSERT_EQ(tvUserClan.badgeCount, 1);
  ASSERT_EQ(UserClanBadges()[0].style, medal.style);
  Open();
  Press(kContinue);
  for (int32_t i = 0; i < 30 && !Rig::Active(cs::kMedalReveal); ++i) rig_.Frame();
  ASSERT_TRUE(Rig::Active(cs::kMedalReveal));
  EXPECT_TRUE(Rig::Active(cs::kMedalAward));
  EXPECT_EQ(Rig::Word(cs::kMedalAward, kABadge), 301);
  EXPECT_EQ(Rig::Word(cs::kMedalAward, kASeason), 4);
  EXPECT_EQ(Rig::Text(27542), "season 4");
  EXPECT_EQ(Rig::Text(27593), "rank 1");
  EXPECT_EQ(Rig::Word(1809, 74), static_cast<int32_t>(0xFF608080u)) << "the tint for the chest screen's glow";
  rig_.Frames(10);  // far from the reveal's 3 s
  Press(kAwardContinue);
  rig_.Frame();
  EXPECT_TRUE(Rig::Active(cs::kMedalClose));
  EXPECT_EQ(Rig::Word(cs::kEntranceCover, clentrance::kCoverTarget), cs::kSeasonResultScreen);
  EXPECT_TRUE(Rig::Active(cs::kEntranceCover));
}

}  // namespace
