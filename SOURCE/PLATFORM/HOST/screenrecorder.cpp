/*
 * Plays the part of the system recorder with plain global state and no lock, so calls must not
 * overlap between threads. Recording and camera switches take effect at once, and stopping calls
 * its completion before it returns. The broadcast picker and broadcast start instead park their
 * callback until AnswerPicker or AnswerBroadcastStart delivers a result.
 */
#include "HOST/screenrecorder.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

#include <memory>
#include <utility>

namespace host::ScreenRecorder {
namespace {
bool g_srRecording = false;
StopResult g_srStopResult;
bool g_srCamera = false, g_srMicrophone = false;
bool g_srBroadcasting = false;
std::unique_ptr<View> g_srCameraView;
std::function<void(const std::string&, const std::string&)> g_srPicker;
std::function<void(const std::string&)> g_srStart;
}  // namespace

bool Available() { return Settings_GetInt("recorder.available", 1) != 0; }
bool Recording() { return g_srRecording; }

void StartRecording(bool microphone) {
  Record(std::string("ScreenRecorder.start(") + (microphone ? "microphone" : "") + ")");
  g_srRecording = true;
}

void StopRecording(std::function<void(const StopResult&)> completion) {
  Record("ScreenRecorder.stop()");
  g_srRecording = false;
  // Takes the prepared result and puts the default back, so it serves one stop only. This happens
  // before the completion runs, so a result the completion sets is kept for the next stop.
  StopResult result = std::exchange(g_srStopResult, StopResult{});
  if (completion) completion(result);
}

void SetStopResult(StopResult result) { g_srStopResult = std::move(result); }

bool CameraOn() { return g_srCamera; }
bool MicrophoneOn() { return g_srMicrophone; }
// Turning the camera on twice keeps the same view, so a pointer from CameraPreviewView stays good
// until the camera goes off or Reset runs.
void SetCameraOn(bool on) {
  g_srCamera = on;
  if (!on)
    g_srCameraView.reset();
  else if (!g_srCameraView)
    g_srCameraView = std::make_unique<View>(Rect{}, "CameraPreview");
}
void SetMicrophoneOn(bool on) { g_srMicrophone = on; }
bool HasCameraPreview() { return g_srCameraView != nullptr; }
View* CameraPreviewView() { return g_srCameraView.get(); }

void LoadBroadcastPicker(std::function<void(const std::string&, const std::string&)> delivered) {
  Record("ScreenRecorder.loadBroadcastPicker()");
  g_srPicker = std::move(delivered);
}

bool AnswerPicker(const std::string& controller, const std::string& error) {
  if (!g_srPicker) return false;
  // The slot is emptied before the call, so the callback can load the picker again without its new
  // request being wiped.
  auto picker = std::move(g_srPicker);
  g_srPicker = nullptr;
  picker(controller, error);
  return true;
}

void StartBroadcast(std::function<void(const std::string&)> completion) {
  Record("ScreenRecorder.startBroadcast()");
  g_srStart = std::move(completion);
}

bool AnswerBroadcastStart(const std::string& error) {
  if (!g_srStart) return false;
  auto start = std::move(g_srStart);
  g_srStart = nullptr;
  // An empty error means the broadcast started; the flag is set first so the callback already sees
  // the right Broadcasting answer.
  g_srBroadcasting = error.empty();
  start(error);
  return true;
}

bool Broadcasting() { return g_srBroadcasting; }

void FinishBroadcast(std::function<void()> completion) {
  Record("ScreenRecorder.finishBroadcast()");
  g_srBroadcasting = false;
  if (completion) completion();
}

// Waiting callbacks are dropped without being called.
void Reset() {
  g_srRecording = g_srMicrophone = g_srBroadcasting = false;
  SetCameraOn(false);
  g_srStopResult = {};
  g_srPicker = nullptr;
  g_srStart = nullptr;
}

}  // namespace host::ScreenRecorder
