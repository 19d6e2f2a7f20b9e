#pragma once

// Sound effects, voices, music and the audio device.
void tvAudio_Init(int mixerRate);
void tvSound_Init();
void tvSound_Update();
void tvSound_StopAll();
void tvSound_UnloadAll();
void tvSound_FreeBank();
void tvSound_LoadBank();
void tvSound_ClearLoadedBytes();

void tvMusic_UpdateVolume();
void tvMusic_Pause();
void tvMusic_Resume();
void tvMusic_Stop();
int tvMusic_IsPaused();
void tvMusic_RestartAfterInterruption();
