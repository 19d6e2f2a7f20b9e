#pragma once
#include <cstdint>

struct HandlerDecl;

// Sounds that play in the world: each follows a GUI object (and, linked, further
// objects) and the game camera, so that its volume falls with distance and its pitch
// shifts while the nearest object approaches or leaves. One table per process, fixed size.

constexpr int32_t kFindMp3SoundId = 446, kRunEmptySoundHookId = 448, kResetTrackedSoundsId = 449,
                  kPlayTrackedSoundId = 450, kUpdateTrackedSoundId = 451, kUpdateTrackedSoundsId = 452,
                  kLinkTrackedSoundId = 453;
constexpr int32_t kTrackedSounds = 256;
// The positional volume over distance 0..1 of the fade range.
constexpr int32_t kTrackedVolumeCurve = 62;
constexpr float kTrackedFadeRange = 600.0f;

struct TrackedSoundEntry {
  int32_t handle;    // voice handle; -1: no voice (free, or a linked entry)
  int32_t started;   // 1 from the entry's first update on
  int32_t updating;  // 1 while updated and right after the start
  float basePitch;
  float baseVolume;
  float last[3];     // the chain's last object as seen at the last update
  int32_t mode;      // 0 ambient, else positional
  int32_t object;    // followed GUI object
  int32_t link;      // next entry of the chain, -1 ends it
  int32_t linked;    // 1: a further object of another entry's chain (its handle stays -1)
};
static_assert(sizeof(TrackedSoundEntry) == 12 * 4);

struct TrackedSoundTable {
  int32_t active;
  TrackedSoundEntry entries[kTrackedSounds];
  float camera[3];  // the camera's position as seen at the last update
  float nearDistance;
  float range;
};
extern TrackedSoundTable tvTrackedSounds;

// The music index of "mp3/" + name + ".mp3", or -1.
int32_t FindMp3Sound(const char* name);
void RunEmptySoundHook();
// Frees every entry (voices are left to play out).
void ResetTrackedSounds();
// Starts the voice silent (its first update sets the volume) and records it; the entry's
// index, or -1 when the table is full, the sound is -1 or the voice did not start.
int32_t PlayTrackedSound(int32_t sound, float loop, int32_t delay, float volume, float pitch, int32_t mode,
                         int32_t object);
void UpdateTrackedSound(int32_t entry);
void UpdateTrackedSounds();
// Adds an object to the entry's chain; the new entry's index, or -1.
int32_t LinkTrackedSound(int32_t entry, int32_t mode, int32_t object);

const HandlerDecl* TrackedSound_Decls(int32_t* count);
