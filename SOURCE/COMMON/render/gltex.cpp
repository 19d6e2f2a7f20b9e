/*
 * Creates, fills, grows, reads back and deletes the GL textures behind texture slots and the table
 * of dynamic textures. Creation runs through one function that branches into cube map, render
 * target, raw pixels or PVRTC data; the slot and dynamic wrappers only choose its arguments. The
 * dynamic functions share tvDynTextures and refuse an index outside it. Creation leaves its
 * texture target bound to 0, while a rectangle update leaves its texture bound. A GL context must
 * be current before the calls that reach GL.
 */
#include "engine/frameprof.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/image.h"
#include "render/tex.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <string>

DynTexture tvDynTextures[kDynTextures];

namespace {

constexpr GLenum kGlTexPvrtc4 = 0x8C02;  // GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG
constexpr GLenum kGlTexPvrtc2 = 0x8C03;  // GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG

// The answer is cached by the first call, so that call needs a current GL context: without one
// glGetString gives null and "no" would stick.
bool GlTexHasPvrtc() {
  static int has = -1;
  if (has < 0) {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    has = ext && strstr(ext, "GL_IMG_texture_compression_pvrtc") ? 1 : 0;
  }
  return has == 1;
}

// Mesa has no PVRTC: the level is recorded (sizes stay testable) but not given to GL.
void GlTexCompressedLevel(GLenum format, int32_t level, int32_t w, int32_t h, int32_t bytes, const uint8_t* data) {
  if (GlTexHasPvrtc()) {
    TVGL(glCompressedTexImage2D, GL_TEXTURE_2D, level, format, w, h, 0, bytes, data);
    return;
  }
  // Builds the same text TVGL would record, with GL_TEXTURE_2D written as 3553. A 4x4 top level in
  // kGlTexPvrtc4 gives "glCompressedTexImage2D(3553,0,35842,4,4,0,32,p)".
  if (tvGLRec_Current())
    tvGLRec_Append("glCompressedTexImage2D", "3553," + std::to_string(level) + "," + std::to_string(format) + "," +
                                                std::to_string(w) + "," + std::to_string(h) + ",0," +
                                                std::to_string(bytes) + (data ? ",p" : ",0"));
  static bool told = false;
  if (!told) tvLog_Printf("PVRTC textures are not drawn on this GL");
  told = true;
}

}  // namespace

// The tests run in order and the first bit found wins: flags 0xA0000 hold both 0x20000 and 0x80000
// and give format 3. With none of the three bits the result is format 0 with code 0x220. A null
// code pointer is allowed.
int32_t tvGL_FormatFromFlags(int32_t flags, uint16_t* code) {
  int32_t format = 0;
  uint16_t c = 0x220;
  if (flags & 0x20000) format = 3, c = 0x404;
  else if (flags & 0x80000) format = 2, c = 0x304;
  else if (flags & 0x200000) format = 4, c = 0x502;
  if (code) *code = c;
  return format;
}

// Any depth other than 2 counts as 4 bits. The product is taken in 64 bits so large sides do not
// overflow before the division. A PVRTC level never takes less than 32 bytes: 16x16 at 4 bits is
// 128, while 4x4 works out as 8 and is raised to 32.
int32_t tvGL_PvrtcLevelBytes(int32_t w, int32_t h, int32_t bitsPerPixel) {
  int64_t bytes = bitsPerPixel == 2 ? static_cast<int64_t>(w) * h / 4 : static_cast<int64_t>(w) * h / 2;
  return bytes < 32 ? 32 : static_cast<int32_t>(bytes);
}

// Counts halvings of the shorter side until it reaches 1: 256x64 goes 64, 32, 16, 8, 4, 2, 1 and
// gives 7 levels, the last one 4x1.
int32_t tvGL_PvrtcLevelCount(int32_t w, int32_t h, int32_t mipmaps) {
  if (!mipmaps) return 1;
  int32_t side = w < h ? w : h;
  int32_t levels = 1;
  while (side >= 2) side /= 2, ++levels;
  return levels;
}

// A name already in t is overwritten without being deleted, so an old texture has to be released
// before its GlTexture is used again. A null t or an empty size returns with t untouched.
void tvGL_CreateTexture(GlDevice*, GlTexture* t, const uint8_t* pixels, int32_t width, int32_t height,
                        int32_t imageFlags, int32_t format, int32_t mipmaps, int32_t renderTarget, int32_t cubeMap) {
  if (!t || width <= 0 || height <= 0) return;
  // Format -1 means the image flags decide. An explicit format leaves formatCode and formatId as
  // they were.
  if (format == -1) {
    format = tvGL_FormatFromFlags(imageFlags, &t->formatCode);
    t->formatId = static_cast<uint8_t>(format);
  }
  if (cubeMap) {
    // The six faces lie side by side in one strip, so a 384x64 image holds faces 64 wide.
    const int32_t face = width / 6;
    t->glWidth = face;
    t->glHeight = height;
    t->pendingUpload = 0;
    t->cubeMap = 1;
    GLuint name = 0;
    glGenTextures(1, &name);
    t->name = name;
    TVGL(glBindTexture, GL_TEXTURE_CUBE_MAP, name);
    if (format == 0) t->pixelBits = 32;
    for (int32_t f = 0; f < 6 && face > 0; ++f) {
      auto* block = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(face) * height * 4));
      if (!block) break;
      // Row y of face f starts at pixel y * width + f * face: in a 384 wide strip, row 1 of face 2
      // starts at 384 + 128 = 512. GL numbers the six face targets consecutively, so f also picks
      // the target.
      if (pixels && width >= 6)
        for (int32_t y = 0; y < height; ++y)
          memcpy(block + static_cast<size_t>(y) * face * 4, pixels + (static_cast<size_t>(y) * width + f * face) * 4,
                 static_cast<size_t>(face) * 4);
      if (format == 0)
        TVGL(glTexImage2D, GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA, face, height, 0, GL_RGBA,
             GL_UNSIGNED_BYTE, block);
      tvMem_Free(block);
    }
    TVGL(glBindTexture, GL_TEXTURE_CUBE_MAP, 0u);
    return;
  }
  t->cubeMap = 0;
  t->glWidth = width;
  t->glHeight = height;
  t->pendingUpload = 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  t->name = name;
  TVGL(glBindTexture, GL_TEXTURE_2D, name);
  if (renderTarget) {
    // Core ES 2 samples a texture whose sides are not powers of two only with clamped wrapping,
    // and a target can have any size.
    TVGL(glTexParameteri, GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TVGL(glTexParameteri, GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t->pixelBits = 32;
    auto* zero = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(width) * height * 4));
    // If the allocation failed, null still gives the texture its storage, with undefined contents.
    TVGL(glTexImage2D, GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    tvMem_Free(zero);
    GLuint fb = 0, rb = 0;
    glGenFramebuffers(1, &fb);
    TVGL(glBindFramebuffer, GL_FRAMEBUFFER, fb);
    TVGL(glFramebufferTexture2D, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    glGenRenderbuffers(1, &rb);
    TVGL(glBindRenderbuffer, GL_RENDERBUFFER, rb);
    // Depth and stencil share one packed renderbuffer attached at both points, so the single name
    // in depthStencil is all there is to delete later.
    TVGL(glRenderbufferStorage, GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    TVGL(glFramebufferRenderbuffer, GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
    TVGL(glFramebufferRenderbuffer, GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
    t->framebuffer = fb;
    t->depthStencil = rb;
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete target is only logged. t keeps all three GL names, so tvGL_DeleteRenderTarget
    // can still free them.
    if (status != GL_FRAMEBUFFER_COMPLETE) tvLog_Printf("Render target %dx%d incomplete: 0x%x", width, height, status);
    // The bindings go to 0, not back to what they were; a caller in the middle of drawing has to
    // bind its framebuffer again.
    TVGL(glBindFramebuffer, GL_FRAMEBUFFER, 0u);
    TVGL(glBindRenderbuffer, GL_RENDERBUFFER, 0u);
    TVGL(glBindTexture, GL_TEXTURE_2D, 0u);
    return;
  }
  switch (format) {
    case 0:
    case 1: {
      MipChain chain;
      tvTex_BuildMipChain(&chain, mipmaps ? 0 : 1, pixels, width, height, format);
      for (int32_t i = 0; i < chain.count; ++i) {
        const auto& l = chain.levels[i];
        if (format == 0) {
          t->pixelBits = 32;
          TVGL(glTexImage2D, GL_TEXTURE_2D, i, GL_RGBA, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, l.pixels);
        } else if (l.pixels) {
          // The chain keeps four bytes a pixel; GL gets them packed as RGB.
          t->pixelBits = 24;
          size_t n = static_cast<size_t>(l.width) * l.height;
          auto* rgb = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(n * 3)));
          // This leaves the loop over levels, not the switch, so the chain is still freed below.
          if (!rgb) break;
          for (size_t p = 0; p < n; ++p) memcpy(rgb + p * 3, l.pixels + p * 4, 3);
          // Packed RGB rows need not be a multiple of four bytes: 5 pixels take 15, and with the
          // default alignment GL would step 16 and skew the image. The 4 is put back because the
          // 16-bit path of tvGL_UpdateTextureRect pads its rows for it.
          TVGL(glPixelStorei, GL_UNPACK_ALIGNMENT, 1);
          TVGL(glTexImage2D, GL_TEXTURE_2D, i, GL_RGB, l.width, l.height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
          TVGL(glPixelStorei, GL_UNPACK_ALIGNMENT, 4);
          tvMem_Free(rgb);
        }
      }
      tvTex_FreeMipChain(&chain);
      break;
    }
    case 2:
    case 3:
    case 4: {
      t->pixelBits = 32;
      const int32_t bits = format == 4 ? 2 : 4;
      const int32_t levels = tvGL_PvrtcLevelCount(width, height, mipmaps);
      const uint8_t* data = pixels;
      int32_t w = width, h = height;
      for (int32_t i = 0; i < levels; ++i) {
        int32_t bytes = tvGL_PvrtcLevelBytes(w, h, bits);
        if (format != 3) GlTexCompressedLevel(format == 4 ? kGlTexPvrtc2 : kGlTexPvrtc4, i, w, h, bytes, data);
        // The levels lie back to back, largest first, so each size must match the data exactly or
        // all later levels shift. A 64x64 image at 4 bits steps 2048, 512, 128, 32, 32 and so on.
        if (data) data += bytes;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
      }
      break;
    }
    default: break;
  }
  TVGL(glBindTexture, GL_TEXTURE_2D, 0u);
}

void tvGL_CreateCubeFromImage(GlDevice* dev, const GlImage* image, TextureSlot* slot) {
  if (!image || !slot) return;
  // slot->gl.mipmaps is an input here and must be set before the call; the format comes from the
  // image flags.
  tvGL_CreateTexture(dev, &slot->gl, image->pixels, image->width, image->height, image->flags, -1, slot->gl.mipmaps,
                     0, 1);
}

void tvGL_CreateTextureFromImage(GlDevice* dev, const GlImage* image, TextureSlot* slot) {
  if (!image || !slot) return;
  tvGL_CreateTexture(dev, &slot->gl, image->pixels, image->width, image->height, image->flags, -1, slot->gl.mipmaps,
                     0, 0);
}

// Makes a 32-bit page without mipmaps. Only glWidth and glHeight of the size fields are set; live,
// width and height are left alone, though tvGL_TextureForSlotId and tvGL_ReadTarget depend on
// them.
void tvGL_CreateDynamicTexture(GlDevice* dev, int32_t n, int32_t width, int32_t height, int32_t renderTarget) {
  if (n < 0 || n >= kDynTextures) return;
  tvGL_CreateTexture(dev, &tvDynTextures[n].tex, nullptr, width, height, 0, 0, 0, renderTarget, 0);
}

bool tvGL_GrowDynamicTexture(GlDevice* dev, int32_t n, int32_t width, int32_t height) {
  if (n < 0 || n >= kDynTextures) return false;
  GlTexture& old = tvDynTextures[n].tex;
  // Refused: a page without a texture, a render target (its framebuffer would still point at the
  // old texture), a page that is not 32-bit, and shrinking in either direction.
  if (!old.name || old.framebuffer || old.pixelBits != 32 || width < old.glWidth || height < old.glHeight) return false;
  // The copy carries over the remaining fields. Its name is cleared so that a failed creation
  // shows, and its pendingPixels so that deleting one of the two cannot free a buffer the other
  // still holds.
  GlTexture fresh = old;
  fresh.name = 0;
  fresh.pendingPixels = nullptr;
  tvGL_CreateTexture(dev, &fresh, nullptr, width, height, 0, 0, 0, 0, 0);
  if (!fresh.name) return false;
  // The old texels come over on the GPU: the page has no copy in memory.
  GLint prevFb = 0, prevTex = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFb);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTex);
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  // glCopyTexSubImage2D reads from the bound framebuffer and writes to the bound texture, so the
  // old texture is wrapped in a temporary framebuffer.
  TVGL(glBindFramebuffer, GL_FRAMEBUFFER, fb);
  TVGL(glFramebufferTexture2D, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(old.name), 0);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    TVGL(glBindTexture, GL_TEXTURE_2D, static_cast<GLuint>(fresh.name));
    TVGL(glCopyTexSubImage2D, GL_TEXTURE_2D, 0, 0, 0, 0, 0, old.glWidth, old.glHeight);
  }
  TVGL(glBindFramebuffer, GL_FRAMEBUFFER, static_cast<GLuint>(prevFb));
  glDeleteFramebuffers(1, &fb);
  TVGL(glBindTexture, GL_TEXTURE_2D, static_cast<GLuint>(prevTex));
  if (!ok) {
    tvGL_DeleteTexture(dev, &fresh);
    return false;
  }
  // The old texture goes only after the copy has succeeded, so a failure leaves the page usable.
  // The GL name changes here, and texels outside the old area are not filled by the copy.
  tvGL_DeleteTexture(dev, &old);
  old = fresh;
  return true;
}

// Also frees pixels still waiting for upload. Clearing both fields makes a second call harmless.
// The framebuffer and renderbuffer of a target are not touched; tvGL_DeleteRenderTarget handles
// those.
void tvGL_DeleteTexture(GlDevice*, GlTexture* t) {
  if (!t) return;
  if (t->name) {
    GLuint name = t->name;
    TVGL(glDeleteTextures, 1, &name);
  }
  t->name = 0;
  tvMem_Free(t->pendingPixels);
  t->pendingPixels = nullptr;
  t->pendingUpload = 0;
}

void tvGL_ReleaseTexture(GlDevice* dev, TextureSlot* slot) {
  if (slot) tvGL_DeleteTexture(dev, &slot->gl);
}

// Works for pages without a framebuffer too, since zero names are skipped.
void tvGL_DeleteRenderTarget(GlDevice* dev, int32_t n) {
  if (n < 0 || n >= kDynTextures) return;
  GlTexture& t = tvDynTextures[n].tex;
  if (t.depthStencil) {
    GLuint rb = t.depthStencil;
    TVGL(glDeleteRenderbuffers, 1, &rb);
  }
  if (t.framebuffer) {
    GLuint fb = t.framebuffer;
    TVGL(glDeleteFramebuffers, 1, &fb);
  }
  t.depthStencil = t.framebuffer = 0;
  tvGL_DeleteTexture(dev, &t);
}

void tvGL_UpdateTextureRect(GlDevice*, int32_t n, int32_t x, int32_t y, const uint8_t* pixels, int32_t width,
                            int32_t height) {
  if (!pixels || n < 0 || n >= kDynTextures || width <= 0 || height <= 0) return;
  GlTexture& t = tvDynTextures[n].tex;
  t.pendingPixels = nullptr;  // not freed: the pixels belong to whoever queued them
  TVGL(glBindTexture, GL_TEXTURE_2D, t.name);
  if (t.pixelBits == 16) {
    // Converted into a copy: the caller's 32-bit pixels stay as they were.
    const int32_t stride = ((width + 1) * 2) & ~3;
    // Rows are padded to four bytes for GL's default unpack alignment: width 5 needs 10 bytes and
    // gets (6 * 2) & ~3 = 12, width 4 gets exactly 8.
    auto* shorts = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(stride) * height));
    if (!shorts) return;
    for (int32_t row = 0; row < height; ++row)
      for (int32_t col = 0; col < width; ++col) {
        const uint8_t* p = pixels + (static_cast<size_t>(row) * width + col) * 4;
        // Keeps the top four bits of each channel, the first channel highest: FF 80 00 FF becomes
        // 0xF80F.
        uint16_t v = static_cast<uint16_t>((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4));
        memcpy(shorts + static_cast<size_t>(row) * stride + col * 2, &v, 2);
      }
    TVGL(glTexSubImage2D, GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, shorts);
    tvMem_Free(shorts);
    return;
  }
  TVGL(glTexSubImage2D, GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// On success the caller owns out->pixels, allocated with tvMem_Alloc; on any failure out stays
// empty.
void tvGL_ReadTarget(GlDevice* dev, GlImage* out, int32_t n) {
  *out = GlImage{};
  if (n < 0 || n >= kDynTextures) return;
  const GlTexture& t = tvDynTextures[n].tex;
  const int32_t w = t.width, h = t.height;
  if (w <= 0 || h <= 0 || !t.framebuffer) return;
  tvGlScreen.targetHeight = h;
  TVGL(glBindFramebuffer, GL_FRAMEBUFFER, t.framebuffer);
  TVGL(glViewport, 0, 0, w, h);
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  auto* block = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(rowBytes * h)));
  if (block) {
    FrameStageScope driver(FrameStage::kDriver);
    TVGL(glReadPixels, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block);
  }
  // Always returns to the main framebuffer and the screen viewport, whatever was bound before. It
  // runs ahead of the check on block so that a failed allocation restores them too.
  TVGL(glBindFramebuffer, GL_FRAMEBUFFER, dev->mainFramebuffer);
  TVGL(glViewport, 0, 0, static_cast<GLsizei>(tvGlScreen.width), static_cast<GLsizei>(tvGlScreen.height));
  if (!block) return;
  *out = GlImage{w, h, 0, block};
  // glReadPixels delivers the bottom row first, so rows are swapped in pairs, in pieces of up to
  // 4096 bytes. With h = 5, rows 0 and 4 and rows 1 and 3 change places and row 2 stays.
  uint8_t tmp[4096];
  for (int32_t y = 0; y < h / 2; ++y) {
    uint8_t* a = block + static_cast<size_t>(y) * rowBytes;
    uint8_t* b = block + static_cast<size_t>(h - 1 - y) * rowBytes;
    for (size_t off = 0; off < rowBytes; off += sizeof tmp) {
      size_t len = rowBytes - off < sizeof tmp ? rowBytes - off : sizeof tmp;
      memcpy(tmp, a + off, len);
      memcpy(a + off, b + off, len);
      memcpy(b + off, tmp, len);
    }
  }
}

GlTexture* tvGL_TextureForSlotId(int32_t slotId) {
  if (slotId < 0) return nullptr;
  // Ids with this bit carry a dynamic texture index in the remaining bits. An index that is too
  // large or a page that is not live gives the default blank texture instead; only ordinary slots
  // and a missing blank can give null here.
  if (slotId & kDynTexIdBase) {
    int32_t n = slotId & ~kDynTexIdBase;
    if (n < kDynTextures && tvDynTextures[n].live) return &tvDynTextures[n].tex;
    TextureSlot* fallback = tvTex_SlotRecord(tvTexDefaultBlank);
    return fallback ? &fallback->gl : nullptr;
  }
  TextureSlot* s = tvTex_SlotRecord(slotId);
  return s ? &s->gl : nullptr;
}
