#include "HOST/recorder.h"

#include <deque>
#include <mutex>

namespace host {
namespace {
// A long run records every frame; the oldest calls go once this many are kept.
constexpr size_t kMaxCalls = 100000;

std::mutex g_recorderMutex;
std::deque<std::string> g_calls;
}  // namespace

void Record(std::string call) {
  std::lock_guard<std::mutex> lock(g_recorderMutex);
  if (g_calls.size() >= kMaxCalls) g_calls.pop_front();
  g_calls.push_back(std::move(call));
}

std::vector<std::string> RecordedCalls() {
  std::lock_guard<std::mutex> lock(g_recorderMutex);
  return {g_calls.begin(), g_calls.end()};
}

void ClearRecordedCalls() {
  std::lock_guard<std::mutex> lock(g_recorderMutex);
  g_calls.clear();
}

const char* SecretMark(std::string_view secret) { return secret.empty() ? "<empty>" : "<set>"; }

}  // namespace host
