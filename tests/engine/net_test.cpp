/*
 * Runs the engine's download and post calls against a local HTTP server whose fixed answers
 * include a large body, an empty one, an error status and a connection closed early. The fixture
 * points the documents folder at a new temporary directory, sets a short HTTP time limit and
 * clears the shared progress. Direct calls are checked by their return values and the files they
 * leave. The worker cases hand over a request and poll the shared status until it changes.
 */
#include "engine/net.h"

#include "HOST/paths.h"
#include "HOST/settings.h"
#include "engine/mem.h"
#include "engine/sys.h"
#include "httpserver/httpserver.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class Download : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    host::Settings_Reset();
    host::Settings_Set("http.max_timeout_ms", "400");
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/download-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    documents = dir;
    host::Paths_SetBundle(documents + "/bundle");
    host::Paths_SetDocuments(documents);
    // Longer than 64 KiB, so a length kept in 16 bits would not pass.
    pack = std::string(70000, 'p');
    server.Answer("/pack", {200, pack});
    server.Answer("/small", {200, "abc"});
    server.Answer("/empty", {200, ""});
    server.Answer("/error", {500, "oops"});
    server.CloseEarly("/short");
    ASSERT_TRUE(server.Start());
    // The progress belongs to the process, so counts from an earlier case would otherwise be added
    // to.
    DownloadProgress& p = tvUpdate_Progress();
    p.received = 0;
    p.expected = 0;
    p.progress = 0;
  }
  void TearDown() override {
    // The worker goes first, since it may still be fetching from the server or writing into the
    // folder removed below.
    tvNet_StopDownloadWorker();
    server.Stop();
    fs::remove_all(documents);
  }
  std::string Url(const char* path) { return server.Url(path); }
  std::string Read(const std::string& name) {
    std::ifstream in(documents + "/" + name, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>";
  }
  // Polls the worker's status until it reads want or the time is up.
  static bool WaitForStatus(int32_t want, std::chrono::milliseconds limit) {
    // Only the value is compared, so a status left by an earlier request counts as well.
    // Successive waits in a case therefore look for a different value each time.
    for (auto end = Clock::now() + limit; Clock::now() < end; tvSys_SleepMs(5))
      if (tvNet_GetDownloadStatus() == want) return true;
    return false;
  }

  std::string documents, pack;
  httpserver::Server server;
};

TEST_F(Download, ToBufferCutsAtTheCapacityAndCountsProgress) {
  // With 100 expected bytes, each byte received is one percent.
  tvUpdate_Progress().expected = 100;
  // The body of an error answer counts like any other, a broken connection uses up all its tries,
  // and zero tries send no request.
  struct Case {
    const char* path;
    uint32_t capacity;
    int32_t tries;
    uint32_t count;
    size_t requests;
  } cases[] = {{"/small", 16, 1, 3, 1}, {"/pack", 16, 1, 16, 1}, {"/error", 16, 1, 4, 1},
               {"/short", 16, 3, 0, 3}, {"/small", 16, 0, 0, 0}, {"/empty", 16, 1, 0, 1}};
  uint32_t total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " x" + std::to_string(c.tries));
    server.ClearRequests();
    char buffer[16] = {};
    EXPECT_EQ(tvNet_GetToBuffer(Url(c.path).c_str(), buffer, c.capacity, c.tries), c.count);
    EXPECT_EQ(server.RequestCount(c.path), c.requests);
    total += c.count;
  }
  // The rows add up to 3 + 16 + 4 = 23 bytes, which gives the 0.23 below. Bytes cut off at the
  // capacity are not counted.
  EXPECT_EQ(tvUpdate_Progress().received.load(), total);
  EXPECT_FLOAT_EQ(tvUpdate_Progress().progress.load(), 0.23f);
  tvUpdate_AddProgress(4'000'000'000u);  // would overflow received x 100 in 32 bits
  // Far more than expected has now been received, and the progress stops at 1.
  EXPECT_FLOAT_EQ(tvUpdate_Progress().progress.load(), 1.0f);
}

TEST_F(Download, ToFileWritesTheDocumentsFileInItsFolders) {
  struct Case {
    const char* name;
    const char* path;
    // The number of bytes written, or -1 for a failure. An empty answer gives 0 and still makes
    // its file, while a broken one leaves none.
    int64_t result;
    std::string content;
  } cases[] = {
      {"packs/p1/data.bin", "/pack", 70000, pack},
      {"empty.bin", "/empty", 0, ""},
      {"lost.bin", "/short", -1, "<none>"},
      {"../escaped.bin", "/small", -1, "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tvNet_GetToFile(c.name, Url(c.path).c_str()), c.result) << c.name;
    EXPECT_EQ(Read(c.name), c.content) << c.name;
  }
}

TEST_F(Download, TheWorkerFetchesEachRequestIntoItsFile) {
  ASSERT_TRUE(tvNet_StartDownloadWorker());
  ASSERT_TRUE(tvNet_StartDownloadWorker());  // already running
  tvNet_RequestDownload(Url("/pack").c_str(), "web/first.bin");
  ASSERT_TRUE(WaitForStatus(kDownloadDone, std::chrono::seconds(5)));
  EXPECT_EQ(tvNet_IsDownloadDone(), 1);
  EXPECT_EQ(Read("web/first.bin"), pack);

  // A file that cannot be written ends its request, so the next one need not wait.
  testkit::LogCapture log;
  tvNet_RequestDownload(Url("/small").c_str(), "../outside.bin");
  ASSERT_TRUE(WaitForStatus(kDownloadFailed, std::chrono::seconds(5)));
  auto start = Clock::now();
  tvNet_RequestDownload(Url("/small").c_str(), "second.bin");
  // Well under the 6 s that a request waits for a pending one, so this shows that the slot was
  // already free.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  ASSERT_TRUE(WaitForStatus(kDownloadDone, std::chrono::seconds(5)));
  EXPECT_EQ(Read("second.bin"), "abc");
  EXPECT_FALSE(fs::exists(documents + "/../outside.bin"));
}

TEST_F(Download, AFailedFetchIsTriedAgainUntilAnotherRequestReplacesIt) {
  ASSERT_TRUE(tvNet_StartDownloadWorker());
  tvNet_RequestDownload(Url("/short").c_str(), "never.bin");
  ASSERT_TRUE(WaitForStatus(kDownloadFailed, std::chrono::seconds(5)));
  // Failed is reported after the first round while the request stays pending, so the pause gives
  // the worker time for more rounds.
  tvSys_SleepMs(1500);
  size_t tries = server.RequestCount("/short");
  EXPECT_GE(tries, 6u);   // two rounds of 3
  EXPECT_LE(tries, 12u);  // with a pause between rounds, not every 10 ms
  // Still pending: the next request waits its 6 s, then takes the slot.
  auto start = Clock::now();
  tvNet_RequestDownload(Url("/small").c_str(), "later.bin");
  // Half a second below the full wait, to allow for the time already gone by when the clock
  // starts.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(5500));
  ASSERT_TRUE(WaitForStatus(kDownloadDone, std::chrono::seconds(5)));
  EXPECT_EQ(Read("later.bin"), "abc");
  EXPECT_EQ(Read("never.bin"), "<none>");
}

TEST_F(Download, RequestsThatDoNotFitAreRefused) {
  testkit::LogCapture log;
  // No worker runs in this case, so both refusals come from the request call itself: one for the
  // address, one for the file name.
  const std::string longUrl = Url("/small") + "?" + std::string(300, 'q');
  tvNet_RequestDownload(longUrl.c_str(), "x.bin");
  tvNet_RequestDownload(Url("/small").c_str(), std::string(300, 'n').c_str());
  EXPECT_EQ(log.Count("download refused"), 2);
}

TEST_F(Download, PostKeepsTheReplyAndTakesAnEmptyOneAsAFailure) {
  // Nothing listens on this port, so the connection itself fails and no reply arrives.
  const std::string refused = "http://127.0.0.1:" + std::to_string(httpserver::UnusedPort()) + "/";
  struct Case {
    std::string url;
    // 1 means that a reply with content came, even with an error status; 2 stands for an empty
    // reply as well as for no connection.
    int32_t status;
    std::string reply;
  } cases[] = {{Url("/small"), 1, "abc"}, {Url("/error"), 1, "oops"}, {Url("/empty"), 2, ""}, {refused, 2, ""}};
  WebRequest request;
  request.packed = 1;
  char body[] = "body";
  request.body = body;
  request.bodyLength = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    snprintf(request.fullUrl, sizeof request.fullUrl, "%s", c.url.c_str());
    // The caller marks the request busy; the call clears that and sets done before it returns, so
    // the results can be read right away.
    request.busy = 1;
    tvNet_PostRequest(&request);
    EXPECT_EQ(request.result.load(), c.status);
    EXPECT_EQ(request.busy.load(), 0);
    EXPECT_EQ(request.done.load(), 1);
    // The same request serves all rows, so the length must fall back to 0 when no content comes,
    // or the reply of an earlier row would show.
    EXPECT_EQ(std::string(static_cast<const char*>(request.rawReply ? request.rawReply : ""),
                          static_cast<size_t>(request.rawLength)),
              c.reply);
  }
  // The body is a local array and is only let go of, while the reply is engine memory and goes
  // back through tvMem_Free.
  request.body = nullptr;
  tvMem_Free(request.rawReply);
}

}  // namespace
