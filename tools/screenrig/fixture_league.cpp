/*
 * Builds the League tab's object rows from the shared id constants, so that the fixture and the
 * screen code agree on ids without repeating numbers. Single objects are written out one by one,
 * while the ladder's rows are described once and multiplied through a copy count and an id stride.
 * The list is built on the first request and kept, and later requests get a view of the same rows.
 */
#include "screenrig/homefixture.h"

#include "screens/leaderboard/objects.h"

#include <vector>

// The League tab's objects beyond the leaderboards' list frame (fixture_leaderboards.cpp):
// the zone banners with their texts and the zone backgrounds, the division ladder with its
// view, pan view and ten rows (screens/leaderboard/objects.h), its marker and the user's
// picture, the standings header and the division view. Blocks come from the screens'
// stand-ins.
namespace screenrig {
namespace leaguefix {
using blockfix::ObjectRow;
using blockfix::Role;
namespace lo = lbobjects;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows;
  // One row for each entry of the shared list, so a zone added there is picked up here without a
  // change.
  for (int32_t zone : lo::kZoneBackgrounds) rows.push_back({.id = zone, .type = kImage, .rect = {0, 0, 1000, 100}});
  // Banner k and text k belong together, so both arrays need at least three entries.
  for (int32_t k = 0; k < 3; ++k) {
    rows.push_back({.id = lo::kBanners[k], .type = kXform});
    rows.push_back({.id = lo::kBannerTexts[k], .type = kText});
  }
  rows.push_back({.id = lo::kLadderRoot, .type = kPlain});
  rows.push_back({.id = lo::kLadderView, .type = kImage, .rect = {0, 0, 1000, 900}});
  rows.push_back({.id = lo::kLadderScroll, .type = kXform});
  rows.push_back({.id = lo::kLadderContainer, .type = kPlain});
  // Describes the first ladder row; copy n takes the id kFirstLadderRow + n * kLadderStride. The
  // stride must therefore exceed the largest part offset below, or the ids of neighbouring rows
  // would collide.
  rows.push_back({.id = lo::kFirstLadderRow, .type = kPlain, .parent = lo::kLadderContainer, .copies = lo::kLadderRows,
                  .stride = lo::kLadderStride, .hidden = true});
  const struct {
    int32_t offset;
    uint8_t type;
  } parts[] = {{lo::kLadderBody, kXform},         {lo::kLadderBackground, kImage}, {lo::kLadderName, kText},
               {lo::kLadderCaption, kText},       {lo::kLadderBonusText, kText},   {lo::kLadderBonusPlate, kPlain},
               {lo::kLadderBonusPercent, kText},  {lo::kLadderRewardAlone, kText}, {lo::kLadderIcon, kImage},
               {lo::kLadderConnector, kPlain},    {lo::kLadderButton, kTouch}};
  // The body is the one part that hangs under the row object itself (offset 0); the others hang
  // under the body, so moving the body carries them along.
  for (const auto& p : parts)
    rows.push_back({.id = lo::kFirstLadderRow + p.offset, .type = p.type,
                    .parent = lo::kFirstLadderRow + (p.offset == lo::kLadderBody ? 0 : lo::kLadderBody),
                    .role = p.type == kTouch ? Role::kButton : Role::kPlain, .rect = {0, 0, 200, 150},
                    .copies = lo::kLadderRows, .stride = lo::kLadderStride});
  rows.push_back({.id = lo::kLadderMarker, .type = kXform});
  rows.push_back({.id = lo::kLadderPicture, .type = kImage, .rect = {0, 0, 100, 100}});
  rows.push_back({.id = lo::kStandingsHeader, .type = kPlain});
  rows.push_back({.id = lo::kDivisionName, .type = kText});
  rows.push_back({.id = lo::kDivisionsButton, .type = kTouch, .role = Role::kButton, .rect = {0, 800, 100, 60}});
  rows.push_back({.id = lo::kStandingsCaption, .type = kText});
  rows.push_back({.id = lo::kDivisionIcon, .type = kImage, .rect = {0, 0, 100, 100}});
  rows.push_back({.id = lo::kSeasonCountdown, .type = kPlain});
  rows.push_back({.id = lo::kDivisionView, .type = kPlain});
  rows.push_back({.id = lo::kDivisionBack, .type = kTouch, .role = Role::kButton, .rect = {120, 800, 100, 60}});
  rows.push_back({.id = lo::kDivisionNote, .type = kText});
  rows.push_back({.id = lo::kDivisionTitle, .type = kText});
  return rows;
}

constexpr const char* kTextures[] = {"tex/cache/icons/division/unranked.png", "tex/cache/icons/boxes/chestWood.tga"};
}  // namespace leaguefix

std::span<const blockfix::ObjectRow> Fixture_League() {
  // Static because the returned span only points into the vector; a plain local would be gone on
  // return.
  static const std::vector<blockfix::ObjectRow> rows = leaguefix::Rows();
  return rows;
}
std::span<const char* const> Fixture_LeagueTextures() { return leaguefix::kTextures; }
}  // namespace screenrig
