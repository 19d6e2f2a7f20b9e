/*
 * Carries the renderer's recorded state, shader programs and meshes over to OpenGL ES 2. Programs
 * are built from a key into a table that also caches their uniform locations, and the state pass
 * then selects a program and sends just the values whose dirty flags are set. Passes choose a
 * framebuffer and note its height, which the viewport and scissor calls need to turn top-left
 * coordinates into GL's bottom-left ones. Meshes go through create, upload, draw and release, with
 * a vertex array object where one is available and explicit binds otherwise. It all works on the
 * GL context current on the calling thread and shares the global shader, screen and render state.
 */
#include "render/gl.h"

#include "engine/plat.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "render/glrec.h"
#include "render/shader.h"
#include "render/render.h"
#include "render/tex.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <utility>

GlDevice tvGlDevice;
GlScreen tvGlScreen;
GlShaderState tvGlShader;
RenderState tvRenderState;

// The position of a name is its uniform number: the same number indexes the location row of a
// program and, for single floats, the recorded values. The eight samplers must stay consecutive,
// because their units are assigned by counting up from the first.
const char* const kGlUniformNames[kGlUniforms] = {
    "modelViewProjectionMatrix", "modelMatrix", "viewProjectionMatrix", "camPos", "camZDir", "s_texture1",
    "s_texture2", "s_texture3", "s_texture4", "s_texture5", "s_texture6", "s_texture7", "s_texture8",
    "Matrices", "MeshX", "MorphObject.MorphCount", "MorphObject.MorphIndex", "MorphObject.MorphWeight",
    "LightMaterial", "Lights", "ShaderEffs", "RangeCol", "MulCol", "Highlight", "c_uvDeltaU1", "c_uvDeltaV1",
    "c_uvDeltaU2", "c_uvDeltaV2", "c_uvMultiply", "c_waveFrequency", "c_waveSpeed", "c_waveIntensity",
    "c_windMult", "c_shakeMult", "c_depthColour", "c_fTime", "AlphaRef", "c_windX", "c_windY", "c_ovSize0",
    "c_ovSize1", "c_ovSize2", "c_ovSize3", "c_ovPosX0", "c_ovPosX1", "c_ovPosX2", "c_ovPosX3", "c_ovPosY0",
    "c_ovPosY1", "c_ovPosY2", "c_ovPosY3", "c_ovAlpha0", "c_ovAlpha1", "c_ovAlpha2", "c_ovAlpha3", "c_ovSat0",
    "c_ovSat1", "c_ovSat2", "c_ovSat3", "c_ovLig0", "c_ovLig1", "c_ovLig2", "c_ovLig3", "c_ClipBallX",
    "c_ClipBallY", "c_ClipBallZ", "c_ClipBallAng", "c_SnowMask1Scaling", "c_SnowMask2Scaling",
    "c_RefMaskScaling", "c_SnowTexScaling", "reflecRotSin", "reflecRotCos", "c_uThickness",
    "c_uMaterialFresnel", "c_uReflectionFresnel", "c_ScrollSpeed", "c_FresnelPower", "c_FresnelBias",
    "c_uUFrames", "c_uUFrameTime", "c_uGreenFresnelBias", "c_uGreenFresnelPower", "c_uGreenFresnelRed",
    "c_uGreenFresnelGreen", "c_uGreenFresnelBlue", "c_uSurfaceType", "c_UVSet0FrameRate", "c_UVSet0AnimU",
    "c_UVSet0AnimV", "c_UVSet1FrameRate", "c_UVSet1AnimU", "c_UVSet1AnimV", "c_UVSet2FrameRate",
    "c_UVSet2AnimU", "c_UVSet2AnimV", "c_UVSet3FrameRate", "c_UVSet3AnimU", "c_UVSet3AnimV", "c_WorldUVScale",
};

// These follow the plain uniforms in a location row, so slot kGlUniforms + n takes its name from
// entry n here.
const char* const kGlBlockUniformNames[kGlUniformSlots - kGlUniforms] = {"MaterialBlock", "SecondMaterial"};

namespace {

struct GlAttrib {
  const char* name;
  int32_t location;
};
// Fixed locations let one vertex layout serve every program. GlMeshAttribs uses the same numbers,
// so the two must change together.
constexpr GlAttrib kGlAttribs[] = {{"a_position", 0}, {"a_texCoord12", 1}, {"a_texCoord34", 2},
                                   {"a_colour", 3},   {"a_normal", 4},     {"a_boneindices", 5},
                                   {"a_boneweights", 6}, {"a_tangent", 7}, {"a_binormal", 8},
                                   {"a_vcolour", 9}};

// Tells whether a vertex format with these flags feeds the location. Two texture coordinate sets
// share one vec4, so either set is enough to select it.
bool GlAttribSelected(int32_t location, int32_t flags) {
  switch (location) {
    case 0: return true;
    case 1: return flags & (kVtxTex1 | kVtxTex2);
    case 2: return flags & (kVtxTex3 | kVtxTex4);
    case 3: return flags & kVtxColour;
    case 4: return flags & kVtxNormal;
    case 5:
    case 6: return flags & kVtxBones;
    case 7:
    case 8: return flags & kVtxTangents;
    case 9: return flags & kVtxVColour;
  }
  return false;
}

// Returns the cached location in the current program, or -1 when no program is selected or the
// program lacks the uniform; callers skip the upload on -1.
int32_t GlLocation(int32_t uniform) {
  int32_t p = tvGlShader.CurrGLShader;
  if (p < 0 || p >= kGlPrograms) return -1;
  return tvGlShader.uniforms[p][uniform];
}

void GlLogInfo(uint32_t object, bool program) {
  // A longer log is cut to fit the buffer. GL reports the length without the terminator, so n > 0
  // means that there is text to print.
  char log[512];
  GLsizei n = 0;
  if (program) glGetProgramInfoLog(object, sizeof log, &n, log);
  else glGetShaderInfoLog(object, sizeof log, &n, log);
  if (n > 0) tvLog_Printf("%.*s", static_cast<int>(n), log);
}

uint32_t g_quadIndexBuffer = 0;
uint32_t g_whiteTexture = 0;

// The vertex-array-object entry points are an extension of ES 2: looked up once.
PFNGLGENVERTEXARRAYSOESPROC g_genVertexArrays = nullptr;
// Also serves as the mark that the lookup has been done; while it is null, each call looks the
// three entry points up again.
PFNGLBINDVERTEXARRAYOESPROC g_bindVertexArray = nullptr;
PFNGLDELETEVERTEXARRAYSOESPROC g_deleteVertexArrays = nullptr;
void GlLoadVao() {
  if (g_bindVertexArray) return;
  g_genVertexArrays = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
  g_bindVertexArray = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
  g_deleteVertexArrays =
      reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(eglGetProcAddress("glDeleteVertexArraysOES"));
}
// Names come back as 0 without the extension, and the mesh code reads 0 as a request to bind
// buffers and attributes itself.
void GlGenVaos(GLsizei n, GLuint* names) {
  GlLoadVao();
  if (g_genVertexArrays) g_genVertexArrays(n, names);
  else for (GLsizei i = 0; i < n; ++i) names[i] = 0;
}
void GlBindVao(GLuint name) {
  GlLoadVao();
  if (g_bindVertexArray) g_bindVertexArray(name);
}
void GlDeleteVaos(GLsizei n, const GLuint* names) {
  GlLoadVao();
  if (g_deleteVertexArrays) g_deleteVertexArrays(n, names);
}
// Size of the shared index buffer in quads, and so the most that a mesh using it can draw. The
// highest vertex index is 4 * 1024 - 1 = 4095, which fits 16 bits.
constexpr int32_t kGlQuads = 1024;

}  // namespace

int32_t tvGL_Checkpoint(int32_t value) { return value; }

void tvGL_InitState(GlDevice*) {
  // With -1 as the current program, uniform lookups fail until one has been built or selected.
  tvGlShader.CurrGLShader = -1;
  TVGL(glDisable, GL_DITHER);
}

// Returns 1 and hands the shader to the caller, who deletes it; on failure it returns 0 with the
// name set to 0 and nothing left to delete.
int32_t tvGL_CompileShader(GlDevice*, uint32_t* name, uint32_t type, const char* source) {
  *name = 0;
  if (!source) return 0;
  GLuint shader = TVGL(glCreateShader, type);
  if (!shader) return 0;
  glShaderSource(shader, 1, &source, nullptr);
  TVGL(glCompileShader, shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GlLogInfo(shader, false);  // the compiler's reason helps whoever edits the templates
    glDeleteShader(shader);
    return 0;
  }
  *name = shader;
  return 1;
}

// Compiles both stages, links them and fills the table row for the index. Each failure is logged,
// deletes the objects made so far and leaves the table entry as it was. On success the new program
// is also the current one.
void tvGL_BuildProgram(GlDevice* dev, const uint32_t key[6], int32_t index, int32_t programType) {
  if (index < 0 || index >= kGlPrograms) {
    tvLog_Printf("Program index %d outside the table", index);
    return;
  }
  GLuint program = TVGL(glCreateProgram);
  uint32_t vs = 0, fs = 0;
  char* text = tvShader_BuildSource(programType, key, kShaderStageVertex);
  int32_t ok = tvGL_CompileShader(dev, &vs, GL_VERTEX_SHADER, text);
  // GL keeps its own copy of the source, so the text can go as soon as the compile call returns,
  // whether it succeeded or not.
  tvMem_Free(text);
  if (!ok) {
    tvLog_Printf("Failed to compile vertex type %d index %d", programType, index);
    glDeleteProgram(program);
    return;
  }
  text = tvShader_BuildSource(programType, key, kShaderStageFragment);
  ok = tvGL_CompileShader(dev, &fs, GL_FRAGMENT_SHADER, text);
  tvMem_Free(text);
  if (!ok) {
    tvLog_Printf("Failed to compile fragment type %d index %d", programType, index);
    glDeleteShader(vs);
    glDeleteProgram(program);
    return;
  }
  TVGL(glAttachShader, program, vs);
  TVGL(glAttachShader, program, fs);
  int32_t flags = static_cast<int32_t>(tvShader_ReadKeyField(key, 32, 12));
  // Attribute locations take effect at link time, so they have to be bound before glLinkProgram.
  for (const GlAttrib& a : kGlAttribs)
    if (a.location == 0 || GlAttribSelected(a.location, flags)) glBindAttribLocation(program, a.location, a.name);
  TVGL(glLinkProgram, program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    tvLog_Printf("Failed to link shader index %d", index);
    GlLogInfo(program, true);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program);
    return;
  }
  int32_t* row = tvGlShader.uniforms[index];
  // Locations exist only after a successful link. Names that the linker dropped as unused give -1,
  // which is what the upload code tests for.
  for (int32_t u = 0; u < kGlUniforms; ++u) row[u] = glGetUniformLocation(program, kGlUniformNames[u]);
  for (int32_t u = kGlUniforms; u < kGlUniformSlots; ++u)
    row[u] = glGetUniformLocation(program, kGlBlockUniformNames[u - kGlUniforms]);
  // The linked program no longer needs its shader objects; detaching them first lets the deletes
  // free them at once.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  // glUniform1i writes to the program in use, so it is selected before its samplers are set.
  // Sampler t then reads unit t for the life of the program, and later draws only have to bind
  // textures.
  TVGL(glUseProgram, program);
  for (int32_t t = 0; t < 8; ++t)
    if (row[kUniTexture1 + t] != -1) TVGL(glUniform1i, row[kUniTexture1 + t], t);
  // This slot of the row holds the program type and not a uniform location.
  row[102] = programType;
  tvGlShader.programs[index].name = program;
  // The build has changed GL's current program without going through the recorded state, so the
  // next state pass must select the recorded one again.
  tvRenderState.applied.dirtyProgram = 1;
  tvGlShader.CurrGLShader = index;
}

void SetShader(GlDevice*, int32_t index) {
  if (index == -1 || index < -1 || index >= kGlPrograms) {
    tvLog_Printf("SetShader index:%i", index);
    return;
  }
  uint32_t name = tvGlShader.programs[index].name;
  // Nothing was built at this index: the previous program stays selected, and CurrGLShader still
  // agrees with GL.
  if (name == 0) return;
  tvGlShader.CurrGLShader = index;
  TVGL(glUseProgram, name);
}

void UploadCurrentMat44s(GlDevice*, int32_t uniform, int32_t count, const float* matrices) {
  if (tvGlShader.CurrGLShader == -1) {
    tvLog_Printf("UploadCurrentMat44s TV.SHADER.CurrGLShader:%i index:%i num:%i p:%08x", tvGlShader.CurrGLShader,
                 uniform, count, static_cast<unsigned>(reinterpret_cast<uintptr_t>(matrices)));
    return;
  }
  int32_t loc = GlLocation(uniform);
  if (loc == -1) return;
  // Matrices are stored by rows for row vectors, with the translation in elements 12 to 14. That
  // is the same memory order as GL's column-major layout for column vectors, so no transpose is
  // needed; ES 2 wouldn't accept one.
  TVGL(glUniformMatrix4fv, loc, count, GL_FALSE, matrices);
}

// Maps a blend mode to factors and an equation. Mode 6 is a screen blend, where 0.5 over 0.5 gives
// 0.5 + 0.5 * 0.5 = 0.75; mode 7 gives twice the product, so a source of 0.5 leaves the target
// unchanged. An unknown mode returns with the previous blending in place.
void tvGL_ApplyBlend(GlDevice*, int32_t mode) {
  switch (mode) {
    case 0: TVGL(glDisable, GL_BLEND); return;
    case 1:
    case 8: TVGL(glBlendFunc, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    case 2: TVGL(glBlendFunc, GL_SRC_ALPHA, GL_ONE); break;
    case 3: TVGL(glBlendFunc, GL_ONE, GL_ZERO); break;
    case 4: TVGL(glBlendFunc, GL_SRC_ALPHA, GL_ONE); break;
    case 5: TVGL(glBlendFunc, GL_DST_COLOR, GL_ZERO); break;
    case 6: TVGL(glBlendFunc, GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
    case 7: TVGL(glBlendFunc, GL_DST_COLOR, GL_SRC_COLOR); break;
    default: return;
  }
  // The equation persists in GL, so it is set for each blended mode; otherwise the subtraction of
  // mode 4 would carry over. Mode 4 gives target - source * alpha: 0.8 - 0.5 * 0.4 = 0.6.
  TVGL(glBlendEquation, mode == 4 ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD);
  TVGL(glEnable, GL_BLEND);
}

void tvGL_ApplyDepth(GlDevice*, int32_t mode) {
  switch (mode) {
    case 0:
      TVGL(glDepthMask, GL_FALSE);
      TVGL(glDisable, GL_DEPTH_TEST);
      break;
    case 1:
    case 2:
    case 3:
      // Mode 1 tests and writes, mode 2 tests without writing, and mode 3 passes only fragments at
      // exactly the stored depth, also without writing.
      TVGL(glDepthMask, mode == 1 ? GL_TRUE : GL_FALSE);
      TVGL(glEnable, GL_DEPTH_TEST);
      TVGL(glDepthFunc, mode == 3 ? GL_EQUAL : GL_LEQUAL);
      break;
    default: break;
  }
}

void tvGL_ApplyCull(GlDevice*, int32_t mode) {
  switch (mode) {
    case 0: TVGL(glDisable, GL_CULL_FACE); break;
    case 1:
    case 2:
      TVGL(glEnable, GL_CULL_FACE);
      TVGL(glCullFace, mode == 1 ? GL_BACK : GL_FRONT);
      break;
    default: break;
  }
}

void tvGL_ApplyStencil(GlDevice*, int32_t mode) {
  // The marking modes below switch colour writes off, so each change of mode starts by switching
  // them on again.
  TVGL(glColorMask, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  TVGL(glDisable, GL_SAMPLE_ALPHA_TO_COVERAGE);
  // Writes the reference into the stencil wherever the geometry covers, without drawing colour.
  // All three operations replace, so pixels that fail the depth test are marked too.
  auto mark = [](int32_t reference) {
    TVGL(glColorMask, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    TVGL(glEnable, GL_STENCIL_TEST);
    TVGL(glStencilFunc, GL_ALWAYS, reference, 1u);
    TVGL(glStencilOp, GL_REPLACE, GL_REPLACE, GL_REPLACE);
  };
  switch (mode) {
    case 0: TVGL(glDisable, GL_STENCIL_TEST); break;
    case 1:
    case 2:
      TVGL(glEnable, GL_STENCIL_TEST);
      TVGL(glStencilOp, GL_KEEP, GL_KEEP, GL_KEEP);
      // Only bit 0 is compared, against 0: mode 1 draws where the bit is clear and mode 2 where it
      // is set.
      TVGL(glStencilFunc, mode == 1 ? GL_EQUAL : GL_NOTEQUAL, 0, 1u);
      break;
    case 3:
    case 4:
      // Mode 3 clears to 0 and marks 1; mode 4 clears to 1 and marks 0, the inverse mask. Modes 5
      // and 6 mark in the same way but add to what is already there.
      TVGL(glClearStencil, mode == 3 ? 0 : 1);
      TVGL(glClear, GL_STENCIL_BUFFER_BIT);
      mark(mode == 3 ? 1 : 0);
      break;
    case 5: mark(1); break;
    case 6: mark(0); break;
    default: break;
  }
}

void tvGL_ApplyScissor(GlDevice*, const ClipRect* clip) {
  if (!clip || !clip->valid) {
    TVGL(glDisable, GL_SCISSOR_TEST);
    return;
  }
  // GL counts rows from the bottom of the framebuffer bound: the target's, else the screen's.
  float h = tvGlScreen.targetHeight ? static_cast<float>(tvGlScreen.targetHeight) : tvGlScreen.height;
  // The lower edge in GL is the height minus the clip's bottom: with h = 720 and y from 100 to
  // 300, the box starts at row 420 and is 200 high.
  TVGL(glScissor, static_cast<GLint>(clip->x0), static_cast<GLint>(h - clip->y1),
       static_cast<GLsizei>(clip->x1 - clip->x0), static_cast<GLsizei>(clip->y1 - clip->y0));
  TVGL(glEnable, GL_SCISSOR_TEST);
}

void tvGL_BindTextureUnit(GlDevice*, int32_t unit) {
  if (unit < 0 || unit > 7) return;
  const TexUnitRecord& u = tvRenderState.applied.units[unit];
  GlTexture* t = u.slot == -1 ? nullptr : tvGL_TextureForSlotId(u.slot);
  if (!t) {
    // No texture: sample white, so the draw shows its vertex colours and not the last bind.
    TVGL(glActiveTexture, GL_TEXTURE0 + unit);
    TVGL(glBindTexture, GL_TEXTURE_2D, g_whiteTexture);
    return;
  }
  if (t->pendingUpload) {
    if (t->name) {
      TVGL(glBindTexture, GL_TEXTURE_2D, t->name);
      bool shorts = t->bitsPerPixel == 16;
      TVGL(glTexImage2D, GL_TEXTURE_2D, 0, GL_RGBA, t->glWidth, t->glHeight, 0, GL_RGBA,
           shorts ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_BYTE, t->pendingPixels);
    }
    t->pendingUpload = 0;
  }
  TVGL(glActiveTexture, GL_TEXTURE0 + unit);
  GLenum target = t->cubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  TVGL(glBindTexture, target, t->name);
  // Texture name 0 has no object of ours to configure, so the parameters are left alone.
  if (t->name == 0) return;
  // Bit 0 of the unit flags clamps S, bit 1 clamps T, and the next three bits are the filter.
  // Flags 5 (binary 101) clamp S, repeat T and give filter 1, which is linear. Cube maps are
  // clamped whatever the flags say.
  bool clampS = t->cubeMap || (u.flags & 1);
  bool clampT = t->cubeMap || (u.flags & 2);
  // In ES 2, wrap and filter settings belong to the texture and not to the unit. They are sent
  // with each bind because two units may use the same texture with different flags.
  TVGL(glTexParameteri, target, GL_TEXTURE_WRAP_S, clampS ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  TVGL(glTexParameteri, target, GL_TEXTURE_WRAP_T, clampT ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  int32_t filter = (u.flags >> 2) & 7;
  GLint minFilter, magFilter;
  if (filter == 1) {
    // A mipmap filter on a texture without its mip levels makes it incomplete, and it would then
    // sample as black; hence the check on t->mipmaps.
    minFilter = t->mipmaps ? (t->trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST) : GL_LINEAR;
    magFilter = GL_LINEAR;
  } else {
    minFilter = t->mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    magFilter = GL_NEAREST;
  }
  TVGL(glTexParameteri, target, GL_TEXTURE_MIN_FILTER, minFilter);
  TVGL(glTexParameteri, target, GL_TEXTURE_MAG_FILTER, magFilter);
}

// Sends the recorded values whose dirty flags are set; the flags are read here and not cleared.
// The depth mode isn't part of this pass. GL keeps uniform values per program, so after a program
// change the uniform flags must be set too if the new program is to receive the current values.
void tvGL_ApplyState(GlDevice* dev) {
  RenderApplied& a = tvRenderState.applied;
  // Comes first because every uniform upload below looks up its location in the current program
  // and writes to it.
  if (a.dirtyProgram) SetShader(dev, a.program);
  if (a.dirtyBlend) tvGL_ApplyBlend(dev, a.blend);
  if (a.dirtyCull) tvGL_ApplyCull(dev, a.cull);
  if (a.dirtyStencil) tvGL_ApplyStencil(dev, a.stencil);
  bool anyUnit = false;
  for (int32_t n = 0; n < 8; ++n)
    if (a.dirtyUnit[n]) {
      tvGL_BindTextureUnit(dev, n);
      anyUnit = true;
    }
  // Leaves unit 0 active, so that a later glBindTexture doesn't replace the texture of whichever
  // unit was bound last.
  if (anyUnit) TVGL(glActiveTexture, GL_TEXTURE0);
  if (a.dirtyScissor) tvGL_ApplyScissor(dev, &a.clip);
  auto vec4s = [](int32_t uniform, int32_t count, const float* v) {
    int32_t loc = GlLocation(uniform);
    if (loc != -1 && count > 0) TVGL(glUniform4fv, loc, count, v);
  };
  if (a.dirtyRangeCol) vec4s(kUniRangeCol, 1, a.rangeCol);
  if (a.dirtyMulCol) vec4s(kUniMulCol, 1, a.mulCol);
  if (a.dirtyHighlight) vec4s(kUniHighlight, 1, a.highlight);
  if (a.dirtyEffects) {
    // Each effect takes two vec4s, and the count is held to 0..8, so at most 16 are sent. With no
    // effects the helper sends nothing.
    int32_t n = a.effectCount < 0 ? 0 : a.effectCount > 8 ? 8 : a.effectCount;
    vec4s(kUniShaderEffs, 2 * n, a.effects);
  }
  if (a.dirtyMvp) UploadCurrentMat44s(dev, kUniMvp, 1, a.mvp);
  if (a.dirtyModel) UploadCurrentMat44s(dev, kUniModel, 1, a.model);
  if (a.dirtyViewProj) UploadCurrentMat44s(dev, kUniViewProj, 1, a.viewProj);
  if (a.dirtyCamPos) vec4s(kUniCamPos, 1, a.camPos);
  if (a.dirtyCamDir) vec4s(kUniCamZDir, 1, a.camDir);
  if (a.dirtyLights) {
    int32_t n = a.lightCount < 0 ? 0 : a.lightCount > 4 ? 4 : a.lightCount;
    // One leading vec4 and then five per light: four lights make 1 + 5 * 4 = 21. The leading one
    // is sent even when there are no lights.
    vec4s(kUniLights, 1 + 5 * n, a.lights);
  }
  if (a.dirtyLightMaterial) vec4s(kUniLightMaterial, 11, a.lightMaterial);
  if (a.dirtyMaterial2) vec4s(kUniSecondMaterial, 10, a.material2);
  if (a.dirtyMaterial) vec4s(kUniMaterialBlock, 5, a.materialBlock);
  if (a.dirtyMaterial)
    for (int32_t u : kGlMaterialOrder) {
      int32_t loc = GlLocation(u);
      if (loc == -1) continue;
      // The depth colour is the one vec4 in this list; the others are single floats found in
      // a.values under their uniform number.
      if (u == kUniDepthColour) TVGL(glUniform4fv, loc, 1, a.depthColour);
      else TVGL(glUniform1f, loc, a.values[u]);
    }
  if (a.dirtyScene)
    for (int32_t u : kGlSceneOrder) {
      int32_t loc = GlLocation(u);
      if (loc != -1) TVGL(glUniform1f, loc, a.values[u]);
    }
  if (a.dirtyBones) UploadCurrentMat44s(dev, kUniMeshX, 12, a.bones);
  if (a.dirtyMorph) {
    int32_t loc = GlLocation(kUniMorphCount);
    if (loc != -1) {
      TVGL(glUniform1i, loc, a.morphCount);
      TVGL(glUniform1iv, loc, 1, &a.morphCount);
    }
    // Caps the index and weight arrays at 16 entries; with a count below 1 neither array is sent.
    int32_t n = a.morphCount > 16 ? 16 : a.morphCount;
    if (n >= 1) {
      if ((loc = GlLocation(kUniMorphIndex)) != -1) TVGL(glUniform1iv, loc, n, a.morphIndex);
      if ((loc = GlLocation(kUniMorphWeight)) != -1) TVGL(glUniform1fv, loc, n, a.morphWeight);
    }
  }
}

void tvGL_BeginFrame(GlDevice* dev) {
  TVGL(glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, 0u);
  TVGL(glDisable, GL_DEPTH_TEST);
  // glClear obeys the depth mask, so depth writes must be on or the old depth would survive the
  // clear.
  TVGL(glDepthMask, GL_TRUE);
  const float* c = tvGlScreen.clearColour;
  TVGL(glClearColor, c[0], c[1], c[2], c[3]);
  TVGL(glClearDepthf, 1.0f);
  TVGL(glBindFramebuffer, GL_FRAMEBUFFER, dev->mainFramebuffer);
  // Stencil mode 4 leaves the clear value at 1, so it is put back to 0 before the frame's clear.
  TVGL(glClearStencil, 0);
  TVGL(glClear, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

namespace {
void GlIdentity(float* m) {
  memset(m, 0, 16 * sizeof(float));
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}
// Orthographic projection in the row-vector convention (translation in the last row).
void GlOrtho(float* m, float l, float r, float b, float t, float n, float f) {
  memset(m, 0, 16 * sizeof(float));
  m[0] = 2.0f / (r - l);
  m[5] = 2.0f / (t - b);
  m[10] = -2.0f / (f - n);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  m[15] = 1.0f;
}
}  // namespace

void tvGL_BindScreen(GlDevice* dev) {
  // Must precede tvGL_SetViewport, which flips y by the target's height while this is non-zero and
  // by the screen's otherwise.
  tvGlScreen.targetHeight = 0;
  TVGL(glBindFramebuffer, GL_FRAMEBUFFER, dev->mainFramebuffer);
  TVGL(glDepthMask, GL_FALSE);
  TVGL(glDisable, GL_DEPTH_TEST);
  TVGL(glDisable, GL_SCISSOR_TEST);
  tvGL_SetViewport(dev, 0, 0, tvGlScreen.width, tvGlScreen.height);
  // Bottom is the height and top is 0, so y grows downwards as in the GUI. With a height of 720,
  // m[5] = -2 / 720 and m[13] = 1: y = 0 lands at +1, the top edge, and y = 720 at -1.
  GlOrtho(tvRenderState.projection, 0, tvGlScreen.width, tvGlScreen.height, 0, -5000, 5000);
  GlIdentity(tvRenderState.view);
  GlIdentity(tvRenderState.camera);
  GlIdentity(tvRenderState.billboard);
}

// Binds a dynamic texture's framebuffer or the main one and clears what is asked for. A target id
// outside the table falls back to the main framebuffer. The viewport isn't touched, so it has to
// be set afterwards, when the height of the new framebuffer is known.
void tvGL_BeginPass(GlDevice* dev, int32_t useTarget, int32_t targetId, int32_t clearColour, int32_t clearDepth) {
  // A scissor box left from earlier drawing would also limit the clear below.
  TVGL(glDisable, GL_SCISSOR_TEST);
  tvGlScreen.targetHeight = 0;
  // Removes the bits that mark an id as a dynamic texture and leaves the index into tvDynTextures.
  int32_t n = targetId & ~kDynTexIdBase;
  if (useTarget && n >= 0 && n < kDynTextures) {
    tvGlScreen.targetHeight = tvDynTextures[n].tex.height;
    TVGL(glBindFramebuffer, GL_FRAMEBUFFER, tvDynTextures[n].tex.framebuffer);
  } else {
    TVGL(glBindFramebuffer, GL_FRAMEBUFFER, dev->mainFramebuffer);
  }
  GLbitfield bits = 0;
  if (clearDepth) {
    // Needed for the depth clear to take effect; depth writes stay on when the pass begins.
    TVGL(glDepthMask, GL_TRUE);
    TVGL(glClearDepthf, 1.0f);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (clearColour) {
    // A target clears to nothing; the screen to its clear colour.
    const bool target = useTarget && n >= 0 && n < kDynTextures;
    const float* c = tvGlScreen.clearColour;
    if (target) TVGL(glClearColor, 0.0f, 0.0f, 0.0f, 0.0f);
    else TVGL(glClearColor, c[0], c[1], c[2], c[3]);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (bits) TVGL(glClear, bits);
}

// Takes two corners with the origin at the top left and records them that way. GL wants the lower
// edge and a size: on a screen 720 high, y from 0 to 360 becomes row 360 with height 360, the
// upper half.
void tvGL_SetViewport(GlDevice*, float x0, float y0, float x1, float y1) {
  tvGlScreen.viewport[0] = x0, tvGlScreen.viewport[1] = y0, tvGlScreen.viewport[2] = x1, tvGlScreen.viewport[3] = y1;
  float h = tvGlScreen.targetHeight ? static_cast<float>(tvGlScreen.targetHeight) : tvGlScreen.height;
  TVGL(glViewport, static_cast<GLint>(x0), static_cast<GLint>(h - y1), static_cast<GLsizei>(x1 - x0),
       static_cast<GLsizei>(y1 - y0));
}

// Clears the depth of the bound framebuffer and leaves depth writes enabled.
void tvGL_ClearDepth(GlDevice*) {
  TVGL(glDepthMask, GL_TRUE);
  TVGL(glClearDepthf, 1.0f);
  TVGL(glClear, GL_DEPTH_BUFFER_BIT);
}

void tvGL_InitResources(GlDevice* dev) {
  // Has to exist before any mesh that shares it is created, because a vertex array object records
  // the buffer's name. Creating it again later gives no update to those objects.
  tvGL_CreateQuadIndexBuffer(dev);
  tvGL_CreateWhiteTexture(dev);
  tvRenderState.blend = 0;
  // The two device switches come from what the context offers.
  Plat_InitGLCaps(&tvScreenTarget);
  tvGL_LoadShaders(dev, "");
  GLint units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
  dev->maxTextureUnits = units;
}

// Deletes the programs and the shader builder's snippets and templates with them. Cleared names
// make SetShader ignore the old indices, and the current program goes back to -1.
void tvGL_DeletePrograms(GlDevice*) {
  for (int32_t i = 0; i < tvGlShader.programCount && i < kGlPrograms; ++i) {
    GlProgramEntry& e = tvGlShader.programs[i];
    // glIsProgram skips names that the current context doesn't know as programs.
    if (e.name && glIsProgram(e.name)) TVGL(glDeleteProgram, e.name);
    e.name = 0;
  }
  tvGlShader.programCount = 0;
  tvGlShader.CurrGLShader = -1;
  tvShader_FreeSnippets(&tvShaderBuilder);
  tvShader_FreeTemplates(&tvShaderBuilder);
}

uint32_t tvGL_WhiteTexture() { return g_whiteTexture; }

// A single white texel, so that multiplying by it leaves the vertex colour unchanged. Calling it
// again replaces the earlier texture.
void tvGL_CreateWhiteTexture(GlDevice*) {
  static const uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  if (g_whiteTexture) glDeleteTextures(1, &g_whiteTexture);
  glGenTextures(1, &g_whiteTexture);
  TVGL(glBindTexture, GL_TEXTURE_2D, g_whiteTexture);
  TVGL(glTexParameteri, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  TVGL(glTexParameteri, GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  TVGL(glTexImage2D, GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kWhite);
  TVGL(glBindTexture, GL_TEXTURE_2D, 0u);
}

// ---- Meshes ----

uint32_t tvGL_QuadIndexBuffer() { return g_quadIndexBuffer; }

// Fills the index buffer shared by quad meshes. If memory runs out it returns early and an
// existing buffer stays in use.
void tvGL_CreateQuadIndexBuffer(GlDevice*) {
  auto* idx = static_cast<uint16_t*>(tvMem_Alloc(tvMem_MainPool(), kGlQuads * 6 * 2));
  if (!idx) return;
  for (int32_t q = 0; q < kGlQuads; ++q) {
    uint16_t v = static_cast<uint16_t>(4 * q);
    uint16_t* o = idx + 6 * q;
    // Two triangles that share the edge between corners 1 and 2 and wind the same way, so culling
    // treats them alike. Quad 1 gives 4, 5, 6 and 7, 6, 5.
    o[0] = v, o[1] = v + 1, o[2] = v + 2, o[3] = v + 3, o[4] = v + 2, o[5] = v + 1;
  }
  if (g_quadIndexBuffer) glDeleteBuffers(1, &g_quadIndexBuffer);
  glGenBuffers(1, &g_quadIndexBuffer);
  TVGL(glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, g_quadIndexBuffer);
  TVGL(glBufferData, GL_ELEMENT_ARRAY_BUFFER, kGlQuads * 6 * 2, idx, GL_STATIC_DRAW);
  TVGL(glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, 0u);
  // glBufferData has copied the indices, so the temporary array isn't needed any more.
  tvMem_Free(idx);
}

namespace {
// Attributes at the offsets of the record's format; the record's stride may add morph
// deltas after them, which no shader reads.
void GlMeshAttribs(const MeshBuffer* mesh) {
  const MeshVertexLayout layout = tvMesh_VertexLayout(mesh->flags);
  const int16_t* off = layout.offset;
  const GLsizei stride = mesh->stride;
  bool on[10] = {};
  auto attrib = [&](int32_t loc, int32_t n, GLenum type, int32_t offset) {
    // A negative offset means that the format lacks this attribute.
    if (offset < 0) return;
    TVGL(glEnableVertexAttribArray, loc);
    // The pointer is an offset into the buffer bound to GL_ARRAY_BUFFER at this moment, so the
    // caller must have bound the mesh's vertex buffer. Bytes are normalised, which turns a colour
    // of 255 into 1.0.
    TVGL(glVertexAttribPointer, loc, n, type, type == GL_FLOAT ? GL_FALSE : GL_TRUE, stride,
         reinterpret_cast<const void*>(intptr_t{offset}));
    on[loc] = true;
  };
  attrib(0, 3, GL_FLOAT, off[kVtxAttrPosition]);
  attrib(3, 4, GL_UNSIGNED_BYTE, off[kVtxAttrColour]);
  attrib(4, 3, GL_FLOAT, off[kVtxAttrNormal]);
  attrib(7, 3, GL_FLOAT, off[kVtxAttrTangent]);
  attrib(8, 3, GL_FLOAT, off[kVtxAttrBitangent]);
  // Sets 1 and 2 share one vec4 attribute, 3 and 4 the next, when they lie side by side.
  for (auto [first, loc] : {std::pair{kVtxAttrTex1, 1}, std::pair{kVtxAttrTex3, 2}}) {
    if (off[first] < 0) continue;
    // Two floats take 8 bytes, so a second set exactly 8 bytes further on is read as z and w of
    // the same attribute. Otherwise just the first set is read, and GL fills in z = 0 and w = 1.
    bool pair = off[first + 1] == off[first] + 8;
    attrib(loc, pair ? 4 : 2, GL_FLOAT, off[first]);
  }
  attrib(9, 4, GL_FLOAT, off[kVtxAttrVColour]);
  attrib(6, 4, GL_FLOAT, off[kVtxAttrWeights]);
  attrib(5, 4, GL_FLOAT, off[kVtxAttrBoneIndices]);
  // Without a vertex array object, enabled arrays carry over from the mesh drawn before; one left
  // on would read through a stale pointer.
  for (int32_t loc = 0; loc < 10; ++loc)
    if (!on[loc]) TVGL(glDisableVertexAttribArray, loc);
}

// Without a vertex array object the buffers and attributes are bound for each use.
void GlMeshBind(const MeshBuffer* mesh) {
  const MeshGlHandles& h = *mesh->gl;
  // The vertex array object already holds the attribute pointers and the index buffer binding, so
  // binding it is enough.
  if (h.vao) {
    TVGL(GlBindVao, h.vao);
    return;
  }
  TVGL(glBindBuffer, GL_ARRAY_BUFFER, h.vertexBuffer);
  TVGL(glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, mesh->sharedQuadIndices ? g_quadIndexBuffer : h.indexBuffer);
  GlMeshAttribs(mesh);
}

// Undoes GlMeshBind, so that buffer binds made by later code don't end up in this mesh's vertex
// array object.
void GlMeshUnbind(const MeshBuffer* mesh) {
  if (mesh->gl->vao) {
    TVGL(GlBindVao, 0u);
    return;
  }
  TVGL(glBindBuffer, GL_ARRAY_BUFFER, 0u);
  TVGL(glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, 0u);
}

// Creates the buffer with the data, or overwrites it in place once it has its size.
void GlMeshSend(GLenum target, GLsizeiptr bytes, const void* data, GLenum usage, bool inPlace) {
  tvGLRec_KeepData(data, static_cast<size_t>(bytes));
  // glBufferSubData can't change a buffer's size, so the in-place route needs an earlier full
  // upload of at least as many bytes.
  if (inPlace) TVGL(glBufferSubData, target, 0, bytes, data);
  else TVGL(glBufferData, target, bytes, data, usage);
}
}  // namespace

// Creates the GL names and, with a vertex array object, records the layout in it. No data is sent
// yet; that is left to tvGL_UploadMesh.
void tvGL_CreateMeshBuffers(GlDevice* dev, MeshBuffer* mesh) {
  if (!mesh) return;
  if (!mesh->gl) {
    mesh->gl = static_cast<MeshGlHandles*>(tvMem_Alloc(tvMem_MainPool(), sizeof(MeshGlHandles)));
    if (!mesh->gl) return;
    *mesh->gl = MeshGlHandles{};
  }
  MeshGlHandles& h = *mesh->gl;
  h.vao = 0;
  // Without vertex array objects the layout is given again at every draw.
  if (dev->vaoSupport != 0.0f) GlGenVaos(1, &h.vao);
  if (h.vao) TVGL(GlBindVao, h.vao);
  if (mesh->vertexCount > 0) {
    glGenBuffers(1, &h.vertexBuffer);
    TVGL(glBindBuffer, GL_ARRAY_BUFFER, h.vertexBuffer);
  }
  if (mesh->sharedQuadIndices) {
    TVGL(glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, g_quadIndexBuffer);
  } else if (mesh->indexCount > 0) {
    glGenBuffers(1, &h.indexBuffer);
    TVGL(glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, h.indexBuffer);
  }
  // The vertex buffer must be bound by now, since each attribute pointer captures the buffer that
  // is bound when it is set.
  if (h.vao) GlMeshAttribs(mesh);
  // Released before the index buffer is unbound: that binding is part of the vertex array object,
  // which would otherwise lose its indices.
  if (h.vao) TVGL(GlBindVao, 0u);
  TVGL(glBindBuffer, GL_ARRAY_BUFFER, 0u);
  TVGL(glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, 0u);
  // tvGL_DrawMesh limits its range to this count, so nothing is drawn before the first upload.
  h.uploadedIndexCount = 0;
}

// Sends the vertices and the mesh's own indices unless their current flags say that GL already has
// them. Those flags are only read here, so whoever changes the data or finishes an upload has to
// maintain them.
void tvGL_UploadMesh(GlDevice* dev, MeshBuffer* mesh) {
  if (!mesh || !mesh->gl || mesh->vertexCount <= 0 || !mesh->vertices) return;
  MeshGlHandles& h = *mesh->gl;
  bool ownIndices = !mesh->sharedQuadIndices && mesh->indexCount > 0 && mesh->indices;
  // An index beyond the last vertex is set to 0 in the mesh's own array, so that a draw can't read
  // past the vertex buffer: with 12 vertices, index 12 becomes 0.
  if (ownIndices)
    for (int32_t i = 0; i < mesh->indexCount; ++i)
      if (mesh->indices[i] >= mesh->vertexCount) mesh->indices[i] = 0;
  // The re-create setting sends whole buffers every time.
  bool inPlace = mesh->sized && dev->wholeBufferUpload == 0.0f;
  // Bound first so that the index buffer bind below lands in this mesh's object and not in another
  // one that happens to be bound.
  if (h.vao) TVGL(GlBindVao, h.vao);
  if (!mesh->verticesCurrent) {
    TVGL(glBindBuffer, GL_ARRAY_BUFFER, h.vertexBuffer);
    GlMeshSend(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->stride) * mesh->vertexCount, mesh->vertices,
               GL_STREAM_DRAW, inPlace);
  }
  if (ownIndices && !mesh->indicesCurrent) {
    TVGL(glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, h.indexBuffer);
    GlMeshSend(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(2) * mesh->indexCount, mesh->indices,
               GL_STATIC_DRAW, inPlace);
  }
  mesh->sized = 1;
  // Also set for shared quad indices, where no indices are sent but the draw range still needs its
  // limit.
  h.uploadedIndexCount = mesh->indexCount;
  if (h.vao) TVGL(GlBindVao, 0u);
  TVGL(glBindBuffer, GL_ARRAY_BUFFER, 0u);
  if (!h.vao) TVGL(glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, 0u);
}

void tvGL_DrawMesh(GlDevice*, MeshBuffer* mesh) {
  if (!mesh || !mesh->gl || mesh->vertexCount <= 0 || mesh->firstIndex == mesh->endIndex) return;
  int32_t uploaded = mesh->gl->uploadedIndexCount;
  // The range is held to what was uploaded: with 60 indices, a range of 54..72 becomes 54..60,
  // which draws 6 indices from byte offset 2 * 54 = 108.
  int32_t first = mesh->firstIndex < 0 ? 0 : mesh->firstIndex > uploaded ? uploaded : mesh->firstIndex;
  int32_t end = mesh->endIndex < 0 ? 0 : mesh->endIndex > uploaded ? uploaded : mesh->endIndex;
  if (end < first) end = first;
  GlMeshBind(mesh);
  TVGL(glDrawElements, GL_TRIANGLES, end - first, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(intptr_t{2} * first));
  GlMeshUnbind(mesh);
}

// Deletes the mesh's GL objects but keeps the handle record allocated, so tvGL_CreateMeshBuffers
// can use it again. The CPU copies of the vertices and indices aren't touched.
void tvGL_ReleaseMeshBuffers(GlDevice*, MeshBuffer* mesh) {
  if (!mesh || !mesh->gl) return;
  MeshGlHandles& h = *mesh->gl;
  if (h.vao) TVGL(GlBindVao, h.vao);
  TVGL(glBindBuffer, GL_ARRAY_BUFFER, h.vertexBuffer);
  TVGL(glDisableVertexAttribArray, 0);
  TVGL(glDisableVertexAttribArray, 3);
  TVGL(glDisableVertexAttribArray, 1);
  if (h.vao) TVGL(GlBindVao, 0u);
  TVGL(glBindBuffer, GL_ARRAY_BUFFER, 0u);
  if (h.vertexBuffer) glDeleteBuffers(1, &h.vertexBuffer);
  // The shared quad buffer belongs to all the meshes that use it, so only an index buffer of the
  // mesh's own is deleted.
  if (!mesh->sharedQuadIndices && h.indexBuffer) glDeleteBuffers(1, &h.indexBuffer);
  if (h.vao) GlDeleteVaos(1, &h.vao);
  // Resetting the handles keeps a second release from deleting names that GL may have given to
  // other objects since.
  h = MeshGlHandles{};
}
