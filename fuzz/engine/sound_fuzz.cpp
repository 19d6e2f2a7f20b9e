// Fuzzes the ".wav" block reader: a file it accepts decodes into whole blocks of samples
// within the clamp, and its sample count fits the blocks the input holds; a refused file
// leaves no samples.
#include "engine/sound.h"

#include "engine/settings.h"
#include "engine/mem.h"
#include "engine/thread.h"
#include "testkit/engineinit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(160u << 20);
  return 0;
}

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8u << 20) return 0;
  DecodedSound d{};
  bool ok = tvSound_Decode("fuzz.wav", data, static_cast<uint32_t>(size), &d);
  if (!ok) {
    Check(d.samples == nullptr);
    return 0;
  }
  uint32_t samples = d.byteLength / 2;
  uint32_t blocks = (samples + kWavBlockSamples - 1) / kWavBlockSamples;
  Check(samples > 0 && d.rate > 0);
  Check(kWavHeaderBytes + static_cast<uint64_t>(blocks) * kWavBlockBytes <= size);
  Check(tvMem_BlockSize(d.samples) >= blocks * kWavBlockSamples * 2);
  int64_t sum = 0;
  for (uint32_t i = 0; i < blocks * kWavBlockSamples; ++i) {
    Check(d.samples[i] >= -32767);
    sum += d.samples[i];
  }
  Check(sum != INT64_MIN);
  tvMem_Free(const_cast<int16_t*>(d.samples));
  return 0;
}
