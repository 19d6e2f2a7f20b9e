/*
 * Owns the OpenGL ES context and the framebuffer the game draws into. Creation makes the context
 * current and publishes it; the framebuffer comes only with the first layout, and each later
 * layout replaces it. Its names and pixel size go into the shared tvScreenTarget, which the
 * present and rebind steps read back. The GL calls here act on the current context, so layout
 * makes it current before touching the framebuffer.
 */
#include "EAGLView.h"
#include "ScreenTarget.h"

#include "HOST/device.h"
#include "HOST/recorder.h"
#include "HOST/screen.h"

#include "engine/log.h"
#include "engine/startprof.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>
#include <cstdio>

ScreenTarget tvScreenTarget;

namespace {
host::GLContext* g_context = nullptr;
}

host::GLContext* Plat_GLContext() { return g_context; }

void DiscardFramebufferAttachments(const GLenum* attachments, int count) {
  // Looked up once, on the first call, which therefore needs a current context. Without the
  // extension the call does nothing, which is harmless because a discard is only a hint.
  static PFNGLDISCARDFRAMEBUFFEREXTPROC discard = nullptr;
  static bool looked = false;
  if (!looked) {
    looked = true;
    if (host::Gl_HasExtension("GL_EXT_discard_framebuffer"))
      discard = reinterpret_cast<PFNGLDISCARDFRAMEBUFFEREXTPROC>(eglGetProcAddress("glDiscardFramebufferEXT"));
  }
  if (discard) discard(GL_FRAMEBUFFER, count, attachments);
}

EAGLView::EAGLView(host::Rect frame) : host::View(frame, "EAGLView") {}

std::unique_ptr<EAGLView> EAGLView::Create(host::Rect frame) {
  std::unique_ptr<EAGLView> view(new EAGLView(frame));
  bool current = false;
  {
    // The inner block ends the timed stage once the context is current, leaving the rest of the
    // setup out of it.
    StartStageScope stage(StartStage::kEgl);
    view->context = host::Gl_CreateContext();
    current = view->context && host::Gl_MakeCurrent(view->context);
  }
  if (!current) {
    tvLog_Printf("no OpenGL ES 2 context: %s", host::Gl_LastError());
    return nullptr;
  }
  // Published only after the context has become current, so a failed creation leaves the shared
  // pointer alone.
  g_context = view->context;
  glDisable(GL_DITHER);
  host::Record(std::string("EAGLView.create(") + host::Gl_Kind(view->context) + ")");
  return view;
}

EAGLView::~EAGLView() {
  if (!context) return;
  // GL names can be deleted only in their own context; when another is current, they are left to
  // go with the context.
  if (host::Gl_IsCurrent(context)) destroyFramebuffer();
  if (g_context == context) {
    g_context = nullptr;
    // The names in the target die with the context, so the target is reset. The check spares a
    // newer view's context and target.
    tvScreenTarget = ScreenTarget{};
  }
  host::Gl_DestroyContext(context);
}

void EAGLView::LayoutSubviews() {
  host::Gl_MakeCurrent(context);
  // The old buffers go first, since createFramebuffer overwrites the stored names and they could
  // not be deleted afterwards.
  destroyFramebuffer();
  createFramebuffer();
  presentBufferEAGL();
  // Bound again after the present, so the discard below and the drawing that follows act on this
  // framebuffer.
  rebindFramebuffer();
  // The depth of a fresh framebuffer holds nothing worth keeping.
  const GLenum depth = GL_DEPTH_ATTACHMENT;
  DiscardFramebufferAttachments(&depth, 1);
  host::View::LayoutSubviews();
}

int EAGLView::createFramebuffer() {
  contentScaleFactor = host::Screen_Scale();
  // The layer's drawable: the view's size in pixels.
  auto layerWidth = static_cast<GLsizei>(Frame().width * contentScaleFactor);
  // A view 480 points high at scale 2 gets 960 pixels; a fraction is cut off.
  auto layerHeight = static_cast<GLsizei>(Frame().height * contentScaleFactor);

  GLuint framebuffer = 0, colour = 0;
  glGenFramebuffers(1, &framebuffer);
  glGenRenderbuffers(1, &colour);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, layerWidth, layerHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);

  GLint width = 0, height = 0;
  // The size is read back from the colour buffer rather than assumed, so the depth buffer matches
  // what was really allocated.
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
  backingWidth = width;
  backingHeight = height;

  GLuint depth = 0;
  glGenRenderbuffers(1, &depth);
  depthRenderbuffer = depth;
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
  // One packed buffer serves both depth and stencil, so it is attached at both points and only one
  // name has to be kept.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);

  tvScreenTarget.framebuffer = framebuffer;
  tvScreenTarget.colourRenderbuffer = colour;
  tvScreenTarget.width = width;
  tvScreenTarget.height = height;

  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    tvLog_Printf("failed to make complete framebuffer object %x", status);
    return 0;
  }
  return 1;
}

void EAGLView::destroyFramebuffer() {
  GLuint framebuffer = tvScreenTarget.framebuffer, colour = tvScreenTarget.colourRenderbuffer;
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  if (colour) glDeleteRenderbuffers(1, &colour);
  // Cleared names make a second call do nothing, and keep a reused number from being deleted by
  // mistake.
  tvScreenTarget.framebuffer = 0;
  tvScreenTarget.colourRenderbuffer = 0;
  if (depthRenderbuffer) {
    GLuint depth = depthRenderbuffer;
    glDeleteRenderbuffers(1, &depth);
    depthRenderbuffer = 0;
  }
}

void EAGLView::rebindFramebuffer() { glBindFramebuffer(GL_FRAMEBUFFER, tvScreenTarget.framebuffer); }

void EAGLView::presentBufferEAGL() {
  // The colour buffer must be the bound renderbuffer, because createFramebuffer leaves the depth
  // buffer bound.
  glBindRenderbuffer(GL_RENDERBUFFER, tvScreenTarget.colourRenderbuffer);
  host::Gl_Present(context);
  ++presentCount;
  host::Gl_MakeCurrent(context);
}

void EAGLView::redrawBufferAfterRotate() {
  // SetFrame lays out again only when the size differs, so a turn that leaves the bounds alone
  // keeps the current framebuffer.
  host::Rect bounds = host::Screen_Bounds();
  // The root view controller keeps portrait, so the older systems' landscape swap never applies.
  SetFrame({0, 0, bounds.width, bounds.height});
}
