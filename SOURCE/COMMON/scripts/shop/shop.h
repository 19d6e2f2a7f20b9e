#pragma once
#include <cstdint>
#include <span>

#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"

// The shop, equipment and login screens' element blocks: each a set of template tables
// over its ids.
std::span<const TplTable> ShopClubCardTables();    // 1379-1456: club section and club card templates
std::span<const TplTable> ShopBallCardTables();    // 1466-1525: ball card template
std::span<const TplTable> ShopBagBallSetTables();   // 32014-32509: the balls page's 16 ball-set cards
constexpr int32_t kShopBallSetCardBase = 32014, kShopBallSetCards = 16;
std::span<const TplTable> ShopMessageBoxTables();   // 33576-33629: message box, two-button panel
std::span<const TplTable> ShopConnectionTables();   // 33631-33650: connection error pop-up
std::span<const TplTable> ShopNoticeTables();       // 33651-33670: notice pop-up
std::span<const TplTable> ShopPurchasePopupTables();  // 33099-33279: purchase pop-up
constexpr int32_t kShopPurchaseRoot = 33099, kShopPurchaseClose = 33258, kShopPurchaseBuy = 33272;
std::span<const TplTable> ShopWonBoxTables();         // 33476-33575: won box pop-up
constexpr int32_t kShopWonBoxRoot = 33476, kShopWonBoxClose = 33534, kShopWonBoxUnlock = 33547,
                  kShopWonBoxOpenNow = 33567;
std::span<const TplTable> ShopCardOfferTables();     // 33280-33475: club card offer pop-up
constexpr int32_t kShopOfferCard = 33304, kShopOfferStatRowBase = 33357, kShopOfferStatRowStride = 16;
std::span<const TplTable> ShopClubScreenTables();    // 33671-34083: club screen header and card, club set detail
constexpr int32_t kShopClubCard = 33703, kShopDetailCard = 33789;
std::span<const TplTable> ShopUpgradePopupTables();  // 34084-34183: club upgrade pop-up
constexpr int32_t kShopUpgradePopupCard = 34108;
std::span<const TplTable> ShopUpgradeScreenTables(); // 34184-34422: club upgrade screen
std::span<const TplTable> ShopGoldenPopupTables();   // 34423-34454: golden shot pop-up
constexpr int32_t kShopUpgradeCard = 34358;
std::span<const TplTable> ShopTourEntryTables();     // 34550-34625: tournament entry pop-up

std::span<const TplTable> ShopBundleOfferTables();   // 30429-30554: bundle offer pop-up
std::span<const TplTable> ShopRewardRevealTables();  // 30555-30708: reward reveal
std::span<const TplTable> ShopGoldenShotTables();    // 30709-31014: golden shot screen and prize ladder
std::span<const TplTable> ShopClubSetTables();       // 31015-31299: club set cards, ball set card
std::span<const TplTable> ShopBagHeaderTables();     // 31300-31358: bag header, clubs and balls tabs
std::span<const TplTable> ShopBagClubRowTables();    // 31359-31935: club rows
std::span<const TplTable> ShopBagSlotTables();       // 31936-32013: bag slots, locked-bag bubble, balls page
std::span<const TplTable> ShopBagPlayPanelTables();  // 32512-32534: play panel

// The club card screen with its stat rows, the ball-set screen and its in-match pop-up.
std::span<const TplTable> ShopClubCardScreenTables();  // 32535-32653: header, club card, upgrade panel
std::span<const TplTable> ShopClubStatRowTables();     // 32654-32749: six stat rows
std::span<const TplTable> ShopBallSetScreenTables();   // 32750-32921: ball-set screen, purchase and perk rows
std::span<const TplTable> ShopBallSetPopupTopTables(); // 32922-32935: in-match pop-up panel and title
std::span<const TplTable> ShopBallSetPopupTables();    // 32936-33098: in-match pop-up elements
constexpr int32_t kClubScreenRoot = 32535, kClubScreenClose = 32546, kClubScreenCard = 32565,
                  kClubScreenAction = 32628;
constexpr int32_t kClubStatFirstBar = 32654, kClubStatRowStride = 16, kClubStatLastBar = 32734;
constexpr uint16_t kClubStatBarWords = 26;  // SegmentBarState in words 3-25
constexpr int32_t kBallSetScreenRoot = 32750, kBallSetScreenRowGroup = 32776, kBallSetScreenFirstRow = 32777;
constexpr int32_t kBallSetPopupRoot = 32922, kBallSetPopupRowGroup = 32949, kBallSetPopupFirstRow = 32950;
constexpr int32_t kBallSetRowStride = 22, kBallSetPerkStride = 7;
constexpr uint16_t kBallSetRowItemWords = 9;

// The tournament entry pop-up: its root, the close and enter buttons, the enter button's
// label (its fee, which the pop-up recolours when the player cannot pay it) and the round
// timer's record (ring, time text, glow).
constexpr int32_t kTourEntryRoot = 34550, kTourEntryClose = 34556, kTourEntryEnter = 34604,
                  kTourEntryLabel = kTourEntryEnter + 7, kTourEntryTimer = 34596;
// The label's own colours, before the pop-up recolours it.
inline constexpr int16_t kTourEntryLabelColours = tplform::kLightCaption.look.textColours;

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> ShopBlocks();

// ---- Card templates ------------------------------------------------------------------
constexpr int32_t kClubSectionTemplate = 1379, kClubSectionButton = 1380, kClubSectionTitle = 1381,
                  kClubSectionNote = 1382, kClubCardTemplate = 1383;
// 1456: sets the tween's duration to 0.25 s and steps it by the frame time; its progress.
constexpr int32_t kStepQuarterSecondTweenId = 1456;
struct OpenCloseTween;
float StepQuarterSecondTween(OpenCloseTween* tween);

// ---- The bag screen ---------------------------------------------------------------------
constexpr int32_t kBagRoot = 31300, kBagPanelButton = 31310, kBagBackButton = 31319;
constexpr int32_t kBagClubsTabButton = 31328, kBagBallsTabButton = 31340, kBagClubRowParent = 31358;
constexpr int32_t kClubRowBase = 31359, kClubRowStride = 72, kClubRows = 8;
constexpr int32_t kBagSlotGroup = 31936, kBagSlotBase = 31937, kBagSlotStride = 10, kBagSlots = 5;
constexpr int32_t kBagBubble = 31987, kBagBubbleFirst = 31996, kBagBubbleButton = 32000;
constexpr int32_t kBagBallsArea = 32011, kBagBallsView = 32012, kBagBallCardParent = 32013;
constexpr int32_t kBagPlayButton = 32527;

// ---- The bundle offer pop-up, the golden shot screen and pop-up ---------------------------
// The bundle's content rows: a 10-word item card record at the row item, its button at +2.
constexpr int32_t kBundleOfferRoot = 30429, kBundleOfferClose = 30538, kBundleOfferBuy = 30547;
constexpr int32_t kBundleRowBase = 30445, kBundleRowStride = 11, kBundleRows = 6;
// The ladder rows under 30752: row root at base + 21k, its button at +1.
constexpr int32_t kGoldenShotRoot = 30709, kGoldenShotMask = 30743, kGoldenLadder = 30752;
constexpr int32_t kGoldenRowBase = 30753, kGoldenRowStride = 21, kGoldenRows = 10;
constexpr int32_t kGoldenPopupRoot = 34423, kGoldenPopupPicture = 34428;

// ---- The reward reveal and the club set cards -------------------------------------------
constexpr int32_t kRevealRoot = 30555, kRevealTileCard = 30617, kRevealTileButton = 30620, kRevealBonusButton = 30679;
constexpr int32_t kClubSetRoot = 31015, kClubSetBack = 31024, kClubSetCardRow = 31032, kClubSetBallButton = 31280;
constexpr int32_t kClubSetCardBase = 31033, kClubSetCardStride = 49, kClubSetCards = 5;
