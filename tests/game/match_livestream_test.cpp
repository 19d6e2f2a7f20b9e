// The live-stream prompt's content (2379) on a small GUI of its panel, buttons, labels,
// indicator and status line, over the platform's broadcast forwarders on a launched app
// whose broadcast picker and start the host's stand-in answers: what the player reads on
// the status line and the labels, and what the system was asked.
#include "game/match/livestream.h"

#include "HOST/application.h"
#include "HOST/clock.h"
#include "HOST/recorder.h"
#include "HOST/screenrecorder.h"
#include "HOST/settings.h"
#include "HOST/userdefaults.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"
#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "game/data/matchplayer.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "matchrig/matchrig.h"
#include "testkit/handlerpass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace livestreamid;
using blockfix::ObjectRow;
using blockfix::Role;
namespace sr = host::ScreenRecorder;

constexpr uint8_t kXform = kObjTransform, kImage = kObjImage, kText = kObjText, kTouch = kObjTouch;

class LiveStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Settings_Reset();
    host::Settings_Set("device.system_version", "16.4");
    host::Settings_Set("recorder.available", "1");
    char dir[] = "/tmp/livestream-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    documents_ = dir;
    ASSERT_TRUE(host::Defaults_Open(documents_));
    host::Clock_UseFake(1'000'000);
    delegate_ = std::make_unique<TovrinAppDelegate>();
    host::Application_SetDelegate(delegate_.get());
    host::App_Launch({});
    sr::Reset();

    const std::vector<ObjectRow> rows = {
        {kStatusLine, kText, 0, Role::kPlain, {0, 0, 600, 60}},
        {kPanel, kXform, 0},
        {kSlide, kXform, kPanel},
        {kCheckButton, kTouch, kSlide, Role::kButton, {0, 0, 100, 60}},
        {kCheckLabel, kText, kCheckButton, Role::kPlain, {0, 0, 100, 60}},
        {kIndicator, kImage, kSlide, Role::kPlain, {0, 0, 20, 20}},
        {kFaceTimeButton, kTouch, kSlide, Role::kButton, {0, 100, 100, 60}},
        {kFaceTimeLabel, kText, kFaceTimeButton, Role::kPlain, {0, 0, 100, 60}},
        {kBroadcastButton, kTouch, kSlide, Role::kButton, {0, 200, 100, 60}},
        {kBroadcastLabel, kText, kBroadcastButton, Role::kPlain, {0, 0, 100, 60}},
    };
    std::vector<HandlerDecl> decls;
    for (int32_t b : {kCheckButton, kFaceTimeButton, kBroadcastButton})
      decls.push_back({b, nullptr, nullptr, blockfix::kButtonBlockBytes, blockfix::ButtonDefaults});
    decls.push_back({kContentState, RunLiveStreamContent, nullptr, kLiveStreamWords * 4});
    ASSERT_TRUE(driver_.LoadBlock(rows, decls, kBroadcastLabel + 1));
    driver_.Create();
    testkit::RunPass(kContentState, kPhaseEnter);
  }
  void TearDown() override {
    sr::Reset();
    delegate_.reset();
    std::filesystem::remove_all(documents_);
  }

  // One frame of the content; the named buttons clicked in it.
  void Update(std::vector<int32_t> clicked = {}) {
    driver_.Frame();
    for (int32_t b : clicked) blockfix::Driver::Words(b)[kBtnClicked] = 1;
    testkit::RunPass(kContentState, kPhaseUpdate);
    for (int32_t b : clicked) blockfix::Driver::Words(b)[kBtnClicked] = 0;
  }
  // Frames until the seconds have passed.
  void UpdateFor(float seconds) {
    for (int32_t n = static_cast<int32_t>(seconds * 60.0f + 0.5f); n > 0; --n) Update();
  }
  static std::string Text(int32_t id) {
    const char* t = tvObj_Text(tvGui_Object(id));
    return t ? t : "";
  }
  static bool Shown(int32_t id) { return tvObj_IsVisible(id) != 0.0f; }
  static uint32_t LabelColour() { return tvObj_Field<uint32_t>(tvGui_Object(kBroadcastLabel), objfield::kTextColour); }
  static int32_t Word(int32_t word) { return blockfix::Driver::Words(kContentState)[word]; }
  static int32_t PickerRequests() {
    const std::vector<std::string>& calls = host::RecordedCalls();
    return static_cast<int32_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
      return c.rfind("ScreenRecorder.loadBroadcastPicker", 0) == 0;
    }));
  }

  std::string documents_;
  std::unique_ptr<TovrinAppDelegate> delegate_;
  blockfix::Driver driver_;
};

TEST_F(LiveStreamTest, EnterLabelsTheButtonsAndStartsIdle) {
  EXPECT_EQ(Text(kBroadcastLabel), "broadcast");
  EXPECT_EQ(Text(kFaceTimeLabel), "Face time");
  EXPECT_EQ(Text(kCheckLabel), "Check");
  EXPECT_EQ(LabelColour(), kLiveIdleColour);
  EXPECT_TRUE(Shown(kPanel));
  EXPECT_FALSE(Shown(kIndicator));
  testkit::RunPass(kContentState, kPhaseExit);
  EXPECT_FALSE(Shown(kPanel));
}

// The service chosen: the countdown reads 3, 2, 1 and 0, then the broadcast starts, and
// the first poll three seconds later turns the label red while it runs.
TEST_F(LiveStreamTest, CountsDownThenStreamsAndStopsOnBroadcastAgain) {
  Update({kBroadcastButton});
  EXPECT_EQ(Word(kLivePickerShown), 1);
  ASSERT_TRUE(sr::AnswerPicker("StreamService", ""));
  std::vector<std::string> lines;
  for (int32_t i = 0; i < 60 * 4 && !sr::Broadcasting() && Word(kLiveCountdown) >= 0; ++i) {
    Update();
    const std::string line = Text(kStatusLine);
    if (!line.empty() && (lines.empty() || lines.back() != line)) lines.push_back(line);
    if (Shown(kIndicator)) break;
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"Streaming starts in 3", "Streaming starts in 2", "Streaming starts in 1",
                                             "Streaming starts in 0"}));
  EXPECT_EQ(Text(kStatusLine), "");
  EXPECT_TRUE(Shown(kIndicator));
  EXPECT_TRUE(sr::CameraOn());  // the start turns the camera on until the system answers
  ASSERT_TRUE(sr::AnswerBroadcastStart(""));
  EXPECT_TRUE(sr::Broadcasting());
  UpdateFor(2.9f);
  EXPECT_EQ(LabelColour(), kLiveIdleColour);
  UpdateFor(0.2f);
  EXPECT_EQ(LabelColour(), kLiveOnAirColour);
  // "broadcast" again stops it; the poll of the same update finds none and ends streaming.
  Update({kBroadcastButton});
  EXPECT_FALSE(sr::Broadcasting());
  EXPECT_EQ(LabelColour(), kLiveIdleColour);
  EXPECT_FALSE(Shown(kIndicator));
  EXPECT_EQ(Word(kLiveStreaming), 0);
}

TEST_F(LiveStreamTest, BroadcastTwiceBeforeThePickerAnswersAsksOnce) {
  host::ClearRecordedCalls();
  Update({kBroadcastButton});
  Update({kBroadcastButton});
  Update();
  EXPECT_EQ(PickerRequests(), 1);
  // The picker's error goes to the status line and the prompt is idle again.
  ASSERT_TRUE(sr::AnswerPicker("", "No service"));
  Update();
  EXPECT_EQ(Text(kStatusLine), "No service");
  EXPECT_EQ(Word(kLivePickerShown), 0);
  EXPECT_EQ(Word(kLiveStreaming), 0);
  Update({kBroadcastButton});
  EXPECT_EQ(PickerRequests(), 2);
}

// "Check" with nothing running lights the indicator, and the poll one second later finds
// no broadcast and puts it out.
TEST_F(LiveStreamTest, CheckWhileIdlePollsOnceASecondLater) {
  Update({kCheckButton});
  EXPECT_TRUE(Shown(kIndicator));
  EXPECT_EQ(Word(kLiveStreaming), 1);
  UpdateFor(0.9f);
  EXPECT_TRUE(Shown(kIndicator));
  UpdateFor(0.2f);
  EXPECT_FALSE(Shown(kIndicator));
  EXPECT_EQ(Word(kLiveStreaming), 0);
}

TEST_F(LiveStreamTest, FaceTimeTogglesCameraAndMicrophone) {
  for (bool on : {true, false, true}) {
    Update({kFaceTimeButton});
    EXPECT_EQ(sr::CameraOn(), on);
    EXPECT_EQ(sr::MicrophoneOn(), on);
    EXPECT_EQ(sr::CameraPreviewView() != nullptr, on);
    EXPECT_EQ(Word(kLiveCameraOn), on ? 1 : 0);
  }
}

// An error text from the system is shown as text, cut at a whole character where the
// buffer ends: a format sign in it stays a sign.
TEST_F(LiveStreamTest, ErrorTextsShowAsTextCutAtAWholeCharacter) {
  std::string error = "%s%n ";
  while (error.size() < 700) error += "\xC3\xA9";  // é
  Update({kBroadcastButton});
  ASSERT_TRUE(sr::AnswerPicker("", error));
  Update();
  const std::string shown = Text(kStatusLine);
  ASSERT_GE(shown.size(), 500u);
  EXPECT_LT(shown.size(), kPlatBroadcastTextBytes);
  EXPECT_EQ(shown, error.substr(0, shown.size()));
  EXPECT_EQ((shown.size() - 5) % 2, 0u) << "ends inside a character";
}

// The panel on the match rig: it opens on its request only outside the tutorial, switches
// its content in while open (which labels the buttons) and out once closed.
TEST(LiveStreamPanelTest, OpensOutsideTheTutorialWithItsContent) {
  matchrig::Rig rig;
  ASSERT_TRUE(rig.Start());
  using matchrig::Rig;
  constexpr int32_t kOpenWord = 30;
  tvMatch.tutorialStage = 0;
  Rig::SetWord(kPanelState, kOpenWord, 1);
  rig.Frames(30);
  EXPECT_EQ(Rig::Current(kPanelState), 0);
  EXPECT_FALSE(Rig::Shown(kPanel));
  tvMatch.tutorialStage = -1;
  rig.Frames(30);
  EXPECT_EQ(Rig::Current(kPanelState), kContentState);
  EXPECT_TRUE(Rig::Shown(kPanel));
  EXPECT_EQ(Rig::Text(kBroadcastLabel), "broadcast");
  float x = 0, y = 0;
  Rig::Position(kSlide, &x, &y);
  float px = 0, py = 0;
  Rig::Position(kPanel, &px, &py);
  EXPECT_EQ(x, px) << "slid in";
  Rig::SetWord(kPanelState, kOpenWord, 0);
  rig.Frames(30);
  EXPECT_EQ(Rig::Current(kPanelState), 0);
  EXPECT_FALSE(Rig::Shown(kPanel));
}

}  // namespace
