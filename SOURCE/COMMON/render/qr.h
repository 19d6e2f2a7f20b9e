#pragma once
#include <cstdint>

// QR module matrix of a text (level H, 8-bit, the smallest version that fits): returns the
// width w and a new w x w array from the system heap (free()), one byte per module, bit 0
// set for dark. 0 with a null matrix when the text does not fit the largest symbol.
int32_t tvQr_EncodeText(const char* text, uint8_t** outMatrix);
