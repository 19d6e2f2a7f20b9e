// Fuzzes the texture decoders: the packed image (every payload kind, through the block
// unpacker and the WebP decoder) and the hand-written TGA reader. Input: one byte that
// picks the name (odd: a ".tga" name, which lets the TGA reader in), then the file.
#include "render/image.h"

#include "engine/mem.h"
#include "testkit/engineinit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const char* name = (data[0] & 1) ? "files/tex/f.tga" : "files/tex/f.png";
  // An exactly sized copy, so a read past the file trips the address sanitizer.
  std::vector<uint8_t> file(data + 1, data + size);
  ImageData img;
  tvImage_DecodeBytes(file.data(), static_cast<uint32_t>(file.size()), &img, name);
  if (img.pixels) {
    // Touch every pixel the decoder claims to have written.
    volatile uint8_t sum = 0;
    for (int64_t i = 0; i < static_cast<int64_t>(img.width) * img.height * 4; ++i) sum = sum + img.pixels[i];
    const int side = 1 + (data[0] >> 3);  // 1..32, below and above most decoded sizes
    std::vector<uint8_t> scaled(static_cast<size_t>(side) * side * 4);
    tvImage_ResizeBilinear(img.pixels, scaled.data(), img.width, img.height, side, side);
    tvImage_ResizeArea(img.pixels, scaled.data(), img.width, img.height, side, (data[0] & 2) ? side : 1);
    tvMem_Free(img.pixels);
  }
  return 0;
}
