// A frame's pass over 64 tracked sounds (32 playing positional sounds, the most the
// engine's voices allow, each linked to a second object) against the 16,667 us tick.
#include "benchfixtures.h"
#include "engine/audio.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "engine/tcf.h"
#include "engine/xfile.h"
#include "game/data/soundpath.h"
#include "game/data/trackedsound.h"
#include "game/sim/cameras.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "screens/catalogue/catalogue.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "wavwriter/wavwriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// Ids 20000 to 20063, each turned into a transform object so that it has a position for a sound to
// follow.
constexpr int32_t kFirstObject = 20000, kObjects = 64;

// Runs once per process, and later calls return the first outcome. ready turns true only if the
// last step, starting the linked sounds, succeeds.
bool SetUpTrackedSounds() {
  static bool done = false, ready = false;
  if (done) return ready;
  done = true;
  // Selects OpenAL Soft's null output, so no sound hardware is needed. It must be set before
  // tvAudio_Setup opens the device.
  setenv("ALSOFT_DRIVERS", "null", 1);
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  guiwriter::Definition d = guiwriter::SampleScreen();
  d.SetType(kTrackedVolumeCurve, kObjCurve);
  // Three even samples make a straight fall from full volume to silence.
  d.SetSampledCurve(kTrackedVolumeCurve, {1.0f, 0.5f, 0.0f});
  for (int32_t i = 0; i < kObjects; ++i) d.SetType(kFirstObject + i, kObjTransform);
  // Static because the GUI loaded from these bytes is still in use when the benchmark loop runs.
  static std::vector<uint8_t> gui = d.Build();
  tvHandler_RemoveTables();
  GameCatalogue_Set({});
  tvHandler_InstallTables();
  tvGlobals_Reset();
  tvState_Reset();
  if (!testkit::LoadGui(gui)) return false;
  tvSettings.soundEnabled = 1;
  tvSettings.soundChannels = 4;
  tvSettings.soundBudget = 4 * 1024 * 1024;
  tvSettings.volumeFactors[0] = tvSettings.volumeFactors[1] = 1.0f;
  tvXFile_Init();
  tvAudio_Setup();
  tvSound_Init();
  tcfwriter::Container c;
  c.AddFile("files/wav/hum.wav", wavwriter::Encode(wavwriter::Sine(1000, 440, 22050, 8000), 22050).file);
  static std::vector<uint8_t> image = c.Build();
  TcfContainer* container = tvXFile_MountContainerBytes(image.data(), image.size(), "data.tcf");
  if (!container) return false;
  // The file table is sized from the container's entry count before the container is added, and
  // the bank is loaded only after that, when its files can be found.
  tvXFile_AllocTable(tvTcf_EntryCount(container));
  tvXFile_AddContainer(container);
  tvSound_LoadBank();
  // The sound is looked up by name in the loaded bank; a negative index means it is not there.
  const int32_t hum = FindWavSound("hum");
  if (hum < 0) return false;
  ready = benchfix::PlayLinkedTrackedSounds(hum, kFirstObject, kObjects);
  return ready;
}

void BM_UpdateTrackedSounds64(benchmark::State& state) {
  if (!SetUpTrackedSounds()) {
    state.SkipWithError("tracked sounds not set up");
    return;
  }
  // Never wraps back, so the camera is at a new place in each frame and the distances to the
  // sounds change.
  float x = 0;
  for (auto _ : state) {
    // The camera moves each frame, as in a flight.
    tvObj_SetPosition(GameCamera_Get().node, x, 0.0f, 50.0f);
    x += 1.0f;
    UpdateTrackedSounds();
  }
  // Two objects share a sound, so 64 objects must still have 32 active sounds. With fewer, the
  // passes would have measured less work than the benchmark's name promises, and the result is
  // given up as an error.
  if (tvTrackedSounds.active != kObjects / 2) state.SkipWithError("a voice ended during the run");
}
BENCHMARK(BM_UpdateTrackedSounds64)->Unit(benchmark::kMicrosecond);

}  // namespace
