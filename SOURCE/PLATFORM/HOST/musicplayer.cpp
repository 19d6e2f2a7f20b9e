/*
 * Reads the whole file once, at construction, and from then on only tracks state and records
 * calls. Whether any bytes were kept decides if Play can set the playing flag.
 */
#include "HOST/musicplayer.h"

#include "HOST/recorder.h"

#include <cstdio>

namespace host {

MusicPlayer::MusicPlayer(const std::string& path) : path_(path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
      if (data_.size() + n > kMusicMaxFileBytes) {
        // A file over the limit ends up like an unreadable one, with no data rather than a cut-off
        // part; exactly 64 MiB is still kept.
        data_.clear();
        break;
      }
      data_.insert(data_.end(), buf, buf + n);
    }
    fclose(f);
  }
  Record("MusicPlayer.create(" + path_ + (data_.empty() ? ", no data)" : ")"));
}

MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::Play() {
  playing_ = !data_.empty();
  Record("MusicPlayer.play(loops=" + std::to_string(loops_) + ")");
}

void MusicPlayer::Stop() {
  playing_ = false;
  Record("MusicPlayer.stop()");
}

void MusicPlayer::SetVolume(float volume) {
  volume_ = volume;
  char text[64];
  snprintf(text, sizeof text, "MusicPlayer.setVolume(%.3f)", static_cast<double>(volume));
  Record(text);
}

}  // namespace host
