// The own QR code's texture build (ShowQrCodeImage: the code, the pixels at 4 per module,
// the upload into dynamic texture 40 and the object's image) against the encoding alone
// (tvQr_EncodeText) of the same gift code; the build should stay within 3x of it.
#include "HOST/egl.h"
#include "engine/mem.h"
#include "guiwriter/guiwriter.h"
#include "render/qr.h"
#include "render/render.h"
#include "screens/profile/qr.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {
// A gift code as the backend hands them out.
constexpr const char* kCode = "GH-7F3A9C21-5B8E-4D2A-9F61-0C3E7B5A1D94";

bool Setup() {
  static bool ready = [] {
    host::GLContext* context = host::Gl_CreateContext();
    if (!context || !host::Gl_MakeCurrent(context)) return false;
    testkit::InitEngineServices();
    tvDynTex_Init();
    guiwriter::Definition d;
    d.Add(1, -1);
    while (d.Count() < qrgift::kOwnCodeImage) d.Add(1, 0);
    d.Add(3, 0);
    return testkit::LoadGui(d.Build());
  }();
  return ready;
}

void EncodeOnly(benchmark::State& state) {
  if (!Setup()) state.SkipWithError("no GL context");
  for (auto _ : state) {
    uint8_t* matrix = nullptr;
    benchmark::DoNotOptimize(tvQr_EncodeText(kCode, &matrix));
    std::free(matrix);
  }
}
BENCHMARK(EncodeOnly);

void OwnCodeTexture(benchmark::State& state) {
  if (!Setup()) state.SkipWithError("no GL context");
  for (auto _ : state) {
    const qrgift::QrImage image =
        qrgift::ShowQrCodeImage(kCode, qrgift::kOwnCodeImage, qrgift::kOwnCodeModule, qrgift::kOwnCodeSlot);
    benchmark::DoNotOptimize(image.modules);
  }
}
BENCHMARK(OwnCodeTexture);
}  // namespace
