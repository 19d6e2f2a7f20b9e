/*
 * Turns the description of a shot into the JSON texts that carry it, either intact or damaged in
 * one chosen way. A description comes from SampleShot or from the line format ParseDescription
 * reads. Pack renders clubs, balls and items as three JSON texts, and Packed compresses and
 * Base64-encodes each; ShotFileJson embeds the results as strings and WriteShotFile stores them on
 * disk. ShotRowJson stands apart and writes only the plain fields. The chosen break acts at two
 * stages: ItemsFor alters items before they become JSON, Packed spoils the bytes or the text
 * afterwards.
 */
#include "replaywriter/replaywriter.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "datawriter/datawriter.h"
#include "packfix/packfix.h"

namespace replaywriter {
namespace {

std::string Quoted(std::string_view text) { return "\"" + datawriter::Escape(std::string(text)) + "\""; }

// Whole numbers are written digit by digit because nine significant digits would damage float bit
// patterns: 1056964608 would become 1.05696461e+09. Fractions get nine digits, enough to restore
// any float; 12.5 stays 12.5.
std::string Number(double v) {
  if (v == static_cast<double>(static_cast<int64_t>(v)) && v > -1e15 && v < 1e15)
    return std::to_string(static_cast<int64_t>(v));
  char text[64];
  snprintf(text, sizeof text, "%.9g", v);
  return text;
}

std::string AttributesJson(const std::vector<Attribute>& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) {
    const Attribute& a = list[i];
    if (i) out += ',';
    out += "{\"id\":" + std::to_string(a.id) + ",\"TextId\":" + std::to_string(a.textId) +
           ",\"DescriptionTextId\":" + std::to_string(a.descriptionTextId) + ",\"Icon\":" + Quoted(a.icon) +
           ",\"AttributeEffect\":" + std::to_string(a.effect) + ",\"SurfaceType\":" + std::to_string(a.surface) +
           ",\"AttributeRating\":" + Number(a.rating) + "}";
  }
  return out + "]";
}

// Key 1 holds the item's code. An item without it yields 0, which matches none of the codes
// compared here.
int32_t CodeOf(const Item& item) {
  for (const auto& [key, value] : item.data)
    if (key == 1) return static_cast<int32_t>(value);
  return 0;
}

// The items as the break asks.
std::vector<Item> ItemsFor(const ShotDescription& d) {
  // Works on a copy, so the description itself never shows the break.
  std::vector<Item> items = d.items;
  switch (d.breaks) {
    case Break::NoShot:
      // Only the code changes, from 107 to 108; the item keeps its other values and its place.
      for (Item& item : items)
        if (CodeOf(item) == 107)
          for (auto& kv : item.data)
            if (kv.first == 1) kv.second = 108;
      break;
    case Break::NoStart:
      // Every item ends up with code 111 and nothing else, even one that was marked as having no
      // data.
      for (Item& item : items) {
        item.noData = false;
        item.data = {{1, 111}};
      }
      break;
    case Break::FlatSequence:
      // Gives the middle item the sequence of the one before it. The 31 items of SampleShot run
      // from 10 to 40, so item 15 changes from 25 to 24. Below two items there is no predecessor,
      // and the index would wrap around.
      if (items.size() >= 2) items[items.size() / 2].sequence = items[items.size() / 2 - 1].sequence;
      break;
    // The other breaks concern the packed form and are applied in Packed.
    default:
      break;
  }
  return items;
}

// Each member starts with a comma, so the caller must already have written one. The list flag
// changes only the name under which the level appears: Level or TrophyCount.
void AppendPlayer(std::string& out, int n, const Player& p, bool list) {
  const std::string k = "Player" + std::to_string(n);
  out += ",\"" + k + "UserId\":" + Quoted(p.userId);
  out += ",\"" + k + "Name\":" + Quoted(p.name);
  out += ",\"" + k + "FacebookId\":" + Quoted(p.facebookId);
  out += ",\"" + k + "Description\":" + Quoted(p.description);
  out += ",\"p" + std::to_string(n) + "ci\":" + Quoted(p.clanLook);
  out += ",\"" + k + (list ? "Level" : "TrophyCount") + "\":" + std::to_string(p.level);
  out += ",\"" + k + "Score\":" + std::to_string(p.score);
  out += ",\"" + k + "ShotState\":" + std::to_string(p.shotState);
  out += ",\"" + k + "League\":" + std::to_string(p.league);
  out += ",\"" + k + "BadgesInformation\":" + Quoted(p.badges);
}

// An empty member is a text of length zero, not a packed empty document, and no break touches it.
std::string PackedMember(const ShotDescription& d, bool empty, const std::string& json) {
  return empty ? "" : Packed(json, d.packing, d.breaks);
}

// Reads a plain number, or with the prefix f: the bit pattern of a float, so f:0.5 gives
// 1056964608. The whole text must be used up: 12x, f: and an empty text all fail and leave out
// unchanged.
bool ParseNumber(std::string_view text, double* out) {
  std::string s(text);
  bool bits = false;
  if (s.rfind("f:", 0) == 0) {
    bits = true;
    s = s.substr(2);
  }
  char* end = nullptr;
  const double v = strtod(s.c_str(), &end);
  if (s.empty() || !end || *end != 0) return false;
  *out = bits ? FloatBits(static_cast<float>(v)) : v;
  return true;
}

// Expects the id first and then NAME=VALUE fields in any order. A failure can leave the attribute
// half filled, so the caller must discard it.
bool ParseAttribute(std::istringstream& in, Attribute* a) {
  if (!(in >> a->id)) return false;
  std::string field;
  while (in >> field) {
    const size_t eq = field.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = field.substr(0, eq), value = field.substr(eq + 1);
    double v = 0;
    // Handled before ParseNumber because an icon is text. The split is at the first equals sign,
    // so the value may contain more of them, but no spaces.
    if (name == "icon") {
      a->icon = value;
      continue;
    }
    if (!ParseNumber(value, &v)) return false;
    if (name == "text") a->textId = static_cast<int32_t>(v);
    else if (name == "description") a->descriptionTextId = static_cast<int32_t>(v);
    else if (name == "effect") a->effect = static_cast<int32_t>(v);
    else if (name == "surface") a->surface = static_cast<int32_t>(v);
    else if (name == "rating") a->rating = static_cast<float>(v);
    else return false;
  }
  return true;
}

}  // namespace

// Reinterprets the 32 bits as a signed integer instead of converting the value: 0.5 gives
// 1056964608 and -20 gives -1046478848. A double holds every 32-bit integer exactly, so nothing is
// lost on the way to Number.
double FloatBits(float value) { return static_cast<double>(std::bit_cast<int32_t>(value)); }

std::string Base64(std::string_view bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Every started group of three bytes takes four characters: 4 bytes need 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to uint8_t matter where char is signed: a byte from 0x80 up would otherwise extend
    // its sign over its neighbours' bits.
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                       static_cast<uint8_t>(bytes[i + 2]);
    for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
  }
  // One byte left over gives two characters and two equals signs, two bytes give three and one: M
  // becomes TQ== and Ma becomes TWE=.
  if (i < bytes.size()) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Compresses and then Base64-encodes. The break can overrule the packing: BadLzma takes the LZMA
// path even for a zlib description, and NotPacked skips compression but not the encoding. BadZlib
// has an effect only on the zlib path.
std::string Packed(std::string_view json, Packing packing, Break breaks) {
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(json.data()), json.size());
  packfix::Bytes block;
  if (breaks == Break::NotPacked) {
    block.assign(data.begin(), data.end());
  } else if (packing == Packing::Lzma || breaks == Break::BadLzma) {
    // The dictionary no larger than the text needs (4 KiB at least).
    uint32_t dict = 1u << 12;
    while (dict < data.size() && dict < (1u << 24)) dict <<= 1;
    // Doubling from 4096 gives 8192 for a text of 5000 bytes and stops at 16 MiB.
    block = packfix::LzmaBlock(data, breaks != Break::BadLzma, 5, dict);
    // Keeps just the first half of the block, so the data ends early.
    if (breaks == Break::BadLzma && block.size() > 12) block.resize(block.size() / 2);
  } else {
    block = packfix::ZlibBlock(data);
    // The first two bytes stay as they are and the length does not change; only what follows is
    // altered.
    if (breaks == Break::BadZlib)
      for (size_t i = 2; i < block.size(); ++i) block[i] ^= 0x5A;
  }
  std::string out = Base64(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
  // The asterisk is outside the Base64 alphabet, so this damage shows up in decoding, before
  // decompression.
  if (breaks == Break::BadBase64 && out.size() > 4) out[out.size() / 2] = '*';
  return out;
}

std::string ClubsJson(const ShotDescription& d) {
  std::string club = "{";
  for (size_t i = 0; i < d.clubData.size(); ++i) {
    if (i) club += ',';
    club += Quoted(d.clubData[i].first) + ":" + Number(d.clubData[i].second);
  }
  club += "}";
  return "{\"ClubData\":" + club + ",\"SecondaryAttributes\":" + AttributesJson(d.clubAttributes) + "}";
}

std::string BallsJson(const ShotDescription& d) {
  std::string out = "{";
  // A ball set of 0 means none, and the member is left out instead of being written as 0.
  if (d.ballSet != 0) out += "\"BallSet\":{\"id\":" + std::to_string(d.ballSet) + "},";
  return out + "\"SecondaryAttributes\":" + AttributesJson(d.ballAttributes) + "}";
}

// Renders what ItemsFor returns, so the item breaks are already in the text that gets packed.
std::string DataJson(const ShotDescription& d) {
  std::string out = "[";
  const std::vector<Item> items = ItemsFor(d);
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (i) out += ',';
    out += "{\"Sequence\":" + std::to_string(item.sequence);
    // An item marked noData has only its sequence, while one with an empty list still gets an
    // empty DataFromClient object.
    if (!item.noData) {
      out += ",\"DataFromClient\":{";
      for (size_t k = 0; k < item.data.size(); ++k) {
        if (k) out += ',';
        out += "\"" + std::to_string(item.data[k].first) + "\":" + Number(item.data[k].second);
      }
      out += "}";
    }
    out += "}";
  }
  return out + "]";
}

// The three texts fill PackedTexts by position, so clubs, balls and data must stay in this order.
PackedTexts Pack(const ShotDescription& d) {
  return {PackedMember(d, d.emptyClubs, ClubsJson(d)), PackedMember(d, d.emptyBalls, BallsJson(d)),
          PackedMember(d, d.emptyData, DataJson(d))};
}

// The packed texts become JSON strings, not nested objects. The level goes out as TrophyCount
// here, whereas the row calls it Level.
std::string ShotFileJson(const ShotDescription& d) {
  const PackedTexts t = Pack(d);
  std::string out = "{\"ClubsInformation\":" + Quoted(t.clubs);
  out += ",\"BallsInformation\":" + Quoted(t.balls);
  out += ",\"Data\":" + Quoted(t.data);
  for (int n = 0; n < 2; ++n) {
    const Player& p = d.players[n];
    const std::string k = "Player" + std::to_string(n);
    out += ",\"" + k + "TrophyCount\":" + std::to_string(p.level);
    out += ",\"" + k + "BadgesInformation\":" + Quoted(p.badges);
    out += ",\"" + k + "League\":" + std::to_string(p.league);
  }
  return out + "}";
}

std::string ShotRowJson(const ShotDescription& d) {
  std::string out = "{\"Id\":" + Quoted(d.id) + ",\"GameId\":" + Quoted(d.gameId) +
                    ",\"TierId\":" + std::to_string(d.tier) + ",\"HoleId\":" + std::to_string(d.hole) +
                    ",\"ShotTaker\":" + std::to_string(d.shotTaker);
  // AppendPlayer begins with a comma and therefore has to follow the members above.
  for (int n = 0; n < 2; ++n) AppendPlayer(out, n, d.players[n], true);
  out += ",\"Timestamp\":" + std::to_string(d.timestamp) + ",\"GameMode\":" + std::to_string(d.gameMode) +
         ",\"BallInHole\":" + std::to_string(d.ballInHole) + "}";
  return out;
}

// Returns the path written, or an empty string on failure. Prefix and bucket are joined without a
// separator: root out, prefix shots- and bucket 7 give the directory out/shots-7, and the id names
// the file.
std::string WriteShotFile(const std::string& root, const std::string& prefix, const std::string& bucket,
                          const ShotDescription& d) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(root) / (prefix + bucket);
  std::error_code ec;
  // A directory that already exists is not an error, so several shots can share a bucket.
  fs::create_directories(dir, ec);
  if (ec) return {};
  const fs::path file = dir / (d.id + ".json");
  std::ofstream out(file, std::ios::binary);
  out << ShotFileJson(d);
  return out ? file.string() : std::string();
}

// Builds a complete shot with 31 items whose sequences run from 10 to 40 without a gap. Code 107
// occurs once, at 20, between the 105 items and the 109 items; that is the item the NoShot break
// changes.
ShotDescription SampleShot() {
  ShotDescription d;
  d.id = "a1b2-c3d4_e5";
  d.tier = 1;
  d.hole = 1;
  // These initialisers go by position, so they depend on the field order of Player.
  d.players[0] = {"us-east-1:me", "Ann", "fb-ann", "my best", "", "", 120, 3, 1, 2};
  d.players[1] = {"us-east-1:them", "Ben", "fb-ben", "", "", "", 80, 4, 0, 1};
  d.clubData = {{"Club", 1},          {"ClubUpgradeLevel", 3}, {"Accuracy", 70},       {"LoftAngle", 12.5},
                {"ClubPower", 80},    {"MaxSpin", 1},          {"MinSpin", -1},        {"SecondaryAttribute1", 2},
                {"SecondaryAttribute2", 3}, {"SecondaryAttribute3", 0}};
  d.clubAttributes = {{2, 11, 12, 5, 0, 1.5f, "tex/a.tga"}, {3, 13, 14, 6, 1, 2.5f, "tex/b.tga"}};
  d.ballSet = 1;
  d.ballAttributes = {{1, 21, 22, 7, 0, 0.5f, "tex/c.tga"}};
  // Keys 46 to 48 carry floats as bit patterns, 0.25 being 1048576000, while keys 35 and 36 hold
  // plain numbers.
  const double b[3] = {FloatBits(0.25f), FloatBits(0.5f), FloatBits(0.75f)};
  for (int32_t s = 10; s < 20; ++s)
    d.items.push_back({s, {{1, 105}, {49, 4}, {35, 1.5}, {36, -2}, {46, b[0]}, {47, b[1]}, {48, b[2]}}, false});
  d.items.push_back(
      {20, {{1, 107}, {13, FloatBits(10.0f)}, {14, FloatBits(0.5f)}, {15, FloatBits(-20.0f)}}, false});
  for (int32_t s = 21; s <= 40; ++s) d.items.push_back({s, {{1, 109}}, false});
  return d;
}

// Reads one statement per line into a local description and hands it over only after the last
// line, so a failure leaves out untouched. The error text is optional and names the line, counted
// from 1.
bool ParseDescription(std::string_view text, ShotDescription* out, std::string* error) {
  ShotDescription d;
  d.items.clear();
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  // Always returns false, so a statement can report and leave in one step.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // A comment starts at any hash sign, even inside a player's name or an icon path.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    std::string rest;
    if (word == "id" || word == "game") {
      if (!(in >> rest)) return fail("a text is missing");
      (word == "id" ? d.id : d.gameId) = rest;
    } else if (word == "tier" || word == "hole" || word == "taker" || word == "mode" || word == "ball_set") {
      int32_t v = 0;
      if (!(in >> v)) return fail("a number is missing");
      // The two arrays run in parallel: a new word needs an entry at the same position in both, a
      // larger loop bound and a place in the condition above.
      int32_t* slots[] = {&d.tier, &d.hole, &d.shotTaker, &d.gameMode, &d.ballSet};
      const char* names[] = {"tier", "hole", "taker", "mode", "ball_set"};
      for (int i = 0; i < 5; ++i)
        if (word == names[i]) *slots[i] = v;
    } else if (word == "packing") {
      if (!(in >> rest) || (rest != "zlib" && rest != "lzma")) return fail("packing is zlib or lzma");
      d.packing = rest == "lzma" ? Packing::Lzma : Packing::Zlib;
    } else if (word == "player") {
      int n = -1;
      std::string field;
      if (!(in >> n >> field) || n < 0 || n > 1) return fail("player 0 or 1 and a field");
      Player& p = d.players[n];
      // Takes the rest of the line, so names may contain spaces: player 0 name Ann Lee stores Ann
      // Lee. With nothing after the field the text stays empty.
      std::getline(in >> std::ws, rest);
      if (field == "userid") p.userId = rest;
      else if (field == "name") p.name = rest;
      else if (field == "facebook") p.facebookId = rest;
      else if (field == "description") p.description = rest;
      else if (field == "look") p.clanLook = rest;
      else if (field == "badges") p.badges = rest;
      else {
        // Paired by position, like the arrays for the single numbers.
        int32_t* ints[] = {&p.level, &p.score, &p.shotState, &p.league};
        const char* names[] = {"level", "score", "state", "league"};
        bool known = false;
        for (int i = 0; i < 4; ++i)
          if (field == names[i]) {
            *ints[i] = static_cast<int32_t>(strtol(rest.c_str(), nullptr, 10));
            known = true;
          }
        if (!known) return fail("unknown player field " + field);
      }
    } else if (word == "club") {
      // One line may hold several pairs, and further club lines add to the list instead of
      // replacing it.
      while (in >> rest) {
        const size_t eq = rest.find('=');
        double v = 0;
        if (eq == std::string::npos || !ParseNumber(rest.substr(eq + 1), &v)) return fail("club NAME=VALUE");
        d.clubData.emplace_back(rest.substr(0, eq), v);
      }
    } else if (word == "club_attribute" || word == "ball_attribute") {
      Attribute a;
      if (!ParseAttribute(in, &a)) return fail("attribute ID NAME=VALUE ...");
      (word == "club_attribute" ? d.clubAttributes : d.ballAttributes).push_back(a);
    } else if (word == "item") {
      Item item;
      if (!(in >> item.sequence)) return fail("item SEQUENCE");
      while (in >> rest) {
        // A lone dash marks the item as having no data; DataJson then leaves out any pairs given
        // beside it.
        if (rest == "-") {
          item.noData = true;
          continue;
        }
        const size_t eq = rest.find('=');
        double v = 0;
        if (eq == std::string::npos || !ParseNumber(rest.substr(eq + 1), &v)) return fail("item KEY=VALUE");
        // The key is the number before the equals sign: 13=f:10 stores key 13 with 1092616192, the
        // bits of 10.0.
        item.data.emplace_back(static_cast<int32_t>(strtol(rest.substr(0, eq).c_str(), nullptr, 10)), v);
      }
      d.items.push_back(item);
    } else if (word == "empty") {
      if (!(in >> rest)) return fail("empty clubs, balls or data");
      if (rest == "clubs") d.emptyClubs = true;
      else if (rest == "balls") d.emptyBalls = true;
      else if (rest == "data") d.emptyData = true;
      else return fail("empty clubs, balls or data");
    } else if (word == "break") {
      static const std::pair<const char*, Break> kBreaks[] = {
          {"none", Break::None},        {"base64", Break::BadBase64}, {"zlib", Break::BadZlib},
          {"lzma", Break::BadLzma},     {"plain", Break::NotPacked},  {"no_shot", Break::NoShot},
          {"no_start", Break::NoStart}, {"flat_sequence", Break::FlatSequence}};
      // Stays false for a missing word as well as an unknown one, so both end in the same error.
      // Only one break is kept; a later line replaces an earlier one.
      bool known = false;
      if (in >> rest)
        for (const auto& [name, b] : kBreaks)
          if (rest == name) d.breaks = b, known = true;
      if (!known) return fail("unknown break");
    } else {
      return fail("unknown statement " + word);
    }
  }
  *out = std::move(d);
  return true;
}

}  // namespace replaywriter
