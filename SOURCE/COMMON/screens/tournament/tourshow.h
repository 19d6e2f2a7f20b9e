#pragma once
#include <cstdint>
#include <string>

// What several tournament screens show alike.
// A texture by path on an object, sized to it; the object hides when there is none.
void ShowTourImage(int32_t object, const char* path);
// An amount abbreviated to two decimals followed by a currency icon's markup.
std::string TournamentPrice(int64_t amount, const char* icon);
// The FAQ button asks to open: clicked, or on platform code 4 also while pressed.
bool TournamentFaqWanted(int32_t button);
