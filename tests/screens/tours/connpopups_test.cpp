// The match connection pop-ups (1898, 1900, 1902) in the menu-screen rig: a restored
// connection is acted on when the retry timer runs out; 1898 retries 14 times, 2 s apart,
// then shows its failure view, or restarts the game after a cold start; 1902 gives up on
// the 15th attempt with the native alert; 1900 closes when the match container has no
// sub-state. The relay stands still here: the tests write the status the script would.
#include "screenrig/screenrig.h"

#include "HOST/alerts.h"
#include "Relay/matchnet.h"
#include "engine/frame.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/stateblock.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "game/match/road.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "screens/account/messages.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;
namespace mc = matchconn;

constexpr int32_t kFirstRetryGlobal = 82, kWaitThresholdGlobal = 121, kMatchSubStateWord = 8;
constexpr int32_t kMenus = 1114, kBlankScreen = 1113;
constexpr int32_t kRejoinPhase = 53, kReconnecting = 56, kRestored = 57, kFailed = 10;

class ConnPopups : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    ASSERT_NE(tvMatchNet_State(), nullptr);
    tvGlobalValue_Set(kFirstRetryGlobal, 1.0f);
    tvGlobalValue_Set(kWaitThresholdGlobal, 0.0f);
    SetStatus(0);
    tvMatchNet_State()->resumeFlag = 0;
    tvFrame.reloadRequest = 0.0f;
    // In a match the menus are not running: they close 1898 when they are.
    tvState_RequestSwitch(kScreenHostId, kBlankScreen);
    for (int32_t f = 0; f < 60 && Rig::Active(kMenus); ++f) rig.Frame();
    ASSERT_FALSE(Rig::Active(kMenus));
    // Texts the pop-ups show, told apart by their ids.
    saved = tvLocalizedTexts;
    for (int32_t i = 0; i < 2000; ++i) texts.push_back("text " + std::to_string(i));
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};
  }
  void TearDown() override {
    host::Alerts_Dismiss(false);
    tvFrame.reloadRequest = 0.0f;
    tvLocalizedTexts = saved;
    tvGlobalValue_Clear();
  }
  static void SetStatus(float status) { tvMatchNetValues.netPhase = status; }
  void Open(int32_t popup) {
    stateblock::RequestPopup(popup);
    for (int32_t f = 0; f < 30 && !Rig::Active(popup); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(popup));
  }
  static int32_t Attempts(int32_t popup) { return Rig::Word(popup, mc::kAttemptsWord); }
  // Frames while every rejoin the pop-up starts drops back to no news, until its attempts
  // reach n; the number of rejoins it started.
  int32_t RunWithoutNews(int32_t popup, int32_t attempts) {
    int32_t rejoins = 0;
    for (int32_t f = 0; f < 4000 && Attempts(popup) < attempts; ++f) {
      rig.Frame();
      const int32_t status = mc::StatusCode();
      if (status == kReconnecting || status == kRejoinPhase) {
        ++rejoins;
        SetStatus(0);
      }
    }
    return rejoins;
  }
  // Seconds of frames.
  void Run(float seconds) { rig.Frames(static_cast<int32_t>(std::lround(seconds * 60.0f))); }

  Rig rig;
  testkit::LogCapture log;
  LocalizedTextTable saved{};
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};

TEST_F(ConnPopups, ARestoredConnectionWaitsForTheTimer) {
  stateblock::SetWord(matchid::kRoundPrompt, roadword::kPromptOffer, 1);
  Open(mc::kReconnect);
  EXPECT_EQ(Rig::Text(mc::kTitle), "text 1594");
  EXPECT_EQ(Rig::Text(mc::kMessage), "text 1843");
  EXPECT_EQ(Rig::Text(mc::kCaption), "text 1618");
  SetStatus(kRestored);
  Run(0.5f);
  EXPECT_TRUE(Rig::Active(mc::kReconnect)) << "57 is read only when the timer runs out";
  EXPECT_GT(MatchNet_HoldOff(), 0) << "the disconnect handling holds back while it retries";
  Run(1.0f);
  rig.Frames(40);
  EXPECT_FALSE(Rig::Active(mc::kReconnect));
  EXPECT_EQ(stateblock::Word(matchid::kRoundPrompt, roadword::kPromptOffer), 0) << "the lost-connection marker";
}

// The menus running keep it (the match start room opens it within them); the front end's
// leave flag, raised as the game leaves for the connection-lost state, closes it.
TEST_F(ConnPopups, TheFrontEndsLeaveFlagClosesTheReconnect) {
  Open(mc::kReconnect);
  tvState_RequestSwitch(kScreenHostId, kMenus);
  rig.Frames(60);
  ASSERT_TRUE(Rig::Active(kMenus));
  EXPECT_TRUE(Rig::Active(mc::kReconnect));
  stateblock::SetWord(kFrontEndStateId, kFrontEndLeaveWord, 1);
  rig.Frames(30);
  EXPECT_FALSE(Rig::Active(mc::kReconnect));
  stateblock::SetWord(kFrontEndStateId, kFrontEndLeaveWord, 0);
}

TEST_F(ConnPopups, FourteenRetriesThenTheFailureView) {
  Open(mc::kReconnect);
  EXPECT_EQ(RunWithoutNews(mc::kReconnect, 8), 8);
  EXPECT_EQ(Rig::Text(mc::kMessage), "text 1844") << "the eighth attempt changes the message";
  EXPECT_EQ(RunWithoutNews(mc::kReconnect, 14), 6);
  EXPECT_TRUE(Rig::Shown(mc::kSpinner));
  // The next timeout gives up: no rejoin, the room left, the failure view.
  EXPECT_EQ(RunWithoutNews(mc::kReconnect, 15), 0);
  EXPECT_TRUE(Rig::Active(mc::kReconnect));
  EXPECT_FALSE(Rig::Shown(mc::kSpinner));
  EXPECT_FALSE(Rig::Shown(mc::kMessage));
  EXPECT_TRUE(Rig::Shown(mc::kFailureText));
  EXPECT_TRUE(Rig::Shown(mc::kFailureButton));
  EXPECT_EQ(Rig::Text(mc::kTitle), "text 824");
  EXPECT_EQ(tvFrame.reloadRequest, 0.0f);
  // The timer keeps it from retrying again.
  Run(10.0f);
  EXPECT_EQ(Attempts(mc::kReconnect), 15);
  EXPECT_GT(Rig::Float(mc::kReconnect, mc::kTimerWord), 999000.0f);
}

TEST_F(ConnPopups, AColdStartFailureRestartsWithoutTheAlert) {
  struct Case {
    const char* name;
    int32_t popup;
    bool failedStatus;  // status 10 at the first timeout, else no news until the attempts run out
  };
  const Case cases[] = {
      {"1898, status 10", mc::kReconnect, true},
      {"1898, attempts run out", mc::kReconnect, false},
      {"1902, attempts run out", mc::kColdReconnect, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvFrame.reloadRequest = 0.0f;
    SetStatus(0);
    tvMatchNet_State()->resumeFlag = 1;  // the rejoin after a cold start
    Open(c.popup);
    if (c.failedStatus) {
      SetStatus(kFailed);
      Run(2.1f);
    } else {
      RunWithoutNews(c.popup, 15);
      rig.Frame();
    }
    EXPECT_EQ(tvFrame.reloadRequest, 1.0f);
    EXPECT_FALSE(host::Alerts_Showing());
    EXPECT_FALSE(Rig::Shown(mc::kFailureText));
    stateblock::RequestPopup(0);
    rig.Frames(40);
    ASSERT_FALSE(Rig::Active(c.popup));
  }
}

TEST_F(ConnPopups, TheColdReconnectGivesUpOnTheFifteenth) {
  Open(mc::kColdReconnect);
  EXPECT_EQ(Rig::Text(mc::kColdTitle), "text 827");
  EXPECT_EQ(RunWithoutNews(mc::kColdReconnect, 14), 14);
  EXPECT_FALSE(host::Alerts_Showing());
  rig.ClearCalls();
  EXPECT_EQ(RunWithoutNews(mc::kColdReconnect, 15), 0);
  ASSERT_TRUE(host::Alerts_Showing());
  const host::AlertSpec alert = host::Alerts_Current();
  EXPECT_EQ(alert.title, "Connection Lost");
  EXPECT_EQ(alert.message, "Please check your connection");
  ASSERT_EQ(alert.buttons.size(), 1u);
  EXPECT_EQ(alert.buttons[0], "Main Menu");
  EXPECT_EQ(tvFrame.reloadRequest, 0.0f);
  EXPECT_FALSE(rig.CallsOf("User/Get").empty()) << "the user's properties are asked for";
}

TEST_F(ConnPopups, TheWaitClosesWhenTheMatchHasNoSubState) {
  stateblock::SetWord(matchid::kMatchContainer, kMatchSubStateWord, matchid::kMatchGroup);
  Open(mc::kWait);
  rig.Frames(30);
  EXPECT_TRUE(Rig::Active(mc::kWait));
  EXPECT_TRUE(Rig::Shown(mc::kSpinner));
  stateblock::SetWord(matchid::kMatchContainer, kMatchSubStateWord, 0);
  rig.Frames(40);
  EXPECT_FALSE(Rig::Active(mc::kWait));
  // Below the wait threshold (seconds of the engine clock) it closes as well.
  stateblock::SetWord(matchid::kMatchContainer, kMatchSubStateWord, matchid::kMatchGroup);
  tvGlobalValue_Set(kWaitThresholdGlobal, 1.0e9f);
  stateblock::RequestPopup(mc::kWait);
  rig.Frames(40);
  EXPECT_FALSE(Rig::Active(mc::kWait));
  stateblock::SetWord(matchid::kMatchContainer, kMatchSubStateWord, 0);
}

// Status values as the fuzz target feeds them: not finite, huge, negative; none may retry
// or crash, and not-finite reads as no news.
TEST_F(ConnPopups, StatusValuesOutOfRangeReadAsTheyShould) {
  SetStatus(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(mc::StatusCode(), 0);
  SetStatus(std::numeric_limits<float>::infinity());
  EXPECT_EQ(mc::StatusCode(), 0);
  SetStatus(3.0e30f);
  EXPECT_EQ(mc::StatusCode(), 0);
  SetStatus(56.9f);
  EXPECT_EQ(mc::StatusCode(), 56);
}

}  // namespace
