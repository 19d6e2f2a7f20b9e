/*
 * Opens, binds, presents and closes a frame by handing tvScreenTarget to the platform calls.
 * Beginning a frame and binding the screen also copy the target's framebuffer and size into the GL
 * device and screen records, so both sides describe the same surface. Some entry points have empty
 * bodies.
 */
#include "render/render.h"

#include "engine/frame.h"
#include "engine/plat.h"
#include "render/gl.h"
#include "render/rstate.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "gui/text.h"

#include <EGL/egl.h>

int32_t tvRender_ScreenHeight() { return tvScreenTarget.height; }

void tvRender_Init() { tvText_SetScreenHeightQuery(tvRender_ScreenHeight); }

namespace {
// The renderer's view of the screen: the GL view's framebuffer and size.
void RenderSyncScreen() {
  tvGlDevice.mainFramebuffer = tvScreenTarget.framebuffer;
  tvGlDevice.colourRenderbuffer = tvScreenTarget.colourRenderbuffer;
  tvGlScreen.width = static_cast<float>(tvScreenTarget.width);
  tvGlScreen.height = static_cast<float>(tvScreenTarget.height);
}
}  // namespace

void tvRender_BeginFrame() {
  // Cleared ahead of the drawing, so a request raised while this frame draws is not wiped here.
  tvFrame.redrawRequested = 0;
  RenderSyncScreen();
  Plat_BeginFrame(&tvScreenTarget);
  // Every state and uniform is applied again on its first use in the frame.
  tvRender_ResetFrameState();
}

void tvRender_BindScreen() {
  Plat_BindMainFramebuffer(&tvScreenTarget);
  // GL calls need a current context; without one the copy and the GL bind are left out.
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) return;
  RenderSyncScreen();
  tvGL_BindScreen(&tvGlDevice);
}
void tvRender_Present() { Plat_PresentIfEarly(&tvScreenTarget); }
void tvRender_CloseFrame() { Plat_EndFrame(&tvScreenTarget); }
void tvRender_CopySettings(const EngineSettings*) {}
void tvRender_SetIdentityDefaults() {}
void tvRender_UpdateEmitters() {
  if (tvParticles.paused) return;
  tvObj_ForEachOfType(kObjEmitter, [](int32_t id, void*) { tvEmitter_Update(id); }, nullptr);
}

void tvCam_InitBuffers() {}

