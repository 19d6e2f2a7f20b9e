#pragma once
#include <cstdint>

#include "game/data/table.h"
#include "engine/str.h"

// Achievements with their platform identifiers, the texts of a replay saved on its own,
// the gift hub entries, ball gifts and the country dialling codes.

struct AchievementRow {
  int32_t id, groupId, textId, displayedByDefault, requirements, rewards;
  DynString gcId;      // the platform's achievement identifier
  DynString googleId;
  int32_t descriptionTextId, tierId;
  DynString icon;
};
TV_TABLE_ROW(AchievementRow, 14);

struct ReplayAnnouncementRow {
  int32_t id, textId;
};
TV_TABLE_ROW(ReplayAnnouncementRow, 2);

// Stored in file order, not by id.
struct GiftHubRow {
  int32_t id, priority, live;
};
TV_TABLE_ROW(GiftHubRow, 3);

struct BallGiftRow {
  int32_t id, ball, quantity, levelPosition;
};
TV_TABLE_ROW(BallGiftRow, 4);

struct TelephoneCodeRow {
  DynString countryCode;
  DynString phone;  // the dialling code
};
TV_TABLE_ROW(TelephoneCodeRow, 4);

struct AchievementTables {
  GameTable<AchievementRow> achievements;
  GameTable<ReplayAnnouncementRow> announcements;
  GameTable<GiftHubRow> giftHub;
  GameTable<BallGiftRow> ballGifts;
  GameTable<TelephoneCodeRow> telephoneCodes;
};
extern AchievementTables tvAchievements;

void LoadAchievementTables();
void LoadGiftTables();
void LoadTelephoneCodes();
void tvAchievement_Reset();
