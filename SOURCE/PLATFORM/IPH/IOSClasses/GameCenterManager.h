#pragma once
#include "HOST/gamecenter.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// Achievements and the local player's sign-in. Results reach the delegate on the main
// thread only; the cache is built and read there too.
class GameCenterManagerDelegate {
 public:
  virtual ~GameCenterManagerDelegate() = default;
  virtual bool respondsToProcessGameCenterAuth() const { return false; }
  virtual void processGameCenterAuth(const std::string& /*error*/) {}
  virtual bool respondsToAchievementSubmitted() const { return false; }
  virtual void achievementSubmitted(const host::GameCenter::Achievement* /*achievement*/, const std::string& /*error*/) {}
};

class GameCenterManager {
 public:
  static bool isGameCenterAvailable();
  // The system version gate: "4.1" or later, compared number by number.
  static bool SystemVersionAtLeast(const std::string& version, const std::string& minimum);
  bool isLoggedIn() const { return host::GameCenter::LocalPlayerAuthenticated(); }
  void authenticateLocalUser();
  void submitAchievement(const std::string& identifier, double percent);

  std::optional<std::map<std::string, host::GameCenter::Achievement>> earnedAchievementCache;
  GameCenterManagerDelegate* delegate = nullptr;

 private:
  void deliverSubmitted(std::optional<host::GameCenter::Achievement> achievement, const std::string& error);
};

// The process's manager, made on first use with the root view controller's delegate.
GameCenterManager& GameCenter_Shared();
void GameCenter_ResetShared();
