#pragma once
#include "HOST/screenrecorder.h"

#include <memory>
#include <string>

// The screen recording's preview holder and the recorder's error report.
class Replay {
 public:
  void reportError(int code, const std::string& description);
  void didStopRecording(const host::ScreenRecorder::StopResult& result);
  void previewControllerDidFinish();
  void previewControllerDidFinishWithActivityTypes();

  bool PRView = false;  // a preview of the last finished recording is held
  bool previewShown = false;
};

Replay& Replay_Shared();
// The name of a recorder error code, or null for codes it does not name.
const char* Replay_ErrorName(int code);
