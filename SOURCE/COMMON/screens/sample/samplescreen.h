#pragma once
#include <cstdint>

// The sample bundle's screen: its script object makes the screen's textures once; view 0's
// set-up draws it (its root is the screen). The ids are the sample definition's
// (tools/guiwriter).

// The screen's dynamic mesh (object 6): one quad of one colour (0xAARRGGBB, the same read
// as RGBA or BGRA), top-left corner and side on the canvas.
constexpr float kSampleMeshX = 272, kSampleMeshY = 32, kSampleMeshSide = 32;
constexpr uint32_t kSampleMeshColour = 0xFF40C040u;

// The screen itself is an image over the whole canvas in this light colour (0xRRGGBBAA),
// so that it shows opaque as a phone's screen does and its QR code has a light margin.
constexpr uint32_t kSampleBackgroundColour = 0xF4F1E8FFu;

// The coin burst the script spawns toward the coin counter (27798) under the effects layer
// (37871): its amount, the game-clock second it starts at, and its start point in world
// units, where one unit shows as a quarter of a canvas pixel (tools/guiwriter places the
// counter at that depth). Outside a match the game clock runs two steps of 1/60 s a tick,
// so the run's last tick (600) is near 20 s of it: starting a second before that, every
// piece (flights of 1.5 to 3 s) is still in flight in the last frame.
constexpr int32_t kSampleBurstCoins = 25;
constexpr int32_t kSampleRunTicks = 600, kSampleStepsPerTick = 2;
constexpr float kSampleBurstAt = kSampleRunTicks * kSampleStepsPerTick / 60.0f - 1.0f;
constexpr float kSampleBurstX = 512 + (96 - 512) * 4.0f, kSampleBurstY = 512 + (900 - 512) * 4.0f, kSampleBurstZ = 3072;

// Hands the engine the game's catalogue with the screen's script when no catalogue is set.
void tvSampleScreen_Register();
// Makes the textures and fills the mesh; done once per GUI load.
void tvSampleScreen_Setup();
// Points view 0 at the screen with the default 2D camera, for drawing the screen without
// the game's view set-ups (render tests).
void tvSampleScreen_PointView0();
