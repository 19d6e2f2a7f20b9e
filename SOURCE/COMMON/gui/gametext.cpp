/*
 * Returns pointers borrowed from tvLocalizedTexts, or "" while that table is unset.
 */
#include "gui/gametext.h"

LocalizedTextTable tvLocalizedTexts{};

const char* tvGameText(int32_t entry) {
  const LocalizedTextTable& t = tvLocalizedTexts;
  if (!t.texts || entry < 0 || entry >= t.count || !t.texts[entry]) return "";
  return t.texts[entry];
}
