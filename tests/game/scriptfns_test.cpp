// The small script functions at the end of the id space: the frame interval by the
// full-rate flag, the creation count, the match phase tag and the missing course file
// alert with its bounded scratch text, over the game's catalogue and its reset.
#include "game/data/scriptfns.h"

#include "HOST/alerts.h"
#include "HOST/application.h"
#include "HOST/userdefaults.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "gui/button.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/templates/templates.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>

namespace {

const char* FakeCommonText(int32_t index) {
  static const char* kTexts[] = {"c0", "Missing files", "c2", "c3", "OK"};
  return index >= 0 && index < 5 ? kTexts[index] : "";
}

class ScriptFns : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvHandler_RemoveTables();
    GameCatalogue_Set({});
    tvHandler_InstallTables();
    tvGlobals_Reset();
  }
  void TearDown() override {
    ShowMissingFileAlert_SetCommonTexts(nullptr);
    if (host::Alerts_Showing()) host::Alerts_Dismiss(false);
    if (delegate_) host::Application_SetDelegate(nullptr);
    delegate_.reset();
    tvHandler_RemoveTables();
    tvSettings.frameInterval = 1.0f;
  }
  void WithPlatform() {
    ASSERT_TRUE(host::Defaults_Open(sandbox_.documents.string()));
    delegate_ = std::make_unique<TovrinAppDelegate>();
    host::Application_SetDelegate(delegate_.get());
    host::App_Launch({});
    ShowMissingFileAlert_SetCommonTexts(FakeCommonText);
  }
  static int32_t Word0(int32_t id) { return tvHandler_StateAtLeast(id, 1)[0]; }

  testkit::SandboxFolders sandbox_;
  std::unique_ptr<TovrinAppDelegate> delegate_;
};

TEST_F(ScriptFns, FrameIntervalFollowsTheFullRateFlagAndTheResetClearsEveryBlock) {
  SelectFrameInterval();
  EXPECT_EQ(tvSettings.frameInterval, 2.0f) << "every second refresh after the reset";
  SetFullFrameRate(1);  // as the match play state does on entering
  SelectFrameInterval();
  EXPECT_EQ(tvSettings.frameInterval, 1.0f);
  tvHandler_CallById(kSelectFrameIntervalId);
  EXPECT_EQ(tvSettings.frameInterval, 1.0f) << "called by its slot it chooses the same";
  SetFullFrameRate(0);
  SelectFrameInterval();
  EXPECT_EQ(tvSettings.frameInterval, 2.0f);

  // An element that counts itself, initialised a second time, counts twice; the tag
  // keeps the last value.
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  // The ball panel's label (3660) counts itself when created.
  auto counted = std::find_if(all.begin(), all.end(), [](const HandlerDecl& d) { return d.id == 3660; });
  ASSERT_NE(counted, all.end());
  ASSERT_TRUE(counted->params && static_cast<const TplElement*>(counted->params)->look.countCreated);
  const int32_t saved = ElementEvent;
  ElementEvent = -1;
  counted->fn(counted->id, counted->params);
  counted->fn(counted->id, counted->params);
  ElementEvent = saved;
  EXPECT_EQ(Word0(kCountElementCreatedId), 2);
  CountElementCreated();
  EXPECT_EQ(Word0(kCountElementCreatedId), 3);
  EXPECT_EQ(tvHandler_StateWords(kCountElementCreatedId), 201u);
  StoreMatchStateTag(7);
  StoreMatchStateTag(4);
  EXPECT_EQ(MatchStateTag(), 4);
  tvHandler_StateAtLeast(kShowMissingFileAlertId, 1)[0] = 0;
  SetFullFrameRate(1);

  tvGlobals_Reset();
  EXPECT_EQ(Word0(kCountElementCreatedId), 0);
  EXPECT_EQ(MatchStateTag(), 0);
  EXPECT_EQ(Word0(kSelectFrameIntervalId), 0);
  EXPECT_EQ(Word0(kShowMissingFileAlertId), 1) << "the alert switch is on after every reset";
  SelectFrameInterval();
  EXPECT_EQ(tvSettings.frameInterval, 2.0f);
}

TEST_F(ScriptFns, MissingFileAlertShowsTheCodeAndPathThenClearsTheRoomAndBallKeys) {
  WithPlatform();
  const char* keys[] = {"roomname", "roomactor", "roomregion", "boughtball", "selectedBall"};
  struct Case {
    int32_t code;
    const char* text;
    const char* message;
  } cases[] = {
      {901, "mdl/courses/a/hole1.bdl", "(#901) mdl/courses/a/hole1.bdl"},
      {902 + 3, "files/tex/grass.pvr", "(#905) files/tex/grass.pvr"},  // three files missing
      {901, "%s%n 100%", "(#901) %s%n 100%"},                          // a path is never a format
  };
  for (const Case& c : cases) {
    for (const char* key : keys) host::Defaults_Set(key, "kept");
    ShowMissingFileAlert(c.code, c.text);
    ASSERT_TRUE(host::Alerts_Showing()) << c.code;
    host::AlertSpec shown = host::Alerts_Current();
    EXPECT_EQ(shown.title, "Missing files");
    EXPECT_EQ(shown.message, c.message);
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"}) << "one button, common text 4";
    for (const char* key : keys) {
      std::string value = "?";
      EXPECT_TRUE(host::Defaults_Get(key, &value)) << key;
      EXPECT_EQ(value, "") << key;
    }
    host::Alerts_Dismiss(false);
  }

  // Switch 0: nothing shows and the keys stay.
  tvHandler_StateAtLeast(kShowMissingFileAlertId, 1)[0] = 0;
  host::Defaults_Set("roomname", "kept");
  ShowMissingFileAlert(901, "mdl/x.bdl");
  EXPECT_FALSE(host::Alerts_Showing());
  std::string value;
  ASSERT_TRUE(host::Defaults_Get("roomname", &value));
  EXPECT_EQ(value, "kept");
}

TEST_F(ScriptFns, TheSharedTextStaysWithinItsBytesAndCutsAtAWholeCharacter) {
  testkit::LogCapture log;
  // Three-byte characters after the 7-byte prefix: the cut lands inside one of them.
  std::string path;
  while (path.size() < kSharedTextBytes) path += "\xE2\x82\xAC";
  SharedText_Format("(#%d) ", 901);
  SharedText_Append(path.c_str());
  const std::string text = SharedText();
  ASSERT_LT(text.size(), kSharedTextBytes);
  EXPECT_GT(text.size(), kSharedTextBytes - 4) << "filled up to the last whole character";
  EXPECT_EQ(text.rfind("(#901) ", 0), 0u);
  EXPECT_EQ((text.size() - 7) % 3, 0u) << "no character cut in two";
  EXPECT_TRUE(log.Contains("shared text"));

  // A text that fits leaves no log line.
  testkit::LogCapture quiet;
  SharedText_Format("(#%d) ", 902);
  SharedText_Append("files/a");
  EXPECT_STREQ(SharedText(), "(#902) files/a");
  EXPECT_FALSE(quiet.Contains("shared text"));
}

}  // namespace
