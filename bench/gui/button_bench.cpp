// One frame's interactive cost side by side: decoding a 1 MB ".wav" block against a memcpy
// of its output size, the input and update passes over 500 buttons, and the sound
// update with 32 voices playing. The last two are read against the 16,667 µs tick.
#include "engine/settings.h"
#include "engine/audio.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/mem.h"
#include "engine/music.h"
#include "engine/sound.h"
#include "engine/tcf.h"
#include "engine/xfile.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "guiwriter/guiwriter.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "wavwriter/wavwriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kBenchButtons = 500;
// Object 0 is the root, 1 the screen and 2 to 501 the buttons; the rest are plain objects that
// fill up the table.
constexpr int32_t kBenchObjects = 2460;

// Shared by the benchmarks that need the engine, whichever runs first. The null output is chosen
// here, before any of them opens the audio device.
void EnsureEngine() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("ALSOFT_DRIVERS", "null", 1);
  testkit::InitEngineServices(256u << 20);
  tvInput_Init();
}

void BM_DecodeWav1MB(benchmark::State& state) {
  EnsureEngine();
  wavwriter::Bytes file = wavwriter::Noise(1u << 20, 22050, 7);
  for (auto _ : state) {
    DecodedSound d{};
    tvSound_Decode("bench.wav", file.data(), static_cast<uint32_t>(file.size()), &d);
    benchmark::DoNotOptimize(d.samples);
    // The decoder hands back a block from the engine's pool, which would fill up over the passes
    // if it were not freed. The time therefore includes the free.
    tvMem_Free(const_cast<int16_t*>(d.samples));
  }
  // Counts input bytes, while BM_MemcpyDecodedSize counts output bytes, so compare the two by time
  // per pass and not by their byte rates.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodeWav1MB)->Unit(benchmark::kMicrosecond);

void BM_MemcpyDecodedSize(benchmark::State& state) {
  // The decoder's output for 1 MB of blocks: 64 samples of 2 bytes per 36-byte block.
  size_t bytes = ((1u << 20) - 8) / 36 * 128;
  // The division leaves 29,126 whole blocks, so 3,728,128 bytes are copied, about 3.6 times the
  // input. Both vectors are filled here, which touches their memory before timing.
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    memcpy(to.data(), from.data(), bytes);
    // Makes the compiler treat the copied bytes as read, so the memcpy is not dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyDecodedSize)->Unit(benchmark::kMicrosecond);

// The call with ElementEvent at -1 comes before any event and picks the button's behaviour; later
// calls pass the event on.
void BenchButtonHandler(int32_t id, const void*) {
  HandlerScope scope(id);
  if (ElementEvent == -1) {
    tvHandler_State()[kBtnBehaviour] = kBhvStandard;
    return;
  }
  tvButton_RunEvent(id, ElementEvent);
}

void BM_ButtonPasses500(benchmark::State& state) {
  EnsureEngine();
  static std::vector<HandlerDecl> decls;
  // The vector is static and the function may run more than once, so the list is emptied before it
  // is built again.
  decls.clear();
  // Covers ids 1 to 501, the screen and its 500 buttons.
  for (int32_t id = 1; id <= kBenchButtons + 1; ++id)
    decls.push_back({id, BenchButtonHandler, nullptr, kButtonStateWords * 4});
  int32_t n = 0;
  const HandlerDecl* b = tvBehaviour_Decls(&n);
  // The behaviours' own handlers join the catalogue, since the buttons select kBhvStandard from
  // among them.
  decls.insert(decls.end(), b, b + n);
  tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
  tvHandler_InstallTables();
  // Clears what an earlier run left in the state words. It must stay ahead of tvButton_CreateTree,
  // after which the buttons hold live state.
  memset(tvHandler_StateRegion(), 0, tvHandler_StateRegionBytes());
  guiwriter::Definition d;
  d.Add(1, -1);
  int32_t screen = d.Add(1, 0);
  d.SetScriptClass(screen, kScriptClassButton);
  for (int32_t i = 0; i < kBenchButtons; ++i) {
    int32_t id = d.Add(5, screen);
    d.SetScriptClass(id, kScriptClassButton);
  }
  while (d.Count() < kBenchObjects) d.Add(7, 0);
  if (!testkit::LoadGui(d.Build())) {
    state.SkipWithError("GUI did not load");
    return;
  }
  tvObj_PropagateShown(0, 1, 0);
  tvButton_CreateTree(screen, 0, 0, 0, 0, 0);
  tvInput_RecordTouch(10, 10, 0);
  // Counts from 1 inside the loop: at frame 30 the quotient is 1, odd, so the touch lifts (2); at
  // frame 60 it is 2, even, so it goes down again (0).
  int frame = 0;
  for (auto _ : state) {
    // A touch held over one button, lifted and put down again every 30 frames.
    if (++frame % 30 == 0) tvInput_RecordTouch(10, 10, (frame / 30) % 2 ? 2 : 0);
    // Takes in the recorded touch before the two passes over the tree, event 0 for input and event
    // 1 for update.
    tvInput_Update();
    tvButton_RunEvent(screen, 0);
    tvButton_RunEvent(screen, 1);
  }
}
BENCHMARK(BM_ButtonPasses500)->Unit(benchmark::kMicrosecond);

void BM_SoundUpdate32Voices(benchmark::State& state) {
  EnsureEngine();
  tvXFile_Init();
  tvSettings.soundEnabled = 1;
  tvSettings.soundChannels = 4;
  tvSettings.soundBudget = 4u << 20;
  tvSettings.frameTime = 1.0f / 60;
  tvSettings.volumeFactors[0] = 1.0f;
  tvFrame.stepTime = 1;
  tvAudio_Setup();
  tvSound_Init();
  tcfwriter::Container c;
  for (int i = 0; i < 8; ++i)
    c.AddFile("files/s" + std::to_string(i) + ".wav", wavwriter::Noise(20000, 22050, 1 + i));
  // Built from the first run's container and reused by later runs, whose contents are the same.
  static tcfwriter::Bytes image = c.Build();
  TcfContainer* container = tvXFile_MountContainerBytes(image.data(), image.size(), "data.tcf");
  tvXFile_AllocTable(tvTcf_EntryCount(container));
  tvXFile_AddContainer(container);
  tvSound_LoadBank();
  // v % 8 spreads the voices over the eight sounds, so 32 voices play each sound four times.
  for (int32_t v = 0; v < kSoundVoices; ++v) tvSound_PlayEx(v % 8, 1, 0.0f, 0.8f, 1.0f);
  // One update ahead of the loop keeps the work of starting the voices out of the timing.
  tvSound_Update();
  for (auto _ : state) {
    tvSound_Update();
    tvMusic_UpdateVolume();
  }
  // Read after the loop, so a voice that ended on the way shows as a count below 32.
  state.counters["voices"] = tvSoundContext.activeVoices;
  // Voices stop before the bank that holds their samples is freed, and the device closes last. A
  // further run sets all of it up again.
  tvSound_StopAll();
  tvSound_FreeBank();
  tvAudio_CloseDevice();
}
BENCHMARK(BM_SoundUpdate32Voices)->Unit(benchmark::kMicrosecond);

}  // namespace
