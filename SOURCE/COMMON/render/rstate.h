#pragma once
#include <cstdint>

#include "gui/rendernames.h"
#include "render/gl.h"

// Setters of the engine-wide render state (tvRenderState, render/gl.h). They only store;
// tvRender_CommitDraw turns the state into a program and the GL calls. Main thread only.

// Renderer switches: nothing in the game sets them except where noted; non-zero = on.
struct RenderSwitches {
  float fogOff, singleFog, noClip, keepApplied;
  float overlay[4];      // set by the course set-up and the match screens
  float fastShader, newOverlay, wind, greenFresnel, killWorldSpace;
  float slotReuse;       // 1.0 from the render defaults
  int32_t flatTexture;   // set by the view drawing around a flat-texture view
  float halfAlpha, lightMaterialFreeze, modelHiding;
};
extern RenderSwitches tvRenderSwitches;

constexpr int32_t kDefaultLightId = -999;

// The engine's default texture and model matrix, from the texture table and the views.
int32_t tvRender_DefaultTextureId();

void tvRender_SetTexture(int32_t unit, int32_t textureId);
void tvRender_SetTexFilter(int32_t unit, int32_t filter);
void tvRender_SetClampU(int32_t unit, int32_t on);
void tvRender_SetClampV(int32_t unit, int32_t on);
void tvRender_SetAlphaTest(int32_t on);
void tvRender_SetBlendMode(int32_t mode);
void tvRender_SetCullMode(int32_t mode);
void tvRender_SetStencilMode(int32_t mode);
void tvRender_SetShaderKind(int32_t kind);
// A mesh record's attribute word and variant byte (null clears both).
struct MeshShaderInfo {
  uint16_t attribFlags;
  uint8_t variant;
};
void tvRender_SetCustomShader(const MeshShaderInfo* mesh);
int32_t tvRender_ShaderKindForDrawMode(int32_t drawMode);
void tvRender_GatherEffects(int32_t id);
void tvRender_SetModelMatrix(const float* matrix);
void tvRender_SetObjectMatrix(int32_t id);
void tvRender_SetProjectionMatrix(const float* matrix);
void tvRender_SetViewMatrices(const float* view, const float* camera);
// Orthographic projection into the 2D projection of the upload buffers (row vectors,
// translation in the last row); an empty extent is logged and changes nothing.
void tvRender_SetOrtho(float left, float right, float bottom, float top, float nearZ, float farZ);
void tvRender_SetLights(int32_t count, const int32_t* ids);

// A light list of a draw context: 8 ids and a count.
struct LightList {
  int32_t ids[8];
  uint16_t count;
};
struct LightListContext {
  const LightList* current;
  int32_t switches, repeats;
};
void tvRender_UseLightList(LightListContext* context, const LightList* list);

int32_t tvRender_GetTexFilter(const TexUnitRecord* units, int32_t unit);
int32_t tvRender_GetClampU(const TexUnitRecord* units, int32_t unit);
int32_t tvRender_GetClampV(const TexUnitRecord* units, int32_t unit);
void tvRender_SetUnitFilter(TexUnitRecord* units, int32_t unit, int32_t filter);
void tvRender_ResetFrameState();
void tvRender_InvalidateMaterial();
void tvRender_ShaderSetHook();
// Start-up: the applied copy differs from every state, the draw block holds its defaults.
void tvRender_InitState();

// What the view being drawn gives the key and the commit (set by the view drawing).
struct RenderViewInputs {
  int32_t rotateReflection;  // the view's rotated-reflection word
  float cameraDirW;          // fourth float of the uploaded camera direction
  int32_t afterDrawPending;  // 1 while a view with the after-draw flag is drawn
};
extern RenderViewInputs tvRenderView;

// Render slots of the render cache replay: 1..31, 0 none, with the program each last used.
struct RenderSlots {
  int32_t current, previous;
  int32_t programs[32];  // by slot number; 0 unused
};
extern RenderSlots tvRenderSlots;
