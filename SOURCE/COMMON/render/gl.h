#pragma once
#include <cstdint>

#include "render/meshbuf.h"

// The OpenGL ES 2 core: the device record, linked programs with their uniform
// locations, the state appliers and the flush, mesh buffers, frame and pass helpers,
// and the GL texture records with render targets and read-back. Main thread only.

struct GlDevice {
  uint32_t colourRenderbuffer;  // owned by the GL view
  uint32_t mainFramebuffer;     // the screen framebuffer of the GL view
  float vaoSupport;             // 1.0 once set at start-up
  float wholeBufferUpload;      // 1.0 once set at start-up
  int32_t maxTextureUnits;      // read after the shaders are loaded
};
extern GlDevice tvGlDevice;

// Screen size in pixels and the height of the render target being drawn (0: screen).
struct GlScreen {
  float width;
  float height;
  int32_t targetHeight;
  float viewport[4];  // the last viewport set: x0, y0, x1, y1 in pixels from the top left
  // The colour a frame and a view's colour clear leave on the screen (RGBA, 0..1; all 0 by
  // default). A screen drawn through a view smaller than the screen sets its background
  // here, so that no band beside the view is left undrawn.
  float clearColour[4];
};
extern GlScreen tvGlScreen;

constexpr int32_t kGlPrograms = 1024;
constexpr int32_t kGlUniforms = 100;
// Two block uniforms follow the named ones in a program's row (kGlBlockUniformNames).
constexpr int32_t kGlUniformSlots = 102;
constexpr int32_t kGlUniformRow = 103;

struct GlProgramEntry {
  uint32_t key[6];
  uint32_t name;  // GL program, 0 = not built
  int32_t word;
  int32_t next;   // next entry of its hash chain, -1 none
};

struct GlShaderState {
  int32_t CurrGLShader;  // -1 while none is selected
  int32_t programCount;  // next free index; 1 and 2 are the fixed programs
  GlProgramEntry programs[kGlPrograms];
  int32_t uniforms[kGlPrograms][kGlUniformRow];  // locations 0-101, word 102 the program type
};
extern GlShaderState tvGlShader;

// Uniform indices into a program's row (names in kGlUniformNames).
enum : int32_t {
  kUniMvp = 0, kUniModel = 1, kUniViewProj = 2, kUniCamPos = 3, kUniCamZDir = 4, kUniTexture1 = 5,
  kUniMatrices = 13, kUniMeshX = 14, kUniMorphCount = 15, kUniMorphIndex = 16, kUniMorphWeight = 17,
  kUniLightMaterial = 18, kUniLights = 19, kUniShaderEffs = 20, kUniRangeCol = 21, kUniMulCol = 22,
  kUniHighlight = 23, kUniDepthColour = 34, kUniMaterialBlock = 100, kUniSecondMaterial = 101,
};
extern const char* const kGlUniformNames[kGlUniforms];
// Flush order of the material values (one call each; 34 is the vec4, 40 floats in all)
// and of the scene values (the order of SceneValues, gui/scene.h).
inline constexpr int32_t kGlMaterialOrder[] = {36, 24, 25, 26, 27, 28, 34, 29, 30, 31, 32, 33, 67, 68, 69, 70,
                                               73, 74, 75, 76, 77, 78, 79, 80, 86, 87, 88, 89, 90, 91, 92, 93,
                                               94, 95, 96, 97, 98};
inline constexpr int32_t kGlMaterialFloats = 40;
inline constexpr int32_t kGlSceneOrder[] = {81, 82, 83, 84, 85, 35, 63, 64, 65, 66, 37, 38, 71, 72, 39, 40, 41,
                                            42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58,
                                            59, 60, 61, 62};
inline constexpr int32_t kGlSceneFloats = 38;
// The reordered material block (5 vec4) and the second material block (10 vec4).
extern const char* const kGlBlockUniformNames[kGlUniformSlots - kGlUniforms];

// Texture unit record of the render state: slot id (-1 none; bit 0x4000: dynamic texture
// or render target n) and flags (bit 0 clamp S, bit 1 clamp T, bits 2-4 filter, 1 linear).
struct TexUnitRecord {
  int16_t slot;
  uint16_t flags;
};

struct ClipRect {
  int32_t valid;
  float x0, y0, x1, y1;  // screen pixels, origin top left
};

// The applied copy of the render state: 28 dirty flags, each with its pending value.
// The render-slot upload raises them; the owner clears them after tvGL_ApplyState.
struct RenderApplied {
  uint8_t dirtyProgram, dirtyBlend, dirtyCull, dirtyStencil;
  uint8_t dirtyUnit[8];
  uint8_t dirtyScissor, dirtyMvp, dirtyModel, dirtyViewProj, dirtyCamPos, dirtyCamDir, dirtyLightMaterial;
  uint8_t dirtyRangeCol, dirtyMulCol, dirtyHighlight, dirtyEffects, dirtyLights, dirtyMaterial, dirtyScene;
  uint8_t dirtyBones, dirtyMorph;
  uint16_t program;
  uint8_t blend, cull, stencil;
  TexUnitRecord units[8];
  ClipRect clip;
  float mvp[16], model[16], viewProj[16];
  float camPos[4], camDir[4];
  float lightMaterial[44];
  float rangeCol[4], mulCol[4], highlight[4];
  float effects[8 * 8];
  int32_t effectCount;
  float lights[21 * 4];
  int32_t lightCount;  // 0-4
  float values[kGlUniforms];  // the float material and scene values by uniform index
  float depthColour[4];       // the one vec4 material value
  float bones[12 * 16];
  int32_t morphCount;
  int32_t morphIndex[16];
  float morphWeight[16];
  // What the last program change took from the requested state (its key inputs); the
  // material invalidation fills these with 0xFF so the next commit re-applies them.
  uint8_t shaderKind;
  uint8_t materialBytes[84];
  float materialParams[43];
  uint16_t attribFlags;
  uint8_t overlayModes[4];
  uint8_t meshVariant, overlaySetup, grassBlendable, grassMode, grassGreen, grassBlend, clipBall;
  int32_t keyEffectCount;
  uint32_t effectMask;
  int32_t effectTypes[8];
  // The reordered material block (sent with the material flag) and the second material
  // block (its own flag below, cleared with the others).
  float materialBlock[20];
  float material2[40];
  uint8_t dirtyMaterial2;
};

// Lights as uploaded: count, kinds (1 point, 0 directional), ambient and four records of
// diffuse, specular, position, direction and (range end, constant, slope, spare).
struct LightRecord {
  float diffuse[4], specular[4], position[4], direction[4];
  float rangeEnd, attenConstant, attenSlope, spare;
};
struct LightBlock {
  float count;
  int32_t spare[3];
  int32_t kinds[4];
  float ambient[4];
  LightRecord lights[4];
};
static_assert(sizeof(LightBlock) == 4 * (12 + 80));

struct RenderState {
  // Requested values read by the GL core.
  int32_t program;
  uint8_t blend, cull, stencil;
  TexUnitRecord units[8];
  ClipRect clip;
  // Matrices installed by the screen pass: projection and the others set to identity.
  float projection[16], view[16], camera[16], billboard[16];
  RenderApplied applied;
  // The 2D projection of the upload buffers (tvRender_SetOrtho); kept apart from the
  // applied copy, which the frame reset fills with a marker byte.
  float projection2d[16];

  // Header: the default light (id -999 of tvRender_SetLights) and the counters that the
  // commit compares per program.
  float defaultLightPos[3], defaultLightColour[3];
  float defaultLightIntensity;  // percent
  float defaultLightRange[2];   // start, end
  int32_t effectHolder;         // -1 none, -999 after the frame reset
  int32_t viewCounter, lightVersion, frameCounter, frameCounter2;
  int32_t overlayTextures[4];   // -1: the default texture
  int32_t modelDrawWord;

  // Draw block filled by the setters and the material application.
  float materialUniforms[24];
  uint8_t materialBytes[84];    // byte 11: alpha test
  float materialParams[43];
  uint8_t shaderKind;           // ShaderKind 1..17
  uint16_t attribFlags;         // vertex attributes of the mesh drawn (kind 9 keys)
  uint8_t overlayModes[4];
  uint8_t meshVariant, overlaySetup, reserved, grassBlendable, grassMode, grassGreen, grassBlend, clipBall;
  float model[16];
  float highlight[4], rangeCol[4], mulCol[4];
  int32_t effectCount;
  uint32_t effectMask;          // effect i's type in bits 4i..4i+3
  int32_t effectTypes[8];
  float effects[8][8];          // colour, p1, p2, p3, spare
  float lightMaterial[44];
  float material2[40];
  LightBlock lights;
};
extern RenderState tvRenderState;

int32_t tvGL_Checkpoint(int32_t value);
void tvGL_InitState(GlDevice* dev);
int32_t tvGL_CompileShader(GlDevice* dev, uint32_t* name, uint32_t type, const char* source);
// Program types: 1 default, 2 shadow map, 3 built from the key.
void tvGL_BuildProgram(GlDevice* dev, const uint32_t key[6], int32_t index, int32_t programType);
void SetShader(GlDevice* dev, int32_t index);
void UploadCurrentMat44s(GlDevice* dev, int32_t uniform, int32_t count, const float* matrices);
void tvGL_ApplyBlend(GlDevice* dev, int32_t mode);
void tvGL_ApplyDepth(GlDevice* dev, int32_t mode);
void tvGL_ApplyCull(GlDevice* dev, int32_t mode);
void tvGL_ApplyStencil(GlDevice* dev, int32_t mode);
void tvGL_ApplyScissor(GlDevice* dev, const ClipRect* clip);
void tvGL_BindTextureUnit(GlDevice* dev, int32_t unit);
// Issues the GL calls of every raised flag of tvRenderState.applied, in a fixed order.
void tvGL_ApplyState(GlDevice* dev);
void tvGL_BeginFrame(GlDevice* dev);
void tvGL_BindScreen(GlDevice* dev);
void tvGL_BeginPass(GlDevice* dev, int32_t useTarget, int32_t targetId, int32_t clearColour, int32_t clearDepth);
void tvGL_SetViewport(GlDevice* dev, float x0, float y0, float x1, float y1);
void tvGL_ClearDepth(GlDevice* dev);
void tvGL_InitResources(GlDevice* dev);
// One opaque white texel, made with the context's resources: what a unit with no texture
// (slot -1, or an id that resolves to nothing) samples.
void tvGL_CreateWhiteTexture(GlDevice* dev);
uint32_t tvGL_WhiteTexture();
void tvGL_DeletePrograms(GlDevice* dev);

// ---- Meshes ----

void tvGL_CreateQuadIndexBuffer(GlDevice* dev);
// Mesh buffer service behind the tvGpu_ entry points (render/meshbuf.h).
void tvGL_CreateMeshBuffers(GlDevice* dev, MeshBuffer* mesh);
void tvGL_UploadMesh(GlDevice* dev, MeshBuffer* mesh);
void tvGL_DrawMesh(GlDevice* dev, MeshBuffer* mesh);
void tvGL_ReleaseMeshBuffers(GlDevice* dev, MeshBuffer* mesh);
uint32_t tvGL_QuadIndexBuffer();

// ---- Textures, render targets and read-back ----

struct GlTexture {
  uint16_t width, height;  // written by the owner
  int32_t byteEstimate;    // written by the owner
  uint8_t bitsPerPixel;
  uint8_t formatId;
  uint8_t trilinear;
  uint8_t mipmaps;
  uint32_t name;           // GL texture, 0 = none
  int32_t glWidth, glHeight;  // face size for a cube map
  int32_t pixelBits;       // 32, 24 or 16 (pending data 4-4-4-4)
  int32_t pendingUpload;
  uint8_t* pendingPixels;  // main pool, consumed by tvGL_BindTextureUnit
  uint32_t framebuffer, depthStencil;  // render targets only
  int32_t cubeMap;
  uint16_t formatCode;     // 0x220, 0x304, 0x404 or 0x502 when chosen from the flags
};

// Dynamic textures and render targets 0x4000 + 0..127.
constexpr int32_t kDynTextures = 128;
constexpr int32_t kDynTexIdBase = 0x4000;
struct DynTexture {
  GlTexture tex;
  uint8_t live;
  uint8_t pixelBits;     // 16 or 32
  uint8_t countedApart;  // its bytes also count in the counted-apart total
};
extern DynTexture tvDynTextures[kDynTextures];

// Image descriptor: passed in by the texture loader and returned by the read-back.
struct GlImage {
  int32_t width, height, flags;
  uint8_t* pixels;
};

struct TextureSlot;

// Formats: -1 from the flags, 0 RGBA8, 1 RGB8, 2 PVRTC 4 bpp, 3 storage only, 4 PVRTC 2 bpp.
void tvGL_CreateTexture(GlDevice* dev, GlTexture* tex, const uint8_t* pixels, int32_t width, int32_t height,
                        int32_t imageFlags, int32_t format, int32_t mipmaps, int32_t renderTarget, int32_t cubeMap);
void tvGL_CreateCubeFromImage(GlDevice* dev, const GlImage* image, TextureSlot* slot);
void tvGL_CreateTextureFromImage(GlDevice* dev, const GlImage* image, TextureSlot* slot);
void tvGL_CreateDynamicTexture(GlDevice* dev, int32_t n, int32_t width, int32_t height, int32_t renderTarget);
// Replaces dynamic texture n (32-bit, no framebuffer) by a larger one that holds its texels
// at the same places; the new texels are blank. False (the old one kept) when GL cannot copy.
bool tvGL_GrowDynamicTexture(GlDevice* dev, int32_t n, int32_t width, int32_t height);
void tvGL_DeleteTexture(GlDevice* dev, GlTexture* tex);
void tvGL_ReleaseTexture(GlDevice* dev, TextureSlot* slot);
void tvGL_DeleteRenderTarget(GlDevice* dev, int32_t n);
void tvGL_UpdateTextureRect(GlDevice* dev, int32_t n, int32_t x, int32_t y, const uint8_t* pixels, int32_t width,
                            int32_t height);
void tvGL_ReadTarget(GlDevice* dev, GlImage* out, int32_t n);
// Format chosen from image flags and its code.
int32_t tvGL_FormatFromFlags(int32_t imageFlags, uint16_t* code);
// Bytes of PVRTC level (w, h); bitsPerPixel 4 or 2.
int32_t tvGL_PvrtcLevelBytes(int32_t width, int32_t height, int32_t bitsPerPixel);
int32_t tvGL_PvrtcLevelCount(int32_t width, int32_t height, int32_t mipmaps);
// The GL texture record a texture-unit slot id binds (the default texture for a dynamic
// record that is not live); null when there is none.
GlTexture* tvGL_TextureForSlotId(int32_t slotId);
