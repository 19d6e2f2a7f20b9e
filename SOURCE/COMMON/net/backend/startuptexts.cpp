// Start-up texts, the game language and the text helpers the screens call.
#include "net/backend/startup.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "gui/appear.h"
#include "gui/builtins.h"
#include "gui/check.h"
#include "gui/font.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/texdim.h"
#include "gui/text.h"
#include "net/backend/backend.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>

namespace {

// Fills a table of start-up texts from xml/common.xml, picks the game language and offers small
// helpers for text buffers. LoadStartupTexts has to run before GetStartupText can return a text
// from the file, since both work on the state block of handler 802. Two language choices live side
// by side: the start-up row comes from the device language alone and is cached in the state of
// handler 804, while SelectGameLanguage prefers the stored "Lang" and falls back to the device.
// Its result goes to tvStrLanguageIndex, which ShowLanguageLogo reads, so the selection must come
// first.
constexpr int32_t kLoadStartupTextsId = 802;
constexpr int32_t kSetObjectStartupTextId = 803;
constexpr int32_t kGetStartupTextLanguageId = 804;
constexpr int32_t kGetStartupTextId = 805;
constexpr int32_t kFormatOrdinalId = 806;
constexpr int32_t kTruncateTextCharsId = 807;
constexpr int32_t kInsertTextAtId = 809;
constexpr int32_t kCountTextCharsId = 810;
constexpr int32_t kIsBlankTextId = 812;
constexpr int32_t kParseVec3TextId = 813;
constexpr int32_t kStartupNoOpId = 817;

// The table holds 16 * 13 = 208 strings, language after language, with a text at row * 13 +
// column. Loops that fill it must respect both limits, or a text lands in another language's row
// or beyond the block.
constexpr int32_t kStartupLanguages = 16;
constexpr int32_t kStartupTextsPerLanguage = 13;
constexpr int32_t kStartupTexts = kStartupLanguages * kStartupTextsPerLanguage;
constexpr int32_t kOrdinalBytes = 64;
// Counts the terminating zero too, so a joined text has at most 255 bytes.
constexpr int32_t kInsertBytes = 256;
constexpr int32_t kDeviceStringBytes = 512;
constexpr int32_t kArabicIndex = 14;

// One game language: the device languages that select it (the first two characters,
// case as written), its index and code, and its start-up text row.
struct GameLanguage {
  // Unused places are null and LanguageOfDevice skips them. CN and HK have none, because two
  // letters cannot tell simplified from traditional Chinese.
  const char* device[4];
  int32_t index;
  const char* code;
  // Follows the order of the languages in xml/common.xml and is independent of index: Italian has
  // index 3 but row 15.
  int32_t startupRow;
};
// Kept out of kGameLanguages because it is the fallback: a lookup that matches nothing, "EN"
// included, ends here.
constexpr GameLanguage kEnglish = {{}, 1, "EN", 0};
// A stored "Lang" is looked up among these codes; two-letter device prefixes never overlap,
// so the table's order does not change a result.
constexpr GameLanguage kGameLanguages[] = {
    {{"ES", "es"}, 5, "ES", 5},          {{"FR", "fr"}, 2, "FR", 2},        {{"DE", "de"}, 4, "DE", 3},
    {{"IT", "it"}, 3, "IT", 15},         {{"TR", "tr"}, 8, "TR", 6},        {{"PT", "pt"}, 7, "PT", 4},
    {{}, 10, "CN", 14},                  {{"JA", "ja"}, 9, "JA", 1},        {{"KO", "KR", "ko"}, 11, "KO", 8},
    {{"AR", "ar"}, 14, "AR", 7},         {{"RU", "ru"}, 13, "RU", 9},       {{}, 12, "HK", 13},
    {{"TH", "th"}, 15, "TH", 10},        {{"ID", "IN", "id", "in"}, 16, "ID", 11},
    {{"VN", "vi"}, 17, "VN", 12},
};

const GameLanguage& LanguageByCode(const char* code) {
  // The comparison is exact, so "FR" finds French while "fr" gives English.
  for (const GameLanguage& l : kGameLanguages)
    if (std::strcmp(l.code, code) == 0) return l;
  return kEnglish;
}

// The language of a device language text such as "fr-FR" or "zh-Hant-TW".
const GameLanguage& LanguageOfDevice(const char* device) {
  if (!device || !device[0]) return kEnglish;
  // Chinese is settled before the prefix search. "zh-Hant-TW" contains "Hant" and gives HK with
  // index 12; "zh-Hans-CN" contains none of the three marks and gives CN with index 10.
  if (std::strncmp(device, "ZH", 2) == 0 || std::strncmp(device, "zh", 2) == 0) {
    const bool traditional = tvStr_SafeFindNoCase(device, "Hant") || tvStr_SafeFindNoCase(device, "HK") ||
                             tvStr_SafeFindNoCase(device, "TW");
    return LanguageByCode(traditional ? "HK" : "CN");
  }
  // "jpn" begins with "jp", which is no prefix in the table, so it needs its own test.
  if (tvStr_SafeCmpNoCase(device, "jpn") == 0) return LanguageByCode("JA");
  for (const GameLanguage& l : kGameLanguages)
    for (const char* prefix : l.device)
      if (prefix && std::strncmp(device, prefix, 2) == 0) return l;
  return kEnglish;
}

// Emptying the text before the call and zeroing the last byte after it gives a terminated string
// even if nothing was written or the buffer was filled.
void DeviceLanguage(char (&out)[kDeviceStringBytes]) {
  out[0] = 0;
  tvSys_GetDeviceString(3, out);
  out[kDeviceStringBytes - 1] = 0;
}

DynString* StartupTextTable() {
  return reinterpret_cast<DynString*>(
      tvHandler_StateAtLeast(kLoadStartupTextsId, static_cast<uint32_t>(kStartupTexts * sizeof(DynString) / 4)));
}

// -1 marks the row as not yet worked out; 0 could not, as it is the English row.
void StartupLanguageDefaults(int32_t* block) { block[0] = -1; }

void StartupNoOp(int32_t id, const void*) { HandlerScope scope(id); }

// State sizes here are in bytes, while tvHandler_StateAtLeast is asked in 4-byte words: the 64
// bytes of FormatOrdinal match its request for 16 words. Change both sides together.
const HandlerDecl kTextDecls[] = {
    {kLoadStartupTextsId, nullptr, nullptr, static_cast<uint32_t>(kStartupTexts * sizeof(DynString))},
    {kSetObjectStartupTextId, nullptr, nullptr, 0},
    {kGetStartupTextLanguageId, nullptr, nullptr, 4, StartupLanguageDefaults},
    {kGetStartupTextId, nullptr, nullptr, 0},
    {kFormatOrdinalId, nullptr, nullptr, kOrdinalBytes},
    {kTruncateTextCharsId, nullptr, nullptr, 0},
    {kInsertTextAtId, nullptr, nullptr, 0},
    {kCountTextCharsId, nullptr, nullptr, 0},
    {kIsBlankTextId, nullptr, nullptr, 0},
    {kParseVec3TextId, nullptr, nullptr, 0},
    {kStartupNoOpId, StartupNoOp, nullptr, 0},
    {kSelectGameLanguageId, nullptr, nullptr, 0},
    {kShowLanguageLogoId, nullptr, nullptr, 0},
};

}  // namespace

void LoadStartupTexts() {
  HandlerScope scope(kLoadStartupTextsId);
  DynString* table = StartupTextTable();
  if (!table) return;
  if (!tvDoc_LoadFile(0, "xml/common.xml")) {
    tvLog_Printf("xml/common.xml: missing or unreadable, start-up texts empty");
  } else {
    const int32_t top = tvDoc_GetFirstChild(0, 0);
    int32_t row = 0;
    // The position of a language in the file becomes its row. A missing top element gives -1, and
    // the loop does not run.
    for (int32_t lang = top >= 0 ? tvDoc_GetFirstChild(0, top) : -1; lang >= 0;
         lang = tvDoc_GetNextSibling(0, lang), ++row) {
      if (row >= kStartupLanguages) {
        tvLog_Printf("xml/common.xml: languages past the %dth skipped", kStartupLanguages);
        break;
      }
      const int32_t first = tvDoc_GetFirstChild(0, lang);  // the language's name: no text
      int32_t column = 0;
      for (int32_t t = first >= 0 ? tvDoc_GetNextSibling(0, first) : -1; t >= 0;
           t = tvDoc_GetNextSibling(0, t), ++column) {
        if (column >= kStartupTextsPerLanguage) {
          tvLog_Printf("xml/common.xml: language %d: texts past the %dth skipped", row, kStartupTextsPerLanguage);
          break;
        }
        // The fourth text of the third language goes to 2 * 13 + 3 = 29.
        tvDoc_GetContentString(0, t, &table[row * kStartupTextsPerLanguage + column]);
      }
    }
  }
  tvDoc_Close(0);
  // Text 12 labels the system back button, which this platform does not have.
}

// Works the row out once and then answers from the state. A stored "Lang" has no influence here,
// so start-up texts can differ from the game language. Without a state block the device is asked
// at each call.
int32_t GetStartupTextLanguage() {
  HandlerScope scope(kGetStartupTextLanguageId);
  int32_t* block = tvHandler_StateAtLeast(kGetStartupTextLanguageId, 1);
  if (block && block[0] >= 0) return block[0];
  char device[kDeviceStringBytes];
  DeviceLanguage(device);
  const int32_t row = LanguageOfDevice(device).startupRow;
  if (block) block[0] = row;
  return row;
}

const char* GetStartupText(int32_t index) {
  HandlerScope scope(kGetStartupTextId);
  const DynString* table = StartupTextTable();
  // An index of 13 would silently read the first text of the next language, so it is refused here.
  if (!table || index < 0 || index >= kStartupTextsPerLanguage) return "";
  return tvStr_Text(&table[GetStartupTextLanguage() * kStartupTextsPerLanguage + index]);
}

// An index outside 0 to 12 gives the object an empty text.
void SetObjectStartupText(int32_t objectId, int32_t index) {
  HandlerScope scope(kSetObjectStartupTextId);
  DynString text{};
  tvStr_Assign(&text, GetStartupText(index));
  tvObj_SetTextStr(objectId, &text);
  tvStr_Free(&text);
}

void SelectGameLanguage() {
  HandlerScope scope(kSelectGameLanguageId);
  char stored[kDeviceStringBytes];
  const GameLanguage* language = &kEnglish;
  if (Plat_GetStoredString("Lang", stored, sizeof stored) && stored[0]) {
    // The stored choice stays as it is, even one that names no language.
    language = &LanguageByCode(stored);
  } else {
    char device[kDeviceStringBytes];
    DeviceLanguage(device);
    language = &LanguageOfDevice(device);
    // Storing the code makes later starts take the branch above, so a changed device language no
    // longer changes the game language.
    tvStr_Assign(&tvClientData.Lang, language->code);
    Plat_SetStoredString("Lang", language->code);
    Plat_SetHelpPropertyString("Lang", language->code);
  }
  const bool arabic = language->index == kArabicIndex;
  tvStrLanguageIndex = static_cast<float>(language->index);
  tvFontLanguage = language->index;
  // Both cases are written, so leaving Arabic also restores the normal spacing. The setting is
  // kept even when there is no text system to update.
  tvSettings.textSpaceFactor = arabic ? 3.0f : 1.0f;
  if (TextSystem* ts = tvTextSys) {
    ts->arabic = arabic ? 1 : 0;
    ts->letterSpacingAdjust = arabic ? -1.0f : 0.0f;
    ts->spaceFactor = tvSettings.textSpaceFactor;
  }
}

void ShowLanguageLogo() {
  HandlerScope scope(kShowLanguageLogoId);
  static constexpr int32_t kLogoObjects[] = {38063, 37805, 3546};
  static constexpr struct {
    int32_t index;
    const char* texture;
  } kSubtitles[] = {
      {9, "tex/cache/logo/subTitle/logoSubTitleJapanese.tga"},
      {10, "tex/cache/logo/subTitle/logoSubTitleChineseSimplified.tga"},
      {11, "tex/cache/logo/subTitle/logoSubTitleKorean.tga"},
      {12, "tex/cache/logo/subTitle/logoSubTitleChineseTraditional.tga"},
      {15, "tex/cache/logo/subTitle/logoSubTitleThai.tga"},
  };
  const int32_t language = static_cast<int32_t>(tvStrLanguageIndex);
  // Stays -1 for a language without a subtitle; the logo objects are then hidden, with their image
  // and size left alone.
  int32_t texture = -1;
  for (const auto& s : kSubtitles)
    if (s.index == language) texture = tvTex_FindByName(s.texture);
  for (int32_t object : kLogoObjects) {
    if (texture >= 0) {
      tvObj_SetImage(object, texture);
      tvPlace_SetWidth(object, static_cast<float>(GetTextureDimension(texture, 0)));
      tvPlace_SetHeight(object, static_cast<float>(GetTextureDimension(texture, 1)));
    }
    tvObj_Show(object, texture >= 0 ? 1.0f : 0.0f);
  }
}

const char* GameTextNameKey(int32_t languageIndex) {
  static constexpr struct {
    int32_t index;
    const char* key;
  } kKeys[] = {{2, "NameFR"},  {3, "NameIT"},  {4, "NameDE"},  {5, "NameES"},  {7, "NamePT"},
               {8, "NameTR"},  {9, "NameJA"},  {10, "NameCN"}, {11, "NameKO"}, {12, "NameHK"},
               {13, "NameRU"}, {14, "NameAR"}, {15, "NameTH"}, {16, "NameID"}, {17, "NameVN"}};
  // English (1) and numbers without a row, such as 6, fall through to the plain "Name" key.
  for (const auto& k : kKeys)
    if (k.index == languageIndex) return k.key;
  return "Name";
}

const char* FormatOrdinal(int32_t n) {
  HandlerScope scope(kFormatOrdinalId);
  // The text lives in the handler's state: the caller does not free it, and the next call
  // overwrites it.
  char* buffer = reinterpret_cast<char*>(tvHandler_StateAtLeast(kFormatOrdinalId, kOrdinalBytes / 4));
  if (!buffer) return "";
  const std::span<char> out(buffer, kOrdinalBytes);
  // 1, 2 and 3 have the finished texts 950, 951 and 952. Other numbers, zero and negatives
  // included, are formatted into text 953.
  if (n >= 1 && n <= 3)
    tvStr_SafeCopy(out, tvGameText(949 + n));
  else
    tvStr_Format(out, tvGameText(953), n);  // a game text: checked before it formats
  return buffer;
}

void TruncateTextChars(char* text, int32_t count) {
  HandlerScope scope(kTruncateTextCharsId);
  if (!text) return;
  int32_t at = 0, length = 0;
  // Advances by whole characters, so a multi-byte one is never split: "éab" cut to 2 ends after
  // byte 3 as "éa". A count of zero or less empties the text.
  for (int32_t i = 0; i < count && tvUtf8_Next(text + at, &length); ++i) at += length;
  text[at] = 0;
}

void InsertTextAt(char* text, int32_t capacity, const char* insert, int32_t position) {
  HandlerScope scope(kInsertTextAtId);
  if (!text || !insert || position < 0 || !text[0] || !insert[0]) return;
  const size_t textLength = std::strlen(text), insertLength = std::strlen(insert);
  // The position counts bytes, not characters, and one past the end appends. "XY" put into "Hello"
  // at 2 gives "HeXYllo".
  const size_t cut = static_cast<size_t>(position) < textLength ? static_cast<size_t>(position) : textLength;
  const size_t total = textLength + insertLength;
  if (capacity <= 0 || total + 1 > static_cast<size_t>(capacity) || total + 1 > kInsertBytes) {
    tvLog_Printf("InsertTextAt: %zu bytes do not fit %d, text unchanged", total + 1,
                 capacity < kInsertBytes ? capacity : kInsertBytes);
    return;
  }
  // Joined in a separate buffer, because writing straight into text would overwrite the tail
  // before it is moved.
  char result[kInsertBytes];
  std::memcpy(result, text, cut);
  std::memcpy(result + cut, insert, insertLength);
  std::memcpy(result + cut + insertLength, text + cut, textLength - cut);
  result[total] = 0;
  std::memcpy(text, result, total + 1);
}

int32_t CountTextChars(const char* text) {
  HandlerScope scope(kCountTextCharsId);
  return tvStr_CountChars(text);
}

int32_t IsBlankText(const char* text) {
  HandlerScope scope(kIsBlankTextId);
  // Null and empty texts count as blank. Only spaces and tabs are skipped, so a line break makes
  // the text non-blank.
  for (const char* p = text; p && *p; ++p)
    if (*p != ' ' && *p != '\t') return 0;
  return 1;
}

void ParseVec3Text(float* record, const char* text) {
  HandlerScope scope(kParseVec3TextId);
  if (!record) return;
  record[0] = record[1] = record[2] = 0;
  if (!text) return;
  const char* p = text;
  // atof stops at the comma and strchr finds the next part. Missing or empty parts stay 0: "4"
  // gives {4, 0, 0} and ",,7" gives {0, 0, 7}.
  for (int32_t i = 0; i < 3 && p; ++i) {
    record[i] = static_cast<float>(std::atof(p));
    p = std::strchr(p, ',');
    if (p) ++p;
  }
}

const HandlerDecl* Startup_TextDecls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kTextDecls));
  return kTextDecls;
}
