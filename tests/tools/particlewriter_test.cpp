// Definition texts from the writer read back through the definition reader: every key
// lands in its place of the record, modes read the same by name and by number, and the
// damaged forms read without harm.
#include "particlewriter/particlewriter.h"

#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/str.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using particlewriter::Definition;
using particlewriter::KeyKind;

// The index SetUp's definition gets: the node added first is 0, the definition under it 1.
constexpr int32_t kDef = 1;

// Where each key lies in a definition record, as the record layout gives it.
const std::map<std::string, uint32_t>& Places() {
  // Byte offsets into the record. Keys of the Pair kind take two floats, the second 4 bytes on, so
  // "startsizex" covers 224 and 228, and "startvecoffset" at 392 ends the range at 400. "maxtime"
  // and "maxtimemm" share 152.
  static const std::map<std::string, uint32_t> places = {
      {"texturename", 56},      {"bounce", 58},         {"sort", 59},           {"espace", 60},
      {"bouncedir", 61},        {"twin", 62},           {"flatten", 63},        {"twinoffx", 64},
      {"twinoffy", 68},         {"twinoffz", 72},       {"twincol", 76},        {"smooth", 80},
      {"xylink", 81},           {"xylinkgrowdecay", 82}, {"dontface", 84},      {"fliprotation", 85},
      {"blendmode", 87},        {"partsattached", 88},  {"alphatest", 89},      {"filter", 90},
      {"randomtex", 92},        {"looptex", 96},        {"cyclerate", 100},     {"bouncefrac", 104},
      {"bouncefric", 108},      {"bounceoffset", 112},  {"emittime", 116},      {"emitrate", 120},
      {"emitmultiply", 124},    {"gravity", 128},       {"gravityx", 132},      {"gravityy", 136},
      {"gravityz", 140},        {"translatex", 144},    {"translatey", 148},    {"maxtime", 152},
      {"maxtimemm", 152},       {"growtime", 160},      {"decaytime", 168},     {"startoffsetx", 176},
      {"startoffsety", 184},    {"startoffsetz", 192},  {"startvelocityx", 200}, {"startvelocityy", 208},
      {"startvelocityz", 216},  {"startsizex", 224},    {"startsizey", 232},    {"growratex", 240},
      {"growratey", 248},       {"decayratex", 256},    {"decayratey", 264},    {"startred", 272},
      {"startgreen", 280},      {"startblue", 288},     {"startalpha", 296},    {"deltared", 304},
      {"deltagreen", 312},      {"deltablue", 320},     {"deltaalpha", 328},    {"rotationspeedz", 336},
      {"startrotationz", 344},  {"rotpercamx", 352},    {"startvecrotx", 360},  {"startvecroty", 368},
      {"startvecrotz", 376},    {"startvecvelocity", 384}, {"startvecoffset", 392},
  };
  return places;
}

// Byte values of the test: "fliprotation" takes 0..7 only.
int Wrap(const std::string& key) { return key == "fliprotation" ? 8 : 200; }

// Loads a small GUI holding one particle definition and two textures for each test, so that a text
// can be read into a live record and its bytes inspected by offset.
class ParticleWriter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testkit::InitEngineServices(); }
  void SetUp() override {
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    // Every later access goes through kDef, so the index is asserted here rather than assumed.
    ASSERT_EQ(d.Add(kObjParticleDef, 0), kDef);
    d.AddTexture("tex/a.png");
    // The order of the two AddTexture calls matters: the sparkle texture comes second, which is
    // why the tests expect texture index 1 for it.
    d.AddTexture(particlewriter::kSparkleTexture);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
  }
  void TearDown() override {
    // A read leaves its document open in this slot, which the escape test uses to look up a child
    // text; it is closed here so that nothing carries over.
    tvDoc_Close(kParticleDocSlot);
    tvGui_Unload();
    tvBlk_FreeAll();
  }
  static const uint8_t* Bytes() { return tvGui_Bytes(tvGui_Object(kDef)); }
  // Looks the object up anew on each call, so a value is read from the record as it stands after
  // the latest read.
  static float FloatAt(uint32_t at) { return tvObj_Field<float>(tvGui_Object(kDef), at); }
};

TEST_F(ParticleWriter, EveryKeyLandsInItsPlace) {
  // Distinct values per key; "maxtime" is left out, as "maxtimemm" overwrites its place.
  Definition d;
  // Holds just the keys that were written; the checking loop skips a key that is absent here.
  std::map<std::string, std::pair<double, double>> want;
  // Values run 1.25, 2.25, 3.25 and so on. Quarters and halves are exact in binary, so the float
  // comparisons below can be exact too.
  double next = 1.25;
  for (const particlewriter::KeyInfo& k : particlewriter::Keys()) {
    const double v = next;
    // Advanced before the switch, so a skipped key still uses up its value and the second loop
    // need not repeat the counting.
    next += 1.0;
    switch (k.kind) {
      case KeyKind::Float:
        if (std::string(k.key) == "maxtime") continue;
        d.Number(k.key, v);
        break;
      case KeyKind::Pair:
        // Opposite signs and an extra half make the two halves differ, so a swapped or doubled
        // half shows up.
        d.Pair(k.key, -v, v + 0.5);
        break;
      case KeyKind::Byte:
      case KeyKind::Flip:
        // The added 0.75 tells truncation from rounding: for "fliprotation" a v of 9.25 gives 9 %
        // 8 = 1, is written as 1.75 and must read 1, not 2.
        d.Number(k.key, static_cast<double>(static_cast<int>(v) % Wrap(k.key)) + 0.75);  // truncated
        break;
      case KeyKind::SignedByte:
        // The remainder keeps the value between -99 and 0, inside the range of a signed byte.
        d.Number(k.key, -static_cast<double>(static_cast<int>(v) % 100));
        break;
      case KeyKind::Texture:
        d.Text(k.key, "TEX/FX/SPARKLE.PNG");  // names match without regard to case
        break;
      case KeyKind::Blend:
        d.Text(k.key, "multiply");
        break;
      case KeyKind::OnOff:
        d.Text(k.key, "On");
        break;
      case KeyKind::Hex:
        d.Hex(k.key, 0x80FF1020u);
        break;
    }
    want[k.key] = {v, 0};
  }
  // Together with the lookup of each key below, this makes a key added to the writer fail here
  // until its offset is listed in Places.
  EXPECT_EQ(particlewriter::Keys().size(), Places().size());
  tvObj_ReadParticleDefText(kDef, d.Write().c_str());

  for (const particlewriter::KeyInfo& k : particlewriter::Keys()) {
    SCOPED_TRACE(k.key);
    ASSERT_TRUE(Places().count(k.key));
    const uint32_t at = Places().at(k.key);
    if (!want.count(k.key)) continue;
    const double v = want[k.key].first;
    switch (k.kind) {
      case KeyKind::Float:
        EXPECT_EQ(FloatAt(at), static_cast<float>(v));
        break;
      case KeyKind::Pair:
        EXPECT_EQ(FloatAt(at), static_cast<float>(-v));
        EXPECT_EQ(FloatAt(at + 4), static_cast<float>(v + 0.5));
        break;
      case KeyKind::Byte:
      case KeyKind::Flip:
        // Repeats the writing loop's arithmetic without the 0.75, which the reader drops.
        EXPECT_EQ(Bytes()[at], static_cast<int>(v) % Wrap(k.key));
        break;
      case KeyKind::SignedByte:
        EXPECT_EQ(static_cast<int8_t>(Bytes()[at]), -(static_cast<int>(v) % 100));
        break;
      case KeyKind::Texture:
        // Index 1 is the second texture SetUp added.
        EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(kDef), at), 1);
        break;
      case KeyKind::Blend:
        // A blend mode is stored as its position in kBlendModes, which for "multiply" is expected
        // to be 5.
        EXPECT_EQ(Bytes()[at], 5);
        break;
      case KeyKind::OnOff:
        EXPECT_EQ(Bytes()[at], 1);
        break;
      case KeyKind::Hex:
        EXPECT_EQ(tvObj_Field<uint32_t>(tvGui_Object(kDef), at), 0x80FF1020u);
        break;
    }
  }
}

TEST_F(ParticleWriter, ModesReadTheSameByNameAndByNumber) {
  // Both bounds count: the nine modes 0 to 8 are the whole range that the damaged texts are also
  // held to.
  for (int32_t mode = 0; mode <= 8; ++mode) {
    SCOPED_TRACE(mode);
    tvObj_ReadParticleDefText(kDef, Definition().Text("blendmode", particlewriter::kBlendModes[mode]).Write().c_str());
    EXPECT_EQ(Bytes()[87], mode);
    tvObj_ReadParticleDefText(kDef, Definition().Number("blendmode", mode).Write().c_str());
    EXPECT_EQ(Bytes()[87], mode);
  }
  struct Case {
    const char* text;
    uint8_t value;
  } onOff[] = {{"Off", 0}, {"on", 1}, {"OFF", 0}, {"1", 1}, {"0", 0}};
  for (const Case& c : onOff) {
    SCOPED_TRACE(c.text);
    // One text sets both switches, so each case checks two bytes, 89 and 90, against the same
    // value.
    tvObj_ReadParticleDefText(kDef, Definition().Text("alphatest", c.text).Text("filter", c.text).Write().c_str());
    EXPECT_EQ(Bytes()[89], c.value);
    EXPECT_EQ(Bytes()[90], c.value);
  }
}

TEST_F(ParticleWriter, TextsNeedNoEscapesAndSampleTextsRead) {
  // Backslashes in a name come through the reader's own unescaping; angle brackets
  // cannot be carried at all (the store turns "&lt;" into '<' before parsing).
  tvObj_ReadParticleDefText(kDef, Definition().Text("texturename", "a\\b\\").Number("emitrate", 2).Write().c_str());
  char name[64] = {};
  ASSERT_TRUE(tvDoc_GetChildText(kParticleDocSlot, 0, "texturename", name));
  // Asks the document store and not the record, since the record holds a texture index and not the
  // name.
  EXPECT_STREQ(name, "a\\b\\");
  EXPECT_THROW(Definition().Text("texturename", "a<b"), std::invalid_argument);
  EXPECT_EQ(FloatAt(120), 2.0f);

  for (const particlewriter::File& f : particlewriter::SampleFiles()) {
    SCOPED_TRACE(f.name);
    // Fills the fields with a pattern that cannot pass below: as a 16-bit index it reads -4370,
    // and as a float it is negative, so a sample that leaves one of the checked fields unwritten
    // fails.
    std::memset(tvGui_Bytes(tvGui_Object(kDef)) + 56, 0xEE, 400 - 56);
    tvObj_ReadParticleDefText(kDef, f.text.c_str());
    EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(kDef), 56), 1);
    EXPECT_GT(FloatAt(120), 0.0f);  // emits
    EXPECT_GT(FloatAt(152), 0.0f);  // lives a while
    // Offsets 228 and 300 are the second halves of the "startsizex" and "startalpha" pairs.
    EXPECT_GT(FloatAt(228), 0.0f);  // has a size
    EXPECT_GT(FloatAt(300), 0.0f) << "starts visible";
    EXPECT_LE(FloatAt(300), 255.0f);
  }
  const std::vector<uint8_t> pixels = particlewriter::SparklePixels(32);
  ASSERT_EQ(pixels.size(), 32u * 32u * 4u);
  // Four bytes to a pixel, so row 16, column 16 starts at 528 * 4 = 2112 and its fourth byte is
  // 2115.
  EXPECT_EQ(pixels[(16 * 32 + 16) * 4 + 3], 255);  // bright in the middle
  EXPECT_EQ(pixels[3], 0);                          // clear in the corner
}

TEST_F(ParticleWriter, DamagedTextsReadWithoutHarm) {
  for (const particlewriter::Damaged& t : particlewriter::DamagedTexts()) {
    SCOPED_TRACE(t.name);
    testkit::LogCapture log;
    // Clears what the previous text left, so that each damaged text is judged on its own result.
    std::memset(tvGui_Bytes(tvGui_Object(kDef)) + 56, 0, 400 - 56);
    tvObj_ReadParticleDefText(kDef, t.text.c_str());
    const uint8_t* b = Bytes();
    // Settings the particle system reads as numbers are finite; modes stay in range.
    for (uint32_t at = 92; at < 400; at += 4) EXPECT_TRUE(std::isfinite(FloatAt(at))) << at;
    // The three "twinoff" floats lie among byte-sized fields and the colour at 76, so they are
    // named singly; the loop above can start at 92 because everything it steps over from there is
    // read as floats.
    for (uint32_t at : {64u, 68u, 72u}) EXPECT_TRUE(std::isfinite(FloatAt(at))) << at;
    EXPECT_LE(b[85], 7) << "fliprotation";
    EXPECT_LE(b[87], 8) << "blendmode";
    EXPECT_LE(b[89], 1) << "alphatest";
    EXPECT_LE(b[90], 1) << "filter";
    const int16_t texture = tvObj_Field<int16_t>(tvGui_Object(kDef), 56);
    // The loaded GUI has textures 0 and 1; -1 is the one other value accepted, so no index can
    // point past the list.
    EXPECT_TRUE(texture == -1 || texture == 0 || texture == 1) << texture;
  }
}

TEST_F(ParticleWriter, DamagedFormsAreWhatTheySay) {
  std::map<std::string, std::string> texts;
  // Indexed by name, so that at() throws and fails the test if a damaged form is renamed or
  // dropped.
  for (const particlewriter::Damaged& t : particlewriter::DamagedTexts()) texts[t.name] = t.text;
  // A pair without children reads the reader's error value for both.
  tvObj_ReadParticleDefText(kDef, texts.at("pair without children").c_str());
  EXPECT_EQ(FloatAt(224), -1.0f);
  EXPECT_EQ(FloatAt(228), -1.0f);
  tvObj_ReadParticleDefText(kDef, texts.at("pair with one child").c_str());
  // The child that is present keeps its value and only the absent one reads -1.
  EXPECT_EQ(FloatAt(224), 4.0f);
  EXPECT_EQ(FloatAt(228), -1.0f);
  // Too deep for the document store: nothing parses.
  testkit::LogCapture log;
  tvObj_ReadParticleDefText(kDef, texts.at("nesting deeper than the reader takes").c_str());
  EXPECT_TRUE(log.Contains("nested deeper"));
  // Numbers that are not finite read 0; modes out of range read 0.
  tvObj_ReadParticleDefText(kDef, texts.at("NaN and infinity texts").c_str());
  // Covers single numbers as well as pairs: 224 and 228 are both halves of "startsizex", 296 the
  // first half of "startalpha".
  for (uint32_t at : {116u, 120u, 128u, 96u, 224u, 228u, 296u}) EXPECT_EQ(FloatAt(at), 0.0f) << at;
  // The other half of "startalpha" is kept, so one bad child does not spoil its partner.
  EXPECT_EQ(FloatAt(300), 1.0f);
  tvObj_ReadParticleDefText(kDef, texts.at("huge numbers").c_str());
  for (uint32_t at : {120u, 128u, 232u, 236u}) EXPECT_EQ(FloatAt(at), 0.0f) << at;
  // 1e38 still fits a float, whose largest value is about 3.4e38, so it is kept while the values
  // beyond that read 0.
  EXPECT_EQ(FloatAt(224), 1e38f);
  EXPECT_EQ(Bytes()[85], 0);  // fliprotation 300
  EXPECT_EQ(Bytes()[87], 0);  // blendmode 200
  EXPECT_EQ(Bytes()[89], 0);  // alphatest 7
  tvObj_ReadParticleDefText(kDef, texts.at("negative modes").c_str());
  EXPECT_EQ(Bytes()[85], 0);
  EXPECT_EQ(Bytes()[87], 0);
  EXPECT_EQ(Bytes()[90], 0);
  // The upper end of the range is accepted. The byte was 0 just before, so reading 7 proves that
  // it was written.
  tvObj_ReadParticleDefText(kDef, "<fliprotation>7</fliprotation>");
  EXPECT_EQ(Bytes()[85], 7);
  tvObj_ReadParticleDefText(kDef, texts.at("document as JSON").c_str());
  EXPECT_EQ(FloatAt(120), 5.0f);
  EXPECT_EQ(Bytes()[87], 2);
}

}  // namespace
