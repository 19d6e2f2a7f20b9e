/*
 * Runs one blocking libcurl transfer per call and turns its outcome into the system's error codes.
 * Http_Send records the call, sets up a fresh handle and performs the transfer, during which
 * libcurl passes the body piece by piece to Write, which fills the Sink. A failure goes through
 * ErrorCode and Describe; a finished exchange moves the body into the response. Calls share no
 * handle, just the one-time library initialisation.
 */
#include "HOST/http.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <mutex>

namespace host {
namespace {

// An announced length up to this is reserved at once; beyond it the body grows as it comes,
// so a false length cannot claim much memory.
constexpr curl_off_t kHttpReserveMaxBytes = 16 << 20;

// What Write needs across its calls for one transfer. It points at the body and handle of
// Http_Send without owning them, so it must not outlive that call.
struct Sink {
  std::string* body;
  CURL* handle = nullptr;
  size_t limit = kHttpMaxReplyBytes;
  bool tooLarge = false;
  bool reserved = false;
};

// Returning a number other than n makes libcurl abort with a write error, hence the flag that
// tells ErrorCode the real cause. Data arrives already decompressed, so the limit counts decoded
// bytes, and a body of exactly limit bytes still passes.
size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  if (sink->body->size() + n > sink->limit) {
    sink->tooLarge = true;
    return 0;  // ends the transfer
  }
  if (!sink->reserved) {
    // One block for the whole body: growing it chunk by chunk copies it again and again.
    sink->reserved = true;
    curl_off_t announced = -1;
    // Asked at the first chunk because the headers have been read by then. An unknown length comes
    // back as -1 and reserves nothing; an announced 20 MiB reserves 16 MiB.
    if (curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0)
      sink->body->reserve(static_cast<size_t>(std::min(announced, kHttpReserveMaxBytes)));
  }
  sink->body->append(data, n);
  return n;
}

struct ErrorText {
  int code;
  const char* text;
};

// The system's descriptions of its URL-loading errors.
constexpr ErrorText kErrorTexts[] = {
    {kHttpErrorBadUrl, "unsupported URL"},
    {kHttpErrorTimedOut, "The request timed out."},
    {kHttpErrorUnsupportedUrl, "unsupported URL"},
    {kHttpErrorCannotFindHost, "A server with the specified hostname could not be found."},
    {kHttpErrorCannotConnect, "Could not connect to the server."},
    {kHttpErrorConnectionLost, "The network connection was lost."},
    {kHttpErrorTooManyRedirects, "too many HTTP redirects"},
    {kHttpErrorNotConnected, "The Internet connection appears to be offline."},
    {kHttpErrorBadServerResponse, "The server returned a bad response."},
    {kHttpErrorTooLarge, "The requested resource exceeds the maximum size allowed."},
    {kHttpErrorSecureConnectionFailed,
     "An SSL error has occurred and a secure connection to the server cannot be made."},
    {kHttpErrorCertificateUntrusted, "The certificate for this server is invalid."},
    {kHttpErrorUnknown, "An unknown error occurred."},
};

const char* Describe(int code) {
  for (const ErrorText& e : kErrorTexts)
    if (e.code == code) return e.text;
  // Codes outside the table get the same text as kHttpErrorUnknown.
  return "An unknown error occurred.";
}

int ErrorCode(CURLcode result, bool tooLarge) {
  // Must come before the switch: when Write stops the transfer, libcurl reports a write error,
  // which the default case would turn into kHttpErrorUnknown.
  if (tooLarge) return kHttpErrorTooLarge;
  switch (result) {
    case CURLE_URL_MALFORMAT:
      return kHttpErrorBadUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return kHttpErrorUnsupportedUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return kHttpErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
      return kHttpErrorCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return kHttpErrorTimedOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return kHttpErrorConnectionLost;
    case CURLE_TOO_MANY_REDIRECTS:
      return kHttpErrorTooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED:
      return kHttpErrorTooLarge;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
      return kHttpErrorBadServerResponse;
    case CURLE_PEER_FAILED_VERIFICATION:
      return kHttpErrorCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return kHttpErrorSecureConnectionFailed;
    default:
      return kHttpErrorUnknown;
  }
}

std::once_flag g_globalInit;

// Frees the handle and header list on every return path of Http_Send. libcurl does not copy the
// list, so it has to live until the transfer is over.
struct Easy {
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  ~Easy() {
    curl_slist_free_all(headers);
    if (handle) curl_easy_cleanup(handle);
  }
};

}  // namespace

std::string Http_LoggableUrl(std::string_view url) {
  // Query and fragment are cut first, so a '/' or '@' inside them cannot disturb the search for
  // the authority below.
  size_t end = url.find_first_of("?#");
  std::string_view kept = url.substr(0, end);
  size_t scheme = kept.find("://");
  if (scheme == std::string_view::npos) return std::string(kept);
  size_t authorityStart = scheme + 3;
  size_t authorityEnd = kept.find('/', authorityStart);
  std::string_view authority = kept.substr(
      authorityStart, authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - authorityStart);
  // The last '@' counts, since a password may itself hold one: the authority "u:p@q@h:80" becomes
  // "h:80".
  size_t at = authority.rfind('@');
  std::string out(kept.substr(0, authorityStart));
  out += at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (authorityEnd != std::string_view::npos) out += kept.substr(authorityEnd);
  return out;
}

// Writes description on failure and response on success; either pointer may be null, and the other
// one is left untouched.
int Http_Send(const HttpRequest& request, HttpResponse* response, std::string* description) {
  std::call_once(g_globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  int timeoutMs = request.timeoutMs > 0 ? request.timeoutMs : 15000;
  int64_t cap = Settings_GetInt("http.max_timeout_ms", 0);
  // The cap can shorten a time-out but not lengthen it: 15000 with a cap of 2000 gives 2000, with
  // a cap of 0 or 60000 it stays 15000. The record below shows the uncapped value, so it does not
  // depend on the setting.
  int effectiveMs = cap > 0 && cap < timeoutMs ? static_cast<int>(cap) : timeoutMs;

  std::string call =
      "Http.send(" + request.method + " " + Http_LoggableUrl(request.url) + ", timeout=" + std::to_string(timeoutMs);
  for (const auto& [name, value] : request.headers) call += ", " + name + "=" + value;
  Record(call + ")");

  auto fail = [&](int code) {
    if (description) *description = Describe(code);
    return code;
  };
  Easy easy;
  if (!easy.handle) return fail(kHttpErrorUnknown);
  CURL* h = easy.handle;
  std::string body;
  // A request can lower the general limit, not raise it.
  const size_t limit = std::min(request.maxReplyBytes, kHttpMaxReplyBytes);
  Sink sink{&body, h, limit};

  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  // Keeps libcurl from using signals for time-outs, which would affect the whole process when
  // several threads load.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Outside text names the URLs: nothing but http and https may be reached, also
  // through a redirect (file: or other schemes would read this device).
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A verified exchange is not handed on in the clear by a redirect.
  const bool secure = request.url.size() >= 8 && strncasecmp(request.url.c_str(), "https://", 8) == 0;
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Tests trust their loopback server's CA through this file; verification stays on.
  const std::string caFile = Settings_Get("http.ca_file");
  if (!caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(effectiveMs));
  // Set as well because libcurl has a connection limit of its own, which would otherwise cut in
  // under a longer request time-out.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(effectiveMs));
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");  // the system decodes compressed bodies
  // Refuses an oversized body early when its length is announced; Write catches the ones that come
  // without a length.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

  for (const auto& [name, value] : request.headers)
    easy.headers = curl_slist_append(easy.headers, (name + ": " + value).c_str());
  if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, which works because the call blocks until the
    // body is sent. A null body becomes an empty string, since a null here would make libcurl ask
    // a read callback for the data. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body ? request.body : "");
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body ? request.bodyLength : 0));
    // No wait for a "100 Continue" before large bodies.
    easy.headers = curl_slist_append(easy.headers, "Expect:");
  } else if (request.method != "GET") {
    // Replaces just the verb; the transfer otherwise runs as a GET.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (easy.headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);

  CURLcode result = curl_easy_perform(h);
  // HTTP statuses such as 404 do not end up here: libcurl counts them as finished transfers, and
  // the caller must look at response->status.
  if (result != CURLE_OK) return fail(ErrorCode(result, sink.tooLarge));
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (response) {
    response->status = static_cast<int>(status);
    response->body = std::move(body);
  }
  return 0;
}

}  // namespace host
