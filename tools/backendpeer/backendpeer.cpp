/*
 * Answers a client's backend requests over HTTP from fixture data held in memory, which tests can
 * replace or script to fail. A batch goes to Home, which unpacks the body, parses the envelope,
 * asks Answer for each call and packs one joint reply. A single-service path goes to Plain, which
 * uses the same Answer and replies in bare JSON. Both record what they received. One mutex guards
 * the scripts, answers, tables, user and records: the public setters and getters of that state
 * take it, while Answer and its helpers expect it held.
 */
#include "backendpeer.h"
#include "replies.h"
#include "replies_rename.h"
#include "replies_tours.h"
#include "replies_wallet.h"

#include "datawriter/datawriter.h"
#include "packfix/packfix.h"
#include "relaypeer/lobby_token.h"

#include <simdjson.h>
#include <zlib.h>

#include <ctime>
#include <thread>

namespace backendpeer {

std::string JsonQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char code[8];
      snprintf(code, sizeof code, "\\u%04x", u);
      out += code;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

namespace {

// The fixture user: wallet, friends, clubs in both row forms, lockers, leagues and the
// record's four won boxes.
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
    R"("WonBoxes":[{"BoxId":5,"UnlockStartedAt":0,"Id":1},{},{"BoxId":6,"Id":3},{"BoxId":7,"Id":4}],)"
    R"("Stats":"{\"TotGames\":42,\"GamesWon\":20,\"WonLast\":\"true\"}"})";

std::string Str(std::string_view v) { return std::string(v); }

// A small cursor over JSON text that finds where values end, so that a call's data can be
// kept byte for byte as the client wrote it.
struct RawCursor {
  // Held by reference, so the text must outlive the cursor.
  const std::string& s;
  size_t at = 0;
  // Once set it is never cleared, so callers can check it after several steps instead of after
  // each one.
  bool bad = false;
  void Space() {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t')) ++at;
  }
  // Skips white space, then consumes c if it comes next. On a mismatch just the white space is
  // used up, so another character can be tried.
  bool Take(char c) {
    Space();
    if (at < s.size() && s[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  // Returns the text between the quotes with its escapes undecoded. A backslash steps over two
  // bytes, so an escaped quote does not end the string; a string that never closes sets bad.
  std::string String() {
    Space();
    if (at >= s.size() || s[at] != '"') {
      bad = true;
      return "";
    }
    size_t start = ++at;
    while (at < s.size() && s[at] != '"') at += s[at] == '\\' ? 2 : 1;
    if (at >= s.size()) {
      bad = true;
      return "";
    }
    // The length is computed from the closing quote's position, and the increment then leaves the
    // cursor just past that quote.
    return s.substr(start, at++ - start);
  }
  // Skips one value; its bytes are s[start, at).
  void Skip(int depth = 0) {
    Space();
    // The depth limit keeps deeply nested text from exhausting the stack through the recursion
    // below.
    if (at >= s.size() || depth > 64) {
      bad = true;
      return;
    }
    char c = s[at];
    if (c == '"') {
      String();
    } else if (c == '{' || c == '[') {
      ++at;
      const char close = c == '{' ? '}' : ']';
      // An empty object or array ends here, as the loop below expects at least one member.
      if (Take(close)) return;
      do {
        if (c == '{') {
          String();
          if (!Take(':')) bad = true;
        }
        Skip(depth + 1);
      } while (!bad && Take(','));
      if (!Take(close)) bad = true;
    } else {
      while (at < s.size() && s[at] != ',' && s[at] != '}' && s[at] != ']') ++at;
    }
  }
};

// The raw "Data" text of each call of an envelope, in order ("" where a call has none).
std::vector<std::string> RawCallData(const std::string& text) {
  // On malformed text the data gathered so far is returned, so the result may be shorter than the
  // list of calls.
  std::vector<std::string> out;
  RawCursor r{text};
  if (!r.Take('{')) return out;
  do {
    std::string key = r.String();
    if (r.bad || !r.Take(':')) return out;
    if (key != "Calls") {
      r.Skip();
      // In a do-while loop, continue jumps to the condition, so the comma before the next key is
      // still consumed.
      continue;
    }
    if (!r.Take('[')) return out;
    if (r.Take(']')) continue;
    do {
      std::string data;
      if (!r.Take('{')) return out;
      if (!r.Take('}')) {
        do {
          std::string member = r.String();
          if (r.bad || !r.Take(':')) return out;
          // White space is skipped first so that the slice starts at the value's own first byte.
          r.Space();
          size_t start = r.at;
          r.Skip();
          if (member == "Data") data = text.substr(start, r.at - start);
        } while (!r.bad && r.Take(','));
        if (!r.Take('}')) return out;
      }
      // Added even when the call had no "Data", which keeps positions in step with the calls as
      // ParseEnvelope counts them.
      out.push_back(data);
    } while (!r.bad && r.Take(','));
    if (!r.Take(']')) return out;
  } while (!r.bad && r.Take(','));
  return out;
}

// The quoted form without its outer quotes, for text placed between quotes the caller writes
// itself.
std::string Escaped(std::string_view text) {
  std::string quoted = JsonQuoted(text);
  return quoted.substr(1, quoted.size() - 2);
}

// The default game texts: the sample's, then numbered ones up to id 1100 where the sample
// has none, and the formats the flow fills in.
std::string DefaultGameTexts() {
  // An ordered map, so the texts are written by ascending id whatever order the sample has them
  // in.
  std::map<int64_t, std::string> texts;
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  simdjson::dom::array rows;
  std::string sample = datawriter::SampleLanguage();
  // simdjson's get returns an error code that is zero on success, hence the negations here and in
  // the other parsing code.
  if (!parser.parse(sample).get(root) && !root["Texts"].get(rows))
    for (simdjson::dom::element row : rows) {
      int64_t id = 0;
      std::string_view name;
      if (!row["id"].get(id) && !row["Name"].get(name)) texts[id] = Str(name);
    }
  // These two replace whatever the sample has for their ids; the loop after them uses emplace,
  // which leaves ids already present alone.
  texts[769] = "Back in %d minutes";
  texts[954] = "%s is playing";
  for (int64_t id = 0; id <= 1100; ++id) texts.emplace(id, "Text " + std::to_string(id));
  // Compact, as the client keeps a reply's data.
  const std::string written = datawriter::WriteTexts({texts.begin(), texts.end()});
  // A parser of its own, since parsing again with the first one would invalidate the elements read
  // from it.
  simdjson::dom::parser compact;
  simdjson::dom::element parsed;
  return compact.parse(written).get(parsed) ? written : simdjson::minify(parsed);
}

}  // namespace

// XOR with a repeating key is its own inverse, so the same function serves Pack and Unpack. An
// empty key returns the bytes unchanged and also avoids a remainder by zero.
std::string Scramble(std::string bytes, const std::string& key) {
  if (key.empty()) return bytes;
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
  return bytes;
}

// Compresses first and scrambles second; Unpack undoes the two in reverse order.
std::string Pack(const std::string& text, const std::string& key, Packing packing) {
  std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  packfix::Bytes block = packing == Packing::Zlib ? packfix::ZlibBlock(data, 9) : packfix::LzmaBlock(data);
  return Scramble(std::string(block.begin(), block.end()), key);
}

// Reads zlib streams alone, so the Packing choice applies to replies and not to requests. The
// output text is assigned only on success.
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
  // Only a stream that reached its end counts. A truncated body stops with another status, and one
  // that hits the bound still has Z_OK, so both are refused.
  if (status != Z_STREAM_END) return false;
  *text = std::move(out);
  return true;
}

// Always keeps the original text, but sets ok only if the JSON parses and has a "Calls" array.
// Other members that are absent or of the wrong type keep their defaults.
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
  std::vector<std::string> raw = RawCallData(json);
  for (simdjson::dom::element c : calls) {
    Call call;
    call.userId = e.userId;
    // The id is expected as a JSON string; text that is not a number gives 0 through atoi.
    if (!c["Id"].get(s)) call.id = std::atoi(Str(s).c_str());
    if (!c["Service"].get(s)) call.service = Str(s);
    simdjson::dom::element data;
    if (!c["Data"].get(data)) call.data = simdjson::minify(data);
    // Paired by position, as e.calls.size() is the index of the call being built. The bound covers
    // a raw scan that stopped early.
    if (e.calls.size() < raw.size()) call.rawData = raw[e.calls.size()];
    e.calls.push_back(std::move(call));
  }
  e.ok = true;
  return e;
}

// Appends one call's result. dataJson is inserted as it stands, so it must already be valid JSON;
// when it or the message is empty, that member is left out altogether.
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
// Results appear in the order they were added. A time, stamp or code of zero counts as not set and
// is omitted.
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

Peer::Peer(Options options)
    : options_(std::move(options)),
      gameTexts_(DefaultGameTexts()),
      globalData_(datawriter::SampleGlobals()),
      user_(kFixtureUser) {
  // Each family of services answers from its own fixture until a test sets another.
  for (void (*install)(Peer&) : {WalletAnswers, TournamentAnswers, LeaderboardAnswers, PurchaseAnswers, ShotAnswers,
                                  ClanAnswers, ClubAnswers, BallAnswers, SettingsAnswers,
                                  ClanSettingsAnswers, ClanMemberViewAnswers, ClanMemberActionAnswers,
                                  ClanMemberAnswers})
    install(*this);
  simdjson::dom::parser parser;
  simdjson::dom::object tables;
  std::string main = datawriter::SampleMainFile();
  if (!parser.parse(main).get(tables))
    for (auto [name, value] : tables) {
      // Remembers the order of the file, which MainDataLocked follows when every table is asked
      // for.
      tableOrder_.push_back(Str(name));
      tables_[Str(name)] = simdjson::minify(value);
    }
  // The clan medals of the server's file, which the sample does not carry.
  if (!tables_.count("ClanMedals")) {
    tableOrder_.push_back("ClanMedals");
    tables_["ClanMedals"] =
        R"([{"id":1,"Name":"Bronze","Points":10},{"id":2,"Name":"Silver","Points":50},{"id":3,"Name":"Gold","Points":200}])";
  }
}
// The handlers capture this, so the server is stopped before the members they use are destroyed.
Peer::~Peer() { Stop(); }

bool Peer::Start(int port) {
  server_.Handle("/Client/Home", [this](const httpserver::Request& r) { return Home(r); });
  for (const char* path : {"/User/Get", "/User/Update", "/Status/Get", "/Status/Set", "/Lookup/GetGlobalData",
                           "/User/Login", "/User/GetCognitoId", "/Lookup/Get", "/Lookup/GetGameText"})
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
// Queues a script for the next call of one service, whereas Push queues for the next batch,
// whatever it contains.
void Peer::PushFor(const std::string& service, Script script) {
  std::lock_guard<std::mutex> lock(mutex_);
  serviceScripts_[service].push_back(std::move(script));
}
void Peer::SetCallLog(std::function<void(const std::string&)> log) {
  std::lock_guard<std::mutex> lock(mutex_);
  callLog_ = std::move(log);
}
void Peer::ClearScripts() {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.clear();
  serviceScripts_.clear();
}
// Hands out the oldest script of the service and removes it, so each is used once. The caller must
// hold the mutex.
bool Peer::TakeScriptFor(const std::string& service, Script* script) {
  auto it = serviceScripts_.find(service);
  if (it == serviceScripts_.end() || it->second.empty()) return false;
  *script = std::move(it->second.front());
  it->second.erase(it->second.begin());
  return true;
}
// Shows the identity that the next new user will get without using it up: with none given out it
// ends in 000000000001, and NewIdentityLocked then returns that same text.
std::string Peer::NextIdentity() const {
  std::lock_guard<std::mutex> lock(mutex_);
  char text[64];
  std::snprintf(text, sizeof text, "us-east-1:00000000-0000-4000-8000-%012d", identities_ + 1);
  return text;
}
std::string Peer::NewIdentityLocked() {
  char text[64];
  std::snprintf(text, sizeof text, "us-east-1:00000000-0000-4000-8000-%012d", ++identities_);
  return text;
}
void Peer::SetLoginIsNew(int isNew) {
  std::lock_guard<std::mutex> lock(mutex_);
  loginIsNew_ = isNew;
}
void Peer::SetExporterTimestamp(int64_t stamp) {
  std::lock_guard<std::mutex> lock(mutex_);
  exporterStamp_ = stamp;
}
void Peer::SetDataTable(const std::string& name, const std::string& jsonArray) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A new table goes to the end of the order; replacing one keeps its place and avoids listing its
  // name twice.
  if (!tables_.count(name)) tableOrder_.push_back(name);
  tables_[name] = jsonArray;
}
void Peer::SetGameTexts(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  gameTexts_ = text;
}
std::string Peer::GameTexts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return gameTexts_;
}
std::string Peer::MainData(const std::vector<std::string>& names) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return MainDataLocked(names);
}
// An empty list of names means all tables, and unknown names are passed over. Table values are
// inserted unquoted, so they must be JSON already. The caller must hold the mutex.
std::string Peer::MainDataLocked(const std::vector<std::string>& names) const {
  std::string out = "{";
  for (const std::string& name : names.empty() ? tableOrder_ : names) {
    auto it = tables_.find(name);
    if (it == tables_.end()) continue;
    // out starts as "{" with size 1, so a longer text means a member is already there and a comma
    // is needed.
    out += (out.size() > 1 ? ",\"" : "\"") + Escaped(name) + "\":" + it->second;
  }
  return out + "}";
}
// Calls that came in batches are listed before those from single-service paths, so the result does
// not give the order of arrival between the two kinds.
std::vector<Call> Peer::CallsOf(const std::string& service) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Call> out;
  for (const Envelope& e : home_)
    for (const Call& c : e.calls)
      if (c.service == service) out.push_back(c);
  for (const Call& c : plain_)
    if (c.service == service) out.push_back(c);
  return out;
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
  // Makes the next purchase read coins and gems from the new user instead of carrying on with the
  // old running balance.
  boxWalletTaken_ = false;
}
void Peer::SetAnswer(const std::string& service, const std::string& dataJson) {
  SetAnswerFn(service, [dataJson](const Call&) { return dataJson; });
}
// SetAnswer, this and SetFailingAnswerFn wrap one another, so there is a single kind of stored
// answer. One set this way cannot change the code, which stays 200.
void Peer::SetAnswerFn(const std::string& service, std::function<std::string(const Call&)> answer) {
  SetFailingAnswerFn(service, [answer = std::move(answer)](const Call& call, int*, std::string*) { return answer(call); });
}
void Peer::SetFailingAnswerFn(const std::string& service, FailingAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[service] = std::move(answer);
}
void Peer::ClearAnswer(const std::string& service) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.erase(service);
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

// Finds the data for one call and sets code and message if it fails. It runs with the mutex held,
// so the call log and any answer function must not call a peer method that locks, or the thread
// would wait for itself.
std::string Peer::Answer(const Call& call, int* code, std::string* message) {
  *code = 200;
  if (callLog_) callLog_(call.service);
  // Looked up before the built-in services, so an answer set by a test replaces the built-in
  // behaviour of the same name, including its side effects.
  if (auto it = answers_.find(call.service); it != answers_.end()) return it->second(call, code, message);
  if (call.service == "User/Get") return "{\"User\":" + user_ + ",\"IsNew\":\"false\"}";
  if (call.service == "User/Rename") return RenameAnswer(call, &user_, code, message);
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
      // ClientData is always appended as the last member, so cutting from there and closing the
      // object drops just the old copy. For example {"a":1,"ClientData":"x"} goes back to {"a":1}
      // before the new text is added.
      size_t old = withoutOld.find(",\"ClientData\":");
      if (old != std::string::npos) withoutOld = withoutOld.substr(0, old) + "}";
      at = withoutOld.rfind('}');
      user_ = withoutOld.substr(0, at) + ",\"ClientData\":\"" + clientData_ + "\"}";
    }
    return "{}";
  }
  if (call.service == "User/GetCognitoId") return "{\"CognitoId\":\"" + NewIdentityLocked() + "\",\"IsNew\":\"true\"}";
  if (call.service == "User/Login") return LoginAnswer(call);
  if (call.service == "Lookup/Get") {
    simdjson::dom::parser parser;
    simdjson::dom::element data;
    simdjson::dom::array list;
    std::vector<std::string> names;
    if (!parser.parse(call.data).get(data) && !data["Names"].get(list))
      for (simdjson::dom::element n : list) {
        std::string_view name;
        if (!n.get(name)) names.push_back(Str(name));
      }
    // Without a readable "Names" array the list stays empty, which returns all tables.
    return MainDataLocked(names);
  }
  if (call.service == "Lookup/GetGameText") return gameTexts_;
  if (call.service == "UserGameHistory/GetByUser") return "{\"UserGameHistories\":[]}";
  if (call.service == "User/GetTotalSpentAmount") return "{\"Amount\":0}";
  if (call.service == "Relay/GetToken") return RelayTokenAnswer(call, code, message);
  if (call.service == "User/PurchaseBox") {
    // The balance is read from the user once and then kept in boxCoins_ and boxGems_, so
    // successive purchases add up although user_ itself is not rewritten here.
    if (!boxWalletTaken_) {
      const BoxWallet w = WalletOfUser(user_);
      boxCoins_ = w.coins, boxGems_ = w.gems, boxWalletTaken_ = true;
    }
    // The charge works on a copy that is written back after success, so a refused purchase leaves
    // the balance as it was.
    BoxWallet wallet{boxCoins_, boxGems_};
    auto table = tables_.find("Box");
    // A missing table is treated as an empty price list.
    if (!ChargeBoxPurchase(call.data, BoxPricesOf(table == tables_.end() ? "[]" : table->second), wallet, code, message))
      return "";
    boxCoins_ = wallet.coins, boxGems_ = wallet.gems;
    return BoxPurchaseReply(wallet);
  }
  if (call.service == "User/BuyBackTourFee") {
    if (!boxWalletTaken_) {
      const BoxWallet w = WalletOfUser(user_);
      boxCoins_ = w.coins, boxGems_ = w.gems, boxWalletTaken_ = true;
    }
    BoxWallet wallet{boxCoins_, boxGems_};
    auto table = tables_.find("Tour");
    if (!ChargeBuyBack(call.data, BuyBackPricesOf(table == tables_.end() ? "[]" : table->second), wallet, code, message))
      return "";
    // Shares the running balance with box purchases, but only gems are written back.
    boxGems_ = wallet.gems;
    return BuyBackReply(wallet, serverTime_ > 0 ? serverTime_ : static_cast<int64_t>(::time(nullptr)));
  }
  // Events, notifications and the customisation engine are recorded and acknowledged.
  if (call.service.rfind("Analytics/", 0) == 0 || call.service == "RichNotification/Send" ||
      call.service == "User/UpdateActivityStatus")
    return "{}";
  *code = 404;
  *message = "Unknown service " + call.service;
  return "";
}

// Echoes the identity the client sent, or gives out a new one if it is absent or empty. The mutex
// must be held, as the identity counter may advance.
std::string Peer::LoginAnswer(const Call& call) {
  simdjson::dom::parser parser;
  simdjson::dom::element data;
  std::string_view given;
  std::string identity;
  if (!parser.parse(call.data).get(data) && !data["User"]["CognitoId"].get(given)) identity = Str(given);
  bool isNew = identity.empty();
  if (isNew) identity = NewIdentityLocked();
  // A negative setting keeps what was worked out above; 0 or 1 forces the flag alone and leaves
  // the identity as chosen.
  if (loginIsNew_ >= 0) isNew = loginIsNew_ == 1;
  return "{\"CognitoId\":\"" + Escaped(identity) + "\",\"IsNew\":\"" + (isNew ? "true" : "false") + "\",\"User\":" +
         user_ + "}";
}

void Peer::SetRelayKey(const std::vector<uint8_t>& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.relayKey = key;
}

// A lobby token for the caller, or a chat token for the caller and the fixture user's clan.
std::string Peer::RelayTokenAnswer(const Call& call, int* code, std::string* message) {
  simdjson::dom::parser parser;
  simdjson::dom::element data;
  std::string_view scope;
  // Unreadable data or a missing scope becomes an empty scope, which ends in the unknown scope
  // branch below.
  if (parser.parse(call.data).get(data) || data["Scope"].get(scope)) scope = "";
  const std::string userId = call.userId;
  std::string clanId;
  simdjson::dom::parser userParser;
  simdjson::dom::element user;
  std::string_view clan;
  if (!userParser.parse(user_).get(user) && !user["Clan"]["id"].get(clan)) clanId = Str(clan);
  const int64_t expiry = (serverTime_ ? serverTime_ : static_cast<int64_t>(::time(nullptr))) + options_.relayTokenLifetimeSec;
  std::string token;
  // The order of the tests decides which error wins: no key, then no user, then an unknown scope,
  // then no clan. A lobby token needs no clan and is therefore made before the clan is looked at.
  if (options_.relayKey.empty()) {
    *code = 503;
    *message = "Relay tokens are not enabled";
  } else if (userId.empty()) {
    *code = 401;
    *message = "No user";
  } else if (scope == "lobby") {
    token = LocalRelay::LobbyToken::make(options_.relayKey, userId, expiry);
  } else if (scope != "chat") {
    *code = 400;
    *message = "Unknown scope";
  } else if (clanId.empty()) {
    *code = 403;
    *message = "User is in no clan";
  } else {
    token = LocalRelay::LobbyToken::makeChat(options_.relayKey, userId, clanId, expiry);
  }
  // An empty token means that one of the error branches ran and has set code and message.
  if (token.empty()) return "";
  return "{\"Token\":" + JsonQuoted(token) + ",\"ExpiresAt\":" + std::to_string(expiry) + "}";
}

httpserver::Reply Peer::Home(const httpserver::Request& request) {
  std::string text;
  httpserver::Reply reply;
  // Unpacking touches no shared state that the mutex guards, so it is done before locking; a body
  // that fails here is not recorded among the home requests.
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
    // The script queued for any batch is taken before those queued for a service, and so takes
    // precedence for the request as a whole.
    script = scripts_.front();
    scripts_.erase(scripts_.begin());
  }
  // Scripts waiting for a service: a call code answers that call, any other kind the request.
  std::map<size_t, Script> callScripts;
  for (size_t i = 0; i < envelope.calls.size(); ++i) {
    Script s;
    if (!TakeScriptFor(envelope.calls[i].service, &s)) continue;
    // Keyed by the call's index and not its service, so two calls of one service in a batch can
    // fail differently.
    if (s.kind == Script::Kind::CallCode) {
      callScripts[i] = std::move(s);
    } else if (!scripted) {
      script = std::move(s);
      scripted = true;
    }
  }
  if (scripted && script.kind == Script::Kind::Stall) {
    // The lock is released while sleeping so that other requests and the test's own calls can go
    // on. It must be taken again, because the guard unlocks it at the end of the scope and the
    // code below uses guarded state.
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
  if (scripted && script.kind == Script::Kind::HttpStatus) {
    // Without a message the batch is still answered in full below, and just the HTTP status
    // differs.
    reply.status = script.code;
    // A server's own error page in place of the reply: nothing of the batch is answered.
    if (!script.message.empty()) {
      reply.body = script.message;
      reply.contentType = "text/plain";
      return reply;
    }
  }
  ReplyBuilder builder;
  for (size_t i = 0; i < envelope.calls.size(); ++i) {
    const Call& call = envelope.calls[i];
    int code = 200;
    std::string message;
    const Script* override = nullptr;
    if (scripted && script.kind == Script::Kind::CallCode) override = &script;
    // A script for this very call beats the one for the whole request.
    if (auto it = callScripts.find(i); it != callScripts.end()) override = &it->second;
    // A call failed on cue takes no effect: a purchase it names is not charged.
    std::string data = override && override->code != 200 ? std::string() : Answer(call, &code, &message);
    // Replaces the answer even for a scripted code of 200: Answer has then run and had its
    // effects, but its data gives way to the script's.
    if (override) {
      code = override->code;
      message = override->message;
      data = override->data;
    }
    // Data goes out only with code 200; a failed call carries its code and message alone.
    builder.Result(call.id, code, code == 200 ? data : "", message);
  }
  // A server time of 0 means that none was set, and the real clock is used.
  builder.Time(serverTime_ ? serverTime_ : static_cast<int64_t>(::time(nullptr)));
  builder.ExporterTimestamp(exporterStamp_);
  builder.GlobalTimestamp(globalStamp_);
  if (scripted && script.kind == Script::Kind::RequestCode) builder.RequestCode(script.code);
  reply.body = Pack(builder.Json(), options_.key, packing_);
  return reply;
}

httpserver::Reply Peer::Plain(const httpserver::Request& request) {
  Call call;
  // Drops the leading slash, so "/User/Get" becomes "User/Get", the name a batched call would use.
  call.service = request.path.substr(1);
  call.data = request.body;
  call.rawData = request.body;
  // A unique_lock, since a stall has to release it during the sleep and take it again.
  std::unique_lock<std::mutex> lock(mutex_);
  plain_.push_back(call);
  int code = 200;
  std::string message;
  std::string data = Answer(call, &code, &message);
  httpserver::Reply reply;
  if (Script s; TakeScriptFor(call.service, &s)) {
    if (s.kind == Script::Kind::Stall) {
      lock.unlock();
      std::this_thread::sleep_for(s.hold);
      lock.lock();
    } else {
      // A call code is used as given; for the other kinds a code of 0 becomes 502, so that they
      // fail by default.
      code = s.kind == Script::Kind::CallCode ? s.code : (s.code ? s.code : 502);
      message = s.message;
      if (code == 200) data = s.data;
    }
  }
  // Only whether the code is 200 decides the reply: any other value is sent as HTTP 404 with the
  // message in place of the data.
  reply.status = code == 200 ? 200 : 404;
  reply.body = code == 200 ? data : "{\"message\":\"" + message + "\"}";
  reply.contentType = "application/json";
  return reply;
}

}  // namespace backendpeer
