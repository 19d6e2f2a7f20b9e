#pragma once
#include <cstdint>

// Effect actors: runtime copies of template objects, linked into an actor tree of their
// own and run every frame by an update handler. The actor record is the first words of
// the copy's state block. Main thread only.

struct HandlerDecl;

namespace actorword {
constexpr int32_t kParent = 0;      // actor parent, -1 none
constexpr int32_t kFirstChild = 1;  // -1 none
constexpr int32_t kLastChild = 2;   // -1 none
constexpr int32_t kNext = 3;        // next sibling, -1 none
constexpr int32_t kPrevious = 4;    // previous sibling, -1 none
constexpr int32_t kChildCount = 5;
constexpr int32_t kHandler = 6;     // update handler id, -1 none
constexpr int32_t kPhase = 7;
constexpr int32_t kKind = 8;        // first of the kind fields
}  // namespace actorword
constexpr uint32_t kActorRecordWords = 8;

enum ActorPhase : int32_t { kActorIdle = 0, kActorCreated = 1, kActorRunning = 2, kActorRemoving = -1 };

// Handler-table slots of the actor operations.
constexpr int32_t kActorPlainTemplate = 2519;
constexpr int32_t kActorEmptyHandler = 2520;
constexpr int32_t kLinkRemoveId = 2521;
constexpr int32_t kActorUnlinkId = 2522;
constexpr int32_t kActorLinkId = 2523;
constexpr int32_t kLinkAddId = 2524;
constexpr int32_t kActorRunTreeId = 2525;
constexpr int32_t kActorRunChildrenId = 2526;
constexpr int32_t kRewardActorRoot = 2528;  // root of the reward actor chain
constexpr int32_t kSpawnPlainActorId = 2530;
constexpr int32_t kPlainActorHandler = 2531;

// The actor whose handler is running; handlers read their record through it.
extern int32_t CurrentActor;

// The actor's state block when it holds the actor record, else null.
int32_t* tvActor_Words(int32_t actor);
// An actor template's block defaults: unlinked (-1 links), no handler, idle.
void tvActor_RecordDefaults(int32_t* block);
// An actor's words when its block holds a kind's `words`; else null with a line naming the
// kind (actor ids below 1 are no actor and give null quietly).
int32_t* tvActor_KindWords(int32_t actor, int32_t words, const char* kind);

// A copy of template (with its subtree) under objectParent, linked under actorParent
// (link mode 0 append, 1 prepend); -1 or the failed copy's result when it fails.
int32_t linkAdd(int32_t templateId, int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);
// Removes the actor, its actor children first; each removed actor's handler runs once
// more in phase -1 before its object is deleted.
void linkRemove(int32_t actor);
void tvActor_Link(int32_t actor, int32_t parent, int32_t mode);
void tvActor_Unlink(int32_t actor);
// The actor's handler, then the trees of its children in order.
void tvActor_RunTree(int32_t actor);
// The handlers of the actor's direct children in order (a child may remove itself).
void tvActor_RunChildren(int32_t actor);
int32_t tvFx_SpawnPlainActor(int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);

// Slots and state blocks: the operations, the plain actor's template and handler, and
// the reward chain's root.
const HandlerDecl* tvActor_Decls(int32_t* count);
