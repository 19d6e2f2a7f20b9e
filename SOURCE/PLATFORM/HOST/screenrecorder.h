#pragma once
#include "HOST/view.h"

#include <functional>
#include <string>

// Screen recorder and broadcast stand-in. Settings: "recorder.available"; tests end a
// recording with an error, answer the broadcast picker and the broadcast start.
namespace host::ScreenRecorder {

struct StopResult {
  int errorCode = 0;  // 0: none
  std::string description;
  bool hasPreview = true;
};

bool Available();
bool Recording();
void StartRecording(bool microphone);
void StopRecording(std::function<void(const StopResult&)> completion);
// The next stop's outcome (tests).
void SetStopResult(StopResult result);

bool CameraOn();
bool MicrophoneOn();
// Turning the camera off drops its picture view, which leaves the screen with it.
void SetCameraOn(bool on);
void SetMicrophoneOn(bool on);
bool HasCameraPreview();
// The camera's picture while the camera is on, else null; the app places it.
View* CameraPreviewView();

// The picker: the answer comes from AnswerPicker (tests): a broadcast name or an error.
void LoadBroadcastPicker(std::function<void(const std::string& controller, const std::string& error)> delivered);
bool AnswerPicker(const std::string& controller, const std::string& error);
void StartBroadcast(std::function<void(const std::string& error)> completion);
bool AnswerBroadcastStart(const std::string& error);
bool Broadcasting();
void FinishBroadcast(std::function<void()> completion);
void Reset();

}  // namespace host::ScreenRecorder
