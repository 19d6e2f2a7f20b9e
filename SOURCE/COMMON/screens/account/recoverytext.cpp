/*
 * Checks and trims the typed recovery texts, builds the JSON members of the recovery calls and
 * starts those calls. A Write function must run before SendPlayerIdCall, because the members wait
 * in the backend's shared call buffer until a call takes them. Answers arrive later in two shared
 * records, whose callId tells pollers whether a call is still running.
 */
#include "screens/account/recoverytext.h"

#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"

#include <cstring>

namespace recoverytext {
namespace {
// Bytes are read as unsigned, so UTF-8 bytes from 0x80 up pass; as signed values they would be
// negative and count as below 0x20.
bool HasControl(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p < 0x20 || *p == 0x7F) return true;
  return false;
}
bool PrintableAscii(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p < 0x20 || *p > 0x7E) return false;
  return true;
}
}  // namespace

bool ValidEmail(const char* text) {
  if (!text || std::strlen(text) > kMaxMediumBytes || HasControl(text)) return false;
  return tvStr_CountChars(text) > 4 && std::strchr(text, '@') && std::strchr(text, '.');
}

bool ValidPhone(const char* text) {
  const size_t n = text ? std::strlen(text) : 0;
  if (n < 7 || n > 15) return false;
  // The loop stops before the terminator, which strchr would otherwise find in any string and
  // accept.
  for (const char* p = text; *p; ++p)
    if (!std::strchr(kPhoneCharacters, *p)) return false;
  return true;
}

// Cuts the text rather than removing single characters: "12a34" from 0 becomes "12" and gives 2. A
// start at or past the end changes nothing.
size_t FilterPhone(char* text, size_t from) {
  if (!text) return 0;
  const size_t n = std::strlen(text);
  for (size_t i = from; i < n; ++i) {
    if (!std::strchr(kPhoneCharacters, text[i])) {
      text[i] = 0;
      return i;
    }
  }
  return n;
}

std::string PhoneForSending(const char* number, const char* prefix) {
  const std::string typed = number ? number : "";
  if (!prefix || !*prefix || typed.starts_with('+')) return typed;
  // Only one zero is dropped: "0123456789" with "+44" gives "+44123456789", while "0012" keeps its
  // second zero.
  return prefix + (typed.starts_with('0') ? typed.substr(1) : typed);
}

bool ValidCode(const char* text) { return text && std::strlen(text) <= kMaxCodeBytes && PrintableAscii(text); }

bool ValidPlayerId(const char* text) {
  if (!text) return false;
  const size_t n = std::strlen(text);
  return n >= 1 && n <= kMaxPlayerIdBytes && PrintableAscii(text);
}

std::string DebugEmailSwap(const char* text) {
  const std::string typed = text ? text : "";
  if (tvSettings.debugFlag == 0.0f || typed != "wibble") return typed;
  // Cleared first, so a lookup that writes nothing falls back to the typed text.
  char address[kMaxMediumBytes + 1] = {};
  Plat_GetSetting("account.debug_email", address, sizeof address);
  return address[0] ? std::string(address) : typed;
}

// SetCallData formats as it is told: the outside texts are escaped here first.
bool WriteMediumData(int32_t type, const char* medium) {
  return SetCallData("\"RecoveryMediumType\":%i,\"Medium\":\"%s\"", type, tvBackend_JsonEscaped(medium).c_str());
}

bool WriteCodeData(int32_t type, const char* code, const char* playerId) {
  if (!playerId)
    return SetCallData("\"RecoveryMediumType\":%i,\"Code\":\"%s\"", type, tvBackend_JsonEscaped(code).c_str());
  return SetCallData("\"RecoveryMediumType\":%i,\"Code\":\"%s\",\"PlayerId\":\"%s\"", type,
                     tvBackend_JsonEscaped(code).c_str(), tvBackend_JsonEscaped(playerId).c_str());
}

bool SendPlayerIdCall(const char* method) {
  TextCallState* call = PlayerIdCall();
  if (!call) {
    // Empties the shared buffer so these members cannot end up in a later call.
    tvBackend.CallDataBuffer[0] = 0;
    return false;
  }
  // The old slot is released before its id is overwritten, after which nothing here could find it.
  // The true returned below means that the record took the call, not that the service accepted it.
  if (call->callId > 0) ReleaseCallSlot(call->callId);
  call->state = 1;
  call->callId = SendServiceCall("User", method, 1, 1);
  return true;
}

bool SendProfileCall(const char* playerId) {
  ViewedProfile* p = ViewedProfileState();
  if (!p) return false;
  if (p->callId > 0) ReleaseCallSlot(p->callId);
  // The record is emptied before the id is checked, so an early return leaves callId at 0 and no
  // poller waits on it.
  p->callId = 0;
  tvStr_Assign(&p->name, "");
  tvStr_Assign(&p->facebookId, "");
  p->trophies = p->divisionId = p->badgeCount = 0;
  p->failed = 0;
  if (!ValidPlayerId(playerId) || !SetCallData("\"Id\":\"%s\"", tvBackend_JsonEscaped(playerId).c_str())) return false;
  const int32_t id = SendServiceCall("User", "GetProfile", 1, 1);
  // A refused call would leave its waiter polling an id that never finishes.
  p->callId = id > 0 ? id : 0;
  p->failed = id > 0 ? 0 : 1;
  return id > 0;
}
}  // namespace recoverytext
