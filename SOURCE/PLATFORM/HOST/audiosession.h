#pragma once

// The system audio session: category and whether another application plays audio.
namespace host {

void AudioSession_Initialise();
void AudioSession_SetCategory(const char* category);
bool AudioSession_OtherAudioPlaying();  // settings "audio.other_audio_playing"

}  // namespace host
