// Fuzzes the box contents information with raw Box rows (any tiers, counts, ball ids and
// odds, a TotalBalls that may be negative, NaN or huge), Club and Ball rows, the division
// bonus and the globals it reads: the pop-up's build for any category, a touch that
// closes it, and NewClubChancePercent with any expected count and rarity.
// Input: the Box row (20 words), the category, six floats (bonus factor + 1, globals 72,
// 15, 16, 17, the expected count), the rarity, the club and ball counts (a byte each), then
// per club its rarity, tier and an owned byte, and per ball its rarity, name and plural.
#include "engine/input.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/state.h"
#include "screenrig/screenrig.h"
#include "screens/shop/boxinfo.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr size_t kMaxRows = 48;

using testkit::Take;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BoxRow box{};
  int32_t category = 0, rarity = 0;
  float f[6] = {};
  uint8_t clubCount = 0, ballCount = 0;
  if (!Take(data, size, box) || !Take(data, size, category) || !Take(data, size, f) || !Take(data, size, rarity) ||
      !Take(data, size, clubCount) || !Take(data, size, ballCount))
    return 0;
  box.id = 1;
  tvBoxes.boxes.rows.assign(2, BoxRow{});
  tvBoxes.boxes.rows[1] = box;
  tvBoxes.boxes.count = 2;
  tvDivisions.divisions.rows.assign(2, DivisionRow{});
  tvDivisions.divisions.rows[1].bonusCards = f[0];
  tvDivisions.divisions.count = 2;
  static LeagueRow league{};  // the current league's division is row 1
  league.divisionId = 1;
  tvUser.leagues = &league;
  tvUser.leagueCount = 1;
  tvUser.currentLeague = 0;
  tvGlobalValue_Set(72, f[1]);
  tvGlobalValue_Set(15, f[2]);
  tvGlobalValue_Set(16, f[3]);
  tvGlobalValue_Set(17, f[4]);

  std::vector<OwnedClubList> owned;
  const size_t clubs = clubCount % kMaxRows, balls = ballCount % kMaxRows;
  tvGameData.clubs.rows.assign(clubs + 1, ClubRow{});
  tvGameData.clubs.count = static_cast<int32_t>(clubs + 1);
  for (size_t i = 1; i <= clubs; ++i) {
    ClubRow& c = tvGameData.clubs.rows[i];
    uint8_t mine = 0;
    if (!Take(data, size, c.rarity) || !Take(data, size, c.wageringTier) || !Take(data, size, mine)) break;
    if (mine & 1) owned.push_back({static_cast<int32_t>(i), 1, 0, 0});
  }
  tvUser.ownedClubs = owned.data();
  tvUser.ownedClubCount = static_cast<int32_t>(owned.size());
  tvGameData.balls.rows.assign(balls + 2, BallRow{});  // and the spare row
  tvGameData.balls.count = static_cast<int32_t>(balls + 1);
  for (size_t i = 1; i <= balls; ++i) {
    BallRow& b = tvGameData.balls.rows[i];
    if (!Take(data, size, b.rarity) || !Take(data, size, b.textId) || !Take(data, size, b.textIdPlural)) break;
  }

  (void)NewClubChancePercent(f[5], rarity, 1);
  (void)boxinfo::BallCount(box.totalBalls, (category & 1) != 0);
  char lines[64];
  (void)boxinfo::BallOddsLines(box, lines);

  screenrig::Rig::SetWord(kBoxContentsInfoId, boxinfo::kBox, 1);
  screenrig::Rig::SetWord(kBoxContentsInfoId, boxinfo::kCategory, category);
  tvState_RequestSwitch(0, kBoxContentsInfoId);
  g_rig->Frames(2);
  screenrig::Rig::SetWord(kBoxContentsInfoId, boxinfo::kRefresh, 1);
  tvTouch.began = 1.0f;
  g_rig->Frames(1);
  tvTouch.began = 0.0f;
  tvState_RequestSwitch(0, 0);
  g_rig->Frames(2);
  tvUser.ownedClubs = nullptr;
  tvUser.ownedClubCount = 0;
  tvUser.leagues = nullptr;
  tvUser.leagueCount = 0;
  tvUser.currentLeague = -1;
  return 0;
}
