#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// Outside texts into fixed fields.

// Copies text (up to its first NUL) into a field of capacity bytes, always terminated.
// A text that does not fit is cut before the character that would cross the end, so
// a field cut from UTF-8 text never ends in part of a character.
void CopyUtf8Field(char* field, size_t capacity, std::string_view text);

// The integer at the start of text, as the system's integer read gives it: leading
// blanks, a sign and digits; anything else ends it; 0 without digits. Clamped to 32 bits.
int32_t IntegerValue(std::string_view text);
