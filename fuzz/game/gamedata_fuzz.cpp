// Fuzzes the configuration table readers: the input is split at the first NUL into the
// game texts and the main data file, both loaded as LoadGameDataTables loads them, then
// the lookups run over what was read.
#include "engine/doc.h"
#include "engine/mem.h"
#include "game/data/divisions.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/gametext.h"
#include "game/data/layoutmods.h"
#include "game/data/loadtables.h"
#include "game/data/tours.h"
#include "game/data/trophies.h"
#include "gui/layoutmod.h"
#include "net/backend/backend.h"
#include "gui/str.h"
#include "testkit/engineinit.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  const char* split = static_cast<const char*>(std::memchr(text, 0, size));
  std::string language(text, split ? static_cast<size_t>(split - text) : size);
  std::string main = split ? std::string(split + 1, size - static_cast<size_t>(split - text) - 1) : std::string();

  // Twice, so that reloads over earlier rows are covered.
  for (int pass = 0; pass < 2; ++pass) {
    if (tvDoc_LoadText(0, language.c_str())) LoadLocalizedTexts(0);
    tvDoc_Close(0);
    if (tvDoc_LoadText(0, main.c_str())) {
      LoadTourTables();
      LoadHoleTable();
      LoadSurfaceTables();
      LoadEquipmentTables();
      LoadTrophyTable();
      LoadTipTables();
      LoadCourseTable();
      LoadSettingsTable();
      LoadDivisionTables();
      LoadLayoutMods();
    }
    tvDoc_Close(0);
  }
  const GameDataTables& g = tvGameData;
  if (g.classicRings.count > kGoldenShotRings || g.proRings.count > kGoldenShotRings) __builtin_trap();
  for (int32_t i = 0; i < g.classicRings.count; ++i)
    if (g.classicRings.rows[i] < 0 || g.classicRings.rows[i] >= g.goldenShotRings.count) __builtin_trap();
  for (int32_t i = 0; i < tvLocalizedTexts.count; ++i) (void)std::strlen(tvGameText(i));

  LeagueRow league{};
  league.divisionId = 3;
  tvUser.leagues = &league;
  tvUser.leagueCount = 1;
  tvUser.currentLeague = 0;
  buildLUT();
  for (const TournamentChannelRecord& c : tvTours.channels)
    if (c.slotCount > kChannelSlots || c.stageCount > kChannelStages) __builtin_trap();
  (void)GetTourTextIdByTier(1);
  (void)GetTrophyBand(1, 100, 7);
  for (int32_t k = 0; k <= 20; ++k) (void)tvLayoutMod_FindByTournament(1, k), (void)tvLayoutMod_FindByBundle(1, k);
  tvUser.leagues = nullptr;
  tvUser.leagueCount = 0;

  int32_t bag[8];
  for (int32_t i = 0; i < 8; ++i) bag[i] = i;
  BuildDistanceBands({g.surfaceTypes.count > 1 ? 1.0f : 0.0f, bag, 1});
  if (tvDistanceBands.count < 1 || tvDistanceBands.count > kMaxDistanceBands) __builtin_trap();
  (void)FindDistanceBandIndex(0, 0, 100, 0, 0);
  ClubStats stats;
  for (int32_t club = 0; club < 4; ++club) GetClubStatsAtLevel(&stats, club);

  tvLocalizedTexts = {};
  tvLayoutMod_Reset();
  tvTour_Reset();
  tvTrophy_Reset();
  tvDivision_Reset();
  tvGameData_Reset();
  tvStr_ResetHeap();
  tvMem_FreeTracked();
  return 0;
}
