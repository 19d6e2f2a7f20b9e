/*
 * Checks the way from a packed shader key to a linked GL program. The key is six 32-bit words of
 * bit fields. It is turned into a block of #define lines, a text filter resolves conditionals and
 * repeated defines, and a lookup returns the table index of a key's program, building it on a
 * miss. The program tests work on the global program table and its hash buckets, so those that
 * fake a count, a bucket or the frame counter put the old value back before they end.
 */
#include "glfixture.h"

#include "engine/frame.h"
#include "engine/mem.h"
#include "render/gl.h"
#include "render/render.h"
#include "render/shader.h"
#include "testkit/logcapture.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <string>

namespace rendertest {
namespace {

// Copies the header into a std::string so that the engine block can be freed at once. A null
// header reads as an empty string.
std::string Header(const uint32_t key[6], int32_t type = 3) {
  char* h = tvShader_MakeHeader(type, key);
  std::string s = h ? h : "";
  tvMem_Free(h);
  return s;
}

// The filter takes a mutable char*, so the text goes into an engine block first, with one byte
// more for the closing zero. Input and result are separate blocks, and both are freed here.
std::string Filter(const std::string& text) {
  char* copy = static_cast<char*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(text.size() + 1)));
  memcpy(copy, text.c_str(), text.size() + 1);
  char* out = UnIfDef(&tvShaderBuilder, copy);
  std::string s = out ? out : "";
  tvMem_Free(out);
  tvMem_Free(copy);
  return s;
}

struct KeyBuilder {
  uint32_t k[6] = {};
  // Takes offset, width, value, while tvShader_SetKeyField takes the value first. Bit n lies in
  // word n / 32: offset 90 is bit 26 of k[2]. Returning itself lets a test chain fields.
  KeyBuilder& Set(int32_t offset, int32_t width, uint32_t value) {
    tvShader_SetKeyField(k, value, offset, width);
    return *this;
  }
};

using ShaderHeader = GlTest;

TEST_F(ShaderHeader, PositionOnlyKeyGivesTheFixedLines) {
  KeyBuilder kb;
  kb.Set(32, 12, 0x1);
  EXPECT_EQ(Header(kb.k),
            "#define MAXMODELLIGHTS 4\r\n#define PLATFORM_IPH\r\n#define VSUSEPOSITION\r\n"
            "#define PROGRAMTYPE_BUILD\r\n\r\n"
            "#define lightMaterial_uShadowUVSet -1\r\n#define lightMaterial_uDiffuseUVSet -1\r\n"
            "#define lightMaterial_uSpecularIntensityUVSet -1\r\n#define lightMaterial_uNormalUVSet -1\r\n"
            "#define lightMaterial_uEmissiveUVSet -1\r\n#define lightMaterial_uDiffuse2UVSet -1\r\n"
            "#define lightMaterial_uReflectionIntensityUVSet -1\r\n#define lightMaterial_uDiffuse2MaskUVSet -1\r\n"
            "\r\n#define NUMLIGHTSTOUSE 0\r\n\r\n");
  // The same key as type 2 gives a shorter header: no UV-set lines, and the program-type lines
  // come before the vertex define instead of after it.
  EXPECT_EQ(Header(kb.k, 2),
            "#define MAXMODELLIGHTS 4\r\n#define PLATFORM_IPH\r\n#define PROGRAMTYPE_SHADOWMAP\r\n"
            "#define PROGRAMTYPE_DEFAULT\r\n#define VSUSEPOSITION\r\n#define NUMLIGHTSTOUSE 0\r\n");
}

TEST_F(ShaderHeader, FieldsGiveTheirDefines) {
  // Each triple is offset, width, value. In the lights row the field at 48 holds 5, binary 0101,
  // so lights 0 and 2 are on; bit 53 is specular for light 1 (52 + 1) and bit 58 is point for
  // light 2 (56 + 2). In the UV row 0x31 gives the vertex two sets, so a request for set 3 comes
  // out as 1.
  struct Case {
    const char* name;
    std::vector<std::tuple<int32_t, int32_t, uint32_t>> fields;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"special 6 has no reflection", {{68, 4, 6}}, {"#define USESPECIAL_AUTUMN\r\n"}, {"USEREFLECTION"}},
      {"special 1 reflects", {{68, 4, 1}}, {"#define USESPECIAL_BEACH\r\n#define USEREFLECTION\r\n"}, {}},
      {"special 2 fast disables phong",
       {{68, 4, 2}, {74, 1, 1}, {3, 1, 1}},
       {"#define FASTSHADER\r\n", "#define iSEPHONG\r\n"},
       {"#define USEPHONG"}},
      {"fast only with specials 1-3", {{68, 4, 4}, {74, 1, 1}, {3, 1, 1}}, {"#define USEPHONG\r\n"}, {"FASTSHADER"}},
      {"uv sets clamp to the vertex sets",
       {{32, 12, 0x31}, {132, 2, 3}, {130, 2, 1}},
       {"#define lightMaterial_uDiffuseUVSet 1\r\n", "#define lightMaterial_uShadowUVSet 1\r\n"},
       {}},
      {"blend 11 divides alpha", {{90, 6, 11}}, {"#define TEXBLEND2D_T1_X_C1\r\n#define TEXBLENDDIVALPHA\r\n\r\n"}, {}},
      {"blend 18 is nothing", {{90, 6, 18}}, {}, {"TEXBLEND"}},
      {"grass defines", {{18, 2, 1}, {79, 1, 1}, {83, 1, 1}, {81, 1, 1}},
       {"#define USEDIFFUSE2MASK\r\n#define USEGRASSSHADER\r\n#define GRASSBLENDABLE\r\n#define USEGRASSGREEN\r\n"},
       {"USEBLENDDIFFMAPS"}},
      {"mask channels end with LF alone", {{64, 2, 1}, {8, 2, 2}, {14, 2, 3}},
       {"#define U2_REFLECTIONMASKBLU\n#define U2_ALPHAMASKGRN\n#define NUMLIGHTSTOUSE"}, {}},
      {"hue shift functions", {{100, 4, 6}},
       {"#define USESHADEREFFHUESHIFT1\r\n#define SHADERFUNC_LIGHTEN\r\n#define SHADERFUNC_BLEND\r\n"
        "#define SHADERFUNC_SATURATE\r\n#define SHADERFUNC_HUESHIFT\r\n\r\n"},
       {}},
      {"lights", {{48, 4, 5}, {53, 1, 1}, {58, 1, 1}, {60, 4, 2}},
       {"#define USELIGHT0\r\n#define USELIGHT2\r\n#define USESPECULAR1\r\n#define USEPOINT2\r\n",
        "#define NUMLIGHTSTOUSE 2\r\n"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyBuilder kb;
    kb.Set(32, 12, 1);
    for (auto [o, w, v] : c.fields) kb.Set(o, w, v);
    std::string h = Header(kb.k);
    // Some expected strings span several lines, so one find checks order and line ends as well as
    // presence. The whole header is printed on failure.
    for (const std::string& p : c.present) EXPECT_NE(h.find(p), std::string::npos) << p << "\n" << h;
    for (const std::string& a : c.absent) EXPECT_EQ(h.find(a), std::string::npos) << a << "\n" << h;
  }
}

// Both fields ask for the same helper functions, and the header builder writes the defines once
// for each. Repeats are left for the filter to mark.
TEST_F(ShaderHeader, ColorizeTwiceIsMarkedAsRedefinedByTheFilter) {
  KeyBuilder kb;
  kb.Set(32, 12, 1).Set(28, 2, 1).Set(96, 4, 5);  // overlay 2 colorize, effect 0 colorize
  std::string h = Header(kb.k);
  EXPECT_NE(h.find("#define USEOVERLAYCOLORIZE2\r\n#define SHADERFUNC_COLORIZE\r\n#define SHADERFUNC_BLEND\r\n"),
            std::string::npos);
  std::string out = Filter(h);
  // The leading line end ties this match to a define at the start of a line. The marked copy has
  // "//DD " in front and cannot satisfy it.
  EXPECT_NE(out.find("\r\n#define SHADERFUNC_BLEND\r\n"), std::string::npos);
  EXPECT_NE(out.find("//DD #define SHADERFUNC_BLEND\r\n"), std::string::npos);
}

TEST_F(ShaderHeader, KeyFieldsNeverCrossAWord) {
  testkit::LogCapture log;
  uint32_t k[6] = {};
  tvShader_SetKeyField(k, 0xFFFF, 90, 6);  // clamped to the width
  EXPECT_EQ(tvShader_ReadKeyField(k, 90, 6), 63u);
  EXPECT_EQ(k[2], 63u << 26);
  // Bits 30 to 33 lie in words 0 and 1. Both are still zero, so the value 0 does not tell which
  // bits were read; the log line shows that the crossing was noticed.
  EXPECT_EQ(tvShader_ReadKeyField(k, 30, 4), 0u);
  EXPECT_TRUE(log.Contains("Ugh boundary exception"));
  uint32_t parsed[6];
  // The text lists the highest word first: the last group becomes word 0 and the second group word
  // 4.
  tvShader_ParseKeyText("00000000-00000010-00000000-24000004-2013003F-0000506f", parsed);
  EXPECT_EQ(parsed[0], 0x506fu);
  EXPECT_EQ(parsed[1], 0x2013003fu);
  EXPECT_EQ(parsed[4], 0x10u);
  // A character that is no hex digit counts as 0 but keeps its place, so "x" and each "z" become
  // zero digits and the 4 stays in the fourth position.
  EXPECT_EQ(tvHex_Parse8("12x4zzzz"), 0x12040000u);
}

TEST_F(ShaderHeader, UnIfDefKeepsOnlyHoldingLines) {
  struct Case {
    const char* name;
    std::string in, out;
  } cases[] = {
      {"#if is always true", "#if 0\nkept\n#endif\n", "kept\r\n"},
      {"ifdef ignores case", "#define FOO\n#ifdef foo\nkept\n#endif\n", "#define FOO\r\nkept\r\n"},
      {"redefinition needs the same case", "#define FOO\n#define foo\n#define FOO\n",
       "#define FOO\r\n#define foo\r\n//DD #define FOO\r\n"},
      {"ifndef", "#define A\n#ifndef A\ngone\n#endif\n#ifndef B\nkept\n#endif\n", "#define A\r\nkept\r\n"},
      {"nested inactive", "#ifdef X\n#ifdef Y\na\n#endif\nb\n#endif\nc\n", "c\r\n"},
      {"same-line comment runs to the next */", "/* x */\ngone\n*/ end\nkept\n", "kept\r\n"},
      {"comments, blanks and // lines drop", "  a\n\n// c\n\t b\r\n", "  a\r\n\t b\r\n"},
      {"inactive define is not defined", "#ifdef X\n#define Y\n#endif\n#ifdef Y\ngone\n#endif\n", ""},
      {"defines inactive regions skip", "#ifdef X\n/*\n#endif\nkept\n", "kept\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Filter(c.in), c.out);
  }
}

TEST_F(ShaderHeader, UnIfDefBoundsItsTables) {
  testkit::LogCapture log;
  // Every line doubles in the output: the block's size is checked before each write.
  std::string many;
  // The input is 2000 lines of 10 bytes, 20000 in all. A marked repeat is 16 bytes ("//DD ", the
  // 9-character define, \r\n), so writing every line would need about 32000 bytes, well past the
  // 21025 allowed below.
  for (int i = 0; i < 2000; ++i) many += "#define A\n";
  std::string out = Filter(many);
  EXPECT_LE(out.size(), many.size() + 1025);
  EXPECT_TRUE(log.Contains("Overwritten memory in UnIfDef"));
  EXPECT_TRUE(log.Contains("define table full"));
  std::string lines;
  for (int i = 0; i < 9000; ++i) lines += "x\r\n";
  // Of the 9000 lines the first 8192 are handled, at 3 bytes each.
  EXPECT_EQ(Filter(lines).size(), 8192u * 3);
  EXPECT_TRUE(log.Contains("more than 8192 lines"));
  std::string deep;
  // A hundred open conditionals must still pair with their #endif lines. "after" comes through
  // only if the nesting has unwound properly.
  for (int i = 0; i < 100; ++i) deep += "#if 1\n";
  deep += "in\n";
  for (int i = 0; i < 100; ++i) deep += "#endif\n";
  deep += "after\n";
  EXPECT_EQ(Filter(deep), "in\r\nafter\r\n");
  // The 3000-character name is undefined, so "x" goes. "y" shows that the overlong line still
  // opened a region for its #endif to close.
  std::string longLine = "#ifdef " + std::string(3000, 'Q') + "\nx\n#endif\ny\n";
  EXPECT_EQ(Filter(longLine), "y\r\n");
}

TEST_F(ShaderHeader, SnippetsKeepTheirLength) {
  // Each three-character token gives three characters back: <n> becomes the digit and two spaces,
  // while [n] and (n) keep their brackets. The 16 characters stay 16. The ':' written for <m> is
  // '0' + 10 in ASCII.
  char* s = tvShader_InstanceSnippet("a<n>b<m>c[n]d(n)", 7);
  EXPECT_STREQ(s, "a7  b:  c[7]d(7)");
  tvMem_Free(s);
}

using ShaderPrograms = GlTest;

TEST_F(ShaderPrograms, FixedProgramsAndWarmUpKeysLink) {
  EXPECT_NE(tvGlShader.programs[1].name, 0u);
  EXPECT_NE(tvGlShader.programs[2].name, 0u);
  EXPECT_EQ(tvGlShader.uniforms[1][102], 1);
  EXPECT_EQ(tvGlShader.uniforms[2][102], 2);
  testkit::LogCapture log;
  for (int32_t i = 0; i < kShaderWarmUpKeys; ++i) {
    SCOPED_TRACE(kShaderWarmUpKeys_[i]);
    uint32_t key[6];
    tvShader_ParseKeyText(kShaderWarmUpKeys_[i], key);
    int32_t index = tvShader_FindProgram(key);
    // Entries 1 and 2 hold the fixed programs, so programs built from a key start at 3.
    ASSERT_GE(index, 3);
    EXPECT_NE(tvGlShader.programs[index].name, 0u);
    EXPECT_EQ(tvShader_FindProgram(key), index);  // a hit builds nothing
  }
  for (const std::string& l : log.Lines()) ADD_FAILURE() << l;
}

// Every field of the key, each of its values (a few for wide ones), on a mesh with every
// vertex stream and a light: every program compiles and links.
TEST_F(ShaderPrograms, SweepOverEveryFieldLinks) {
  struct Field {
    int32_t offset, width;
  };
  const Field fields[] = {{0, 1},   {1, 1},   {2, 1},   {3, 1},   {4, 1},   {5, 1},   {6, 1},   {7, 1},
                          {8, 2},   {10, 2},  {12, 2},  {14, 2},  {16, 2},  {18, 2},  {20, 1},  {21, 1},
                          {22, 1},  {23, 1},  {24, 2},  {26, 2},  {28, 2},  {30, 2},  {48, 1},  {49, 1},
                          {50, 1},  {51, 1},  {52, 1},  {53, 1},  {54, 1},  {55, 1},  {56, 1},  {57, 1},
                          {58, 1},  {59, 1},  {60, 4},  {64, 2},  {66, 1},  {67, 1},  {68, 4},  {72, 1},
                          {73, 1},  {74, 1},  {75, 1},  {76, 1},  {77, 1},  {78, 1},  {79, 1},  {80, 1},
                          {81, 1},  {82, 1},  {83, 1},  {84, 1},  {85, 1},  {86, 1},  {87, 1},  {90, 6},
                          {96, 4},  {124, 4}, {128, 2}, {130, 2}, {132, 2}, {134, 2}, {136, 2}, {138, 2},
                          {140, 2}, {142, 2}, {144, 2}, {146, 2}, {148, 2}, {150, 2}, {152, 1}, {153, 1},
                          {154, 1}, {155, 1}, {156, 1}, {157, 1}, {160, 1}, {161, 1}, {162, 1}, {163, 1},
                          {164, 1}, {165, 1}, {166, 1}, {167, 1}, {168, 1}, {176, 2}, {178, 2}, {180, 2},
                          {182, 2}, {184, 1}, {185, 1}, {186, 1}, {187, 1}, {188, 1}, {189, 1}, {190, 1},
                          {191, 1}};
  testkit::LogCapture log;
  int32_t built = 0;
  for (const Field& f : fields) {
    uint32_t max = (1u << f.width) - 1u;
    // Narrow fields take each non-zero value. The 6-bit field steps by 3 from 1 to 61, which is 21
    // values instead of 63.
    for (uint32_t v = 1; v <= max; v = f.width > 4 ? v + 3 : v + 1) {
      for (bool version2 : {false, true}) {
        KeyBuilder kb;
        // The base key has ten vertex attribute bits and one light, so that a swept field finds
        // the inputs it may read. Field 79, the grass shader, also gets bits 18 and 19 set to 1,
        // as in the grass row of the header test.
        kb.Set(32, 12, 0x3ff).Set(48, 1, 1).Set(60, 4, 1).Set(18, 2, f.offset == 79 ? 1 : 0);
        if (version2) kb.Set(64, 2, 1);
        kb.Set(f.offset, f.width, v);
        int32_t index = tvShader_FindProgram(kb.k);
        // A refused key does not stop the sweep, but a full table still fails the test, because it
        // writes a log line and any line is a failure at the end.
        if (index < 0) continue;
        ++built;
        EXPECT_NE(tvGlShader.programs[index].name, 0u) << "field " << f.offset << " value " << v;
      }
    }
  }
  // The vertex streams alone, with a texture blend that reads the colour.
  for (uint32_t vf = 0; vf < 0x400; vf += 0x11) {
    KeyBuilder kb;
    // Bit 0, the position, is forced on, since the loop also passes through values without it.
    // Steps of 0x11 give 61 flag sets from 0 to 0x3FC.
    kb.Set(32, 12, vf | 1).Set(90, 6, 2);
    int32_t index = tvShader_FindProgram(kb.k);
    ASSERT_GE(index, 0);
    EXPECT_NE(tvGlShader.programs[index].name, 0u) << "vertex flags " << vf;
  }
  // Counts lookups that returned an entry, cached ones included. It keeps a sweep that skipped
  // nearly everything from passing.
  EXPECT_GT(built, 200);
  for (const std::string& l : log.Lines()) ADD_FAILURE() << l;
}

TEST_F(ShaderPrograms, TableRefusesKeysPastItsEntries) {
  testkit::LogCapture log;
  int32_t saved = tvGlShader.programCount;
  tvGlShader.programCount = kGlPrograms;  // as if every entry were taken
  uint32_t key[6] = {0x12345, 0x101, 0, 0x08000000, 0, 0x77};
  // The key must not have been built before, as a hit returns its entry whatever the count says.
  // EXPECT is used so that a failure still reaches the line restoring the count.
  EXPECT_EQ(tvShader_FindProgram(key), -1);
  EXPECT_TRUE(log.Contains("Program table full"));
  tvGlShader.programCount = saved;
}

// Bucket words never set up are zeros: entry 0, whose zero link names itself. A lookup
// over them still ends, and builds its program.
TEST_F(ShaderPrograms, LookupOverUnsetBucketsEnds) {
  const ShaderCache saved = tvShaderCache;
  const int32_t savedLink = tvGlShader.programs[0].next;
  std::memset(tvShaderCache.buckets, 0, sizeof tvShaderCache.buckets);
  tvGlShader.programs[0].next = 0;
  uint32_t key[6];
  tvShader_ParseKeyText(kShaderWarmUpKeys_[3], key);
  const int32_t index = tvShader_FindProgram(key);
  ASSERT_GE(index, 3);
  EXPECT_NE(tvGlShader.programs[index].name, 0u);
  // The second lookup has to find the new entry through the bucket that was zero before.
  EXPECT_EQ(tvShader_FindProgram(key), index);
  tvShaderCache = saved;
  tvGlShader.programs[0].next = savedLink;
}

// Before the first frame is on screen the warm-up builds no preset: the first frame builds
// what it draws with. From then on one preset a tick.
TEST_F(ShaderPrograms, WarmUpWaitsForTheFirstFrame) {
  const ShaderCache saved = tvShaderCache;
  const uint32_t drawn = tvFrame.framesDrawn;
  tvShaderCache.warmPosition = 0;
  tvFrame.framesDrawn = 0;
  const int32_t programs = tvGlShader.programCount;
  tvShader_WarmNext();
  // Called twice to show that waiting does not advance the position either.
  tvShader_WarmNext();
  EXPECT_EQ(tvShaderCache.warmPosition, 0);
  EXPECT_EQ(tvGlShader.programCount, programs);
  tvFrame.framesDrawn = 1;
  tvShader_WarmNext();
  // Only the position is checked: a preset already in the cache would add no program.
  EXPECT_EQ(tvShaderCache.warmPosition, 1);
  tvFrame.framesDrawn = drawn;
  tvShaderCache = saved;
}

TEST_F(ShaderPrograms, ResetDeletesAndReloads) {
  uint32_t key[6];
  tvShader_ParseKeyText(kShaderWarmUpKeys_[1], key);
  int32_t index = tvShader_FindProgram(key);
  uint32_t name = tvGlShader.programs[index].name;
  ASSERT_NE(name, 0u);
  // A position other than 0, so that the check after the reset can tell it was set back.
  tvShaderCache.warmPosition = 5;
  tvShaderCache.resetRequested = 1;
  tvShader_ResetCache();
  // GL frees a program's name at once only when that program is not current; a current one is
  // merely flagged and would still count as a program.
  EXPECT_EQ(glIsProgram(name), GL_FALSE);
  EXPECT_EQ(tvGlShader.programCount, 3);
  EXPECT_EQ(tvShaderCache.warmPosition, 0);
  EXPECT_NE(tvGlShader.programs[1].name, 0u);
  int32_t again = tvShader_FindProgram(key);
  // The count is back at 3, so the rebuilt key takes the first entry after the fixed programs.
  EXPECT_EQ(again, 3);
  EXPECT_NE(tvGlShader.programs[again].name, 0u);
}

}  // namespace
}  // namespace rendertest
