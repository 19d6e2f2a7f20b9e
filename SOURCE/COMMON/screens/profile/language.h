#pragma once
#include <cstdint>

// The game's languages as the language list shows them, and the list's metrics.
namespace language {
struct LanguageEntry {
  int32_t id;        // the language id (tvStrLanguageIndex)
  const char* code;  // written to the stored settings and the client data ("Lang")
  int32_t nameText;  // the game text of its name
};
// In list order. Language 6 has no code and no row.
constexpr LanguageEntry kLanguages[] = {
    {1, "EN", 2782},  {14, "AR", 2797}, {10, "CN", 2793}, {2, "FR", 2783},  {4, "DE", 2784},  {12, "HK", 2794},
    {16, "ID", 2795}, {3, "IT", 2785},  {9, "JA", 2788},  {11, "KO", 2789}, {7, "PT", 2787},  {13, "RU", 2790},
    {5, "ES", 2786},  {15, "TH", 2791}, {8, "TR", 2792},  {17, "VN", 2796},
};
constexpr int32_t kLanguageCount = static_cast<int32_t>(sizeof kLanguages / sizeof kLanguages[0]);
constexpr int32_t kRightToLeftLanguage = 14;
constexpr float kRowHeight = 142.0f, kTopMargin = 12.0f;
// The longest wait for the queued batches after a switch before the restart goes anyway.
constexpr int32_t kRestartWaitSeconds = 10;

// The entry of a language id; null for an id without a row.
const LanguageEntry* LanguageById(int32_t id);
// The list position (0-based) of a language id; 0 for an id without a row.
int32_t ListPosition(int32_t id);
// The list's scroll position that puts the row at currentPosition in the middle of a view
// of this height, kept inside the content and never above 0.
float InitialScroll(float view, int32_t currentPosition);
// The language in use.
int32_t CurrentLanguage();
}  // namespace language
