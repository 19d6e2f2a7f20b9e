// Animation channels of model objects and the sampling of their tracks.
#include "render/anim.h"

#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/random.h"
#include "engine/sys.h"
#include "gui/anim.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Plays animations on model objects and turns them into node matrices once per update. Playing a
// name takes a channel from a fixed pool and puts it at the head of the object's own list. The
// update measures the time passed, then for each model object resets its node records to the bind
// pose, advances and samples its channels into those records, and finally walks the node tree to
// set world matrices and deltas. The pool has to be reset before the first play, because its free
// list starts out empty. A registered service can take over playing and stopping.
AnimSettings tvAnimSettings;

namespace {

AnimService g_animService;
constexpr int32_t kAnimErrUnknownName = 62;
// Channel time runs in seconds and advances in steps of a sixtieth: speed 1 over 2 steps adds
// 1/30, which is one frame at a rate of 30.
constexpr float kAnimStep = 1.0f / 60.0f;
// Turns a signed 16-bit angle into radians: 16384 gives about 1.5708, a quarter turn.
constexpr float kAngleUnit = 3.14159265f / 32768.0f;
constexpr float kQuatUnit = 0.0000958738f;
constexpr uint8_t kAnimNoScale = 15;
constexpr Mat44 kAnimIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// A slot's next field links it either into the free list or into one object's list, so a slot must
// not be in both at once.
AnimChannel g_channels[kAnimChannels];
// -1 means that no slot is free, and playing then fails.
int32_t g_freeHead = -1;
int32_t g_channelsUsed = 0;
int64_t g_lastUpdate = 0;
// Time since the previous update in sixtieths of a second, for channels whose timeMode is not 0.
float g_elapsedFactor = 0.0f;
// Per update: which channels of the animation have their node's result (main thread).
std::vector<uint8_t> g_resolved;
// Scratch list for ApplyChannel, running from a channel up to its outermost unresolved parent. It
// is shared, so sampling must not be nested.
std::vector<int32_t> g_chain;

GuiObject* AnimObject(int32_t object) {
  return tvObj_CheckType(object, kObjModel) ? tvGui_Object(object) : nullptr;
}

int16_t AnimI16(const GuiObject* o, uint32_t at) { return tvObj_Field<int16_t>(o, at); }
// Narrows to 16 bits, so channel indexes and numbers have to fit that range.
void AnimSetI16(GuiObject* o, uint32_t at, int32_t v) { tvObj_SetField<int16_t>(o, at, static_cast<int16_t>(v)); }

// Walks an object's channel list; the pool's size bounds a damaged list.
template <typename Fn>
void ForEachChannel(const GuiObject* o, Fn&& fn) {
  int32_t at = AnimI16(o, mdlobj::kFirstChannel);
  for (int32_t steps = 0; at >= 0 && at < kAnimChannels && steps < kAnimChannels; ++steps) {
    // The link is read before the callback, since freeing a channel rewrites its next to point
    // into the free list.
    int32_t next = g_channels[at].next;
    fn(at);
    at = next;
  }
}

// The number is the one handed out by play, not the pool index. The result points into the pool
// and stops describing this channel once the slot is freed and reused.
AnimChannel* ChannelByNumber(const GuiObject* o, int32_t number) {
  AnimChannel* found = nullptr;
  ForEachChannel(o, [&](int32_t c) {
    if (!found && g_channels[c].number == number) found = &g_channels[c];
  });
  return found;
}

uint32_t AnimFrames(const AnimFile* a) { return tvMdl_U32(a->block, mdlfmt::kAnimFrameCount); }
float AnimRate(const AnimFile* a) { return tvMdl_F32(a->block, mdlfmt::kAnimFrameRate); }

// A rate of zero or less gives time 0 instead of a division by zero.
float FrameTime(float frame, float rate) { return rate > 0.0f ? frame / rate : 0.0f; }

// Key of a track part at frame f: mode 2 one key per frame, 1 through the frame map, 0 the
// single key; -1 for no data. Frames past the track's own count take its last frame.
int32_t AnimKeyIndex(const uint8_t* block, const uint8_t* track, uint32_t mode, uint32_t count, uint32_t mapRef,
                     uint32_t keyRef, int32_t f) {
  // An offset of 0 marks a part without keys; the caller then leaves that part of the matrix as it
  // is.
  if (tvMdl_U32(track, keyRef) == 0) return -1;
  if (mode == mdlfmt::kKeyConstant) return 0;
  const int32_t frames = tvMdl_U16(track, mdlfmt::kTrackFrames);
  if (frames == 0) return -1;
  if (f < 0) f = 0;
  // With 30 track frames, frame 45 reads frame 29.
  if (f >= frames) f = frames - 1;
  if (mode == mdlfmt::kKeyPerFrame) return f;  // the reader checked count >= frames
  if (mode != mdlfmt::kKeyMapped) return -1;
  const uint32_t map = tvMdl_U32(track, mapRef);
  if (map == 0) return -1;
  // Map entries are one byte while every key index fits in it, else two. With 200 keys frame 10
  // reads the byte at map + 10; with 300 keys it reads the 16-bit value at map + 20.
  return count > 256 ? tvMdl_U16(block, map + 2 * static_cast<uint32_t>(f)) : block[map + static_cast<uint32_t>(f)];
}

// Row lengths as scales, rows normalised.
void SplitScale(Mat44* m, float scale[3]) {
  for (int r = 0; r < 3; ++r) {
    float* row = m->m + 4 * r;
    scale[r] = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    // A row of zero length stays zero; dividing it would put NaN into the quaternion made from it.
    // The translation row is left alone.
    if (scale[r] > 0.0f)
      for (int c = 0; c < 3; ++c) row[c] /= scale[r];
  }
}

}  // namespace

// An entry left null keeps the built-in version in use for that call.
void tvAnim_SetService(const AnimService& service) { g_animService = service; }

// ---- pool ----

void tvAnim_ResetPool() {
  // Threads all slots into one free list, 0 to 1 and so on, with -1 at the end. The objects' own
  // list heads are not touched, so no object may still hold channels when this runs.
  memset(g_channels, 0, sizeof g_channels);
  for (int32_t c = 0; c < kAnimChannels; ++c) {
    g_channels[c].next = static_cast<int16_t>(c + 1 < kAnimChannels ? c + 1 : -1);
    g_channels[c].animation = -1;
  }
  g_freeHead = 0;
  g_channelsUsed = 0;
}

// Puts the slot at the head of the free list, so it is the next one reused. It does not unlink the
// slot from its object's list: the caller has to drop that list, and must pass a slot that is in
// use.
void tvAnim_FreeChannel(int32_t channel) {
  if (channel < 0 || channel >= kAnimChannels) return;
  g_channels[channel] = {};
  g_channels[channel].animation = -1;
  g_channels[channel].next = static_cast<int16_t>(g_freeHead);
  g_freeHead = channel;
  if (g_channelsUsed > 0) --g_channelsUsed;
}

void tvAnim_FreeChannels(GuiObject* object) {
  if (!object || object->type != kObjModel) return;
  ForEachChannel(object, [](int32_t c) { tvAnim_FreeChannel(c); });
  // The list head is cleared because its slots now belong to the free list. The object's channel
  // count stays, so after channels 0 and 1 are freed the next play returns 2.
  AnimSetI16(object, mdlobj::kFirstChannel, -1);
}

int32_t tvAnim_InUse() { return g_channelsUsed; }

// ---- built-ins ----

namespace {

// Returns the new channel's number on the object, or -1. The animation has to be among those
// listed by the object's model; its block starts with its name, compared without regard to case.
int32_t AnimPlay(int32_t object, const char* name, int32_t loop, float startFrame, int32_t timeMode) {
  GuiObject* o = AnimObject(object);
  if (!o) return -1;
  const ModelFile* model = tvModel_FileOf(AnimI16(o, mdlobj::kModel));
  int32_t found = -1;
  if (model && model->lists[1] && name) {
    const auto* list = static_cast<const int32_t*>(model->lists[1]);
    const uint32_t count = tvMdl_U32(model->block, mdlfmt::kMdlAnimCount);
    for (uint32_t i = 0; i < count && found < 0; ++i) {
      const AnimFile* a = tvMdl_LoadedAnim(list[i]);
      if (a && strcasecmp(reinterpret_cast<const char*>(a->block), name) == 0) found = list[i];
    }
  }
  // An unknown name and an exhausted pool raise the same error.
  if (found < 0 || g_freeHead < 0) {
    tvHandler_RaiseError(kAnimErrUnknownName, 0, 0);
    return -1;
  }
  const AnimFile* a = tvMdl_LoadedAnim(found);
  const int32_t c = g_freeHead;
  AnimChannel& ch = g_channels[c];
  // The free head moves on before the slot is cleared below, which wipes the link to the next free
  // slot.
  g_freeHead = ch.next;
  ++g_channelsUsed;
  const int32_t number = AnimI16(o, mdlobj::kChannelCount);
  ch = {};
  ch.next = AnimI16(o, mdlobj::kFirstChannel);
  AnimSetI16(o, mdlobj::kFirstChannel, c);
  AnimSetI16(o, mdlobj::kChannelCount, number + 1);
  ch.number = number;
  ch.loop = loop ? 1 : 0;
  ch.timeMode = timeMode;
  ch.animation = found;
  ch.speed = ch.weight = 1.0f;
  ch.playing = 1;
  const float frames = static_cast<float>(AnimFrames(a));
  // A negative start picks a random frame: a random value of 0.25 with 40 frames starts at frame
  // 10. Time is then derived from the frame, as AdvanceChannel works from time.
  ch.frame = startFrame < 0.0f ? tvRand_Float() * frames : startFrame;
  ch.time = FrameTime(ch.frame, AnimRate(a));
  return number;
}

void AnimStopAll(int32_t object) {
  if (GuiObject* o = AnimObject(object)) tvAnim_FreeChannels(o);
}

}  // namespace

// In the built-in version mode is the loop flag, startTime is a frame number and parameter is the
// time mode.
int32_t tvAnim_Play(int32_t object, const char* name, int32_t mode, float startTime, int32_t parameter) {
  if (g_animService.play) return g_animService.play(object, name, mode, startTime, parameter);
  return AnimPlay(object, name, mode, startTime, parameter);
}

void tvAnim_StopAll(int32_t object) {
  if (g_animService.stopAll)
    g_animService.stopAll(object);
  else
    AnimStopAll(object);
}

void tvAnim_SetPaused(int32_t object, int32_t paused) {
  // Unpausing sets every channel of the object playing, including ones held by tvAnim_SetFrame or
  // stopped at their end. A finished one that does not loop stops again at its next advance if its
  // speed is not negative.
  if (GuiObject* o = AnimObject(object)) ForEachChannel(o, [&](int32_t c) { g_channels[c].playing = paused ? 0 : 1; });
}

int32_t tvAnim_CountPlaying(int32_t object) {
  const GuiObject* o = AnimObject(object);
  int32_t count = 0;
  if (o) ForEachChannel(o, [&](int32_t c) { count += g_channels[c].playing ? 1 : 0; });
  return count;
}

// Holds the channel on a frame: with 30 frames, 35 becomes 29. A negative frame is stored as given
// and sampled as frame 0. Time is set to match, so that unpausing goes on from there.
void tvAnim_SetFrame(int32_t object, int32_t channel, float frame) {
  const GuiObject* o = AnimObject(object);
  AnimChannel* ch = o ? ChannelByNumber(o, channel) : nullptr;
  const AnimFile* a = ch ? tvMdl_LoadedAnim(ch->animation) : nullptr;
  if (!a) return;
  const float frames = static_cast<float>(AnimFrames(a));
  ch->frame = frame < frames ? frame : frames - 1.0f;
  ch->time = FrameTime(ch->frame, AnimRate(a));
  ch->playing = 0;
}

void tvAnim_SetSpeed(int32_t object, int32_t channel, float value) {
  const GuiObject* o = AnimObject(object);
  AnimChannel* ch = o ? ChannelByNumber(o, channel) : nullptr;
  if (ch && ch->animation >= 0) ch->speed = value;
}

const AnimChannel* tvAnim_Channel(int32_t object, int32_t channel) {
  const GuiObject* o = object > 0 ? tvGui_Object(object) : nullptr;
  return o && o->type == kObjModel ? ChannelByNumber(o, channel) : nullptr;
}

// ---- sampling ----

void tvAnim_SampleTrack(const AnimFile* anim, uint32_t track, int32_t frame, Mat44* out) {
  *out = kAnimIdentity;
  // The size test subtracts instead of adding to track, so a large offset cannot overflow past it.
  // A rejected track yields the identity matrix.
  if (!anim || track == 0 || track > anim->size || anim->size - track < mdlfmt::kTrackBytes) return;
  const uint8_t* b = anim->block;
  const uint8_t* t = b + track;
  // One byte holds two values: the high four bits give the key format, the low four the key mode.
  // 0x21 is format 2, mode 1.
  const uint8_t rotByte = t[mdlfmt::kTrackRotMode];
  const uint32_t rotKind = rotByte >> 4u;
  int32_t key = AnimKeyIndex(b, t, rotByte & 15u, tvMdl_U16(t, mdlfmt::kTrackRotCount), mdlfmt::kTrackRotMapRef,
                             mdlfmt::kTrackRotKeyRef, frame);
  if (key >= 0) {
    const uint8_t* k = b + tvMdl_U32(t, mdlfmt::kTrackRotKeyRef) + static_cast<uint32_t>(key) * mdlfmt::RotationKeyBytes(rotKind);
    int16_t s[4];
    float f[9];
    switch (rotKind) {
      case mdlfmt::kRotEuler16: {
        memcpy(s, k, 6);
        Vec3 angles = {s[0] * kAngleUnit, s[1] * kAngleUnit, s[2] * kAngleUnit};
        tvMat44_FromEuler(out, &angles);
        break;
      }
      case mdlfmt::kRotQuat16: {
        memcpy(s, k, 8);
        Quat q = {s[0] * kQuatUnit, s[1] * kQuatUnit, s[2] * kQuatUnit, s[3] * kQuatUnit};
        tvQuat_ToMat44(&q, out);
        break;
      }
      case mdlfmt::kRotMatrix:
        memcpy(f, k, 36);
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) out->m[4 * r + c] = f[3 * r + c];
        break;
      case mdlfmt::kRotQuat: {
        Quat q;
        memcpy(&q, k, 16);
        tvQuat_ToMat44(&q, out);
        break;
      }
      // An unknown format leaves the rotation at identity; scale and position are still read.
      default:
        break;
    }
  }
  // Scale has to follow rotation, which overwrites the 3x3 part that is multiplied here. Mode 15
  // means no scale at all.
  const uint8_t scaleMode = t[mdlfmt::kTrackScaleMode];
  key = scaleMode == kAnimNoScale
            ? -1
            : AnimKeyIndex(b, t, scaleMode, tvMdl_U16(t, mdlfmt::kTrackScaleCount), mdlfmt::kTrackScaleMapRef,
                           mdlfmt::kTrackScaleKeyRef, frame);
  if (key >= 0) {
    float s[3];
    memcpy(s, b + tvMdl_U32(t, mdlfmt::kTrackScaleKeyRef) + static_cast<uint32_t>(key) * mdlfmt::kScaleKeyBytes, 12);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) out->m[4 * r + c] *= s[r];
  }
  key = AnimKeyIndex(b, t, t[mdlfmt::kTrackPosMode], tvMdl_U16(t, mdlfmt::kTrackPosCount), mdlfmt::kTrackPosMapRef,
                     mdlfmt::kTrackPosKeyRef, frame);
  // Positions are stored as 16-bit steps from a base on each axis: base 2.0, range 0.001 and key
  // 500 give 2.5.
  if (key >= 0) {
    uint16_t q[3];
    memcpy(q, b + tvMdl_U32(t, mdlfmt::kTrackPosKeyRef) + static_cast<uint32_t>(key) * mdlfmt::kPosKeyBytes, 6);
    for (int a = 0; a < 3; ++a)
      out->m[12 + a] = tvMdl_F32(t, mdlfmt::kTrackPosBase + 4 * a) + tvMdl_F32(t, mdlfmt::kTrackPosRange + 4 * a) * q[a];
  }
}

// Rotation, scale and translation are blended separately, with t = 0 giving a and t = 1 giving b.
// The result is built in a local matrix, so out may be the same matrix as a, which SampleChannel
// relies on.
void tvAnim_BlendMatrices(Mat44* out, const Mat44* a, const Mat44* b, float t) {
  Mat44 ra = *a, rb = *b;
  float sa[3], sb[3];
  SplitScale(&ra, sa);
  SplitScale(&rb, sb);
  Quat qa, qb;
  tvQuat_FromMat(&qa, &ra);
  tvQuat_FromMat(&qb, &rb);
  // The shorter arc: q and -q are the same rotation.
  float sign = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w < 0.0f ? -1.0f : 1.0f;
  Quat q = {(1 - t) * qa.x + t * sign * qb.x, (1 - t) * qa.y + t * sign * qb.y, (1 - t) * qa.z + t * sign * qb.z,
            (1 - t) * qa.w + t * sign * qb.w};
  // A linear mix shortens the quaternion: halfway between two perpendicular ones its length is
  // about 0.707, which would distort the rotation.
  tvQuat_Normalise(&q);
  Mat44 r = kAnimIdentity;
  tvQuat_ToMat44(&q, &r);
  for (int row = 0; row < 3; ++row) {
    float s = (1 - t) * sa[row] + t * sb[row];
    for (int c = 0; c < 3; ++c) r.m[4 * row + c] *= s;
  }
  for (int c = 0; c < 3; ++c) r.m[12 + c] = (1 - t) * a->m[12 + c] + t * b->m[12 + c];
  *out = r;
}

// ---- update ----

namespace {

void AdvanceChannel(AnimChannel& ch, const AnimFile* a) {
  if (!ch.playing) return;
  const float steps = ch.timeMode == 0 ? tvFrame.stepTime : g_elapsedFactor;
  ch.time += ch.speed * kAnimStep * steps;
  const uint32_t frames = AnimFrames(a);
  if (frames == 0) return;
  const float count = static_cast<float>(frames), rate = AnimRate(a);
  float frame = ch.time * rate;
  // A NaN or infinite time would otherwise stay in the channel for good, since time is derived
  // from the frame again below.
  if (!std::isfinite(frame)) frame = 0.0f;
  if (ch.loop) {
    // fmod wraps frame 47 of 40 to 7 but keeps the sign, hence the clamp of negative results.
    frame = std::fmod(frame, count);
    if (frame < 0.0f) frame = 0.0f;
  } else if (!(std::floor(frame) < count - 1.0f)) {
    // Reaching the last frame ends the channel exactly on it: with 40 frames, 39.2 becomes 39. The
    // whole number keeps ApplyChannel from blending it towards frame 0.
    frame = count - 1.0f;
    ch.playing = 0;
  }
  ch.frame = frame;
  // Time is rebuilt from the wrapped frame, so a long loop does not grow it until float precision
  // is lost.
  ch.time = FrameTime(frame, rate);
}

// The node's result of one channel: the blended sample, in model space.
void SampleChannel(const AnimFile* a, uint32_t c, int32_t k, int32_t k2, float t, Mat44* out) {
  const uint8_t* channel = a->block + tvMdl_U32(a->block, mdlfmt::kAnimChannelRef) + c * mdlfmt::kChannelBytes;
  const uint32_t track = tvMdl_U32(channel, mdlfmt::kChanTrackRef);
  tvAnim_SampleTrack(a, track, k, out);
  // On a whole frame the second sample and the costly blend are skipped.
  if (t != 0.0f) {
    Mat44 next;
    tvAnim_SampleTrack(a, track, k2, &next);
    tvAnim_BlendMatrices(out, out, &next, t);
  }
}

const Mat44* AnimBind(const ModelFile* file, uint32_t node) {
  return reinterpret_cast<const Mat44*>(file->block + tvModelFile_NodeAt(file, node) + mdlfmt::kNodeMatrix);
}

void ApplyChannel(const AnimChannel& ch, const AnimFile* a, const ModelFile* file, AnimNodeRecord* records, uint32_t nodes) {
  const uint32_t frames = AnimFrames(a);
  if (frames == 0) return;
  // A held or started frame may lie anywhere: sample inside [0, frame count).
  const float count = static_cast<float>(frames);
  float frame = std::isfinite(ch.frame) && ch.frame > 0.0f ? ch.frame : 0.0f;
  if (frame >= count) frame = std::fmod(frame, count);
  // The file's frame count may pass the int range: a key frame beyond it (or beyond a
  // track's own frames) samples the track's last frame.
  const uint32_t whole = static_cast<uint32_t>(std::floor(frame));
  const int32_t k = static_cast<int32_t>(std::min<uint32_t>(whole, INT32_MAX));
  // The frame after the last is frame 0, so a loop closes smoothly: frame 39.5 of 40 blends 39 and
  // 0 with t = 0.5.
  const int32_t k2 = static_cast<int32_t>(std::min<uint32_t>((whole + 1) % frames, INT32_MAX));
  const float t = frame - static_cast<float>(whole);
  // Channel c drives node c + 1 (the set-up ordered them so).
  uint32_t channels = tvMdl_U32(a->block, mdlfmt::kAnimChannelCount);
  // The caller has ensured at least two nodes, so the subtraction cannot wrap.
  if (channels > nodes - 1) channels = nodes - 1;
  const uint8_t* headers = a->block + tvMdl_U32(a->block, mdlfmt::kAnimChannelRef);
  auto hasTrack = [&](uint32_t c) { return tvMdl_U32(headers + c * mdlfmt::kChannelBytes, mdlfmt::kChanTrackRef) != 0; };
  // These tracks already hold model space matrices, so they go straight into the records. Channels
  // without a track leave their record as it was.
  if (!tvMdl_U32(a->block, mdlfmt::kAnimIncremental)) {
    for (uint32_t c = 0; c < channels; ++c) {
      if (!hasTrack(c)) continue;
      SampleChannel(a, c, k, k2, t, &records[c].full);
      records[c].active = 1;
    }
    return;
  }
  // Relative tracks: each result is the sample placed by its parent channel's result (the
  // parent node's bind matrix without one), parents first.
  g_resolved.assign(channels, 0);
  for (uint32_t c = 0; c < channels; ++c) {
    g_chain.clear();
    // Climbs to the nearest resolved ancestor, as parents may come later in the file than their
    // children. With 5 under 3 under 1 the chain is 5, 3, 1, and the loop below handles 1, 3, 5.
    for (int32_t at = static_cast<int32_t>(c); at >= 0 && !g_resolved[at];) {
      if (g_chain.size() > channels) break;  // a loop of parent links: the rest stay unlinked
      g_chain.push_back(at);
      int16_t parent;
      memcpy(&parent, headers + static_cast<uint32_t>(at) * mdlfmt::kChannelBytes + mdlfmt::kChanParent, 2);
      // A parent that is out of range or the channel itself counts as none.
      at = parent >= 0 && static_cast<uint32_t>(parent) < channels && parent != at ? parent : -1;
    }
    for (size_t i = g_chain.size(); i-- > 0;) {
      const uint32_t at = static_cast<uint32_t>(g_chain[i]);
      if (g_resolved[at]) continue;
      g_resolved[at] = 1;
      if (!hasTrack(at)) continue;  // its node keeps the bind matrix
      int16_t parent;
      memcpy(&parent, headers + at * mdlfmt::kChannelBytes + mdlfmt::kChanParent, 2);
      Mat44 placedBy;
      // The parent is unresolved here when the links loop; the node's parent in the model file is
      // used instead.
      if (parent >= 0 && static_cast<uint32_t>(parent) < channels && static_cast<uint32_t>(parent) != at &&
          g_resolved[parent]) {
        placedBy = records[parent].full;
      } else {
        // The stored parent index is one lower than the node index used here, so -1 selects node
        // 0.
        int32_t up = tvMdl_I32(file->block + tvModelFile_NodeAt(file, at + 1), mdlfmt::kNodeParent) + 1;
        placedBy = *AnimBind(file, static_cast<uint32_t>(up));
      }
      Mat44 sample;
      SampleChannel(a, at, k, k2, t, &sample);
      tvMat44_Mul(&records[at].full, &sample, &placedBy);
      records[at].active = 1;
    }
  }
}

// Deltas: whatever makes the world update place each active node at its full matrix.
void PlaceAnimatedNodes(GuiObject* o, AnimNodeRecord* records, int32_t nodes) {
  const int32_t root = AnimI16(o, mdlobj::kRoot);
  ModelNodeInstance* r = tvModel_Node(root);
  if (!r) return;
  // With the root at identity the world matrices below come out in model space, the space of the
  // full matrices they are compared with.
  r->world = kAnimIdentity;
  struct Ctx {
    AnimNodeRecord* records;
    int32_t nodes;
  } ctx{records, nodes};
  // Parents have to be visited before their children, because each node starts from its parent's
  // finished world matrix.
  tvModel_WalkNodes(
      root,
      [](int32_t at, void* user) {
        auto* c = static_cast<Ctx*>(user);
        ModelNodeInstance* n = tvModel_Node(at);
        const ModelNodeInstance* p = n ? tvModel_Node(n->parent) : nullptr;
        if (!p) return;
        Mat44 m = p->world;
        // The product is written over one of its own factors, here and below, so tvMat44_Mul has
        // to allow that.
        if (!n->localIdentity) tvMat44_Mul(&m, &n->local, &m);
        if (!n->placementIdentity) tvMat44_Mul(&m, &n->placement, &m);
        // Record k belongs to node k + 1; node 0 has no record.
        if (n->node >= 1 && n->node < c->nodes && c->records[n->node - 1].active) {
          AnimNodeRecord& rec = c->records[n->node - 1];
          // Solves delta * m = full: if m moves by 3 along x and full by 5, delta moves by 2. When
          // that fails the node stays at its unanimated place.
          if (!tvMat44_MultiplyInverse(&rec.delta, &rec.full, &m)) rec.delta = kAnimIdentity;
          tvMat44_Mul(&m, &rec.delta, &m);
        }
        // Children build on this matrix, so they follow an animated parent even without a track of
        // their own.
        n->world = m;
      },
      &ctx);
}

}  // namespace

void tvAnim_UpdateObject(int32_t object) {
  GuiObject* o = object >= 0 ? tvGui_Object(object) : nullptr;
  if (!o || o->type != kObjModel) return;
  const ModelFile* file = tvModel_FileOf(AnimI16(o, mdlobj::kModel));
  AnimNodeRecord* records = tvModel_AnimRecords(o);
  if (!file || !records) return;
  // With this setting on, an object without channels keeps the records and matrices it last had.
  if (tvAnimSettings.animatedOnly != 0.0f && AnimI16(o, mdlobj::kFirstChannel) < 0) return;
  int32_t nodes = AnimI16(o, mdlobj::kNodeCount);
  // Uses the smaller of the object's and the file's node counts, so that neither the records nor
  // the file is read past its end.
  if (static_cast<uint32_t>(nodes) > tvModelFile_NodeCount(file)) nodes = static_cast<int32_t>(tvModelFile_NodeCount(file));
  if (nodes <= 1) return;
  // Starting over from the bind pose keeps nodes that no channel drives from holding an earlier
  // update's result.
  for (int32_t k = 0; k + 1 < nodes; ++k) {
    records[k].active = records[k].result = 0;
    records[k].delta = kAnimIdentity;
    records[k].full = *AnimBind(file, static_cast<uint32_t>(k + 1));
  }
  // Channels run newest first and write over each other's records, so on a node driven by several
  // full-matrix animations the oldest channel decides.
  ForEachChannel(o, [&](int32_t c) {
    AnimChannel& ch = g_channels[c];
    const AnimFile* a = tvMdl_LoadedAnim(ch.animation);
    if (!a) return;
    AdvanceChannel(ch, a);
    ApplyChannel(ch, a, file, records, static_cast<uint32_t>(nodes));
  });
  PlaceAnimatedNodes(o, records, nodes);
}

void tvAnim_UpdateAll() {
  const int64_t now = tvSys_Clock();
  // The first update, or a clock that has not moved forward, counts as no time. A gap of 33,333
  // microseconds gives about 2.0.
  g_elapsedFactor = g_lastUpdate > 0 && now > g_lastUpdate ? static_cast<float>(now - g_lastUpdate) * 60.0f / 1e6f : 0.0f;
  // Stored before the pause test, so time spent paused is not added in one jump afterwards.
  g_lastUpdate = now;
  if (tvPlatformWords.adPaused || tvPlatformWords.inactive || !tvGuiDefinition) return;
  // The type list: a frame visits its few model objects, not every id of the GUI.
  tvObj_ForEachOfType(kObjModel, [](int32_t id, void*) { tvAnim_UpdateObject(id); }, nullptr);
}

// Replaces whatever the element was playing. The time mode of 0 makes the built-in player follow
// tvFrame.stepTime, and a negative startTime makes it begin on a random frame.
int32_t PlayElementAnimation(int32_t element, const char* name, int32_t mode, int32_t startTime) {
  HandlerScope scope(kPlayElementAnimationId);
  tvAnim_StopAll(element);
  return tvAnim_Play(element, name, mode, static_cast<float>(startTime), 0);
}
