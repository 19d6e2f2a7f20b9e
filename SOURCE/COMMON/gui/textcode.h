#pragma once
#include <cstdint>

// Labels set to a game text chosen by a code or by flag bits. A negative id does nothing;
// an object that is not a text element is reported (17).

// r = code mod 64 (sign of code): 0..7 texts 583..590, 8..10 texts 678..680, 11 text
// 1401; any other r leaves the text.
void tvText_SetCodeText(int32_t id, int32_t code);
// Flag 0x80: text 700; else 0x40: text 816; else flags up to 63: text 785; otherwise left.
void tvText_SetFlagText(int32_t id, int32_t flags);
