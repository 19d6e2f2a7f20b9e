#pragma once
#include <cstdint>

// The sample bundle's screen: its script object makes the screen's textures once; view 0's
// set-up draws it (its root is the screen). The ids are the sample definition's
// (tools/guiwriter).

// The screen's dynamic mesh (object 6): one quad of one colour (0xAARRGGBB, the same read
// as RGBA or BGRA), top-left corner and side on the canvas.
constexpr float kSampleMeshX = 272, kSampleMeshY = 32, kSampleMeshSide = 32;
constexpr uint32_t kSampleMeshColour = 0xFF40C040u;

// Hands the engine the game's catalogue with the screen's script when no catalogue is set.
void tvSampleScreen_Register();
// Makes the textures and fills the mesh; done once per GUI load.
void tvSampleScreen_Setup();
// Points view 0 at the screen with the default 2D camera, for drawing the screen without
// the game's view set-ups (render tests).
void tvSampleScreen_PointView0();
