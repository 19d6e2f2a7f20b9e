#pragma once
#include <cstdint>

// Sound built-ins. The records they set are the sound system's music channel records
// (volume, flag); without them (sound not started) every one does nothing.

// Index outside the records reports 34, a flag of 2 or more (unsigned) 36; else the
// record's volume = volume clamped to 0..1 and its flag = flag.
void tvSnd_SetVolume(int32_t index, float volume, int32_t flag);
// 1 while the platform's music player plays; the index selects nothing.
int32_t tvSnd_IsMusicPlaying(int32_t index);
// Frees the sound's samples when loaded (index into the sound table, else 34).
void tvSnd_Unload(int32_t index);
