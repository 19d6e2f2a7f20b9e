// The home screen's update pass: free box, pin chest, league badge, tab badges, the offer
// banner, the bounces and the ball stand's drop-in.
#include "screens/home/home.h"

#include "gui/motion.h"

#include <bit>
#include <cmath>

void HomeChests_Update(int32_t* home, int32_t part) {
  if (part != 2) return;
  // Least form: the idle clock only.
  const float clock = GetTimeInCycle(std::bit_cast<float>(home[kHomeIdleClock]), std::bit_cast<float>(home[kHomeIdlePeriod]));
  home[kHomeIdleClock] = std::bit_cast<int32_t>(std::isfinite(clock) ? clock : 0.0f);
}

void HomeChests_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kGoldenShotTimerId, nullptr, nullptr, sizeof(GoldenShotTimerState)});
}
