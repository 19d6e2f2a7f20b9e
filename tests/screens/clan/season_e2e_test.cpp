// End to end: a clan member, started cold against the local backend peer, last looked at
// the clan league three seasons ago (the fixture clan sixth then, third now, with the
// peer's medal of that season): the entrance finds the members' points new and routes to
// the season results, where the gains count up, the own row slides from the sixth row to
// the third and reveals "3"; the continue button leads to the medal award, whose continue
// closes it and runs the entrance sequence on to the season result screen.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_clans.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/numberformat.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "engine/maths.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/entrance.h"
#include "screens/clan/season.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

namespace cs = clanscreens;
using namespace clseason;
constexpr int kBudgetMs = 60'000;
constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114, kOverlayRoot = 37462, kMenusRoot = 7366;
constexpr int32_t kContinue = 26595, kAwardContinue = 27576, kTotal = 27125, kOwnChange = 27127;
constexpr int32_t kStoredSeason = 3, kStoredRank = 5;

int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
  return b ? b[word] : 0;
}
float Float(int32_t id, int32_t word) { return std::bit_cast<float>(Word(id, word)); }
// The height scale a touch area is drawn at (0 until it scales in).
float DrawnScale(int32_t area) {
  Mat44 frame{};
  tvObj_GetFrameMatrix(&frame, area);
  return std::fabs(frame.m[5]);
}

TEST(ClanSeasonEndToEnd, ASeasonOverRoutesToTheResultsThenTheMedalAndOnToTheEntrance) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  std::string user = rig.peer.UserJson();
  const backendpeer::ClanFacts clan = backendpeer::FixtureClan();
  const std::string data = "\"UserData\":{";
  const size_t at = user.find(data);
  ASSERT_NE(at, std::string::npos) << user;
  user.insert(at + data.size(), "\"Clan\":{\"id\":\"" + clan.id + "\",\"n\":\"Fixture\",\"r\":4,\"jt\":1,\"p\":1500},");
  rig.peer.SetUserJson(user);
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                           kBudgetMs));
  ASSERT_EQ(rig.AlertMessage(), "");
  ASSERT_EQ(tvUserClan.inClan, 1);
  tvObj_Reparent(kOverlayRoot, kMenusRoot, 0, 0);
  tvState_AttachToParent(kAreaPanel, kMenuRoot);

  // The standings of the last look: season 3, the fixture clan sixth of eight.
  std::vector<std::string> ids;
  for (int i = 0; i < 8; ++i) ids.push_back("league-clan-" + std::to_string(i));
  ids[kStoredRank] = clan.id;
  ids[2] = "league-clan-5";
  std::vector<ClanStanding> standings;
  for (int i = 0; i < 8; ++i) standings.push_back({ids[static_cast<size_t>(i)].c_str(), 100 * (8 - i), i + 1});
  ASSERT_TRUE(SaveClanLeagueSnapshot(Startup_UserId(), standings, clan.divisionId, kStoredSeason));
  ForgetClanSnapshotReads();

  RequestClanSnapshots();
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kSeasonResults) || !rig.AlertMessage().empty(); },
                           kBudgetMs))
      << "no season results; frames " << rig.Frames();
  ASSERT_EQ(rig.AlertMessage(), "");
  EXPECT_EQ(Word(cs::kClanEntrance, clentrance::kSeasonOver), 1);
  EXPECT_EQ(tvClanSnapshots.season, kStoredSeason);

  // The gains grid holds every member with points; the own row slides from 6th to 3rd.
  EXPECT_GT(Word(cs::kMemberGains, kGCount), 0);
  EXPECT_EQ(Word(cs::kClanLeagueTable, kTOwnBefore), kStoredRank);
  EXPECT_EQ(Word(cs::kClanLeagueTable, kTOwnNow), 2);
  ASSERT_TRUE(rig.RunUntil([] { return Word(cs::kClanLeagueTable, kTRevealed) != 0; }, kBudgetMs));
  EXPECT_EQ(coldstart::ObjectText(kOwnChange), "3");
  ASSERT_TRUE(rig.RunUntil(
      [] { return Float(cs::kClanLeagueTable, kTTimer) >= Float(cs::kClanLeagueTable, kTTimerEnd); }, kBudgetMs));
  EXPECT_EQ(coldstart::ObjectText(kTotal), FormatNumberWithSeparators(Word(cs::kMemberGains, kGPointsNow)));
  Vec3 row{}, body{};
  tvObj_GetWorldPos(&row, 27090);
  tvObj_GetWorldPos(&body, 26593);
  // The body is open (scale 1) under the definition's fitting node: read in the body's units.
  Mat44 frame{};
  tvObj_GetWorldMatrix(&frame, 26593);
  const float unit = std::hypot(frame.m[4], frame.m[5], frame.m[6]);
  ASSERT_GT(unit, 0.0f);
  const float y = (row.y - body.y) / unit;
  const Zones z = ClampZones(Word(cs::kClanLeagueTable, kTCount), Word(cs::kClanLeagueTable, kTZones + kZoneC),
                             Word(cs::kClanLeagueTable, kTZones + kZoneX3), Word(cs::kClanLeagueTable, kTZones + kZoneX2),
                             Word(cs::kClanLeagueTable, kTZones + kZoneX1), Word(cs::kClanLeagueTable, kTZones + kZoneR));
  EXPECT_FLOAT_EQ(y, RowTop(z, 2));
  // The recycled rows and cells name their parts: every shown row has a rank and a name.
  int32_t named = 0;
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t row0 = 26660 + k * 11;
    if (coldstart::ObjectText(row0 + 2).empty()) continue;
    EXPECT_FALSE(coldstart::ObjectText(row0 + 5).empty()) << "row " << k;
    ++named;
  }
  EXPECT_GT(named, 0);
  EXPECT_FALSE(coldstart::ObjectText(27137 + 3).empty());  // the first gain cell's member name
  EXPECT_TRUE(coldstart::WritePicture("clan_season_results.png"));

  // The peer's medal of season 3: the award and its reveal; continue closes it early.
  ASSERT_TRUE(rig.Tap(kContinue));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kMedalReveal); }, kBudgetMs)) << "no medal award";
  EXPECT_TRUE(rig.StateActive(cs::kMedalAward));
  EXPECT_EQ(Word(cs::kMedalAward, kASeason), kStoredSeason);
  // The player waits for the continue button to grow in and settle.
  float last = -1.0f;
  ASSERT_TRUE(rig.RunUntil([&] {
    const float now = DrawnScale(kAwardContinue), was = last;
    last = now;
    return now > 0.0f && now == was;
  }, kBudgetMs)) << "no continue button";
  EXPECT_TRUE(coldstart::WritePicture("clan_medal_award.png"));
  ASSERT_TRUE(rig.Tap(kAwardContinue));
  EXPECT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kMedalClose); }, kBudgetMs)) << "not closed through 1677";
  EXPECT_EQ(Word(cs::kEntranceCover, clentrance::kCoverTarget), cs::kSeasonResultScreen);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kEntranceCover); }, kBudgetMs)) << "no entrance";
  EXPECT_EQ(rig.AlertMessage(), "");
}

}  // namespace
