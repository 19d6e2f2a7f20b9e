/*
 * Drives registered display links from a loop. Each tick drains the main queue and then fires the
 * links in the order they were added; RunLoop_Run repeats ticks until the limit or a stop. The
 * list holds plain pointers without a lock, so links are added, destroyed and ticked on one
 * thread, and only the stop flag may be set from elsewhere.
 */
#include "HOST/displaylink.h"
#include "HOST/thread.h"

#include "HOST/recorder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace host {
namespace {
std::vector<DisplayLink*> g_links;
std::atomic<bool> g_stop{false};
}  // namespace

DisplayLink::DisplayLink(std::function<void()> target) : target_(std::move(target)) {}

DisplayLink::~DisplayLink() { g_links.erase(std::remove(g_links.begin(), g_links.end(), this), g_links.end()); }

void DisplayLink::AddToMainRunLoop() {
  if (std::find(g_links.begin(), g_links.end(), this) == g_links.end()) g_links.push_back(this);
  Record("DisplayLink.addToMainRunLoop(interval=" + std::to_string(frameInterval_) + ")");
}

void DisplayLink::SetFrameInterval(int refreshes) { frameInterval_ = refreshes < 1 ? 1 : refreshes; }

void DisplayLink::Fire() {
  ++fired_;
  if (target_) target_();
}

void RunLoop_Tick() {
  MainQueue_Drain();
  // A link may go away during its own callback; walk a copy.
  std::vector<DisplayLink*> links = g_links;
  // A link destroyed by an earlier callback is still in the copy but not in g_links, so it is
  // skipped. One added during the tick waits for the next.
  for (DisplayLink* link : links)
    if (std::find(g_links.begin(), g_links.end(), link) != g_links.end()) link->Fire();
}

int64_t RunLoop_Run(const RunOptions& options) {
  // Forgets a stop asked for before the run began.
  g_stop.store(false);
  int64_t ticks = 0;
  auto next = std::chrono::steady_clock::now();
  while (!g_stop.load() && (options.maxTicks < 0 || ticks < options.maxTicks)) {
    RunLoop_Tick();
    ++ticks;
    if (options.afterTick) options.afterTick(ticks);
    if (!options.paced) continue;
    // The first link sets the pace for all: an interval of 2 means 33334 microseconds between
    // ticks.
    int interval = g_links.empty() ? 1 : g_links.front()->FrameInterval();
    // Counted from the previous deadline, not from now, so the time spent in callbacks does not
    // add up as drift.
    next += std::chrono::microseconds(kRefreshMicros * interval);
    auto now = std::chrono::steady_clock::now();
    // After a long stall start afresh rather than racing to catch up.
    if (next < now) next = now;
    else std::this_thread::sleep_until(next);
  }
  return ticks;
}

void RunLoop_Stop() { g_stop.store(true); }

}  // namespace host
