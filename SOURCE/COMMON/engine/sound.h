#pragma once
#include <cstdint>

#include "engine/audio.h"

// Sound effects: the ".wav" files of the build in the engine's own block format,
// decoded on first play into OpenAL buffers and played on 32 voices. Loaded sounds count
// against the sound budget; the least recently used are unloaded to make room.

constexpr int32_t kSoundVoices = 32;
constexpr int32_t kSoundSteps = 177;  // delta tables
constexpr uint32_t kWavHeaderBytes = 8;
constexpr uint32_t kWavBlockBytes = 36;
constexpr uint32_t kWavBlockSamples = 64;
// Longest sound the reader accepts: 64 MiB of decoded samples.
constexpr uint32_t kWavMaxDecodedBytes = 64u * 1024u * 1024u;

// One ".wav" file of the build (by its file-table index, whose name is "files/" + name).
struct SoundEntry {
  int32_t fileIndex;  // -1: the file table did not know the name
  float duration;     // byte length / 2 / 22,050
  float rate;         // 22,050.0
  uint32_t byteLength;
  int32_t activeVoices;
  int32_t loopingVoices;
  uint32_t lastUsedFrame;
  uint32_t lastPlayedFrame;
  int32_t loaded;
  AudioBufferRecord buffer;
};

struct VoiceRecord {
  int32_t active;
  int32_t unused;
  int32_t sound;
  int32_t startPending;
  float remaining;  // seconds
  AudioSourceRecord source;
  int32_t loop;
  float volume;
  float pitch;
  float delay;  // seconds
  uint32_t startFrame;
  uint32_t startTick;
  int32_t handle;
};

// A music channel: volume 0..1 and a flag, set by the sound built-ins.
struct SoundChannelRecord {
  float volume;
  int32_t flag;
};

struct SoundContext {
  int32_t handleCounter;  // the last handle given
  int32_t activeVoices;
  SoundChannelRecord* channels;  // null until tvSound_Init
  int32_t channelCount;
  VoiceRecord voices[kSoundVoices];
  uint32_t loadedBytes;
  SoundEntry* sounds;
  int32_t* music;  // file-table indices of the ".mp3" files
  int32_t soundCount;
  int32_t musicCount;
  int16_t delta[kSoundSteps][16];
};

extern SoundContext tvSoundContext;

void tvSound_Init();
void tvSound_LoadBank();
void tvSound_FreeBank();
int32_t tvSound_FindByName(const char* name);
int32_t tvSound_FindByNamePtr(const char* const* name);
int32_t tvMusic_FindByName(const char* name);
int32_t tvMusic_FindByNamePtr(const char* const* name);
int32_t tvSound_Play(int32_t sound);
int32_t tvSound_PlayEx(int32_t sound, int32_t loop, float delay, float volume, float pitch);
// The hook itself does nothing; tests may watch every play asked of tvSound_PlayEx (a bad
// index included) with its arguments. Null: none.
using SoundPlayObserver = void (*)(int32_t sound, int32_t loop, float delay, float volume, float pitch);
void tvSound_SetPlayObserver(SoundPlayObserver observer);
bool tvSound_IsPlaying(int32_t handle);
bool tvSound_SetVolume(int32_t handle, float volume);
bool tvSound_SetPitch(int32_t handle, float pitch);
bool tvSound_Stop(int32_t handle);
float tvSound_SecondsSincePlayed(int32_t sound);
void tvSound_Update();
void tvSound_StopAll();
void tvSound_UnloadAll();
void tvSound_StopChannel(int32_t channel);
// Releases one sound's buffer (its voices stopped first); nothing when not loaded.
void tvSound_Unload(int32_t sound);
// The loaded-bytes total goes to 0 (the GUI reload).
void tvSound_ClearLoadedBytes();

// The ".wav" block reader: checks the header, the sample count against the blocks the
// file holds and every block's step-table index; false with one log line naming the
// file otherwise. out->samples is a new main-pool block of whole blocks of samples.
bool tvSound_Decode(const char* name, const uint8_t* data, uint32_t size, DecodedSound* out);
