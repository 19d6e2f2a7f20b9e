#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tcfwriter {
class Container;
}

namespace fontfix {

// A ".t3t" font description: a JSON document of the given keys (numbers are written
// bare, anything else quoted).
std::string Description(const std::vector<std::pair<std::string, std::string>>& keys);

// The path of a font file of the system's font folders; empty when it is not installed.
std::string SystemFontPath(const std::string& file);
// The font file's bytes; empty when it is not installed.
std::vector<uint8_t> SystemFont(const std::string& file);

// Adds "files/fnt/<file>" with the system font's bytes; false when it is not installed.
bool AddSystemFont(tcfwriter::Container* c, const std::string& file);

// The sample bundle's fonts: DejaVu, the colour emoji face where it is installed, and the
// description "files/fnt/main.t3t" that the sample GUI's texts name; false without DejaVu.
bool AddSampleFonts(tcfwriter::Container* c);

}  // namespace fontfix
