#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The achievements pop-up (1743 in its panel 1742), its recycled list (1745's block) and
// the frame-only variant (1763 in 1762): object ids, block words and the rows' parts.
namespace achievements {

// Objects.
constexpr int32_t kRoot = 29200, kBody = 29201, kTitle = 29207, kCounter = 29209, kListView = 29211,
                  kRowParent = 29215, kFirstRow = 29216, kCloseButton = 29475;
constexpr int32_t kGemCounter = 27813;  // where the burst of a collect flies
// A row object and its parts, at these offsets from its id; the body (its first child)
// is what the list places.
enum RowPart : int32_t {
  kRowBody = 1, kRowTitle, kRowDescription, kRowLabel, kRowReward, kRowIcon, kRowBar, kRowBarFill, kRowProgress,
  kRowCollect, kRowCollectFace, kRowCollectLabel, kRowStatus, kRowStride,
};
constexpr int32_t kSampleRows = 6;  // row objects of the sample GUI and the rig
// A row object's block: the listed item it shows and its dirty flag.
constexpr int32_t kRowItemWord = 0, kRowDirtyWord = 1, kRowWords = 4;

// 1743's block: the collect record.
enum PopupWord : int32_t {
  kCollecting = 10,  // 1 after a collect click, until its reply is in
  kGemsAtClick = 11, // 64-bit, words 11-12
  kButtonPos = 13,   // world position of the clicked button, floats 13-15
  kCollectCall = 16, // the collect's call id, to see when its reply is in
  kBurstGems = 17,   // the gems of the last burst asked for
  kPopupWords = 20,
};
// 1745's block.
enum ListWord : int32_t {
  kRefresh = 10,
  kPoolCount = 11,
  kListed = 12,
  kFirstReady = 13,  // listed position of the first ready row, -1 none
  kScroll = 14,      // float: the content's y
  kViewHeight = 15,  // float
  kContent = 16,     // float
  kFirstVisible = 17,
  kPool = 20,        // the row objects, up to cliplist::kMaxPoolRows
  kItems = 52,       // the listed table positions, up to kMaxListed
  kMaxListed = 256,
  kListWords = kItems + kMaxListed,
};
constexpr float kColumnWidth = 450.0f, kRowHeight = 252.0f, kTopMargin = 32.0f;
constexpr const char* kDefaultIcon = "tex/cache/icons/crown.tga";

// Collected and all achievements of the groups (GroupId above 0), as the counter shows them.
struct Tally {
  int32_t collected, all;
};
Tally CountAchievements();

}  // namespace achievements

// Blocks of the pop-up's objects where no element table declares them yet: the root and
// the close button, each row object (its parts named by offset) and its collect button.
void Achievements_StandInDecls(std::vector<HandlerDecl>& all);
