// Fuzzes the local peer's clan search store with any call data: every answer reads it
// against the fixture store (once outside a clan, once inside); an answer is either a
// data object that parses or a failure with its message, and the store keeps answering
// the default search with a full page afterwards.
// Input: the call's data object text (at most 4 KiB used).
#include "backendpeer/replies_clansearch.h"

#include <simdjson.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace bp = backendpeer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) size = 4096;
  auto store = bp::ClanSearchFixtureStore(1700000000);
  store->SetServerTime(1700000000);
  bp::Call call;
  call.userId = "us-east-1:me";
  call.data.assign(reinterpret_cast<const char*>(data), size);
  using Method = std::string (bp::ClanSearchStore::*)(const bp::Call&, int*, std::string*);
  const Method methods[] = {&bp::ClanSearchStore::Search,          &bp::ClanSearchStore::Profile,
                            &bp::ClanSearchStore::SendJoinRequest, &bp::ClanSearchStore::InboxMessages,
                            &bp::ClanSearchStore::SendInvite,      &bp::ClanSearchStore::Join};
  simdjson::dom::parser parser;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) store->SetUserClan(bp::clansearchfix::kOpen);
    for (Method m : methods) {
      int code = 200;
      std::string message;
      std::string answer = (store.get()->*m)(call, &code, &message);
      simdjson::dom::element parsed;
      if (code == 200 ? parser.parse(answer).get(parsed) != simdjson::SUCCESS || !parsed.is_object() : message.empty())
        std::abort();
    }
  }
  bp::Call search;
  search.data = "{\"DivisionId\":1,\"Start\":0,\"QualifiedClans\":1}";
  int code = 200;
  std::string message;
  std::string answer = store->Search(search, &code, &message);
  size_t items = 0;
  for (size_t at = answer.find("\"Id\":"); at != std::string::npos; at = answer.find("\"Id\":", at + 1)) ++items;
  if (code != 200 || items != bp::kClanSearchPage) std::abort();
  return 0;
}
