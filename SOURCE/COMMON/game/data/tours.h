#pragma once
#include <cstdint>
#include <vector>

#include "game/data/table.h"
#include "engine/str.h"

// Tours, tournaments, their stages, prizes and types, the tours offered in the selected
// server environment and the per-channel tournament lookup.

struct TourRow {
  int32_t unused0;
  DynString name;
  int32_t textId;
  int32_t courses[6];
  int32_t wageringTier, entryFee, prize, minWind, maxWind, trophiesMax, trophiesWon, trophiesLost;
  DynString icon, background;
  int32_t devEnabled, qaEnabled, productionEnabled, fvfEnabled, trophiesToUnlock;
  int32_t buyBackPrice, buyBackPriceOriginal, percentDiscount;
  int32_t unused30;
  int32_t puttingGuideOnOff, puttingGuideMaxPower, puttingGuidePlume;
  int32_t needleArcAngleIncrease, needleSpeedModifier, hiddenSpin, teeLevel, ghostDelayId, clanPoints;
  uint32_t tabFontColour;
  int32_t rematchWord;         // no column; kept across reloads
  int32_t contentChangedAt;    // set by the tournament schedule
  int32_t needsData, maintenance;
};
TV_TABLE_ROW(TourRow, 45);

struct TournamentRow {
  DynString name;
  int32_t textId, infoTextId, tour, entryFeeGems, entryFeeCoins, difficulty, tournamentType, prizeStructure;
  int32_t entryRequirementMin, entryRequirementMax;
  DynString divisionDisplayPath;
};
TV_TABLE_ROW(TournamentRow, 14);

struct TournamentStageRow {
  int32_t unused;
  DynString name;
  int32_t textId, textIdShort, parentRoundId;
  int32_t nextStage;  // derived: the stage whose parent this one is
  int32_t numberOfGames, maxPlayers;
  float promotionCoefficient;
  int32_t roundDuration, numberOfRounds, tournamentType;
};
TV_TABLE_ROW(TournamentStageRow, 13);

struct TournamentPrizeRow {
  int32_t positionPercentile, chest, badge, tournamentPrizeSet, tournamentStage, clanPoints;
};
TV_TABLE_ROW(TournamentPrizeRow, 6);

struct TournamentTypeRow {
  DynString name;
  int32_t enabled, channel, priority;
  DynString background;
  int32_t tournamentTextId;
  int32_t startTime;  // set by the tournament schedule
  DynString bannerPath, badgePath, clanSeason;
  int32_t clanSeasonValues[2];
};
TV_TABLE_ROW(TournamentTypeRow, 17);

constexpr int32_t kChannelSlots = 7;
constexpr int32_t kChannelStages = 5;
// Channels beyond this are refused: the lookup and the screens' state are per channel.
constexpr int32_t kMaxTournamentChannels = 64;
struct TournamentChannelRecord {
  int32_t tournaments[kChannelSlots];  // by ascending difficulty
  int32_t requirements[kChannelSlots]; // lowest EntryRequirementMin of each slot
  int32_t slotCount;
  int32_t stages[kChannelStages][3];   // {stage id, start offset, end offset} in seconds
  int32_t stageCount;
};
static_assert(sizeof(TournamentChannelRecord) == 31 * 4);

struct TourTables {
  GameTable<TourRow> tours;
  GameTable<TournamentRow> tournaments;
  GameTable<TournamentStageRow> stages;
  GameTable<TournamentPrizeRow> prizes;
  GameTable<TournamentTypeRow> types;
  std::vector<TournamentChannelRecord> channels;
  std::vector<int32_t> offeredTours;
  // Per tour row, the unlock state the tours screen last showed (its own to keep); tours
  // past the end have none shown yet.
  std::vector<int32_t> unlockShown;
};
extern TourTables tvTours;

void LoadTourTables();
// The offered-tour list for a server environment's name.
void tvTour_BuildOfferedList(const char* environment);
void buildLUT();
int32_t GetTourTextIdByTier(int32_t tier);
void tvTour_Reset();
