#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The system music player: plays a whole file held in memory. Nothing is heard on the
// host; the player keeps the state the game can ask about.
namespace host {

constexpr size_t kMusicMaxFileBytes = 64 * 1024 * 1024;

class MusicPlayer {
 public:
  // A file that cannot be read leaves a player with no data, which plays nothing.
  explicit MusicPlayer(const std::string& path);
  ~MusicPlayer();
  void SetLoops(int loops) { loops_ = loops; }  // -1 forever
  void Play();
  void Stop();  // keeps the position
  void SetVolume(float volume);
  bool IsPlaying() const { return playing_; }
  bool HasData() const { return !data_.empty(); }
  float Volume() const { return volume_; }
  int Loops() const { return loops_; }

 private:
  std::string path_;
  std::vector<uint8_t> data_;
  int loops_ = 0;
  float volume_ = 1.0f;
  bool playing_ = false;
};

}  // namespace host
