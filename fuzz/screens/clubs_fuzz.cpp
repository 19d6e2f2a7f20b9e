// Fuzzes the clubs screen with outside tables and owned lists: the ClubType rows' bag slots,
// the Club rows (type, enabled, default, rarity, wagering tier) and the owned-club list
// (ids from the input, unknown ones among them) and the bag's clubs, all from the input,
// while the screen opens, runs 60 frames and closes. Each section holds at most twelve
// enabled clubs of its own type in display order (a default never passed, then tier, then
// rarity), every owned index names an owned row of that club, and nothing is left behind
// on exit. Input: type count, two bytes a type, club count, five bytes a club, owned count,
// two bytes an owned entry (id, level), then eight bag bytes.
#include "game/data/gamedata.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/gui.h"
#include "screenrig/screenrig.h"
#include "screens/shop/clubs.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kHome = 1118;
std::vector<OwnedClubList> g_owned;

// A bounded cursor over the input: past the end reads 0.
struct Cursor {
  const uint8_t* at;
  const uint8_t* end;
  uint8_t Byte() { return at < end ? *at++ : 0; }
};

bool SectionInOrder(const int32_t* sec) {
  const int32_t n = sec[clubs::kSecCount];
  if (n < 0 || n > clubs::kCardsPerSection) return false;
  bool pastDefaults = false;
  for (int32_t i = 0; i < n; ++i) {
    const ClubRow* c = tvGameData.clubs.Get(sec[clubs::kSecClubs + i]);
    if (!c || c->enabled == 0 || c->clubType != sec[clubs::kSecType]) return false;
    if (c->isDefault == 0) pastDefaults = true;
    else if (pastDefaults) return false;
    if (i == 0 || c->isDefault) continue;
    const ClubRow* p = tvGameData.clubs.Get(sec[clubs::kSecClubs + i - 1]);
    if (p->isDefault) continue;
    if (p->wageringTier > c->wageringTier) return false;
    if (p->wageringTier == c->wageringTier && p->rarity > c->rarity) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  tvGui_SetStateTable(tvStateTable);  // copies of the templates take their blocks
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;
  Cursor in{data, data + size};
  const int32_t types = in.Byte() % 12;
  tvGameData.clubTypes.rows.assign(static_cast<size_t>(types), ClubTypeRow{});
  tvGameData.clubTypes.count = types;
  for (ClubTypeRow& t : tvGameData.clubTypes.rows) {
    t.bagSlot = static_cast<int8_t>(in.Byte()) % 12;  // some outside the bag, some negative
    t.textId = in.Byte();
  }
  const int32_t clubCount = in.Byte();
  tvGameData.clubs.rows.assign(static_cast<size_t>(clubCount), ClubRow{});
  tvGameData.clubs.count = clubCount;
  for (ClubRow& c : tvGameData.clubs.rows) {
    c.clubType = in.Byte() % 14;  // some past the type table
    c.enabled = in.Byte() % 2;
    c.isDefault = in.Byte() % 5 == 0;
    c.rarity = in.Byte() % 8;
    c.wageringTier = in.Byte() % 6;
  }
  g_owned.assign(in.Byte() % 64, OwnedClubList{});
  for (OwnedClubList& o : g_owned) {
    o.clubId = in.Byte();
    o.level = in.Byte() % 6;
    o.quantity = 1;
  }
  tvUser.ownedClubs = g_owned.data();
  tvUser.ownedClubCount = tvUser.ownedClubCapacity = static_cast<int32_t>(g_owned.size());
  tvUser.selectedLocker = 0;
  for (int32_t& id : tvUser.lockers[0].clubSetIds) id = in.Byte();

  stateblock::RequestScreen(kClubsScreenId);
  for (int32_t f = 0; f < 60 && !g_rig->Active(kClubsScreenId); ++f) g_rig->Frame();
  if (!g_rig->Active(kClubsScreenId)) __builtin_trap();
  for (int32_t f = 0; f < 60; ++f) g_rig->Frame();
  const int32_t* w = tvHandler_StateAtLeast(kClubsScreenId, clubs::kWords);
  if (!w || w[clubs::kSectionCount] < 0 || w[clubs::kSectionCount] > clubs::kMaxSections) __builtin_trap();
  for (int32_t s = 0; s < w[clubs::kSectionCount]; ++s)
    if (!SectionInOrder(w + clubs::kSections + s * clubs::kSecWords)) __builtin_trap();
  for (int32_t c = 0; c < clubs::kMaxClubRows; ++c) {
    const int32_t k = w[clubs::kOwnedIndex + c];
    if (k >= 0 && (k >= static_cast<int32_t>(g_owned.size()) || g_owned[static_cast<size_t>(k)].clubId != c))
      __builtin_trap();
  }
  stateblock::RequestScreen(kHome);
  for (int32_t f = 0; f < 60 && g_rig->Active(kClubsScreenId); ++f) g_rig->Frame();
  if (g_rig->Active(kClubsScreenId) || w[clubs::kSectionCount] != 0) __builtin_trap();
  tvUser.ownedClubs = nullptr;
  tvUser.ownedClubCount = tvUser.ownedClubCapacity = 0;
  tvUser.lockers[0] = Locker{};
  tvGameData.clubTypes = {};
  tvGameData.clubs = {};
  g_rig->ClearCalls();
  return 0;
}
