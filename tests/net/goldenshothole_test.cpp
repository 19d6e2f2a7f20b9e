// The golden-shot hole request through its slot: the call's body and the match set-up.
#include "net/backend/homecalls.h"

#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "net/backend/backend.h"
#include "pollerkit.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMatchModeState = 972, kMatchGlobals = 459;

class GoldenShotHole : public pollerkit::PollerTest {
 protected:
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kMatchModeState, 128}, {kMatchGlobals, 91}};
  }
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
    tvBackend_OnRestart();
    RunSlot(c.shotType, c.difficulty);
    const std::string calls = Calls();
    EXPECT_EQ(Count(calls, "\"User/GetGoldenShotHole\""), 1);
    EXPECT_EQ(Count(calls, c.body), 1) << calls;
    EXPECT_GT(tvUserPoll.callId, 0) << "the user-data poller takes the reply";
    EXPECT_EQ(tvMatch.shotType, c.shotType);
    EXPECT_EQ(tvMatch.difficulty, c.difficulty);
  }
}

TEST_F(GoldenShotHole, TheMatchIsSetUpForOnePlayerOfflineAndTheGoldenShotStateRequested) {
  tvStr_Assign(&tvUser.name, "Ada");
  std::strcpy(tvUser.facebookId, "fb-42");
  tvUser.totalTrophies = 321;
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
  EXPECT_EQ(tvMatch.realtimeMatch + tvMatch.localSeat + tvMatch.lastHoleResult, 0);
  EXPECT_TRUE(SwitchRequested(0, 2136));
}

TEST_F(GoldenShotHole, AUserReplyTheUserPollerStillHeldIsReleased) {
  const int32_t held = Queue("User/GetUserData");
  Answer(held, 200, "{\"User\":{}}");
  tvUserPoll.callId = held;
  RequestGoldenShotHole(1, 1);
  EXPECT_EQ(tvBackend.callSlots.slots[held].reply, nullptr);
  EXPECT_NE(tvUserPoll.callId, held);
}

}  // namespace
