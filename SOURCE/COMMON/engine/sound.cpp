#include "engine/sound.h"

#include "IPH/IOSClasses/Plat.h"

namespace {
int g_musicPaused = 0;
int g_musicPlaying = 0;
}

void tvAudio_Init(int) {}
void tvSound_Init() {}
void tvSound_Update() {}
void tvSound_StopAll() {}
void tvSound_UnloadAll() {}
void tvSound_FreeBank() {}
void tvSound_LoadBank() {}
void tvSound_ClearLoadedBytes() {}

void tvMusic_UpdateVolume() {}

void tvMusic_Pause() {
  g_musicPaused = 1;
  Plat_PauseMusic();
}

void tvMusic_Resume() {
  if (!g_musicPaused) return;
  g_musicPaused = 0;
  Plat_ResumeMusic();
}

void tvMusic_Stop() {
  if (!g_musicPlaying) return;
  Plat_StopMusic();
  g_musicPlaying = 0;
  g_musicPaused = 0;
}

int tvMusic_IsPaused() { return g_musicPaused; }
void tvMusic_RestartAfterInterruption() {}
