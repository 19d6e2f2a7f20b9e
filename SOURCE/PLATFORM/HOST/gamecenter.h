#pragma once
#include <functional>
#include <string>
#include <vector>

// Achievement service stand-in: the local player and achievement reports. Completions
// run on a worker thread, as the system's do. Settings: "game_center.available",
// "game_center.authenticated", "game_center.load_error" (a text makes loads fail).
namespace host::GameCenter {

struct Achievement {
  std::string identifier;
  double percentComplete = 0;
  bool showsCompletionBanner = false;
};

bool Available();
bool LocalPlayerAuthenticated();
// error empty on success.
void Authenticate(std::function<void(const std::string& error)> completion);
void LoadAchievements(std::function<void(const std::vector<Achievement>&, const std::string& error)> completion);
void ReportAchievements(const std::vector<Achievement>& achievements,
                        std::function<void(const std::string& error)> completion);
// Achievements the player already has, as the next load answers them (tests).
void SetEarned(std::vector<Achievement> achievements);
// Waits for the completions started so far (tests).
void WaitIdle();

}  // namespace host::GameCenter
