/*
 * Checks arithmetic on colours packed as four 8-bit channels in a uint32_t against tables of
 * literal results. The two-operand functions share one table through a function pointer, and
 * scaling by a float has its own. Whole words are compared, so a carry into a neighbouring channel
 * fails the row.
 */
#include "gui/colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The plain multiply matches a * b >> 8 per channel, so 255 * 128 gives 127; the exact one keeps
// 255 as unity and gives 128.
TEST(Colour, TwoColourOperations) {
  using Op = uint32_t (*)(uint32_t, uint32_t);
  struct Case {
    const char* what;
    Op op;
    uint32_t a, b, expected;
  } cases[] = {
      {"multiply white by white: 254", tvColour_Multiply, 0xFFFFFFFF, 0xFFFFFFFF, 0xFEFEFEFE},
      {"multiply exact white by white: 255", tvColour_MultiplyExact, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
      {"multiply by black", tvColour_Multiply, 0x12345678, 0x00000000, 0x00000000},
      {"multiply per channel", tvColour_Multiply, 0x80FF4020, 0x80808080, 0x407F2010},
      {"multiply exact per channel", tvColour_MultiplyExact, 0x80FF4020, 0xFF80FF00, 0x80804000},
      {"multiply exact 128 x 128", tvColour_MultiplyExact, 0x80808080, 0x80808080, 0x40404040},
      {"add 128 + 144 saturates", tvColour_AddSaturate, 0x00800000, 0x00900000, 0x00FF0000},
      {"add per channel", tvColour_AddSaturate, 0x10203040, 0x01020304, 0x11223344},
      {"add never carries into the next channel", tvColour_AddSaturate, 0x00FF00FF, 0x00010001, 0x00FF00FF},
      {"add white", tvColour_AddSaturate, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(c.op(c.a, c.b), c.expected) << c.what;
}

// Products are clamped to 0..255 and truncated: 128 * 2 becomes 255, 127.5 becomes 127. A NaN
// factor must give 0.
TEST(Colour, Scale) {
  struct Case {
    uint32_t colour;
    float factor;
    uint32_t expected;
  } cases[] = {
      {0x80FF4020, 2.0f, 0xFFFF8040},
      {0x80FF4020, -1.0f, 0x00000000},
      {0x80FF4020, 1.0f, 0x80FF4020},
      {0x80FF4020, 0.0f, 0x00000000},
      {0x80FF4020, 0.5f, 0x407F2010},
      {0x03030303, 0.34f, 0x01010101},  // truncated: 1.02
      {0xFFFFFFFF, 1e30f, 0xFFFFFFFF},
      {0x12345678, std::numeric_limits<float>::infinity(), 0xFFFFFFFF},
      {0x12345678, -std::numeric_limits<float>::infinity(), 0x00000000},
      {0x12345678, std::nanf(""), 0x00000000},
  };
  for (const auto& c : cases) EXPECT_EQ(tvColour_Scale(c.colour, c.factor), c.expected) << c.factor;
}

}  // namespace
