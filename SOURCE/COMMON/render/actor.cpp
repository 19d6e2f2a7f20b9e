#include "render/actor.h"

#include "engine/handler.h"

// Least forms until the actor runtime lands: no actor is ever made.
int32_t CurrentActor = -1;

int32_t* tvActor_Words(int32_t) { return nullptr; }
int32_t linkAdd(int32_t, int32_t, int32_t, int32_t, int32_t) { return -1; }
void linkRemove(int32_t) {}
void tvActor_Link(int32_t, int32_t, int32_t) {}
void tvActor_Unlink(int32_t) {}
void tvActor_RunTree(int32_t) {}
void tvActor_RunChildren(int32_t) {}
int32_t tvFx_SpawnPlainActor(int32_t, int32_t, int32_t, int32_t) { return -1; }

const HandlerDecl* tvActor_Decls(int32_t* count) {
  *count = 0;
  return nullptr;
}
