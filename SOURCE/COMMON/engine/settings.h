#pragma once
#include <cstdint>

// The engine settings and the game-wide words that the platform layer reads and writes;
// the start-up that sets them is the app's (app/app.h).

// Engine settings (set by tvApp_SetDefaults and tvApp_SetRenderDefaults).
struct EngineSettings {
  float canvasWidth = 0, canvasHeight = 0;
  float frameTime = 0;  // seconds of game time per tick
  uint32_t mainPoolSize = 0;
  uint32_t mainPoolHeaders = 0;
  uint32_t soundBudget = 0;
  uint32_t fbImagePoolSize = 0;
  uint32_t textureBudget = 0;
  uint32_t texturePreloadBudget = 0;
  uint32_t glyphCacheSize = 0;
  uint32_t modelPoolSize = 64u << 20;  // the "mdl" pool of model files
  uint32_t modelPoolHeaders = 32768;
  uint32_t terrainPoolSize = 48u << 20;  // the "ter" pool of the terrain caches
  int32_t soundEnabled = 0;
  int32_t renderingEnabled = 0;
  int32_t soundChannels = 0;
  float fileCheck = 0;
  char cdnPrimary[512] = {};
  char cdnSecondary[512] = {};
  float vec4[4] = {};
  uint8_t contentUpdater = 0;
  int32_t loginFlowWord = 0;

  // Device query results.
  float configFloat = 0;      // set to 1.0 by the device probe
  float maxTextureSize = 0;   // GL_MAX_TEXTURE_SIZE
  float physicalMemory = 0;   // bytes
  float deviceQuery = 0;
  int32_t platformLetter = 0; // 'i', for the content updater

  // Render defaults.
  float olderDevice = 0;
  int32_t redrawOnRequest = 0;
  int32_t renderCacheWord = 0;
  float volumeFactors[2] = {};
  float renderSetting4[4] = {};
  float renderFactor = 0;
  float renderHalf = 0;
  int32_t renderWord = 0;
  float rendererValue = 0;
  float rendererVec[4] = {};
  float modelObjectFlag = 0;
  float particleTimeScale = 0;
  float textSpaceFactor = 0;
  float textBalanceFactor = 0;
  float textFloats[4] = {};  // first: italic slant
  char deviceIdText[64] = {};
  char nullText[8] = {};
  float slotReuseSwitch = 0;
  float matchSwitch = 0;
  int32_t webRequestWord = 0;
  float debugFlag = 0;
  float releaseFlag = 0;  // 1.0 in the shipped build: no debug shot texts saved
  // Developer test switches, on when nonzero: the host settings "engine.physics_test" and
  // "engine.frame_rate_test" (beside "engine.shot_replay_test") turn them on at start-up,
  // the test tool clears its own when it starts. Off in the shipped build.
  float physicsTestSetting = 0;
  float frameRateTestSetting = 0;
  int32_t presetRegion = 0;

  // Read by the platform layer.
  float frameInterval = 1.0f;  // 1.0 or 2.0 display refreshes per tick
  int32_t fixedInterval = 0;   // forces an interval of 1
  int32_t presentAtEnd = 0;    // present in the frame close instead of right after drawing
  int32_t discardAtEnd = 0;    // discard colour and depth at the frame close
  int32_t finishAtEnd = 0;     // glFinish + glFlush at the frame close
  int32_t presentSuspended = 0;
};

// Words of the game-wide record that the platform layer writes or reads.
struct PlatformEngineWords {
  uint8_t backgrounded = 0;   // the frame entry returns at once while set
  int32_t inactive = 0;       // no drawing, no view or web updates
  int32_t adPaused = 0;       // a full-screen video advertisement shows
  int32_t memoryWarning = 0;
  float touchCancel = 0;      // 1.0 marks the touches cancelled
  float screenRotation = 0;   // degrees
  uint8_t retina = 0;
  uint8_t otherAudio = 0;
  uint8_t musicWasPaused = 0;
  int32_t screenWidthWord = 0;  // point width, copied every tick
  int32_t gameCenterManager = 0;
};

struct AppState {
  uint8_t started = 0;
  float pixelWidth = 0, pixelHeight = 0;
  float pointWidth = 0, pointHeight = 0;
  float eventAge = 0;          // seconds since the last custom realtime event
  int64_t eventReference = 0;  // engine clock, microseconds
  char guiName[256] = {};      // the loaded ".t3g", kept for the GUI reload
  int32_t lastAppEvent = -1;
};

extern EngineSettings tvSettings;
extern PlatformEngineWords tvPlatformWords;
extern AppState tvAppState;

// Engine command numbers.
enum : int32_t {
  kCmdGameStep = 1,
  kCmdDrawGui = 2,
  kCmdLoadPackfile = 3,
  kCmdUnload = 4,
};

// Below this many bytes of physical memory the smaller budgets apply (700 MiB).
constexpr float kSmallDeviceMemory = 734003200.0f;
