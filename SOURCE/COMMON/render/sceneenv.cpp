/*
 * Holds the one set of scene environment values and puts it back to its defaults.
 */
#include "render/sceneenv.h"

namespace {
constexpr SceneEnvironment kSceneEnvDefaults{0.0f, {0.0f, 0.0f}, {0, 0}, {-1, -1}, -1, -1, {0, 0u, 0u}, 0.0f};
SceneEnvironment g_sceneEnv = kSceneEnvDefaults;
}  // namespace

SceneEnvironment& tvSceneEnv() { return g_sceneEnv; }
void tvSceneEnv_Reset() { g_sceneEnv = kSceneEnvDefaults; }
