#pragma once
#include <cstdint>

// Screen target: the screen framebuffer and colour renderbuffer that the GL view made.
struct ScreenTarget {
  uint32_t framebuffer = 0;
  uint32_t colourRenderbuffer = 0;
  int32_t width = 0, height = 0;
};
extern ScreenTarget tvScreenTarget;
