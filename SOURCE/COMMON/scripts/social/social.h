#pragma once
#include <cstdint>
#include <span>

#include "scripts/templates/templates.h"

// The social screens' element blocks: each a set of template tables over its ids.
std::span<const TplTable> SocialChatCornerTables();  // 6135-6458: chat buttons, quick-chat pickers
std::span<const TplTable> SocialClanChatTables();    // 6459-7333: in-match clan chat window

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> SocialBlocks();

// 7283's handler: on the update pass, when the owner's touch area changed (word 28), the
// owner is marked changed (word 10) or the element was just shown (own word 2), its
// rectangle y takes the owner's touch-area height (owner word 24), straight into the record.
void OwnerHeightToY(int32_t id, const void* params);
constexpr uint16_t kOwnerHeightToYWords = 3;
