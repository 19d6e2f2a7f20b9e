// The front end's tab bar (1716), its curved strip (1718) and the club count badges (1720).
#include "screens/home/home.h"

#include "gui/state.h"

namespace {
constexpr uint32_t kTabBarBytes = 96 * 4;
// The layout switch of 1716 (word 32) is 1 after the reset and nothing changes it.
void TabBarDefaults(int32_t* block) { block[32] = 1; }
}  // namespace

void ShowHomeCountBadges() {}

void TabBar_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kTabBarId, nullptr, nullptr, kTabBarBytes, TabBarDefaults});
  out.push_back({kTabStripId, nullptr, nullptr, kTabBarBytes});
  out.push_back({kClubBadgesId, nullptr, nullptr, 8 * 4});
}
