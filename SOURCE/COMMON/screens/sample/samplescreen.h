#pragma once
#include <cstdint>

// The sample bundle's screen: its script object makes the screen's textures once and
// points view 0 at the screen. The ids are the sample definition's (tools/guiwriter).

// Hands the engine the screen's handler catalogue when no game catalogue is set.
void tvSampleScreen_Register();
// Makes the textures and sets view 0 up; done once per GUI load.
void tvSampleScreen_Setup();
