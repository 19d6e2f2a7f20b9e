// Decode throughput of each texture payload kind, against calling libpng and libwebp
// directly on the same pixels. 256 x 256 images; bytes/s counts decoded pixel bytes.
#include "engine/mem.h"
#include "imgfix/imgfix.h"
#include "render/image.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <webp/decode.h>

#include <vector>

namespace {

// Times decoding of one generated 256 x 256 RGBA picture, encoded anew in memory before each timed
// loop so that neither encoding nor file access is measured. The texture cases go through
// tvImage_DecodeBytes and free the returned pixels in each iteration, so they include the cost of
// the pixel block. The direct cases call the library into one vector allocated up front. Cases
// that use the engine decoder need DecodeBenchInit first; the direct ones run without engine
// services.
constexpr int kSide = 256;

void DecodeBenchInit() {
  static bool done = false;
  if (!done) testkit::InitEngineServices(64u * 1024u * 1024u);
  done = true;
}

// A picture with smooth areas and edges, closer to a texture than noise.
imgfix::Bytes DecodeBenchPicture() {
  imgfix::Bytes p(static_cast<size_t>(kSide) * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* o = &p[(static_cast<size_t>(y) * kSide + x) * 4];
      o[0] = static_cast<uint8_t>(x);
      o[1] = static_cast<uint8_t>(y);
      // Checkerboard of 32-pixel squares: x = 40, y = 0 gives 1 ^ 0 = 1 and so 200, while x = 40,
      // y = 40 gives 1 ^ 1 = 0 and so 40.
      o[2] = static_cast<uint8_t>(((x / 32) ^ (y / 32)) & 1 ? 200 : 40);
      o[3] = static_cast<uint8_t>(x < 128 ? 255 : 128);
    }
  return p;
}

// The case numbers are shared with kNames and DenseRange in BM_DecodeTexture, so a new kind must
// be added in all three places. An unknown kind gives an empty file.
imgfix::Bytes DecodeBenchFile(int kind) {
  DecodeBenchInit();
  const imgfix::Bytes rgba = DecodeBenchPicture();
  imgfix::Bytes idx(static_cast<size_t>(kSide) * kSide), pal(1024);
  // Red is x and green is y, so the index is x ^ y and covers 0 to 255: pixel (5, 3) gets 6. That
  // matches the 256 four-byte entries in the 1,024-byte palette.
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = rgba[i * 4] ^ rgba[i * 4 + 1];
  for (int i = 0; i < 1024; ++i) pal[i] = static_cast<uint8_t>(i);
  switch (kind) {
    case 0: return imgfix::Packed32(rgba, kSide, kSide);
    case 1: return imgfix::Packed32(rgba, kSide, kSide, true);
    case 2: return imgfix::Packed8(idx, pal, kSide, kSide);
    case 3: return imgfix::PackedWebp(rgba, kSide, kSide);
    case 4: return imgfix::PackedWebp(rgba, kSide, kSide, 80);
    case 5: return imgfix::PackedColourAlpha(rgba, kSide, kSide);
    case 6: return imgfix::Tga(rgba, kSide, kSide, false);
  }
  return {};
}

void BM_DecodeTexture(benchmark::State& state) {
  const imgfix::Bytes file = DecodeBenchFile(static_cast<int>(state.range(0)));
  const char* name = state.range(0) == 6 ? "files/tex/b.tga" : "files/tex/b.png";
  for (auto _ : state) {
    ImageData img;
    tvImage_DecodeBytes(file.data(), static_cast<uint32_t>(file.size()), &img, name);
    benchmark::DoNotOptimize(img.pixels);
    // Each image is 262,144 bytes, so 256 unfreed ones would equal the whole 64 MiB given to the
    // engine set-up.
    tvMem_Free(img.pixels);
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
  static const char* const kNames[] = {"zlib 32-bit", "lzma 32-bit", "zlib 8-bit", "webp lossless",
                                       "webp lossy",  "colour+alpha webp", "tga"};
  state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_DecodeTexture)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// The same WebP through libwebp alone (lossless 0, lossy 1).
void BM_DecodeWebpDirect(benchmark::State& state) {
  const imgfix::Bytes rgba = DecodeBenchPicture();
  const imgfix::Bytes web = imgfix::Webp(rgba, kSide, kSide, state.range(0) ? 80 : -1);
  std::vector<uint8_t> out(rgba.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(WebPDecodeRGBAInto(web.data(), web.size(), out.data(), out.size(), kSide * 4));
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
  state.SetLabel(state.range(0) ? "libwebp lossy" : "libwebp lossless");
}
BENCHMARK(BM_DecodeWebpDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A PNG of the same pixels through libpng alone, and through the texture decoder.
imgfix::Bytes DecodeBenchPng() {
  const imgfix::Bytes rgba = DecodeBenchPicture();
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = img.height = kSide;
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call writes into a buffer
  // of that size and stores the length really used.
  png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr);
  imgfix::Bytes png(size);
  png_image_write_to_memory(&img, png.data(), &size, 0, rgba.data(), 0, nullptr);
  png.resize(size);
  return png;
}

void BM_DecodePngDirect(benchmark::State& state) {
  const imgfix::Bytes png = DecodeBenchPng();
  std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
  for (auto _ : state) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&img, png.data(), png.size());
    // Must follow the begin call, which fills in the format found in the header; setting it here
    // requests RGBA output. Finishing the read releases libpng's state, hence a new png_image per
    // iteration.
    img.format = PNG_FORMAT_RGBA;
    png_image_finish_read(&img, nullptr, out.data(), 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_DecodePngDirect)->Unit(benchmark::kMicrosecond);

void BM_DecodePngTexture(benchmark::State& state) {
  // DecodeBenchPng does not start the engine services, and a benchmark filter may run this case
  // alone.
  DecodeBenchInit();
  const imgfix::Bytes png = DecodeBenchPng();
  for (auto _ : state) {
    ImageData img;
    tvImage_DecodeBytes(png.data(), static_cast<uint32_t>(png.size()), &img, "files/tex/p.png");
    benchmark::DoNotOptimize(img.pixels);
    tvMem_Free(img.pixels);
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_DecodePngTexture)->Unit(benchmark::kMicrosecond);

}  // namespace
