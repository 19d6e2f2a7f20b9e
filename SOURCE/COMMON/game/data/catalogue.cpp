#include "game/data/catalogue.h"

#include "game/data/ids.h"

#include <iterator>

namespace {
constexpr uint32_t kPanelBytes = hud::kPanelWords * 4;
const HandlerDecl kHudPanelBlocks[] = {
    {hud::kClanChatContainer, nullptr, nullptr, kPanelBytes},
    {hud::kTipCard, nullptr, nullptr, kPanelBytes},
    // The realtime match update's block, until its handler comes: the chat slots and flags.
    {realtime::kMatchUpdate, nullptr, nullptr, realtime::kMatchUpdateWords * 4},
};
}  // namespace

const HandlerDecl* HudPanelBlocks_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kHudPanelBlocks));
  return kHudPanelBlocks;
}
