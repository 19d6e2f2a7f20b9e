// End to end: a cold start against the local backend peer logs in a player who has played
// before and reaches the menu root, which then runs its pollers on every update.
#include "coldstart/coldstart.h"

#include "game/data/user.h"
#include "gui/state.h"
#include "screens/home/home.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

namespace {

int32_t StateWord(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1);
  return b ? b[word] : -99;
}

TEST(MenuStart, AColdStartLogsInAndTheMenuRootPollsEveryUpdate) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  // Trophies won before: the tutorial counts as done and the login opens the home screen.
  std::string user = rig.peer.UserJson();
  user.insert(user.rfind('}'), ",\"TourTrophies\":[{\"Id\":1,\"Count\":3}]");
  rig.peer.SetUserJson(user);
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, 30'000))
      << "no menu root; frames " << rig.Frames();
  ASSERT_EQ(rig.AlertMessage(), "");
  EXPECT_GE(rig.Find("call User/Login"), 0);
  EXPECT_EQ(log.Count("menu root: entered, pop-up layer idle"), 1);
  // Every update runs the league countdown among the pollers: it sees each new second.
  // The server clock runs in real time: the second the frame saw lies between the readings
  // around it (a slow build may cross a second boundary within one frame).
  for (int i = 0; i < 120; ++i) {
    const int32_t before = GetServerTime();
    rig.Frame();
    ASSERT_EQ(StateWord(kMenuRootId, 2), kPhaseUpdate) << i;
    const int32_t seen = LeagueCountdownRecord()->lastSecond;
    ASSERT_GE(seen, before) << i;
    ASSERT_LE(seen, GetServerTime()) << i;
  }
  EXPECT_EQ(log.Count("menu root: entered"), 1);
}

}  // namespace
