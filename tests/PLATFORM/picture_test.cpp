// Picture decoding for web images and profile pictures: sizes are checked before any
// pixel is decoded, and every failure says why.
#include "HOST/image.h"
#include "HOST/imagedecode.h"
#include "HOST/paths.h"
#include "HOST/settings.h"
#include "IPH/IOSClasses/FacebookFuncs.h"
#include "engine/plat.h"
#include "engine/mem.h"
#include "httpserver/httpserver.h"
#include "platformfixture.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace platformtest {
namespace {

// PNG stores its numbers with the highest byte first: 5000, or 0x1388, becomes 00 00 13 88.
void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Appends length, type, body and checksum. The length counts the body alone, while the checksum
// covers type and body, so those two are joined first and used for both.
void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  PutBig32(out, static_cast<uint32_t>(body.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBig32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// An RGBA PNG of w x h; the IHDR may claim other sides than the data holds.
std::vector<uint8_t> MakePng(uint32_t w, uint32_t h, uint32_t dataW, uint32_t dataH) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  PutBig32(ihdr, w);
  PutBig32(ihdr, h);
  // Eight bits a channel, colour type 6 for RGBA, then the standard compression and filter methods
  // and no interlacing. MakePng's pixel loop writes four bytes a pixel to match.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  PngChunk(out, "IHDR", ihdr);
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < dataH; y++) {
    // Each PNG row begins with a filter byte; 0 means the pixels follow unchanged. Without it the
    // rows would be read one byte off.
    raw.push_back(0);
    // Red grows by 40 for each column and wraps past column 6. Column 0 has red 0, so a 1 x 1
    // picture is the colour 0, 80, 160.
    for (uint32_t x = 0; x < dataW; x++) raw.insert(raw.end(), {static_cast<uint8_t>(x * 40), 80, 160, 255});
  }
  // compressBound gives the largest size the packed data could need. compress then writes the real
  // size back, and the buffer is cut to it so that no spare bytes enter the chunk.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  PngChunk(out, "IDAT", packed);
  PngChunk(out, "IEND", {});
  return out;
}

// Makes a flat grey picture, because JPEG loses detail and an even colour survives it to within
// rounding.
std::vector<uint8_t> MakeJpeg(int w, int h) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // through it.
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3, 128);
  // The library advances next_scanline by itself with each row written. All rows are the same, so
  // one buffer serves for every one.
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  // Only finishing writes out the last data and settles buffer and size, so the copy comes after
  // it. The library allocated the buffer with malloc and leaves it to the caller, hence the free.
  jpeg_finish_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return out;
}

TEST(PlatformPicture, DecodesOrSaysWhy) {
  std::vector<uint8_t> jpeg = MakeJpeg(9, 5);
  std::vector<uint8_t> cutJpeg(jpeg.begin(), jpeg.begin() + jpeg.size() / 3);
  std::vector<uint8_t> cutPng = MakePng(3, 2, 3, 2);
  // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the last 8 of the IDAT chunk
  // and damages the pixel data itself.
  cutPng.resize(cutPng.size() - 20);
  // A refused case has zero sides and a piece of the expected message. The picture 5000 wide
  // carries data for a single pixel, yet the message names its size, so the refusal comes from the
  // header and not from the missing data.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int width, height;  // 0: refused
    const char* reason;
  } cases[] = {
      {"png", MakePng(3, 2, 3, 2), 3, 2, ""},
      {"jpeg", jpeg, 9, 5, ""},
      {"png claiming more rows than it has", MakePng(3, 9, 3, 2), 0, 0, "PNG data unreadable"},
      {"png wider than the cap", MakePng(5000, 1, 1, 1), 0, 0, "PNG of 5000 x 1 refused"},
      {"cut png", cutPng, 0, 0, "PNG"},
      {"cut jpeg", cutJpeg, 0, 0, "JPEG"},
      {"text", {'h', 'i'}, 0, 0, "neither PNG nor JPEG"},
      {"empty", {}, 0, 0, "neither PNG nor JPEG"},
      {"over ten mebibytes", std::vector<uint8_t>(host::kPictureMaxBytes + 1, 0xFF), 0, 0, "bytes refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::Picture picture;
    std::string error;
    bool ok = host::Picture_Decode(c.bytes, &picture, &error);
    EXPECT_EQ(ok, c.width > 0);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    // The pixels are four bytes each without padding: 3 x 2 gives 24 bytes, and a refused picture
    // gives none.
    EXPECT_EQ(picture.rgba.size(), static_cast<size_t>(c.width) * c.height * 4);
    if (!ok) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
}

// Profile pictures end to end: over https from a server the tests' CA file vouches for,
// PNG and JPEG alike; anything else draws the bundle's default (red here).
class PlatformPictureFetch : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    testkit::InitEngineServices();
    // The process number in the name keeps test processes that run side by side out of each
    // other's directory.
    bundle = std::filesystem::temp_directory_path() / ("platform-pictures-" + std::to_string(getpid()));
    std::filesystem::create_directories(bundle);
    std::vector<uint8_t> red(2 * 2 * 4, 0);
    // Sets red and alpha in each pixel and leaves green and blue at zero, which gives opaque red.
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    ASSERT_TRUE(host::Image_WritePng((bundle / "profilePicDefault.png").string(), 2, 2, red.data(), false));
    host::Paths_SetBundle(bundle.string());
    host::Settings_Set("http.max_timeout_ms", "3000");
  }
  void TearDown() override {
    // The bundle path is reset before its directory is removed, so it does not go on pointing at a
    // deleted place.
    host::Paths_SetBundle("");
    std::filesystem::remove_all(bundle);
    PlatformTest::TearDown();
  }
  std::filesystem::path bundle;
};

TEST_F(PlatformPictureFetch, HttpsPicturesAreDecodedElseTheDefaultIsDrawn) {
  httpserver::Server trusted, untrusted;
  const std::string caFile = (bundle / "ca.pem").string();
  ASSERT_TRUE(trusted.StartTls(caFile));
  ASSERT_TRUE(untrusted.StartTls());
  // Only the first server's CA file is set here; the second serves the same pictures but nothing
  // vouches for its certificate.
  host::Settings_Set("http.ca_file", caFile);
  const std::vector<uint8_t> png = MakePng(1, 1, 1, 1), jpeg = MakeJpeg(4, 4);
  for (auto* server : {&trusted, &untrusted}) {
    server->Answer("/p.png", {200, std::string(png.begin(), png.end()), "image/png"});
    server->Answer("/p.jpg", {200, std::string(jpeg.begin(), jpeg.end()), "image/jpeg"});
    server->Answer("/graph/7/picture", {200, std::string(jpeg.begin(), jpeg.end()), "image/jpeg"});
  }
  // A picture body is capped well below the general reply limit.
  trusted.Answer("/big.png", {200, std::string(png.begin(), png.end()) + std::string(3u << 20, '\0'), "image/png"});
  // Lets a bare id stand as a source: "7" is fetched from /graph/7/picture under this address.
  host::Settings_Set("social.graph_url", trusted.Url("/graph"));
  std::string plain = trusted.Url("/p.png");
  // Turns the five letters of "https" into "http" and keeps host, port and path, so only the
  // scheme can be the reason for refusing it.
  plain.replace(0, 5, "http");
  struct Case {
    std::string source;
    int drawn;
    uint8_t red, green, blue;  // the corner pixel, give or take the JPEG's rounding
  } cases[] = {
      {trusted.Url("/p.png"), 1, 0, 80, 160},
      {trusted.Url("/p.jpg"), 1, 128, 128, 128},
      {"7", 1, 128, 128, 128},
      {plain, 0, 255, 0, 0},
      {trusted.Url("/missing.png"), 0, 255, 0, 0},
      {untrusted.Url("/p.png"), 0, 255, 0, 0},  // verification stays on
      {trusted.Url("/big.png"), 0, 255, 0, 0},
      {"https://127.0.0.1:" + std::to_string(httpserver::UnusedPort()) + "/p.png", 0, 255, 0, 0},
  };
  testkit::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Filled with 1, a value no case expects, so a pixel that was never written fails the
    // comparison.
    std::vector<uint8_t> pixels(8 * 8 * 4, 1);
    EXPECT_EQ(FetchProfilePicturePixels(c.source.c_str(), 8, 8, pixels.data()), c.drawn);
    // The first and the last pixel, at bytes 0 and 252, show that the smaller source was stretched
    // over the whole 8 x 8 area.
    for (size_t at : {size_t{0}, pixels.size() - 4}) {
      EXPECT_NEAR(pixels[at], c.red, 2);
      EXPECT_NEAR(pixels[at + 1], c.green, 2);
      EXPECT_NEAR(pixels[at + 2], c.blue, 2);
      EXPECT_EQ(pixels[at + 3], 255);
    }
  }
  // The one request is the first case's. The plain address names the same server and path and
  // would have made it two.
  EXPECT_EQ(trusted.RequestCount("/p.png"), 1u);  // never over plain http
  EXPECT_TRUE(log.Contains("profile picture refused, not https"));
  // The game's forwarder hands out the same picture in a block of its own.
  uint8_t* block = Plat_FetchProfilePicture(trusted.Url("/p.jpg").c_str(), 4, 4);
  ASSERT_NE(block, nullptr);
  EXPECT_NEAR(block[0], 128, 2);
  // The block belongs to the caller and is released through the engine's memory functions.
  tvMem_Free(block);
  // A side of zero gives no block at all, even for an id that could be fetched.
  EXPECT_EQ(Plat_FetchProfilePicture("7", 0, 4), nullptr);
}

TEST(PlatformPicture, IdsStayOnePathSegment) {
  struct Case {
    const char* id;
    const char* segment;
  } cases[] = {{"12345", "12345"}, {"../me?x=1", "..%2Fme%3Fx%3D1"}, {"..", "%2E%2E"}, {".", "%2E"}, {"a b/c", "a%20b%2Fc"}};
  for (const Case& c : cases) EXPECT_EQ(FB_PercentEncodeSegment(c.id), c.segment) << c.id;
}

}  // namespace
}  // namespace platformtest
