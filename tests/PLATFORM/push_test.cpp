/*
 * Checks how pushes and links travel from the host to the game. Each test launches a delegate,
 * feeds it events through the host, and reads the game's side with Plat_TakePushNotification,
 * which removes one entry per call, or Plat_GetLaunchUrl. A link meant for the engine also leaves
 * 2 in tvAppState.lastAppEvent, which is shared state, so the tests that check it set it to -1
 * first.
 */
#include "platformfixture.h"

#include "HOST/deeplinks.h"
#include "HOST/settings.h"
#include "engine/plat.h"
#include "engine/settings.h"

#include <cstring>
#include <string>

namespace platformtest {
namespace {

using PlatformPush = PlatformTest;

// Payload values are text, so the id is sent as digits and the bridge has to parse it back.
host::Payload Job(int id) { return {{"jobId", std::to_string(id)}}; }

TEST_F(PlatformPush, ActionTellsHowItArrivedAndTakesComeNewestFirst) {
  host::LaunchOptions options;
  options.hasRemoteNotification = true;
  options.remoteNotification = Job(1);
  Launch(options);                     // launched the game: 1
  host::App_ResignActive();
  host::App_OpenPush(Job(2));          // opened from the background: 2
  host::App_BecomeActive();
  host::App_ReceivePush(Job(3));       // arrived while running: 3
  host::App_PresentPush(Job(4));       // shown in front: never queued

  // Each pair is the job id and then the action. The ids were picked to equal the action expected
  // for that way of arriving, and job 4 must not appear at all.
  const int expected[][2] = {{3, 3}, {2, 2}, {1, 1}};
  for (const auto& e : expected) {
    PushEntry entry{};
    ASSERT_EQ(Plat_TakePushNotification(&entry), 1);
    EXPECT_EQ(entry.jobId, e[0]);
    EXPECT_EQ(entry.action, e[1]);
  }
  PushEntry none{};
  none.jobId = 77;
  EXPECT_EQ(Plat_TakePushNotification(&none), 0);
  EXPECT_EQ(none.jobId, 77);  // left alone
}

TEST_F(PlatformPush, TheEleventhIsDroppedAndTheTenthComesFirst) {
  Launch();
  for (int id = 1; id <= 11; ++id) host::App_ReceivePush(Job(id));
  // Starts at 10 because a full queue refuses the new entry. A queue that pushed out its oldest
  // would give 11 first and end at 2.
  for (int id = 10; id >= 1; --id) {
    PushEntry entry{};
    ASSERT_EQ(Plat_TakePushNotification(&entry), 1);
    EXPECT_EQ(entry.jobId, id);
  }
  PushEntry entry{};
  EXPECT_EQ(Plat_TakePushNotification(&entry), 0);
}

TEST_F(PlatformPush, PayloadFieldsAreReadWithinTheirBounds) {
  const std::string a126(126, 'a'), a125(125, 'a'), a124(124, 'a');
  // Numbers are read from the front up to the first character that does not fit, so " -7x" gives
  // -7; no digits give 0, and values out of range stop at the int32 limits. Texts hold 127 bytes
  // and a terminator, and a character is never split: 126 bytes plus a two-byte character make
  // 128, so 126 remain, while 123 plus a four-byte one fit exactly.
  struct Case {
    const char* name;
    host::Payload payload;
    int32_t jobId, gift;
    std::string source, target;
  } cases[] = {
      {"absent keys", {}, 0, 0, "", ""},
      {"numbers with tails", {{"jobId", " -7x"}, {"giftContext", "12abc"}}, -7, 12, "", ""},
      {"no digits", {{"jobId", "abc"}}, 0, 0, "", ""},
      {"too large", {{"jobId", "99999999999"}, {"giftContext", "-99999999999"}}, INT32_MAX, INT32_MIN, "", ""},
      {"127 bytes fit", {{"source", std::string(127, 's')}}, 0, 0, std::string(127, 's'), ""},
      {"128 ASCII cut to 127", {{"target", std::string(128, 't')}}, 0, 0, "", std::string(127, 't')},
      {"2-byte char across the end", {{"source", a126 + "\xC3\xA9"}}, 0, 0, a126, ""},
      {"3-byte char across the end", {{"source", a125 + "\xE2\x82\xAC" + "z"}}, 0, 0, a125, ""},
      {"4-byte char across the end", {{"target", a124 + "\xF0\x9F\x98\x80"}}, 0, 0, "", a124},
      {"4-byte char ends at 127", {{"target", std::string(123, 'b') + "\xF0\x9F\x98\x80" + "cc"}}, 0, 0, "",
       std::string(123, 'b') + "\xF0\x9F\x98\x80"},
  };
  Launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::App_ReceivePush(c.payload);
    PushEntry entry;
    // Filled with a non-zero pattern, so a field the bridge fails to write or a text it fails to
    // end would show. Absent keys have to come out as 0 and empty text.
    memset(&entry, 0x55, sizeof entry);
    ASSERT_EQ(Plat_TakePushNotification(&entry), 1);
    EXPECT_EQ(entry.jobId, c.jobId);
    EXPECT_EQ(entry.giftContext, c.gift);
    EXPECT_EQ(std::string(entry.source), c.source);
    EXPECT_EQ(std::string(entry.target), c.target);
  }
}

TEST_F(PlatformPush, LinksReachTheEngineUnlessTheSocialPackageTakesThem) {
  host::Settings_Set("social.url_scheme", "snapp");
  Launch();
  // The order matters: the two refused links follow the snapp one, so the check after the loop
  // shows that a refused link does not replace the last accepted one.
  struct Case {
    const char* url;
    bool accepted;
    int32_t lastEvent;  // -1: no event 2 posted
  } cases[] = {
      {"quenmoor://tourn?id=4", true, 2},
      {"snapp://authorize#token", true, -1},
      {"not a url", false, -1},
      {"", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Without this the 2 left by the first link would still be there for the second, which must
    // post nothing.
    tvAppState.lastAppEvent = -1;
    EXPECT_EQ(host::App_OpenUrl(c.url), c.accepted);
    EXPECT_EQ(tvAppState.lastAppEvent, c.lastEvent);
  }
  // The last link accepted is the one the game reads.
  EXPECT_STREQ(Plat_GetLaunchUrl(), "snapp://authorize#token");
}

TEST_F(PlatformPush, DeepLinkWinsOverTheOpenedLinkWhenItIsAUrl) {
  TovrinAppDelegate& app = Launch();
  host::App_OpenUrl("quenmoor://main");
  host::DeepLinks::Deliver("{ target = hub; }", false);  // the text of a map is no URL
  EXPECT_STREQ(Plat_GetLaunchUrl(), "quenmoor://main");
  host::DeepLinks::Deliver("quenmoor://clanarea", true);  // an error changes nothing
  EXPECT_STREQ(Plat_GetLaunchUrl(), "quenmoor://main");
  host::DeepLinks::Deliver("quenmoor://clanarea", false);
  EXPECT_STREQ(Plat_GetLaunchUrl(), "quenmoor://clanarea");
  // The deep link takes precedence when the address is read; it does not overwrite the opened
  // link, which the delegate still holds.
  EXPECT_EQ(app.openedURL, "quenmoor://main");
}

TEST_F(PlatformPush, UniversalLinkOpensLikeALink) {
  Launch();
  tvAppState.lastAppEvent = -1;
  // The address is well formed, but the activity is not of the web browsing type, so it is refused
  // and posts no event.
  EXPECT_FALSE(host::App_ContinueActivity({"com.example.handoff", "https://brassfell.example/x"}));
  EXPECT_EQ(tvAppState.lastAppEvent, -1);
  EXPECT_TRUE(host::App_ContinueActivity({host::kActivityTypeBrowsingWeb, "https://brassfell.example/invite?c=1"}));
  EXPECT_EQ(tvAppState.lastAppEvent, 2);
  EXPECT_STREQ(Plat_GetLaunchUrl(), "https://brassfell.example/invite?c=1");
}

}  // namespace
}  // namespace platformtest
