// Reward bursts over the writer's effect objects, stepped frame by frame through the
// reward chain's root: splits and timings, the ten-ball listing, arrivals and their
// sounds, the HUD's pending counters, self-removal and the clan-point fallback.
#include "game/match/rewardburst.h"
#include "game/match/rewardkinds.h"

#include "engine/globals.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/style.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "render/actor.h"
#include "screens/catalogue/catalogue.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace actorword;
using namespace rewardid;

constexpr float kDt = 1.0f / 60.0f;
constexpr uint32_t kPrototypeWords[4] = {108, 116, 120, 124};  // an image's colour words
// Packs the id and corner into the low bytes so a wrong source shows in the value: id 158, corner
// 1 gives 0xFF009E01.
constexpr uint32_t PrototypeColour(int32_t id, uint32_t corner) {
  return 0xFF000000u | static_cast<uint32_t>(id) << 8 | corner;
}
// Distinct ids that SetUp writes into the sound bank, so a recorded play tells which kind of
// reward arrived.
constexpr int32_t kCoinSounds[2] = {100, 101}, kGemSound = 102, kClanSound = 103;

struct Play {
  int32_t sound;
  float volume, pitch;
};
std::vector<Play> g_plays;
// A plain function with a global list, since the sound observer is installed as a function
// pointer. The unnamed arguments are dropped.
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
  // For 25, ten single units leave 15; then half of the rest, rounded down, flies each time: 7 of
  // 15, 4 of 8, 2 of 4, 1 of 2, and the final 1. The 99 put in beforehand shows that the list is
  // cleared, even when the amount is zero or negative.
  for (const Case& c : cases) {
    std::vector<int32_t> pieces{99};
    tvFx_SplitAmount(c.amount, pieces);
    EXPECT_EQ(pieces, c.pieces) << c.amount;
  }
}

// Timing A counts pieces from 0 and runs from 1.5 s for the first to 3 s for the last, with 1.5 s
// for a lone piece. Timing B counts from 1, and its values here fit 1 + 1.25 * k / n: piece 1 of 4
// gives 1.3125 and the last piece 2.25.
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
  // The walk starts at slot 1 and meets slot 3 first, giving 9; slot 0 comes at the end of the
  // round and gives 7, and the second round finds just slot 0's other unit.
  EXPECT_EQ(units, (std::vector<int32_t>{9, 7, 7}));
  // The refusal must also empty the list, which still holds the three units from the call above.
  counts[1] = 0x7FFFFFFF;  // more than a burst lists: nothing flies
  EXPECT_FALSE(tvFx_ListBallUnits(ids, counts, units));
  EXPECT_TRUE(units.empty());
}

TEST(RewardSplit, BallModelsFallBackToTheBasicBall) {
  testkit::InitEngineServices();
  tvGameData.balls.rows.resize(3);
  ASSERT_TRUE(tvStr_Assign(&tvGameData.balls.rows[2].modelPath, "MDL/balls/gold/gold.bdl"));
  EXPECT_STREQ(RewardBallModelPath(2), "MDL/balls/gold/gold.bdl");
  // Id 1 is inside the table but its row has no model path; 3, -1 and 1 << 30 lie outside. Both
  // cases use the basic ball.
  for (int32_t outside : {1, 3, -1, 1 << 30}) EXPECT_STREQ(RewardBallModelPath(outside), "MDL/balls/basic/basic.bdl") << outside;
  // The table is global, so the path is released and the rows removed before other tests run.
  tvStr_Free(&tvGameData.balls.rows[2].modelPath);
  tvGameData.balls.rows.clear();
}

// Runs the reward chain without a real game: effect objects, handler tables, a sound bank with
// known ids and a root clock that moves when a test calls Frame. A burst is spawned first and
// creates its pieces during its first frame, so tests call Frame before they look at children or
// counters.
class RewardBurstTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    // The buttons the arrivals press belong to screens still to come.
    extra_ = {{kBallButton, nullptr, nullptr, kButtonStateWords * 4},
              {kClanButton, nullptr, nullptr, kButtonStateWords * 4}};
    // The tables are built from the catalogue, so the old ones go first, the extra buttons are
    // registered next, and the install comes last.
    tvHandler_RemoveTables();
    GameCatalogue_Set(extra_);
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    guiwriter::Definition d;
    guiwriter::AddEffectObjects(d);
    // Rarity prototypes 151-165 hold a colour per corner: 0xFF, id, corner.
    for (int32_t id = 110; id <= 165; id += id == 111 ? 40 : 1) {  // and the style prototypes 110, 111
      // The loop steps from 111 straight to 151, so the objects between the two groups keep their
      // types.
      d.SetType(id, kObjImage);
      for (uint32_t corner = 0; corner < 4; ++corner)
        tvObj_SetField<uint32_t>(d.Record(id), kPrototypeWords[corner], PrototypeColour(id, corner));
    }
    // Instances take the ids after the authored objects: past every catalogue slot, as in the game.
    while (d.Count() < kHandlerSlots) d.Add(kObjNode, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_SetStateTable(tvStateTable);
    tvObj_CreateTreePool();
    tvObj_BuildTypeLists();
    // No actor is running, so whatever is spawned from a test is not taken for the work of a
    // current actor.
    CurrentActor = -1;
    tvRewardCounters_Reset();
    int32_t* bank = tvHandler_StateById(kSoundBankId);
    bank[54] = kCoinSounds[0], bank[55] = kCoinSounds[1], bank[56] = kGemSound;
    // Three bank entries share one id, so a test need not know which of them an arrival picks.
    bank[126] = bank[127] = bank[128] = kClanSound;
    g_plays.clear();
    tvSound_SetPlayObserver(RecordPlay);
    // The root state is made of 32-bit integers; floats are stored in it by bit pattern and must
    // be read back with bit_cast, not by conversion.
    Root()[kRootStepTime] = std::bit_cast<int32_t>(kDt);
    Root()[kRootClock] = std::bit_cast<int32_t>(10.0f);
  }
  void TearDown() override {
    // The observer goes first so that nothing played while objects are being removed is recorded.
    // Instances are freed while the GUI they hang in is still loaded.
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
    // The clock is advanced before the actors run, so they see the new frame's time.
    r[kRootClock] = std::bit_cast<int32_t>(std::bit_cast<float>(r[kRootClock]) + kDt);
    tvActor_RunChildren(kRewardActorRoot);
  }
  static int32_t Word(int32_t actor, int32_t word) {
    // An actor that is gone reads -99, which fails a comparison instead of dereferencing null and
    // also ends the walk in Children.
    const int32_t* w = tvActor_Words(actor);
    return w ? w[word] : -99;
  }
  static float FloatWord(int32_t actor, int32_t word) { return std::bit_cast<float>(Word(actor, word)); }
  static std::vector<int32_t> Children(int32_t actor) {
    std::vector<int32_t> out;
    // The cap of 100 keeps a damaged sibling chain from looping for ever.
    for (int32_t c = Word(actor, kFirstChild); c > 0 && out.size() < 100; c = Word(c, kNext)) out.push_back(c);
    return out;
  }
  // The first word of a burst's or piece's handler state counts its live actors.
  static int32_t Live(int32_t handler) { return tvHandler_StateById(handler)[0]; }
  static int32_t Instances() {
    int32_t n = 0;
    // Counts the occupied ids behind the authored objects; 0 means that an effect left nothing
    // behind.
    for (int32_t id = tvGuiDefinition->objectCount; id < tvGui_IdLimit(); ++id) n += tvGui_Object(id) ? 1 : 0;
    return n;
  }
  // The selector chooses which pending coin counter the burst adds to.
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
  // Spawning leaves the burst merely created; no piece exists until the first frame.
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
  // Word 9 matches the longest flight among the pieces, here the 3 s of piece 14 of 15.
  EXPECT_FLOAT_EQ(FloatWord(burst, 9), 3.0f);
  // The counters hold coins, not pieces: 25 coins fly as 15 pieces.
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
  // Three seconds at 1/60 s make about 180 frames; the upper bound allows three more for the frame
  // that creates the pieces, the arrival and rounding.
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

TEST_F(RewardBurstTest, APieceBuildsItsModelGlowAndSparkleUnderItself) {
  int32_t burst = Coin(1);
  Frame();
  const int32_t piece = Children(burst).at(0);
  // Returns the n-th child counted from 0, or a value not above 0 when there are fewer.
  auto child = [](int32_t id, int n) {
    int32_t c = tvGui_Object(id)->firstChild;
    while (n-- > 0 && c > 0) c = tvGui_Object(c)->nextSibling;
    return c;
  };
  // The piece keeps the ids of its parts in its own words. The checks tie those ids to the tree:
  // glow under the tilt node, model and emitter together under the spin node, and both nodes under
  // the position node.
  const int32_t pos = Word(piece, 11), tilt = Word(piece, 13), glow = Word(piece, 14), spin = Word(piece, 12);
  const int32_t model = Word(piece, 15), emitter = Word(piece, 16);
  EXPECT_EQ(child(piece, 0), pos);
  EXPECT_EQ(child(pos, 0), tilt);
  EXPECT_EQ(child(pos, 1), spin);
  EXPECT_EQ(child(tilt, 0), glow);
  EXPECT_EQ(child(spin, 0), model);
  EXPECT_EQ(child(spin, 1), emitter);
  const int32_t types[][2] = {{pos, kObjTransform}, {tilt, kObjTransform}, {spin, kObjTransform},
                              {glow, kObjImage}, {model, kObjModel}, {emitter, kObjEmitter}};
  for (const auto& t : types) EXPECT_EQ(tvObj_GetType(t[0]), t[1]) << t[0];
  EXPECT_EQ(tvObj_GetImageColour(glow, 0), 0xFFFFFF80u);
  EXPECT_EQ(tvPlace_Width(glow), 2.0f);
  EXPECT_EQ(tvGui_Bytes(tvGui_Object(glow))[appearfield::kMaskMode], 2);
  EXPECT_EQ(tvObj_GetImage(glow), tvObj_GetImage(kGlowImage));
  EXPECT_EQ(tvObj_Field<int32_t>(tvGui_Object(emitter), emitterfield::kDefinition), kSparkleDefinition);
  EXPECT_EQ(tvGui_Bytes(tvGui_Object(model))[mdlobj::kAfterLoad], 1);
}

TEST_F(RewardBurstTest, CardPiecesWearTheirRarity) {
  // Rarity 3's prototypes are 157 (A: the glow), 158 (B: the frame) and 159 (C: the back).
  int32_t burst = tvFx_SpawnCardBurst(0, 0, 0, 0, 1, 3, kEffectsLayer, 0, kRewardActorRoot, 0);
  Frame();
  const int32_t piece = Children(burst).at(0);
  EXPECT_FLOAT_EQ(FloatWord(piece, 10), 2.25f);  // timing B
  // The frame and back take their prototypes corner by corner, while the glow uses corner 2 of its
  // prototype for all four corners.
  for (uint32_t corner = 0; corner < 4; ++corner) {
    EXPECT_EQ(tvObj_GetImageColour(Word(piece, 35), static_cast<int32_t>(corner)), PrototypeColour(158, corner));
    EXPECT_EQ(tvObj_GetImageColour(Word(piece, 36), static_cast<int32_t>(corner)), PrototypeColour(159, corner));
    EXPECT_EQ(tvObj_GetImageColour(Word(piece, 14), static_cast<int32_t>(corner)), PrototypeColour(157, 2));
  }
  EXPECT_EQ(Word(piece, 15), -1);  // no model
  EXPECT_EQ(tvPlace_Width(Word(piece, 14)), 256.0f);
  for (int i = 0; i < 200 && tvObj_Exists(burst); ++i) Frame();
  EXPECT_FALSE(tvObj_Exists(burst));
  EXPECT_TRUE(g_plays.empty());  // cards arrive silently

  // The frame and back objects' own handlers take the frame prototypes' colours on creation.
  const int32_t event = ElementEvent;
  // The event is a global that handlers read. It is set to -1, the creation event, for the two
  // direct calls and then put back for whoever runs next.
  ElementEvent = -1;
  tvHandler_CallById(kCardFrame);
  tvHandler_CallById(kCardBack);
  ElementEvent = event;
  EXPECT_EQ(tvObj_GetImageColour(kCardFrame, 1), PrototypeColour(155, 1));
  EXPECT_EQ(tvObj_GetImageColour(kCardBack, 3), PrototypeColour(156, 3));
}

TEST_F(RewardBurstTest, RemovedEarlyTheCountersAreBackWhereTheyWere) {
  // Different starting values, none of them zero, reveal a counter that is reset instead of
  // reduced or mixed up with another.
  tvRewardCounters = {5, {6, 7}, 8};
  int32_t coins = Coin(25, 1);
  int32_t gems = tvFx_SpawnGemBurst(0, 0, 0, 0, 12, kEffectsLayer, 0, kRewardActorRoot, 0);
  // Half a second of flight: the pieces exist and are counted, but none has arrived.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(tvRewardCounters.pendingCoins[1], 7 + 25);
  EXPECT_EQ(tvRewardCounters.pendingGems, 8 + 12);
  // With selector 1 the coins are pending but not counted as in flight; the burst of 25 with
  // selector 0 raised both.
  EXPECT_EQ(tvRewardCounters.coinsInFlight, 5);
  // Removing a burst takes its pieces along and gives back the part of the amount that has not
  // arrived.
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
  // The amount is added on the first run, so taking it off for a burst that never ran would leave
  // 1 here.
  EXPECT_EQ(tvRewardCounters.coinsInFlight, 5);
  EXPECT_EQ(Live(kCoinBurstHandler), 0);
}

TEST_F(RewardBurstTest, TenCoinsArrivingInOneFramePlayOneSoundTenGemsTen) {
  for (int i = 0; i < 10; ++i) {
    // Spawned directly under the root with equal flight times, without a burst, so that all twenty
    // arrive in the same frame.
    tvFx_SpawnCoinPiece(0, 0, 0, 0.5f, 1, 0, kEffectsLayer, 0, kRewardActorRoot, 0);
    tvFx_SpawnGemPiece(i, 0, 0, 0, 0.5f, 1, kEffectsLayer, 0, kRewardActorRoot, 0);
  }
  int32_t frames = 0;
  while (Word(kRewardActorRoot, kChildCount) > 0 && frames < 100) Frame(), ++frames;
  EXPECT_GE(frames, 31);  // 30 steps of 1/60 s reach 0.5 s; the next run arrives
  EXPECT_LE(frames, 32);
  int32_t coin = 0, gem = 0;
  for (const Play& p : g_plays) {
    // Either coin sound may be picked, so both are accepted.
    if (p.sound == kCoinSounds[0] || p.sound == kCoinSounds[1]) {
      ++coin;
      EXPECT_GE(p.volume, 0.5f);
      EXPECT_LT(p.pitch, 1.0f);
    }
    if (p.sound == kGemSound) ++gem;
  }
  // Coins arriving together share one sound, while gem pieces do not hold each other back.
  EXPECT_EQ(coin, 1);
  EXPECT_EQ(gem, 10);
}

TEST_F(RewardBurstTest, ClanPointsWithoutATargetFlyToTheClanCounterAndPressItsButton) {
  // The target argument is 0, and the burst replaces it with the clan counter on its first run, as
  // word 11 shows.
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
    // Read before the frame, because the burst's words can no longer be read once its last piece
    // has landed.
    arrived = Word(burst, 9);
    Frame();
  }
  EXPECT_FALSE(tvObj_Exists(burst));
  EXPECT_EQ(arrived, 2);  // the last piece's arrival removes the burst in the same frame
  EXPECT_EQ(button[kBtnPressed], 1);
  EXPECT_EQ(Live(kClanPieceHandler), 0);
}

TEST_F(RewardBurstTest, ClanPointPieceBFliesFromObjectToObjectOnItsOwn) {
  using guiwriter::effectobjects::kClanPointCounter, guiwriter::effectobjects::kCoinCounter;
  const uint32_t ticks = tvFrame.tickAccumulator;
  // At 60 ticks per second, 600 ticks are 10 s. The accumulator is global, so the test puts its
  // old value back at the end.
  tvFrame.tickAccumulator = ticks + 600;  // the clan-point sounds have been silent for 10 s
  int32_t piece = tvFx_SpawnClanPointPieceB(4, kCoinCounter, kClanPointCounter, 0.5f, 1, kEffectsLayer, 0,
                                            kRewardActorRoot, 0);
  ASSERT_GT(piece, 0);
  Frame();
  Vec3 start{}, target{};
  GetObjectWorldPosition(&start, kCoinCounter);  // the reference 26593 stands at the origin
  GetObjectWorldPosition(&target, kClanPointCounter);
  const int32_t node = Word(piece, 11);
  // 15 frames are 0.25 s, about half of the 0.5 s flight, so the height must lie strictly between
  // the two counters.
  for (int i = 0; i < 15; ++i) Frame();
  Vec3 at{};
  GetObjectWorldPosition(&at, node);
  EXPECT_EQ(at.z, 0.0f);
  EXPECT_GT(at.y, std::min(start.y, target.y));
  EXPECT_LT(at.y, std::max(start.y, target.y));
  for (int i = 0; i < 40 && tvObj_Exists(piece); ++i) Frame();
  EXPECT_FALSE(tvObj_Exists(piece));
  ASSERT_EQ(g_plays.size(), 1u);
  EXPECT_EQ(g_plays[0].sound, kClanSound);
  EXPECT_EQ(tvHandler_StateById(kClanButton)[kBtnPressed], 0);  // no burst, nothing pressed
  tvFrame.tickAccumulator = ticks;
}

TEST_F(RewardBurstTest, TenBallBurstPiecesCarryTheBallOfTheirFirstUnit) {
  int32_t* list = tvHandler_StateById(kSpawnBallBurst);
  // The first ten words of the list are ball ids and the next ten their counts: slot 0 is two of
  // ball 7 and slot 3 one of ball 9. Listing begins at slot 1, so the pieces come as 9, 7, 7.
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
  // The burst itself is still created and returns a valid id; it finds nothing to send on its
  // first run and removes itself.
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
  // The snapshot is taken after the slots are used up, so the comparison covers just the two spawn
  // attempts.
  std::vector<uint8_t> before(tvHandler_StateRegion(), tvHandler_StateRegion() + tvHandler_StateRegionBytes());
  EXPECT_EQ(Coin(25), -1);
  EXPECT_EQ(SpawnClanPointsBurst(0, 0, 0, 0, 3, kEffectsLayer, 0, kRewardActorRoot, 0), -1);
  // The whole state region is compared, so a handler count or a burst word written ahead of the
  // failed copy would show.
  EXPECT_EQ(memcmp(before.data(), tvHandler_StateRegion(), before.size()), 0);
}

}  // namespace
