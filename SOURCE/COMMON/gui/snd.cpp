/*
 * Checks script-supplied indices and flags before they reach the channel records or the sound
 * table, raising a runtime error and changing nothing when one is out of range.
 */
#include "gui/snd.h"

#include "engine/plat.h"
#include "engine/sound.h"
#include "gui/check.h"

void tvSnd_SetVolume(int32_t index, float volume, int32_t flag) {
  SoundContext& c = tvSoundContext;
  if (!c.channels) return;
  if (index < 0 || index >= c.channelCount) return tvCheck_Raise(RuntimeError::BadSlot);
  // The unsigned compare also rejects negative flags: -1 becomes a huge number.
  if (static_cast<uint32_t>(flag) >= 2) return tvCheck_Raise(RuntimeError::BadThird);
  c.channels[index].volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
  c.channels[index].flag = flag;
}

int32_t tvSnd_IsMusicPlaying(int32_t index) {
  const SoundContext& c = tvSoundContext;
  if (!c.channels) return 0;
  if (index < 0 || index >= c.channelCount) {
    tvCheck_Raise(RuntimeError::BadSlot);
    return 0;
  }
  return Plat_IsMusicPlaying() ? 1 : 0;
}

void tvSnd_Unload(int32_t index) {
  const SoundContext& c = tvSoundContext;
  if (!c.channels) return;
  // Bounded by the sound table, not by the channel count used above.
  if (index < 0 || index >= c.soundCount) return tvCheck_Raise(RuntimeError::BadSlot);
  tvSound_Unload(index);
}
