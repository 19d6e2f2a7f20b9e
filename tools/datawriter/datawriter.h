#pragma once
// Writer of the configuration files: one JSON object whose members are tables, each an
// array of row objects with an "id" and one member per column.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datawriter {

// A column value as the file spells it.
struct Value {
  enum class Kind : uint8_t {
    Number,  // a JSON number
    Text,    // a JSON string, escaped (numbers written as strings too)
    Raw,     // written verbatim (damaged forms)
  };
  Kind kind = Kind::Number;
  std::string text;  // the number's spelling, the unescaped text or the raw bytes
};
Value Int(int64_t v);
Value Float(double v);
// A number written as a string ("12"); the loaders read both spellings.
Value IntText(int64_t v);
Value Text(const std::string& text);
// Eight hexadecimal digits AARRGGBB, as a string.
Value Colour(uint32_t argb);
// A JSON text kept inside a string value (escaped once more), as the side texts of the
// global values are.
Value JsonText(const std::string& json);
Value Raw(const std::string& bytes);

struct Row {
  Value id;
  std::vector<std::pair<std::string, Value>> columns;
};
Row MakeRow(int64_t id, std::vector<std::pair<std::string, Value>> columns = {});

struct Table {
  std::string name;
  std::vector<Row> rows;
};

// JSON string escaping: quote, backslash and control characters; other bytes as they are.
std::string Escape(const std::string& text);
// The file text: the tables in order, one row a line.
std::string Write(const std::vector<Table>& tables);

// The game texts ("language.txt"): ids with their texts under the member "Texts".
std::string WriteTexts(const std::vector<std::pair<int64_t, std::string>>& texts);
// The global values ("globals.txt", table "Global"): numbers by id.
Table GlobalTable(const std::vector<std::pair<int64_t, Value>>& values);

// A ball's effect rows, as the equipment tables read them: "BallVFX" (particle rows of
// "ParticleDefinitions", 0 for none) and "BallSFX" (a sound path of the build's table).
struct BallVfx {
  int64_t id, vfxId, type, minParticle, maxParticle;
  double windMultiplier = 0, cameraOffset = 0;
};
struct BallSfx {
  int64_t id, sfxId;
  std::string path;
  int64_t type, loop;
  double delay, ampMin, ampMax, frqMin, frqMax;
};
Table BallVfxTable(const std::vector<BallVfx>& rows);
Table BallSfxTable(const std::vector<BallSfx>& rows);

// The sample bundle's files.
std::string SampleLanguage();
std::string SampleMainFile();
std::string SampleGlobals();
// The schedule's side texts of the sample globals, unescaped, by global id (218, 221,
// 51, 222, 226, 242, 254).
std::vector<std::pair<int64_t, std::string>> SampleSideTexts();


// Files as a damaged download may carry them, each with what is wrong.
struct Damaged {
  const char* name;
  std::string text;
};
std::vector<Damaged> DamagedFiles();

// The document store's measured texts: about target bytes of indented tables of records,
// as configuration files are written by hand, and a compact reply (a leaderboard and a
// few small calls), as the backend sends it. The same bytes for the same target.
std::string IndentedRecords(size_t target);
std::string CompactReply(size_t target);

// Writes "language.txt", "mainFile.txt" and "globals.txt" into dir; false with a
// message on a write failure.
bool WriteSample(const std::string& dir, std::string* error);

}  // namespace datawriter
