#pragma once
#include <cstdint>

struct HandlerDecl;

// The environment around the course view: terrain detail that follows the camera, the
// hole's colour map, the backdrop tint and the lights scaled by the course's own. Plain
// functions at their handler slots, called by the hole loading, the root state's frame
// and the match flow's tear-down.
inline constexpr int32_t kSetCourseEnvironmentId = 38245;
inline constexpr int32_t kUpdateCourseEnvironmentId = 38246;
inline constexpr int32_t kUnloadCourseEnvironmentId = 38247;
inline constexpr int32_t kTintLayerFromTerrainId = 38248;

// Words of the environment's state block (object 38246, 150 words).
namespace courseenv {
inline constexpr int32_t kWords = 150;
inline constexpr int32_t kActive = 6, kLoaded = 7, kSun = 9, kBounce = 10, kThreshold = 11, kAmbient = 12,
                         kBrightness = 13, kPath = 14, kCamera = 142, kLayer = 145, kFocus = 146, kInitialised = 149;
inline constexpr int32_t kPathBytes = 512;
}  // namespace courseenv

// The seven settings floats: detail on, option, grass from the course folder, colour map
// and tint, light by brightness, overview map, reserved.
extern float CourseEnvironmentSettings[7];

void SetCourseEnvironment(const char* courseModelPath);
void UpdateCourseEnvironment();
void UnloadCourseEnvironment();
void TintLayerFromTerrain(int32_t layeredObject, int32_t referenceObject);
const HandlerDecl* CourseEnv_Decls(int32_t* count);
