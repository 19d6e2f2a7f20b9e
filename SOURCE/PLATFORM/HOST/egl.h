#pragma once

// Headless OpenGL ES 2 through EGL: a surfaceless display when the driver offers one,
// else a small pbuffer surface. Nothing is shown; the game draws into its own
// framebuffer object.
namespace host {

struct GLContext;

// Null when no display or context can be made; the reason goes to Gl_LastError.
GLContext* Gl_CreateContext();
void Gl_DestroyContext(GLContext* context);
bool Gl_MakeCurrent(GLContext* context);
bool Gl_IsCurrent(const GLContext* context);
void Gl_ClearCurrent();
// Hands the finished frame over: a swap on a pbuffer, a flush without a surface.
void Gl_Present(GLContext* context);
const char* Gl_Kind(const GLContext* context);  // "surfaceless" or "pbuffer"
const char* Gl_LastError();
// Needs a current context.
bool Gl_HasExtension(const char* name);

}  // namespace host
