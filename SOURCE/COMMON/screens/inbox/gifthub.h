#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/handler.h"

// The gift hub: the screen 1365 with its sections page 1366, which stacks the sections the
// "GiftHub" table lists (gifts 1369, QR ball gifting 1370, rewards 1371, support messages
// 1372, recent shots 1373) in the order of what waits for the player, and the child panel
// 1374. 1368 finds a section's place in the order.
namespace gifthub {

constexpr int32_t kHubScreen = 1365, kSectionsPage = 1366, kFindSection = 1368;
constexpr int32_t kGiftsSection = 1369, kQrSection = 1370, kRewardsSection = 1371, kSupportSection = 1372,
                  kShotsSection = 1373, kHubPanel = 1374;
// GiftHub ids (the section kinds).
enum SectionKind : int32_t { kKindGifts = 1, kKindQr = 2, kKindRewards = 3, kKindShots = 4, kKindSupport = 5 };
// The section handler of a kind, 0 for an unknown kind.
int32_t SectionOfKind(int32_t kind);

// Every section's block: its bottom y (float) in word 0, which the page reads; the page
// writes the top y (float bits) into word 10 and the refresh flag into word 11 before it
// calls the section by id.
enum SectionWord : int32_t { kSectionBottom = 0, kSectionTop = 10, kSectionRefresh = 11 };

// Words of the screen 1365. The open reason is written by the opener (0 the menu, 1 a
// forced inbox, 2 the MFS flow, 3 the social-network nag).
enum HubWord : int32_t { kHubOpenReason = 10, kHubFirstScan = 11, kHubWords = 12 };

// Words of the page 1366.
constexpr int32_t kMaxSections = 16;
enum PageWord : int32_t {
  // Set (here and by the backend's replies, wallet.h kEventHubRefreshWord): the order is
  // built again and the sections rebuilt on the next pass.
  kPageRefresh = 10,
  kPageScreenSize = 11,  // ScreenSizeRecord, 3 words
  kPageCount = 14,
  kPageContentHeight = 15,  // float
  kPageSupportOpened = 16,  // a support row was opened this visit
  kPageOrder = 17,          // kMaxSections GiftHub row indices
  kPageWords = kPageOrder + kMaxSections,
};
// 1368's block: the kind asked for in word 0, the answer in word 1.
enum FindWord : int32_t { kFindKind = 0, kFindResult = 1, kFindWords = 2 };

// ---- Objects ----
// The page: the gifting screen's holder whose first child the page hides, the hub's origin,
// clip, drag surface, scrolled layer, content, title holder and title, and the top bar's
// buttons the page shows (27816 only in debug builds with global value 183).
constexpr int32_t kGiftingHolder = 7855, kGiftingRoot = 7844, kGiftingTabs = 7856;
// The page's scroller is kept in the clip's block after the controller's words.
constexpr int32_t kHubOrigin = 8556, kHubClip = 8557, kHubSurface = 8558, kHubScroller = 8559, kHubContent = 8560,
                  kHubTitleHolder = 8561, kHubTitle = 8564;
constexpr int32_t kTopBarShown[] = {27784, 27791, 27806, 27823};
constexpr int32_t kTopBarDebug = 27816;
// The section groups, one per kind (by kind - 1).
constexpr int32_t kSectionGroup[] = {8566, 8644, 8664, 9061, 8923};

// Gifts section.
constexpr int32_t kGiftsGroup = 8566, kGiftsCoins = 8571, kGiftsReceivedTitle = 8572, kGiftsSendTitle = 8575,
                  kGiftsNames = 8578, kGiftsButtonRow = 8579, kGiftsFooter = 8588, kGiftsInvitePanel = 8590,
                  kGiftsFrame = 8591, kGiftsBack = 8567, kGiftsOpenButton = 8581, kGiftsActionRow = 8596,
                  kGiftsActionButton = 8599,
                  kGiftsActionLabel = 8600;
constexpr int32_t kConnectPanel = 8602, kConnectFrame = 8603, kConnectTitle = 8604, kConnectButtonA = 8606,
                  kConnectText8609 = 8609, kConnectMarkA = 8610, kConnectText8613 = 8613, kConnectButtonB = 8620,
                  kConnectText8624 = 8624, kConnectChest = 8626, kConnectText8627 = 8627, kConnectMarkB = 8628,
                  kConnectText8629 = 8629, kConnectText8640 = 8640, kInviteText = 8643;
// QR section.
constexpr int32_t kQrGroup = 8644, kQrPanel = 8645, kQrButton = 8648, kQrFrame = 8650, kQrTitle = 8651,
                  kQrText = 8652, kQrLabel = 8661, kQrBurstFrom = 8663;
// Support section: rows under 8927, kSupportRowStride ids each.
constexpr int32_t kSupportGroup = 8923, kSupportPanel = 8924, kSupportRows = 8927, kSupportEmpty = 9057,
                  kSupportTitle = 9060;
constexpr int32_t kSupportFirstRow = 8928, kSupportRowStride = 8, kSupportSampleRows = 6;
enum SupportRowPart : int32_t {
  kSupRowPlace = 1, kSupRowBack = 2, kSupRowTitle = 3, kSupRowBody = 4, kSupRowOpen = 5, kSupRowDelete = 6,
  kSupRowMark = 7,
};
// Recent shots section: three game rows.
constexpr int32_t kShotsGroup = 9061, kShotsPanel = 9062, kShotsEmpty = 9065, kShotsEmptyText = 9066;
constexpr int32_t kShotsFirstRow = 9068, kShotsRowStride = 12, kShotsRows = 3;
enum ShotRowPart : int32_t {
  kShotRowPlace = 1, kShotRowBack = 2, kShotRowButton = 3, kShotRowOpponent = 4, kShotRowOwn = 5, kShotRowHole = 6,
  kShotRowDate = 7,
};
constexpr int32_t kShotsFavouritesButton = 9116, kShotsFavouritesLabel = 9118, kShotsTitle = 9127,
                  kShotsRecentButton = 9132, kShotsRecentLabel = 9134;
// The panel 1374 scales and darkens this object.
constexpr int32_t kPanelObject = 9137;

// ---- What the page and the sections decide, for the tests ----

// The section order: the indices of the GiftHub rows shown (Live non-zero; the QR row only
// when qrAllowed), the support row first when support messages are unread, the rewards row
// next when rewards wait, the rest by Priority keeping the table's order among equals.
// Returns the count written (at most capacity).
int32_t BuildSectionOrder(bool supportUnread, bool rewardsWaiting, bool qrAllowed, int32_t* order, int32_t capacity);
// The QR section may show: the platform allows it and "QRBallGifting" is not 0 (or debug).
bool QrSectionAllowed();
// The position of the first shown section of a kind in the page's order, -1 when absent.
int32_t FindGiftHubSection(int32_t kind);

// The gifts section's lists, as last built.
struct GiftItem {
  int32_t kind;     // 1 social reward, 2 pending received request
  int32_t index;    // into the social reward list or the received requests
  int32_t friendIndex;
  bool cooling;
};
struct GiftsState {
  std::vector<GiftItem> received;
  std::vector<int32_t> sendable;  // friend indexes
  int64_t coins = 0;              // what accepting everything credits
  std::string names;              // the names summary as shown
  bool connected = false;
};
const GiftsState& GiftsSectionState();
// Builds the gifts section's lists from the user's records, as the gifting screen's
// received list and friend picker build theirs.
void BuildGiftsState(GiftsState* s);
// The first row of each game that the recent shots section lists (at most three).
int32_t RecentShotGames(int32_t* firstRows, int32_t capacity);

}  // namespace gifthub

