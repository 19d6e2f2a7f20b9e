#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

struct DynString;

// Document store: every data file and server reply is loaded into one of ten slots,
// parsed once into a flat array of nodes (XML or JSON, chosen by the first non-blank
// character: "{" is JSON) and walked by node index. Accessors never throw: a bad slot or
// node raises a runtime error and gives a neutral value.
//
// Slots are plain globals without a lock: slot 8 belongs to the manifest parser (which
// runs on the content updater's thread); the main thread uses the others.

constexpr int32_t kDocSlots = 10;
constexpr int32_t kDocManifestSlot = 8;
constexpr int32_t kDocPageNodes = 1024;
constexpr int32_t kDocMaxPages = 1024;
constexpr int32_t kDocMaxNodes = kDocPageNodes * kDocMaxPages;
// Deeper nesting fails the parse, so that a hostile reply cannot build a tree that
// recursive readers downstream would choke on.
constexpr int32_t kDocMaxDepth = 256;

// Runtime error codes raised by the accessors.
enum DocErrorCode : int32_t {
  kDocErrBadSlot = 34,     // slot not 0-9 or holding no document
  kDocErrBadNode = 35,     // node negative or not below the node count; arena out of range
  kDocErrArenaNode = 36,   // bad slot or node for tvDoc_GetChildToArena
  kDocErrNullName = 44,    // null file name
  kDocErrNoDocument = 83,  // the text getters' bad slot
};

struct DocNode {
  int32_t nameOffset;     // XML: tag or attribute name; JSON: the key past its quote; 0: none
  int32_t endOffset;      // XML: past the closing tag's ">" ("/" of "/>"); JSON: last character
  uint16_t nameLength;    // 0 for a nameless node
  uint16_t hasContent;    // 1 when the node has content
  int32_t parent;         // -1 for the top node
  int32_t firstChild;     // -1 when none
  int32_t nextSibling;
  int32_t lastChild;
  int32_t contentOffset;  // the value text
  int32_t contentLength;
};
static_assert(sizeof(DocNode) == 36);

struct DocSlot {
  char* text;  // the slot's own NUL-terminated copy of the document, or a buffer lent to it
  int32_t textLength;
  int32_t nodeCount;
  DocNode* pages[kDocMaxPages];  // a slot holds a document while pages[0] is set
};
extern DocSlot tvDocSlots[kDocSlots];
// A node of a slot by index, null outside the document (no error raised): for readers
// that walk the links of a loaded document row by row.
inline const DocNode* tvDoc_NodeIn(const DocSlot& slot, int32_t i) {
  return i >= 0 && i < slot.nodeCount ? &slot.pages[i / kDocPageNodes][i % kDocPageNodes] : nullptr;
}

// 0: tvDoc_LoadFile prefixes names with "files/"; else names are used as given.
extern int32_t tvDocRawNames;
// The largest node count of any XML document parsed so far.
int32_t tvDoc_LargestXmlNodeCount();

// Closes slot d and loads the build file "files/" + name; 1 on success, 0 when the file
// is missing or does not parse (the slot is then empty). Null name: error 44.
int32_t tvDoc_LoadFile(int32_t d, const char* name);
// Closes slot d and parses a copy of text ("<NULL></NULL>" for null) after dropping a
// leading byte-order mark and turning "&gt;" and "&lt;" into ">" and "<". 1 or 0.
int32_t tvDoc_LoadText(int32_t d, const char* text);
// Closes slot d and loads a file as tvXFile_LoadAny finds it (a build file, else a bundle
// or documents file), read straight into the slot's text and taken as tvDoc_LoadText takes
// a text. 1 when it parses, 0 when it does not, -1 when the file is missing, unreadable or
// longer than maxBytes; the slot is then empty.
int32_t tvDoc_LoadAny(int32_t d, const char* name, uint32_t maxBytes);
// Closes slot d and parses text (length bytes and a writable byte at text[length], which
// becomes its NUL) where it stands: the
// slot borrows the buffer instead of copying it, drops a byte-order mark, turns "&gt;" and
// "&lt;" and compacts it in place as tvDoc_LoadText does its copy (an inner NUL ends the
// text). The caller keeps the buffer until the slot is closed or loaded again. 1 or 0.
int32_t tvDoc_LoadInPlace(int32_t d, char* text, size_t length);
void tvDoc_Close(int32_t d);

// "&gt;" to '>' and "&lt;" to '<' (lower case only) in place; returns the new length.
int32_t tvDoc_UnescapeAngles(char* text);

// The slot's text (null for an empty slot); d not 0-9: error 34.
const char* tvDoc_GetText(int32_t d);
// Nodes of the slot's document, 0 for an empty or bad slot (no error).
int32_t tvDoc_NodeCount(int32_t d);
// The node record, null with error 34 or 35.
const DocNode* tvDoc_Node(int32_t d, int32_t node);

// Bad slot: error 34 and -1; bad node: error 35 and 0.
int32_t tvDoc_GetNameOffset(int32_t d, int32_t node);
int32_t tvDoc_GetEndOffset(int32_t d, int32_t node);
// The link, -1 when none; errors 34/35 give -1.
int32_t tvDoc_GetFirstChild(int32_t d, int32_t node);
int32_t tvDoc_GetNextSibling(int32_t d, int32_t node);
int32_t tvDoc_GetParent(int32_t d, int32_t node);
// The first child whose name equals name ignoring case; -1 when none or on errors 34/35.
int32_t tvDoc_FindChild(int32_t d, int32_t node, const char* name);

// Copy into dest with a NUL, cut at a UTF-8 character boundary when it does not fit.
// True when the whole text fit; on errors dest gets the empty text (when it has room).
bool tvDoc_GetName(int32_t d, int32_t node, std::span<char> dest);
bool tvDoc_GetContent(int32_t d, int32_t node, std::span<char> dest);
// Sets the string to the content; errors leave it unchanged.
void tvDoc_GetContentString(int32_t d, int32_t node, DynString* string);
// A JSON text's content into the string with its escapes undone ("" without content);
// an equal text keeps the string's block, so a reply read again allocates nothing.
void tvDoc_NodeTextInto(const char* text, const DocNode& node, DynString* string);
void tvDoc_ContentTextInto(int32_t d, int32_t node, DynString* string);
// The same for the named child; the string is unchanged when there is no such child.
void tvDoc_ChildTextInto(int32_t d, int32_t node, const char* name, DynString* string);

// Content as a number (at most 511 characters are read); 0 without content; errors give
// -1. Integers out of range saturate.
float tvDoc_GetFloat(int32_t d, int32_t node);
int32_t tvDoc_GetInt(int32_t d, int32_t node);
// The named child's content as a number; 0 when the child is absent or has no content;
// errors 34/35 give -1 (0xFFFFFFFF for the unsigned readers).
float tvDoc_GetChildFloat(int32_t d, int32_t node, const char* name);
int32_t tvDoc_GetChildInt(int32_t d, int32_t node, const char* name);
uint32_t tvDoc_GetChildNumber(int32_t d, int32_t node, const char* name);  // digits only
int64_t tvDoc_GetChildInt64(int32_t d, int32_t node, const char* name);
uint32_t tvDoc_GetChildHex(int32_t d, int32_t node, const char* name);     // 8 hex digits
// A (minimum, maximum) pair: the named child's first child and that child's next sibling,
// each read as tvDoc_GetFloat reads it; whatever is missing reads as the error value -1.
void tvDoc_GetChildPair(int32_t d, int32_t node, const char* name, float out[2]);

// The named child's content; empty when the child is absent or has no content. Errors:
// 83 (slot bad or empty) and 35. A null destination or string does nothing.
// tvDoc_GetChildText is true only when the child is there and its content fitted whole:
// an absent child (or an error) gives the empty text and false.
bool tvDoc_GetChildText(int32_t d, int32_t node, const char* name, std::span<char> dest);
void tvDoc_GetChildString(int32_t d, int32_t node, const char* name, DynString* string);
// Copies the named child's content into engine string arena 0-7; null when absent or
// without content. Arena out of range: error 35; bad slot or node: error 36.
const char* tvDoc_GetChildToArena(int32_t d, int32_t arena, int32_t node, const char* name);

// The number readers behind the getters, on a node's content span (for callers that walk
// a loaded slot's nodes themselves); at most 511 characters are read. A null or empty
// span reads 0.
int32_t tvDoc_TextToIntGeneral(const char* text, int32_t length);
float tvDoc_TextToFloatGeneral(const char* text, int32_t length);
// The same reading kept in a double (the float reader rounds this once): times near
// 1.7e9 seconds keep their seconds.
double tvDoc_TextToDouble(const char* text, int32_t length);
uint32_t tvDoc_TextToHex(const char* text, int32_t length);

// The usual shapes of table cells are read inline, to the general readers' exact values:
// up to nine plain digits (no overflow possible), and [sign] digits [. digits] with at
// most 15 digits, which digits / 10^k in doubles gives as strtod does. The rest goes to
// the general readers.
inline int32_t tvDoc_TextToInt(const char* text, int32_t length) {
  if (text && length > 0 && length <= 9) {
    int32_t v = 0, i = 0;
    for (; i < length; ++i) {
      unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
      if (digit > 9) break;
      v = v * 10 + static_cast<int32_t>(digit);
    }
    if (i == length) return v;
  }
  return tvDoc_TextToIntGeneral(text, length);
}

inline float tvDoc_TextToFloat(const char* text, int32_t length) {
  static constexpr double kPow10Short[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (!text || length <= 0 || length > 17) return tvDoc_TextToFloatGeneral(text, length);
  const char* p = text;
  const char* end = text + length;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  const char* whole = p;
  int64_t digits = 0;
  for (; p < end && static_cast<unsigned>(*p - '0') < 10u; ++p) digits = digits * 10 + (*p - '0');
  const int wholeDigits = static_cast<int>(p - whole);
  int fraction = 0;
  if (p < end && *p == '.') {
    const char* f = ++p;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10u; ++p) digits = digits * 10 + (*p - '0');
    fraction = static_cast<int>(p - f);
  }
  if (p != end || wholeDigits + fraction == 0 || wholeDigits + fraction > 15)
    return tvDoc_TextToFloatGeneral(text, length);
  double v = static_cast<double>(digits) / kPow10Short[fraction];
  return static_cast<float>(negative ? -v : v);
}

// Vector width of the JSON scan: the widest the machine has unless one is forced, so that
// tests, the benchmark and the fuzzer can hold each kernel to the same trees. Forcing a width
// the machine lacks changes nothing and gives false.
enum class DocScan : int32_t { Best = 0, Portable = 1, Bits128 = 128, Bits256 = 256 };
bool tvDoc_ForceScan(DocScan scan);
// The kernel the next parse uses.
DocScan tvDoc_ActiveScan();
bool tvDoc_HasScan(DocScan scan);

// The same readings for a span of a buffer that is readable up to limit (a loaded slot's
// text and its length), for readers that walk many cells: a digit run is read as one word
// and converted without a loop over its digits. Spans within 8 bytes of limit, and the
// other shapes, go to the readers above.
namespace tvdoc_detail {
inline uint64_t LoadWord(const char* p) {
  uint64_t v;
  __builtin_memcpy(&v, p, 8);
  return v;
}
// The digits before the first other byte of word (bytes past the span are zero) as a
// value, and their count (8: the run may go on).
struct DigitRun {
  uint32_t value;
  int count;
};
inline DigitRun ReadDigitRun(uint64_t word) {
  constexpr uint64_t kHigh = 0x8080808080808080u;
  const uint64_t values = word ^ 0x3030303030303030u;  // a digit's byte becomes 0 to 9
  const uint64_t others = (((values | kHigh) - 0x0A0A0A0A0A0A0A0Au) | values) & kHigh;
  const int count = others ? __builtin_ctzll(others) >> 3 : 8;
  if (count == 0) return {0, 0};
  // The run's digits to the top bytes; the zero bytes below read as leading zeros.
  uint64_t d = values << (8 * (8 - count));
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
       (((d >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >> 32;
  return {static_cast<uint32_t>(d), count};
}
// The span's first bytes (at most 8, zero past end) as one word; p + 8 <= limit.
inline uint64_t SpanWord(const char* p, const char* end) {
  const uint64_t v = LoadWord(p);
  const auto n = static_cast<uint64_t>(end - p);
  return n >= 8 ? v : v & ((uint64_t{1} << (8 * n)) - 1);
}
}  // namespace tvdoc_detail

inline int32_t tvDoc_TextToIntWithin(const char* text, int32_t length, const char* limit) {
  if (text && length > 0 && limit - text >= 8) {
    // atoi stops at the first other byte: a run of digits from the start that ends
    // within the word is the whole reading.
    const auto run = tvdoc_detail::ReadDigitRun(tvdoc_detail::SpanWord(text, text + length));
    if (run.count > 0 && (run.count < 8 || length == 8)) return static_cast<int32_t>(run.value);
  }
  return tvDoc_TextToInt(text, length);
}

inline float tvDoc_TextToFloatWithin(const char* text, int32_t length, const char* limit) {
  static constexpr double kPow10Short[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  static constexpr int64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  // Both runs are read as words: the text must leave 8 readable bytes after its end.
  if (!text || length <= 0 || length > 17 || limit - text < length + 8) return tvDoc_TextToFloat(text, length);
  const char* p = text;
  const char* end = text + length;
  const bool negative = *p == '-';
  p += negative || *p == '+';
  const auto whole = tvdoc_detail::ReadDigitRun(tvdoc_detail::SpanWord(p, end));
  p += whole.count;
  tvdoc_detail::DigitRun fraction{0, 0};
  if (p < end && *p == '.') {
    ++p;
    fraction = tvdoc_detail::ReadDigitRun(tvdoc_detail::SpanWord(p, end));
    p += fraction.count;
  }
  // A run of 8 may go on, and the other shapes need the general reading.
  if (p != end || whole.count == 8 || fraction.count == 8 || whole.count + fraction.count == 0)
    return tvDoc_TextToFloat(text, length);
  const int64_t digits = static_cast<int64_t>(whole.value) * kScale[fraction.count] + fraction.value;
  const double v = static_cast<double>(digits) / kPow10Short[fraction.count];
  return static_cast<float>(negative ? -v : v);
}

// The last code the store raised on this thread (0: none since the last clear).
int32_t tvDoc_LastError();
void tvDoc_ClearLastError();
