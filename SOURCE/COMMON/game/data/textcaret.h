#pragma once
#include <cstdint>

// The caret of the game's own text fields: the text object's first child. On this
// platform the native text entry draws its own caret, so the child stays hidden and
// there is no blink to keep.
void UpdateTextEntryCaret(int32_t textObject, int32_t keepX, int32_t active);
// Restarts the blink; nothing blinks here.
void ClearTextEntryChanged();

// The keyboard's height as the game uses it: a value that is not finite (or below 0)
// reads 0, one above the canvas is clamped to it (a canvas height of 0 or less: no clamp).
float SaneKeyboardHeight(float raw, float canvasHeight);
// Plat_GetKeyboardHeight made sane against the engine's canvas.
float KeyboardHeight();
