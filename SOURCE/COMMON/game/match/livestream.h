#pragma once
#include <cstdint>

// The live-stream prompt: a HUD container (2378) whose content (2379) drives the system's
// broadcast through the platform: "broadcast" picks a service and starts streaming after a
// countdown (or stops a running stream), "Face time" turns the camera picture and the
// microphone on and off, "Check" asks for the stream's state. Game-logic states, phases
// 1 enter, 2 update, 3 exit.

namespace livestreamid {
constexpr int32_t kPanelState = 2378, kContentState = 2379;
constexpr int32_t kPanel = 37761, kSlide = 37763;
constexpr int32_t kBroadcastButton = 37790, kFaceTimeButton = 37783, kCheckButton = 37776;
constexpr int32_t kBroadcastLabel = 37794, kFaceTimeLabel = 37787, kCheckLabel = 37780;
constexpr int32_t kIndicator = 37781;
constexpr int32_t kStatusLine = 3622;
}  // namespace livestreamid

// Words of the content's block.
enum LiveStreamWord : int32_t {
  kLivePickerShown = 10,  // the service picker was asked for and its answer not yet read
  kLiveStreaming = 11,    // from a chosen service (or a "Check") until no broadcast runs
  kLiveCameraOn = 12,
  kLiveCountdown = 13,    // float: seconds to the start of streaming
  kLivePollDelay = 14,    // float: seconds to the next status poll
  kLiveStreamWords = 15,
};

// The broadcast label's colours (0xAARRGGBB): white, and red while a broadcast runs.
constexpr uint32_t kLiveIdleColour = 0xFFFFFFFFu, kLiveOnAirColour = 0xFFFF4040u;
constexpr float kLiveCountdownSeconds = 3.5f, kLiveFirstPoll = 3.0f, kLiveCheckPoll = 1.0f;

void UpdateLiveStreamPanel(int32_t id, const void* params);    // 2378
void RunLiveStreamContent(int32_t id, const void* params);     // 2379
