// Fuzzes the configuration table readers: the input is split at its first two NULs into
// "language.txt", "mainFile.txt" and "globals.txt", written as those files; the whole table
// load, the globals reload and the tournament schedule read them, then the lookups and
// the notices run over what was read.
#include "engine/doc.h"
#include "engine/mem.h"
#include "game/data/achievements.h"
#include "game/data/boxes.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "gui/gametext.h"
#include "game/data/globalvalues.h"
#include "game/data/layoutmods.h"
#include "game/data/loadtables.h"
#include "game/data/particledefs.h"
#include "game/data/payments.h"
#include "game/data/schedule.h"
#include "game/data/tours.h"
#include "game/data/trophies.h"
#include "gui/layoutmod.h"
#include "net/backend/backend.h"
#include "engine/str.h"
#include "testkit/engineinit.h"
#include "testkit/fuzzsplit.h"
#include "testkit/sandbox.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {
std::unique_ptr<testkit::SandboxFolders> g_fuzzFolders;

void FuzzWriteFile(const char* name, const std::string& text) {
  std::ofstream(g_fuzzFolders->documents / name, std::ios::binary | std::ios::trunc) << text;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  g_fuzzFolders = std::make_unique<testkit::SandboxFolders>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::string parts[3];
  testkit::SplitAtNuls(data, size, parts, 3);
  FuzzWriteFile("language.txt", parts[0]);
  FuzzWriteFile("mainFile.txt", parts[1]);
  FuzzWriteFile("globals.txt", parts[2]);

  LeagueRow league{};
  league.divisionId = 3;
  tvUser.leagues = &league;
  tvUser.leagueCount = 1;
  tvUser.currentLeague = 0;
  // The start-up's own load, then the tables and globals again over its rows.
  tvBackend_LoadGameData();
  if (tvDoc_NodeCount(0) != 0) __builtin_trap();  // slot 0 is free after the load
  LoadGameDataTables();
  ReloadGlobalData();
  // Every global read whole too, as the times are: any value the text gives stays in range.
  for (int32_t id = 0; id < tvGlobalValue_Count(); ++id) (void)tvGlobalValue_Seconds(id);
  const GameDataTables& g = tvGameData;
  if (g.classicRings.count > kGoldenShotRings || g.proRings.count > kGoldenShotRings) __builtin_trap();
  for (int32_t i = 0; i < g.classicRings.count; ++i)
    if (g.classicRings.rows[i] < 0 || g.classicRings.rows[i] >= g.goldenShotRings.count) __builtin_trap();
  for (int32_t i = 0; i < tvLocalizedTexts.count; ++i) (void)std::strlen(tvGameText(i));

  buildLUT();
  ParseTournamentSchedule();
  for (const TournamentChannelRecord& c : tvTours.channels)
    if (c.slotCount > kChannelSlots || c.stageCount > kChannelStages) __builtin_trap();
  if (tvSchedule.channelModes.size() != tvTours.channels.size()) __builtin_trap();
  if (tvAchievements.giftHub.rows.size() != static_cast<size_t>(tvAchievements.giftHub.count)) __builtin_trap();
  if (tvParticleDefinitions.rows.size() != static_cast<size_t>(tvParticleDefinitions.count)) __builtin_trap();
  for (const ParticleDefinitionRow& r : tvParticleDefinitions.rows) {
    const char* path = tvStr_Text(&r.path);
    if (path[0] && std::strncmp(path, "FILES/", 6) != 0) __builtin_trap();  // a named row is under "FILES/"
    if (r.definition != 0) __builtin_trap();  // the table never makes objects
  }
  ShowChatNoticePopup();
  if (std::strlen(tvServiceNoticePopup.text) >= kServiceNoticeTextBytes) __builtin_trap();
  (void)std::strlen(FormatClanNoticeText());
  (void)GetTourTextIdByTier(1);
  for (TourTrophyRow& r : tvUser.tourTrophies) r.unlocked = 1;
  for (const BundleItemRow& item : tvPayments.bundleItems.rows) {
    const int32_t box = PickBundleItemBox(&item);
    if (box < item.boxId || (box > item.boxId && box > item.boxIdMax)) __builtin_trap();
  }
  for (TourTrophyRow& r : tvUser.tourTrophies) r = {};
  (void)GetTrophyBand(1, 100, 7);
  for (int32_t k = 0; k <= 20; ++k) (void)tvLayoutMod_FindByTournament(1, k), (void)tvLayoutMod_FindByBundle(1, k);
  tvUser.leagues = nullptr;
  tvUser.leagueCount = 0;
  // Clan lists hold only ids of their tables; the lookups stay in range.
  for (int32_t id : ClanEnabledDivisions())
    if (id < 1 || id >= ClanDivisionRowCount()) __builtin_trap();
  for (int32_t type = 1; type <= 4; ++type)
    for (int32_t id : ClanIconComponents(type))
      if (id < 0 || id >= ClanIconRowCount()) __builtin_trap();
  for (int32_t d = 0; d < 4; ++d)
    if (FindClanMedalForRank(d, d) >= static_cast<int32_t>(ClanMedalRows().size())) __builtin_trap();
  (void)GetClanBadgeStrokeColour(-1, 3, 0), (void)GetClanBadgeStrokeColour(3, 99, 1);

  int32_t bag[8];
  for (int32_t i = 0; i < 8; ++i) bag[i] = i;
  BuildDistanceBands({g.surfaceTypes.count > 1 ? 1.0f : 0.0f, bag, 1});
  if (tvDistanceBands.count < 1 || tvDistanceBands.count > kMaxDistanceBands) __builtin_trap();
  (void)FindDistanceBandIndex(0, 0, 100, 0, 0);
  ClubStats stats;
  for (int32_t club = 0; club < 4; ++club) GetClubStatsAtLevel(&stats, club);

  tvLoadTables_Reset();
  tvGlobalValue_Clear();
  tvSchedule_Reset();
  tvPayment_Reset();
  tvBox_Reset();
  tvAchievement_Reset();
  tvGameTable_SetRows(0, 0, 0);
  tvLayoutMod_Reset();
  tvTour_Reset();
  tvTrophy_Reset();
  tvDivision_Reset();
  tvGameData_Reset();
  tvStr_ResetHeap();
  tvMem_FreeTracked();
  return 0;
}
