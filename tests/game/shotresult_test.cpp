// Power meter zones, a finished flight moved into the player's record, the active bag's
// club slots, the club picked for the aim distance and the stored shot the replay reads.
#include "game/sim/shotresult.h"

#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/shotreplay.h"
#include "game/data/user.h"
#include "game/sim/flight.h"
#include "game/sim/shotbag.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

template <typename Row>
Row& Put(GameTable<Row>& table, int32_t id) {
  if (static_cast<int32_t>(table.rows.size()) <= id) table.rows.resize(static_cast<size_t>(id) + 1);
  table.count = static_cast<int32_t>(table.rows.size());
  return table.rows[static_cast<size_t>(id)];
}

// Club types 1-5 in bag slots 0-4 (1 the putter's, 2 the bunker club's); club n is of type
// n with club data row n. Clubs 6 and 7 are more of types 2 and 3, 8 the other set's
// starter of type 2; 1, 3 and 7 are starters (Default 1).
class ShotResult : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
  }
  void SetUp() override {
    tvGameData_Reset();
    tvMatchPlayers_Reset();
    GameDataTables& g = tvGameData;
    for (int32_t t = 1; t <= 5; ++t) {
      ClubTypeRow& r = Put(g.clubTypes, t);
      r.bagSlot = t - 1;
      r.minRange = 10.0f * static_cast<float>(t);
    }
    g.enabledClubTypesBySlot = {1, 2, 3, 4, 5};
    for (int32_t c = 1; c <= 8; ++c) Put(g.clubs, c).clubType = c <= 5 ? c : c - 4;
    Put(g.clubs, 8).clubType = 2;
    for (int32_t c : {1, 3, 7}) g.clubs.rows[static_cast<size_t>(c)].isDefault = 1;
    g.clubs.rows[8].isDefault = 2;
    for (int32_t c = 1; c <= 5; ++c) {
      ClubDataRow& d = Put(g.clubData, c);
      d.club = c;
      d.maxRange = 50.0f * static_cast<float>(c);
      d.overPowerMeters = 5.0f;
      d.loftAngle = 20.0f;
    }
    tvEquipmentAttributes = {};
    tvEquipmentAttributes.rangeFactor = 1.5f;
    tvEquipmentAttributes.overpowerBonus = 3.0f;
    tvAimTarget = {};
    MatchPlayerRecord& p = tvMatchPlayers[0];
    p.slotCount = 5;
    for (int32_t s = 0; s < 5; ++s) p.clubs[s] = p.clubData[s] = s + 1;
  }
  void TearDown() override {
    tvMatchPlayers_Reset();
    tvGameData_Reset();
    tvShotPhysics_Reset();
    tvFlight_Reset();
    tvAimTarget = {};
    tvEquipmentAttributes = {};
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    tvUser.selectedLocker = 0;
    for (Locker& l : tvUser.lockers) l = {};
    tvStr_ResetHeap();
  }
};

TEST_F(ShotResult, PowerMeterZonesFollowTheClubAndTheAimDistance) {
  const float mark = (0.8f - 0.3f) / (0.95f - 0.3f);
  struct Case {
    const char* what;
    int32_t slot;
    float aim;
    float fill, filled, beyond;
    int32_t atFull;
  } cases[] = {
      // Putter: R = 50 x 1.5 = 75, the whole bar 75 + 5 + 3, whatever the aim.
      {"putter, short", 0, 7.0f, 1.0f, 83.0f, 0.0f, 0},
      {"putter, beyond its range", 0, 90.0f, 1.0f, 83.0f, 0.0f, 1},
      // Type 3: R = 225, L = 225 / 5 + 30 = 75, the full mark at s = 75 x mark.
      {"no aim distance", 2, 0.0f, 0.0f, 0.0f, 0.0f, 0},
      {"part of the bar", 2, 30.0f, 30.0f / (75.0f * mark), 30.0f / (75.0f * mark) * 75.0f, 0.0f, 0},
      {"past the full mark", 2, 100.0f, 1.0f, 75.0f, 100.0f - 75.0f * mark, 0},
      // Rounded to 1/1000 first: 224.9996 reads as the full range.
      {"at the full range after rounding", 2, 224.9996f, 1.0f, 75.0f, 225.0f - 75.0f * mark, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tvMatchPlayers[0].currentSlot = c.slot;
    tvAimTarget.geometry.flatDistance = c.aim;
    ComputePowerMeterZones();
    const PowerMeterZones& z = tvPowerMeterZones;
    EXPECT_FLOAT_EQ(z.boundary[0], 0.3f);
    EXPECT_FLOAT_EQ(z.boundary[2], 0.95f);
    EXPECT_FLOAT_EQ(z.fullMark, mark);
    EXPECT_EQ(z.one, 1.0f);
    const float R = 50.0f * static_cast<float>(c.slot + 1) * 1.5f;
    EXPECT_FLOAT_EQ(z.minimumRange, 10.0f * static_cast<float>(c.slot + 1) * 1.5f);
    EXPECT_FLOAT_EQ(z.fullRange, R);
    EXPECT_FLOAT_EQ(z.overpowerRange, R + 8.0f);
    EXPECT_FLOAT_EQ(z.fill, c.fill);
    EXPECT_FLOAT_EQ(z.filled, c.filled);
    EXPECT_NEAR(z.beyond, c.beyond, 1e-4f);
    EXPECT_NEAR(z.filledAndBeyond, c.filled + c.beyond, 1e-4f);
    EXPECT_EQ(z.atFullRange, c.atFull);
  }
  // No club in use: nothing to scale, and nothing read outside the bag.
  tvMatchPlayers[0].currentSlot = -1;
  tvAimTarget.geometry.flatDistance = 10.0f;
  ComputePowerMeterZones();
  EXPECT_EQ(tvPowerMeterZones.fullRange, 0.0f);
  EXPECT_EQ(tvPowerMeterZones.atFullRange, 1);
}

TEST_F(ShotResult, FlightResultMovesTheBallOrPutsItBack) {
  struct Case {
    const char* what;
    int32_t lastSurface, objectContact, cupBottomFrame;
    bool back;
    int32_t holed;
  } cases[] = {
      {"on the fairway", 3, 0, -1, false, 0},
      {"in the water", 10, 0, -1, true, 0},
      {"on an object, out of bounds or lost", 11, 1, -1, true, 0},
      {"holed", 2, 0, 3, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tvShotPhysics_Reset();
    ShotPhysics& s = tvShotPhysics;
    s.frameCount = 4;
    s.frames[0] = {};
    s.frames[0].start[0] = 1.0f, s.frames[0].start[1] = 2.0f, s.frames[0].start[2] = 3.0f;
    s.frames[0].surface = 4;
    s.frames[3] = {};
    s.frames[3].start[0] = 40.0f, s.frames[3].start[1] = 50.0f, s.frames[3].start[2] = 60.0f;
    s.frames[3].end[0] = 99.0f;  // the end of the last step is not where the ball rests
    s.frames[3].surface = c.lastSurface;
    s.objectContact = c.objectContact;
    s.cupBottomFrame = c.cupBottomFrame;
    MatchPlayerRecord& p = tvMatchPlayers[0];
    p.ballInPlay = 7;
    p.holed = 5;
    tvMatchPlayers[1].ballInPlay = 7;
    ApplyFlightResultToPlayer();
    const FlightFrame& at = c.back ? s.frames[0] : s.frames[3];
    EXPECT_EQ(p.position[0], at.start[0]);
    EXPECT_EQ(p.position[1], at.start[1]);
    EXPECT_EQ(p.position[2], at.start[2]);
    EXPECT_EQ(p.lieSurface, static_cast<float>(at.surface));
    EXPECT_EQ(p.ballInPlay, c.back ? -1 : 7) << "a lost ball is replaced for the next shot";
    EXPECT_EQ(p.holed, c.holed);
    EXPECT_EQ(tvMatchPlayers[1].ballInPlay, 7) << "only the current player";
  }
  // A record without frames moves nothing.
  tvShotPhysics.frameCount = 0;
  tvMatchPlayers[0].position[0] = 8.0f;
  testkit::LogCapture log;
  ApplyFlightResultToPlayer();
  EXPECT_EQ(tvMatchPlayers[0].position[0], 8.0f);
  EXPECT_TRUE(log.Contains("no frames"));
}

TEST_F(ShotResult, BagSlotsTakeTheBagsClubsThenTheStarters) {
  OwnedClubList owned[] = {{6, 2, 1, 0}, {2, 3, 1, 0}, {5, 1, 1, 0}};
  tvUser.ownedClubs = owned;
  tvUser.ownedClubCount = 3;
  tvGameData.enabledClubTypesBySlot = {1, 2, 3, 4};  // type 5 (slot 4) not enabled
  tvUser.selectedLocker = 1;
  // Two clubs of type 2 (the later wins), ids outside the table and an empty entry.
  tvUser.lockers[1] = {9, {2, 6, 99, 0, -3, 9, 5, 0}};
  BuildBagClubSlots();
  const ActiveBag& b = tvActiveBag;
  const int32_t clubs[8] = {1, 6, 3, -1, 5, -1, -1, -1};
  const int32_t ownedAt[8] = {-1, 0, -1, -1, 2, -1, -1, -1};
  for (int32_t s = 0; s < 8; ++s) {
    EXPECT_EQ(b.clubs[s], clubs[s]) << "slot " << s;
    EXPECT_EQ(b.owned[s], ownedAt[s]) << "slot " << s;
  }
  EXPECT_EQ(b.selectedBall, 9);

  // An empty bag: the starters of Default 1 (the first of a type in id order), no ball.
  tvUser.lockers[1] = {};
  tvUser.lockers[1].ballSetId = -1;
  BuildBagClubSlots();
  EXPECT_EQ(b.clubs[0], 1);
  EXPECT_EQ(b.clubs[1], -1) << "club 8 is the other set's starter";
  EXPECT_EQ(b.clubs[2], 3) << "club 3 comes before club 7";
  EXPECT_EQ(b.owned[2], -1);
  EXPECT_EQ(b.selectedBall, -1);
}

TEST_F(ShotResult, ClubPickedForTheAimDistance) {
  tvEquipmentAttributes.rangeFactor = 1.0f;
  tvAimTarget.geometry.flatDistance = 120.0f;
  tvAimTarget.heightDifference = 0.0f;
  // Every candidate has the same loft, so every candidate lands at d; the current club's
  // range (slot 3) is placed around d, whatever figure the solver gives.
  float out[3];
  SolveLaunchSpeed(out, 120.0f, 0.0f, 20.0f, 1, 0.0f);
  const float d = tvLaunchSolver.landingX;
  MatchPlayerRecord& p = tvMatchPlayers[0];
  p.lieSurface = 1.0f;
  struct Case {
    const char* what;
    float lo, hi;  // of the current club, relative to d
    int32_t emptySlot;
    int32_t shorter, first, longer;
  } cases[] = {
      {"d within the range", -10, 10, -1, 2, 2, 4},
      {"d short of the range", 10, 30, -1, 2, 3, 3},
      {"d beyond the range", -30, -10, -1, 3, 4, 4},
      {"an empty slot is passed over", -10, 10, 2, 3, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t s = 0; s < 5; ++s) p.clubs[s] = s + 1;
    if (c.emptySlot >= 0) p.clubs[c.emptySlot] = 0;
    tvGameData.clubTypes.rows[4].minRange = d + c.lo;
    tvGameData.clubData.rows[4].maxRange = d + c.hi;
    p.currentSlot = 3;
    EXPECT_EQ(PickClubSlotForShot(-1), c.shorter);
    EXPECT_EQ(PickClubSlotForShot(0), c.first);
    EXPECT_EQ(PickClubSlotForShot(1), c.longer);
  }
  // The green and the bunker take the first two enabled types' clubs.
  p.lieSurface = 5.0f;
  EXPECT_EQ(PickClubSlotForShot(1), 0);
  p.lieSurface = 9.0f;
  EXPECT_EQ(PickClubSlotForShot(-1), 1);

  p.lieSurface = 1.0f;
  tvGameData.clubTypes.rows[4].minRange = d - 10.0f;
  tvGameData.clubData.rows[4].maxRange = d + 10.0f;
  p.currentSlot = 3;
  SwitchClubForDistance(1);
  EXPECT_EQ(p.currentSlot, 4);
}

std::string Hex(float f) {
  char s[16];
  std::snprintf(s, sizeof s, "%08x", std::bit_cast<uint32_t>(f));
  return s;
}

TEST_F(ShotResult, ReplayReadsTheStoredRecord) {
  testkit::SandboxFolders folders;
  SavedShot s;
  testkit::LogCapture log;
  EXPECT_FALSE(tvShotReplay_Read(&s));
  EXPECT_TRUE(log.Lines().empty()) << "no stored shot: the test stops quietly";

  // The record as the simulation writes it, then the debug lines that are not JSON.
  std::string record = "{\r\n \"VALIDATA\":{\r\n  \"holeID\":\"1\",\r\n";
  const char* const floats[] = {"targetPosX", "targetPosY", "targetPosZ", "playerPosX", "playerPosY", "playerPosZ"};
  for (int i = 0; i < 6; ++i)
    record += std::string("  \"") + floats[i] + "\":\"" + Hex(static_cast<float>(i) + 0.5f) + "\",\r\n";
  record += "  \"surface\":\"3\",\r\n  \"spinAngle\":\"" + Hex(-2.25f) + "\",\r\n  \"userSpin\":\"" + Hex(0.1f) +
            "\",\r\n  \"ballID\":\"4\",\r\n  \"clubDataID\":\"12\",\r\n";
  const char* const wind[] = {"windDirX", "windDirY", "windDirZ"};
  for (int i = 0; i < 3; ++i) record += std::string("  \"") + wind[i] + "\":\"" + Hex(-1.0f - static_cast<float>(i)) + "\",\r\n";
  record += "  \"numFrames\":\"321\",\r\n";
  const char* const final[] = {"finalPosX", "finalPosY", "finalPosZ"};
  for (int i = 0; i < 3; ++i) record += std::string("  \"") + final[i] + "\":\"" + Hex(100.125f + static_cast<float>(i)) + "\",\r\n";
  record += "  \"finalState\":\"6\"\r\n }\r\n}\r\n\r\n\r\n\r\ntarget 1 2 3\r\nres {1} }\r\n";
  std::ofstream(folders.documents / "shotsaved.txt", std::ios::binary) << record;

  ASSERT_TRUE(tvShotReplay_Read(&s));
  EXPECT_EQ(s.holeId, 1);
  EXPECT_EQ(s.surface, 3);
  EXPECT_EQ(s.ballId, 4);
  EXPECT_EQ(s.clubDataRow, 12);
  EXPECT_EQ(s.frameCount, 321);
  EXPECT_EQ(s.finalState, 6);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.target[i], static_cast<float>(i) + 0.5f);
    EXPECT_EQ(s.player[i], static_cast<float>(i) + 3.5f);
    EXPECT_EQ(s.wind[i], -1.0f - static_cast<float>(i));
    EXPECT_EQ(s.finalPosition[i], 100.125f + static_cast<float>(i));
  }
  EXPECT_EQ(s.spinAngle, -2.25f);
  EXPECT_EQ(s.userSpin, 0.1f);

  std::ofstream(folders.documents / "shotsaved.txt", std::ios::binary) << "{\"other\":{}}";
  EXPECT_FALSE(tvShotReplay_Read(&s));
  EXPECT_TRUE(log.Contains("no validata record"));
}

// The replay's verdict: the shot simulated again must end in the recorded state at the
// recorded position, to the bit.
TEST_F(ShotResult, ReplayMatchesOnlyTheExactEnd) {
  testkit::SandboxFolders folders;
  SavedShot shot{};
  shot.holeId = 1, shot.ballId = 1, shot.clubDataRow = 1, shot.surface = 3;
  shot.player[1] = -5.0f;
  shot.target[1] = 60.0f;
  tvShotReplay_Simulate(shot);
  const ShotPhysics& f = tvShotPhysics;
  ASSERT_GE(f.frameCount, 1);
  const FlightFrame last = f.frames[f.frameCount - 1];

  auto write = [&](float x, int32_t state) {
    std::string r = "{\r\n \"VALIDATA\":{\r\n  \"holeID\":\"1\",\r\n  \"targetPosY\":\"" + Hex(60.0f) +
                    "\",\r\n  \"playerPosY\":\"" + Hex(-5.0f) +
                    "\",\r\n  \"surface\":\"3\",\r\n  \"ballID\":\"1\",\r\n  \"clubDataID\":\"1\",\r\n"
                    "  \"numFrames\":\"" + std::to_string(f.frameCount) + "\",\r\n  \"finalPosX\":\"" + Hex(x) +
                    "\",\r\n  \"finalPosY\":\"" + Hex(last.start[1]) + "\",\r\n  \"finalPosZ\":\"" +
                    Hex(last.start[2]) + "\",\r\n  \"finalState\":\"" + std::to_string(state) + "\"\r\n }\r\n}\r\n";
    std::ofstream(folders.documents / "shotsaved.txt", std::ios::binary | std::ios::trunc) << r;
  };
  struct Case {
    const char* what;
    float x;
    int32_t state;
    int32_t matched;
  } cases[] = {
      {"the same end", last.start[0], last.state, 1},
      {"one bit off", std::bit_cast<float>(std::bit_cast<uint32_t>(last.start[0]) ^ 1u), last.state, 0},
      {"another state", last.start[0], last.state + 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.x, c.state);
    ShotReplayResult r;
    testkit::LogCapture log;
    ASSERT_TRUE(tvShotReplay_Run(&r));
    EXPECT_EQ(r.frameCount, f.frameCount);
    EXPECT_EQ(r.matched, c.matched);
    EXPECT_TRUE(log.Contains(c.matched ? "- matched" : "DID NOT MATCH"));
  }
}

}  // namespace

namespace {

// A new ball with physics already loaded picks the club of the aim's distance band (a gap
// or the open band takes the nearer club band) and moves the aim to its full-power point.
TEST_F(ShotResult, EquippingABallPicksTheClubForTheAimDistance) {
  GameDataTables& g = tvGameData;
  SurfaceClubSetRow& set = Put(g.surfaceClubSets, 4);
  for (int32_t& t : set.clubTypes) t = 1;
  Put(g.balls, 1);
  for (int32_t c = 1; c <= 5; ++c) g.clubData.rows[static_cast<size_t>(c)].upgradeLevel = 1;
  // Bands with range factor 1: gap 0-10, slot 0 10-50, 1 20-100, 2 30-150, 3 40-200,
  // 4 50-250, open 250-300.
  struct Case {
    float distance;
    int32_t slot;
  } cases[] = {{120, 2}, {60, 1}, {3, 0}, {7, 0}, {280, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    MatchPlayerRecord& p = tvMatchPlayers[0];
    p.currentSlot = 0;
    tvAim_FillGeometry(&tvAimTarget.geometry, 0.0f, c.distance, 0.0f);
    tvSurfacePhysicsCache = {3, 1, 1, 1};
    tvShotPhysics.frameCount = 0;
    EquipBallForPlayer(0, 1);
    EXPECT_EQ(p.currentSlot, c.slot);
    float point[3];
    ComputeShotTargetPoint(point, 0.0f, c.distance, 0.0f, p.clubs[c.slot], p.clubData[c.slot], 0);
    EXPECT_EQ(tvAimTarget.geometry.point[1], point[1]);
    EXPECT_GE(tvShotPhysics.frameCount, 1) << "the aim's path preview flew";
  }
  // Without loaded physics the club stays.
  tvMatchPlayers[0].currentSlot = 3;
  ResetSurfacePhysicsCache();
  EquipBallForPlayer(0, 1);
  EXPECT_EQ(tvMatchPlayers[0].currentSlot, 3);
}

}  // namespace
