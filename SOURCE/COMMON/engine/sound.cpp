/*
 * Plays short sounds from packed ADPCM files through a fixed set of voices. The bank load turns
 * the file list into a table whose positions are the sound indices; a play call takes a voice,
 * decodes and uploads the sound if it isn't loaded, and returns a handle. The audio source itself
 * starts later, in the per-tick update, which also counts down delays and ends voices by time.
 * Table, voices and byte total live in one context, so voices must be stopped while the table
 * still exists. Loading past the byte budget unloads other sounds.
 */
#include "engine/sound.h"

#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/music.h"
#include "engine/xfile.h"

#include <strings.h>

#include <algorithm>

#include <cstdio>
#include <cstring>

SoundContext tvSoundContext{};

namespace {
// Null while nobody listens; tvSound_PlayEx tests it before the call.
SoundPlayObserver g_soundPlayObserver = nullptr;
constexpr int32_t kSoundBadIndexError = 34;
constexpr float kSoundTableRate = 22050.0f;
constexpr uint32_t kSoundMaxRate = 384000;
constexpr uint32_t kSilenceBytes = 128;
constexpr int32_t kSoundNameRow = 512;

// The IMA ADPCM step sizes; the delta tables put a mean between every two of them.
constexpr int16_t kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

bool g_soundDeltaBuilt = false;

// Fills delta[step][code] once, so decoding a sample is one lookup and one addition. Both
// tvSound_Init and tvSound_Decode call it, so a decode works before the sound system is set up.
void SoundBuildDeltaTables() {
  if (g_soundDeltaBuilt) return;
  for (int32_t t = 0; t < kSoundSteps; ++t) {
    // Even rows take a listed step, odd rows the mean of its neighbours: row 1 is (7 + 8) / 2 =
    // 7.5. An odd row reads entry t / 2 + 1, so kSoundSteps can't exceed 177 with 89 listed steps.
    float step = (t % 2 == 0) ? static_cast<float>(kImaSteps[t / 2])
                              : (static_cast<float>(kImaSteps[t / 2]) + static_cast<float>(kImaSteps[t / 2 + 1])) / 2.0f;
    for (int32_t c = 0; c < 16; ++c) {
      // Codes 0 to 7 go down by 0.5 to 7.5 eighths of the step, codes 8 to 15 go up by the same
      // amounts. With step 16, code 15 gives 16 * 7.5 / 8 = 15 and code 7 gives -15.
      float m = c < 8 ? -0.5f - static_cast<float>(c) : static_cast<float>(c) - 7.5f;
      tvSoundContext.delta[t][c] = static_cast<int16_t>(step * m / 8.0f);
    }
  }
  g_soundDeltaBuilt = true;
}

// Assembles a little-endian word byte by byte, so p needs no alignment.
uint32_t SoundRead32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Gives the voice back and takes it out of its sound's counts. The counts change only for an
// active voice, so a second stop can't lower them twice.
void SoundStopVoice(VoiceRecord& v) {
  SoundContext& c = tvSoundContext;
  if (v.active && v.sound >= 0 && v.sound < c.soundCount && c.sounds) {
    SoundEntry& e = c.sounds[v.sound];
    e.activeVoices -= 1;
    if (v.loop) e.loopingVoices -= 1;
  }
  tvAudio_StopSource(&v.source);
  // The source record outlives the reset; the rest of the voice, its handle included, goes back to
  // defaults, so old handles stop matching.
  AudioSourceRecord keep = v.source;
  v = VoiceRecord{};
  v.source = keep;
}

// A free voice, else the oldest non-looping one, else the oldest; stopped first.
VoiceRecord& SoundTakeVoice() {
  SoundContext& c = tvSoundContext;
  for (VoiceRecord& v : c.voices)
    if (!v.active) return v;
  VoiceRecord* best = nullptr;
  for (VoiceRecord& v : c.voices)
    if (!v.loop && (!best || v.startFrame < best->startFrame)) best = &v;
  // Reached with no pick only when all voices loop; then the oldest loop gives way.
  if (!best)
    for (VoiceRecord& v : c.voices)
      if (!best || v.startFrame < best->startFrame) best = &v;
  SoundStopVoice(*best);
  return *best;
}

// Unloads the least recently used sound other than keep; false when none can go.
bool SoundUnloadOne(int32_t keep) {
  SoundContext& c = tvSoundContext;
  int32_t pick = -1;
  // Each pass runs only if the one before found nothing: first sounds without voices, then those
  // without looping voices, then any loaded sound. The last pass compares play frames, because
  // tvSound_Update keeps refreshing the used frame of sounds that are running.
  for (int32_t pass = 0; pass < 3 && pick < 0; ++pass) {
    for (int32_t i = 0; i < c.soundCount; ++i) {
      const SoundEntry& e = c.sounds[i];
      if (!e.loaded || i == keep) continue;
      if (pass == 0 && e.activeVoices != 0) continue;
      if (pass == 1 && e.loopingVoices != 0) continue;
      uint32_t age = pass == 2 ? e.lastPlayedFrame : e.lastUsedFrame;
      uint32_t best = pick < 0 ? 0 : (pass == 2 ? c.sounds[pick].lastPlayedFrame : c.sounds[pick].lastUsedFrame);
      if (pick < 0 || age < best) pick = i;
    }
  }
  if (pick < 0) return false;
  // This also stops the voices still playing the sound and lowers loadedBytes, which lets the
  // caller's budget loop make progress.
  tvSound_Unload(pick);
  return true;
}

// Loads, decodes and uploads sound s; false when no buffer could hold it.
bool SoundLoad(int32_t s) {
  SoundContext& c = tvSoundContext;
  SoundEntry& e = c.sounds[s];
  // A negative fileIndex marks a listed file that the file table didn't have.
  const char* name = e.fileIndex >= 0 ? tvXFile_EntryName(e.fileIndex) : nullptr;
  // A missing file plays silence, as an unreadable one does, so the voice still runs.
  bool found = name && tvXFile_FindIndex(name) >= 0;
  if (!found) tvLog_Printf("wav not found %s", name ? name : "");
  bool uploaded;
  uint32_t length;
  {
    MemScratch scratch;
    uint32_t size = 0;
    auto* data = found ? static_cast<uint8_t*>(tvXFile_NewAlloc(name, &size)) : nullptr;
    DecodedSound decoded{};
    bool owned = data && tvSound_Decode(name, data, size, &decoded);
    if (!owned) {
      // Silence in its place: the sound plays nothing.
      static const int16_t kSilence[kSilenceBytes / 2] = {};
      decoded = DecodedSound{1, 1, 22050, 16, kSilenceBytes, kSilence};
    }
    uploaded = tvAudio_UploadSound(&e.buffer, &decoded);
    length = decoded.byteLength;
    if (owned) tvMem_Free(const_cast<int16_t*>(decoded.samples));
    if (data) tvMem_Free(data);
  }
  // The entry is still unchanged here, so it stays unloaded and the next play tries again. A
  // silent replacement, by contrast, counts as loaded.
  if (!uploaded) return false;
  e.loaded = 1;
  e.byteLength = length;
  // Two bytes per sample: 44100 bytes are 22050 samples, which gives 1.0 second at the table rate.
  e.duration = static_cast<float>(length) / 2.0f / kSoundTableRate;
  c.loadedBytes += length;
  e.lastUsedFrame = tvFrame.renderFrame;
  // The new sound counts once; it is never the one unloaded for its own room.
  while (c.loadedBytes > tvSettings.soundBudget)
    if (!SoundUnloadOne(s)) break;
  return true;
}

// Finds the active voice behind a handle. Voices waiting out a delay are found too; 0 stands for
// no voice.
VoiceRecord* SoundFindVoice(int32_t handle) {
  if (handle == 0) return nullptr;
  for (VoiceRecord& v : tvSoundContext.voices)
    if (v.active && v.handle == handle) return &v;
  return nullptr;
}

// Returns the position in the list, not the file-table index, or -1. The stride is counted in
// int32_t units, so the same search walks a plain index array or one field inside larger records.
// Names compare without regard to case.
int32_t SoundFindIn(const int32_t* indices, int32_t count, int32_t stride, const char* name) {
  if (!name) return -1;
  char full[kSoundNameRow + 8];
  snprintf(full, sizeof full, "files/%s", name);
  for (int32_t i = 0; i < count; ++i) {
    int32_t index = indices[static_cast<size_t>(i) * static_cast<size_t>(stride)];
    const char* n = index >= 0 ? tvXFile_EntryName(index) : nullptr;
    if (n && strcasecmp(n, full) == 0) return i;
  }
  return -1;
}

// Lists the build's "files/*.ext" into file-table indices; the count.
int32_t SoundListBank(const char* extension, int32_t** out, const char* missing) {
  // The names come back as one block of fixed rows, kSoundNameRow bytes apart, which is freed here
  // on both paths. The index array goes to the caller, who must free it.
  char* list = nullptr;
  int32_t count = tvXFile_ListFiles("files/", extension, &list);
  *out = nullptr;
  if (count <= 0 || !list) {
    if (list) tvMem_Free(list);
    return 0;
  }
  auto* indices = static_cast<int32_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(count) * 4));
  for (int32_t i = 0; i < count; ++i) {
    const char* row = list + static_cast<size_t>(i) * kSoundNameRow;
    char full[kSoundNameRow + 8];
    snprintf(full, sizeof full, "files/%.*s", kSoundNameRow - 1, row);
    int32_t index = tvXFile_FindIndex(full);
    if (index < 0) tvLog_Printf(missing, row);
    // A file that isn't found keeps its row with a negative index, so the positions of the later
    // sounds don't shift.
    if (indices) indices[i] = index;
  }
  tvMem_Free(list);
  *out = indices;
  return indices ? count : 0;
}
}  // namespace

// Checks the whole file before allocating, so no failure path has samples to free. On failure out
// is left empty; on success the caller owns out->samples and releases them with tvMem_Free.
bool tvSound_Decode(const char* name, const uint8_t* data, uint32_t size, DecodedSound* out) {
  *out = DecodedSound{};
  SoundBuildDeltaTables();
  if (!name) name = "";
  if (!data || size < kWavHeaderBytes) {
    tvLog_Printf("wav %s: %u bytes, shorter than its header", name, size);
    return false;
  }
  uint32_t rate = SoundRead32(data);
  uint32_t count = SoundRead32(data + 4);
  if (rate == 0 || rate > kSoundMaxRate) {
    tvLog_Printf("wav %s: sample rate %u out of range", name, rate);
    return false;
  }
  // Rounds up to whole blocks in 64 bits, since a count near the 32-bit limit would wrap when the
  // rounding is added. One sample more than a full block needs two blocks.
  uint64_t blocks = (static_cast<uint64_t>(count) + kWavBlockSamples - 1) / kWavBlockSamples;
  uint64_t decodedBytes = blocks * kWavBlockSamples * 2;
  if (count == 0 || decodedBytes > kWavMaxDecodedBytes) {
    tvLog_Printf("wav %s: sample count %u out of range", name, count);
    return false;
  }
  // The subtraction can't wrap because the header length was checked above. Extra bytes after the
  // last block are accepted.
  if (blocks * kWavBlockBytes > size - kWavHeaderBytes) {
    tvLog_Printf("wav %s: %u samples need %llu blocks, the file holds %u", name, count,
                 static_cast<unsigned long long>(blocks), (size - kWavHeaderBytes) / kWavBlockBytes);
    return false;
  }
  const uint8_t* block = data + kWavHeaderBytes;
  for (uint64_t b = 0; b < blocks; ++b) {
    // Byte 2 of a block selects the delta row, so an unchecked value would read outside the table.
    if (block[b * kWavBlockBytes + 2] >= kSoundSteps) {
      tvLog_Printf("wav %s: block %llu has step index %u above %d", name, static_cast<unsigned long long>(b),
                   block[b * kWavBlockBytes + 2], kSoundSteps - 1);
      return false;
    }
  }
  auto* samples = static_cast<int16_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(decodedBytes)));
  if (!samples) {
    tvLog_Printf("wav %s: no memory for %llu bytes", name, static_cast<unsigned long long>(decodedBytes));
    return false;
  }
  int16_t* o = samples;
  for (uint64_t b = 0; b < blocks; ++b, block += kWavBlockBytes) {
    // Each block starts from its own signed 16-bit value in bytes 0 and 1 and keeps one step row
    // throughout. Byte 3 isn't read.
    int32_t v = static_cast<int16_t>(block[0] | block[1] << 8);
    // A local copy: the samples written cannot alias it, so it stays in registers.
    int32_t d[16];
    for (int32_t c = 0; c < 16; ++c) d[c] = tvSoundContext.delta[block[2]][c];
    // Each byte holds two codes, low half first. The buffer was sized by kWavBlockSamples, so that
    // constant must equal 2 * (kWavBlockBytes - 4) or the writes won't match it.
    for (uint32_t i = 4; i < kWavBlockBytes; ++i) {
      uint8_t codes = block[i];
      v += d[codes & 15];
      // Only the stored sample is limited; v carries the full sum into the next code.
      o[0] = static_cast<int16_t>(std::clamp(v, -32767, 32767));
      v += d[codes >> 4];
      o[1] = static_cast<int16_t>(std::clamp(v, -32767, 32767));
      o += 2;
    }
  }
  *out = DecodedSound{1, 1, rate, 16, count * 2, samples};
  return true;
}

// Needs tvSettings.soundChannels set beforehand. Voices are reset with their source records,
// unlike in SoundStopVoice, and the sounds' voice counts aren't touched.
void tvSound_Init() {
  SoundContext& c = tvSoundContext;
  SoundBuildDeltaTables();
  for (VoiceRecord& v : c.voices) v = VoiceRecord{};
  int32_t channels = tvSettings.soundChannels > 0 ? tvSettings.soundChannels : 0;
  if (c.channels) tvMem_Free(c.channels);
  c.channels = nullptr;
  c.channelCount = 0;
  if (channels > 0) {
    c.channels = static_cast<SoundChannelRecord*>(
        tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(channels) * sizeof(SoundChannelRecord)));
    // The count stays 0 when the allocation fails, so loops over channels don't touch a null
    // array.
    if (c.channels) c.channelCount = channels;
  }
  tvAudio_CreateBuffers();
}

// Builds the sound table and the music list. It overwrites both pointers without freeing them, so
// tvSound_FreeBank must come before a second load.
void tvSound_LoadBank() {
  SoundContext& c = tvSoundContext;
  int32_t* indices = nullptr;
  int32_t count = SoundListBank("wav", &indices, "Cant find wav %s");
  if (count > 0) {
    c.sounds = static_cast<SoundEntry*>(
        tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(count) * sizeof(SoundEntry)));
    if (c.sounds) {
      for (int32_t i = 0; i < count; ++i) {
        c.sounds[i] = SoundEntry{};
        c.sounds[i].fileIndex = indices[i];
        c.sounds[i].rate = kSoundTableRate;
      }
      // Set only once the table is filled; until then index checks against soundCount reject the
      // new entries.
      c.soundCount = count;
    }
  }
  // The sound indices were copied into the entries, while the music list is kept as it is.
  if (indices) tvMem_Free(indices);
  c.musicCount = SoundListBank("mp3", &c.music, "Cant find mp3 %s");
}

void tvSound_FreeBank() {
  SoundContext& c = tvSoundContext;
  // Voices and buffers name the table's sounds: they go with it.
  for (VoiceRecord& v : c.voices)
    if (v.active) SoundStopVoice(v);
  // Runs after the voices stop, because this call releases buffers without looking at voices, and
  // before the table that holds the buffers is freed.
  tvSound_UnloadAll();
  if (c.sounds) tvMem_Free(c.sounds);
  if (c.music) tvMem_Free(c.music);
  c.sounds = nullptr;
  c.music = nullptr;
  c.soundCount = 0;
  c.musicCount = 0;
}

int32_t tvSound_FindByName(const char* name) {
  const SoundContext& c = tvSoundContext;
  if (!c.sounds) return -1;
  // Searches the fileIndex fields in place, stepping one whole SoundEntry at a time. This relies
  // on the entry size being a multiple of four bytes.
  return SoundFindIn(&c.sounds[0].fileIndex, c.soundCount, sizeof(SoundEntry) / sizeof(int32_t), name);
}

int32_t tvSound_FindByNamePtr(const char* const* name) { return name && *name ? tvSound_FindByName(*name) : -1; }

int32_t tvMusic_FindByName(const char* name) {
  const SoundContext& c = tvSoundContext;
  if (!c.music) return -1;
  return SoundFindIn(c.music, c.musicCount, 1, name);
}

int32_t tvMusic_FindByNamePtr(const char* const* name) { return name && *name ? tvMusic_FindByName(*name) : -1; }

int32_t tvSound_Play(int32_t sound) { return tvSound_PlayEx(sound, 0, 0.0f, 1.0f, 1.0f); }

void tvSound_SetPlayObserver(SoundPlayObserver observer) { g_soundPlayObserver = observer; }

int32_t tvSound_PlayEx(int32_t sound, int32_t loop, float delay, float volume, float pitch) {
  // Called before the checks, so the observer also sees bad indices and plays dropped during an
  // advertisement.
  if (g_soundPlayObserver) g_soundPlayObserver(sound, loop, delay, volume, pitch);
  SoundContext& c = tvSoundContext;
  if (sound < 0 || sound >= c.soundCount || !c.sounds) {
    tvHandler_RaiseError(kSoundBadIndexError, 0, 0);
    return -1;
  }
  // The caller gets a fresh handle that no voice carries, so tvSound_IsPlaying answers false for
  // it.
  if (tvPlatformWords.adPaused) return ++c.handleCounter;
  VoiceRecord& v = SoundTakeVoice();
  // Marked active and counted before the load, so that SoundStopVoice can undo the counts if the
  // load fails.
  v.active = 1;
  // No source starts here; the next tvSound_Update that finds the delay over does it.
  v.startPending = 1;
  v.sound = sound;
  v.loop = loop ? 1 : 0;
  v.volume = volume;
  v.pitch = pitch;
  v.delay = delay;
  v.startFrame = tvFrame.renderFrame;
  v.startTick = tvFrame.tickAccumulator;
  SoundEntry& e = c.sounds[sound];
  e.activeVoices += 1;
  if (v.loop) e.loopingVoices += 1;
  if (!e.loaded && !SoundLoad(sound)) {
    // Nothing to play: the voice is given up, the handle still counts.
    SoundStopVoice(v);
    return ++c.handleCounter;
  }
  e.lastUsedFrame = e.lastPlayedFrame = tvFrame.renderFrame;
  v.handle = ++c.handleCounter;
  return v.handle;
}

bool tvSound_IsPlaying(int32_t handle) { return SoundFindVoice(handle) != nullptr; }

// Stores the value for the next tvSound_Update, which multiplies it by the global factor. False
// means sound is disabled or the handle has no active voice.
bool tvSound_SetVolume(int32_t handle, float volume) {
  if (!tvSettings.soundEnabled) return false;
  VoiceRecord* v = SoundFindVoice(handle);
  if (v) v->volume = volume;
  return v != nullptr;
}

bool tvSound_SetPitch(int32_t handle, float pitch) {
  if (!tvSettings.soundEnabled) return false;
  VoiceRecord* v = SoundFindVoice(handle);
  if (v) v->pitch = pitch;
  return v != nullptr;
}

bool tvSound_Stop(int32_t handle) {
  if (!tvSettings.soundEnabled) return false;
  VoiceRecord* v = SoundFindVoice(handle);
  if (v) SoundStopVoice(*v);
  return v != nullptr;
}

// Measures from the newest active voice of this sound at 60 ticks a second: start tick 540 at tick
// 600 gives 1.0. With no such voice it counts from tick 0, so 600 gives 10.0.
float tvSound_SecondsSincePlayed(int32_t sound) {
  uint32_t newest = 0;
  for (const VoiceRecord& v : tvSoundContext.voices)
    if (v.active && v.sound == sound && v.startTick > newest) newest = v.startTick;
  return static_cast<float>(tvFrame.tickAccumulator - newest) / 60.0f;
}

// Advances the voices by one step: waits out delays, starts pending sources, then applies gain and
// pitch and ends finished voices.
void tvSound_Update() {
  SoundContext& c = tvSoundContext;
  float dt = tvFrame.stepTime * tvSettings.frameTime;
  int32_t active = 0;
  for (VoiceRecord& v : c.voices) {
    if (!v.active) continue;
    // A delay of 0.03 with a dt of 0.02 leaves 0.01 after one update and starts in the second.
    if (v.delay > 0.0f) {
      v.delay -= dt;
      if (v.delay > 0.0f) {
        ++active;
        continue;
      }
      v.delay = 0.0f;
    }
    SoundEntry* e = (c.sounds && v.sound >= 0 && v.sound < c.soundCount) ? &c.sounds[v.sound] : nullptr;
    float gain = v.volume * tvSettings.volumeFactors[0];
    // Marks the sound as recently used, which puts it behind idle ones when room is needed.
    if (e && e->loaded) e->lastUsedFrame = tvFrame.renderFrame;
    if (v.startPending) {
      // Without a loaded sound the voice stays pending and still counts as active.
      if (!e || !e->loaded) {
        ++active;
        continue;
      }
      v.startPending = 0;
      // The end is found by time, with 0.1 second to spare: a 1 second sound at pitch 2 gets 0.6.
      // The pitch floor of 0.1 avoids a division by zero.
      v.remaining = e->duration / (v.pitch > 0.1f ? v.pitch : 0.1f) + 0.1f;
      tvAudio_NewSource(&v.source, &e->buffer);
      // The delay is zero or below by now. A negative one skipped the wait and is passed on as a
      // positive last argument: -0.5 becomes 0.5.
      tvAudio_StartSource(&v.source, v.loop, gain, v.pitch, -v.delay);
    } else {
      tvAudio_SetGain(&v.source, gain);
      tvAudio_SetPitch(&v.source, v.pitch);
      if (!v.loop) {
        v.remaining -= dt;
        if (v.remaining <= 0.0f) {
          SoundStopVoice(v);
          continue;
        }
      }
    }
    ++active;
  }
  c.activeVoices = active;
}

void tvSound_StopAll() {
  SoundContext& c = tvSoundContext;
  for (VoiceRecord& v : c.voices)
    if (v.active) SoundStopVoice(v);
  for (int32_t ch = 0; ch < c.channelCount; ++ch) tvSound_StopChannel(ch);
  // Clears the inactive voices as well; source records are kept, as in SoundStopVoice.
  for (VoiceRecord& v : c.voices) {
    AudioSourceRecord keep = v.source;
    v = VoiceRecord{};
    v.source = keep;
  }
  c.activeVoices = 0;
}

void tvSound_Unload(int32_t sound) {
  SoundContext& c = tvSoundContext;
  if (!c.sounds || sound < 0 || sound >= c.soundCount) return;
  SoundEntry& e = c.sounds[sound];
  if (!e.loaded) return;
  // Voices stop before the buffer they play from is released.
  for (VoiceRecord& v : c.voices)
    if (v.active && v.sound == sound) SoundStopVoice(v);
  uint32_t length = e.byteLength;
  tvAudio_ReleaseSound(&e.buffer);
  e.loaded = 0;
  e.lastUsedFrame = 0;
  e.lastPlayedFrame = 0;
  // Stops at 0 because tvSound_ClearLoadedBytes may have zeroed the total while sounds stay
  // loaded; a plain subtraction would wrap to a huge number and exceed the budget.
  c.loadedBytes = c.loadedBytes > length ? c.loadedBytes - length : 0;
}

// Leaves voices alone, so callers that drop the table must stop them first.
void tvSound_UnloadAll() {
  SoundContext& c = tvSoundContext;
  for (int32_t i = 0; i < c.soundCount && c.sounds; ++i) {
    SoundEntry& e = c.sounds[i];
    if (!e.loaded) continue;
    uint32_t length = e.byteLength;
    tvAudio_ReleaseSound(&e.buffer);
    e.loaded = 0;
    // The total follows what stays loaded, so the budget starts clean after a restart.
    c.loadedBytes = c.loadedBytes > length ? c.loadedBytes - length : 0;
  }
}

void tvSound_StopChannel(int32_t channel) {
  SoundContext& c = tvSoundContext;
  if (!c.channels || channel < 0 || channel >= c.channelCount) return;
  SoundChannelRecord& r = c.channels[channel];
  // An unflagged channel returns early, so stopping it doesn't cut off the music.
  if (!r.flag) return;
  tvMusic_Stop();
  r.volume = 0.0f;
  r.flag = 0;
}

// Resets the total only; loaded sounds keep their buffers and no longer count towards the budget.
void tvSound_ClearLoadedBytes() { tvSoundContext.loadedBytes = 0; }
