// Fuzzes the typed recovery texts: the checks, the phone filter and prefix, and the call
// data of the recovery calls. Whatever the text, the written data must parse back as the
// members of an object; a printable text comes back as typed.
// Input: the typed text (up to 512 bytes; a NUL ends it).
#include "engine/doc.h"
#include "engine/str.h"
#include "net/backend/backend.h"
#include "screens/account/recoverytext.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
using namespace recoverytext;

// The call data wrapped in braces must parse; the member's text is returned.
std::string ParsedMember(const char* name) {
  const std::string body = std::string("{") + tvBackend.CallDataBuffer + "}";
  if (tvDoc_LoadText(0, body.c_str()) != 1) __builtin_trap();
  DynString s{};
  tvDoc_ChildTextInto(0, 0, name, &s);
  std::string out = tvStr_Text(&s);
  tvStr_Free(&s);
  tvDoc_Close(0);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* typed = text.c_str();
  const bool printable = ValidCode(typed) && !std::strstr(typed, "&gt;") && !std::strstr(typed, "&lt;");
  (void)ValidEmail(typed);
  (void)ValidPlayerId(typed);
  std::string phone = typed;
  const size_t kept = FilterPhone(phone.data(), size % 7);
  if (kept > std::strlen(typed)) __builtin_trap();
  if (ValidPhone(phone.c_str()) && std::strspn(phone.c_str(), kPhoneCharacters) != std::strlen(phone.c_str()))
    __builtin_trap();
  const std::string sent = PhoneForSending(phone.c_str(), typed);
  (void)sent;
  if (WriteMediumData(kept % 3, typed)) {
    const std::string medium = ParsedMember("Medium");
    if (printable && medium != typed) __builtin_trap();
  }
  if (WriteCodeData(2, typed, typed)) {
    const std::string code = ParsedMember("Code");
    if (printable && (code != typed || ParsedMember("PlayerId") != typed)) __builtin_trap();
  }
  tvBackend.CallDataBuffer[0] = 0;
  return 0;
}
