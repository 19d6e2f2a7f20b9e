// The clan entrance's decision over two 50-member lists (the members now and the snapshot
// of the last visit, none of them news, so that every member is looked up) against reading
// the two snapshot files alone; the decision with the reads should stay within 1.5 times
// the reads.
#include "HOST/paths.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "gui/file.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"
#include "screens/clan/entrance.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int32_t kMembers = 50;

std::unique_ptr<screenrig::Rig> g_rig;
std::vector<ClanMemberEntry> g_members;

std::string MemberId(int32_t i) { return "member-" + std::to_string(1000 + i * 7919 % 1000); }

bool Save(const char* name, const std::string& text) {
  return tvFile_Save(name, text.c_str(), static_cast<int32_t>(text.size() + 1)) != 0;
}

bool Setup() {
  if (g_rig) return true;
  g_rig = std::make_unique<screenrig::Rig>();
  if (!g_rig->Start()) return false;
  // The rig keeps no documents folder of its own for files: a temporary one.
  char dir[] = "/tmp/clanentrance-XXXXXX";
  if (!mkdtemp(dir)) return false;
  host::Paths_SetDocuments(dir);
  Startup_SetUserId("bench-user-0001");
  tvUserClan.inClan = 1;
  tvStr_Assign(&tvUserClan.clanId, "clan-000001");
  std::string members = "{\"ClanMemberSnapshots\":[", league = "{\"ClanLeagueSnapshots\":[";
  for (int32_t i = 0; i < kMembers; ++i) {
    members += (i ? "," : "") + std::string("{\"id\":\"") + MemberId(i) + "\",\"p\":" + std::to_string(100 * i) + "}";
    league += (i ? "," : "") + std::string("{\"id\":\"clan-") + std::to_string(100000 + i) +
              "\",\"p\":" + std::to_string(5000 - 10 * i) + ",\"r\":" + std::to_string(i + 1) + "}";
    ClanMemberEntry e{};
    tvStr_Assign(&e.userId, MemberId(kMembers - 1 - i).c_str());  // the other order: lookups scan
    e.points = 100 * (kMembers - 1 - i);
    g_members.push_back(e);
  }
  const std::string user = std::string("\"UserId\":\"") + Startup_UserId() + "\"}";
  members += "]," + user;
  league += "],\"s\":7,\"dId\":2," + user;
  return Save("clanMemberSnapshots.txt", members) && Save("clanLeagueSnapshots.txt", league);
}

void ReadBoth() {
  ForgetClanSnapshotReads();
  ReadClanLeagueSnapshots();
  ReadClanMemberSnapshots();
}

void BM_ReadSnapshotFiles(benchmark::State& state) {
  if (!Setup()) return state.SkipWithError("the rig did not start");
  for (auto _ : state) {
    ReadBoth();
    benchmark::DoNotOptimize(ClanModel()->memberSnapshotCount);
  }
  if (ClanModel()->memberSnapshotCount != kMembers) state.SkipWithError("the snapshot was not read");
}
BENCHMARK(BM_ReadSnapshotFiles);

void BM_ReadAndRoute(benchmark::State& state) {
  if (!Setup()) return state.SkipWithError("the rig did not start");
  clentrance::Route route{};
  bool news = true;
  for (auto _ : state) {
    ReadBoth();
    const ClanModelState* m = ClanModel();
    const std::span<const ClanMemberEntry> snapshot{ClanModelMemberSnapshots(),
                                                    static_cast<size_t>(m->memberSnapshotCount)};
    news = clentrance::ClanNews({g_members, snapshot, {}, {}, 7, tvClanSnapshots.season});
    route = clentrance::RouteEntrance(
        {true, news, clentrance::SeasonOver(7, tvClanSnapshots.season), false, false});
    benchmark::DoNotOptimize(route);
  }
  if (news || route.screen != 1686) state.SkipWithError("the lists were not equal");
}
BENCHMARK(BM_ReadAndRoute);

}  // namespace

