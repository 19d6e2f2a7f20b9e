/*
 * Signs the local player in and reports achievement progress, handing results to the delegate on
 * the main thread. A submission needs the cache of earned achievements: without one it loads the
 * list, fills the cache and submits again. From then on the cache filters out reports that would
 * not raise the stored percent. The plain Plat_ functions at the end work through one shared
 * manager.
 */
#include "GameCenterManager.h"

#include "HOST/device.h"
#include "HOST/thread.h"
#include "engine/plat.h"
#include "engine/log.h"

#include <cassert>
#include <sstream>

namespace {
std::unique_ptr<GameCenterManager> g_gameCenter;

// The root view controller's part: it reads the percent and does nothing with it.
class GameCenterRootDelegate : public GameCenterManagerDelegate {
 public:
  // The base class answers false, and deliverSubmitted would then log "Missed Method" for each
  // result.
  bool respondsToAchievementSubmitted() const override { return true; }
  void achievementSubmitted(const host::GameCenter::Achievement*, const std::string&) override {}
};
GameCenterRootDelegate g_gameCenterRootDelegate;
}  // namespace

// The first differing part decides, as a number: "4.10" passes against "4.9" because 10 > 9, where
// comparing text would fail it. A missing part counts as 0, so "4" equals "4.0".
bool GameCenterManager::SystemVersionAtLeast(const std::string& version, const std::string& minimum) {
  std::istringstream a(version), b(minimum);
  std::string x, y;
  while (true) {
    bool hasA = static_cast<bool>(std::getline(a, x, '.'));
    bool hasB = static_cast<bool>(std::getline(b, y, '.'));
    if (!hasA && !hasB) return true;
    long vx = hasA ? strtol(x.c_str(), nullptr, 10) : 0, vy = hasB ? strtol(y.c_str(), nullptr, 10) : 0;
    if (vx != vy) return vx > vy;
  }
}

bool GameCenterManager::isGameCenterAvailable() {
  return host::GameCenter::Available() && SystemVersionAtLeast(host::Device_SystemVersion(), "4.1");
}

void GameCenterManager::authenticateLocalUser() {
  // A player already signed in causes no delegate call.
  if (isLoggedIn()) return;
  host::GameCenter::Authenticate([this](const std::string& error) {
    host::MainQueue_Post([this, error] {
      assert(host::IsMainThread());
      if (delegate && delegate->respondsToProcessGameCenterAuth())
        delegate->processGameCenterAuth(error);
      else
        tvLog_Printf("Missed Method");
    });
  });
}

void GameCenterManager::deliverSubmitted(std::optional<host::GameCenter::Achievement> achievement,
                                         const std::string& error) {
  // The achievement is captured by value, since the caller's copy is gone when the block runs; the
  // delegate's pointer is good only during its call.
  host::MainQueue_Post([this, achievement, error] {
    assert(host::IsMainThread());
    if (delegate && delegate->respondsToAchievementSubmitted())
      delegate->achievementSubmitted(achievement ? &*achievement : nullptr, error);
    else
      tvLog_Printf("Missed Method");
  });
}

void GameCenterManager::submitAchievement(const std::string& identifier, double percent) {
  if (!earnedAchievementCache) {
    // The cache is built on the main thread, from the loaded list, then the report runs.
    host::GameCenter::LoadAchievements(
        [this, identifier, percent](const std::vector<host::GameCenter::Achievement>& loaded, const std::string& error) {
          // A failed load leaves the cache unset, so the next submission loads again.
          if (!error.empty()) {
            deliverSubmitted(std::nullopt, error);
            return;
          }
          host::MainQueue_Post([this, loaded, identifier, percent] {
            // Several submissions can each start a load before the first finishes. Only the first
            // to arrive builds the cache; rebuilding it would lose percents recorded since.
            if (!earnedAchievementCache) {
              earnedAchievementCache.emplace();
              for (const auto& a : loaded) (*earnedAchievementCache)[a.identifier] = a;
            }
            // The cache exists now, so this call goes past the loading branch.
            submitAchievement(identifier, percent);
          });
        });
    return;
  }
  auto found = earnedAchievementCache->find(identifier);
  host::GameCenter::Achievement* achievement;
  if (found != earnedAchievementCache->end()) {
    // With 50 stored, 40 or 50 is dropped without telling the delegate and 60 goes on; once 100 is
    // stored nothing more is sent.
    if (found->second.percentComplete >= 100.0 || percent <= found->second.percentComplete) return;
    found->second.percentComplete = percent;
    achievement = &found->second;
  } else {
    achievement = &(*earnedAchievementCache)[identifier];
    achievement->identifier = identifier;
    achievement->percentComplete = percent;
  }
  achievement->showsCompletionBanner = true;
  host::GameCenter::Achievement copy = *achievement;
  host::GameCenter::ReportAchievements({copy}, [this, copy](const std::string& error) { deliverSubmitted(copy, error); });
}

GameCenterManager& GameCenter_Shared() {
  if (!g_gameCenter) {
    g_gameCenter = std::make_unique<GameCenterManager>();
    g_gameCenter->delegate = &g_gameCenterRootDelegate;
  }
  return *g_gameCenter;
}

// The next GameCenter_Shared call makes a manager without a cache, so its first submission loads
// the list again.
void GameCenter_ResetShared() { g_gameCenter.reset(); }

int Plat_IsGameCenterAvailable() { return GameCenterManager::isGameCenterAvailable() ? 1 : 0; }
int Plat_IsGameCenterLoggedIn() { return GameCenter_Shared().isLoggedIn() ? 1 : 0; }
void Plat_GameCenterLogin() { GameCenter_Shared().authenticateLocalUser(); }

void Plat_SubmitAchievement(const char* achievementId, float percent) {
  if (!achievementId) return;
  // Caps the percent, so 120 is submitted as 100.
  GameCenter_Shared().submitAchievement(achievementId, percent > 100.f ? 100.0 : percent);
}
