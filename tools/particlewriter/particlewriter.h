#pragma once
// Writer of particle definition texts: one element per key, a pair as an element whose
// first two children hold the minimum and the maximum. For tests, fuzz seeds and the
// sample bundle's "FILES/PRT/" files.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gui/particlekeys.h"

namespace particlewriter {

// The keys of a definition text, in the reader's order, and how the reader takes each.
using KeyKind = ParticleKeyKind;
using KeyInfo = ParticleKey;
inline std::span<const ParticleKey> Keys() { return kParticleKeys; }

// The names of the blend modes, numbers 0..8.
extern const char* const kBlendModes[9];

// A definition text's settings in the order they are added.
class Definition {
 public:
  Definition& Number(const std::string& key, double value);
  Definition& Pair(const std::string& key, double minimum, double maximum);
  // A text value: the texture name, or a mode by name ("Additive", "On"); see Escape.
  Definition& Text(const std::string& key, const std::string& value);
  // "twincol": AARRGGBB.
  Definition& Hex(const std::string& key, uint32_t argb);
  // Content written as it is (damaged forms).
  Definition& Raw(const std::string& key, const std::string& content);
  std::string Write() const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;  // key, content
};

// A number as the text spells it: integers plain, others to nine significant digits.
std::string Number(double value);
// Element content: backslashes doubled, as the reader resolves backslash escapes first.
// '<' and '>' cannot be carried (the document store turns "&lt;" and "&gt;" into them
// before parsing): std::invalid_argument.
std::string Escape(const std::string& text);

// The sample bundle's texture of both definitions, a name of the GUI's texture list.
constexpr const char* kSparkleTexture = "tex/fx/sparkle.png";
struct File {
  std::string name;  // below "files/"
  std::string text;
};
// The sparkle of the reward pieces (blend mode by name) and a ball trail (modes by
// number), as "prt/coinsparkle.txt" and "prt/balltrail.txt".
Definition SampleSparkle();
Definition SampleTrail();
std::vector<File> SampleFiles();
// The sparkle texture: a white star fading to transparent, side x side RGBA pixels.
std::vector<uint8_t> SparklePixels(int side);

// Texts as a damaged download may carry them, each with what is wrong.
struct Damaged {
  const char* name;
  std::string text;
};
std::vector<Damaged> DamagedTexts();

}  // namespace particlewriter
