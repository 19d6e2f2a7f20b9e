// The tours screen (1231) in the menu-screen rig: where the list starts and what it
// celebrates, the content width, the play button's pack checks and pop-ups, the starter's
// once-per-visit notices, the rule icons of a row, and the celebration's end in the
// tour's bundle offer.
#include "screenrig/screenrig.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

#include "engine/handler.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/payments.h"
#include "game/data/popup.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scroll.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "screens/home/home.h"
#include "screens/tours/toursscreen.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;

// Start position and celebration, one case per rule. Tours 1..n in display order.
TEST(TourStart, FollowsTheRulesInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<int32_t> unlocked, remembered, trophies, fees, noBundle;
    int64_t coins;
    int32_t games, scrollTo;
    int32_t position, newTour;
  };
  const std::vector<int32_t> one4{1, 1, 1, 1}, played{5, 5, 5, 5};
  const Case cases[] = {
      {"a tour unlocked since the last visit", {1, 1, 1, 0}, {1, 1, 0, 0}, played, {0, 0, 0, 0}, one4, 0, 0, -1, 2, 3},
      {"it wins over a trophy-less predecessor", {1, 1, 0, 1}, {1, 1, 0, 0}, {5, 0, 0, 0}, {0, 0, 0, 0}, one4, 0, 0, -1,
       3, 4},
      {"a tour locked again is not celebrated", {1, 1, 0, 0}, {1, 1, 1, 0}, played, {0, 0, 0, 0}, one4, 0, 0, -1, 0, -1},
      {"nothing remembered does not count", {1, 1, 0, 0}, {-1, -1, -1, -1}, played, {0, 0, 0, 0}, one4, 0, 0, -1, 0, -1},
      {"a locked tour's trophy-less predecessor", {1, 1, 1, 0}, {1, 1, 1, 0}, {5, 3, 0, 0}, {0, 0, 0, 0}, one4, 0, 0, -1,
       2, 3},
      {"... unless a bundle already names it", {1, 1, 1, 0}, {1, 1, 1, 0}, {5, 3, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 1}, 0,
       0, -1, 0, -1},
      {"last affordable unlocked tour after 4 games", {1, 1, 1, 0}, {1, 1, 1, 0}, played, {100, 500, 2000, 0}, one4,
       1000, 4, -1, 1, -1},
      {"... not after 3", {1, 1, 1, 0}, {1, 1, 1, 0}, played, {100, 500, 2000, 0}, one4, 1000, 3, -1, 0, -1},
      {"word 15 names the tour", {1, 1, 1, 0}, {1, 1, 1, 0}, played, {100, 500, 2000, 0}, one4, 1000, 9, 3, 2, -1},
      {"the last tour unlocked and not played", {1, 1, 1, 1}, {1, 1, 1, 1}, {5, 5, 5, 0}, {0, 0, 0, 0}, one4, 0, 0, -1,
       3, 4},
  };
  for (const Case& c : cases) {
    TourStartFacts f;
    f.tours = {1, 2, 3, 4};
    f.unlocked = c.unlocked, f.remembered = c.remembered, f.trophies = c.trophies, f.entryFee = c.fees;
    f.noBundle = c.noBundle, f.coins = c.coins, f.gamesOutsideFriends = c.games, f.scrollTo = c.scrollTo;
    const TourStart s = ChooseTourStart(f);
    EXPECT_EQ(s.position, c.position) << c.name;
    EXPECT_EQ(s.newTour, c.newTour) << c.name;
  }
  EXPECT_EQ(ChooseTourStart({}).position, 0);
}

TEST(TourRules, IconsBarAndWidth) {
  EXPECT_STREQ(TourWindIcon(11), "tex/cache/icons/rules/rule_windSpeed_02.tga");
  EXPECT_STREQ(TourWindIcon(12), "tex/cache/icons/rules/rule_windSpeed_03.tga");
  EXPECT_STREQ(TourWindIcon(18), "tex/cache/icons/rules/rule_windSpeed_04.tga");
  EXPECT_STREQ(TourWindIcon(400), "tex/cache/icons/rules/rule_windSpeed_04.tga");
  // Five rules fit on one line, centred.
  float x = 0, y = 0;
  TourRuleIconPlace(0, 5, &x, &y);
  EXPECT_FLOAT_EQ(x, -272.0f);
  EXPECT_FLOAT_EQ(y, 0.0f);
  TourRuleIconPlace(4, 5, &x, &y);
  EXPECT_FLOAT_EQ(x, 272.0f);
  // No maximum: an empty bar, nothing divides; negative counts read 0.
  EXPECT_EQ(TourTrophyBar(5, 0), 0.0f);
  EXPECT_EQ(TourTrophyBar(-5, 10), 0.0f);
  EXPECT_EQ(TourTrophyBar(15, 10), 1.0f);
  EXPECT_FLOAT_EQ(TourListContentWidth(640.0f, 10), 640.0f + 6768.0f);
  EXPECT_FLOAT_EQ(TourListContentWidth(640.0f, 0), 640.0f);
}

// The sample definition holds the screen's state, its rows' parts by their offsets and
// the celebration's sign, as the rig's fixture does.
TEST(ToursSample, HoldsTheScreenItsRowsAndTheSign) {
  const guiwriter::Definition d = guiwriter::SampleScreen();
  EXPECT_EQ(d.Type(kToursScreenId), 7);
  EXPECT_EQ(d.Type(12649), 5);
  EXPECT_EQ(d.Type(12650), 2);
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t row = 12651 + 60 * k;
    EXPECT_EQ(d.Type(row), 2) << k;
    EXPECT_EQ(d.Type(row + 26), 5) << k;  // the play button
    EXPECT_EQ(d.Type(row + 27), 4) << k;  // its fee
    EXPECT_EQ(d.Type(row + 39), 5) << k;  // the icon container
    EXPECT_EQ(d.Type(row + 41), 3) << k;  // the first icon's image
    EXPECT_EQ(d.Type(row + 57), 4) << k;  // the tooltip's text
  }
  EXPECT_EQ(d.Type(14164), 2);
  // The view covers the screen from its top-left corner, where the rows are placed from;
  // a row's frame, centred on its place, stays inside the view's height around the middle.
  EXPECT_EQ(d.GetInt(12649, "anchorX"), 0);
  EXPECT_EQ(d.GetInt(12649, "anchorY"), 0);
  EXPECT_FLOAT_EQ(d.Get(12649, "x"), -0.5f * d.Get(12649, "width"));
  EXPECT_FLOAT_EQ(d.Get(12649, "y"), -0.5f * d.Get(12649, "height"));
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t frame = 12651 + 60 * k + 5;
    EXPECT_GT(d.Get(frame, "width"), 0.0f) << k;
    EXPECT_LE(std::fabs(d.Get(frame, "y")) + 0.5f * d.Get(frame, "height"), 0.5f * d.Get(12649, "height")) << k;
  }
}

class Tours : public ::testing::Test {
 protected:
  static constexpr int32_t kNow = 10'000;
  static constexpr int32_t kFirstRow = 12651, kRowStride = 60, kRows = 4;
  void SetUp() override {
    texts.assign(3000, "");
    texts[48] = "Play";
    texts[697] = "Need %i %s";
    texts[829] = "Maintenance in %s";
    texts[1924] = "+%i %s";
    texts[1925] = "%i %s";
    texts[2421] = "Wind %s %s %n";  // a hostile format: copied as it stands
    saved = tvLocalizedTexts;
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    savedSettings = tvGameData.settings;
    tvGameData.settings.rows.assign(80, SettingsRow{});
    tvGameData.settings.count = 80;
    tvGameData.settings.rows[9] = {9, 60.0f};
    ASSERT_TRUE(rig.Start());
    savedOffset = tvServerClockOffset;
    tvServerClockOffset = kNow - static_cast<int32_t>(Plat_GetUnixTime());
    tvClientData_Reset();
  }
  void TearDown() override {
    tvServerClockOffset = savedOffset;
    tvLocalizedTexts = saved;
    tvGameData.settings = savedSettings;
    tvGameData.courses = {};
    tvPayments.bundles = {};
    tvGlobalValue_Clear();
    tvTour_Reset();
    tvBundleDownload.packCount = 0;
  }
  // Tours 1..n offered in order, each unlocked up to `unlocked`, with trophies, fee 100,
  // and the unlock state remembered as it is now.
  static void MakeTours(int32_t n, int32_t unlocked) {
    tvTour_Reset();
    tvTours.tours.rows.assign(static_cast<size_t>(n + 1), TourRow{});
    tvTours.tours.count = n + 1;
    tvTours.offeredTours.clear();
    tvTours.unlockShown.assign(static_cast<size_t>(n + 1), 0);
    for (int32_t t = 1; t <= n; ++t) {
      TourRow& row = tvTours.tours.rows[static_cast<size_t>(t)];
      row.entryFee = 100, row.trophiesMax = 10, row.minWind = 1, row.maxWind = 11;
      row.puttingGuideOnOff = row.puttingGuideMaxPower = row.puttingGuidePlume = 1;
      tvTours.offeredTours.push_back(t);
      tvUser.tourTrophies[t].unlocked = t <= unlocked ? 1 : 0;
      tvUser.tourTrophies[t].count = 5;
      tvTours.unlockShown[static_cast<size_t>(t)] = t <= unlocked ? 1 : 0;
    }
    tvUser.coins = 1000;
    tvUser.stats.totalGames = 0;
  }
  void Open() {
    stateblock::RequestScreen(kToursScreenId);
    for (int32_t f = 0; f < 120 && !Rig::Active(kToursScreenId); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kToursScreenId));
    rig.Frames(2);
  }
  void Leave() {
    stateblock::RequestScreen(1118);
    for (int32_t f = 0; f < 120 && Rig::Active(kToursScreenId); ++f) rig.Frame();
  }
  static ScrollState* Scroll() {
    int32_t* b = tvHandler_StateAtLeast(12649, 3 + kScrollStateWords);
    return b ? reinterpret_cast<ScrollState*>(b + 3) : nullptr;
  }
  // The row showing a list position; 0 none.
  static int32_t RowAt(int32_t position) {
    for (int32_t k = 0; k < kRows; ++k) {
      const int32_t row = kFirstRow + k * kRowStride;
      if (Rig::Word(row, kRowPosition) == position && Rig::Shown(row)) return row;
    }
    return 0;
  }
  // The screen's update pass with the button clicked, as the input pass leaves it; the
  // pop-up asked for (read before the layer serves it).
  static int32_t Tap(int32_t button) {
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, 0);
    Rig::SetWord(button, kBtnClicked, 1);
    const int32_t phase = HandlerPhase;
    HandlerPhase = kPhaseUpdate;
    tvHandler_CallById(kToursScreenId);
    HandlerPhase = phase;
    Rig::SetWord(button, kBtnClicked, 0);
    return Rig::Word(kPopupContainerStateId, kHostRequestedPanel);
  }
  static int32_t Play(int32_t position) {
    const int32_t row = RowAt(position);
    EXPECT_NE(row, 0) << position;
    return Tap(Rig::Word(row, kRowPlay));
  }

  testkit::LogCapture log;
  std::vector<const char*> texts;
  LocalizedTextTable saved{};
  GameTable<SettingsRow> savedSettings;
  int32_t savedOffset = 0;
  Rig rig;
};

TEST_F(Tours, TenToursWidenTheContentAndEnteringRemembersTheUnlockStates) {
  MakeTours(10, 3);
  tvTours.unlockShown.clear();  // a first visit: nothing remembered
  Open();
  const ScrollState* scroll = Scroll();
  ASSERT_NE(scroll, nullptr);
  EXPECT_FLOAT_EQ(scroll->content[0], tvPlace_Width(12648) + 6768.0f);
  EXPECT_FLOAT_EQ(scroll->page[0], 752.0f);
  EXPECT_EQ(Rig::Word(kToursScreenId, kToursNewTour), -1);
  ASSERT_GE(tvTours.unlockShown.size(), 11u);
  for (int32_t t = 1; t <= 10; ++t) EXPECT_EQ(tvTours.unlockShown[static_cast<size_t>(t)], t <= 3 ? 1 : 0) << t;
  // The shown row's texts; a locked row shows what is missing.
  EXPECT_EQ(Rig::Text(Rig::Word(RowAt(0), kRowTrophies)), "5/10");
  EXPECT_EQ(Rig::Text(Rig::Word(RowAt(1), kRowFee)).rfind("Play ", 0), 0u);
  Leave();
  // Word 15 names tour 3: the list opens on it.
  stateblock::SetWord(kToursScreenId, kToursScrollTo, 3);
  Open();
  EXPECT_FLOAT_EQ(Scroll()->applied[0], -752.0f * 2);
  EXPECT_NE(RowAt(2), 0);
  Leave();
  EXPECT_EQ(Rig::Word(kToursScreenId, kToursScrollTo), -1);
}

// The list opens on the start tour: its row stands in the middle of the view, and the next
// one a pitch to its right; the content keeps to the view's corner when the view moves.
TEST_F(Tours, TheStartRowStandsInTheMiddleOfTheView) {
  MakeTours(6, 4);
  stateblock::SetWord(kToursScreenId, kToursScrollTo, 3);
  Open();
  auto middle = [](float* x, float* y) {
    Vec3 origin{};
    tvObj_GetWorldPos(&origin, 12644);  // the view's transform: a touch area carries none
    const float w = tvPlace_Width(12649), h = tvPlace_Height(12649);
    *x = origin.x + tvPlace_X(12649) - 0.5f * static_cast<float>(tvPlace_AnchorX(12649)) * w + 0.5f * w;
    *y = origin.y + tvPlace_Y(12649) - 0.5f * static_cast<float>(tvPlace_AnchorY(12649)) * h + 0.5f * h;
  };
  auto rowAt = [](int32_t position) {
    Vec3 at{};
    tvObj_GetWorldPos(&at, RowAt(position));
    return at;
  };
  ASSERT_NE(RowAt(2), 0);
  ASSERT_NE(RowAt(3), 0);
  float x = 0, y = 0;
  middle(&x, &y);
  EXPECT_FLOAT_EQ(rowAt(2).x, x);
  EXPECT_FLOAT_EQ(rowAt(2).y, y);
  EXPECT_FLOAT_EQ(rowAt(3).x, x + 752.0f);
  tvPlace_SetX(12649, tvPlace_X(12649) + 100.0f);
  rig.Frame();
  middle(&x, &y);
  EXPECT_FLOAT_EQ(rowAt(2).x, x);
}

TEST_F(Tours, ANewlyUnlockedTourIsCelebratedAndEndsInItsOffer) {
  MakeTours(5, 3);
  tvTours.unlockShown[3] = 0;  // tour 3 unlocked since the last visit
  tvPayments.bundles.rows.assign(3, BundleRow{});
  tvPayments.bundles.count = 3;
  tvPayments.bundles.rows[2].tourId = 3;
  const int32_t counter = Rig::Word(7369, 2);
  // Left while the sign drops: the menus' input count goes back, the sign goes.
  Open();
  rig.Frames(30);
  EXPECT_EQ(Rig::Word(7369, 2), counter + 1);
  EXPECT_TRUE(Rig::Shown(14164));
  Leave();
  EXPECT_EQ(Rig::Word(7369, 2), counter);
  EXPECT_FALSE(Rig::Shown(14164));
  tvTours.unlockShown[3] = 0;
  Open();
  EXPECT_EQ(Rig::Word(kToursScreenId, kToursNewTour), 3);
  EXPECT_FLOAT_EQ(Scroll()->applied[0], -752.0f * 2);
  EXPECT_EQ(tvClientData.rulesNotifTourId, 3);
  EXPECT_EQ(tvTours.unlockShown[3], 1);
  EXPECT_EQ(Rig::Word(kTourCelebrationId, kCelebrateRow), RowAt(2));
  bool offered = false;
  for (int32_t f = 0; f < 600 && !offered; ++f) {
    rig.Frame();
    offered = Rig::Word(kToursScreenId, kToursNewTour) == -1;
  }
  ASSERT_TRUE(offered);
  EXPECT_EQ(tvClientData.newestOfferSeen, 2);
  ASSERT_GE(tvClientData.activeBundleCount, 1);
  EXPECT_EQ(tvClientData.ActiveBundles[tvClientData.activeBundleCount - 1].bundleId, 2);
  EXPECT_TRUE(Rig::Word(1865, 21) == 2);
  EXPECT_EQ(Rig::Word(7369, 2), counter);
  EXPECT_EQ(Rig::Word(kTourCelebrationId, kCelebrateRow), 0);
  Leave();
  // Seen once: the next visit celebrates nothing.
  Open();
  EXPECT_EQ(Rig::Word(kToursScreenId, kToursNewTour), -1);
}

// Unlocking tour 5 reports the milestone: the social event always, the attribution event
// only with a token in the settings.
TEST_F(Tours, UnlockingTour5SendsItsEventsWithTheSettingsToken) {
  for (const char* token : {"", "tour5x"}) {
    SCOPED_TRACE(token);
    host::Settings_Set("attribution.unlock_tour5_token", token);
    MakeTours(6, 5);
    tvTours.unlockShown[5] = 0;
    host::ClearRecordedCalls();
    Open();
    EXPECT_EQ(Rig::Word(kToursScreenId, kToursNewTour), 5);
    const std::vector<std::string> calls = host::RecordedCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SocialNetwork.logEvent(UnlockTour5)"), 1);
    int attribution = 0;
    for (const std::string& call : calls) attribution += call.rfind("Attribution.trackEvent(", 0) == 0;
    EXPECT_EQ(attribution, token[0] ? 1 : 0);
    Leave();
  }
  host::Settings_Set("attribution.unlock_tour5_token", "");
}

TEST_F(Tours, PlayFetchesPacksOrOpensTheirPopups) {
  MakeTours(3, 3);
  tvGameData.courses.rows.assign(2, CourseRow{});
  tvGameData.courses.count = 2;
  tvGameData.courses.rows[1].bundleId = 7;
  tvTours.tours.rows[1].courses[0] = 1;
  Open();
  TourRow& tour = tvTours.tours.rows[1];
  // Changed since the local copy and the server wants fresh data: the restart prompt.
  tour.contentChangedAt = kNow - 10, tour.localDataTime = 0, tour.needsData = 1;
  EXPECT_EQ(Play(0), 1969);
  EXPECT_EQ(Rig::Word(459, 3), 1);
  // A download already runs: its pop-up.
  tour.needsData = 0;
  tvBundleDownload.packCount = 1;
  EXPECT_EQ(Play(0), 1795);
  EXPECT_EQ(Rig::Word(kDownloadWatchId, kWatchTour), 0);
  // None runs: the pack is asked for and the watch follows the tour.
  tvBundleDownload.packCount = 0;
  EXPECT_EQ(Play(0), 0);
  EXPECT_EQ(Rig::Word(kDownloadWatchId, kWatchTour), 1);
  EXPECT_TRUE(BundleRequested(7));
  EXPECT_EQ(tour.localDataTime, kNow);
  EXPECT_EQ(Rig::Word(RowAt(0), kRowTab), 2);
  EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), 0);
  // While it downloads the row's fill shows; once the watch serves the finished request,
  // the row refreshes and takes the finished word.
  EXPECT_EQ(Tap(12645), 0);  // an update pass, nothing tapped
  EXPECT_TRUE(Rig::Shown(Rig::Word(RowAt(0), kRowProgress)));
  tvBundleDownload.packCount = 0;
  rig.Frame();
  EXPECT_EQ(Rig::Word(kDownloadWatchId, kWatchTour), 0);
  EXPECT_EQ(Rig::Word(kDownloadWatchId, kWatchTourDone), 0);
  EXPECT_FALSE(Rig::Shown(Rig::Word(RowAt(0), kRowProgress)));
  // Maintenance of the tour itself: its message.
  tvBundleDownload.packCount = 0;
  tour.maintenance = kNow + 100;
  EXPECT_EQ(Play(0), kTourMessagePopupId);
}

TEST_F(Tours, TheStarterShowsItsNoticesOncePerVisit) {
  MakeTours(3, 3);
  tvGlobalValue_SetExact(68, static_cast<double>(kNow + 30));
  Open();
  EXPECT_EQ(Play(0), 1792);
  EXPECT_EQ(Play(0), 0);
  tvGlobalValue_Clear();
  tvUser.coins = 40;
  EXPECT_EQ(Play(0), 1782);
  EXPECT_EQ(Rig::Word(1782, 11), 60);
  EXPECT_EQ(Play(0), 0);
  Leave();
  Open();
  EXPECT_EQ(Play(0), 1782);
  // Enough coins: the match start room, a tour match.
  tvUser.coins = 100;
  tvUser.updatedAt = 0;
  EXPECT_EQ(Play(0), 0);
  EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), 1257);
  EXPECT_EQ(Rig::Word(972, 0), 2);
  EXPECT_EQ(Rig::Word(459, 23), 2);
  EXPECT_EQ(Rig::Word(2215, 43), 10);
  EXPECT_EQ(tvMatch.tour, 1);
  EXPECT_EQ(tvMatch.matchType, 2);
}

TEST_F(Tours, RowsShowTheirRuleIcons) {
  MakeTours(3, 2);
  TourRow& second = tvTours.tours.rows[2];
  second.needleSpeedModifier = 30, second.hiddenSpin = 2, second.puttingGuidePlume = 0, second.maxWind = 18;
  tvUser.tourTrophies[1].count = -5;  // a bad count reads 0
  tvTours.offeredTours.push_back(99);  // outside the table: left out
  tvTours.tours.rows[3].trophiesToUnlock = 10;
  tvUser.totalTrophies = 4;
  Open();
  EXPECT_EQ(Rig::Word(kTourListId, kListTourCount), 3);
  const int32_t first = RowAt(0);
  ASSERT_NE(first, 0);
  const int32_t icons = Rig::Word(first, kRowIcons);
  // Tee and wind only: two icons at -68 and 68.
  EXPECT_EQ(Rig::Word(first, kRowRuleKinds), kRuleTee);
  EXPECT_EQ(Rig::Word(first, kRowRuleKinds + 1), kRuleWind);
  EXPECT_EQ(Rig::Word(first, kRowRuleKinds + 2), 0);
  EXPECT_FLOAT_EQ(tvPlace_X(icons + 1), -68.0f);
  EXPECT_FLOAT_EQ(tvPlace_X(icons + 4), 68.0f);
  EXPECT_FALSE(Rig::Shown(icons + 7));
  EXPECT_EQ(Rig::Text(icons + 6), "Wind %s %s %n");  // the hostile format, as it stands
  EXPECT_EQ(Rig::Text(Rig::Word(first, kRowTrophies)), "0/10");
  // All five, in their order, on one line.
  const int32_t second_row = RowAt(1);
  ASSERT_NE(second_row, 0);
  const int32_t expected[] = {kRuleTee, kRuleWind, kRuleNeedle, kRuleSpin, kRulePutting};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Rig::Word(second_row, kRowRuleKinds + i), expected[i]) << i;
  // The third tour is locked: no play, the lock text tells what is missing.
  const int32_t third = RowAt(2);
  ASSERT_NE(third, 0);
  EXPECT_EQ(Rig::Text(Rig::Word(third, kRowLockText)).rfind("Need 6 ", 0), 0u);
  EXPECT_TRUE(Rig::Shown(Rig::Word(third, kRowLockText)));
  EXPECT_FALSE(Rig::Shown(Rig::Word(third, kRowFeeHolder)));
  EXPECT_EQ(Rig::Word(Rig::Word(third, kRowPlay), kBtnDisabled), 1);
  EXPECT_EQ(Tap(Rig::Word(third, kRowPlay)), 0);
  EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), 0);
}

}  // namespace
