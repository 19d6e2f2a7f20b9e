#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The system's synchronous URL loading: one request, one blocking exchange. An exchange
// that finished is a success whatever its HTTP status; a failed one answers the
// system's negative URL-loading error code. Only http and https are spoken (redirects
// too), and TLS peers are always verified.
namespace host {

// URL-loading error codes, as the system numbers them.
constexpr int kHttpErrorUnknown = -1;
constexpr int kHttpErrorBadUrl = -1000;
constexpr int kHttpErrorTimedOut = -1001;
constexpr int kHttpErrorUnsupportedUrl = -1002;
constexpr int kHttpErrorCannotFindHost = -1003;
constexpr int kHttpErrorCannotConnect = -1004;
constexpr int kHttpErrorConnectionLost = -1005;
constexpr int kHttpErrorTooManyRedirects = -1007;
constexpr int kHttpErrorNotConnected = -1009;
constexpr int kHttpErrorBadServerResponse = -1011;
constexpr int kHttpErrorTooLarge = -1103;
constexpr int kHttpErrorSecureConnectionFailed = -1200;
constexpr int kHttpErrorCertificateUntrusted = -1202;

// A body above this many bytes fails the exchange (kHttpErrorTooLarge).
constexpr size_t kHttpMaxReplyBytes = 256u * 1024u * 1024u;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  const void* body = nullptr;
  size_t bodyLength = 0;
  int timeoutMs = 15000;  // the whole exchange, connection included
  size_t maxReplyBytes = kHttpMaxReplyBytes;  // a larger body fails (kHttpErrorTooLarge)
};

struct HttpResponse {
  int status = 0;
  std::string body;
};

// 0 when the exchange finished, else an error code with its description. The
// setting "http.max_timeout_ms" (tests) caps every request's time-out; "http.ca_file"
// (tests) names the PEM file of the authorities trusted in place of the system's.
int Http_Send(const HttpRequest& request, HttpResponse* response, std::string* description);

// The URL as it may appear in logs and the call record: scheme, host, port and path;
// user information, query and fragment (which may carry tokens) are left out.
std::string Http_LoggableUrl(std::string_view url);

}  // namespace host
