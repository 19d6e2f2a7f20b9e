// The match result's reveal widgets on the sample GUI's result panel: what each shows at a
// point of its window, worked from the sample's curves (36 and 37 ease out 1 - (1 - t)^3;
// 42, 43 and 45 smoothstep; 39 is t; 50 is 0.25 sin(pi t); 63 is t), how they hold still
// outside their windows, the trophy rows, the counters' ticks, the rematch button's input
// and the prize's burst.
#include "game/match/resultwidgets.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/sound.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/match/rewardburst.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "guiwriter/guiwriter.h"
#include "matchrig/matchrig.h"
#include "render/actor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

namespace rp = guiwriter::resultpanel;
using matchrig::Rig;

// The sample's curves at t, by their authored formulas.
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t); }
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
float Bump(float t) { return 0.25f * std::sin(3.14159265f * t); }

enum class Field { kScaleX, kScaleY, kX, kY, kShown, kAlpha, kLayer1A, kLayer1C };

float Read(int32_t id, Field f) {
  const GuiObject* o = tvGui_Object(id);
  if (!o) return NAN;
  switch (f) {
    case Field::kScaleX: return tvObj_Field<float>(o, objfield::kXformScale);
    case Field::kScaleY: return tvObj_Field<float>(o, objfield::kXformScale + 4);
    case Field::kX: return tvObj_Field<float>(o, objfield::kXformPosition);
    case Field::kY: return tvObj_Field<float>(o, objfield::kXformPosition + 4);
    case Field::kShown: return o->visible ? 1.0f : 0.0f;
    case Field::kAlpha: return tvObj_GetLayerD(o->firstChild, 0);
    case Field::kLayer1A: return tvObj_Field<float>(o, 120 + 32);
    case Field::kLayer1C: return tvObj_Field<float>(o, 120 + 32 + 8);
  }
  return NAN;
}

std::string Text(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  const char* s = o && o->type == kObjText ? tvObj_Text(o) : nullptr;
  return s ? s : "";
}

struct Played {
  int32_t sound;
  float delay, volume, pitch;
};
std::vector<Played> g_played;

// Distinct bank entries for the sounds the widgets play.
constexpr int32_t kBlip = 1043, kBoxSpew = 1073, kTrophy = 1076, kPing = 1077, kChestEnter = 1090;

class MatchWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    int32_t* bank = tvHandler_StateAtLeast(kSoundBankId, kSoundBankSlots);
    ASSERT_NE(bank, nullptr);
    for (int32_t slot : {43, 73, 76, 77, 90}) bank[slot] = 1000 + slot;
    g_played.clear();
    tvSound_SetPlayObserver([](int32_t sound, int32_t, float delay, float volume, float pitch) {
      g_played.push_back({sound, delay, volume, pitch});
    });
    SetStepTime(1.0f / 60.0f);
    tvFrame.stepTime = 1.0f;
    if (tvTours.tours.rows.size() < 2) tvTours.tours.rows.resize(2);
    tvMatch.tour = 1;
    tvTours.tours.rows[1].prize = 500;
    tvTours.tours.rows[1].clanPoints = 40;
    tvMatch.realtimeMatch = 0;
    ArmResultWidgets();
  }
  void TearDown() override { tvSound_SetPlayObserver(nullptr); }
  static void SetStepTime(float t) {
    int32_t* root = tvHandler_StateAtLeast(kRootStateId, kRootStepTime + 1);
    ASSERT_NE(root, nullptr);
    root[kRootStepTime] = std::bit_cast<int32_t>(t);
  }
  static int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
  static int32_t Count(int32_t sound) {
    int32_t n = 0;
    for (const Played& p : g_played) n += p.sound == sound;
    return n;
  }
  Rig rig_;
};

struct PoseCase {
  const char* what;
  int32_t id;
  float clock, start, duration;
  int32_t winner;
  int32_t object;
  Field field;
  float expected;
};

// Each case armed afresh and called once.
const PoseCase kPoses[] = {
    {"panel drops in: scale", 2217, 0.25f, 0.0f, 0.5f, -1, 3175, Field::kScaleX, Smooth(0.5f)},
    {"panel drops in: y", 2217, 0.25f, 0.0f, 0.5f, -1, 3175, Field::kY, -230.0f + 230.0f * Smooth(0.5f)},
    {"halves slide: scale", 2218, 0.25f, 0.0f, 0.5f, -1, 3201, Field::kScaleY, EaseOut(0.5f)},
    {"halves slide: player from the left", 2218, 0.25f, 0.0f, 0.5f, -1, 3201, Field::kX, -250.0f * (1 - Smooth(0.5f))},
    {"halves slide: opponent mirrors", 2218, 0.25f, 0.0f, 0.5f, -1, 3238, Field::kX, 250.0f * (1 - Smooth(0.5f))},
    {"scores slide a quarter in", 2219, 0.375f, 0.25f, 0.5f, -1, 3277, Field::kScaleX, EaseOut(0.25f)},
    {"banner slams in", 2220, 0.875f, 0.5f, 0.75f, 0, 3346, Field::kScaleX, 1.0f + 3.0f * (1.0f - EaseOut(0.5f))},
    {"banner fades up", 2220, 0.875f, 0.5f, 0.75f, 0, 3346, Field::kAlpha,
     static_cast<float>(static_cast<int32_t>(EaseOut(0.5f) * 255.0f)) / 255.0f},
    {"banner shown", 2220, 0.875f, 0.5f, 0.75f, 0, 3346, Field::kShown, 1.0f},
    {"banner over the player's half", 2220, 0.875f, 0.5f, 0.75f, 0, 3346, Field::kX, -rp::kHalfX},
    {"banner over the opponent's half", 2220, 0.875f, 0.5f, 0.75f, 1, 3346, Field::kX, rp::kHalfX},
    {"banner half way to the half", 2220, 0.6875f, 0.5f, 0.75f, 1, 3346, Field::kX, rp::kHalfX * Smooth(0.5f)},
    {"banner without a winner stays centred", 2220, 0.875f, 0.5f, 0.75f, -1, 3346, Field::kX, 0.0f},
    {"trophy slides out: scale", 2226, 2.75f, 2.5f, 0.5f, -1, 3284, Field::kScaleX, Smooth(0.5f)},
    {"trophy slides out: x", 2226, 2.75f, 2.5f, 0.5f, -1, 3294, Field::kX, 250.0f * Smooth(0.5f)},
    {"badges grow", 2222, 1.125f, 1.0f, 0.5f, -1, 3301, Field::kScaleX, EaseOut(0.25f)},
    {"badges shown once started", 2222, 1.125f, 1.0f, 0.5f, -1, 3290, Field::kShown, 1.0f},
    {"tournament slides show their holders", 2227, 0.75f, 0.5f, 0.5f, -1, 3339, Field::kShown, 1.0f},
    {"pot rises", 2230, 2.9375f, 2.75f, 0.375f, -1, 3360, Field::kY, 380.0f * (1.0f - Smooth(0.5f))},
    {"pot grows", 2230, 2.9375f, 2.75f, 0.375f, -1, 3360, Field::kScaleX, Smooth(0.5f)},
    {"pot leaves", 2233, 4.09375f, 4.0f, 0.375f, -1, 3360, Field::kY, 380.0f * (1.0f - Smooth(0.75f))},
    {"clan pot leaves, shrinking", 2237, 5.71875f, 5.625f, 0.375f, -1, 3370, Field::kScaleX, Smooth(0.75f)},
    {"box slides in", 2238, 4.625f, 4.375f, 0.5f, -1, 3350, Field::kX, -250.0f * (1.0f - Smooth(0.5f))},
    {"chest rises", 2239, 4.375f + 0.375f, 4.375f, 0.75f, -1, 3357, Field::kY, -500.0f * (1.0f - Smooth(0.5f))},
    {"chest pops", 2239, 4.375f + 0.375f, 4.375f, 0.75f, -1, 3357, Field::kScaleX, 0.25f + 3.0f * Bump(0.5f)},
    {"leave button grows", 2240, 4.5625f, 4.375f, 0.375f, -1, 3378, Field::kScaleX, EaseOut(0.5f)},
    {"forfeit notes slide", 2243, 3.0f, 2.75f, 0.5f, -1, 3196, Field::kX, 250.0f * (1.0f - Smooth(0.5f))},
    {"winner's frame pulses", 2242, 1.3f, 1.0f, 0.75f, 0, 3214, Field::kScaleX, (1.0f + 0.5f * Bump(0.4f)) * 0.9f},
    {"winner's star grows", 2242, 1.3f, 1.0f, 0.75f, 0, 3203, Field::kScaleX, EaseOut(0.5f)},
    {"winner's star shown", 2242, 1.3f, 1.0f, 0.75f, 0, 3203, Field::kShown, 1.0f},
    {"winner's glow", 2242, 1.3f, 1.0f, 0.75f, 0, 3215, Field::kLayer1A, 4.0f * 0.6f + 1.0f},
    {"winner's outer glow", 2242, 1.3f, 1.0f, 0.75f, 0, 3219, Field::kLayer1A, 4.0f * 0.6f + 2.0f},
    {"winner's outer glow keeps its third", 2242, 1.3f, 1.0f, 0.75f, 0, 3219, Field::kLayer1C, 1.0f},
    {"the opponent's star for its win", 2242, 1.3f, 1.0f, 0.75f, 1, 3240, Field::kScaleX, EaseOut(0.5f)},
    {"no winner: frame rests", 2242, 1.3f, 1.0f, 0.75f, -1, 3214, Field::kScaleX, 0.9f},
    {"no winner: star hidden", 2242, 1.3f, 1.0f, 0.75f, -1, 3203, Field::kShown, 0.0f},
    {"no winner: glow rests", 2242, 1.3f, 1.0f, 0.75f, -1, 3215, Field::kLayer1A, 1.0f},
};

TEST_F(MatchWidgets, EachWidgetPosesItsObjectsByItsCurves) {
  for (const PoseCase& c : kPoses) {
    SCOPED_TRACE(c.what);
    ArmResultWidgets();
    RunResultWidget(c.id, c.clock, c.start, c.duration, c.winner);
    EXPECT_NEAR(Read(c.object, c.field), c.expected, 2e-3f);
  }
}

// Before its start a widget shows its start pose on the first call after arming and then
// leaves its objects alone; past its end it shows its end pose.
TEST_F(MatchWidgets, OutsideTheWindowStartAndEndPosesHold) {
  RunResultWidget(2218, 0.0f, 0.5f, 0.5f);
  EXPECT_EQ(Read(3201, Field::kScaleX), 0.0f);
  EXPECT_EQ(Read(3201, Field::kX), -250.0f);
  EXPECT_EQ(Read(3238, Field::kX), 250.0f);
  tvObj_SetScale(3201, 5.0f, 5.0f, 1.0f);
  tvObj_SetPosX(3238, 7.0f);
  RunResultWidget(2218, 0.25f, 0.5f, 0.5f);
  EXPECT_EQ(Read(3201, Field::kScaleX), 5.0f) << "still before the start: nothing posed";
  EXPECT_EQ(Read(3238, Field::kX), 7.0f);
  RunResultWidget(2218, 3.0f, 0.5f, 0.5f);
  EXPECT_EQ(Read(3201, Field::kScaleX), 1.0f);
  EXPECT_EQ(Read(3201, Field::kX), 0.0f);
  EXPECT_EQ(Read(3238, Field::kX), 0.0f);
  tvObj_SetPosX(3238, 7.0f);
  RunResultWidget(2218, 4.0f, 0.5f, 0.5f);
  EXPECT_EQ(Read(3238, Field::kX), 7.0f) << "still after the end";

  // The banner before its start: hidden at its largest, see-through.
  RunResultWidget(2220, 0.0f, 0.5f, 0.75f, 0);
  EXPECT_EQ(Read(3346, Field::kShown), 0.0f);
  EXPECT_EQ(Read(3346, Field::kScaleX), 4.0f);
  EXPECT_EQ(Read(3346, Field::kAlpha), 0.0f);
  // Armed again, a widget replays its start pose.
  RunResultWidget(2217, 1.0f, 0.0f, 0.5f);
  EXPECT_EQ(Read(3175, Field::kScaleX), 1.0f);
  ArmResultWidgets();
  RunResultWidget(2217, 0.0f, 0.0f, 0.5f);
  EXPECT_EQ(Read(3175, Field::kScaleX), 0.0f);
  EXPECT_EQ(Read(3175, Field::kY), -230.0f);
}

// The rows: one clone of the row template per trophy of the perk under the row start.
class MatchWidgetRows : public MatchWidgets {
 protected:
  std::vector<int32_t> MakeRows(int32_t n) {
    group_ = tvObj_New(kObjTransform, 3286);
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < n; ++i) rows.push_back(tvObj_New(kObjTransform, group_));
    return rows;
  }
  int32_t* Rows(int32_t count, int32_t group, int32_t offset) {
    int32_t* w = Block(2223, resultwidget::kRowWindowsWord);
    w[resultwidget::kRowCountWord] = count;
    w[resultwidget::kRowGroupWord] = group;
    w[resultwidget::kRowOffsetWord] = offset;
    return w;
  }
  int32_t group_ = -1;
};

TEST_F(MatchWidgetRows, OneRowStartsWithTheWindowAndFliesToTheRowStart) {
  const std::vector<int32_t> rows = MakeRows(1);
  Rows(1, group_, 0);
  RunResultWidget(2223, 1.75f, 1.5f, 1.0f);  // a quarter second into the row's half second
  const float span = rp::kRowEndX - rp::kRowStartX;
  EXPECT_NEAR(Read(rows[0], Field::kX), (1.0f - Smooth(0.5f)) * span, 1e-3f);
  EXPECT_NEAR(Read(rows[0], Field::kY), -50.0f, 1e-3f);
  EXPECT_NEAR(Read(rows[0], Field::kScaleX), 0.5f, 1e-3f);
  EXPECT_EQ(Read(rows[0], Field::kShown), 1.0f);
  EXPECT_EQ(Count(kBlip), 0);
}

TEST_F(MatchWidgetRows, RowsStartOneAfterAnotherAndCountOnTheText) {
  const std::vector<int32_t> rows = MakeRows(3);
  Rows(3, group_, 2);
  // Rows start at 1.5, 1.75 and 2.0 (the last half a second before the end at 2.5).
  RunResultWidget(2223, 1.5f, 1.5f, 1.0f);
  RunResultWidget(2223, 2.0f, 1.5f, 1.0f);
  EXPECT_EQ(Read(rows[0], Field::kShown), 0.0f) << "arrived";
  EXPECT_NEAR(Read(rows[1], Field::kY), -50.0f, 1e-3f);
  EXPECT_NEAR(Read(rows[2], Field::kScaleX), 0.0f, 1e-6f);
  EXPECT_EQ(Text(3289), "+3");
  EXPECT_EQ(Count(kBlip), 1);
  for (const Played& p : g_played) {
    EXPECT_EQ(p.volume, 1.0f);
    EXPECT_EQ(p.pitch, 2.0f);
  }
  RunResultWidget(2223, 2.5f, 1.5f, 1.0f);
  EXPECT_EQ(Text(3289), "+5");
  EXPECT_EQ(Count(kBlip), 3);
}

TEST_F(MatchWidgetRows, NoRowsOrNoGroupDoNothing) {
  const std::vector<int32_t> rows = MakeRows(2);
  tvObj_SetScale(rows[0], 7.0f, 7.0f, 7.0f);
  for (const auto& [count, group] : {std::pair{0, group_}, std::pair{2, 0}, std::pair{2, -5}}) {
    ArmResultWidgets();
    Rows(count, group, 0);
    RunResultWidget(2223, 2.5f, 1.5f, 1.0f);
    EXPECT_EQ(Read(rows[0], Field::kScaleX), 7.0f);
  }
  EXPECT_EQ(Count(kBlip), 0);
}

TEST_F(MatchWidgets, CounterAtItsValuePlaysNoTick) {
  int32_t* c = Block(2228, resultwidget::kFirstCounterWord + resultwidget::kCounterWords) + resultwidget::kFirstCounterWord;
  c[resultwidget::kCounterFromWord] = c[resultwidget::kCounterToWord] = 7;
  ArmResultWidgets();
  for (int32_t n = 0; n <= 90; ++n) RunResultWidget(2228, static_cast<float>(n) / 60.0f, 0.5f, 1.0f);
  EXPECT_EQ(Text(3338), "7");
  EXPECT_EQ(Count(kTrophy), 0);
}

// Counting 0 to 100 in a second at 60 steps a second: a tick, then none until the pop's
// sixteenth of a second has run out (four steps), and the last number always ticks.
TEST_F(MatchWidgets, FastCounterSkipsTicksButNotTheLast) {
  int32_t* c = Block(2228, resultwidget::kFirstCounterWord + resultwidget::kCounterWords) + resultwidget::kFirstCounterWord;
  c[resultwidget::kCounterFromWord] = 0;
  c[resultwidget::kCounterToWord] = 100;
  ArmResultWidgets();
  for (int32_t n = 0; n <= 70; ++n) RunResultWidget(2228, static_cast<float>(n) / 60.0f, 0.0f, 1.0f);
  EXPECT_EQ(Text(3338), "100");
  std::vector<float> pitches;
  for (const Played& p : g_played) {
    ASSERT_EQ(p.sound, kTrophy);
    EXPECT_EQ(p.volume, 0.5f);
    pitches.push_back(p.pitch);
  }
  // Steps 1, 5, ..., 57 and the end at step 60.
  ASSERT_EQ(pitches.size(), 16u);
  for (size_t i = 0; i + 1 < pitches.size(); ++i) EXPECT_EQ(pitches[i], 1.5f);
  EXPECT_EQ(pitches.back(), 1.0f) << "the tournament counter ends rising at pitch 1";
}

// The trophy counters end rising at pitch 2 and falling at pitch 1; the second starts half
// a second after the first ends.
TEST_F(MatchWidgets, TrophyCountersEndOnTheirPitches) {
  int32_t* w = Block(2225, resultwidget::kSecondWindowWord + 9);
  int32_t* first = w + resultwidget::kFirstCounterWord;
  int32_t* second = w + resultwidget::kSecondCounterWord;
  first[resultwidget::kCounterFromWord] = 10, first[resultwidget::kCounterToWord] = 12;
  second[resultwidget::kCounterFromWord] = 30, second[resultwidget::kCounterToWord] = 29;
  ArmResultWidgets();
  RunResultWidget(2225, 2.5f, 1.5f, 1.0f);
  EXPECT_EQ(Text(3262), "12");
  EXPECT_EQ(Text(3225), "30") << "the second has not started";
  ASSERT_EQ(g_played.size(), 1u);
  EXPECT_EQ(g_played[0].pitch, 2.0f);
  RunResultWidget(2225, 4.0f, 1.5f, 1.0f);
  EXPECT_EQ(Text(3225), "29");
  ASSERT_EQ(g_played.size(), 2u);
  EXPECT_EQ(g_played[1].pitch, 1.0f);
  // The pop: full at the tick, back to rest once its clock has run down.
  EXPECT_EQ(Read(3226, Field::kScaleX), 1.5f);
  EXPECT_EQ(Read(3224, Field::kScaleX), 1.25f);
  EXPECT_NEAR(Read(3224, Field::kScaleY), 0.8f, 1e-6f);
  for (int32_t n = 0; n < 5; ++n) RunResultWidget(2225, 4.0f, 1.5f, 1.0f);
  EXPECT_EQ(Read(3226, Field::kScaleX), 1.0f);
  EXPECT_EQ(Read(3224, Field::kScaleY), 1.0f);
}

// The coin prize leaves the pot when its window ends, for the winner's counter, with the
// tour's prize; the pot's text empties as it goes.
TEST_F(MatchWidgets, CoinBurstSpawnsWhenThePrizeArrives) {
  int32_t* root = Block(kRewardActorRoot, 8);
  ASSERT_NE(root, nullptr);
  Block(2230, 10)[resultwidget::kTargetWord] = 3306;
  const int32_t before = root[5];
  RunResultWidget(2230, 3.0f, 2.75f, 0.375f);
  EXPECT_EQ(root[5], before) << "not yet";
  EXPECT_EQ(Count(kBoxSpew), 0);
  RunResultWidget(2230, 3.125f, 2.75f, 0.375f);
  ASSERT_EQ(root[5], before + 1);
  const int32_t* burst = Block(root[2], 18);
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst[8], 500);
  EXPECT_EQ(burst[10], 3306);
  EXPECT_EQ(burst[17], 1);
  EXPECT_EQ(Count(kBoxSpew), 1);
  RunResultWidget(2230, 3.5f, 2.75f, 0.375f);
  EXPECT_EQ(root[5], before + 1) << "once";

  RunResultWidget(2231, 3.375f, 3.125f, 0.5f);
  EXPECT_EQ(Text(3364).substr(0, 3), "250");
}

// The clan points shown follow the burst's arrivals, a twentieth of the gap a step, and
// the tour's clan points once the burst is gone.
TEST_F(MatchWidgets, ClanCounterFollowsItsBurst) {
  int32_t* w = Block(2236, resultwidget::kClanTextWord + 1);
  w[resultwidget::kClanTextWord] = 3320;
  Block(2234, 10)[resultwidget::kTargetWord] = 3318;
  ArmResultWidgets();
  RunResultWidget(2234, 5.0f, 4.375f, 0.375f);
  const int32_t burst = w[resultwidget::kClanBurstWord];
  ASSERT_GT(burst, 0);
  Block(burst, 10)[9] = 20;  // twenty arrived
  tvFrame.stepTime = 1.0f;
  RunResultWidget(2236, 6.25f, 6.25f, 1.5f);
  EXPECT_EQ(w[resultwidget::kClanShownWord], 1);
  EXPECT_EQ(Text(3320), "1");
  for (int32_t n = 0; n < 200; ++n) RunResultWidget(2236, 6.25f, 6.25f, 1.5f);
  EXPECT_EQ(Text(3320), "20");
  w[resultwidget::kClanBurstWord] = 999999;  // gone
  for (int32_t n = 0; n < 200; ++n) RunResultWidget(2236, 6.25f, 6.25f, 1.5f);
  EXPECT_EQ(Text(3320), "40");
  EXPECT_EQ(w[resultwidget::kClanBurstWord], 0);
}

// The chest's sounds play once, on its first step into the window.
TEST_F(MatchWidgets, ChestSoundsOnce) {
  RunResultWidget(2239, 4.0f, 4.375f, 0.75f);
  EXPECT_TRUE(g_played.empty());
  RunResultWidget(2239, 4.5f, 4.375f, 0.75f);
  RunResultWidget(2239, 4.6f, 4.375f, 0.75f);
  ASSERT_EQ(g_played.size(), 2u);
  EXPECT_EQ(g_played[0].sound, kChestEnter);
  EXPECT_EQ(g_played[0].delay, 0.2f);
  EXPECT_EQ(g_played[1].sound, kPing);
  EXPECT_EQ(g_played[1].delay, 0.65f);
}

// The rematch button grows in while its offer stands and takes touches only then.
TEST_F(MatchWidgets, RematchButtonTakesTouchesOnlyWhileOffered) {
  int32_t* button = tvButton_Words(rp::kRematchButton);
  ASSERT_NE(button, nullptr);
  int32_t* w = Block(2241, 12);
  SetStepTime(0.03125f);
  RunResultWidget(2241, 0, 0, 0);
  EXPECT_EQ(button[kBtnDisabled], 1);
  EXPECT_EQ(button[kBtnBlocked], 1);
  EXPECT_EQ(Read(3387, Field::kShown), 0.0f);
  w[resultwidget::kShowWord] = 1;
  for (int32_t n = 0; n < 5; ++n) RunResultWidget(2241, 0, 0, 0);  // posed at 0.125 s of 0.25
  EXPECT_EQ(button[kBtnDisabled], 0);
  EXPECT_EQ(button[kBtnBlocked], 0);
  EXPECT_EQ(Read(3387, Field::kShown), 1.0f);
  EXPECT_NEAR(Read(3387, Field::kScaleX), EaseOut(0.5f), 2e-3f);
  for (int32_t n = 0; n < 30; ++n) RunResultWidget(2241, 0, 0, 0);
  EXPECT_EQ(Read(3387, Field::kScaleX), 1.0f);
  w[resultwidget::kShowWord] = 0;
  for (int32_t n = 0; n < 30; ++n) RunResultWidget(2241, 0, 0, 0);
  EXPECT_EQ(Read(3387, Field::kShown), 0.0f);
  EXPECT_EQ(button[kBtnDisabled], 1);
}

}  // namespace
