/*
 * Turns render-state text into numbers, trying the known names first and then reading the text as
 * a decimal number.
 */
#include "gui/rendernames.h"

#include "engine/util.h"

#include <cstdlib>

int32_t tvRender_BlendModeFromName(const char* text) {
  // The index is the returned value, so the order must not change.
  static constexpr const char* kNames[9] = {"None", "Blend", "Additive", "Solid", "Subtract",
                                            "Multiply", "Screen", "Lightmap", "User"};
  if (!text) return 0;
  for (int32_t i = 0; i < 9; ++i)
    if (tvStr_EqualNoCase(text, kNames[i])) return i;
  // Text without leading digits reads as 0, so an unknown name gives None; "3" gives Solid and
  // "12" falls back to 0.
  int32_t n = atoi(text);
  return n < 0 || n > 8 ? 0 : n;
}

int32_t tvRender_OnOffFromName(const char* text) {
  if (!text) return 0;
  if (tvStr_EqualNoCase(text, "Off")) return 0;
  if (tvStr_EqualNoCase(text, "On")) return 1;
  int32_t n = atoi(text);
  return n < 0 || n > 1 ? 0 : n;
}
