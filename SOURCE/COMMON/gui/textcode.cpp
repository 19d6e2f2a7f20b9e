/*
 * Puts a fixed game text on a text element, picked by a numeric code or by flag bits; a choice of
 * -1 leaves the element's text alone.
 */
#include "gui/textcode.h"

#include "gui/gametext.h"
#include "gui/check.h"
#include "gui/objrecord.h"

namespace {

void TextCodeSet(int32_t id, int32_t entry) {
  if (entry < 0 || !tvObj_CheckType(id, kObjText)) return;
  tvObj_SetText(id, tvGameText(entry), 0);
}

}  // namespace

void tvText_SetCodeText(int32_t id, int32_t code) {
  if (id < 0) return;
  int32_t r = code % 64;
  // Code 73 leaves 9 and picks entry 679; a negative remainder picks none.
  int32_t entry = r >= 0 && r <= 7 ? 583 + r : r >= 8 && r <= 10 ? 678 + (r - 8) : r == 11 ? 1401 : -1;
  TextCodeSet(id, entry);
}

void tvText_SetFlagText(int32_t id, int32_t flags) {
  if (id < 0) return;
  // Bit 0x80 wins when both are set.
  int32_t entry = (flags & 0x80) ? 700 : (flags & 0x40) ? 816 : flags <= 63 ? 785 : -1;
  TextCodeSet(id, entry);
}
