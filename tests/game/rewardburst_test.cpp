// Reward bursts over the writer's effect objects, stepped frame by frame through the
// reward chain's root: splits and timings, the ten-ball listing, arrivals and their
// sounds, the HUD's pending counters, self-removal and the clan-point fallback.
#include "game/match/rewardburst.h"

#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/sound.h"
#include "game/data/rootstate.h"
#include "game/data/transformhelpers.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "render/actor.h"
#include "screens/catalogue/catalogue.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace actorword;
using namespace rewardid;

constexpr float kDt = 1.0f / 60.0f;
constexpr int32_t kCoinSounds[2] = {100, 101}, kGemSound = 102, kClanSound = 103;

struct Play {
  int32_t sound;
  float volume, pitch;
};
std::vector<Play> g_plays;
void RecordPlay(int32_t sound, int32_t, float, float volume, float pitch) { g_plays.push_back({sound, volume, pitch}); }

TEST(RewardSplit, OneUnitEachForTenThenHalves) {
  struct Case {
    int32_t amount;
    std::vector<int32_t> pieces;
  } cases[] = {
      {1, {1}},
      {25, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 4, 2, 1, 1}},
      {11, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {0, {}},
      {-3, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> pieces{99};
    tvFx_SplitAmount(c.amount, pieces);
    EXPECT_EQ(pieces, c.pieces) << c.amount;
  }
}

TEST(RewardSplit, TimingsAAndB) {
  EXPECT_FLOAT_EQ(tvFx_FlightTimeA(0, 1), 1.5f);  // one piece
  EXPECT_FLOAT_EQ(tvFx_FlightTimeB(1, 1), 2.25f);
  EXPECT_FLOAT_EQ(tvFx_FlightTimeA(0, 15), 1.5f);
  EXPECT_FLOAT_EQ(tvFx_FlightTimeA(14, 15), 3.0f);
  EXPECT_FLOAT_EQ(tvFx_FlightTimeB(1, 4), 1.3125f);
  EXPECT_FLOAT_EQ(tvFx_FlightTimeB(4, 4), 2.25f);
}

TEST(RewardSplit, TenBallUnitsRoundRobinFromSlotOne) {
  int32_t ids[kBallBurstSlots] = {7, 8, 0, 9, 0, 0, 0, 0, 0, 4};
  int32_t counts[kBallBurstSlots] = {2, 0, 0, 1, 0, 0, 0, 0, 0, -5};  // below 0 reads 0
  std::vector<int32_t> units;
  ASSERT_TRUE(tvFx_ListBallUnits(ids, counts, units));
  EXPECT_EQ(units, (std::vector<int32_t>{9, 7, 7}));
  counts[1] = 0x7FFFFFFF;  // more than a burst lists: nothing flies
  EXPECT_FALSE(tvFx_ListBallUnits(ids, counts, units));
  EXPECT_TRUE(units.empty());
}

class RewardBurstTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    // The buttons the arrivals press belong to screens still to come.
    extra_ = {{kBallButton, nullptr, nullptr, kButtonStateWords * 4},
              {kClanButton, nullptr, nullptr, kButtonStateWords * 4}};
    tvHandler_RemoveTables();
    GameCatalogue_Set(extra_);
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    guiwriter::Definition d;
    guiwriter::AddEffectObjects(d);
    // Instances take the ids after the authored objects: past every catalogue slot, as in the game.
    while (d.Count() < kHandlerSlots) d.Add(kObjNode, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_SetStateTable(tvStateTable);
    tvObj_CreateTreePool();
    tvObj_BuildTypeLists();
    CurrentActor = -1;
    tvRewardCounters_Reset();
    int32_t* bank = tvHandler_StateById(kSoundBankId);
    bank[54] = kCoinSounds[0], bank[55] = kCoinSounds[1], bank[56] = kGemSound;
    bank[126] = bank[127] = bank[128] = kClanSound;
    g_plays.clear();
    tvSound_SetPlayObserver(RecordPlay);
    Root()[kRootStepTime] = std::bit_cast<int32_t>(kDt);
    Root()[kRootClock] = std::bit_cast<int32_t>(10.0f);
  }
  void TearDown() override {
    tvSound_SetPlayObserver(nullptr);
    tvObj_FreeAllInstances();
    tvGui_Unload();
    tvGui_SetStateTable(nullptr);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
    tvObj_SetClassSizes(nullptr, 0);
    tvRewardCounters_Reset();
    CurrentActor = -1;
  }
  static int32_t* Root() { return tvHandler_StateById(kRootStateId); }
  // One game frame: the clock moves on and the reward chain runs.
  static void Frame() {
    int32_t* r = Root();
    r[kRootClock] = std::bit_cast<int32_t>(std::bit_cast<float>(r[kRootClock]) + kDt);
    tvActor_RunChildren(kRewardActorRoot);
  }
  static int32_t Word(int32_t actor, int32_t word) {
    const int32_t* w = tvActor_Words(actor);
    return w ? w[word] : -99;
  }
  static float FloatWord(int32_t actor, int32_t word) { return std::bit_cast<float>(Word(actor, word)); }
  static std::vector<int32_t> Children(int32_t actor) {
    std::vector<int32_t> out;
    for (int32_t c = Word(actor, kFirstChild); c > 0 && out.size() < 100; c = Word(c, kNext)) out.push_back(c);
    return out;
  }
  static int32_t Live(int32_t handler) { return tvHandler_StateById(handler)[0]; }
  static int32_t Instances() {
    int32_t n = 0;
    for (int32_t id = tvGuiDefinition->objectCount; id < tvGui_IdLimit(); ++id) n += tvGui_Object(id) ? 1 : 0;
    return n;
  }
  static int32_t Coin(int32_t amount, int32_t selector = 0) {
    return SpawnCoinBurst(100, 200, 300, guiwriter::effectobjects::kCoinCounter, amount, selector, kEffectsLayer, 0,
                          kRewardActorRoot, 0);
  }
  std::vector<HandlerDecl> extra_;
};

TEST_F(RewardBurstTest, ACoinBurstOf25FliesItsPiecesWithTimingAAndCountsThem) {
  int32_t burst = Coin(25);
  ASSERT_GE(burst, tvGuiDefinition->objectCount);
  EXPECT_EQ(Word(burst, kHandler), kCoinBurstHandler);
  EXPECT_EQ(Word(burst, kPhase), kActorCreated);
  EXPECT_EQ(FloatWord(burst, 12), 200.0f);
  Frame();
  std::vector<int32_t> pieces = Children(burst);
  ASSERT_EQ(pieces.size(), 15u);
  const int32_t amounts[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 4, 2, 1, 1};
  for (size_t k = 0; k < pieces.size(); ++k) {
    EXPECT_EQ(Word(pieces[k], 17), amounts[k]) << k;
    EXPECT_FLOAT_EQ(FloatWord(pieces[k], 10), tvFx_FlightTimeA(static_cast<int32_t>(k), 15)) << k;
    EXPECT_EQ(Word(pieces[k], kPhase), kActorRunning) << k;
  }
  EXPECT_FLOAT_EQ(FloatWord(burst, 9), 3.0f);
  EXPECT_EQ(tvRewardCounters.coinsInFlight, 25);
  EXPECT_EQ(tvRewardCounters.pendingCoins[0], 25);
  EXPECT_EQ(Live(kCoinPieceHandler), 15);
  // The tracked target is the counter's world position; the pieces read it.
  Vec3 counter{};
  GetObjectWorldPosition(&counter, guiwriter::effectobjects::kCoinCounter);
  EXPECT_EQ(FloatWord(burst, 14), counter.x);
  Frame();
  EXPECT_EQ(FloatWord(pieces[0], 21), counter.x);

  // Flights end between 1.5 s and 3 s; the burst goes with its last piece.
  int32_t frames = 2;
  while (tvObj_Exists(burst) && frames < 400) Frame(), ++frames;
  EXPECT_FALSE(tvObj_Exists(burst));
  EXPECT_GE(frames, static_cast<int32_t>(3.0f / kDt));
  EXPECT_LE(frames, static_cast<int32_t>(3.0f / kDt) + 3);
  EXPECT_EQ(tvRewardCounters.coinsInFlight, 0);
  EXPECT_EQ(tvRewardCounters.pendingCoins[0], 0);
  EXPECT_EQ(Live(kCoinPieceHandler), 0);
  EXPECT_EQ(Live(kCoinBurstHandler), 0);
  EXPECT_EQ(Instances(), 0);
  EXPECT_EQ(Word(kRewardActorRoot, kChildCount), 0);
  EXPECT_FALSE(g_plays.empty());
}

TEST_F(RewardBurstTest, RemovedEarlyTheCountersAreBackWhereTheyWere) {
  tvRewardCounters = {5, {6, 7}, 8};
  int32_t coins = Coin(25, 1);
  int32_t gems = tvFx_SpawnGemBurst(0, 0, 0, 0, 12, kEffectsLayer, 0, kRewardActorRoot, 0);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(tvRewardCounters.pendingCoins[1], 7 + 25);
  EXPECT_EQ(tvRewardCounters.pendingGems, 8 + 12);
  EXPECT_EQ(tvRewardCounters.coinsInFlight, 5);
  linkRemove(coins);
  linkRemove(gems);
  EXPECT_EQ(tvRewardCounters.coinsInFlight, 5);
  EXPECT_EQ(tvRewardCounters.pendingCoins[0], 6);
  EXPECT_EQ(tvRewardCounters.pendingCoins[1], 7);
  EXPECT_EQ(tvRewardCounters.pendingGems, 8);
  EXPECT_EQ(Instances(), 0);
  EXPECT_EQ(Live(kGemPieceHandler), 0);
  EXPECT_TRUE(g_plays.empty());

  // A burst removed before it ever ran gives back nothing.
  Coin(4);
  linkRemove(Children(kRewardActorRoot).at(0));
  EXPECT_EQ(tvRewardCounters.coinsInFlight, 5);
  EXPECT_EQ(Live(kCoinBurstHandler), 0);
}

TEST_F(RewardBurstTest, TenCoinsArrivingInOneFramePlayOneSoundTenGemsTen) {
  for (int i = 0; i < 10; ++i) {
    tvFx_SpawnCoinPiece(0, 0, 0, 0.5f, 1, 0, kEffectsLayer, 0, kRewardActorRoot, 0);
    tvFx_SpawnGemPiece(i, 0, 0, 0, 0.5f, 1, kEffectsLayer, 0, kRewardActorRoot, 0);
  }
  int32_t frames = 0;
  while (Word(kRewardActorRoot, kChildCount) > 0 && frames < 100) Frame(), ++frames;
  EXPECT_GE(frames, 31);  // 30 steps of 1/60 s reach 0.5 s; the next run arrives
  EXPECT_LE(frames, 32);
  int32_t coin = 0, gem = 0;
  for (const Play& p : g_plays) {
    if (p.sound == kCoinSounds[0] || p.sound == kCoinSounds[1]) {
      ++coin;
      EXPECT_GE(p.volume, 0.5f);
      EXPECT_LT(p.pitch, 1.0f);
    }
    if (p.sound == kGemSound) ++gem;
  }
  EXPECT_EQ(coin, 1);
  EXPECT_EQ(gem, 10);
}

TEST_F(RewardBurstTest, ClanPointsWithoutATargetFlyToTheClanCounterAndPressItsButton) {
  int32_t burst = SpawnClanPointsBurst(0, 0, 0, 0, 3, kEffectsLayer, 0, kRewardActorRoot, 0);
  ASSERT_GT(burst, 0);
  Frame();
  EXPECT_EQ(Word(burst, 11), kClanCounter);
  Vec3 counter{};
  GetObjectWorldPosition(&counter, kClanCounter);
  EXPECT_EQ(FloatWord(burst, 15), counter.x);
  EXPECT_EQ(FloatWord(burst, 16), counter.y);
  EXPECT_EQ(Children(burst).size(), 3u);
  int32_t* button = tvHandler_StateById(kClanButton);
  EXPECT_EQ(button[kBtnPressed], 0);
  int32_t arrived = 0;
  for (int i = 0; i < 400 && tvObj_Exists(burst); ++i) {
    arrived = Word(burst, 9);
    Frame();
  }
  EXPECT_FALSE(tvObj_Exists(burst));
  EXPECT_EQ(arrived, 2);  // the last piece's arrival removes the burst in the same frame
  EXPECT_EQ(button[kBtnPressed], 1);
  EXPECT_EQ(Live(kClanPieceHandler), 0);
}

TEST_F(RewardBurstTest, TenBallBurstPiecesCarryTheBallOfTheirFirstUnit) {
  int32_t* list = tvHandler_StateById(kSpawnBallBurst);
  list[0] = 7, list[3] = 9, list[10] = 2, list[13] = 1;
  int32_t burst = tvFx_SpawnBallBurst(0, 0, 0, 0, kEffectsLayer, 0, kRewardActorRoot, 0);
  Frame();
  std::vector<int32_t> pieces = Children(burst);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(Word(pieces[0], 30), 9);
  EXPECT_EQ(Word(pieces[1], 30), 7);
  EXPECT_EQ(Word(pieces[2], 30), 7);
  EXPECT_EQ(tvHandler_StateById(kBallBurstHandler)[1], 3);
  while (tvObj_Exists(burst)) Frame();
  EXPECT_EQ(tvHandler_StateById(kBallButton)[kBtnPressed], 1);
}

TEST_F(RewardBurstTest, AnAmountBelowOneSpawnsNothingAndTheBurstGoes) {
  int32_t burst = Coin(0);
  ASSERT_GT(burst, 0);
  Frame();
  EXPECT_FALSE(tvObj_Exists(burst));
  EXPECT_EQ(Instances(), 0);
  EXPECT_EQ(Live(kCoinBurstHandler), 0);
}

TEST_F(RewardBurstTest, AFailedCopyWritesNothing) {
  // No instance slot left: the copy fails and the state region stays as it was.
  while (tvObj_New(kObjNode, kEffectsLayer) > 0) {
  }
  std::vector<uint8_t> before(tvHandler_StateRegion(), tvHandler_StateRegion() + tvHandler_StateRegionBytes());
  EXPECT_EQ(Coin(25), -1);
  EXPECT_EQ(SpawnClanPointsBurst(0, 0, 0, 0, 3, kEffectsLayer, 0, kRewardActorRoot, 0), -1);
  EXPECT_EQ(memcmp(before.data(), tvHandler_StateRegion(), before.size()), 0);
}

}  // namespace
