#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "httpserver/httpserver.h"

// A local stand-in for the game server: listens on 127.0.0.1 only and speaks the batched
// call protocol. "/Client/Home" takes "q=" + envelope packed (zlib, XOR-scrambled with
// the shared key) and answers a packed ServiceReply; any other "/Group/Method" takes and
// answers plain JSON. Failures are scripted per request; every request is recorded.
namespace backendpeer {

enum class Packing { Zlib, Lzma };

std::string Scramble(std::string bytes, const std::string& key);
// Scrambled zlib (level 9) or LZMA block of text.
std::string Pack(const std::string& text, const std::string& key, Packing packing);
// Unscrambles and inflates a packed body; false when it is not a zlib stream.
bool Unpack(const std::string& body, const std::string& key, std::string* text);

// One call of an envelope: its id, service and the data object's JSON text.
struct Call {
  int id = 0;
  std::string service;
  std::string data;
};
struct Envelope {
  std::string text;  // the inflated envelope as received
  std::string userId, sessionId;
  int version = 0;
  std::vector<Call> calls;
  bool ok = false;
};
Envelope ParseEnvelope(const std::string& json);

// Builds a ServiceReply.
class ReplyBuilder {
 public:
  ReplyBuilder& Result(int id, int code, const std::string& dataJson = "", const std::string& message = "");
  ReplyBuilder& Time(int64_t seconds);
  ReplyBuilder& ExporterTimestamp(int64_t stamp);
  ReplyBuilder& GlobalTimestamp(int64_t stamp);
  ReplyBuilder& RequestCode(int code);
  std::string Json() const;

 private:
  std::vector<std::string> items_;
  int64_t time_ = 0, exporter_ = 0, global_ = 0;
  int code_ = 0;
};

// What the next "/Client/Home" request gets instead of the normal answer.
struct Script {
  enum class Kind { Html, RequestCode, HttpStatus, Stall, CallCode, Raw };
  Kind kind = Kind::Html;
  int code = 0;             // request "code", HTTP status, or the code of every call
  std::string message;      // call message (CallCode) or the page / raw bytes
  std::chrono::milliseconds hold{0};
};

struct Options {
  std::string key;       // the scrambling key (settings "backend.scramble_key")
  std::string sessionId = "fixture-session-0001";
};

class Peer {
 public:
  explicit Peer(Options options = {});
  ~Peer();
  bool Start(int port = 0);
  void Stop();
  // "http://127.0.0.1:<port>/"
  std::string BaseUrl() const;
  int Port() const;

  void SetPacking(Packing packing);
  void Push(Script script);
  void SetGlobalTimestamp(int64_t stamp);
  void SetGlobalData(const std::string& json);
  void SetServerTime(int64_t seconds);  // 0: the clock's
  // The fixture user's JSON ("User" of a User/Get reply); settable.
  std::string UserJson() const;
  void SetUserJson(const std::string& json);
  // The escaped "ClientData" text of the last User/Update.
  std::string StoredClientData() const;

  std::vector<Envelope> HomeRequests() const;
  std::vector<httpserver::Request> Requests() const;

 private:
  httpserver::Reply Home(const httpserver::Request& request);
  httpserver::Reply Plain(const httpserver::Request& request);
  std::string Answer(const Call& call, int* code, std::string* message);

  Options options_;
  httpserver::Server server_;
  mutable std::mutex mutex_;
  Packing packing_ = Packing::Zlib;
  std::vector<Script> scripts_;
  std::vector<Envelope> home_;
  int64_t globalStamp_ = 1000, serverTime_ = 0;
  std::string globalData_ = "{\"Global\":[{\"id\":4,\"Value\":1}]}";  // as globals.txt has it
  std::string user_;
  std::string clientData_;
};

}  // namespace backendpeer
