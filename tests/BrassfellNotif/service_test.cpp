/*
 * Checks the notification service inside the test process, from its pure helpers up to whole
 * downloads. The first tests cover file extensions, image names, media addresses and payload
 * reading, which need no server. The NotifService fixture then points the process-wide system
 * settings at a scratch folder and a local TLS server, and collects what the service hands to its
 * content handler. Those tests start a request, let the download or the expiry come first, and
 * check that one delivery results.
 */
#include "BrassfellNotif/NotificationService.h"
#include "BrassfellNotif/payload.h"
#include "BrassfellNotif/system.h"
#include "httpserver/httpserver.h"
#include "notiffixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using notif::NotificationService;

// The three lower-case words map to fixed extensions. Anything else is used as it stands behind a
// dot, so "Image" gives ".Image" and an empty type gives a lone dot.
TEST(NotifMediaType, ExtensionsAreExactAndCaseSensitive) {
  const std::pair<const char*, const char*> cases[] = {
      {"image", ".jpg"}, {"video", ".mp4"}, {"audio", ".mp3"}, {"JPG", ".JPG"}, {"Image", ".Image"}, {"", "."},
  };
  for (const auto& [type, extension] : cases)
    EXPECT_EQ(NotificationService::fileExtensionForMediaType(type), extension) << type;
}

TEST(NotifNames, GameImageMustBeABareNameThatFits) {
  // The strings are std::string so that a name can hold a zero byte: the explicit length 4 keeps
  // the "c" behind it, where a plain literal would end at "ab". The longest name that fits has 505
  // characters, as 1 + 505 + 5 + 1 = 512; one more makes 513 and is refused.
  const std::pair<std::string, bool> cases[] = {
      {"abc", true},
      {"", false},
      {"a/b", false},
      {"/etc/passwd", false},
      {"..", false},
      {"../x", false},
      {std::string("ab\0c", 4), false},
      {std::string(505, 'n'), true},  // "/" + 505 + "2.png" + zero = 512
      {std::string(506, 'n'), false},
  };
  for (const auto& [name, bare] : cases) EXPECT_EQ(notif::IsBareImageName(name), bare) << name.size() << " " << name;
}

// The scheme is compared without regard to case, a host must follow it, and a space or line break
// anywhere refuses the address.
TEST(NotifNames, MediaUrlMustBeHttps) {
  const std::pair<const char*, bool> cases[] = {
      {"https://127.0.0.1:8443/a.jpg", true},
      {"HTTPS://example.test/a", true},
      {"http://example.test/a.jpg", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https:///path", false},
      {"https://host/a b", false},
      {"https://host/a\nb", false},
      {"ftp://host/a", false},
      {"", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(notif::IsHttpsMediaUrl(url), ok) << url;
}

// When a key comes twice the last value wins, so gameImage reads "def". A value that is not text
// keeps its entry with isText false, which lets later code tell a wrong type from a missing key.
TEST(NotifPayload, ReadsTextsAndUserInfo) {
  notif::NotificationRequest request;
  std::string error;
  ASSERT_TRUE(notif::Payload_Read(
      R"({"aps":{"alert":{"title":"Hi","subtitle":"S","body":"B"}},"gameImage":"abc","mediaUrl":5,"gameImage":"def"})",
      &request, &error))
      << error;
  const notif::NotificationContent& c = request.content;
  EXPECT_EQ(c.title, "Hi");
  EXPECT_EQ(c.subtitle, "S");
  EXPECT_EQ(c.body, "B");
  ASSERT_TRUE(c.hasUserInfo);
  EXPECT_TRUE(c.userInfo.at("gameImage").isText);
  EXPECT_EQ(c.userInfo.at("gameImage").text, "def");
  EXPECT_FALSE(c.userInfo.at("mediaUrl").isText);
  EXPECT_FALSE(c.userInfo.at("aps").isText);

  // The same request is read into again. The title "Hi" of the first payload must be gone, so a
  // read replaces the old content and does not merge with it.
  ASSERT_TRUE(notif::Payload_Read(R"({"aps":{"alert":"just a body"}})", &request, &error));
  EXPECT_EQ(request.content.body, "just a body");
  EXPECT_EQ(request.content.title, "");
}

TEST(NotifPayload, RefusesWhatIsNoPushPayload) {
  // Forty nested objects with a 1 at the centre: well-formed JSON, so only its depth can be the
  // reason for refusal. The same goes for the 5000-character name below, which is refused for its
  // size.
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "{\"a\":";
  deep += "1";
  for (int i = 0; i < 40; ++i) deep += "}";
  const std::string cases[] = {
      "",
      "not json",
      "[1,2]",
      "\"text\"",
      R"({"gameImage":"abc")",
      "{\"gameImage\":\"" + std::string(5000, 'a') + "\"}",
      deep,
  };
  for (const std::string& text : cases) {
    notif::NotificationRequest request;
    // A refused payload must leave the caller's request as it was; this marker shows whether
    // anything was written before the failure was found.
    request.identifier = "untouched";
    std::string error;
    EXPECT_FALSE(notif::Payload_Read(text, &request, &error)) << text.substr(0, 40);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(request.identifier, "untouched");
  }
}

class NotifService : public ::testing::Test {
 protected:
  // The settings and the log belong to the process, not to a service object, so they are cleared
  // before and after each test. Without that, a container or a log line of one test would reach
  // the next.
  void SetUp() override {
    notif::System_ResetSettings();
    notif::System_ClearLog();
    notif::System_Settings().containers[notif::kAppGroupIdentifier] = (scratch.root / "container").string();
    notif::System_Settings().temporaryDirectory = scratch.root.string();
    notif::System_Settings().caFile = (scratch.root / "ca.pem").string();
    ASSERT_TRUE(server.StartTls((scratch.root / "ca.pem").string()));
  }
  void TearDown() override {
    server.Stop();
    notif::System_ResetSettings();
    notif::System_ClearLog();
  }

  // Builds the request by hand instead of through Payload_Read. The true marks the value as text,
  // and hasUserInfo has to be set along with the map.
  static notif::NotificationRequest MediaRequest(const std::string& url) {
    notif::NotificationRequest request;
    request.content.body = "B";
    request.content.hasUserInfo = true;
    request.content.userInfo["mediaUrl"] = {true, url};
    return request;
  }

  // Members are destroyed in reverse order, so the folder declared first is removed last, after
  // the server and the recorded deliveries are gone.
  notiftest::ScratchFolder scratch;
  httpserver::Server server;
  std::mutex mutex;
  std::vector<notif::NotificationContent> deliveries;
  // Takes the lock because a handler from Record may still be appending on another thread. Tests
  // read deliveries directly only once no download can be running.
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return deliveries.size();
  }
  // The handler keeps a pointer to the fixture, so the service holding it must not outlive the
  // test.
  notif::ContentHandler Record() {
    return [this](const notif::NotificationContent& c) {
      std::lock_guard<std::mutex> lock(mutex);
      deliveries.push_back(c);
    };
  }
};

// The reply is held back for 800 ms while expiry is called at once, so expiry delivers the plain
// content first. waitForDownloads then lets the late image arrive, and it must cause neither a
// second delivery nor a change to the content.
TEST_F(NotifService, DownloadEndingAfterExpiryDeliversNothing) {
  server.Stall("/late.jpg", std::chrono::milliseconds(800), {200, notiftest::JpegLikeBytes(2000), "image/jpeg"});
  {
    NotificationService service(20000);
    service.didReceiveNotificationRequest(MediaRequest(server.Url("/late.jpg")), Record());
    EXPECT_EQ(Count(), 0u);  // the download is under way
    service.serviceExtensionTimeWillExpire();
    service.waitForDownloads();
    EXPECT_EQ(server.RequestCount("/late.jpg"), 1u);
    // The late image is not set on the content that went out.
    EXPECT_TRUE(service.bestAttemptContent().attachments.empty());
  }
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_TRUE(deliveries[0].attachments.empty());
  EXPECT_EQ(deliveries[0].body, "B");
}

// The address carries a query with a token while the server's answer is set up for the path alone.
// The token reaches the server but must not reach the log.
TEST_F(NotifService, DownloadAttachesOnceAndLogsNoUrl) {
  server.Answer("/pic", {200, notiftest::JpegLikeBytes(4000), "image/jpeg; charset=binary"});
  {
    NotificationService service(20000);
    service.didReceiveNotificationRequest(MediaRequest(server.Url("/pic?token=s3cr3t")), Record());
    service.waitForDownloads();
    service.serviceExtensionTimeWillExpire();  // after the delivery: nothing more
  }
  ASSERT_EQ(deliveries.size(), 1u);
  ASSERT_EQ(deliveries[0].attachments.size(), 1u);
  const std::string& path = deliveries[0].attachments[0].url;
  EXPECT_EQ(path.substr(path.size() - 4), ".JPG");
  EXPECT_EQ(notiftest::ReadFile(path), notiftest::JpegLikeBytes(4000));
  EXPECT_EQ(deliveries[0].attachments[0].identifier, "");

  // A refused reply logs why, never the URL with its token.
  deliveries.clear();
  {
    // Nothing is set up for this path, so the server replies 404. The content still goes out once,
    // without an attachment.
    NotificationService service(20000);
    service.didReceiveNotificationRequest(MediaRequest(server.Url("/missing?token=s3cr3t")), Record());
    service.waitForDownloads();
  }
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_TRUE(deliveries[0].attachments.empty());
  std::vector<std::string> log = notif::System_LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("404"), std::string::npos) << log.back();
  for (const std::string& line : log) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

// hasUserInfo is left unset, so there is nothing to fetch and the delivery happens inside the
// call; no wait is needed before reading deliveries. The later expiry must not repeat it.
TEST_F(NotifService, NoUserInfoDeliversAtOnce) {
  notif::NotificationRequest request;
  request.content.title = "T";
  NotificationService service;
  service.didReceiveNotificationRequest(request, Record());
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].title, "T");
  service.serviceExtensionTimeWillExpire();
  EXPECT_EQ(deliveries.size(), 1u);
}

}  // namespace
