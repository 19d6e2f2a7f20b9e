// The ball basket on the match rig (2287 starts it, 2288 animates it, 2254 runs it): the
// balls of the current pack, the ball's flight to the spin pad and the basket's two ways out,
// with the ball drawer held back only while it runs.
#include "matchrig/matchrig.h"

#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/vecproj.h"
#include "game/match/ballbasket.h"
#include "game/match/matchstates.h"
#include "gui/anim.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "testkit/handlerpass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace {

using matchrig::Rig;
using namespace ballbasket;

constexpr int32_t kRedBall = 2;  // the sample's red ball: packs of 10
constexpr float W = matchrig::kCanvasWidth, H = matchrig::kCanvasHeight;

class BallBasket : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    tvMatchPlayers[0].selectedBall = kRedBall;
    hold_ = Hold();
  }
  static int32_t Hold() { return Rig::Word(hud::kBallDrawerContainer, hud::kContainerHoldWord); }
  static int32_t Mode() { return Rig::Word(kAnimation, kMode); }
  static float Clock() { return Rig::Float(kAnimation, kClock); }
  // Frames until the basket's clock has passed t (at most two seconds of them).
  void RunPast(float t) {
    for (int32_t i = 0; i < 120 && Mode() != kIdle && Clock() <= t; ++i) rig_.Frame();
  }
  void RunOut() {
    for (int32_t i = 0; i < 120 && Mode() != kIdle; ++i) rig_.Frame();
  }
  static int32_t ShownSlots() {
    int32_t n = 0;
    for (int32_t s = tvObj_GetFirstChild(kSlots); s > 0; s = tvObj_GetNextSibling(s)) n += Rig::Shown(s) ? 1 : 0;
    return n;
  }
  Rig rig_;
  int32_t hold_ = 0;
};

// The count is the balls of the pack in use: whole packs before it are not shown. No ball,
// no balls or a ball outside the table starts nothing.
TEST_F(BallBasket, CountsThePackInUse) {
  struct Case {
    int32_t held, pack, count;
  } const cases[] = {{25, 10, 5}, {30, 10, 10}, {10, 10, 10}, {1, 10, 1}, {11, 10, 1}, {12, 5, 2}, {7, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(BallBasket_PackCount(c.held, c.pack), c.count) << c.held << " of " << c.pack;

  StartBallBasket(kRedBall, 25, 1);
  EXPECT_EQ(Rig::Word(kAnimation, kCount), 5);
  EXPECT_EQ(Rig::Word(kAnimation, kShowFlag), 1);
  EXPECT_EQ(Mode(), kStarting);
  RunOut();
  for (const auto& [ball, held] : {std::pair{0, 5}, {kRedBall, 0}, {-1, 5}, {kRedBall, -3}, {99999, 5}}) {
    Rig::SetWord(kAnimation, kCount, -7);
    StartBallBasket(ball, held, 1);
    EXPECT_EQ(Rig::Word(kAnimation, kCount), -7) << ball << " x " << held;
    EXPECT_EQ(Mode(), kIdle) << ball << " x " << held;
  }
}

// Nothing to show (a count of 0, or no current ball) finishes at once: no balls, the basket
// hidden, and the drawer's hold count where it was.
TEST_F(BallBasket, NothingToShowFinishesAtOnce) {
  for (const char* c : {"count 0", "no ball"}) {
    tvMatchPlayers[0].selectedBall = std::string(c) == "no ball" ? 0 : kRedBall;
    StartBallBasket(kRedBall, 3, 1);
    if (std::string(c) == "count 0") Rig::SetWord(kAnimation, kCount, 0);
    rig_.Frame();
    EXPECT_EQ(Mode(), kIdle) << c;
    EXPECT_EQ(ShownSlots(), 0) << c;
    EXPECT_FALSE(Rig::Shown(kRoot)) << c;
    EXPECT_EQ(Hold(), hold_) << c;
  }
}

// A count above 10 shows ten balls and flies the tenth: the flight starts where that slot
// is, the slot empties as the ball leaves, and the ball lands on the spin pad (5544's
// position, 5548's turn, 5545's size; the arc's lift at the end is curve 63's end value).
TEST_F(BallBasket, TenShownTheTenthFliesToThePad) {
  BallRow* red = tvGameData.balls.Get(kRedBall);
  const int32_t pack = red->ballPackQuantity;
  red->ballPackQuantity = 12;
  StartBallBasket(kRedBall, 12, 1);
  red->ballPackQuantity = pack;
  EXPECT_EQ(Rig::Word(kAnimation, kCount), 12);
  rig_.Frame();
  EXPECT_EQ(Mode(), kRunning);
  EXPECT_TRUE(Rig::Shown(kRoot));
  EXPECT_EQ(ShownSlots(), 10);
  EXPECT_EQ(Hold(), hold_ + 1) << "the drawer stays closed while the basket runs";
  const int32_t tenth = Rig::Word(kAnimation, kSlotIds + 9);
  ASSERT_GT(tenth, 0);

  RunPast(0.5f);
  rig_.Frame();  // the basket-in's last update, at 0.5 s
  ObjectTransform slot{};
  GetObjectWorldTransform(&slot, tenth);
  // (The basket's inner node turns on a little after the ball left it.)
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(Rig::Float(kAnimation, kStartPose + 6 + i), slot.position[i], 0.5f) << i;
    EXPECT_NEAR(Rig::Float(kAnimation, kStartPose + 3 + i), slot.scale[i], 1e-4f) << i;
  }
  EXPECT_FALSE(Rig::Shown(tenth)) << "the ball has left its slot";
  EXPECT_TRUE(Rig::Shown(Rig::Word(kAnimation, kSlotIds + 8)));
  EXPECT_TRUE(Rig::Shown(kFlyer));

  // The basket's last update flies the ball to the end of its flight and finishes.
  RunOut();
  ObjectTransform pad{}, tilt{}, rim{};
  GetObjectWorldTransform(&pad, kPadImage);
  GetObjectWorldTransform(&tilt, kPadTilt);
  GetObjectWorldTransform(&rim, kPadRim);
  const float lift = tvObj_EvalAnim(63, 1.0f);
  Vec3 at{};
  tvObj_GetWorldPos(&at, kFlyer);
  EXPECT_NEAR(at.x, pad.position[0], 0.01f);
  EXPECT_NEAR(at.y, pad.position[1] - 600.0f * lift, 0.01f);
  EXPECT_NEAR(at.z, pad.position[2] - 300.0f * lift, 0.01f);
  EXPECT_FALSE(Rig::Shown(kFlyer)) << "landed: the pad's own ball shows it";
  EXPECT_FLOAT_EQ(Rig::Scale(kPadShrink), 1.0f);
  ObjectTransform pose{};
  GetObjectWorldTransform(&pose, kFlyer);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(pose.scale[i], rim.scale[i], 1e-3f) << i;
  }
  EXPECT_NEAR(Rig::Float(kAnimation, kEndRotation), tilt.rotation[0], 1e-3f);
  // The full pack's basket has shrunk away to the left.
  EXPECT_NEAR(Rig::Scale(kBasket), 0.0f, 0.5f);
  EXPECT_FALSE(Rig::Shown(kRoot));
  EXPECT_EQ(Hold(), hold_);
}

// The pack's last ball flies out and the empty basket tumbles away up to the left (towards
// W / 2 - 700, 2 H, turning towards (360, 180, 0)) without shrinking.
TEST_F(BallBasket, LastBallSendsTheBasketAway) {
  StartBallBasket(kRedBall, 11, 1);
  ASSERT_EQ(Rig::Word(kAnimation, kCount), 1);
  rig_.Frame();
  EXPECT_EQ(ShownSlots(), 1);
  RunPast(0.5f);
  rig_.Frame();  // the basket-in's last update, at 0.5 s
  float x0 = 0, y0 = 0;
  Rig::Position(kBasket, &x0, &y0);
  EXPECT_NEAR(x0, W / 2, 10.0f);
  EXPECT_NEAR(y0, 0.4f * H, 10.0f);
  float lastX = x0, lastY = y0;
  while (Mode() == kRunning) {
    rig_.Frame();
    float x = 0, y = 0;
    Rig::Position(kBasket, &x, &y);
    if (Mode() != kRunning) break;
    EXPECT_LE(x, lastX);
    EXPECT_GE(y, lastY);
    EXPECT_NEAR(Rig::Scale(kBasket), 100.0f, 0.01f) << "it does not shrink";
    lastX = x;
    lastY = y;
  }
  EXPECT_LT(lastX, W / 2 - 300.0f) << "on its way 700 to the left";
  EXPECT_GT(lastY, 1.2f * H) << "on its way up to 2 H";
  EXPECT_EQ(Mode(), kIdle);
  EXPECT_EQ(Hold(), hold_);
}

// A second start while the basket runs begins it again and still gives the drawer back
// exactly one hold; so does the group's exit (the match's end) cutting a basket off.
TEST_F(BallBasket, RestartAndCutOffKeepTheHoldBalanced) {
  StartBallBasket(kRedBall, 4, 1);
  rig_.Frames(20);
  ASSERT_EQ(Mode(), kRunning);
  StartBallBasket(kRedBall, 3, 1);
  rig_.Frame();
  EXPECT_EQ(ShownSlots(), 3);
  EXPECT_EQ(Hold(), hold_ + 1);
  RunOut();
  EXPECT_EQ(Hold(), hold_);

  StartBallBasket(kRedBall, 4, 1);
  rig_.Frames(20);
  ASSERT_EQ(Hold(), hold_ + 1);
  testkit::RunPass(kGroup, kPhaseExit);
  EXPECT_EQ(Mode(), kIdle);
  EXPECT_EQ(Hold(), hold_);
  EXPECT_FALSE(Rig::Shown(kRoot));
}

// A turn with a ball from a ball set (the red ball, 7 of a pack of 10) brings the basket
// with its seven balls.
TEST_F(BallBasket, ATurnWithABallFromASetShowsTheBasket) {
  MatchPlayerRecord& p = tvMatchPlayers[0];
  p.ballInPlay = -1;
  p.selectedBall = kRedBall;
  p.inventory[0] = {kRedBall, 7};
  p.inventoryIndex = 0;
  rig_.Enter(matchid::kTurnPaused);
  rig_.Enter(matchid::kTurn);
  rig_.Frame();
  EXPECT_EQ(Rig::Word(kAnimation, kCount), 7);
  EXPECT_EQ(Mode(), kRunning);
  EXPECT_TRUE(Rig::Shown(kRoot));
  EXPECT_EQ(ShownSlots(), 7);
}

}  // namespace
