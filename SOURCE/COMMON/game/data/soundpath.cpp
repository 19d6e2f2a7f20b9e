#include "game/data/soundpath.h"

#include "engine/log.h"
#include "engine/sound.h"

int32_t FindWavSound(const char* path) {
  if (!path) return -1;
  int32_t index = tvSound_FindByName(path);
  if (index < 0) tvLog_Printf("sound %.200s not found", path);
  return index;
}
