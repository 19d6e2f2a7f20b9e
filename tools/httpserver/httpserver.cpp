/*
 * Runs an HTTP or HTTPS server on the loopback address that answers from a table of routes and
 * records what it was asked. The setters fill the table and Listen binds a port and starts a
 * background thread, whose accept loop hands each connection to a thread of its own. There
 * State::Serve logs the request, picks a route or a file under the root, and builds the answer.
 * One mutex in State guards the routes, the log, the root and the stop flag that ends stalls.
 * Routes may be set before or after the start, and Stop leaves them and the log in place.
 */
#include "httpserver.h"

#include "selfsigned.h"

#include <httplib.h>
#include <openssl/pem.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace httpserver {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

enum class Kind { Reply, File, Handler, Stall, CloseEarly };

// Which fields count depends on kind: File reads filePath, Handler calls handler, and Stall waits
// for hold. The reply is the answer itself for Reply and Stall, while for File it supplies the
// status and content type and its body is replaced.
struct Route {
  Kind kind = Kind::Reply;
  Reply reply;
  std::string filePath;
  std::function<Reply(const Request&)> handler;
  std::chrono::milliseconds hold{0};
};

// Each connection gets a thread of its own, so that clients which hold a connection open
// without finishing a request (until the read time-out, 5 s) never keep another client
// waiting; the library's fixed pool of 8 would. Past kMaxConnectionThreads the accept loop
// waits for one to end.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  static constexpr size_t kMaxConnectionThreads = 512;

  // Runs on the accept loop, so waiting here holds back new connections. The lock is kept until
  // the worker is in threads_, so a very short connection cannot mark itself done before it is
  // listed.
  void enqueue(std::function<void()> fn) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return live_ < kMaxConnectionThreads; });
    JoinEnded();
    ++live_;
    // On the heap and shared, because the Worker entries move when the vector grows or erases
    // while the thread still needs a fixed place to write to.
    auto done = std::make_shared<bool>(false);
    threads_.push_back({std::thread([this, fn = std::move(fn), done] {
                          fn();
                          std::lock_guard<std::mutex> hold(mutex_);
                          *done = true;
                          --live_;
                          ended_.notify_all();
                        }),
                        done});
  }

  void shutdown() override {
    std::vector<Worker> all;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The workers are taken out under the lock but joined without it: each needs the mutex to
      // mark its end, so joining while holding it would deadlock.
      all.swap(threads_);
    }
    for (Worker& w : all) w.thread.join();
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<bool> done;
  };

  // Under the lock: the threads whose connection has ended are joined (each is past its
  // last use of the lock, or about to be).
  void JoinEnded() {
    // Joining under the lock cannot deadlock, since a done flag seen here means that its thread
    // has already released the mutex.
    for (auto it = threads_.begin(); it != threads_.end();) {
      if (*it->done) {
        it->thread.join();
        it = threads_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<Worker> threads_;
  // Connections still running; threads_ can be longer, as it also keeps ended threads until the
  // next enqueue joins them.
  size_t live_ = 0;
};

std::string Lower(std::string text) {
  // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// The name may come in any case, as the stored names are in lower case. A missing header and an
// empty one both give "".
std::string Request::Header(std::string_view name) const {
  auto it = headers.find(Lower(std::string(name)));
  return it == headers.end() ? std::string() : it->second;
}

struct Server::State {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable stopping;
  bool stop = false;
  std::map<std::string, Route> routes;
  std::vector<Request> requests;
  std::string root;  // ServeDirectory's; empty: none

  // Runs on connection threads, several at once, so shared members are touched only under the
  // mutex.
  void Serve(const httplib::Request& in, httplib::Response& out) {
    Request request;
    request.method = in.method;
    request.path = in.path;
    request.body = in.body;
    for (const auto& [name, value] : in.headers) request.headers[Lower(name)] = value;
    std::string query;
    // Rebuilt from the library's decoded parameters, which are sorted by name: "?b=2&a=1" is
    // recorded as "a=1&b=2", not as it was sent.
    for (const auto& [name, value] : in.params) query += (query.empty() ? "" : "&") + name + "=" + value;
    request.query = query;

    Route route;
    bool found;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Logged before the lookup, so requests that end in 404 are counted too.
      requests.push_back(request);
      auto it = routes.find(in.path);
      found = it != routes.end();
      // Copied so that the lock can be dropped before answering: a handler may then call the
      // server's own methods, and a slow answer doesn't block other requests.
      if (found) route = it->second;
      if (!found && !root.empty() && in.method == "GET") {
        route.kind = Kind::File;
        route.filePath = FileUnderRoot(root, in.path);
        found = !route.filePath.empty();
      }
    }
    if (!found) {
      out.status = 404;
      return;
    }
    Reply reply = route.reply;
    switch (route.kind) {
      case Kind::Reply:
        break;
      case Kind::Handler:
        reply = route.handler(request);
        break;
      case Kind::File: {
        // Opened anew for each request, so a changed file is served with its new content, and one
        // that has gone gives 404.
        std::ifstream file(route.filePath, std::ios::binary);
        if (!file) {
          out.status = 404;
          return;
        }
        std::ostringstream bytes;
        bytes << file.rdbuf();
        reply.body = bytes.str();
        break;
      }
      case Kind::Stall: {
        std::unique_lock<std::mutex> lock(mutex);
        // The wait releases the mutex, so other requests go on meanwhile. It ends when hold runs
        // out, and the reply follows, or when Stop sets the flag, and the reply is dropped.
        stopping.wait_for(lock, route.hold, [this] { return stop; });
        if (stop) return;
        break;
      }
      case Kind::CloseEarly:
        // Promises 1,000 bytes, sends 10 and gives up: the connection closes short.
        out.set_content_provider(1000, "application/octet-stream", [](size_t, size_t, httplib::DataSink& sink) {
          sink.write("0123456789", 10);
          return false;
        });
        return;
    }
    out.status = reply.status;
    if (!reply.location.empty()) out.set_header("Location", reply.location);
    out.set_content(reply.body, reply.contentType);
  }
};

Server::Server() : state_(std::make_unique<State>()) {}

Server::~Server() { Stop(); }

bool Server::Start() { return Listen(false); }
bool Server::StartTls() { return Listen(true); }
bool Server::StartTls(const std::string& caFile) { return Listen(true, &caFile); }

bool Server::Listen(bool tls, const std::string* caFile) {
  // A server that is already listening must be stopped before it can start again.
  if (state_->server) return false;
  if (tls) {
    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
    if (caFile) {
      X509* authority = nullptr;
      if (!MakeCaSigned(&certificate, &key, &authority)) return false;
      bool written = false;
      if (FILE* out = fopen(caFile->c_str(), "wb")) {
        written = PEM_write_X509(out, authority) == 1;
        // fclose comes first in the expression so that the file is closed even after a failed
        // write. Its result counts because buffered bytes may only reach the disk then.
        written = fclose(out) == 0 && written;
      }
      X509_free(authority);
      if (!written) {
        X509_free(certificate);
        EVP_PKEY_free(key);
        return false;
      }
    } else if (!MakeSelfSigned(&certificate, &key)) {
      return false;
    }
    state_->server = std::make_unique<httplib::SSLServer>(certificate, key);
    X509_free(certificate);  // the server's context holds its own references
    EVP_PKEY_free(key);
  } else {
    state_->server = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *state_->server;
  if (!server.is_valid()) {
    state_->server.reset();
    return false;
  }
  // The handlers keep this bare pointer, which stays valid because Stop joins the serving thread
  // before State is destroyed.
  State* state = state_.get();
  auto serve = [state](const httplib::Request& in, httplib::Response& out) { state->Serve(in, out); };
  server.Get(".*", serve);
  server.Post(".*", serve);
  server.Put(".*", serve);
  server.Delete(".*", serve);
  // One request per connection, so a connection's thread ends after its answer instead of idling
  // for a next request.
  server.set_keep_alive_max_count(1);
  server.new_task_queue = [] { return new ConnectionThreads; };
  int listening = -1;
  server.set_socket_options([&listening](socket_t sock) {
    httplib::default_socket_options(sock);
    listening = sock;
  });
  port_ = requestedPort_ > 0 ? (server.bind_to_port(kLoopback, requestedPort_) ? requestedPort_ : 0)
                             : server.bind_to_any_port(kLoopback);
  // Both ways of binding report failure as zero or less. Dropping the server here lets a later
  // start try again.
  if (port_ <= 0) {
    state_->server.reset();
    port_ = 0;
    return false;
  }
  // The library listens with a queue of 5: connections that come in a burst would wait
  // out a refused handshake's retry (1 s) before the accept loop saw them. Listening
  // again only lengthens the queue.
  if (listening >= 0) ::listen(listening, SOMAXCONN);
  tls_ = tls;
  // Cleared before the thread starts, or stalls after a restart would end at once.
  state_->stop = false;
  state_->thread = std::thread([state] { state->server->listen_after_bind(); });
  // Waits up to about a second (500 times 2 ms) for the accept loop to run.
  for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return server.is_running();
}

void Server::Stop() {
  if (!state_ || !state_->server) return;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Set before the library is stopped: its shutdown joins the connection threads, and a stalled
    // one would otherwise hold that up for its whole time.
    state_->stop = true;
  }
  state_->stopping.notify_all();
  state_->server->stop();
  if (state_->thread.joinable()) state_->thread.join();
  state_->server.reset();
}

std::string Server::Url(std::string_view path) const {
  return std::string(tls_ ? "https://" : "http://") + kLoopback + ":" + std::to_string(port_) + std::string(path);
}

void Server::Answer(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  Route route;
  route.reply = std::move(reply);
  state_->routes[path] = std::move(route);
}

void Server::AnswerFile(const std::string& path, const std::string& filePath, const std::string& contentType) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  Route route;
  route.kind = Kind::File;
  route.filePath = filePath;
  route.reply.contentType = contentType;
  state_->routes[path] = std::move(route);
}

void Server::Handle(const std::string& path, std::function<Reply(const Request&)> handler) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  Route route;
  route.kind = Kind::Handler;
  route.handler = std::move(handler);
  state_->routes[path] = std::move(route);
}

void Server::Stall(const std::string& path, std::chrono::milliseconds hold, Reply reply) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  Route route;
  route.kind = Kind::Stall;
  route.hold = hold;
  route.reply = std::move(reply);
  state_->routes[path] = std::move(route);
}

void Server::CloseEarly(const std::string& path) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  Route route;
  route.kind = Kind::CloseEarly;
  state_->routes[path] = std::move(route);
}

void Server::ServeDirectory(const std::string& root) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Made absolute now, resolved at each request: the folder may come later.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(root, error);
  // An empty root turns directory serving off, which is also what a failed conversion leads to.
  state_->root = error ? std::string() : absolute.string();
}

std::string FileUnderRoot(const std::string& root, std::string_view path) {
  namespace fs = std::filesystem;
  if (path.empty() || path[0] != '/' || path.size() > 4096) return {};
  std::string_view relative = path.substr(1);
  if (relative.empty() || relative[0] == '/' || relative.find('\0') != std::string_view::npos ||
      relative.find('\\') != std::string_view::npos)
    return {};
  // Checks whole segments: "a/../b" is refused at its second one, while "a..b" passes.
  for (size_t start = 0; start <= relative.size();) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    if (relative.substr(start, end - start) == "..") return {};
    start = end + 1;
  }
  std::error_code error;
  fs::path base = fs::canonical(root, error);
  if (error) return {};
  // canonical follows every link: what it names must still lie in root.
  fs::path file = fs::canonical(base / fs::path(std::string(relative)), error);
  if (error || !fs::is_regular_file(file, error) || error) return {};
  // Compares by path component, not by character: with root /srv/www, the file /srv/www2/x differs
  // at "www2", so rootEnd stops short of the end and the file is refused.
  auto [rootEnd, fileIt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  if (rootEnd != base.end()) return {};
  return file.string();
}

std::vector<Request> Server::Requests() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->requests;
}

size_t Server::RequestCount(std::string_view path) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  size_t count = 0;
  for (const Request& r : state_->requests) count += r.path == path;
  return count;
}

void Server::ClearRequests() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->requests.clear();
}

// Binds to port 0, which lets the kernel choose, and reads the choice back with getsockname.
// Returns 0 on failure. The port isn't reserved after the close, so another process may take it
// later.
int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  // A port the kernel just handed out and took back: nobody listens there.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

}  // namespace httpserver
