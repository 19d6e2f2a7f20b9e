// End to end: a cold start against the local backend peer logs in a player who has played
// before and reaches the menu root, which then runs its pollers on every update; two
// pop-ups opened over each other and closed leave every count where it was.
#include "coldstart/coldstart.h"

#include "game/data/user.h"
#include "gui/button.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "screens/account/account.h"
#include "screens/home/home.h"
#include "testkit/logcapture.h"
#include "testkit/wallclock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int32_t StateWord(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1);
  return b ? b[word] : -99;
}

struct Count {
  int32_t id, word;
};
// What the pop-ups and their panels count while open: the two pop-ups' roots, the match
// and home buttons, the match screen's lock.
constexpr Count kCounts[] = {{matchoptions::kOptionsRoot, kButtonBlockWord},
                             {matchoptions::kLeaveRoot, kButtonBlockWord},
                             {popuplayer::kMatchButtons, kButtonBlockWord},
                             {popuplayer::kHomeButtons, kButtonBlockWord},
                             {popuplayer::kMatchScreenState, popuplayer::kMatchScreenLockWord}};

std::vector<int32_t> ReadCounts() {
  std::vector<int32_t> v;
  for (const Count& c : kCounts) v.push_back(StateWord(c.id, c.word));
  return v;
}

TEST(MenuStart, AColdStartLogsInAndTheMenuRootPollsEveryUpdate) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  // The sample GUI holds these objects; blocks for the ones no handler declares yet.
  for (const Count& c : kCounts) rig.extraDecls.push_back({c.id, nullptr, nullptr, 40 * 4});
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
  // Every update runs the league countdown among the pollers: it sees each new second. The
  // wall clock moves on by one second before each frame, and by none before every third.
  {
    testkit::HeldWallClock wall;
    for (int i = 0; i < 120; ++i) {
      wall.Advance(i % 3 == 2 ? 0 : 1);
      rig.Frame();
      ASSERT_EQ(StateWord(kMenuRootId, 2), kPhaseUpdate) << i;
      ASSERT_EQ(LeagueCountdownRecord()->lastSecond, GetServerTime()) << i;
    }
  }
  EXPECT_EQ(log.Count("menu root: entered"), 1);

  // The match options, then the leave confirmation over them; both closed again.
  const std::vector<int32_t> baseline = ReadCounts();
  for (int32_t v : baseline) ASSERT_NE(v, -99);
  auto request = [](int32_t popup) {
    tvHandler_StateAtLeast(kPopupContainerStateId, kPanelHostWords)[kHostRequestedPanel] = popup;
  };
  auto frames = [&rig](int32_t n) {
    for (int32_t i = 0; i < n; ++i) rig.Frame();
  };
  request(matchoptions::kOptions);
  frames(40);
  ASSERT_EQ(StateWord(matchoptions::kOptions, 2), kPhaseUpdate);
  EXPECT_EQ(ReadCounts()[2], baseline[2] + 1);  // the match buttons held by the input lock
  request(matchoptions::kLeave);
  frames(40);
  ASSERT_EQ(StateWord(matchoptions::kLeave, 2), kPhaseUpdate);
  EXPECT_EQ(StateWord(matchoptions::kOptions, 2), kPhaseUpdate);
  EXPECT_EQ(ReadCounts()[0], baseline[0] + 1);  // the options covered
  LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  frames(40);
  EXPECT_EQ(StateWord(matchoptions::kLeave, 2), 0);
  LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  frames(60);
  EXPECT_EQ(StateWord(matchoptions::kOptions, 2), 0);
  EXPECT_EQ(ReadCounts(), baseline);
  EXPECT_EQ(StateWord(kMenuRootId, 2), kPhaseUpdate);
}

}  // namespace
