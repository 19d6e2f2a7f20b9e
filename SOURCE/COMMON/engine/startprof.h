#pragma once
#include <cstdint>

// The start-up profile (brassfell --profile-startup): wall time from the program's start
// to its first drawn frame, split by stage. Off unless the program turns it on; then only
// the thread that turned it on records, and only until the first frame is drawn.
// A stage entered while another is open is taken out of the outer one, so the stages and
// the remainder ("other") add up to the total.

enum class StartStage : int32_t {
  kEgl,         // the GL context and its first make-current
  kEngine,      // audio and the engine's systems, up to the packfile load
  kMount,       // the bundle's container mounted, manifest applied, texture index built
  kGui,         // the GUI definition read, checked and installed, the reset and after-load
  kGameStep,    // the game step that ends the packfile load (the states' starts)
  kTables,      // the game-data tables
  kShaders,     // GL resources, shader templates and program builds (warm-up or a draw's)
  kFirstFrame,  // the first frame's drawing, without its shader builds
  kCount
};

// Starts the clock (the program's entry calls it first thing).
void tvStartProf_Enable();
bool tvStartProf_Recording();
void tvStartProf_Enter(StartStage stage);
void tvStartProf_Leave();
// The first frame is on screen: logs the profile block once and stops recording.
void tvStartProf_FrameDrawn();

// One stage for a scope; nothing when the profile is off.
struct StartStageScope {
  explicit StartStageScope(StartStage stage) : on(tvStartProf_Recording()) {
    if (on) tvStartProf_Enter(stage);
  }
  ~StartStageScope() {
    if (on) tvStartProf_Leave();
  }
  StartStageScope(const StartStageScope&) = delete;
  StartStageScope& operator=(const StartStageScope&) = delete;
  bool on;
};

// The profile block's lines as logged, for tests: false until the first frame is drawn.
struct StartProfile {
  int64_t stageMicros[static_cast<int32_t>(StartStage::kCount)];
  int64_t otherMicros;
  int64_t totalMicros;
  int64_t eglReadyMicros;  // from the start to the end of the GL context's set-up; -1 if none
};
bool tvStartProf_Result(StartProfile* out);
// Forget everything and turn the profile off (tests).
void tvStartProf_Reset();
