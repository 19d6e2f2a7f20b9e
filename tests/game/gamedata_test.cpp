// The configuration tables: the shared loading pattern, the club and ball tables with
// their lookups, the hole, course and surface tables, and the whole load from files.
#include "game/data/gamedata.h"

#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "game/data/achievements.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/equipment.h"
#include "gui/gametext.h"
#include "game/data/globalvalues.h"
#include "game/data/layoutmods.h"
#include "game/data/loadtables.h"
#include "game/data/payments.h"
#include "game/data/tours.h"
#include "game/data/trophies.h"
#include "game/sim/shotphysics.h"
#include "gui/layoutmod.h"
#include "engine/str.h"
#include "net/backend/backend.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"
#include "testkit/wallclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <fstream>
#include <strings.h>
#include <string>
#include <vector>

namespace {

// Each test writes a small JSON text into document slot 0, or files for the whole load, runs one
// or more loaders and reads the global tables they fill. As the tables, the global values and the
// user record are shared by the whole program, SetUp starts from empty tables and TearDown undoes
// what the loaders and the tests left.
class GameData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
  }
  void SetUp() override {
    tvGameData_Reset();
    tvGlobalValue_Clear();
    // Value 86 switches the clubs' secondary attributes: at 1 the loader keeps them, at 0 it drops
    // them. It has to be set after the clear, which would remove it.
    tvGlobalValue_Set(86, 1.0f);
  }
  void TearDown() override {
    tvDoc_Close(0);
    tvGameData_Reset();
    tvGlobalValue_Clear();
    // Tests point these members at local variables, which are gone once the test body has
    // returned, so pointer and count are cleared together before another test can read them.
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    tvLoadTables_Reset();
    tvPayment_Reset();
    tvAchievement_Reset();
    tvGameTable_SetRows(0, 0, 0);
    tvLayoutMod_Reset();
    tvTour_Reset();
    tvTrophy_Reset();
    tvDivision_Reset();
    tvBox_Reset();
    tvUser.leagues = nullptr;
    tvUser.leagueCount = 0;
    // The heap goes last, since the tables reset above hold texts taken from it.
    tvStr_ResetHeap();
  }
  // A failed ASSERT leaves only this helper, so a text that does not load is reported while the
  // calling test carries on with whatever the slot holds.
  static void Load(const std::string& json) { ASSERT_EQ(tvDoc_LoadText(0, json.c_str()), 1) << json; }
};

TEST_F(GameData, RowCountsFollowTheLargestId) {
  struct Case {
    const char* name;
    const char* json;
    // Both loaders run on each text, so a case also states the count of the table it does not
    // name. A count is the largest id plus one, 7 giving 8; settings get three more rows, 40
    // giving 44, and an empty settings array still yields those 3, while a text without the table
    // yields 0.
    int32_t rarityCount, settingsCount;
  };
  const Case cases[] = {
      {"ids 1, 2, 7", R"({"Rarity":[{"id":1},{"id":2},{"id":7}]})", 8, 0},
      {"settings up to 40", R"({"Settings":[{"id":3,"Value":1},{"id":40,"Value":2}]})", 0, 44},
      {"settings without rows", R"({"Settings":[]})", 0, 3},
      {"only id 0 counts as empty", R"({"Rarity":[{"id":0,"TextId":5}]})", 0, 0},
      {"ids as strings", R"({"Rarity":[{"id":"4"}]})", 5, 0},
      {"table key in another case", R"({"rarity":[{"id":2}]})", 3, 0},
  };
  for (const Case& c : cases) {
    tvGameData_Reset();
    Load(c.json);
    LoadEquipmentTables();
    LoadSettingsTable();
    EXPECT_EQ(tvGameData.rarities.count, c.rarityCount) << c.name;
    EXPECT_EQ(tvGameData.settings.count, c.settingsCount) << c.name;
  }
}

TEST_F(GameData, ColumnsReadByType) {
  Load(R"({"Club":[{"id":3,"TextId":"12","ClubType":2,"Default":1,"BallPathColour":"FF10a0zz","Icon":"ic/a.png"}],
           "ClubType":[{"id":2,"BagSlot":"1.9","MinRange":"5.5","Enabled":1}],
           "Club":[{"id":9}]})");
  LoadEquipmentTables();
  const ClubRow& club = tvGameData.clubs.rows[3];
  EXPECT_EQ(club.textId, 12);
  EXPECT_EQ(club.ballPathColour, 0xFF10A000u);  // a non-digit counts as 0
  EXPECT_STREQ(tvStr_Text(&club.icon), "ic/a.png");
  EXPECT_EQ(tvGameData.clubs.count, 4);  // the second "Club" table is not read
  EXPECT_EQ(tvGameData.clubTypes.rows[2].bagSlot, 1);
  EXPECT_FLOAT_EQ(tvGameData.clubTypes.rows[2].minRange, 5.5f);
  // The lists by slot reach up to the highest slot used, here 1, hence two entries. Club 3 finds
  // its slot by way of its club type: type 2 sits in slot 1, so the default club of slot 1 is 3.
  ASSERT_EQ(tvGameData.enabledClubTypesBySlot.size(), 2u);
  EXPECT_EQ(tvGameData.enabledClubTypesBySlot[1], 2);
  ASSERT_EQ(tvGameData.defaultClubBySlot.size(), 2u);
  EXPECT_EQ(tvGameData.defaultClubBySlot[1], 3);
  EXPECT_EQ(tvGameData.clubs.rows[1].textId, 0);  // unnamed rows are clear
}

TEST_F(GameData, BadIdsAreRefusedWithALogLine) {
  Load(R"({"Rarity":[{"id":2,"TextId":7}]})");
  LoadEquipmentTables();
  testkit::LogCapture log;
  Load(R"({"Rarity":[{"id":-3,"TextId":1},{"id":1,"TextId":8}]})");
  LoadEquipmentTables();
  EXPECT_TRUE(log.Contains("Rarity: 1 rows with a negative id skipped"));
  EXPECT_EQ(tvGameData.rarities.rows[1].textId, 8);
  EXPECT_EQ(tvGameData.rarities.rows[2].textId, 7);  // a reload keeps unnamed rows
  // The count follows the ids of the latest load, 1 + 1, although row 2 is still stored behind it.
  // Code that walks the table up to count therefore no longer meets row 2.
  EXPECT_EQ(tvGameData.rarities.count, 2);

  Load(R"({"Rarity":[{"id":1,"TextId":9},{"id":2000000000}]})");
  LoadEquipmentTables();
  EXPECT_TRUE(log.Contains("Rarity: id 2000000000 above 65535"));
  EXPECT_EQ(tvGameData.rarities.count, 2);
  // One id above the limit turns down the whole table: row 1 came earlier in the file with TextId
  // 9, yet it still holds 8.
  EXPECT_EQ(tvGameData.rarities.rows[1].textId, 8);
}

// A reload keeps an equal text's block; a text of the same length that changed is taken.
TEST_F(GameData, ReloadTakesChangedTextsOfTheSameLength) {
  const struct {
    const char* icon;
    const char* want;
  } loads[] = {{"ic/a.png", "ic/a.png"}, {"ic/a.png", "ic/a.png"}, {"ic/b.png", "ic/b.png"}, {"", ""}, {"x", "x"}};
  // There is no reset between the loads, so each one finds the text the previous one stored: the
  // same text, a changed one of equal length, an empty one, and then a longer one again.
  for (const auto& l : loads) {
    Load(std::string(R"({"Club":[{"id":1},{"id":3,"Icon":")") + l.icon + R"(","TextId":12.5}]})");
    LoadEquipmentTables();
    EXPECT_STREQ(tvStr_Text(&tvGameData.clubs.rows[3].icon), l.want);
    EXPECT_EQ(tvGameData.clubs.rows[3].textId, 12);  // read as atoi reads it
  }
}

TEST_F(GameData, ClubDataRangesAndReloads) {
  const char* json = R"({"ClubType":[{"id":1,"MaxRange":200,"SmallestMaxRange":100,"BagSlot":0,"Enabled":1}],
    "Club":[{"id":1,"ClubType":1}],
    "ClubData":[{"id":2,"Club":1,"ClubUpgradeLevel":1,"ClubPower":50,"SecondaryAttribute1":4}],
    "Ball":[{"id":1,"Enabled":1},{"id":2,"Enabled":0},{"id":3,"Enabled":2}]})";
  Load(json);
  LoadEquipmentTables();
  // The range lies between SmallestMaxRange and MaxRange according to the club's power in percent:
  // 100 + (200 - 100) * 50 / 100 = 150.
  EXPECT_FLOAT_EQ(tvGameData.clubData.rows[2].maxRange, 150.0f);
  EXPECT_EQ(tvGameData.clubData.rows[2].secondaryAttributes[0], 4);
  EXPECT_EQ(tvGameData.clubData.rows.size(), 4u);  // one spare row for a replayed shot
  EXPECT_EQ(tvGameData.secondaryAttributes.count, 0);
  EXPECT_EQ(tvGameData.enabledBallCount, 2);
  // A second load of the same file derives the same lists, not longer ones.
  LoadEquipmentTables();
  EXPECT_EQ(tvGameData.enabledBallCount, 2);
  EXPECT_EQ(tvGameData.enabledClubTypesBySlot.size(), 1u);
  // Secondary attributes switched off: the loader drops them.
  tvGlobalValue_Set(86, 0.0f);
  LoadEquipmentTables();
  EXPECT_EQ(tvGameData.clubData.rows[2].secondaryAttributes[0], 0);
}

TEST_F(GameData, ModifiersLeaveTheTableAloneWhenAttributesAreOff) {
  Load(R"({"ClubData":[{"id":1,"Club":1,"SecondaryAttribute1":1}],
           "SecondaryAttribute":[{"id":1,"AttributeEffect":12,"AttributeRating":1.5}],
           "Ball":[{"id":1,"HiddenAttribute1":1}]})");
  LoadEquipmentTables();
  ApplyEquipmentModifiers(1, 0, 1, 1);
  // Row 1 of the club data names attribute 1, whose rating 1.5 becomes the range factor. In the
  // next call ball 1 names the same attribute, and the two multiply: 1.5 * 1.5 = 2.25.
  EXPECT_FLOAT_EQ(tvEquipmentAttributes.rangeFactor, 1.5f);
  ApplyEquipmentModifiers(1, 1, 1, 1);
  EXPECT_FLOAT_EQ(tvEquipmentAttributes.rangeFactor, 2.25f);
  tvGlobalValue_Set(86, 0.0f);
  ApplyEquipmentModifiers(1, 0, 1, 1);
  EXPECT_FLOAT_EQ(tvEquipmentAttributes.rangeFactor, 1.0f);
  // With the switch turned off after the load, the club's attributes are passed over when they are
  // applied; the stored row must not be changed for that, or turning the switch back on would find
  // nothing.
  EXPECT_EQ(tvGameData.clubData.rows[1].secondaryAttributes[0], 1);
  ApplyEquipmentModifiers(1, 1, 1, 1);  // a ball's attributes are never switched off
  EXPECT_FLOAT_EQ(tvEquipmentAttributes.rangeFactor, 1.5f);
}

TEST_F(GameData, ClubStatsAtLevel) {
  Load(R"({"ClubType":[{"id":1,"BagSlot":2}],
    "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1},{"id":2,"ClubType":1,"Rarity":1,"WageringTier":1,"Default":1}],
    "Rarity":[{"id":1,"MaxUpgradeLevel":2,"BoostClubsQuantity":5,"BoostDuration":600}],
    "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1,"UpgradeCost":100}],
    "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1},{"id":2,"Club":1,"ClubUpgradeLevel":2},
                {"id":3,"Club":1,"ClubUpgradeLevel":3},{"id":4,"Club":2,"ClubUpgradeLevel":1},
                {"id":5,"Club":2,"ClubUpgradeLevel":2},{"id":6,"Club":2,"ClubUpgradeLevel":1}]})");
  LoadEquipmentTables();
  // Read once and moved by 100 seconds into the future or 1 into the past, so a clock that ticks
  // during the loop does not turn a case around.
  int32_t now = GetServerTime();
  // The first members are the owned record, the later ones what the stats should say. cards and
  // cost belong to the next step: 4 cards and 100 for level 2 from the upgrade row, or, from the
  // maximum of 2 on, the 5 cards a boost takes, with no cost.
  struct Case {
    const char* name;
    int32_t club, level, quantity, boostEnd;
    bool owned;
    int32_t levelInUse, dataRow, cards, cost, canUpgrade, canBoost, boosted;
  };
  const Case cases[] = {
      {"not owned", 1, 0, 0, 0, false, 1, 1, 4, 100, 0, 0, 0},
      {"enough cards to upgrade", 1, 1, 4, 0, true, 1, 1, 4, 100, 1, 0, 0},
      {"too few cards", 1, 1, 3, 0, true, 1, 1, 4, 100, 0, 0, 0},
      {"at max, can boost", 1, 2, 5, 0, true, 2, 2, 5, 0, 0, 1, 0},
      {"boosted until later", 1, 3, 9, now + 100, true, 3, 3, 5, 0, 0, 0, 1},
      {"boost over: back to max", 1, 3, 9, now - 1, true, 2, 2, 5, 0, 0, 1, 0},
      {"no boost end keeps the level", 1, 3, 9, 0, true, 3, 3, 5, 0, 0, 0, 0},
      {"a starter club never upgrades", 2, 1, 50, 0, true, 1, 4, 4, 100, 0, 0, 0},
  };
  for (const Case& c : cases) {
    OwnedClubList owned{c.club, c.level, c.quantity, c.boostEnd};
    tvUser.ownedClubs = &owned;
    tvUser.ownedClubCount = c.owned ? 1 : 0;
    ClubStats s;
    GetClubStatsAtLevel(&s, c.club);
    // The level in use can differ from the owned one: level 3 is above the maximum of 2 and drops
    // to 2 once its boost end has passed. An end of 0 keeps level 3 without counting as boosted.
    EXPECT_EQ(s.level, c.levelInUse) << c.name;
    EXPECT_EQ(s.dataRow, c.dataRow) << c.name;
    EXPECT_EQ(s.nextCards, c.cards) << c.name;
    EXPECT_EQ(s.nextCost, c.cost) << c.name;
    EXPECT_EQ(s.canUpgrade, c.canUpgrade) << c.name;
    EXPECT_EQ(s.canBoost, c.canBoost) << c.name;
    EXPECT_EQ(s.boosted, c.boosted) << c.name;
    EXPECT_EQ(s.ownedIndex, c.owned ? 0 : -1) << c.name;
    EXPECT_EQ(s.bagSlot, 2) << c.name;
    // Only the sign is checked, because the time left shrinks while the test runs.
    EXPECT_GE(s.boostTimeLeft, 0) << c.name;
  }
  testkit::LogCapture log;
  ClubStats s;
  tvUser.ownedClubCount = 0;
  // Club 2 has rows 4 and 6 for level 1: the first is used and the clash is logged. A club without
  // rows, like 7, gets -1, so callers have to test dataRow before using it as an index.
  GetClubStatsAtLevel(&s, 2);
  EXPECT_EQ(s.dataRow, 4);
  EXPECT_TRUE(log.Contains("multiple clubData ids found for club 2 at level 1"));
  GetClubStatsAtLevel(&s, 7);
  EXPECT_EQ(s.dataRow, -1);
  EXPECT_TRUE(log.Contains("no clubData found for club 7 at level 1"));
  EXPECT_EQ(FindClubUpgradeLevelRow(1, 2, 0), -1);
}

// Levels, times and divisions come from the server and saturate at the int range: one
// more or one less than them must not wrap around.
TEST_F(GameData, SaturatedServerNumbersDoNotWrap) {
  testkit::HeldWallClock wall;  // the case's time left is read against the code's "now"
  Load(R"({"ClubType":[{"id":1,"BagSlot":2}],"Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1}],
    "Rarity":[{"id":1,"MaxUpgradeLevel":2,"BoostClubsQuantity":5}],
    "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1},{"id":2,"Club":1,"ClubUpgradeLevel":2}]})");
  LoadEquipmentTables();
  struct ClubCase {
    // nextLevel is the level plus one, held at INT32_MAX, where a plain addition would overflow.
    // timeLeft is the end minus now and not below 0, which matters for INT32_MIN, where the
    // subtraction itself would leave the int range.
    int32_t level, boostEnd, nextLevel, timeLeft;
  } clubs[] = {
      {INT32_MAX, 0, INT32_MAX, 0},
      {INT32_MIN, INT32_MIN, INT32_MIN + 1, 0},
      {1, INT32_MAX, 2, INT32_MAX - GetServerTime()},
  };
  for (const ClubCase& c : clubs) {
    SCOPED_TRACE(c.level);
    OwnedClubList owned{1, c.level, 1, c.boostEnd};
    tvUser.ownedClubs = &owned;
    tvUser.ownedClubCount = 1;
    ClubStats s;
    GetClubStatsAtLevel(&s, 1);
    EXPECT_EQ(s.nextLevel, c.nextLevel);
    EXPECT_EQ(s.boostTimeLeft, c.timeLeft);
  }
  tvDoc_Close(0);

  // Two tournaments of one difficulty: the harder one is offered from division 5 on.
  Load(R"({"TournamentType":[{"id":1,"enabled":1,"channel":0}],
    "Tournament":[{"id":1,"TournamentType":1,"Difficulty":1},{"id":2,"TournamentType":1,"Difficulty":1,"EntryRequirementMin":5}]})");
  LoadTourTables();
  LeagueRow league{};
  league.divisionId = 2;
  tvUser.leagues = &league;
  tvUser.leagueCount = 1;
  tvUser.currentLeague = 0;
  struct TourCase {
    // Both tournaments compete for the first slot. The user's current division stays at 2, and
    // only the highest division reached varies: 6 and INT32_MAX pass the requirement of 5. A
    // wrapped INT32_MAX would turn negative and fall back to tournament 1.
    int32_t maxAchieved, offered;
  } tours[] = {{INT32_MIN, 1}, {0, 1}, {6, 2}, {INT32_MAX, 2}};
  for (const TourCase& c : tours) {
    SCOPED_TRACE(c.maxAchieved);
    tvUser.maxAchievedDivisionId = c.maxAchieved;
    buildLUT();
    ASSERT_EQ(tvTours.channels.size(), 1u);
    EXPECT_EQ(tvTours.channels[0].tournaments[0], c.offered);
  }
  // TearDown clears the leagues but not this member, so the test sets it back itself.
  tvUser.maxAchievedDivisionId = 0;
}

TEST_F(GameData, DistanceBandEdges) {
  Load(R"({"ClubType":[{"id":1,"MinRange":10,"MaxRange":100,"SmallestMaxRange":100,"BagSlot":0,"Enabled":1},
                        {"id":2,"MinRange":120,"MaxRange":200,"SmallestMaxRange":200,"BagSlot":1,"Enabled":1}],
    "Club":[{"id":1,"ClubType":1},{"id":2,"ClubType":2}],
    "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1,"ClubPower":100},{"id":2,"Club":2,"ClubUpgradeLevel":1,"ClubPower":100}],
    "SurfaceTypes":[{"id":1,"SurfaceClubSet":0}],
    "SurfaceClubSet":[{"id":4,"ClubType1":1,"ClubType2":1}]})");
  LoadSurfaceTables();
  LoadEquipmentTables();
  const int32_t bag[] = {1, 2};
  BuildDistanceBands({1.0f, bag, 0});
  // gap 0-10, club 10-100, gap 100-120, club 120-200, open 200-250
  ASSERT_EQ(tvDistanceBands.count, 5);
  struct Case {
    float d;
    int32_t band;
  };
  const Case cases[] = {{5, 0}, {10, 1}, {100, 1}, {110, 2}, {120, 3}, {200, 3}, {210, 4}, {5000, 4}, {0, 0}};
  // A border belongs to the club next to it: 10 and 100 fall into band 1, 120 and 200 into band 3.
  // Distances beyond the last band, like 5000, still give that band, so the result can be used as
  // an index.
  for (const Case& c : cases) EXPECT_EQ(FindDistanceBandIndex(0, 0, c.d, 0, 0), c.band) << c.d;
  EXPECT_EQ(tvDistanceBands.bands[3].bagSlot, 1);
  EXPECT_EQ(tvDistanceBands.bands[4].clubOrdinal, 2);
}

// A boost raises the owned level past the maximum only until its end.
TEST_F(GameData, DistanceBandsUseTheBoostedLevelWhileTheBoostLasts) {
  Load(R"({"ClubType":[{"id":1,"MinRange":10,"MaxRange":100,"SmallestMaxRange":50,"BagSlot":0,"Enabled":1}],
    "Club":[{"id":1,"ClubType":1,"Rarity":1}],"Rarity":[{"id":1,"MaxUpgradeLevel":2}],
    "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1,"ClubPower":20},{"id":2,"Club":1,"ClubUpgradeLevel":2,"ClubPower":60},
                {"id":3,"Club":1,"ClubUpgradeLevel":3,"ClubPower":100}],
    "SurfaceTypes":[{"id":1,"SurfaceClubSet":0}],"SurfaceClubSet":[{"id":4,"ClubType1":1}]})");
  LoadSurfaceTables();
  LoadEquipmentTables();
  int32_t now = GetServerTime();
  struct Case {
    const char* name;
    int32_t level, boostEnd;
    // The ranges follow from the power: 50 + 50 * power / 100 gives 60, 80 and 100 for levels 1, 2
    // and 3. Level 3 lies above the maximum of 2, so an ended boost falls back to 80; an end equal
    // to now already counts as over. Level 1 stays at 60, since an ended boost does not raise a
    // level to the maximum.
    float maximum;
  } cases[] = {
      {"boosted until later", 3, now + 100, 100.0f}, {"boost over", 3, now - 1, 80.0f},
      {"boost ends now", 3, now, 80.0f},             {"no boost end", 3, 0, 100.0f},
      {"below the maximum", 1, now - 1, 60.0f},
  };
  const int32_t bag[] = {1};
  for (const Case& c : cases) {
    OwnedClubList owned{1, c.level, 1, c.boostEnd};
    tvUser.ownedClubs = &owned;
    tvUser.ownedClubCount = 1;
    BuildDistanceBands({1.0f, bag, 0});
    ASSERT_GE(tvDistanceBands.count, 2) << c.name;
    EXPECT_FLOAT_EQ(tvDistanceBands.bands[1].maximum, c.maximum) << c.name;
  }
}

// Every shot starts from the club's own values and the settings, whatever the last shot left.
TEST_F(GameData, EquipmentModifiersStartFromTheClubsValues) {
  Load(R"({"Settings":[{"id":16,"Value":140},{"id":17,"Value":3},{"id":18,"Value":0.3},{"id":19,"Value":0.7},
                       {"id":20,"Value":0.9},{"id":21,"Value":0.85},{"id":22,"Value":0.95}],
    "ClubType":[{"id":1}],"Club":[{"id":1,"ClubType":1}],
    "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1,"LoftAngle":42,"MaxSpin":7,"MinSpin":2,"pathBounceLength":3.5}]})");
  LoadSettingsTable();
  LoadEquipmentTables();
  struct Case {
    // Row 0, a negative row and one past the table have no club data, and the values have to come
    // out as 0 instead of keeping the last shot's.
    int32_t row;
    float loft, maxSpin, minSpin, bounce;
  } cases[] = {{1, 42, 7, 2, 3.5f}, {0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}, {99, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ShotPhysics& p = tvShotPhysics;
    p.windMultiplier = p.effect3Factor = p.loftAngle = p.maxSpin = p.minSpin = p.pathBounceLength = 9;
    p.waterSkips = 4;
    ApplyEquipmentModifiers(c.row, 0, 0, 1);
    EXPECT_EQ(p.windMultiplier, 1.0f);
    EXPECT_EQ(p.effect3Factor, 1.0f);
    EXPECT_EQ(p.loftAngle, c.loft);
    EXPECT_EQ(p.maxSpin, c.maxSpin);
    EXPECT_EQ(p.minSpin, c.minSpin);
    EXPECT_EQ(p.pathBounceLength, c.bounce);
    EXPECT_EQ(p.waterSkips, 0);
    EXPECT_EQ(p.sideSpinScale, 140.0f);
    // The array is not in the order of the setting ids: settings 21 and 22 come first, then 18, 19
    // and 20.
    const float objects[5] = {0.85f, 0.95f, 0.3f, 0.7f, 0.9f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(p.objectValues[i], objects[i]) << i;
    EXPECT_EQ(tvEquipmentAttributes.word5, 3.0f);
  }
  // TearDown does not cover the shot record, so the values written here are taken back at once.
  tvShotPhysics_Reset();
}

TEST_F(GameData, HolesCoursesSurfaces) {
  testkit::LogCapture log;
  Load(R"({"Hole":[{"id":1,"LibraryPath":"UNDEFINED","FogColour":"80112233","GoldenShotPremiumClassic":5},
                   {"id":2,"LibraryPath":"a.bdl","GoldenShotPremium":6},{"id":3,"GoldenShotPremiumClassic":7}],
    "GoldenShot":[{"id":3,"GoldenShotID":7},{"id":1,"GoldenShotID":6},{"id":2,"GoldenShotID":7},
                  {"id":2,"GoldenShotID":5}],
    "Course":[{"id":1,"BundleId":0,"CDNBundleId":12,"Hole9":4},{"id":2,"BundleId":3,"CDNBundleId":12}],
    "SurfaceTypes":[{"id":5,"Name":"green","SurfaceClubSet":"2.7"}],
    "SurfaceClubSet":[{"id":1,"ClubType1":1,"ClubType8":3}]})");
  LoadHoleTable();
  LoadCourseTable();
  LoadSurfaceTables();
  const HoleRow& h = tvGameData.holes.rows[1];
  EXPECT_STREQ(tvStr_Text(&h.libraryPath), "MDL/MeadowCastle/MeadowCastlePar4/MeadowCastlePar4.bdl");
  EXPECT_STREQ(tvStr_Text(&tvGameData.holes.rows[2].libraryPath), "a.bdl");
  EXPECT_EQ(h.fogSunColour, 0x80112233u);
  EXPECT_FLOAT_EQ(h.debugSpare[1], 10.0f);
  EXPECT_TRUE(log.Contains("more than one ring set defined for golden shot Classic"));
  // File order, and every row kept although the largest id is 3.
  EXPECT_EQ(tvGameData.goldenShotRings.count, 4);
  EXPECT_EQ(tvGameData.goldenShotRings.rows[0].id, 3);
  // Holes 1 and 3 both name a Classic ring set, 5 and 7. The later hole wins, so the list gathers
  // the two rings of set 7 and leaves out the one of set 5.
  EXPECT_EQ(tvGameData.classicRings.ringSet, 7);
  EXPECT_EQ(tvGameData.classicRings.holeId, 3);
  ASSERT_EQ(tvGameData.classicRings.count, 2);
  EXPECT_EQ(tvGameData.classicRings.rows[1], 2);
  ASSERT_EQ(tvGameData.proRings.count, 1);
  EXPECT_EQ(tvGameData.proRings.rows[0], 1);
  EXPECT_EQ(tvGameData.courses.rows[1].bundleId, 12);
  EXPECT_EQ(tvGameData.courses.rows[1].id, 1);
  // Numbered columns count from 1 and the arrays from 0: Hole9 lands in holes[8], and ClubType8
  // below in clubTypes[7].
  EXPECT_EQ(tvGameData.courses.rows[1].holes[8], 4);
  EXPECT_EQ(tvGameData.courses.rows[2].bundleId, 3);
  EXPECT_EQ(tvGameData.surfaceTypes.rows[5].surfaceClubSet, 2);
  EXPECT_EQ(tvGameData.surfaceClubSets.rows[1].clubTypes[7], 3);
}

TEST_F(GameData, RingListsHoldTen) {
  std::string json = R"({"Hole":[{"id":1,"GoldenShotPremium":2}],"GoldenShot":[)";
  for (int i = 1; i <= 12; ++i) json += std::string(i > 1 ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"GoldenShotID":2})";
  json += "]}";
  testkit::LogCapture log;
  Load(json);
  LoadHoleTable();
  EXPECT_EQ(tvGameData.proRings.count, kGoldenShotRings);
  // Rings 11 and 12 find the list full and each writes its own line. The table itself has no such
  // limit and keeps all 12, so only the list of the set is cut.
  EXPECT_EQ(log.Count("more than 10 rings"), 2);
  EXPECT_EQ(tvGameData.goldenShotRings.count, 12);
}

TEST_F(GameData, LoadFromFiles) {
  testkit::SandboxFolders folders;
  std::string language = R"({"Texts":[{"id":1,"Name":"NULL"},{"id":2,"Name":"a\nb"},{"id":3,"Name":"\u00e9%s%n"})";
  for (int i = 4; i <= 10; ++i) language += R"(,{"id":)" + std::to_string(i) + R"(,"Name":"t"})";
  language += "]}";
  std::ofstream(folders.documents / "language.txt") << language;
  std::ofstream(folders.documents / "mainFile.txt")
      << R"({"Settings":[{"id":40,"Value":2.5}],"Course":[{"id":2,"Name":"c"}],"Rarity":[{"id":1},{"id":2},{"id":7}]})";
  LoadGameDataTables();
  // The count is 2953 although the file's largest id is 10, so an id such as 2000 gives an empty
  // text.
  EXPECT_EQ(tvLocalizedTexts.count, 2953);
  EXPECT_STREQ(tvGameText(1), "NULL");
  EXPECT_STREQ(tvGameText(2), "a\nb");
  EXPECT_STREQ(tvGameText(3), "\xc3\xa9%s%n");
  EXPECT_STREQ(tvGameText(2000), "");
  EXPECT_EQ(tvGameData.settings.count, 44);
  EXPECT_FLOAT_EQ(tvSetting(40), 2.5f);
  EXPECT_EQ(tvGameData.rarities.count, 8);
  EXPECT_EQ(tvGameData.courses.count, 3);
  EXPECT_EQ(tvDoc_NodeCount(0), 0);  // slot 0 is free again

  // Missing files keep every table.
  std::filesystem::remove(folders.documents / "mainFile.txt");
  std::filesystem::remove(folders.documents / "language.txt");
  // With both files gone the load has nothing to read, and the counts from the first load have to
  // survive; clearing the tables before looking for the files would lose them.
  LoadGameDataTables();
  EXPECT_EQ(tvGameData.settings.count, 44);
  EXPECT_EQ(tvLocalizedTexts.count, 2953);
}

// A setting read as a whole number: toward zero, saturating, no number as 0, a missing row 0.
TEST_F(GameData, SettingsAsWholeNumbersAreChecked) {
  const float values[] = {12.7f, -3.9f, 1e20f, -1e20f, std::nanf(""), INFINITY};
  const int32_t wanted[] = {12, -3, INT32_MAX, INT32_MIN, 0, INT32_MAX};
  // The rows are set directly, because JSON has no way to write NaN or infinity.
  tvGameData.settings.rows.assign(std::size(values), SettingsRow{});
  tvGameData.settings.count = static_cast<int32_t>(std::size(values));
  for (size_t i = 0; i < std::size(values); ++i) {
    tvGameData.settings.rows[i].id = static_cast<int32_t>(i);
    tvGameData.settings.rows[i].value = values[i];
  }
  for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(tvSettingInt(static_cast<int32_t>(i)), wanted[i]) << i;
  EXPECT_EQ(tvSettingInt(99), 0);
  EXPECT_EQ(tvSettingInt(-1), 0);
  tvGameData.settings = {};
}

TEST_F(GameData, ParseIntList) {
  struct Case {
    const char* text;
    // read counts the numbers stored, while the position moves on at each comma: ",8" stores one
    // number, in the second place, and leaves the first at 99. A part that is no number, like x,
    // is stored as 0, and the limit of 2 cuts off the third number of "1,2,3".
    int32_t read, a, b;
  };
  const Case cases[] = {
      {"12,-5", 2, 12, -5}, {" 7", 1, 7, 99}, {"3,", 1, 3, 99}, {"", 0, 99, 99},
      {"x,4", 2, 0, 4},     {"1,2,3", 2, 1, 2}, {"99999999999,1", 2, 2147483647, 1}, {",8", 1, 99, 8},
  };
  for (const Case& c : cases) {
    int32_t out[2] = {99, 99};
    EXPECT_EQ(ParseIntList(c.text, out, 2), c.read) << c.text;
    EXPECT_EQ(out[0], c.a) << c.text;
    EXPECT_EQ(out[1], c.b) << c.text;
  }
}

TEST_F(GameData, LayoutModGroups) {
  Load(R"({"LayoutMods":[
    {"id":1,"ObjectTypeID":1,"TournamentType":7,"PosXY":"10,20","scale":0,"Colour":"FF00FF00,FFFF0000","Filepath":"a.png"},
    {"id":2,"ObjectTypeID":2,"TournamentType":7,"scale":2,"Colour":"FF00,FFFF0000"},
    {"id":3,"ObjectTypeID":1,"TournamentType":9,"PosXY":"5"},
    {"id":4,"ObjectTypeID":1,"TournamentType":7,"Colour":"80112233"},
    {"id":5,"ObjectTypeID":20,"Bundle":3},
    {"id":6,"ObjectTypeID":4,"Bundle":3}]})");
  LoadLayoutMods();
  EXPECT_EQ(tvLayoutMods.byTournament.rowCount, 3);
  EXPECT_EQ(tvLayoutMods.byBundle.rowCount, 1);
  struct Case {
    const char* name;
    // The lookups run while this array is being built, so it has to come after LoadLayoutMods.
    // Mods 1 and 4 share tournament 7 and object type 1, and the later one is returned.
    int32_t found, expected;
  };
  const Case cases[] = {
      {"(7, 1): the last group", tvLayoutMod_FindByTournament(7, 1), 4},
      {"(7, 2)", tvLayoutMod_FindByTournament(7, 2), 2},
      {"(9, 1)", tvLayoutMod_FindByTournament(9, 1), 3},
      {"bundle (3, 4)", tvLayoutMod_FindByBundle(3, 4), 6},
      {"object type 20 fills no entry", tvLayoutMod_FindByBundle(3, 20), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.name;
  const LayoutModRecord* r1 = tvLayoutMod_Record(1);
  ASSERT_NE(r1, nullptr);
  EXPECT_FLOAT_EQ(r1->scale, 1.0f);
  EXPECT_FLOAT_EQ(r1->posXY[1], 20.0f);
  EXPECT_EQ(r1->colours[0], 0xFF00FF00u);
  EXPECT_EQ(r1->colours[1], 0xFFFF0000u);
  EXPECT_STREQ(r1->filepath, "a.png");
  // Colours are taken as eight characters each, whatever they are: from "FF00,FFFF0000" the first
  // is "FF00,FFF", which reads as FF000FFF. A text with one colour leaves the second at 0, as mod
  // 4 shows.
  EXPECT_EQ(tvLayoutMod_Record(2)->colours[0], 0xFF000FFFu);  // the comma reads as 0
  EXPECT_EQ(tvLayoutMod_Record(4)->colours[1], 0u);
  EXPECT_FLOAT_EQ(tvLayoutMod_Record(3)->posXY[0], 5.0f);
  EXPECT_EQ(tvLayoutMod_Record(5)->objectTypeId, 20);

  // Without a table the records stay and the groups are rebuilt from them.
  Load(R"({"Other":[]})");
  LoadLayoutMods();
  EXPECT_EQ(tvLayoutMod_FindByTournament(7, 1), 4);
  EXPECT_STREQ(tvLayoutMod_Record(1)->filepath, "a.png");
}

TEST_F(GameData, ToursOfferedPerEnvironment) {
  Load(R"({"Tour":[{"id":1,"Prize":10,"QAEnabled":1,"WageringTier":2,"TextId":17},
    {"id":2,"Prize":10,"ProductionEnabled":1,"WageringTier":2,"TextId":41},
    {"id":3,"Prize":0,"QAEnabled":1,"ProductionEnabled":1,"devEnabled":1,"WageringTier":5,"TextId":33},
    {"id":4,"Prize":5,"devEnabled":1,"TrophiesToUnlock":30,"WageringTier":5}]})");
  LoadTourTables();
  struct Case {
    const char* env;
    std::vector<int32_t> offered;
  };
  // The names with QA or uat in them select the QAEnabled tours, those with DEV or LOCAL the
  // devEnabled ones, and the other two fall to ProductionEnabled. Tour 3 carries all three flags
  // but is offered nowhere, because its Prize is 0.
  const Case cases[] = {
      {"GAMETARGET_QA", {1}},   {"my-uat-box", {1}},  {"GAMETARGET_DEV", {4}},
      {"LOCAL", {4}},           {"GAMETARGET_LIVE", {2}}, {"qa", {2}},  // "QA" is matched in its case only
  };
  for (const Case& c : cases) {
    tvTour_BuildOfferedList(c.env);
    EXPECT_EQ(tvTours.offeredTours, c.offered) << c.env;
  }
  EXPECT_EQ(tvUser.tourTrophies[1].unlocked, 1);
  EXPECT_EQ(tvUser.tourTrophies[4].unlocked, 0);
  // The loop ended on the production list; the tiers below are looked up against the dev list {4}.
  // Tier 2 has no tour in it, so the first tour of that tier in the whole table answers: tour 1's
  // 17, not tour 2's 41. A tier without tours ends at tour 1.
  tvTour_BuildOfferedList("GAMETARGET_DEV");
  EXPECT_EQ(GetTourTextIdByTier(5), 33);  // the offered tour has no text: the first of all
  EXPECT_EQ(GetTourTextIdByTier(2), 17);
  EXPECT_EQ(GetTourTextIdByTier(9), 17);  // tour 1's
}

TEST_F(GameData, TournamentLookup) {
  // Channel 0: type 1 with difficulties 3, 1, 2 and a stage chain 5 -> 6 -> 7. Channel 1:
  // type 2 with a chain of six stages.
  std::string json = R"({"TournamentType":[{"id":1,"enabled":1,"channel":0,"ClanSeason":"4,9"},{"id":2,"enabled":1,"channel":1}],
    "Tournament":[{"id":1,"TournamentType":1,"Difficulty":3,"EntryRequirementMin":5},
                  {"id":2,"TournamentType":1,"Difficulty":1},{"id":3,"TournamentType":1,"Difficulty":2},
                  {"id":4,"TournamentType":2,"Difficulty":1}],
    "TournamentStage":[{"id":5,"TournamentType":1,"RoundDuration":3600,"NumberOfRounds":1},
                       {"id":6,"TournamentType":1,"ParentRoundId":5,"RoundDuration":3600,"NumberOfRounds":1},
                       {"id":7,"TournamentType":1,"ParentRoundId":6,"RoundDuration":3600,"NumberOfRounds":1})";
  for (int i = 10; i <= 15; ++i)
    json += R"(,{"id":)" + std::to_string(i) + R"(,"TournamentType":2,"RoundDuration":10,"NumberOfRounds":2,"ParentRoundId":)" +
            std::to_string(i == 10 ? 0 : i - 1) + "}";
  json += R"(],"TournamentPrizes":[{"id":9,"Chest":3},{"id":9,"Chest":4}]})";
  Load(json);
  LoadTourTables();
  EXPECT_EQ(tvTours.types.rows[1].clanSeasonValues[1], 9);
  // Prize rows are stored by position and not by id, so two rows with id 9 do not overwrite each
  // other.
  EXPECT_EQ(tvTours.prizes.rows[1].chest, 4);
  LeagueRow league{};
  league.divisionId = 2;
  tvUser.leagues = &league;
  tvUser.leagueCount = 1;
  tvUser.currentLeague = 0;
  testkit::LogCapture log;
  buildLUT();
  ASSERT_EQ(tvTours.channels.size(), 2u);
  const TournamentChannelRecord& c0 = tvTours.channels[0];
  ASSERT_EQ(c0.slotCount, 3);
  // Slots are ordered by difficulty and not by id, and the requirement moves along with its
  // tournament: number 1, the hardest, ends up in slot 2 with its 5.
  EXPECT_EQ(c0.tournaments[0], 2);
  EXPECT_EQ(c0.tournaments[1], 3);
  EXPECT_EQ(c0.tournaments[2], 1);
  EXPECT_EQ(c0.requirements[2], 5);
  ASSERT_EQ(c0.stageCount, 3);
  // Each row is a stage id with its start and end. The chain is listed from its last stage back to
  // its first, and each end is the start plus duration times rounds: 0 + 3600, then 3600 + 3600,
  // then 7200 + 3600.
  const int32_t stages[3][3] = {{7, 0, 3600}, {6, 3600, 7200}, {5, 7200, 10800}};
  for (int k = 0; k < 3; ++k)
    for (int w = 0; w < 3; ++w) EXPECT_EQ(c0.stages[k][w], stages[k][w]) << k << "," << w;
  const TournamentChannelRecord& c1 = tvTours.channels[1];
  // With the list full at five, stages 15 to 11 are in and 10 is left out with a log line. The
  // last end is 5 * 10 * 2 = 100.
  EXPECT_EQ(c1.stageCount, 5);
  EXPECT_EQ(c1.stages[4][0], 11);
  EXPECT_EQ(c1.stages[4][2], 100);
  EXPECT_TRUE(log.Contains("MAX_TOURNAMENT_STAGES_LUT not large enough"));
  // Built again, the records start from empty.
  buildLUT();
  // c0 and c1 refer into the vector that buildLUT has just built again, so the channel is fetched
  // anew instead of being read through them.
  EXPECT_EQ(tvTours.channels[0].slotCount, 3);
}

TEST_F(GameData, TrophyBands) {
  Load(R"({"Trophies":[{"id":1,"MaxTrophyCount":0},{"id":2,"MaxTrophyCount":100},{"id":3,"MaxTrophyCount":300}],
           "Tip":[{"id":1,"gametextid":"12.9","Image":"t.png"}]})");
  LoadTrophyTable();
  LoadTipTables();
  EXPECT_EQ(tvTrophies.tips.rows[1].textId, 12);
  tvGlobalValue_Set(230, 25.0f);
  struct Case {
    int32_t boost, trophies, level, band;
  };
  // A band is the last row whose MaxTrophyCount the trophies reach: 250 passes 100 but not 300 and
  // gives 2, and 300 itself gives 3. The boosted cases fit a floor of value 230 times the level:
  // 25 * 10 = 250 stays in band 2, 25 * 13 = 325 reaches band 3.
  const Case cases[] = {{0, 250, 0, 2}, {0, 300, 0, 3}, {0, 50, 0, 1}, {1, 120, 10, 2}, {0, 120, 10, 2}, {1, 120, 13, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(GetTrophyBand(c.boost, c.trophies, c.level), c.band) << c.trophies << " at level " << c.level;
}

TEST_F(GameData, DivisionOrder) {
  Load(R"({"Divisions":[{"id":1,"DivisionOrder":3},{"id":2,"DivisionOrder":1},{"id":3,"DivisionOrder":2},
                        {"id":4,"DivisionOrder":0},{"id":5,"DivisionOrder":2},{"id":6,"DivisionOrder":9},{"id":6,"DivisionOrder":0}]})");
  LoadDivisionTables();
  // Divisions are sorted by DivisionOrder, those with equal order by id: 2 has order 1, 3 and 5
  // have 2, and 1 has 3. Order 0 keeps a division out, which also removes 6, whose second row
  // replaces the 9 with 0.
  EXPECT_EQ(tvDivisions.order, (std::vector<int32_t>{2, 3, 5, 1}));
  EXPECT_EQ(GetDivisionOrderIndex(3), 1);
  EXPECT_EQ(GetDivisionOrderIndex(9), 4);
  LoadDivisionTables();  // a reload rebuilds the same list
  EXPECT_EQ(tvDivisions.order.size(), 4u);
}

TEST_F(GameData, PaymentAndAchievementTables) {
  Load(R"({"Payments":[{"id":2,"Name":"Pile","ProductId":"com.x.pile","Coins":500,"Gems":"20","BundleID":4,"CurrencyPriceTier":3}],
    "StoreItem":[{"id":1,"TextId":9,"GemCost":30,"CoinsGiven":1000,"Icon":"i.png"}],
    "StoreCardPurchasePrice":[{"id":1,"Common":5,"Rare":2},{"id":2,"Common":0,"Epic":7},{"id":3,"Common":8}],
    "Bundle":[{"id":3,"Name":"B","EpochStart":100,"EpochEnd":200,"BundleLogoPath":"l.png","BundleDisplayDuration":60,"Group":5}],
    "BundleItem":[{"id":1,"bundleID":3,"BoxId":10,"BoxIdMax":13,"Icon":"c.png"}],
    "Achievement":[{"id":1,"GroupId":2,"GCid":"gc.one","Icon":"a.png","TierId":4}],
    "ReplayAutoSaveAnnouncement":[{"id":2,"TextId":77}],
    "BallGifting":[{"id":1,"Ball":6,"Quantity":3,"LevelPosition":2}],
    "telephoneCodes":[{"id":1,"CountryCode":"GB","Phone":"+44"},{"id":2,"CountryCode":"FR","Phone":"+33"}]})");
  LoadPaymentTables();
  LoadAchievementTables();
  LoadGiftTables();
  LoadTelephoneCodes();
  const PaymentTables& p = tvPayments;
  ASSERT_EQ(p.payments.count, 3);
  const PaymentRow& pay = p.payments.rows[2];
  EXPECT_EQ(pay.id, 2);
  EXPECT_STREQ(tvStr_Text(&pay.productId), "com.x.pile");
  EXPECT_EQ(pay.gems, 20);
  EXPECT_EQ(pay.bundleId, 4);
  EXPECT_EQ(pay.currencyPriceTier, 3);
  EXPECT_STREQ(tvStr_Text(&p.storeItems.rows[1].icon), "i.png");
  // Each of the three holds the last row with a price of its kind. Row 2 has Common 0, which is no
  // price, and row 3 has 8, so Common ends at 3, Rare at 1 and Epic at 2.
  EXPECT_EQ(p.lastCommonId, 3);
  EXPECT_EQ(p.lastRareId, 1);
  EXPECT_EQ(p.lastEpicId, 2);
  const BundleRow& b = p.bundles.rows[3];
  EXPECT_EQ(b.end, 200);
  EXPECT_STREQ(tvStr_Text(&b.logoPath), "l.png");
  EXPECT_EQ(b.displayDuration, 60);
  EXPECT_EQ(b.group, 5);
  EXPECT_EQ(p.bundleItems.rows[1].boxIdMax, 13);
  EXPECT_STREQ(tvStr_Text(&p.bundleItems.rows[1].icon), "c.png");
  EXPECT_EQ(tvGameTable_BundleRows(), 4);

  const AchievementTables& a = tvAchievements;
  const AchievementRow& ach = a.achievements.rows[1];
  EXPECT_STREQ(tvStr_Text(&ach.gcId), "gc.one");
  EXPECT_STREQ(tvStr_Text(&ach.googleId), "");  // absent
  EXPECT_STREQ(tvStr_Text(&ach.icon), "a.png");
  EXPECT_EQ(ach.tierId, 4);
  EXPECT_EQ(tvGameTable_AchievementRows(), 2);
  EXPECT_EQ(a.announcements.rows[2].textId, 77);
  EXPECT_EQ(a.ballGifts.rows[1].levelPosition, 2);
  ASSERT_EQ(a.telephoneCodes.count, 3);
  EXPECT_STREQ(tvStr_Text(&a.telephoneCodes.rows[2].phone), "+33");

  // A card price table given again without a Rare price keeps no stale id; an absent one
  // keeps everything.
  Load(R"({"StoreCardPurchasePrice":[{"id":1,"Common":1},{"id":2,"Common":1}]})");
  LoadPaymentTables();
  EXPECT_EQ(tvPayments.lastCommonId, 2);
  // The first table gave 1 here. The new one names no Rare price at all, so the id starts over
  // from 0 and does not keep the old row.
  EXPECT_EQ(tvPayments.lastRareId, 0);
  Load("{}");
  LoadPaymentTables();
  EXPECT_EQ(tvPayments.lastCommonId, 2);
  EXPECT_EQ(tvPayments.bundles.count, 4);
}

// The chest a bundle item gives follows the best tour of the user's unlocked run of
// offered tours.
TEST_F(GameData, BundleItemBoxFollowsTheUnlockedTours) {
  using namespace datawriter;
  auto tour = [](int64_t id, int64_t tier, int64_t trophies, int64_t offered) {
    return MakeRow(id, {{"Prize", Int(10)}, {"ProductionEnabled", Int(offered)}, {"WageringTier", Int(tier)},
                        {"TrophiesToUnlock", IntText(trophies)}});
  };
  auto box = [](int64_t id, int64_t tier) { return MakeRow(id, {{"BoxType", Int(1)}, {"WageringTier", Int(tier)}}); };
  auto item = [](int64_t id, int64_t lo, int64_t hi) {
    return MakeRow(id, {{"bundleID", Int(1)}, {"BoxId", Int(lo)}, {"BoxIdMax", Int(hi)}});
  };
  // Tour 3 ties tour 2 on trophies; tour 5 is not offered.
  Load(Write({{"Tour", {tour(1, 1, 0, 1), tour(2, 2, 100, 1), tour(3, 3, 100, 1), tour(4, 4, 500, 1),
                        tour(5, 4, 900, 0)}},
              {"Box", {box(10, 1), box(11, 2), box(12, 3), box(13, 4)}},
              {"BundleItem", {item(1, 10, 10), item(2, 10, 13), item(3, 12, 20), item(4, 13, 11)}}}));
  // The pick joins three tables and the user's unlocked tours: the tour gives a tier, and the tier
  // selects a box between BoxId and BoxIdMax whose WageringTier matches. All three loads and the
  // offered list therefore come before the cases.
  LoadBoxTables();
  LoadTourTables();
  tvTour_BuildOfferedList("GAMETARGET_LIVE");
  LoadPaymentTables();
  ASSERT_EQ(tvBoxes.boxes.count, 14);
  ASSERT_EQ(tvTours.offeredTours, (std::vector<int32_t>{1, 2, 3, 4}));

  struct Case {
    const char* name;
    std::vector<int32_t> unlocked;
    int32_t want[4];  // items 1-4
  } cases[] = {
      {"no unlocked tour: tier 1", {}, {10, 10, 12, 13}},
      {"first tour", {1}, {10, 10, 12, 13}},
      {"best tour tier 2", {1, 2}, {10, 11, 12, 13}},
      {"the run stops at a locked tour", {1, 3, 4}, {10, 10, 12, 13}},
      {"the first of equal trophies", {1, 2, 3}, {10, 11, 12, 13}},
      {"every tour; the run ends with the table", {1, 2, 3, 4, 5}, {10, 13, 13, 13}},
  };
  // With tours 1 and 2 unlocked the tier is 2, so item 2 (boxes 10 to 13) gives 11. Item 3 begins
  // at box 12 and has none of tier 2, so its BoxId 12 is given. Item 4's range is upside down, and
  // it falls back to its BoxId 13 in the same way. With tier 4, item 3 finds box 13 even though
  // its range runs on to 20, past the end of the table.
  for (const Case& c : cases) {
    // The flags are cleared by hand because building the offered list already unlocks tours that
    // ask for no trophies.
    for (TourTrophyRow& r : tvUser.tourTrophies) r.unlocked = 0;
    for (int32_t t : c.unlocked) tvUser.tourTrophies[t].unlocked = 1;
    for (int32_t i = 0; i < 4; ++i)
      EXPECT_EQ(PickBundleItemBox(tvPayments.bundleItems.Get(i + 1)), c.want[i]) << c.name << ", item " << i + 1;
  }
  EXPECT_EQ(PickBundleItemBox(nullptr), 0);
  for (TourTrophyRow& r : tvUser.tourTrophies) r = {};
}

// A box's type gives its opening time, icon and name; a box or type the tables do not
// hold gives no type.
TEST_F(GameData, BoxTypesAreFoundThroughTheirBoxes) {
  using namespace datawriter;
  auto box = [](int64_t id, int64_t type) { return MakeRow(id, {{"BoxType", Int(type)}, {"WageringTier", Int(1)}}); };
  // Box 3's type 2 has no row; type 4 lies past the table; id 2 is no box.
  Load(Write({{"Box", {box(1, 1), box(3, 2), box(4, 9)}},
              {"BoxType", {MakeRow(1, {{"UnlockTimeSeconds", Int(3600)}, {"ModelId", Text("MDL/boxes/gold.bdl")},
                                       {"IconId", Text("tex/cache/icons/boxes/chestGold.tga")}, {"TextId", Int(7)}}),
                           MakeRow(3, {{"UnlockTimeSeconds", Int(60)}})}}}));
  LoadBoxTables();
  const BoxTypeRow* gold = tvBox_TypeOf(1);
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->unlockTimeSeconds, 3600);
  EXPECT_STREQ(tvStr_Text(&gold->iconId), "tex/cache/icons/boxes/chestGold.tga");
  EXPECT_EQ(gold->textId, 7);
  // Each id fails in its own way: -1 and 5 lie outside the box table, 0 and 2 are rows the file
  // did not name, box 3 points at type 2, a blank row between 1 and 3, and box 4 at type 9, past
  // the last type.
  for (int32_t id : {-1, 0, 2, 3, 4, 5}) EXPECT_EQ(tvBox_TypeOf(id), nullptr) << id;
}

TEST_F(GameData, GiftHubKeepsFileOrderWithinItsCount) {
  struct Case {
    const char* name;
    const char* rows;
    std::vector<int32_t> ids;  // stored ids by position
    bool logged;
  };
  // This table takes the largest id itself as its count, with no row for id 0: ids 2, 1, 2, 1 give
  // a count of 2, so the last two rows are dropped and logged.
  const Case cases[] = {
      {"file order", R"([{"id":3,"Priority":30},{"id":1,"Priority":10},{"id":2,"Priority":20}])", {3, 1, 2}, false},
      {"rows beyond the count", R"([{"id":2},{"id":1},{"id":2},{"id":1}])", {2, 1}, true},
      {"negative ids skipped", R"([{"id":-4},{"id":1}])", {1}, true},
  };
  for (const Case& c : cases) {
    tvAchievement_Reset();
    Load(std::string(R"({"GiftHub":)") + c.rows + "}");
    testkit::LogCapture log;
    LoadGiftTables();
    const auto& hub = tvAchievements.giftHub;
    ASSERT_EQ(hub.count, static_cast<int32_t>(c.ids.size())) << c.name;
    ASSERT_EQ(hub.rows.size(), c.ids.size()) << c.name;
    for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(hub.rows[i].id, c.ids[i]) << c.name << " at " << i;
    EXPECT_EQ(log.Contains("GiftHub"), c.logged) << c.name;
  }
  EXPECT_EQ(tvAchievements.giftHub.rows[0].id, 1);
}

// Rows of one table need not list their members alike: each row is read by its own names,
// whatever the row before it held.
TEST_F(GameData, RowsReadByTheirOwnMemberNames) {
  Load(R"({"Club":[{"id":1,"TextId":5,"ClubType":2,"Icon":"a"},
                   {"id":2,"ClubType":3,"TextId":6,"Icon":"b"},
                   {"id":3,"textid":7,"CLUBTYPE":4},
                   {"id":4,"TextId":8,"TextId":9,"ClubType":5,"Icon":"d"},
                   {"id":5,"Extra":1,"TextId":10,"ClubType":6,"Icon":"e"},
                   {"id":6,"TextId":11,"ClubType":7,"Icon":"f"},
                   {"id":7,"TextIdX":12,"ClubTyp":8,"Icon":"g"}]})");
  LoadEquipmentTables();
  struct Case {
    int32_t id, textId, clubType;
    const char* icon;
  };
  // The rows are laid out to catch a reader that reuses the member positions of the row before. In
  // row 5, for instance, Extra pushes TextId from second to third place, and reading by position
  // would store 1 as the text id.
  const Case cases[] = {
      {1, 5, 2, "a"},   // the first row
      {2, 6, 3, "b"},   // members in another order
      {3, 7, 4, ""},    // names in another case; a member missing
      {4, 8, 5, "d"},   // a name twice: the first one counts
      {5, 10, 6, "e"},  // an extra member shifts the rest
      {6, 11, 7, "f"},
      {7, 0, 0, "g"},   // names that only start like a column's
  };
  for (const Case& c : cases) {
    const ClubRow& r = tvGameData.clubs.rows[static_cast<size_t>(c.id)];
    EXPECT_EQ(r.textId, c.textId) << c.id;
    EXPECT_EQ(r.clubType, c.clubType) << c.id;
    EXPECT_STREQ(tvStr_Text(&r.icon), c.icon) << c.id;
  }
  // A value without a name, in the first row, before a named one.
  Load(R"({"Rarity":[{"id":1,5,"TextId":3},{"id":2,"TextId":4,"MaxUpgradeLevel":6}]})");
  LoadEquipmentTables();
  // The nameless 5 sits between id and TextId and must not be taken as the value of either, nor
  // shift the places expected in row 2.
  EXPECT_EQ(tvGameData.rarities.rows[1].textId, 3);
  EXPECT_EQ(tvGameData.rarities.rows[2].textId, 4);
  EXPECT_EQ(tvGameData.rarities.rows[2].maxUpgradeLevel, 6);
}

// A table member that holds no array (an update pack's object, number or text) leaves the
// table as it was, with a log line.
TEST_F(GameData, TableOfTheWrongKindIsKept) {
  struct Case {
    const char* name;
    const char* good;
    const char* bad;
    void (*load)();
    std::vector<float> (*probe)();
  };
  const auto settings = [] {
    return std::vector<float>{static_cast<float>(tvGameData.settings.count), tvSetting(3), tvSetting(40)};
  };
  const auto rarities = [] {
    return std::vector<float>{static_cast<float>(tvGameData.rarities.count),
                              static_cast<float>(tvGameData.rarities.rows[2].textId)};
  };
  const auto gifts = [] {
    return std::vector<float>{static_cast<float>(tvAchievements.giftHub.count),
                              static_cast<float>(tvAchievements.giftHub.rows[0].id)};
  };
  const auto rings = [] {
    return std::vector<float>{static_cast<float>(tvGameData.goldenShotRings.count),
                              static_cast<float>(tvGameData.goldenShotRings.rows[1].goldenShotId)};
  };
  const auto texts = [] {
    return std::vector<float>{static_cast<float>(tvLocalizedTexts.count), static_cast<float>(std::strlen(tvGameText(5)))};
  };
  const char* settingsGood = R"({"Settings":[{"id":3,"Value":1.5},{"id":40,"Value":2}]})";
  const char* giftsGood = R"({"GiftHub":[{"id":2},{"id":1}]})";
  const char* ringsGood = R"({"GoldenShot":[{"id":1,"GoldenShotID":4},{"id":2,"GoldenShotID":5}]})";
  const char* textsGood = R"({"T":[{"id":5,"Name":"five"}]})";
  const Case cases[] = {
      {"Settings as an object", settingsGood, R"({"Settings":{"id":3,"Value":9}})", LoadSettingsTable, settings},
      {"Settings as a number", settingsGood, R"({"Settings":7})", LoadSettingsTable, settings},
      {"Settings as a text", settingsGood, R"({"Settings":"[]"})", LoadSettingsTable, settings},
      {"Settings empty", settingsGood, R"({"Settings":})", LoadSettingsTable, settings},
      {"Rarity as an object", R"({"Rarity":[{"id":2,"TextId":7}]})", R"({"Rarity":{"a":{"id":9}}})",
       LoadEquipmentTables, rarities},
      {"GiftHub as a number", giftsGood, R"({"GiftHub":3})", LoadGiftTables, gifts},
      {"GoldenShot as an object", ringsGood, R"({"GoldenShot":{"id":1}})", LoadHoleTable, rings},
      {"texts as an object", textsGood, R"({"T":{"id":5,"Name":"x"}})", [] { LoadLocalizedTexts(0); }, texts},
  };
  for (const Case& c : cases) {
    Load(c.good);
    c.load();
    // The probe runs between the good and the bad load, with no reset, so equality means the bad
    // member changed none of the probed values. For Rarity the object even holds something like a
    // row with id 9, which would raise the count from 3 to 10 if it were read.
    const std::vector<float> before = c.probe();
    testkit::LogCapture log;
    Load(c.bad);
    c.load();
    EXPECT_EQ(c.probe(), before) << c.name;
    EXPECT_TRUE(log.Contains("not an array, table kept")) << c.name;
  }
}

// Every step of the whole load, twice over the same files and once over a file that names
// fewer rows: rows the file leaves out keep their values and no derived list grows.
TEST_F(GameData, ReloadKeepsUnnamedRowsWithoutGrowingDerivedLists) {
  testkit::SandboxFolders folders;
  std::ofstream(folders.documents / "language.txt") << R"({"T":[{"id":5,"Name":"five"}]})";
  const std::string full = R"({
    "Tour":[{"id":1,"Name":"one","ProductionEnabled":1,"Prize":5},{"id":2,"Name":"two","ProductionEnabled":1,"Prize":5}],
    "TournamentType":[{"id":1,"enabled":1,"channel":0},{"id":2,"enabled":1,"channel":1}],
    "Hole":[{"id":1,"Name":"h1"}],
    "GoldenShot":[{"id":1,"GoldenShotId":1,"RingOrder":1},{"id":2,"GoldenShotId":2,"RingOrder":1}],
    "ClubType":[{"id":1,"BagSlot":0,"Enabled":1},{"id":2,"BagSlot":1,"Enabled":1}],
    "Club":[{"id":1,"ClubType":1,"Default":1},{"id":2,"ClubType":2,"Default":1}],
    "Ball":[{"id":1,"Enabled":1},{"id":2,"Enabled":1}],
    "Payments":[{"id":1,"Coins":5},{"id":2,"Coins":6}],
    "StoreCardPurchasePrice":[{"id":1,"Common":4}],
    "Bundle":[{"id":1,"Name":"b1"},{"id":2,"Name":"b2"}],
    "Achievement":[{"id":1,"TextId":11},{"id":2,"TextId":12}],
    "GiftHub":[{"id":2},{"id":1}],
    "telephoneCodes":[{"id":1,"Phone":"+1"},{"id":2,"Phone":"+2"}],
    "Divisions":[{"id":1,"DivisionOrder":1},{"id":2,"DivisionOrder":2}],
    "ClanDivisions":[{"id":1}],
    "LayoutMods":[{"id":1,"ObjectTypeID":1,"TournamentType":7},{"id":2,"ObjectTypeID":1,"BundleID":3}]})";
  std::ofstream(folders.documents / "mainFile.txt") << full;
  // Only sizes are compared, as a list that is built by appending would grow with each load if it
  // were not emptied first. The order matters: the checks at the end take positions 0 and 2 for
  // the offered tours and the division order.
  const auto derived = [] {
    const GameDataTables& g = tvGameData;
    return std::vector<size_t>{tvTours.offeredTours.size(), tvTours.channels.size(), tvDivisions.order.size(),
                               g.enabledClubTypesBySlot.size(), g.defaultClubBySlot.size(),
                               static_cast<size_t>(g.enabledBallCount), static_cast<size_t>(g.classicRings.count),
                               static_cast<size_t>(g.proRings.count), tvAchievements.giftHub.rows.size(),
                               static_cast<size_t>(ClanDivisionRowCount())};
  };
  LoadGameDataTables();
  const std::vector<size_t> first = derived();
  LoadGameDataTables();
  EXPECT_EQ(derived(), first);

  // Row 2 of each table is not named now (id 3 is): it keeps its values.
  std::ofstream(folders.documents / "mainFile.txt") << R"({
    "Tour":[{"id":1,"Name":"uno","ProductionEnabled":1,"Prize":5},{"id":3,"Name":"tres"}],
    "Payments":[{"id":1,"Coins":7},{"id":3}],"Bundle":[{"id":1,"Name":"b"},{"id":3}],
    "Achievement":[{"id":1,"TextId":13},{"id":3}],"telephoneCodes":[{"id":1,"Phone":"+9"},{"id":3}],
    "Ball":[{"id":1,"Enabled":1}],"Divisions":[{"id":1,"DivisionOrder":1}]})";
  LoadGameDataTables();
  EXPECT_EQ(tvTours.tours.count, 4);
  EXPECT_STREQ(tvStr_Text(&tvTours.tours.rows[2].name), "two");
  EXPECT_STREQ(tvStr_Text(&tvTours.tours.rows[1].name), "uno");
  EXPECT_EQ(tvPayments.payments.rows[2].coins, 6);
  EXPECT_EQ(tvPayments.bundles.count, 4);
  EXPECT_STREQ(tvStr_Text(&tvPayments.bundles.rows[2].name), "b2");
  EXPECT_EQ(tvAchievements.achievements.rows[2].textId, 12);
  EXPECT_STREQ(tvStr_Text(&tvAchievements.telephoneCodes.rows[2].phone), "+2");
  EXPECT_EQ(tvAchievements.giftHub.rows.size(), 2u);
  EXPECT_EQ(tvGameTable_AchievementRows(), 4);
  EXPECT_EQ(tvGameTable_BundleRows(), 4);
  // Fewer rows are named now, so the derived lists may only stay as long or get shorter; exact
  // lengths are left open.
  EXPECT_LE(tvTours.offeredTours.size(), first[0]);
  EXPECT_LE(tvDivisions.order.size(), first[2]);
  EXPECT_LE(tvGameData.enabledBallCount, 2);
}

}  // namespace


namespace {

// FNV-1a over everything a table load leaves behind.
struct TableDigest {
  // The expected digests in the last test depend on this start value, on the multiplier and on the
  // order of the calls, so changing one of them means computing the digests again. The products
  // wrap modulo 2^64, as unsigned arithmetic allows.
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  }
  void Int(int64_t v) { Bytes(&v, sizeof v); }
  void Text(const std::string& s) {
    // The length goes first, or the texts "ab" and "c" would hash like "a" and "bc".
    Int(static_cast<int64_t>(s.size()));
    Bytes(s.data(), s.size());
  }
};

// A table store over plain bytes, as GameTable keeps its rows.
struct ByteTable {
  int32_t rowWords;
  std::vector<uint8_t> bytes;
  // count is the number of rows in use as the loader sets it, and may differ from Rows, which is
  // the number stored.
  int32_t count = 0;
  int32_t Rows() const { return static_cast<int32_t>(bytes.size() / (static_cast<size_t>(rowWords) * 4)); }
  uint8_t* Row(int32_t i) { return bytes.data() + static_cast<size_t>(i) * static_cast<size_t>(rowWords) * 4; }
  TableStore Store() {
    // The store holds the address of this table, so the table has to outlive it and stay in place.
    // The lambdas capture nothing and get the table back through the void pointer, which lets them
    // pass as plain functions.
    return {this, [](void* t) { return static_cast<ByteTable*>(t)->Rows(); },
            [](void* t, int32_t n) {
              auto* b = static_cast<ByteTable*>(t);
              // New bytes are zero, so added rows start blank, texts included. Resizing can move
              // the block, so pointers from Row do not hold across it.
              b->bytes.resize(static_cast<size_t>(n) * static_cast<size_t>(b->rowWords) * 4);
            },
            [](void* t, int32_t i) { return static_cast<ByteTable*>(t)->Row(i); }};
  }
};

// The member names of a table's rows in file order, each once whatever its case.
std::vector<std::string> TableMemberNames(int32_t table) {
  std::vector<std::string> names;
  for (int32_t row = tvDoc_GetFirstChild(0, table); row >= 0; row = tvDoc_GetNextSibling(0, row))
    for (int32_t m = tvDoc_GetFirstChild(0, row); m >= 0; m = tvDoc_GetNextSibling(0, m)) {
      char name[256];
      if (!tvDoc_GetName(0, m, name) || !name[0]) continue;
      bool seen = false;
      for (const std::string& n : names) seen |= strcasecmp(n.c_str(), name) == 0;
      if (!seen) names.emplace_back(name);
    }
  return names;
}

// Every table of the document in slot 0 read with every count rule and every column type
// for each member name, over rows a previous load left, then read again over itself.
uint64_t DigestTableLoads() {
  TableDigest digest;
  testkit::LogCapture log;
  // The tables are gathered before the first of them is loaded. Members without a name are passed
  // over, and a slot without nodes, as a closed one is, yields no tables.
  std::vector<std::pair<int32_t, std::string>> tables;
  if (tvDoc_NodeCount(0) > 0)
    for (int32_t t = tvDoc_GetFirstChild(0, 0); t >= 0; t = tvDoc_GetNextSibling(0, t)) {
      char key[256];
      if (tvDoc_GetName(0, t, key) && key[0]) tables.emplace_back(t, key);
    }
  const TableCount counts[] = {TableCount::Dense, TableCount::Settings, TableCount::Texts, TableCount::FileOrder,
                               TableCount::FileOrderCapped};
  const TableColType types[] = {TableColType::Int, TableColType::Trunc, TableColType::Float, TableColType::Hex,
                                TableColType::Str};
  for (const auto& [node, key] : tables) {
    const std::vector<std::string> names = TableMemberNames(node);
    const auto n = static_cast<int32_t>(names.size());
    for (int32_t mode = 0; mode < 5; ++mode)
      for (int32_t turn = 0; turn < 5; ++turn) {
        // Each of the five turns shifts the types by one column, so every column is read as every
        // type once. Column i starts at word 1 + 2 * i, which leaves two words for a text and word
        // 0 free of columns.
        std::vector<TableColumn> columns;
        for (int32_t i = 0; i < n; ++i)
          columns.push_back({names[static_cast<size_t>(i)].c_str(), types[(i + turn) % 5], static_cast<uint16_t>(1 + 2 * i)});
        // Odd turns leave no room for the last column's second word.
        const int32_t rowWords = std::max(1, turn % 2 ? 2 * n : 2 * n + 1);
        // For three columns the starts are 1, 3 and 5: a row of 7 words has room for a text at 5,
        // one of 6 has room for only its first word. A table without members still gets one word.
        TableDesc desc{key.c_str(), rowWords, mode % 2, counts[mode], columns};
        ByteTable table{rowWords, {}, 0};
        table.bytes.assign(static_cast<size_t>(rowWords) * 4 * 6, 0);
        for (int32_t r = 0; r < 6; ++r)
          for (const TableColumn& c : columns) {
            uint8_t* at = table.Row(r) + static_cast<size_t>(c.word) * 4;
            if (c.type == TableColType::Str && c.word + 1 < rowWords) {
              DynString s{};
              std::string old = "old " + std::to_string(r) + " " + c.name;
              tvStr_AssignN(&s, old.c_str(), static_cast<int32_t>(old.size()));
              std::memcpy(at, &s, sizeof s);
            } else if (c.word < rowWords) {
              // The old value tells its place: row 2, word 3 holds 2003, so a value that is kept,
              // cleared or put in the wrong row shows in the digest.
              int32_t v = r * 1000 + c.word;
              std::memcpy(at, &v, 4);
            }
          }
        table.count = 5;
        // The second pass reads the same document over the result of the first, which covers
        // replacing texts by equal ones and starting from a count that is already set.
        for (int32_t pass = 0; pass < 2; ++pass) {
          const TableStore store = table.Store();
          std::vector<std::pair<int32_t, int32_t>> hooked;
          const int32_t written = tvTable_LoadStore(
              0, desc, store, &table.count,
              [](void* user, int32_t, int32_t rowNode, int32_t row) {
                static_cast<std::vector<std::pair<int32_t, int32_t>>*>(user)->emplace_back(rowNode, row);
              },
              &hooked);
          digest.Int(written);
          digest.Int(table.count);
          digest.Int(table.Rows());
          // The node goes in the upper half, the row in the lower. The row is made unsigned first,
          // since a negative one would otherwise set all the upper bits and blot out the node.
          for (const auto& [rowNode, row] : hooked) digest.Int(int64_t{rowNode} << 32 | static_cast<uint32_t>(row));
          for (int32_t r = 0; r < table.Rows(); ++r)
            for (const TableColumn& c : columns) {
              const uint8_t* at = table.Row(r) + static_cast<size_t>(c.word) * 4;
              if (c.type == TableColType::Str && c.word + 1 < rowWords) {
                DynString s;
                std::memcpy(&s, at, sizeof s);
                digest.Int(s.length);
                digest.Text(tvStr_Text(&s));
              } else if (c.word < rowWords) {
                digest.Bytes(at, 4);
              }
            }
        }
        // The vector frees only its bytes, so the text blocks they refer to are released here.
        // Each copied header refers to the same block as the row, and the table is dropped right
        // afterwards, so none is released twice.
        for (int32_t r = 0; r < table.Rows(); ++r)
          for (const TableColumn& c : columns)
            if (c.type == TableColType::Str && c.word + 1 < rowWords) {
              DynString s;
              std::memcpy(&s, table.Row(r) + static_cast<size_t>(c.word) * 4, sizeof s);
              tvStr_Free(&s);
            }
      }
  }
  // Log lines go in last and together, so a message that is added, lost or reworded changes the
  // digest.
  for (const std::string& line : log.Lines()) digest.Text(line);
  return digest.h;
}

std::string TableLoadWideRows() {
  std::string s = R"({"Wide":[)";
  for (int r = 1; r <= 3; ++r) {
    s += r > 1 ? ",{" : "{";
    s += "\"id\":" + std::to_string(r * 2);
    // Names repeat after ten members, because 7 * 10 is a multiple of 70: row 1 runs m1, m8 and so
    // on up to m64 and then starts at m1 again. A row thus has ten different names, seven times
    // each with other values, and the next row uses ten others.
    for (int m = 0; m < 70; ++m) s += ",\"m" + std::to_string((m * 7 + r) % 70) + "\":" + std::to_string(m * r);
    s += "}";
  }
  return s + "]}";
}

std::string TableLoadLongText() {
  std::string text(65534, 'a');
  // Counted from 0, the first sequence fills bytes 65534 to 65536, so a cut at 65535 or 65536
  // bytes would fall inside it.
  text += "\xE2\x82\xAC\xE2\x82\xAC";  // a three-byte sequence across the cut
  return R"({"Long":[{"id":1,"s":")" + text + R"("},{"id":2,"s":"short"}]})";
}

}  // namespace

// The loaded rows, counts, hook calls and log lines of many table shapes, against their
// digests: a faster reader must leave every one of them as it was.
TEST_F(GameData, TableLoadsKeepTheirDigests) {
  struct Case {
    std::string name, text;
    uint64_t digest;
  };
  std::vector<Case> cases = {
      {"sample main file", datawriter::SampleMainFile(), 0x5ef3134098152645ull},  // with the tours road's tours, courses and offers, the golden-shot rings, league divisions (named), achievements, badges, chest types and weekly prizes, the name limits and the clan price, lengths and icons, the share's and the chat line's lengths, ball 33 and the credit packs, the club types' names, the gift hub's sections
      {"sample language", datawriter::SampleLanguage(), 0x23bc1348d8a57563ull},  // with the match start room's texts, the clan texts, the clan screen's and chat's texts, the distance unit, the gifting and stored shots screens' texts and the labels the runs showed missing
      {"sample globals", datawriter::SampleGlobals(), 0xdc7beb1a8777c353ull},
      {"duplicate ids", R"({"A":[{"id":2,"x":1},{"id":2,"x":5,"s":"t"},{"id":1},{"id":2,"x":"9"}]})", 0x74bfd3dc4877b8fbull},
      {"ids anywhere", R"({"A":[{"x":1,"id":3},{"ID":2,"x":4},{"x":9},{"iD":"5","x":2.75}]})", 0xeb4a5b94edab908full},
      {"id spellings", R"({"A":[{"id":"2.7"},{"id":" 3"},{"id":"-0"},{"id":"x4"},{"id":99999999999},{"id":1e2}]})", 0x7e430016fbbaafd3ull},
      {"negative and high ids", R"({"A":[{"id":-1,"x":1},{"id":4,"x":2},{"id":-7}],"B":[{"id":3},{"id":65536}],
          "C":[{"id":65535,"x":1}],"D":[{"id":0,"x":3}],"E":[{"id":-2}]})", 0xdb8adbca4c26c7f9ull},
      {"file order beyond the count", R"({"F":[{"id":2,"x":1},{"id":1,"x":2},{"id":2,"x":3},{"id":1,"x":4},{"id":0}]})", 0xc6d8fad38c86c33dull},
      {"members in other orders", R"({"M":[{"id":1,"a":1,"b":"x","c":2.5},{"id":2,"b":"y","a":3},
          {"id":3,"A":4,"B":"z","C":"7"},{"id":4,"a":5,"a":6,"b":"w"},{"id":5,"e":1,"a":7},{"id":6,"a":8,"b":"v","c":1},
          {"id":7,"ab":9,"b2":"u"},{"id":8,"a":10,5,"b":"t"},{"id":9},{"id":10,"c":[1,2],"a":{"q":1},"b":null}]})", 0xb3fb2ee888acafcfull},
      {"colours and lists", R"({"H":[{"id":1,"h":"FF00AA11","l":"1,2,,3"},{"id":2,"h":"ff00aa1","l":""},
          {"id":3,"h":12345678,"l":"x"},{"id":4,"h":"","l":"-5"}]})", 0x24579778b524a60bull},
      {"numbers", R"({"N":[{"id":1,"v":"1e400","w":-9e99},{"id":2,"v":"  12","w":"3.999"},{"id":3,"v":"-2147483649",
          "w":"0.1234567890123456789"},{"id":4,"v":"+7","w":".5"},{"id":5,"v":true,"w":false}]})", 0xb6601ce6be452445ull},
      {"not arrays", R"({"O":{"id":3},"P":7,"Q":"[]","R":[],"S":[1,2,{"id":2,"x":1}],"T":[[],{}]})", 0xe862032a6653ebf3ull},
      {"escaped texts", R"({"T":[{"id":1,"Name":"a\"b\\c\u00e9\n"},{"id":2,"Name":"NULL"},{"id":3,"Name":""}]})", 0x1d9d1c1a82b20d37ull},
      {"wide rows", TableLoadWideRows(), 0xfe13bcfbd105c5ddull},
      {"long text", TableLoadLongText(), 0x739086f73e4da243ull},
      {"xml", "<Root><A><id>2</id><x>5</x></A><A id=\"3\" x=\"6\"/></Root>", 0x9c27fb80790e22d7ull},
  };
  // The digests belong to the entries of DamagedFiles by position. The value that appears four
  // times is the digest's start value in hexadecimal: for those files nothing was hashed, neither
  // a table nor a log line. The fourth entry equals the digest of the sample language above, so
  // that file loads with the same result.
  const uint64_t damaged[] = {0x14650fb0739d0383ull, 0x14650fb0739d0383ull, 0x14650fb0739d0383ull, 0x23bc1348d8a57563ull, 0xb787ff2992baf803ull, 0x89990415b8da28f7ull, 0x81c15e379de91aabull, 0xfc12674ba209f0ffull, 0x9f51cd0ec5e653b3ull, 0x14650fb0739d0383ull, 0x8ccb15ee3053c1ddull, 0x211533cb3d13ebull, 0x1492a94da9391aa9ull};
  const std::vector<datawriter::Damaged> files = datawriter::DamagedFiles();
  ASSERT_EQ(files.size(), std::size(damaged));
  for (size_t i = 0; i < files.size(); ++i) cases.push_back({files[i].name, files[i].text, damaged[i]});
  for (const Case& c : cases) {
    // The slot is closed first and the result of the load ignored: a damaged text may not load,
    // and then the slot must be empty instead of holding the previous case. The Load helper would
    // count this as a failure.
    tvDoc_Close(0);
    tvDoc_LoadText(0, c.text.c_str());
    EXPECT_EQ(DigestTableLoads(), c.digest) << c.name;
  }
}
