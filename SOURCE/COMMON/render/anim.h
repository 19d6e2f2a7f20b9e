#pragma once
#include <cstdint>

#include "engine/maths.h"

struct AnimFile;
struct GuiObject;

// Animation channels of model objects: one pool of 1,024 channels; each model object keeps
// a list of the channels it plays (head and count in its record, render/mdlnode.h). Every
// frame tvAnim_UpdateAll advances them and samples their tracks into the objects' node
// records. A test may install a service in place of Play and StopAll.

struct AnimService {
  int32_t (*play)(int32_t object, const char* name, int32_t mode, float startTime, int32_t parameter) = nullptr;
  void (*stopAll)(int32_t object) = nullptr;
};
// Null entries fall back to the channels below.
void tvAnim_SetService(const AnimService& service);

struct AnimChannel {
  uint8_t playing;
  uint8_t loop;
  int16_t next;        // next channel of the owner's list or of the free list, -1 ends it
  int32_t number;      // the owner's channel count when it started
  int32_t timeMode;    // 0: engine steps, else elapsed real time
  float speed;
  float time;          // seconds
  float frame;
  float weight;        // 1.0; a later channel replaces the nodes of an earlier one
  int32_t animation;   // file index of the loaded ".bnm", -1 none
};
static_assert(sizeof(AnimChannel) == 32);
constexpr int32_t kAnimChannels = 1024;

struct AnimSettings {
  float animatedOnly = 0.0f;  // non-zero: objects without a channel are not updated
};
extern AnimSettings tvAnimSettings;

// Starts the named animation (any case) of the object's model on a free channel: mode is
// the loop flag, startTime the start frame (negative: a random frame), parameter the time
// mode. The channel number; -1 with runtime error 62 for an unknown name or a full pool.
int32_t tvAnim_Play(int32_t object, const char* name, int32_t mode, float startTime, int32_t parameter);
// Every channel of the object goes back to the pool.
void tvAnim_StopAll(int32_t object);
void tvAnim_SetPaused(int32_t object, int32_t paused);
int32_t tvAnim_CountPlaying(int32_t object);
// Holds the channel at frame (clamped to the last frame).
void tvAnim_SetFrame(int32_t object, int32_t channel, float frame);
void tvAnim_SetSpeed(int32_t object, int32_t channel, float value);
// The channel record of an object's channel number; null when it has none.
const AnimChannel* tvAnim_Channel(int32_t object, int32_t channel);

// Engine side.
void tvAnim_ResetPool();
void tvAnim_FreeChannel(int32_t channel);
// Returns every channel of a model object's list and empties the list.
void tvAnim_FreeChannels(GuiObject* object);
int32_t tvAnim_InUse();
void tvAnim_UpdateAll();
void tvAnim_UpdateObject(int32_t object);
// The track at byte offset track of the animation block, at key frame frame.
void tvAnim_SampleTrack(const AnimFile* anim, uint32_t track, int32_t frame, Mat44* out);
// Rotation by the shorter arc of the two quaternions, scales and positions linearly.
void tvAnim_BlendMatrices(Mat44* out, const Mat44* a, const Mat44* b, float t);

// Handler function of object 836: stops the element's animations, starts the named one
// (start time in whole seconds) and returns the channel the start gives.
int32_t PlayElementAnimation(int32_t element, const char* name, int32_t mode, int32_t startTime);
