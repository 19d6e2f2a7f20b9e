// Fuzzes the clan Search bodies: a typed name and a place from the input through the
// filter's body and the search screen's refresh body (default and advanced); each body,
// wrapped in braces, must read back as a JSON object.
// Input: a place kind byte, a place id byte, a switches byte, a page start byte, then the
// name.
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "game/data/clantables.h"
#include "screens/clan/filter.h"
#include "screens/clan/search.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices();
  const std::string main = datawriter::ClanMainFile();
  if (tvDoc_LoadText(0, main.c_str()) != 1) __builtin_trap();
  LoadClanTables();
  tvDoc_Close(0);
  return 0;
}

namespace {
void MustParse(const std::string& body) {
  const std::string object = "{" + body + "}";
  if (tvDoc_LoadText(1, object.c_str()) != 1) __builtin_trap();
  tvDoc_Close(1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  clansearch::Filter f;
  f.placeKind = static_cast<int8_t>(data[0]);
  f.placeId = data[1] == 255 ? 225 : data[1];
  f.includeFull = data[2] & 1;
  f.includeInviteOnly = (data[2] >> 1) & 1;
  f.qualified = (data[2] >> 2) & 1;
  f.division = static_cast<int8_t>(data[2]) >> 3;
  f.name.assign(reinterpret_cast<const char*>(data + 4), size - 4);
  MustParse(clanfilter::SearchBody(f));
  for (int32_t advanced : {0, 1}) MustParse(clansearch::RefreshBody(f, advanced, data[3], data[2] >> 7));
  return 0;
}
