#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "scripts/shop/shop.h"
#include "scripts/templates/offerrecord.h"

struct HandlerDecl;
struct BundleRow;
struct BundleItemRow;
struct DynString;

// What the store's bundle panel (1546, 1547) and the bundle offer pop-up (1865) share: a
// bundle's end, its items in display order, their cards and titles, the countdown ring, the
// box shown once it is bought, its price and its content pack.

// The bundle's row, null for an id outside the Bundle table (row 0 is never a bundle).
const BundleRow* BundleRowOf(int32_t bundle);
// The texture of a bundle's own background path (-1 when shorter than 6 characters or
// missing); when textures load on demand, those named with the path as prefix are marked
// for loading first.
int32_t BundleBackgroundTexture(const DynString& path);
// start + BundleDisplayDuration when that is set, no later than EpochEnd when EpochEnd is
// above 1; else EpochEnd. Server seconds, in 64 bits (start and duration are outside input).
int64_t BundleEndTime(const BundleRow& row, int32_t start);
// The seconds left until that end, clamped to the 32-bit range the texts take.
int32_t BundleSecondsLeft(const BundleRow& row, int32_t start, int32_t now);
// The first active entry of the bundle, -1 when it is not listed.
int32_t FindActiveBundleEntry(int32_t bundle);

// The bundle's BundleItem row ids in table order, then the first box swapped to the front,
// the first gems from the next place on swapped there, then the first ball likewise. At
// most out.size() are written (the ordering sees every row); returns how many.
int32_t OrderBundleItems(int32_t bundle, std::span<int32_t> out);
// The game text of a gems or coins item's title, chosen by its Icon name; 0 for other items.
int32_t BundleItemTitleText(const BundleItemRow& item);
// A box item's box for this player (PickBundleItemBox), 0 when the item gives none.
int32_t BundleItemBox(const BundleItemRow& item);
// The box to open once the bundle is bought: the first shown item's box, else the
// bundle's DefaultChestId, else 70.
int32_t BundlePurchaseBox(const BundleRow& row, int32_t firstItem);

// A content card (its block the item card record: button, title in text A, amount in text
// B, icon in the picture, background in the frame) showing a BundleItem row; the card's
// first child sits at x with the given scale. Only box and ball cards take taps.
namespace bundlecard {
constexpr int32_t kCellsWidth = 860;
}  // namespace bundlecard
// Card i of n: x = (860 / n) x (i + 1/2) and its scale (0.75 from four items on). The
// pop-up places by whole units.
float BundleCardX(int32_t i, int32_t n, bool wholeUnits);
float BundleCardScale(int32_t n);
// What every card of one bundle shares, looked up once: the icon of items without one and
// the background gradient of the bundle's LayoutMods row of type 18.
struct BundleCardLook {
  int32_t fallbackIcon;
  bool gradient;
  uint32_t top, bottom;
};
BundleCardLook BundleCardLookOf(int32_t bundle);
void FillBundleItemCard(int32_t card, int32_t itemRow, const BundleCardLook& look, float x, float scale);
// What a tap on a box or ball card opens: 1854 with the box (word 11 = 0), else 1849 with
// the ball (words 30 and 43 = 0). False when the item opens nothing.
bool OpenBundleItemPopup(int32_t itemRow);

// The bundle's LayoutMods row of a kind (17 logo, 18 card gradient, 19 slide-in icon), null
// when it has none; an object scaled and moved by such a row (scale 1 and no move without
// one; values that are not finite count as those).
struct LayoutModRecord;
const LayoutModRecord* BundleLayoutMod(int32_t bundle, int32_t kind);
void PlaceByBundleLayoutMod(int32_t object, const LayoutModRecord* mod);

// The Payments row sold for the bundle, 0 when none.
int32_t BundlePaymentsRow(int32_t bundle);
// The store's price text of that row; null while the store has none.
const char* BundlePriceText(int32_t bundle);

// The ring beside the countdown: an 8 s cycle, growing from 180 degrees over 4 s, then
// turning and shrinking over 4 s.
constexpr float kBundleRingCycle = 8.0f;
void BuildBundleRing(int32_t mesh, float phase);

// Event 84 for a bundle shown, its name through the escaper.
void SendBundleShownEvent(const BundleRow& row, int32_t bundle, int32_t triggerCode, const char* trigger);
// Starts the download of the bundle's content pack when it has one that is not owned.
// True when a download was started.
bool StartBundlePackDownload(const BundleRow& row);
// Follows a running pack download: true once it has finished (reported complete); a
// failure is reported once (failed keeps that).
bool FollowBundlePackDownload(int32_t* failed);

// ---- The store's bundle panel (1546): its own block, and the page records of its pages.
namespace bundlepanel {
constexpr int32_t kMaxShown = 64;  // as many as the active bundle list holds
enum Word : int32_t {
  kPageWidth = 0,  // float
  kHalfPad,        // float
  kPage,           // floor of the pager's page
  kNearest,        // rounded
  kCount,
  kPages,          // page objects under the container
  kTop,            // float
  kHeight,         // float
  kTimer,          // float: the auto-advance timer
  kRing,           // float: the ring's phase
  kLeftOn,
  kRightOn,
  kLeftScale,      // float: the arrows' scale in their curve, 0..1
  kRightScale,     // float
  kRefresh,        // the list is built again in the next pass
  kWatch,          // a content pack of a shown bundle is downloading
  kWatchFailed,
  kSkipSameGroup,  // timed turns skip pages of the custom group (the login flow's choice)
  kShownBase,      // first list position the ring of slots shows
  kList = 20,      // the shown bundles, in order
  kLeft = kList + kMaxShown,  // their seconds left
  kWords = kLeft + kMaxShown,
};
constexpr int32_t kPanel = 11398, kNavigation = 11399, kRightArrow = 11400, kRightButton = 11401,
                  kLeftArrow = 11409, kLeftButton = 11410, kCounter = 11418, kArea = 11419, kDragArea = 11420,
                  kPager = 11421, kContainer = 11422;
constexpr int32_t kPageBase = 11423, kPageStride = 118, kPageCount = 3, kRowOffset = 17, kRowStride = 11,
                  kRowCount = 6;
// A page's record (its base object's block): the offer panel record.
namespace page = offerpanel;
}  // namespace bundlepanel

// 1547: fills a page object for the bundle at a list position.
void FillBundleCard(int32_t pageObject, int32_t position);

// ---- The bundle offer pop-up 1865.
constexpr int32_t kBundleOfferId = 1865;
namespace bundleoffer {
enum Word : int32_t {
  kTour = 10,
  kItems = 11,  // 11..20
  kBundle = 21,
  kLastLeft = 22,
  kRingPhase = 23,  // float
  kPurchaseStarted = 24,
  kPriceMissing = 25,
  kDownloading = 26,
  kRefresh = 27,
  kDownloadFailed = 28,
  kWords = 29,
};
constexpr int32_t kMaxItems = kBundle - kItems;
constexpr int32_t kRoot = 30429, kPanel = 30430, kFrame = 30432, kPicture = 30434, kSubtitle = 30443,
                  kRows = 30444, kRow0 = kBundleRowBase, kRowStride = kBundleRowStride, kRowCount = kBundleRows, kValue = 30514, kCountdown = 30516,
                  kRingGroup = 30518, kRing = 30519, kNote = 30521, kBadge = 30522, kBadgeImage = 30523,
                  kTitleGroup = 30524, kTitle = 30528, kInfo = 30529, kLogoGroup = 30530, kLogoNode = 30531,
                  kLogo = 30532, kPlate = 30535, kLogoTitle = 30536, kClose = 30538, kBuy = 30547, kPrice = 30554;
constexpr int32_t kPanelState = 1864, kBallPanel = 1848, kFramePanel = 1852, kPanelHome = 1734;
}  // namespace bundleoffer

void BundleOffer_Decls(std::vector<HandlerDecl>& out);
void BundlePanel_Decls(std::vector<HandlerDecl>& out);
