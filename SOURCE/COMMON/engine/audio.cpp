/*
 * Plays sounds through OpenAL, with tvAudioDevice holding the device, the context and the buffer
 * table. A sound is uploaded into a free buffer slot, a voice gets a source, and starting the
 * voice attaches the buffer and plays it. Without a context the calls on buffers and sources are
 * skipped, while the records are still kept up. Closing the device deletes the buffers, so they
 * have to be made again after each opening.
 */
#include "engine/audio.h"

#include "engine/log.h"
#include "engine/music.h"
#include "engine/sound.h"

#include <AL/al.h>
#include <AL/alc.h>

AudioDevice tvAudioDevice{};

namespace {
using MixerRateFn = ALvoid (*)(const ALdouble value);

bool AudioHasContext() { return tvAudioDevice.context != nullptr; }

// Needs the context still current to delete the buffers. Voices should be stopped beforehand,
// since OpenAL refuses to delete a buffer that a source still holds. A second call does nothing.
void AudioDeleteBufferTable() {
  AudioDevice& d = tvAudioDevice;
  if (!d.buffersMade) return;
  for (AudioBufferSlot& b : d.buffers) {
    if (b.id != 0 && AudioHasContext()) alDeleteBuffers(1, &b.id);
    b = AudioBufferSlot{};
  }
  d.buffersMade = 0;
}
}  // namespace

void tvAudio_Setup() {
  tvAudio_OpenDevice(kAudioDeviceRate);
  tvMusic_ResetState();
}

void tvAudio_OpenDevice(float rate) {
  tvAudio_CloseDevice();
  AudioDevice& d = tvAudioDevice;
  // Set before the device is known to have opened, so that a later close still resets the record
  // after a failure.
  d.open = 1;
  d.mixerRate = rate;
  ALCdevice* device = alcOpenDevice(nullptr);
  d.device = device;
  if (!device) {
    tvLog_Printf("No audio device");
    return;
  }
  if (rate != 0.0f) {
    // A null result is remembered as well: a library without this extension is asked once and
    // keeps its own rate.
    if (!d.mixerRateLooked) {
      d.mixerRateFn = alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate");
      d.mixerRateLooked = 1;
    }
    if (d.mixerRateFn) reinterpret_cast<MixerRateFn>(d.mixerRateFn)(rate);
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  d.context = context;
  if (context) alcMakeContextCurrent(context);
}

// Works from the inside out: buffers, then context, then device, because OpenAL will not close a
// device that still has contexts or buffers.
void tvAudio_CloseDevice() {
  AudioDevice& d = tvAudioDevice;
  if (!d.open) return;
  // Buffers belong to the device: a reopened device makes its own.
  AudioDeleteBufferTable();
  if (d.context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(d.context));
    d.context = nullptr;
  }
  if (d.device) {
    alcCloseDevice(static_cast<ALCdevice*>(d.device));
    d.device = nullptr;
  }
  d.open = 0;
}

void tvAudio_CreateBuffers() {
  AudioDevice& d = tvAudioDevice;
  AudioDeleteBufferTable();
  for (AudioBufferSlot& b : d.buffers) {
    b = AudioBufferSlot{};
    // A failed generation, or a missing context, leaves the id at 0, and the upload then skips
    // that slot's samples.
    if (AudioHasContext()) alGenBuffers(1, &b.id);
  }
  d.buffersMade = 1;
}

// Takes the first slot not in use and copies the samples into its buffer. They must be 16-bit
// mono, the one format passed to OpenAL.
bool tvAudio_UploadSound(AudioBufferRecord* record, const DecodedSound* sound) {
  *record = AudioBufferRecord{};
  AudioDevice& d = tvAudioDevice;
  AudioBufferSlot* slot = nullptr;
  for (AudioBufferSlot& b : d.buffers) {
    if (b.inUse) continue;
    slot = &b;
    break;
  }
  if (!slot) {
    tvLog_Printf("No free sound buffer");
    return false;
  }
  slot->inUse = 1;
  if (slot->id != 0 && AudioHasContext())
    alBufferData(slot->id, AL_FORMAT_MONO16, sound->samples, static_cast<ALsizei>(sound->byteLength),
                 static_cast<ALsizei>(sound->rate));
  record->bufferId = slot->id;
  record->length = sound->byteLength;
  return true;
}

// Just frees the slot: the OpenAL buffer stays in the table for the next upload to refill. The
// voices playing it must be stopped first.
void tvAudio_ReleaseSound(AudioBufferRecord* record) {
  for (AudioBufferSlot& b : tvAudioDevice.buffers) {
    if (b.inUse && b.id == record->bufferId) {
      b.inUse = 0;
      break;
    }
  }
  record->bufferId = 0;
  record->length = 0;
}

void tvAudio_NewSource(AudioSourceRecord* source, const AudioBufferRecord* buffer) {
  if (source->sourceId != 0 && AudioHasContext()) {
    // The old source lets go of its buffer before it is deleted, so that the buffer can be
    // refilled or deleted afterwards.
    alSourcei(source->sourceId, AL_BUFFER, 0);
    alDeleteSources(1, &source->sourceId);
  }
  source->sourceId = 0;
  source->bufferId = buffer ? buffer->bufferId : 0;
  if (AudioHasContext()) {
    ALuint id = 0;
    alGenSources(1, &id);
    // On failure sourceId stays 0, which turns the later start, gain, pitch and stop calls on this
    // voice into no-ops for OpenAL.
    if (alGetError() == AL_NO_ERROR) source->sourceId = id;
  }
}

void tvAudio_StartSource(AudioSourceRecord* source, int32_t loop, float gain, float pitch, float offsetSeconds) {
  if (source->sourceId == 0 || !AudioHasContext()) return;
  ALuint s = source->sourceId;
  alSourcef(s, AL_GAIN, gain);
  alSourcef(s, AL_PITCH, pitch);
  // A playing source cannot change its buffer, so it is rewound before the new one is attached.
  alSourceRewind(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(source->bufferId));
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(s, AL_GAIN, gain);
  // Seconds become a sample index: 0.5 gives 22050. It is set after the buffer, which the offset
  // refers to.
  alSourcei(s, AL_SAMPLE_OFFSET, static_cast<ALint>(offsetSeconds * kAudioDeviceRate));
  alSourcePlay(s);
  // Reading the error also clears it, which keeps it out of the check in tvAudio_NewSource.
  alGetError();  // an offset past the end is refused by the library; the sound plays from 0
}

void tvAudio_SetGain(AudioSourceRecord* source, float gain) {
  if (source->sourceId != 0 && AudioHasContext()) alSourcef(source->sourceId, AL_GAIN, gain);
}

void tvAudio_SetPitch(AudioSourceRecord* source, float pitch) {
  if (source->sourceId != 0 && AudioHasContext()) alSourcef(source->sourceId, AL_PITCH, pitch);
}

// Deletes the source, so the voice needs tvAudio_NewSource before it can play again.
void tvAudio_StopSource(AudioSourceRecord* source) {
  if (source->sourceId != 0 && AudioHasContext()) {
    alSourcePause(source->sourceId);
    alSourceStop(source->sourceId);
    alSourcei(source->sourceId, AL_BUFFER, 0);
    alDeleteSources(1, &source->sourceId);
  }
  source->cleared = 0;
  source->sourceId = 0;
}

void tvAudio_RestartAfterOtherAudio() {
  // Voices and buffers live on the device: stop and drop them before it is replaced, so
  // that sounds reload on their next play.
  tvSound_StopAll();
  tvSound_UnloadAll();
  tvAudio_CloseDevice();
  tvAudio_OpenDevice(kAudioDeviceRate);
  // Opening the device makes no buffers, and closing the old one deleted the table, so this comes
  // before anything is played or uploaded.
  tvAudio_CreateBuffers();
  tvMusic_Play(tvMusic_RememberedName(), tvMusic_RememberedLoop());
}

int32_t tvAudio_BuffersInUse() {
  int32_t n = 0;
  for (const AudioBufferSlot& b : tvAudioDevice.buffers) n += b.inUse ? 1 : 0;
  return n;
}
