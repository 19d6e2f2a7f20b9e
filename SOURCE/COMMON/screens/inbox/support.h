#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/handler.h"

// The support desk's campaign messages: the inbox screen 1322 with its list 1324, and the
// preview of a message's body that every list of them shows.

constexpr int32_t kSupportInboxScreen = 1322, kSupportInboxList = 1324, kSupportInboxPanel = 1321;
namespace supportinbox {
// The screen's root (its input count), the scaled body, the two headings, the back button,
// the list's view (its size and scroll), the empty caption and the row container.
constexpr int32_t kRoot = 22063, kBody = 22064, kView = 22070, kCaption = 22075, kRowContainer = 22078,
                  kHeadingA = 22212, kHeadingB = 22213, kBackButton = 22215;
// The rows: the first at 22079, each row's parts at these offsets (the body, moved to the
// row's place, is its first child).
constexpr int32_t kFirstRow = 22079, kRowStride = 8, kRows = 6;
constexpr int32_t kRowBodyPart = 1, kRowFramePart = 2, kRowTitlePart = 3, kRowTextPart = 4, kRowOpenPart = 5,
                  kRowDeleteMarkPart = 6, kRowDeletePart = 7;
// A row's block: the message shown, its title and body texts, open and delete buttons,
// its dirty flag, the delete button's mark.
enum RowWord : int32_t { kRowItem, kRowTitle, kRowText, kRowOpen, kRowDelete, kRowDirty, kRowDeleteMark, kRowWords };
// The list's geometry.
constexpr float kRowPitch = 192.0f, kTopMargin = 134.0f;
// The screen's block: word 10 the messages in the snapshot.
constexpr int32_t kCountWord = 10;
}  // namespace supportinbox
// The body's preview keeps this many characters.
constexpr int32_t kSupportPreviewChars = 55;

// The body as a row shows it: whole up to 55 bytes; a longer body is cut after its 55th
// UTF-8 character (never inside one) and " ..." follows when something was cut. Null
// gives "".
std::string SupportInboxPreview(const char* body);

void SupportInbox_Decls(std::vector<HandlerDecl>& out);
