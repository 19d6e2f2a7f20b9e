#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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

// ---- String built-ins of the handlers ----
// Null arguments give neutral results. Every writer into a caller buffer takes the
// buffer's size and cuts its text at a whole UTF-8 character, NUL always written.

char* tvStr_SafeClear(char* buffer);
size_t tvStr_SafeLen(const char* text);
// Null source copies ""; nothing for a null or empty destination or the same pointer.
void tvStr_SafeCopy(std::span<char> destination, const char* source);
// Appends within the destination's size (nothing when either is null).
void tvStr_SafeCat(std::span<char> destination, const char* source);
// The text percent-encoded for a query value: unreserved characters as they are, every
// other byte as %XX (null: "").
std::string tvStr_UrlEncoded(const char* text);
const char* tvStr_SafeFind(const char* text, const char* pattern);
const char* tvStr_SafeFindNoCase(const char* text, const char* pattern);
int32_t tvStr_SafeCmp(const char* a, const char* b);        // -1 when either is null
int32_t tvStr_SafeCmpNoCase(const char* a, const char* b);  // -1 when either is null
void tvStr_MemMove(void* destination, const void* source, size_t length);
void tvStr_MemSet(void* buffer, int32_t byte, size_t length);
int32_t tvStr_ToInt(const char* text);
float tvStr_ToFloat(const char* text);
uint32_t tvStr_HexToInt(const char* text);

// The append cursor: a byte offset into the buffer that tvStr_AppendAtOffset writes at.
int32_t tvStr_GetAppendOffset();
// Both null: cursor = 0. One null: nothing. Else copies text at buffer + cursor (within
// the buffer's size) and advances the cursor by the bytes copied; returns the cursor.
int32_t tvStr_AppendAtOffset(std::span<char> buffer, const char* text);

// One argument of a checked format.
struct FormatArg {
  enum class Kind : uint8_t { Int, Float, Text };
  Kind kind;
  int64_t i = 0;
  double f = 0;
  const char* s = nullptr;
  FormatArg(int32_t v) : kind(Kind::Int), i(v) {}
  FormatArg(uint32_t v) : kind(Kind::Int), i(v) {}
  FormatArg(int64_t v) : kind(Kind::Int), i(v) {}
  FormatArg(double v) : kind(Kind::Float), f(v) {}
  FormatArg(float v) : kind(Kind::Float), f(v) {}
  FormatArg(const char* v) : kind(Kind::Text), s(v) {}
};

// Formats printf-style into the destination; returns the bytes written. The format may
// be a game text, so it is checked first: only %d i o u x X c (integers), %f F e E g G
// a A (floats), %s (texts) and %%, with flags, widths and precisions up to 512 written
// as digits, each matching the kind of its argument and as many conversions as
// arguments. Any other format is copied as plain text, with a log line.
int32_t tvStr_FormatArgs(std::span<char> destination, const char* format, std::span<const FormatArg> args);
template <class... A>
int32_t tvStr_Format(std::span<char> destination, const char* format, A... args) {
  const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)..., FormatArg(0)};
  return tvStr_FormatArgs(destination, format, std::span<const FormatArg>(list, sizeof...(A)));
}
// At most 4,094 bytes of the formatted text, assigned to the string.
constexpr size_t kFormatDynBytes = 4095;
void tvStr_FormatDynArgs(DynString* string, const char* format, std::span<const FormatArg> args);
template <class... A>
void tvStr_FormatDyn(DynString* string, const char* format, A... args) {
  const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)..., FormatArg(0)};
  tvStr_FormatDynArgs(string, format, std::span<const FormatArg>(list, sizeof...(A)));
}

// The chosen game language's index, which picks the date rules (0 until a language is chosen).
extern float tvStrLanguageIndex;
// The date (seconds since 1970, local time) in the format adapted to the language:
// some languages swap 'Y' and 'd', some write '/' as '.' or '-'. Returns the bytes
// written; 0 and "" when the result does not fit.
int32_t tvStr_FormatDate(int64_t time, const char* format, std::span<char> destination);
// UTF-8 sequences up to the NUL; 0 for null.
int32_t tvStr_CountChars(const char* text);
// Standard base64 alphabet; a character outside it, '=' included, reads as 0; '=' in a
// group's third or fourth place counts as padding. (textLength + 1) / 4 groups of 3
// bytes: *capacity is the output's size in, the decoded length out. -1 (nothing
// written) when the capacity is too small or an argument is bad, else 0.
int32_t tvStr_Base64Decode(uint8_t* output, const char* text, int32_t* capacity, int32_t textLength);
// Sorts records (at most 1,024 bytes each) by the names their 32-bit key indexes in
// names, case-insensitive; a key outside the table or a null name sorts as "".
void tvStr_SortByName(void* records, int32_t count, int32_t recordSize, int32_t keyOffset,
                      std::span<const char* const> names);

// DynStrings.
int32_t tvStr_Length(const DynString* string);
void tvStr_SetEmpty(DynString* string);
void tvStr_AssignIfChanged(DynString* string, const char* text);
void tvStr_AssignStr(DynString* destination, const DynString* source);
void tvStr_AppendC(DynString* string, const char* text);
// The same string on both sides reports 72 and changes nothing.
void tvStr_AppendStr(DynString* destination, const DynString* source);
int32_t tvStr_CmpC(const DynString* string, const char* text);
int32_t tvStr_CmpCNoCase(const DynString* string, const char* text);
int32_t tvStr_CmpStr(const DynString* a, const DynString* b);
int32_t tvStr_CmpStrNoCase(const DynString* a, const DynString* b);
// Copies the text into the buffer (within its size); a string without text clears it.
void tvStr_CopyOut(std::span<char> buffer, const DynString* string);
