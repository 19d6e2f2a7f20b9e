#pragma once
#include <cstdint>

// Music: the ".mp3" files of the build, one at a time through the platform's player.

struct MusicState {
  uint8_t playing;
  uint8_t paused;      // paused by the engine
  float lastVolume;    // last volume sent to the player; -1 until the first send
  char name[512];      // remembered for the restart after another application's audio
  int32_t loop;
};

extern MusicState tvMusicState;

// Playing and paused 0, the last volume -1 (the first update always sends).
void tvMusic_ResetState();
void tvMusic_Play(const char* name, int32_t loop);
void tvMusic_Stop();
void tvMusic_UpdateVolume();
int32_t tvMusic_IsPlaying();
void tvMusic_Pause();
void tvMusic_Resume();
int32_t tvMusic_WasPaused();
// The first music channel's volume times the music factor; 0 without channel records.
float tvMusic_Volume();
const char* tvMusic_RememberedName();
int32_t tvMusic_RememberedLoop();
