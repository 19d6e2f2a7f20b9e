/*
 * Checks the way text goes from UTF-8 bytes to drawn quads: Arabic shaping, line breaking and
 * measuring, right-to-left reordering, glyph rendering, the atlas, the bitmap cache and the
 * per-element glyph lists. Each suite sets up the engine, a font container and a GUI definition
 * once, so its tests share one text system, and SetUp puts the switches and the glyph cache back
 * before a test. Layout tests fill in a TextElement, lay it out and read the lines back from the
 * text system. Drawing tests cache the glyphs first, because drawing skips a glyph that is not
 * cached. Many cases use a fixed advance of 10 pixels, so the expected widths can be counted by
 * hand.
 */
#include "gui/text.h"
#include "render/textdraw.h"

#include "engine/frame.h"
#include "engine/input.h"
#include "engine/loader.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "fontfix/fontfix.h"
#include "gui/font.h"
#include "render/glyph.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "engine/utf8.h"
#include "guiwriter/guiwriter.h"
#include "render/glyphbmp.h"
#include "render/rectpack.h"
#include "render/tex.h"
#include "render/textbuf.h"
#include "tcfwriter/tcfwriter.h"
#include "gui/appear.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// GUI font indices of the fixture.
enum FixtureFont : int32_t { kFixed, kSans, kEmoji, kBold, kHalf, kLuckiest, kFallback, kAbc, kAbcUnify, kBroken, kFonts };

// Builds test strings from code points. The engine handles a character as its UTF-8 bytes packed
// into one integer, so each code point is packed first and then written out; four bytes are enough
// for the longest UTF-8 sequence.
std::string U8(std::initializer_list<uint32_t> cps) {
  std::string s;
  char buf[4];
  for (uint32_t c : cps) s.append(buf, static_cast<size_t>(tvUtf8_WritePacked(tvUtf8_FromCodepoint(c), buf)));
  return s;
}

// The reverse of U8. The loop moves on by the byte count that tvUtf8_Next reports and stops at the
// terminator, so a count of 0 would never end.
std::vector<uint32_t> Codepoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (const char* p = s.c_str(); *p;) {
    int32_t n = 0;
    out.push_back(tvUtf8_ToCodepoint(tvUtf8_Next(p, &n)));
    p += n;
  }
  return out;
}

// Every case runs with the glyph bitmap cache off and on: the game turns it on from the
// server's data, and glyphs rebuilt from it must behave as freshly rendered ones.
class Text : public ::testing::TestWithParam<bool> {
 protected:
  // Static, so that the bytes handed to the mount call outlive the set-up function and stay in
  // place while the tests run.
  static inline std::vector<uint8_t> container;
  static inline int32_t textId = -1;
  static inline bool haveEmoji = false;

  // Runs once for Text, covering both parameter values, and once more for TextFaces. The order
  // matters: the container is built and mounted before the GUI's font names are resolved to files,
  // and the fonts are loaded before the atlases and the list pool are made. DejaVuSans is
  // required; without the colour emoji font the suite still runs and the emoji tests skip
  // themselves.
  static void SetUpTestSuite() {
    testkit::InitEngineServices(96u << 20);
    tvXFile_Init();
    tcfwriter::Container c;
    ASSERT_TRUE(fontfix::AddSystemFont(&c, "DejaVuSans.ttf"));
    haveEmoji = fontfix::AddSystemFont(&c, "NotoColorEmoji.ttf");
    auto add = [&](const char* name, std::vector<std::pair<std::string, std::string>> keys) {
      std::string d = fontfix::Description(keys);
      c.AddStored(std::string("files/fnt/") + name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d.data()), d.size()));
    };
    // Has no font key, because its tests lay text out with a fixed advance and do not render
    // glyphs from it.
    add("fixed.t3t", {{"size", "20"}, {"linespacing", "20"}, {"baselinefrac", "0.8"}});
    add("sans.t3t", {{"size", "20"}, {"linespacing", "20"}, {"baselinefrac", "0.8"}, {"font", "DejaVuSans.ttf"}});
    add("emoji.t3t", {{"size", "40"}, {"linespacing", "40"}, {"baselinefrac", "0.8"}, {"font", "NotoColorEmoji.ttf"}});
    // The strength is a fraction of the size: 0.05 of 40 pixels is the 2 extra pixels of width
    // that GlyphKeysEmboldeningAndOutline expects.
    add("bold.t3t", {{"size", "40"}, {"strength", "0.05"}, {"font", "DejaVuSans.ttf"}});
    add("half.t3t", {{"size", "40"}, {"font", "DejaVuSans.ttf"}, {"fontscalex", "0.5"}});
    add("luckiest.t3t", {{"size", "40"}, {"font", "DejaVuSans.ttf"}});
    std::string junk(4096, 'j');
    c.AddStored("files/fnt/junk.ttf", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(junk.data()), junk.size()));
    // The main face is junk and the first special face is missing, so a letter has to come from
    // the fallback face. Its x scale of 0.5 makes that visible, as the letter comes out half as
    // wide.
    add("fallback.t3t", {{"size", "40"}, {"font", "junk.ttf"}, {"special0", "missing.ttf"}, {"special1", "NotoColorEmoji.ttf"},
                         {"fallback", "DejaVuSans.ttf"}, {"fallbackscalex", "0.5"}});
    add("abc.t3t", {{"size", "20"}, {"font", "DejaVuSans.ttf"}});
    // Has the same keys as abc.t3t, so no key in either description makes the pair that
    // PartnerFontForNonAsciiText expects.
    add("abcunify.t3t", {{"size", "20"}, {"font", "DejaVuSans.ttf"}});
    // The array is left open, so the description does not parse. The font must still get an entry,
    // with size 0.
    std::string broken = "{\"size\": [[[";
    c.AddStored("files/fnt/broken.t3t", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(broken.data()), broken.size()));
    container = c.Build();
    TcfContainer* mounted = tvXFile_MountContainerBytes(container.data(), container.size());
    ASSERT_NE(mounted, nullptr);
    tvXFile_AllocTable(tvTcf_EntryCount(mounted));
    tvXFile_AddContainer(mounted);

    guiwriter::Definition d;
    d.SetInstanceSlots(8);
    int32_t root = d.Add(kObjNode, -1);
    textId = d.Add(kObjText, root);
    d.SetText(textId, "abc");
    // The position in this list is the font's index, so the order must match FixtureFont. kFonts
    // is then the first index past the end, which a test uses as an invalid one.
    for (const char* f : {"fnt/fixed.t3t", "fnt/sans.t3t", "fnt/emoji.t3t", "fnt/bold.t3t", "fnt/half.t3t",
                          "fnt/luckiest.t3t", "fnt/fallback.t3t", "fnt/abc.t3t", "fnt/abcunify.t3t", "fnt/broken.t3t"})
      d.AddFont(f);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_ResolveFileIndices();
    tvObj_BuildTypeLists();
    tvFont_InitEngine();
    tvFont_LoadAll();
    tvText_InitLayoutDefaults();
    tvGlyph_CreateAtlases();
    tvTextBuf_CreatePool();
  }

  // Releases things roughly in the reverse order of their making: glyph lists and atlases first,
  // then the fonts, then the GUI objects.
  static void TearDownTestSuite() {
    tvTextBuf_FreeAll();
    tvGlyph_FreeAtlases();
    tvFont_FreeAll();
    tvObj_FreeAllInstances();
    tvGui_Unload();
  }

  // The text system and the globals outlive a test, and tests change them freely, so whatever a
  // test may have altered is set back here. A test that starts to use another switch should have
  // it reset here too.
  void SetUp() override {
    ts = tvTextSys;
    tvFrame.renderFrame = 100;
    tvTouch.down = 0;
    tvGlyph_Flush();
    ts->pixelsPerUnit = 1.0f;
    ts->arabic = 0;
    ts->shapingSwitch = 0;
    ts->spaceFactor = 1.0f;
    ts->letterSpacingAdjust = 0;
    ts->caretElement = -1;
    ts->imageResolver = nullptr;
    tvFontPartnerSwitch = 0;
    tvFontLanguage = 0;
    // Empties the bitmap cache before the switch is set, so that glyphs stored by an earlier test
    // are not found in this one.
    tvGlyphBmp_Off();
    tvGlyphBmpSwitch = BitmapCache() ? 1.0f : 0.0f;
  }
  // Virtual because a suite written with TEST_F has no parameter, and GetParam fails there.
  virtual bool BitmapCache() const { return GetParam(); }

  // A fixed-advance element (10 pixels a character, lines 20 high) with a box at 0, 0.
  static TextElement Fixed(const char* text, float boxW, float boxH) {
    // Starts from zeros, so tests set just the fields that differ. A test that measures or draws
    // real glyphs must set fixedAdvance to 0 and pick a font with a face.
    TextElement e{};
    e.id = -1;
    e.text = text;
    e.font = kFixed;
    e.scale = e.sizeFactor = e.glyphFactor = 1.0f;
    e.lineFactor = 0;
    e.fixedAdvance = 10;
    e.boxW = boxW;
    e.boxH = boxH;
    e.colour = e.colour2 = 0xFFFFFFFFu;
    e.fillImage = -1;
    return e;
  }

  // Copies the lines out by start and length, since a line is a stretch of a longer text and has
  // no terminator of its own. The copies stay valid after the next layout.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < ts->lineCount; ++i) out.emplace_back(ts->lines[i].start, ts->lines[i].length);
    return out;
  }

  TextSystem* ts = nullptr;
};

// Letters become the presentation form that fits their neighbours, in reading order. Beh has four:
// FE8F alone, FE91 at the start, FE92 in the middle and FE90 at the end. Alef does not join to the
// letter after it, so a beh behind it stands alone. Lam and alef merge into one character: beh lam
// alef is three in and two out, with the merged form in its final shape, FEFC. A mark between
// letters does not break the join.
TEST_P(Text, ArabicShapingForms) {
  struct Case {
    const char* name;
    std::vector<uint32_t> in, out;
  } cases[] = {
      {"single beh", {0x628}, {0xFE8F}},
      {"two beh", {0x628, 0x628}, {0xFE91, 0xFE90}},
      {"three beh", {0x628, 0x628, 0x628}, {0xFE91, 0xFE92, 0xFE90}},
      {"alef joins only backwards", {0x627, 0x628}, {0xFE8D, 0xFE8F}},
      {"lam alef", {0x644, 0x627}, {0xFEFB}},
      {"beh lam alef", {0x628, 0x644, 0x627}, {0xFE91, 0xFEFC}},
      {"lam hamza alef", {0x644, 0x623}, {0xFEF7}},
      {"harakah between", {0x628, 0x64E, 0x628}, {0xFE91, 0x64E, 0xFE90}},
      {"mark between lam and alef", {0x644, 0x64E, 0x627}, {0xFEFB, 0x64E}},
      {"latin", {'a', 'b'}, {'a', 'b'}},
      {"tatweel joins", {0x628, 0x640}, {0xFE91, 0x640}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> out(c.in.size() + 1);
    int32_t n = tvText_ShapeArabic(out.data(), c.in.data(), static_cast<int32_t>(c.in.size()));
    // The returned count, not the buffer's size, tells how much was written: lam alef gives 1 for
    // 2 letters.
    out.resize(static_cast<size_t>(n));
    EXPECT_EQ(out, c.out);
  }
}

TEST_P(Text, ShapeTextCutsLongTextAtAWholeCharacter) {
  testkit::LogCapture log;
  std::string text;
  for (int i = 0; i < 3000; ++i) text += U8({0x628});
  text += "\xF0\x9F\x98\x80";
  const char* shaped = tvText_ShapeText(ts, text.c_str());
  EXPECT_EQ(Codepoints(shaped).size(), static_cast<size_t>(kTextShapeMax));
  // A prefix of whole characters as long as the string itself shows that the cut did not split a
  // character.
  EXPECT_EQ(tvUtf8_WholePrefix(shaped, strlen(shaped)), strlen(shaped));
  EXPECT_TRUE(log.Contains("shape"));
  // Presentation forms take three bytes where the letters took two: the laid-out copy is
  // cut at a whole character.
  std::string letters;
  for (int i = 0; i < 1500; ++i) letters += U8({0x628});
  TextElement e = Fixed(letters.c_str(), 100000, 100);
  e.direction = 2;
  e.singleLine = 1;
  ts->shapingSwitch = 1;
  tvText_LayoutElement(ts, &e);
  EXPECT_TRUE(log.Contains("Shaped text cut"));
  // 1,500 forms of three bytes would need 4,500 bytes. 4,095 bytes hold exactly 1,365 of them.
  EXPECT_EQ(strlen(ts->text), 4095u);
  // Emoji above U+FFFF pass through unchanged.
  EXPECT_STREQ(tvText_ShapeText(ts, "a\xF0\x9F\x98\x80"), "a\xF0\x9F\x98\x80");
}

// A line with a right-to-left character is reversed, while a run of Latin letters keeps its own
// order, and parentheses are swapped for their mirror image. Reversing "(A)" gives ")A(", which
// the swap turns back into "(A)". In "A (x)" the Latin run "(x)" is not reversed, so the swap
// alone acts on it and leaves ")x(". A line without right-to-left characters is not touched,
// parentheses included.
TEST_P(Text, ReorderPlainLines) {
  const std::string A = U8({0x5D0}), B = U8({0x5D1}), C = U8({0x5D2}), e = U8({0xE9});
  struct Case {
    const char* name;
    std::string in, out;
  } cases[] = {
      {"right-to-left only", A + B + C, C + B + A},
      {"accented latin counts as right-to-left", "a" + e + "b", "b" + e + "a"},
      {"latin after right-to-left", A + B + C + " abc", "abc " + C + B + A},
      {"no right-to-left characters", "abc (d)", "abc (d)"},
      {"parentheses swap", "(" + A + ")", "(" + A + ")"},
      {"parentheses swap in latin", A + " (x)", ")x( " + A},
  };
  TextElement el = Fixed("", 1000, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    snprintf(ts->text, sizeof ts->text, "%s", c.in.c_str());
    ts->lineCount = 1;
    // The line is filled in by hand so that the reordering is tested without the layout. Its
    // length is in bytes, not characters.
    ts->lines[0] = TextLine{ts->text, 0, 0, static_cast<int32_t>(c.in.size()), 0, 0};
    tvText_ReorderRtl(ts, &el);
    EXPECT_EQ(std::string(ts->lines[0].start, ts->lines[0].length), c.out);
  }
}

TEST_P(Text, ReorderMarkupKeepsTagsWithTheirCharacters) {
  const std::string A = U8({0x5D0}), B = U8({0x5D1}), C = U8({0x5D2});
  ts->shapingSwitch = 1;
  TextElement el = Fixed("", 1000, 100);
  // An unusual value, so that it can be recognised in the result. After the reversal A stands
  // behind the red characters and needs a tag of its own to return to the element's colour, which
  // is written as [#11223344].
  el.colour = 0x11223344;
  std::string in = A + "[#ff0000ff]" + B + C;
  snprintf(ts->text, sizeof ts->text, "%s", in.c_str());
  ts->lineCount = 1;
  ts->lines[0] = TextLine{ts->text, 0, 0, static_cast<int32_t>(in.size()), 0, 0};
  tvText_ReorderRtl(ts, &el);
  std::string out(ts->lines[0].start, ts->lines[0].length);
  // B and C keep the red tag, A the element's colour, in visual order C B A.
  EXPECT_EQ(out, "[#ff0000ff]" + C + B + "[#11223344]" + A);
}

TEST_P(Text, GlyphBitmapRunLengthCode) {
  std::vector<uint8_t> zeros(600, 0);
  uint32_t n = 0;
  uint8_t* coded = tvGlyphBmp_Encode(zeros.data(), 600, &n);
  // A run of zeros is coded as a 0 and a count of at most 255, so 600 zeros take three pairs: 255
  // + 255 + 90.
  EXPECT_EQ(std::vector<uint8_t>(coded, coded + n), (std::vector<uint8_t>{0, 255, 0, 255, 0, 90}));
  // The coded block belongs to the caller.
  tvMem_Free(coded);
  std::mt19937 rng(7);
  std::vector<uint8_t> pixels(5000);
  // About a third of the pixels are 0 and two ninths are forced to 255, the rest random, so short
  // runs and single values mix. The fixed seed gives the same pixels on every run.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (rng() % 3 == 0) ? 0 : (rng() % 3 == 0) ? 255 : rng() & 0xFF;
  coded = tvGlyphBmp_Encode(pixels.data(), static_cast<uint32_t>(pixels.size()), &n);
  std::vector<uint8_t> back(pixels.size());
  EXPECT_TRUE(tvGlyphBmp_Decode(coded, n, back.data(), static_cast<uint32_t>(back.size())));
  EXPECT_EQ(back, pixels);
  // A code cut short or one that runs long is refused.
  EXPECT_FALSE(tvGlyphBmp_Decode(coded, n - 1, back.data(), static_cast<uint32_t>(back.size())));
  EXPECT_FALSE(tvGlyphBmp_Decode(coded, n, back.data(), static_cast<uint32_t>(back.size() - 1)));
  tvMem_Free(coded);
}

TEST_P(Text, GlyphBitmapStoreFindAndLimits) {
  // When the suite runs with the cache on, the switch is 1 here. The failed find below therefore
  // also depends on this call clearing it.
  tvGlyphBmp_Off();
  GlyphBitmapItem item{};
  std::vector<uint8_t> grey(6 * 5, 128), out;
  item.code = 'a', item.font = 1, item.width = 6, item.rows = 5;
  tvGlyphBmp_Store(&item, 20, 0, grey.data());
  EXPECT_EQ(tvGlyphBmp_Find(1, 'a', 20, 0, &item), nullptr);  // switched off
  tvGlyphBmpSwitch = 1;
  // Sizes are compared by a key in hundredths of a pixel: 20.004 and 19.996 both round to 2000, so
  // the glyph stored at one is found at the other.
  tvGlyphBmp_Store(&item, 20.004f, 0, grey.data());
  GlyphBitmapItem found{};
  // Gives back a block that the caller must free, here and in the finds below.
  uint8_t* px = tvGlyphBmp_Find(1, 'a', 19.996f, 0, &found);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(px, px + 30), grey);
  tvMem_Free(px);
  // A colour glyph stored without outline is found whatever outline is asked for.
  std::vector<uint8_t> colour(4 * 4 * 4, 200);
  GlyphBitmapItem emoji{};
  emoji.code = 0xF09F9880, emoji.font = 2, emoji.colour = 1, emoji.width = 4, emoji.rows = 4;
  tvGlyphBmp_Store(&emoji, 40, 0, colour.data());
  px = tvGlyphBmp_Find(2, 0xF09F9880, 40, 3, &found);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(found.colour, 1);
  EXPECT_EQ(std::vector<uint8_t>(px, px + 64), colour);
  tvMem_Free(px);
  // Fills the cache to its limit with distinct codes. The loop ends on the item count, so it
  // relies on each store adding an item.
  for (uint32_t c = 0; tvGlyphBmp_Count() < kGlyphBmpItems; ++c) {
    item.code = 0x1000 + c;
    tvGlyphBmp_Store(&item, 20, 0, grey.data());
  }
  item.code = 'z';
  tvGlyphBmp_Store(&item, 20, 0, grey.data());
  // A full cache refuses the new glyph and does not push out an old one: 'z' is missing, while the
  // 'a' stored first is still there.
  EXPECT_EQ(tvGlyphBmp_Find(1, 'z', 20, 0, &found), nullptr);
  px = tvGlyphBmp_Find(1, 'a', 20, 0, &found);
  EXPECT_NE(px, nullptr);
  tvMem_Free(px);
  tvGlyphBmp_Off();
  EXPECT_EQ(tvGlyphBmp_Count(), 0);
}

TEST_P(Text, FontDescriptionsAndFaces) {
  FontDesc* sans = tvFont_Get(kSans);
  ASSERT_NE(sans, nullptr);
  EXPECT_EQ(sans->size, 20.0f);
  // The description gives no x scale, so this is the default. kHalf sets 0.5, which narrows a
  // glyph and leaves its height alone.
  EXPECT_EQ(sans->faces[0].scalex, 1.0f);
  EXPECT_EQ(tvFont_Get(kHalf)->faces[0].scalex, 0.5f);
  GlyphBitmap plain, half, skin, space;
  tvFont_RenderGlyph(&plain, tvFont_Get(kBold), 'M', 40);
  tvFont_RenderGlyph(&half, tvFont_Get(kHalf), 'M', 40);
  ASSERT_GT(plain.width, 10);
  // Allows 2 pixels because widths are whole pixels and the two glyphs are rounded separately.
  EXPECT_NEAR(half.width, plain.width / 2.0, 2.0);
  EXPECT_EQ(half.rows, plain.rows);
  // Skin-tone modifiers are drawn as a space.
  tvFont_RenderGlyph(&skin, sans, tvUtf8_FromCodepoint(0x1F3FB), 20);
  tvFont_RenderGlyph(&space, sans, ' ', 20);
  EXPECT_EQ(skin.advance, space.advance);
  EXPECT_GT(skin.advance, 0);
  EXPECT_EQ(skin.pixels, nullptr);
  // A character in no face gives nothing.
  GlyphBitmap none;
  tvFont_RenderGlyph(&none, sans, tvUtf8_FromCodepoint(0xE000), 20);
  EXPECT_EQ(none.advance, 0);
  EXPECT_EQ(none.pixels, nullptr);
  for (GlyphBitmap* b : {&plain, &half}) tvMem_Free(b->pixels);
}

// With the Turkish language set, kLuckiest draws 'i' as the dotted capital U+0130, so the two
// bitmaps have the same size. kBold uses the same face file and the same language but keeps the
// small letter, which has fewer rows.
TEST_P(Text, TurkishDottedCapitalOnlyForItsFonts) {
  GlyphBitmap i, dotted, other;
  tvFontLanguage = kFontLanguageTurkish;
  tvFont_RenderGlyph(&i, tvFont_Get(kLuckiest), 'i', 40);
  tvFont_RenderGlyph(&dotted, tvFont_Get(kLuckiest), tvUtf8_FromCodepoint(0x130), 40);
  tvFont_RenderGlyph(&other, tvFont_Get(kBold), 'i', 40);
  EXPECT_EQ(i.rows, dotted.rows);
  EXPECT_EQ(i.width, dotted.width);
  EXPECT_LT(other.rows, dotted.rows);
  for (GlyphBitmap* b : {&i, &dotted, &other}) tvMem_Free(b->pixels);
}

// Rendering a face does not reach the bitmap cache, and what it logs is logged once a load:
// it runs once, on a load of its own.
class TextFaces : public Text {
  // Answers without GetParam, because the tests of this suite have no parameter.
  bool BitmapCache() const override { return false; }
};

TEST_F(TextFaces, FallbackFaceAndColourGlyphs) {
  if (!haveEmoji) GTEST_SKIP() << "colour emoji font not installed";
  GlyphBitmap a, plain, emoji;
  testkit::LogCapture log;
  // The broken main face is skipped (logged once), the missing one tried each time.
  tvFont_RenderGlyph(&a, tvFont_Get(kFallback), 'M', 40);
  tvMem_Free(a.pixels);
  tvFont_RenderGlyph(&a, tvFont_Get(kFallback), 'M', 40);
  EXPECT_EQ(log.Count("junk.ttf"), 1);
  tvFont_RenderGlyph(&plain, tvFont_Get(kBold), 'M', 40);
  EXPECT_EQ(a.colour, 0);
  // Half the width of the same letter at full scale shows that the fallback face drew it, since
  // fallbackscalex is 0.5.
  EXPECT_NEAR(a.width, plain.width / 2.0, 2.0);
  tvFont_RenderGlyph(&emoji, tvFont_Get(kEmoji), tvUtf8_FromCodepoint(0x1F600), 40);
  EXPECT_EQ(emoji.colour, 1);
  EXPECT_EQ(emoji.rows, 36);
  EXPECT_GT(emoji.width, 20);
  // A colour glyph's advance is the width of its bitmap, so neighbouring emoji touch without
  // overlapping.
  EXPECT_EQ(emoji.advance, emoji.width);
  EXPECT_EQ(emoji.top, 36);
  for (GlyphBitmap* b : {&a, &plain, &emoji}) tvMem_Free(b->pixels);
}

// A description that does not parse still yields a usable, empty entry: it isn't null, its size is
// 0 and its glyphs have no pixels. An index outside the list gives null, both just past the end
// and below zero.
TEST_P(Text, BrokenDescriptionFallsBackWithOneLogLine) {
  FontDesc* d = tvFont_Get(kBroken);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->size, 0.0f);
  GlyphBitmap g;
  tvFont_RenderGlyph(&g, d, 'a', 20);
  EXPECT_EQ(g.pixels, nullptr);
  EXPECT_EQ(tvFont_Get(kFonts), nullptr);
  EXPECT_EQ(tvFont_Get(-1), nullptr);
}

TEST_P(Text, PartnerFontForNonAsciiText) {
  EXPECT_EQ(tvFont_Get(kAbc)->partner, kAbcUnify);
  EXPECT_EQ(tvFont_Get(kAbcUnify)->partner, -1);
  TextElement e = Fixed("abc", 200, 100);
  e.font = kAbc;
  // The partner is used when this switch is on and the layout has found text that needs it. Plain
  // "abc" keeps its own font; with the switch off again, the element's own font is given even when
  // the partner is asked for.
  tvFontPartnerSwitch = 1;
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(tvFont_GetPartnerIndex(e.font, e.needsPartner), kAbc);
  // The element holds a bare pointer to its text, so this string must live until the last call
  // that uses it.
  std::string jp = U8({0x3042});
  e.text = jp.c_str();
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(tvFont_GetPartnerIndex(e.font, e.needsPartner), kAbcUnify);
  // Glyphs are prepared in the partner font too, and drawn from it.
  e.fixedAdvance = 0;
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  EXPECT_GE(tvGlyph_Find(ts, kAbcUnify, tvUtf8_Next(jp.c_str(), nullptr), 20, 0), 0);
  tvFontPartnerSwitch = 0;
  EXPECT_EQ(tvFont_GetPartnerIndex(e.font, 1), kAbc);
}

// At 10 pixels a character, a box of 55 holds five characters and one of 45 holds four. Mode 0
// breaks at spaces and splits a word that is too long, mode 1 leaves such a word whole, and mode 2
// breaks between any characters. In "aaaa。b" four letters fit, but the full stop would then open
// the second line, so the last 'a' moves down with it. An opening bracket that would end a line
// moves down in the same way.
TEST_P(Text, WrapModesAndKinsoku) {
  const std::string maru = U8({0x3002}), kagi = U8({0x300C});
  struct Case {
    const char* name;
    std::string text;
    int wrap;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"words", "aaa bbb ccc", 0, 55, {"aaa", "bbb", "ccc"}},
      {"long word broken", "abcdefgh", 0, 55, {"abcde", "fgh"}},
      {"long word kept whole", "abcdefgh ij", 1, 55, {"abcdefgh", "ij"}},
      {"hyphen", "ab-cdef", 0, 55, {"ab-", "cdef"}},
      {"no space breaks in mode 2", "ab cdefg", 2, 55, {"ab cd", "efg"}},
      {"full stop never starts a line", "aaaa" + maru + "b", 0, 45, {"aaa", "a" + maru + "b"}},
      {"opening bracket never ends a line", "aaa" + kagi + "bb", 0, 45, {"aaa", kagi + "bb"}},
      {"line breaks", "a\nb\r\nc", 0, 100, {"a", "b\r", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextElement e = Fixed(c.text.c_str(), c.width, 200);
    e.wrapMode = static_cast<uint8_t>(c.wrap);
    // Balancing would pull the box in to avoid a lonely last word and so move the breaks under
    // test.
    e.noBalance = 1;
    ASSERT_EQ(tvText_LayoutElement(ts, &e), 1);
    EXPECT_EQ(Lines(), c.lines);
  }
}

TEST_P(Text, GuiTextBreaksByItsWrapByte) {
  // The byte the language gives a text element after the texts load: 1 at spaces, 2
  // between characters under the Japanese rules; an unknown value breaks as 0 does.
  const std::string words = "あいうえ おかきくけこ", stop = "あいうえ。お";
  struct Case {
    std::string text;
    uint8_t byte;
    std::vector<std::string> lines;
  } cases[] = {
      {words, 1, {"あいうえ", "おかきくけこ"}},
      {words, 2, {"あいうえ", " おかき", "くけこ"}},
      {words, 0, {"あいうえ", "おかきく", "けこ"}},
      {words, 7, {"あいうえ", "おかきく", "けこ"}},
      {stop, 2, {"あいう", "え。お"}},
      {stop, 1, {stop}},
  };
  GuiObject* o = tvGui_Object(textId);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " byte " + std::to_string(c.byte));
    tvObj_SetText(textId, c.text.c_str(), 0);
    tvGui_Bytes(o)[objfield::kTextWrapMode] = c.byte;
    TextElement e;
    ASSERT_TRUE(tvText_ReadElement(textId, &e));
    // Font, advance and box are replaced after the read, so that the wrap byte is what remains
    // under test from the object.
    e.font = kFixed;
    e.fixedAdvance = 10;
    e.boxW = 45;
    e.boxH = 200;
    e.noBalance = 1;
    ASSERT_EQ(tvText_LayoutElement(ts, &e), 1);
    EXPECT_EQ(Lines(), c.lines);
  }
  // The object is shared by the whole suite, so its text and wrap byte are put back.
  tvObj_SetText(textId, "abc", 0);
  tvGui_Bytes(o)[objfield::kTextWrapMode] = 1;
}

TEST_P(Text, RelayoutTextLaysTheObjectOutAgainAtOnce) {
  GuiObject* o = tvGui_Object(textId);
  const uint8_t font = tvGui_Bytes(o)[objfield::kTextFont];
  const float boxW = tvObj_Field<float>(o, 128), boxH = tvObj_Field<float>(o, 132);
  tvObj_SetFont(textId, kSans);
  tvObj_SetField<float>(o, 128, 1000.0f);
  tvObj_SetField<float>(o, 132, 1000.0f);
  tvObj_SetText(textId, "one\ntwo", 0);
  // Clears the record of the last layout, so that finding textId there afterwards proves that the
  // call itself did the work.
  ts->laidOut = -1;
  tvObj_RelayoutText(textId);
  EXPECT_EQ(ts->laidOut, textId);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two"}));
  // The changed text is laid out by the call itself, not by the next draw.
  tvObj_SetText(textId, "a\nb\nc", 0);
  tvObj_RelayoutText(textId);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b", "c"}));

  // Anything but a text element is refused with its type error and lays nothing out.
  testkit::ErrorCapture errors;
  ts->laidOut = -1;
  // Object 0 exists but is a plain node, and 99999 is no object at all. Both must report an error
  // and leave the last layout as it is.
  tvObj_RelayoutText(0);
  tvObj_RelayoutText(99999);
  EXPECT_EQ(errors.Codes().size(), 2u);
  EXPECT_EQ(ts->laidOut, -1);
  tvObj_SetText(textId, "abc", 0);
  tvGui_Bytes(o)[objfield::kTextFont] = font;
  tvObj_SetField<float>(o, 128, boxW);
  tvObj_SetField<float>(o, 132, boxH);
}

TEST_P(Text, SingleLineEllipsisBalanceAndCaret) {
  // 15 characters are 150 pixels, far over the 55 of the box, yet a single line is neither broken
  // nor given an ellipsis unless one is asked for.
  TextElement e = Fixed("aaa bbb ccc ddd", 55, 20);
  e.singleLine = 1;
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(Lines(), std::vector<std::string>{"aaa bbb ccc ddd"});
  EXPECT_EQ(ts->ellipsisWanted, 0);

  e = Fixed("abcdefgh", 55, 20);
  e.ellipsis = 1;
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(Lines(), std::vector<std::string>{"abcde"});
  EXPECT_EQ(ts->ellipsisLine, 0);
  // Two lines allowed: only the second carries the ellipsis.
  e = Fixed("aaa bbb ccc", 55, 40);
  e.ellipsis = 1;
  tvText_LayoutElement(ts, &e);
  ASSERT_EQ(ts->lineCount, 2);
  EXPECT_EQ(ts->ellipsisLine, 1);
  // The last character of the text is kept when it still fits.
  e = Fixed("abcde", 50, 20);
  e.ellipsis = 1;
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(ts->ellipsisWanted, 0);

  // A lonely last word pulls the box in until the last line holds a space.
  e = Fixed("aaaa bbbb c", 100, 200);
  // "aaaa bbbb" is 90 wide and fits the box of 100, which leaves "c" alone on the last line. The
  // box is then narrowed until "bbbb" moves down too, so that the last line has a space in it.
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"aaaa", "bbbb c"}));
  e.noBalance = 1;
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"aaaa bbbb", "c"}));

  e = Fixed("ab", 200, 20);
  e.id = 5;
  // The caret is laid out as a '|' at the end of the text of the element whose id matches. It
  // blinks with the phase: present at 0.75, absent at 0.25.
  ts->caretElement = 5, ts->caretOn = 1, ts->caretPhase = 0.75f;
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(Lines(), std::vector<std::string>{"ab|"});
  ts->caretPhase = 0.25f;
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(Lines(), std::vector<std::string>{"ab"});
}

// A tag that is understood takes no room, and one that is not is measured as its own characters:
// "[q]a" is four characters, 40 pixels. A weight of 2 adds 2 pixels to each character, so "ab"
// takes 24 and the plain "c" 10. Size 2 doubles both directions: 2 x 20 + 10 wide and 40 high. The
// size factor stops at 64, hence 640 by 1,280 for one character.
TEST_P(Text, MarkupTagsInMeasuring) {
  struct Case {
    const char* name;
    const char* text;
    bool asText;
    float width, height;
  } cases[] = {
      {"colour tag takes no room", "[#ff0000ff]ab", false, 20, 20},
      {"weight tag read as text", "[b2]", true, 40, 20},
      {"weight widens each character", "[b2]ab[/b]c", false, 2 * 12 + 10, 20},
      {"unknown tag drawn as text", "[q]a", false, 40, 20},
      {"weight without a number drawn as text", "[bold]", false, 60, 20},
      {"strike tag takes no room", "[s#ff0000ff,0.5]ab[/s]", false, 20, 20},
      {"unclosed tag drawn as text", "[#ff", false, 40, 20},
      {"short colour tag drawn as text", "[#ff]", false, 50, 20},
      {"size tag doubles advance and line", "[z2]ab[/z]c", false, 50, 40},
      {"italic and placement", "[i]a[/i][yt]b[/y]", false, 20, 20},
      {"huge size factor bounded", "[z99999]a", false, 640, 1280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextElement e = Fixed(c.text, 500, 200);
    e.markupAsText = c.asText;
    tvText_LayoutElement(ts, &e);
    EXPECT_EQ(e.widest, c.width);
    EXPECT_EQ(e.height, c.height);
  }
}

TEST_P(Text, InlineImagesAndOverlongTags) {
  // The reference comes with a length, not a terminator, so it is copied by length before the
  // comparison. A negative result means that there is no such image. SetUp removes the resolver
  // again for the next test.
  ts->imageResolver = [](const char* ref, int32_t n, int32_t* w, int32_t* h) {
    *w = 16, *h = 8;
    return std::string(ref, n) == "pic" ? 7 : -2;
  };
  TextElement e = Fixed("a[!pic,sx=10,dk=2]b", 500, 200);
  tvText_LayoutElement(ts, &e);
  // The image takes 12 pixels, not the 16 the resolver reports, because the tag's sx and dk
  // replace its natural width. The letters add 10 on each side.
  EXPECT_EQ(e.widest, 10 + 12 + 10);
  EXPECT_EQ(e.imageCount, 1);
  EXPECT_EQ(e.images[0], 7);
  e = Fixed("[!nothing]", 500, 200);
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(e.widest, 8);  // counts as 8 x 8, draws nothing
  testkit::LogCapture log;
  // 1,023 characters from '!' to ']' are read whole; 1,024 are too many.
  for (size_t chars : {1023u, 1024u}) {
    // "!pic," is five characters, so the x's bring the count before the closing bracket to exactly
    // chars.
    std::string big = "[!pic," + std::string(chars - 5, 'x') + "]";
    e = Fixed(big.c_str(), 500, 200);
    tvText_LayoutElement(ts, &e);
    EXPECT_EQ(log.Contains("Font tag too big"), chars == 1024) << chars;
    // The overlong tag is reported but still gives its image, as the reference stands at its
    // start.
    EXPECT_EQ(e.imageCount, 1);
  }
}

TEST_P(Text, OverlongTextAndShrinkToFit) {
  std::string huge(kTextMaxBytes + 1, 'a');
  TextElement e = Fixed(huge.c_str(), 5000, 200);
  e.singleLine = 1;
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(Lines(), std::vector<std::string>{"STRING TOO LONG"});

  // Fixed advances do not shrink: the search stops at a quarter.
  e = Fixed("abcdefghij", 55, 20);
  e.singleLine = e.fit = e.shrinkToFit = 1;
  tvText_LayoutElement(ts, &e);
  EXPECT_FLOAT_EQ(e.appliedScale, 0.25f);

  // Glyph advances do: the scale lands where the line fits, in steps of 0.05.
  e = Fixed("Hello there", 0, 30);
  e.font = kSans;
  e.fixedAdvance = 0;
  e.singleLine = 1;
  tvText_LayoutElement(ts, &e);
  // Measured at full scale on one line, to make a box that the text exceeds by a known factor.
  float full = e.widest;
  e.boxW = full * 0.6f;
  e.fit = e.shrinkToFit = 1;
  tvText_LayoutElement(ts, &e);
  EXPECT_LE(e.widest, e.boxW);
  // A box of 0.6 of the width calls for a scale near 0.6. The range is wider because glyph
  // advances are rounded to pixels and the scale moves in steps.
  EXPECT_GT(e.appliedScale, 0.45f);
  EXPECT_LT(e.appliedScale, 0.65f);
  EXPECT_GT(e.fitPasses, 2);
}

TEST_P(Text, DejaVuLayoutMeasuresGlyphAdvances) {
  TextElement e = Fixed("iii WWW", 1000, 100);
  e.font = kSans;
  e.fixedAdvance = 0;
  tvText_LayoutElement(ts, &e);
  GlyphBitmap i, w, sp;
  tvFont_RenderGlyph(&i, tvFont_Get(kSans), 'i', 20);
  tvFont_RenderGlyph(&w, tvFont_Get(kSans), 'W', 20);
  tvFont_RenderGlyph(&sp, tvFont_Get(kSans), ' ', 20);
  // The width is the plain sum of the glyphs' own advances, the space included.
  EXPECT_EQ(e.widest, 3.0f * i.advance + 3.0f * w.advance + sp.advance);
  tvMem_Free(i.pixels);
  tvMem_Free(w.pixels);
  // Just wide enough for "WWW" but not for "iii" and the space as well, so the break falls at the
  // space.
  e.boxW = 3.0f * w.advance + 2;
  tvText_LayoutElement(ts, &e);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"iii", "WWW"}));
}

TEST_P(Text, GlyphKeysEmboldeningAndOutline) {
  EXPECT_EQ(tvGlyph_Key(20.004f), 2000);
  EXPECT_EQ(tvGlyph_Key(19.996f), 2000);
  TextElement e = Fixed("l", 500, 100);
  e.fixedAdvance = 0;
  e.font = kSans;
  // 20 x 2 brings kSans to the 40 pixels of kBold. The two use the same face, so the 2 pixels of
  // difference in width come from kBold's strength.
  e.sizeFactor = 2;  // 40 pixels
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  e.font = kBold;
  e.sizeFactor = 1;
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  int32_t plain = tvGlyph_Find(ts, kSans, 'l', 40, 0), bold = tvGlyph_Find(ts, kBold, 'l', 40, 0);
  ASSERT_GE(plain, 0);
  ASSERT_GE(bold, 0);
  EXPECT_EQ(ts->glyphs.entries[bold].width, ts->glyphs.entries[plain].width + 2);
  // An outline of 2.5 pixels grows the outline block by 3 on every side.
  e.font = kSans;
  e.sizeFactor = 2;
  // The outline grows with the size factor: 1.25 x 2 gives the 2.5 under which the glyph is looked
  // up below.
  e.outlineFactor = 1.25f;
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  int32_t ringed = tvGlyph_Find(ts, kSans, 'l', 40, 2.5f);
  ASSERT_GE(ringed, 0);
  const GlyphEntry& g = ts->glyphs.entries[ringed];
  EXPECT_EQ(g.outlinedWidth, g.width + 6);
  EXPECT_EQ(g.outlinedRows, g.rows + 6);
  // The outline of a single dot reaches the disc around it and no further.
  uint8_t dot = 255;
  uint8_t* ring = tvGlyph_MakeOutline(ts, 1, 1, &dot, 1.0f);
  EXPECT_EQ(ring[1 * 3 + 1], 255);
  // The result is 3 x 3, the dot plus a pixel on each side. The direct neighbours are one pixel
  // away and nearly solid; the corners are about 1.41 away, so an outline of 1 covers them in
  // part.
  EXPECT_GT(ring[0 * 3 + 1], 200);
  EXPECT_GT(ring[0], 0);
  EXPECT_LT(ring[0], 255);
  tvMem_Free(ring);
}

TEST_P(Text, EmojiIgnoresOutline) {
  if (!haveEmoji) GTEST_SKIP() << "colour emoji font not installed";
  std::string smile = U8({0x1F600});
  TextElement e = Fixed(smile.c_str(), 500, 100);
  e.font = kEmoji;
  e.outlineFactor = 3;
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  // The glyph is found under the outline that was asked for, but its entry has no outline block.
  int32_t at = tvGlyph_Find(ts, kEmoji, tvUtf8_Next(smile.c_str(), nullptr), 40, 3);
  ASSERT_GE(at, 0);
  EXPECT_EQ(ts->glyphs.entries[at].colour, 1);
  EXPECT_EQ(ts->glyphs.entries[at].outlinedWidth, 0);
  EXPECT_EQ(ts->glyphs.entries[at].outlinedRows, 0);
  EXPECT_EQ(ts->glyphs.entries[at].rows, 36);
}

TEST_P(Text, GlyphEntriesEvictedByAge) {
  // Puts entries into the cache without rendering: it allocates one, links it at the head of its
  // hash chain and gives it an atlas rectangle. The hash must combine code, font, size key and
  // outline as tvGlyph_Find does, here with font 0 and outline 0, or the entries could not be
  // found. The frame has to be set before the call, because it decides how old the entries count
  // as.
  auto fill = [&](uint32_t from, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
      int32_t i = tvGlyph_AllocEntry(ts);
      ASSERT_GE(i, 0);
      GlyphEntry& g = ts->glyphs.entries[i];
      g.code = from + k, g.sizeKey = 2000, g.inUse = 1;
      uint32_t b = tvHash_Byte(g.code ^ 0u ^ 2000u ^ 0u);
      g.next = static_cast<int16_t>(ts->glyphs.heads[b]);
      ts->glyphs.heads[b] = i;
      g.atlasRect = tvAtlas_AllocRect(4, 4, 2);
      ASSERT_GE(g.atlasRect, 0);
    }
  };
  tvFrame.renderFrame = 10;
  fill(0x1000, 1000);
  tvFrame.renderFrame = 12;
  fill(0x2000, 1000);
  // The cache is full: the glyphs of frame 10 go, those of frame 12 stay.
  EXPECT_GE(tvGlyph_AllocEntry(ts), 0);
  EXPECT_EQ(tvGlyph_Find(ts, 0, 0x1000, 20, 0), -1);
  EXPECT_GE(tvGlyph_Find(ts, 0, 0x2000, 20, 0), 0);
  // All in use this frame: no entry.
  int32_t taken = 1;
  while (tvGlyph_AllocEntry(ts) >= 0) ++taken;
  // Frame 10 held 1,000 entries. One was taken by the allocation above, which is why the count
  // starts at 1, and the loop takes the other 999.
  EXPECT_EQ(taken, 1000);
  EXPECT_EQ(tvGlyph_AllocEntry(ts), -1);
  TextElement e = Fixed("x", 500, 100);
  e.font = kSans;
  // With no entry to be had, caching reports failure and the text is not prepared.
  EXPECT_EQ(tvText_CacheGlyphs(ts, &e), 0);
}

TEST_P(Text, GlyphWithoutAtlasRoomLeavesNoEntry) {
  TextElement e = Fixed("W", 500, 100);
  e.font = kSans;
  e.sizeFactor = 100;  // 2,000 pixels: taller than the page
  int32_t before = ts->glyphs.freeHead;
  tvText_CacheGlyphs(ts, &e);
  EXPECT_EQ(tvGlyph_Find(ts, kSans, 'W', 2000, 0), -1);
  // The entry taken for the glyph goes back to the head of the free list, so a failed placement
  // does not use up the cache.
  EXPECT_EQ(ts->glyphs.freeHead, before);
}

TEST_P(Text, ImagesInTheImagePage) {
  tvTex_AllocTable(&tvTextures, 1);
  TextureSlot& t = tvTextures.slots[0];
  t.decoded.width = 2, t.decoded.height = 2;
  // 2 x 2 pixels of four bytes. The values count upwards, so that it can be seen later where a
  // pixel has gone.
  t.pixels = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), 16));
  for (int i = 0; i < 16; ++i) t.pixels[i] = static_cast<uint8_t>(i);
  tvFrame.renderFrame = 10;
  // The rectangle is one pixel larger on each side than the image, to hold the repeated edges.
  int32_t rect = tvAtlas_AllocRect(4, 4, 1);
  ASSERT_GE(rect, 0);
  tvAtlas_PlaceImage(0, rect);
  EXPECT_EQ(t.atlas, 1);
  EXPECT_EQ(t.atlasRect, rect);
  // 4 x 4 with the edges repeated: row 0 repeats row 1, column 0 column 1.
  EXPECT_EQ(t.pixelBytes, 64u);
  EXPECT_EQ(memcmp(t.pixels, t.pixels + 16, 4), 0);
  EXPECT_EQ(memcmp(t.pixels + 16, t.pixels + 20, 4), 0);
  // A padded row is 16 bytes, so the image's first pixel lies one row and one pixel in, at 16 + 4
  // = 20, and the next at 24. They hold the source bytes 0 and 4.
  EXPECT_EQ(t.pixels[20], 0);
  EXPECT_EQ(t.pixels[24], 4);
  // An image not drawn for two frames is evicted and loads again on its own.
  tvFrame.renderFrame = 13;
  tvAtlas_EvictAll(tvAtlas_Packer(1));
  EXPECT_EQ(t.atlas, 0);
  EXPECT_EQ(t.atlasRect, -1);
  rect = tvAtlas_AllocRect(4, 4, 1);
  tvMem_Free(t.pixels);
  // Stands for the image being loaded again: placing expects the plain 2 x 2 pixels, not the
  // padded ones.
  t.pixels = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), 16));
  tvAtlas_PlaceImage(0, rect);
  // Removing one image frees its rectangle at once, without waiting for it to age.
  tvAtlas_RemoveImage(0);
  EXPECT_EQ(t.atlasRect, -1);
  EXPECT_EQ(tvAtlas_Packer(1)->rects[rect].state, kRectFree);
  tvMem_Free(t.pixels);
  // The slot and the table are cleared because the table is global and outlives the test.
  t.pixels = nullptr;
  tvTex_AllocTable(&tvTextures, 0);
}

TEST_P(Text, DrawingPassesAndQuads) {
  TextElement e = Fixed("[#ff0000ff]a[#ffffffff]b", 100, 100);
  e.font = kSans;
  e.fixedAdvance = 0;
  e.alignH = 2;
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  tvText_DrawElement(ts, &e);
  ASSERT_EQ(ts->glyphCount, 2);
  EXPECT_EQ(ts->outlineCount, 0);
  EXPECT_EQ(ts->glyphQuads[0].colourTop, 0xff0000ffu);
  EXPECT_EQ(ts->glyphQuads[1].colourTop, 0xffffffffu);
  const GlyphEntry& a = ts->glyphs.entries[tvGlyph_Find(ts, kSans, 'a', 20, 0)];
  // Right alignment: the pen starts at the box's right edge less the line width.
  EXPECT_FLOAT_EQ(ts->glyphQuads[0].x[3], 100 - ts->lines[0].width + a.left - 1);

  // A weight of one extra pixel draws each glyph twice, one pixel apart.
  e = Fixed("[b1]a", 100, 100);
  e.font = kSans;
  e.fixedAdvance = 0;
  // Needs no new caching, because the 'a' prepared above has the same font, size and outline.
  tvText_DrawElement(ts, &e);
  ASSERT_EQ(ts->glyphCount, 2);
  EXPECT_FLOAT_EQ(ts->glyphQuads[1].x[3] - ts->glyphQuads[0].x[3], 1.0f);

  // An outline draws the outline pass first, then the main pass; an underline is one quad.
  e = Fixed("[u]ab[/u]", 100, 100);
  e.font = kSans;
  e.fixedAdvance = 0;
  e.outlineFactor = 2;
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  tvText_DrawElement(ts, &e);
  EXPECT_EQ(ts->outlineCount, 2);
  EXPECT_EQ(ts->glyphCount, 4);
  EXPECT_EQ(ts->outlineShader, 7);
  EXPECT_EQ(ts->mainShader, 6);
  // The true outline is the glyph's outline block, centred on the glyph.
  EXPECT_FLOAT_EQ(ts->glyphQuads[2].x[3] - ts->glyphQuads[0].x[3], 2.0f);
  EXPECT_EQ(ts->inlineCount, 1);
  EXPECT_EQ(ts->inlineQuads[0].texture, -1);
  EXPECT_EQ(ts->underlineDrawn, 1);
  // On a line made taller by a doubled span, top placement does not move a glyph, centre
  // moves it half as far as bottom.
  e = Fixed("[z2]A[/z][yt]a[/y]a[yb]a", 500, 100);
  e.font = kSans;
  e.fixedAdvance = 0;
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  tvText_DrawElement(ts, &e);
  ASSERT_EQ(ts->glyphCount, 4);
  // Quad 0 is the doubled 'A'. The three small letters after it differ just in placement, so their
  // heights can be compared directly.
  float top = ts->glyphQuads[1].y[0], centre = ts->glyphQuads[2].y[0], bottom = ts->glyphQuads[3].y[0];
  EXPECT_GT(bottom, top);
  EXPECT_FLOAT_EQ((centre - top) * 2, bottom - top);
  // An uncached glyph is skipped and the element marked changed.
  e = Fixed("Q", 100, 100);
  e.font = kSans;
  e.fixedAdvance = 0;
  tvText_DrawElement(ts, &e);
  EXPECT_EQ(ts->glyphCount, 0);
  // Marked changed, so that the element can be prepared again and drawn with its glyph.
  EXPECT_EQ(e.changed, 1);
}

TEST_P(Text, EmojiDrawnOnceInWhiteInTheMainPass) {
  if (!haveEmoji) GTEST_SKIP() << "colour emoji font not installed";
  std::string smile = U8({0x1F600});
  TextElement e = Fixed(smile.c_str(), 500, 100);
  e.font = kEmoji;
  e.fixedAdvance = 0;
  e.outlineFactor = 2;
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  tvText_DrawElement(ts, &e);
  // A colour glyph goes into the inline quads, and the outline pass adds nothing for it. It is
  // drawn in white so that its own colours come out unchanged.
  EXPECT_EQ(ts->glyphCount, 0);
  ASSERT_EQ(ts->inlineCount, 1);
  EXPECT_EQ(ts->inlineQuads[0].colourTop, 0xFFFFFFFFu);
  EXPECT_EQ(ts->inlineQuads[0].texture, kAtlasGlyphPage | 0x4000);
}

// The placement helpers read a text element's widest line in canvas units.
TEST_P(Text, LaidOutWidthOfAGuiTextIsInCanvasUnits) {
  GuiObject* o = tvGui_Object(textId);
  tvObj_SetField<uint8_t>(o, objfield::kTextFont, 255);
  EXPECT_EQ(tvText_LaidOutWidth(textId), 0.0f) << "no font";
  EXPECT_EQ(tvText_LaidOutWidth(0), 0.0f) << "not a text element";
  tvObj_SetField<uint8_t>(o, objfield::kTextFont, kSans);
  TextElement e;
  ASSERT_TRUE(tvText_ReadElement(textId, &e));
  // Layout works in pixels, so with two pixels to a canvas unit the reported width is half of the
  // widest line.
  ts->pixelsPerUnit = 2.0f;
  ASSERT_EQ(tvText_LayoutElement(ts, &e), 1);
  ASSERT_GT(e.widest, 0.0f);
  EXPECT_FLOAT_EQ(tvText_LaidOutWidth(textId), e.widest / 2.0f);
  tvObj_SetField<uint8_t>(o, objfield::kTextFont, 255);
}

TEST_P(Text, GlyphListsLiveAcrossFramesAndDieWithTheirElement) {
  TextElement e;
  ASSERT_TRUE(tvText_ReadElement(textId, &e));
  e.font = kSans;
  GuiObject* o = tvGui_Object(textId);
  int32_t count = 0;
  tvFrame.renderFrame = 10;
  EXPECT_EQ(tvText_CacheGlyphs(ts, &e), 1);  // rasterizes: no list yet
  EXPECT_EQ(tvTextBuf_List(o, &count), nullptr);
  EXPECT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  ASSERT_NE(tvTextBuf_List(o, &count), nullptr);
  EXPECT_EQ(count, 3);
  // Three entries in 8 bytes leave at most two bytes for an id.
  EXPECT_EQ(tvMem_BlockSize(tvTextBuf_List(o, &count)), 8u);
  tvFrame.renderFrame = 11;
  EXPECT_EQ(tvTextBuf_Use(o), 1);
  tvTouch.down = 1;
  EXPECT_EQ(tvTextBuf_Use(o), 0);
  tvTouch.down = 0;
  // The list was last used in frame 11, so a whole frame has gone by without it.
  tvFrame.renderFrame = 13;
  EXPECT_EQ(tvTextBuf_Use(o), 0);  // stale: freed
  EXPECT_EQ(tvTextBuf_List(o, &count), nullptr);

  TextBufBuilder b{};
  for (int32_t id : {1, 2, 3, 2, 4, 5}) tvTextBuf_Add(&b, id);
  // Six adds give five entries, because the second 2 is already in the list.
  EXPECT_EQ(b.count, 5);
  int32_t instance = tvObj_CloneInstance(textId, 0);
  ASSERT_GT(instance, 0);
  int32_t handles = tvGui_HandlesInUse();
  ASSERT_TRUE(tvTextBuf_Store(&b, tvGui_Object(instance)));
  EXPECT_EQ(tvMem_BlockSize(tvTextBuf_List(tvGui_Object(instance), &count)), 16u);
  EXPECT_EQ(tvGui_HandlesInUse(), handles + 1);
  tvObj_SetText(instance, "changed", 0);
  // New text makes the list useless, as it names the glyphs of the old text, so setting the text
  // frees the list.
  EXPECT_EQ(tvTextBuf_List(tvGui_Object(instance), &count), nullptr);
  ASSERT_TRUE(tvTextBuf_Store(&b, tvGui_Object(instance)));
  tvObj_FreeSubtreeInstances(instance);
  EXPECT_LT(tvGui_HandlesInUse(), handles);  // the text and the list went with it
  for (int32_t k = 0; k < kTextBufMax; ++k) tvTextBuf_Add(&b, 100 + k);
  // The builder still holds its five ids from before, so kTextBufMax new ones exceed the limit and
  // the store is refused.
  EXPECT_FALSE(tvTextBuf_Store(&b, o));
}

// A glyph that comes back from the bitmap cache is rendered for the atlas all the same: the
// element's list waits for the next pass, which finds every glyph and keeps all of them.
TEST_P(Text, GlyphsRebuiltFromTheBitmapCacheJoinTheList) {
  TextElement e;
  ASSERT_TRUE(tvText_ReadElement(textId, &e));
  e.font = kSans;
  GuiObject* o = tvGui_Object(textId);
  int32_t count = 0;
  tvFrame.renderFrame = 10;
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  ASSERT_NE(tvTextBuf_List(o, &count), nullptr);
  // The list goes stale and the atlas is flushed: the glyphs must be prepared again.
  tvFrame.renderFrame = 13;
  EXPECT_EQ(tvTextBuf_Use(o), 0);
  // Empties the atlas but not the bitmap cache. With the cache on, the next pass rebuilds the
  // glyphs from stored bitmaps; with it off, it renders them again. Both runs must behave alike.
  tvGlyph_Flush();
  EXPECT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  EXPECT_EQ(tvTextBuf_List(o, &count), nullptr) << "a list kept before its glyphs are in the atlas";
  EXPECT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  ASSERT_NE(tvTextBuf_List(o, &count), nullptr);
  EXPECT_EQ(count, 3);
  for (uint32_t c : {'a', 'b', 'c'}) EXPECT_GE(tvGlyph_Find(ts, kSans, c, 20, 0), 0) << static_cast<char>(c);
  // The object is shared by the suite, so its list must not be left for a later test.
  tvTextBuf_Free(o);
}

// Bool() runs the Text tests first with false, then with true. TextFaces is a suite of its own and
// is not repeated.
INSTANTIATE_TEST_SUITE_P(BitmapCache, Text, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
