#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The place picker (2015) and its list (2016): a region, a location or any place for the
// clan search filter, the clan settings editor or the clan creation screen.
namespace clanpicker {

enum PlaceKind : int32_t { kRegion = 0, kLocation = 1, kAnyPlace = 2 };

struct Entry {
  int32_t id, kind;
};
struct Choice {
  int32_t id = -1, kind = kRegion;
};

// Words of the list's block (2016) after its state record.
enum ListWord : int32_t {
  kRebuild = 10, kChosenId = 11, kChosenKind = 12, kLastTapped = 13, kPoolCount = 14, kColumnX = 15,
  kPoolAt = 16, kListWords = kPoolAt + 32,
};
// Words of a row object's block: the entry it shows, its parts, its dirty flag.
enum RowWord : int32_t { kRowItem = 0, kRowButton = 1, kRowIcon = 2, kRowLabel = 3, kRowFrame = 4, kRowDirty = 5 };

// The entries for a filter text: any place when offered, then the regions, then the
// locations whose localized name (or abbreviation) holds the text, case-insensitive,
// each by name, with locations 225 and 226 at the head of theirs. The region count.
int32_t BuildEntries(const char* filter, bool anyPlace, std::vector<Entry>& out);
// A tap on an entry.
void Toggle(Choice& choice, Entry tapped);
// Whether the choice differs from the opener's current place (false while no opener).
bool ChoiceChanged(Choice choice);
// The entries of the last build (tests).
const std::vector<Entry>& Entries();

}  // namespace clanpicker
