/*
 * Looks up a sound by its bare name, adding the folder and extension itself.
 */
#include "game/data/soundpath.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/sound.h"

#include <string>

int32_t FindWavSound(const char* name) {
  HandlerScope scope(kFindWavSoundId);
  // A null name becomes a lookup of "wav/.wav".
  if (!name) name = "";
  const int32_t index = tvSound_FindByName(("wav/" + std::string(name) + ".wav").c_str());
  if (index < 0) tvLog_Printf("WAV NOT FOUND %.200s", name);
  return index;
}
