/*
 * Copies fonts installed on the system into a container, with a JSON description that refers to
 * them by file name. A name is resolved to a path, read whole and stored; an empty path or vector
 * carries failure up until it becomes false.
 */
#include "fontfix/fontfix.h"

#include "tcfwriter/tcfwriter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

namespace fontfix {

std::string Description(const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string out = "{";
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string& v = keys[i].second;
    char* end = nullptr;
    strtod(v.c_str(), &end);
    // A value counts as a number only if strtod consumes all of it: "40" is written bare, while
    // "DejaVuSans.ttf" stops at its first letter and is quoted.
    bool number = !v.empty() && end && *end == 0;
    out += (i ? ", \"" : "\"") + keys[i].first + "\": " + (number ? v : "\"" + v + "\"");
  }
  return out + "}";
}

std::string SystemFontPath(const std::string& file) {
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/noto/"}) {
    std::string p = std::string(dir) + file;
    // The first folder holding the file wins.
    if (std::filesystem::exists(p)) return p;
  }
  return {};
}

std::vector<uint8_t> SystemFont(const std::string& file) {
  std::string p = SystemFontPath(file);
  if (p.empty()) return {};
  // In one read: a character at a time, the 11 MB emoji font took seconds of every
  // instrumented test that writes the sample bundle.
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  // Opening at the end makes tellg the file's size; -1 stands for a failed open, so it shares the
  // empty file's exit.
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

bool AddSystemFont(tcfwriter::Container* c, const std::string& file) {
  std::vector<uint8_t> bytes = SystemFont(file);
  if (bytes.empty()) return false;
  c->AddStored("files/fnt/" + file, bytes);
  return true;
}

bool AddSampleFonts(tcfwriter::Container* c) {
  // Checked first, so failure leaves no emoji font or description behind.
  if (!AddSystemFont(c, "DejaVuSans.ttf")) return false;
  AddSystemFont(c, "NotoColorEmoji.ttf");
  const std::string d = Description({{"size", "40"}, {"linespacing", "44"}, {"baselinefrac", "0.8"}, {"strength", "0"},
                                     {"font", "DejaVuSans.ttf"}, {"special0", "NotoColorEmoji.ttf"}});
  c->AddStored("files/fnt/main.t3t", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d.data()), d.size()));
  return true;
}

}  // namespace fontfix
