#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The one way the platform reaches the game above it. The app fills the record at
// start-up; until then, and for any entry left null, the platform does what it would
// with no game loaded.
struct PlatGameDoor {
  // The display link's tick: the screen in pixels across and down as shown, then one frame.
  void (*setScreenSize)(int32_t pixelWidth, int32_t pixelHeight);
  void (*frame)();
  // Life-cycle events: 0 resign active, 1 become active, 2 link opened.
  void (*appEvent)(int32_t event);
  // At launch, before the first frame.
  void (*buildEnvironmentIndex)();
  // Textures: the background loader stopped before going inactive, textures dropped on
  // memory pressure and ads, refreshed for some frames on return.
  void (*flushLoader)();
  void (*evictTextures)();
  void (*refreshTextures)(int32_t frames);
  // A render target's pass, and the context's switches for the renderer.
  void (*beginRenderTargetPass)(int renderTarget, int clearColour, int clearDepth);
  void (*setGLCaps)(float wholeBufferUpload, float vaoSupport);
  // Pictures the platform cannot decode itself: pixels are a main-pool block the caller
  // frees; 1 when decoded.
  int32_t (*decodeImage)(const uint8_t* data, uint32_t size, const char* name, int32_t* width, int32_t* height,
                         uint8_t** pixels);
  void (*resizeImage)(const uint8_t* source, uint8_t* destination, int32_t sourceWidth, int32_t sourceHeight,
                      int32_t destinationWidth, int32_t destinationHeight);
  // The camera feed's texture: made when the scanner opens, dropped when it closes; frames
  // come from the camera's thread.
  void (*openCameraTexture)();
  void (*closeCameraTexture)();
  void (*postCameraFrame)(const uint8_t* rgba, int32_t width, int32_t height);
  // Web pages: the close button's frame (x, y offset from the page, width, height) and
  // the page events the owning objects read.
  void (*webCloseFrame)(float frame[4]);
  void (*webSetEvent)(int32_t slot, int32_t value);
  // Text entry and alerts: a text object's text (null when the id is none), the typed
  // text's filter, and game-text unescaping.
  const char* (*objectText)(int32_t objectId);
  void (*stripUndrawable)(char* text, uint32_t entryFlags);
  void (*unescapeText)(std::span<char> dest, const char* src);
};

// Null empties the door.
void Plat_SetGameDoor(const PlatGameDoor* door);
const PlatGameDoor& Plat_GameDoor();
