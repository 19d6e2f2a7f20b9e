/*
 * Feeds texture files built in memory to the image decoders and checks the pixels, sizes and log
 * lines that come out. Decode passes a byte vector to tvImage_DecodeBytes, and a Decoded owns the
 * pixels it gets back, also when the file was refused. Further tests cover the run-length packer,
 * halving and the two resamplers against values worked out by hand. The last one joins the parts:
 * it mounts a container, polls while the background loader fills the global texture slots, then
 * unpacks what the slots hold and compares it.
 */
#include "glfixture.h"

#include "engine/settings.h"
#include "engine/loader.h"
#include "engine/thread.h"
#include "engine/mem.h"
#include "engine/tcf.h"
#include "engine/xfile.h"
#include "imgfix/imgfix.h"
#include "render/gl.h"
#include "render/image.h"
#include "render/tex.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/logcapture.h"
#include "render/loader.h"
#include "render/xfiletex.h"

#include <GLES2/gl2.h>
#include <png.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace rendertest {
namespace {

using imgfix::Bytes;

// Frees the pixels with the engine's allocator when it leaves scope. Pass it to Decode before
// that, since Decode is what fills img, and do not copy it: two copies would free the same block.
struct Decoded {
  int32_t ok;
  ImageData img;
  ~Decoded() { tvMem_Free(img.pixels); }
};

// The name matters beyond the log: the tests give names whose extension disagrees with the
// content, and the content must win.
void Decode(const Bytes& file, const char* name, Decoded* d) {
  d->ok = tvImage_DecodeBytes(file.data(), static_cast<uint32_t>(file.size()), &d->img, name);
}

// Copies width x height x 4 bytes, so the image must already be decoded to 32 bits per pixel.
Bytes Pixels(const ImageData& img) {
  return Bytes(img.pixels, img.pixels + static_cast<size_t>(img.width) * img.height * 4);
}

using ImageDecode = GlTest;

TEST_F(ImageDecode, EveryPayloadKindDecodesAndUploads) {
  BindScratchTarget(8, 8);
  const Bytes rgba = imgfix::Pattern(8, 8, 200);
  Bytes indices(64), palette(1024), expected8(256);
  // Descending indices use the far end of the palette, so a decoder that ignored the indices would
  // not match.
  for (int i = 0; i < 64; ++i) indices[i] = static_cast<uint8_t>(255 - i);
  for (int i = 0; i < 1024; ++i) palette[i] = static_cast<uint8_t>(i * 7 + 1);
  // Works out the expanded image by lookup: texel 0 has index 255, so its four bytes come from
  // palette offset 255 x 4 = 1020.
  for (int i = 0; i < 64; ++i) memcpy(&expected8[i * 4], &palette[indices[i] * 4], 4);
  // Six 4 x 4 faces side by side, which is why the expected size is 24 x 4.
  const Bytes cubeStrip = imgfix::Pattern(24, 4);
  Bytes opaque = rgba;
  // The lossy case is measured against this copy, whose alpha is 255 throughout.
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  struct Case {
    const char* name;
    Bytes file;
    int32_t w, h;
    Bytes pixels;  // empty: lossy, compared loosely
  } cases[] = {
      {"zlib 32-bit", imgfix::Packed32(rgba, 8, 8), 8, 8, rgba},
      {"lzma 32-bit", imgfix::Packed32(rgba, 8, 8, true), 8, 8, rgba},
      {"zlib 8-bit", imgfix::Packed8(indices, palette, 8, 8), 8, 8, expected8},
      {"lzma 8-bit", imgfix::Packed8(indices, palette, 8, 8, imgfix::k8BitC, true), 8, 8, expected8},
      {"webp lossless", imgfix::PackedWebp(rgba, 8, 8), 8, 8, rgba},
      {"webp lossy", imgfix::PackedWebp(opaque, 8, 8, 90), 8, 8, {}},
      {"cube faces", imgfix::PackedCube(cubeStrip, 4), 24, 4, cubeStrip},
      {"colour and alpha", imgfix::PackedColourAlpha(rgba, 8, 8), 8, 8, rgba},
      {"tga", imgfix::Tga(rgba, 8, 8, false), 8, 8, rgba},
      {"tga run-length", imgfix::Tga(rgba, 8, 8, true), 8, 8, rgba},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The .tga ending is given to all the cases, so the packed payloads have to be recognised by
    // their content.
    std::string name = std::string("files/tex/") + c.name + ".tga";
    Decoded d;
    Decode(c.file, name.c_str(), &d);
    ASSERT_EQ(d.ok, 1);
    ASSERT_EQ(d.img.width, c.w);
    ASSERT_EQ(d.img.height, c.h);
    if (!c.pixels.empty()) {
      EXPECT_EQ(Pixels(d.img), c.pixels);
    } else {
      Bytes got = Pixels(d.img);
      int worst = 0;
      // Lossy coding has no exact answer, so the largest difference in a single channel must stay
      // below 40 out of 255.
      for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - opaque[i]));
      EXPECT_LT(worst, 40);
    }
    // An 8-bit payload comes out expanded to 32 bits, so a flag that still called it 8-bit would
    // make the upload misread the pixels.
    EXPECT_EQ(d.img.flags & (imgfix::k8BitA | imgfix::k8BitB | imgfix::k8BitC), 0);
    // Upload and read the first texel back through a framebuffer.
    TextureSlot slot{};
    // Borrows the decoded pixels: the upload does not take them over, as they are compared
    // afterwards and freed by d.
    GlImage gi{d.img.width, d.img.height, d.img.flags, d.img.pixels};
    tvGL_CreateTextureFromImage(&tvGlDevice, &gi, &slot);
    ASSERT_NE(slot.gl.name, 0u);
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot.gl.name, 0);
    // The first stored texel lands in GL row 0, so it is read at (0, 0) without a flip.
    EXPECT_EQ(ReadPixel(0, 0), Bytes(d.img.pixels, d.img.pixels + 4));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    tvGL_ReleaseTexture(&tvGlDevice, &slot);
    EXPECT_EQ(slot.gl.name, 0u);
  }
}

TEST_F(ImageDecode, PlainPngAndWebpFilesDecode) {
  const Bytes rgba = imgfix::Pattern(5, 3, 77);
  Decoded d;
  // WebP data under a .png name must still decode.
  Decode(imgfix::Webp(rgba, 5, 3), "files/tex/a.png", &d);
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(Pixels(d.img), rgba);
  // A PNG through libpng's writer.
  std::vector<uint8_t> png;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = 5;
  img.height = 3;
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng writes nothing and reports the size needed; the second call fills a
  // buffer of that size.
  ASSERT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr));
  png.resize(size);
  ASSERT_TRUE(png_image_write_to_memory(&img, png.data(), &size, 0, rgba.data(), 0, nullptr));
  Decoded p;
  Decode(png, "files/tex/b.png", &p);
  ASSERT_EQ(p.ok, 1);
  EXPECT_EQ(Pixels(p.img), rgba);
}

TEST_F(ImageDecode, BadFilesAreRefusedWithTheFallback) {
  const Bytes rgba = imgfix::Pattern(8, 8);
  Bytes truncatedPng;
  {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = img.height = 8;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr);
    truncatedPng.resize(size);
    png_image_write_to_memory(&img, truncatedPng.data(), &size, 0, rgba.data(), 0, nullptr);
    // Half a file keeps the PNG signature, so it is still taken for a PNG and fails in the
    // decoding.
    truncatedPng.resize(size / 2);
  }
  Bytes webp = imgfix::PackedWebp(rgba, 8, 8);
  webp.resize(webp.size() - 10);
  Bytes lyingTga = imgfix::Tga(rgba, 8, 8, false);
  // Byte 14 is the low byte of the TGA height. The header now promises 8 x 200 x 4 = 6400 bytes
  // where 256 follow.
  lyingTga[14] = 200;  // 8 x 200 with the pixels of 8 x 8
  Bytes rleTga = imgfix::Tga(rgba, 8, 8, true);
  // The TGA header is 18 bytes long, so this is the first run header. A clear top bit means raw
  // pixels, and the low seven bits hold the count less one: 127 + 1 = 128.
  rleTga[18] = 0x7F;  // a raw run of 128 pixels in a 64-pixel image
  Bytes disagree = imgfix::Packed32(rgba, 8, 8);
  disagree[0] = 9;  // 9 x 8 against the 8 x 8 payload
  Bytes huge = imgfix::Packed32(rgba, 8, 8);
  // Byte 1 is the second byte of the width: 0x40 x 256 + 8 = 16,392.
  huge[1] = 0x40;  // 16,392 wide
  Bytes cube = imgfix::PackedCube(imgfix::Pattern(24, 4), 4);
  // The face sizes start after the 16-byte header at 4 bytes apiece, so the sixth is at 16 + 5 x
  // 4.
  cube[16 + 20] = 0xFF;  // the last face's size runs past the end
  // 32 indices where 8 x 8 needs 64; the palette is complete, so the indices alone are at fault.
  Bytes short8 = imgfix::Packed8(Bytes(32), Bytes(1024), 8, 8);
  const struct {
    const char* name;
    Bytes file;
    const char* file_name;
    const char* log;
  } cases[] = {
      {"truncated png", truncatedPng, "t.png", "PNG"},
      {"truncated webp", webp, "t.png", "WebP payload does not decode"},
      {"tga lying header", lyingTga, "t.tga", "TGA pixels cut short"},
      {"tga run too long", rleTga, "t.tga", "TGA runs"},
      {"sizes disagree", disagree, "t.png", "32-bit payload does not unpack"},
      {"larger than a texture", huge, "t.png", "size out of range"},
      {"cube face past the end", cube, "t.png", "cube face past the end"},
      {"8-bit short", short8, "t.png", "8-bit payload"},
      {"header cut", Bytes(10, 0), "t.png", "header cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::LogCapture log;
    Decoded d;
    Decode(c.file, c.file_name, &d);
    EXPECT_EQ(d.ok, 0);
    // A refused file still yields an 8 x 8 image with pixels, so a caller has something to draw
    // and must still free it. The cases whose header gives another size show that these numbers
    // belong to the fallback.
    EXPECT_EQ(d.img.width, 8);
    EXPECT_EQ(d.img.height, 8);
    EXPECT_NE(d.img.pixels, nullptr);
    EXPECT_TRUE(log.Contains(c.log)) << (log.Lines().empty() ? "" : log.Lines()[0]);
  }
}

// A WebP whose own size differs from its file header is drawn at the header's size, and
// the log names the file so that it can be rebuilt; one that agrees logs nothing.
TEST_F(ImageDecode, WebpOfAnotherSizeIsRescaledWithALogLine) {
  auto resized = [](Bytes file, uint8_t w, uint8_t h) {
    // Changes the low bytes of width and height in the by-value copy, which is enough for sizes
    // below 256.
    file[0] = w, file[4] = h;  // the header only; the payload keeps its own size
    return file;
  };
  const struct {
    const char* name;
    Bytes file;
    int32_t w, h;
    bool logs;
  } cases[] = {
      {"one webp, same size", imgfix::PackedWebp(imgfix::Pattern(8, 8), 8, 8), 8, 8, false},
      {"one webp, 4 x 4 in 8 x 8", resized(imgfix::PackedWebp(imgfix::Pattern(4, 4), 4, 4), 8, 8), 8, 8, true},
      {"cube faces, 2 x 2 in 4 x 4", resized(imgfix::PackedCube(imgfix::Pattern(12, 2), 2), 24, 4), 24, 4, true},
      {"colour and alpha, 4 x 4 in 8 x 8", resized(imgfix::PackedColourAlpha(imgfix::Pattern(4, 4), 4, 4), 8, 8), 8, 8,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::LogCapture log;
    Decoded d;
    Decode(c.file, "files/tex/odd.png", &d);
    // A differing size is repaired rather than refused, so the decode reports success in all four
    // cases.
    EXPECT_EQ(d.ok, 1);
    EXPECT_EQ(d.img.width, c.w);
    EXPECT_EQ(d.img.height, c.h);
    EXPECT_EQ(log.Contains("files/tex/odd.png: WebP of"), c.logs);
  }
}

TEST_F(ImageDecode, RunLengthBlocksRoundTripAndRefuseOverruns) {
  struct Case {
    // A header below 128 is a run of header + 1 equal pixels; from 128 up it announces header -
    // 127 literal ones. So {5, 5} packs as 1, and 129 equal pixels as 127 (a run of 128) and 128
    // (one literal). {1, 2, 3, 3, 3, 4} becomes 129, 2, 128: two literals, a run of three, one
    // literal.
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> heads;
  } cases[] = {
      {{7}, {128}},
      {{5, 5}, {1}},
      {std::vector<uint32_t>(128, 9), {127}},
      {std::vector<uint32_t>(129, 9), {127, 128}},
      {{1, 2, 3, 3, 3, 4}, {129, 2, 128}},
  };
  for (const Case& c : cases) {
    uint8_t* block;
    uint32_t size;
    tvImage_PackRle(c.pixels.data(), static_cast<int32_t>(c.pixels.size()), &block, &size);
    ASSERT_NE(block, nullptr);
    uint32_t packets;
    // The block opens with a 4-byte packet count, followed by one header byte per packet.
    memcpy(&packets, block, 4);
    EXPECT_EQ(std::vector<uint8_t>(block + 4, block + 4 + packets), c.heads);
    std::vector<uint32_t> back(c.pixels.size());
    EXPECT_TRUE(tvImage_UnpackRle(block, size, back.data(), static_cast<int32_t>(back.size())));
    EXPECT_EQ(back, c.pixels);
    std::vector<uint32_t> small(c.pixels.size() - 1 + 1);
    // A block that is one word short must be refused instead of being read past its end.
    EXPECT_FALSE(tvImage_UnpackRle(block, size - 4, small.data(), static_cast<int32_t>(small.size())));
    tvMem_Free(block);
  }
  // Literal header 255 copies 128 words.
  std::vector<uint8_t> lit(8 + 128 * 4);
  uint32_t one = 1;
  // One packet: the buffer allows 4 bytes for the count, 4 for the header byte with its padding
  // and 512 for the literal words.
  memcpy(lit.data(), &one, 4);
  lit[4] = 255;
  std::vector<uint32_t> out(128);
  EXPECT_TRUE(tvImage_UnpackRle(lit.data(), static_cast<uint32_t>(lit.size()), out.data(), 128));
}

TEST_F(ImageDecode, HalvingAFiveByThreeImageGivesTwoByOne) {
  ImageData img{5, 3, 0, static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), 60))};
  // The largest value is 59 x 4 = 236, so nothing wraps and the averages can be checked directly.
  for (int i = 0; i < 60; ++i) img.pixels[i] = static_cast<uint8_t>(i * 4);
  tvImage_HalveBox(&img);
  // Both sides round down: the fifth column and the third row have no partner and are dropped.
  EXPECT_EQ(img.width, 2);
  EXPECT_EQ(img.height, 1);
  // Pixel (0,0): the average of pixels 0, 1, 5 and 6 of the source.
  EXPECT_EQ(img.pixels[0], (0 + 16 + 80 + 96) >> 2);
  tvMem_Free(img.pixels);
}

// One channel per pixel is enough to follow the arithmetic; the others stay 0.
std::vector<uint32_t> Resized(void (*resize)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t),
                              const std::vector<uint32_t>& src, int sw, int sh, int dw, int dh) {
  // The filler value makes a pixel the resizer failed to write show up in the comparison.
  std::vector<uint32_t> out(static_cast<size_t>(dw) * dh, 0xDEADBEEF);
  resize(reinterpret_cast<const uint8_t*>(src.data()), reinterpret_cast<uint8_t*>(out.data()), sw, sh, dw, dh);
  return out;
}

TEST_F(ImageDecode, ResamplersMatchHandComputedPixels) {
  // Wanted values are exact because the arithmetic cuts fractions off. Bilinear shrinking only
  // samples: 4 to 2 reads x = 0 and 2, giving 10 and 30 with no averaging. The area version
  // averages: 2 x 2 to 1 x 1 gives (10 + 20 + 30 + 40) / 4 = 25 = 0x19, and an alpha of 255 / 4 =
  // 0x3F.
  struct Case {
    const char* name;
    void (*resize)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t);
    std::vector<uint32_t> src;
    int sw, sh, dw, dh;
    std::vector<uint32_t> want;
  } cases[] = {
      // x = 0, 0.5, 1, 1.5: the last two have no right neighbour inside.
      {"bilinear 2 to 4", tvImage_ResizeBilinear, {0, 255}, 2, 1, 4, 1, {0, 127, 255, 255}},
      // x and y = 0, 2/3 (weight 170), 4/3 (no neighbour: the last pixel); channel 1 of the
      // last pixel is 200. Middle: rows (170 x 90) >> 8 = 59 and (86 x 180) >> 8 = 60 (with
      // channel 1 (170 x 200) >> 8 = 132), then (170 x 60 + 86 x 59) >> 8 = 59, (170 x 132) >> 8 = 87.
      {"bilinear 2x2 to 3x3",
       tvImage_ResizeBilinear,
       {0, 90, 180, 0xC800},
       2, 2, 3, 3,
       {0, 59, 90, 119, 0x573B, 0x841E, 180, 0x843C, 0xC800}},
      {"bilinear same size copies", tvImage_ResizeBilinear, {1, 2, 3}, 3, 1, 3, 1, {1, 2, 3}},
      {"bilinear down 4 to 2", tvImage_ResizeBilinear, {10, 20, 30, 40}, 4, 1, 2, 1, {10, 30}},
      // [0, 1.5) and [1.5, 3): 0 + 90/2 over 1.5 and 90/2 + 180 over 1.5.
      {"area 3 to 2", tvImage_ResizeArea, {0, 90, 180}, 3, 1, 2, 1, {30, 150}},
      {"area 2x2 to 1x1", tvImage_ResizeArea, {0xFF000000u | 10, 20, 30, 40}, 2, 2, 1, 1, {0x3F000019}},
      {"area up 1 to 3", tvImage_ResizeArea, {0x01020304}, 1, 1, 3, 1, {0x01020304, 0x01020304, 0x01020304}},
      {"area same size copies", tvImage_ResizeArea, {7, 8}, 1, 2, 1, 2, {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Resized(c.resize, c.src, c.sw, c.sh, c.dw, c.dh), c.want);
  }
  // The weight is out of 256 and belongs to the second colour. Channels going from 0 to 255 give
  // 255 x 64 >> 8 = 0x3F, those going from 255 to 0 give 255 x 192 >> 8 = 0xBF.
  EXPECT_EQ(tvImage_LerpArgb(0x00FF00FFu, 0xFF00FF00u, 64), 0x3FBF3FBFu);
  // Weight 0 must return the first colour unchanged.
  EXPECT_EQ(tvImage_LerpArgb(0x10203040u, 0x50607080u, 0), 0x10203040u);
}

// The background loader decodes real texture files through the renderer's decoder.
TEST_F(ImageDecode, BackgroundLoaderDecodesTheBuildsTextures) {
  tvXFile_Init();
  tvSettings.fileCheck = 1.0f;
  tvSettings.texturePreloadBudget = 64u << 20;
  tvLoader_SetTexDoor(nullptr);
  const Bytes rgba = imgfix::Pattern(8, 8);
  tcfwriter::Container c;
  c.AddStored("files/tex/cache/menu/a.png", imgfix::Packed32(rgba, 8, 8));
  c.AddStored("files/tex/cache/menu/b.tga", imgfix::PackedWebp(rgba, 8, 8));
  // Listed like a real texture, but its 40 bytes do not decode; it shows that one failure does not
  // stop the other two.
  c.AddStored("files/tex/cache/menu/bad.png", Bytes(40, 7));
  Bytes image = c.Build();
  TcfContainer* mounted = tvXFile_MountContainerBytes(image.data(), image.size());
  ASSERT_NE(mounted, nullptr);
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  // The table entries get their 8 x 8 size by hand, before the texture index is built from them.
  for (int32_t i = 0; i < tvFileTable.count; ++i) tvFileTable.entries[i].width = tvFileTable.entries[i].height = 8;
  tvXFile_BuildTextureIndex();
  ASSERT_EQ(tvTextures.count, 3);
  // A slot loaded at half size is kept ahead at half size too.
  tvTextures.slots[tvTex_SlotForName("files/tex/cache/menu/b.tga")].halve = 1;
  Bytes halved(64);
  {
    // The expected half-size image goes through the same tvImage_HalveBox, whose arithmetic has
    // its own test above: 8 x 8 x 4 = 256 bytes in, 4 x 4 x 4 = 64 out.
    ImageData h{8, 8, 0, static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), 256))};
    memcpy(h.pixels, rgba.data(), 256);
    tvImage_HalveBox(&h);
    memcpy(halved.data(), h.pixels, 64);
    tvMem_Free(h.pixels);
  }
  testkit::LogCapture log;
  tvLoader_Start();
  tvLoader.preload = 1.0f;
  tvLoader.enable = 1.0f;
  // Bounds the wait, so that a loader that never finishes fails the checks below instead of
  // hanging the run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int ready = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    tvLoader_Poll();
    ready = 0;
    for (int32_t i = 0; i < 3; ++i) ready += tvTextures.slots[i].ready.load();
    int32_t pending = 0;
    {
      LockGuard guard(tvLoader.lock);  // counters change only under the lock
      pending = tvLoader.pending;
    }
    // Two is the goal because bad.png never becomes ready. Waiting for pending to reach 0 as well
    // ensures that the bad file has been dealt with before its slot and log line are checked.
    if (ready == 2 && pending == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(ready, 2);
  for (int32_t i = 0; i < 3; ++i) {
    const TextureSlot& s = tvTextures.slots[i];
    const char* name = tvXFile_EntryName(s.fileIndex);
    SCOPED_TRACE(name);
    if (strstr(name, "bad")) {
      // The decoder's fallback image is not kept for a preloaded slot; a failed decode leaves it
      // without pixels.
      EXPECT_EQ(s.pixels, nullptr);
      continue;
    }
    ASSERT_NE(s.pixels, nullptr);
    // Kept run-length packed until a load unpacks it.
    EXPECT_TRUE(s.pixelsRle);
    const Bytes& want = s.halve ? halved : rgba;
    // For the halved slot this expects 4 x 4 x 4 = 64 bytes, so decoded holds the size after
    // halving.
    EXPECT_EQ(s.decoded.width * s.decoded.height * 4, static_cast<int32_t>(want.size()));
    Bytes back(want.size());
    // The unpacker counts 32-bit pixels, hence the division by 4.
    ASSERT_TRUE(tvImage_UnpackRle(s.pixels, s.pixelBytes, reinterpret_cast<uint32_t*>(back.data()),
                                  static_cast<int32_t>(want.size() / 4)));
    EXPECT_EQ(back, want);
  }
  EXPECT_TRUE(log.Contains("bad.png"));
  tvLoader_Flush();

  // Names and ids resolve to the slots; target ids pass, unknown ones do not.
  int32_t slot = tvTex_SlotForName("FILES\\tex\\cache\\menu\\B.tga");
  // The lookup ignores case and accepts backslashes for slashes, while the stored name keeps its
  // original spelling.
  ASSERT_GE(slot, 0);
  EXPECT_STREQ(tvTex_GetFileName(tvTex_SlotRecord(slot)), "files/tex/cache/menu/b.tga");
  EXPECT_EQ(tvTex_SlotForName("files/tex/none.png"), -1);
  EXPECT_EQ(tvTex_SlotForFile(tvTex_SlotRecord(slot)->fileIndex), slot);
  // An id in the render target range comes back unchanged, as it has no slot in the texture table.
  // An id that is neither a target nor known gives -1.
  EXPECT_EQ(tvTex_GuiTextureSlot(0x4005), 0x4005);
  EXPECT_EQ(tvTex_TextureIdToSlot(-1), -1);
  EXPECT_EQ(tvTex_GuiTextureSlot(12345), -1);
  // No texture counts as having no alpha, whereas a render target counts as having it.
  EXPECT_EQ(tvTex_HasAlpha(-1), 0);
  EXPECT_EQ(tvTex_HasAlpha(0x4001), 1);
}

}  // namespace
}  // namespace rendertest
