/*
 * Answers achievement calls from process-wide state and settings: a request is recorded on the
 * caller's thread, then its completion is handed to Thread_Start with a running count around it.
 * One mutex guards the earned list and the sign-in flag, while the count is atomic so that
 * WaitIdle can poll it without that lock. SetEarned replaces what later loads answer and also
 * drops the sign-in left by Authenticate.
 */
#include "HOST/gamecenter.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/thread.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace host::GameCenter {
namespace {
std::mutex g_gcMutex;
std::vector<Achievement> g_gcEarned;
bool g_gcAuthenticated = false;
std::atomic<int> g_gcRunning{0};

// Counts up before the start, so a WaitIdle right after the call already sees the work; a refused
// start takes the count back.
void RunOnGcWorker(std::function<void()> body) {
  g_gcRunning++;
  if (!Thread_Start([body = std::move(body)] {
        body();
        g_gcRunning--;
      }))
    g_gcRunning--;
}
}  // namespace

bool Available() { return Settings_GetInt("game_center.available", 1) != 0; }

bool LocalPlayerAuthenticated() {
  std::lock_guard<std::mutex> lock(g_gcMutex);
  return g_gcAuthenticated || Settings_GetInt("game_center.authenticated", 0) != 0;
}

void Authenticate(std::function<void(const std::string& error)> completion) {
  Record("GameCenter.authenticate()");
  RunOnGcWorker([completion = std::move(completion)] {
    {
      // The lock ends with this block, so completion may call back into this namespace without
      // deadlocking.
      std::lock_guard<std::mutex> lock(g_gcMutex);
      g_gcAuthenticated = true;
    }
    completion("");
  });
}

void LoadAchievements(std::function<void(const std::vector<Achievement>&, const std::string& error)> completion) {
  Record("GameCenter.loadAchievements()");
  std::string error = Settings_Get("game_center.load_error");
  std::vector<Achievement> earned;
  {
    std::lock_guard<std::mutex> lock(g_gcMutex);
    // Copied at call time: a later SetEarned does not change a load already under way.
    earned = g_gcEarned;
  }
  RunOnGcWorker([completion = std::move(completion), earned, error] { completion(earned, error); });
}

void ReportAchievements(const std::vector<Achievement>& achievements,
                        std::function<void(const std::string& error)> completion) {
  for (const Achievement& a : achievements) {
    char percent[32];
    snprintf(percent, sizeof percent, "%g", a.percentComplete);
    Record("GameCenter.report(" + a.identifier + ", " + percent + ")");
  }
  RunOnGcWorker([completion = std::move(completion)] { completion(""); });
}

void SetEarned(std::vector<Achievement> achievements) {
  std::lock_guard<std::mutex> lock(g_gcMutex);
  g_gcEarned = std::move(achievements);
  g_gcAuthenticated = false;
}

void WaitIdle() {
  while (g_gcRunning.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace host::GameCenter
