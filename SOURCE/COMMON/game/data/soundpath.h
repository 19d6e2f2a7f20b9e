#pragma once
#include <cstdint>

// The sound-table index of a ".wav" path ("wav/name.wav"); -1 with a log line when the
// build has no such file.
int32_t FindWavSound(const char* path);
