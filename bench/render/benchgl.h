// One GL set-up for the render benchmarks: engine services, a headless context made
// current, the shader cache over the templates in TV_SHADER_DIR and the GL state.
#pragma once
#include "HOST/egl.h"
#include "HOST/paths.h"
#include "app/platdoor.h"
#include "render/gl.h"
#include "render/shader.h"
#include "testkit/engineinit.h"

#include <cstdint>

inline bool RenderBenchGlSetUp(uint32_t memoryBytes) {
  static bool ready = false;
  if (ready) return true;
  testkit::InitEngineServices(memoryBytes);
  host::GLContext* context = host::Gl_CreateContext();
  if (!context || !host::Gl_MakeCurrent(context)) return false;
  tvPlatDoor_Install();
  host::Paths_SetBundle(TV_SHADER_DIR);
  tvShader_InitCache();
  tvGL_InitState(&tvGlDevice);
  tvGL_InitResources(&tvGlDevice);
  tvShaderCache.loaded = 1;
  ready = true;
  return true;
}
