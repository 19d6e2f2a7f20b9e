#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/handler.h"

// The support desk's campaign messages: the inbox screen 1322 with its list 1324, and the
// preview of a message's body that every list of them shows.

constexpr int32_t kSupportInboxScreen = 1322, kSupportInboxList = 1324, kSupportInboxPanel = 1321;
// The body's preview keeps this many characters.
constexpr int32_t kSupportPreviewChars = 55;

// The body as a row shows it: whole up to 55 bytes; a longer body is cut after its 55th
// UTF-8 character (never inside one) and " ..." follows when something was cut. Null
// gives "".
std::string SupportInboxPreview(const char* body);

void SupportInbox_Decls(std::vector<HandlerDecl>& out);
