// Fuzzes the achievements list with outside user data: the input's reply is applied as the
// user-data poller applies one, then the open pop-up's list is built again and runs five
// frames, scrolled to a place from the input. The list stays within the table and the
// user's rows: at most 256 listed, each a table position whose row has an id, every shown
// row object holding a listed one, the counter's collected never above all.
// Input: a byte choosing the scroll, then the reply ({"User":{"Achievements":[...]}}).
#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/achievements.h"
#include "game/data/globalvalues.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/profile/achievements.h"
#include "screens/profile/profile.h"
#include "testkit/engineinit.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
namespace ac = achievements;
screenrig::Rig* g_rig = nullptr;

// Groups of tiers in each form, rows without ids between, and ids past the user's 256 rows.
void Table() {
  auto& t = tvAchievements.achievements;
  t.count = 300;
  t.rows.assign(static_cast<size_t>(t.count), AchievementRow{});
  for (int32_t id = 1; id < t.count; ++id) {
    if (id % 7 == 0) continue;
    AchievementRow& r = t.rows[static_cast<size_t>(id)];
    r.id = id;
    r.groupId = id / 4 - (id % 11 == 0 ? id : 0);
    r.displayedByDefault = id % 4 == 1 ? 1 : id % 5 == 0 ? 2 : 0;
    r.requirements = id % 3 == 0 ? 0 : id * 10;
    r.rewards = id;
    r.textId = 1;
    if (id % 2) tvStr_Assign(&r.gcId, "store.id");
  }
  tvGameTable_SetRows(tvGameTable_TourRows(), t.count, tvGameTable_BundleRows());
}

bool Open() {
  if (g_rig->Active(kAchievements)) return true;
  stateblock::RequestPopup(kAchievements);
  for (int32_t i = 0; i < 60 && !g_rig->Active(kAchievements); ++i) g_rig->Frame();
  return g_rig->Active(kAchievements);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  Table();
  if (!Open()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 18)) return 0;
  if (!Open()) __builtin_trap();
  const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);
  for (UserAchievementRow& r : tvUser.achievements) r = {};
  if (tvDoc_LoadText(0, reply.c_str())) ApplyUserData(tvDoc_FindChild(0, 0, "User"));
  tvDoc_Close(0);
  g_rig->SetWord(kAchievementList, ac::kRefresh, 1);
  for (int32_t frame = 0; frame < 5; ++frame) {
    if (frame == 2)
      g_rig->SetWord(kAchievementList, ac::kScroll, std::bit_cast<int32_t>(-static_cast<float>(data[0]) * 120.0f));
    g_rig->Frame();
    const int32_t listed = g_rig->Word(kAchievementList, ac::kListed);
    if (listed < 0 || listed > ac::kMaxListed) __builtin_trap();
    for (int32_t i = 0; i < listed; ++i) {
      const int32_t position = g_rig->Word(kAchievementList, ac::kItems + i);
      if (position < 1 || position >= kAchievementRows || tvAchievements.achievements.rows[position].id < 1)
        __builtin_trap();
    }
    const int32_t pool = g_rig->Word(kAchievementList, ac::kPoolCount);
    if (pool < 0 || pool > ac::kSampleRows) __builtin_trap();
    for (int32_t k = 0; k < pool; ++k) {
      const int32_t row = g_rig->Word(kAchievementList, ac::kPool + k);
      if (!g_rig->Shown(row)) continue;
      const int32_t item = g_rig->Word(row, ac::kRowItemWord);
      if (item < 0 || item >= listed) __builtin_trap();
    }
    int collected = -1, all = -1;
    if (std::sscanf(g_rig->Text(ac::kCounter).c_str(), "%d/%d", &collected, &all) != 2 || collected > all)
      __builtin_trap();
  }
  return 0;
}
