/*
 * Loads the tour, tournament, stage, prize and type tables into tvTours and derives what they do
 * not state: stage links, the offered tours, and one lookup and one schedule record per channel.
 * LoadTourTables has to run before buildLUT: it sizes the channel vector and zeroes it, and
 * buildLUT then fills the records from the tables and the player's league. The accessors take a
 * channel number and give null when it is out of range. Pointers into the channel and schedule
 * vectors last only until the next load or reset.
 */
#include "game/data/tours.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/env.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <utility>

TourTables tvTours;

namespace {

using C = TableColumn;
using T = TableColType;

// The last number of a column is the word offset of its field in TourRow. A DynString fills two
// words, so Name at 1 is followed by TextId at 3. Words 41 to 44 have no column because other code
// sets them at run time.
constexpr C kTourCols[] = {
    {"Name", T::Str, 1}, {"TextId", T::Int, 3}, {"Course1", T::Int, 4}, {"Course2", T::Int, 5},
    {"Course3", T::Int, 6}, {"Course4", T::Int, 7}, {"Course5", T::Int, 8}, {"Course6", T::Int, 9},
    {"WageringTier", T::Int, 10}, {"EntryFee", T::Int, 11}, {"Prize", T::Int, 12}, {"MinWind", T::Int, 13},
    {"MaxWind", T::Int, 14}, {"TrophiesMax", T::Int, 15}, {"TrophiesWon", T::Int, 16},
    {"TrophiesLost", T::Int, 17}, {"Icon", T::Str, 18}, {"Background", T::Str, 20}, {"devEnabled", T::Int, 22},
    {"QAEnabled", T::Int, 23}, {"ProductionEnabled", T::Int, 24}, {"FvFEnabled", T::Int, 25},
    {"TrophiesToUnlock", T::Int, 26}, {"BuyBackPrice", T::Int, 27}, {"BuyBackPriceOriginal", T::Int, 28},
    {"PercentDiscount", T::Int, 29}, {"PuttingGuideOnOff", T::Int, 31}, {"PuttingGuideMaxPower", T::Int, 32},
    {"PuttingGuidePlume", T::Int, 33}, {"NeedleArcAngleIncrease", T::Int, 34},
    {"NeedleSpeedModifier", T::Int, 35}, {"HiddenSpin", T::Int, 36}, {"TeeLevel", T::Int, 37},
    {"GhostDelayID", T::Int, 38}, {"ClanPoints", T::Int, 39}, {"TabFontColour", T::Hex, 40},
};
constexpr C kTournamentCols[] = {
    {"Name", T::Str, 0}, {"TextId", T::Int, 2}, {"InfoTextId", T::Int, 3}, {"Tour", T::Int, 4},
    {"EntryFeeGems", T::Int, 5}, {"EntryFeeCoins", T::Int, 6}, {"Difficulty", T::Int, 7},
    {"TournamentType", T::Int, 8}, {"PrizeStructure", T::Int, 9}, {"EntryRequirementMin", T::Int, 10},
    {"EntryRequirementMax", T::Int, 11}, {"DivisionDisplayPath", T::Str, 12},
};
// Word 6, nextStage, has no column: LoadTourTables derives it once the rows are in.
constexpr C kStageCols[] = {
    {"Name", T::Str, 1}, {"TextId", T::Int, 3}, {"TextIdShort", T::Int, 4}, {"ParentRoundId", T::Int, 5},
    {"NumberOfGames", T::Int, 7}, {"MaxPlayers", T::Int, 8}, {"PromotionCoefficient", T::Float, 9},
    {"RoundDuration", T::Int, 10}, {"NumberOfRounds", T::Int, 11}, {"TournamentType", T::Int, 12},
};
constexpr C kPrizeCols[] = {
    {"PositionPercentile", T::Int, 0}, {"Chest", T::Int, 1}, {"Badge", T::Int, 2},
    {"TournamentPrizeSet", T::Int, 3}, {"TournamentStage", T::Int, 4}, {"ClanPoints", T::Int, 5},
};
constexpr C kTypeCols[] = {
    {"Name", T::Str, 0}, {"enabled", T::Int, 2}, {"channel", T::Int, 3}, {"priority", T::Int, 4},
    {"Background", T::Str, 5}, {"TournamentTextId", T::Int, 7}, {"BannerPath", T::Str, 9},
    {"BadgePath", T::Str, 11}, {"ClanSeason", T::Str, 13},
};

// The number after each table name is the row size in words and has to agree with the TV_TABLE_ROW
// line of that struct.
constexpr TableDesc kTourDesc{"Tour", 45, 0, TableCount::Dense, kTourCols};
constexpr TableDesc kTournamentDesc{"Tournament", 14, 0, TableCount::Dense, kTournamentCols};
constexpr TableDesc kStageDesc{"TournamentStage", 13, 0, TableCount::Dense, kStageCols};
constexpr TableDesc kPrizeDesc{"TournamentPrizes", 6, 0, TableCount::FileOrder, kPrizeCols};
constexpr TableDesc kTypeDesc{"TournamentType", 17, 0, TableCount::Dense, kTypeCols};

// Splits the ClanSeason text into the two numbers kept beside it. It reaches the row through
// tvTours.types, so it fits only a load into that table.
void TourTypeRowHook(void*, int32_t, int32_t, int32_t id) {
  TournamentTypeRow& r = tvTours.types.rows[static_cast<size_t>(id)];
  ParseIntList(tvStr_Text(&r.clanSeason), r.clanSeasonValues, 2);
}

}  // namespace

// The name is tested for QA or UAT first, then for DEV or LOCAL; whatever is left, a null or empty
// name included, selects the production flag. UAT matches in any case, the other words only in
// capitals.
void tvTour_BuildOfferedList(const char* env) {
  TourTables& t = tvTours;
  t.offeredTours.clear();
  if (!env) env = "";
  auto containsAnyCase = [env](const char* word) {
    for (const char* p = env; *p; ++p)
      if (strncasecmp(p, word, std::strlen(word)) == 0) return true;
    return false;
  };
  int32_t word;  // the TourRow flag that offers a tour here
  if (std::strstr(env, "QA") || containsAnyCase("UAT"))
    word = 23;
  else if (std::strstr(env, "DEV") || std::strstr(env, "LOCAL"))
    word = 22;
  else
    word = 24;
  for (int32_t i = 0; i < t.tours.count; ++i) {
    const TourRow& r = t.tours.rows[static_cast<size_t>(i)];
    int32_t flag = word == 23 ? r.qaEnabled : word == 22 ? r.devEnabled : r.productionEnabled;
    // Ids go in by table order, so a search of the list meets the lowest id first.
    if (flag && r.prize > 0) t.offeredTours.push_back(i);
  }
}

void LoadTourTables() {
  TourTables& t = tvTours;
  if (tvTable_Load(0, kTourDesc, t.tours) > 0) {
    tvGameTable_SetRows(t.tours.count, tvGameTable_AchievementRows(), tvGameTable_BundleRows());
    // Limits the writes to tourTrophies when the table has more rows than kTourRows.
    int32_t rows = std::min(t.tours.count, kTourRows);
    // A tour that needs no trophies is open from the start. The flag is only set here, so a reload
    // does not lock a tour again.
    for (int32_t i = 0; i < rows; ++i)
      if (t.tours.rows[static_cast<size_t>(i)].trophiesToUnlock == 0) tvUser.tourTrophies[i].unlocked = 1;
  }
  tvTour_BuildOfferedList(SelectedEnvironmentName());
  tvTable_Load(0, kTournamentDesc, t.tournaments);
  if (tvTable_Load(0, kStageDesc, t.stages) > 0) {
    // Cleared first because the links are derived. A stage that no other stage names as its parent
    // keeps 0, which buildLUT takes as the start of its walk.
    for (auto& s : t.stages.rows) s.nextStage = 0;
    for (int32_t i = 0; i < t.stages.count; ++i) {
      int32_t parent = t.stages.rows[static_cast<size_t>(i)].parentRoundId;
      // Parent 0 means none. With stage 2 naming 1 and stage 3 naming 2, stage 1 links to 2, stage
      // 2 to 3, and stage 3 keeps 0.
      if (parent > 0 && parent < t.stages.count) t.stages.rows[static_cast<size_t>(parent)].nextStage = i;
    }
  }
  tvTable_Load(0, kPrizeDesc, t.prizes);
  tvTable_Load(0, kTypeDesc, t.types, TourTypeRowHook);

  int32_t channels = 0;
  for (int32_t i = 0; i < t.types.count; ++i) {
    int32_t c = t.types.rows[static_cast<size_t>(i)].channel;
    if (c < 0 || c >= kMaxTournamentChannels) {
      tvLog_Printf("TournamentType %d: channel %d out of range, ignored", i, c);
      continue;
    }
    // The vector is indexed by channel number, so its size is the highest channel plus one:
    // channels 0 and 2 give three records, the middle one empty.
    channels = std::max(channels, c + 1);
  }
  t.channels.assign(static_cast<size_t>(channels), TournamentChannelRecord{});
  // Sized from the channel vector, so it has to follow the assignment above.
  tvTour_AllocScheduleRecords();
}

TournamentCountdownState* TournamentCountdownRecord() {
  return reinterpret_cast<TournamentCountdownState*>(
      tvHandler_StateAtLeast(kTournamentCountdownsId, sizeof(TournamentCountdownState) / 4));
}

void tvTour_AllocScheduleRecords() {
  TournamentScheduleRecord fresh{};
  // Round 0 is a real round, so -1 marks that none has been seen.
  fresh.roundSeen = -1;
  tvTours.schedule.assign(tvTours.channels.size(), fresh);
}

TournamentScheduleRecord* tvTour_ScheduleRecord(int32_t channel) {
  std::vector<TournamentScheduleRecord>& r = tvTours.schedule;
  return channel >= 0 && channel < static_cast<int32_t>(r.size()) ? &r[static_cast<size_t>(channel)] : nullptr;
}

int32_t tvTour_RoundAt(int64_t into, int32_t roundDuration) {
  if (roundDuration <= 0) return 0;
  int64_t round = into / roundDuration;
  // Integer division drops toward zero, so a time before the start needs one step down: -1 s with
  // rounds of 3600 s divides to 0 and becomes round -1, while exactly -3600 s is already -1.
  if (into % roundDuration != 0 && into < 0) --round;
  return static_cast<int32_t>(std::clamp<int64_t>(round, INT32_MIN, INT32_MAX));
}

// Gathers each channel's tournaments into slots by difficulty, then lays the stages of its type
// end to end in time. The player's level is the higher of the current division and one below the
// best achieved: division 3 with a best of 6 counts as 5.
void buildLUT() {
  TourTables& t = tvTours;
  int32_t league = tvUser.currentLeague;
  // Without a valid league the records stay as they were.
  if (!tvUser.leagues || league < 0 || league >= tvUser.leagueCount) return;
  // The server's division saturates at the int range: one below it is taken in 64 bits.
  int32_t level = static_cast<int32_t>(
      std::max<int64_t>(tvUser.leagues[league].divisionId, int64_t{tvUser.maxAchievedDivisionId} - 1));
  int32_t channelCount = static_cast<int32_t>(t.channels.size());
  for (auto& c : t.channels) c = {};
  // 0 can stand for none because the scan below starts at row 1.
  std::vector<int32_t> first(static_cast<size_t>(channelCount), 0);
  auto difficulty = [&t](int32_t id) { return t.tournaments.rows[static_cast<size_t>(id)].difficulty; };

  int32_t slot = 0, previous = 0;
  bool havePrevious = false, full = false;
  for (int32_t i = 1; i < t.tournaments.count && !full; ++i) {
    const TournamentRow& r = t.tournaments.rows[static_cast<size_t>(i)];
    const TournamentTypeRow* type = r.tournamentType < t.types.count ? t.types.Get(r.tournamentType) : nullptr;
    if (!type || !type->enabled) continue;
    int32_t ch = type->channel;
    if (ch < 0 || ch >= channelCount) continue;
    TournamentChannelRecord& c = t.channels[static_cast<size_t>(ch)];
    if (first[static_cast<size_t>(ch)] == 0) first[static_cast<size_t>(ch)] = i;
    // Only the preceding accepted row is compared, so tournaments of equal difficulty have to
    // follow each other in the table to share a slot.
    if (havePrevious && r.difficulty == previous && slot < c.slotCount) {
      // The last row whose minimum the level meets takes the slot. For minimums 1, 4 and 8 at
      // level 5 the slot ends on the row with 4, and its requirement stays 1, the lowest.
      if (level >= r.entryRequirementMin) c.tournaments[slot] = i;
      c.requirements[slot] = std::min(c.requirements[slot], r.entryRequirementMin);
    } else {
      slot = c.slotCount;
      c.tournaments[slot] = i;
      c.requirements[slot] = r.entryRequirementMin;
      // Slots stay in ascending difficulty.
      while (slot > 0 && difficulty(c.tournaments[slot - 1]) > r.difficulty) {
        // Both arrays move together so that a requirement stays with its tournament. The index
        // ends where the new row landed, ready for a following row of equal difficulty: 2 added
        // after 1 and 3 moves from index 2 to 1.
        std::swap(c.tournaments[slot - 1], c.tournaments[slot]);
        std::swap(c.requirements[slot - 1], c.requirements[slot]);
        --slot;
      }
      // Ending the scan at the seventh slot keeps later rows from writing past the arrays.
      if (++c.slotCount == kChannelSlots) full = true;
    }
    previous = r.difficulty;
    havePrevious = true;
  }

  for (int32_t ch = 0; ch < channelCount; ++ch) {
    TournamentChannelRecord& c = t.channels[static_cast<size_t>(ch)];
    if (c.slotCount == 0) {
      if (first[static_cast<size_t>(ch)] == 0) continue;
      c.tournaments[0] = first[static_cast<size_t>(ch)];
      c.requirements[0] = t.tournaments.rows[static_cast<size_t>(c.tournaments[0])].entryRequirementMin;
      c.slotCount = 1;
    }
    // The timeline is per channel, not per slot: the type of the easiest tournament decides the
    // stages for all of them.
    int32_t type = t.tournaments.rows[static_cast<size_t>(c.tournaments[0])].tournamentType;
    int32_t stage = 0;
    for (int32_t s = 1; s < t.stages.count && stage == 0; ++s) {
      const TournamentStageRow& r = t.stages.rows[static_cast<size_t>(s)];
      // The stage that nobody names as parent is played first, and each parent follows in time.
      if (r.tournamentType == type && r.nextStage == 0) stage = s;
    }
    int32_t elapsed = 0;
    // Five entries bound the walk, so a parent cycle ends too.
    while (stage > 0 && stage < t.stages.count) {
      if (c.stageCount == kChannelStages) {
        tvLog_Printf("MAX_TOURNAMENT_STAGES_LUT not large enough");
        break;
      }
      const TournamentStageRow& r = t.stages.rows[static_cast<size_t>(stage)];
      // Worked out in 64 bits, as duration times rounds can exceed an int. 24 rounds of 3600 s
      // from offset 0 end at 86400, where the parent stage begins.
      int64_t end = static_cast<int64_t>(elapsed) + static_cast<int64_t>(r.roundDuration) * r.numberOfRounds;
      int32_t endClamped = static_cast<int32_t>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
      int32_t* e = c.stages[c.stageCount++];
      e[0] = stage;
      e[1] = elapsed;
      e[2] = endClamped;
      elapsed = endClamped;
      stage = r.parentRoundId;
    }
  }
}

// Looks among the offered tours, then among all tours, then falls back to the text of tour 1, and
// to 0 without one. In each search the first tour of the tier decides: if it has no text, others
// of that tier are not tried.
int32_t GetTourTextIdByTier(int32_t tier) {
  const TourTables& t = tvTours;
  for (int32_t id : t.offeredTours) {
    const TourRow* r = t.tours.Get(id);
    if (r && r->wageringTier == tier) {
      if (r->textId > 0) return r->textId;
      break;
    }
  }
  for (int32_t i = 0; i < t.tours.count; ++i) {
    const TourRow& r = t.tours.rows[static_cast<size_t>(i)];
    if (r.wageringTier == tier) {
      if (r.textId > 0) return r.textId;
      break;
    }
  }
  const TourRow* one = t.tours.count > 1 ? t.tours.Get(1) : nullptr;
  return one ? one->textId : 0;
}

// Also empties unlockShown, which a load leaves alone.
void tvTour_Reset() { tvTours = TourTables{}; }

// The -1 can be handed straight to the accessors below, which answer it with null.
int32_t tvTour_SelectedChannel() {
  const int32_t* b = tvHandler_StateAtLeast(kTournamentBannerId, kContextSelectedChannel + 1);
  return b ? b[kContextSelectedChannel] : -1;
}

const TournamentChannelRecord* tvTour_Channel(int32_t channel) {
  return channel >= 0 && channel < static_cast<int32_t>(tvTours.channels.size())
             ? &tvTours.channels[static_cast<size_t>(channel)]
             : nullptr;
}

// The channel lookup already refuses negative numbers, so only the upper bound of the user's slots
// is left to check.
const TournamentTypeSlot* tvTour_EntrySlot(int32_t channel) {
  // The user's slots are kept by the channel of each entry's type.
  if (!tvTour_Channel(channel) || !tvUser.tournamentTypes || channel >= tvUser.tournamentTypeCount) return nullptr;
  return &tvUser.tournamentTypes[channel];
}

const TournamentEntry* tvTour_Entry(int32_t channel) {
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  // The slot only holds an index into the user's tournaments, so it is checked against that array
  // before use.
  if (!slot || slot->state != 1 || !tvUser.tournaments || slot->entryIndex < 0 ||
      slot->entryIndex >= tvUser.tournamentCount)
    return nullptr;
  return &tvUser.tournaments[slot->entryIndex];
}

int32_t tvTour_PromotionPlaces(const TournamentStageRow* stage) {
  const float v = stage ? stage->promotionCoefficient : 0.0f;
  // Converting NaN or infinity to an integer is undefined, hence the test first.
  return std::isfinite(v) ? tvMath_Truncate(v) : 0;
}

// One course in an installed bundle is enough to stamp a tour; tours without one keep their old
// time.
void tvTour_StampLocalData(const int32_t* bundles, int32_t count, int32_t time) {
  if (!bundles || count <= 0) return;
  for (TourRow& tour : tvTours.tours.rows) {
    bool ours = false;
    for (int32_t c : tour.courses) {
      // Course ids below 1 mark unused places.
      const CourseRow* course = c >= 1 ? tvGameData.courses.Get(c) : nullptr;
      if (course && std::find(bundles, bundles + count, course->bundleId) != bundles + count) ours = true;
    }
    if (ours) tour.localDataTime = time;
  }
}

int32_t tvTour_OfCourse(int32_t course) {
  if (course < 1) return 0;
  const int32_t n = std::min<int32_t>(tvTours.tours.count, static_cast<int32_t>(tvTours.tours.rows.size()));
  // Starts at 1 because 0 is the answer for no tour.
  for (int32_t t = 1; t < n; ++t)
    if (const TourRow* row = tvTours.tours.Get(t); row && std::ranges::find(row->courses, course) != std::end(row->courses))
      return t;
  return 0;
}
