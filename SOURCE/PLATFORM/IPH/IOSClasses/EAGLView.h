#pragma once
#include "HOST/egl.h"
#include "HOST/view.h"

#include <GLES2/gl2.h>
#include <cstdint>
#include <memory>

// Owns the OpenGL ES 2 context and the screen framebuffer: an RGBA8 colour
// renderbuffer with a 24-bit depth + 8-bit stencil renderbuffer. The framebuffer's
// names go to tvScreenTarget, where the renderer binds them.
class EAGLView : public host::View {
 public:
  // initWithFrame: null when no context can be made or made current.
  static std::unique_ptr<EAGLView> Create(host::Rect frame);
  ~EAGLView() override;

  void LayoutSubviews() override;  // layoutSubviews
  int createFramebuffer();         // 1 when complete
  void destroyFramebuffer();
  void rebindFramebuffer();
  void presentBufferEAGL();
  void redrawBufferAfterRotate();

  int32_t backingWidth = 0;
  int32_t backingHeight = 0;
  host::GLContext* context = nullptr;
  uint32_t depthRenderbuffer = 0;
  uint64_t presentCount = 0;  // frames handed to the system

 private:
  explicit EAGLView(host::Rect frame);
};

// The context kept process-wide for Plat_MakeContextCurrent; null without a GL view.
host::GLContext* Plat_GLContext();
// Discards attachments of the bound framebuffer where the driver can.
void DiscardFramebufferAttachments(const GLenum* attachments, int count);
