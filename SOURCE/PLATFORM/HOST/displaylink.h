#pragma once
#include <cstdint>
#include <functional>

// Display link and main run loop. A link added to the run loop fires once per tick; a
// paced run ticks at 60 Hz divided by the link's frame interval, an unpaced one as fast
// as it can.
namespace host {

constexpr int64_t kRefreshMicros = 16667;

class DisplayLink {
 public:
  explicit DisplayLink(std::function<void()> target);
  ~DisplayLink();
  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  void AddToMainRunLoop();
  void SetFrameInterval(int refreshes);  // below 1 counts as 1
  int FrameInterval() const { return frameInterval_; }
  uint64_t Fired() const { return fired_; }
  void Fire();

 private:
  std::function<void()> target_;
  int frameInterval_ = 1;
  uint64_t fired_ = 0;
};

struct RunOptions {
  int64_t maxTicks = -1;  // -1: until RunLoop_Stop
  bool paced = true;
  std::function<void(int64_t ticks)> afterTick;  // with the number of ticks run so far
};

// Returns the number of ticks run.
int64_t RunLoop_Run(const RunOptions& options);
// Safe from a signal handler.
void RunLoop_Stop();
// One tick of every link on the main run loop (tests).
void RunLoop_Tick();

}  // namespace host
