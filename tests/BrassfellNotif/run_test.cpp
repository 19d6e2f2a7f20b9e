// The harness as the system starts it: one push payload, the shared container, the
// time limit; what it prints is what the user would see.
#include "httpserver/httpserver.h"
#include "notiffixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// exitCode keeps -1 both when the harness could not be started and when it ended by a signal, so
// no test mistakes either for a normal exit.
struct RunResult {
  int exitCode = -1;
  std::string output;
  std::string log;
  long long elapsedMs = 0;
};

// Each test gets its own scratch folder with the shared container, the download folder, the
// payload and the log side by side in it. The TLS server is started with the same certificate path
// that Run hands to the harness, which is how the harness comes to trust it.
class NotifRun : public ::testing::Test {
 protected:
  void SetUp() override {
    container = scratch.root / "container";
    fs::create_directories(container);
    fs::create_directories(scratch.root / "tmp");
    caFile = (scratch.root / "ca.pem").string();
    ASSERT_TRUE(tls.StartTls(caFile));
  }

  // Writes the payload to a file, runs the harness through the shell and waits for it to end.
  // Standard output becomes output and standard error becomes log. A second Run in one test reuses
  // p.json and log.txt, so a result must be taken from the returned value and not from the files.
  RunResult Run(const std::string& payload, int timeLimitMs = 10000) {
    notiftest::WriteFile(scratch.root / "p.json", payload);
    // The scratch paths are made by mkdtemp: no quotes in them.
    std::string command = "'" NOTIF_RUN_PROGRAM "' --payload '";
    command += (scratch.root / "p.json").string();
    command += "' --container '";
    command += container.string();
    command += "' --temp-dir '";
    command += (scratch.root / "tmp").string();
    command += "' --ca-file '";
    command += caFile;
    command += "' --time-limit-ms ";
    command += std::to_string(timeLimitMs);
    command += " 2>'";
    command += (scratch.root / "log.txt").string();
    command += "'";
    RunResult result;
    auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    // The pipe has been read to its end by now, so the harness cannot block on a full pipe while
    // pclose waits for it. The elapsed time is taken after that wait and covers the whole process,
    // including the shell.
    int status = pclose(pipe);
    result.elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // WEXITSTATUS has a meaning only after a normal exit; a harness killed by a signal is reported
    // as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.log = notiftest::ReadFile(scratch.root / "log.txt");
    return result;
  }

  // Takes the rest of the first "attachment: " line; 12 is the length of that label. A missing
  // line gives "?", which differs from the "none" the harness prints for a delivery without an
  // attachment, so a run that printed nothing cannot pass as one.
  static std::string Attachment(const RunResult& r) {
    size_t at = r.output.find("attachment: ");
    if (at == std::string::npos) return "?";
    size_t end = r.output.find('\n', at);
    return r.output.substr(at + 12, end - at - 12);
  }

  notiftest::ScratchFolder scratch;
  fs::path container;
  std::string caFile;
  httpserver::Server tls;
};

// The name "abc" stands for abc.png in the container. The attachment is a second file, abc2.png,
// and both must hold the same bytes afterwards: the game's own image is neither moved nor changed.
TEST_F(NotifRun, GameImageIsCopiedAndTheCopyAttached) {
  notiftest::WriteFile(container / "abc.png", notiftest::PngLikeBytes());
  RunResult r = Run(R"({"aps":{"alert":{"title":"Your turn","body":"Hole 3"}},"gameImage":"abc"})");
  EXPECT_EQ(r.exitCode, 0) << r.output << r.log;
  EXPECT_NE(r.output.find("deliveries: 1\ntitle: Your turn\n"), std::string::npos) << r.output;
  EXPECT_EQ(Attachment(r), (container / "abc2.png").string());
  EXPECT_EQ(notiftest::ReadFile(container / "abc.png"), notiftest::PngLikeBytes());
  EXPECT_EQ(notiftest::ReadFile(container / "abc2.png"), notiftest::PngLikeBytes());
}

TEST_F(NotifRun, RefusedGameImagesLeaveTheContentUnchangedOnce) {
  // A file one level up that a path in the name would reach.
  notiftest::WriteFile(scratch.root / "x.png", notiftest::PngLikeBytes());
  // old2.png has the name a copy of old.png would get, but there is no old.png. The "old" case
  // below must therefore not attach this leftover.
  notiftest::WriteFile(container / "old2.png", notiftest::PngLikeBytes());
  struct Case {
    const char* payload;
    const char* why;
  } cases[] = {
      {R"({"gameImage":"../x"})", "a path, not a name"},
      {R"({"gameImage":"..\/x"})", "an escaped path"},
      {R"({"gameImage":"x\u0000y"})", "an embedded zero"},
      {R"({"gameImage":7})", "not text"},
      {R"({"gameImage":"never"})", "an image the game never wrote"},
      {R"({"gameImage":"old"})", "a stale copy without its image"},
      {R"({"aps":{"alert":"hi"}})", "neither key"},
  };
  // A refusal is still a successful run: the harness exits with 0 and delivers exactly once, only
  // without an attachment.
  for (const Case& c : cases) {
    RunResult r = Run(c.payload);
    EXPECT_EQ(r.exitCode, 0) << c.why;
    EXPECT_NE(r.output.find("deliveries: 1\n"), std::string::npos) << c.why << r.output;
    EXPECT_EQ(Attachment(r), "none") << c.why;
  }
  // Had "../x" been followed, the copy of x.png would have landed here, beside the container
  // instead of in it.
  EXPECT_FALSE(fs::exists(scratch.root / "x2.png"));
  EXPECT_FALSE(fs::exists(container / "old2.png"));  // removed, never attached
}

TEST_F(NotifRun, MediaUrlImageIsAttachedAsJpg) {
  const std::string image = notiftest::JpegLikeBytes(50'000);
  tls.Answer("/shot.jpg", {200, image, "image/jpeg"});
  // With both keys only the download is made and the container is not touched.
  notiftest::WriteFile(container / "abc.png", notiftest::PngLikeBytes());
  RunResult r = Run("{\"mediaUrl\":\"" + tls.Url("/shot.jpg") + "\",\"gameImage\":\"abc\"}");
  EXPECT_EQ(r.exitCode, 0) << r.output << r.log;
  EXPECT_NE(r.output.find("deliveries: 1\n"), std::string::npos) << r.output;
  std::string path = Attachment(r);
  // The longer answer rules out "none" (4 characters) and "?" (1), and keeps the subtraction on
  // the next line from wrapping around.
  ASSERT_GT(path.size(), 4u) << r.output;
  EXPECT_EQ(path.substr(path.size() - 4), ".JPG");
  EXPECT_EQ(notiftest::ReadFile(path), image);
  EXPECT_EQ(tls.RequestCount("/shot.jpg"), 1u);
  // The payload also names gameImage "abc", whose image exists, so a copy here would show that the
  // second key was acted on as well.
  EXPECT_FALSE(fs::exists(container / "abc2.png"));
}

TEST_F(NotifRun, FailedDownloadsLeaveTheContentUnchangedOnce) {
  httpserver::Server plain;
  ASSERT_TRUE(plain.Start());
  plain.Answer("/shot.jpg", {200, notiftest::JpegLikeBytes(1000), "image/jpeg"});
  // Started without a certificate path, unlike the fixture's server, so nothing tells the harness
  // to trust it.
  httpserver::Server untrusted;
  ASSERT_TRUE(untrusted.StartTls());
  untrusted.Answer("/shot.jpg", {200, notiftest::JpegLikeBytes(1000), "image/jpeg"});
  tls.Answer("/page", {200, "<html></html>", "text/html"});
  tls.Answer("/error.jpg", {500, notiftest::JpegLikeBytes(1000), "image/jpeg"});
  // One byte over the limit: 10 * 1024 * 1024 + 1 = 10485761. The body is a valid JPEG start with
  // the right type, so size is the only ground for refusing it.
  tls.Handle("/huge.jpg", [](const httpserver::Request&) {
    return httpserver::Reply{200, notiftest::JpegLikeBytes(10 * 1024 * 1024 + 1), "image/jpeg"};
  });
  // This path does not answer in time, so its case gets a limit of 1500 ms. The delivery then has
  // to come from the time running out and not from a finished download.
  tls.Stall("/stall.jpg");
  struct Case {
    std::string url;
    const char* why;
    int timeLimitMs = 10000;
  } cases[] = {
      {tls.Url("/missing.jpg"), "404"},
      {tls.Url("/error.jpg"), "500 with an image body"},
      {tls.Url("/page"), "not an image"},
      {tls.Url("/huge.jpg"), "over 10 MiB"},
      {plain.Url("/shot.jpg"), "http"},
      {untrusted.Url("/shot.jpg"), "a certificate nobody trusts"},
      {"https://127.0.0.1:" + std::to_string(httpserver::UnusedPort()) + "/x.jpg", "refused connection"},
      {tls.Url("/stall.jpg"), "a stall", 1500},
  };
  // Whatever goes wrong with the download, the user still gets the notification once, without an
  // image, and the log names a reason.
  for (const Case& c : cases) {
    RunResult r = Run("{\"mediaUrl\":\"" + c.url + "\"}", c.timeLimitMs);
    EXPECT_EQ(r.exitCode, 0) << c.why << r.output << r.log;
    EXPECT_NE(r.output.find("deliveries: 1\n"), std::string::npos) << c.why << r.output;
    EXPECT_EQ(Attachment(r), "none") << c.why;
    EXPECT_NE(r.log.find("BrassfellNotif: "), std::string::npos) << c.why << " logs one reason";
  }
  // The http address is turned down before any request is made, and the untrusted server fails in
  // the TLS handshake, before a request could be sent. Neither server may have seen one.
  EXPECT_EQ(plain.RequestCount("/shot.jpg"), 0u);
  EXPECT_EQ(untrusted.RequestCount("/shot.jpg"), 0u);
  EXPECT_TRUE(fs::is_empty(scratch.root / "tmp"));  // no download is left behind
}

TEST_F(NotifRun, RefusesBadOptionsAndPayloads) {
  // The text breaks off after the colon. An unreadable payload is a usage error with exit code 2
  // and prints nothing, in contrast to a refused image, which exits with 0 and delivers.
  RunResult r = Run("{\"gameImage\":");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.log.find("not valid JSON"), std::string::npos) << r.log;
  EXPECT_EQ(r.output, "");
  // Here --payload is the last word and has no value. The command goes straight to the shell
  // because Run always supplies a complete set of options.
  EXPECT_EQ(WEXITSTATUS(system("'" NOTIF_RUN_PROGRAM "' --payload 2>/dev/null")), 2);
}

}  // namespace
