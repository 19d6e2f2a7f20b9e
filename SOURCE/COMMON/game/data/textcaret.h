#pragma once
#include <cstdint>

// The caret of the game's own text fields: the text object's first child, blinking half
// of each second. On this platform the native text entry draws its own caret, so the
// child stays hidden; the blink phase is kept all the same.
void UpdateTextEntryCaret(int32_t textObject, int32_t keepX, int32_t active);
// Restarts the blink, so that the caret shows at once at the next update.
void ClearTextEntryChanged();
// The blink phase, 0 to 1 (tests).
float TextEntryCaretPhase();
