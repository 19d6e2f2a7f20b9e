/*
 * Hands out a static table that declares one handler state block, the HUD tip card's, with its
 * size in bytes.
 */
#include "game/data/catalogue.h"

#include "game/data/ids.h"

#include <iterator>

namespace {
constexpr uint32_t kPanelBytes = hud::kPanelWords * 4;
const HandlerDecl kHudPanelBlocks[] = {
    {hud::kTipCard, nullptr, nullptr, kPanelBytes},
};
}  // namespace

const HandlerDecl* HudPanelBlocks_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kHudPanelBlocks));
  return kHudPanelBlocks;
}
