#pragma once
#include <cstdint>

// The environment around the course view: terrain detail that follows the camera, the
// hole's colour map, the backdrop tint and the lights scaled by the course's own. Plain
// functions at their handler slots, called by the hole loading, the root state's frame
// and the match flow's tear-down.
inline constexpr int32_t kSetCourseEnvironmentId = 38245;
inline constexpr int32_t kUpdateCourseEnvironmentId = 38246;
inline constexpr int32_t kUnloadCourseEnvironmentId = 38247;
inline constexpr int32_t kTintLayerFromTerrainId = 38248;

void SetCourseEnvironment(const char* courseModelPath);
void UpdateCourseEnvironment();
void UnloadCourseEnvironment();
void TintLayerFromTerrain(int32_t layeredObject, int32_t referenceObject);
