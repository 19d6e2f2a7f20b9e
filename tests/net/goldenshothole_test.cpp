// The golden-shot hole request through its slot: the call's body and the match set-up.
#include "net/backend/homecalls.h"

#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "net/backend/backend.h"
#include "pollerkit.h"
#include "testkit/logcapture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMatchModeState = 972, kMatchGlobals = 459;

// Runs the request without a peer: tests read the queued calls as text and, where a reply is
// needed, put one into the call slot by hand.
class GoldenShotHole : public pollerkit::PollerTest {
 protected:
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kMatchModeState, 128}, {kMatchGlobals, 91}};
  }
  // Text 135 is the one later expected as the second player's name; the other entries stay null.
  // The global table points into the texts vector, so that vector must not be resized while a test
  // runs.
  void SetUp() override {
    PollerTest::SetUp();
    saved = tvLocalizedTexts;
    texts.assign(200, nullptr);
    texts[135] = "Golden rival";
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    tvMatchPlayers_Reset();
  }
  void TearDown() override {
    tvMatchPlayers_Reset();
    // The saved table goes back before the fixture is destroyed, since the global would otherwise
    // point into a freed vector.
    tvLocalizedTexts = saved;
    PollerTest::TearDown();
  }
  // As a caller below the backend asks: the arguments in the slot's block, then the
  // slot's handler (without a loaded GUI the table calls nothing, so it is run here).
  void RunSlot(int32_t shotType, int32_t difficulty) {
    Block(kRequestGoldenShotHoleId)[0] = shotType;
    Block(kRequestGoldenShotHoleId)[1] = difficulty;
    for (const HandlerDecl& d : decls)
      if (d.id == kRequestGoldenShotHoleId && d.fn) return d.fn(d.id, d.params);
    ADD_FAILURE() << "slot 1127 is not declared";
  }
  // The pending switches are held as two parallel arrays, so both ends must match at the same
  // index.
  static bool SwitchRequested(int32_t from, int32_t to) {
    for (int32_t i = 0; i < tvStateTree.pendingCount; ++i)
      if (tvStateTree.pendingFrom[i] == from && tvStateTree.pendingTo[i] == to) return true;
    return false;
  }

  LocalizedTextTable saved{};
  std::vector<const char*> texts;
};

TEST_F(GoldenShotHole, TheBodySendsShotTypeZeroAsTwoAndTheMatchKeepsWhatWasAsked) {
  struct Case {
    int32_t shotType, difficulty;
    const char* body;
  };
  const Case cases[] = {{0, 1, "{\"ShotType\":2,\"Difficulty\":1}"}, {1, 2, "{\"ShotType\":1,\"Difficulty\":2}"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Each row starts from a restarted backend, so the call counted below is the one this row made
    // and not the one before it.
    tvBackend_OnRestart();
    RunSlot(c.shotType, c.difficulty);
    const std::string calls = Calls();
    EXPECT_EQ(Count(calls, "\"User/GetGoldenShotHole\""), 1);
    EXPECT_EQ(Count(calls, c.body), 1) << calls;
    EXPECT_GT(tvUserPoll.callId, 0) << "the user-data poller takes the reply";
    // The 0 to 2 change applies to the body alone: for the first row the call says 2 while the
    // match still holds 0.
    EXPECT_EQ(tvMatch.shotType, c.shotType);
    EXPECT_EQ(tvMatch.difficulty, c.difficulty);
  }
}

TEST_F(GoldenShotHole, TheMatchIsSetUpForOnePlayerOfflineAndTheGoldenShotStateRequested) {
  tvStr_Assign(&tvUser.name, "Ada");
  std::strcpy(tvUser.facebookId, "fb-42");
  tvUser.totalTrophies = 321;
  // This word and the three match fields below start out non-zero, so the zeros expected after the
  // request prove that it wrote them.
  Block(kMatchGlobals)[6] = 9;
  tvMatch.realtimeMatch = tvMatch.localSeat = tvMatch.lastHoleResult = 1;
  RequestGoldenShotHole(1, 1);
  EXPECT_EQ(Word(kMatchModeState, 0), 11);
  EXPECT_EQ(Word(kMatchGlobals, 23), 6);
  EXPECT_EQ(Word(kMatchGlobals, 16), 1);
  EXPECT_EQ(Word(kMatchGlobals, 6), 0);
  EXPECT_EQ(tvMatch.matchType, 6);
  EXPECT_EQ(tvMatchPlayers[0].playerCount, 1);
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[0].name), "Ada");
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[1].name), "Golden rival");
  EXPECT_STREQ(tvMatchSync.playerIds[0], "fb-42");
  EXPECT_STREQ(tvMatchSync.playerIds[1], "0");
  EXPECT_EQ(tvMatchSync.trophies[0], 321);
  // The three fields were each set to 1, so the sum has to fall from 3 to 0.
  EXPECT_EQ(tvMatch.realtimeMatch + tvMatch.localSeat + tvMatch.lastHoleResult, 0);
  EXPECT_TRUE(SwitchRequested(0, 2136));
}

// The held call is answered but not yet polled. The new request takes over tvUserPoll.callId, and
// once the old id is gone nothing would release its slot, so the request has to do it first.
TEST_F(GoldenShotHole, AUserReplyTheUserPollerStillHeldIsReleased) {
  const int32_t held = Queue("User/GetUserData");
  Answer(held, 200, "{\"User\":{}}");
  tvUserPoll.callId = held;
  RequestGoldenShotHole(1, 1);
  EXPECT_EQ(tvBackend.callSlots.slots[held].reply, nullptr);
  EXPECT_NE(tvUserPoll.callId, held);
}

// The hole entries come with the user data: a list replaces the last one, at most 16 kept
// (the rest logged), members read as ints; a reply without the list keeps what was read.
TEST_F(GoldenShotHole, TheUserDataCarriesAtMost16HoleEntries) {
  // The values vary with the index, so a swapped member or a shifted entry shows: entry 2 has
  // priority 2, hole id 102 and param1 14. The negative marker and param2 check that signs
  // survive.
  auto entry = [](int i) {
    return "{\"Priority\":" + std::to_string(i) + ",\"Marker\":-1,\"ShotType\":2,\"Difficulty\":1,\"HoleId\":" +
           std::to_string(100 + i) + ",\"Param1\":" + std::to_string(7 * i) + ",\"Param2\":-3}";
  };
  auto reply = [&](int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + entry(i);
    return "{\"User\":{\"GoldenShotHoles\":[" + list + "]}}";
  };
  // tvUser is not reset between rows, so their order matters: the row without a list expects the
  // 16 entries left by the row before it.
  struct Case {
    const char* name;
    std::string reply;
    int32_t count, logged;
  } const cases[] = {
      {"two entries", reply(2), 2, 0},
      {"sixteen entries", reply(16), 16, 0},
      {"seventeen entries: the first 16", reply(17), 16, 1},
      {"no list: the last one stays", "{\"User\":{}}", 16, 0},
      {"an item that is no object reads as zeros", "{\"User\":{\"GoldenShotHoles\":[5,\"x\"]}}", 2, 0},
      {"an empty list clears it", "{\"User\":{\"GoldenShotHoles\":[]}}", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each row, so the logged count covers that row's reply alone.
    testkit::LogCapture log;
    const int32_t call = Queue("User/GetGoldenShotHole");
    Answer(call, 200, c.reply);
    tvUserPoll.callId = call;
    PollUserDataReply();
    const GoldenShotHoleList& list = tvUser.goldenShotHoles;
    ASSERT_EQ(list.count, c.count);
    EXPECT_EQ(log.Count("hole entries, the first 16 kept"), c.logged);
    // Entries are compared just for replies built by entry(); the other rows carry no HoleId and
    // are judged by their count.
    for (int32_t i = 0; i < list.count && c.reply.find("HoleId") != std::string::npos; ++i) {
      const GoldenShotHoleEntry& e = list.entries[i];
      EXPECT_EQ(e.priority, i);
      EXPECT_EQ(e.marker, -1);
      EXPECT_EQ(e.shotType, 2);
      EXPECT_EQ(e.difficulty, 1);
      EXPECT_EQ(e.holeId, 100 + i);
      EXPECT_EQ(e.param1, 7 * i);
      EXPECT_EQ(e.param2, -3);
    }
    // Picks out the row whose items are not objects. The entries kept before it had marker -1, so
    // any other value here also shows that the old ones were overwritten.
    if (c.count == 2 && c.reply.find("HoleId") == std::string::npos)
      for (int32_t i = 0; i < 2; ++i) EXPECT_NE(list.entries[i].marker, -1) << "never played";
  }
}

}  // namespace
