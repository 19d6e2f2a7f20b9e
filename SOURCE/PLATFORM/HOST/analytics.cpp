/*
 * Records analytics calls and keeps remote values in three maps under one mutex. A value set as
 * fetched stays invisible until ActivateAndGet copies it to the active map, which is read before
 * the defaults.
 */
#include "HOST/analytics.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

#include <map>
#include <mutex>

namespace host::Analytics {
namespace {
std::mutex g_analyticsMutex;
// The transparent comparator lets find take a string_view without building a string.
std::map<std::string, std::string, std::less<>> g_defaults, g_fetched, g_active;
}  // namespace

void Configure() { Record("Analytics.configure()"); }

std::string InstanceToken() { return Settings_Get("analytics.instance_token"); }

void SetRemoteDefault(std::string_view key, std::string_view value) {
  {
    std::lock_guard<std::mutex> lock(g_analyticsMutex);
    g_defaults[std::string(key)] = std::string(value);
  }
  Record("RemoteConfig.setDefault(" + std::string(key) + ", " + std::string(value) + ")");
}

// Moves no values; the completion runs before this returns.
void FetchRemote(const std::function<void(bool)>& completion) {
  Record("RemoteConfig.fetch()");
  if (completion) completion(Settings_GetInt("analytics.fetch_ok", 1) != 0);
}

std::string ActivateAndGet(std::string_view key) {
  std::lock_guard<std::mutex> lock(g_analyticsMutex);
  // Activates every fetched key, not just the one asked for. With default "a" and fetched "b", the
  // answer is "b"; a key in neither map gives an empty string.
  for (const auto& [k, v] : g_fetched) g_active[k] = v;
  auto it = g_active.find(key);
  if (it != g_active.end()) return it->second;
  auto d = g_defaults.find(key);
  return d != g_defaults.end() ? d->second : std::string();
}

void SetFetchedValue(std::string_view key, std::string_view value) {
  std::lock_guard<std::mutex> lock(g_analyticsMutex);
  g_fetched[std::string(key)] = std::string(value);
}

void SetPushMessagingDelegate() { Record("Analytics.setPushMessagingDelegate()"); }

void SetUserProperty(std::string_view name, std::string_view value) {
  Record("Analytics.setUserProperty(" + std::string(name) + ", " + std::string(value) + ")");
}

}  // namespace host::Analytics
