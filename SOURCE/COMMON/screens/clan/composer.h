#pragma once
#include <cstdint>

// The clan badge composer (2006): the create screen and the settings editor copy their look
// into its words and request it; Apply writes the look back into whichever is running.
namespace clancomposer {

// Words of the composer's block after its state record, in the order the openers write.
enum ComposerWord : int32_t {
  kForeground = 10, kBackground = 11, kForegroundColour = 12, kBackgroundColour = 13, kStyle = 14,
  kComposerWords = 15,
};

// Words of each list's block (2009-2013; handler slots, no state record).
enum ListWord : int32_t {
  kPoolCount = 0, kEntries = 1, kRowsPerColumn = 2, kScrollX = 3, kHalfHeight = 4, kFirst = 5,
  kRebuild = 6, kPoolAt = 8, kListWords = kPoolAt + 32,
};
// Words of a row object's block: the position it shows, its parts, its dirty flag.
enum RowWord : int32_t { kRowPosition = 0, kRowButton = 1, kRowTint = 2, kRowBadge = 3, kRowElement = 4,
                         kRowOutline = 5, kRowDirty = 6, kRowWords = 7 };

// The objects of the pop-up.
constexpr int32_t kRoot = 35589, kBody = 35590, kTitle = 35599, kClose = 35601, kApply = 36007, kApplyLabel = 36014;
constexpr int32_t kForegroundTitle = 35608, kBackgroundTitle = 35785, kStyleTitle = 35962;

// A row object's parts by offset from its id (0: none). Its first child is its cell (a
// transform), which the list places; the cell holds the button, which it sizes.
struct RowParts {
  int32_t stride, button, tint, badge, element, outline;
};
// Icon and colour rows: cell, button, outline image, tint (a layered object holding the
// element image). Style rows: cell and button, the button holding the badge's parts (root,
// glow, two outlines, two colour holders with their elements, detail).
inline constexpr RowParts kIconRow{6, 2, 4, 0, 5, 3};
inline constexpr RowParts kStyleRow{12, 2, 0, 2, 0, 0};

// The five lists: slot, composer word, component type (0 for the styles), list frame,
// pan view, row group, first row, row objects and their parts, cell and spacing, icon scale.
struct ListSpec {
  int32_t id, word, componentType;
  int32_t frame, panView, group, firstRow, rows;
  const RowParts* parts;
  float cellW, cellH, spacingX, spacingY;
  float iconScale;   // icon lists: the scale of the two textures; 0 for the others
  int32_t tintWord;  // icon lists: the composer word whose colour tints the icon; 0 otherwise
};
// Words 3 on of a pan view's block hold its PanZoomState.
constexpr int32_t kPanWord = 3;

inline constexpr ListSpec kLists[] = {
    {2009, kForeground, 2, 35610, 35613, 35614, 35615, 7, &kIconRow, 170, 170, 32, 32, 0.7f, kForegroundColour},
    {2010, kForegroundColour, 3, 35706, 35709, 35710, 35711, 7, &kIconRow, 170, 170, 32, 20, 0, 0},
    {2011, kBackground, 1, 35786, 35789, 35790, 35791, 7, &kIconRow, 170, 170, 32, 20, 0.65f, kBackgroundColour},
    {2012, kBackgroundColour, 4, 35882, 35885, 35886, 35887, 7, &kIconRow, 170, 170, 32, 20, 0, 0},
    {2013, kStyle, 0, 35964, 35967, 35968, 35969, 3, &kStyleRow, 256, 256, 40, 20, 0, 0},
};
constexpr int32_t kStyleCount = 3;

// The entry at a list position: the ClanIcons id (the style for the style list); -1 outside.
int32_t EntryAt(const ListSpec& list, int32_t position);
// The entry count of a list.
int32_t EntryCount(const ListSpec& list);

}  // namespace clancomposer
