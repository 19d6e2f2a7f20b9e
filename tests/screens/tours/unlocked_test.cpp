// The tour unlocked screen (1320) in the menu-screen rig: tour 1's chest and prize, a tap
// in the first two seconds doing nothing, the prompt at 2.0 s, and every tap after it
// setting up tour 1's match, asking for the match start room and sending the tutorial
// event again.
#include "screenrig/screenrig.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "game/data/boxes.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/match/matchdoor.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "screens/home/home.h"
#include "screens/tours/unlocked.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screenrig::Rig;
namespace tu = tourunlocked;

constexpr const char* kTutorialEvent = "{\"stage\":11,\"complete\":false,\"order\":11.0}";

class TourUnlocked : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    tvBackend_InstallMatchDoor();  // as the game's start-up: the tutorial event goes through it
    saved = tvLocalizedTexts;
    for (int32_t i = 0; i < 1000; ++i) texts.push_back("text " + std::to_string(i));
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};
    tvTours.tours.rows.resize(3);
    tvTours.tours.count = 3;
    tvTours.tours.rows[1].prize = 400;
    tvBoxes.boxTypes.rows.resize(2);
    tvBoxes.boxTypes.count = 2;
    tvBoxes.boxTypes.rows[1].textId = 321;
    tvMatch.tour = 0;
    tvMatch.matchType = 0;
  }
  void TearDown() override {
    tvMatch_SetBackendDoor(MatchBackendDoor{});
    tvLocalizedTexts = saved;
    tvTour_Reset();
    tvBoxes.boxTypes.rows.clear();
    tvBoxes.boxTypes.count = 0;
  }
  // The screen's update pass with a touch that began in this frame, as the input pass
  // leaves it; what the screen host was asked for (read before the host serves it).
  static int32_t Tap() {
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
    const float began = tvTouch.began;
    tvTouch.began = 1.0f;
    const int32_t phase = HandlerPhase;
    HandlerPhase = kPhaseUpdate;
    tvHandler_CallById(tu::kState);
    HandlerPhase = phase;
    tvTouch.began = began;
    const int32_t asked = Rig::Word(kScreenHostId, kHostRequestedPanel);
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
    return asked;
  }

  Rig rig;
  testkit::LogCapture log;
  LocalizedTextTable saved{};
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};

TEST_F(TourUnlocked, WaitsTwoSecondsThenEveryTapStartsTourOne) {
  stateblock::RequestScreen(tu::kState);
  for (int32_t f = 0; f < 30 && !Rig::Active(tu::kState); ++f) rig.Frame();
  ASSERT_TRUE(Rig::Active(tu::kState));
  EXPECT_EQ(Rig::Text(tu::kChestName), "text 321");
  EXPECT_EQ(Rig::Text(tu::kPrize), "400\ntext 14!");
  EXPECT_EQ(Rig::Word(kTabBarId, kBarCovered), 1);
  rig.ClearCalls();

  // Under two seconds a tap does nothing.
  EXPECT_FALSE(Rig::Shown(tu::kTapPrompt));
  EXPECT_NE(Tap(), tu::kMatchStartRoom);
  EXPECT_TRUE(rig.Events(-3).empty());
  while (Rig::Float(tu::kState, tu::kTimerWord) < 2.0f) {
    EXPECT_FALSE(Rig::Shown(tu::kTapPrompt));
    rig.Frame();
  }
  EXPECT_FLOAT_EQ(Rig::Float(tu::kState, tu::kTimerWord), 2.0f);
  rig.Frame();
  EXPECT_TRUE(Rig::Shown(tu::kTapPrompt));

  // Each tap after it asks for the room again and sends the event again.
  for (int32_t tap = 1; tap <= 2; ++tap) {
    SCOPED_TRACE(tap);
    EXPECT_EQ(Tap(), tu::kMatchStartRoom);
    EXPECT_EQ(tvMatch.tour, 1);
    EXPECT_EQ(tvMatch.matchType, 2) << "the match reads a tour match";
    EXPECT_EQ(Rig::Word(972, 0), 2) << "the tour match mode";
    EXPECT_EQ(Rig::Word(2215, 43), 10);
    EXPECT_EQ(Rig::Word(tu::kMatchStartRoom, 46), 0);
    const std::vector<std::string> events = rig.Events(-3);
    ASSERT_EQ(events.size(), static_cast<size_t>(tap));
    EXPECT_EQ(events.back(), kTutorialEvent);
  }
  stateblock::RequestScreen(1118);
  rig.Frames(60);
  EXPECT_FALSE(Rig::Active(tu::kState));
  EXPECT_EQ(Rig::Word(kTabBarId, kBarCovered), 0);
  EXPECT_FALSE(Rig::Shown(tu::kRoot));
}

}  // namespace
