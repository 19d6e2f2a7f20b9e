#pragma once
#include <cstdint>

#include "gui/tween.h"
#include "net/backend/clans.h"

// The two forms of a clan's settings: the new clan being founded (the block of the create
// screen 1637) and the settings of the player's clan being edited (the block of 2040). The
// name and description editors and the badge composer write into whichever is in use.
constexpr int32_t kClanNameBytes = 256, kClanDescriptionBytes = 512;

// The create screen's block, word for word.
struct NewClanForm {
  char name[kClanNameBytes];                // UTF-8, NUL-terminated
  char description[kClanDescriptionBytes];  // UTF-8, NUL-terminated
  int32_t foreground, background;           // ClanIcons ids (component types 2 and 1)
  int32_t place;                            // ClanRegions row (placeKind 0) or ClanLocations row (1)
  int32_t joinType;                         // 1-3
  int32_t minimumLevel;                     // Divisions row, 1 up to its row count
  int32_t refresh;                          // set by a pop-up: lay the texts out again
  int32_t placeKind;                        // 0 region, 1 location, 2 no place
  int32_t reset;                            // the next entry starts a fresh form
  int32_t requestPhase;                     // 0 idle, 1 Create sent, 2 created
  int32_t backgroundColour, foregroundColour;  // ClanIcons ids (types 4 and 3)
  int32_t stroke;                           // badge style 0-2
};
static_assert(sizeof(NewClanForm) == 768 + 12 * 4);

// The settings editor's block, word for word.
struct ClanSettingsForm {
  int32_t minimumLevel;  // Divisions id
  int32_t background, foreground;
  int32_t place, joinType;
  char name[kClanNameBytes];
  char description[kClanDescriptionBytes];
  int32_t refresh;    // set by the editing pop-ups
  int32_t placeKind;  // 1 location, 0 region
  int32_t backgroundColour, foregroundColour, stroke;
  int32_t changed;
  int32_t nameChanged, descriptionChanged;  // set by the name and description editors
  TimeWindow costBar;                        // the rename-cost bar's window
  float costBarTarget, costBarProgress;
};
static_assert(sizeof(ClanSettingsForm) == 5 * 4 + 768 + 8 * 4 + 36 + 8);

// The forms (the words after each state's StateRecord), null while the catalogue has not
// laid the blocks out.
NewClanForm* NewClanFormBlock();
ClanSettingsForm* ClanSettingsFormBlock();

// The rules and the look of either form into the request that Create or UpdateSettings
// sends (the two forms name them alike).
template <class Form>
void CopyClanFormLook(const Form& f, ClanSettingsRequest& r) {
  r.joinType = f.joinType;
  r.minimumLevel = f.minimumLevel;
  r.foreground = f.foreground;
  r.background = f.background;
  r.foregroundColour = f.foregroundColour;
  r.backgroundColour = f.backgroundColour;
  r.stroke = f.stroke;
}
