/*
 * Tests how the log prints a line: the length cut, the trimming of a trailing non-ASCII character,
 * the CRLF ending and the formatting. Output is observed on captured stdout and through a sink
 * that receives the same line. The last test prints from four threads and takes the output apart
 * to show that lines stay whole.
 */
#include "engine/log.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps each line exactly as printed, line end included.
struct RawLines {
  // The log holds a pointer to this object until the destructor clears the sink, so the object
  // must not move while registered.
  RawLines() { tvLog_SetSink(&RawLines::Sink, this); }
  ~RawLines() { tvLog_SetSink(nullptr, nullptr); }
  static void Sink(const char* line, void* user) {
    auto* self = static_cast<RawLines*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    // Copies the text, so it stays valid after the callback returns.
    self->lines.emplace_back(line);
  }
  std::mutex mutex;
  std::vector<std::string> lines;
};

// Text is cut to 4,087 bytes, then a non-ASCII character at the end is dropped, even a complete
// one in a short line. With 4,085 letters and a three-byte character, the cut leaves two of its
// bytes; both go and 4,085 letters remain.
TEST(Log, LinesAreCutCleanedAndEndedWithCrLf) {
  const std::string a4087(4087, 'a');
  struct Case {
    const char* what;
    std::string text, printed;
  } cases[] = {
      {"plain", "abc", "abc"},
      {"empty", "", ""},
      {"long ASCII is cut at 4,087 bytes", std::string(5000, 'a'), a4087},
      {"exactly 4,087 bytes stay", a4087, a4087},
      {"a final two-byte character goes", "caf\xC3\xA9", "caf"},
      {"a final four-byte character goes", "ok \xF0\x9F\x98\x80", "ok "},
      {"a character cut after its lead byte goes", std::string(4086, 'a') + "\xC3\xA9", std::string(4086, 'a')},
      {"a three-byte character cut after two bytes goes", std::string(4085, 'a') + "\xE2\x82\xAC",
       std::string(4085, 'a')},
      {"a line feed of its own stays", "line\n", "line\n"},
  };
  for (const Case& c : cases) {
    RawLines raw;
    testing::internal::CaptureStdout();  // the console gets the same line; keep it quiet
    tvLog_Printf("%s", c.text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed + "\r\n") << c.what;
    ASSERT_EQ(raw.lines.size(), 1u) << c.what;
    EXPECT_EQ(raw.lines[0], c.printed + "\r\n") << c.what;
  }
}

TEST(Log, FormatsLikePrintfAndPrintsToTheConsole) {
  testing::internal::CaptureStdout();
  {
    testkit::LogCapture log;
    tvLog_Printf("Pool %s scr=%d Ask =%d", "str", 0, 64);
    tvLog_Printf("%s", "100%d of %s");  // data as text, not as a format
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Pool str scr=0 Ask =64", "100%d of %s"}));
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Pool str scr=0 Ask =64\r\n100%d of %s\r\n");
}

TEST(Log, LinesFromManyThreadsDoNotMix) {
  testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      // Each thread has its own letter and length, 200, 500, 800 or 1,100, so a foreign piece or a
      // lost byte shows.
      std::string body(200 + t * 300, static_cast<char>('a' + t));
      for (int i = 0; i < 200; ++i) tvLog_Printf("%d:%d:%s", t, i, body.c_str());
    });
  for (std::thread& t : threads) t.join();
  std::string out = testing::internal::GetCapturedStdout();

  std::set<std::string> seen;
  size_t start = 0, end;
  while ((end = out.find("\r\n", start)) != std::string::npos) {
    std::string line = out.substr(start, end - start);
    start = end + 2;
    int t = line[0] - '0';
    // Rebuilds the line from its own prefix: "2:17:" must be followed by exactly 800 letters c.
    // The body has no colon, so the last one ends the prefix.
    std::string expected = line.substr(0, line.rfind(':') + 1) + std::string(200 + t * 300, static_cast<char>('a' + t));
    EXPECT_EQ(line, expected);
    seen.insert(line.substr(0, line.rfind(':')));
  }
  // Nothing may follow the last CRLF, and 4 threads with 200 lines each give 800 distinct
  // prefixes.
  EXPECT_EQ(start, out.size());
  EXPECT_EQ(seen.size(), 800u);
}

}  // namespace
