// The configuration files as the datawriter writes them, read back through the whole
// table load: row counts, texts that stay "NULL", escapes, and damaged files.
#include "datawriter/datawriter.h"

#include "coursewriter/coursewriter.h"

#include "engine/doc.h"
#include "game/data/particledefs.h"
#include "game/data/boxes.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/layoutmods.h"
#include "game/data/payments.h"
#include "game/data/achievements.h"
#include "game/data/schedule.h"
#include "gui/layoutmod.h"
#include "gui/gametext.h"
#include "game/data/loadtables.h"
#include "game/data/tours.h"
#include "game/data/trophies.h"
#include "engine/str.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <strings.h>
#include <string>
#include <vector>

namespace {

class DataWriterFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
  }
  void TearDown() override {
    tvDoc_Close(0);
    tvGameData_Reset();
    tvTour_Reset();
    tvTrophy_Reset();
    tvParticleDefinitions_Reset();
    tvBox_Reset();
    tvClanTables_Reset();
    tvDivision_Reset();
    tvPayment_Reset();
    tvLayoutMod_Reset();
    tvGlobalValue_Clear();
    tvLocalizedTexts = {};
    tvStr_ResetHeap();
  }
  void Put(const char* name, const std::string& text) { std::ofstream(folders_.documents / name) << text; }
  testkit::SandboxFolders folders_;
};

TEST_F(DataWriterFiles, SampleFilesLoadWithTheirRowCounts) {
  ASSERT_TRUE(datawriter::WriteSample(folders_.documents.string(), nullptr));
  LoadGameDataTables();
  EXPECT_EQ(tvTrophies.bands.count, 8);  // ids 1, 2 and 7
  EXPECT_EQ(tvTrophies.bands.rows[7].playerLevel, 7);
  EXPECT_EQ(tvTrophies.bands.rows[4].playerLevel, 0);  // not named: cleared
  EXPECT_EQ(tvGameData.settings.count, 68);  // largest id 64
  EXPECT_FLOAT_EQ(tvSetting(12), 120.0f);    // a number written as a string
  EXPECT_FLOAT_EQ(tvSetting(13), 6.5f);
  EXPECT_EQ(tvTours.tours.rows[1].tabFontColour, 0xFFFFD020u);
  EXPECT_EQ(tvBoxes.boxes.count, 71);  // largest id 70, the box unknown boxes fall back to
  EXPECT_EQ(tvBoxes.boxes.rows[2].wageringTier, 2);
  EXPECT_EQ(tvDoc_NodeCount(0), 0);

  struct Case {
    int32_t id;
    const char* want;
  } texts[] = {
      {3, "NULL"},
      {4, "Line one\nLine two \"quoted\" \\ back\tslash"},
      {5, "Caf\xC3\xA9 \xE2\x9B\xB3 100%s %d"},
      {2952, ""},
  };
  for (const Case& c : texts) EXPECT_STREQ(tvGameText(c.id), c.want) << c.id;
  EXPECT_EQ(tvLocalizedTexts.count, 9539);  // up to the clan texts' last message kind
}

// The shop fixture's files through the whole load: every shop table keeps the rows and
// values its constants name.
TEST_F(DataWriterFiles, ShopFixtureLoadsWithTheRowsItsConstantsName) {
  namespace fix = datawriter::shopfix;
  ASSERT_TRUE(datawriter::WriteSample(folders_.documents.string(), nullptr));
  Put("mainFile.txt", datawriter::ShopMainFile());
  Put("language.txt", datawriter::ShopLanguage());
  LoadGameDataTables();
  ASSERT_EQ(tvDoc_LoadText(0, datawriter::ShopGlobals().c_str()), 1);
  tvGlobalValue_LoadDoc(0);
  tvDoc_Close(0);

  struct Pay {
    int64_t id;
    const char* product;
    int32_t gems, bundle;
  } pays[] = {{fix::kSmallGems, "tv.gems.80", 80, 0},         {fix::kMediumGems, "tv.gems.500", 500, 0},
              {fix::kLargeGems, "tv.gems.1200", 1200, 0},      {fix::kStarterPayment, fix::kStarterProduct, 0, 1},
              {fix::kEmptyProduct, "", 10, 0},                  {fix::kUndefinedProduct, "undefined", 10, 0},
              {fix::kNullProduct, "null", 10, 0},               {fix::kPackPayment, "tv.bundle.course", 0, 2},
              {fix::kClubPayment, "tv.bundle.club", 0, 5}};
  for (const Pay& p : pays) {
    const PaymentRow& r = tvPayments.payments.rows[static_cast<size_t>(p.id)];
    EXPECT_STREQ(tvStr_Text(&r.productId), p.product) << p.id;
    EXPECT_EQ(r.gems, p.gems) << p.id;
    EXPECT_EQ(r.bundleId, p.bundle) << p.id;
  }
  // Two coin packs at one rate, the third with a bonus above it.
  const auto& items = tvPayments.storeItems.rows;
  EXPECT_EQ(items[1].coinsGiven * items[2].gemCost, items[2].coinsGiven * items[1].gemCost);
  EXPECT_GT(items[3].coinsGiven * items[1].gemCost, items[1].coinsGiven * items[3].gemCost);
  EXPECT_EQ(items[3].gemCost, fix::kGemCostOf[3]);

  EXPECT_EQ(tvBoxes.boxes.count, 71);  // the sample's box 70 kept, the largest id
  EXPECT_EQ(tvBoxes.boxes.rows[4].boxType, 2);  // the sample's golden-shot prize kept
  // Every column of a Box row reaches its word: prices, clubs, guaranteed balls and odds.
  const BoxRow& both = tvBoxes.boxes.rows[fix::kBothBox];
  EXPECT_EQ(both.wageringTier, 3);
  EXPECT_EQ(both.minWageringTier, 2);
  EXPECT_EQ(both.priceHard, fix::kBothBoxGems);
  EXPECT_EQ(both.priceSoft, fix::kBothBoxCoins);
  EXPECT_EQ(both.randomClubs + both.rareClubs + both.epicClubs, 14);
  EXPECT_EQ(both.softCurrencyRewardMinInclusive, 500);
  EXPECT_FLOAT_EQ(both.totalBalls, 3.0f);
  EXPECT_EQ(both.commonBalls + both.legendaryBalls + both.masterBalls, 100);
  const BoxRow& gem = tvBoxes.boxes.rows[fix::kGemBox];
  EXPECT_EQ(gem.guaranteedBallTypeId, 4);
  EXPECT_EQ(gem.guaranteedBallQuantity, 1);
  EXPECT_EQ(gem.guaranteedBallTypeId2, 6);
  EXPECT_EQ(gem.guaranteedBallQuantity2, 2);
  EXPECT_FLOAT_EQ(gem.totalBalls, 0.25f);
  EXPECT_EQ(gem.epicBalls, 100);
  EXPECT_FLOAT_EQ(tvBoxes.boxes.rows[3].totalBalls, 2.5f);  // the sample's, kept
  for (int32_t type = 1; type <= 4; ++type)
    EXPECT_EQ(tvBoxes.boxTypes.rows[static_cast<size_t>(type)].unlockTimeSeconds, fix::kUnlockSecondsOf[type]);
  EXPECT_STREQ(tvGameText(static_cast<int32_t>(fix::kShopTextBase) + 2), "Gold chest");
  EXPECT_STREQ(tvGameText(1732), "%i%% chance of a ball");
  const TrophyBandRow& band = tvTrophies.bands.rows[1];
  EXPECT_EQ(band.goldBoxType, fix::kGoldBox);
  EXPECT_EQ(band.platinumBoxType, fix::kPlatinumBox);
  EXPECT_EQ(band.kingBoxType, fix::kKingBandBox);
  EXPECT_EQ(tvTrophies.bands.rows[2].kingBoxType, fix::kNoSuchBox);

  const BundleRow& starter = tvPayments.bundles.rows[fix::kStarterBundle];
  EXPECT_EQ(starter.start, fix::kWindowStart);
  EXPECT_EQ(starter.end, fix::kWindowEnd);
  EXPECT_EQ(starter.displayDuration, fix::kStarterSeconds);
  EXPECT_EQ(starter.defaultChestId, fix::kGemBox);
  EXPECT_EQ(starter.multipurchase, 3);
  EXPECT_EQ(starter.group, 1);
  EXPECT_EQ(tvPayments.bundles.rows[fix::kPackBundle].cdnBundleId, fix::kPackCdnId);
  int starterItems = 0;
  for (int32_t i = 1; i < tvPayments.bundleItems.count; ++i) {
    const BundleItemRow& item = tvPayments.bundleItems.rows[static_cast<size_t>(i)];
    if (item.bundleId != fix::kStarterBundle) continue;
    ++starterItems;
    if (item.boxId) EXPECT_EQ(item.boxIdMax, fix::kBothBox);
    if (item.ball) EXPECT_EQ(item.ballQuantity, fix::kStarterItemBalls);
  }
  EXPECT_EQ(starterItems, 4);
  EXPECT_EQ(tvLayoutMod_FindByBundle(static_cast<int32_t>(fix::kStarterBundle), 17), fix::kLogoLayoutRow);
  EXPECT_EQ(tvLayoutMod_FindByBundle(static_cast<int32_t>(fix::kStarterBundle), 19), fix::kSlideInLayoutRow);

  struct Global {
    int32_t id;
    double value;
  } globals[] = {{6, 0},  {7, 3600}, {9, 43200}, {10, 1}, {13, 120}, {15, 70}, {16, 95},
                 {17, 100}, {72, 1}, {58, 1},   {135, 3}, {231, 5},  {215, 0}};
  for (const Global& g : globals) {
    float v = -1;
    EXPECT_TRUE(tvGlobalValue_Find(g.id, &v)) << g.id;
    EXPECT_FLOAT_EQ(v, static_cast<float>(g.value)) << g.id;
  }
}

// The sample bundle's hole: the first Hole row names the course writer's model, the Course
// row plays it, and every surface its parts carry is a named SurfaceTypes row.
// The clan fixture's places, divisions, message type and settings as the loaders keep them.
TEST_F(DataWriterFiles, ClanFixtureLoadsPlacesDivisionsAndSettings) {
  namespace fix = datawriter::clanfix;
  Put("mainFile.txt", datawriter::ClanMainFile());
  LoadGameDataTables();
  std::span<const ClanLocationRow> places = ClanLocationRows();
  ASSERT_GT(places.size(), static_cast<size_t>(fix::kUnitedStates));
  EXPECT_EQ(places[fix::kDisabledLocation].textId, 0);  // switched off: left empty
  EXPECT_STREQ(tvStr_Text(&places[fix::kUnitedStates].abbreviation), "USA");
  EXPECT_EQ(places[fix::kUnitedKingdom].region, 1);
  EXPECT_STREQ(tvStr_Text(&ClanRegionRows()[2].flag), "flag_americas");
  // The division not open yet is still listed: the steps judge its time. The champions
  // league comes on top of the five.
  ASSERT_EQ(ClanEnabledDivisions().size(), static_cast<size_t>(fix::kClanDivisions + 1));
  EXPECT_EQ(ClanEnabledDivisions().back(), fix::kChampionsDivision);
  EXPECT_EQ(ClanDivisionRows()[fix::kClosedDivision].enabled, static_cast<int32_t>(fix::kClosedDivisionOpensAt));
  EXPECT_EQ(tvDivisions.order.size(), static_cast<size_t>(fix::kDivisions));
  EXPECT_EQ(ClanMessageTypeRows()[fix::kInviteKind].localExpirySecs, fix::kInviteExpirySecs);
  EXPECT_EQ(tvGameData.settings.count, 75);  // largest id 71
  // Roles by id, each with its permissions; the message kinds 1-18.
  ASSERT_EQ(ClanRoleRows().size(), static_cast<size_t>(fix::kRoles + 1));
  EXPECT_EQ(ClanRoleRows()[2].kickBan, 1);
  EXPECT_EQ(ClanRoleRows()[3].kickBan, 0);
  EXPECT_EQ(ClanRoleRows()[4].promotion, 0);
  EXPECT_EQ(ClanRoleRows()[1].kickCooldownSecs, fix::kKickCooldown);
  ASSERT_EQ(ClanMessageTypeRows().size(), static_cast<size_t>(fix::kMessageKinds + 1));
  EXPECT_EQ(ClanMessageTypeRows()[4].deleteFlag, 0);
  EXPECT_FLOAT_EQ(tvSetting(70), static_cast<float>(fix::kTournamentGrace));
  EXPECT_FLOAT_EQ(tvSetting(12), 120.0f);     // the sample's rows kept
  EXPECT_FLOAT_EQ(tvSetting(49), static_cast<float>(fix::kMaxMembers));
  EXPECT_FLOAT_EQ(tvSetting(69), static_cast<float>(fix::kNudgeCooldown));
  // The clan name editors' limits and the rename cost.
  EXPECT_FLOAT_EQ(tvSetting(54), static_cast<float>(fix::kRenameCost));
  EXPECT_FLOAT_EQ(tvSetting(60), static_cast<float>(fix::kMinNameChars));
  EXPECT_FLOAT_EQ(tvSetting(64), static_cast<float>(fix::kMaxDescriptionChars));
}

TEST_F(DataWriterFiles, SampleHoleRowsMatchTheCourseWritersHole) {
  ASSERT_TRUE(datawriter::WriteSample(folders_.documents.string(), nullptr));
  LoadGameDataTables();
  const coursewriter::Course hole = coursewriter::SampleHole();
  ASSERT_GE(tvGameData.holes.count, 2);
  EXPECT_EQ(strcasecmp(tvStr_Text(&tvGameData.holes.rows[1].libraryPath), hole.ModelPath().c_str()), 0);
  ASSERT_GE(tvGameData.courses.count, 2);
  EXPECT_EQ(tvGameData.courses.rows[1].holes[0], 1);
  std::vector<const modelwriter::Group*> parts;
  for (const auto& [node, mesh] : hole.collision)
    for (const modelwriter::Group& g : mesh.groups) parts.push_back(&g);
  ASSERT_FALSE(parts.empty());
  for (const modelwriter::Group* g : parts) {
    SCOPED_TRACE(g->material);
    ASSERT_LT(g->surfaceId, tvGameData.surfaceTypes.count);
    EXPECT_STRNE(tvStr_Text(&tvGameData.surfaceTypes.rows[g->surfaceId].name), "");
    EXPECT_GT(tvGameData.surfaceTypes.rows[g->surfaceId].surfaceClubSet, 0);
  }
  EXPECT_STREQ(tvStr_Text(&tvGameData.surfaceTypes.rows[coursewriter::kGreen].name), "Green");
}

// The sample's match as a match reads it: the tour's first course slot, the course's two
// holes and their pars, and the scene hole's ring sets with their prizes, each set's rows in
// file order (the premium set's ring orders 3, 0, 2, 1) and every prize a Box row.
TEST_F(DataWriterFiles, SampleMatchTourCourseHolesAndRings) {
  namespace sm = datawriter::samplematch;
  ASSERT_TRUE(datawriter::WriteSample(folders_.documents.string(), nullptr));
  LoadGameDataTables();
  ASSERT_GT(tvTours.tours.count, sm::kTour);
  EXPECT_EQ(tvTours.tours.rows[sm::kTour].courses[0], sm::kCourse);
  ASSERT_GT(tvGameData.courses.count, sm::kCourse);
  const CourseRow& course = tvGameData.courses.rows[sm::kCourse];
  EXPECT_EQ(course.holes[0], sm::kParFourHole);
  EXPECT_EQ(course.holes[1], sm::kSceneHole);
  for (int32_t k = 2; k < 9; ++k) EXPECT_EQ(course.holes[k], 0) << k;
  ASSERT_GT(tvGameData.holes.count, sm::kSceneHole);
  EXPECT_EQ(tvGameData.holes.rows[sm::kParFourHole].par, 4);
  const HoleRow& scene = tvGameData.holes.rows[sm::kSceneHole];
  EXPECT_EQ(scene.par, 3);
  EXPECT_EQ(scene.goldenShotFree, sm::kFreeRingSet);
  EXPECT_EQ(scene.goldenShotProSet, sm::kPremiumRingSet);
  EXPECT_EQ(scene.goldenShotClassicSet, 0);

  struct Ring {
    int32_t set, order, box;
    float radius;
  };
  std::vector<Ring> free, premium;
  for (int32_t i = 0; i < tvGameData.goldenShotRings.count; ++i) {
    const GoldenShotRingRow& r = tvGameData.goldenShotRings.rows[static_cast<size_t>(i)];
    std::vector<Ring>* set = r.goldenShotId == sm::kFreeRingSet      ? &free
                             : r.goldenShotId == sm::kPremiumRingSet ? &premium
                                                                     : nullptr;
    ASSERT_NE(set, nullptr) << "row " << i << " names ring set " << r.goldenShotId;
    set->push_back({r.goldenShotId, r.ringOrder, r.boxType, r.ringRadius});
    ASSERT_NE(tvBox_Row(r.boxType), nullptr) << "ring row " << r.id << "'s prize box " << r.boxType;
  }
  ASSERT_EQ(free.size(), 3u);
  ASSERT_EQ(premium.size(), 4u);
  const int32_t premiumOrders[] = {3, 0, 2, 1};
  for (size_t k = 0; k < premium.size(); ++k) EXPECT_EQ(premium[k].order, premiumOrders[k]) << k;
  // In ring order the radii grow outward from the cup.
  for (const std::vector<Ring>* set : {&free, &premium}) {
    std::vector<Ring> sorted = *set;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ring& a, const Ring& b) { return a.order < b.order; });
    for (size_t k = 0; k < sorted.size(); ++k) EXPECT_EQ(sorted[k].order, static_cast<int32_t>(k));
    for (size_t k = 1; k < sorted.size(); ++k) EXPECT_GT(sorted[k].radius, sorted[k - 1].radius) << k;
  }
  // The premium list the hole table builds holds every premium row.
  EXPECT_EQ(tvGameData.proRings.ringSet, sm::kPremiumRingSet);
  EXPECT_EQ(tvGameData.proRings.holeId, sm::kSceneHole);
  EXPECT_EQ(tvGameData.proRings.count, 4);
}

// The tours road as the tables load it: every rule column of every tour under the name
// the reader knows (a misspelt column reads 0), the courses' holes of par 3-5 and their
// pack, the tour offers' tour column, the tours' achievements and the CDN times.
TEST_F(DataWriterFiles, TourRoadRowsLoadEveryRuleColumn) {
  namespace tr = datawriter::tourroad;
  ASSERT_TRUE(datawriter::WriteSample(folders_.documents.string(), nullptr));
  LoadGameDataTables();
  ASSERT_EQ(tvTours.tours.count, tr::kTours + 1);
  for (const tr::TourFix& f : tr::kTourRows) {
    SCOPED_TRACE(f.name);
    const TourRow& r = tvTours.tours.rows[static_cast<size_t>(f.id)];
    EXPECT_STREQ(tvStr_Text(&r.name), f.name);
    EXPECT_STREQ(tvStr_Text(&r.icon), f.icon);
    EXPECT_STREQ(tvStr_Text(&r.background), f.background);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.courses[k], f.courses[k]) << k;
    const std::vector<int64_t> got = {r.entryFee, r.prize, r.trophiesToUnlock, r.trophiesMax, r.trophiesWon, r.trophiesLost,
                                      r.minWind, r.maxWind, r.puttingGuideOnOff, r.puttingGuideMaxPower,
                                      r.puttingGuidePlume, r.needleArcAngleIncrease, r.needleSpeedModifier, r.hiddenSpin,
                                      r.teeLevel, r.clanPoints, r.buyBackPrice, r.buyBackPriceOriginal, r.percentDiscount,
                                      r.ghostDelayId, r.productionEnabled};
    const std::vector<int64_t> want = {f.entryFee, f.prize, f.trophiesToUnlock, f.trophiesMax, f.trophiesWon, f.trophiesLost,
                                       f.minWind, f.maxWind, f.guideOnOff, f.guideMaxPower, f.guidePlume, f.needleArc,
                                       f.needleSpeed, f.hiddenSpin, f.teeLevel, f.clanPoints, f.buyBackPrice,
                                       f.buyBackPriceOriginal, f.percentDiscount, 30, 1};
    EXPECT_EQ(got, want);
    EXPECT_EQ(r.tabFontColour, f.tabFontColour);
  }
  EXPECT_EQ(tvTours.offeredTours.size(), static_cast<size_t>(tr::kTours));

  // Each course's holes by par; the Canyon is the one with a pack to fetch.
  const auto pars = [](int32_t course) {
    std::vector<int32_t> out;
    for (int32_t hole : tvGameData.courses.rows[static_cast<size_t>(course)].holes)
      if (hole > 0) out.push_back(tvGameData.holes.rows[static_cast<size_t>(hole)].par);
    return out;
  };
  ASSERT_GT(tvGameData.courses.count, tr::kPitchCourse);
  EXPECT_EQ(pars(tr::kCanyonCourse), (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(pars(tr::kLinksCourse), (std::vector<int32_t>{5, 4}));
  EXPECT_EQ(pars(tr::kPitchCourse), (std::vector<int32_t>{3}));
  EXPECT_EQ(tvGameData.courses.rows[tr::kCanyonCourse].bundleId, tr::kCanyonPack);
  EXPECT_EQ(tvGameData.courses.rows[tr::kLinksCourse].bundleId, 0);

  for (int64_t tour = 3; tour <= tr::kTours; ++tour) {
    const BundleRow* b = tvPayments.bundles.Get(static_cast<int32_t>(tr::kFirstTourBundle + tour - 3));
    ASSERT_NE(b, nullptr) << tour;
    EXPECT_EQ(b->tourLevel, tour);
  }
  std::vector<int32_t> tourTiers;
  for (const AchievementRow& a : tvAchievements.achievements.rows)
    if (a.groupId == 2) tourTiers.push_back(a.tierId);
  EXPECT_EQ(tourTiers, (std::vector<int32_t>{3, 4}));

  std::ifstream globals(folders_.documents / "globals.txt");
  const std::string text((std::istreambuf_iterator<char>(globals)), std::istreambuf_iterator<char>());
  ASSERT_EQ(tvDoc_LoadText(0, text.c_str()), 1);
  tvGlobalValue_LoadDoc(0);
  tvDoc_Close(0);
  ParseTournamentSchedule();
  const std::vector<int32_t> needs = {tvTours.tours.rows[tr::kNeedsDataTour].needsData,
                                      tvTours.tours.rows[tr::kNeedsDataTour].contentChangedAt,
                                      tvTours.tours.rows[tr::kMaintenanceTour].maintenance,
                                      tvTours.tours.rows[1].needsData};
  EXPECT_EQ(needs, (std::vector<int32_t>{1, 1700000000, static_cast<int32_t>(tr::kMaintenanceEnd), 0}));
  tvSchedule_Reset();
}

TEST_F(DataWriterFiles, TenTextsStillGiveEveryTextRow) {
  std::vector<std::pair<int64_t, std::string>> texts;
  for (int64_t id = 0; id < 10; ++id) texts.push_back({id, "text " + std::to_string(id)});
  Put("language.txt", datawriter::WriteTexts(texts));
  LoadGameDataTables();
  EXPECT_EQ(tvLocalizedTexts.count, 2953);
  EXPECT_STREQ(tvGameText(9), "text 9");
  EXPECT_STREQ(tvGameText(10), "");
}

TEST_F(DataWriterFiles, DamagedFilesKeepWhatTheyDoNotName) {
  ASSERT_TRUE(datawriter::WriteSample(folders_.documents.string(), nullptr));
  for (const datawriter::Damaged& d : datawriter::DamagedFiles()) {
    Put("mainFile.txt", datawriter::SampleMainFile());
    Put("language.txt", datawriter::SampleLanguage());
    LoadGameDataTables();
    Put("mainFile.txt", d.text);
    Put("language.txt", d.text);
    LoadGameDataTables();
    EXPECT_EQ(tvGameData.settings.count, 68) << d.name;  // refused or not named
    EXPECT_GE(tvLocalizedTexts.count, 2953) << d.name;
    EXPECT_EQ(tvDoc_NodeCount(0), 0) << d.name;
  }
}

}  // namespace
