// The social-network bridge against the scripted package.
#include "platformfixture.h"

#include "HOST/recorder.h"
#include "HOST/social.h"
#include "IPH/IOSClasses/FacebookFuncs.h"
#include "engine/plat.h"
#include "engine/handler.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <cstring>

namespace platformtest {
namespace {

namespace sn = host::SocialNetwork;

// Error codes in order of arrival. The observer is a plain function without a context argument, so
// the list has to be a global, and SetUp clears it between tests.
std::vector<int32_t> g_socialErrors;
void RecordSocialError(int32_t code) { g_socialErrors.push_back(code); }

class PlatformSocial : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    testkit::InitEngineServices();
    g_socialErrors.clear();
  }
  // The answer has to be in place before the login call that consumes it. The profile holds the
  // full name, the first name and the id.
  static void LogIn() {
    sn::SetLoginAnswer("token-1", {"public_profile", "user_friends"}, {"Ann Lee", "Ann", "42"});
    Plat_LoginFacebook(nullptr);
  }
  // Builds one reply of count friends numbered from first, so a friend's number equals its
  // expected index in the joined list. An empty cursor marks the last page.
  static sn::GraphReply Page(int first, int count, std::string after) {
    sn::GraphReply reply;
    for (int i = first; i < first + count; i++)
      reply.data.push_back({{"id", "inv" + std::to_string(i)},
                            {"first_name", "F" + std::to_string(i)},
                            {"picture.data.url", "https://pics.example.com/" + std::to_string(i)}});
    reply.afterCursor = std::move(after);
    return reply;
  }
};

// Three pages of 25 make 75 friends. The count stays at -1 while a page is outstanding, so a
// caller never takes a partial list for the whole one. Each asserted answer also shows that a
// request was waiting, which means the cursor of the page before had started the next one.
TEST_F(PlatformSocial, FriendPagesCountOnlyWhenTheLastArrives) {
  LogIn();
  Plat_LoadFacebookFriends(nullptr);
  ASSERT_TRUE(sn::AnswerGraph(Page(0, 25, "c1")));
  EXPECT_EQ(Plat_GetFacebookFriendCount(nullptr), -1);
  ASSERT_TRUE(sn::AnswerGraph(Page(25, 25, "c2")));
  EXPECT_EQ(Plat_GetFacebookFriendCount(nullptr), -1);
  ASSERT_TRUE(sn::AnswerGraph(Page(50, 25, "")));
  EXPECT_EQ(Plat_GetFacebookFriendCount(nullptr), 75);
  char field[256];
  // The first and the last friend, taken from the first and the third page, show that pages are
  // appended in order.
  for (int i : {0, 74}) {
    Plat_GetFacebookFriendField(nullptr, i, 0, field);
    EXPECT_EQ(std::string(field), "inv" + std::to_string(i));
    Plat_GetFacebookFriendField(nullptr, i, 1, field);
    EXPECT_EQ(std::string(field), "F" + std::to_string(i));
    Plat_GetFacebookFriendField(nullptr, i, 3, field);
    EXPECT_EQ(std::string(field), "https://pics.example.com/" + std::to_string(i));
  }
  auto graph = Calls({"SocialNetwork.graph"});
  ASSERT_EQ(graph.size(), 3u);
  // The third request carries the second page's cursor. The size check above shows that the empty
  // cursor started no fourth.
  EXPECT_EQ(graph[2], "SocialNetwork.graph(GET /me/invitable_friends, after=c2, fields=id, first_name, picture.width(128).height(128))");
}

TEST_F(PlatformSocial, AFailedPageAndBadIndexesReportTheirCodes) {
  LogIn();
  Plat_LoadFacebookFriends(nullptr);
  sn::AnswerGraph(Page(0, 25, "c1"));
  sn::GraphReply failed;
  failed.error = "timed out";
  sn::AnswerGraph(failed);
  // The 25 friends that did arrive are not reported: one failed page fails the whole load.
  EXPECT_EQ(Plat_GetFacebookFriendCount(nullptr), -999);

  // A new load recovers from the failure. It brings two friends, so index 1 is the last valid one
  // and index 2 the first bad one.
  Plat_LoadFacebookFriends(nullptr);
  sn::AnswerGraph(Page(0, 2, ""));
  tvHandler_SetErrorObserver(RecordSocialError);
  // A bad index reports 34 and a bad field number 35. Fields 2 and 4 are accepted but have no data
  // in these replies, so they give an empty text without an error.
  struct Case {
    int index, field;
    int error;  // 0: none
    const char* text;
  } cases[] = {{1, 1, 0, "F1"}, {2, 0, 34, ""}, {-1, 0, 34, ""}, {0, 4, 0, ""}, {0, 2, 0, ""}, {0, 5, 35, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.field));
    g_socialErrors.clear();
    char field[256];
    // Old content shows whether the call clears the buffer when it fails, so that a caller cannot
    // display the previous friend's text.
    strcpy(field, "stale");
    Plat_GetFacebookFriendField(nullptr, c.index, c.field, field);
    EXPECT_STREQ(field, c.text);
    EXPECT_EQ(g_socialErrors, c.error ? std::vector<int32_t>{c.error} : std::vector<int32_t>{});
  }
  // Detached so that errors raised after this test do not land in the list.
  tvHandler_SetErrorObserver(nullptr);
}

// The ids are encoded twice inside the link: decoding target_url turns %252C into %2C, and a
// second decoding gives the commas that separate 111, 222 and 333. The return value is the number
// of ids.
TEST_F(PlatformSocial, NotificationLinksGiveRequestIdsAndABoundedReference) {
  TovrinAppDelegate& d = Launch();
  char feed[kPlatNotificationBytes];
  char ref[kPlatRefUrlBytes];
  d.openedURL =
      "fb123://authorize#expires_in=0&target_url=https%3A%2F%2Fapps.example.com%2Fgame%2F%3Ffb_source%3Dnotification"
      "%26request_ids%3D111%252C222%252C333%26ref%3Dnotif";
  EXPECT_EQ(Plat_CheckFacebookNotifications(nullptr, feed), 3);
  EXPECT_EQ(Facebook_Shared().notificationArray, (std::vector<std::string>{"111", "222", "333"}));
  Plat_GetFacebookRefUrl(nullptr, ref);
  EXPECT_EQ(std::string(ref).rfind("https://apps.example.com/game/?fb_source=notification", 0), 0u);

  // 600 three-byte characters: 512 of them would overflow the 1,028-byte buffer.
  std::string wide;
  // Each round adds one character of three bytes. The stored reference is limited to 512
  // characters (1,536 bytes), and the copy to the caller is then limited again by the buffer: 342
  // characters take 1,026 bytes, and one more would need 1,029.
  for (int i = 0; i < 600; i++) wide += "%E2%82%AC";
  d.openedURL = "https://example.com/?target_url=" + wide;
  EXPECT_EQ(Plat_CheckFacebookNotifications(nullptr, feed), 0);
  EXPECT_EQ(Facebook_Shared().refURL->size(), 512u * 3);
  memset(ref, 'x', sizeof ref);
  Plat_GetFacebookRefUrl(nullptr, ref);
  EXPECT_EQ(strlen(ref), 1026u);  // 342 whole characters and the NUL
  // With one-byte characters the same limit gives 512 bytes, which shows that it counts
  // characters.
  d.openedURL = std::string("https://example.com/?target_url=") + std::string(600, 'a');
  Plat_CheckFacebookNotifications(nullptr, feed);
  EXPECT_EQ(Facebook_Shared().refURL->size(), 512u);

  d.openedURL = "https://example.com/plain";
  // A link without a feed text must leave the caller's buffer alone, while the reference falls
  // back to a default address.
  strcpy(feed, "kept");
  Plat_CheckFacebookNotifications(nullptr, feed);
  EXPECT_STREQ(feed, "kept");
  Plat_GetFacebookRefUrl(nullptr, ref);
  EXPECT_STREQ(ref, "https://www.example.com/");
  // Decoded, the parameter reads ACTION=STREAM&ut=gift box&y=1. The feed text is what stands
  // between ut= and the next ampersand.
  d.openedURL = "https://example.com/?x=ACTION%3DSTREAM%26ut%3Dgift%20box%26y%3D1";
  Plat_CheckFacebookNotifications(nullptr, feed);
  EXPECT_STREQ(feed, "gift box");
}

TEST_F(PlatformSocial, TwoLoginsKeepOneProfileHandler) {
  LogIn();
  LogIn();
  // A second handler would process each profile change twice.
  EXPECT_EQ(sn::ProfileChangedHandlerCount(), 1u);
  sn::ChangeProfile({"Bo Ma", "Bo", "77"});
  EXPECT_STREQ(Plat_GetFacebookName(nullptr), "Bo Ma");
  EXPECT_STREQ(Plat_GetFacebookId(nullptr), "77");
  // Loading the details replaces the full name with the first name.
  Plat_LoadFacebookDetails(nullptr);
  EXPECT_STREQ(Plat_GetFacebookName(nullptr), "Bo");
  EXPECT_EQ(Plat_CheckFacebookPermission(nullptr, "user_friends"), 1);
  EXPECT_EQ(Calls({"SocialNetwork.login"}).size(), 2u);
  // The token reaches the game but never the call record.
  EXPECT_STREQ(Plat_GetFacebookAccessToken(nullptr), "token-1");
  for (const std::string& call : host::RecordedCalls()) EXPECT_EQ(call.find("token-1"), std::string::npos) << call;
  Plat_LogoutFacebook(nullptr);
  EXPECT_EQ(Plat_GetFacebookName(nullptr), nullptr);
  EXPECT_EQ(Plat_IsFacebookActive(nullptr), 0);
}

// The request call returns 0 at once and the outcome is polled: empty while the dialog is open,
// then the request id, or FAIL when the answer has no id. The empty result in the second round
// also shows that a new request clears the old "req-9".
TEST_F(PlatformSocial, RequestDialogsEndInAnIdOrFail) {
  LogIn();
  char result[256];
  struct Case {
    sn::DialogResult answer;
    const char* expected;
  } cases[] = {{{"req-9", "", false}, "req-9"}, {{"", "", true}, "FAIL"}, {{"", "no network", false}, "FAIL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Plat_SendFacebookRequest(nullptr, "Play!", "1,2,3", "gift"), 0);
    Plat_GetFacebookRequestResult(nullptr, result);
    EXPECT_STREQ(result, "");
    ASSERT_TRUE(sn::AnswerDialog(c.answer));
    Plat_GetFacebookRequestResult(nullptr, result);
    EXPECT_STREQ(result, c.expected);
  }
  EXPECT_EQ(Calls({"SocialNetwork.requestDialog"})[0], "SocialNetwork.requestDialog(Play!, , [1,2,3], gift)");
}

}  // namespace
}  // namespace platformtest
