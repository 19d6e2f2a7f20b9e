#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A loopback HTTP server for tests: listens on 127.0.0.1 only, on a free port, and
// answers each path as the test says (a fixed body, a file, a handler, a stall, an early
// close). Paths nobody set answer 404 with an empty body. Every request is kept.
namespace httpserver {

struct Request {
  std::string method;
  std::string path;  // without the query
  std::string query;
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string Header(std::string_view name) const;
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/octet-stream";
  std::string location = "";  // sent as the Location header when set (redirects)
};

class Server {
 public:
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on 127.0.0.1 on a free port; false when it cannot.
  bool Start();
  // Listens on 127.0.0.1 on the given port (0: a free one).
  bool StartOnPort(int port) {
    requestedPort_ = port;
    return Start();
  }
  // The same over TLS, with a throwaway self-signed certificate that no verifying
  // client accepts.
  bool StartTls();
  // Over TLS with a certificate for 127.0.0.1 from a CA made now, whose certificate is
  // written (PEM) to caFile: a client that trusts that file, and only that, verifies it.
  bool StartTls(const std::string& caFile);
  // The same on the given port (0: a free one).
  bool StartTlsOnPort(int port, const std::string& caFile) {
    requestedPort_ = port;
    return StartTls(caFile);
  }
  // Stops listening; stalled requests end at once. Also done by the destructor.
  void Stop();
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https) followed by path.
  std::string Url(std::string_view path = "/") const;

  // What a path answers, for GET and POST alike (the last setting wins).
  void Answer(const std::string& path, Reply reply);
  void AnswerFile(const std::string& path, const std::string& filePath,
                  const std::string& contentType = "application/octet-stream");
  void Handle(const std::string& path, std::function<Reply(const Request&)> handler);
  // Answers nothing for hold (until Stop by default), then the reply.
  void Stall(const std::string& path, std::chrono::milliseconds hold = std::chrono::hours(1), Reply reply = {});
  // Sends the headers and the first bytes of a longer body, then closes the connection.
  void CloseEarly(const std::string& path);

  // GETs of paths that nothing above answers are served from the files under root (its
  // symbolic links only within it); "..", a second leading "/" and a path that leads out
  // of root answer 404.
  void ServeDirectory(const std::string& root);

  std::vector<Request> Requests() const;
  size_t RequestCount(std::string_view path) const;
  void ClearRequests();

 private:
  struct State;
  std::unique_ptr<State> state_;
  int port_ = 0;
  int requestedPort_ = 0;
  bool tls_ = false;
  bool Listen(bool tls, const std::string* caFile = nullptr);
};

// The regular file under root that a request path names, or "" when the path is not a
// plain relative one or leads out of root (through "..", a symbolic link or otherwise).
std::string FileUnderRoot(const std::string& root, std::string_view path);

// A port on 127.0.0.1 that nobody listens on, so connections to it are refused.
int UnusedPort();

}  // namespace httpserver
