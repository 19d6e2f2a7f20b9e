#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "screens/inbox/inbox.h"

// The stored shots screen (1557) with its recent games tab (1558) and favourites tab
// (1559), the game list (1570), the shots of one game (1572), the favourites list (1574),
// and the shot pop-ups: remove favourites (1882), the favourite limit (1884) and the
// description editor (1886).
namespace storedshots {

constexpr int32_t kShotsPanel = 1556, kShotsScreen = 1557, kRecentTab = 1558, kFavouritesTab = 1559;
constexpr int32_t kGameList = 1570, kShotList = 1572, kFavouritesList = 1574;
constexpr int32_t kRemovePopup = 1882, kLimitPopup = 1884, kDescriptionPopup = 1886;

// 1557's block: 15 the favourite limit (global 46, the match HUD reads it too), 16 the
// refresh flag (set after the login and a match start), 17 the favourite count with the
// pending changes, then the Shot/Update calls this screen waits for.
enum ScreenWord : int32_t {
  kScreenSize = 10,  // ScreenSizeRecord, 3 words
  kCurrentTabWord = 13,
  kLimitWord = 15,
  kRefreshWord = 16,
  kCountWord = 17,
  kShownCount = 18,
  kShownLimit = 19,
  kPendingCount = 20,
  kPendingFirst = 21,  // callId, row, count change: three words each
  kScreenWords = kPendingFirst + 3 * 32,
};
constexpr int32_t kMaxPending = 32;

// 1558's block: 10 the game to open (1-based game number, 0 none), written by whoever opens
// the tab; 11 the open game; 12 the closing game; 13 which panel the open game uses.
enum RecentWord : int32_t { kOpenGameWord = 10, kShownGame = 11, kClosingGame = 12, kPanelSwap = 13, kRecentWords = 16 };

// The removal list handed to 1882: the row count, the selected count, the rows and a flag
// each.
constexpr int32_t kRemovalCap = 128;
enum RemovalWord : int32_t {
  kRemovalCount = 10,
  kRemovalSelected = 11,
  kRemovalRows = 12,
  kRemovalFlags = kRemovalRows + kRemovalCap,
  kRemovalWords = kRemovalFlags + kRemovalCap,
};
// 1884: word 10 the row. 1886: 10 the row, 11 the user is player 0, 12 keyboard open, 13..76
// the edit buffer, 77..140 its copy from when the keyboard opened.
enum EditorWord : int32_t {
  kPopupRow = 10,
  kEditorPlayer0 = 11,
  kEditorKeyboard = 12,
  kEditorBuffer = 13,
  kEditorCopy = 77,
  kEditorWords = 141,
};
constexpr int32_t kEditorBufferBytes = (kEditorCopy - kEditorBuffer) * 4;

// ---- Objects ----
constexpr int32_t kRoot = 20232, kBackButton = 20233, kBackdrop = 20235, kClip = 20236, kFullButton = 20237,
                  kPanView = 20238, kHeader = 20239, kTitle = 20240, kRecentButton = 20243, kRecentCaption = 20253,
                  kFavouritesButton = 20255, kCountText = 20265, kListPanel = 20270, kGameArea = 20273,
                  kGameRows = 20274, kTabAreaB = 20491, kShotPanelA = 20493, kTabAreaC = 21134, kShotPanelB = 21136;
constexpr int32_t kFavouritesPanel = 21649, kButtonRowA = 21650, kRemoveButton = 21651, kRemoveLabel = 21658,
                  kButtonRowB = 21659, kSelectAllButton = 21660, kSelectAllLabel = 21667, kFavouriteRows = 21668;
constexpr int32_t kNewFavouritesBadge = 9128;
// Rows: the game rows (9, root 20275 + 24k, the first part three ids on), the two shot
// panels' rows (16 each: 20494 + 40k and 21137 + 32k), the favourite rows (9, 21669 + 34k).
constexpr int32_t kGameRowFirst = 20275, kGameRowStride = 24, kGameRowCount = 9;
constexpr int32_t kShotRowFirstA = 20494, kShotRowStrideA = 40, kShotRowFirstB = 21137, kShotRowStrideB = 32,
                  kShotRowCount = 16;
constexpr int32_t kFavRowFirst = 21669, kFavRowStride = 34, kFavRowCount = 9;
// Row records: what each word of a row root's block names.
enum GameRowWord : int32_t {
  kGrItem = 0, kGrHole = 1, kGrDate = 2, kGrPicture = 3, kGrSpare = 4, kGrName = 5, kGrBadge = 6, kGrClanName = 7,
  kGrExpand = 8, kGrCountBadge = 9, kGrFavMark = 10, kGrPlainMark = 11, kGrDirty = 12, kGameRowWords = 13,
};
enum ShotRowWord : int32_t {
  kSrItem = 0, kSrExpand = 1, kSrText = 2, kSrFavMark = 3, kSrPlainMark = 4, kSrStateTwoMark = 5,
  kSrFavourite = 6, kSrDetails = 7, kSrReplay = 8, kSrDirty = 9, kShotRowWords = 10,
};
enum FavRowWord : int32_t {
  kFrItem = 0, kFrExpand = 1, kFrDate = 2, kFrText = 3, kFrPicture = 4, kFrName = 5, kFrBadge = 6, kFrClanName = 7,
  kFrDetails = 8, kFrReplay = 9, kFrSelect = 10, kFrSelectMark = 11, kFrDirty = 12, kFavRowWords = 13,
};

// ---- What the screens decide (exposed for the tests) ----
// The user's side of a row: 0 when player 0's user id is the user's.
int32_t UserSide(int32_t row);
// The rows starting the listed games (rows below global 45 whose Id is longer than 6
// characters, each the first of its game number), in order; end is the first row of the
// first game not listed, or the row count.
std::vector<int32_t> ListedGames(int32_t* end);
// The favourite count with the changes still waiting for their Shot/Update reply.
int32_t FavouriteCount();
// A row whose Shot/Update reply has not come yet: its favourite button is blocked.
bool StatePending(int32_t row);
// Sends a row's state through SendShotStateUpdate and keeps the count change it makes
// until the reply comes; false when nothing was sent.
bool SendShotState(int32_t row, int32_t state);
// The favourite button of a row: sends the change, or asks 1882 or 1884.
void PressFavourite(int32_t row);
// The row's text: the user's description, else text 658 with the shooter's name and score.
void DetailText(int32_t row, std::span<char> out);
// The drop of answered calls from the pending list (each update of the screen).
void SettlePending();

}  // namespace storedshots
