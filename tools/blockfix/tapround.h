#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "blockfix/driver.h"
#include "blockfix/shaper.h"

// The run every shaped element block goes through: loaded, created, its buttons tapped in
// turn for a hundred frames with each button's clicks counted, then scribbled over and
// reset. The runtime errors and log lines of the whole run come back with the result: the
// run holds the engine's one error observer and one log sink, so a capture the caller
// holds around it would miss the run and hear nothing after it.
namespace blockfix {

constexpr int32_t kTapRoundFrames = 100;
constexpr int32_t kBehaviourGroup = 2429;
constexpr int32_t kBehaviourPush = 2433, kBehaviourBack = 2442;

struct TappedButton {
  int32_t id = 0;
  int32_t behaviour = 0;  // state word 0 after the run
  int32_t clicks = 0;     // frames with the clicked word set, read between the passes
  int32_t taps = 0;
};

struct TapRound {
  bool loaded = false;
  std::string defaults;  // DefaultsDiffer right after the load
  std::vector<TappedButton> buttons;  // every button row but the holder, in row order
  std::vector<int32_t> errors;        // runtime error codes, load to reset
  std::vector<std::string> log;
  std::string reset;  // ResetFromScribbled after the taps
  bool Logged(const std::string& fragment) const;
};

struct TapRoundDrag {
  float dx = 0, dy = 0;  // after each tap, a drag from the next button, as a scroll would
};

// Runs the round on `driver`, which stays loaded afterwards for the test's own reads. A
// block without buttons runs plain frames.
TapRound RunTapRound(Driver& driver, const ShapedBlocks& shaped, int32_t holder,
                     std::optional<TapRoundDrag> drag = std::nullopt);

// "" when no group clicked and, if pressables must click, every push and back button
// clicked; else one line per offender.
std::string ClickFaults(const TapRound& round, bool pressablesMustClick);

}  // namespace blockfix
