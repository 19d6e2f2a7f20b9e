#pragma once
#include <cstdint>

#include "engine/handler.h"

// The hole's wind and the two animations it drives: the waving flag with its arrow, and
// the fluttering flag element.

struct Wind {
  float direction[3];  // as given, z 0
  float unit[3];
  float strength;
};
extern Wind tvWind;
// The hole animation time: the hole objects reset it, the path-camera replay sets it.
extern float tvHoleAnimTime;
// The flag's wave frame of the last indicator update.
extern float tvWindWaveFrame;
// The wind of the next golden-shot attempt (x, y) as the server drew it.
extern float tvGoldenShotWind[2];

constexpr int32_t kUpdateFlagFlutterId = 425, kUpdateWindIndicatorId = 442, kSetWindDirectionId = 462;
// The indicator's block: a time window (0-8), its time, duration and direction (9-11), and
// in word 22 the channel of the flag model's wave (-1 none), which the hole view starts.
constexpr int32_t kWindWaveChannelWord = 22, kWindIndicatorWords = 23;
// The flutter's block: phase and period, three times.
constexpr int32_t kFlagFlutterWords = 6;

void SetWindDirection(float x, float y);
// Every frame while a hole shows.
void UpdateWindIndicator();
void UpdateFlagFlutter();

// The wave animation frame at hole time t, in [0, 20).
float tvWind_WaveFrame(float t);
// One flutter step over the six phase words (phase, period x 3): the angle of this frame
// in degrees, then the phases advanced by the frame time.
float tvWind_StepFlutter(float words[6], float frameTime);

// The blocks of the indicator and the flutter.
const HandlerDecl* Wind_Decls(int32_t* count);
