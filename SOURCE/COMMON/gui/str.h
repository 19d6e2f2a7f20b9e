#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

struct MemPool;

// The string heap: one pool ("str") for the texts of DynStrings, so that frequent small
// reallocations do not fragment the main pool. Main thread only.

constexpr uint32_t kStrHeapHeaders = 16384;
constexpr uint32_t kStrHeapBytes = 2097152;

extern MemPool* tvStringHeap;  // null until tvStr_CreateHeap (or when it failed)

void tvStr_CreateHeap();
// Restart: every DynString text is gone at once (texts that overflowed into the main
// pool are freed too); DynStrings still holding a handle read as empty afterwards.
void tvStr_ResetHeap();

// Zero-filled block from the string heap, else from the main pool; null only when both fail.
void* tvStr_HeapAlloc(uint32_t bytes);
// Allocates size bytes, copies min(old block size, size) bytes and frees the old block.
// When the allocation fails the old block is kept untouched and the result is null.
void* tvStr_HeapRealloc(void* block, uint32_t size);
void tvStr_HeapFree(void* block);

// A changing text: a handle of its block (0: never given storage) and its length in
// bytes without the NUL. Two 32-bit words, so that it can live in a state block. The
// block always has room for length + 1 bytes; {0, 0} reads as the empty text.
struct DynString {
  uint32_t text;
  int32_t length;
};
static_assert(sizeof(DynString) == 8, "a DynString is two words");

// Text null counts as "". A text of the current length is copied over the current block
// (no allocation); otherwise a block of length + 1 bytes replaces it. False when no
// memory is left: the string is then empty ({0, 0}) and valid.
bool tvStr_Assign(DynString* string, const char* text);
// Sets the length to n and copies at most n bytes of text, NUL-padded, NUL at n. With n
// equal to the current length and no block, nothing happens. False on no memory (empty
// string) or a negative n (string unchanged).
bool tvStr_AssignN(DynString* string, const char* text, int32_t n);
// The text, "" without storage or for a handle that no longer holds a block.
const char* tvStr_Text(const DynString* string);
// The writable block (length + 1 bytes), null without storage.
char* tvStr_Buffer(const DynString* string);
// Frees the block and sets the string to {0, 0}.
void tvStr_Free(DynString* string);
// Handles in use (each holds one block).
int32_t tvStr_HandlesInUse();

// What a bounded text writer did: bytes written (without the NUL, which is always written
// when the destination has room for it) and whether the source was cut short (always
// so for a destination without room for the NUL).
struct TextWriteResult {
  size_t length;
  bool truncated;
};

// Escapes a text for the inside of a JSON string (no quotes added): '"' and '\' get a
// backslash, bytes 8, 10, 12, 13 become \b \n \f \r, every other byte below 0x20 \u00XX;
// well-formed UTF-8 is copied and every byte that starts no well-formed sequence becomes
// U+FFFD, so the result is always valid JSON. This is the one way outside text enters
// JSON. When the result does not fit, dest holds the longest prefix that ends on a whole
// escape and a whole UTF-8 sequence. src null counts as "".
[[nodiscard]] TextWriteResult tvStr_JsonEscape(std::span<char> dest, const char* src);
// Unescapes the inside of a JSON string. dest may be src itself (in place) or a buffer
// that does not overlap it; the result is never longer than src, so strlen(src) + 1
// bytes always suffice. \uXXXX escapes are decoded to UTF-8 (surrogate pairs joined, an
// unpaired surrogate gives U+FFFD, \u0000 is dropped); a BOM (EF BB BF) is dropped
// wherever it stands; a backslash before any other character is dropped with it.
TextWriteResult tvStr_JsonUnescape(std::span<char> dest, const char* src);
// Unescapes src into the string; false when no memory was left.
bool tvStr_JsonUnescapeInto(DynString* string, const char* src);

// Removes leading and trailing spaces (0x20 only), in place.
void tvStr_Trim(char* text);
