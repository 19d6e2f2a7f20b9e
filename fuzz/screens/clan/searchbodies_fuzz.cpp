// Fuzzes the clan search bodies: a filter from the input (typed name, place id and kind,
// division, switches, page start) through the search screen's body, default and
// advanced, and through the filter's own body. Each must parse back as a JSON object
// without a member twice, the name must read back as typed (an ASCII name exactly), the
// place must be one of the tables' rows or absent, and the trigger type must come last.
// Input: flags (1 advanced, 2 more than 50 found, 4/8/16 the three switches), the place
// id (4 bytes, little-endian), the place kind (signed byte), the division (2 bytes), the
// page start, then the name (cut at its first zero, as the filter's record holds it).
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "game/data/clantables.h"
#include "screenrig/screenrig.h"
#include "screens/clan/filter.h"
#include "screens/clan/search.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
screenrig::Rig* g_rig = nullptr;

// A strict reader of a flat JSON object whose values are strings or integers. Members in
// order; false on anything else.
struct Member {
  std::string key, text;
  bool isString = false;
  int64_t number = 0;
};

bool ReadString(const std::string& s, size_t& i, std::string* out) {
  if (i >= s.size() || s[i] != '"') return false;
  for (++i; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"') {
      ++i;
      return true;
    }
    if (c < 0x20) return false;
    if (c != '\\') {
      out->push_back(static_cast<char>(c));
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '"': case '\\': case '/': out->push_back(s[i]); break;
      case 'b': out->push_back('\b'); break;
      case 'f': out->push_back('\f'); break;
      case 'n': out->push_back('\n'); break;
      case 'r': out->push_back('\r'); break;
      case 't': out->push_back('\t'); break;
      case 'u': {
        if (i + 4 >= s.size()) return false;
        uint32_t code = 0;
        for (int k = 1; k <= 4; ++k) {
          const char h = s[i + k];
          const int v = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
          if (v < 0) return false;
          code = code * 16 + static_cast<uint32_t>(v);
        }
        if (code >= 0x80) return false;  // the escaper writes \u only for control bytes
        out->push_back(static_cast<char>(code));
        i += 4;
        break;
      }
      default: return false;
    }
  }
  return false;
}

bool ReadObject(const std::string& s, std::vector<Member>* members) {
  size_t i = 0;
  if (s.empty() || s[i++] != '{') return false;
  if (i < s.size() && s[i] == '}') return i + 1 == s.size();
  for (;;) {
    Member m;
    if (!ReadString(s, i, &m.key) || i >= s.size() || s[i++] != ':') return false;
    if (i < s.size() && s[i] == '"') {
      m.isString = true;
      if (!ReadString(s, i, &m.text)) return false;
    } else {
      const size_t start = i;
      if (i < s.size() && s[i] == '-') ++i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
      if (i == start || (i == start + 1 && s[start] == '-') || i - start > 12) return false;
      m.number = std::stoll(s.substr(start, i - start));
    }
    members->push_back(m);
    if (i >= s.size()) return false;
    if (s[i] == '}') return i + 1 == s.size();
    if (s[i++] != ',') return false;
  }
}

int32_t ReadInt32(const uint8_t* p) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | p[k];
  return static_cast<int32_t>(v);
}

const Member* Find(const std::vector<Member>& members, const char* key) {
  for (const Member& m : members)
    if (m.key == key) return &m;
  return nullptr;
}

// nameFrom: 0 never named, 1 named when not empty, 2 named when longer than one byte.
bool Check(const std::string& members, const clansearch::Filter& f, int nameFrom, int64_t trigger, int64_t fixedCount) {
  using namespace clansearch;
  std::vector<Member> m;
  if (!ReadObject("{" + members + "}", &m) || m.empty()) return false;
  std::map<std::string, int> seen;
  for (const Member& x : m)
    if (++seen[x.key] > 1) return false;
  if (m.back().key != "TriggerTypeCode" || m.back().number != trigger) return false;
  const Member* start = Find(m, "Start");
  if (!start || start->number < 0 || start->number > 99) return false;
  if (nameFrom == 0) return fixedCount == 0 || m.size() == 4;
  const Member* typed = Find(m, "Name");
  const bool named = nameFrom == 1 ? !f.name.empty() : f.name.size() > 1;
  if (named != (typed != nullptr)) return false;
  if (typed) {
    bool ascii = true;
    for (unsigned char c : f.name) ascii = ascii && c < 0x80;
    if (!typed->isString || (ascii && typed->text != f.name)) return false;
  }
  const auto regions = ClanRegionRows();
  const auto locations = ClanLocationRows();
  const Member* region = Find(m, "Region");
  const Member* location = Find(m, "Location");
  if (location) {
    if (!region || location->number < 1 || location->number >= static_cast<int64_t>(locations.size()) ||
        region->number != locations[static_cast<size_t>(location->number)].region)
      return false;
  } else if (region && (region->number < 1 || region->number >= static_cast<int64_t>(regions.size()))) {
    return false;
  }
  return !(f.placeKind == kAnyPlace && (region || location));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  const std::string main = datawriter::ClanMainFile();
  if (tvDoc_LoadText(0, main.c_str()) != 1) __builtin_trap();
  LoadClanTables();
  tvDoc_Close(0);
  if (ClanRegionRows().size() < 2 || ClanLocationRows().size() < 2) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace clansearch;
  constexpr size_t kHead = 9;
  if (size < kHead || size > kHead + 4096) return 0;
  Filter f;
  const int32_t advanced = data[0] & 1, moreThan50 = (data[0] >> 1) & 1;
  f.includeFull = (data[0] >> 2) & 1;
  f.includeInviteOnly = (data[0] >> 3) & 1;
  f.qualified = (data[0] >> 4) & 1;
  f.placeId = ReadInt32(data + 1);
  f.placeKind = static_cast<int8_t>(data[5]);
  f.division = static_cast<int16_t>(data[6] | (data[7] << 8));
  if (f.placeKind < kRegion || f.placeKind > kAnyPlace) f.placeKind = kAnyPlace;  // as the record reads
  const int32_t pageStart = data[8];
  const char* name = reinterpret_cast<const char*>(data + kHead);
  f.name.assign(name, strnlen(name, std::min<size_t>(size - kHead, kFilterNameBytes - 1)));

  // The screen's body, then the filter's (which names any typed text).
  if (!Check(RefreshBody(f, advanced, pageStart, moreThan50), f, advanced ? 2 : 0, advanced + 1, 1)) __builtin_trap();
  if (!Check(clanfilter::SearchBody(f), f, 1, 2, 0)) __builtin_trap();
  return 0;
}
