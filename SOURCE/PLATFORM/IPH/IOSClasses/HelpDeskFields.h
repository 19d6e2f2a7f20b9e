#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The game's texts for the support desk's conversation fields.

constexpr size_t kHelpDeskFieldBytes = 512;  // a key or a value: 511 bytes and the NUL

// "key=value;" pairs one after the other. Reading stops at the first pair without its
// '=' (before the next ';') or without its ';'. Keys and values longer than 511 bytes
// are cut before the character that would cross that length.
std::vector<std::pair<std::string, std::string>> HelpDesk_ParseMetadata(std::string_view text);
// The text split at ';'; empty parts are dropped.
std::vector<std::string> HelpDesk_SplitTags(std::string_view text);
