/*
 * Sets or hides tour images, builds price texts and reads the FAQ button for several tournament
 * screens.
 */
#include "screens/tournament/tourshow.h"

#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "net/backend/homecalls.h"

void ShowTourImage(int32_t object, const char* path) {
  tvObj_Show(object, path && path[0] && SetObjectTextureByName(object, path, nullptr, 1, 1.0f) ? 1.0f : 0.0f);
}

std::string TournamentPrice(int64_t amount, const char* icon) {
  return std::string(FormatAbbreviatedNumber(amount, 2)) + (icon ? icon : "");
}

bool TournamentFaqWanted(int32_t button) {
  if (stateblock::Clicked(button)) return true;
  // On other platform codes the pointer stays null, so only the click tested above counts.
  const int32_t* b = kFrontEndPlatformCode == 4 ? tvButton_Words(button) : nullptr;
  return b && b[kBtnPressed] != 0;
}
