#pragma once
// Small fixtures the game benchmarks share.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/data/trackedsound.h"
#include "game/sim/shotphysics.h"
#include "gui/objxform.h"

namespace benchfix {

// A flight of `frames` frames one step apart: a drive with a slight side curve, its path
// length growing 0.5 a frame, all over surface 1.
inline void FillSyntheticFlight(int32_t frames) {
  ShotPhysics& s = tvShotPhysics;
  s.frameCount = frames;
  s.duration = static_cast<float>(frames - 1) / 60.0f;
  float length = 0.0f;
  for (int32_t i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / 60.0f;
    FlightFrame& f = s.frames[i];
    f.start[0] = 30.0f * t;
    f.start[1] = 2.0f * std::sin(t);
    f.start[2] = std::max(0.0f, 25.0f * t - 4.9f * t * t);
    f.pathLength = length;
    length += 0.5f;
    f.surface = 1;
  }
}

// Places `count` objects from `first` 20 apart and plays `sound` looping on the first half,
// each entry linked to an object of the second half; false when an entry did not start.
inline bool PlayLinkedTrackedSounds(int32_t sound, int32_t first, int32_t count) {
  ResetTrackedSounds();
  for (int32_t i = 0; i < count; ++i)
    tvObj_SetPosition(first + i, static_cast<float>(i * 20), static_cast<float>(i), 5.0f);
  for (int32_t i = 0; i < count / 2; ++i) {
    const int32_t e = PlayTrackedSound(sound, 1.0f, 0, 1.0f, 1.0f, 1, first + i);
    if (e < 0 || LinkTrackedSound(e, 1, first + count / 2 + i) < 0) return false;
  }
  return tvTrackedSounds.active == count / 2;
}

}  // namespace benchfix
