// Fuzzes the number and time formatters with translated texts from outside (the language
// file): the input is up to twelve NUL-separated texts for the suffix, time-left and unit
// entries, then the bytes of a count, a duration, a part count, decimals and a language.
// Every result stays within its buffer, whatever conversions the texts hold.
#include "gui/gametext.h"
#include "game/data/numberformat.h"
#include "engine/str.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void FmtFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

void FmtFuzzResult(const char* s, size_t buffer) { FmtFuzzCheck(s && std::strlen(s) < buffer); }

template <class T>
T FmtFuzzTake(const uint8_t*& p, const uint8_t* end) {
  T v{};
  size_t n = static_cast<size_t>(end - p) < sizeof v ? static_cast<size_t>(end - p) : sizeof v;
  std::memcpy(&v, p, n);
  p += n;
  return v;
}

constexpr int32_t kFmtFuzzEntries[] = {176, 177, 178, 179, 2244, 2245, 2246, 2247, 2881, 2882, 2883, 96};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    testkit::QuietStdout();
    ready = true;
  }
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  std::vector<std::string> owned;
  for (size_t i = 0; i < std::size(kFmtFuzzEntries) && p < end; ++i) {
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
    const uint8_t* stop = nul ? nul : end;
    owned.emplace_back(reinterpret_cast<const char*>(p), static_cast<size_t>(stop - p));
    p = nul ? nul + 1 : end;
  }
  std::vector<const char*> texts(3000, nullptr);
  for (size_t i = 0; i < owned.size(); ++i) texts[kFmtFuzzEntries[i]] = owned[i].c_str();
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
  const int64_t count = FmtFuzzTake<int64_t>(p, end);
  const int32_t seconds = FmtFuzzTake<int32_t>(p, end);
  const int32_t parts = FmtFuzzTake<int8_t>(p, end);
  const int32_t decimals = FmtFuzzTake<int8_t>(p, end);
  tvStrLanguageIndex = static_cast<float>(FmtFuzzTake<uint8_t>(p, end) % 20);

  FmtFuzzResult(FormatNumberWithSeparators(count), 32);
  FmtFuzzResult(FormatAbbreviatedNumber(count, decimals), 64);
  FmtFuzzResult(FormatAbbreviatedNumberFrom10K(count, decimals), 64);
  FmtFuzzResult(FormatTrimmedFloat(static_cast<float>(count), decimals), 64);
  FmtFuzzResult(FormatTimeLeftShort(seconds), 128);
  FmtFuzzResult(FormatDurationSpaced(seconds, parts), 128);
  FmtFuzzResult(FormatDurationText(seconds, parts), 128);
  tvLocalizedTexts = {};
  return 0;
}
