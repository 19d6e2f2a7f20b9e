#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The system's URL session for downloads, over libcurl: each task runs on the session's
// own thread and its completion runs there. As with the system's, an HTTP error status
// is no error of the session: the body is still a file for the completion to judge.
namespace notif {

struct UrlResponse {
  long statusCode = 0;
  std::string mimeType;  // lower case, without parameters
  int64_t expectedContentLength = -1;
};

struct UrlError {
  std::string localizedDescription;
};

struct UrlSessionConfiguration {
  int64_t timeoutMs = 60000;   // the whole transfer
  int64_t maxBytes = 0;        // 0: no cap
  std::string protocols = "http,https";
  static UrlSessionConfiguration defaultSessionConfiguration() { return {}; }
};

// location: the temporary file holding the body, removed after the completion returns.
using DownloadCompletion =
    std::function<void(const std::string& location, const UrlResponse& response, const std::optional<UrlError>& error)>;

class UrlSession {
 public:
  explicit UrlSession(UrlSessionConfiguration configuration);
  // Cancels what still runs and waits for the completions.
  ~UrlSession();
  UrlSession(const UrlSession&) = delete;
  UrlSession& operator=(const UrlSession&) = delete;

  // Creates the download task and resumes it at once.
  void downloadTask(const std::string& url, DownloadCompletion completion);
  // Blocks until every completion has returned.
  void waitForTasks();

 private:
  void RunTask(const std::string& url, const DownloadCompletion& completion);
  UrlSessionConfiguration configuration_;
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::mutex joinMutex_;  // a second waiter returns only when the first has joined
  std::vector<std::thread> tasks_;
};

}  // namespace notif
