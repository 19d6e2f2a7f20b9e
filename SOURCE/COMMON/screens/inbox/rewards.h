#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/handler.h"

// The rewards section of the gift hub (1371): everything the server holds for the user to
// collect (the social reward, bundles, chests, league prizes, rewards), each row with its
// collect button. The page writes the section's top y (float bits) into word 10 and the
// refresh flag into word 11 of 1371's block and calls it by id; the section keeps its
// bottom y (float) in word 0.
constexpr int32_t kRewardsSection = 1371;
constexpr int32_t kRewardsBottomWord = 0, kRewardsTopWord = 10, kRewardsRefreshWord = 11;

namespace rewardsection {
// The section's objects: its group (placed at the top), the panel (sized to the rows),
// the list and its row pool, the empty note and the title with its frame.
constexpr int32_t kGroup = 8664, kPanel = 8665, kList = 8669, kPool = 8670, kEmptyNote = 8918, kEmptyText = 8919,
                  kTitleFrame = 8921, kTitle = 8922;
// The pool's rows: a row, its body (moved to the item's place), frame, title, sub text,
// value text, picture, the collect button's face and label, and the button, at these offsets.
constexpr int32_t kRewardFirstRow = 8671, kRewardRowStride = 10, kRewardRows = 10;
constexpr int32_t kRowBodyPart = 1, kRowFramePart = 2, kRowTitlePart = 3, kRowSubPart = 4, kRowValuePart = 5,
                  kRowPicturePart = 6, kRowCollectFacePart = 7, kRowCollectLabelPart = 8, kRowCollectPart = 9;
}  // namespace rewardsection

// A ball reward's name: its own text (TextId within the text table), else the ball's name
// below 2, else its plural text formatted with the amount when it holds "%i", else "%i %s"
// of the amount and the plural text. A ball outside the table is global value 41's.
std::string BallRewardName(int32_t ballId, int32_t amount, int32_t textId);
// A collect of that kind (3-7) waits: its poller still waits for a call.
bool CollectBlocked(int32_t kind);

// Anything waiting in the section: a bundle, a chest, an uncollected league prize of an
// ended interval, an uncollected reward or the social reward flag.
bool RewardsWaiting();

void RewardsSection_Decls(std::vector<HandlerDecl>& out);
