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
  int32_t localDataTime;       // no column: when the tour's data was last stored here; kept across reloads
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

// Where a channel's running tournament stands in time; one per channel, renewed with the
// tables. Only the schedule refresh writes it.
constexpr int32_t kScheduleRecordsId = 1611;
struct TournamentScheduleRecord {
  int32_t refreshedAt, tournamentId, start, end;
  int32_t stageIndex, stageSeen, stageId, stageChanged;
  int32_t round, roundSeen, roundChanged, roundDuration, roundStart, roundEnd;
  int32_t left, leftShown, toClose, textChanged, closingSoon;
  float pulsePhase, pulseProgress;
};
static_assert(sizeof(TournamentScheduleRecord) == 21 * 4);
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
  // One schedule record per channel, renewed with the channels; reached by channel number,
  // never by a pointer kept in a state word.
  std::vector<TournamentScheduleRecord> schedule;
};
extern TourTables tvTours;

// Tournament countdowns (state 1610): one status record per channel after the last server
// second seen. The home screen's driver keeps them; the tournament screens read them.
constexpr int32_t kTournamentCountdownsId = 1610;
struct TournamentStatusRecord {
  int32_t tournamentId, roundShown, roundComputed, stageShown, stageComputed;
  int32_t refreshDelay, waiting, received, showResult;
};
static_assert(sizeof(TournamentStatusRecord) == 9 * 4);
constexpr int32_t kCountdownChannels = 16;  // channels past this are not counted down
struct TournamentCountdownState {
  int32_t lastSecond;
  TournamentStatusRecord channels[kCountdownChannels];
};
TournamentCountdownState* TournamentCountdownRecord();

// One fresh record per channel (round last seen -1).
void tvTour_AllocScheduleRecords();
// The channel's record, or null.
TournamentScheduleRecord* tvTour_ScheduleRecord(int32_t channel);

// The round of a stage at `into` seconds after its start (floor, so before it is negative);
// a round length of 0 or below counts as round 0 throughout: nothing divides by it.
int32_t tvTour_RoundAt(int64_t into, int32_t roundDuration);

// TournamentContext: words 15-19 of the tournament banner panel's block (1578): the
// introduction seen, the selected channel and the user's record, stage and round on it.
constexpr int32_t kTournamentBannerId = 1578;
enum TournamentContextWord : int32_t {
  kContextIntroSeen = 15, kContextSelectedChannel = 16, kContextRecord = 17, kContextStage = 18, kContextRound = 19,
};
// The context's selected channel; -1 while the banner has no block.
int32_t tvTour_SelectedChannel();

struct TournamentTypeSlot;
struct TournamentEntry;
// The channel's record, or null.
const TournamentChannelRecord* tvTour_Channel(int32_t channel);
// The user's entry slot of a channel (slots are kept by channel), or null.
const TournamentTypeSlot* tvTour_EntrySlot(int32_t channel);
// The user's entry on the channel (its slot in state 1 with a valid record), or null.
const TournamentEntry* tvTour_Entry(int32_t channel);

// The whole promotion places of a stage (its PromotionCoefficient); none or non-finite 0.
int32_t tvTour_PromotionPlaces(const TournamentStageRow* stage);

void LoadTourTables();
// Stamps the local data time (word 41) of every tour with a course in one of the bundles
// just installed; the rematch offer and the tournament cards compare it with the
// schedule's change time.
void tvTour_StampLocalData(const int32_t* bundles, int32_t count, int32_t time);
// The offered-tour list for a server environment's name.
void tvTour_BuildOfferedList(const char* environment);
// The first tour that lists the course, 0 when none does (or the course is no course).
int32_t tvTour_OfCourse(int32_t course);
void buildLUT();
int32_t GetTourTextIdByTier(int32_t tier);
void tvTour_Reset();
