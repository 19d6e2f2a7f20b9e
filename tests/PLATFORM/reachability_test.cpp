/*
 * Checks what the game learns about the network and what the share sheet offers. The first test
 * passes flag bits straight to the static Reachability functions; the others go through the Plat
 * calls, with host settings playing the device. A changed setting takes effect at the next call,
 * without a new launch, and SetUp reloads the sample settings so that changes do not reach the
 * next test.
 */
#include "platformfixture.h"

#include "HOST/reachability.h"
#include "HOST/settings.h"
#include "HOST/sharesheet.h"
#include "IPH/IOSClasses/NetworkReachabilityController.h"
#include "engine/plat.h"
#include "IPH/IOSClasses/Reachability.h"
#include "testkit/logcapture.h"

#include <string>

namespace platformtest {
namespace {

using PlatformReachability = PlatformTest;
using namespace host;  // the flag bits

TEST_F(PlatformReachability, StatusFromFlags) {
  // Without the reachable bit the other bits do not matter. A connection that still has to be made
  // counts as reachable if it comes up on demand or on traffic and needs no intervention; the WWAN
  // bit then tells cellular from Wi-Fi. The local Wi-Fi status needs the direct bit as well, so
  // reachable alone gives Wi-Fi for the first function and not reachable for the second.
  struct Case {
    uint32_t flags;
    NetworkStatus internet, wifi;
  } cases[] = {
      {0, NotReachable, NotReachable},
      {kReachReachable, ReachableViaWiFi, NotReachable},
      {kReachReachable | kReachIsWWAN, ReachableViaWWAN, NotReachable},
      {kReachReachable | kReachConnectionRequired | kReachConnectionOnDemand, ReachableViaWiFi, NotReachable},
      {kReachReachable | kReachConnectionRequired | kReachConnectionOnTraffic, ReachableViaWiFi, NotReachable},
      {kReachReachable | kReachConnectionRequired | kReachConnectionOnDemand | kReachInterventionRequired, NotReachable,
       NotReachable},
      {kReachReachable | kReachConnectionRequired, NotReachable, NotReachable},
      {kReachReachable | kReachIsDirect, ReachableViaWiFi, ReachableViaWiFi},
      {kReachIsDirect, NotReachable, NotReachable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Reachability::networkStatusForFlags(c.flags), c.internet) << c.flags;
    EXPECT_EQ(Reachability::localWiFiStatusForFlags(c.flags), c.wifi) << c.flags;
  }
  testkit::LogCapture log;
  Reachability::networkStatusForFlags(kReachIsWWAN | kReachReachable | kReachIsDirect);
  // Each flag has its own place in the line, with a dash where it is not set: here W, R and d.
  EXPECT_TRUE(log.Contains("Reachability Flag Status: WR ------d networkStatusForFlags"));
}

TEST_F(PlatformReachability, TheGameAsksTheDelegatesController) {
  // Without a delegate there is no controller to ask, and the answer is 0.
  EXPECT_EQ(Plat_IsNetworkReachable(), 0);  // no delegate yet
  Launch();
  struct Case {
    const char* what;
    const char* reachable;
    const char* wifi;
    const char* fails;       // the system makes no reference
    const char* unreadable;  // the flags cannot be read
    int internet, onWifi;
  } cases[] = {
      {"wifi", "1", "1", "0", "0", 1, 1},
      {"cellular", "1", "0", "0", "0", 1, 0},
      {"offline", "0", "0", "0", "0", 0, 0},
      {"no reference", "1", "1", "1", "0", 1, 0},  // the Internet reference was made at launch
      {"unreadable", "1", "1", "0", "1", 0, 0},
  };
  // One delegate serves all rows. When references fail, the Internet check still works with the
  // one from launch, but the Wi-Fi check, which passed in the first row, now gives 0 because it
  // needs a new one. Unreadable flags turn both to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings_Set("network.reachable", c.reachable);
    Settings_Set("network.wifi", c.wifi);
    Settings_Set("network.reference_fails", c.fails);
    Settings_Set("network.flags_unreadable", c.unreadable);
    EXPECT_EQ(Plat_IsNetworkReachable(), c.internet);
    EXPECT_EQ(Plat_IsOnWifi(), c.onWifi);
  }
  NetworkReachabilityController fresh;
  Settings_Set("network.reference_fails", "1");
  EXPECT_FALSE(fresh.checkActiveConnection());
}

TEST_F(PlatformReachability, EachActivityGetsItsOwnTextOrTheDefault) {
  Launch();
  Plat_SetShareText(0, "subject");
  Plat_SetShareText(1, "mail body");
  Plat_SetShareText(3, "");
  Plat_SetShareText(4, "short post");
  Plat_SetShareText(15, "ignored");
  struct Case {
    std::string activity;
    const char* text;
  } cases[] = {
      {kActivityPostToFacebook, "default"},  // text 2 is empty
      {kActivityPostToWeibo, "short post"},
      {kActivityPostToTencentWeibo, "short post"},
      {"com.facebook.Messenger.ShareExtension", "default"},
      {"com.google.Gmail.ShareExtension", "mail body"},
      {"some.other.Activity", "default"},
  };
  // The texts are set once and serve each sheet shown after that. An activity whose text is empty
  // or was never set gets the text passed to the sheet, and so does an activity the bridge does
  // not know.
  for (const Case& c : cases) {
    Plat_ShowShareSheet("default", "https://example.com/invite?c=1", 10, 20);
    EXPECT_EQ(ShareSheet_Current().subject, "subject");
    EXPECT_EQ(ShareSheet_Choose(c.activity), c.text) << c.activity;
  }
  Plat_SetShareText(2, "post");
  // An address that is no URL does not keep the sheet from opening or from offering the text, and
  // the new text 2 now replaces the default.
  Plat_ShowShareSheet("default", "not a url", 10, 20);
  EXPECT_EQ(ShareSheet_Choose(kActivityPostToFacebook), "post");
}

TEST_F(PlatformReachability, TabletsShowTheSheetAtTheAnchor) {
  // The popover needs both a tablet and a recent enough system: an iPad on 7.1 gets the plain
  // sheet, with seven excluded activities instead of eight.
  struct Case {
    const char* model;
    const char* system;
    bool popover;
    size_t excluded;
  } cases[] = {{"iPhone", "16.4", false, 8}, {"iPad", "16.4", true, 8}, {"iPad", "7.1", false, 7}};
  for (const Case& c : cases) {
    Settings_Set("device.model_name", c.model);
    Settings_Set("device.system_version", c.system);
    // Works without Launch, so showing the sheet does not depend on a delegate.
    Plat_ShowShareSheet("t", "https://example.com/x", 12, 34);
    ShareSheetSpec shown = ShareSheet_Current();
    EXPECT_EQ(shown.popover, c.popover) << c.model << " " << c.system;
    EXPECT_EQ(shown.excludedActivities.size(), c.excluded) << c.model << " " << c.system;
    if (c.popover) {
      // The anchor is the point passed in, 12 and 34, and is checked as a sum of 46.
      EXPECT_EQ(shown.anchor.x + shown.anchor.y, 46.0f);
    }
    EXPECT_EQ(shown.url, "https://example.com/x");
  }
}

}  // namespace
}  // namespace platformtest
