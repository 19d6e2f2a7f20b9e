// The hole's end and the match result (2212, 2215): the winner, the rematch's room name and
// offer and the score's decimals as plain rules first, then the states on the match rig.
#include "eventdoor.h"
#include "HOST/localnotifications.h"
#include "game/match/turnend.h"

#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "matchrig/matchrig.h"
#include "render/actor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a player record from the fields these tests compare and leaves the rest zeroed. With the
// pin at the origin, x and y give the distance directly: At(1, 0, 3, 4) lies 5 from it.
MatchPlayerRecord At(int32_t strokes, int32_t holed, float x = 0.0f, float y = 0.0f) {
  MatchPlayerRecord p{};
  p.holeStrokes = strokes;
  p.holed = holed;
  p.position[0] = x;
  p.position[1] = y;
  return p;
}

// The winner is an index into the two records, or -1 for a tie. In stroke play a holed ball beats
// one left out even with more strokes (5 holed beats 3 not holed); strokes decide when both or
// neither are holed. Equal strokes with neither holed stay a tie although the balls lie 1 and 2
// away, because distance counts in distance mode alone.
TEST(HoleWinnerTest, StrokePlayAndTheClosestToThePin) {
  const float pin[3] = {0.0f, 0.0f, 0.0f};
  struct Case {
    const char* what;
    MatchPlayerRecord a, b;
    // With forfeit set, current names the player who gave up and the other one wins whatever the
    // scores: current 1 gives winner 0 even though player 1 holed in one stroke against nine.
    int32_t distanceMode, current, forfeit;
    int32_t winner;
  } const cases[] = {
      {"both holed, fewer strokes win", At(3, 1), At(4, 1), 0, 1, 0, 0},
      {"both holed, the second fewer", At(5, 1), At(4, 1), 0, 1, 0, 1},
      {"both holed, equal strokes tie", At(4, 1), At(4, 1), 0, 1, 0, -1},
      {"holed beats not holed", At(3, 0), At(5, 1), 0, 1, 0, 1},
      {"equal strokes, one holed: the holed one", At(4, 0), At(4, 1), 0, 1, 0, 1},
      {"equal strokes, the first holed", At(4, 1, 9, 9), At(4, 0), 0, 1, 0, 0},
      {"neither holed, fewer strokes", At(3, 0), At(4, 0), 0, 1, 0, 0},
      {"neither holed, equal strokes tie", At(3, 0, 1, 0), At(3, 0, 2, 0), 0, 1, 0, -1},
      {"a forfeit by player 0", At(1, 0), At(9, 0), 0, 0, 1, 1},
      {"a forfeit by player 1", At(9, 0), At(1, 1), 0, 1, 1, 0},
      {"nearest wins", At(1, 0, 2, 0), At(1, 0, 0, 1), 1, 1, 0, 1},
      {"equal distance ties", At(1, 0, 3, 4), At(1, 0, 0, 5), 1, 1, 0, -1},
      {"holed is nearest", At(1, 1, 5, 5), At(1, 0, 0.01f, 0), 1, 1, 0, 0},
      {"both holed tie in distance mode", At(1, 1, 0.1f, 0), At(1, 1, 0.2f, 0), 1, 1, 0, -1},
  };
  for (const Case& c : cases) {
    // Copied into seat order, since the rule answers with a position in this array.
    const MatchPlayerRecord players[2] = {c.a, c.b};
    EXPECT_EQ(LocalHoleWinner(players, c.current, c.forfeit, c.distanceMode, pin), c.winner) << c.what;
  }
}

TEST(HoleWinnerTest, TheServersIndexIsTakenOnlyWhenItNamesAPlayer) {
  // Just 0 and 1 pass through. Every other value, the int32 extremes included, becomes -1, so the
  // result can index the two players once -1 is ruled out.
  const int32_t in[] = {-1, 0, 1, 2, -2, 255, INT32_MIN, INT32_MAX};
  const int32_t out[] = {-1, 0, 1, -1, -1, -1, -1, -1};
  for (size_t k = 0; k < std::size(in); ++k) EXPECT_EQ(RealtimeHoleWinner(in[k]), out[k]) << in[k];
}

// A name ending in REM and three digits keeps its stem and counts on; another name gets REM001
// appended. Without a suffix, a name of fewer than two characters is replaced by updatedAt as the
// stem. Characters are counted, not bytes, so the two-byte single character with updatedAt 99
// becomes 99REM001.
TEST(RematchNameTest, TheSuffixIsCountedOnOrAdded) {
  struct Case {
    const char* name;
    int32_t updatedAt;
    const char* next;
  } const cases[] = {
      {"room42REM001", 0, "room42REM002"},
      {"REM001", 0, "REM002"},
      {"room42REM099", 0, "room42REM100"},
      {"room42", 0, "room42REM001"},
      {"room42REMx01", 0, "room42REMx01REM001"},  // three digits or no suffix
      {"", 1234567, "1234567REM001"},
      {"a", 1234567, "1234567REM001"},
      {"\xC3\xA9", 99, "99REM001"},  // one character in two bytes
      {"ab", 5, "abREM001"},
  };
  for (const Case& c : cases) {
    // The counter is worked out from the same name and passed in, as the two functions have to
    // agree on whether a suffix is there.
    EXPECT_EQ(RematchRoomName(c.name, RematchCounter(c.name), c.updatedAt), c.next) << c.name;
  }
  // The counter is the number for the next room, not the one in the name: 041 gives 42. A missing
  // suffix, a REM without digits and a null name all start at 1.
  EXPECT_EQ(RematchCounter("xREM041"), 42);
  EXPECT_EQ(RematchCounter("xREM"), 1);
  EXPECT_EQ(RematchCounter(nullptr), 1);
}

// A valid UTF-8 text: no sequence cut short.
bool WholeUtf8(const std::string& s) {
  // Steps from lead byte to lead byte; i advances by the whole sequence, so a continuation byte
  // met here is out of place.
  for (size_t i = 0; i < s.size();) {
    // Made unsigned first: where char is signed, a byte from 0x80 up would be negative and fail
    // the comparisons and shifts below.
    const auto b = static_cast<uint8_t>(s[i]);
    // The lead byte's top bits give the length: 110 means two bytes, 1110 three, 11110 four. For
    // example 0xE6 >> 4 is 14, so three bytes. Anything else, a stray continuation byte included,
    // gives 0 and is refused.
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // The length is checked before the continuation bytes are read, so a sequence cut off at the
    // end is refused without indexing past the string.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

TEST(RematchNameTest, ALongNameIsCutAtAWholeCharacterBeforeTheSuffix) {
  // 248 bytes and a three-byte character: the suffix needs the room the character takes.
  std::string name(248, 'a');
  // The name is now 254 bytes. A six-byte suffix within the 255 usable bytes leaves 249 for the
  // stem, which would keep one byte of the first three-byte character; the cut has to fall back to
  // 248.
  name.append("\xE6\x97\xA5\xE6\x97\xA5");
  const std::string next = RematchRoomName(name.c_str(), RematchCounter(name.c_str()), 0);
  EXPECT_LE(next.size(), kRoomNameBytes - 1);
  EXPECT_TRUE(WholeUtf8(next));
  std::string expected(248, 'a');
  expected.append("REM001");
  EXPECT_EQ(next, expected);
  // A counted-on name at the limit whose counter grows a digit keeps whole characters too.
  std::string counted(247, 'b');
  // 247 + 2 + 6 = 255 bytes, exactly full. The next suffix, REM1000, takes seven bytes and leaves
  // 248 for the stem, which would split the two-byte character, so the whole character goes and
  // 247 letters remain.
  counted.append("\xC3\xA9REM999");
  ASSERT_EQ(counted.size(), kRoomNameBytes - 1);
  const std::string again = RematchRoomName(counted.c_str(), RematchCounter(counted.c_str()), 0);
  std::string counted1000(247, 'b');
  counted1000.append("REM1000");
  EXPECT_EQ(again, counted1000);
  // A name longer than the text holds, with no NUL in reach, is read no further.
  std::vector<char> unterminated(600, 'c');
  // The counter is given as 1 outright, so RematchRoomName is the one function here that reads the
  // unterminated buffer.
  const std::string cut = RematchRoomName(unterminated.data() + 0, 1, 0);
  EXPECT_LE(cut.size(), kRoomNameBytes - 1);
}

// The count starts at two decimals and stops at six. 1.2341 and 1.2344 both read 1.234 at three
// decimals, so they need four. Equal distances stay at two, while 1.0 and 1.0000001 still look
// alike at six and stop there.
TEST(ScoreDecimalsTest, TheFewestDecimalsThatTellTheDistancesApart) {
  struct Case {
    float a, b;
    int32_t n;
  } const cases[] = {{1.5f, 2.5f, 2}, {1.2341f, 1.2344f, 4}, {3.0f, 3.0f, 2},
                     {1.0f, 1.0000001f, 6}, {0.0f, 0.004f, 3}, {10.00001f, 10.00004f, 5}};
  for (const Case& c : cases) EXPECT_EQ(DistanceDecimals(c.a, c.b), c.n) << c.a << " " << c.b;
}

// A view that passes every condition, so that each case below can spoil one and show that this one
// alone withdraws the offer.
RematchView Offerable() {
  RematchView v{};
  // The clock is 0.625 s past the last start, beyond the 0.25 s that has to pass first. Both
  // values are exact in binary, so the case at precisely 0.25 s does not hang on rounding.
  v.clock = 5.0f;
  v.lastStart = 4.375f;
  v.realtime = 1;
  v.matchType = 2;
  v.now = 1000;
  v.tourFound = 1;
  v.localDataTime = 900;
  v.contentChangedAt = 800;
  v.maintenance = 10;
  v.rematchLimit = 3.0f;
  v.counter = 1;
  return v;
}

// The edges matter here: exactly 0.25 s is still too early, data as old as the tour's change is
// fresh enough, and a counter equal to the limit is refused. With now at 1000 and 60 s required, a
// stop at 1010 leaves 10 s and refuses, while 1100 leaves 100 s and allows.
TEST(RematchOfferTest, OfferedOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(RematchView&);
    bool offered;
  } const cases[] = {
      {"all hold", [](RematchView&) {}, true},
      {"0.25 s after the last start, not yet", [](RematchView& v) { v.clock = v.lastStart + 0.25f; }, false},
      {"closed by the opponent", [](RematchView& v) { v.closed = 1; }, false},
      {"already asked", [](RematchView& v) { v.localAsked = 1; }, false},
      {"a local match", [](RematchView& v) { v.realtime = 0; }, false},
      {"a friend challenge accepted", [](RematchView& v) { v.friendAccepted = 1; }, false},
      {"a resumed room", [](RematchView& v) { v.resumedRoom = 1; }, false},
      {"after a forfeit", [](RematchView& v) { v.forfeit = 1; }, false},
      {"a tournament", [](RematchView& v) { v.matchType = 5; }, false},
      {"play stops too soon", [](RematchView& v) { v.stopTime = 1010.0f, v.minSecondsLeft = 60.0f; }, false},
      {"play stops later", [](RematchView& v) { v.stopTime = 1100.0f, v.minSecondsLeft = 60.0f; }, true},
      {"no tour", [](RematchView& v) { v.tourFound = 0; }, false},
      {"the tour's data is stale", [](RematchView& v) { v.localDataTime = 799; }, false},
      {"the tour's data is as late as its change", [](RematchView& v) { v.localDataTime = 800; }, true},
      {"the tour is in maintenance", [](RematchView& v) { v.maintenance = 1000; }, false},
      {"the counter reached the limit", [](RematchView& v) { v.counter = 3; }, false},
      {"kind 3 has no limit", [](RematchView& v) { v.counter = 3, v.matchType = 3; }, true},
      {"a lookup outstanding", [](RematchView& v) { v.lookupPending = 1; }, false},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so that one case's change does not carry over into the next.
    RematchView v = Offerable();
    c.change(v);
    EXPECT_EQ(RematchOffered(v), c.offered) << c.what;
  }
}

// ---- The states on the match rig ----

class ResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a rig that did
    // not start.
    ASSERT_TRUE(rig_.Start());
    tvMatchNet_Reset();
    // The pin sits at the origin, so a ball's position is also its offset from the hole.
    for (int32_t k = 0; k < 3; ++k) tvPinTarget.geometry.point[k] = 0.0f;
  }
  // The network values are globals that outlive the fixture; clearing them keeps one test's room
  // and rematch flags from the next.
  void TearDown() override { tvMatchNet_Reset(); }
  int32_t Current() { return rig_.Current(matchid::kMatchContainer); }
  // Read from the result state's own words, so it holds what the last hole's end or the last
  // SetWord put there, with -1 for no winner.
  int32_t Winner() { return rig_.Word(matchid::kMatchResult, turnend::kWinnerWord); }
  matchrig::Rig rig_;
};

TEST_F(ResultTest, TheHolesWinnerIsShownOnTheResult) {
  struct Case {
    MatchPlayerRecord a, b;
    int32_t winner;
  } const cases[] = {{At(3, 1), At(4, 1), 0}, {At(4, 0), At(3, 1), 1}, {At(4, 1), At(4, 1), -1}};
  for (const Case& c : cases) {
    tvMatchPlayers[0].holeStrokes = c.a.holeStrokes, tvMatchPlayers[0].holed = c.a.holed;
    tvMatchPlayers[1].holeStrokes = c.b.holeStrokes, tvMatchPlayers[1].holed = c.b.holed;
    // Set back before each hole because a tie switches it to 1, and the next hole would then be
    // judged by distance instead of strokes.
    tvMatch.distanceMode = 0;
    rig_.Enter(matchid::kHoleFinished);
    rig_.Frame();
    EXPECT_EQ(Current(), matchid::kMatchResult);
    EXPECT_EQ(Winner(), c.winner);
    // A tie plays the closest-to-the-pin playoff.
    EXPECT_EQ(tvMatch.distanceMode, c.winner == -1 ? 1 : 0);
  }
}

TEST_F(ResultTest, ATieRevealsForFourSecondsThenStartsThePlayoff) {
  tvMatchPlayers[0].holed = tvMatchPlayers[1].holed = 1;
  tvMatchPlayers[0].holeStrokes = tvMatchPlayers[1].holeStrokes = 3;
  rig_.Enter(matchid::kHoleFinished);
  rig_.Frame();
  ASSERT_EQ(Current(), matchid::kMatchResult);
  // Taken as starting values, since the checks below look for exactly one more intro and one more
  // hole rather than absolute counts.
  const int32_t intros = rig_.Entries(2137), holes = tvMatch.holeListCount;
  // At 60 frames a second four seconds are 240 frames. The result must still be up after 235 and
  // gone by 245, which leaves five frames either way for the state changes.
  rig_.Frames(60 * 4 - 5);
  EXPECT_EQ(Current(), matchid::kMatchResult);
  rig_.Frames(10);
  EXPECT_EQ(rig_.Entries(2137), intros + 1);  // through the next hole to the hole intro
  EXPECT_EQ(tvMatch.holeListCount, holes + 1);
  EXPECT_EQ(tvMatch.distanceMode, 1);
}

TEST_F(ResultTest, ARealtimeHoleWaitsForTheServerAtMost600Ticks) {
  tvMatch.realtimeMatch = 1;
  tvMatchNetValues.localStatus = 113.0f;
  tvMatchNetExchange.winnerIndex = 7;  // not a player: no winner
  rig_.Enter(matchid::kHoleFinished);
  // With status 113 and no answer the state holds for the full 600 frames; the three after that
  // cover the time-out and the move to the result.
  rig_.Frames(600);
  EXPECT_EQ(Current(), matchid::kHoleFinished);
  rig_.Frames(3);
  EXPECT_EQ(Current(), matchid::kMatchResult);
  EXPECT_EQ(Winner(), -1);

  // An answer ends the wait with the server's index.
  tvMatchNetExchange.winnerIndex = 1;
  // The status is still 113, so the answer flag is what ends the wait this time, within three
  // frames instead of 600.
  tvMatchNetExchange.userDataAnswered = 1;
  rig_.Enter(matchid::kHoleFinished);
  rig_.Frames(3);
  EXPECT_EQ(Current(), matchid::kMatchResult);
  EXPECT_EQ(Winner(), 1);

  // Another phase: no winner at once; 112 keeps waiting.
  tvMatchNetValues.localStatus = 112.0f;
  rig_.Enter(matchid::kHoleFinished);
  rig_.Frames(5);
  EXPECT_EQ(Current(), matchid::kHoleFinished);
  // Leaving the waiting phases gives no winner even though this test set the server's index to 1
  // above and never cleared it.
  tvMatchNetValues.localStatus = 50.0f;
  rig_.Frames(2);
  EXPECT_EQ(Current(), matchid::kMatchResult);
  EXPECT_EQ(Winner(), -1);
}

// Once both seats have asked, the next room's name is derived from the present one, or from the
// user's updatedAt when it is empty. Seat 0 alone starts a countdown in word 42; for seat 1 the
// word stays at -1, which means none is running.
TEST_F(ResultTest, BothAskingForARematchMovesToTheNextRoomName) {
  tvMatch.realtimeMatch = 1;
  tvUser.updatedAt = 4321;
  struct Case {
    int32_t seat;
    const char* room;
    const char* next;
    int32_t countdown;  // word 42 once both asked
  } const cases[] = {{0, "abcREM001", "abcREM002", 90}, {1, "", "4321REM001", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seat);
    tvMatchNet_Reset();
    tvMatch.localSeat = c.seat;
    tvMatchPlayers[0].holed = 1;
    tvMatchPlayers[0].holeStrokes = 2;
    tvMatchPlayers[1].holeStrokes = 3;
    // The hole's end is entered as a local match, which needs no server answer. The flag goes back
    // on before the next frame because a rematch belongs to realtime matches.
    tvMatch.realtimeMatch = 0;
    tvStr_SafeCopy(std::span<char>(tvMatchNetExchange.roomName), c.room);
    rig_.Enter(matchid::kHoleFinished);
    tvMatch.realtimeMatch = 1;
    rig_.Frame();
    ASSERT_EQ(Current(), matchid::kMatchResult);
    tvMatchNetExchange.rematch[0] = tvMatchNetExchange.rematch[1] = 1;
    rig_.Frame();
    EXPECT_STREQ(tvMatchNetExchange.roomName, c.next);
    EXPECT_EQ(rig_.Word(matchid::kMatchResult, 42), c.countdown);
    if (c.seat == 0) {
      // The countdown drops once a frame: from 90 it is still above zero after 89 frames, and the
      // 90th ends it at -1 rather than leaving 0.
      rig_.Frames(89);
      EXPECT_GT(rig_.Word(matchid::kMatchResult, 42), 0);
      rig_.Frame();
      EXPECT_EQ(rig_.Word(matchid::kMatchResult, 42), -1);
    }
  }
}

// The result panel as the player sees it: texts from the game texts, the winner's side.
class ResultPanelTest : public ResultTest {
 protected:
  // The base set-up comes first because it starts the rig; the global tables are then saved before
  // being overwritten, so TearDown can put them back.
  void SetUp() override {
    ResultTest::SetUp();
    saved_ = tvLocalizedTexts;
    // Every index gets an empty string, so a text the test did not set reads as blank instead of a
    // null pointer.
    texts_.assign(1000, "");
    texts_[412] = "%s m";
    texts_[655] = "Winner!";
    texts_[656] = "Hole %i - Par %i";
    texts_[657] = "%i strokes";
    texts_[72] = "Tie!";
    // The table points into the storage of texts_. Tests may replace single entries and see them
    // at once, but resizing the vector would leave the table dangling.
    tvLocalizedTexts = {texts_.data(), static_cast<int32_t>(texts_.size())};
    holes_ = tvGameData.holes.rows;
    courses_ = tvGameData.courses.rows;
    tours_ = tvTours.tours.rows;
    // Tour 1: course 1 with the scene hole first (par 4).
    tvGameData.holes.rows[matchrig::kHole].par = 4;
    // Grown to at least two rows so that index 1 exists, without dropping rows already loaded.
    tvGameData.courses.rows.resize(std::max<size_t>(courses_.size(), 2));
    tvGameData.courses.rows[1] = CourseRow{};
    tvGameData.courses.rows[1].holes[0] = matchrig::kHole;
    tvTours.tours.rows.resize(std::max<size_t>(tours_.size(), 2));
    TourRow& tour = tvTours.tours.rows[1];
    tour = TourRow{};
    tour.courses[0] = 1;
    // Equal times count as up to date, so the tour's data does not block the rematch offer.
    tour.localDataTime = tour.contentChangedAt = 100;
    tour.maintenance = 0;
    tvMatch.tour = 1;
    tvMatch.holeId = matchrig::kHole;
  }
  // Must run for the text table above all: it points into texts_, which is destroyed with the
  // fixture.
  void TearDown() override {
    tvLocalizedTexts = saved_;
    tvGameData.holes.rows = holes_;
    tvGameData.courses.rows = courses_;
    tvTours.tours.rows = tours_;
    ResultTest::TearDown();
  }
  // Opens the result directly with a chosen winner, without playing through the hole's end. The
  // word is written before entering because the entry already acts on the result: the event and
  // reminder tests check its effects without running a frame.
  void Result(int32_t winner) {
    rig_.SetWord(matchid::kMatchResult, turnend::kWinnerWord, winner);
    rig_.Enter(matchid::kMatchResult);
  }
  LocalizedTextTable saved_{};
  std::vector<const char*> texts_;
  std::vector<HoleRow> holes_;
  std::vector<CourseRow> courses_;
  std::vector<TourRow> tours_;
};

// The result of the user's first completed game, in a realtime match only, sends the
// tutorial's stage-15 event.
TEST_F(ResultPanelTest, TheFirstCompletedRealtimeGameSendsTheTutorialEvent) {
  struct Case {
    const char* name;
    int32_t realtime, games;
    bool sent;
  } cases[] = {{"first realtime game", 1, 1, true}, {"a local match", 0, 1, false}, {"a later game", 1, 2, false}};
  const int32_t games = tvUser.stats.totalGames;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Installed anew for each case, so that the event from the first case is not counted in the
    // later ones.
    eventdoor::Install(0);
    tvMatch.realtimeMatch = c.realtime;
    tvUser.stats.totalGames = c.games;
    Result(0);
    // Fatal on purpose, as the checks below index the first event.
    ASSERT_EQ(eventdoor::Events().size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(eventdoor::Events()[0].code, -3);
      EXPECT_EQ(eventdoor::Events()[0].description, "desc");
      EXPECT_EQ(eventdoor::Events()[0].data, "{\"stage\":15,\"complete\":false,\"order\":15.0}");
    }
  }
  tvMatch.realtimeMatch = 0;
  tvUser.stats.totalGames = games;
  // An empty door replaces the recording one, so later tests do not report into it.
  tvMatch_SetBackendDoor(MatchBackendDoor{});
}

// With all four chest slots taken the result reminds of the chests waiting (the backend's
// local notification 1, reached by id): in 300 s.
TEST_F(ResultPanelTest, FullChestSlotsRemindOfTheChestsWaiting) {
  texts_[141] = "Your chests are waiting";
  // Copies of the user's global slots, put back at the end.
  const WonBoxSlot kept[4] = {tvUser.wonBoxes[0], tvUser.wonBoxes[1], tvUser.wonBoxes[2], tvUser.wonBoxes[3]};
  struct Case {
    const char* name;
    int32_t taken;
    bool reminded;
  } cases[] = {{"four chests", 4, true}, {"three chests", 3, false}, {"none", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A zero in the first field marks an empty slot: with three taken the slots hold 1, 2, 3 and
    // 0.
    for (int32_t k = 0; k < 4; ++k) tvUser.wonBoxes[k] = {k < c.taken ? k + 1 : 0, 0, k + 1};
    // Both the notifications and the record of requests are cleared, so the count below belongs to
    // this case alone.
    host::LocalNotifications_CancelAll();
    host::LocalNotifications_ClearRequests();
    Result(0);
    const std::vector<host::NotificationRequest> requests = host::LocalNotifications_Requests();
    ASSERT_EQ(requests.size(), c.reminded ? 1u : 0u);
    if (c.reminded) {
      EXPECT_EQ(requests[0].text, "Your chests are waiting");
      EXPECT_EQ(requests[0].delay, 300.0f);
      EXPECT_FALSE(requests[0].cancel);
    }
  }
  for (int32_t k = 0; k < 4; ++k) tvUser.wonBoxes[k] = kept[k];
  host::LocalNotifications_CancelAll();
  host::LocalNotifications_ClearRequests();
}

TEST_F(ResultPanelTest, TheScoresAndTheWinnerAsThePlayerSeesThem) {
  struct Case {
    const char* what;
    int32_t distanceMode;
    MatchPlayerRecord a, b;
    const char *local, *opponent;
    int32_t winner;
  } const cases[] = {
      {"strokes", 0, At(3, 1), At(4, 0), "3 strokes", "4 strokes", 0},
      {"the opponent's win", 0, At(5, 0), At(4, 1), "5 strokes", "4 strokes", 1},
      {"distances told apart at four decimals", 1, At(1, 0, 1.2341f), At(1, 0, 1.2344f), "1.2341 m", "1.2344 m", 0},
      {"a holed ball is 0 away", 1, At(1, 0, 2.5f), At(1, 1, 0.01f), "2.50 m", "0.00 m", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t p = 0; p < 2; ++p) {
      const MatchPlayerRecord& r = p ? c.b : c.a;
      tvMatchPlayers[p].holeStrokes = r.holeStrokes;
      tvMatchPlayers[p].holed = r.holed;
      // The positions are needed in distance mode, where they decide both the winner and the
      // texts.
      std::copy(std::begin(r.position), std::end(r.position), tvMatchPlayers[p].position);
    }
    tvMatch.distanceMode = c.distanceMode;
    rig_.Enter(matchid::kHoleFinished);
    rig_.Frame();
    ASSERT_EQ(Current(), matchid::kMatchResult);
    EXPECT_EQ(Winner(), c.winner);
    EXPECT_EQ(rig_.Text(3278), c.local);
    EXPECT_EQ(rig_.Text(3281), c.opponent);
    EXPECT_EQ(rig_.Text(3184), "Hole 1 - Par 4");
    EXPECT_EQ(rig_.Text(3348), "Winner!");
    // The two winner marks exclude each other, so both are checked in each case.
    EXPECT_EQ(rig_.Shown(3303), c.winner == 0);
    EXPECT_EQ(rig_.Shown(3309), c.winner == 1);
  }
}

// A tournament's score against par: a ball left out of the hole has none (its strokes alone
// would read under par).
TEST_F(ResultPanelTest, OnlyAHoledBallIsScoredAgainstPar) {
  // Kept because the match type is global and is set back at the end.
  const int32_t type = tvMatch.matchType;
  tvMatch.matchType = 5;
  tvMatch.distanceMode = 0;
  for (int32_t p = 0; p < 2; ++p) {
    tvMatchPlayers[p].holeStrokes = 3;
    // Both players have three strokes and differ only in the holed flag, so the empty texts can
    // come from nothing else.
    tvMatchPlayers[p].holed = p == 0;
  }
  rig_.Enter(matchid::kHoleFinished);
  rig_.Frame();
  ASSERT_EQ(Current(), matchid::kMatchResult);
  EXPECT_EQ(rig_.Text(3334), "-1");  // 3 on a par 4
  EXPECT_EQ(rig_.Text(3342), "");
  EXPECT_EQ(rig_.Text(3345), "");
  tvMatch.matchType = type;
}

TEST_F(ResultPanelTest, AGameTextIsNeverAFormatTakenOnTrust) {
  // Stands in place of "%i strokes". Given to a printf with one integer, it would read that number
  // as a string pointer and go on to write through %n, so a text whose conversions do not fit must
  // be shown unformatted.
  texts_[657] = "%s%s%n";
  tvMatchPlayers[0].holed = 1;
  tvMatchPlayers[0].holeStrokes = 2;
  tvMatchPlayers[1].holeStrokes = 3;
  rig_.Enter(matchid::kHoleFinished);
  rig_.Frame();
  EXPECT_EQ(rig_.Text(3278), "%s%s%n");  // copied as plain text
}

// Word 9 of state 2241 tells whether the offer is open. It is read after 4 s and again after 5 s,
// so the offer has to open in between, or stay shut where a condition fails.
TEST_F(ResultPanelTest, TheRematchIsOfferedOnlyWhereItMayBe) {
  struct Case {
    const char* what;
    int32_t matchType, resumed, forfeit;
    bool offered;
  } const cases[] = {
      {"a realtime match", 3, 0, 0, true},
      {"a tournament", 5, 0, 0, false},
      {"a resumed room", 3, 1, 0, false},
      {"after a forfeit", 3, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the resumed-room flag and any rematch asked for in the case before.
    tvMatchNet_Reset();
    tvMatch.realtimeMatch = 1;
    tvMatch.matchType = c.matchType;
    tvMatch.forfeit = c.forfeit;
    tvMatchNetExchange.resumedRoom = c.resumed;
    Result(0);
    rig_.Frames(60 * 4);
    EXPECT_EQ(rig_.Word(2241, 9), 0);  // never before the last panel's start + 0.25 s
    rig_.Frames(60);
    EXPECT_EQ(rig_.Word(2241, 9), c.offered ? 1 : 0);
    rig_.Frames(30);
    EXPECT_EQ(rig_.Shown(3387), c.offered);  // the offer grows in
  }
  tvMatch.forfeit = 0;
}

// The rematch button asks for the rematch, or once opens the coins pop-up when the entry
// fee is more than the coins; a rematch the opponent closes shows its notice.
TEST_F(ResultPanelTest, TheRematchButtonAndTheNotices) {
  texts_[314] = "Rematch asked";
  texts_[315] = "Your opponent wants a rematch";
  texts_[316] = "Rematch closed";
  tvTours.tours.rows[1].entryFee = 500;
  tvMatch.realtimeMatch = 1;
  tvMatch.matchType = 3;
  // A press is one frame with the finger down and one with it lifted. The point is looked up from
  // the button itself, so the button has to be on screen when this is called.
  auto press = [this] {
    matchrig::Touch at{};
    ASSERT_TRUE(matchrig::Rig::TouchPoint(3388, &at.x, &at.y));
    rig_.Fingers({at});
    rig_.Frame();
    rig_.Fingers({});
    rig_.Frame();
  };
  auto popup = [] { return matchrig::Rig::Word(kPopupContainerStateId, kHostRequestedPanel); };

  // Too few coins: the pop-up once, with the missing amount.
  tvUser.coins = 120;
  Result(0);
  // 330 frames, 5.5 s: the offer has opened and grown in, so the button can be touched.
  rig_.Frames(60 * 5 + 30);
  ASSERT_EQ(rig_.Word(2241, 9), 1);
  // Cleared first, so that the panel read afterwards is one this press requested.
  rig_.SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  press();
  EXPECT_EQ(popup(), 1782);
  // The fee of 500 less the 120 coins held.
  EXPECT_EQ(rig_.Word(1782, 11), 380);
  // Word 41 records that the pop-up has been opened, and the second press finds it set: it neither
  // opens the pop-up again nor asks for the rematch.
  EXPECT_EQ(rig_.Word(matchid::kMatchResult, 41), 1);
  rig_.SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  press();
  EXPECT_EQ(popup(), 0);  // once per result screen
  EXPECT_EQ(tvMatchNetExchange.rematch[0], 0);

  // Enough coins: the rematch is asked for and the offer goes.
  tvUser.coins = 500;
  press();
  EXPECT_EQ(tvMatchNetExchange.rematch[0], 1);
  EXPECT_EQ(rig_.Word(2241, 9), 0);
  EXPECT_EQ(rig_.Word(2244, 9), 1);
  EXPECT_EQ(rig_.Text(3233), "Rematch asked");

  // The opponent closes it: after the last start + 2 s the notice says so.
  tvMatchNet_Reset();
  tvMatchNetExchange.rematchClosing = 1;
  Result(0);
  rig_.Frames(60 * 6 + 30);
  EXPECT_EQ(rig_.Word(matchid::kMatchResult, 45), 1);
  EXPECT_EQ(rig_.Word(matchid::kMatchResult, 42), -1);
  EXPECT_EQ(rig_.Word(2241, 9), 0);
  EXPECT_EQ(rig_.Text(3270), "Rematch closed");

  // The opponent asks first: that notice stays the one shown.
  tvMatchNet_Reset();
  tvMatchNetExchange.rematch[1] = 1;
  Result(0);
  // One second is enough: the opponent's request is announced without waiting for the local offer,
  // which opens after 4 s at the earliest.
  rig_.Frames(60);
  EXPECT_EQ(rig_.Text(3270), "Your opponent wants a rematch");
  tvUser.coins = 0;
}

// The coins of the tour's prize fly to the winner's side once the pot has shown.
TEST_F(ResultPanelTest, TheCoinsFlyToTheWinnersSide) {
  tvTours.tours.rows[1].prize = 500;
  tvMatch.matchType = 2;
  for (const auto& [winner, target] : std::vector<std::pair<int32_t, int32_t>>{{0, 3306}, {1, 3312}}) {
    SCOPED_TRACE(winner);
    // The pointer looks straight into the root's words, so root[5] read after the frames shows the
    // present count. The size asked for covers the indices used here.
    const int32_t* root = tvHandler_StateAtLeast(kRewardActorRoot, 8);
    ASSERT_NE(root, nullptr);
    // The count carries on from one winner to the next, so the burst is recognised by a rise of
    // one.
    const int32_t before = root[5];
    Result(winner);
    // 180 frames are 3 s, just short of the window's end; the 15 that follow reach 3.25 s, so the
    // burst has to start between the two checks.
    rig_.Frames(60 * 3);  // the pot's window ends at 3.125 s
    EXPECT_EQ(root[5], before);
    rig_.Frames(15);
    ASSERT_EQ(root[5], before + 1);
    // root[2] gives the id of the burst's state, whose words 8 and 10 hold the amount and the
    // control the coins fly to.
    const int32_t* burst = tvHandler_StateAtLeast(root[2], 18);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst[8], 500);
    EXPECT_EQ(burst[10], target);
  }
}

}  // namespace
