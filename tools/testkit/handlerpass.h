#pragma once
#include <cstdint>
#include <utility>

#include "engine/handler.h"

// One pass of a handler in a test, under a pass word that is put back afterwards.
namespace testkit {
template <class Call>
void UnderPhase(int32_t phase, Call&& call) {
  const int32_t saved = HandlerPhase;
  HandlerPhase = phase;
  std::forward<Call>(call)();
  HandlerPhase = saved;
}
inline void RunPass(int32_t id, int32_t phase) {
  UnderPhase(phase, [id] { tvHandler_CallById(id); });
}
}  // namespace testkit
