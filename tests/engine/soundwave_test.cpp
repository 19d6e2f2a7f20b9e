// A played effect through the audio library's file-writing driver: what comes out is the
// decoded sound. Its own program, since the driver is chosen when the library starts.
#include "engine/settings.h"
#include "engine/audio.h"
#include "engine/frame.h"
#include "engine/sound.h"
#include "engine/tcf.h"
#include "engine/xfile.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "wavwriter/wavwriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The 16-bit samples of the driver's output file (a RIFF file of its own making).
std::vector<int16_t> ReadOutput(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> out;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t size = Le32(b, at + 4);
    if (memcmp(&b[at], "data", 4) == 0) {
      size_t end = std::min(b.size(), at + 8 + size);
      for (size_t i = at + 8; i + 1 < end; i += 2) out.push_back(static_cast<int16_t>(b[i] | b[i + 1] << 8));
      break;
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

TEST(SoundWave, PlayedEffectProducesTheDecodedSamples) {
  fs::path dir = fs::temp_directory_path() / ("tv_soundwave_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path output = dir / "out.wav";
  fs::path conf = dir / "alsoft.conf";
  {
    std::ofstream c(conf);
    c << "[general]\ndrivers = wave\nchannels = mono\nfrequency = 44100\nsample-type = int16\n"
         "dither = false\noutput-limiter = false\n[wave]\nfile = "
      << output.string() << "\n";
  }
  setenv("ALSOFT_DRIVERS", "wave", 1);
  setenv("ALSOFT_CONF", conf.c_str(), 1);

  testkit::InitEngineServices();
  tvXFile_Init();
  tvSettings.soundEnabled = 1;
  tvSettings.soundChannels = 4;
  tvSettings.soundBudget = 4 * 1024 * 1024;
  tvSettings.frameTime = 1.0f / 60.0f;
  tvSettings.volumeFactors[0] = 1.0f;
  tvFrame.stepTime = 1.0f;
  tvAudio_Setup();
  ASSERT_NE(tvAudioDevice.context, nullptr);
  tvSound_Init();

  wavwriter::Encoded sound = wavwriter::Encode(wavwriter::Sine(11025, 441, 44100, 12000), 44100);
  tcfwriter::Container c;
  c.AddFile("files/tone.wav", sound.file);
  tcfwriter::Bytes image = c.Build();
  TcfContainer* container = tvXFile_MountContainerBytes(image.data(), image.size(), "data.tcf");
  tvXFile_AllocTable(tvTcf_EntryCount(container));
  tvXFile_AddContainer(container);
  tvSound_LoadBank();

  ASSERT_GT(tvSound_Play(tvSound_FindByName("tone.wav")), 0);
  tvSound_Update();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  tvSound_StopAll();
  tvSound_FreeBank();
  tvAudio_CloseDevice();  // the driver finishes the file

  std::vector<int16_t> out = ReadOutput(output);
  ASSERT_GT(out.size(), sound.decoded.size());
  // The sound starts somewhere after the driver's start: find it by its first loud sample,
  // then compare sample by sample up to one gain factor.
  size_t start = 0;
  while (start < out.size() && std::abs(out[start]) < 50) ++start;
  size_t first = 0;
  while (std::abs(sound.decoded[first]) < 50) ++first;
  ASSERT_GE(start, first);
  start -= first;
  ASSERT_LE(start + sound.decoded.size(), out.size());
  double dot = 0, inIn = 0, outOut = 0;
  for (size_t i = 0; i < sound.decoded.size(); ++i) {
    double a = sound.decoded[i], b = out[start + i];
    dot += a * b, inIn += a * a, outOut += b * b;
  }
  double correlation = dot / std::sqrt(inIn * outOut);
  EXPECT_GT(correlation, 0.999) << "start " << start;
  double gain = dot / inIn;
  EXPECT_GT(gain, 0.5);
  EXPECT_LT(gain, 1.5);
  // Nothing after the sound's end.
  double tail = 0;
  for (size_t i = start + sound.decoded.size() + 64; i < out.size(); ++i) tail = std::max(tail, std::abs(1.0 * out[i]));
  EXPECT_LT(tail, 50);
  tvXFile_ResetTable();
  tvTcf_Unmount(container);
  fs::remove_all(dir);
}

}  // namespace
