// A stored shot played again, the game started cold against the local backend peer and the
// local CDN: the stored shots come from the peer, the shot's file from the CDN as
// prefix/bucket/Id.json, in both packings. The match flow plays the recorded shot on the
// scene hole as its shooter played it (the recorded shooter, wind, club and ball, from where
// the stream starts 50 units before the shot) and leaves for the screen it started from.
#include "coldstart/coldstart.h"

#include "coursewriter/coursewriter.h"

#include "HOST/settings.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/wind.h"
#include "game/match/leave.h"
#include "game/match/matchstates.h"
#include "game/match/replay.h"
#include "game/match/netphase.h"
#include "game/sim/flight.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "replaywriter/replaywriter.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using replaywriter::FloatBits;
using replaywriter::Packing;

constexpr int32_t kContainer = 2132, kHome = 1118;
constexpr int32_t kHole = 2, kTier = 1, kDriverClub = 2, kBall = 1, kTeeSurface = 2;
constexpr const char* kBucket = "replays";
constexpr int kBudgetMs = 90'000;
// The recorded stream: aiming from Sequence 10, the shot at 80, its flight to 140. The
// start moves to 30, 50 units before the shot.
constexpr int32_t kFirstAim = 10, kShotAt = 80, kStreamEnd = 140, kShiftedStart = kShotAt - 50;
constexpr float kWindX = 0.5f, kWindY = 1.0f;

struct Launch {
  int32_t kind = 0, player = -1;
  ShotInput input{};
};
std::vector<Launch> g_launches;
// The real launches (not the aim's previews).
void OnLaunch(int32_t kind, const ShotInput& shot, float, float, float) {
  if (tvShot_IsReal(kind)) g_launches.push_back({kind, tvMatch.currentPlayer, shot});
}

int32_t DriverDataRow() {
  for (int32_t i = 1; i < tvGameData.clubData.count; ++i)
    if (tvGameData.clubData.rows[static_cast<size_t>(i)].club == kDriverClub) return i;
  return -1;
}

void AddAttributes(const int32_t (&refs)[3], std::vector<replaywriter::Attribute>* out) {
  for (int32_t id : refs) {
    const SecondaryAttributeRow* a = id > 0 && id < tvGameData.secondaryAttributes.count ? tvGameData.secondaryAttributes.Get(id) : nullptr;
    if (a) out->push_back({id, a->textId, a->descriptionTextId, a->attributeEffect, a->surfaceType, a->attributeRating, tvStr_Text(&a->icon)});
  }
}

// The shot words of the recorded drive from the scene hole's tee, half way to its driver
// target.
ShotInput RecordedInput() {
  namespace scene = coursewriter::scene;
  ShotInput s{};
  s.target[0] = scene::kDriverX, s.target[1] = scene::kDriverY * 0.5f;
  s.ball[0] = scene::kTeeX, s.ball[1] = scene::kTeeY, s.ball[2] = scene::kTeeZ;
  s.lieSurface = kTeeSurface;
  s.clubId = kDriverClub;
  s.ballId = kBall;
  s.swing = 0.6f;
  s.bagNumber = 2;
  return s;
}

// The stored shot as the rival's client recorded it: the user is player 0, the rival (player
// 1) drives on the scene hole with the sample's driver and ball.
replaywriter::ShotDescription RecordedShot(Packing packing, const ShotInput& shot) {
  replaywriter::ShotDescription d;
  d.id = packing == Packing::Zlib ? "e2e-Zlib_1" : "e2e-Lzma_1";
  d.gameId = "e2e-game";
  d.tier = kTier;
  d.hole = kHole;
  d.shotTaker = 1;
  d.gameMode = 1;
  d.packing = packing;
  d.players[0] = {Startup_UserId(), "Me", "", "", "", "", 7, 2, 1, 0};
  d.players[1] = {"us-east-1:rival", "Rival", "", "", "", "", 9, 1, 1, 0};
  const ClubDataRow& c = tvGameData.clubData.rows[static_cast<size_t>(DriverDataRow())];
  d.clubData = {{"Club", c.club},
                {"ClubUpgradeLevel", c.upgradeLevel},
                {"Accuracy", c.accuracy},
                {"LoftAngle", c.loftAngle},
                {"ClubPower", c.clubPower},
                {"OverPowerMeters", c.overPowerMeters},
                {"DefaultArcAngle", c.defaultArcAngle},
                {"OverpowerArcAngle", c.overpowerArcAngle},
                {"OverpowerPinSpeed", c.overpowerPinSpeed},
                {"MaxSpin", c.maxSpin},
                {"MinSpin", c.minSpin},
                {"NeedleSpeedMod", c.needleSpeedMod},
                {"pathBounceLength", c.pathBounceLength},
                {"SecondaryAttribute1", c.secondaryAttributes[0]},
                {"SecondaryAttribute2", c.secondaryAttributes[1]},
                {"SecondaryAttribute3", c.secondaryAttributes[2]},
                {"Curve", c.curve}};
  AddAttributes(c.secondaryAttributes, &d.clubAttributes);
  d.ballSet = kBall;
  AddAttributes(tvGameData.balls.Get(kBall)->secondaryAttributes, &d.ballAttributes);
  for (int32_t s = kFirstAim; s < kShotAt; ++s)
    d.items.push_back({s,
                       {{1, 105},
                        {49, 4},
                        {35, kWindX},
                        {36, kWindY},
                        {40, 0},  // the aim words from here: 46-48 the aim point
                        {46, FloatBits(shot.target[0])},
                        {47, FloatBits(shot.target[1])},
                        {48, FloatBits(shot.target[2])}},
                       false});
  // The shot: key 10 on, the 48 shot words as keys 10-57 (floats by their bits).
  replaywriter::Item item{kShotAt, {{1, 107}}, false};
  int32_t words[48];
  static_assert(sizeof words == sizeof(ShotInput));
  std::memcpy(words, &shot, sizeof words);
  for (int32_t w = 0; w < 48; ++w) item.data.push_back({10 + w, words[w]});
  d.items.push_back(item);
  for (int32_t s = kShotAt + 1; s <= kStreamEnd; ++s) d.items.push_back({s, {{1, 109}}, false});
  return d;
}

class ReplayE2e : public ::testing::TestWithParam<Packing> {
 protected:
  void SetUp() override {
    rig.extraSettings.emplace_back("http.max_timeout_ms", "1500");
    rig.sceneHole = true;
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    // The replay storage is the local CDN (settings the game's start applies again).
    rig.extraSettings.emplace_back("replay.host", rig.cdn.Url("/"));
    rig.extraSettings.emplace_back("replay.bucket", kBucket);
    for (const auto& [key, value] : rig.extraSettings) host::Settings_Set(key, value);
    // Home, once the match network's first look for the relay after the login is over.
    ASSERT_TRUE(rig.RunUntil(
        [&] { return rig.Find("state 1031") >= 0 && rig.StateActive(kHome) && tvMatchNet_Phase() == 0; }, kBudgetMs))
        << EventText();
    rig.ClearEvents();
    g_launches.clear();
    tvLaunchObserver = OnLaunch;
  }
  void TearDown() override {
    tvLaunchObserver = nullptr;
    Plat_SetStoredString("SentShotData", "");
  }
  std::string EventText() const {
    const StateRecord* container = tvState_Record(kContainer);
    std::string out = "match state " + std::to_string(container ? container->current : -1) + "; events: ";
    for (const std::string& e : rig.Events()) out += e + "; ";
    const std::vector<std::string> lines = log.Lines();
    out += "\nlog:\n";
    for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_P(ReplayE2e, TheRecordedShotFliesAndTheFlowLeaves) {
  const ShotInput recorded = RecordedInput();
  const replaywriter::ShotDescription shot = RecordedShot(GetParam(), recorded);
  // The stored shots list from the peer, the file on the CDN.
  rig.peer.SetAnswer("Shot/GetByUser", "{\"Shots\":[" + replaywriter::ShotRowJson(shot) + "]}");
  const std::string file = replaywriter::WriteShotFile(rig.cdnRoot, "", kBucket, shot);
  ASSERT_FALSE(file.empty());
  ShotsState()->callId = SendServiceCall("Shot", "GetByUser", 0, 1);
  ASSERT_TRUE(rig.RunUntil([&] { PollShotsReply(); return tvUser.shotCount == 1; }, kBudgetMs)) << EventText();

  // The stored shots screen's replay button.
  const size_t before = rig.CdnRequests("/" + std::string(kBucket) + "/");
  FetchReplayShotFile(0);
  ASSERT_TRUE(rig.RunUntil([&] { return tvMatch.replayActive != 0; }, kBudgetMs)) << EventText();
  EXPECT_EQ(rig.CdnRequests("/" + std::string(kBucket) + "/" + shot.id + ".json"), before + 1);
  // Loaded as written: the start 50 units before the shot, the shot's ball, the wind and the
  // aim of keys 46-48.
  const ReplayCursor* cursor = tvReplay_Cursor();
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->startSequence, kShiftedStart);
  EXPECT_EQ(cursor->shotDistance, 50);
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(cursor->ballStart[k], recorded.ball[k]) << k;
    EXPECT_EQ(cursor->shotValues[k], recorded.target[k]) << k;
  }
  EXPECT_EQ(tvWind.direction[0], kWindX);
  EXPECT_EQ(tvWind.direction[1], kWindY);

  // The flight: one launch, the rival's, with the recorded words.
  float rest[3] = {};
  bool flying = false;
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        if (rig.StateActive(matchid::kBallInFlight)) {
          flying = true;
          const ShotPhysics& f = tvShotPhysics;
          if (f.frameCount > 0 && f.frameCount <= kFlightMaxFrames)
            for (int32_t k = 0; k < 3; ++k) rest[k] = f.frames[f.frameCount - 1].end[k];
        }
        return flying && !rig.StateActive(matchid::kBallInFlight);
      },
      kBudgetMs))
      << EventText();
  ASSERT_EQ(g_launches.size(), 1u) << EventText();
  const Launch& launch = g_launches[0];
  EXPECT_EQ(launch.player, 1);
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(launch.input.ball[k], recorded.ball[k]) << k;
    EXPECT_EQ(launch.input.target[k], recorded.target[k]) << k;
  }
  EXPECT_EQ(tvWind.direction[0], kWindX);
  EXPECT_EQ(tvWind.direction[1], kWindY);
  // It left the tee, and it lands where the recorded drive with the sample's own driver and
  // ball lands in that wind.
  EXPECT_GT(std::hypot(rest[0] - recorded.ball[0], rest[1] - recorded.ball[1]), 30.0f);
  SimulateBallFlight(recorded.target[0], recorded.target[1], recorded.target[2], recorded.ball[0], recorded.ball[1],
                     recorded.ball[2], kTeeSurface, 0.0f, 0.0f, kBall, DriverDataRow(), launch.kind, kWindX, kWindY, 0.0f,
                     0.0f, 0);
  const ShotPhysics& f = tvShotPhysics;
  ASSERT_GT(f.frameCount, 0);
  for (int32_t k = 0; k < 3; ++k) EXPECT_NEAR(rest[k], f.frames[f.frameCount - 1].end[k], 0.01f) << k;

  // Then out of the match, to the screen the replay started from, with the replay stopped.
  ASSERT_TRUE(rig.RunUntil([&] { return tvState_Record(kContainer) && tvState_Record(kContainer)->current == 0 &&
                                        !rig.StateActive(matchid::kLeaveMatch) && rig.StateActive(kHome); },
                           kBudgetMs))
      << EventText();
  EXPECT_EQ(tvMatch.replayActive, 0);
  EXPECT_FALSE(tvReplay_Loaded());
}

INSTANTIATE_TEST_SUITE_P(Packings, ReplayE2e, ::testing::Values(Packing::Zlib, Packing::Lzma));

}  // namespace
