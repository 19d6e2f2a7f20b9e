// The music player: at most one, process-wide.
#include "HOST/musicplayer.h"
#include "HOST/recorder.h"
#include "engine/plat.h"

#include <memory>

namespace {
std::unique_ptr<host::MusicPlayer> g_player;

// Records a release only when there was a player to drop.
void Release() {
  if (!g_player) return;
  g_player.reset();
  host::Record("MusicPlayer.release()");
}
}  // namespace

void Plat_PlayMusic(const char* path, int loop) {
  // Comes before the path check, so a null path still ends the current music.
  Release();
  if (!path) return;
  g_player = std::make_unique<host::MusicPlayer>(path);
  g_player->SetLoops(loop ? -1 : 0);
  g_player->Play();
}

// Keeps the player, so Plat_ResumeMusic can play it again; after Plat_StopMusic there is none left
// and resuming does nothing.
void Plat_PauseMusic() {
  if (g_player) g_player->Stop();
}

void Plat_ResumeMusic() {
  if (g_player) g_player->Play();
}

void Plat_StopMusic() {
  if (!g_player) return;
  g_player->Stop();
  Release();
}

void Plat_SetMusicVolume(float volume) {
  if (g_player) g_player->SetVolume(volume);
}

int Plat_IsMusicPlaying() { return g_player && g_player->IsPlaying() ? 1 : 0; }
