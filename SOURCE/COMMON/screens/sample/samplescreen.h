#pragma once
#include <cstdint>

// The sample bundle's screen: its script object makes the screen's textures once and
// points view 0 at the screen. The ids are the sample definition's (tools/guiwriter).

// The screen's dynamic mesh (object 6): one quad of one colour (0xAARRGGBB, the same read
// as RGBA or BGRA), top-left corner and side on the canvas.
constexpr float kSampleMeshX = 272, kSampleMeshY = 32, kSampleMeshSide = 32;
constexpr uint32_t kSampleMeshColour = 0xFF40C040u;

// Hands the engine the screen's handler catalogue when no game catalogue is set.
void tvSampleScreen_Register();
// Makes the textures, fills the mesh and sets view 0 up; done once per GUI load.
void tvSampleScreen_Setup();
