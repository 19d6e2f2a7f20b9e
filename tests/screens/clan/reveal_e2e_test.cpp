// End to end: a player without a clan, started cold against the local backend peer's clan
// store, joins an open clan from its profile; the welcome reveal plays on the sample GUI
// with the joined clan's name and badge and, 3.125 s after its first update, hands over to
// its exit and asks for the members screen (not built yet: the clan screen's panel is
// opened for it and the switch is asked for by id).
#include "coldstart/coldstart.h"

#include "backendpeer/replies_clansearch.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "net/clan/clanmessages.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/profile.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <ctime>
#include <memory>
#include <string>

namespace {

namespace bp = backendpeer;
namespace cs = clanscreens;

constexpr int kBudgetMs = 60'000;
constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114, kClanScreenPanel = 1678, kPanelTweenStateWord = 12;
constexpr int32_t kAreaInboxTimerWord = 14, kAreaInboxIntervalWord = 15;  // of the area's block
constexpr int32_t kNameText = 37560, kBackgroundStroke = 37546;

int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
  return b ? b[word] : 0;
}
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, word + 1)) b[word] = value;
}

class RevealEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    store = bp::ServeClanSearchFixture(rig.peer, static_cast<int64_t>(::time(nullptr)));
    for (int32_t button : {22716, 22851, 23053, 23062, 27597, 22687, clanprofile::kJoinButton})
      rig.extraDecls.push_back({button, nullptr, nullptr, kButtonStateWords * 4});
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
  }
  void TearDown() override {
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::shared_ptr<bp::ClanSearchStore> store;
};

TEST_F(RevealEndToEnd, AJoinedClanIsRevealedThenTheMembersScreenIsAskedFor) {
  // The reveal runs below the overlay, which the pop-up layer's close (the join's) leaves
  // running: until the overlay is built the reveal would stand under the pop-up layer.
  if (std::string m = coldstart::MissingStates({cs::kClanProfile, cs::kWelcomeReveal, cs::kClanOverlay}); !m.empty())
    GTEST_SKIP() << "waits for " << m;
  tvState_AttachToParent(kAreaPanel, kMenuRoot);
  SetWord(kScreenHostId, kHostRequestedPanel, cs::kClanSearch);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kClanSearch); }, kBudgetMs)) << "no search screen";
  // The sample globals give no inbox interval (the area asks again after every reply): an
  // hour, as a server would set it.
  SetWord(cs::kClanArea, kAreaInboxTimerWord, 0);
  SetWord(cs::kClanArea, kAreaInboxIntervalWord, std::bit_cast<int32_t>(3600.0f));
  ASSERT_TRUE(rig.RunUntil(
      [] {
        const ClanInboxState* inbox = ClanInbox();
        return inbox && inbox->callId == 0 && inbox->requestCount > 0;
      },
      kBudgetMs))
      << "no inbox";
  ASSERT_GT(RequestClanProfile(bp::clansearchfix::kOpen), 0);
  ASSERT_TRUE(rig.RunUntil([] { return ClanReplies()->callId == 0; }, kBudgetMs));
  SetWord(cs::kClanProfile, clanprofile::kTriggerWord, 46);
  SetWord(cs::kClanProfile, clanprofile::kOwnClanWord, 0);
  coldstart::Rig::OpenPopup(cs::kClanProfile);
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        return rig.StateActive(cs::kClanProfile) && Word(cs::kClanProfile, clanprofile::kJoinTypeWord) != 0 &&
               ClanInbox()->callId == 0;
      },
      kBudgetMs))
      << "no profile";
  for (int i = 0; i < 5; ++i) rig.Frame();
  ASSERT_TRUE(rig.Click(clanprofile::kJoinButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kWelcomeReveal); }, kBudgetMs)) << "no reveal";
  ASSERT_EQ(tvUserClan.inClan, 1);
  // The reveal's first update is in the frame that entered it.
  EXPECT_EQ(coldstart::ObjectText(kNameText), tvStr_Text(&tvUserClan.name));
  const bool inTable = tvUserClan.bg >= 1 && tvUserClan.bg < ClanIconRowCount();
  EXPECT_EQ(tvObj_IsVisible(kBackgroundStroke) != 0.0f, inTable);
  // 3.125 s of frames: the update at 188/60 asks, the next frame enters the exit.
  int32_t frames = 0;
  while (!rig.StateActive(cs::kRevealExit) && frames < 400) {
    rig.Frame();
    ++frames;
    if (frames == 135) EXPECT_TRUE(coldstart::WritePicture("clanreveal.png"));
  }
  EXPECT_EQ(frames, 189);
  EXPECT_FALSE(rig.StateActive(cs::kWelcomeReveal));
  // The members screen follows inside the clan screen, whose panel opens (or is open).
  rig.Frame();
  EXPECT_TRUE(rig.StateActive(cs::kMembersScreen));
  EXPECT_TRUE(rig.StateActive(kClanScreenPanel));
  EXPECT_GE(Word(kClanScreenPanel, kPanelTweenStateWord), 1);
}

}  // namespace
