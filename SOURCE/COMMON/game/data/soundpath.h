#pragma once
#include <cstdint>

constexpr int32_t kFindWavSoundId = 445;

// The sound-table index of "wav/" + name + ".wav"; -1 with a "WAV NOT FOUND" log line
// when the build has no such file.
int32_t FindWavSound(const char* name);
