/*
 * Lets the game record the screen, show the recording's preview and broadcast live. Recording
 * state lives in the single g_replay, while the broadcast's controller and error text live on the
 * root view controller. Recorder results arrive through callbacks that update this state, and the
 * game polls it through the query functions. A preview can be shown only after a stop has
 * delivered one, and a broadcast can start only once the picker has left a controller.
 */
#include "Replay.h"

#include "HOST/device.h"
#include "HOST/recorder.h"
#include "engine/plat.h"
#include "TovrinAppDelegate.h"
#include "ViewController.h"
#include "engine/log.h"
#include "engine/str.h"

namespace {
Replay g_replay;
namespace sr = host::ScreenRecorder;

// Broadcasting needs system version 10 or later; below that the broadcast calls leave the recorder
// alone.
bool BroadcastSystem() { return host::Device_SystemMajor() >= 10; }
// The camera's picture leaves the screen.
void BroadcastRemoveCamera() {
  if (host::View* camera = sr::CameraPreviewView()) camera->RemoveFromSuperview();
}
}  // namespace

Replay& Replay_Shared() { return g_replay; }

const char* Replay_ErrorName(int code) {
  static constexpr const char* kNames[] = {
      ":RPRecordingErrorUnknown",       ":RPRecordingErrorUserDeclined", ":RPRecordingErrorDisabled",
      ":RPRecordingErrorFailedToStart", ":RPRecordingErrorFailed",       ":RPRecordingErrorInsufficientStorage",
      ":RPRecordingErrorInterrupted",   ":RPRecordingErrorContentResize",
  };
  // The codes run downwards from -5800, so -5803 gives index 3, ":RPRecordingErrorFailedToStart".
  // A code outside -5800 to -5807 has no name and gives null.
  return code <= -5800 && code >= -5807 ? kNames[-5800 - code] : nullptr;
}

void Replay::reportError(int code, const std::string& description) {
  tvLog_Printf("Replay recording error %s", description.c_str());
  if (const char* name = Replay_ErrorName(code)) tvLog_Printf("%s", name);
}

void Replay::didStopRecording(const sr::StopResult& result) {
  if (result.errorCode != 0) reportError(result.errorCode, result.description);
  // Set from the result even after an error, so a failed stop that still has a preview can be
  // shown.
  PRView = result.hasPreview;
}

void Replay::previewControllerDidFinish() {
  // PRView is left as it is, so the same preview can be presented again until a new recording
  // starts.
  previewShown = false;
  host::Record("RecordingPreview.dismiss()");
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) delegate->restartAudio();
}

void Replay::previewControllerDidFinishWithActivityTypes() {
  previewShown = false;
  host::Record("RecordingPreview.dismiss()");
}

int Plat_IsScreenRecordingAvailable() { return sr::Available() ? 1 : 0; }
int Plat_IsScreenRecording() { return sr::Recording() ? 1 : 0; }

void Plat_StartScreenRecording() {
  // Forgets the previous recording's preview even when the recorder turns out to be unavailable.
  g_replay.PRView = false;
  if (sr::Available()) sr::StartRecording(true);
}

void Plat_StopScreenRecording() {
  // The preview flag changes only when the callback runs, so Plat_HasRecordingPreview may still
  // answer 0 right after this call.
  sr::StopRecording([](const sr::StopResult& result) { g_replay.didStopRecording(result); });
}

int Plat_HasRecordingPreview() { return g_replay.PRView ? 1 : 0; }

void Plat_ShowRecordingPreview() {
  if (!g_replay.PRView) return;
  g_replay.previewShown = true;
  host::Record("RecordingPreview.present()");
  // Paired with restartAudio in previewControllerDidFinish.
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) delegate->pauseAudio();
}

int Plat_GetRecorderState() { return 0; }
int Plat_IsBroadcastAvailable() { return BroadcastSystem() && sr::Available() ? 1 : 0; }

void Plat_OpenBroadcastPicker() {
  ViewController* root = Plat_RootViewController();
  if (!root) return;
  // Both results are emptied before the picker loads, so that polling does not pick up an earlier
  // outcome; with both empty, Plat_GetBroadcastError returns 0.
  root->broadcastController.clear();
  root->broadcastErrorMsg.clear();
  if (!BroadcastSystem()) return;
  sr::LoadBroadcastPicker([](const std::string& controller, const std::string& error) {
    tvLog_Printf("completed");
    // The root controller is looked up again because it may have gone by the time the picker
    // answers.
    if (ViewController* vc = Plat_RootViewController()) vc->broadcastActivityDidFinish(controller, error);
  });
}

void Plat_StartBroadcast() {
  ViewController* root = Plat_RootViewController();
  if (!BroadcastSystem() || !root || root->broadcastController.empty()) return;
  // Both are switched on for the start only: the callback switches them off on success as well as
  // on failure. After that, Plat_SetBroadcastCamera and Plat_SetBroadcastMicrophone turn them on
  // again.
  sr::SetCameraOn(true);
  sr::SetMicrophoneOn(true);
  sr::StartBroadcast([](const std::string& error) {
    sr::SetCameraOn(false);
    sr::SetMicrophoneOn(false);
    if (error.empty()) return;
    tvLog_Printf("broadcast start error %s", error.c_str());
    if (ViewController* vc = Plat_RootViewController()) vc->broadcastErrorMsg = error;
  });
}

void Plat_StopBroadcast() {
  if (!BroadcastSystem()) return;
  sr::FinishBroadcast([] {
    // The controller is cleared only once the finish is reported, not when it is requested.
    if (ViewController* vc = Plat_RootViewController()) vc->broadcastController.clear();
  });
  BroadcastRemoveCamera();
  sr::SetCameraOn(false);
  sr::SetMicrophoneOn(false);
}

int Plat_GetBroadcastError(char* buffer) {
  ViewController* root = Plat_RootViewController();
  if (!root || !buffer) return 0;
  // A controller wins over an error: the result is 1 with an empty text. A start error that
  // arrives while the controller is still set therefore shows up in Plat_GetBroadcastState and not
  // here.
  if (!root->broadcastController.empty()) {
    buffer[0] = 0;
    return 1;
  }
  if (!root->broadcastErrorMsg.empty()) {
    tvStr_SafeCopy(std::span<char>(buffer, kPlatBroadcastTextBytes), root->broadcastErrorMsg.c_str());
    return 1;
  }
  return 0;
}

// An error text gives 0 even if a broadcast is running. Without an error the buffer is not
// touched, so a caller that reads it should empty it first.
int Plat_GetBroadcastState(char* buffer) {
  ViewController* root = Plat_RootViewController();
  if (!root) return 0;
  if (!root->broadcastErrorMsg.empty()) {
    if (buffer) tvStr_SafeCopy(std::span<char>(buffer, kPlatBroadcastTextBytes), root->broadcastErrorMsg.c_str());
    return 0;
  }
  return BroadcastSystem() && !root->broadcastController.empty() && sr::Broadcasting() ? 1 : 0;
}

void Plat_SetBroadcastCamera(int on) {
  if (!BroadcastSystem()) return;
  if (!on) BroadcastRemoveCamera();
  sr::SetCameraOn(on != 0);
}

void Plat_PlaceBroadcastCamera(int x, int y, int width, int height) {
  host::View* camera = sr::CameraPreviewView();
  ViewController* root = Plat_RootViewController();
  if (!BroadcastSystem() || !camera || !root) return;
  camera->SetFrame({float(x), float(y), float(width), float(height)});
  // Added only when it is not already in the root view, so repeated calls just move and resize it.
  if (camera->Superview() != &root->view) root->view.AddSubview(camera);
}

void Plat_SetBroadcastMicrophone(int on) {
  if (BroadcastSystem()) sr::SetMicrophoneOn(on != 0);
}
