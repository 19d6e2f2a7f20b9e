#include "engine/maths.h"

#include <bit>
#include <cmath>
#include <limits>

// Shots replay on the server and on every build, so a sine must not depend on which
// library computed it: each result is the float nearest the exact value. The library's
// double result lies within a few double ulps of the exact value; when that whole
// interval rounds to one float, that float is the answer. Otherwise (rarely: rounding
// glibc's double is wrong for three float arguments of sine and cosine) the long double
// result, with eleven more bits, settles it; tools/crmath-check compares every float
// argument with a multiple-precision reference.

static_assert(std::numeric_limits<long double>::digits >= 64, "the near-tie step needs extended precision");

namespace {

// Relative error bounds, well above the libraries' documented few ulps.
constexpr double kDoubleError = 0x1p-49;
constexpr long double kLongError = 0x1p-58L;

// The float that every value within y x (1 +- rel) rounds to; false when the interval
// holds a rounding boundary.
template <class T>
bool TrigRoundsToOne(T y, T rel, float* out) {
  T e = std::fabs(y) * rel;
  float lo = static_cast<float>(y - e), hi = static_cast<float>(y + e);
  if (std::bit_cast<uint32_t>(lo) != std::bit_cast<uint32_t>(hi)) return false;
  *out = lo;
  return true;
}

template <class D, class L>
float TrigNearest(D wide, L wider) {
  float r;
  if (TrigRoundsToOne(wide(), kDoubleError, &r)) return r;
  long double y = wider();
  if (TrigRoundsToOne(y, kLongError, &r)) return r;
  // The sine, cosine and tangent of a nonzero float are never exactly halfway between two
  // floats, and the full check finds every float argument's result right.
  return static_cast<float>(y);
}

}  // namespace

float tvMath_Sin(float x) {
  if (!std::isfinite(x)) return x - x;  // NaN, as sin of infinity is
  return TrigNearest([x] { return std::sin(static_cast<double>(x)); },
                     [x] { return sinl(static_cast<long double>(x)); });
}

float tvMath_Cos(float x) {
  if (!std::isfinite(x)) return x - x;
  return TrigNearest([x] { return std::cos(static_cast<double>(x)); },
                     [x] { return cosl(static_cast<long double>(x)); });
}

float tvMath_Tan(float x) {
  if (!std::isfinite(x)) return x - x;
  return TrigNearest([x] { return std::tan(static_cast<double>(x)); },
                     [x] { return tanl(static_cast<long double>(x)); });
}

float tvMath_Atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  // Infinities and zeros give their exact quadrant angles, which the double carries.
  float r;
  if (TrigRoundsToOne(std::atan2(static_cast<double>(y), static_cast<double>(x)), kDoubleError, &r)) return r;
  long double l = atan2l(static_cast<long double>(y), static_cast<long double>(x));
  if (TrigRoundsToOne(l, kLongError, &r)) return r;
  // Left: a ratio y/x (x > 0) that is exactly halfway between two subnormal floats. The
  // arctangent lies just below the ratio in magnitude (atan q = q - q^3/3 ...), so the
  // float towards zero is the nearest. The midpoint times x is exact in a double.
  float nearest = static_cast<float>(l);
  float inner = std::fabs(static_cast<long double>(nearest)) > std::fabs(l) ? std::nextafter(nearest, 0.0f) : nearest;
  float outer = std::nextafter(inner, std::signbit(l) ? -INFINITY : INFINITY);
  double middle = (static_cast<double>(inner) + static_cast<double>(outer)) * 0.5;
  if (x > 0.0f && static_cast<double>(y) == middle * static_cast<double>(x)) return inner;
  return nearest;
}
