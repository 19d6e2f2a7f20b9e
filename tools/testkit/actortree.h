#pragma once
// The child actors of an actor, in link order (at most 64), for tests that look at what a
// spawner hung under it.
#include "render/actor.h"

#include <cstdint>
#include <vector>

namespace testkit {

inline std::vector<int32_t> ActorChildren(int32_t actor) {
  std::vector<int32_t> out;
  const int32_t* w = tvActor_Words(actor);
  for (int32_t a = w ? w[actorword::kFirstChild] : -1; a > 0 && out.size() < 64;) {
    out.push_back(a);
    const int32_t* c = tvActor_Words(a);
    a = c ? c[actorword::kNext] : -1;
  }
  return out;
}

}  // namespace testkit
