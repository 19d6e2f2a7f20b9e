#pragma once
#include <vector>

#include "engine/handler.h"

// Front-end states that no screen of their own carries yet: the tournament banner's child
// panel (1577), and an empty state for each screen that the hosts are asked to switch to
// before it is built, so that the switch finds a state with a block for its input words.
// A screen that is built takes its id out of this list.
constexpr int32_t kBannerChildPanel = 1577;
constexpr int32_t kRequestedScreens[] = {1124, 1231, 1266, 1341, 1352, 1366,
                                         1534, 1620, 1622, 1638, 1809, 1938, 2095};
void FrontEndPanels_Decls(std::vector<HandlerDecl>& out);
