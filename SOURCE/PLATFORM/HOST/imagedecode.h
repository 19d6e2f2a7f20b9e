#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Web and profile pictures: PNG or JPEG bytes decoded to RGBA8, top row first. Sizes
// are checked before anything is decoded.
namespace host {

constexpr size_t kPictureMaxBytes = 10u << 20;
constexpr int kPictureMaxSide = 4096;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// False with one clear line in error for anything that is not a whole, sane image.
bool Picture_Decode(std::span<const uint8_t> bytes, Picture* out, std::string* error);
bool Picture_DecodeFile(const std::string& path, Picture* out, std::string* error);

}  // namespace host
