// The shot end and the turn order (2202, 2204, 2211, 2213): the turn table and the playoff
// pick as plain rules first, then the states on the match rig.
#include "game/match/turnend.h"

#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/tours.h"
#include "game/match/matchdoor.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "game/sim/shotphysics.h"
#include "game/sim/snapshot.h"
#include "gui/calc.h"
#include "matchrig/matchrig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace {

MatchPlayerRecord Player(int32_t strokes, int32_t holed) {
  MatchPlayerRecord p{};
  p.holeStrokes = strokes;
  p.holed = holed;
  return p;
}

// p has just played; o is next.
TEST(TurnTableTest, WhoPlaysNextOrWhetherTheHoleIsOver) {
  struct Case {
    int32_t distanceMode;
    MatchPlayerRecord p, o;
    int32_t next;
  } const cases[] = {
      // Closest to the pin: the hole ends once both have played.
      {1, Player(1, 0), Player(1, 0), 2212},
      {1, Player(1, 0), Player(0, 0), 2139},
      // Stroke play.
      {0, Player(3, 0), Player(2, 1), 2212},  // the next player has holed: over whatever this shot did
      {0, Player(3, 1), Player(3, 0), 2212},  // o cannot do better than p any more
      {0, Player(3, 1), Player(4, 0), 2212},
      {0, Player(3, 1), Player(2, 0), 2139},  // o may still tie
      {0, Player(3, 0), Player(5, 0), 2139},
      {0, Player(1, 0), Player(0, 0), 2139},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.distanceMode << " p " << c.p.holeStrokes << "/" << c.p.holed
                                    << " o " << c.o.holeStrokes << "/" << c.o.holed);
    EXPECT_EQ(NextTurnState(c.distanceMode, c.p, c.o), c.next);
  }
}

TEST(TurnTableTest, RealtimeRulesTakeTheFirstThatApplies) {
  struct Case {
    RealtimeTurnView v;
    int32_t rule;
  } const cases[] = {
      {{203, 60, 0, 0, 1, 1, 0, 0}, 1},   // the opponent asks for the playoff
      {{203, 52, 0, 0, 1, 1, 0, 0}, 0},   // ... but not before the local side is past 52
      {{203, 60, 1, 0, 1, 2, 0, 0}, 1},   // before the playback rule
      {{0, 60, 1, 0, 1, 1, 0, 0}, 2},     // a playback shown
      {{0, 60, 0, 0, 2, 1, 0, 0}, 2},     // a shot on its way
      {{206, 60, 0, 0, 1, 1, 9, 9}, 3},
      {{206, 111, 0, 0, 1, 1, 9, 9}, 3},
      {{206, 105, 0, 0, 1, 1, 9, 9}, 0},  // this turn's shot is not through the exchange yet
      {{207, 110, 0, 0, 1, 1, 9, 9}, 5},
      {{212, 60, 0, 0, 1, 1, 0, 0}, 4},
      {{0, 112, 0, 0, 1, 1, 0, 0}, 4},
      {{0, 110, 0, 0, 1, 1, 0, 0}, 5},
      {{std::bit_cast<float>(0x7fc00000), 60, 0, 0, 1, 1, 0, 0}, 0},  // not a number reads 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.opponentCode << " / " << c.v.playMode);
    EXPECT_EQ(RealtimeTurnRule(c.v), c.rule);
  }
}

// Tour 1: course 2 in its second slot (the first is empty); the course's holes by par.
class PlayoffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tvGameData.holes.rows.assign(12, HoleRow{});
    tvGameData.holes.count = 12;
    tvGameData.courses.rows.assign(3, CourseRow{});
    tvGameData.courses.count = 3;
    tvTours.tours.rows.assign(3, TourRow{});
    tvTours.tours.count = 3;
    tvTours.tours.rows[1].courses[1] = 2;
    tvTours.tours.rows[2].courses[0] = 1;  // another tour's course
  }
  void TearDown() override {
    tvGameData.holes.rows.clear();
    tvGameData.courses.rows.clear();
    tvTours.tours.rows.clear();
    tvGameData.holes.count = tvGameData.courses.count = tvTours.tours.count = 0;
  }
  void Course(int32_t course, std::vector<std::pair<int32_t, int32_t>> holes) {  // {hole, par}
    CourseRow& c = tvGameData.courses.rows[static_cast<size_t>(course)];
    for (size_t k = 0; k < holes.size() && k < 9; ++k) {
      c.holes[k] = holes[k].first;
      if (holes[k].first >= 1 && holes[k].first < 12) tvGameData.holes.rows[static_cast<size_t>(holes[k].first)].par = holes[k].second;
    }
  }
};

TEST_F(PlayoffTest, PicksAParThreeHoleOfTheToursFirstCourse) {
  Course(2, {{4, 4}, {5, 3}, {6, 5}, {0, 3}, {40, 3}});  // 0 and an id past the table are no holes
  Course(1, {{7, 3}});
  int32_t holes[kMatchHoleList];
  ASSERT_EQ(PlayoffCandidates(1, holes), 1);
  EXPECT_EQ(holes[0], 5);
  for (int32_t seed : {1, 2, 3, 4, 5}) {
    tvCalc_SeedRandom(seed);
    EXPECT_EQ(PickPlayoffHole(1, 4), 5);
  }
}

TEST_F(PlayoffTest, WithoutAParThreeHoleTheHoleJustPlayedIsPlayedAgain) {
  Course(2, {{4, 4}, {5, 5}});
  EXPECT_EQ(PickPlayoffHole(1, 4), 4);
  EXPECT_EQ(PickPlayoffHole(0, 6), 6);    // no tour
  EXPECT_EQ(PickPlayoffHole(99, 6), 6);   // a tour past the table
  tvTours.tours.rows[1].courses[1] = 0;   // a tour without a course
  EXPECT_EQ(PickPlayoffHole(1, 6), 6);
}

TEST_F(PlayoffTest, EveryCandidateCanBePicked) {
  Course(2, {{1, 3}, {2, 3}, {3, 2}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}});
  std::vector<int32_t> seen;
  for (int32_t seed = 1; seed < 400; ++seed) {
    tvCalc_SeedRandom(seed);
    const int32_t h = PickPlayoffHole(1, 11);
    ASSERT_GE(h, 1);
    ASSERT_LE(h, 9);
    if (std::find(seen.begin(), seen.end(), h) == seen.end()) seen.push_back(h);
  }
  EXPECT_EQ(seen.size(), 9u);
}

TEST_F(PlayoffTest, TheOpponentsHoleMustBeOneOfTheToursCourses) {
  Course(2, {{4, 4}, {5, 3}});
  Course(1, {{7, 3}});
  struct Case {
    int32_t tour, hole;
    bool ok;
  } const cases[] = {{1, 4, true}, {1, 5, true}, {1, 7, false}, {2, 7, true}, {1, 0, false},
                     {1, -3, false}, {1, 99, false}, {0, 4, false}, {7, 4, false}};
  for (const Case& c : cases) EXPECT_EQ(TourHasHole(c.tour, c.hole), c.ok) << c.tour << " " << c.hole;
}

// ---- The states on the match rig ----

class ShotEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    tvMatchNet_Reset();
    tvMatch.holeListCount = 1;
    tvMatch.holeList[0] = matchrig::kHole;
  }
  void TearDown() override {
    tvMatchNet_Reset();
    tvMatch_SetBackendDoor(MatchBackendDoor{});
  }
  // A flight of two frames from a to b, ending on the surface given.
  static void Flight(const float a[3], const float b[3], int32_t surface, int32_t objectContact, int32_t cupBottom) {
    ShotPhysics& s = tvShotPhysics;
    s.frameCount = 2;
    for (int32_t k = 0; k < 3; ++k) {
      s.frames[0].start[k] = a[k];
      s.frames[0].end[k] = (a[k] + b[k]) / 2;
      s.frames[1].start[k] = (a[k] + b[k]) / 2;
      s.frames[1].end[k] = b[k];
    }
    s.frames[0].surface = 2;
    s.frames[1].surface = surface;
    s.objectContact = objectContact;
    s.cupBottomFrame = cupBottom;
  }
  int32_t Current() { return rig_.Current(matchid::kMatchContainer); }
  matchrig::Rig rig_;
};

TEST_F(ShotEndTest, TheBallLiesWhereItStoppedUnlessWaterOrAnObjectTookIt) {
  const float tee[3] = {1.0f, 2.0f, 3.0f}, rest[3] = {10.0f, 20.0f, 0.5f};
  struct Case {
    int32_t surface, objectContact, cupBottom;
    bool back;
    int32_t holed;
  } const cases[] = {
      {3, 0, 0, false, 0},   // the fairway
      {10, 0, 0, true, 0},   // water: back to where it was struck
      {3, 1, 0, true, 0},    // a collision object or out of bounds
      {5, 0, 2, false, 1},   // the cup's bottom was reached
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "surface " << c.surface << " contact " << c.objectContact);
    tvMatch.currentPlayer = tvMatch.turnPlayer = 0;
    MatchPlayerRecord& p = tvMatchPlayers[0];
    p.reserved[0] = 5;
    p.holeStrokes = 1;
    tvMatchPlayers[1].holeStrokes = tvMatchPlayers[1].holed = 0;
    tvMatch.nextStateId = 0;
    Flight(tee, rest, c.surface, c.objectContact, c.cupBottom);
    rig_.Enter(matchid::kShotEnded);
    const float* want = c.back ? tee : rest;
    EXPECT_FLOAT_EQ(p.position[0], want[0]);
    EXPECT_FLOAT_EQ(p.position[1], want[1]);
    EXPECT_FLOAT_EQ(p.position[2], want[2]);
    EXPECT_FLOAT_EQ(p.lieSurface, c.back ? 2.0f : static_cast<float>(c.surface));
    EXPECT_EQ(p.reserved[0], c.back ? -1 : 5);
    EXPECT_EQ(p.holed, c.holed);
    rig_.Frames(2);
    // The turn passed to the other player (and its club is chosen anew) through the fade.
    EXPECT_EQ(tvMatch.turnPlayer, 1);
    EXPECT_EQ(tvMatch.currentPlayer, 1);
    EXPECT_EQ(tvMatchPlayers[1].currentSlot, -1);
    EXPECT_EQ(tvMatch.nextStateId, 2139);
  }
}

TEST_F(ShotEndTest, APlaybackHandsTheTurnToTheOtherPlayer) {
  tvMatch.currentPlayer = tvMatch.turnPlayer = 1;
  tvMatch.storedView = tvMatch.storedViewCompanion = 1;
  const float pos[3] = {4.0f, 4.0f, 4.0f};
  tvMatchPlayers[1].position[0] = pos[0];
  rig_.Enter(matchid::kShotEnded);
  EXPECT_EQ(tvMatch.storedView, 0);
  EXPECT_EQ(tvMatch.storedViewCompanion, 0);
  EXPECT_EQ(tvMatch.currentPlayer, 0);
  EXPECT_EQ(tvMatch.turnPlayer, 0);
  EXPECT_EQ(tvMatch.nextStateId, 2139);
  EXPECT_FLOAT_EQ(tvMatchPlayers[1].position[0], pos[0]);  // a playback moves no ball
}

int32_t g_status = -1, g_unlocks = 0;
TEST_F(ShotEndTest, AWatchedReplayUnlocksItsAchievementOnlyFromStatusZeroOrOne) {
  MatchBackendDoor door{};
  door.achievementStatus = [](int32_t id) { return id == 34 ? g_status : -1; };
  door.unlockAchievement = [](int32_t id) { g_unlocks += id == 34 ? 1 : 100; };
  tvMatch_SetBackendDoor(door);
  for (const auto& [status, unlocks] : std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {0, 1}, {1, 1}, {2, 0}}) {
    SCOPED_TRACE(status);
    g_status = status;
    g_unlocks = 0;
    tvMatch.replayActive = 1;
    rig_.Enter(matchid::kShotEnded);
    EXPECT_EQ(g_unlocks, unlocks);
    EXPECT_EQ(tvMatch.nextStateId, 2248);  // no recording: straight on to the share screen
    rig_.Enter(matchid::kTeeOff);
  }
}

// A recorded replay asks whether to share it for 4.5 s, then stops the recording and goes
// on to the share screen.
TEST_F(ShotEndTest, ARecordedReplayPromptsForFourAndAHalfSeconds) {
  tvMatch.replayActive = 1;
  rig_.SetWord(matchid::kTurnSetUp, 22, 1);
  rig_.Enter(matchid::kShotEnded);
  rig_.Frame();
  EXPECT_EQ(Current(), 2203);
  EXPECT_EQ(rig_.Word(2248, 18), 1);  // the share screen is to show the recording's preview
  tvMatch.nextStateId = 0;
  rig_.Frames(60 * 4);
  EXPECT_EQ(rig_.Word(matchid::kTurnSetUp, 22), 1);
  EXPECT_EQ(tvMatch.nextStateId, 0);
  rig_.Frames(40);
  EXPECT_EQ(rig_.Word(matchid::kTurnSetUp, 22), 0);
  EXPECT_EQ(tvMatch.nextStateId, 2248);
}

TEST_F(ShotEndTest, TheFadeSwitchesOnlyOnceFullyFaded) {
  int32_t* fade = tvHandler_StateAtLeast(kUpdateScreenFadeId, kFadeWords);
  ASSERT_NE(fade, nullptr);
  fade[kFadeDuration] = std::bit_cast<int32_t>(0.5f);
  fade[kFadeLevel] = fade[kFadeTarget] = 0;
  tvMatch.nextStateId = 2212;
  tvMatchPlayers[0].holed = 1;  // a hole that has a winner to show
  rig_.Enter(matchid::kFadeThenSwitch);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(fade[kFadeTarget]), 0.5f);
  // The round's fade steps the level; the switch waits until it is fully faded.
  int32_t frames = 0;
  float before = 0.0f;  // the level the frame that switched began with
  for (; frames < 120 && Current() == matchid::kFadeThenSwitch; ++frames) {
    before = std::bit_cast<float>(fade[kFadeLevel]);
    rig_.Frame();
  }
  EXPECT_GT(frames, 5) << "the fade takes its time";
  EXPECT_FLOAT_EQ(before, 0.5f);
  EXPECT_TRUE(Current() == 2212 || Current() == 2215) << Current();
}

TEST_F(ShotEndTest, TheFadeNeverGoesToItselfOrNowhere) {
  for (int32_t next : {0, -4, 2211}) {
    tvMatch.nextStateId = next;
    rig_.ClearLog();
    rig_.Enter(matchid::kFadeThenSwitch);
    rig_.Frames(45);  // faded out
    EXPECT_EQ(Current(), matchid::kFadeThenSwitch) << next;
    bool logged = false;
    for (const std::string& line : rig_.Log()) logged |= line.find("no state to go to") != std::string::npos;
    EXPECT_TRUE(logged) << next;
  }
}

TEST_F(ShotEndTest, ThePlayoffHoleIsAppendedAndStarted) {
  // The scene hole is par 4 on the sample; make a tour whose first course holds it and a
  // par-3 hole.
  tvTours.tours.rows.resize(std::max<size_t>(tvTours.tours.rows.size(), 2));
  tvGameData.courses.rows.resize(std::max<size_t>(tvGameData.courses.rows.size(), 2));
  const std::vector<HoleRow> holes = tvGameData.holes.rows;
  const std::vector<CourseRow> courses = tvGameData.courses.rows;
  const std::vector<TourRow> tours = tvTours.tours.rows;
  ASSERT_GE(tvGameData.holes.rows.size(), 3u);  // holes 1 and 2
  struct Case {
    int32_t par3Hole;  // 0: none
    int32_t expected;
  } const cases[] = {{1, 1}, {0, matchrig::kHole}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.par3Hole);
    tvGameData.holes.rows = holes;
    tvGameData.courses.rows = courses;
    tvTours.tours.rows = tours;
    tvGameData.holes.rows[matchrig::kHole].par = 4;
    tvGameData.holes.rows[1].par = c.par3Hole ? 3 : 5;
    CourseRow& course = tvGameData.courses.rows[1];
    course = CourseRow{};
    course.holes[0] = matchrig::kHole;
    course.holes[1] = 1;
    tvTours.tours.rows[1].courses[0] = 1;
    tvMatch.tour = 1;
    tvMatch.holeId = matchrig::kHole;
    tvMatch.holeListCount = 1;
    tvMatch.holeList[0] = matchrig::kHole;
    tvMatch.holesPlayed = 0;
    tvMatch.distanceMode = 0;
    const int32_t entries = rig_.Entries(2137);
    rig_.Enter(matchid::kNextHole);
    EXPECT_EQ(tvMatch.distanceMode, 1);
    EXPECT_EQ(tvMatch.holeListCount, 2);
    EXPECT_EQ(tvMatch.holeList[1], c.expected);
    EXPECT_EQ(tvMatch.holesPlayed, 1);
    rig_.Frames(2);
    EXPECT_EQ(rig_.Entries(2137), entries + 1);  // the hole intro
  }
  tvGameData.holes.rows = holes;
  tvGameData.courses.rows = courses;
  tvTours.tours.rows = tours;
}

TEST_F(ShotEndTest, ARealtimeOpponentsPlayoffHoleOutsideTheTourLeavesTheMatch) {
  tvMatch.realtimeMatch = 1;
  tvMatch.tour = 0;  // no tour has it
  tvMatchNetValues.localStatus = 105.0f;
  tvMatchNetExchange.playoffHole = matchrig::kHole;
  const int32_t entries = rig_.Entries(2137);
  rig_.ClearLog();
  rig_.Enter(matchid::kNextHole);
  rig_.Frames(2);
  EXPECT_EQ(rig_.Entries(2137), entries);
  EXPECT_EQ(tvMatch.holeListCount, 1);
  bool logged = false;
  for (const std::string& line : rig_.Log()) logged |= line.find("is no hole of tour") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(ShotEndTest, AFullHoleListEndsTheMatchInsteadOfOverrunning) {
  tvMatch.holeListCount = kMatchHoleList;
  for (int32_t& h : tvMatch.holeList) h = matchrig::kHole;
  rig_.ClearLog();
  rig_.Enter(matchid::kNextHole);
  EXPECT_EQ(tvMatch.holeListCount, kMatchHoleList);
  bool logged = false;
  for (const std::string& line : rig_.Log()) logged |= line.find("hole list is full") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
