#pragma once
#include <cstddef>
#include <cstdint>

// The text entry, keyboard and short-tap steps the clan chat screen (1680), the match
// HUD's chat (2275) and the share box (2087) have in common.
namespace chatentry {

constexpr int32_t kTypedBytes = 1024;      // the typed text's buffer, NUL included
constexpr float kShortTapSeconds = 0.2f;   // a touch shorter than this is a tap
constexpr float kFieldFontSize = 16.0f;
constexpr int32_t kChatFieldFlags = 8, kPromptText = 2325;

// The keyboard's height: SaneKeyboardHeight and KeyboardHeight (game/data/textcaret.h).

// A touch watched for a short tap. began: a touch began this frame (and counts); held: a
// touch is down now; dt: the frame's seconds. True in the frame a watched touch ended
// within kShortTapSeconds.
bool StepTap(int32_t* active, float* seconds, bool began, bool held, float dt);

// Cuts text in place to fewer than capacity bytes, ending on a whole UTF-8 character (a
// character a copy cut short before the NUL goes too).
void CutWhole(char* text, size_t capacity);
// Characters are counted by tvStr_CountChars (engine/str.h).

// Opens the native field on typed (its own copy is made; with an object, that object's
// text) with the given limit, flags and prompt text id; the keyboard goes down first so
// that the field starts afresh.
void OpenField(const char* typed, int32_t maxLength, int32_t object, int32_t flags, int32_t promptText);
// Closes the keyboard and the native field.
void CloseField();

enum class Line : uint8_t {
  kNone,    // nothing was sent from the field
  kEmpty,   // an empty (blank) line: the keyboard closes, the text empties
  kSent,    // the line went out as a kind-0 clan message: the text empties
  kUnsent,  // the message could not go out: the text stays, in the field too
};
// Reads the native field into typed (capacity bytes, cut at a whole character); when the
// field sent a line, posts it as a kind-0 clan message while the chat is subscribed and
// says what became of it. A line that did not go out is not queued: it stays.
Line ReadAndSend(char* typed, size_t capacity);

}  // namespace chatentry
