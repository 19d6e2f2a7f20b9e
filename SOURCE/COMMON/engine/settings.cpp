/*
 * Defines the shared records for engine settings, platform words and app state.
 */
#include "engine/settings.h"

EngineSettings tvSettings;
PlatformEngineWords tvPlatformWords;
AppState tvAppState;
