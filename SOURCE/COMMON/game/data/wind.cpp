/*
 * Keeps the hole's wind and turns its strength into motion: the wave frame of a flag model and the
 * swing of a fluttering GUI object. SetWindDirection fills tvWind; both update handlers read its
 * strength on each run and keep their own times as words in the blocks that Wind_Decls hands out.
 * The wave frame follows from tvHoleAnimTime and the strength, so whoever sets that time sets the
 * frame. The flutter instead accumulates phases, so its angle depends on the steps before.
 */
#include "game/data/wind.h"

#include "engine/handler.h"
#include "gui/anim.h"
#include "gui/calc.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/tween.h"
#include "render/anim.h"

#include <bit>
#include <iterator>

Wind tvWind;
float tvHoleAnimTime;
float tvWindWaveFrame;
float tvGoldenShotWind[2];

namespace {
constexpr int32_t kFlutterObject = 38117;
constexpr float kFlutterPeriods[3] = {0.3f, 1.0f, 5.0f};
constexpr int32_t kWindFlagModel = 2631, kWindArrow = 2627, kWindArrowCurve = 43;
enum WindIndicatorWord : int32_t { kWiWindow = 0, kWiTime = 9, kWiDuration = 10, kWiRaise = 11 };

// No wave channel until the hole view starts the flag's wave.
void WindIndicatorDefaults(int32_t* w) { w[kWindWaveChannelWord] = -1; }

const HandlerDecl kWindDecls[] = {
    tvHandler_Decl(kUpdateFlagFlutterId, nullptr, kFlagFlutterWords * 4),
    tvHandler_Decl(kUpdateWindIndicatorId, nullptr, kWindIndicatorWords * 4, WindIndicatorDefaults),
};
}  // namespace

void SetWindDirection(float x, float y) {
  HandlerScope scope(kSetWindDirectionId);
  Wind& w = tvWind;
  w.direction[0] = x, w.direction[1] = y, w.direction[2] = 0;
  Vec3 unit{};
  w.strength = tvCalc_VecNormalise(&unit, x, y, 0);
  w.unit[0] = unit.x, w.unit[1] = unit.y, w.unit[2] = unit.z;
}

// Wind speeds the wave up: at strength 5 and t = 1 the product is 30 x 1.5 = 45, wrapped to frame
// 5. The strength scales the whole elapsed time, so changing it midway makes the frame jump.
float tvWind_WaveFrame(float t) { return WrapToRange(t * 30.0f * (0.5f + tvWind.strength * 0.2f), 0, 20); }

float tvWind_StepFlutter(float words[6], float frameTime) {
  for (int32_t k = 0; k < 3; ++k) words[2 * k + 1] = kFlutterPeriods[k];
  // Taken from the phases before they advance. The three swings add up to at most 11 degrees
  // either way.
  float angle = 2 * tvCalc_SinTurns(words[0] / 0.3f) + 4 * tvCalc_SinTurns(words[2]) + 5 * tvCalc_SinTurns(words[4] / 5.0f);
  float rate = tvWind.strength * 0.1f;
  // The lightest wind already runs at 0.25; strength 5 gives 0.875. At 0 the phases stand still
  // and the angle holds.
  if (rate > 0) rate = 0.25f + rate * 1.25f;
  for (int32_t k = 0; k < 3; ++k) words[2 * k] = WrapToRange(words[2 * k] + rate * frameTime, 0, words[2 * k + 1]);
  return angle;
}

void UpdateWindIndicator() {
  HandlerScope scope(kUpdateWindIndicatorId);
  int32_t* s = tvHandler_StateAtLeast(kUpdateWindIndicatorId, kWindIndicatorWords);
  if (!s) return;
  tvWindWaveFrame = tvWind_WaveFrame(tvHoleAnimTime);
  if (s[kWindWaveChannelWord] >= 0) tvAnim_SetFrame(kWindFlagModel, s[kWindWaveChannelWord], tvWindWaveFrame);
  auto* window = reinterpret_cast<TimeWindow*>(s + kWiWindow);
  const float time = std::bit_cast<float>(s[kWiTime]), duration = std::bit_cast<float>(s[kWiDuration]);
  if (tvTween_UpdateWindow(window, time, 0, duration))
    tvObj_SetPosZ(kWindArrow, tvObj_EvalAnim(kWindArrowCurve, window->progress));
  // Raise 1 heads for the duration and 0 back to the start, so one window plays both ways.
  s[kWiTime] = std::bit_cast<int32_t>(StepToward(time, duration * static_cast<float>(s[kWiRaise])));
}

void UpdateFlagFlutter() {
  HandlerScope scope(kUpdateFlagFlutterId);
  int32_t* s = tvHandler_StateAtLeast(kUpdateFlagFlutterId, kFlagFlutterWords);
  if (!s) return;
  float words[6];
  for (int32_t k = 0; k < 6; ++k) words[k] = std::bit_cast<float>(s[k]);
  float angle = tvWind_StepFlutter(words, tvTween_ElapsedTime());
  for (int32_t k = 0; k < 6; ++k) s[k] = std::bit_cast<int32_t>(words[k]);
  tvObj_SetRotZ(kFlutterObject, angle);
}

const HandlerDecl* Wind_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kWindDecls));
  return kWindDecls;
}
