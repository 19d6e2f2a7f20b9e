#pragma once
#include <cstdint>

// The game texts of the player's language, by entry number.
struct LocalizedTextTable {
  const char* const* texts;
  int32_t count;
};
extern LocalizedTextTable tvLocalizedTexts;

// The text of an entry; "" for an entry outside the table or without text.
const char* tvGameText(int32_t entry);
