#pragma once
#include <vector>

#include "engine/handler.h"

// The shop share's child panels: the store, bag and clan sub-screens of the front end
// (1533, 1552, 1556) and the body panels of its pop-ups (1873-1937).
void ShopPanels_Decls(std::vector<HandlerDecl>& out);
