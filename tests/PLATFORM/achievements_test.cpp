// Achievements: the cache is built once on the main thread and only higher percents are
// reported; completions reach the delegate on the main thread.
#include "platformfixture.h"

#include "HOST/gamecenter.h"
#include "HOST/settings.h"
#include "HOST/thread.h"
#include "IPH/IOSClasses/GameCenterManager.h"
#include "engine/plat.h"

#include <atomic>

namespace platformtest {
namespace {

class WatchingDelegate : public GameCenterManagerDelegate {
 public:
  bool respondsToAchievementSubmitted() const override { return true; }
  void achievementSubmitted(const host::GameCenter::Achievement* a, const std::string& error) override {
    onMain = onMain && host::IsMainThread();
    reports.push_back((a ? a->identifier : "(none)") + ":" + error);
  }
  std::vector<std::string> reports;
  bool onMain = true;
};

class PlatformAchievements : public PlatformTest {
 protected:
  // Runs the workers' completions and the main-queue blocks they post until all settle.
  static void Settle() {
    do host::GameCenter::WaitIdle();
    while (host::MainQueue_Drain() > 0);
  }
  static std::vector<std::string> Reports() { return Calls({"GameCenter.report"}); }
};

TEST_F(PlatformAchievements, OnlyHigherPercentsAreReported) {
  WatchingDelegate watcher;
  GameCenter_Shared().delegate = &watcher;
  struct Step {
    const char* id;
    float percent;
  } steps[] = {{"birdie", 50}, {"birdie", 40}, {"ace", 150}, {"ace", 100}, {"eagle", 99.5f}};
  for (const Step& s : steps) {
    Plat_SubmitAchievement(s.id, s.percent);
    Settle();
  }
  Plat_SubmitAchievement(nullptr, 10);
  EXPECT_EQ(Calls({"GameCenter.load"}).size(), 1u);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"GameCenter.report(birdie, 50)", "GameCenter.report(ace, 100)",
                                                 "GameCenter.report(eagle, 99.5)"}));
  EXPECT_EQ(watcher.reports, (std::vector<std::string>{"birdie:", "ace:", "eagle:"}));
  EXPECT_TRUE(watcher.onMain);
}

TEST_F(PlatformAchievements, EarnedAchievementsAndAFailedLoad) {
  host::GameCenter::SetEarned({{"ace", 100}, {"birdie", 30}});
  Plat_SubmitAchievement("ace", 100);
  Plat_SubmitAchievement("birdie", 30);
  Plat_SubmitAchievement("birdie", 31);
  Settle();
  EXPECT_EQ(Reports(), (std::vector<std::string>{"GameCenter.report(birdie, 31)"}));

  GameCenter_ResetShared();
  host::Settings_Set("game_center.load_error", "offline");
  WatchingDelegate watcher;
  GameCenter_Shared().delegate = &watcher;
  Plat_SubmitAchievement("eagle", 10);
  Settle();
  EXPECT_EQ(watcher.reports, (std::vector<std::string>{"(none):offline"}));
}

// Many submissions while the loads complete on their workers: the cache is built once and
// touched only on the main thread (the ThreadSanitizer build checks the rest).
TEST_F(PlatformAchievements, SubmissionsRacingTheLoadAreSafe) {
  for (int i = 0; i < 20; i++) Plat_SubmitAchievement("putt", static_cast<float>(i));
  Settle();
  EXPECT_EQ(Calls({"GameCenter.load"}).size(), 20u);
  // The loads finish in any order; what is reported still only ever rises, up to 19.
  std::vector<std::string> reports = Reports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), "GameCenter.report(putt, 19)");
  for (size_t i = 1; i < reports.size(); i++) {
    int before = std::stoi(reports[i - 1].substr(reports[i - 1].find(", ") + 2));
    int after = std::stoi(reports[i].substr(reports[i].find(", ") + 2));
    EXPECT_LT(before, after);
  }
}

TEST_F(PlatformAchievements, AvailabilityFollowsTheSystemVersion) {
  struct Case {
    const char* version;
    bool available;
  } cases[] = {{"4.0", false}, {"4.1", true}, {"4.0.9", false}, {"10.0", true}, {"16.4", true}, {"3.2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(GameCenterManager::SystemVersionAtLeast(c.version, "4.1"), c.available);
  }
  EXPECT_EQ(Plat_IsGameCenterLoggedIn(), 0);
  Plat_GameCenterLogin();
  Settle();
  EXPECT_EQ(Plat_IsGameCenterLoggedIn(), 1);
}

}  // namespace
}  // namespace platformtest
