#pragma once
#include <cstdint>

// The recovery pop-ups' helpers that run inside their caller's handler pass rather than
// as states of their own: the country dialling-code list (1960), a dialling code's row
// text (1962) and the waiting dots of a send button (1963). Their words live in the
// blocks of those ids.
namespace dialcodes {
constexpr int32_t kDialCodeList = 1960, kDialCodeText = 1962, kWaitingDots = 1963;
constexpr int32_t kListBlockWords = 19, kDotsBlockWords = 12;
}  // namespace dialcodes

// In the caller's enter pass (or when its rebuild flag is set) builds the country list
// from the "telephoneCodes" rows that have a "CountryCode"; in its update pass recycles
// the row objects over the scrolled positions.
void RunDialCodeList();
// "Phone (CountryCode)" of a table row into textObject; "  (CountryCode)" without a
// "Phone"; empty for a row without a "CountryCode" or outside the table.
void ShowDialCode(int32_t textObject, int32_t row);
// A label (text 323) followed by 0-3 dots, one more every 16 calls; the text is only
// rewritten when the count changes.
void AnimateWaitingDots(int32_t textObject);
// The next AnimateWaitingDots call starts again at no dots.
void RestartWaitingDots();
