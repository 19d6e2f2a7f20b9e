/*
 * Evaluates animation curves and paths held in object records, and reads single curve keys. For a
 * curve, the head of the record is copied into one shared AnimCurve, its value and key pointers
 * are filled in, and tvCurve_Evaluate works on that. Every evaluation overwrites the shared copy,
 * so two threads must not evaluate at once.
 */
#include "gui/anim.h"

#include "engine/handler.h"
#include "engine/random.h"
#include "gui/check.h"
#include "gui/objrecord.h"
#include "gui/path.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kAnimHeadBytes = 96;  // the record up to its value pointer
constexpr uint32_t kAnimKeyBytes = 28;

// The evaluator takes a curve with real pointers; records hold block handles. One view,
// so that the math context's last-curve pointer stays valid after the call.
AnimCurve g_animView;

}  // namespace

float tvObj_EvalAnim(int32_t curve, float time) {
  if (!tvObj_CheckType(curve, kObjCurve)) return 0.0f;
  const GuiObject* o = tvGui_Object(curve);
  memcpy(&g_animView, o, kAnimHeadBytes);
  g_animView.values = const_cast<float*>(tvObj_CurveValues(o));
  g_animView.keys = const_cast<uint8_t*>(tvObj_CurveKeys(o));
  return tvCurve_Evaluate(nullptr, &g_animView, time, 0);
}

void tvObj_EvalAnimMany(int32_t curve, const float* times, float* out, int32_t count) {
  // An empty request returns before the id is checked, so a wrong id goes unnoticed here.
  if (count <= 0) return;
  if (!tvObj_CheckType(curve, kObjCurve)) {
    std::fill(out, out + count, 0.0f);
    return;
  }
  const GuiObject* o = tvGui_Object(curve);
  memcpy(&g_animView, o, kAnimHeadBytes);
  // The pointers are looked up again on each call, then reused for all the times of this one.
  g_animView.values = const_cast<float*>(tvObj_CurveValues(o));
  g_animView.keys = const_cast<uint8_t*>(tvObj_CurveKeys(o));
  for (int32_t i = 0; i < count; ++i) out[i] = tvCurve_Evaluate(nullptr, &g_animView, times[i], 0);
}

int32_t tvObj_GetAnimKeyCount(int32_t curve) {
  if (!tvObj_CheckType(curve, kObjCurve)) return 0;
  return tvObj_Field<int32_t>(tvGui_Object(curve), objfield::kCurveKeyCount);
}

void tvObj_GetAnimKey(int32_t* out, int32_t curve, int32_t index) {
  // Zeroed first so that both early returns leave zeros; out[2] stays 0 even on success.
  out[0] = out[1] = out[2] = 0;
  if (!tvObj_CheckType(curve, kObjCurve)) return;
  const GuiObject* o = tvGui_Object(curve);
  int32_t count = tvObj_Field<int32_t>(o, objfield::kCurveKeyCount);
  const uint8_t* keys = tvObj_CurveKeys(o);
  if (!keys || index < 0 || index >= count) {
    tvCheck_Raise(RuntimeError::BadSlot);
    return;
  }
  // Keys are 28 bytes apart and only the first 8 are copied: index 2 reads bytes 56 to 63.
  memcpy(out, keys + static_cast<size_t>(index) * kAnimKeyBytes, 2 * sizeof(int32_t));
}

void tvObj_PathPoint(Vec3* out, int32_t path, float t) {
  *out = {0, 0, 0};
  if (!tvObj_CheckType(path, kObjPath)) return;
  *out = tvPath_PointAtFraction(tvObj_PathCurve(tvGui_Object(path)), t);
}
