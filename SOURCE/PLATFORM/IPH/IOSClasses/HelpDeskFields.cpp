/*
 * Splits the game's delimited texts into pairs or tags, returned as copies that do not depend on
 * the input.
 */
#include "HelpDeskFields.h"

#include "PayloadText.h"

namespace {
// Going through the fixed buffer applies the length cut and also ends the text at its first NUL.
std::string Field(std::string_view text) {
  char field[kHelpDeskFieldBytes];
  CopyUtf8Field(field, sizeof field, text);
  return field;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> HelpDesk_ParseMetadata(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!text.empty()) {
    size_t eq = text.find('=');
    size_t end = text.find(';');
    // "a=1;b" yields only (a, 1), and "x;a=1;" yields nothing.
    if (eq == std::string_view::npos || end == std::string_view::npos || end < eq) break;
    pairs.emplace_back(Field(text.substr(0, eq)), Field(text.substr(eq + 1, end - eq - 1)));
    text.remove_prefix(end + 1);
  }
  return pairs;
}

std::vector<std::string> HelpDesk_SplitTags(std::string_view text) {
  std::vector<std::string> tags;
  while (!text.empty()) {
    size_t end = text.find(';');
    // Without a further ';' this takes the whole rest, so the last tag needs no terminator.
    std::string_view tag = text.substr(0, end);
    if (!tag.empty()) tags.emplace_back(tag);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return tags;
}
