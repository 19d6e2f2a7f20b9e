#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rendertest {

// A current headless GL context for the whole process, the engine's main pool, and the
// shader templates loaded from the source tree (as bundle resources) with programs 1 and 2.
class GlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
  // A colour target of w x h with depth and stencil bound as the main framebuffer.
  void BindScratchTarget(int32_t width, int32_t height);
  std::vector<uint8_t> ReadPixel(int32_t x, int32_t y);
  // Mounts a container of the sample bundle's fonts (fontfix::AddSampleFonts); `bytes`
  // keeps the container while it is mounted.
  static void MountSampleFont(std::vector<uint8_t>* bytes);
  // Makes the loaded definition drawable: its file indices and after-load pass, the render
  // cache and state, and the text system (fonts, layout defaults at `pixelsPerUnit`, glyph
  // atlases, text buffers).
  static void StartDrawing(float pixelsPerUnit);
  // Frees what StartDrawing made, the views and dynamic textures, and unloads the definition.
  static void StopDrawing();

 private:
  uint32_t fbo_ = 0, colour_ = 0, depth_ = 0;
};

}  // namespace rendertest
