#pragma once
#include <cstdint>

struct EngineSettings;
struct LockHandle;

// The frame record of the fixed 60 Hz tick (the step itself is the app's: app/frame.h).

constexpr int64_t kTickMicros = 16667;
constexpr int64_t kHalfTickMicros = 8333;
constexpr int32_t kMaxSteps = 10;

struct FrameState {
  int64_t clockReference = 0;  // engine clock, microseconds
  int64_t lastClock = 0;
  int32_t stepCount = 0;       // ticks this step stands for (the raw clock count)
  float stepCountRaw = 0;      // raw count as a float
  float stepTime = 0;          // clamped count (1..10) that handlers read
  int64_t networkReference = 0;
  int32_t networkServiced = 0;  // times the network was serviced
  int32_t redrawRequested = 0;
  int32_t drawing = 0;
  int32_t lastFramePresented = 0;
  int32_t presentWanted = 0;
  uint32_t renderFrame = 1;
  uint32_t gameStepCounter = 0;
  uint32_t tickAccumulator = 0;
  uint32_t viewUpdates = 0;
  uint32_t framesDrawn = 0;
  float phaseClock = 0;
  float startFlag = 0;
  float reloadRequest = 0;
  float reloadPending = 0;
  // Non-zero: the next frame runs exactly one game step (after a load, say, so that the
  // load time is not played out); the frame clears it.
  int32_t singleStepRequest = 0;
  int32_t pickedObject = 0;
  int32_t textureReload = 0;        // reload after drawing
  int32_t textureReloadPending = 0; // evict everything in the pre-update
  int32_t glyphFlushPending = 0;
  int32_t currentRenderSlot = -1;
  float screenToCanvas = 0;
  float canvasToScreen = 0;
  float frameRateAverage = 0;
  int32_t guiRebuilds = 0;      // successful GUI reloads
  LockHandle* frameLock = nullptr;
  // 60-tick frame-rate average.
  int64_t rateWindowStart = 0;
  int32_t rateWindowTicks = 0;
  // Raised (non-zero) when a match outlives the time its play stops (global 68); the
  // match group consumes it and leaves the match.
  float playStopFlag = 0;
};

extern FrameState tvFrame;

void tvFrame_RequestRedraw();
// The next frame runs one game step, however long this one took.
void tvFrame_RequestSingleStep();
// The steps of this frame from the raw tick count: 1 after a request (which it clears),
// else the count up to kMaxSteps, at least 1.
int32_t tvFrame_TakeSteps(int32_t rawSteps);
// At most once per tick: runs the network service the app installs at start-up (the
// realtime connections and the clan chat), also from long loads in the renderer. Until
// installed there is nothing to service; the tick is still counted.
void tvFrame_ServiceNetwork();
void tvFrame_SetNetworkService(void (*service)());
