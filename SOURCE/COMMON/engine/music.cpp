/*
 * Plays one music track at a time through the platform player and keeps its name and loop flag in
 * tvMusicState. Play, Stop, Pause and Resume keep the playing and paused flags in step with the
 * player, while the volume update sends a value only when it differs from the last one it sent.
 */
#include "engine/music.h"

#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/sound.h"

#include <cstdio>
#include <cstring>

MusicState tvMusicState{0, 0, -1.0f, {}, 0};

void tvMusic_ResetState() {
  tvMusicState.playing = 0;
  tvMusicState.paused = 0;
  tvMusicState.lastVolume = -1.0f;
}

float tvMusic_Volume() {
  const SoundContext& s = tvSoundContext;
  if (!s.channels || s.channelCount < 1) return 0.0f;
  return s.channels[0].volume * tvSettings.volumeFactors[1];
}

void tvMusic_Play(const char* name, int32_t loop) {
  MusicState& m = tvMusicState;
  m.loop = loop;
  if (tvPlatformWords.otherAudio) return;
  if (m.playing) tvMusic_Stop();
  if (!name) name = "";
  // Compares pointers, not text: a restart may pass the remembered name back in, and snprintf onto
  // its own source is undefined.
  if (name != m.name) snprintf(m.name, sizeof m.name, "%s", name);
  char path[1024] = {};
  Plat_FileGetFullPath(m.name, path, sizeof path);
  float volume = tvMusic_Volume();
  Plat_PlayMusic(path, loop);
  Plat_SetMusicVolume(volume);
  m.playing = 1;
  m.paused = 0;
}

void tvMusic_Stop() {
  MusicState& m = tvMusicState;
  if (!m.playing) return;
  Plat_StopMusic();
  m.playing = 0;
  m.paused = 0;
}

void tvMusic_UpdateVolume() {
  float volume = tvMusic_Volume();
  if (volume == tvMusicState.lastVolume) return;
  Plat_SetMusicVolume(volume);
  tvMusicState.lastVolume = volume;
}

int32_t tvMusic_IsPlaying() { return Plat_IsMusicPlaying(); }

void tvMusic_Pause() {
  tvMusicState.paused = 1;
  Plat_PauseMusic();
}

void tvMusic_Resume() {
  // Play and Stop clear the flag, so a late resume cannot wake a stopped track.
  if (!tvMusicState.paused) return;
  tvMusicState.paused = 0;
  Plat_ResumeMusic();
}

int32_t tvMusic_WasPaused() { return tvMusicState.paused; }
const char* tvMusic_RememberedName() { return tvMusicState.name; }
int32_t tvMusic_RememberedLoop() { return tvMusicState.loop; }
