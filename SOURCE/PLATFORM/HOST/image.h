#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Frame read-back and PNG files. GL rows run bottom-up; PNG rows top-down.
namespace host {

constexpr int kImageMaxSide = 16384;

// RGBA8 pixels of the bound framebuffer, bottom row first.
bool Image_ReadFramebuffer(int width, int height, std::vector<uint8_t>* rgba);
// rgba holds width x height RGBA8 pixels; bottomUp flips them so the PNG is upright.
bool Image_WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp);
// As Image_WritePng without the alpha channel: a screen shows no transparency, so a
// screenshot of the framebuffer is opaque whatever its alpha holds.
bool Image_WriteOpaquePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp);
// Top row first, RGBA8 whatever the file's format.
bool Image_ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba);

}  // namespace host
