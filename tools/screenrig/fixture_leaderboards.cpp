// The leaderboards screen: its root and scaled node, back and tab buttons, texts, the list
// frame with view, caption, clip, scrolled content, gap marker, League frames, container
// and ten rows of 14 ids (screens/leaderboard/objects.h), the Friends invitation with its
// two buttons, and the holder of the view height. Blocks come from the screens' stand-ins.
#include "screenrig/homefixture.h"

#include "screens/leaderboard/objects.h"

#include <vector>

namespace screenrig {
namespace leaderboardsfix {
using blockfix::ObjectRow;
using blockfix::Role;
namespace lo = lbobjects;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kClip = 6;

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows = {
      {.id = lo::kRoot, .type = kXform, .role = Role::kButton, .hidden = true},
      {.id = lo::kBackButton, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 100, 60}},
      {.id = lo::kScaledRoot, .type = kXform},
      {.id = lo::kLeagueTabButton, .type = kTouch, .role = Role::kButton, .rect = {120, 0, 100, 60}},
      {.id = lo::kLeagueTabLabel, .type = kText},
      {.id = lo::kFriendsTabButton, .type = kTouch, .role = Role::kButton, .rect = {240, 0, 100, 60}},
      {.id = lo::kFriendsTabLabel, .type = kText},
      {.id = lo::kGlobalTabButton, .type = kTouch, .role = Role::kButton, .rect = {360, 0, 100, 60}},
      {.id = lo::kGlobalTabLabel, .type = kText},
      {.id = lo::kHiddenMark, .type = kImage},
      {.id = lo::kSharedText, .type = kText},
      {.id = lo::kScreenTitle, .type = kText},
      {.id = lo::kListFrame, .type = kXform, .hidden = true},
      {.id = lo::kCaptionRank, .type = kText},
      {.id = lo::kCaptionWinnings, .type = kText},
      {.id = lo::kListTitle, .type = kText},
      {.id = lo::kHiddenCaption, .type = kText},
      {.id = lo::kListView, .type = kImage, .rect = {0, 0, 1160, 900}},
      {.id = lo::kListCaption, .type = kText},
      {.id = lo::kClip, .type = kClip},
      {.id = lo::kScrollPanel, .type = kXform},
      {.id = lo::kGapMarker, .type = kXform},
      {.id = lo::kGapBackground, .type = kImage, .parent = lo::kGapMarker},
      {.id = lo::kGapLabel, .type = kText, .parent = lo::kGapMarker},
      {.id = lo::kZoneFrame, .type = kPlain},
      {.id = lo::kBannerFrame, .type = kPlain},
      {.id = lo::kContainer, .type = kPlain},
      {.id = lo::kInviteButtons, .type = kXform},
      {.id = lo::kConnectButton, .type = kTouch, .role = Role::kButton, .rect = {0, 700, 100, 60}},
      {.id = lo::kInviteButton, .type = kTouch, .role = Role::kButton, .rect = {120, 700, 100, 60}},
      {.id = lo::kInvitePanel, .type = kXform, .hidden = true},
      {.id = lo::kInviteTitle, .type = kText},
      {.id = lo::kConnectLooks, .type = kXform},
      {.id = lo::kConnectText, .type = kText},
      {.id = lo::kChestCaption, .type = kText},
      {.id = lo::kInviteChest, .type = kImage},
      {.id = lo::kChestText, .type = kText},
      {.id = lo::kInviteLooks, .type = kXform},
      {.id = lo::kInviteText, .type = kText},
      {.id = lo::kInviteNote, .type = kText},
      {.id = lo::kViewHeightHolder, .type = kPlain},
  };
  // A row: its object under the container, the body the list moves, the parts under it
  // (the chest image under the prize button).
  auto part = [&rows](int32_t offset, uint8_t type, int32_t parentOffset, Role role = Role::kPlain) {
    rows.push_back({.id = lo::kFirstRow + offset, .type = type, .parent = lo::kFirstRow + parentOffset, .role = role,
                    .rect = {0, 0, 100, 100}, .copies = lo::kRows, .stride = lo::kRowStride});
  };
  rows.push_back({.id = lo::kFirstRow, .type = kPlain, .parent = lo::kContainer, .copies = lo::kRows,
                  .stride = lo::kRowStride, .hidden = true});
  part(lo::kBody, kXform, 0);
  part(lo::kBackground, kImage, lo::kBody);
  part(lo::kRowButton, kTouch, lo::kBody, Role::kButton);
  for (int32_t t : {lo::kRank, lo::kName, lo::kClanName}) part(t, kText, lo::kBody);
  part(lo::kBadge, kXform, lo::kBody);
  part(lo::kWinnings, kText, lo::kBody);
  part(lo::kPicture, kImage, lo::kBody);
  part(lo::kPrizeButton, kTouch, lo::kBody, Role::kButton);
  part(lo::kChestImage, kImage, lo::kPrizeButton);
  part(lo::kCurrency, kImage, lo::kBody);
  part(13, kPlain, lo::kBody);
  return rows;
}
}  // namespace leaderboardsfix

std::span<const blockfix::ObjectRow> Fixture_Leaderboards() {
  static const std::vector<blockfix::ObjectRow> rows = leaderboardsfix::Rows();
  return rows;
}
}  // namespace screenrig
