// Screen-level GL for the engine's frame step: begin, bind, clear, present, close.
#include "EAGLView.h"
#include "PlatGameDoor.h"
#include "ScreenTarget.h"
#include "TovrinAppDelegate.h"

#include "HOST/recorder.h"
#include "engine/frameprof.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/log.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace {
// GL calls need this platform's context current; without a GL view they do nothing.
bool Ready() { return host::Gl_IsCurrent(Plat_GLContext()); }

// Callers may pass a null target; it stands for the engine's global screen target.
const ScreenTarget& Target(const ScreenTarget* target) { return target ? *target : tvScreenTarget; }

// The viewport is context state and does not follow the framebuffer binding, so both are set
// together or drawing would keep the size of the previous target.
void BindScreen(const ScreenTarget& t) {
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glViewport(0, 0, t.width, t.height);
}
}  // namespace

void Plat_FrameStartHook(ScreenTarget*) {}

void Plat_MakeContextCurrent(ScreenTarget*) {
  host::GLContext* context = Plat_GLContext();
  if (context && !host::Gl_IsCurrent(context)) host::Gl_MakeCurrent(context);
}

bool Plat_HasGLContext() { return Plat_GLContext() != nullptr; }

void Plat_BeginFrame(ScreenTarget* target) {
  host::Record("Plat_BeginFrame()");
  if (!Ready()) return;
  BindScreen(Target(target));
  // GL's own defaults, which a reset state cache assumes; the masks also let the clear reach every plane.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(~0u);
  glClearColor(0, 0, 0, 0);
  glClearDepthf(1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Plat_BindMainFramebuffer(ScreenTarget* target) {
  host::Record("Plat_BindMainFramebuffer()");
  if (!Ready()) return;
  BindScreen(Target(target));
  // Depth writes and depth testing stay off after this call. A later pass that needs depth has to
  // turn them on again itself; Plat_BeginTarget and Plat_ClearDepth restore only the write mask.
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
}

void Plat_BeginTarget(ScreenTarget* target, int useRenderTarget, int renderTarget, int clearColour, int clearDepth) {
  host::Record("Plat_BeginTarget(" + std::to_string(useRenderTarget) + "," + std::to_string(renderTarget) + "," +
               std::to_string(clearColour) + "," + std::to_string(clearDepth) + ")");
  if (!Ready()) return;
  glDisable(GL_SCISSOR_TEST);
  // A render target takes the early way out: the screen is not bound and the clear flags are
  // passed on instead of being acted on here. Without an installed pass, only the scissor test has
  // changed.
  if (useRenderTarget) {
    // Render targets belong to the renderer.
    if (auto pass = Plat_GameDoor().beginRenderTargetPass) pass(renderTarget, clearColour, clearDepth);
    return;
  }
  BindScreen(Target(target));
  if (clearDepth) {
    // glClear obeys the depth mask, which Plat_BindMainFramebuffer leaves off; without this line
    // the clear would do nothing. The mask stays on afterwards.
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  if (clearColour) {
    // The colour mask is not set here, so this clear counts on all four channels being writable,
    // as Plat_BeginFrame leaves them.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

// Ignores the target and clears the depth of whichever framebuffer is bound, so the wanted one
// must be bound first.
void Plat_ClearDepth(ScreenTarget*, int) {
  host::Record("Plat_ClearDepth()");
  if (!Ready()) return;
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void Plat_PresentIfEarly(ScreenTarget*) {
  // Counterpart of the test in Plat_EndFrame: zero presents here, any other value presents there,
  // so a frame that calls both is presented once as long as the setting does not change in
  // between.
  if (tvSettings.presentAtEnd == 0) Plat_PresentFrame();
}

void Plat_EndFrame(ScreenTarget*) {
  host::Record("Plat_EndFrame()");
  if (tvSettings.presentAtEnd) Plat_PresentFrame();
  if (!Ready()) return;
  // This has to follow the present above, because the contents of discarded attachments are
  // undefined.
  if (tvSettings.discardAtEnd) {
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    DiscardFramebufferAttachments(attachments, 2);
  }
  if (tvSettings.finishAtEnd) {
    FrameStageScope driver(FrameStage::kDriver);
    glFinish();
    glFlush();
  }
}

void Plat_InitGLCaps(ScreenTarget*) {
  host::Record("Plat_InitGLCaps()");
  // Buffers are always given whole; vertex array objects only where the context has them
  // (core from ES 3, an extension of ES 2).
  const auto setCaps = Plat_GameDoor().setGLCaps;
  if (!setCaps) return;
  // glGetString has no answer without a current context, so vertex array objects are reported as
  // absent.
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
    setCaps(1.0f, 0.0f);
    return;
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  int major = 0;
  // "OpenGL ES 3.0" yields major 3 and passes; "OpenGL ES 2.0" yields 2 and leaves the decision to
  // the extension list. A null version string counts as not ES 3.
  const bool es3 = version && sscanf(version, "OpenGL ES %d", &major) == 1 && major >= 3;
  bool oes = false;
  // Whole names only: one extension's name can begin another's.
  for (const char* p = extensions; p && (p = strstr(p, "GL_OES_vertex_array_object")); ++p) {
    // A longer name such as GL_OES_vertex_array_object_x is turned down because '_' follows the
    // match. The loop then moves on by one character, so strstr cannot find the same place again.
    const char after = p[strlen("GL_OES_vertex_array_object")];
    if ((p == extensions || p[-1] == ' ') && (after == ' ' || after == '\0')) oes = true;
  }
  setCaps(1.0f, es3 || oes ? 1.0f : 0.0f);
}

void Plat_FinishGL() {
  host::Record("Plat_FinishGL()");
  FrameStageScope driver(FrameStage::kDriver);
  if (Ready()) glFinish();
}

void Plat_WaitGL() {
  FrameStageScope driver(FrameStage::kDriver);
  if (Ready()) glFinish();
}

// Unlike the other steps this one does not test for a current context; it leaves the present to
// the delegate and does nothing without one.
void Plat_PresentFrame() {
  host::Record("Plat_PresentFrame()");
  FrameStageScope driver(FrameStage::kDriver);
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) delegate->presentBuffer();
}
