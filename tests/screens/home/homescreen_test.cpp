// The home screen's enter pass, buttons and exit in the menu-screen rig.
#include "screenrig/screenrig.h"

#include "HOST/analytics.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/payments.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "net/backend/backend.h"
#include "render/mdlservice.h"
#include "screens/home/home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;

constexpr int32_t kAway = 1231;  // a screen the home screen's enter never opens
// ComeBack can only report a screen listed here, or the home screen, or -1, so a case that expects
// another screen needs its id added. If two became active in the same frame, the earlier entry
// would win.
constexpr int32_t kTargets[] = {1124, 1335, 1337, 1341, 1352, 1366, 1638};
constexpr const char* kBasicBall = "MDL/balls/Basic/Basic.bdl";

// Grows the table just far enough for the id and keeps count equal to the number of rows; id 59 on
// an empty table gives 60 rows. Rows added on the way are value-initialised.
void SetSetting(int32_t id, float value) {
  auto& t = tvGameData.settings;
  if (static_cast<int32_t>(t.rows.size()) <= id) t.rows.resize(static_cast<size_t>(id) + 1);
  t.count = static_cast<int32_t>(t.rows.size());
  t.rows[static_cast<size_t>(id)].value = value;
}

// The rig belongs to the fixture object, so each test starts a new one. The game data the tests
// write is global and outlives it, which is why TearDown puts the values back.
class HomeScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    // Four rows make bundles 0 to 3 valid. The cases below take 2 and 3 as real offers and 9 and
    // 12 as ids outside the table.
    tvPayments.bundles.rows.resize(4);
    tvPayments.bundles.count = 4;
  }
  void TearDown() override {
    tvGlobalValue_Clear();
    tvPayment_Reset();
    tvGameData.settings = {};
    tvClientData_Reset();
    // Drops the pointer to a test's own array together with its count, so that the next test
    // cannot read it.
    tvUser.ownedBalls = nullptr;
    tvUser.ownedBallCount = 0;
    tvUser.facebookConnected = 0;
    tvUser.maxAchievedDivisionId = 0;
    tvUser.stats.totalGames = 0;
    tvUser.isPayer = 0;
    host::Analytics::SetFetchedValue("OutsideEU", "");
  }
  // The home screen left for a screen it never opens itself.
  void Leave() {
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, kAway);
    // The switch takes several frames, so this waits until the other screen is active and the home
    // screen is gone, for 120 frames at most. A failed ASSERT here ends only Leave; the calling
    // test goes on.
    for (int32_t f = 0; f < 120 && !(Rig::Active(kAway) && !Rig::Active(kHomeScreenId)); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kAway));
  }
  // Back to the home screen: the first screen its enter pass opened (the home screen when
  // none), with the interlude's words as it entered.
  int32_t ComeBack() {
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, kHomeScreenId);
    int32_t first = 0;
    // Runs all 90 frames even after a screen was found, so that the entry has settled when the
    // test reads its words. Only the first screen is kept; 0 means none yet.
    for (int32_t f = 0; f < 90; ++f) {
      rig.Frame();
      for (int32_t t : kTargets)
        if (!first && Rig::Active(t)) {
          first = t;
          interlude[0] = Rig::Word(kInterludeId, 10);
          interlude[1] = Rig::Word(kInterludeId, 11);
        }
    }
    // -1 tells a visit that ended neither on a listed screen nor at home from an ordinary return.
    return first ? first : Rig::Active(kHomeScreenId) ? kHomeScreenId : -1;
  }
  int32_t Visit() {
    Leave();
    return ComeBack();
  }
  // Holds the word for exactly one frame and then clears it, so that one call counts as one press.
  void Click(int32_t button, int32_t word = kBtnClicked) {
    Rig::SetWord(button, word, 1);
    rig.Frame();
    Rig::SetWord(button, word, 0);
  }
  Rig rig;
  int32_t interlude[2] = {};
};

// The cases run in order and build on each other: the first leaves the tournaments word set, and
// the second sets nothing and expects 1124 from that leftover. Moving or removing a case changes
// what the next one finds.
TEST_F(HomeScreen, EntryServesOneDeferredRequestAndTheRestWait) {
  struct Case {
    const char* name;
    std::vector<int32_t> deferred;  // words set before the visit
    float goldenMode;               // global 151
    int32_t screen;                 // what the entry opened
    std::vector<int32_t> left;      // words still set after it
  };
  const Case cases[] = {
      {"invite before tournaments", {kDeferInvite, kDeferTournaments}, 0, 1352, {kDeferTournaments}},
      {"the tournaments on the next entry", {}, 0, 1124, {}},
      {"inbox before the hub", {kDeferInbox, kDeferHub}, 0, 1366, {kDeferHub}},
      {"the hub on the next entry", {}, 0, 1366, {}},
      {"golden shot while locked: set-up, cleared", {kDeferGolden}, 0, kHomeScreenId, {}},
      {"golden shot unlocked", {kDeferGolden}, 1, 1341, {}},
      {"account without a login", {kDeferAccount}, 0, kInterludeId, {}},
      {"clan area: the clan search (no clan), after the set-up", {kDeferClanArea}, 0, 1638, {}},
  };
  tvGlobalValue_Set(191, -1);
  for (const Case& c : cases) {
    // Words are set between leaving and coming back, because the enter pass is what reads and
    // clears them.
    Leave();
    for (int32_t w : c.deferred) Rig::SetWord(kHomeScreenId, w, 1);
    tvGlobalValue_Set(151, c.goldenMode);
    // Cleared first, so that the 1 expected below can only come from this visit, including visits
    // that opened another screen.
    Rig::SetWord(kHomeScreenId, kHomeSetUpReached, 0);
    EXPECT_EQ(ComeBack(), c.screen) << c.name;
    // The gifting screen opens as the forced inbox; its exit sets the reason back.
    if (c.screen == 1352) EXPECT_EQ(Rig::Word(1352, 10), 1) << c.name;
    // Goes through every deferral word and not only those of the case, so a word that was cleared
    // or set by mistake shows up too. The count in the left list becomes the expected 1 or 0.
    for (int32_t w : {kDeferInvite, kDeferInbox, kDeferGolden, kDeferTournaments, kDeferHub, kDeferAccount,
                      kDeferClanArea})
      EXPECT_EQ(Rig::Word(kHomeScreenId, w), std::count(c.left.begin(), c.left.end(), w) ? 1 : 0) << c.name << " " << w;
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeSetUpReached), 1) << c.name;
  }
  EXPECT_EQ(Rig::Word(1341, 18), 1);
  EXPECT_EQ(Rig::Word(1938, 10), 1);
}

TEST_F(HomeScreen, ABundleOfferFromAnotherScreenOpensThroughTheInterlude) {
  const struct {
    int32_t bundle;
    int32_t screen;
  } cases[] = {{2, kInterludeId}, {9, kHomeScreenId}};
  for (const auto& c : cases) {
    interlude[0] = interlude[1] = 0;
    Leave();
    // Bundle 2 is a row and opens the interlude; 9 is beyond the four rows and leaves the player
    // at home. Both requests must be cleared, or the refused one would come back on the next
    // entry.
    Rig::SetWord(kHomeScreenId, kHomeOfferRequested, c.bundle);
    EXPECT_EQ(ComeBack(), c.screen) << c.bundle;
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeOfferRequested), 0) << c.bundle;
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeOfferNow), 0) << c.bundle;
  }
  // Only the bundle row went into the list, stamped, and as the newest offer seen.
  EXPECT_EQ(tvClientData.activeBundleCount, 1);
  EXPECT_EQ(tvClientData.ActiveBundles[0].bundleId, 2);
  EXPECT_GT(tvClientData.ActiveBundles[0].bundleTimeStamp, 0);
  EXPECT_EQ(tvClientData.newestOfferSeen, 2);
  // The last visit that opened the interlude: the offer pop-up, then back home.
  Leave();
  Rig::SetWord(kHomeScreenId, kHomeOfferRequested, 3);
  ASSERT_EQ(ComeBack(), kInterludeId);
  EXPECT_EQ(interlude[0], 1865);
  EXPECT_EQ(interlude[1], kHomeScreenId);
}

TEST_F(HomeScreen, TheOneTimeOfferGoesToNewPlayersWhoNeverPaid) {
  // Global 197 is the number of games needed. With 5, a player with 5 games gets the offer and one
  // with 4 does not, so the bound is inclusive.
  tvGlobalValue_Set(197, 5);
  tvGlobalValue_Set(198, 3);
  const struct {
    const char* name;
    int32_t games, payer;
    float bundle;  // global 198
    int32_t screen;
  } cases[] = {
      {"enough games, never paid", 5, 0, 3, kInterludeId},
      {"too few games", 4, 0, 3, kHomeScreenId},
      {"a payer", 9, 1, 3, kHomeScreenId},
      {"not a bundle row", 9, 0, 12, kHomeScreenId},
  };
  for (const auto& c : cases) {
    Leave();
    tvUser.stats.totalGames = c.games;
    tvUser.isPayer = c.payer;
    tvGlobalValue_Set(198, c.bundle);
    // A set flag would stop the offer, so each case clears it. It is expected back at 1 in the
    // refused cases as well: it records that the offer was considered, not that it was shown.
    Rig::SetWord(kHomeScreenId, kHomeOneTimeOfferDone, 0);
    EXPECT_EQ(ComeBack(), c.screen) << c.name;
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeOneTimeOfferDone), 1) << c.name;
  }
  // Once done, never again.
  EXPECT_EQ(Visit(), kHomeScreenId);
  // Four cases and a further visit add one entry in total, the one from the first case.
  EXPECT_EQ(tvClientData.activeBundleCount, 1);
  tvUser.isPayer = 0;
}

// At most one deferred prompt per set-up; each served one is cleared.
TEST_F(HomeScreen, TheSetUpServesOneDeferredPrompt) {
  // The value comes back in the body of the feedback event, as triggerType 35.
  tvFeedbackTriggerType = 35;
  tvGlobalValue_Set(202, 1);
  const struct {
    const char* name;
    std::vector<int32_t> deferred;
    std::vector<int32_t> left;
    bool feedbackEvent;
    int32_t renameMode;  // 1747 word 44
    int32_t screen;      // where the set-up goes
  } cases[] = {
      {"buy-back before feedback", {kHomeDeferBuyBack, kHomeDeferFeedback}, {kHomeDeferFeedback}, false, 0, 1335},
      {"then the feedback", {}, {}, true, 0, kHomeScreenId},
      {"rename without a profile", {kHomeDeferRename}, {}, false, 1, kHomeScreenId},
  };
  // A buy-back on offer, so that its pop-up stays.
  tvTours.tours.rows.resize(2);
  // Two rows, so that row 1, the one buyBackTour names, exists.
  tvTours.tours.count = 2;
  tvUser.buyBackTour = 1;
  for (const auto& c : cases) {
    Leave();
    for (int32_t w : c.deferred) Rig::SetWord(kHomeScreenId, w, 1);
    Rig::SetWord(1747, 44, 0);
    // Cleared after the home screen was left and before it is entered, so that only events of this
    // entry are compared.
    rig.ClearCalls();
    ASSERT_EQ(ComeBack(), c.screen) << c.name;
    for (int32_t w : {kHomeDeferBuyBack, kHomeDeferFeedback, kHomeDeferRename})
      EXPECT_EQ(Rig::Word(kHomeScreenId, w), std::count(c.left.begin(), c.left.end(), w) ? 1 : 0) << c.name << " " << w;
    EXPECT_EQ(rig.Events(270), c.feedbackEvent ? std::vector<std::string>{"{\"triggerType\":35}"}
                                               : std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(Rig::Word(1747, 44), c.renameMode) << c.name;
  }
  // TearDown does not touch these values, so the test puts them back itself.
  tvUser.buyBackTour = 0;
  tvTour_Reset();
  tvFeedbackTriggerType = 0;
}

TEST_F(HomeScreen, TheBallOnTheStandFallsBackToTheDefaultAndTheBasicModel) {
  // Static because tvUser still points at the array when the test body has returned and TearDown
  // runs. Ball 1 has one left, ball 2 none.
  static OwnedBallList owned[] = {{1, 1}, {2, 0}};
  tvGameData.balls.rows.resize(3);
  tvGameData.balls.count = 3;
  tvStr_Assign(&tvGameData.balls.rows[1].modelPath, "MDL/balls/Gold/Gold.bdl");
  tvUser.ownedBalls = owned;
  tvUser.ownedBallCount = 2;
  // Must be a real index: -1 is the value expected for a model that is not in the list, and the
  // cases have to tell the two apart.
  const int32_t basic = tvMdl_FindByName(kBasicBall);
  ASSERT_GE(basic, 0);
  // Ball 2 is owned but used up, so global 41 decides: 1 leads to row 1 and the Gold path, 2 leads
  // to row 2, which has no path, and so to Basic. Ball 7 is not owned and -1 names no default,
  // which ends at Basic as well.
  const struct {
    const char* name;
    int32_t chosen;
    float fallback;  // global 41
    const char* path;
    int32_t model;
  } cases[] = {
      {"owned ball with its model (not in the list)", 1, -1, "MDL/balls/Gold/Gold.bdl", -1},
      {"none left of the chosen: the default ball 1", 2, 1, "MDL/balls/Gold/Gold.bdl", -1},
      {"default ball without a model path", 2, 2, kBasicBall, basic},
      {"no owned ball, no default", 7, -1, kBasicBall, basic},
  };
  for (const auto& c : cases) {
    Leave();
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBallModel), -1) << c.name << ": released on exit";
    tvUser.selectedLocker = 0;
    tvUser.lockers[0].ballSetId = c.chosen;
    tvGlobalValue_Set(41, c.fallback);
    ASSERT_EQ(ComeBack(), kHomeScreenId) << c.name;
    // The state is addressed in 32-bit words, so the offset is added before the cast to the string
    // type.
    const auto* path = reinterpret_cast<const DynString*>(tvHandler_StateAtLeast(kHomeScreenId, kHomeScreenWords) +
                                                          kHomeBallPath);
    EXPECT_STREQ(tvStr_Text(path), c.path) << c.name;
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeBallModel), c.model) << c.name;
  }
  // The balls table is not part of TearDown.
  tvGameData.balls = {};
}

TEST_F(HomeScreen, AdsStartOnlyOutsideTheRegionAndOnce) {
  const struct {
    const char* value;
    // The order matters. The fourth value starts the ads, and the fifth withholds them again while
    // the initialised word stays 1, because starting happens once and is not undone.
    int32_t withheld, initialised;
  } cases[] = {{"", 1, 0}, {"0", 1, 0}, {"no", 1, 0}, {"1", 0, 1}, {"0", 1, 1}};
  for (const auto& c : cases) {
    host::Analytics::SetFetchedValue("OutsideEU", c.value);
    ASSERT_EQ(Visit(), kHomeScreenId) << c.value;
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeAdsWithheld), c.withheld) << c.value;
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeAdsInitialised), c.initialised) << c.value;
  }
}

TEST_F(HomeScreen, TheButtonsRequestTheirScreens) {
  struct Case {
    const char* name;
    int32_t button;
    float leagueMode;  // global 55
    int32_t screen;
  };
  const Case cases[] = {
      {"events", 7745, 0, 1124},
      {"league while it is on", 7628, 1, 1297},
      {"league while it is off", 7628, 0, -1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Visit(), kHomeScreenId) << c.name;
    tvGlobalValue_Set(55, c.leagueMode);
    rig.Frame();
    // -1 stands for no request, so the league button while it is off is expected to leave it as it
    // is. It is written after the frame that lets the screen see the new mode.
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
    Click(c.button);
    EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), c.screen) << c.name;
  }
  // The last case requested nothing, so the stand is still in place. Only the click on a button
  // that does leave, below, sends it away.
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeDropIn), 1);
  ASSERT_EQ(Visit(), kHomeScreenId);
  Click(7745);
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeDropIn), 0) << "the stand flies out";
}

TEST_F(HomeScreen, TheClanButtonExplainsTheRequirementOrOpensTheClans) {
  // Setting 59 is the division the clans require. The first click comes from a player below 3 and
  // is refused; an achieved division of exactly 3 is enough.
  SetSetting(59, 3);
  ASSERT_EQ(Visit(), kHomeScreenId);
  // Below the division: the prompt with its event.
  rig.ClearCalls();
  Click(7811);
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeClanPromptWanted), 1);
  EXPECT_EQ(rig.Events(297), (std::vector<std::string>{"{\"userDivisionId\":1,\"userClanStatus\":4}"}));
  // A tap elsewhere clears it.
  rig.Driver().Tap(7745);
  rig.Frame();
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeClanPromptWanted), 0);
  // Reached: the entry offers the intro, the button opens the clan search and marks it seen.
  tvUser.maxAchievedDivisionId = 3;
  ASSERT_EQ(Visit(), kHomeScreenId);
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeClanPromptWanted), 1);
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
  Click(7811);
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeClanPromptWanted), 0);
  EXPECT_EQ(tvClientData.SCI, 1);
  EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), 1638);
}

TEST_F(HomeScreen, ExitClearsTheTabBadgesAndAsksForRewardsAfterTheHelpDesk) {
  ASSERT_EQ(Visit(), kHomeScreenId);
  // Set by hand, so that the zeros after leaving prove that the exit cleared them.
  for (int32_t panel : {1723, 1725, 1727, 1729}) Rig::SetWord(panel, kBarShown, 1);
  Click(7801);
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeHelpOpened), 1);
  // Cleared after the click, so the one rewards call counted below belongs to the exit.
  rig.ClearCalls();
  Leave();
  EXPECT_FALSE(Rig::Shown(7394));
  for (int32_t panel : {1723, 1725, 1727, 1729}) EXPECT_EQ(Rig::Word(panel, kBarShown), 0) << panel;
  EXPECT_EQ(rig.CallsOf("User/GetRewards").size(), 1u);
  // Without the help desk no rewards call.
  ComeBack();
  rig.ClearCalls();
  // This round differs only in that the help desk was not opened. It also shows that the first
  // round's mark does not last: if it did, this exit would ask for rewards again.
  Leave();
  EXPECT_TRUE(rig.CallsOf("User/GetRewards").empty());
}

}  // namespace
