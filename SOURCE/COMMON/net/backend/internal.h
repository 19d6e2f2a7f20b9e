#pragma once
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "engine/mem.h"
#include "net/backend/backend.h"

// Shared between the backend client's own files only.

// The next call id (the pump's own requests draw from the same sequence), slot released.
int32_t tvBackend_DrawCallId();
// Frees the batch at the head of the queue and moves the rest down.
void tvBackend_DropHeadBatch();
// Frees every waiting batch but the one on its way (the head while a request is in flight).
void tvBackend_DropWaitingBatches();
// Sets a word of another state's block when that state has one (the login flow's states
// are not always laid out, in tests for instance).
void tvBackend_SetStateWord(int32_t objectId, int32_t word, int32_t value);
int32_t tvBackend_GetStateWord(int32_t objectId, int32_t word);
// The texts' case-insensitive search.
bool tvBackend_ContainsNoCase(const char* text, const char* pattern);

struct DocNode;
// A member's name matched ignoring case, as the store's own lookups do (one-pass row reads).
bool tvBackend_NameIs(int32_t docSlot, const DocNode* node, const char* name);

// ---- Reading replies ----
// Items of a list node (-1: none).
int32_t tvBackend_CountItems(int32_t docSlot, int32_t list);
// A member whose text is "true", without regard to case.
bool tvBackend_TextIsTrue(int32_t docSlot, int32_t node, const char* name);
struct UserBadge;
// Readers of the user node shared by the user-data read and the wallet replies:
// "FreeBoxTimestamp" and "PinChest"; the "WonBoxes" list into the record's 4 slots (the
// rest dropped with a log line), the last slot whose box changed (-1 none);
// "MultibuyBundles"."b" into multibuyLevels (ids inside the bundle table); the "Badges"
// list into the badge list.
void tvBackend_ReadChestTimes(int32_t docSlot, int32_t userNode);
int32_t tvBackend_ReadWonBoxes(int32_t docSlot, int32_t list);
void tvBackend_ReadMultibuyLevels(int32_t docSlot, int32_t userNode);
void tvBackend_ReadBadges(int32_t docSlot, int32_t list);
// "GoldenShotHoles" of a user node: the list is replaced by the first entries (at most
// kGoldenShotHoleEntries, the rest dropped with a log line).
void tvBackend_ReadGoldenShotHoles(int32_t docSlot, int32_t list);

// Grows a tracked list of the user record to hold count rows (new rows zeroed); the count
// is capped at 4,096 with a log line. False when the pool has no room (list unchanged).
template <typename Row>
bool tvBackend_GrowList(Row** rows, int32_t* capacity, int32_t* count, const char* what) {
  if (*count > kMaxListRows) {
    tvLog_Printf("error - %d %s in a reply, %d kept", *count, what, kMaxListRows);
    *count = kMaxListRows;
  }
  if (*count <= *capacity) return true;
  void* grown = tvMem_ReallocTracked(tvMem_MainPool(), *rows, static_cast<uint32_t>(sizeof(Row) * *count));
  if (!grown) {
    tvLog_Printf("error - no room for %d %s", *count, what);
    return false;
  }
  *rows = static_cast<Row*>(grown);
  *capacity = *count;
  return true;
}
