#include "game/data/wind.h"

#include "engine/handler.h"
#include "gui/calc.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/tween.h"

#include <bit>

Wind tvWind;
float tvHoleAnimTime;
float tvWindWaveFrame;
float tvGoldenShotWind[2];

namespace {
constexpr int32_t kFlutterObject = 38117;
constexpr float kFlutterPeriods[3] = {0.3f, 1.0f, 5.0f};
}  // namespace

void SetWindDirection(float x, float y) {
  HandlerScope scope(kSetWindDirectionId);
  Wind& w = tvWind;
  w.direction[0] = x, w.direction[1] = y, w.direction[2] = 0;
  Vec3 unit{};
  w.strength = tvCalc_VecNormalise(&unit, x, y, 0);
  w.unit[0] = unit.x, w.unit[1] = unit.y, w.unit[2] = unit.z;
}

float tvWind_WaveFrame(float t) { return WrapToRange(t * 30.0f * (0.5f + tvWind.strength * 0.2f), 0, 20); }

float tvWind_StepFlutter(float words[6], float frameTime) {
  for (int32_t k = 0; k < 3; ++k) words[2 * k + 1] = kFlutterPeriods[k];
  float angle = 2 * tvCalc_SinTurns(words[0] / 0.3f) + 4 * tvCalc_SinTurns(words[2]) + 5 * tvCalc_SinTurns(words[4] / 5.0f);
  float rate = tvWind.strength * 0.1f;
  if (rate > 0) rate = 0.25f + rate * 1.25f;
  for (int32_t k = 0; k < 3; ++k) words[2 * k] = WrapToRange(words[2 * k] + rate * frameTime, 0, words[2 * k + 1]);
  return angle;
}

void UpdateWindIndicator() {
  HandlerScope scope(kUpdateWindIndicatorId);
  int32_t* s = tvHandler_StateAtLeast(kUpdateWindIndicatorId, 23);
  if (!s) return;
  // The flag model's wave channel (word 22) takes this frame once channels can be set
  // from here; the arrow's height follows curve 43 once curves can be evaluated.
  tvWindWaveFrame = tvWind_WaveFrame(tvHoleAnimTime);
  auto* window = reinterpret_cast<TimeWindow*>(s);
  float time = std::bit_cast<float>(s[9]), duration = std::bit_cast<float>(s[10]);
  tvTween_UpdateWindow(window, time, 0, duration);
  s[9] = std::bit_cast<int32_t>(StepToward(time, duration * static_cast<float>(s[11])));
}

void UpdateFlagFlutter() {
  HandlerScope scope(kUpdateFlagFlutterId);
  int32_t* s = tvHandler_StateAtLeast(kUpdateFlagFlutterId, 6);
  if (!s) return;
  float words[6];
  for (int32_t k = 0; k < 6; ++k) words[k] = std::bit_cast<float>(s[k]);
  float angle = tvWind_StepFlutter(words, tvTween_ElapsedTime());
  for (int32_t k = 0; k < 6; ++k) s[k] = std::bit_cast<int32_t>(words[k]);
  tvObj_SetRotZ(kFlutterObject, angle);
}
