// The home screen's update pass in the menu-screen rig: the free box, the pin chest, the
// golden-shot clock and the offer banner with its tab badges.
#include "screenrig/screenrig.h"

#include "engine/sound.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/place.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/startup.h"
#include "net/backend/wallet.h"
#include "screens/home/home.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screenrig::Rig;

// SetUp loads these into globals 19 and 27: a free box is due each 3600 seconds, and the pin chest
// needs 10 pins.
constexpr int32_t kPeriod = 3600, kNeed = 10;

// The cases write straight to process-wide game data (user, globals, payments, client data) and to
// the rig's state words, run a frame, then read back words, texts and visibility. A test that
// touches further shared data must put it back itself or extend TearDown.
class HomeChests : public ::testing::Test {
 protected:
  void SetUp() override {
    texts.assign(1500, "");
    texts[86] = "Open!";
    texts[100] = "%i more of %i";
    texts[701] = "Free box";
    texts[702] = "Ready";
    texts[703] = "pins";
    texts[704] = "Collect pins";
    texts[705] = "Come back later";
    texts[706] = "Next in %s";
    saved = tvLocalizedTexts;
    // The table points into the storage of texts, so that vector must not be resized while the rig
    // runs. Writing another entry later, as the golden-shot check does with 1426, is fine below
    // the 1500 entries.
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    tvGlobalValue_Set(19, static_cast<float>(kPeriod));
    tvGlobalValue_Set(27, static_cast<float>(kNeed));
    tvGlobalValue_Set(143, 5.0f);
    ASSERT_TRUE(rig.Start());
    // As the home screen's enter leaves them: nothing shown yet.
    for (int32_t w : {kHomeBoxState, kHomePinsShown, kHomePinFlagShown}) Rig::SetWord(kHomeScreenId, w, -1);
  }
  // The user and table data outlive the fixture, so whatever a test may have set goes back to zero
  // here, or the next test would start with its stamps, credits or bundles.
  void TearDown() override {
    tvLocalizedTexts = saved;
    tvGlobalValue_Clear();
    tvGlobalSideTexts.int162 = 0;
    tvUser.freeBoxTimestamp = tvUser.pinChestAvailableAt = tvUser.pinCount = 0;
    tvUser.freeChestsSinceGoldenShot = tvUser.goldenShotCredits = tvUser.goldenShotFreePremiumCredits = 0;
    tvUser.stats.totalGames = 0;
    tvUser.coins = 0;
    tvUser.buyBackTour = 0;
    tvClientData_Reset();
    tvPayment_Reset();
    // Only the bundle count is meant to change: the tour and achievement counts are read and
    // handed back as they are.
    tvGameTable_SetRows(tvGameTable_TourRows(), tvGameTable_AchievementRows(), 0);
    tvCustomBundles = {};
  }
  // One frame with the button clicked, as the input pass leaves it.
  void Click(int32_t button) {
    // The click word stands for exactly one frame. Left at 1, the next frame would see a second
    // click.
    Rig::SetWord(button, 6, 1);
    rig.Frame();
    Rig::SetWord(button, 6, 0);
  }
  // The expected text comes from the game's own duration formatter, so the tests check which
  // number of seconds is shown, not how it is spelled. The prefix has to match texts[706].
  static std::string Countdown(int32_t seconds) { return std::string("Next in ") + FormatDurationText(seconds, 2); }

  testkit::LogCapture log;
  // Declared before the rig and so destroyed after it: the strings' storage outlasts the rig that
  // draws from it.
  std::vector<const char*> texts;
  LocalizedTextTable saved{};
  Rig rig;
};

// The state is the number of whole periods since the stamp, capped at two: 3599 s gives 0, 3600 s
// gives 1, 7200 s and 36000 s both give 2.
TEST_F(HomeChests, FreeBoxStateFollowsTheElapsedPeriods) {
  struct Case {
    const char* name;
    int32_t elapsed;
    int32_t state;
    const char* time;  // 7702; "" for the countdown
  };
  const Case cases[] = {
      {"a second short", kPeriod - 1, 0, ""},
      {"one period", kPeriod, 1, "Ready"},
      {"two periods", 2 * kPeriod, 2, "Ready"},
      {"long waited", 10 * kPeriod, 2, "Ready"},
  };
  for (const Case& c : cases) {
    // No case expects -1, so the frame has to write the state anew. Without this, "long waited"
    // could pass on the 2 left by "two periods".
    Rig::SetWord(kHomeScreenId, kHomeBoxState, -1);
    tvUser.freeBoxTimestamp = Rig::Now() - c.elapsed;
    rig.Frame();
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBoxState), c.state) << c.name;
    // An empty time stands for the countdown to the next box: with 3599 of 3600 s gone, the text
    // for 1 second.
    EXPECT_EQ(Rig::Text(7702), *c.time ? std::string(c.time) : Countdown(kPeriod - c.elapsed)) << c.name;
    EXPECT_EQ(Rig::Text(7701), "Free box") << c.name;
    EXPECT_EQ(Rig::Shown(7711), c.state >= 1) << c.name;
    EXPECT_EQ(Rig::Shown(7706), c.state == 2) << c.name;
    EXPECT_EQ(Rig::Word(7686, 3), c.state == 0 ? 1 : 0) << c.name << ": waiting look";
    EXPECT_TRUE(Rig::Shown(7704) && !Rig::Shown(7715)) << c.name;
  }
  // The golden shot in the box's place: its look, whatever the box count.
  tvGlobalValue_Set(150, 1.0f);
  // Equal to the 5 that SetUp puts in global 143. Together with global 150 at 1 this brings up the
  // golden shot.
  tvUser.freeChestsSinceGoldenShot = 5;
  Rig::SetWord(kHomeScreenId, kHomeSetUpReached, 1);
  Rig::SetWord(kHomeScreenId, kHomeBoxState, -1);
  texts[1426] = "Golden shot";
  // One full period has passed, so the box alone would read "Ready" in 7702. The golden look must
  // win and show 7703 instead.
  tvUser.freeBoxTimestamp = Rig::Now() - kPeriod;
  rig.Frame();
  EXPECT_EQ(Rig::Text(7701), "Golden shot");
  EXPECT_TRUE(Rig::Shown(7715) && Rig::Shown(7693) && !Rig::Shown(7704) && !Rig::Shown(7689));
  EXPECT_TRUE(Rig::Shown(7703) && !Rig::Shown(7702));
  tvUser.freeChestsSinceGoldenShot = 0;
  // No stamp: the box is left as it was.
  Rig::SetWord(kHomeScreenId, kHomeBoxState, -1);
  // Zero means no stamp, not a time long past: taken as a time it would count as many periods and
  // give state 2. The -1 has to survive the frame.
  tvUser.freeBoxTimestamp = 0;
  rig.Frame();
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBoxState), -1);
}

TEST_F(HomeChests, LeagueBadgeShowsTheRankChangeSinceTheLastVisit) {
  // The record is asked for by size in 32-bit words, hence the division by 4. The test writes to
  // it directly in place of a leaderboard reply.
  auto* board = reinterpret_cast<LeaderboardPollState*>(tvHandler_StateAtLeast(888, sizeof(LeaderboardPollState) / 4));
  ASSERT_NE(board, nullptr);
  struct Case {
    // ends is a flag, not a time: 1 puts the league's end an hour ahead, 0 leaves the board
    // unloaded.
    int32_t ends, last, now, change;
  };
  const Case cases[] = {
      {0, 10, 7, 0},     // board not loaded: left as it was
      {1, 0, 7, 0},      // no earlier visit
      {1, 10, 7, 3},     // risen
      {1, 5, 9, -4},     // fallen
      {1, 6, 6, 0},
  };
  for (const Case& c : cases) {
    board->leagueIntervalEnds = c.ends ? Rig::Now() + 3600 : 0;
    board->ownRank[0] = c.now;
    Rig::SetWord(kHomeScreenId, kHomeRankLastVisit, c.last);
    Rig::SetWord(kHomeScreenId, kHomeRankChange, 0);
    rig.Frame();
    // The change is last rank minus present rank, so a smaller rank number counts as a rise: 10 to
    // 7 gives 3, 5 to 9 gives -4. A last rank of 0 means no earlier visit and gives 0, not -7.
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeRankChange), c.change) << c.last << " > " << c.now;
    if (!c.ends) continue;
    EXPECT_EQ(Rig::Shown(7639), c.change != 0) << c.last << " > " << c.now;
    EXPECT_EQ(Rig::Shown(7641), c.change > 0) << c.last << " > " << c.now;
    EXPECT_EQ(Rig::Shown(7642), c.change < 0) << c.last << " > " << c.now;
  }
  // TearDown does not know this record, so the test clears it itself.
  board->leagueIntervalEnds = 0;
  board->ownRank[0] = 0;
}

TEST_F(HomeChests, FreeBoxTapCollectsWhenABoxWaits) {
  struct Case {
    const char* name;
    int32_t elapsed;
    bool golden;
    bool collects;
    // The expected word 103 after a collect. Cases that collect nothing don't use it; they expect
    // the -7 set before the tap.
    int32_t notification;
  };
  const Case cases[] = {
      {"one box", kPeriod, false, true, 2},
      {"two boxes", 2 * kPeriod, false, true, 0},
      {"counting", kPeriod / 2, false, false, 0},
      {"golden shot in its place", kPeriod, true, false, 0},
  };
  for (const Case& c : cases) {
    tvGlobalValue_Set(150, c.golden ? 1.0f : 0.0f);
    tvUser.freeChestsSinceGoldenShot = c.golden ? 5 : 0;
    Rig::SetWord(kHomeScreenId, kHomeSetUpReached, 1);
    // The previous case may have left the chest screen open in the pop-up layer. Asking for panel
    // 0 and running two frames closes it, and the check below makes sure the case starts without
    // one.
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
    rig.Frames(2);
    ASSERT_EQ(Rig::Current(kPopupContainerStateId), 0) << c.name;
    // -7 is a value no case expects from a collect, so it shows whether the tap wrote the word at
    // all. The two words below are zeroed for the same reason.
    Rig::SetWord(kWalletReplyId, 103, -7);
    Rig::SetWord(1809, 10, 0);
    Rig::SetWord(kPurchaseStateId, kPurchaseResultWord, 0);
    tvUser.freeBoxTimestamp = Rig::Now() - c.elapsed;
    // This frame lets the home screen take in the new stamp before the tap. Calls are cleared
    // after it, so only the tap's own are counted.
    rig.Frame();
    rig.ClearCalls();
    Click(7686);
    const auto calls = rig.CallsOf("User/CollectFreeBox");
    ASSERT_EQ(calls.size(), c.collects ? 1u : 0u) << c.name;
    if (!c.collects) {
      EXPECT_EQ(Rig::Word(1809, 10), 0) << c.name;
      EXPECT_EQ(Rig::Word(kWalletReplyId, 103), -7) << c.name;
      continue;
    }
    EXPECT_EQ(calls[0].data, "") << c.name;
    EXPECT_GT(Rig::Word(kWalletReplyId, 0), 0) << c.name << ": kept for the wallet poller";
    EXPECT_EQ(Rig::Word(kPurchaseStateId, kPurchaseResultWord), -1) << c.name;
    EXPECT_EQ(Rig::Word(1809, 10), 84) << c.name;
    EXPECT_EQ(Rig::Word(kWalletReplyId, 103), c.notification) << c.name;
    rig.Frame();  // the pop-up layer takes the request
    EXPECT_EQ(Rig::Current(kPopupContainerStateId), 1810) << c.name;
  }
}

TEST_F(HomeChests, PinChestFillsAndOpensWithEnoughPins) {
  struct Case {
    const char* name;
    int32_t need, pins;
    bool available;
    float fill;         // of the 300-wide track
    const char* title;  // 7653
  };
  const Case cases[] = {
      {"half way", kNeed, kNeed / 2, true, 150.0f, "Collect pins"},
      {"just enough", kNeed, kNeed, true, 300.0f, "Open!"},
      {"more than enough", kNeed, 3 * kNeed, true, 300.0f, "Open!"},
      {"no need", 0, 0, true, 300.0f, "Open!"},
      {"negative need", -4, 0, true, 300.0f, "Open!"},
      {"not yet", kNeed, kNeed, false, 300.0f, "Come back later"},
  };
  for (const Case& c : cases) {
    tvGlobalValue_Set(27, static_cast<float>(c.need));
    tvUser.pinCount = c.pins;
    // The time gate ranks above the pin count: "not yet" has all 10 pins and a full bar, yet shows
    // "Come back later" and a countdown.
    tvUser.pinChestAvailableAt = Rig::Now() + (c.available ? -10 : 600);
    // -1 is no pin count, so the shown value differs from every case's pins, even where two
    // neighbouring cases both have 0.
    Rig::SetWord(kHomeScreenId, kHomePinsShown, -1);
    rig.Frame();
    // The fill is 300 * pins / need, held at 300: 5 of 10 gives 150, while 30 of 10 would give
    // 900. A need of zero or less gives a full bar with no pins at all.
    EXPECT_FLOAT_EQ(tvPlace_Width(7665), c.fill) << c.name;
    EXPECT_EQ(Rig::Text(7653), c.title) << c.name;
    EXPECT_EQ(Rig::Word(7646, 3), c.available ? 0 : 1) << c.name;
    EXPECT_EQ(Rig::Shown(7670), c.available) << c.name;
    EXPECT_EQ(Rig::Shown(7654), !c.available) << c.name;
    if (c.available)
      EXPECT_EQ(Rig::Text(7670), std::to_string(c.pins) + "/" + std::to_string(c.need) + " pins") << c.name;
    else
      EXPECT_EQ(Rig::Text(7654), Countdown(600)) << c.name;
  }
}

// The same button does two things. With 7 of 10 pins it sends nothing and asks for the hint, which
// names the 3 missing; with 10 it collects.
TEST_F(HomeChests, PinChestTapCollectsOrHints) {
  tvUser.pinChestAvailableAt = Rig::Now() - 10;
  tvUser.pinCount = kNeed - 3;
  rig.Frame();
  rig.ClearCalls();
  Click(7646);
  EXPECT_TRUE(rig.CallsOf("User/CollectPinChest").empty());
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomePinHintWanted), 1);
  EXPECT_EQ(Rig::Text(7684), "3 more of 10");

  tvUser.pinCount = kNeed;
  Rig::SetWord(kWalletReplyId, 103, -7);
  // The screen sees the new pin count in a frame of its own before the tap. The calls need no
  // second clearing, as the first tap was shown to make no collect.
  rig.Frame();
  Click(7646);
  EXPECT_EQ(rig.CallsOf("User/CollectPinChest").size(), 1u);
  EXPECT_EQ(Rig::Word(1809, 10), 70);
  EXPECT_EQ(Rig::Word(kWalletReplyId, 103), 0);
  EXPECT_EQ(Rig::Word(kPurchaseStateId, kPurchaseResultWord), -1);
}

TEST_F(HomeChests, GoldenShotTimerPhasesAndWholeMinutes) {
  tvGlobalValue_Set(151, 2.0f);  // unlocked: offered on the box, not through a pop-up
  tvGlobalValue_Set(191, 0.0f);
  tvUser.stats.totalGames = 1;
  // The start is a float global: take a time it holds exactly.
  const int32_t start = static_cast<int32_t>(static_cast<float>(Rig::Now() + 100'000));
  // Three days of running time, then two hours of grace in which leftover credits can still be
  // used.
  constexpr int32_t kRun = 3 * 86'400, kGrace = 7200;
  tvGlobalSideTexts.int162 = start + kRun;
  tvGlobalValue_Set(253, static_cast<float>(kGrace));
  struct Case {
    const char* name;
    // The rig's clock is only moved forward, by the gap between its present time and the case's,
    // so the rows must stay in rising order.
    int32_t at;  // seconds from the start, rising
    bool started;
    int32_t credits;
    int32_t phase, remaining, urgent;
  };
  const Case cases[] = {
      {"no event", -500, false, 0, 0, 0, 0},
      {"61 s before", -61, true, 0, 1, 120, 0},
      {"running", 10, true, 0, 2, kRun, 0},
      {"last hours", kRun - 3600, true, 0, 2, 3600, 1},
      {"grace with credits", kRun + 1, true, 1, 3, kGrace, 1},
      {"grace without credits", kRun + 2, true, 0, 4, 0, 0},
      {"over", kRun + kGrace + 1, true, 1, 4, 0, 0},
  };
  for (const Case& c : cases) {
    // A start of 0 means no event, even though the end time in int162 is already set.
    tvGlobalValue_Set(161, c.started ? static_cast<float>(start) : 0.0f);
    tvUser.goldenShotCredits = c.credits;
    rig.AdvanceSeconds(start + c.at - Rig::Now());
    rig.Frame();
    const GoldenShotTimerState* s = GoldenShotTimerRecord();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->phase, c.phase) << c.name;
    // The remaining time is rounded up to whole minutes: 61 s gives 120, and 10 s into the run
    // 259190 s gives 259200. In the grace phase it counts to the end of the grace, so 7199 s gives
    // 7200.
    EXPECT_EQ(s->remaining, c.remaining) << c.name;
    EXPECT_EQ(s->urgent, c.urgent) << c.name;
  }
}

// At namespace scope because the play observer is a lambda without captures and could not reach a
// local vector.
std::vector<float> g_playVolumes;

TEST_F(HomeChests, TheStandDropsInAndTakesOffOnce) {
  tvSound_SetPlayObserver([](int32_t, int32_t, float, float volume, float) { g_playVolumes.push_back(volume); });
  Rig::SetWord(kHomeScreenId, kHomeDropIn, 1);
  Rig::SetFloat(kHomeScreenId, kHomeDropInPosition, 0.0f);
  rig.Frames(60);  // one second: the drop-in's 0.75 s are over
  // The position counts seconds and stops at 0.75, although a full second has run.
  EXPECT_FLOAT_EQ(Rig::Float(kHomeScreenId, kHomeDropInPosition), 0.75f);
  Rig::SetWord(kHomeScreenId, kHomeDropIn, 0);  // the events button
  rig.Frame();
  // The count covers every sound since the observer was set, the drop-in's second included. A
  // second of further frames must leave it at 2.
  EXPECT_EQ(g_playVolumes.size(), 2u);
  // The count check above does not end the test when it fails, so an empty vector must not be
  // indexed.
  if (!g_playVolumes.empty()) EXPECT_FLOAT_EQ(g_playVolumes[0], 0.125f);
  rig.Frames(60);
  EXPECT_EQ(g_playVolumes.size(), 2u) << "the take-off sounds play once";
  EXPECT_FLOAT_EQ(Rig::Float(kHomeScreenId, kHomeDropInPosition), 0.0f);
  // Both the observer and the vector outlive the test. Only EXPECT checks stand above, so a
  // failure still reaches this clean-up; an ASSERT would return past it.
  tvSound_SetPlayObserver(nullptr);
  g_playVolumes.clear();
}

// Bundles 1 and 2 live, 3 ended; 9 names no row.
class HomeBanner : public HomeChests {
 protected:
  void SetUp() override {
    HomeChests::SetUp();
    // A bundle's id is its row index. Row 0 stays blank, as 0 in the banner's bundle word means
    // that no bundle is shown.
    tvPayments.bundles.rows.assign(4, BundleRow{});
    tvPayments.bundles.count = 4;
    tvGameTable_SetRows(tvGameTable_TourRows(), tvGameTable_AchievementRows(), 4);
    const int32_t now = Rig::Now();
    tvPayments.bundles.rows[1].end = now + 3600;
    // Bundle 2 gets no end time, only a display time of 600 s. SetActive dates each offer 60 s
    // back, well inside it.
    tvPayments.bundles.rows[2].displayDuration = 600;
    tvPayments.bundles.rows[3].end = now - 10;
    tvUser.stats.totalGames = 10;
    Rig::SetFloat(kHomeScreenId, kHomeBannerPeriod, 5.0f);
    // The buy-back offer's tour (4) is a row of the tour table.
    tvTours.tours.rows.resize(5);
    tvTours.tours.count = 5;
  }
  void TearDown() override {
    HomeChests::TearDown();
    // The base TearDown clears bundles and client data but not the tour table, which only this
    // fixture fills.
    tvTour_Reset();
  }
  // Replaces the active offers in the given order, which is the order the banner walks. The
  // banner's index and clock stay as they are, so a test can go on from where it was.
  void SetActive(std::initializer_list<int32_t> ids) {
    ClientData& c = tvClientData;
    c.activeBundleCount = 0;
    for (int32_t id : ids) c.ActiveBundles[c.activeBundleCount++] = {id, Rig::Now() - 60, 0};
  }
  // One frame in which the banner moves on, the two tabs closed.
  void Rotate() {
    // 100 s is far beyond the 5 s period from SetUp, so the next frame is sure to turn the banner.
    Rig::SetFloat(kHomeScreenId, kHomeBannerClock, 100.0f);
    for (int32_t tab : {kBuyBackPanel, kBundleOfferPanel}) Rig::SetWord(tab, kBarTween + 1, 0);
    rig.Frame();
  }
};

TEST_F(HomeBanner, AnEndedBundleAloneKeepsTheSlotEmpty) {
  // Two kinds of dead offer: 3 has a row whose end has passed, 9 lies beyond the four rows.
  SetActive({3, 9});
  // Both badges start lit, so the zeros below must have been written by the banner.
  Rig::SetWord(kBundleOfferPanel, kBarShown, 1);
  Rig::SetWord(kBuyBackPanel, kBarShown, 1);
  for (int32_t i = 0; i < 3; ++i) {
    Rotate();
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBannerEmpty), 1) << i;
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBannerBundle), 0) << i;
    EXPECT_EQ(Rig::Word(kBundleOfferPanel, kBarShown), 0) << i;
    EXPECT_EQ(Rig::Word(kBuyBackPanel, kBarShown), 0) << i;
  }
}

TEST_F(HomeBanner, RotatesOverLiveBundlesAndTheBuyBackSlot) {
  SetActive({1, 3, 2});
  tvUser.buyBackTour = 4;
  struct Step {
    int32_t index, bundle, offerBadge, buyBackBadge;
  };
  // Index 1 names the ended bundle 3: the search goes on to 2.
  const Step steps[] = {{1, 2, 1, 0}, {2, 2, 1, 0}, {3, 0, 0, 1}, {0, 1, 1, 0}, {1, 2, 1, 0}};
  // The buy-back tour adds a fourth slot after the three offers, so the index runs 1, 2, 3, 0, 1.
  // Skipping ended bundle 3 does not move the index on: it stays 1 while 2 is shown, and index 2
  // then shows 2 again. The buy-back slot has bundle 0 and counts as empty.
  for (const Step& s : steps) {
    Rotate();
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBannerIndex), s.index);
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBannerBundle), s.bundle) << s.index;
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBannerEmpty), s.bundle ? 0 : 1) << s.index;
    EXPECT_EQ(Rig::Word(kBundleOfferPanel, kBarShown), s.offerBadge) << s.index;
    EXPECT_EQ(Rig::Word(kBuyBackPanel, kBarShown), s.buyBackBadge) << s.index;
    if (s.bundle) EXPECT_EQ(Rig::Word(kBundleOfferContent, 10), s.bundle) << s.index;
  }
  // The shown bundle runs out: the slot empties and the banner moves on in the next frame.
  Rig::SetWord(kHomeScreenId, kHomeBannerEnd, Rig::Now() - 1);
  rig.Frame();
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBannerEmpty), 1);
  rig.Frame();
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBannerIndex), 2);
  // An open offer tab on another bundle closes; few games show the buy-back instead.
  Rig::SetWord(kBundleOfferPanel, kBarTween + 1, 2);
  // The banner stands at index 2 with bundle 2, so a tab open on bundle 1 no longer matches it.
  Rig::SetWord(kBundleOfferContent, 10, 1);
  Rig::SetWord(kBundleOfferPanel, kBarShown, 1);
  rig.Frame();
  EXPECT_EQ(Rig::Word(kBundleOfferPanel, kBarShown), 0);
  tvUser.stats.totalGames = 3;
  Rotate();
  EXPECT_EQ(Rig::Word(kBundleOfferPanel, kBarShown), 0);
  EXPECT_EQ(Rig::Word(kBuyBackPanel, kBarShown), 1);
}

TEST_F(HomeBanner, LaterMembersOfTheGroupJustShownAreSkipped) {
  // 1 and 2 form group 5; 4 stands alone.
  tvPayments.bundles.rows.resize(5);
  // The vector's size, the table's count and the row count given to the game table have to grow
  // together for id 4 to be found.
  tvPayments.bundles.count = 5;
  tvGameTable_SetRows(tvGameTable_TourRows(), tvGameTable_AchievementRows(), 5);
  tvPayments.bundles.rows[2].end = tvPayments.bundles.rows[4].end = Rig::Now() + 3600;
  tvPayments.bundles.rows[1].group = tvPayments.bundles.rows[2].group = 5;
  SetActive({4, 1, 2});
  const int32_t shown[] = {1, 4, 4, 1};  // index 1, 2 (2 skipped: 4), 0, 1
  // At index 2 bundle 2 is passed over, since 1 of the same group was just shown, and the search
  // wraps round to 4. Index 0 then shows 4 again: a bundle without a group is not skipped after
  // itself.
  for (int32_t bundle : shown) {
    Rotate();
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBannerBundle), bundle) << Rig::Word(kHomeScreenId, kHomeBannerIndex);
  }
}

}  // namespace
