#include "game/data/catalogue.h"

#include "game/data/ids.h"

#include <iterator>

namespace {
constexpr uint32_t kPanelBytes = hud::kPanelWords * 4;
const HandlerDecl kHudPanelBlocks[] = {
    {hud::kPanel2256, nullptr, nullptr, kPanelBytes},     {hud::kBallCounterHold, nullptr, nullptr, kPanelBytes},
    {hud::kDrawerClose, nullptr, nullptr, kPanelBytes},   {hud::kMatchScreen, nullptr, nullptr, kPanelBytes},
    {hud::kOwnTurn, nullptr, nullptr, kPanelBytes},       {hud::kTurnPromptCopy, nullptr, nullptr, kPanelBytes},
    {hud::kPanel2278, nullptr, nullptr, kPanelBytes},     {hud::kPanel2279, nullptr, nullptr, kPanelBytes},
    {hud::kPanel2280, nullptr, nullptr, kPanelBytes},     {hud::kPanel2283, nullptr, nullptr, kPanelBytes},
    {hud::kAimDrag, nullptr, nullptr, kPanelBytes},       {hud::kAimFlags, nullptr, nullptr, kPanelBytes},
    {hud::kAimActive, nullptr, nullptr, kPanelBytes},     {hud::kPanel2350, nullptr, nullptr, kPanelBytes},
    {hud::kTipCard, nullptr, nullptr, kPanelBytes},
};
}  // namespace

const HandlerDecl* HudPanelBlocks_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kHudPanelBlocks));
  return kHudPanelBlocks;
}
