/*
 * Runs the platform's HTTP calls against a local server whose paths each act out one behaviour: a
 * normal answer, an error page, a stall, an early close or an echo. A call returns 0 once an
 * exchange has finished, whatever its status, and an error code when it has not. On success the
 * reply is a block the caller releases with tvMem_Free. Outputs are filled with marker values
 * before the calls, so a test can tell a written null from an untouched one. The TLS tests start a
 * second server of their own beside the fixture's plain one.
 */
#include "platformfixture.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "IPH/IOSClasses/Base64.h"
#include "engine/plat.h"
#include "engine/mem.h"
#include "httpserver/httpserver.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <chrono>
#include <string>

namespace platformtest {
namespace {

// Time-outs are capped for the tests; the record still shows what was asked for.
constexpr int kTestTimeoutMs = 2000;
// A non-null marker that is compared but never dereferenced.
void* const kUntouched = reinterpret_cast<void*>(0x5EED);

class PlatformHttp : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    testkit::InitEngineServices();
    // Set after the base SetUp and before any request, so that the stalled path costs about two
    // seconds instead of the 15 or 30 that the calls ask for.
    host::Settings_Set("http.max_timeout_ms", std::to_string(kTestTimeoutMs));
    server.Answer("/ok", {200, "hello", "text/plain"});
    server.Answer("/missing-page", {404, "not here"});
    server.Answer("/empty", {200, ""});
    server.Answer("/broken", {500, "server error page"});
    server.Stall("/stall");
    server.CloseEarly("/short");
    // Sends back the content type and the body as they arrived, so the client's own reply shows
    // what it sent.
    server.Handle("/echo", [](const httpserver::Request& r) {
      return httpserver::Reply{201, r.Header("content-type") + "|" + r.body};
    });
    ASSERT_TRUE(server.Start());
  }
  void TearDown() override {
    server.Stop();
    PlatformTest::TearDown();
  }
  std::string Url(const char* path) { return server.Url(path); }

  httpserver::Server server;
};

// Takes the length from the call, so the block needs no terminator and a zero byte would not cut
// the text.
std::string Text(void* block, int64_t length) { return std::string(static_cast<const char*>(block), length); }

TEST_F(PlatformHttp, GetAnswersEveryFinishedExchangeWithItsBody) {
  testkit::LogCapture log;
  struct Case {
    const char* path;
    std::string body;
    // The status is not handed to the caller and can only be checked through the log line.
    int status;
  } cases[] = {{"/ok", "hello", 200},
               {"/missing-page", "not here", 404},
               {"/broken", "server error page", 500},
               {"/nobody-set-this", "", 404},
               {"/empty", "", 200}};
  for (const Case& c : cases) {
    void* reply = kUntouched;
    int64_t length = -7;
    ASSERT_EQ(Plat_HttpGet(Url(c.path).c_str(), &reply, &length), 0) << c.path;
    // Even an empty body comes back as a real block, so null always means failure here and the
    // caller has something to free.
    ASSERT_NE(reply, nullptr) << c.path;
    EXPECT_EQ(Text(reply, length), c.body) << c.path;
    // The block may be larger than the body, so only the length says where the body ends.
    EXPECT_EQ(tvMem_BlockSize(reply) >= length, true) << c.path;
    tvMem_Free(reply);
    EXPECT_TRUE(log.Contains(std::string(c.path) + ": status " + std::to_string(c.status))) << c.path;
  }
  const httpserver::Request first = server.Requests().front();
  EXPECT_EQ(first.method, "GET");
  EXPECT_EQ(first.Header("Content-Type"), "application/octet-stream");
}

TEST_F(PlatformHttp, PostSendsTheBodyWithItsContentTypeAndTakesErrorPages) {
  const std::string body = "{\"q\":1}";
  // With raw 0 the body goes out as JSON, with raw 1 as plain bytes. The echo answers 201, which
  // counts as finished just as 200 does.
  struct Case {
    const char* path;
    int raw;
    std::string reply;
  } cases[] = {{"/echo", 0, "application/json|" + body},
               {"/echo", 1, "application/octet-stream|" + body},
               {"/broken", 1, "server error page"}};
  for (const Case& c : cases) {
    void* reply = nullptr;
    int64_t length = 0;
    ASSERT_EQ(
        Plat_HttpPost(Url(c.path).c_str(), body.data(), static_cast<int64_t>(body.size()), &reply, &length, c.raw), 0);
    EXPECT_EQ(Text(reply, length), c.reply) << c.path << " raw " << c.raw;
    tvMem_Free(reply);
  }
  // The record holds the time-out the call asked for, 30 seconds for a POST, and not the two
  // seconds it was capped to.
  EXPECT_EQ(host::RecordedCalls().back().find("timeout=30000") != std::string::npos, true);
}

TEST_F(PlatformHttp, FailuresAnswerTheSystemsCodesAndKeepThePostsOutputs) {
  // Nothing listens on this port, so the connection is refused at once and does not run into the
  // time-out.
  const std::string refused = "http://127.0.0.1:" + std::to_string(httpserver::UnusedPort()) + "/x";
  struct Case {
    const char* what;
    std::string url;
    int code;
  } cases[] = {
      {"stalled", Url("/stall"), kPlatHttpErrorTimedOut},
      {"refused", refused, kPlatHttpErrorCannotConnect},
      {"closed early", Url("/short"), -1005},
      {"not http", "file:///etc/hostname", -1002},
      {"no url", "", kPlatHttpErrorBadUrl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* reply = kUntouched;
    int64_t length = 77;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Plat_HttpGet(c.url.c_str(), &reply, &length), c.code);
    // A failed GET clears the reply, while the failed POST below leaves both of its outputs alone.
    // A caller must not treat the two alike.
    EXPECT_EQ(reply, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // The GET has just set it to null, so the marker is put back before the POST is judged.
    reply = kUntouched;
    EXPECT_EQ(Plat_HttpPost(c.url.c_str(), "x", 1, &reply, &length, 1), c.code);
    EXPECT_EQ(reply, kUntouched);
    EXPECT_EQ(length, 77);
  }
  // What was asked for, whatever the test's cap.
  EXPECT_FALSE(
      Calls({"Http.send(GET http://127.0.0.1:" + std::to_string(server.Port()) + "/stall, timeout=15000"}).empty());
}

TEST_F(PlatformHttp, RetryTriesUntilOneFinishesAndNoTriesIsAFailure) {
  // Three early closes use up all three tries and give the last error; a good answer ends the loop
  // after one request. Zero or negative tries send nothing, yet still fail and clear the reply.
  struct Case {
    const char* path;
    int tries;
    int code;
    size_t requests;
  } cases[] = {{"/short", 3, -1005, 3},
               {"/ok", 3, 0, 1},
               {"/short", 0, kPlatHttpErrorUnknown, 0},
               {"/short", -2, kPlatHttpErrorUnknown, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " x" + std::to_string(c.tries));
    // The first, third and fourth cases share a path, so without this their requests would add up.
    server.ClearRequests();
    void* reply = kUntouched;
    int64_t length = 0;
    EXPECT_EQ(Plat_HttpGetRetry(Url(c.path).c_str(), &reply, &length, c.tries), c.code);
    EXPECT_EQ(server.RequestCount(c.path), c.requests);
    if (c.code == 0) {
      tvMem_Free(reply);
    } else {
      EXPECT_EQ(reply, nullptr);
    }
  }
}

TEST_F(PlatformHttp, TlsPeersAreVerified) {
  // A handshake under the sanitizers on a loaded machine can take longer than the
  // short cap the other cases use; this case is about the refusal, not the time-out.
  host::Settings_Set("http.max_timeout_ms", "15000");
  httpserver::Server tls;
  ASSERT_TRUE(tls.StartTls());
  tls.Answer("/ok", {200, "secret"});
  void* reply = kUntouched;
  int64_t length = 0;
  int code = Plat_HttpGet(tls.Url("/ok").c_str(), &reply, &length);
  EXPECT_TRUE(code == -1202 || code == -1200) << code;
  EXPECT_EQ(reply, nullptr);
  // The refusal comes during the handshake, before the request with its path has been sent.
  EXPECT_EQ(tls.RequestCount("/ok"), 0u);
}

TEST_F(PlatformHttp, HttpsIsNotRedirectedToPlainHttp) {
  host::Settings_Set("http.max_timeout_ms", "15000");
  const std::string ca = documents + "/ca.pem";
  // The client and the server are given the same CA path, so this server is accepted. Without that
  // every request here would fail in the handshake and say nothing about redirects.
  host::Settings_Set("http.ca_file", ca);
  httpserver::Server tls;
  ASSERT_TRUE(tls.StartTls(ca));
  tls.Answer("/to-plain", {302, "", "text/plain", Url("/ok")});
  tls.Answer("/to-tls", {302, "", "text/plain", tls.Url("/secure")});
  tls.Answer("/secure", {200, "secret"});
  void* reply = kUntouched;
  int64_t length = 0;
  EXPECT_NE(Plat_HttpGet(tls.Url("/to-plain").c_str(), &reply, &length), 0);
  EXPECT_EQ(reply, nullptr);
  // The plain server saw no request, so the redirect was turned down before it was followed.
  EXPECT_EQ(server.RequestCount("/ok"), 0u);
  // The counterpart: a redirect from https to https is followed, so the failure above is due to
  // the plain target and not to redirects as such.
  ASSERT_EQ(Plat_HttpGet(tls.Url("/to-tls").c_str(), &reply, &length), 0);
  EXPECT_EQ(Text(reply, length), "secret");
  tvMem_Free(reply);
  // Plain http may still be redirected, to https too.
  server.Answer("/up", {302, "", "text/plain", tls.Url("/secure")});
  ASSERT_EQ(Plat_HttpGet(Url("/up").c_str(), &reply, &length), 0);
  EXPECT_EQ(Text(reply, length), "secret");
  tvMem_Free(reply);
}

TEST_F(PlatformHttp, LogsAndRecordsLeaveQueriesOut) {
  testkit::LogCapture log;
  void* reply = nullptr;
  int64_t length = 0;
  ASSERT_EQ(Plat_HttpGet(Url("/ok?token=s3cr3t").c_str(), &reply, &length), 0);
  tvMem_Free(reply);
  // The server must still receive the query; it is left out of the log and the call record only.
  EXPECT_EQ(server.Requests().back().query, "token=s3cr3t");
  EXPECT_EQ(log.Count("s3cr3t"), 0);
  for (const std::string& call : host::RecordedCalls()) EXPECT_EQ(call.find("s3cr3t"), std::string::npos) << call;
}

TEST(PlatformBase64, EncodesWithFill) {
  // One byte over a group of three gives two letters and two fill signs, two bytes give three
  // letters and one. The bytes FB FF split into 62, 63 and 60, which are +, / and 8, so this is
  // the standard alphabet and not the one for URLs.
  const std::pair<std::string, std::string> cases[] = {{"", ""},       {"abc", "YWJj"},      {"\xFF", "/w=="},
                                                       {"ab", "YWI="}, {"abcd", "YWJjZA=="}, {"\xFB\xFF", "+/8="}};
  for (const auto& [in, out] : cases)
    EXPECT_EQ(Base64StringFromData({reinterpret_cast<const uint8_t*>(in.data()), in.size()}), out) << out;
}

}  // namespace
}  // namespace platformtest
