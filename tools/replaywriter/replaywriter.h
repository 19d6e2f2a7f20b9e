#pragma once
// Stored-shot replay files for tests, benchmarks, fuzz seeds and the run: a readable
// description (club, attributes, ball set, recorded items) becomes the replay file's JSON
// and the stored-shot row of a Shot/GetByUser reply, each packed text Base64 of a zlib or
// LZMA block, with switches that break one stage.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace replaywriter {

enum class Packing { Zlib, Lzma };

// One stage broken on purpose.
enum class Break {
  None,
  BadBase64,   // a character outside the alphabet in every packed text
  BadZlib,     // the zlib stream's body damaged (the block still starts as zlib)
  BadLzma,     // the LZMA stream cut short
  NotPacked,   // plain JSON under the Base64
  NoShot,      // no item with code 107
  NoStart,     // only items that cannot start a replay
  FlatSequence // one Sequence that does not grow
};

struct Attribute {
  int32_t id = 0;
  int32_t textId = 0, descriptionTextId = 0, effect = 0, surface = 0;
  float rating = 0.0f;
  std::string icon;
};

// A recorded message: its "Sequence" and the "DataFromClient" keys (a value is written as
// a number; use FloatBits for the keys that carry a float's bit pattern). noData leaves
// the DataFromClient member out.
struct Item {
  int32_t sequence = 0;
  std::vector<std::pair<int32_t, double>> data;
  bool noData = false;
};

struct Player {
  std::string userId, name, facebookId, description, clanLook, badges;
  int32_t level = 0, score = 0, shotState = 0, league = 0;
};

struct ShotDescription {
  std::string id = "shot-1", gameId = "game-1";
  int32_t tier = 1, hole = 1, shotTaker = 0, gameMode = 0, ballInHole = 0, timestamp = 1700000000;
  Player players[2];
  // ClubData members in the table's own names ("Club", "ClubPower", "SecondaryAttribute1" ...).
  std::vector<std::pair<std::string, double>> clubData;
  std::vector<Attribute> clubAttributes, ballAttributes;
  int32_t ballSet = 0;  // 0: no "BallSet" member
  std::vector<Item> items;
  bool emptyClubs = false, emptyBalls = false, emptyData = false;
  Packing packing = Packing::Zlib;
  Break breaks = Break::None;
};

// A float's 32-bit pattern as the number a recorded key carries.
double FloatBits(float value);

// The unpacked texts.
std::string ClubsJson(const ShotDescription& d);
std::string BallsJson(const ShotDescription& d);
std::string DataJson(const ShotDescription& d);  // the array the loader wraps
// A text packed: Base64 of a zlib or LZMA block (Break applies its stage).
std::string Packed(std::string_view json, Packing packing, Break breaks = Break::None);
std::string Base64(std::string_view bytes);

// The three packed texts as a row or a reply carries them (empty where the description
// says so), e.g. for the backend peer's shot fixtures.
struct PackedTexts {
  std::string clubs, balls, data;
};
PackedTexts Pack(const ShotDescription& d);

// The replay shot file ("ClubsInformation", "BallsInformation", "Data", trophy counts,
// badges, leagues) and one item of a Shot/GetByUser "Shots" list.
std::string ShotFileJson(const ShotDescription& d);
std::string ShotRowJson(const ShotDescription& d);

// Writes root/prefix + bucket + "/" + Id + ".json"; its path, "" on failure.
std::string WriteShotFile(const std::string& root, const std::string& prefix, const std::string& bucket,
                          const ShotDescription& d);

// A shot that plays: aiming items of shot 4 from Sequence 10 with wind (1.5, -2) and the
// values of keys 46-48, a shot item (107) at Sequence 20 with the ball at (10, 0.5, -20),
// then its flight to Sequence 40; a club with two attributes and ball set 1 with one.
ShotDescription SampleShot();

// A readable description, one statement a line ('#' starts a comment):
//   id ID | game ID | tier N | hole N | taker N | mode N | packing zlib|lzma
//   player N userid|name|facebook|description|look|badges TEXT
//   player N level|score|state|league N
//   club NAME=VALUE ...               (ClubData members)
//   club_attribute ID text=N description=N effect=N surface=N rating=X icon=TEXT
//   ball_attribute ...                (the same)
//   ball_set ID
//   item SEQUENCE KEY=VALUE ...       (VALUE "f:X" writes X's float bits; "item SEQ -" no data)
//   empty clubs|balls|data
//   break none|base64|zlib|lzma|plain|no_shot|no_start|flat_sequence
// False with a line-numbered error for what it cannot read.
bool ParseDescription(std::string_view text, ShotDescription* out, std::string* error);

}  // namespace replaywriter
