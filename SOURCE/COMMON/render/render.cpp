#include "render/render.h"

#include "engine/frame.h"
#include "IPH/IOSClasses/Plat.h"

ScreenTarget tvScreenTarget;

void tvRender_Init() {}
void tvRender_InitState() {}

void tvRender_BeginFrame() {
  tvFrame.redrawRequested = 0;
  Plat_BeginFrame(&tvScreenTarget);
}

void tvRender_BindScreen() { Plat_BindMainFramebuffer(&tvScreenTarget); }
void tvRender_Present() { Plat_PresentIfEarly(&tvScreenTarget); }
void tvRender_CloseFrame() { Plat_EndFrame(&tvScreenTarget); }
void tvRender_CopySettings(const EngineSettings*) {}
void tvRender_SetIdentityDefaults() {}
void tvRender_UpdateEmitters() {}
void tvGui_Draw() {}
void tvTouch_HitTest() {}

void tvView_AllocRecords() {}
void tvView_UpdateMatrices() {}
void tvCam_InitBuffers() {}


void tvShaderSrc_Init() {}
void tvShader_InitCache() {}
void tvShader_ResetCache() {}
void tvShader_WarmNext() {}

void tvDynTex_Init() {}
void tvDynTex_FlushPosted() {}
void tvDynTex_DestroyAll() {}
void tvCamFrame_Upload() {}
void tvFBImage_Start() {}
void tvFBImage_CreateTexture() {}
void tvFBImage_DestroyTexture() {}
void tvFBImage_Setup() {}
void tvFBImage_Stop() {}
void tvSoftImage_FreeAll() {}

void tvMdlObj_InitTables() {}
void tvMdlObj_InitBuffers() {}
void tvMdlObj_ResetLists() {}
void tvMdlObj_UpdateForGui() {}
void tvMdl_Request(const char*) {}

void tvTextBuf_CreatePool() {}
void tvTextBuf_FreeAll() {}
void tvTextBuf_ClearFrameCounters() {}
void tvGlyphBmp_Off() {}

void tvSnow_SetDefaults() {}
void tvTerrain_Free() {}
