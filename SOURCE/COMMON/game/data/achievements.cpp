/*
 * Loads five game-data tables into the shared tvAchievements, each through a descriptor that ties
 * the file's column names to places in the row struct. The three load functions fill separate
 * tables, and tvAchievement_Reset drops them all together.
 */
#include "game/data/achievements.h"

#include "game/data/globalvalues.h"

AchievementTables tvAchievements;

namespace {
using C = TableColumn;
using T = TableColType;

// The numbers are field offsets in 4-byte words, and a DynString takes two of them: GCid at 6 puts
// GoogleID at 8 and DescriptionTextId at 10. Icon at 12 ends the row at 14, the size given in the
// descriptor and in TV_TABLE_ROW, so a changed field means changing all three.
constexpr C kAchievementCols[] = {
    {"id", T::Int, 0},           {"GroupId", T::Int, 1},  {"TextId", T::Int, 2},
    {"DisplayedByDefault", T::Int, 3}, {"Requirements", T::Int, 4}, {"Rewards", T::Int, 5},
    {"GCid", T::Str, 6},         {"GoogleID", T::Str, 8}, {"DescriptionTextId", T::Int, 10},
    {"TierId", T::Int, 11},      {"Icon", T::Str, 12},
};
constexpr C kAnnouncementCols[] = {{"id", T::Int, 0}, {"TextId", T::Int, 1}};
constexpr C kGiftHubCols[] = {{"id", T::Int, 0}, {"Priority", T::Int, 1}, {"Live", T::Int, 2}};
constexpr C kBallGiftCols[] = {
    {"id", T::Int, 0}, {"Ball", T::Int, 1}, {"Quantity", T::Int, 2}, {"LevelPosition", T::Int, 3}};
constexpr C kPhoneCols[] = {{"CountryCode", T::Str, 0}, {"Phone", T::Str, 2}};

constexpr TableDesc kAchievementDesc{"Achievement", 14, 0, TableCount::Dense, kAchievementCols};
constexpr TableDesc kAnnouncementDesc{"ReplayAutoSaveAnnouncement", 2, 0, TableCount::Dense, kAnnouncementCols};
// The file lists ids 1 to n once each; rows past n are not accepted data.
constexpr TableDesc kGiftHubDesc{"GiftHub", 3, 0, TableCount::FileOrderCapped, kGiftHubCols};
constexpr TableDesc kBallGiftDesc{"BallGifting", 4, 0, TableCount::Dense, kBallGiftCols};
constexpr TableDesc kPhoneDesc{"telephoneCodes", 4, 0, TableCount::Dense, kPhoneCols};
}  // namespace

// A load that returns 0 or less leaves the progress list at its earlier length.
void LoadAchievementTables() {
  AchievementTables& a = tvAchievements;
  // The user's achievement progress list follows the achievement count.
  if (tvTable_Load(0, kAchievementDesc, a.achievements) > 0)
    tvGameTable_SetRows(tvGameTable_TourRows(), a.achievements.count, tvGameTable_BundleRows());
  tvTable_Load(0, kAnnouncementDesc, a.announcements);
}

void LoadGiftTables() {
  tvTable_Load(0, kGiftHubDesc, tvAchievements.giftHub);
  tvTable_Load(0, kBallGiftDesc, tvAchievements.ballGifts);
}

void LoadTelephoneCodes() { tvTable_Load(0, kPhoneDesc, tvAchievements.telephoneCodes); }

void tvAchievement_Reset() { tvAchievements = AchievementTables{}; }
