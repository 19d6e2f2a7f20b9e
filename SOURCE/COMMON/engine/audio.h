#pragma once
#include <cstdint>

// The audio device under the sound effects: one OpenAL device and context, a fixed
// table of OpenAL buffers and one OpenAL source per voice. Main thread only.

constexpr int32_t kAudioBufferCount = 1024;
constexpr float kAudioDeviceRate = 44100.0f;

struct AudioBufferSlot {
  uint32_t id;     // OpenAL buffer name, 0 when generation failed
  int32_t inUse;
};

struct AudioDevice {
  int32_t open;
  float mixerRate;
  void* context;  // ALCcontext*
  void* device;   // ALCdevice*
  void* mixerRateFn;
  int32_t mixerRateLooked;  // the extension's address is looked up once
  AudioBufferSlot buffers[kAudioBufferCount];
  int32_t buffersMade;
};

// A loaded sound's buffer: the OpenAL buffer name, the samples handle (always 0: the
// samples are not kept after the upload) and the length in bytes.
struct AudioBufferRecord {
  uint32_t bufferId;
  uint32_t samples;
  uint32_t length;
};

// A voice's source: the buffer being played (by its OpenAL name, the 32-bit handle of
// the buffer record), a word cleared on stop, the OpenAL source name (0 none).
struct AudioSourceRecord {
  uint32_t bufferId;
  int32_t cleared;
  uint32_t sourceId;
};

// Decoded samples as the block reader hands them to the upload.
struct DecodedSound {
  int32_t format;    // 1: PCM
  int32_t channels;  // 1
  uint32_t rate;
  int32_t bits;      // 16
  uint32_t byteLength;
  const int16_t* samples;
};

extern AudioDevice tvAudioDevice;

void tvAudio_Setup();
void tvAudio_OpenDevice(float rate);
void tvAudio_CloseDevice();
void tvAudio_CreateBuffers();
// False (logged) when no buffer is free or the device is missing; the record stays clear.
bool tvAudio_UploadSound(AudioBufferRecord* record, const DecodedSound* sound);
void tvAudio_ReleaseSound(AudioBufferRecord* record);
void tvAudio_NewSource(AudioSourceRecord* source, const AudioBufferRecord* buffer);
void tvAudio_StartSource(AudioSourceRecord* source, int32_t loop, float gain, float pitch, float offsetSeconds);
void tvAudio_SetGain(AudioSourceRecord* source, float gain);
void tvAudio_SetPitch(AudioSourceRecord* source, float pitch);
void tvAudio_StopSource(AudioSourceRecord* source);
// Replays the remembered music after another application's audio ended, on a freshly
// opened device (the old one was given up while the other audio played).
void tvAudio_RestartAfterOtherAudio();
// Buffers of the table in use (tests).
int32_t tvAudio_BuffersInUse();
