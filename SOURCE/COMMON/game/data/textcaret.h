#pragma once
#include <cstdint>

// The caret of the game's own text fields: the text object's first child. On this
// platform the native text entry draws its own caret, so the child stays hidden and
// there is no blink to keep.
void UpdateTextEntryCaret(int32_t textObject, int32_t keepX, int32_t active);
// Restarts the blink; nothing blinks here.
void ClearTextEntryChanged();
