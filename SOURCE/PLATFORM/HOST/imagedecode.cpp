/*
 * Decodes PNG or JPEG bytes into a Picture, choosing the decoder by the leading bytes and not by a
 * file name. Picture_DecodeFile loads the file into a buffer and passes it to Picture_Decode,
 * which resets the output and hands over to one of the two decoders. Both read the header, check
 * the sides and then allocate. libpng reports errors by return value, while libjpeg reports them
 * through a callback that jumps back into DecodePictureJpeg.
 */
#include "HOST/imagedecode.h"

#include <png.h>
#include <setjmp.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace host {
namespace {

constexpr size_t kPictureKeptBytes = 1u << 20;

bool PictureSideOk(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= kPictureMaxSide && height <= kPictureMaxSide;
}

bool DecodePicturePng(std::span<const uint8_t> bytes, Picture* out, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    *error = std::string("PNG header unreadable: ") + image.message;
    return false;
  }
  if (!PictureSideOk(image.width, image.height)) {
    *error = "PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) + " refused";
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  // With both sides at most 4096 this stays within 4096 * 4096 * 4 bytes, 64 MiB.
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    *error = std::string("PNG data unreadable: ") + image.message;
    png_image_free(&image);
    return false;
  }
  // The picture is filled in after the last step that can fail, so an error leaves it empty.
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgba = std::move(rgba);
  return true;
}

// base must stay the first member: libjpeg hands back a pointer to it, and PictureJpegFail casts
// that to the whole struct.
struct PictureJpegError {
  jpeg_error_mgr base;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect this handler to return, and its default one ends the process. The
// message is formatted first, while info still holds the error's details.
void PictureJpegFail(j_common_ptr info) {
  auto* err = reinterpret_cast<PictureJpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  longjmp(err->jump, 1);
}

// Replaces the default handler, which prints warnings to stderr.
void PictureJpegQuiet(j_common_ptr, int) {}

bool DecodePictureJpeg(std::span<const uint8_t> bytes, Picture* out, std::string* error) {
  jpeg_decompress_struct info{};
  PictureJpegError err{};
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = PictureJpegFail;
  err.base.emit_message = PictureJpegQuiet;
  // Everything longjmp may skip lives outside this frame's locals that change after it.
  std::vector<uint8_t>* rgba = &out->rgba;
  // Set before jpeg_create_decompress, since that call can already fail. info starts zeroed, so
  // destroying it is valid even then.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    *error = std::string("JPEG unreadable: ") + err.message;
    rgba->clear();
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (!PictureSideOk(info.image_width, info.image_height)) {
    *error = "JPEG of " + std::to_string(info.image_width) + " x " + std::to_string(info.image_height) + " refused";
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Has to be set between reading the header and starting. This libjpeg-turbo format writes four
  // bytes per pixel with opaque alpha, matching the PNG path.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  rgba->assign(static_cast<size_t>(info.output_width) * info.output_height * 4, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgba->data() + static_cast<size_t>(info.output_scanline) * info.output_width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  out->width = static_cast<int>(info.output_width);
  out->height = static_cast<int>(info.output_height);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool Picture_Decode(std::span<const uint8_t> bytes, Picture* out, std::string* error) {
  *out = Picture{};
  if (bytes.size() > kPictureMaxBytes) {
    *error = "picture of " + std::to_string(bytes.size()) + " bytes refused";
    return false;
  }
  // The length tests keep short input from being read past its end; input of under three bytes
  // falls through to the error.
  if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return DecodePicturePng(bytes, out, error);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return DecodePictureJpeg(bytes, out, error);
  *error = "picture is neither PNG nor JPEG";
  return false;
}

bool Picture_DecodeFile(const std::string& path, Picture* out, std::string* error) {
  // Opened at the end so that tellg gives the size, which is checked before memory is taken for
  // the file.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    *error = "picture file cannot be opened";
    return false;
  }
  std::streamoff size = file.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kPictureMaxBytes) {
    *error = "picture file of " + std::to_string(size) + " bytes refused";
    return false;
  }
  // The file's bytes go into a buffer this thread keeps: a fresh one for every picture
  // costs more in new pages than the read itself. Pictures above the kept size get a
  // buffer of their own, so at most kPictureKeptBytes stay held.
  thread_local std::vector<uint8_t> kept;
  std::vector<uint8_t> own;
  std::vector<uint8_t>& bytes = static_cast<size_t>(size) <= kPictureKeptBytes ? kept : own;
  // Shrinking a vector keeps its capacity, which is what makes the kept buffer reusable.
  bytes.resize(static_cast<size_t>(size));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), size);
  // A file that became shorter since tellg fails here, as a short read sets the fail state.
  if (!file) {
    *error = "picture file unreadable";
    return false;
  }
  return Picture_Decode(bytes, out, error);
}

}  // namespace host
