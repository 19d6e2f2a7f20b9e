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
    bool number = !v.empty() && end && *end == 0;
    out += (i ? ", \"" : "\"") + keys[i].first + "\": " + (number ? v : "\"" + v + "\"");
  }
  return out + "}";
}

std::string SystemFontPath(const std::string& file) {
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/noto/"}) {
    std::string p = std::string(dir) + file;
    if (std::filesystem::exists(p)) return p;
  }
  return {};
}

std::vector<uint8_t> SystemFont(const std::string& file) {
  std::string p = SystemFontPath(file);
  if (p.empty()) return {};
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool AddSystemFont(tcfwriter::Container* c, const std::string& file) {
  std::vector<uint8_t> bytes = SystemFont(file);
  if (bytes.empty()) return false;
  c->AddStored("files/fnt/" + file, bytes);
  return true;
}

bool AddSampleFonts(tcfwriter::Container* c) {
  if (!AddSystemFont(c, "DejaVuSans.ttf")) return false;
  AddSystemFont(c, "NotoColorEmoji.ttf");
  const std::string d = Description({{"size", "40"}, {"linespacing", "44"}, {"baselinefrac", "0.8"}, {"strength", "0"},
                                     {"font", "DejaVuSans.ttf"}, {"special0", "NotoColorEmoji.ttf"}});
  c->AddStored("files/fnt/main.t3t", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d.data()), d.size()));
  return true;
}

}  // namespace fontfix
