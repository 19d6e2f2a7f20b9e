#pragma once
#include <cstdint>

#include "engine/settings.h"

// Engine start-up, engine commands and the per-tick entry.

void tvApp_SetScreenSize(int32_t pixelWidth, int32_t pixelHeight);
void tvApp_Frame();
void GameStartUp();
void tvApp_SetDefaults(EngineSettings* settings);
void tvApp_SetRenderDefaults(EngineSettings* settings);
void tvApp_InitSystems(EngineSettings* settings);
void tvApp_Command(EngineSettings* settings, int32_t command);
void tvApp_LoadPackfile();
void tvApp_Unload();
// Unloads the GUI and the containers, empties the file table and forgets that the game
// started, so that the next frame starts it again (an engine restart; tests).
void tvApp_Shutdown();
// Life-cycle events from the platform: 0 resign active, 1 become active, 2 link opened.
void tvApp_OnAppEvent(int32_t event);

void tvFrame_MarkEventTime();
void tvFrame_UpdateEventAge();
void tvXFile_ResetContent();
void tvApp_PlatformHook(int32_t value);

