// The screen after a match: the decision, the prompts' stored counters and the bursts
// handed to the bars.
#include "screenrig/screenrig.h"

#include "HOST/social.h"
#include "engine/plat.h"
#include "game/data/clansummary.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/matchstates.h"
#include "net/backend/backend.h"
#include "screens/home/home.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using screenrig::Rig;

// Checks ChooseScreenAfterMatch, which returns the next screen's id and, on the way, updates the
// stored prompt texts and hands the match's gains to the bars. Each test plants the match, user
// and global values, calls it and reads back the result, the stored texts and the state words. A
// prompt stores its time in "MFSFlow", so another call within the gap goes to the normal screen;
// tests that need a second prompt clear that text first. "FBNag" counts the connect prompts across
// calls.
constexpr int32_t kPromptGap = 3600;  // global 71

class AfterMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    tvGlobalValue_Set(71, kPromptGap);
  }
  // The values set here are globals and stored texts that outlive the rig. A leftover "MFSFlow"
  // time would hold back the prompt in the next test.
  void TearDown() override {
    tvGlobalValue_Clear();
    tvTour_Reset();
    for (auto& t : tvUser.tourTrophies) t.unlocked = 0;
    tvMatch.matchType = 0;
    tvMatch.realtimeMatch = 0;
    tvUser.coins = 0;
    tvUser.stats.totalGames = 0;
    tvUserClan.clanPoints = 0;
    tvUserPoll.accountCreatedAt = 0;
    host::SocialNetwork::Logout();
    Plat_SetStoredString("MFSFlow", "");
    Plat_SetStoredString("FBNag", "");
  }
  // Stored texts as given; null stores nothing (an empty text reads as absent).
  static void Store(const char* key, const char* text) { Plat_SetStoredString(key, text ? text : ""); }
  Rig rig;
};

// Mode 7 leaves before any prompt. Otherwise a missing or unreadable "MFSFlow" makes a prompt due,
// while a time 10 before now lies inside the gap of 3600. When none is due, the match mode, the
// online flag and global 53 pick the screen.
TEST_F(AfterMatch, TheDecisionTable) {
  const int32_t now = Rig::Now();
  const std::string recent = std::to_string(now - 10);
  struct Case {
    const char* name;
    int32_t mode;
    int32_t online;
    float practice;  // global 53
    const char* flow;  // "MFSFlow" before
    const char* nag;   // "FBNag" before
    int32_t screen;
    const char* nagAfter;
    bool prompted;     // "MFSFlow" = now afterwards
  };
  // The connect prompt appears while the count is below three and stores the count plus one. At
  // "3" the normal screen follows and the count stays, yet "MFSFlow" still gets the current time.
  // The fourteen-digit counts check that parsing neither wraps a large number to a small one nor
  // takes a negative one as a real count.
  const Case cases[] = {
      {"fixed-bag match", 7, 0, 0, nullptr, nullptr, 1346, "", false},
      {"first match after install prompts", 2, 1, 0, nullptr, nullptr, 1366, "1", true},
      {"second connect prompt", 2, 1, 0, nullptr, "1", 1366, "2", true},
      {"third connect prompt", 2, 1, 0, nullptr, "2", 1366, "3", true},
      {"after three: the normal screen", 2, 1, 0, nullptr, "3", kHomeScreenId, "3", true},
      {"after three, a tournament", 5, 1, 0, nullptr, "3", 1599, "3", true},
      {"a count past the int32 range saturates", 2, 1, 0, nullptr, "99999999999999", kHomeScreenId,
       "99999999999999", true},
      {"a negative count counts as none asked", 2, 1, 0, nullptr, "-99999999999999", 1366, "1", true},
      {"an unreadable time prompts", 2, 1, 0, "soon", nullptr, 1366, "1", true},
      {"too early, offline, practice screen", 2, 0, 1, recent.c_str(), nullptr, 1281, "", false},
      {"too early, offline", 2, 0, 0, recent.c_str(), nullptr, kHomeScreenId, "", false},
      {"too early, online tournament", 5, 1, 0, recent.c_str(), nullptr, 1599, "", false},
      {"too early, online", 2, 1, 0, recent.c_str(), nullptr, kHomeScreenId, "", false},
  };
  for (const Case& c : cases) {
    Store("MFSFlow", c.flow);
    Store("FBNag", c.nag);
    tvMatch.matchType = c.mode;
    tvMatch.realtimeMatch = c.online;
    tvGlobalValue_Set(53, c.practice);
    // Cleared for each case, because the check below expects 3 only when this very call chose the
    // connect prompt.
    Rig::SetWord(1352, 10, 0);
    EXPECT_EQ(ChooseScreenAfterMatch(), c.screen) << c.name;
    EXPECT_EQ(Rig::Stored("FBNag"), c.nagAfter) << c.name;
    // Without a prompt the stored time must be exactly what the case put there, including nothing
    // at all.
    EXPECT_EQ(Rig::Stored("MFSFlow"), c.prompted ? std::to_string(now) : std::string(c.flow ? c.flow : "")) << c.name;
    EXPECT_EQ(Rig::Word(1352, 10), c.screen == 1366 ? 3 : 0) << c.name;
  }
}

// With a session active, a due prompt leads to the invitation on 1352 with word 10 set to 2, and
// the connect count is not touched.
TEST_F(AfterMatch, WithTheSocialSessionItInvitesFriends) {
  // The answer has to be in place before Login, which takes its result from it.
  host::SocialNetwork::SetLoginAnswer("token", {"public_profile"}, {"Ann", "Ann", "10"});
  host::SocialNetwork::Login({"public_profile"}, false, [](const std::string&, bool) {});
  ASSERT_TRUE(Plat_IsFacebookActive(nullptr));
  Rig::SetWord(1369, 17, 0);
  EXPECT_EQ(ChooseScreenAfterMatch(), 1352);
  EXPECT_EQ(Rig::Word(1352, 10), 2);
  EXPECT_EQ(Rig::Word(1369, 17), 1);  // no friends, no coin requests waiting
  EXPECT_TRUE(Rig::Shown(7844));
  EXPECT_TRUE(Rig::Shown(7856));
  EXPECT_FALSE(Rig::Shown(8556));
  EXPECT_EQ(Rig::Stored("FBNag"), "");
  // Within the gap the normal screen follows.
  EXPECT_EQ(ChooseScreenAfterMatch(), kHomeScreenId);
}

// A new unlock wins even over a prompt that is due, and it leaves the prompt's stored time alone.
TEST_F(AfterMatch, ANewlyUnlockedTourComesFirst) {
  tvTours.offeredTours = {0, 1, 2};
  tvTours.unlockShown = {1, 0};  // tour 2 not shown yet
  tvUser.tourTrophies[0].unlocked = 1;
  tvUser.tourTrophies[2].unlocked = 1;
  EXPECT_EQ(ChooseScreenAfterMatch(), 1366) << "nothing new: the first prompt";
  tvUser.tourTrophies[1].unlocked = 1;
  // The first call stored its time. Clearing it makes a prompt due again, so 1231 shows that the
  // tour check runs ahead of it.
  Store("MFSFlow", nullptr);
  EXPECT_EQ(ChooseScreenAfterMatch(), 1231);
  EXPECT_EQ(Rig::Stored("MFSFlow"), "") << "no prompt ran";
  tvTours.offeredTours = {0, -1, 1};  // a bad entry ends the check
  EXPECT_EQ(ChooseScreenAfterMatch(), 1366);
}

// The burst is the value now minus the value at the round's start, taken in 64 bits and then
// limited to int32. The big wallet shows why the order matters: 123456789012 - 123456788012 =
// 1000, while limiting both sides first would give 0.
TEST_F(AfterMatch, TheMatchGainsGoToTheBarsSaturated) {
  const struct {
    const char* name;
    int32_t mode;
    int64_t coins, startCoins;
    int32_t points, startPoints;
    int32_t coinBurst, pointBurst;
  } cases[] = {
      {"a win", 2, 1500, 1000, 40, 10, 500, 30},
      {"a coin loss: negative", 2, 700, 1000, 10, 10, -300, 0},
      {"friend match: no clan points", 3, 1000, 1000, 40, 10, 0, 0},
      {"a wallet past the word", 2, int64_t{1} << 40, 0, 0, 0, INT32_MAX, 0},
      {"a big wallet's win", 2, 123456789012, 123456788012, 0, 0, 1000, 0},
      {"a start past the wallet", 2, -(int64_t{1} << 40), 5, 0, 0, INT32_MIN, 0},
  };
  // A fresh time holds the prompts back, so the cases exercise only the gains.
  Store("MFSFlow", std::to_string(Rig::Now()).c_str());
  for (const auto& c : cases) {
    tvMatch.matchType = c.mode;
    tvUser.coins = c.coins;
    tvUserClan.clanPoints = c.points;
    // The start wallet's 64 bits, low word first.
    Rig::SetWord(matchid::kRound, matchword::kRoundStartCoins, static_cast<int32_t>(c.startCoins & 0xffffffff));
    // The start wallet 123456788012 splits into high word 28 and low word 3197703724. The low word
    // is stored as a negative int32, so a reader has to join it as unsigned.
    Rig::SetWord(matchid::kRound, matchword::kRoundStartCoins + 1, static_cast<int32_t>(c.startCoins >> 32));
    Rig::SetWord(matchid::kRound, matchword::kRoundStartClanPoints, c.startPoints);
    ChooseScreenAfterMatch();
    EXPECT_EQ(Rig::Word(kCurrencyBarId, kBarBurstWord), c.coinBurst) << c.name;
    EXPECT_EQ(Rig::Word(kTabBarId, kTabBarBurstWord), c.pointBurst) << c.name;
  }
  // TearDown does not reset these two words, so the last case's bursts are removed here.
  Rig::SetWord(kCurrencyBarId, kBarBurstWord, 0);
  Rig::SetWord(kTabBarId, kTabBarBurstWord, 0);
}

// The rename flag needs an account age above the lower limit of 500 and below 2000, and more than
// 5 games. Age 1000 with 6 games passes; 5 games, age 400 and age 2000 each fail on one condition.
TEST_F(AfterMatch, TheConnectPromptAsksLongTimePlayersToRename) {
  const int32_t now = Rig::Now();
  tvGlobalValue_Set(199, 500);
  tvGlobalValue_Set(200, 2000);
  tvGlobalValue_Set(201, 5);
  const struct {
    int32_t age, games, rename;
  } cases[] = {{1000, 6, 1}, {1000, 5, 0}, {400, 6, 0}, {2000, 6, 0}};
  for (const auto& c : cases) {
    // Both texts are cleared so that every case is a first connect prompt; otherwise the second
    // case would fall inside the gap and not reach 1366.
    Store("MFSFlow", nullptr);
    Store("FBNag", nullptr);
    Rig::SetWord(kHomeScreenId, kHomeDeferRename, 0);
    tvUserPoll.accountCreatedAt = now - c.age;
    tvUser.stats.totalGames = c.games;
    ASSERT_EQ(ChooseScreenAfterMatch(), 1366);
    EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeDeferRename), c.rename) << c.age << " " << c.games;
  }
}

// Called through its handler id, the function has no return value to give, so the chosen screen is
// left in word 0 of the handler's own block. Mode 7 gives 1346 without depending on the prompts.
TEST_F(AfterMatch, TheSlotLeavesTheScreenInItsBlock) {
  tvMatch.matchType = 7;
  tvHandler_CallById(kChooseScreenAfterMatchId);
  EXPECT_EQ(Rig::Word(kChooseScreenAfterMatchId, 0), 1346);
}

}  // namespace
