/*
 * Checks that a folder is served without letting a request leave it, first by calling the path
 * lookup directly and then by running the built program as a child process. Each test gets a fresh
 * temporary tree, removed afterwards. The second test reads the child's URL from a pipe, points
 * the HTTP client at it before and after trusting the child's CA, then stops the child with a
 * signal and checks how it exited.
 */
#include "httpserver/httpserver.h"

#include "HOST/http.h"
#include "HOST/settings.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A root with two files, a link that stays inside it and one that leads out.
class ServedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char dir[] = "/tmp/httpserve-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    top = dir;
    root = top / "root";
    fs::create_directories(root / "sub");
    std::ofstream(root / "a.txt") << "alpha";
    std::ofstream(root / "sub" / "b.bin") << "beta";
    std::ofstream(top / "secret.txt") << "secret";
    fs::create_symlink(root / "a.txt", root / "inside");
    fs::create_symlink(top / "secret.txt", root / "outside");
    fs::create_directory_symlink(top, root / "up");
  }
  // remove_all deletes links without following them, so "up", which points back at top, cannot
  // send it round in a loop.
  void TearDown() override { fs::remove_all(top); }

  fs::path top, root;
};

TEST_F(ServedFolder, OnlyFilesInsideTheRootAreFound) {
  struct Case {
    const char* path;
    bool found;
  } cases[] = {
      {"/a.txt", true},          {"/sub/b.bin", true},     {"/inside", true},
      {"/outside", false},       {"/up/secret.txt", false}, {"/../secret.txt", false},
      {"/sub/../a.txt", false},  {"//etc/hostname", false}, {"/sub", false},
      {"/", false},              {"/missing", false},       {"a.txt", false},
      {"/sub\\..\\a.txt", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!httpserver::FileUnderRoot(root.string(), c.path).empty(), c.found) << c.path;
}

// The program as the run command starts it: its URL first, the folder over https that
// only its CA's holders trust.
TEST_F(ServedFolder, TheProgramServesTheFolderOverVerifiedHttps) {
  const std::string ca = (top / "ca.pem").string();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(TV_HTTPSERVE, "httpserve", "--root", root.c_str(), "--ca-out", ca.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit keeps the child from running the test program's own
    // exit handlers.
    _exit(127);
  }
  // With the parent's write end closed, fgets sees end of file if the child dies early instead of
  // waiting forever.
  close(out[1]);
  FILE* lines = fdopen(out[0], "r");
  char first[256] = {};
  ASSERT_NE(fgets(first, sizeof first, lines), nullptr);
  std::string url(first);
  while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
  EXPECT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;

  host::Settings_Reset();
  host::Settings_Set("http.max_timeout_ms", "3000");
  auto get = [&](const std::string& path, host::HttpResponse* response) {
    host::HttpRequest request;
    request.url = url + path;
    std::string description;
    return host::Http_Send(request, response, &description);
  };
  host::HttpResponse response;
  EXPECT_NE(get("/a.txt", &response), 0);  // its CA is not trusted yet
  host::Settings_Set("http.ca_file", ca);
  ASSERT_EQ(get("/sub/b.bin", &response), 0);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "beta");
  // Http_Send still returns 0 here, as the exchange itself succeeds; the refusal shows in the
  // status. "%2e%2e" is ".." percent-encoded.
  for (const char* refused : {"/outside", "/%2e%2e/secret.txt", "/up/secret.txt", "/missing"}) {
    ASSERT_EQ(get(refused, &response), 0) << refused;
    EXPECT_EQ(response.status, 404) << refused;
    EXPECT_EQ(response.body, "") << refused;
  }
  host::Settings_Reset();

  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // WIFEXITED is false for a process killed by the signal, so the program has to catch SIGTERM and
  // leave with 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  fclose(lines);

  // Wrong use: a usage line and a failing exit.
  pid = fork();
  if (pid == 0) {
    execl(TV_HTTPSERVE, "httpserve", "--root", root.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
