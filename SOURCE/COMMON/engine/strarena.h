#pragma once
#include <cstddef>
#include <cstdint>

// String arenas: many small long-lived strings kept in 64 KiB chunks, only ever added to
// and freed as a whole. Owners embed their own arena; the engine keeps eight numbered ones
// that are freed on every restart.

struct StringArenaNode {
  StringArenaNode* next;
  char* data;
};

struct StringArena {
  StringArenaNode* head;  // current chunk, null while empty
  int32_t used;           // bytes used in the current chunk
  int32_t total;          // bytes allocated for strings: chunks and separate blocks, not the first chunk
  int32_t abandoned;      // bytes left unused at the end of replaced chunks
  int32_t chunks;         // nodes: chunks and separate blocks
};

constexpr int32_t kStrArenaChunk = 65536;
// A chunk with more free bytes than this is not given up for a string that does not fit.
constexpr int32_t kStrArenaAbandonLimit = 4096;
constexpr int32_t kEngineArenaCount = 8;

extern StringArena tvEngineArenas[kEngineArenaCount];

// Stores length bytes of text (strncpy-style: an earlier NUL ends the copy and the rest is
// NUL-filled) plus a NUL. Null, with a log line, when memory runs out.
char* tvStrArena_AddChars(StringArena* arena, const char* text, size_t length);
char* tvStrArena_AddString(StringArena* arena, const char* text);
// Adds to engine arena index. A bad index (RuntimeError 34), a null or empty text and a
// failed allocation give the shared empty string, which must not be written.
const char* tvStrArena_AddToPool(int32_t index, const char* text);
const char* tvStrArena_EmptyText();
// Frees every chunk; every copy the arena gave out is invalid afterwards.
void tvStrArena_Free(StringArena* arena);

void tvStrArena_InitEngine();
void tvStrArena_FreeAll();
