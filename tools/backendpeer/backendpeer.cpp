#include "backendpeer.h"

#include "packfix/packfix.h"

#include <simdjson.h>
#include <zlib.h>

#include <ctime>
#include <thread>

namespace backendpeer {
namespace {

// The fixture user: wallet, friends, clubs in both row forms, lockers, leagues and five
// won boxes (the client keeps four).
constexpr const char* kFixtureUser =
    R"({"SessionId":"fixture-session-0001","Wallet":{"Coins":{"Total":123456789012},"Gems":{"Total":345}},)"
    R"("UserData":{"Name":"Fixture Player","FacebookId":"10000000000001",)"
    R"("Leagues":[{"Interval":3,"DivisionId":7,"BoxId":2,"CollectedAt":0,"Rank":4},)"
    R"({"Interval":5,"DivisionId":8,"BoxId":0,"Rank":1},{"Interval":4,"DivisionId":6,"BoxId":3,"CollectedAt":0}]},)"
    R"("UpdatedAt":1700000000,"IsPayer":true,)"
    R"("FacebookFriends":[{"Id":"friend-a","FacebookId":"null","Name":"Ann","cn":""},)"
    R"({"Id":"friend-b","FacebookId":"200","Name":"Bob","cId":"c1","cn":"Clan B","bg":1,"fg":2,"fgc":3,"bgc":4,"st":5}],)"
    R"("ClubSets":[{"Id":11,"Level":3,"Quantity":7,"b":0},{"Id":12,"l":2,"q":5}],)"
    R"("BallSets":[{"Id":21,"Quantity":9}],)"
    R"("Locker":{"bId":2,"b":[{"Id":1,"bsId":21,"csIds":[11,12]},{"Id":2,"bsId":22,"csIds":[1,2,3,4,5,6,7,8,9,10]},{"Id":9,"bsId":99}]},)"
    R"("WonBoxes":[{"BoxId":5,"UnlockStartedAt":0,"Id":1},{},{"BoxId":6,"Id":3},{},{"BoxId":7,"Id":5}],)"
    R"("Stats":"{\"TotGames\":42,\"GamesWon\":20,\"WonLast\":\"true\"}"})";

std::string Str(std::string_view v) { return std::string(v); }

}  // namespace

std::string Scramble(std::string bytes, const std::string& key) {
  if (key.empty()) return bytes;
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
  return bytes;
}

std::string Pack(const std::string& text, const std::string& key, Packing packing) {
  std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  packfix::Bytes block = packing == Packing::Zlib ? packfix::ZlibBlock(data, 9) : packfix::LzmaBlock(data);
  return Scramble(std::string(block.begin(), block.end()), key);
}

bool Unpack(const std::string& body, const std::string& key, std::string* text) {
  std::string packed = Scramble(body, key);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  char chunk[16384];
  int status = Z_OK;
  // Bounded: a request body never inflates past 16 MiB here.
  while (status == Z_OK && out.size() < (16u << 20)) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) return false;
  *text = std::move(out);
  return true;
}

Envelope ParseEnvelope(const std::string& json) {
  Envelope e;
  e.text = json;
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(json).get(root)) return e;
  std::string_view s;
  int64_t v = 0;
  if (!root["UserId"].get(s)) e.userId = Str(s);
  if (!root["SessionId"].get(s)) e.sessionId = Str(s);
  if (!root["Version"].get(v)) e.version = static_cast<int>(v);
  simdjson::dom::array calls;
  if (root["Calls"].get(calls)) return e;
  for (simdjson::dom::element c : calls) {
    Call call;
    if (!c["Id"].get(s)) call.id = std::atoi(Str(s).c_str());
    if (!c["Service"].get(s)) call.service = Str(s);
    simdjson::dom::element data;
    if (!c["Data"].get(data)) call.data = simdjson::minify(data);
    e.calls.push_back(std::move(call));
  }
  e.ok = true;
  return e;
}

ReplyBuilder& ReplyBuilder::Result(int id, int code, const std::string& dataJson, const std::string& message) {
  std::string item = "{\"Id\":" + std::to_string(id) + ",\"Code\":" + std::to_string(code);
  if (!message.empty()) {
    std::string escaped;
    for (char c : message) {
      if (c == '"' || c == '\\') escaped += '\\';
      escaped += c;
    }
    item += ",\"message\":\"" + escaped + "\"";
  }
  if (!dataJson.empty()) item += ",\"data\":" + dataJson;
  items_.push_back(item + "}");
  return *this;
}
ReplyBuilder& ReplyBuilder::Time(int64_t seconds) {
  time_ = seconds;
  return *this;
}
ReplyBuilder& ReplyBuilder::ExporterTimestamp(int64_t stamp) {
  exporter_ = stamp;
  return *this;
}
ReplyBuilder& ReplyBuilder::GlobalTimestamp(int64_t stamp) {
  global_ = stamp;
  return *this;
}
ReplyBuilder& ReplyBuilder::RequestCode(int code) {
  code_ = code;
  return *this;
}
std::string ReplyBuilder::Json() const {
  std::string out = "{\"Data\":[";
  for (size_t i = 0; i < items_.size(); ++i) out += (i ? "," : "") + items_[i];
  out += "]";
  if (time_) out += ",\"Time\":" + std::to_string(time_);
  if (exporter_) out += ",\"ExporterTimestamp\":" + std::to_string(exporter_);
  if (global_) out += ",\"GlobalTimestamp\":" + std::to_string(global_);
  if (code_) out += ",\"code\":" + std::to_string(code_);
  return out + "}";
}

Peer::Peer(Options options) : options_(std::move(options)), user_(kFixtureUser) {}
Peer::~Peer() { Stop(); }

bool Peer::Start(int port) {
  server_.Handle("/Client/Home", [this](const httpserver::Request& r) { return Home(r); });
  for (const char* path : {"/User/Get", "/User/Update", "/Status/Get", "/Status/Set", "/Lookup/GetGlobalData"})
    server_.Handle(path, [this](const httpserver::Request& r) { return Plain(r); });
  return server_.StartOnPort(port);
}
void Peer::Stop() { server_.Stop(); }
std::string Peer::BaseUrl() const { return server_.Url("/"); }
int Peer::Port() const { return server_.Port(); }

void Peer::SetPacking(Packing packing) {
  std::lock_guard<std::mutex> lock(mutex_);
  packing_ = packing;
}
void Peer::Push(Script script) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.push_back(std::move(script));
}
void Peer::SetGlobalTimestamp(int64_t stamp) {
  std::lock_guard<std::mutex> lock(mutex_);
  globalStamp_ = stamp;
}
void Peer::SetGlobalData(const std::string& json) {
  std::lock_guard<std::mutex> lock(mutex_);
  globalData_ = json;
}
void Peer::SetServerTime(int64_t seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  serverTime_ = seconds;
}
std::string Peer::UserJson() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return user_;
}
void Peer::SetUserJson(const std::string& json) {
  std::lock_guard<std::mutex> lock(mutex_);
  user_ = json;
}
std::string Peer::StoredClientData() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clientData_;
}
std::vector<Envelope> Peer::HomeRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return home_;
}
std::vector<httpserver::Request> Peer::Requests() const { return server_.Requests(); }

std::string Peer::Answer(const Call& call, int* code, std::string* message) {
  *code = 200;
  if (call.service == "User/Get") return "{\"User\":" + user_ + ",\"IsNew\":\"false\"}";
  if (call.service == "Lookup/GetGlobalData") return globalData_;
  if (call.service == "User/Update") {
    simdjson::dom::parser parser;
    simdjson::dom::element data;
    std::string_view text;
    // Kept as the escaped text it travels as, the way the user data returns it.
    if (!parser.parse(call.data).get(data) && !data["ClientData"].get(text)) {
      std::string escaped;
      for (char c : text) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
      }
      clientData_ = escaped;
      size_t at = user_.rfind('}');
      std::string withoutOld = user_;
      size_t old = withoutOld.find(",\"ClientData\":");
      if (old != std::string::npos) withoutOld = withoutOld.substr(0, old) + "}";
      at = withoutOld.rfind('}');
      user_ = withoutOld.substr(0, at) + ",\"ClientData\":\"" + clientData_ + "\"}";
    }
    return "{}";
  }
  if (call.service == "Analytics/Event") return "{}";
  *code = 404;
  *message = "Unknown service " + call.service;
  return "";
}

httpserver::Reply Peer::Home(const httpserver::Request& request) {
  std::string text;
  httpserver::Reply reply;
  if (!Unpack(request.body, options_.key, &text)) {
    reply.status = 400;
    reply.body = "<html>bad body</html>";
    reply.contentType = "text/html";
    return reply;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  Envelope envelope = ParseEnvelope(text);
  home_.push_back(envelope);
  Script script;
  bool scripted = !scripts_.empty();
  if (scripted) {
    script = scripts_.front();
    scripts_.erase(scripts_.begin());
  }
  if (scripted && script.kind == Script::Kind::Stall) {
    auto hold = script.hold;
    mutex_.unlock();
    std::this_thread::sleep_for(hold);
    mutex_.lock();
  }
  if (scripted && script.kind == Script::Kind::Html) {
    reply.body = script.message.empty() ? "<html><body>502 Bad Gateway</body></html>" : script.message;
    reply.contentType = "text/html";
    return reply;
  }
  if (scripted && script.kind == Script::Kind::Raw) {
    reply.body = script.message;
    return reply;
  }
  if (scripted && script.kind == Script::Kind::HttpStatus) reply.status = script.code;
  ReplyBuilder builder;
  for (const Call& call : envelope.calls) {
    int code = 200;
    std::string message;
    std::string data = Answer(call, &code, &message);
    if (scripted && script.kind == Script::Kind::CallCode) {
      code = script.code;
      message = script.message;
      data.clear();
    }
    builder.Result(call.id, code, code == 200 ? data : "", message);
  }
  builder.Time(serverTime_ ? serverTime_ : static_cast<int64_t>(::time(nullptr)));
  builder.GlobalTimestamp(globalStamp_);
  if (scripted && script.kind == Script::Kind::RequestCode) builder.RequestCode(script.code);
  reply.body = Pack(builder.Json(), options_.key, packing_);
  return reply;
}

httpserver::Reply Peer::Plain(const httpserver::Request& request) {
  Call call;
  call.service = request.path.substr(1);
  call.data = request.body;
  std::lock_guard<std::mutex> lock(mutex_);
  int code = 200;
  std::string message;
  std::string data = Answer(call, &code, &message);
  httpserver::Reply reply;
  reply.status = code == 200 ? 200 : 404;
  reply.body = code == 200 ? data : "{\"message\":\"" + message + "\"}";
  reply.contentType = "application/json";
  return reply;
}

}  // namespace backendpeer
