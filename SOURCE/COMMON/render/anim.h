#pragma once
#include <cstdint>

// Animation channels of model objects. The model animation system installs the service;
// until then nothing plays: a start reports the unknown animation (62) and gives -1.

struct AnimService {
  int32_t (*play)(int32_t object, const char* name, int32_t mode, float startTime, int32_t parameter) = nullptr;
  void (*stopAll)(int32_t object) = nullptr;
};
void tvAnim_SetService(const AnimService& service);

// Starts the named animation of the object's model on a free channel; the channel number.
int32_t tvAnim_Play(int32_t object, const char* name, int32_t mode, float startTime, int32_t parameter);
// Stops every channel of the object.
void tvAnim_StopAll(int32_t object);
