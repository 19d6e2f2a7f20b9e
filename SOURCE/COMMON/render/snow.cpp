#include "render/snow.h"

// Least form: the settings and their defaults; the flake mesh comes with the snow view.
static tvSnowSettings snowSettings;

tvSnowSettings& tvSnow_Settings() { return snowSettings; }
void tvSnow_SetDefaults() { snowSettings = tvSnowSettings{}; }
void tvSnow_ViewPass() {}
void tvSnow_Ensure() {}
void tvSnow_Build() {}
void tvSnow_Free() {}
void tvSnow_Update() {}
void tvSnow_Draw() {}
void tvSnow_TouchTextures() {}
