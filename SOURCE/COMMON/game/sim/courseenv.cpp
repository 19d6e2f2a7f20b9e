/*
 * Keeps the terrain detail, the backdrop tint and three environment lights in step with the shown
 * player's camera. Setting a course stores its folder and light intensities in a state block and
 * marks it active; the frame update then loads the terrain when needed, samples the ground colour
 * under the camera and writes layers, lights and map markers. Unloading clears the active and
 * loaded words, which idles the update until a course is set again. The block belongs to the
 * update's handler slot and is fetched anew by each function that uses it.
 */
#include "game/sim/courseenv.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/rootstate.h"
#include "game/sim/cameras.h"
#include "game/data/wind.h"
#include "gui/appear.h"
#include "gui/builtins.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scene.h"
#include "render/mdlobj.h"
#include "render/snow.h"
#include "render/terrain.h"
#include "render/view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

float CourseEnvironmentSettings[7];

namespace {

using namespace courseenv;

constexpr int32_t kCeAmbientLight = 2604, kCeSunLight = 2607, kCeBounceLight = 2610, kCeCourseModel = 2626;
constexpr int32_t kCeCameras[2] = {2663, 2668}, kCeLayers[2] = {2666, 2671};
constexpr int32_t kCeMapRoot = 38249, kCeMapPlacement = 38251, kCeMapCamera = 38252, kCeEnvModel = 38255;
constexpr int32_t kCeOverviewRoot = 38256, kCeOverviewImage = 38259;
constexpr int32_t kCeMarkerCamera = 38260, kCeMarkerMin = 38262, kCeMarkerMax = 38264;
constexpr int32_t kCeEnvLights[3] = {38267, 38270, 38273};  // ambient, sun, bounce
constexpr uint32_t kCeIntensity = 72;

int32_t* CeState() { return tvHandler_StateAtLeast(kUpdateCourseEnvironmentId, kWords); }
// Floats sit in the int32 words bit for bit, so a stored position compares equal to the same
// position later.
float CeF(const int32_t* w, int32_t k) { return std::bit_cast<float>(w[k]); }
void CeSetF(int32_t* w, int32_t k, float v) { w[k] = std::bit_cast<int32_t>(v); }

float CeIntensity(int32_t id) {
  const GuiObject* o = tvObj_RecordHolding(id, kCeIntensity, 4, "SetCourseEnvironment");
  if (!o) return 0.0f;
  const float v = tvObj_Field<float>(o, kCeIntensity);
  return std::isfinite(v) ? v : 0.0f;
}
void CeSetIntensity(int32_t id, float v) {
  if (GuiObject* o = tvObj_RecordHolding(id, kCeIntensity, 4, "UpdateCourseEnvironment"))
    tvObj_SetField<float>(o, kCeIntensity, v);
}

struct CeRgb {
  int32_t r, g, b;
};
CeRgb CeColourAt(float x, float y) {
  const uint32_t c = tvTerrain_SampleColour(x, y);
  return {static_cast<int32_t>(c >> 16 & 0xFF), static_cast<int32_t>(c >> 8 & 0xFF), static_cast<int32_t>(c & 0xFF)};
}
// A channel of 85 gives 1.0, the value the layer gets when the tint is off; 255 gives 3.0.
void CeTint(int32_t layered, CeRgb c) {
  tvObj_SetLayerA(layered, 0, static_cast<float>(c.r) / 255.0f * 3.0f);
  tvObj_SetLayerB(layered, 0, static_cast<float>(c.g) / 255.0f * 3.0f);
  tvObj_SetLayerC(layered, 0, static_cast<float>(c.b) / 255.0f * 3.0f);
}

// The settings after the first run's clearing: the host's course_env.0..5 (0 when absent),
// so a test or the hole run can switch the detail on.
void CeHostSettings() {
  for (int32_t k = 0; k < 6; ++k) {
    char key[32], value[64];
    snprintf(key, sizeof key, "course_env.%d", k);
    Plat_GetSetting(key, value, sizeof value);
    const float v = value[0] ? std::strtof(value, nullptr) : 0.0f;
    CourseEnvironmentSettings[k] = std::isfinite(v) ? v : 0.0f;
  }
}

void CeLoad(int32_t* w) {
  const GuiObject* course = tvObj_RecordHolding(kCeCourseModel, 64, 2, "UpdateCourseEnvironment");
  tvObj_SetModel(kCeEnvModel, course ? tvObj_Field<int16_t>(course, 64) : -1);
  const char* grass = nullptr;
  char folder[kPathBytes];
  memcpy(folder, w + kPath, kPathBytes);
  folder[kPathBytes - 1] = 0;
  // Detail without setting 2 uses the fixed grass folder, with setting 2 the folder kept from the
  // course path; detail off passes null.
  if (w[0] && !w[2]) grass = "mdl/meadowcastle";
  else if (w[0]) grass = folder;
  tvTerrain_Load(grass, static_cast<int32_t>(tvSceneWords.terrainDetailView), kCeCourseModel, kCeEnvModel, kCeMapRoot,
                 kCeMapPlacement, w[3] ? kCeMapCamera : 0, w[5]);
  if (w[5]) {
    tvView_SetRoot(30, 0, kCeOverviewRoot);
    tvObj_SetImage(kCeOverviewImage, kTerrainMapTarget);
  }
  w[kLoaded] = 1;
}

// Maps course coordinates to a 512-unit square centred on 0, with y flipped. With cx 100, k 200
// and px 200, u is 0.75 and the marker's x is 128; the same offset in y gives -128. k is a
// divisor, so the caller must rule out 0.
void CePlaceMarker(int32_t id, float px, float py, float cx, float cy, float k) {
  const float u = (px - cx) / k * 0.5f + 0.5f, v = (py - cy) / k * 0.5f + 0.5f;
  tvObj_SetPosX(id, (u - 0.5f) * 512.0f);
  tvObj_SetPosY(id, (0.5f - v) * 512.0f);
}

// The set and tint functions take arguments, so running their slots through this handler does
// nothing.
void CeHandler(int32_t id, const void*) {
  if (id == kUpdateCourseEnvironmentId) UpdateCourseEnvironment();
  else if (id == kUnloadCourseEnvironmentId) UnloadCourseEnvironment();
}

const HandlerDecl kCeDecls[] = {
    {kSetCourseEnvironmentId, CeHandler, nullptr, 0},
    {kUpdateCourseEnvironmentId, CeHandler, nullptr, kWords * 4},
    {kUnloadCourseEnvironmentId, CeHandler, nullptr, 0},
    {kTintLayerFromTerrainId, CeHandler, nullptr, 0},
};

}  // namespace

const HandlerDecl* CourseEnv_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kCeDecls));
  return kCeDecls;
}

// Leaves the loaded word alone: with terrain already loaded, a new path takes effect only after
// UnloadCourseEnvironment or a settings change. The intensities are read once here as the base the
// update scales, so its results don't build up from frame to frame.
void SetCourseEnvironment(const char* path) {
  tvHandler_Enter(kSetCourseEnvironmentId);
  int32_t* w = CeState();
  // Reading stops at 512 bytes, so a result of 512 means no terminator was found; 511 characters
  // is the longest path accepted.
  const size_t length = path ? strnlen(path, kPathBytes) : 0;
  if (!w) {
    tvLog_Printf("SetCourseEnvironment: no state block");
  } else if (!path || length >= kPathBytes) {
    // A cut path would name another folder: refuse it and stay inactive.
    tvLog_Printf("SetCourseEnvironment: course path %s refused", path ? "of 512 bytes or more" : "missing");
  } else {
    char buffer[kPathBytes] = {};
    memcpy(buffer, path, length);
    tvSys_StripFileName(buffer);
    tvSys_StripFileName(buffer);
    memcpy(w + kPath, buffer, kPathBytes);
    w[kActive] = 1;
    CeSetF(w, kSun, CeIntensity(kCeSunLight));
    CeSetF(w, kBounce, CeIntensity(kCeBounceLight));
    const float ambient = CeIntensity(kCeAmbientLight);
    CeSetF(w, kAmbient, ambient);
    const GuiObject* a = tvObj_RecordHolding(kCeAmbientLight, 62, 1, "SetCourseEnvironment");
    const float red = a ? static_cast<float>(tvObj_Field<uint8_t>(a, 62)) : 0.0f;
    // The brightness at which the sun starts to show: a red byte of 128 with ambient 1.0 gives
    // about 0.5.
    CeSetF(w, kThreshold, red / 255.0f * ambient);
  }
  tvHandler_Leave();
}

void UnloadCourseEnvironment() {
  tvHandler_Enter(kUnloadCourseEnvironmentId);
  tvTerrain_Unload();
  if (int32_t* w = CeState()) w[kLoaded] = 0, w[kActive] = 0;
  tvHandler_Leave();
}

// Wind and snow are updated before the active test, so they keep moving when no course environment
// is set.
void UpdateCourseEnvironment() {
  // The snow drifts with the hole's wind and falls with the frame's time.
  tvSnowSettings& snow = tvSnow_Settings();
  snow.windX = tvWind.unit[0] * tvWind.strength;
  snow.windY = tvWind.unit[1] * tvWind.strength;
  const float step = tvSettings.frameTime * tvFrame.stepTime;
  // The time is a running sum, so a single non-finite step would spoil it for good.
  if (std::isfinite(step)) snow.time += step;
  // Swaying shaders follow the same wind.
  tvSceneValues.wind[0] = snow.windX;
  tvSceneValues.wind[1] = snow.windY;

  tvHandler_Enter(kUpdateCourseEnvironmentId);
  int32_t* w = CeState();
  if (!w) {
    tvHandler_Leave();
    return;
  }
  if (w[kActive] == 0) {
    // Makes the next active frame read the host settings again. A course set straight after an
    // unload, with no update between, keeps the settings it had.
    w[kInitialised] = 0;
    tvHandler_Leave();
    return;
  }
  // Folds any index other than 0 to 1, since the camera and layer tables have two entries.
  const int32_t shown = ShownPlayerIndex() == 0 ? 0 : 1;
  Vec3 pos{};
  tvObj_GetWorldPos(&pos, kCeCameras[shown]);
  CeSetF(w, kCamera, pos.x), CeSetF(w, kCamera + 1, pos.y), CeSetF(w, kCamera + 2, pos.z);
  w[kLayer] = kCeLayers[shown];
  if (pos.x != CeF(w, kFocus) || pos.y != CeF(w, kFocus + 1) || pos.z != CeF(w, kFocus + 2)) {
    tvTerrain_SetFocus(pos.x, pos.y, pos.z);
    CeSetF(w, kFocus, pos.x), CeSetF(w, kFocus + 1, pos.y), CeSetF(w, kFocus + 2, pos.z);
  }
  if (w[kInitialised] == 0) {
    for (float& s : CourseEnvironmentSettings) s = 0.0f;
    w[0] = 0;
    w[kInitialised] = 1;
    CeHostSettings();
  }
  tvSys_SetResultWord(CourseEnvironmentSettings[0] != static_cast<float>(w[0]));
  int32_t changed = 0;
  for (int32_t k = 1; k < 6; ++k) changed = tvSys_OrResultWord(CourseEnvironmentSettings[k] != static_cast<float>(w[k]));
  // Tests setting 0 directly as well, so a change in it counts whatever the result word returned.
  changed |= CourseEnvironmentSettings[0] != static_cast<float>(w[0]);
  if (changed) {
    for (int32_t k = 0; k < 6; ++k) {
      const float v = CourseEnvironmentSettings[k];
      // Clamping to a thousand million keeps the conversion within int32 range.
      w[k] = std::isfinite(v) ? static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)) : 0;
    }
    tvTerrain_Unload();
    w[kLoaded] = 0;
  }
  if (changed || w[kLoaded] != 1) CeLoad(w);

  const int32_t layer = w[kLayer];
  if (!w[3]) {
    tvObj_SetLayerTex(layer, 0, 1.0f);
    tvObj_SetLayerA(layer, 0, 1.0f), tvObj_SetLayerB(layer, 0, 1.0f), tvObj_SetLayerC(layer, 0, 1.0f);
    CeSetIntensity(kCeEnvLights[0], CeF(w, kAmbient));
    CeSetIntensity(kCeEnvLights[1], CeF(w, kSun));
    CeSetIntensity(kCeEnvLights[2], CeF(w, kBounce));
  } else {
    const CeRgb c = CeColourAt(CeF(w, kCamera), CeF(w, kCamera + 1));
    if (!w[4]) {
      tvObj_SetLayerTex(layer, 0, 1.0f);
      CeTint(layer, c);
      CeSetIntensity(kCeEnvLights[0], CeF(w, kAmbient));
      CeSetIntensity(kCeEnvLights[1], CeF(w, kSun));
      CeSetIntensity(kCeEnvLights[2], CeF(w, kBounce));
    } else {
      tvObj_SetLayerTex(layer, 0, 0.0f);
      // (r + g + b) / 255 x 3 / 3: the mean of the three tint values (each x 3 / 255).
      const float brightness = (static_cast<float>(c.r) / 255.0f + static_cast<float>(c.g) / 255.0f +
                                static_cast<float>(c.b) / 255.0f) * 3.0f / 3.0f;
      CeSetF(w, kBrightness, brightness);
      const float threshold = CeF(w, kThreshold);
      // The floor of 0.001 keeps the divisor positive when the threshold reaches 1.
      float n = (brightness - threshold) / std::max(1.0f - threshold, 0.001f);
      float ambient = CeF(w, kAmbient);
      // With threshold 0.5, brightness 0.4 gives n = -0.2: ambient falls to 0.6 of its base, sun
      // to 0 and bounce to half. Brightness 1.5 gives n = 2, cut to 1.25: ambient stays full, sun
      // is 1.25 times and bounce 1.125 times its base.
      if (n < 0.0f) ambient = CeF(w, kAmbient) * std::clamp((n + 0.5f) * 2.0f, 0.1f, 1.0f);
      n = std::clamp(n, 0.0f, 1.25f);
      CeSetIntensity(kCeEnvLights[0], ambient);
      CeSetIntensity(kCeEnvLights[1], n * CeF(w, kSun));
      CeSetIntensity(kCeEnvLights[2], (n + 1.0f) * 0.5f * CeF(w, kBounce));
    }
  }
  tvTerrainDetail.on = static_cast<float>(w[0]);
  tvTerrainDetail.option = static_cast<float>(w[1]);
  tvObj_Show(kCeOverviewRoot, static_cast<float>(w[5]));
  // Stays 0 until the map is ready, and the markers then keep their places.
  const float k = tvTerrain.mapReady ? tvTerrain.halfExtent : 0.0f;
  if (k != 0.0f) {
    const float cx = tvTerrain.centreX, cy = tvTerrain.centreY;
    CePlaceMarker(kCeMarkerMin, tvTerrain.bounds[0], tvTerrain.bounds[1], cx, cy, k);
    CePlaceMarker(kCeMarkerMax, tvTerrain.bounds[2], tvTerrain.bounds[3], cx, cy, k);
    CePlaceMarker(kCeMarkerCamera, CeF(w, kCamera), CeF(w, kCamera + 1), cx, cy, k);
  }
  tvHandler_Leave();
}

// Samples the ground at the reference object's world position; needs neither the state block nor
// an active course.
void TintLayerFromTerrain(int32_t layered, int32_t reference) {
  tvHandler_Enter(kTintLayerFromTerrainId);
  Mat44 m;
  tvObj_GetWorldMatrix(&m, reference);
  CeTint(layered, CeColourAt(m.m[12], m.m[13]));
  tvHandler_Leave();
}
