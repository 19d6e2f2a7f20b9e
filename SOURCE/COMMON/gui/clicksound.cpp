/*
 * Plays the press and click sounds of the button that owns a controller. tvClickSound_Run takes
 * the parameters it is given, or the table entry for its id when they are null, reads the owner's
 * state words and passes the chosen name to ClickPlay. Nothing plays unless ElementEvent is 1 and
 * the owner has words.
 */
#include "gui/clicksound.h"

#include "engine/handler.h"
#include "engine/sound.h"
#include "gui/button.h"

#include <cstdio>

namespace {
constexpr ClickSoundParams kClickSounds[] = {
    {"buttonRelease", 1.0f, 1.0f, nullptr},            // 2448, runs 2449
    {"buttonRelease", 1.0f, 1.0f, nullptr},            // 2449
    {"buttonPress", 0.5f, 2.0f, nullptr},              // 2450
    {"buttonPress", 0.5f, 1.0f, nullptr},              // 2451
    {"buttonRelease", 1.0f, 1.0f, "button_select_00"},  // 2452
    {"buttonPress", 0.5f, 2.0f, nullptr},              // 2453
};
constexpr int32_t kClickSoundFirst = 2448;

// The bank slot the game loaded under the name; a missing sound plays nothing.
void ClickPlay(const char* name, float volume, float pitch) {
  char file[128];
  snprintf(file, sizeof file, "%s.wav", name);
  int32_t sound = tvSound_FindByName(file);
  if (sound >= 0) tvSound_PlayEx(sound, 0, 0.0f, volume, pitch);
}
}  // namespace

const ClickSoundParams* tvClickSound_Params(int32_t id) {
  // 2452 gives index 4; 2454 gives 6, past the table, and so null.
  int32_t i = id - kClickSoundFirst;
  return i >= 0 && i < static_cast<int32_t>(sizeof kClickSounds / sizeof kClickSounds[0]) ? &kClickSounds[i]
                                                                                          : nullptr;
}

void tvClickSound_Run(int32_t id, const void* params) {
  HandlerScope scope(id);
  const auto* p = static_cast<const ClickSoundParams*>(params);
  if (!p) p = tvClickSound_Params(id);
  if (!p || ElementEvent != 1) return;
  const int32_t* w = ElementOwner >= 1 ? tvButton_Words(ElementOwner) : nullptr;
  if (!w) return;
  // The previous value must differ, so a button held down does not sound again.
  if (p->pressSound && w[kBtnPressed] == 1 && w[kBtnPressed] != w[kBtnPrevPressed])
    ClickPlay(p->pressSound, p->volume, p->pitch);
  // The click has no such edge test and ignores the entry's volume and pitch.
  if (p->clickSound && w[kBtnClicked] == 1) ClickPlay(p->clickSound, 1.0f, 1.0f);
}
