/*
 * Downloads each URL to a temporary file on its own thread with curl. downloadTask starts the
 * thread and RunTask does the transfer, turns its result into a UrlResponse and an optional
 * UrlError, and calls the completion once. The file belongs to RunTask, so a completion that wants
 * to keep it must move it before returning. The destructor sets cancelled_, which the progress
 * callback polls, and then joins the threads.
 */
#include "BrassfellNotif/urlsession.h"

#include "BrassfellNotif/system.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace notif {
namespace {

// Shared by RunTask and its two curl callbacks; it lives on RunTask's stack for the length of one
// transfer.
struct DownloadSink {
  FILE* file = nullptr;
  int64_t written = 0;
  int64_t cap = 0;
  bool overCap = false;
  bool failedWrite = false;
  const std::atomic<bool>* cancelled = nullptr;
};

size_t WriteDownload(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<DownloadSink*>(user);
  size_t bytes = size * count;
  // A body without a length passes curl's own cap, so the cap is also counted here.
  if (sink->cap > 0 && sink->written + static_cast<int64_t>(bytes) > sink->cap) {
    sink->overCap = true;
    // Any count other than the one offered makes curl stop the transfer with a write error; the
    // flag keeps the real reason.
    return 0;
  }
  if (fwrite(data, 1, bytes, sink->file) != bytes) {
    sink->failedWrite = true;
    return 0;
  }
  sink->written += static_cast<int64_t>(bytes);
  return bytes;
}

// A nonzero result makes curl end with CURLE_ABORTED_BY_CALLBACK. curl calls this regularly even
// when no data arrives, so a stalled download can be cancelled too.
int DownloadProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<DownloadSink*>(user)->cancelled->load() ? 1 : 0;
}

// "Image/JPEG; charset=x" becomes "image/jpeg"; a null header gives an empty string.
std::string MimeTypeOf(const char* contentType) {
  std::string type;
  for (const char* c = contentType; c && *c && *c != ';'; ++c)
    if (!isspace(static_cast<unsigned char>(*c))) type += static_cast<char>(tolower(static_cast<unsigned char>(*c)));
  return type;
}

// A fresh temporary file, as the system leaves a download; empty when none can be made.
std::string NewDownloadFile(FILE** file) {
  std::string folder = System_Settings().temporaryDirectory;
  std::error_code ec;
  if (folder.empty()) folder = std::filesystem::temp_directory_path(ec).string();
  if (folder.empty()) folder = "/tmp";
  std::string path = folder + "/BrassfellNotifDownload_XXXXXX";
  // mkstemp replaces the six X's in path itself and creates the file, so two downloads cannot get
  // the same name.
  int fd = mkstemp(path.data());
  if (fd < 0) return {};
  *file = fdopen(fd, "wb");
  // On success the FILE owns the descriptor; on failure it must be closed and the new file deleted
  // here.
  if (!*file) {
    close(fd);
    unlink(path.c_str());
    return {};
  }
  return path;
}

}  // namespace

UrlSession::UrlSession(UrlSessionConfiguration configuration) : configuration_(std::move(configuration)) {
  // curl's global setup must run before other curl calls and once for the process, however many
  // sessions are made.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

UrlSession::~UrlSession() {
  // Set before the join; otherwise the destructor could wait for the whole timeout.
  cancelled_ = true;
  waitForTasks();
}

void UrlSession::downloadTask(const std::string& url, DownloadCompletion completion) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.emplace_back([this, url, completion = std::move(completion)] { RunTask(url, completion); });
}

void UrlSession::waitForTasks() {
  // Held through the joins, so a second caller that finds tasks_ already empty still waits until
  // the first has joined them. mutex_ covers only the swap.
  std::lock_guard<std::mutex> joining(joinMutex_);
  std::vector<std::thread> tasks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks.swap(tasks_);
  }
  for (std::thread& t : tasks)
    if (t.joinable()) t.join();
}

void UrlSession::RunTask(const std::string& url, const DownloadCompletion& completion) {
  UrlResponse response;
  DownloadSink sink;
  sink.cap = configuration_.maxBytes;
  sink.cancelled = &cancelled_;
  std::string location = NewDownloadFile(&sink.file);
  if (location.empty()) {
    completion({}, response, UrlError{"The download's temporary file could not be created."});
    return;
  }
  CURL* h = curl_easy_init();
  // This value stays when no handle can be made, so that case is reported as an error below.
  CURLcode rc = CURLE_FAILED_INIT;
  if (h) {
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for its timeouts, which does not work with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, configuration_.protocols.c_str());
    // Redirects are held to the same protocols, so an https download cannot be sent on to http.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, configuration_.protocols.c_str());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string& caFile = System_Settings().caFile;
    if (!caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(configuration_.timeoutMs));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(configuration_.timeoutMs));
    // Stops a transfer whose announced length is over the cap before the body is read.
    if (sink.cap > 0) curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.cap));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteDownload);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // curl calls the progress function only when this is off.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &DownloadProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
    rc = curl_easy_perform(h);
    // An HTTP error status does not make the transfer fail, so a 404 arrives with CURLE_OK and the
    // completion has to check the status.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.statusCode);
    char* contentType = nullptr;
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
    // contentType points into the handle, so it is copied before the cleanup.
    response.mimeType = MimeTypeOf(contentType);
    curl_off_t length = -1;
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    response.expectedContentLength = length;
    curl_easy_cleanup(h);
  }
  // Closing writes out what is still buffered and can fail on a full disk. It also comes before
  // the completion, which needs the complete file.
  bool closed = fclose(sink.file) == 0;
  std::optional<UrlError> error;
  // Descriptions only: the URL may carry a token and stays out of the log.
  if (sink.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
    // Tested first, because a body stopped by WriteDownload ends in a general write error that
    // would not name the size.
    error = UrlError{"The resource exceeds the maximum size."};
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    error = UrlError{"cancelled"};
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    error = UrlError{"The request timed out."};
  } else if (rc != CURLE_OK) {
    error = UrlError{curl_easy_strerror(rc)};
  } else if (sink.failedWrite || !closed) {
    error = UrlError{"The downloaded file could not be written."};
  }
  completion(error ? std::string() : location, response, error);
  std::error_code ec;
  // After a move nothing is left at location; the error code keeps any failure from throwing on
  // this thread.
  std::filesystem::remove(location, ec);
}

}  // namespace notif
