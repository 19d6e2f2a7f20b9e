#include "scripts/social/social.h"

namespace {
constexpr TplBlock kSocialBlocks[] = {
    {"chat buttons and quick-chat pickers", 6135, 6458, SocialChatCornerTables},
    {"in-match clan chat window", 6459, 7333, SocialClanChatTables},
    {"home layer", 7369, 7841, SocialHomeTables},
};
}  // namespace

std::span<const TplBlock> SocialBlocks() { return kSocialBlocks; }
