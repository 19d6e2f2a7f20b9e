#include "render/anim.h"

#include "engine/handler.h"

namespace {
AnimService g_animService;
constexpr int32_t kAnimErrUnknownName = 62;
}  // namespace

void tvAnim_SetService(const AnimService& service) { g_animService = service; }

int32_t tvAnim_Play(int32_t object, const char* name, int32_t mode, float startTime, int32_t parameter) {
  if (g_animService.play) return g_animService.play(object, name, mode, startTime, parameter);
  tvHandler_RaiseError(kAnimErrUnknownName, 0, 0);
  return -1;
}

void tvAnim_StopAll(int32_t object) {
  if (g_animService.stopAll) g_animService.stopAll(object);
}
