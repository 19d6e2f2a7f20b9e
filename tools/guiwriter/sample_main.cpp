// Writes the sample bundle's GUI definition (its small screen and the effect objects) and,
// given a files directory, the effects' glow texture below it:
//   guiwriter_sample OUT.t3g [FILES_DIR]
// and the engine's white blank texture.
#include "guiwriter/guiwriter.h"
#include "imgfix/imgfix.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: %s OUT.t3g [FILES_DIR]\n", argv[0]);
    return 2;
  }
  if (!guiwriter::WriteFile(argv[1], guiwriter::SampleScreen().Build())) return 1;
  if (argc == 3) {
    const std::filesystem::path glow = std::filesystem::path(argv[2]) / guiwriter::effectobjects::kGlowTexture;
    std::error_code ec;
    std::filesystem::create_directories(glow.parent_path(), ec);
    const int32_t side = guiwriter::kGlowSide;
    if (!guiwriter::WriteFile(glow.string(), imgfix::Packed32(guiwriter::GlowRgba(side), side, side))) return 1;
    // The engine's blank texture: what untextured draws and an unset second map sample.
    const std::filesystem::path blank = std::filesystem::path(argv[2]) / guiwriter::effectobjects::kBlankTexture;
    if (!guiwriter::WriteFile(blank.string(), imgfix::Packed32(std::vector<uint8_t>(4 * 4 * 4, 0xFF), 4, 4))) return 1;
    // The default profile picture.
    const std::filesystem::path picture = std::filesystem::path(argv[2]) / guiwriter::defaultpicture::kTexture;
    std::filesystem::create_directories(picture.parent_path(), ec);
    const int32_t pictureSide = guiwriter::defaultpicture::kSide;
    if (!guiwriter::WriteFile(picture.string(), imgfix::Packed32(guiwriter::DefaultPictureRgba(pictureSide), pictureSide, pictureSide)))
      return 1;
    // The ball drawer's icons.
    for (size_t i = 0; i < std::size(guiwriter::balldrawer::kIcons); ++i) {
      const std::filesystem::path icon = std::filesystem::path(argv[2]) / guiwriter::balldrawer::kIcons[i];
      std::filesystem::create_directories(icon.parent_path(), ec);
      const int32_t iconSide = guiwriter::balldrawer::kIconSide;
      const auto rgba = guiwriter::BallIconRgba(guiwriter::balldrawer::kIconColours[i], iconSide);
      if (!guiwriter::WriteFile(icon.string(), imgfix::Packed32(rgba, iconSide, iconSide))) return 1;
    }
    // The badges' textures: flat squares.
    for (size_t i = 0; i < std::size(guiwriter::badgelooks::kTextures); ++i) {
      const std::filesystem::path path = std::filesystem::path(argv[2]) / guiwriter::badgelooks::kTextures[i];
      std::filesystem::create_directories(path.parent_path(), ec);
      const int32_t side = guiwriter::badgelooks::kSide;
      if (!guiwriter::WriteFile(path.string(), imgfix::Packed32(guiwriter::badgelooks::TextureRgba(i), side, side)))
        return 1;
    }
  }
  return 0;
}
