/*
 * Keeps playing voices in step with moving objects and the game camera through one fixed table.
 * PlayTrackedSound fills a free entry, LinkTrackedSound chains further objects to it, and
 * UpdateTrackedSounds reads the camera, then sets volume and pitch for each playing entry and
 * frees the chain of a voice that has ended. An entry with a voice heads its chain and is counted
 * in active; linked entries have no voice and are not counted.
 */
#include "game/data/trackedsound.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "game/data/soundpath.h"
#include "game/data/vecproj.h"
#include "game/sim/cameras.h"
#include "gui/anim.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

// Handle 0 and link 0 are both valid values, so zeroed entries would look taken; -1 marks them
// empty. The range is set because TsFade divides by it.
TrackedSoundTable tvTrackedSounds = [] {
  TrackedSoundTable t{};
  for (TrackedSoundEntry& e : t.entries) e.handle = e.link = -1;
  t.range = kTrackedFadeRange;
  return t;
}();

namespace {

void TsEmptyHookHandler(int32_t, const void*) { RunEmptySoundHook(); }
void TsResetHandler(int32_t, const void*) { ResetTrackedSounds(); }
void TsUpdateHandler(int32_t, const void*) { UpdateTrackedSounds(); }

const HandlerDecl kTrackedSoundDecls[] = {
    {kFindWavSoundId, nullptr, nullptr, 0},
    {kFindMp3SoundId, nullptr, nullptr, 0},
    {kRunEmptySoundHookId, TsEmptyHookHandler, nullptr, 0},
    {kResetTrackedSoundsId, TsResetHandler, nullptr, 0},
    {kPlayTrackedSoundId, nullptr, nullptr, 0},
    {kUpdateTrackedSoundId, nullptr, nullptr, 0},
    {kUpdateTrackedSoundsId, TsUpdateHandler, nullptr, 0},
    {kLinkTrackedSoundId, nullptr, nullptr, 0},
};

// The handle alone does not tell, since a linked entry in use has -1 as well.
bool TsFree(const TrackedSoundEntry& e) { return e.handle < 0 && e.linked == 0; }

int32_t TsTakeFree() {
  for (int32_t i = 0; i < kTrackedSounds; ++i)
    if (TsFree(tvTrackedSounds.entries[i])) return i;
  return -1;
}

void TsClear(TrackedSoundEntry& e) {
  e = {};
  e.handle = e.link = -1;
}

// Object positions come from authored and server-placed objects: what is not finite reads 0.
Vec3 TsPosition(int32_t object) {
  Vec3 p{};
  GetObjectWorldPosition(&p, object);
  for (float* c : {&p.x, &p.y, &p.z})
    if (!std::isfinite(*c)) *c = 0.0f;
  return p;
}

float TsDistance(Vec3 a, const float* b) {
  const float dx = a.x - b[0], dy = a.y - b[1], dz = a.z - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// 0 up to the near distance, 1 from near distance plus range on. With near 0 and range 600, a
// distance of 150 gives 0.25 and 900 gives 1.
float TsFade(float distance) {
  const TrackedSoundTable& t = tvTrackedSounds;
  return std::clamp(std::max(0.0f, distance - t.nearDistance) / t.range, 0.0f, 1.0f);
}

// The chain from an entry; bounded by the table so a damaged link cannot loop.
template <typename Fn>
void TsForChain(int32_t head, Fn fn) {
  for (int32_t i = head, n = 0; i >= 0 && i < kTrackedSounds && n < kTrackedSounds; ++n) {
    // Read before the call, because the callback may clear the entry and with it the link.
    const int32_t next = tvTrackedSounds.entries[i].link;
    fn(i);
    i = next;
  }
}

}  // namespace

int32_t FindMp3Sound(const char* name) {
  HandlerScope scope(kFindMp3SoundId);
  if (!name) return -1;
  return tvMusic_FindByName(("mp3/" + std::string(name) + ".mp3").c_str());
}

void RunEmptySoundHook() { HandlerScope scope(kRunEmptySoundHookId); }

// The camera position is left alone; the next update pass refreshes it.
void ResetTrackedSounds() {
  HandlerScope scope(kResetTrackedSoundsId);
  TrackedSoundTable& t = tvTrackedSounds;
  for (TrackedSoundEntry& e : t.entries) TsClear(e);
  t.active = 0;
  t.nearDistance = 0.0f;
  t.range = kTrackedFadeRange;
}

int32_t PlayTrackedSound(int32_t sound, float loop, int32_t delay, float volume, float pitch, int32_t mode,
                         int32_t object) {
  HandlerScope scope(kPlayTrackedSoundId);
  // An unresolved sound (-1) was reported where its name was looked up.
  if (sound < 0) return -1;
  // A place is found before the voice starts, so a full table never leaves a voice playing
  // untracked.
  const int32_t index = TsTakeFree();
  if (index < 0) return -1;
  // Any whole count of 1 or more loops; NaN and huge values never reach an integer cast.
  const int32_t loops = loop >= 1.0f ? 1 : 0;
  const int32_t handle = tvSound_PlayEx(sound, loops, static_cast<float>(delay), 0.0f, pitch);
  // Nothing has been written yet, so the entry stays free when the voice fails.
  if (handle < 0) return -1;
  TrackedSoundEntry& e = tvTrackedSounds.entries[index];
  TsClear(e);
  e.handle = handle;
  e.updating = 1;
  e.basePitch = pitch;
  e.baseVolume = volume;
  e.mode = mode;
  e.object = object;
  tvTrackedSounds.active += 1;
  return index;
}

// Measures against the camera position stored in the table, which UpdateTrackedSounds refreshes
// before it calls this for each playing entry.
void UpdateTrackedSound(int32_t entry) {
  HandlerScope scope(kUpdateTrackedSoundId);
  if (entry < 0 || entry >= kTrackedSounds) return;
  TrackedSoundTable& t = tvTrackedSounds;
  TrackedSoundEntry& e = t.entries[entry];
  // Only the camera's height counts here, not the object. With near 0 and range 600, a height of
  // 150 gives 0.75 of the base volume, and -150 the same.
  if (e.mode == 0) {
    // Ambient sounds fade out as the camera rises to the range height.
    tvSound_SetVolume(e.handle, (1.0f - TsFade(std::fabs(t.camera[2]))) * e.baseVolume);
    return;
  }
  // The start value caps the distance; the nearest object of the chain replaces it, and that one
  // sets the volume.
  float d = 1000000.0f;
  Vec3 last{};
  TsForChain(entry, [&](int32_t i) {
    last = TsPosition(t.entries[i].object);
    d = std::min(d, TsDistance(last, t.camera));
  });
  // Has to be taken before the stored position is overwritten. Both distances use the present
  // camera, so a camera move alone does not bend the pitch of a single object. Going from 10 to
  // 9.6 away raises it by a factor of 1.1.
  const float h = TsDistance(Vec3{e.last[0], e.last[1], e.last[2]}, t.camera);
  e.last[0] = last.x, e.last[1] = last.y, e.last[2] = last.z;
  // Approaching raises the pitch for that frame, moving away lowers it.
  const float pitch = e.started == 1 ? e.basePitch * (1.0f + (h - d) * 0.25f) : e.basePitch;
  tvSound_SetPitch(e.handle, pitch);
  tvSound_SetVolume(e.handle, tvObj_EvalAnim(kTrackedVolumeCurve, TsFade(d)) * e.baseVolume);
}

void UpdateTrackedSounds() {
  HandlerScope scope(kUpdateTrackedSoundsId);
  TrackedSoundTable& t = tvTrackedSounds;
  const Vec3 c = TsPosition(GameCamera_Get().node);
  if (c.x != t.camera[0] || c.y != t.camera[1] || c.z != t.camera[2])
    t.camera[0] = c.x, t.camera[1] = c.y, t.camera[2] = c.z;
  // Against the count at the start, so that an entry freed early does not end the pass
  // before the later playing ones.
  const int32_t active = t.active;
  for (int32_t i = 0, seen = 0; i < kTrackedSounds && seen < active; ++i) {
    TrackedSoundEntry& e = t.entries[i];
    // Free and linked entries are passed over without counting; linked ones are handled through
    // their head.
    if (e.handle < 0) continue;
    ++seen;
    if (tvSound_IsPlaying(e.handle)) {
      e.updating = 1;
      UpdateTrackedSound(i);
      // Set after the update, so the first one plays at base pitch: until then there is no earlier
      // position to compare with.
      e.started = 1;
      e.updating = 0;
    } else {
      TsForChain(i, [](int32_t j) { TsClear(tvTrackedSounds.entries[j]); });
      // One only, however long the chain, since just its head was counted.
      t.active -= 1;
    }
  }
}

// The entry may itself be a linked one; the new object then joins the same chain. The mode is
// stored, but the update goes by the head's mode.
int32_t LinkTrackedSound(int32_t entry, int32_t mode, int32_t object) {
  HandlerScope scope(kLinkTrackedSoundId);
  if (entry < 0 || entry >= kTrackedSounds || TsFree(tvTrackedSounds.entries[entry])) {
    tvLog_Printf("LinkTrackedSound: entry %d is not playing", entry);
    return -1;
  }
  const int32_t index = TsTakeFree();
  if (index < 0) return -1;
  TrackedSoundEntry& head = tvTrackedSounds.entries[entry];
  TrackedSoundEntry& e = tvTrackedSounds.entries[index];
  TsClear(e);
  e.linked = 1;
  e.mode = mode;
  e.object = object;
  // The new entry takes over the old link before the head is pointed at it, or the rest of the
  // chain would be lost. It goes in right behind the given entry: linking B and then C to A gives
  // A, C, B.
  e.link = head.link;
  head.link = index;
  return index;
}

const HandlerDecl* TrackedSound_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kTrackedSoundDecls));
  return kTrackedSoundDecls;
}
