#pragma once
#include <cstdint>

// A unit normal in 32 bits: each component c becomes trunc((c + 1) x 511.5) in 10 bits;
// z in bits 0-9, y in 10-19, x in 20-29. Components outside [-1, 1] are held to it and
// NaN reads 0, so a field never spills into its neighbour.
uint32_t tvNormal_Pack10(float x, float y, float z);
// f x 2 / 1023 - 1 per field.
void tvNormal_Unpack10(uint32_t packed, float* x, float* y, float* z);
