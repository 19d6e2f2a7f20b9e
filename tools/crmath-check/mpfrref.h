#pragma once
#include <cstdint>

// Correctly rounded single-precision results from MPFR, the reference the engine's
// trigonometry must equal bit for bit (subnormals and ±0 included).

struct CrRefContext;
// One per thread: MPFR's exponent range is per thread and set here for binary32.
CrRefContext* tvCrRef_Create();
void tvCrRef_Destroy(CrRefContext* c);

// out[0..2] = sin, cos, tan of x (radians); x finite.
void tvCrRef_SinCosTan(CrRefContext* c, float x, float out[3]);
float tvCrRef_Atan2(CrRefContext* c, float y, float x);
