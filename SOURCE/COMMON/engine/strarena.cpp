/*
 * Stores copies of texts that stay at a fixed address until their whole arena is freed. An arena
 * is a list of blocks whose head is the current chunk, filled front to back; texts that do not fit
 * there go into a fresh chunk or a block of their own. The engine's arenas are reached by index,
 * and single texts are not released.
 */
#include "engine/strarena.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"

#include <cstring>
#include <limits>

StringArena tvEngineArenas[kEngineArenaCount];

namespace {

constexpr int32_t kErrBadIndex = 34;
const char kEmptyText[1] = "";

StringArenaNode* NewNode(uint32_t dataSize) {
  auto* node = static_cast<StringArenaNode*>(tvMem_Alloc(tvMem_MainPool(), sizeof(StringArenaNode)));
  char* data = node ? static_cast<char*>(tvMem_Alloc(tvMem_MainPool(), dataSize)) : nullptr;
  if (!data) {
    tvMem_Free(node);
    tvLog_Printf("String arena: no memory for %u bytes", dataSize);
    return nullptr;
  }
  node->next = nullptr;
  node->data = data;
  return node;
}

// strncpy semantics without reading past the first NUL or past n.
void CopyChars(char* to, const char* text, size_t n) {
  // Writes n + 1 bytes in total, so the destination needs room for the NUL as well: with n = 5 and
  // "ab", two bytes are copied and four zeros follow.
  size_t k = text ? strnlen(text, n) : 0;
  if (k) memcpy(to, text, k);
  memset(to + k, 0, n - k + 1);
}

}  // namespace

char* tvStrArena_AddChars(StringArena* arena, const char* text, size_t n) {
  if (!arena) return nullptr;
  // Every size is counted in the 32-bit total; a separate block is (n + 8) rounded down to 8.
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max() - 2 * kStrArenaChunk;
  // Testing n alone first keeps the cast and the sum in the second test from overflowing.
  if (n > static_cast<size_t>(kLimit) || arena->total + static_cast<int64_t>(n) > kLimit) {
    tvLog_Printf("String arena: a string of %zu bytes is refused (total %d)", n, arena->total);
    return nullptr;
  }
  if (!arena->head) {
    StringArenaNode* node = NewNode(kStrArenaChunk);
    if (!node) return nullptr;
    arena->head = node;
    arena->used = 0;
    arena->chunks += 1;  // the first chunk is not counted in the total
  }
  // The last two bytes of a chunk are never used.
  bool fits = static_cast<size_t>(arena->used) + n < kStrArenaChunk - 2;
  // A new chunk is started only when little room is left in the current one; otherwise a long text
  // would waste space that shorter ones can still use.
  if (!fits && n < kStrArenaChunk - 1 && kStrArenaChunk - arena->used <= kStrArenaAbandonLimit) {
    StringArenaNode* node = NewNode(kStrArenaChunk);
    if (!node) return nullptr;
    arena->abandoned += kStrArenaChunk - arena->used;
    arena->total += kStrArenaChunk;
    arena->chunks += 1;
    node->next = arena->head;
    arena->head = node;
    arena->used = 0;
  } else if (!fits) {
    // Always leaves room for the NUL: n = 7 gives 8 bytes, n = 8 gives 16.
    uint32_t size = static_cast<uint32_t>((n + 8) & ~static_cast<size_t>(7));
    StringArenaNode* node = NewNode(size);
    if (!node) return nullptr;
    arena->total += static_cast<int32_t>(size);
    arena->chunks += 1;
    // Behind the head, so the current chunk stays current.
    node->next = arena->head->next;
    arena->head->next = node;
    CopyChars(node->data, text, n);
    return node->data;
  }
  char* copy = arena->head->data + arena->used;
  CopyChars(copy, text, n);
  arena->used += static_cast<int32_t>(n) + 1;
  return copy;
}

char* tvStrArena_AddString(StringArena* arena, const char* text) {
  return tvStrArena_AddChars(arena, text, text ? strlen(text) : 0);
}

const char* tvStrArena_AddToPool(int32_t index, const char* text) {
  // The index is checked before the text, so a bad index raises the error even for an empty text.
  if (index < 0 || index >= kEngineArenaCount) {
    tvHandler_RaiseError(kErrBadIndex, 0, 0);
    return kEmptyText;
  }
  if (!text || !*text) return kEmptyText;
  const char* copy = tvStrArena_AddString(&tvEngineArenas[index], text);
  return copy ? copy : kEmptyText;
}

const char* tvStrArena_EmptyText() { return kEmptyText; }

void tvStrArena_Free(StringArena* arena) {
  if (!arena) return;
  for (StringArenaNode* node = arena->head; node;) {
    // The link must be read before its node is freed.
    StringArenaNode* next = node->next;
    tvMem_Free(node->data);
    tvMem_Free(node);
    node = next;
  }
  *arena = StringArena{};
}

void tvStrArena_InitEngine() {
  // Forgets the blocks without freeing them; tvStrArena_FreeAll is what gives memory back.
  for (auto& arena : tvEngineArenas) arena = StringArena{};
}

void tvStrArena_FreeAll() {
  for (auto& arena : tvEngineArenas) tvStrArena_Free(&arena);
}
