// Writes a short tone for every named sound slot of the game: wavwriter_bank DIR
#include "game/data/rootstate.h"
#include "wavwriter/wavwriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  constexpr uint32_t kRate = 22050;
  int written = 0;
  // A twentieth of a second of a tone, one file per sound.
  const auto write = [&](const char* name, double hz) {
    std::vector<int16_t> samples = wavwriter::Sine(kRate / 20, hz, kRate, 8000.0);
    wavwriter::Bytes file = wavwriter::Encode(samples, kRate).file;
    std::string path = std::string(argv[1]) + "/" + name + ".wav";
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(file.data(), 1, file.size(), f) == file.size();
    if (f) ok = fclose(f) == 0 && ok;
    if (!ok) perror(path.c_str());
    return ok;
  };
  for (int32_t slot = 0; slot < kSoundBankSlots; ++slot) {
    const char* name = SoundBank_Name(slot);
    if (!name) continue;
    // The pitch rises with the slot so that each one differs.
    if (!write(name, 220.0 + 8.0 * slot)) return 1;
    ++written;
  }
  // Sounds that screens play by name rather than by slot.
  for (const char* name : {"clanShuttersSwipe", "clanShuttersImpact"}) {
    if (!write(name, 180.0 + 8.0 * written)) return 1;
    ++written;
  }
  printf("%d tones\n", written);
  return 0;
}
