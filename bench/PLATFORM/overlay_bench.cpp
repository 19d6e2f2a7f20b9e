// A web overlay's image, downloaded by the engine's download worker into Documents and
// decoded from there, against a bare libcurl download into memory and a libpng decode.
// 256 x 256 RGBA with noise (about 200 KB of PNG) from a loopback server. Process CPU
// time: the worker's 10 ms polls and the frame-paced queue updates sleep, so the figures
// compare the work; the wall time of the overlay includes up to a frame and a poll. The
// fetch and the decode alone match the bare pair; the rest is the hand-over between the
// frame-paced queue and the polling worker.
#include "HOST/image.h"
#include "HOST/imagedecode.h"
#include "HOST/paths.h"
#include "HOST/settings.h"
#include "engine/plat.h"
#include "IPH/IOSClasses/WebViewController.h"
#include "app/platdoor.h"
#include "engine/net.h"
#include "gui/web.h"
#include "httpserver/httpserver.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <malloc.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace {

constexpr int kOverlaySide = 256;

struct OverlayBenchSetup {
  httpserver::Server server;
  std::string documents;
  std::string url;
  size_t pngBytes = 0;
  OverlayBenchSetup() {
    // Freed memory stays with the process: otherwise each side's time depends on which
    // of its large blocks the allocator gave back before (fresh pages fault in again),
    // and that follows from whatever ran before it.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    testkit::InitEngineServices(64u * 1024u * 1024u);
    tvPlatDoor_Install();
    char dir[] = "/tmp/overlay-bench-XXXXXX";
    documents = mkdtemp(dir);
    host::Paths_SetDocuments(documents);
    std::vector<uint8_t> rgba(static_cast<size_t>(kOverlaySide) * kOverlaySide * 4);
    std::mt19937 random(7);
    for (size_t i = 0; i < rgba.size(); i++) rgba[i] = static_cast<uint8_t>((i % 4 == 3) ? 255 : random() % 256);
    std::string png = documents + "/../overlay-bench-src.png";
    host::Image_WritePng(png, kOverlaySide, kOverlaySide, rgba.data(), false);
    pngBytes = std::filesystem::file_size(png);
    server.Start();
    server.AnswerFile("/banner.png", png, "image/png");
    url = server.Url("/banner.png");
    tvWeb_InitTable();
    tvNet_StartDownloadWorker();
  }
};

OverlayBenchSetup& Setup() {
  static OverlayBenchSetup setup;
  return setup;
}

void BM_OverlayImage(benchmark::State& state) {
  OverlayBenchSetup& s = Setup();
  std::string cached = s.documents + "/" + WebPage_ImageFileName(s.url);
  for (auto _ : state) {
    // Each round downloads afresh; dropping the last round's file is not part of it.
    state.PauseTiming();
    std::filesystem::remove(cached);
    state.ResumeTiming();
    Plat_OpenWebPageSized(1, s.url.c_str(), 0, 0, 256, 256);
    WebViewController* page = platformObjects.webPages[1];
    for (;;) {
      UpdateImageDownloads();
      if (imageDownloadQueue[0].state == 0) break;
      // The game advances the queue once a frame.
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    if (page->webImageView->picture.width != kOverlaySide) state.SkipWithError("overlay image not decoded");
    Plat_CloseWebPage(1);
  }
  state.counters["png_bytes"] = static_cast<double>(s.pngBytes);
}

size_t OverlayCurlWrite(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void BM_BareDownloadAndPngDecode(benchmark::State& state) {
  OverlayBenchSetup& s = Setup();
  for (auto _ : state) {
    std::string body;
    CURL* h = curl_easy_init();
    curl_easy_setopt(h, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OverlayCurlWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(h);
    curl_easy_cleanup(h);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, body.data(), body.size());
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
    if (image.width != kOverlaySide) state.SkipWithError("bare decode failed");
    benchmark::DoNotOptimize(rgba.data());
  }
}

BENCHMARK(BM_OverlayImage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDownloadAndPngDecode)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The overlay's two steps alone: the worker's fetch into Documents, then the decode.
void BM_OverlayFetchOnly(benchmark::State& state) {
  OverlayBenchSetup& s = Setup();
  for (auto _ : state) benchmark::DoNotOptimize(tvNet_GetToFile("fetch-only.png", s.url.c_str()));
}
void BM_OverlayDecodeOnly(benchmark::State& state) {
  OverlayBenchSetup& s = Setup();
  tvNet_GetToFile("decode-only.png", s.url.c_str());
  for (auto _ : state) {
    host::Picture picture;
    std::string error;
    host::Picture_DecodeFile(s.documents + "/decode-only.png", &picture, &error);
    benchmark::DoNotOptimize(picture.rgba.data());
  }
}
// The decode from bytes already in memory: what reading the cache file adds to the decode.
void BM_OverlayDecodeFromMemory(benchmark::State& state) {
  OverlayBenchSetup& s = Setup();
  tvNet_GetToFile("decode-only.png", s.url.c_str());
  std::ifstream file(s.documents + "/decode-only.png", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (auto _ : state) {
    host::Picture picture;
    std::string error;
    host::Picture_Decode(bytes, &picture, &error);
    benchmark::DoNotOptimize(picture.rgba.data());
  }
}
BENCHMARK(BM_OverlayFetchOnly)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayDecodeOnly)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayDecodeFromMemory)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}  // namespace
