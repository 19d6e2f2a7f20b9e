#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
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

// A text as a JSON string, quotes included: every text of a reply goes through this.
std::string JsonQuoted(std::string_view text);

// One call of an envelope: its id, service and the data object's JSON text.
struct Call {
  int id = 0;
  std::string userId;  // the envelope's (empty for plain requests)
  std::string service;
  std::string data;     // minified
  std::string rawData;  // the bytes as the client wrote them, braces included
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

// What the next "/Client/Home" request gets instead of the normal answer. Pushed for a
// service (Peer::PushFor), it waits for the next request carrying a call of that service:
// CallCode then answers that call alone, any other kind the whole request.
struct Script {
  enum class Kind { Html, RequestCode, HttpStatus, Stall, CallCode, Raw };
  Kind kind = Kind::Html;
  int code = 0;             // request "code", HTTP status, or the code of every call
  std::string message;      // call message (CallCode), the page / raw bytes, or HttpStatus's error page
                            // (the batch unanswered; empty: the normal reply with that status)
  std::chrono::milliseconds hold{0};
  std::string data;         // CallCode 200: this data object instead of the service's answer
};

struct Options {
  std::string key;       // the scrambling key (settings "backend.scramble_key")
  std::string sessionId = "fixture-session-0001";
  // Signs the relay tokens of "Relay/GetToken" (the relay's --key-file key); empty: the
  // call answers an error.
  std::vector<uint8_t> relayKey = {};
  int relayTokenLifetimeSec = 3600;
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
  void PushFor(const std::string& service, Script script);
  // Drops every script not yet used.
  void ClearScripts();
  void SetGlobalTimestamp(int64_t stamp);
  void SetGlobalData(const std::string& json);
  void SetServerTime(int64_t seconds);  // 0: the clock's
  // The key of the relay tokens (empty: "Relay/GetToken" answers an error).
  void SetRelayKey(const std::vector<uint8_t>& key);
  // The fixture user's JSON ("User" of a User/Get reply); settable.
  std::string UserJson() const;
  void SetUserJson(const std::string& json);
  // The data object that every call of service gets (status 200) until cleared; it takes
  // the place of the built-in answer. Scripts pushed for the service come first.
  void SetAnswer(const std::string& service, const std::string& dataJson);
  // The same, the data object made for each call (under the peer's lock: it must not call
  // the peer back).
  void SetAnswerFn(const std::string& service, std::function<std::string(const Call&)> answer);
  // The same, free to fail the call: it sets code (200 before the call) and message.
  using FailingAnswer = std::function<std::string(const Call&, int* code, std::string* message)>;
  void SetFailingAnswerFn(const std::string& service, FailingAnswer answer);
  void ClearAnswer(const std::string& service);
  // The escaped "ClientData" text of the last User/Update.
  std::string StoredClientData() const;

  // The start-up flow. Identities are "us-east-1:" and a UUID counted up from 1; a login
  // without a "CognitoId" gets a new one and "IsNew" "true", with one that one and "false"
  // (SetLoginIsNew overrides: 0 false, 1 true, -1 as said).
  std::string NextIdentity() const;
  void SetLoginIsNew(int isNew);
  void SetExporterTimestamp(int64_t stamp);
  // A main data table (a JSON array) that Lookup/Get answers when "Names" names it; the
  // sample main file's tables and a few clan medals are there from the start.
  void SetDataTable(const std::string& name, const std::string& jsonArray);
  // The game texts answer of Lookup/GetGameText (the "language.txt" text); by default the
  // sample texts with numbered texts up to id 1100 (the flow reads texts up to 1010).
  void SetGameTexts(const std::string& text);
  std::string GameTexts() const;
  // The main data file text Lookup/Get answers for these names (all tables: none).
  std::string MainData(const std::vector<std::string>& names) const;

  // Told the service of each call as it arrives (from the server's threads).
  void SetCallLog(std::function<void(const std::string&)> log);
  // Every call received for a service, from envelopes and plain requests, in order.
  std::vector<Call> CallsOf(const std::string& service) const;
  std::vector<Envelope> HomeRequests() const;
  std::vector<httpserver::Request> Requests() const;

 private:
  httpserver::Reply Home(const httpserver::Request& request);
  httpserver::Reply Plain(const httpserver::Request& request);
  std::string Answer(const Call& call, int* code, std::string* message);
  std::string NewIdentityLocked();
  std::string MainDataLocked(const std::vector<std::string>& names) const;
  std::string LoginAnswer(const Call& call);
  std::string RelayTokenAnswer(const Call& call, int* code, std::string* message);
  bool TakeScriptFor(const std::string& service, Script* script);

  Options options_;
  httpserver::Server server_;
  mutable std::mutex mutex_;
  Packing packing_ = Packing::Zlib;
  std::vector<Script> scripts_;
  std::vector<Envelope> home_;
  std::vector<Call> plain_;
  std::function<void(const std::string&)> callLog_;
  std::map<std::string, std::vector<Script>> serviceScripts_;
  std::map<std::string, std::string> tables_;
  std::map<std::string, FailingAnswer> answers_;
  std::vector<std::string> tableOrder_;
  std::string gameTexts_;
  int64_t exporterStamp_ = 1700000500;
  int identities_ = 0;
  int loginIsNew_ = -1;
  int64_t globalStamp_ = 1000, serverTime_ = 0;
  // The sample bundle's global values: the game reads what the server sends in their place.
  std::string globalData_;
  std::string user_;
  // The wallet User/PurchaseBox charges: the user's, until a purchase changes it.
  bool boxWalletTaken_ = false;
  int64_t boxCoins_ = 0, boxGems_ = 0;
  std::string clientData_;
};

}  // namespace backendpeer
