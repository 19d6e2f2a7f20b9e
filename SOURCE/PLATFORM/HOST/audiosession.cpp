/*
 * Records session set-up and category changes, and answers from the settings whether other audio
 * plays; a null category is recorded as empty text.
 */
#include "HOST/audiosession.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

#include <string>

namespace host {

void AudioSession_Initialise() { Record("AudioSession.initialise()"); }

void AudioSession_SetCategory(const char* category) {
  Record(std::string("AudioSession.setCategory(") + (category ? category : "") + ")");
}

bool AudioSession_OtherAudioPlaying() { return Settings_GetInt("audio.other_audio_playing", 0) != 0; }

}  // namespace host
