// Start-up texts, the choice of the game language and the screens' text helpers.
#include "net/backend/startup.h"

#include "game/data/scriptfns.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/userdefaults.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "gui/appear.h"
#include "gui/font.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/texdim.h"
#include "gui/text.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "render/profilepic.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture that starts each test with fresh settings, an empty call record and a zeroed state
// region with its defaults applied. A test then picks a device language with SetDevice, or a
// stored choice under "Lang", calls the start-up functions and reads the globals they leave. Those
// globals outlive a test, so TearDown puts them back.
class StartupTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    host::Settings_Reset();
    // Opened on the sandbox's own folder, so a "Lang" found later was stored by the running test.
    // A failure here ends SetUp and the test body is not run.
    ASSERT_TRUE(host::Defaults_Open(folders_.documents.string()));
    host::ClearRecordedCalls();
    tvClientData_Reset();
    // Each function returns its array and writes the length through the pointer. The arrays are
    // joined because the catalogue takes one pointer with one count.
    for (auto list : {Startup_TextDecls, ProfilePicture_Decls, ScriptFns_Decls}) {
      int32_t n = 0;
      const HandlerDecl* d = list(&n);
      decls_.insert(decls_.end(), d, d + n);
    }
    // Gets a raw pointer into decls_, so the vector must be complete by now: a later insert could
    // move its storage.
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    // Comes after the tables are installed, since it writes the defaults through tvStateTable.
    ResetGlobals();
  }
  void TearDown() override {
    // The ordinals test points this at a vector local to its body, which is already destroyed when
    // TearDown runs.
    tvLocalizedTexts = {nullptr, 0};
    tvGui_SetTextureSizeQuery(nullptr);
    tvGui_Unload();
    tvXFile_ResetTable();
    tvHandler_RemoveTables();
    tvClientData_Reset();
    // SelectGameLanguage leaves its choice in these globals; an Arabic run would otherwise hand
    // language 14 and a space factor of 3 to the next test.
    tvStrLanguageIndex = 0;
    tvFontLanguage = 0;
    tvSettings.textSpaceFactor = 1.0f;
  }
  // The reset of the game-wide record, as a restart runs it.
  void ResetGlobals() {
    // Zeroing has to come first, as it would wipe the defaults. Blocks are found by the
    // declaration's id, not by its position in decls_.
    memset(tvHandler_StateRegion(), 0, tvHandler_StateRegionBytes());
    for (const HandlerDecl& d : decls_)
      if (d.defaults) d.defaults(tvStateTable->blocks[d.id]);
  }
  // The setting is changed before the device record is taken, so that the record holds the new
  // language.
  static void SetDevice(const char* language) {
    host::Settings_Set("device.language", language);
    Plat_RecordDeviceInfo();
  }
  static std::string Stored(const char* key) {
    std::string value;
    return host::Defaults_Get(key, &value) ? value : "<none>";
  }

  testkit::SandboxFolders folders_;
  std::vector<HandlerDecl> decls_;
};

// The device language picks the game language (index, code, text key) and the start-up
// row; a stored choice wins over the device and is never rewritten.
TEST_F(StartupTexts, LanguageTables) {
  // Index and row are separate numberings: Italian is language 3 but start-up row 15. The row
  // follows the device even where a stored choice decides the index, so stored "AR" on an "en"
  // device gives index 14 and row 0.
  struct Case {
    const char* stored;  // null: nothing stored
    const char* device;
    int32_t index;
    const char* code;  // the stored code afterwards
    const char* key;
    int32_t row;
  };
  // Letter case matters in the device text: "FR" is French while "Fr" falls back to English, and
  // "JPN" is Japanese while "jpn-x" is not. Chinese is split by what follows the prefix:
  // "zh-Hans-CN" gives 10, "zh-Hant-TW" and "zh-tw" give 12. A stored "fr" matches no code, so the
  // game runs in English although the start-up row is the French one.
  const Case cases[] = {
      {nullptr, "en-GB", 1, "EN", "Name", 0},        {nullptr, "", 1, "EN", "Name", 0},
      {nullptr, "fr-FR", 2, "FR", "NameFR", 2},      {nullptr, "FR", 2, "FR", "NameFR", 2},
      {nullptr, "Fr", 1, "EN", "Name", 0},           {nullptr, "it", 3, "IT", "NameIT", 15},
      {nullptr, "de-AT", 4, "DE", "NameDE", 3},      {nullptr, "es-MX", 5, "ES", "NameES", 5},
      {nullptr, "pt-BR", 7, "PT", "NamePT", 4},      {nullptr, "tr", 8, "TR", "NameTR", 6},
      {nullptr, "ja-JP", 9, "JA", "NameJA", 1},      {nullptr, "JPN", 9, "JA", "NameJA", 1},
      {nullptr, "jpn-x", 1, "EN", "Name", 0},        {nullptr, "zh-Hans-CN", 10, "CN", "NameCN", 14},
      {nullptr, "zh-Hant-TW", 12, "HK", "NameHK", 13}, {nullptr, "ZH-hk", 12, "HK", "NameHK", 13},
      {nullptr, "zh-tw", 12, "HK", "NameHK", 13},    {nullptr, "KR", 11, "KO", "NameKO", 8},
      {nullptr, "kr", 1, "EN", "Name", 0},           {nullptr, "ko-KR", 11, "KO", "NameKO", 8},
      {nullptr, "ru", 13, "RU", "NameRU", 9},        {nullptr, "ar-EG", 14, "AR", "NameAR", 7},
      {nullptr, "th", 15, "TH", "NameTH", 10},       {nullptr, "IN", 16, "ID", "NameID", 11},
      {nullptr, "id-ID", 16, "ID", "NameID", 11},    {nullptr, "vi-VN", 17, "VN", "NameVN", 12},
      {nullptr, "VN", 17, "VN", "NameVN", 12},       {nullptr, "VI", 1, "EN", "Name", 0},
      {nullptr, "z", 1, "EN", "Name", 0},
      // Stored choices: compared exactly, the stored text left alone.
      {"fr", "fr-FR", 1, "fr", "Name", 2},           {"AR", "en", 14, "AR", "NameAR", 0},
      {"HK", "de", 12, "HK", "NameHK", 3},           {"EN", "ja", 1, "EN", "Name", 1},
      {"XX", "en", 1, "XX", "Name", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "-") + " / " + c.device);
    // The start-up row is kept until a reset; without this each case would see the row of the
    // first.
    ResetGlobals();
    tvClientData_Reset();
    // The case before may have stored its code, which would now count as the player's choice and
    // hide the device language.
    host::Defaults_Remove("Lang");
    if (c.stored) host::Defaults_Set("Lang", c.stored);
    SetDevice(c.device);
    // Cleared after the device set-up, so the count below covers calls from SelectGameLanguage on.
    host::ClearRecordedCalls();
    SelectGameLanguage();
    EXPECT_EQ(tvStrLanguageIndex, static_cast<float>(c.index));
    EXPECT_EQ(tvFontLanguage, c.index);
    EXPECT_EQ(Stored("Lang"), c.code);
    EXPECT_STREQ(GameTextNameKey(c.index), c.key);
    EXPECT_EQ(GetStartupTextLanguage(), c.row);
    const std::vector<std::string> calls = host::RecordedCalls();
    // The support desk is told the code once when it was derived from the device, and not when the
    // choice was already stored.
    const bool told = std::count(calls.begin(), calls.end(),
                                 std::string("SupportDesk.setProperty(Lang, \"") + c.code + "\")") == 1;
    EXPECT_EQ(told, c.stored == nullptr);
    // The client data gets the code under the same condition; with a stored choice it keeps the
    // empty text of its reset.
    EXPECT_STREQ(tvStr_Text(&tvClientData.Lang), c.stored ? "" : c.code);
  }
  // Neither 6 nor 0 is reached by a case above; both fall back to the English key.
  EXPECT_STREQ(GameTextNameKey(6), "Name");
  EXPECT_STREQ(GameTextNameKey(0), "Name");
}

// The first start on an Arabic device keeps Arabic, with its layout, whatever the device
// says later; the start-up row is computed once per reset.
TEST_F(StartupTexts, ArabicStaysAndSetsTheLayout) {
  tvText_InitLayoutDefaults();
  SetDevice("ar");
  SelectGameLanguage();
  EXPECT_EQ(Stored("Lang"), "AR");
  EXPECT_EQ(GetStartupTextLanguage(), 7);
  SetDevice("de-DE");
  EXPECT_EQ(GetStartupTextLanguage(), 7);  // kept until the next reset
  // The first call stored "AR", so this one finds a stored choice and the German device no longer
  // counts.
  SelectGameLanguage();
  EXPECT_EQ(tvStrLanguageIndex, 14.0f);
  EXPECT_EQ(tvSettings.textSpaceFactor, 3.0f);
  ASSERT_NE(tvTextSys, nullptr);
  EXPECT_EQ(tvTextSys->arabic, 1);
  EXPECT_EQ(tvTextSys->letterSpacingAdjust, -1.0f);
  EXPECT_EQ(tvTextSys->spaceFactor, 3.0f);
  // The reset drops the kept row 7, and the next query works it out from the device, now "de-DE":
  // row 3. The stored "AR" has no say in it.
  ResetGlobals();
  EXPECT_EQ(GetStartupTextLanguage(), 3);

  // With a choice other than Arabic the layout ends at its plain values: flag 0, adjustment 0 and
  // factor 1, where Arabic had 1, -1 and 3.
  host::Defaults_Set("Lang", "DE");
  SelectGameLanguage();
  EXPECT_EQ(tvStrLanguageIndex, 4.0f);
  EXPECT_EQ(tvTextSys->arabic, 0);
  EXPECT_EQ(tvTextSys->letterSpacingAdjust, 0.0f);
  EXPECT_EQ(tvSettings.textSpaceFactor, 1.0f);
}

// Laid out as the bundle's file is: one element a line, indented.
std::string CommonXml(int32_t languages, int32_t texts) {
  // Every text spells its own position as language.text, so a value read back shows which row and
  // column it came from: "15.12" is language 15, text 12, both counted from 0.
  std::string xml = "<common>\n";
  for (int32_t l = 0; l < languages; ++l) {
    xml += "  <language>\n    <name>L" + std::to_string(l) + "</name>\n";
    for (int32_t t = 0; t < texts; ++t)
      xml += "    <text>" + std::to_string(l) + "." + std::to_string(t) + "</text>\n";
    xml += "  </language>\n";
  }
  return xml + "</common>\n";
}

// Rows and columns as the file gives them (the first child of a language is no text);
// what lies past 16 languages or 13 texts is skipped with a line; empty slots read "".
TEST_F(StartupTexts, LoadFromTheBuildFile) {
  tcfwriter::Container c;
  // One more than each limit, 17 languages against 16 and 14 texts against 13, so both skips
  // happen in one load.
  c.AddText("files/xml/common.xml", CommonXml(17, 14));
  const std::vector<uint8_t> image = c.Build();
  ASSERT_TRUE(testkit::MountContainer(image));
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  const int32_t label = d.Add(kObjText, 0);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));

  // Italian uses row 15, the last one that is kept, so the checks also prove that the 17th
  // language did not overwrite it.
  SetDevice("it-IT");
  // Lives to the end of the test, so the line about the absent file is looked up in it as well.
  testkit::LogCapture log;
  LoadStartupTexts();
  EXPECT_TRUE(log.Contains("languages past the 16th skipped"));
  EXPECT_TRUE(log.Contains("texts past the 13th skipped"));
  EXPECT_EQ(tvDoc_NodeCount(0), 0);  // the slot is closed again
  EXPECT_STREQ(GetStartupText(0), "15.0");
  EXPECT_STREQ(GetStartupText(12), "15.12");
  EXPECT_STREQ(GetStartupText(13), "");
  EXPECT_STREQ(GetStartupText(-1), "");
  // The label gets column 4 of the current row, hence "15.4" below.
  SetObjectStartupText(label, 4);
  DynString shown{};
  tvObj_GetTextStr(&shown, label);
  EXPECT_STREQ(tvStr_Text(&shown), "15.4");
  tvStr_Free(&shown);

  // A later restart with a shorter file: missing texts read as empty.
  tvXFile_ResetTable();
  tcfwriter::Container shorter;
  // Written without line breaks or indentation, unlike CommonXml, and with a two-byte letter and
  // an apostrophe that must come through unchanged.
  shorter.AddText("files/xml/common.xml", "<common><language><name>English</name><text>Réessayer</text>"
                                          "<text>d'avoir</text><text>0.2</text></language></common>");
  const std::vector<uint8_t> image2 = shorter.Build();
  ASSERT_TRUE(testkit::MountContainer(image2));
  // Besides the old texts this drops the kept row 15, which a file with a single language does not
  // have.
  ResetGlobals();
  SetDevice("en");
  LoadStartupTexts();
  EXPECT_STREQ(GetStartupText(0), "Réessayer");
  EXPECT_STREQ(GetStartupText(1), "d'avoir");
  EXPECT_STREQ(GetStartupText(2), "0.2");
  EXPECT_STREQ(GetStartupText(3), "");

  // No file at all: every text is empty, with a line.
  tvXFile_ResetTable();
  // The file table was emptied and nothing mounted since, so the load finds no file; the reset
  // makes sure that "d'avoir" is not simply left over.
  ResetGlobals();
  LoadStartupTexts();
  EXPECT_TRUE(log.Contains("xml/common.xml: missing"));
  EXPECT_STREQ(GetStartupText(1), "");
}

TEST_F(StartupTexts, LanguageLogoFollowsTheLanguage) {
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  // ShowLanguageLogo takes no ids, so the definition must be large enough for these three objects
  // to sit at exactly these numbers.
  const int32_t logos[] = {3546, 37805, 38063};
  // Starts at 1 because the root above took 0. One object is added per step, which keeps the loop
  // counter equal to the object's id.
  for (int32_t id = 1; id <= 38063; ++id)
    d.Add(std::find(std::begin(logos), std::end(logos), id) != std::end(logos) ? kObjImage : kObjNode, 0);
  // Placed ahead of the logo so that the logo is not the first texture; an image left at the first
  // one would fail the check.
  d.AddTexture("tex/other.tga");
  const int32_t japanese = d.AddTexture("tex/cache/logo/subTitle/logoSubTitleJapanese.tga");
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  // Reports 300 by 60 for whichever texture is asked about, the size the shown logos must take.
  tvGui_SetTextureSizeQuery([](float* out, int32_t) { out[0] = 300, out[1] = 60, out[2] = 0; });

  struct Case {
    int32_t language;
    bool shown;
  };
  // Japanese comes twice, the second time after two hidden cases, so showing the logo again is
  // tested too.
  const Case cases[] = {{9, true}, {2, false}, {10, false}, {9, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    tvStrLanguageIndex = static_cast<float>(c.language);
    ShowLanguageLogo();
    for (int32_t id : logos) {
      EXPECT_EQ(tvObj_IsVisible(id), c.shown ? 1.0f : 0.0f) << id;
      if (!c.shown) continue;
      EXPECT_EQ(tvObj_GetImage(id), japanese) << id;
      EXPECT_EQ(tvPlace_Width(id), 300.0f) << id;
      EXPECT_EQ(tvPlace_Height(id), 60.0f) << id;
    }
  }
}

TEST_F(StartupTexts, OrdinalsUseTheCheckedFormatter) {
  // 954 entries make 953 the last valid index. Numbers 1 to 3 have texts of their own at 949 + n;
  // the others go through the pattern at 953, which is why 21 gives "21th".
  std::vector<const char*> texts(954, "");
  texts[950] = "1st";
  texts[951] = "2nd";
  texts[952] = "3rd";
  texts[953] = "%dth";
  // Holds a pointer into the vector's storage, so the later changes to texts[953] are seen without
  // setting it again.
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
  struct Case {
    int32_t n;
    const char* expected;
  };
  for (const Case& c : {Case{1, "1st"}, Case{3, "3rd"}, Case{0, "0th"}, Case{21, "21th"}, Case{-4, "-4th"}})
    EXPECT_STREQ(FormatOrdinal(c.n), c.expected) << c.n;
  // A downloaded text that asks for more than the one number is shown as it stands.
  texts[953] = "%s%s%n";
  testkit::LogCapture log;
  EXPECT_STREQ(FormatOrdinal(7), "%s%s%n");
  texts[953] = "a very long ordinal text that does not fit the sixty-four bytes of the buffer %d";
  // 63 characters and the closing NUL fill the 64 bytes; the cut falls before the %d is reached.
  EXPECT_EQ(strlen(FormatOrdinal(5)), 63u);
}

TEST_F(StartupTexts, CharacterSteps) {
  const char* threeByThree = "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";  // three euro signs
  struct Case {
    std::string text;
    int32_t count;
    std::string truncated;
    int32_t chars;  // CountTextChars of the text
  };
  // Counts are in characters, not bytes: two of three euro signs keep 6 of 9 bytes. A count past
  // the end keeps the whole text, and zero or less empties it.
  const Case cases[] = {
      {threeByThree, 2, "\xE2\x82\xAC\xE2\x82\xAC", 3},
      {threeByThree, 9, threeByThree, 3},
      {threeByThree, 0, "", 3},
      {threeByThree, -2, "", 3},
      {"\xF0\x9F\x98\x80", 1, "\xF0\x9F\x98\x80", 1},
      {"ab", 1, "a", 2},
      // A lead byte whose sequence the NUL cuts short: the step stops at the NUL.
      {"a\xE2", 5, "a\xE2", 2},
      {"a\xF0\x9F", 2, "a\xF0\x9F", 2},
      {"", 3, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // The text sits before bytes that must not be read or written.
    std::vector<char> buffer(c.text.begin(), c.text.end());
    // The buffer becomes text, NUL, 'X', 'Y', NUL. In "a\xF0\x9F" the lead byte announces four
    // bytes but two are there; a step of four would jump the NUL and land on the 'Y'.
    buffer.push_back(0);
    buffer.insert(buffer.end(), {'X', 'Y', 0});
    EXPECT_EQ(CountTextChars(buffer.data()), c.chars);
    TruncateTextChars(buffer.data(), c.count);
    EXPECT_EQ(std::string(buffer.data()), c.truncated);
    EXPECT_EQ(std::string(buffer.data() + c.text.size() + 1), "XY");
  }
  EXPECT_EQ(CountTextChars(nullptr), 0);
  TruncateTextChars(nullptr, 3);
}

TEST_F(StartupTexts, InsertBlankVectorAndPathHelpers) {
  struct Insert {
    std::string text, insert;
    int32_t position, capacity;
    std::string expected;
  };
  // 200 + 60 characters and the NUL need 261 bytes, so the insert is refused although the caller's
  // capacity of 1024 would hold them.
  const std::string long200(200, 'a');
  const Insert inserts[] = {
      {"play now", "[#ffff0000]", 5, 64, "play [#ffff0000]now"},
      {"now", "[#ffffffff]", 3, 64, "now[#ffffffff]"},
      {"now", "<", 0, 64, "<now"},
      {"now", "", 1, 64, "now"},
      {"", "x", 0, 64, ""},
      {"now", "x", -1, 64, "now"},
      {"now", "xyz", 1, 6, "now"},      // 7 bytes do not fit 6
      {"now", "xy", 1, 6, "nxyow"},     // exactly fits
      {long200, std::string(60, 'b'), 0, 1024, long200},  // past the 256-byte buffer
  };
  for (const Insert& c : inserts) {
    SCOPED_TRACE(c.text.substr(0, 20) + " + " + c.insert.substr(0, 20));
    std::vector<char> buffer(1024, 0);
    std::copy(c.text.begin(), c.text.end(), buffer.begin());
    // A new capture for each case, so that a refusal logged by one is not found by the next.
    testkit::LogCapture log;
    InsertTextAt(buffer.data(), c.capacity, c.insert.c_str(), c.position);
    EXPECT_EQ(std::string(buffer.data()), c.expected);
    // Text left unchanged has several causes. With a text, an insert and a position of 0 or more,
    // only the size remains, and only then is a line logged; the others are ignored silently.
    const bool refusedForSize = c.expected == c.text && !c.text.empty() && !c.insert.empty() && c.position >= 0;
    EXPECT_EQ(log.Contains("do not fit"), refusedForSize);
  }

  struct Blank {
    const char* text;
    int32_t expected;
  };
  // Spaces and tabs count as blank, a newline does not; null and empty text are blank.
  for (const Blank& c : {Blank{" \t ", 1}, Blank{"", 1}, Blank{nullptr, 1}, Blank{" \n", 0}, Blank{"  a", 0}})
    EXPECT_EQ(IsBlankText(c.text), c.expected) << (c.text ? c.text : "null");

  // Filled with 9 so that a component the parser does not write shows up. Null text and absent
  // components give 0.
  float v[3] = {9, 9, 9};
  ParseVec3Text(v, "1.5, -2,3e1");
  EXPECT_EQ(v[0], 1.5f);
  EXPECT_EQ(v[1], -2.0f);
  EXPECT_EQ(v[2], 30.0f);
  ParseVec3Text(v, nullptr);
  EXPECT_EQ(v[0] + v[1] + v[2], 0.0f);
  ParseVec3Text(v, "4");
  EXPECT_EQ(v[0], 4.0f);
  EXPECT_EQ(v[1] + v[2], 0.0f);

  struct Tail {
    std::string text;
    int32_t count;
    std::string expected;
  };
  const std::string deep = std::string(600, 'd') + "/x/y";  // longer than the buffer
  // The count is the number of leading parts to drop: 1 turns "a/b/c/d" into "b/c/d". Zero, a
  // negative count, or more than there are separators leaves the last part, which is empty for
  // "a/".
  const Tail tails[] = {
      {"a/b/c/d", 1, "b/c/d"}, {"a/b/c/d", 2, "c/d"}, {"a/b/c/d", 3, "d"}, {"a/b/c/d", 7, "d"},
      {"a/b/c/d", 0, "d"},     {"a/b/c/d", -1, "d"},  {"plain", 1, "plain"}, {"a/", 1, ""},
      {deep, 1, "x/y"},        {deep, 9, "y"},
  };
  for (const Tail& c : tails) EXPECT_EQ(GetPathTail(c.text.c_str(), c.count), c.expected) << c.text << c.count;
  EXPECT_STREQ(GetPathTail(nullptr, 1), "");
}

}  // namespace
