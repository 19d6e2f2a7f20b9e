// End to end: a cold start against the local backend peer, whose global data puts the
// round end two hours ahead, reaches the menus; the feature match screen of the sample GUI
// counts down to the round end, names its four opponents from the sample's texts, and a
// tap on the third opponent's card sets up the local match on hole 137 and switches the
// match flow to 2137.
#include "coldstart/coldstart.h"

#include "blockfix/probes.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screens/home/eventshub.h"
#include "screens/home/home.h"
#include "testkit/logcapture.h"
#include "testkit/wallclock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using P = blockfix::Probes;
// Real time for some hundred frames of an instrumented build on a loaded machine.
constexpr int kBudgetMs = 60'000;
constexpr int64_t kRoundSeconds = 7200;

TEST(EventsHubE2e, TheFeatureMatchCountsDownAndItsCardStartsHole137AgainstItsOpponent) {
  testkit::LogCapture log;
  testkit::HeldWallClock wall;
  coldstart::Rig rig;
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  const int64_t roundEnd = static_cast<int64_t>(::time(nullptr)) + kRoundSeconds;
  rig.peer.SetGlobalData(R"({"Global":[{"id":68,"Value":)" + std::to_string(roundEnd) + "}]}");
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, kBudgetMs))
      << "no menu root; frames " << rig.Frames();
  ASSERT_EQ(rig.AlertMessage(), "");
  ASSERT_TRUE(rig.RunUntil([] { return tvGlobalValue_Seconds(68) > 0; }, kBudgetMs)) << "no round end from the peer";

  P::SetWord(kScreenHostId, kHostRequestedPanel, kFeatureMatchScreen);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kFeatureMatchScreen); }, kBudgetMs))
      << coldstart::MissingStates({kFeatureMatchPanel, kFeatureMatchScreen});
  rig.Frame();
  EXPECT_TRUE(P::Shown(kFeatureRoot));
  const char* names[kOpponents] = {"Ace Anders", "Birdie Brook", "Condor Cruz", "Divot Dale"};
  for (int32_t k = 0; k < kOpponents; ++k)
    EXPECT_EQ(P::Text(kOpponentButton0 + kOpponentStride * k + kOpponentTitleOffset), names[k]) << k;

  // The countdown from the peer's round end. The peer's clock runs on while ours is held,
  // so a reply landing after the text was drawn may move the server time by a second: the
  // text shows the time left within that second.
  const auto shows = [](const std::string& text) {
    const int64_t left = tvGlobalValue_Seconds(68) - GetServerTime();
    for (int64_t d : {0, -1, 1})
      if (text == "Round ends in " + std::string(FormatDurationText(SaturateInt32(left + d), 3))) return true;
    return false;
  };
  EXPECT_TRUE(shows(P::Text(27849))) << P::Text(27849);
  // A minute less to go: the next frame shows it. (Moving our held clock would not do: a
  // reply in that frame sets the server time back to the peer's.)
  const std::string before = P::Text(27849);
  tvGlobalValue_SetExact(68, static_cast<double>(tvGlobalValue_Seconds(68) - 61));
  rig.Frame();
  EXPECT_TRUE(shows(P::Text(27849))) << P::Text(27849);
  EXPECT_NE(P::Text(27849), before);

  // The third card: Condor Cruz against "Tee" on hole 137.
  ASSERT_TRUE(rig.Click(kOpponentButton0 + kOpponentStride * 2));
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[0].name), "Condor Cruz");
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[1].name), "Tee");
  EXPECT_EQ(tvMatch.holeId, kFeatureHole);
  EXPECT_EQ(tvMatch.matchType, kFeatureMode);
  EXPECT_EQ(tvMatch.realtimeMatch, 0);
  EXPECT_EQ(tvMatch.matchMode, kFeatureMode);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(2137) || rig.StateActive(2138); }, kBudgetMs))
      << "the match flow never reached the hole's content";
  tvMatch.matchType = 0;
}

}  // namespace
