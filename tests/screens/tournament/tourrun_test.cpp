// The tournament run's steps: it opens the standings once, after the menus have settled, and
// ends with a log line whether or not the tab and the board come.
#include "screens/tournament/tourrun.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using tourrun::Action;
using tourrun::Seen;

// Frames 1..frames with what each shows; the actions taken, with their frames.
std::vector<std::pair<int32_t, Action>> Drive(int32_t frames, const std::function<Seen(int32_t)>& seen,
                                              tourrun::Run* out = nullptr) {
  tourrun::Run run;
  std::vector<std::pair<int32_t, Action>> actions;
  for (int32_t f = 1; f <= frames; ++f)
    if (const Action a = tourrun::Advance(run, seen(f)); a != Action::kNone) actions.push_back({f, a});
  if (out) *out = run;
  return actions;
}

constexpr int32_t kSettle = tourrun::kMenusSettleFrames, kGiveUp = tourrun::kGiveUpFrames;
constexpr int32_t kOpen = kSettle;  // the frame the standings are asked for, the menus shown from frame 1

TEST(TournamentRun, OpensOnceAndEndsWhateverComes) {
  struct Case {
    const char* name;
    std::function<Seen(int32_t)> seen;
    std::vector<std::pair<int32_t, Action>> want;
  } cases[] = {
      {"the board comes",
       [](int32_t f) { return Seen{true, f > kOpen, f <= kOpen + 30, f > kOpen + 30 ? 30 : 0}; },
       {{kOpen, Action::kOpenStandings}, {kOpen + 31, Action::kBoardIn},
        {kOpen + 31 + tourrun::kListSettleFrames, Action::kSettled}}},
      // A board cached before but its call never answered: the run waits for the answer.
      {"the board never comes",
       [](int32_t f) { return Seen{true, f > kOpen, true, 6}; },
       {{kOpen, Action::kOpenStandings}, {kOpen + 2 + kGiveUp, Action::kGaveUpBoard}}},
      {"an empty board", [](int32_t f) { return Seen{true, f > kOpen, false, 0}; },
       {{kOpen, Action::kOpenStandings}, {kOpen + 2 + kGiveUp, Action::kGaveUpBoard}}},
      {"the tab never comes", [](int32_t) { return Seen{true, false, false, 30}; },
       {{kOpen, Action::kOpenStandings}, {kOpen + 1 + kGiveUp, Action::kGaveUpTab}}},
      // The menus gone for a frame start their settling again.
      {"the menus flicker", [](int32_t f) { return Seen{f != 40, f > 100, false, f > 100 ? 30 : 0}; },
       {{40 + kSettle, Action::kOpenStandings}, {102, Action::kBoardIn},
        {102 + tourrun::kListSettleFrames, Action::kSettled}}},
      {"no menus", [](int32_t) { return Seen{}; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tourrun::Run run;
    EXPECT_EQ(Drive(3 * kGiveUp, c.seen, &run), c.want);
    EXPECT_EQ(run.phase, c.want.empty() ? tourrun::kWaitMenus : tourrun::kDone);
  }
}

}  // namespace
