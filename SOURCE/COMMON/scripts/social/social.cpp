/*
 * Lists the social screens' blocks in rising id order, pairing each id range with the function
 * that supplies its tables.
 */
#include "scripts/social/social.h"

namespace {
// Both ends are inclusive, and ranges may leave gaps, such as 7334 to 7368.
constexpr TplBlock kSocialBlocks[] = {
    {"chat buttons and quick-chat pickers", 6135, 6458, SocialChatCornerTables},
    {"in-match clan chat window", 6459, 7333, SocialClanChatTables},
    {"home layer", 7369, 7841, SocialHomeTables},
    {"bag screen frame and toggle tabs", 9135, 9181, SocialBagFrameTables},
    {"bag club slot cards", 9182, 9759, SocialBagClubSlotTables},
    {"bag tab bar and notice", 9760, 9834, SocialBagTabBarTables},
    {"bag ball set cards", 9835, 10121, SocialBagBallSetTables},
};
}  // namespace

std::span<const TplBlock> SocialBlocks() { return kSocialBlocks; }
