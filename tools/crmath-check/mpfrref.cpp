#include "mpfrref.h"

#include <mpfr.h>

#include <cmath>

struct CrRefContext {
  mpfr_t x, y, r, s, c, t;  // x, y: exact float inputs; r: a 24-bit result; s, c, t: 64-bit
};

namespace {

constexpr mpfr_prec_t kFloatBits = 24, kWideBits = 64;

float ToFloat(mpfr_t r, int ternary) {
  ternary = mpfr_subnormalize(r, ternary, MPFR_RNDN);
  return mpfr_get_flt(r, MPFR_RNDN);  // exact: r already holds a float
}

using Fn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
float Direct(CrRefContext* c, Fn f) { return ToFloat(c->r, f(c->r, c->x, MPFR_RNDN)); }

// Rounds a wide value whose error is below 2^(exponent - err) to a float when the
// rounding is certain; false otherwise.
bool Round(CrRefContext* c, mpfr_t w, mpfr_exp_t err, float* out) {
  if (mpfr_get_exp(w) < -120 || !mpfr_can_round(w, err, MPFR_RNDN, MPFR_RNDZ, kFloatBits + 1)) return false;
  *out = ToFloat(c->r, mpfr_set(c->r, w, MPFR_RNDN));
  return true;
}

}  // namespace

CrRefContext* tvCrRef_Create() {
  mpfr_set_emin(-148);  // binary32: the smallest subnormal is 2^-149 = 0.5 x 2^-148
  mpfr_set_emax(128);
  auto* c = new CrRefContext;
  mpfr_init2(c->x, kFloatBits);
  mpfr_init2(c->y, kFloatBits);
  mpfr_init2(c->r, kFloatBits);
  mpfr_init2(c->s, kWideBits);
  mpfr_init2(c->c, kWideBits);
  mpfr_init2(c->t, kWideBits);
  return c;
}

void tvCrRef_Destroy(CrRefContext* c) {
  mpfr_clears(c->x, c->y, c->r, c->s, c->c, c->t, static_cast<mpfr_ptr>(nullptr));
  delete c;
}

void tvCrRef_SinCosTan(CrRefContext* c, float x, float out[3]) {
  mpfr_set_flt(c->x, x, MPFR_RNDN);
  // Tiny arguments take MPFR's quick paths; elsewhere one shared argument reduction at 64
  // bits serves all three (sin and cos within half an ulp, their quotient within two).
  if (std::fabs(x) < 0x1p-12f) {
    out[0] = Direct(c, mpfr_sin);
    out[1] = Direct(c, mpfr_cos);
    out[2] = Direct(c, mpfr_tan);
    return;
  }
  mpfr_sin_cos(c->s, c->c, c->x, MPFR_RNDN);
  mpfr_div(c->t, c->s, c->c, MPFR_RNDN);
  if (!Round(c, c->s, kWideBits, &out[0])) out[0] = Direct(c, mpfr_sin);
  if (!Round(c, c->c, kWideBits, &out[1])) out[1] = Direct(c, mpfr_cos);
  if (!Round(c, c->t, kWideBits - 3, &out[2])) out[2] = Direct(c, mpfr_tan);
}

float tvCrRef_Atan2(CrRefContext* c, float y, float x) {
  mpfr_set_flt(c->y, y, MPFR_RNDN);
  mpfr_set_flt(c->x, x, MPFR_RNDN);
  return ToFloat(c->r, mpfr_atan2(c->r, c->y, c->x, MPFR_RNDN));
}
