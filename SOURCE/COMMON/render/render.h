#pragma once
#include <cstdint>

#include "IPH/IOSClasses/ScreenTarget.h"
#include "render/snow.h"

struct EngineSettings;

// Renderer services used by the engine's start-up and frame step.

// Installs what the object model asks of drawing (the text's screen height).
void tvRender_Init();
// The screen target's height in pixels.
int32_t tvRender_ScreenHeight();
// Frame: begin (clears the redraw request, resets the state, clears the screen),
// bind the screen, present, and close the frame.
void tvRender_InitState();
void tvRender_BeginFrame();
void tvRender_BindScreen();
void tvRender_Present();
void tvRender_CloseFrame();
void tvRender_CopySettings(const EngineSettings* settings);
void tvRender_SetIdentityDefaults();
void tvRender_UpdateEmitters();
void tvGui_Draw();
void tvTouch_HitTest();

// Views and cameras.
void tvView_AllocRecords();
void tvView_UpdateMatrices();
void tvCam_InitBuffers();

// Shaders (render/shader.h has the rest).
void tvShaderSrc_Init();
void tvShader_InitCache();
void tvShader_ResetCache();
// Brings the GL resources up with the first current context, then builds one warm-up key.
void tvShader_WarmNext();

// Dynamic textures and the framebuffer image loader.
void tvDynTex_Init();
void tvDynTex_FlushPosted();
void tvDynTex_DestroyAll();
void tvCamFrame_Upload();
void tvFBImage_Start();
void tvFBImage_CreateTexture();
void tvFBImage_DestroyTexture();
void tvFBImage_Setup();
void tvFBImage_Stop();
void tvSoftImage_FreeAll();

// Models.
void tvMdlObj_InitTables();
void tvMdlObj_InitBuffers();
void tvMdlObj_ResetLists();
void tvMdlObj_UpdateForGui();

// Text glyph lists and glyph bitmaps.
void tvTextBuf_CreatePool();
void tvTextBuf_FreeAll();
void tvTextBuf_ClearFrameCounters();
void tvGlyphBmp_Off();

// Course detail (render/terrain.h has the rest).
void tvTerrain_Free();

