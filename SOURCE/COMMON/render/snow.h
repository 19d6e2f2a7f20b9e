#pragma once
#include <cstdint>

// Falling snow around the camera in the snow view. The hole set-up switches it on and
// fills the settings from the course model's snow node; the flake mesh follows the camera.

// The snow settings (engine configuration): defaults from tvSnow_SetDefaults at every
// view reset, the course data's values from the hole set-up, wind and time from the frame.
struct tvSnowSettings {
  int32_t on = 0;
  int32_t disabled = 0;
  int32_t view = 0;          // the view the flakes are drawn in
  float spacing = 0.4f;      // flake spacing s (taken as at least 0.1)
  float extent = 32.0f;      // field extent; n = extent / s, at most 100
  float alphaMultiplier = 1.0f;
  float fallSpeed = 1.0f;
  float rampEnd = 10.0f;     // alpha ramp end distance
  float rampStart = -2.0f;   // alpha ramp start distance
  float drift = 1.0f;        // drift factor
  float size0 = 0.04f;       // flake half-sizes
  float size1 = 0.06f;
  float spinFrequency = 0.5f;
  float swayFrequency = 0.5f;
  float swayAmplitude = 0.1f;
  float windMultiplier = 1.0f;  // scales the wind the flakes drift with
  float windX = 0.0f;
  float windY = 0.0f;
  float time = 0.0f;
  int32_t snowTexture = -1;  // texture indices, -1 = not found yet
  int32_t cubeTexture = -1;
};

tvSnowSettings& tvSnow_Settings();

void tvSnow_SetDefaults();
void tvSnow_ViewPass();
void tvSnow_Ensure();
void tvSnow_Build();
void tvSnow_Free();
// After a memory restart freed its pool: forgets the mesh without freeing it.
void tvSnow_ForgetMesh();
void tvSnow_Update();
void tvSnow_Draw();
void tvSnow_TouchTextures();
// Flakes per side of the built mesh (0 without one) and the mesh itself.
struct MeshBuffer;
int32_t tvSnow_Side();
// A flake's alpha byte at distance d from the camera.
int32_t tvSnow_FlakeAlpha(float distance);
const MeshBuffer* tvSnow_Mesh();
