// The match set-up, the intro banners and the golden-shot rings.
#include "game/match/matchstates.h"

#include "HOST/settings.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/intro.h"
#include "game/match/rings.h"
#include "game/sim/cameras.h"
#include "game/sim/ground.h"
#include "game/sim/shotphysics.h"
#include "game/match/netphase.h"
#include "gui/appear.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"
#include "render/pic.h"
#include "render/profilepic.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Balls 1-3; ring prizes 11-13 at positions 0-2 of the ring table (radii 0.2, 2.5, 6).
constexpr const char* kTables = R"({
  "ClubType":[{"id":1,"BagSlot":0,"Enabled":1}],
  "Club":[{"id":1,"ClubType":1,"Default":1}],
  "Ball":[{"id":1,"BallPackQuantity":5},{"id":2,"BallPackQuantity":12},{"id":3,"BallPackQuantity":4}],
  "GoldenShot":[{"id":11,"GoldenShotID":1,"RingOrder":0,"BoxType":1,"RingRadius":0.2},
                {"id":12,"GoldenShotID":1,"RingOrder":1,"BoxType":2,"RingRadius":2.5},
                {"id":13,"GoldenShotID":1,"RingOrder":2,"BoxType":3,"RingRadius":6.0}]})";
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kCup = 0.18f;

class MatchIntro : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
    MatchStates_Decls(decls_);
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
  }
  static void TearDownTestSuite() { tvHandler_RemoveTables(); }
  void SetUp() override {
    tvGameData_Reset();
    tvGlobalValue_Set(41, 2.0f);
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    LoadHoleTable();
    tvDoc_Close(0);
    tvMatchPlayers_Reset();
    tvMatchPlayers[0].playerCount = 2;
    tvPinTarget = {};
    tvPinTarget.cupRadius = kCup;
    for (const HandlerDecl& d : decls_)
      if (int32_t* w = tvHandler_StateAtLeast(d.id, d.stateBytes / 4)) {
        std::fill(w, w + d.stateBytes / 4, 0);
        if (d.defaults) d.defaults(w);
      }
  }
  void TearDown() override {
    Plat_SetStoredString("boughtball", nullptr);
    Plat_SetStoredString("selectedBall", nullptr);
    tvUser.ownedBalls = nullptr;
    tvUser.ownedBallCount = 0;
    tvSound_SetPlayObserver(nullptr);
    tvMatchPlayers_Reset();
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvStr_ResetHeap();
  }
  static int32_t* Rings() { return tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords); }
  static float RingRadius(int32_t ring) { return std::bit_cast<float>(Rings()[ringword::kRadius + ring]); }
  static std::vector<int32_t> Order() {
    const int32_t* w = Rings();
    return std::vector<int32_t>(w + ringword::kOrder, w + ringword::kOrder + w[ringword::kShown]);
  }
  static void SetRings(std::vector<int32_t> rows) {
    tvMatch.ringCount = static_cast<int32_t>(rows.size());
    for (size_t i = 0; i < rows.size() && i < 10; ++i) tvMatch.ringPrizeRows[i] = rows[i];
  }
  static inline std::vector<HandlerDecl> decls_;
};

// Each player's set-up ball: a ball of the table is equipped, -1 and ids outside the
// table leave the player without a ball in play.
TEST_F(MatchIntro, SetUpBalls) {
  struct Case {
    int32_t entryBall;
    int32_t selected, inPlay;
    bool logged;
  } cases[] = {{3, 3, 0, false}, {-1, 0, -1, false}, {99, 0, -1, true}, {0, 0, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entryBall);
    tvMatchPlayers_Reset();
    tvMatchPlayers[0].playerCount = 2;
    tvMatchSetup.players[0].ballId = c.entryBall;
    tvMatchSetup.players[1].ballId = c.entryBall;
    testkit::LogCapture log;
    SetUpMatchPlayers();
    for (const MatchPlayerRecord& p : {tvMatchPlayers[0], tvMatchPlayers[1]}) {
      EXPECT_EQ(p.selectedBall, c.selected);
      EXPECT_EQ(p.ballInPlay, c.inPlay);
    }
    EXPECT_EQ(log.Contains("is not in the Ball table"), c.logged);
    EXPECT_EQ(tvMatchNetValues.localStatus, 52.0f);
  }
}

TEST_F(MatchIntro, SetUpRecordsAndDisabling) {
  std::snprintf(tvMatchSetup.profiles[0].name, 128, "Ada");
  std::memset(tvMatchSetup.profiles[1].name, 'z', sizeof tvMatchSetup.profiles[1].name);  // no NUL
  tvMatchSetup.starter = 7;  // not a player: the first starts
  tvMatchSetup.players[0] = {0.0f, 2, 0, {1.0f, kNaN, 3.0f}, 1};
  tvMatchSetup.players[1] = {0.0f, 4, 1, {4.0f, 5.0f, 6.0f}, 1};
  SetUpMatchPlayers();
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[0].name), "Ada");
  EXPECT_EQ(std::string(tvStr_Text(&tvMatchPlayers[1].name)), std::string(128, 'z'));
  EXPECT_EQ(tvMatch.currentPlayer, 0);
  EXPECT_EQ(tvMatch.turnPlayer, 0);
  EXPECT_EQ(tvMatchPlayers[0].holeStrokes, 2);
  EXPECT_EQ(tvMatchPlayers[1].holeStrokes, 4);
  EXPECT_EQ(tvMatchPlayers[0].holed, 0);
  EXPECT_EQ(tvMatchPlayers[1].holed, 1);
  EXPECT_EQ(tvMatchPlayers[0].position[1], 0.0f) << "a value that is not finite reads 0";

  // Word 0 of its block switches the set-up off.
  tvMatchSetup.starter = 1;
  tvMatchNetValues.localStatus = 3.0f;
  tvHandler_StateAtLeast(matchid::kSetUpMatchPlayers, 1)[matchword::kSetUpDisabled] = 1;
  SetUpMatchPlayers();
  EXPECT_EQ(tvMatch.currentPlayer, 0);
  EXPECT_EQ(tvMatchNetValues.localStatus, 3.0f);
}

// A bought ball merges the owned balls into the local inventory: the same ball takes the
// owned quantity, others the free entries, and nothing goes past the 150th entry.
TEST_F(MatchIntro, BoughtBallMergesOwnedBalls) {
  std::vector<OwnedBallList> owned = {{7, 2}, {7, 9}};
  for (int32_t i = 0; i < 159; ++i) owned.push_back({1000 + i, 1});
  tvUser.ownedBalls = owned.data();
  tvUser.ownedBallCount = static_cast<int32_t>(owned.size());
  Plat_SetStoredString("boughtball", "yes");
  Plat_SetStoredString("selectedBall", "2");
  tvMatch.bagSource = 2;  // the inventory starts empty
  SetUpMatchPlayers();
  const MatchPlayerRecord& p = tvMatchPlayers[0];
  EXPECT_EQ(tvMatch.boughtBall, 1);
  EXPECT_EQ(p.inventory[0].ballId, 7);
  EXPECT_EQ(p.inventory[0].quantity, 9);
  EXPECT_EQ(p.inventory[149].ballId, 1000 + 148);
  for (const BallInventoryEntry& e : p.inventory) EXPECT_NE(e.ballId, 1000 + 149);
  EXPECT_EQ(p.selectedBall, 2);
  EXPECT_EQ(tvReplay.ballId, 2);

  tvMatchPlayers_Reset();
  Plat_SetStoredString("boughtball", "y");  // one character is no purchase
  tvMatch.bagSource = 2;
  SetUpMatchPlayers();
  EXPECT_EQ(tvMatch.boughtBall, 0);
  EXPECT_EQ(tvMatchPlayers[0].inventory[0].ballId, 0);
}

TEST_F(MatchIntro, ResumedPendingShot) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    int32_t code, flag, phase, pendingSeat, localSeat, distanceMode;
    float shots[2], target[2];
    int32_t pending;
  } cases[] = {
      {"opponent past 203", 106, 1, 210, 1, 0, 0, {0, 0}, {4, 2}, 1},
      {"own pending shot", 106, 1, 210, 0, 0, 0, {0, 0}, {4, 2}, 0},
      {"opponent not yet past 203", 106, 1, 203, 1, 0, 0, {0, 0}, {4, 2}, 0},
      {"no flag, phase 212", 106, 0, 212, 0, 0, 0, {0, 0}, {4, 2}, 1},
      {"no flag, phase 210", 106, 0, 210, 1, 0, 0, {0, 0}, {4, 2}, 0},
      {"target (0, 0)", 106, 0, 204, 1, 0, 0, {0, 0}, {0, 0}, 0},
      {"target (0, not finite)", 106, 0, 205, 1, 0, 0, {0, 0}, {0, kNaN}, 0},
      {"closest to the pin, two shots", 106, 1, 0, 1, 0, 1, {1, 1}, {4, 2}, 1},
      {"closest to the pin, infinite shots", 106, 1, 0, 1, 0, 1, {inf, 1}, {4, 2}, 0},
      {"no resume", 0, 1, 210, 1, 0, 0, {0, 0}, {4, 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvMatchPlayers_Reset();
    tvMatch.localSeat = c.localSeat;
    tvMatch.distanceMode = c.distanceMode;
    // The phase is the room server's.
    tvRoomResume = {c.code, c.flag, 0, 0.0f, {c.shots[0], c.shots[1]}};
    tvMatchNetValues.serverPhase = static_cast<float>(c.phase);
    tvMatchSetup.pendingSeat = c.pendingSeat;
    tvMatchSetup.pendingTarget[0] = c.target[0], tvMatchSetup.pendingTarget[1] = c.target[1];
    SetUpMatchPlayers();
    EXPECT_EQ(tvMatchSetup.resumeShotPending, c.pending);
  }
}

// The user's clan look takes the local player's clan only while it has no name of its own.
TEST_F(MatchIntro, SetUpAdoptsTheLocalClanLook) {
  tvStr_Assign(&tvUserClan.name, "Short");
  tvMatch.bagSource = -1;
  tvMatch.realtimeMatch = 1;
  tvRoomPlayers[0].look = R"({"cn":"Eagles","cId":"c1","bg":4})";
  SetUpMatchPlayers();
  EXPECT_STREQ(tvStr_Text(&tvUserClan.name), "Eagles");
  EXPECT_STREQ(tvStr_Text(&tvUserClan.clanId), "c1");
  EXPECT_EQ(tvUserClan.bg, 4);
  tvStr_Assign(&tvUserClan.name, "Longer name");
  SetUpMatchPlayers();
  EXPECT_STREQ(tvStr_Text(&tvUserClan.name), "Longer name");
  tvStr_Free(&tvUserClan.name);
  tvStr_Free(&tvUserClan.clanId);
}

TEST_F(MatchIntro, SituationBanner) {
  struct Case {
    const char* name;
    int32_t otherHoled, strokes, otherStrokes;
    float lie, distance;
    int32_t banner;
  } cases[] = {
      {"other holed, on the green", 1, 3, 1, 5, 200, hud::kOpponentHoledGreen},
      {"other holed", 1, 3, 1, 1, 200, hud::kOpponentHoled},
      {"behind, on the green", 0, 1, 2, 5, 200, hud::kSituationGreen},
      {"behind, near the pin", 0, 1, 2, 1, 89, hud::kSituationNearPin},
      {"behind, at 90", 0, 1, 2, 1, 90, 0},
      {"behind before the first stroke", 0, 0, 2, 1, 10, 0},
      {"level", 0, 2, 2, 5, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvMatchPlayers[1].holed = c.otherHoled;
    tvMatchPlayers[0].holeStrokes = c.strokes;
    tvMatchPlayers[1].holeStrokes = c.otherStrokes;
    tvMatchPlayers[0].lieSurface = c.lie;
    tvPinTarget.geometry.distance = c.distance;
    EXPECT_EQ(SituationBannerFor(0), c.banner);
  }
}

// Difficulty 2 leaves prize 12 out: ring 1 keeps its radius, and the band of ring 2 starts
// at the radius of ring 0, the shown ring before it.
TEST_F(MatchIntro, ExcludedRingKeepsItsRadius) {
  SetRings({0, 1, 2});
  tvMatch.difficulty = 2;
  tvGoldenExcluded.lists[1] = {1, {12}};
  SetUpGoldenShotRings();
  EXPECT_EQ(Order(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Rings()[ringword::kExcludedCount], 1);
  EXPECT_EQ(Rings()[ringword::kExcludedFlag + 1], 1);
  EXPECT_EQ(RingRadius(0), kCup);
  EXPECT_EQ(RingRadius(1), 2.5f);
  EXPECT_EQ(RingBandInner(Rings(), 0), 0.0f);
  EXPECT_EQ(RingBandInner(Rings(), 1), kCup);

  // The same set for difficulty 1 shows every ring.
  tvMatch.difficulty = 1;
  SetUpGoldenShotRings();
  EXPECT_EQ(Order(), (std::vector<int32_t>{0, 1, 2}));
}

// Rings from outside: more than ten rings or excluded ids, rows outside the table, values
// that are not finite.
TEST_F(MatchIntro, RingInputsAreBounded) {
  testkit::LogCapture log;
  SetRings({0, 1, 2, 0, 1, 2, 0, 1, 2, 0});
  tvMatch.ringCount = 11;
  tvMatch.difficulty = 1;
  tvGoldenExcluded.lists[0] = {12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  tvGoldenExcluded.lists[0].count = 12;  // the ids past the tenth are not read
  SetUpGoldenShotRings();
  EXPECT_EQ(Rings()[ringword::kCount], 10);
  EXPECT_EQ(Rings()[ringword::kShown], 10);
  EXPECT_TRUE(log.Contains("golden-shot rings: 11 rings"));

  log.Clear();
  SetRings({0, 7, -1, 2});
  tvPinTarget.cupRadius = kNaN;
  SetUpGoldenShotRings();
  EXPECT_EQ(Order(), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(log.Count("outside the table, ring dropped"), 2);
  EXPECT_EQ(RingRadius(0), 0.0f);
  EXPECT_EQ(RingRadius(3), 6.0f);
}

TEST_F(MatchIntro, RingWidthFactor) {
  struct Case {
    int32_t ring, count;
    float factor;
  } cases[] = {{0, 1, 1.0f}, {0, 3, 1.0f}, {1, 3, 0.5f}, {2, 3, 0.0f}, {0, 0, 1.0f}};
  for (const Case& c : cases) EXPECT_EQ(RingBobFactor(c.ring, c.count), c.factor) << c.ring << " of " << c.count;
}

// The prize of a landing: the cup when holed, else the first shown ring whose radius holds
// the flat distance; a landing in an excluded ring's band wins the next shown ring.
TEST_F(MatchIntro, PrizeForLanding) {
  SetRings({0, 1, 2});
  tvMatch.difficulty = 2;
  tvGoldenExcluded.lists[1] = {1, {12}};
  tvPinTarget.geometry.point[0] = 10.0f;
  SetUpGoldenShotRings();
  struct Case {
    float x, y;
    int32_t holed, prize;
  } cases[] = {{10, 0, 1, 11}, {10.1f, 0, 0, 13}, {12, 0, 0, 13}, {10, 6, 0, 13}, {17, 0, 0, -1}, {kNaN, 0, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(GoldenShotPrizeForLanding(c.x, c.y, c.holed), c.prize) << c.x << ", " << c.y;
}

std::vector<float> g_pitches;

// A ring reached twice in a row plays its note once; reaching it again later plays again.
TEST_F(MatchIntro, OneNotePerRingReached) {
  SetRings({0, 1, 2});
  SetUpGoldenShotRings();
  g_pitches.clear();
  tvSound_SetPlayObserver([](int32_t, int32_t, float, float volume, float pitch) {
    EXPECT_EQ(volume, 0.5f);
    g_pitches.push_back(pitch);
  });
  for (int32_t reached : {1, 1, -1, 1, 2, 2}) {
    Rings()[ringword::kReached] = reached;
    UpdateGoldenShotRings();
  }
  ASSERT_EQ(g_pitches.size(), 3u);
  EXPECT_NEAR(g_pitches[0], std::pow(2.0f, 10.0f / 12.0f), 1e-4);
  EXPECT_NEAR(g_pitches[2], std::pow(2.0f, 5.0f / 12.0f), 1e-4);
  EXPECT_EQ(std::bit_cast<float>(Rings()[ringword::kPulse + 2]), 1.0f);
  EXPECT_EQ(std::bit_cast<float>(Rings()[ringword::kPulse + 0]), 0.0f);
}

// ---- On the match rig ----

class MatchIntroRig : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig_.Start()); }
  void TearDown() override {
    host::Settings_Set("social.picture_hosts", "");
    std::memset(&tvPic.requests[1], 0, sizeof tvPic.requests[1]);
  }
  matchrig::Rig rig_;
};

// An amount's icon whose object has no picture adds nothing, not markup shown as text.
TEST_F(MatchIntroRig, AnIconWithoutItsPictureAddsNothing) {
  constexpr int32_t kCoinIconObject = 80, kGemIconObject = 79;
  const int32_t coin = tvObj_GetImage(kCoinIconObject), gem = tvObj_GetImage(kGemIconObject);
  tvObj_SetImage(kCoinIconObject, 0);
  tvObj_SetImage(kGemIconObject, -1);
  BuildInlineIconTexts();
  EXPECT_STREQ(GemIconMarkup(), "");
  EXPECT_NE(std::strstr(CoinIconMarkup(), "[!texcode0,"), nullptr) << CoinIconMarkup();
  tvObj_SetImage(kCoinIconObject, coin);
  tvObj_SetImage(kGemIconObject, gem);
  BuildInlineIconTexts();
}

// The set-up on the sample hole: positions dropped to the course with the ball's height,
// the stake text by match type, the opponent's panel and picture.
TEST_F(MatchIntroRig, SetUpOnTheHole) {
  for (const std::string& line : rig_.Log()) EXPECT_EQ(line.find("declared twice"), std::string::npos) << line;
  if (tvTours.tours.rows.size() < 2) tvTours.tours.rows.resize(2);
  tvTours.tours.count = std::max(tvTours.tours.count, 2);
  tvTours.tours.rows[1].prize = 2500;
  tvTours.tours.rows[1].teeLevel = 3;
  tvMatch.tour = 1;
  host::Settings_Set("social.picture_hosts", "pics.example.com");
  // The stake ends with the coin icon, as every amount of coins does (the sample's icon
  // objects have no picture: the coin takes one).
  tvObj_SetImage(80, 0);
  BuildInlineIconTexts();
  const std::string coin = CoinIconMarkup();
  ASSERT_FALSE(coin.empty());
  const std::string stake = FormatAbbreviatedNumber(2500, 2) + coin;
  struct Case {
    int32_t matchType;
    const char* url;
    std::string stake;
    bool requested;
  } cases[] = {{2, "https://pics.example.com/ben.png", stake, true},
               {3, "http://pics.example.com/ben.png", stake, false},
               {1, "https://other.example.com/ben.png", "0" + coin, false},
               {4, "ab", "0" + coin, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matchType);
    std::memset(&tvPic.requests[1], 0, sizeof tvPic.requests[1]);
    tvObj_SetImage(19088, 0);
    tvMatchSetup = matchrig::SetupFixture();
    tvMatchSetup.players[1].start[2] += 40.0f;
    tvMatchSetup.profiles[1].level = 12;
    std::snprintf(tvMatchSetup.profiles[1].pictureUrl, sizeof tvMatchSetup.profiles[1].pictureUrl, "%s", c.url);
    tvMatch.matchType = c.matchType;
    tvMatch.localSeat = 0;
    SetUpMatchPlayers();
    EXPECT_EQ(matchrig::Rig::Text(3558), c.stake);
    EXPECT_EQ(matchrig::Rig::Text(19090), "Ben");
    EXPECT_EQ(matchrig::Rig::Text(19099), "12");
    EXPECT_EQ(tvMatch.teeSet, 3);
    EXPECT_EQ(std::string(tvPic.requests[1].requested) == c.url, c.requested);
    EXPECT_EQ(tvPic.requests[1].requested[0] != 0, c.requested) << "nothing else is fetched";
    const MatchSetupEntry& e = tvMatchSetup.players[1];
    float ground[3];
    DropPointToGround(ground, e.start[0], e.start[1], e.start[2], 0.0f);
    EXPECT_LT(ground[2], e.start[2] - 1.0f) << "the course lies below the start";
    EXPECT_NEAR(tvMatchPlayers[1].position[2], ground[2] + tvShotPhysics.ballRadius, 1e-4f);
  }
}

// The banners: 2 s each, 2150 then 2152 (here the other player has holed) then the camera;
// a replay shows none and goes to the camera state at once (behind the ball on the green).
TEST_F(MatchIntroRig, BannersAndReplays) {
  struct Case {
    const char* name;
    int32_t state;
    int32_t replayActive;
    float playMode, lie;
    int32_t banner, next, nextBanner;
  } cases[] = {
      {"turn banner", 2150, 0, 50, 1, hud::kTurnBanner, 2152, hud::kOpponentHoled},
      {"golden banner", 2151, 0, 50, 1, hud::kGoldenShotBanner, 2160, 0},
      {"turn banner, replay", 2150, 1, 50, 1, 0, 2160, 0},
      {"turn banner, replay, green", 2150, 0, 106, 5, 0, 2157, 0},
      {"golden banner, replay", 2151, 0, 106, 1, 0, 2160, 0},
      {"situation, replay", 2152, 1, 50, 5, 0, 2157, 0},
      {"situation, nothing to say", 2152, 0, 50, 1, 0, 2160, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(rig_.Start());
    tvMatch.replayActive = c.replayActive;
    tvMatchNetValues.localStatus = c.playMode;
    tvMatchPlayers[1].holed = c.nextBanner ? 1 : 0;
    // The turn set up (its camera on the aiming view), then the camera away from the aiming
    // view, so that the return flight has a way to go.
    rig_.Enter(matchid::kTurnSetUp);
    tvMatchPlayers[0].lieSurface = tvMatchPlayers[1].lieSurface = c.lie;
    tvObj_SetPosition(kShotCameraNode, 0.0f, 0.0f, 50.0f);
    rig_.Enter(c.state);
    rig_.Frame();
    EXPECT_EQ(matchrig::Rig::Current(hud::kBannerGroup), c.banner);
    if (c.banner) {
      rig_.Frames(116);
      EXPECT_TRUE(matchrig::Rig::Active(c.state)) << "a banner stays 2 s";
      rig_.Frames(6);
    }
    EXPECT_TRUE(matchrig::Rig::Active(c.next));
    EXPECT_FALSE(matchrig::Rig::Active(c.state));
    if (c.nextBanner) {
      EXPECT_EQ(matchrig::Rig::Current(hud::kBannerGroup), c.nextBanner);
    }
  }
}

// The golden-shot title: with setting 74 at 0 the panel stays hidden and the difficulty is
// not read; otherwise the tally shows. The event screen's choice waits for the panels.
TEST_F(MatchIntroRig, GoldenShotTitle) {
  if (tvGameData.settings.rows.size() < 75) tvGameData.settings.rows.resize(75);
  tvGameData.settings.count = std::max(tvGameData.settings.count, 75);
  tvMatch.difficulty = 1;
  tvMatch.goldenTally[1] = 9;
  struct Case {
    float setting;
    bool shown;
    float bodyY;
    std::string tally;
  } cases[] = {{0.0f, false, -580.0f, "x"}, {1.0f, false, -500.0f, "9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    tvGameData.settings.rows[74] = {74, c.setting};
    tvObj_SetTextC(30715, "x");
    rig_.Enter(2149);
    EXPECT_EQ(matchrig::Rig::Shown(30711), c.shown) << "the sample has no portrait";
    float x = 0, y = 0;
    matchrig::Rig::Position(30720, &x, &y);
    EXPECT_EQ(y, c.bodyY);
    EXPECT_EQ(matchrig::Rig::Text(30715), c.tally);
    EXPECT_EQ(matchrig::Rig::Word(kPopupContainerStateId, kPendRequested), 1876);
  }
  tvMatchHud.panelHold = 1;
  matchrig::Rig::SetWord(2149, matchword::kGoldenTitleNext, 2151);
  rig_.Frames(3);
  EXPECT_TRUE(matchrig::Rig::Active(2149));
  tvMatchHud.panelHold = 0;
  rig_.Frames(2);
  EXPECT_TRUE(matchrig::Rig::Active(2151));
}

// The fly-in reaches the aiming view in 3 s and hands over to the title.
TEST_F(MatchIntroRig, GoldenShotFlyIn) {
  // The event's turn set up: it frames the aiming view and leaves the camera where it is.
  tvMatch.matchType = 6;
  rig_.Enter(matchid::kTurnSetUp);
  const ObjectTransform aim = tvShotCamera.aimPose;
  tvObj_SetPosition(2833, aim.position[0] + 30.0f, aim.position[1] - 20.0f, aim.position[2] + 25.0f);
  rig_.Enter(2148);
  rig_.Frames(90);
  EXPECT_TRUE(matchrig::Rig::Active(2148));
  rig_.Frames(95);
  EXPECT_TRUE(matchrig::Rig::Active(2149));
  float x = 0, y = 0, z = 0;
  matchrig::Rig::Position(2833, &x, &y, &z);
  EXPECT_NEAR(x, aim.position[0], 1e-3f);
  EXPECT_NEAR(y, aim.position[1], 1e-3f);
  EXPECT_NEAR(z, aim.position[2], 1e-3f);
  tvMatch.matchType = 0;
}

// On the hole: the reached ring's outline shows while its pulse runs, and its icon board
// stands at its icon holder.
TEST_F(MatchIntroRig, RingPulseShowsTheReachedRing) {
  tvMatch.ringCount = 3;
  for (int32_t i = 0; i < 3; ++i) tvMatch.ringPrizeRows[i] = i;
  if (tvGameData.goldenShotRings.rows.size() < 3) tvGameData.goldenShotRings.rows.resize(3);
  tvGameData.goldenShotRings.count = std::max(tvGameData.goldenShotRings.count, 3);
  for (int32_t i = 0; i < 3; ++i) tvGameData.goldenShotRings.rows[i] = {11 + i, 1, i, 1, 2.0f + 3.0f * i};
  SetUpGoldenShotRings();
  const int32_t outlines[3] = {2705, 2706, 2707};
  for (int32_t id : outlines) EXPECT_FALSE(matchrig::Rig::Shown(id));
  int32_t* w = tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w[ringword::kShown], 3);
  w[ringword::kReached] = 1;
  UpdateGoldenShotRings();
  EXPECT_FALSE(matchrig::Rig::Shown(outlines[0]));
  EXPECT_TRUE(matchrig::Rig::Shown(outlines[1]));
  Vec3 holder{};
  tvObj_GetWorldPos(&holder, tvObj_GetFirstChild(2729) + 2);
  float x = 0, y = 0;
  matchrig::Rig::Position(2760 + 1 + 4, &x, &y);
  EXPECT_NEAR(x, holder.x, 1e-3f);
  EXPECT_NEAR(y, holder.y, 1e-3f);
  w[ringword::kReached] = -1;
  for (int32_t frame = 0; frame < 61; ++frame) UpdateGoldenShotRings();
  EXPECT_FALSE(matchrig::Rig::Shown(outlines[1])) << "the pulse has run out after a second";
}

}  // namespace
