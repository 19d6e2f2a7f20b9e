// Stored shots played again: the packed texts into the spare rows and the cursor, the start
// and shot rules, the spans, playback, the failures that change nothing, and the replay file
// fetched from the storage by its checked Id.
#include "game/match/replay.h"

#include "HOST/settings.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/mem.h"
#include "engine/sys.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "game/data/wind.h"
#include "game/sim/holescene.h"
#include "game/match/friendmatch.h"
#include "game/match/leave.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/match/netphase.h"
#include "gui/env.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "httpserver/httpserver.h"
#include "matchrig/matchrig.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/shots.h"
#include "replaywriter/replaywriter.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using replaywriter::FloatBits;
using replaywriter::Item;
using replaywriter::ShotDescription;

constexpr int32_t kSpanSeconds = 157, kSpanMode = 158, kAttributesOnGlobal = 86;

Item Aim(int32_t seq, int32_t shot, std::vector<std::pair<int32_t, double>> more = {}) {
  Item i{seq, {{1, 105}, {49, static_cast<double>(shot)}}, false};
  i.data.insert(i.data.end(), more.begin(), more.end());
  return i;
}
Item Code(int32_t seq, int32_t code, std::vector<std::pair<int32_t, double>> more = {}) {
  Item i{seq, {{1, static_cast<double>(code)}}, false};
  i.data.insert(i.data.end(), more.begin(), more.end());
  return i;
}
Item Shot(int32_t seq, float x, float y, float z) {
  return Code(seq, 107, {{13, FloatBits(x)}, {14, FloatBits(y)}, {15, FloatBits(z)}});
}
Item NoData(int32_t seq) { return Item{seq, {}, true}; }

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The match flow's mode word (972's word 0) belongs to the screens above the game.
    rig_.DeclareMissingBlocks({{kFriendMatchState, kFriendMatchWords}});
    ASSERT_TRUE(rig_.Start());
    matchrig::Rig::SetUpLocalMatch();
    ASSERT_NE(tvReplay_Cursor(), nullptr);
    tvGlobalValue_Set(kSpanSeconds, 10.0f);
    tvGlobalValue_Set(kSpanMode, 0.0f);
    int32_t rows = 4;
    ASSERT_TRUE(tvBackend_GrowList(&tvUser.shots, &tvUser.shotCapacity, &rows, "test shots"));
    tvUser.shotCount = 3;
    blocksBefore_ = tvBlkTable.count;
  }
  void TearDown() override {
    StopReplayPlayback();
    EXPECT_EQ(tvBlkTable.count, blocksBefore_) << "every replay block freed";
    tvUser.shotCount = 0;
  }

  // The description's texts into shot row `row`, as the shot pollers leave them.
  static void PutRow(int32_t row, const ShotDescription& d) {
    ShotRow& r = tvUser.shots[row];
    tvStr_Assign(&r.shotId, d.id.c_str());
    r.tierId = d.tier;
    r.holeId = d.hole;
    r.gameMode = d.gameMode;
    const replaywriter::PackedTexts t = replaywriter::Pack(d);
    tvStr_Assign(&r.clubsInformation, t.clubs.c_str());
    tvStr_Assign(&r.ballsInformation, t.balls.c_str());
    tvStr_Assign(&r.data, t.data.c_str());
    for (int p = 0; p < 2; ++p) {
      tvStr_Assign(&r.players[p].name, d.players[p].name.c_str());
      tvStr_Assign(&r.players[p].facebookId, d.players[p].facebookId.c_str());
      r.players[p].level = d.players[p].level;
      r.players[p].league = d.players[p].league;
    }
  }
  static ShotDescription Stream(std::vector<Item> items) {
    ShotDescription d = replaywriter::SampleShot();
    d.hole = matchrig::kHole;
    d.items = std::move(items);
    return d;
  }
  static int32_t Seq(int32_t node) { return node > 0 ? tvDoc_GetInt(3, node) : -1; }
  static int32_t ItemSeq(int32_t item) { return item >= 0 ? tvDoc_GetChildInt(3, item, "Sequence") : -1; }
  static bool SwitchAsked(int32_t to) {
    for (int32_t i = 0; i < tvStateTree.pendingCount && i < kPendingSwitches; ++i)
      if (tvStateTree.pendingTo[i] == to) return true;
    return false;
  }

  matchrig::Rig rig_;
  int32_t blocksBefore_ = 0;
};

// The start point, the start item, the shot and what they carry, stream by stream.
TEST_F(ReplayTest, StreamsStartWhereTheRulesSay) {
  const double q[3] = {FloatBits(0.25f), FloatBits(0.5f), FloatBits(0.75f)};
  std::vector<Item> longStream = {Aim(0, 4)};
  for (int32_t s = 10; s < 100; s += 10) longStream.push_back(Aim(s, 4));
  longStream.push_back(Shot(100, 1, 2, 3));
  struct Case {
    const char* name;
    std::vector<Item> items;
    int32_t startSeq, distance;
    float wind[2], values[3], ball[3];
  } cases[] = {
      {"shot 4's aiming starts; wind and values of the item before",
       {Aim(1, 2, {{35, 1.5}, {36, -2}, {46, q[0]}, {47, q[1]}, {48, q[2]}}), Aim(2, 4), Shot(5, 10, 0.5f, -20)},
       1, 4, {1.5f, -2}, {0.25f, 0.5f, 0.75f}, {10, 0.5f, -20}},
      {"another code starts, no wind", {Aim(1, 1), Code(2, 103), Shot(3, 1, 1, 1)}, 1, 2, {0, 0}, {0, 0, 0}, {1, 1, 1}},
      {"an item without data after a code that is not 111 or 0",
       {NoData(1), Shot(2, 4, 5, 6)}, 1, 1, {0, 0}, {0, 0, 0}, {4, 5, 6}},
      {"a shot 100 units on starts 50 before it", longStream, 50, 50, {0, 0}, {0, 0, 0}, {1, 2, 3}},
      {"zero values fall back to 176-178 and 113-115",
       {Aim(1, 4, {{46, 0}, {47, 0}, {48, 0}, {176, q[2]}, {177, q[1]}, {178, q[0]}}), Aim(2, 5),
        Code(3, 107, {{113, FloatBits(7)}, {114, FloatBits(8)}, {115, FloatBits(9)}})},
       1, 2, {0, 0}, {0.75f, 0.5f, 0.25f}, {7, 8, 9}},
      {"sequences further apart than an int holds", {Aim(-2000000000, 4), Shot(2000000000, 1, 1, 1)},
       2000000000, 0, {0, 0}, {0, 0, 0}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutRow(0, Stream(c.items));
    LoadReplayShotData(0);
    const ReplayCursor& r = *tvReplay_Cursor();
    ASSERT_GE(r.cursor, 0);
    EXPECT_EQ(r.startSequence, c.startSeq);
    EXPECT_EQ(r.runningSequence, c.startSeq);
    EXPECT_EQ(ItemSeq(r.startItem), c.startSeq);
    EXPECT_EQ(r.shotDistance, c.distance);
    EXPECT_EQ(tvWind.direction[0], c.wind[0]);
    EXPECT_EQ(tvWind.direction[1], c.wind[1]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r.shotValues[i], c.values[i]) << i;
      EXPECT_EQ(r.ballStart[i], c.ball[i]) << i;
    }
    EXPECT_EQ(tvMatchNetValues.localStatus, kReplayPlayMode);
    EXPECT_EQ(tvMatch.replayActive, 1);
    EXPECT_EQ(r.row, 0);
  }
}

// A loaded replay plays one unit a tick, item after item, to the end of its stream; a
// restart goes back to the start item.
TEST_F(ReplayTest, PlaybackFollowsTheSequenceAndRestarts) {
  PutRow(0, Stream({Aim(1, 4), Aim(3, 4), Shot(4, 0, 0, 0), Code(8, 109)}));
  LoadReplayShotData(0);
  ReplayCursor& r = *tvReplay_Cursor();
  std::vector<int32_t> played;
  while (tvReplay_Advance()) played.push_back(ItemSeq(r.cursor));
  EXPECT_EQ(played, (std::vector<int32_t>{1, 3, 4, 4, 4, 4, 8}));
  RestartReplayPlayback();
  EXPECT_EQ(ItemSeq(r.cursor), 1);
  EXPECT_EQ(r.runningSequence, 1);
  StopReplayPlayback();
  EXPECT_EQ(r.cursor, -1);
  EXPECT_FALSE(tvReplay_Advance());
  EXPECT_EQ(tvMatch.replayActive, 0);
  EXPECT_NE(tvMatchNetValues.localStatus, kReplayPlayMode);
  // The sync moves a replay's status on (109, 111): still a replay, and a stop clears it.
  for (float moved : {109.0f, 111.0f}) {
    LoadReplayShotData(0);
    tvMatchNetValues.localStatus = moved;
    EXPECT_TRUE(tvReplay_Playing()) << moved;
    StopReplayPlayback();
    EXPECT_EQ(tvMatchNetValues.localStatus, 0.0f) << moved;
  }
  // A live match watching its opponent (status 106) is no replay, and a stop leaves it.
  tvMatchNetValues.localStatus = 106.0f;
  EXPECT_FALSE(tvReplay_Playing());
  StopReplayPlayback();
  EXPECT_EQ(tvMatchNetValues.localStatus, 106.0f);
  tvMatchNetValues.localStatus = 0.0f;
}

// Span mode: the anchors of each shot's aiming, the span search, and the jump at a span's end.
TEST_F(ReplayTest, SpanModeFindsTheShotSpans) {
  tvGlobalValue_Set(kSpanMode, 1.0f);
  PutRow(0, Stream({Aim(1, 1), Aim(2, 1), Shot(3, 0, 0, 0), Aim(4, 2), Aim(5, 2), Shot(6, 0, 0, 0), Aim(7, 4),
                    Shot(8, 0, 0, 0), Aim(9, 4)}));
  LoadReplayShotData(0);
  ReplayCursor& r = *tvReplay_Cursor();
  ASSERT_GE(r.cursor, 0);
  const int32_t first[kReplayShots] = {1, 4, -1, 7, -1, -1, -1}, last[kReplayShots] = {2, 5, -1, 7, -1, -1, -1};
  for (int i = 0; i < kReplayShots; ++i) {
    EXPECT_EQ(Seq(r.firstAnchor[i]), first[i]) << i;
    EXPECT_EQ(Seq(r.lastAnchor[i]), last[i]) << i;
  }
  EXPECT_EQ(r.span, 0);
  EXPECT_EQ(r.startSequence, 1);
  EXPECT_EQ(FindReplayShotSpan(r.firstAnchor[1]), 1);
  EXPECT_EQ(FindReplayShotSpan(r.lastAnchor[0]), 0);
  // After every span, none later: span 0.
  EXPECT_EQ(FindReplayShotSpan(r.lastAnchor[3] + 100), 0);
  // Between spans 0 and 1, past the current span: the highest later one.
  EXPECT_EQ(FindReplayShotSpan(r.lastAnchor[0] + 3), 3);
  // At span 0's end the cursor jumps on instead of walking into the shot.
  ASSERT_TRUE(tvReplay_Advance());
  EXPECT_EQ(ItemSeq(r.cursor), 2);
  ASSERT_TRUE(tvReplay_Advance());
  EXPECT_EQ(r.span, 3);
  EXPECT_EQ(ItemSeq(r.cursor), 7);
  EXPECT_EQ(r.runningSequence, 7);

  // Spans of shots 1 and 2 but none of shot 4: span 1's end names span 0, which lies
  // behind; the stream plays on to its end instead of going round.
  PutRow(0, Stream({Aim(1, 1), Aim(2, 1), Shot(3, 0, 0, 0), Aim(4, 2), Aim(5, 2), Shot(6, 0, 0, 0), Code(7, 109)}));
  LoadReplayShotData(0);
  ASSERT_GE(r.cursor, 0);
  std::vector<int32_t> played;
  for (int tick = 0; tick < 100 && tvReplay_Advance(); ++tick) played.push_back(ItemSeq(r.cursor));
  EXPECT_EQ(played, (std::vector<int32_t>{2, 4, 4, 5, 6, 7}));
}

// The club, its attributes and the ball go to the spare rows only; attributes no reference
// holds and a ball set outside the table write nothing; an empty ClubsInformation loads.
TEST_F(ReplayTest, EquipmentGoesToTheSpareRowsOnly) {
  tvGlobalValue_Set(kAttributesOnGlobal, 1.0f);
  GameDataTables& g = tvGameData;
  // Five attribute rows (ids 0-4) and their six spare rows, as a pack loads them.
  if (g.secondaryAttributes.count < 5) {
    g.secondaryAttributes.count = 5;
    g.secondaryAttributes.rows.resize(11);
    for (int32_t i = 1; i < 5; ++i) g.secondaryAttributes.rows[i].textId = 100 + i;
  }
  const int32_t clubSpare = g.clubData.count, ballSpare = g.balls.count, attrs = g.secondaryAttributes.count;
  ASSERT_GT(g.balls.count, 1);
  const uint64_t digest = matchrig::EquipmentRowsDigest();
  ShotDescription d = Stream({Aim(1, 4), Shot(2, 0, 0, 0)});
  d.clubAttributes.push_back({99, 1, 1, 1, 1, 9.0f, "tex/none.tga"});  // held by no reference
  PutRow(0, d);
  testkit::LogCapture log;
  LoadReplayShotData(0);
  EXPECT_EQ(matchrig::EquipmentRowsDigest(), digest);
  EXPECT_TRUE(log.Contains("secondary attribute 99 is not one of the spare row's"));
  const ClubDataRow& club = g.clubData.rows[clubSpare];
  EXPECT_EQ(club.club, 1);
  EXPECT_EQ(club.accuracy, 70);
  EXPECT_EQ(club.clubPower, 80.0f);
  const int32_t wantRefs[3] = {attrs + 0, attrs + 1, 0};
  const bool attributesOn = tvSecondaryAttributesOn();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(club.secondaryAttributes[i], attributesOn ? wantRefs[i] : 0) << i;
  if (attributesOn) {
    EXPECT_EQ(g.secondaryAttributes.rows[attrs].textId, 11);
    EXPECT_EQ(g.secondaryAttributes.rows[attrs + 1].attributeRating, 2.5f);
  }
  const BallRow& ball = g.balls.rows[ballSpare];
  EXPECT_EQ(ball.textId, g.balls.rows[1].textId);
  EXPECT_STREQ(tvStr_Text(&ball.modelPath), tvStr_Text(&g.balls.rows[1].modelPath));

  // Another shot without clubs and with a ball set outside the table: the spare club row
  // keeps the first shot's values and the spare ball row its looks.
  const int32_t keptText = ball.textId;
  ShotDescription other = d;
  other.emptyClubs = true;
  other.ballSet = g.balls.count + 5;
  other.ballAttributes.clear();
  PutRow(1, other);
  LoadReplayShotData(1);
  EXPECT_EQ(tvReplay_Cursor()->row, 1);
  EXPECT_EQ(g.clubData.rows[clubSpare].accuracy, 70);
  EXPECT_EQ(ball.textId, keptText);
  EXPECT_TRUE(log.Contains("ball set"));
  EXPECT_EQ(matchrig::EquipmentRowsDigest(), digest);

  // A club's fourth attribute has no spare row of the club's left: dropped, and the
  // reference that held its id stays as it was (not pointing into the ball's spare rows).
  if (attributesOn) {
    ShotDescription crowded = d;
    crowded.clubAttributes = {{97, 1, 1, 1, 1, 1.0f, "tex/x.tga"},
                              {98, 1, 1, 1, 1, 1.0f, "tex/x.tga"},
                              {99, 1, 1, 1, 1, 1.0f, "tex/x.tga"},
                              {2, 31, 32, 5, 0, 1.5f, "tex/a.tga"}};
    PutRow(2, crowded);
    LoadReplayShotData(2);
    EXPECT_TRUE(log.Contains("secondary attribute 2 has no spare row left"));
    EXPECT_EQ(club.secondaryAttributes[0], 2);
    EXPECT_EQ(club.secondaryAttributes[1], 3);
    EXPECT_EQ(matchrig::EquipmentRowsDigest(), digest);
  }
}

// Texts that do not decode, unpack or play: the logged code, and what stays as it was.
TEST_F(ReplayTest, BadDataChangesNothing) {
  using replaywriter::Break;
  tvMatch.holeId = matchrig::kHole;
  PutRow(0, Stream({Aim(1, 4), Shot(2, 0, 0, 0)}));
  LoadReplayShotData(0);
  ASSERT_GE(tvReplay_Cursor()->cursor, 0);
  const ReplayCursor before = *tvReplay_Cursor();
  // The stored shots screen the replay was asked from, as its round keeps it.
  constexpr int32_t kStartScreen = 1557;
  MatchSetWord(kReplayShareScreen, kReplayShareLeaveWord, kStartScreen);
  struct Case {
    const char* name;
    Break breaks;
    bool emptyBalls;
    const char* line;
    bool keepsReplay;
  } cases[] = {
      {"bad Base64", Break::BadBase64, false, "Failed to uncompress data for replay", true},
      {"bad zlib", Break::BadZlib, false, "Failed to uncompress data for replay", true},
      {"bad LZMA", Break::BadLzma, false, "Failed to uncompress data for replay", true},
      {"not packed", Break::NotPacked, false, "Failed to uncompress data for replay", true},
      {"no ball data", Break::None, true, "No data provided for replay", true},
      {"no shot", Break::NoShot, false, "no shot after the start point", false},
      {"no start", Break::NoStart, false, "no start point", false},
      {"a Sequence that does not grow", Break::FlatSequence, false, "does not grow", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShotDescription d = Stream({Aim(1, 4), Aim(2, 4), Shot(3, 0, 0, 0), Code(4, 109)});
    d.breaks = c.breaks;
    d.emptyBalls = c.emptyBalls;
    PutRow(1, d);
    const uint64_t digest = matchrig::EquipmentRowsDigest();
    const int32_t spareClub = tvGameData.clubData.rows[tvGameData.clubData.count].accuracy;
    MatchSetWord(kFriendMatchState, 0, 2);
    tvStateTree.pendingCount = 0;
    testkit::LogCapture log;
    LoadReplayShotData(1);
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(matchrig::EquipmentRowsDigest(), digest);
    const ReplayCursor& r = *tvReplay_Cursor();
    if (c.keepsReplay) {
      EXPECT_EQ(r.cursor, before.cursor);
      EXPECT_EQ(r.textBlock, before.textBlock);
      EXPECT_EQ(r.row, 0);
      EXPECT_EQ(tvGameData.clubData.rows[tvGameData.clubData.count].accuracy, spareClub);
    } else {
      EXPECT_EQ(r.cursor, -1);
      EXPECT_EQ(r.textBlock, 0u);
      EXPECT_EQ(tvMatch.replayActive, 0);
      // Load the good one again for the next case.
      LoadReplayShotData(0);
    }
    // Every failure but the missing ball data returns to the match flow, to the screen the
    // replay started from.
    EXPECT_EQ(SwitchAsked(matchid::kLeaveMatch), !c.emptyBalls);
    if (!c.emptyBalls) EXPECT_EQ(MatchWord(matchid::kLeaveMatch, leaveword::kScreen), kStartScreen);
  }
  // No screen kept: the front end's, else home; never the frame's main state.
  MatchSetWord(kReplayShareScreen, kReplayShareLeaveWord, 0);
  ShotDescription bad = Stream({Aim(1, 4), Shot(2, 0, 0, 0)});
  bad.breaks = Break::BadZlib;
  PutRow(1, bad);
  LoadReplayShotData(1);
  const StateRecord* front = tvState_Record(kFrontEndStateId);
  EXPECT_EQ(MatchWord(matchid::kLeaveMatch, leaveword::kScreen),
            front && front->current > 0 ? front->current : kLeaveHomeScreen);
  MatchSetWord(kFriendMatchState, 0, 0);
}

// Both packings load; a text of more than 1 MiB loads, one past 8 MiB is refused.
TEST_F(ReplayTest, PackingsAndSizes) {
  for (auto packing : {replaywriter::Packing::Zlib, replaywriter::Packing::Lzma}) {
    ShotDescription d = Stream({Aim(1, 4), Shot(2, 3, 4, 5)});
    d.packing = packing;
    PutRow(0, d);
    LoadReplayShotData(0);
    EXPECT_GE(tvReplay_Cursor()->cursor, 0);
    EXPECT_EQ(tvReplay_Cursor()->ballStart[2], 5.0f);
  }
  auto big = [](int32_t items, bool wide) {
    std::vector<Item> v = {Aim(1, 4), Shot(2, 1, 1, 1)};
    for (int32_t s = 3; s <= items; ++s)
      v.push_back(wide ? Code(s, 109, {{20, 123456.0}, {21, 654321.0}, {22, 111111.0}}) : Code(s, 109));
    return v;
  };
  struct Case {
    int32_t items;
    bool wide, loads;
  } cases[] = {{30000, true, true}, {100000, false, true}, {100001, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    ShotDescription d = Stream(big(c.items, c.wide));
    const size_t unpacked = replaywriter::DataJson(d).size();
    if (c.wide) {
      EXPECT_GT(unpacked, 1u << 20);
    }
    PutRow(0, d);
    StopReplayPlayback();
    LoadReplayShotData(0);
    EXPECT_EQ(tvReplay_Cursor()->cursor >= 0, c.loads) << unpacked << " bytes";
  }
  // Past 8 MiB unpacked: refused before anything is parsed.
  ShotDescription huge = Stream({Aim(1, 4), Shot(2, 1, 1, 1)});
  std::string padded = replaywriter::DataJson(huge);
  padded.insert(1, std::string(9u << 20, ' '));
  PutRow(0, huge);
  tvStr_Assign(&tvUser.shots[0].data, replaywriter::Packed(padded, replaywriter::Packing::Zlib).c_str());
  testkit::LogCapture log;
  StopReplayPlayback();
  LoadReplayShotData(0);
  EXPECT_EQ(tvReplay_Cursor()->cursor, -1);
  EXPECT_TRUE(log.Contains("unpacks past"));
}

// The hole already loaded plays at once (2139); another is loaded first (2137). The match
// records take the row's players, tier and mode.
TEST_F(ReplayTest, TheShotsHoleDecidesTheSwitch) {
  for (bool loaded : {true, false}) {
    SCOPED_TRACE(loaded);
    ShotDescription d = Stream({Aim(1, 4), Shot(2, 0, 0, 0)});
    d.hole = loaded ? tvHoleScene.holeIndex : tvHoleScene.holeIndex + 1;
    d.gameMode = 2;
    PutRow(0, d);
    tvStateTree.pendingCount = 0;
    LoadReplayShotData(0);
    EXPECT_TRUE(SwitchAsked(loaded ? matchid::kTeeOff : matchid::kHoleLoad));
    EXPECT_EQ(tvMatch.holeId, d.hole);
    EXPECT_EQ(tvMatchSetup.word0, 2);
    EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[1].name), "Ben");
    const MatchNetState* net = tvMatchNet_State();
    ASSERT_NE(net, nullptr);
    EXPECT_STREQ(net->players[0].profile.facebookId, "fb-ann");
    EXPECT_EQ(net->players[0].profile.totalTrophies, 120);
    EXPECT_EQ(net->players[1].profile.divisionId, 1);
    EXPECT_EQ(net->replayRunning, 1);
  }
}

// The environment's prefix and the Id's check before it enters the address.
TEST_F(ReplayTest, TheFileAddressTakesTheEnvironmentsPrefixAndACheckedId) {
  host::Settings_Set("replay.host", "https://replays.example.test");
  host::Settings_Set("replay.bucket", "shots");
  for (const char* p : {"qa", "dev", "staging", "uat"})
    host::Settings_Set(std::string("replay.prefix_") + p, std::string(p) + "/");
  static const std::string tooLong(65, 'a');
  struct Case {
    const char* environment;
    const char* id;
    const char* url;
  } cases[] = {
      {"GAMETARGET_QA2", "a1-b_2", "https://replays.example.test/qa/shots/a1-b_2.json"},
      {"DEVBOX", "x", "https://replays.example.test/dev/shots/x.json"},
      {"LOCAL", "x", "https://replays.example.test/dev/shots/x.json"},
      {"STAGING", "x", "https://replays.example.test/staging/shots/x.json"},
      {"UAT1", "x", "https://replays.example.test/uat/shots/x.json"},
      {"LIVE", "x", "https://replays.example.test/shots/x.json"},
      {"LIVE", "", ""},
      {"LIVE", "../x", ""},
      {"LIVE", "a/b", ""},
      {"LIVE", "a b", ""},
      {"LIVE", "x?y=1", ""},
      {"LIVE", tooLong.c_str(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.environment) + " " + c.id);
    EXPECT_EQ(ReplayShotFileUrl(c.id, c.environment), c.url);
  }
  EXPECT_EQ(ReplayShotFileUrl(std::string(64, 'a').c_str(), "LIVE"),
            "https://replays.example.test/shots/" + std::string(64, 'a') + ".json");
  // Plain http to another host is refused.
  host::Settings_Set("replay.host", "http://replays.example.test");
  EXPECT_EQ(ReplayShotFileUrl("x", "LIVE"), "");
  // A refused Id fetches nothing and leaves the poller free.
  PutRow(0, Stream({Aim(1, 4), Shot(2, 0, 0, 0)}));
  tvStr_Assign(&tvUser.shots[0].shotId, "../../etc");
  ASSERT_NE(ShotDetail(), nullptr);
  ShotDetail()->replayFile = 0;
  FetchReplayShotFile(0);
  EXPECT_EQ(ShotDetail()->replayFile, 0);

  // A good Id: the file is asked for, the tier is the row's, and the course's missing pack
  // is queued.
  host::Settings_Set("backend.allow_loopback_http", "1");
  host::Settings_Set("replay.host", "http://127.0.0.1:" + std::to_string(httpserver::UnusedPort()));
  tvStr_Assign(&tvUser.shots[0].shotId, "ok-1");
  tvUser.shots[0].tierId = 1;
  const int32_t course = FindCourseOfHole(tvUser.shots[0].holeId);
  ASSERT_GT(course, 0);
  CourseRow* row = tvGameData.courses.Get(course);
  ASSERT_NE(row, nullptr);
  row->bundleId = 77;
  tvBundleDownload.ownedCount = tvBundleDownload.packCount = 0;
  ASSERT_EQ(GetFileFetchState(), kFetchIdle);
  FetchReplayShotFile(0);
  EXPECT_EQ(GetFileFetchState(), kFetchRequested);
  EXPECT_EQ(ShotDetail()->replayFile, 1);
  EXPECT_EQ(tvMatch.tour, 1);
  EXPECT_TRUE(BundleRequested(77));
  EXPECT_EQ(tvBundleDownload.packCount, 1);
  EXPECT_EQ(tvBundleDownload.downloadType, 2);
  // While that file is on its way another row's request changes nothing: the first file
  // would land in the second row.
  PutRow(1, Stream({Aim(1, 4), Shot(2, 0, 0, 0)}));
  tvStr_Assign(&tvUser.shots[1].shotId, "ok-2");
  tvUser.shots[1].tierId = 2;
  testkit::LogCapture log;
  FetchReplayShotFile(1);
  EXPECT_TRUE(log.Contains("a file fetch is under way"));
  EXPECT_EQ(ShotDetail()->replayFile, 1);
  EXPECT_EQ(tvMatch.tour, 1);
  EXPECT_EQ(tvBundleDownload.packCount, 1);
  tvBundleDownload.packCount = 0;
}

// End to end against the local file server: the file is asked for as prefix/bucket/Id.json,
// its header goes into the row and the replay loads from it.
TEST_F(ReplayTest, TheFileIsFetchedFromTheStorageAndLoads) {
  StartWebThreads();
  // A fetch asked for before the workers ran ends first.
  const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((GetFileFetchState() == kFetchRequested || GetFileFetchState() == kFetchRunning) &&
         std::chrono::steady_clock::now() < settle)
    tvSys_SleepMs(5);
  if (void* stale = TakeFetchedFile()) tvMem_Free(stale);
  const std::string root = ::testing::TempDir() + "replay_cdn";
  std::filesystem::remove_all(root);
  // The shot as a readable description.
  const char* kDescription = R"(# a shot of shot 4, packed with LZMA
id f00d-01
hole 2
tier 1
packing lzma
player 0 userid us-east-1:me
player 0 name Ann
player 0 level 120
player 1 name Ben
club Club=1 Accuracy=70 ClubPower=80
ball_set 1
item 1 1=105 49=4 35=2 36=1
item 2 1=105 49=4
item 3 1=107 13=f:6 14=f:7 15=f:8
item 4 1=109
)";
  ShotDescription d, bad;
  std::string error;
  ASSERT_TRUE(replaywriter::ParseDescription(kDescription, &d, &error)) << error;
  EXPECT_FALSE(replaywriter::ParseDescription("id x\nitem x", &bad, &error));
  EXPECT_EQ(error, "line 2: item SEQUENCE");
  ASSERT_FALSE(replaywriter::WriteShotFile(root, "qa/", "shots", d).empty());
  httpserver::Server server;
  server.ServeDirectory(root);
  ASSERT_TRUE(server.Start());
  host::Settings_Set("backend.allow_loopback_http", "1");
  host::Settings_Set("replay.host", server.Url("/"));
  host::Settings_Set("replay.bucket", "shots");
  host::Settings_Set("replay.prefix_qa", "qa/");
  tvEnv_SetSelectedName("GAMETARGET_QA");
  // The row as the list gives it: no packed texts yet.
  PutRow(0, d);
  for (DynString* s : {&tvUser.shots[0].clubsInformation, &tvUser.shots[0].ballsInformation, &tvUser.shots[0].data})
    tvStr_Assign(s, "");
  FetchReplayShotFile(0);
  ASSERT_EQ(ShotDetail()->replayFile, 1);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (GetFileFetchState() < kFetchReady && std::chrono::steady_clock::now() < end) tvSys_SleepMs(5);
  ASSERT_EQ(GetFileFetchState(), kFetchReady);
  EXPECT_EQ(server.RequestCount("/qa/shots/" + d.id + ".json"), 1u);
  PollShotDetailReplies();
  const ReplayCursor& r = *tvReplay_Cursor();
  ASSERT_GE(r.cursor, 0);
  EXPECT_EQ(r.ballStart[0], 6.0f);
  EXPECT_EQ(r.ballStart[2], 8.0f);
  EXPECT_EQ(tvWind.direction[0], 2.0f);
  EXPECT_EQ(tvUser.shots[0].players[0].level, 120);

  // The file taken, the next fetch goes; the course's missing pack waits while another
  // download is queued.
  ASSERT_EQ(GetFileFetchState(), kFetchIdle);
  const int32_t course = FindCourseOfHole(tvUser.shots[0].holeId);
  if (CourseRow* row = course > 0 ? tvGameData.courses.Get(course) : nullptr) {
    row->bundleId = 78;
    tvBundleDownload.ownedCount = 0;
    tvBundleDownload.packCount = 1;
    tvBundleDownload.packIds[0] = 5;
    FetchReplayShotFile(0);
    EXPECT_NE(GetFileFetchState(), kFetchIdle);
    EXPECT_FALSE(BundleRequested(78));
    EXPECT_EQ(tvBundleDownload.packCount, 1);
    tvBundleDownload.packCount = 0;
  }
  tvEnv_SetSelectedName("");
  tvBackend_StopWorkers();
}

}  // namespace
