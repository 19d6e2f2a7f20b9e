/*
 * Builds particle definitions as text, one <key>content</key> line per entry, together with sample
 * effects, the pixels of a sparkle texture and malformed texts for exercising a reader. The
 * setters of Definition turn a value into content through the free functions Number and Escape,
 * append it to entries_ and return the object, so calls chain; Write then joins the entries in
 * call order. Raw skips the escaping, which is what lets DamagedTexts produce content the other
 * setters would refuse or alter.
 */
#include "particlewriter/particlewriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace particlewriter {

const char* const kBlendModes[9] = {"None", "Blend", "Additive", "Solid", "Subtract", "Multiply", "Screen", "Lightmap", "User"};

// Whole values below 1e15 in magnitude print as plain integers (60 gives "60"); the rest get nine
// significant digits, enough to restore any float (0.35 stays "0.35", 1e38 gives "1e+38"). The
// 1e15 bound also keeps "%.0f" inside the 40-byte buffer, since 1e300 would need 301 digits.
std::string Number(double value) {
  char b[40];
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    snprintf(b, sizeof b, "%.0f", value);
  else
    snprintf(b, sizeof b, "%.9g", value);
  return b;
}

// Doubles each backslash and throws on angle brackets, which would otherwise read as tags inside
// the content.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<' || c == '>') throw std::invalid_argument("a definition text cannot carry '<' or '>'");
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The call is qualified because this member's own name hides the free function.
Definition& Definition::Number(const std::string& key, double value) {
  entries_.emplace_back(key, particlewriter::Number(value));
  return *this;
}

// The order of the bounds is not checked. Pair("startoffsetx", -6, 6) stores
// "<min>-6</min><max>6</max>" as the content.
Definition& Definition::Pair(const std::string& key, double minimum, double maximum) {
  entries_.emplace_back(key, "<min>" + particlewriter::Number(minimum) + "</min><max>" +
                                 particlewriter::Number(maximum) + "</max>");
  return *this;
}

// Escape runs before the entry is added, so a refused text leaves the definition unchanged.
Definition& Definition::Text(const std::string& key, const std::string& value) {
  entries_.emplace_back(key, Escape(value));
  return *this;
}

// Zero-padded to eight upper-case digits: 0xFF is stored as "000000FF".
Definition& Definition::Hex(const std::string& key, uint32_t argb) {
  char b[12];
  snprintf(b, sizeof b, "%08X", argb);
  entries_.emplace_back(key, b);
  return *this;
}

// Content goes in as given, so nested tags, lone backslashes and non-numbers all reach the output.
Definition& Definition::Raw(const std::string& key, const std::string& content) {
  entries_.emplace_back(key, content);
  return *this;
}

// A key set twice is written twice, and keys themselves are not escaped.
std::string Definition::Write() const {
  std::string out;
  for (const auto& [key, content] : entries_) out += "<" + key + ">" + content + "</" + key + ">\n";
  return out;
}

// DamagedTexts cuts and nests this text and searches it for "startsizex" followed by "<max>", so
// that key must stay a pair.
Definition SampleSparkle() {
  Definition d;
  d.Text("texturename", kSparkleTexture)
      .Number("emittime", 0.1)
      .Number("emitrate", 60)
      .Number("emitmultiply", 1)
      .Number("gravity", 0)
      .Number("gravityy", -0.02)
      .Text("blendmode", "Additive")
      .Text("alphatest", "Off")
      .Text("filter", "On")
      .Pair("maxtimemm", 0.35, 0.6)
      .Pair("startoffsetx", -6, 6)
      .Pair("startoffsety", -6, 6)
      .Pair("startoffsetz", 0, 0)
      .Pair("startvelocityx", -0.8, 0.8)
      .Pair("startvelocityy", -0.8, 0.8)
      .Pair("startvelocityz", 0, 0)
      .Pair("startsizex", 10, 18)
      .Pair("startsizey", 10, 18)
      .Number("xylink", 1)
      .Pair("growtime", 0.08, 0.12)
      .Pair("growratex", 0.6, 0.9)
      .Pair("growratey", 0.6, 0.9)
      .Pair("decaytime", 0.3, 0.45)
      .Pair("decayratex", 0.4, 0.6)
      .Pair("decayratey", 0.4, 0.6)
      .Pair("startred", 255, 255)
      .Pair("startgreen", 230, 255)
      .Pair("startblue", 140, 200)
      .Pair("startalpha", 255, 255)
      .Pair("deltared", 0, 0)
      .Pair("deltagreen", 0, 0)
      .Pair("deltablue", 0, 0)
      .Pair("deltaalpha", -9, -6)
      .Pair("rotationspeedz", -0.02, 0.02)
      .Pair("startrotationz", 0, 1);
  return d;
}

// Blend mode, alpha test and filter are numbers here but words in SampleSparkle, so the two
// samples cover both spellings.
Definition SampleTrail() {
  Definition d;
  d.Text("texturename", kSparkleTexture)
      .Number("emittime", 0)  // emits while the ball flies
      .Number("emitrate", 40)
      .Number("emitmultiply", 1)
      .Number("blendmode", 1)
      .Number("alphatest", 0)
      .Number("filter", 1)
      .Pair("maxtimemm", 0.5, 0.8)
      .Pair("startsizex", 6, 8)
      .Pair("startsizey", 6, 8)
      .Pair("decaytime", 0.5, 0.8)
      .Pair("decayratex", 0.9, 0.95)
      .Pair("decayratey", 0.9, 0.95)
      .Pair("startred", 255, 255)
      .Pair("startgreen", 255, 255)
      .Pair("startblue", 255, 255)
      .Pair("startalpha", 160, 200)
      .Pair("deltaalpha", -5, -4)
      .Number("sort", 1);
  return d;
}

std::vector<File> SampleFiles() {
  return {{"prt/coinsparkle.txt", SampleSparkle().Write()}, {"prt/balltrail.txt", SampleTrail().Write()}};
}

// Returns side x side RGBA texels, row by row, with the shape held in alpha alone.
std::vector<uint8_t> SparklePixels(int side) {
  std::vector<uint8_t> rgba(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 0);
  const double c = side / 2.0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Distances from the centre as a fraction of half the side. The 0.5 measures from texel
      // centres, which keeps the image symmetric: with side 16, columns 0 and 15 both give 0.9375.
      const double dx = std::fabs(x + 0.5 - c) / c, dy = std::fabs(y + 0.5 - c) / c;
      // A soft disc with two thin rays across it.
      const double disc = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy) * 1.6);
      // A ray is lit only within 1/12 of an axis and fades to nothing at the border. At side 16,
      // the texel at (8, 8) has dx = dy = 0.0625, so the ray adds about 0.23 to a disc of 0.86,
      // and the sum is capped at 1.
      const double ray = std::max(0.0, 1.0 - std::min(dx, dy) * 12.0) * std::max(0.0, 1.0 - std::max(dx, dy));
      const double a = std::min(1.0, disc + ray);
      uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 4];
      // White even where alpha is 0, so filtering between texels cannot darken the edges.
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(a * 255.0));
    }
  return rgba;
}

std::vector<Damaged> DamagedTexts() {
  const std::string sample = SampleSparkle().Write();
  // Wraps a text in equal numbers of opening and closing tags: nest(2, "x") gives
  // "<n><n>x</n></n>".
  auto nest = [](int depth, const std::string& inner) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<n>";
    s += inner;
    for (int i = 0; i < depth; ++i) s += "</n>";
    return s;
  };
  // The cut in a pair ends two characters into "<max>", leaving "<m". Among the huge numbers, 1e39
  // is beyond the float range, 4294967296 is one more than 32 unsigned bits hold, and 200 is far
  // past the nine blend modes. The last text passes its length of 8 explicitly, and its bytes are
  // not valid UTF-8.
  return {
      {"empty", ""},
      {"cut in a tag", sample.substr(0, sample.size() / 2 + 3)},
      {"cut in a pair", sample.substr(0, sample.find("<max>", sample.find("startsizex")) + 2)},
      {"unclosed key", "<emitrate>5"},
      {"closing tag without an opening one", "</emitrate><emitrate>5</emitrate>"},
      {"pair without children", Definition().Raw("startsizex", "").Raw("startsizey", "12").Write()},
      {"pair with one child", Definition().Raw("startsizex", "<min>4</min>").Write()},
      {"pair children without numbers", Definition().Raw("startsizex", "<min>big</min><max></max>").Write()},
      {"non-numbers",
       Definition().Raw("emitrate", "fast").Raw("fliprotation", "x").Raw("gravity", "1.5.2").Raw("sort", "-").Write()},
      {"huge numbers",
       Definition()
           .Raw("emitrate", "1e39")
           .Raw("gravity", "-1e300")
           .Raw("maxtime", std::string(400, '9'))
           .Raw("fliprotation", "300")
           .Raw("bounce", "-1000")
           .Raw("sort", "4294967296")
           .Raw("blendmode", "200")
           .Raw("alphatest", "7")
           .Pair("startsizex", 1e38, 3.4e38)
           .Raw("startsizey", "<min>1e39</min><max>-1e39</max>")
           .Write()},
      {"negative modes", Definition().Raw("blendmode", "-3").Raw("filter", "-1").Raw("fliprotation", "-2").Write()},
      {"NaN and infinity texts",
       Definition()
           .Raw("gravity", "nan")
           .Raw("emitrate", "inf")
           .Raw("emittime", "-Infinity")
           .Raw("looptex", "NAN(123)")
           .Raw("startsizex", "<min>-inf</min><max>nan</max>")
           .Raw("startalpha", "<a>INF</a><b>1</b>")
           .Write()},
      {"deep nesting inside a pair", Definition().Raw("startsizex", nest(200, "<min>1</min><max>2</max>")).Write()},
      {"nesting deeper than the reader takes", nest(300, sample)},
      {"twincol not hexadecimal", Definition().Raw("twincol", "ZZZZZZZZ").Raw("twinoffx", "1").Write()},
      {"twincol short and long", Definition().Raw("twincol", "F").Write() + Definition().Raw("twincol", "FFFFFFFFFFFF").Write()},
      {"unknown texture", Definition().Text("texturename", "tex/none.png").Write()},
      {"long texture name", Definition().Text("texturename", std::string(4000, 'a')).Write()},
      {"escapes", Definition().Raw("texturename", "tex\\u0000x\\").Raw("emitrate", "\\u0035").Write()},
      {"keys twice", sample + sample},
      {"attributes and self-closing keys", "<emitrate value=\"5\"/><startsizex min=1 max=2></startsizex>"},
      {"document as JSON", "{\"emitrate\": 5, \"startsizex\": [1, 2], \"blendmode\": \"Additive\"}"},
      {"not a document", std::string("\x01\x02<<>>\xFF\xFE", 8)},
  };
}

}  // namespace particlewriter
