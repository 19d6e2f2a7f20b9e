#include "game/sim/courseenv.h"

// Least form until the environment lands: a hole set-up may call it already.
void SetCourseEnvironment(const char*) {}
void UpdateCourseEnvironment() {}
void UnloadCourseEnvironment() {}
void TintLayerFromTerrain(int32_t, int32_t) {}
