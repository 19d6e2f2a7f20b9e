#pragma once
#include <cstdint>

// The leaderboards screen's objects (19158-19679) as the screens address them and the
// sample definition lays them out (tools/guiwriter/leaderboardscreens.cpp): the frame and
// tabs, the list frame with its view, clip, scrolled content, gap marker, the League zone
// banners and backgrounds and the pool of rows; the Friends invitation; the division
// ladder with its own pool; the standings header and the division view.
namespace lbobjects {

// ---- The frame ----
constexpr int32_t kFirst = 19158, kLast = 19679;
constexpr int32_t kRoot = 19158;  // its button block takes the panel's input count
constexpr int32_t kBackButton = 19159, kScaledRoot = 19160;
constexpr int32_t kLeagueTabButton = 19165, kFriendsTabButton = 19179, kGlobalTabButton = 19193;
constexpr int32_t kLeagueTabLabel = 19175, kFriendsTabLabel = 19189, kGlobalTabLabel = 19203;
constexpr int32_t kHiddenMark = 19211, kSharedText = 19212, kScreenTitle = 19213, kCaptionRank = 19217,
                  kCaptionWinnings = 19218, kHiddenCaption = 19220;

// ---- The list frame (Global, Friends and League standings share it) ----
constexpr int32_t kListFrame = 19215, kListTitle = 19219, kListView = 19221, kListCaption = 19222, kClip = 19223,
                  kScrollPanel = 19224;
constexpr int32_t kGapMarker = 19225, kGapBackground = 19226, kGapLabel = 19227;
constexpr int32_t kZoneFrame = 19228, kZoneBackgrounds[4] = {19229, 19230, 19231, 19232}, kBannerFrame = 19233;
constexpr int32_t kBanners[3] = {19234, 19238, 19242}, kBannerTexts[3] = {19237, 19241, 19245};
constexpr int32_t kContainer = 19246, kFirstRow = 19247, kRowStride = 14, kRows = 10;
constexpr int32_t kLastRowObject = kFirstRow + kRowStride * kRows - 1;
// The view's visible height (word 20 of its block) and the word of 19479 that takes it too.
constexpr int32_t kViewHeightWord = 20, kViewHeightHolder = 19479, kHolderHeightWord = 18;
// A pan view's block: three words, then its PanZoomState.
constexpr int32_t kPanWord = 3;

// A row's parts by their offset from the row object: the body that the list moves, the
// parts under it; the chest image under the prize button.
enum RowPart : int32_t {
  kBody = 1, kBackground = 2, kRowButton = 3, kRank = 4, kName = 5, kClanName = 6, kBadge = 7, kWinnings = 8,
  kPicture = 9, kPrizeButton = 10, kChestImage = 11, kCurrency = 12,
};
// The row block's words: word 0 the data index shown, the parts, word 9 the chest id of
// a League row, word 14 the dirty flag.
enum RowWord : int32_t {
  kRowIndexWord = 0, kRankWord = 1, kNameWord = 2, kClanNameWord = 3, kBadgeWord = 4, kWinningsWord = 5,
  kBackgroundWord = 7, kPictureWord = 8, kChestIdWord = 9, kPrizeButtonWord = 10, kChestImageWord = 11,
  kCurrencyWord = 12, kRowButtonWord = 13, kRowDirtyWord = 14, kRowWords = 15,
};
struct WordPart {
  int32_t word, part;
};
constexpr WordPart kRowWordParts[] = {{kRankWord, kRank},           {kNameWord, kName},
                                      {kClanNameWord, kClanName},   {kBadgeWord, kBadge},
                                      {kWinningsWord, kWinnings},   {kBackgroundWord, kBackground},
                                      {kPictureWord, kPicture},     {kPrizeButtonWord, kPrizeButton},
                                      {kChestImageWord, kChestImage}, {kCurrencyWord, kCurrency},
                                      {kRowButtonWord, kRowButton}};

// ---- The Friends invitation ----
constexpr int32_t kInviteButtons = 19387, kConnectButton = 19388, kInviteButton = 19404;
constexpr int32_t kInvitePanel = 19447, kInviteTitle = 19448, kConnectLooks = 19449, kConnectText = 19450,
                  kChestCaption = 19461, kInviteChest = 19463, kChestText = 19464, kInviteLooks = 19465,
                  kInviteText = 19466, kInviteNote = 19477;

// ---- The division ladder (shown by the division view) ----
constexpr int32_t kLadderRoot = 19480, kLadderView = 19481, kLadderClip = 19482, kLadderScroll = 19483,
                  kLadderContainer = 19484, kFirstLadderRow = 19485, kLadderStride = 15, kLadderRows = 10;
constexpr int32_t kLastLadderRowObject = kFirstLadderRow + kLadderStride * kLadderRows - 1;
constexpr int32_t kLadderMarker = 19635, kLadderPicture = 19638;
// A ladder row's parts by offset and the block words naming them (words 2-11; word 0 the
// data index, word 12 the dirty flag).
enum LadderPart : int32_t {
  kLadderBody = 1, kLadderBackground = 2, kLadderName = 3, kLadderCaption = 4, kLadderBonusText = 5,
  kLadderBonusPlate = 6, kLadderBonusPercent = 7, kLadderRewardAlone = 8, kLadderIcon = 9, kLadderConnector = 10,
  kLadderButton = 11,
};
constexpr int32_t kLadderDirtyWord = 12, kLadderRowWords = 13;
constexpr WordPart kLadderWordParts[] = {{1, kLadderBody},       {2, kLadderName},          {3, kLadderCaption},
                                         {4, kLadderBonusText},  {5, kLadderRewardAlone},   {6, kLadderBonusPlate},
                                         {7, kLadderBonusPercent}, {8, kLadderBackground}, {9, kLadderIcon},
                                         {10, kLadderConnector}, {11, kLadderButton}};

// ---- The standings header and the division view ----
constexpr int32_t kStandingsHeader = 19642, kDivisionName = 19650, kDivisionsButton = 19652, kStandingsCaption = 19659,
                  kDivisionIcon = 19661, kSeasonCountdown = 19662;
constexpr int32_t kDivisionView = 19668, kDivisionBack = 19671, kDivisionNote = 19678, kDivisionTitle = 19679;

// Buttons the screens read by their clicked words.
constexpr int32_t kButtons[] = {kRoot,          kBackButton,   kLeagueTabButton, kFriendsTabButton, kGlobalTabButton,
                                kConnectButton, kInviteButton, kDivisionsButton, kDivisionBack};

}  // namespace lbobjects
