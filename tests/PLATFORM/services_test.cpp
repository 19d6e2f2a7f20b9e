/*
 * Drives the platform services through their Plat_ calls and checks what reaches the host side. A
 * test sets the inputs (settings, wall clock, fetched values), in several cases after Launch(),
 * makes the calls, and then reads back the scheduled list, the current alert, the last FAQ options
 * or the recorded calls. The recorder is shared state, so tests that compare the whole record
 * clear it first. Two small text parsers for help desk metadata and tags are checked directly,
 * without a launch.
 */
#include "platformfixture.h"

#include "HOST/alerts.h"
#include "HOST/analytics.h"
#include "HOST/clock.h"
#include "HOST/localnotifications.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/supportdesk.h"
#include "IPH/IOSClasses/HelpDeskFields.h"
#include "engine/plat.h"
#include "IPH/IOSClasses/ViewController.h"
#include "testkit/logcapture.h"

#include <string>

namespace platformtest {
namespace {

class PlatformServices : public PlatformTest {
 protected:
  // Empties the notification list, because the tests below compare exact counts and whole lists.
  void SetUp() override {
    PlatformTest::SetUp();
    host::LocalNotifications_CancelAll();
  }
  // Copies the body texts in list order, so one comparison covers both what is left and its order.
  static std::vector<std::string> Bodies() {
    std::vector<std::string> out;
    for (const auto& n : host::LocalNotifications_Scheduled()) out.push_back(n.body);
    return out;
  }
};

// The second argument is a delay in seconds: 3600 gives the fire date 1'700'003'600, so the test
// clock stands at 1'700'000'000. A null text schedules nothing, which is why four calls leave
// three entries.
TEST_F(PlatformServices, LocalNotificationsCancelByTextInAnyCase) {
  Plat_ScheduleLocalNotification("Your chest is ready", 3600, 0);
  Plat_ScheduleLocalNotification("YOUR CHEST IS READY", 60, 0);
  Plat_ScheduleLocalNotification("Come back!", 10, 0);
  Plat_ScheduleLocalNotification(nullptr, 10, 0);
  auto scheduled = host::LocalNotifications_Scheduled();
  ASSERT_EQ(scheduled.size(), 3u);
  EXPECT_EQ(scheduled[0].fireDate, 1'700'003'600.0);
  EXPECT_EQ(scheduled[0].badge, 1);
  testkit::LogCapture log;
  // A last argument of 1 cancels instead of scheduling. The text is matched without regard to
  // case, so both spellings of the chest message go and the unrelated one stays. The logged count
  // of 3 is the list's size before the removal.
  Plat_ScheduleLocalNotification("your chest IS ready", 0, 1);
  EXPECT_EQ(Bodies(), std::vector<std::string>{"Come back!"});
  EXPECT_TRUE(log.Contains("Count: 3"));
  EXPECT_EQ(log.Count("Removed message"), 2);
}

TEST_F(PlatformServices, TheLaunchReschedulesWhatIsStillAheadWithoutABadge) {
  Plat_ScheduleLocalNotification("soon", 10, 0);
  Plat_ScheduleLocalNotification("gone", 5, 0);
  // This entry is still ahead at the launch but has an empty body, and it must not come back.
  host::LocalNotifications_Schedule({1'700'000'100.0, "", "default", 0});
  // At the launch the clock reads 1'700'000'007: "soon" is due at 010 and is kept, "gone" was due
  // at 005 and is dropped.
  host::WallClock_Advance(7);  // the next launch, 7 s later
  testkit::LogCapture log;
  Launch();
  auto scheduled = host::LocalNotifications_Scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].body, "soon");
  // The absolute date is kept. Applying the 10 s delay again from the launch would give
  // 1'700'000'017.
  EXPECT_EQ(scheduled[0].fireDate, 1'700'000'010.0);
  EXPECT_EQ(scheduled[0].badge, 0);
  EXPECT_TRUE(log.Contains("damn"));
  EXPECT_TRUE(log.Contains("old date stamp"));
}

// Covers the button rules too: a null second button leaves one button, and two empty captions give
// a single button showing a space.
TEST_F(PlatformServices, AlertsShowUnescapedGameTexts) {
  Launch();
  struct Case {
    const char* button1;
    const char* button2;
    std::vector<std::string> buttons;
  } cases[] = {
      {"OK", nullptr, {"OK"}},
      {"", "", {" "}},
      {"Yes &amp; go", "No", {"Yes & go", "No"}},
  };
  for (const Case& c : cases) {
    // The doubled backslash puts a backslash and an n into the string as two characters; the alert
    // must show a real line break. The entity is recognised in capitals as well.
    Plat_ShowAlert("Title\\nline", "A &AMP; B", c.button1, c.button2);
    host::AlertSpec shown = host::Alerts_Current();
    EXPECT_EQ(shown.title, "Title\nline");
    EXPECT_EQ(shown.message, "A & B");
    EXPECT_EQ(shown.buttons, c.buttons);
  }
}

TEST_F(PlatformServices, PackagesGetTheirKeysFromTheSettings) {
  host::Settings_Set("ad_mediation.app_key", "1a2b3c4d");
  host::Settings_Set("campaign_tracking.app_id", "123456");
  Launch();
  // Drops what the launch itself recorded, since the comparison below takes the whole list in
  // order.
  host::ClearRecordedCalls();
  Plat_InitAds("u1");
  Plat_InitAds("u2");  // once per process
  Plat_SetAdTrackingUser("u1");
  Plat_TrackCampaignEvent("u1", "user", "tutorial");
  Plat_TrackAttributionEvent("abcdef");
  // Keys and tokens appear as <set>, so the record shows that a value was passed without revealing
  // it. The absence of a line for u2 proves that the second start did nothing.
  EXPECT_EQ(host::RecordedCalls(), (std::vector<std::string>{
                                       "AdMediation.start(appKey=<set>, user=u1)",
                                       "CampaignTracking.setAppIds(appId=<set>, socialAppId=<set>)",
                                       "CampaignTracking.setDebugMode(NO)",
                                       "CampaignTracking.setUserId(u1)",
                                       "CampaignTracking.trackEvent(user, tutorial, user_id=u1)",
                                       "Attribution.trackEvent(token=<set>)",
                                   }));
  EXPECT_EQ(Plat_RootViewController()->adUserId, "u1");
}

TEST_F(PlatformServices, RemoteLogLinesCarryEveryPartWhole) {
  // Long enough that a fixed buffer of a few hundred bytes anywhere on the way would cut the line
  // and fail the comparison.
  const std::string region(300, 'r'), message(500, 'm');
  // The user id travels only as its SHA-256 ("abc" here, the standard's first example).
  const std::string user = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  host::ClearRecordedCalls();
  Plat_LogRemote("quiet", 1, "u", 5);
  Plat_SetRemoteLogRegion(region.c_str());
  Plat_LogRemote(message.c_str(), 0, "abc", 720);
  Plat_SetRemoteLogToken("environment-token");
  // The message must arrive as plain text. Used as a format string, %s and %n would read arguments
  // that were never passed, and %n would write through one. The null user gives an empty UserId.
  Plat_LogRemote("%s%n", 2, nullptr, -3);
  EXPECT_EQ(host::RecordedCalls(),
            (std::vector<std::string>{
                "LogShipping.send(token=<set>, line=[ci] Severity=INFO ErrorCode=720 Region=" + region +
                    " UserId=" + user + " Message=" + message + ")",
                "LogShipping.send(token=<set>, line=[ci] Severity=INFO ErrorCode=-3 Region=" + region +
                    " UserId= Message=%s%n)",
            }));
}

TEST_F(PlatformServices, RemoteConfigurationFallsBackToTheDefaults) {
  Launch();
  char value[kPlatRemoteConfigBytes];
  Plat_GetRemoteConfigString("DisableClans", value);
  EXPECT_STREQ(value, "0");
  // A fetched value wins over the default from the next read on, with no new launch.
  host::Analytics::SetFetchedValue("DisableClans", "1");
  Plat_GetRemoteConfigString("DisableClans", value);
  EXPECT_STREQ(value, "1");
  // Longer than the caller's array: the value is cut to leave room for the terminator.
  host::Analytics::SetFetchedValue("SpecialOffer", std::string(2000, 'o'));
  Plat_GetRemoteConfigString("SpecialOffer", value);
  EXPECT_EQ(strlen(value), kPlatRemoteConfigBytes - 1);
}

// A pair counts only once its semicolon is reached, so "a=1;b=2" yields just a. A piece without an
// equals sign ends the useful part: in "a=1;b;c=3;" the c pair is lost as well. Empty keys and
// empty values are kept, and a value is cut to 511 bytes.
TEST_F(PlatformServices, HelpDeskMetadataIsReadPairByPair) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  const std::pair<std::string, Pairs> cases[] = {
      {"a=1;b=2;c", {{"a", "1"}, {"b", "2"}}},
      {"a=1;b;c=3;", {{"a", "1"}}},
      {"a=1;b=2", {{"a", "1"}}},
      {"=v;k=;", {{"", "v"}, {"k", ""}}},
      {"k=" + std::string(600, 'v') + ";", {{"k", std::string(511, 'v')}}},
      {"", {}},
  };
  for (const auto& [text, pairs] : cases) EXPECT_EQ(HelpDesk_ParseMetadata(text), pairs) << text;
  EXPECT_EQ(HelpDesk_SplitTags("vip;;en;"), (std::vector<std::string>{"vip", "en"}));
}

// A payer level of 0 reports a non-paying player, leaves out payer_level and sets contactUs to 1;
// level 3 adds the field and sets contactUs to 0. The install date goes in as seconds and comes
// out as milliseconds: 1'699'999'999 becomes 1699999999000.
TEST_F(PlatformServices, FaqScreensCarryThePlayersFields) {
  Launch();
  struct Case {
    int payer;
    std::vector<std::string> fields;
    int contactUs;
  } cases[] = {
      {0, {"install_date=1699999999000", "paying_customer=false", "player_ltv=0", "total_games=12"}, 1},
      {3,
       {"install_date=1699999999000", "paying_customer=true", "payer_level=3", "player_ltv=19.99", "total_games=12"},
       0},
  };
  for (const Case& c : cases) {
    Plat_ShowHelpFaqSection("level=4;", "a;b", 77, c.payer ? 19.99f : 0.0f, c.payer, 12, 1'699'999'999);
    host::SupportDesk::FaqOptions shown = host::SupportDesk::LastFaqOptions();
    std::vector<std::string> fields;
    for (const auto& f : shown.customIssueFields) fields.push_back(f.key + "=" + f.value);
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(shown.contactUs, c.contactUs);
    EXPECT_TRUE(shown.showSearchOnNewConversation);
  }
  EXPECT_FALSE(Calls({"SupportDesk.showFaqSection[77]"}).empty());
  // The two unread counts end in different objects, campaigns in the delegate and conversations in
  // the root view controller. Different numbers make a mix-up visible.
  host::Settings_Set("support_desk.campaign_unread", "4");
  host::Settings_Set("support_desk.conversation_unread", "2");
  Plat_HelpDeskLogin("u1", "Ann", "ann@example.com");
  Plat_RefreshHelpMessages();
  EXPECT_EQ(delegate->helpCampaignUnreadMsgs, 4);
  EXPECT_EQ(Plat_RootViewController()->helpUnreadMessages, 2);
}

}  // namespace
}  // namespace platformtest
