// The hole values a hole starts with (the putting guide's switches of the tour), the best
// shot of the hole as the hole's end shows it, and what a chat message number shows.
#include "game/data/holerecords.h"

#include "game/data/chatitems.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/sim/shotphysics.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Club types per enabled bag slot: slot 0's type (the long shot) and slot 7's (never ranked).
constexpr int32_t kLongType = 1, kPlainType = 4, kUnrankedType = 8;
constexpr int32_t kLongClub = 10, kPlainClub = 11, kUnrankedClub = 12;
constexpr float kLongDriveMark = 200.0f;  // global value 40
constexpr int32_t kHole = 5;

// Sets up the global match, game data and tour tables that the hole records read, and puts them
// back afterwards.
class HoleRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    tvMatchPlayers_Reset();
    tvGameData_Reset();
    // The position in this list is the bag slot, so slot 0 gets type 1, slot 3 type 4 and slot 7
    // type 8.
    tvGameData.enabledClubTypesBySlot = {kLongType, 2, 3, kPlainType, 5, 6, 7, kUnrankedType};
    // Club ids are row numbers here; 16 rows make 10 to 12 valid.
    tvGameData.clubs.rows.resize(16);
    tvGameData.clubs.count = 16;
    tvGameData.clubs.rows[kLongClub].clubType = kLongType;
    tvGameData.clubs.rows[kPlainClub].clubType = kPlainType;
    tvGameData.clubs.rows[kUnrankedClub].clubType = kUnrankedType;
    tvGlobalValue_Set(40, kLongDriveMark);
    tvMatch.holeId = kHole;
    tvMatch.localSeat = 0;
    // A test may resize and edit the tour table, so a copy is kept for TearDown.
    savedTours = tvTours.tours;
  }
  void TearDown() override {
    tvTours.tours = savedTours;
    tvGlobalValue_Clear();
    tvGameData_Reset();
    tvMatchPlayers_Reset();
    // The best shot test writes the shot's fields directly, so they are initialised again before
    // another test meets them.
    InitShotPhysics();
  }
  GameTable<TourRow> savedTours;
};

struct Shot {
  int32_t player, club, strokes;
  bool dropped, touchedPin;
  float distance;
};

// Shots are offered in the listed order and only the record left at the end is compared. An empty
// expected record stands for "nothing offered was taken" and must equal what ResetHoleRecords
// leaves.
struct BestShotCase {
  const char* name;
  std::vector<Shot> shots;
  BestShotRecord expected;
};

// Player 0 is the local one: a category counts one more for the local player.
TEST_F(HoleRecords, TheBestShotKeepsTheHighestCategoryThenTheLongestFirst) {
  // Category comes before distance: a 10.0 shot of category 6 beats a 40.0 one of category 4.
  // Within a category only a strictly longer shot replaces the record. The local player's extra
  // one turns 8 into 9 and 2 into 3.
  const BestShotCase cases[] = {
      {"a local hole in one (9) is kept against the other's later one (8)",
       {{0, kPlainClub, 1, true, false, 150.0f}, {1, kPlainClub, 1, true, false, 180.0f}},
       {0, 1, 1, kHole, 9, 150.0f}},
      {"the other's hole in one (8) gives way to a local one (9)",
       {{1, kPlainClub, 1, true, false, 150.0f}, {0, kPlainClub, 1, true, false, 100.0f}},
       {0, 1, 1, kHole, 9, 100.0f}},
      {"a longer holed shot of category 4 replaces the shorter",
       {{1, kPlainClub, 2, true, false, 20.0f}, {1, kPlainClub, 3, true, false, 35.0f}},
       {1, 0, 3, kHole, 4, 35.0f}},
      {"an equal distance keeps the first",
       {{1, kPlainClub, 2, true, false, 20.0f}, {1, kPlainClub, 3, true, false, 20.0f}},
       {1, 0, 2, kHole, 4, 20.0f}},
      {"a shorter one of the same category keeps the first",
       {{1, kPlainClub, 2, true, false, 20.0f}, {1, kPlainClub, 3, true, false, 19.0f}},
       {1, 0, 2, kHole, 4, 20.0f}},
      {"touching the cup or pin on the way in is category 6",
       {{1, kPlainClub, 2, true, false, 40.0f}, {1, kPlainClub, 3, true, true, 10.0f}},
       {1, 0, 3, kHole, 6, 10.0f}},
      {"slot 7's club type never enters, even holed", {{0, kUnrankedClub, 2, true, true, 12.0f}}, {}},
      {"slot 7's club type holing in one is still a hole in one",
       {{1, kUnrankedClub, 1, true, false, 12.0f}},
       {1, 0, 1, kHole, 8, 12.0f}},
      {"slot 0's club holed beyond global 40 is category 2 (+1 local)",
       {{0, kLongClub, 2, true, false, 201.0f}},
       {0, 1, 2, kHole, 3, 201.0f}},
      {"slot 0's club at global 40 or not holed gives nothing",
       {{0, kLongClub, 2, true, false, kLongDriveMark}, {0, kLongClub, 2, false, false, 300.0f}},
       {}},
      {"a shot not holed gives nothing", {{1, kPlainClub, 2, false, true, 150.0f}}, {}},
  };
  for (const BestShotCase& c : cases) {
    SCOPED_TRACE(c.name);
    tvMatch.tour = 0;
    // Empties the record, so that a case can't inherit the best shot of the one before.
    ResetHoleRecords();
    for (const Shot& s : c.shots) {
      tvMatch.currentPlayer = s.player;
      MatchPlayerRecord& p = tvMatchPlayers[s.player];
      // The club is found through the player's current slot and then ranked by its type, not by
      // where it sits in the bag: kUnrankedClub lies in slot 3 here and is still left out.
      p.clubs[3] = s.club;
      p.currentSlot = 3;
      p.holeStrokes = s.strokes;
      // A frame of -1 means it never happened. The flagstick's frame 30 comes before the holing at
      // 40, and with cupTouched at 0 the flagstick alone has to raise the category.
      tvShotPhysics.holedFrame = s.dropped ? 40 : -1;
      tvShotPhysics.cupTouched = 0;
      tvShotPhysics.flagstickFrame = s.touchedPin ? 30 : -1;
      tvShotPhysics.flatDistance = s.distance;
      OfferBestShot();
    }
    const BestShotRecord& r = tvMatch.bestShot;
    EXPECT_EQ(r.player, c.expected.player);
    EXPECT_EQ(r.local, c.expected.local);
    EXPECT_EQ(r.strokes, c.expected.strokes);
    EXPECT_EQ(r.holeId, c.expected.holeId);
    EXPECT_EQ(r.category, c.expected.category);
    EXPECT_EQ(r.distance, c.expected.distance);
  }
}

TEST_F(HoleRecords, AResetTakesTheTourSwitchesAndATutorialTurnsThemOn) {
  // Four rows make ids up to 3 valid, so 40 lies outside. Id 0 has a row as well but means "no
  // tour" and gets the defaults.
  tvTours.tours.rows.resize(4);
  tvTours.tours.count = 4;
  TourRow& quiet = tvTours.tours.rows[2];
  quiet.teeLevel = 3;
  TourRow& partial = tvTours.tours.rows[3];
  partial.puttingGuideMaxPower = 1;
  partial.teeLevel = 1;
  struct Case {
    const char* name;
    int32_t tour, tutorialStage;
    int32_t on, maxPower, plume, teeLevel;
  } const cases[] = {
      {"no tour: all on, tee level 0", 0, -1, 1, 1, 1, 0},
      {"a tour id outside the table counts as none", 40, -1, 1, 1, 1, 0},
      {"a tour with every switch off", 2, -1, 0, 0, 0, 3},
      {"a tour with the maximum-power mark only", 3, -1, 0, 1, 0, 1},
      {"a tutorial turns all three on", 2, 0, 1, 1, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvMatch.tour = c.tour;
    // Stage 0 already counts as a tutorial; -1 is none. The tutorial overrides only the three
    // switches, so tour 2 keeps its tee level of 3.
    tvMatch.tutorialStage = c.tutorialStage;
    // Every field starts with a value the reset must not leave behind. The switches get 2, which
    // is neither of the expected results, so a field that was skipped shows up.
    tvMatch.forfeit = 1;
    tvMatch.bestShot = {1, 0, 4, 9, 6, 30.0f};
    tvMatch.bestShotSpare = 7;
    tvMatch.guideValue = 0.9f;
    tvMatch.guideOn = tvMatch.guideMaxPower = tvMatch.guidePlume = 2;
    ResetHoleRecords();
    EXPECT_EQ(tvMatch.guideOn, c.on);
    EXPECT_EQ(tvMatch.guideMaxPower, c.maxPower);
    EXPECT_EQ(tvMatch.guidePlume, c.plume);
    EXPECT_EQ(tvMatch.teeLevel, c.teeLevel);
    EXPECT_EQ(tvMatch.forfeit, 0);
    EXPECT_EQ(tvMatch.bestShot.player, -1);
    EXPECT_EQ(tvMatch.bestShot.strokes, -1);
    EXPECT_EQ(tvMatch.bestShot.category, 0);
    EXPECT_EQ(tvMatch.bestShotSpare, 0);
    EXPECT_EQ(tvMatch.guideValue, 0.5f);
  }
  // Leaves the match outside any tutorial for whatever runs next.
  tvMatch.tutorialStage = -1;
}

// Numbers 1 to 12 are phrases and 13 to 42 icons, with both ends of the icon range tested.
// INT32_MIN makes sure the range is checked before any offset is subtracted, which would overflow.
TEST(ChatMessages, ANumberShowsAPhraseAnIconOrNothing) {
  LoadChatItems();
  struct Case {
    int32_t n;
    int32_t text;
    const char* icon;
  } const cases[] = {
      {1, 1, nullptr},
      {12, 12, nullptr},
      {13, -1, "TEX/cache/icons/chat/SunglassesSmile.tga"},
      {33, -1, "TEX/cache/icons/chat/FistPump.tga"},  // past the 20 offered: still shown
      {42, -1, "TEX/cache/icons/chat/Tired.tga"},
      {43, -1, nullptr},
      {0, -1, nullptr},
      {-5, -1, nullptr},
      {INT32_MIN, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // A fresh capture per case, so the count below covers this one call.
    testkit::LogCapture log;
    const ChatItemShown m = ChatItems_Message(c.n);
    EXPECT_EQ(m.textId, c.text);
    EXPECT_STREQ(m.iconPath, c.icon);
    // A number that shows neither text nor icon is logged exactly once; one that shows something
    // logs no such line.
    EXPECT_EQ(log.Count("chat: message"), c.text < 0 && !c.icon ? 1 : 0);
  }
}

}  // namespace
