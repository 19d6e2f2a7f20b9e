/*
 * Reads the bound GL framebuffer into memory and moves RGBA8 pixels to and from PNG files through
 * libpng's simplified API. Both writers check their input and end in WritePixels, which handles
 * the row order. Framebuffer rows come bottom first, so they need bottomUp when written, while
 * Image_ReadPng answers the top row first.
 */
#include "HOST/image.h"

#include <GLES2/gl2.h>
#include <png.h>

#include <cstring>

namespace host {
namespace {
// The bound also keeps the arithmetic in range: the widest RGBA row is 16384 * 4 = 65536 bytes,
// which fits the int stride.
bool SizeOk(int width, int height) {
  return width > 0 && height > 0 && width <= kImageMaxSide && height <= kImageMaxSide;
}
}  // namespace

bool Image_ReadFramebuffer(int width, int height, std::vector<uint8_t>* rgba) {
  if (!SizeOk(width, height)) return false;
  rgba->assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  // This stays set on the context after the call.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  // An error flag still pending from an earlier GL call also makes this false.
  return glGetError() == GL_NO_ERROR;
}

namespace {
// Writes pixels of `channels` bytes each (PNG_FORMAT_RGB or _RGBA).
bool WritePixels(const std::string& path, int width, int height, const uint8_t* pixels, int channels,
                 png_uint_32 format, bool bottomUp) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  // A negative stride tells the writer the first row in memory is the bottom one.
  png_int_32 stride = width * channels;
  if (bottomUp) stride = -stride;
  int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, stride, nullptr);
  png_image_free(&image);
  return ok != 0;
}
}  // namespace

bool Image_WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp) {
  if (!rgba || !SizeOk(width, height)) return false;
  return WritePixels(path, width, height, rgba, 4, PNG_FORMAT_RGBA, bottomUp);
}

bool Image_WriteOpaquePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp) {
  if (!rgba || !SizeOk(width, height)) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  // Drops each fourth byte: pixel 2 goes from bytes 8 to 10 over to bytes 6 to 8.
  for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) memcpy(&rgb[3 * i], rgba + 4 * i, 3);
  return WritePixels(path, width, height, rgb.data(), 3, PNG_FORMAT_RGB, bottomUp);
}

bool Image_ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Checked after the header and before the buffer is allocated, so a huge announced size costs no
  // memory.
  if (!SizeOk(static_cast<int>(image.width), static_cast<int>(image.height))) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  rgba->assign(PNG_IMAGE_SIZE(image), 0);
  // On success libpng releases its own state here. On failure rgba has already been overwritten,
  // but width and height have not.
  if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
}

}  // namespace host
