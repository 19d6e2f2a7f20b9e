#include "platformfixture.h"

#include "HOST/alerts.h"
#include "HOST/application.h"
#include "IPH/IOSClasses/GameView.h"
#include "IPH/IOSClasses/PlatGameDoor.h"
#include "engine/plat.h"
#include "engine/settings.h"

namespace platformtest {
namespace {

// The platform with no game behind its door: it still launches, ticks, goes through its
// life cycle and shows alerts, and nothing reaches the game.
class PlatformWithoutGame : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Plat_SetGameDoor(nullptr);
  }
};

TEST_F(PlatformWithoutGame, TicksAndLifeCycleDoNotStartTheGame) {
  tvAppState.lastAppEvent = -1;
  Launch();
  GameView view({0, 0, 320, 568});
  view.mainUpdateCAD();
  host::App_ResignActive();
  host::App_BecomeActive();
  EXPECT_EQ(tvAppState.started, 0);
  EXPECT_EQ(tvAppState.lastAppEvent, -1);
  // The platform's own part still runs.
  EXPECT_EQ(tvPlatformWords.inactive, 0);
  EXPECT_EQ(Calls({"tvApp_OnAppEvent"}),
            (std::vector<std::string>{"tvApp_OnAppEvent(1)", "tvApp_OnAppEvent(0)", "tvApp_OnAppEvent(1)"}));
}

TEST_F(PlatformWithoutGame, AlertsShowTheTextsAsGiven) {
  Launch();
  Plat_ShowAlert("Title\\nline", "A &AMP; B", "OK", nullptr);
  host::AlertSpec shown = host::Alerts_Current();
  EXPECT_EQ(shown.title, "Title\\nline");
  EXPECT_EQ(shown.message, "A &AMP; B");
  EXPECT_EQ(shown.buttons, (std::vector<std::string>{"OK"}));
}

}  // namespace
}  // namespace platformtest
