/*
 * Creates OpenGL ES 2 contexts that need no window. The first Gl_CreateContext opens the process's
 * display, preferring one that works without surfaces and falling back to the default display with
 * a small pbuffer; later contexts share that choice. The caller owns each context until
 * Gl_DestroyContext and must make it current on the thread that draws. g_eglMutex covers creation
 * and destruction.
 */
#include "HOST/egl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <cstring>
#include <mutex>
#include <string>

namespace host {

struct GLContext {
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  bool surfaceless = false;
};

namespace {
std::mutex g_eglMutex;
EGLDisplay g_display = EGL_NO_DISPLAY;
bool g_surfaceless = false;
bool g_tried = false;
std::string g_error;

bool HasToken(const char* list, const char* name) {
  if (!list) return false;
  size_t n = strlen(name);
  // Accepts whole words only. Looking for "EGL_KHR_image" in "EGL_KHR_image_base EGL_KHR_image",
  // the first hit is followed by '_' and passed over, and the second matches at the end of the
  // text.
  for (const char* p = strstr(list, name); p; p = strstr(p + 1, name))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
  return false;
}

// One display for the process, kept to the end.
EGLDisplay DisplayLocked() {
  // The caller holds g_eglMutex. A failed first try is remembered too, so later calls return
  // EGL_NO_DISPLAY without trying again.
  if (g_tried) return g_display;
  g_tried = true;
  // This query gives null where EGL has no client extensions; HasToken takes that as not found.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasToken(client, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) {
        g_display = d;
        g_surfaceless = HasToken(eglQueryString(d, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
        // Without this extension a context could not be made current with no surface, so the
        // display is given up and the default one tried.
        if (g_surfaceless) return g_display;
        eglTerminate(d);
        g_display = EGL_NO_DISPLAY;
      }
    }
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) {
    g_display = d;
    g_surfaceless = false;
  } else {
    g_error = "no EGL display";
  }
  return g_display;
}
}  // namespace

GLContext* Gl_CreateContext() {
  std::lock_guard<std::mutex> lock(g_eglMutex);
  EGLDisplay display = DisplayLocked();
  if (display == EGL_NO_DISPLAY) return nullptr;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    g_error = "EGL has no OpenGL ES";
    return nullptr;
  }
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                  EGL_SURFACE_TYPE,    g_surfaceless ? 0 : EGL_PBUFFER_BIT,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
    g_error = "no EGL config for OpenGL ES 2";
    return nullptr;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  auto* ctx = new GLContext;
  ctx->context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (ctx->context == EGL_NO_CONTEXT) {
    g_error = "eglCreateContext failed: " + std::to_string(eglGetError());
    delete ctx;
    return nullptr;
  }
  ctx->surfaceless = g_surfaceless;
  if (!g_surfaceless) {
    // The default framebuffer is therefore 16 by 16 pixels; larger pictures need a framebuffer
    // object.
    const EGLint pbufferAttribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    ctx->surface = eglCreatePbufferSurface(display, config, pbufferAttribs);
    if (ctx->surface == EGL_NO_SURFACE) {
      g_error = "eglCreatePbufferSurface failed: " + std::to_string(eglGetError());
      // The context already exists here and has to be destroyed along with its wrapper, or it
      // would leak.
      eglDestroyContext(display, ctx->context);
      delete ctx;
      return nullptr;
    }
  }
  return ctx;
}

void Gl_DestroyContext(GLContext* ctx) {
  if (!ctx) return;
  std::lock_guard<std::mutex> lock(g_eglMutex);
  // EGL puts off destroying a context that is still current, so it is released first. This sees
  // only the calling thread's binding.
  if (eglGetCurrentContext() == ctx->context)
    eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (ctx->surface != EGL_NO_SURFACE) eglDestroySurface(g_display, ctx->surface);
  eglDestroyContext(g_display, ctx->context);
  delete ctx;
}

bool Gl_MakeCurrent(GLContext* ctx) {
  if (!ctx) return false;
  // A surfaceless context passes EGL_NO_SURFACE for both drawing and reading.
  return eglMakeCurrent(g_display, ctx->surface, ctx->surface, ctx->context) == EGL_TRUE;
}

bool Gl_IsCurrent(const GLContext* ctx) { return ctx && eglGetCurrentContext() == ctx->context; }

void Gl_ClearCurrent() {
  if (g_display != EGL_NO_DISPLAY) eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void Gl_Present(GLContext* ctx) {
  if (!ctx) return;
  if (ctx->surface != EGL_NO_SURFACE) eglSwapBuffers(g_display, ctx->surface);
  else glFlush();
}

const char* Gl_Kind(const GLContext* ctx) { return ctx && ctx->surfaceless ? "surfaceless" : "pbuffer"; }

// Points into g_error, so copy the text before another failure replaces it. A later success does
// not clear it.
const char* Gl_LastError() { return g_error.c_str(); }

bool Gl_HasExtension(const char* name) {
  // Needs a current context; when glGetString gives null, the answer is false.
  return HasToken(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

}  // namespace host
