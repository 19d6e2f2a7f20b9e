#pragma once
#include <cstdint>
#include <string>

// The gifting screen (1352 in its panel 1351) with its tabs: the connect prompt 1353, the
// received requests 1354 with their list 1356, the send tab 1359 with the friend picker
// 1361, and the invite tab 1364.
namespace gifting {

// States.
constexpr int32_t kPanel = 1351, kScreen = 1352, kConnect = 1353, kReceived = 1354, kReceivedList = 1356,
                  kSend = 1359, kPicker = 1361, kInvite = 1364;
constexpr int32_t kGiftHub = 1366, kHomeTab = 1116;
constexpr int32_t kNoNetworkPopup = 1791, kConnectPopup = 1940;

// 1352's block.
enum ScreenWord : int32_t {
  kOpenReasonWord = 10,
  kChildWord = 11,         // the remembered tab
  kForcedReceivedWord = 12,
  kInviteWord = 13,        // set: the screen opens on the invite tab
  kFirstScanWord = 14,     // 0 not read yet, 1 no first scan recorded, 2 recorded
  kScreenSizeWord = 15,    // ScreenSizeRecord, 3 words
  kScreenWords = 20,
};
// 1354's block.
enum ReceivedWord : int32_t { kHeartClockWord = 10, kReceivedWords = 12 };
// 1356's and 1361's blocks: the rebuild flag (the wait spinner sets 1361's), the item
// count, the all-selected flag (1361), then the row pool.
enum ListWord : int32_t {
  kRebuildWord = 10,
  kItemCountWord = 11,
  kAllSelectedWord = 12,
  kPoolCountWord = 13,
  kPoolWord = 14,
  kListWords = kPoolWord + 32,
};
// 1359's block: the text entry's open flag.
enum SendWord : int32_t { kEntryOpenWord = 10, kSendWords = 12 };
// A pool row's block (cliplist's): the item shown and the dirty flag.
enum RowWord : int32_t { kRowItem = 0, kRowDirty = 1, kRowWords = 2 };

// Objects the screen drives.
constexpr int32_t kRoot = 7842, kCorner = 7844, kScaledA = 7846, kScaledB = 7854, kBar = 7856, kTabGroup = 7858;
constexpr int32_t kHubButton = 7845;
constexpr int32_t kHomeTabButton = 7859, kReceivedTabButton = 7860, kSendTabButton = 7861, kInviteTabButton = 7862;
constexpr int32_t kPages = 7900, kInvitePage = 7901, kInviteButton = 7902, kInviteText = 7904, kSendPage = 7905,
                  kSendPageB = 7907, kSelectAllButton = 7908, kSendButton = 7913;
constexpr int32_t kSearchText = 7930, kSearchField = 7931, kPickerNote = 7938;
constexpr int32_t kPickerFrame = 7939, kPickerRows = 7940;
constexpr int32_t kReceivedPage = 8291, kReceivedTitle = 8292, kListFrame = 8294, kEmptyText = 8295,
                  kReceivedRows = 8298;
constexpr int32_t kHeart = 8461, kHeartBeat = 8501, kPulseA = 8467, kPulseGlowA = 8468, kPulseB = 8478,
                  kPulseGlowB = 8479;
constexpr int32_t kWhatsAppButton = 8469, kCollectButton = 8470, kReceivedInviteButton = 8471, kCoinObject = 8472;
constexpr int32_t kUserPicture = 8493, kUserName = 8495, kNoteText = 8511, kHintText = 8512;
constexpr int32_t kConnectRoot = 8513, kConnectButtonA = 8518, kConnectButtonB = 8519, kChestImage = 8533;
constexpr int32_t kHubMarker = 8556;
// The sample's row pools: rows of received requests and the picker's cells.
constexpr int32_t kReceivedRowFirst = 8299, kReceivedRowStride = 10, kReceivedRowCount = 4;
constexpr int32_t kPickerCellFirst = 7941, kPickerCellStride = 7, kPickerCellCount = 6;

// The received list's layout and the picker's.
constexpr float kReceivedPitch = 192.0f, kReceivedTop = 134.0f;
constexpr float kPickerPitchX = 488.0f, kPickerPitchY = 160.0f, kPickerTop = 96.0f;

// Received list items: one per social reward (kind 1), then one per pending request (kind 2).
struct ReceivedItem {
  int32_t kind;   // 1 a social reward, 2 a request
  int32_t index;  // the friend (kind 1) or the received row (kind 2)
};
// The items as the list builds them now; at most `capacity` written, the count returned.
int32_t BuildReceivedItems(ReceivedItem* items, int32_t capacity);
// The picker's friends: those who play, may be asked for coins and match the search text
// (contained in the name, ignoring case); at most capacity written, the count returned.
int32_t BuildPickerFriends(const char* search, int32_t* friends, int32_t capacity);
// A social reward row's line: the friend's name (text 711 when unknown), cut on a whole
// character, the reward of global 75 and the coin icon.
std::string SocialRewardLine(int32_t friendIndex);
// Whether a link may be opened: it starts with a "scheme://host" prefix that the setting
// "links.allowed_prefixes" lists, followed by the end, '/', '?' or '#'.
bool LinkAllowed(const char* url);

}  // namespace gifting
