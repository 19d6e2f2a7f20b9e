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
  for (int32_t slot = 0; slot < kSoundBankSlots; ++slot) {
    const char* name = SoundBank_Name(slot);
    if (!name) continue;
    // A twentieth of a second, its pitch rising with the slot so that each one differs.
    std::vector<int16_t> samples = wavwriter::Sine(kRate / 20, 220.0 + 8.0 * slot, kRate, 8000.0);
    wavwriter::Bytes file = wavwriter::Encode(samples, kRate).file;
    std::string path = std::string(argv[1]) + "/" + name + ".wav";
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(file.data(), 1, file.size(), f) == file.size();
    if (f) ok = fclose(f) == 0 && ok;
    if (!ok) {
      perror(path.c_str());
      return 1;
    }
    ++written;
  }
  printf("%d tones\n", written);
  return 0;
}
