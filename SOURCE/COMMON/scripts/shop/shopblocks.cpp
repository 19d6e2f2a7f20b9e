/*
 * Gathers the shop's element blocks into one constant list, so that code walking the shop's ids
 * needs a single call. Each entry pairs a label and an id range with the function that returns the
 * block's tables. The function is stored, not called, so the list is a compile-time constant
 * although the tables are defined elsewhere.
 */
#include "scripts/shop/shop.h"

namespace {
// Both bounds are inclusive: 33576 to 33629 is 54 ids. Ranges rise and don't overlap, but may
// leave gaps, as 33630 belongs to no entry; place a new block by its first id.
constexpr TplBlock kShopBlocks[] = {
    {"club section and card templates", 1379, 1456, ShopClubCardTables},
    {"ball card template", 1466, 1525, ShopBallCardTables},
    {"bundle offer pop-up", 30429, 30554, ShopBundleOfferTables},
    {"reward reveal", 30555, 30708, ShopRewardRevealTables},
    {"golden shot screen and prize ladder", 30709, 31014, ShopGoldenShotTables},
    {"club set cards", 31015, 31299, ShopClubSetTables},
    {"bag header and tabs", 31300, 31358, ShopBagHeaderTables},
    {"bag club rows", 31359, 31935, ShopBagClubRowTables},
    {"bag slots, locked-bag bubble and balls page", 31936, 32013, ShopBagSlotTables},
    {"bag ball-set cards", 32014, 32509, ShopBagBallSetTables},
    {"bag play panel", 32512, 32534, ShopBagPlayPanelTables},
    {"club card screen", 32535, 32653, ShopClubCardScreenTables},
    {"club card stat rows", 32654, 32749, ShopClubStatRowTables},
    {"ball-set screen", 32750, 32921, ShopBallSetScreenTables},
    {"in-match ball-set pop-up panel", 32922, 32935, ShopBallSetPopupTopTables},
    {"in-match ball-set pop-up elements", 32936, 33098, ShopBallSetPopupTables},
    {"purchase pop-up", 33099, 33279, ShopPurchasePopupTables},
    {"club card offer pop-up", 33280, 33475, ShopCardOfferTables},
    {"won box pop-up", 33476, 33575, ShopWonBoxTables},
    {"message box and two-button panel", 33576, 33629, ShopMessageBoxTables},
    {"connection error pop-up", 33631, 33650, ShopConnectionTables},
    {"notice pop-up", 33651, 33670, ShopNoticeTables},
    {"club screen and club set detail", 33671, 34083, ShopClubScreenTables},
    {"club upgrade pop-up", 34084, 34183, ShopUpgradePopupTables},
    {"club upgrade screen", 34184, 34422, ShopUpgradeScreenTables},
    {"golden shot pop-up", 34423, 34454, ShopGoldenPopupTables},
    {"tournament entry pop-up", 34550, 34625, ShopTourEntryTables},
};
}  // namespace

// The span takes its length from the array, so an added entry is counted automatically.
std::span<const TplBlock> ShopBlocks() { return kShopBlocks; }
