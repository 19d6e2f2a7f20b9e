#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The typed recovery texts: the checks an e-mail address, a phone number, a code and a
// player id pass before they go into a call's data (through the escaper), the phone
// filter and prefix, and the data of the recovery calls.
namespace recoverytext {
constexpr size_t kMaxMediumBytes = 254;
constexpr size_t kMaxCodeBytes = 64;
constexpr size_t kMaxPlayerIdBytes = 255;
// The characters a phone number may hold.
constexpr char kPhoneCharacters[] = "+0123456789 ";

// More than 4 characters with "@" and ".", no control characters, at most 254 bytes.
bool ValidEmail(const char* text);
// 7 to 15 phone characters.
bool ValidPhone(const char* text);
// Ends text at its first character from `from` on that is not a phone character; the
// new length.
size_t FilterPhone(char* text, size_t from);
// The number as sent: with a prefix (the dialling row's "Phone") and a number that does
// not begin with "+", the prefix followed by the number without a leading "0".
std::string PhoneForSending(const char* number, const char* prefix);
// Printable ASCII, at most 64 bytes; the empty code passes (it is sent as it is).
bool ValidCode(const char* text);
// Printable ASCII, 1 to 255 bytes.
bool ValidPlayerId(const char* text);
// Debug runs only: "wibble" typed as an e-mail address becomes the setting
// "account.debug_email" when that is set; otherwise the text itself.
std::string DebugEmailSwap(const char* text);

// The call data of SaveRecoveryMedium and RecoverUsingMedium; false (nothing written)
// when it does not fit.
bool WriteMediumData(int32_t type, const char* medium);
// ConfirmRecoveryMedium's data, or ValidateRecovery's with a player id.
bool WriteCodeData(int32_t type, const char* code, const char* playerId);
// Sends the User call method with the data just written, its answer (a player id) into
// the player-id record; a call refused on sending reads as failed. False (data dropped)
// without the record.
bool SendPlayerIdCall(const char* method);
// User/GetProfile for a found player id into the viewed-profile record, emptied first so
// that a failed call never shows a player viewed elsewhere; false when not sent.
bool SendProfileCall(const char* playerId);
}  // namespace recoverytext
