#include "engine/doc.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "engine/str.h"
#include "engine/utf8.h"

#include <string>
#include "engine/strarena.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

DocSlot tvDocSlots[kDocSlots];
int32_t tvDocRawNames = 0;

namespace {

// The manifest parser's thread parses too.
std::atomic<int32_t> g_largestXml{0};
thread_local int32_t g_lastError = 0;

constexpr int32_t kNumberChars = 511;
// Texts are addressed by 32-bit offsets; this leaves room for the copy's spare bytes.
constexpr size_t kMaxText = INT32_MAX - 16;

void Raise(int32_t code) {
  g_lastError = code;
  tvHandler_RaiseError(code, 0, 0);
}

inline bool IsBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline DocNode& NodeAt(DocSlot& s, int32_t i) { return s.pages[i >> 10][i & (kDocPageNodes - 1)]; }

// ---- Checks ----

DocSlot* LoadedSlot(int32_t d) {
  if (d < 0 || d >= kDocSlots || !tvDocSlots[d].pages[0]) return nullptr;
  return &tvDocSlots[d];
}

// The slot and node, or null after raising the slot's or the node's code.
DocNode* CheckedNode(int32_t d, int32_t node, int32_t slotCode, int32_t nodeCode, DocSlot** slotOut = nullptr) {
  DocSlot* s = LoadedSlot(d);
  if (!s) {
    Raise(slotCode);
    return nullptr;
  }
  if (node < 0 || node >= s->nodeCount) {
    Raise(nodeCode);
    return nullptr;
  }
  if (slotOut) *slotOut = s;
  return &NodeAt(*s, node);
}

// A node's text span, checked against the text so that no reader leaves it.
struct Span {
  const char* p;
  int32_t n;
};
Span TextSpan(const DocSlot& s, int32_t offset, int32_t length) {
  if (offset < 0 || length <= 0 || offset > s.textLength || length > s.textLength - offset) return {"", 0};
  return {s.text + offset, length};
}
Span ContentOf(const DocSlot& s, const DocNode& n) {
  return n.hasContent ? TextSpan(s, n.contentOffset, n.contentLength) : Span{"", 0};
}

int32_t FindChildIn(DocSlot& s, int32_t node, const char* name) {
  if (!name) return -1;
  size_t len = strlen(name);
  // Links only point forward within the count; the bound is there all the same.
  int32_t guard = s.nodeCount;
  for (int32_t c = NodeAt(s, node).firstChild; c >= 0 && c < s.nodeCount && guard-- > 0;
       c = NodeAt(s, c).nextSibling) {
    const DocNode& n = NodeAt(s, c);
    if (n.nameLength != len) continue;
    Span nm = TextSpan(s, n.nameOffset, n.nameLength);
    if (static_cast<size_t>(nm.n) == len && strncasecmp(nm.p, name, len) == 0) return c;
  }
  return -1;
}

// Copies with a NUL; a cut never leaves a partial UTF-8 sequence.
bool CopyOut(std::span<char> dest, Span src) {
  if (dest.empty()) return false;
  size_t n = static_cast<size_t>(src.n);
  bool whole = n < dest.size();
  if (!whole) {
    n = dest.size() - 1;
    // Back off to the start of the sequence that the cut falls into.
    size_t k = n;
    while (k > 0 && tvUtf8_IsContinuation(static_cast<uint8_t>(src.p[k]))) --k;
    if (k < n && static_cast<uint8_t>(src.p[k]) >= 0xC0) n = k;
  }
  memcpy(dest.data(), src.p, n);
  dest[n] = 0;
  return whole;
}

// Numbers are read from a NUL-terminated copy of at most 511 characters, never from the
// text in place; the bytes after the copy are zero far enough for the 8-digit readers.
struct NumberText {
  char buf[kNumberChars + 1 + 8];
  explicit NumberText(Span s) {
    size_t n = s.n < kNumberChars ? static_cast<size_t>(s.n) : kNumberChars;
    memcpy(buf, s.p, n);
    memset(buf + n, 0, 9);
  }
};

bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// strtoll's reading (blanks, a sign, decimal digits) clamped to 32 bits, without the copy.
int32_t ToInt(Span s) {
  const char* p = s.p;
  const char* end = s.p + (s.n < kNumberChars ? s.n : kNumberChars);
  while (p < end && IsNumberSpace(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  int64_t v = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p)
    if (v <= INT32_MAX) v = v * 10 + (*p - '0');
  if (negative) v = -v;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}
int64_t ToInt64(Span s) {
  NumberText t(s);
  return strtoll(t.buf, nullptr, 10);
}
// Plain decimals ([sign] digits [. digits], at most 15 significant digits) are exact as
// digits / 10^k in doubles, so they give strtod's result without it; the rest go to strtod.
double ToDoubleGeneral(Span s);
// A float is the double rounded once, as strtof would give it.
float ToFloatGeneral(Span s) { return static_cast<float>(ToDoubleGeneral(s)); }
// The usual shape is read inline (tvDoc_TextToFloat); the general reader gives the same
// value for it.
float ToFloat(Span s) { return tvDoc_TextToFloat(s.p, s.n); }
double ToDoubleGeneral(Span s) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = s.p;
  const char* end = s.p + (s.n < kNumberChars ? s.n : kNumberChars);
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  int64_t digits = 0;
  int significant = 0, fraction = 0, seen = 0;
  bool point = false, plain = p < end;
  for (; p < end && plain; ++p) {
    if (*p >= '0' && *p <= '9') {
      ++seen;
      if (digits != 0 || *p != '0') ++significant;
      digits = digits * 10 + (*p - '0');
      if (point) ++fraction;
      plain = significant <= 15 && fraction <= 22;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      plain = false;
    }
  }
  if (plain && seen > 0) {
    double v = static_cast<double>(digits) / kPow10[fraction];
    return negative ? -v : v;
  }
  NumberText t(s);
  return strtod(t.buf, nullptr);
}
uint32_t ToDecimal(Span s) {
  NumberText t(s);
  return tvUtil_ParseDecimal(t.buf);
}
uint32_t ToHex(Span s) {
  NumberText t(s);
  return tvUtil_ParseHex8(t.buf);
}

// The named child's content for the number getters: -1 on a bad slot or node (raised),
// 0 when the child is absent, else 1 and the span.
int ChildContent(int32_t d, int32_t node, const char* name, Span* out) {
  DocSlot* s = nullptr;
  if (!CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode, &s)) return -1;
  int32_t c = FindChildIn(*s, node, name);
  if (c < 0) return 0;
  *out = ContentOf(*s, NodeAt(*s, c));
  return 1;
}

// ---- Building ----

// Slots whose text is a caller's buffer (tvDoc_LoadInPlace): never freed or reused here.
bool g_borrowed[kDocSlots];
inline bool& Borrowed(const DocSlot& s) { return g_borrowed[&s - tvDocSlots]; }

// Pages come in runs of one system block each (1, 1, 2, 4, ... 64 pages, then 64 at a
// time), so that a big document holds some twenty blocks instead of a thousand.
constexpr int32_t kRunMax = 64;
inline bool RunStarts(int32_t page) { return page < kRunMax ? (page & (page - 1)) == 0 : page % kRunMax == 0; }
inline int32_t RunLength(int32_t page) { return page == 0 ? 1 : page < kRunMax ? page : kRunMax; }

void FreeSlot(DocSlot& s) {
  for (int32_t p = 0; p < kDocMaxPages && s.pages[p]; ++p) {
    if (RunStarts(p)) tvMem_Free(s.pages[p]);
    s.pages[p] = nullptr;
  }
  if (!Borrowed(s)) tvMem_Free(s.text);
  Borrowed(s) = false;
  s.text = nullptr;
  s.textLength = 0;
  s.nodeCount = 0;
}

// Frees the runs past the last page in use: a reload keeps what it needs and no more.
void TrimRuns(DocSlot& s) {
  int32_t p = (s.nodeCount + kDocPageNodes - 1) / kDocPageNodes;
  // Pages up to the next run start belong to a run that is in use.
  while (p < kDocMaxPages && s.pages[p] && !RunStarts(p)) ++p;
  for (; p < kDocMaxPages && s.pages[p]; ++p) {
    if (RunStarts(p)) tvMem_Free(s.pages[p]);
    s.pages[p] = nullptr;
  }
}

// A block for n bytes of text, a NUL and spare bytes: the slot's current text block when
// it fits without wasting half of itself, else a new one. The caller frees the old block
// after copying, so the new text may come from the old one. The caller writes the text and
// its NUL, so only the spare bytes are cleared.
char* TextBlock(DocSlot& s, size_t n) {
  size_t need = n + 4;
  if (s.text && !Borrowed(s)) {
    size_t have = tvMem_BlockSize(s.text);
    if (have >= need && have / 2 <= need) return s.text;
  }
  char* block;
  {
    MemScratch scratch;
    block = static_cast<char*>(tvMem_AllocUnfilled(tvMem_MainPool(), static_cast<uint32_t>(need)));
  }
  if (block) memset(block + n, 0, tvMem_BlockSize(block) - n);
  return block;
}

void InstallText(DocSlot& s, char* block, size_t n) {
  if (s.text && s.text != block && !Borrowed(s)) tvMem_Free(s.text);
  Borrowed(s) = false;
  s.text = block;
  s.textLength = static_cast<int32_t>(n);
}

// Gives page its run of pages (pages are taken in order, so a missing page starts a run).
[[gnu::noinline]] bool AllocRun(DocSlot& s, int32_t page) {
  // Node runs are scratch blocks: documents come and go and would fragment the main pool.
  MemScratch scratch;
  int32_t run = RunLength(page);
  // Unfilled: a node is written whole when it is made, and none past the count is read.
  auto* block =
      static_cast<DocNode*>(tvMem_AllocUnfilled(tvMem_MainPool(), sizeof(DocNode) * kDocPageNodes * run));
  if (!block) return false;
  for (int32_t k = 0; k < run; ++k) s.pages[page + k] = block + k * kDocPageNodes;
  return true;
}

[[gnu::noinline]] int32_t TooManyNodes() {
  tvLog_Printf("Document has more than %d nodes", static_cast<int>(kDocMaxNodes));
  return -1;
}

// A new node under parent (-1: none) that no sibling links to yet; -1 (with a log line)
// when the slot is full.
inline int32_t NewLoose(DocSlot& s, int32_t parent) {
  int32_t i = s.nodeCount;
  if (i >= kDocMaxNodes) [[unlikely]]
    return TooManyNodes();
  if (!s.pages[i >> 10] && !AllocRun(s, i >> 10)) [[unlikely]]
    return -1;
  NodeAt(s, i) = DocNode{0, 0, 0, 0, parent, -1, -1, -1, 0, 0};
  s.nodeCount = i + 1;
  return i;
}

inline int32_t NewNode(DocSlot& s) { return NewLoose(s, -1); }

inline int32_t NewChild(DocSlot& s, int32_t parent) {
  const int32_t i = NewLoose(s, parent);
  if (i < 0) [[unlikely]]
    return i;
  DocNode& p = NodeAt(s, parent);
  if (p.lastChild < 0)
    p.firstChild = i;
  else
    NodeAt(s, p.lastChild).nextSibling = i;
  p.lastChild = i;
  return i;
}

// A new last child of parent after prev, its last child so far (no link to read).
inline int32_t NewSibling(DocSlot& s, int32_t prev, int32_t parent) {
  const int32_t i = NewLoose(s, parent);
  if (i < 0) [[unlikely]]
    return i;
  NodeAt(s, prev).nextSibling = i;
  NodeAt(s, parent).lastChild = i;
  return i;
}

bool SetName(DocNode& n, int32_t offset, int32_t length) {
  if (length > UINT16_MAX) {
    tvLog_Printf("Document name of %d bytes is too long", static_cast<int>(length));
    return false;
  }
  n.nameOffset = length > 0 ? offset : 0;
  n.nameLength = static_cast<uint16_t>(length);
  return true;
}

// ---- JSON ----

// The scan reads the text in blocks of 64 bytes and marks, one bit a byte, the blanks,
// quotes, backslashes and the four kinds of structural character, so that the tree builder
// knows a character's kind without reading it back from the text it is compacting.
struct BlockMarks {
  uint64_t blank, quote, backslash, colon, comma, open, close;
};

// Bits [from, to] of a word, to inclusive.
inline uint64_t BitsUpTo(int from, int to) {
  const uint64_t upTo = to >= 63 ? ~uint64_t{0} : (uint64_t{2} << to) - 1;
  return upTo & ~((uint64_t{1} << from) - 1);
}

// Bit k set when an odd number of bits at or below k are set.
inline uint64_t PrefixXorShifts(uint64_t x) {
  for (int shift = 1; shift < 64; shift <<= 1) x ^= x << shift;
  return x;
}

// Moves n bytes from r down to w (w < r) in the text being compacted, writing nothing
// outside [w, w + n): every load that a store could overwrite is made before that store.
inline void MoveDownWords(char* to, const char* from, int32_t n) {
  if (n >= 8) {
    uint64_t head, tail;
    memcpy(&head, from, 8);
    memcpy(&tail, from + n - 8, 8);
    memcpy(to, &head, 8);
    memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    memcpy(&head, from, 4);
    memcpy(&tail, from + n - 4, 4);
    memcpy(to, &head, 4);
    memcpy(to + n - 4, &tail, 4);
  } else {
    for (int32_t k = 0; k < n; ++k) to[k] = from[k];
  }
}

// The byte-at-a-time kernel: the path of machines without a vector unit, and the reference
// the vector kernels are held to.
struct ScanPortable {
  static constexpr bool kPacks = false;
  static BlockMarks Mark(const char* p) {
    BlockMarks m{0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 64; ++k) {
      const uint64_t bit = uint64_t{1} << k;
      switch (p[k]) {
        case ' ':
        case '\t':
        case '\n':
        case '\r': m.blank |= bit; break;
        case '"': m.quote |= bit; break;
        case '\\': m.backslash |= bit; break;
        case ':': m.colon |= bit; break;
        case ',': m.comma |= bit; break;
        case '{':
        case '[': m.open |= bit; break;
        case '}':
        case ']': m.close |= bit; break;
        default: break;
      }
    }
    return m;
  }
  static uint64_t PrefixXor(uint64_t x) { return PrefixXorShifts(x); }
  // A run of n bytes from r down to w; len is the text's length (nothing past it is read).
  static void MoveRun(char* t, int32_t w, int32_t r, int32_t n, int32_t) {
    if (n >= 16)
      memmove(t + w, t + r, static_cast<size_t>(n));
    else
      MoveDownWords(t + w, t + r, n);
  }
};

#if defined(__SSE2__)
inline __m128i Bytes16(char c) { return _mm_set1_epi8(c); }
inline uint64_t Mask16(__m128i m) { return static_cast<uint16_t>(_mm_movemask_epi8(m)); }

// Sixteen bytes at a time: every x86-64 has this.
struct Scan128 {
  static constexpr bool kPacks = false;
  static BlockMarks Mark(const char* p) {
    BlockMarks m{0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      // "[" and "]" are "{" and "}" without the 0x20 bit.
      const __m128i folded = _mm_or_si128(v, Bytes16(0x20));
      const __m128i blank =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, Bytes16(' ')), _mm_cmpeq_epi8(v, Bytes16('\n'))),
                       _mm_or_si128(_mm_cmpeq_epi8(v, Bytes16('\t')), _mm_cmpeq_epi8(v, Bytes16('\r'))));
      m.blank |= Mask16(blank) << (16 * k);
      m.quote |= Mask16(_mm_cmpeq_epi8(v, Bytes16('"'))) << (16 * k);
      m.backslash |= Mask16(_mm_cmpeq_epi8(v, Bytes16('\\'))) << (16 * k);
      m.colon |= Mask16(_mm_cmpeq_epi8(v, Bytes16(':'))) << (16 * k);
      m.comma |= Mask16(_mm_cmpeq_epi8(v, Bytes16(','))) << (16 * k);
      m.open |= Mask16(_mm_cmpeq_epi8(folded, Bytes16('{'))) << (16 * k);
      m.close |= Mask16(_mm_cmpeq_epi8(folded, Bytes16('}'))) << (16 * k);
    }
    return m;
  }
  static uint64_t PrefixXor(uint64_t x) { return PrefixXorShifts(x); }
  static void MoveRun(char* t, int32_t w, int32_t r, int32_t n, int32_t len) {
    char* to = t + w;
    const char* from = t + r;
    // A short run far enough behind the scan moves as one word of sixteen bytes: the bytes
    // past its end are written over by the runs that follow (or lie past the terminating
    // NUL), and the scan has read them all.
    if (n <= 16 && w + 16 <= r && r + 16 <= len) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    } else if (n >= 16) {
      const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
      for (int32_t k = 0; k + 16 <= n; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), last);
    } else {
      MoveDownWords(to, from, n);
    }
  }
};
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define TV_DOC_SCAN256 1
#define TV_DOC_TARGET256 __attribute__((target("avx2,bmi,bmi2,pclmul,popcnt")))
// Thirty-two bytes at a time, chosen at run time: the build stays baseline x86-64.
struct Scan256 {
  // Whole blocks pack their kept bytes eight at a time, without a branch per run.
  static constexpr bool kPacks = true;
  TV_DOC_TARGET256 static inline int32_t Pack(char* t, int32_t w, int32_t r, uint64_t keep) {
    // Word k is loaded before its store, which ends at or before the word's own end: no
    // store reaches a byte not yet read.
    for (int k = 0; k < 8; ++k) {
      const uint64_t bits = (keep >> (8 * k)) & 0xFF;
      uint64_t word;
      memcpy(&word, t + r + 8 * k, 8);
      const uint64_t packed = _pext_u64(word, _pdep_u64(bits, 0x0101010101010101ull) * 0xFF);
      memcpy(t + w, &packed, 8);
      w += static_cast<int32_t>(_mm_popcnt_u64(bits));
    }
    return w;
  }
  TV_DOC_TARGET256 static inline int32_t KeptBefore(uint64_t keep, int p) {
    return static_cast<int32_t>(_mm_popcnt_u64(_bzhi_u64(keep, static_cast<unsigned>(p))));
  }
  TV_DOC_TARGET256 static inline uint64_t Mask32(__m256i m) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(m));
  }
  TV_DOC_TARGET256 static inline __m256i Bytes32(char c) { return _mm256_set1_epi8(c); }
  TV_DOC_TARGET256 static inline BlockMarks Mark(const char* p) {
    BlockMarks m{0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 2; ++k) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
      const __m256i folded = _mm256_or_si256(v, Bytes32(0x20));
      const __m256i blank =
          _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, Bytes32(' ')), _mm256_cmpeq_epi8(v, Bytes32('\n'))),
                          _mm256_or_si256(_mm256_cmpeq_epi8(v, Bytes32('\t')), _mm256_cmpeq_epi8(v, Bytes32('\r'))));
      m.blank |= Mask32(blank) << (32 * k);
      m.quote |= Mask32(_mm256_cmpeq_epi8(v, Bytes32('"'))) << (32 * k);
      m.backslash |= Mask32(_mm256_cmpeq_epi8(v, Bytes32('\\'))) << (32 * k);
      m.colon |= Mask32(_mm256_cmpeq_epi8(v, Bytes32(':'))) << (32 * k);
      m.comma |= Mask32(_mm256_cmpeq_epi8(v, Bytes32(','))) << (32 * k);
      m.open |= Mask32(_mm256_cmpeq_epi8(folded, Bytes32('{'))) << (32 * k);
      m.close |= Mask32(_mm256_cmpeq_epi8(folded, Bytes32('}'))) << (32 * k);
    }
    return m;
  }
  // A carry-less multiply by all ones is the prefix XOR in one instruction.
  TV_DOC_TARGET256 static inline uint64_t PrefixXor(uint64_t x) {
    const __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<int64_t>(x)), _mm_set1_epi8(-1), 0);
    return static_cast<uint64_t>(_mm_cvtsi128_si64(product));
  }
  TV_DOC_TARGET256 static inline void MoveRun(char* t, int32_t w, int32_t r, int32_t n, int32_t len) {
    char* to = t + w;
    const char* from = t + r;
    // As the 128-bit kernel's short runs, with runs of up to 32 bytes in one store.
    if (n <= 16 && w + 16 <= r && r + 16 <= len) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    } else if (n <= 32 && w + 32 <= r && r + 32 <= len) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    } else if (n >= 32) {
      const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + n - 32));
      for (int32_t k = 0; k + 32 <= n; k += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + k)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + n - 32), last);
    } else if (n >= 16) {
      const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), tail);
    } else {
      MoveDownWords(to, from, n);
    }
  }
};
#endif

// The first byte at or past r that is not a blank.
inline int32_t SkipBlanks(const char* t, int32_t r, int32_t len) {
  while (r < len && IsBlank(static_cast<uint8_t>(t[r]))) ++r;
  return r;
}

// Strips the quotes around a span when it has both.
inline bool Unquote(const char* t, int32_t* start, int32_t* end) {
  if (*end - *start >= 2 && t[*start] == '"' && t[*end - 1] == '"') {
    ++*start, --*end;
    return true;
  }
  return false;
}

// Compacts the text in place (blanks outside strings dropped) and builds the tree in the
// same pass. Node offsets are those of the compacted text. Starts at the first '{'.
// A string runs from its quote to the next quote that no backslash takes; outside strings
// a backslash is a plain byte. A block's kept bytes move down in runs, and each run's
// structural characters are taken in order at their compacted positions. One body serves
// every kernel, so that each width builds the same tree.
template <class K>
[[gnu::always_inline]] inline bool ParseJsonWith(DocSlot& s, int32_t start) {
  char* t = s.text;
  const int32_t len = s.textLength;
  int32_t cur = NewNode(s);
  if (cur < 0) return false;
  bool pending = true;  // the current node has not yet seen a structural character
  int32_t depth = 0;
  int32_t w = 0;
  int32_t spanStart = 0, colon = -1;
  bool inString = false;
  bool escapeFirst = false;  // a backslash ended the last block inside a string
  int32_t skipCloser = -1;   // the closer of an empty "{}" or "[]" in a later block
  for (int32_t r = start; r < len; r += 64) {
    const int32_t avail = len - r;
    BlockMarks m;
    uint64_t valid = ~uint64_t{0};
    if (avail >= 64) {
      m = K::Mark(t + r);
    } else {
      char tail[64] = {};
      memcpy(tail, t + r, static_cast<size_t>(avail));
      m = K::Mark(tail);
      valid = (uint64_t{1} << avail) - 1;
    }
    // Strings: the bytes inside them (the quotes themselves do not matter: they are
    // neither blanks nor structure).
    uint64_t inside = 0;
    uint64_t quoting = (m.quote | m.backslash) & valid;
    if (inString && escapeFirst) quoting &= ~uint64_t{1};
    escapeFirst = false;
    if (!(quoting & m.backslash)) {
      // Without backslashes every quote opens or closes: a byte is inside when an odd
      // number of quotes (counting the string carried in) lie at or before it.
      const uint64_t odd = K::PrefixXor(quoting);
      inside = inString ? ~odd : odd;
      inString = inside >> 63;
    } else {
      // Taken in order: inside a string a backslash takes the next byte with it.
      int runStart = 0;
      while (quoting) {
        const int k = __builtin_ctzll(quoting);
        quoting &= quoting - 1;
        const uint64_t bit = uint64_t{1} << k;
        if (!inString) {
          if (m.quote & bit) inString = true, runStart = k;
        } else if (m.backslash & bit) {
          if (k == 63)
            escapeFirst = true;
          else
            quoting &= ~(bit << 1);
        } else {
          inside |= BitsUpTo(runStart, k);
          inString = false;
        }
      }
      if (inString) inside |= BitsUpTo(runStart, 63);
    }
    const uint64_t outside = valid & ~inside;
    const uint64_t keep = valid & ~(m.blank & outside);
    uint64_t events = (m.colon | m.comma | m.open | m.close) & outside;
    if (skipCloser >= 0 && skipCloser < r + 64) {
      events &= ~(uint64_t{1} << (skipCloser - r));
      skipCloser = -1;
    }
    // Takes the structural character at bit p of the block, at compacted position at; the
    // block's bytes below movedEnd have moved, the rest are read where they stand.
    auto take = [&](int p, int32_t at, int movedEnd) __attribute__((always_inline)) -> bool {
      const uint64_t bit = uint64_t{1} << p;
      if (m.colon & bit) {
        if (colon < 0) colon = at;
        return true;
      }
      DocNode* node = &NodeAt(s, cur);
      if (pending) {
        int32_t nameStart = spanStart, valueStart = spanStart, valueEnd = at;
        if (colon >= 0) {
          int32_t nameEnd = colon;
          Unquote(t, &nameStart, &nameEnd);
          if (!SetName(*node, nameStart, nameEnd - nameStart)) return false;
          valueStart = colon + 1;
        }
        if (valueEnd > valueStart) {
          node->hasContent = 1;
          Unquote(t, &valueStart, &valueEnd);
          node->contentOffset = valueStart;
          node->contentLength = valueEnd - valueStart;
        }
        pending = false;
      }
      int32_t next = at + 1;
      if (m.comma & bit) {
        if (node->parent < 0) {
          tvLog_Printf("Illegal JSON: ',' outside the outermost object");
          return false;
        }
        node->endOffset = at - 1;
        cur = NewSibling(s, cur, node->parent);
        if (cur < 0) return false;
        pending = true;
      } else if (m.open & bit) {
        // "{}" and "[]" (blanks between included) add nothing: the next kept byte closes.
        const char closer = t[at] == '{' ? '}' : ']';
        const uint64_t later = keep & ~BitsUpTo(0, p);
        bool empty;
        if (later) {
          const int q = __builtin_ctzll(later);
          empty = (q < movedEnd ? t[at + 1] : t[r + q]) == closer;
          if (empty) events &= ~(uint64_t{1} << q);
        } else {
          const int32_t k = SkipBlanks(t, r + 64, len);
          empty = k < len && t[k] == closer;
          if (empty) skipCloser = k;
        }
        if (empty) {
          next = at + 2;
        } else {
          if (++depth > kDocMaxDepth) {
            tvLog_Printf("Illegal JSON: nested deeper than %d", static_cast<int>(kDocMaxDepth));
            return false;
          }
          cur = NewChild(s, cur);
          if (cur < 0) return false;
          pending = true;
        }
      } else {  // a closer
        if (node->parent < 0) {
          tvLog_Printf("Illegal JSON: '%c' without an open object or array", t[at]);
          return false;
        }
        node->endOffset = at - 1;
        cur = node->parent;
        --depth;
      }
      spanStart = next;
      colon = -1;
      return true;
    };
    if constexpr (K::kPacks) {
      if (valid == ~uint64_t{0}) {
        // The whole block moves first; a character's compacted position is the block's
        // plus the kept bytes before it.
        const int32_t wBlock = w;
        if (w == r && keep == valid)
          w += 64;
        else
          w = K::Pack(t, w, r, keep);
        while (events) {
          const int p = __builtin_ctzll(events);
          events &= events - 1;
          if (!take(p, wBlock + K::KeptBefore(keep, p), 64)) return false;
        }
        continue;
      }
    }
    // The kept bytes move down in runs (nothing moves while none was dropped); after each
    // run its structural characters are taken, at their compacted positions.
    const bool moved = w != r || keep != valid;
    for (uint64_t rest = keep; rest;) {
      const int a = __builtin_ctzll(rest);
      const uint64_t from = rest >> a;
      const int n = moved ? (~from ? __builtin_ctzll(~from) : 64 - a) : 64 - __builtin_clzll(rest) - a;
      const int runEnd = a + n;
      rest &= runEnd >= 64 ? 0 : ~uint64_t{0} << runEnd;
      if (w != r + a) K::MoveRun(t, w, r + a, n, len);
      const int32_t wRun = w - a;  // the compacted position of the run's byte k is wRun + k
      w += n;
      while (events && __builtin_ctzll(events) < runEnd) {
        const int p = __builtin_ctzll(events);
        events &= events - 1;
        if (!take(p, wRun + p, runEnd)) return false;
      }
    }
  }
  t[w] = 0;
  s.textLength = w;
  if (inString) tvLog_Printf("Illegal JSON: text ends inside a string");
  if (depth > 0) {
    if (!inString) tvLog_Printf("Illegal JSON: text ends inside %d open objects or arrays", static_cast<int>(depth));
    return false;
  }
  return true;
}

[[gnu::noinline]] bool ParseJsonPortable(DocSlot& s, int32_t start) { return ParseJsonWith<ScanPortable>(s, start); }
#if defined(__SSE2__)
[[gnu::noinline]] bool ParseJson128(DocSlot& s, int32_t start) { return ParseJsonWith<Scan128>(s, start); }
#endif
#if defined(TV_DOC_SCAN256)
[[gnu::noinline]] TV_DOC_TARGET256 bool ParseJson256(DocSlot& s, int32_t start) {
  return ParseJsonWith<Scan256>(s, start);
}
#endif

bool CpuHas256() {
#if defined(TV_DOC_SCAN256)
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                          __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("pclmul") &&
                          __builtin_cpu_supports("popcnt");
  return has;
#else
  return false;
#endif
}

DocScan BestScan() {
  if (CpuHas256()) return DocScan::Bits256;
#if defined(__SSE2__)
  return DocScan::Bits128;
#else
  return DocScan::Portable;
#endif
}

// Read by the manifest thread's parses too.
std::atomic<DocScan> g_forcedScan{DocScan::Best};

bool ParseJson(DocSlot& s, int32_t start) {
  DocScan scan = g_forcedScan.load(std::memory_order_relaxed);
  if (scan == DocScan::Best) scan = BestScan();
  switch (scan) {
#if defined(TV_DOC_SCAN256)
    case DocScan::Bits256: return ParseJson256(s, start);
#endif
#if defined(__SSE2__)
    case DocScan::Bits128: return ParseJson128(s, start);
#endif
    default: return ParseJsonPortable(s, start);
  }
}

// ---- XML ----

bool XmlEnd() {
  tvLog_Printf("Reached end of XML error");
  return false;
}

int32_t Find(const char* t, int32_t from, int32_t len, char c) {
  if (from >= len) return -1;
  const void* p = memchr(t + from, c, static_cast<size_t>(len - from));
  return p ? static_cast<int32_t>(static_cast<const char*>(p) - t) : -1;
}

inline bool EndsName(const char* t, int32_t j) {
  uint8_t c = static_cast<uint8_t>(t[j]);
  return IsBlank(c) || c == '>' || c == '=' || (c == '/' && t[j + 1] == '>');
}

bool ParseXml(DocSlot& s, int32_t start) {
  const char* t = s.text;
  const int32_t len = s.textLength;
  int32_t cur = NewNode(s);
  if (cur < 0) return false;
  int32_t depth = 0;
  int32_t i = start;
  if (i + 1 < len && t[i] == '<' && t[i + 1] == '?') {
    int32_t q = i + 2;
    for (;; ++q) {
      q = Find(t, q, len, '?');
      if (q < 0) return XmlEnd();
      if (t[q + 1] == '>') break;
    }
    i = q + 2;
  }
  for (;;) {
    int32_t lt = Find(t, i, len, '<');
    if (lt < 0) break;
    if (t[lt + 1] == '/') {
      int32_t gt = Find(t, lt + 2, len, '>');
      if (gt < 0) return XmlEnd();
      DocNode& n = NodeAt(s, cur);
      if (n.parent < 0) {
        tvLog_Printf("XML closing tag without an open element at offset %d", static_cast<int>(lt));
        return false;
      }
      n.hasContent = 1;
      n.endOffset = gt + 1;
      cur = n.parent;
      --depth;
      i = gt + 1;
      continue;
    }
    // An element: its name runs to a blank, '>' or "/>".
    int32_t e = NewChild(s, cur);
    if (e < 0) return false;
    int32_t j = lt + 1;
    while (j < len && !IsBlank(static_cast<uint8_t>(t[j])) && t[j] != '>' && !(t[j] == '/' && t[j + 1] == '>')) ++j;
    if (j >= len) return XmlEnd();
    if (!SetName(NodeAt(s, e), lt + 1, j - (lt + 1))) return false;
    for (;;) {
      while (j < len && IsBlank(static_cast<uint8_t>(t[j]))) ++j;
      if (j >= len) return XmlEnd();
      if (t[j] == '>') {
        if (++depth > kDocMaxDepth) {
          tvLog_Printf("XML nested deeper than %d", static_cast<int>(kDocMaxDepth));
          return false;
        }
        // The content is the leading text, up to the next '<'.
        DocNode& n = NodeAt(s, e);
        int32_t next = Find(t, j + 1, len, '<');
        n.contentOffset = j + 1;
        n.contentLength = (next < 0 ? len : next) - (j + 1);
        cur = e;
        i = j + 1;
        break;
      }
      if (t[j] == '/' && t[j + 1] == '>') {
        NodeAt(s, e).endOffset = j;
        i = j + 2;
        break;
      }
      // An attribute: name="value" (either quote), name=value or a bare name.
      int32_t a = NewChild(s, e);
      if (a < 0) return false;
      int32_t k = j;
      while (k < len && !EndsName(t, k)) ++k;
      if (k >= len) return XmlEnd();
      DocNode& an = NodeAt(s, a);
      if (!SetName(an, j, k - j)) return false;
      an.endOffset = k;
      if (t[k] == '=') {
        ++k;
        if (t[k] == '"' || t[k] == '\'') {
          int32_t close = Find(t, k + 1, len, t[k]);
          if (close < 0) return XmlEnd();
          an.contentOffset = k + 1;
          an.contentLength = close - (k + 1);
          k = close + 1;
        } else {
          int32_t v = k;
          while (k < len && !IsBlank(static_cast<uint8_t>(t[k])) && t[k] != '>' && !(t[k] == '/' && t[k + 1] == '>')) ++k;
          if (k >= len) return XmlEnd();
          an.contentOffset = v;
          an.contentLength = k - v;
        }
        an.hasContent = 1;
        an.endOffset = k;
      }
      j = k;
    }
  }
  int32_t count = s.nodeCount;
  int32_t seen = g_largestXml.load(std::memory_order_relaxed);
  while (count > seen && !g_largestXml.compare_exchange_weak(seen, count, std::memory_order_relaxed)) {
  }
  if (depth > 0) {
    tvLog_Printf("XML ends inside %d open elements", static_cast<int>(depth));
    return false;
  }
  return true;
}

// Parses the slot's text into its (kept) node runs; an empty slot (nothing half-built)
// when it fails.
int32_t Parse(DocSlot& s) {
  s.nodeCount = 0;
  int32_t k = 0;
  while (k < s.textLength && IsBlank(static_cast<uint8_t>(s.text[k]))) ++k;
  bool ok = s.text[k] == '{' ? ParseJson(s, k) : ParseXml(s, k);
  if (!ok) {
    FreeSlot(s);
    return 0;
  }
  TrimRuns(s);
  return 1;
}

}  // namespace

int32_t tvDoc_LargestXmlNodeCount() { return g_largestXml.load(std::memory_order_relaxed); }

bool tvDoc_HasScan(DocScan scan) {
  switch (scan) {
    case DocScan::Best:
    case DocScan::Portable: return true;
#if defined(__SSE2__)
    case DocScan::Bits128: return true;
#endif
    case DocScan::Bits256: return CpuHas256();
    default: return false;
  }
}

bool tvDoc_ForceScan(DocScan scan) {
  if (!tvDoc_HasScan(scan)) return false;
  g_forcedScan.store(scan, std::memory_order_relaxed);
  return true;
}

DocScan tvDoc_ActiveScan() {
  const DocScan scan = g_forcedScan.load(std::memory_order_relaxed);
  return scan == DocScan::Best ? BestScan() : scan;
}

void tvDoc_Close(int32_t d) {
  if (d < 0 || d >= kDocSlots) return;
  FreeSlot(tvDocSlots[d]);
}

namespace {

// tvDoc_UnescapeAngles on a text of known length (its NUL at n): one scan for '&'.
int32_t UnescapeAnglesIn(char* text, size_t n) {
  char* w = text;
  const char* r = text;
  const char* end = text + n;
  for (;;) {
    const char* amp = static_cast<const char*>(memchr(r, '&', static_cast<size_t>(end - r)));
    if (!amp) break;
    size_t run = static_cast<size_t>(amp - r);
    if (w != r) memmove(w, r, run);
    w += run;
    if ((amp[1] == 'g' || amp[1] == 'l') && amp[2] == 't' && amp[3] == ';') {
      *w++ = amp[1] == 'g' ? '>' : '<';
      r = amp + 4;
    } else {
      *w++ = '&';
      r = amp + 1;
    }
  }
  size_t rest = static_cast<size_t>(end - r);
  if (w != r) memmove(w, r, rest + 1);
  return static_cast<int32_t>((w - text) + rest);
}

}  // namespace

int32_t tvDoc_UnescapeAngles(char* text) { return text ? UnescapeAnglesIn(text, strlen(text)) : 0; }

// A load closes the slot, but the slot's node runs and text block are reused rather
// than freed and allocated again: reloading a reply of the same size allocates nothing.
int32_t tvDoc_LoadText(int32_t d, const char* text) {
  if (d < 0 || d >= kDocSlots) {
    Raise(kDocErrBadSlot);
    return 0;
  }
  DocSlot& s = tvDocSlots[d];
  if (!text) text = "<NULL></NULL>";
  size_t n = strlen(text);
  // A UTF-8 byte-order mark, whole only: a text starting with another U+Fxxx stays.
  if (n >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3, n -= 3;
  char* block = n <= kMaxText ? TextBlock(s, n) : nullptr;
  if (!block) {
    tvLog_Printf("Document of %zu bytes not loaded", n);
    FreeSlot(s);
    return 0;
  }
  // The text may be the slot's own: it is copied before the old block goes.
  memmove(block, text, n + 1);
  InstallText(s, block, static_cast<size_t>(UnescapeAnglesIn(block, n)));
  return Parse(s);
}

int32_t tvDoc_LoadInPlace(int32_t d, char* text, size_t length) {
  if (d < 0 || d >= kDocSlots) {
    Raise(kDocErrBadSlot);
    return 0;
  }
  DocSlot& s = tvDocSlots[d];
  if (!text || length > kMaxText) {
    tvLog_Printf("Document of %zu bytes not loaded", text ? length : size_t{0});
    FreeSlot(s);
    return 0;
  }
  // As a copied text: an inner NUL ends it and a whole byte-order mark goes.
  size_t n = strnlen(text, length);
  text[n] = 0;
  if (n >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    memmove(text, text + 3, n - 2);
    n -= 3;
  }
  // The node runs stay for the new document; the old text goes unless it was lent too.
  // The slot's own copy lent back to it is the text to parse, not one to free, and stays
  // the slot's to free.
  const bool own = s.text == text && !Borrowed(s);
  if (s.text && !own && !Borrowed(s)) tvMem_Free(s.text);
  s.text = text;
  s.textLength = UnescapeAnglesIn(text, n);
  Borrowed(s) = !own;
  return Parse(s);
}

int32_t tvDoc_LoadFile(int32_t d, const char* name) {
  if (d < 0 || d >= kDocSlots) {
    Raise(kDocErrBadSlot);
    return 0;
  }
  DocSlot& s = tvDocSlots[d];
  if (!name) {
    FreeSlot(s);
    Raise(kDocErrNullName);
    return 0;
  }
  char path[1024];
  int k = snprintf(path, sizeof path, "%s%s", tvDocRawNames ? "" : "files/", name);
  if (k < 0 || static_cast<size_t>(k) >= sizeof path) {
    FreeSlot(s);
    tvLog_Printf("Document name too long: %.64s...", name);
    return 0;
  }
  uint32_t size = 0;
  void* data;
  {
    MemScratch scratch;
    data = tvXFile_NewAlloc(path, &size);
  }
  if (!data) {
    FreeSlot(s);
    return 0;
  }
  // The file need not end in a NUL; an inner NUL ends the text.
  size_t n = strnlen(static_cast<const char*>(data), size);
  char* block = n <= kMaxText ? TextBlock(s, n) : nullptr;
  if (block) {
    memcpy(block, data, n);
    block[n] = 0;
  }
  tvMem_Free(data);
  if (!block) {
    FreeSlot(s);
    tvLog_Printf("Document %s of %zu bytes not loaded", path, n);
    return 0;
  }
  InstallText(s, block, n);
  return Parse(s);
}

namespace {

// The file's block in hand becomes the slot's text: the first NUL ends it, a whole UTF-8
// byte-order mark goes and "&gt;"/"&lt;" are turned, as tvDoc_LoadText takes a text.
int32_t InstallFileText(DocSlot& s, char* block, size_t size) {
  size_t n = strnlen(block, size);
  if (n >= 3 && memcmp(block, "\xEF\xBB\xBF", 3) == 0) {
    memmove(block, block + 3, n - 3);
    n -= 3;
  }
  block[n] = 0;
  InstallText(s, block, static_cast<size_t>(UnescapeAnglesIn(block, n)));
  return Parse(s);
}

struct DocFileTake {
  DocSlot* slot;
  const char* name;
  uint32_t maxBytes;
  char* given;
};

}  // namespace

int32_t tvDoc_LoadAny(int32_t d, const char* name, uint32_t maxBytes) {
  if (d < 0 || d >= kDocSlots) {
    Raise(kDocErrBadSlot);
    return -1;
  }
  DocSlot& s = tvDocSlots[d];
  if (!name) {
    FreeSlot(s);
    Raise(kDocErrNullName);
    return -1;
  }
  // The newest copy (xfile.h): a build file comes checked and unpacked in a block of its
  // own, which the slot keeps; a documents or bundle file is read straight into the slot's
  // text block. Either goes outside the main pool, as the slot's texts do.
  DocFileTake take{&s, name, maxBytes, nullptr};
  uint32_t size = 0;
  bool fromBuild = false;
  void* data;
  {
    MemScratch scratch;
    data = tvXFile_LoadNewest(
        name, &size,
        [](void* user, uint32_t bytes) -> void* {
          auto* t = static_cast<DocFileTake*>(user);
          uint32_t n = bytes - 4;
          if (n > t->maxBytes || n > kMaxText) {
            tvLog_Printf("Document %s of %u bytes not loaded", t->name, static_cast<unsigned>(n));
            return nullptr;
          }
          return t->given = TextBlock(*t->slot, n);
        },
        &take, &fromBuild);
  }
  if (data && fromBuild && (size > maxBytes || size > kMaxText)) {
    tvLog_Printf("Document %s of %u bytes not loaded", name, static_cast<unsigned>(size));
    tvMem_Free(data);
    data = nullptr;
  }
  if (!data) {
    // The slot's old text may be half overwritten: the slot goes empty.
    if (take.given && take.given != s.text) tvMem_Free(take.given);
    FreeSlot(s);
    return -1;
  }
  return InstallFileText(s, static_cast<char*>(data), size);
}

const char* tvDoc_GetText(int32_t d) {
  if (d < 0 || d >= kDocSlots) {
    Raise(kDocErrBadSlot);
    return nullptr;
  }
  return tvDocSlots[d].text;
}

int32_t tvDoc_NodeCount(int32_t d) {
  DocSlot* s = LoadedSlot(d);
  return s ? s->nodeCount : 0;
}

const DocNode* tvDoc_Node(int32_t d, int32_t node) { return CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode); }

int32_t tvDoc_GetNameOffset(int32_t d, int32_t node) {
  if (!LoadedSlot(d)) {
    Raise(kDocErrBadSlot);
    return -1;
  }
  const DocNode* n = CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode);
  return n ? n->nameOffset : 0;
}

int32_t tvDoc_GetEndOffset(int32_t d, int32_t node) {
  if (!LoadedSlot(d)) {
    Raise(kDocErrBadSlot);
    return -1;
  }
  const DocNode* n = CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode);
  return n ? n->endOffset : 0;
}

int32_t tvDoc_GetFirstChild(int32_t d, int32_t node) {
  const DocNode* n = CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode);
  return n ? n->firstChild : -1;
}

int32_t tvDoc_GetNextSibling(int32_t d, int32_t node) {
  const DocNode* n = CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode);
  return n ? n->nextSibling : -1;
}

int32_t tvDoc_GetParent(int32_t d, int32_t node) {
  const DocNode* n = CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode);
  return n ? n->parent : -1;
}

int32_t tvDoc_FindChild(int32_t d, int32_t node, const char* name) {
  DocSlot* s = nullptr;
  if (!CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode, &s)) return -1;
  return FindChildIn(*s, node, name);
}

bool tvDoc_GetName(int32_t d, int32_t node, std::span<char> dest) {
  DocSlot* s = nullptr;
  const DocNode* n = CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode, &s);
  if (!n) {
    CopyOut(dest, {"", 0});
    return false;
  }
  return CopyOut(dest, TextSpan(*s, n->nameOffset, n->nameLength));
}

bool tvDoc_GetContent(int32_t d, int32_t node, std::span<char> dest) {
  DocSlot* s = nullptr;
  const DocNode* n = CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode, &s);
  if (!n) {
    CopyOut(dest, {"", 0});
    return false;
  }
  return CopyOut(dest, ContentOf(*s, *n));
}

void tvDoc_GetContentString(int32_t d, int32_t node, DynString* string) {
  DocSlot* s = nullptr;
  const DocNode* n = CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode, &s);
  if (!n || !string) return;
  Span c = ContentOf(*s, *n);
  tvStr_AssignN(string, c.p, c.n);
}

float tvDoc_GetFloat(int32_t d, int32_t node) {
  DocSlot* s = nullptr;
  const DocNode* n = CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode, &s);
  return n ? ToFloat(ContentOf(*s, *n)) : -1.0f;
}

int32_t tvDoc_GetInt(int32_t d, int32_t node) {
  DocSlot* s = nullptr;
  const DocNode* n = CheckedNode(d, node, kDocErrBadSlot, kDocErrBadNode, &s);
  return n ? ToInt(ContentOf(*s, *n)) : -1;
}

float tvDoc_GetChildFloat(int32_t d, int32_t node, const char* name) {
  Span c{"", 0};
  int k = ChildContent(d, node, name, &c);
  return k < 0 ? -1.0f : ToFloat(c);
}

void tvDoc_GetChildPair(int32_t d, int32_t node, const char* name, float out[2]) {
  int32_t first = tvDoc_GetFirstChild(d, tvDoc_FindChild(d, node, name));
  out[0] = tvDoc_GetFloat(d, first);
  out[1] = tvDoc_GetFloat(d, tvDoc_GetNextSibling(d, first));
}

int32_t tvDoc_GetChildInt(int32_t d, int32_t node, const char* name) {
  Span c{"", 0};
  int k = ChildContent(d, node, name, &c);
  return k < 0 ? -1 : ToInt(c);
}

uint32_t tvDoc_GetChildNumber(int32_t d, int32_t node, const char* name) {
  Span c{"", 0};
  int k = ChildContent(d, node, name, &c);
  return k < 0 ? UINT32_MAX : ToDecimal(c);
}

int64_t tvDoc_GetChildInt64(int32_t d, int32_t node, const char* name) {
  Span c{"", 0};
  int k = ChildContent(d, node, name, &c);
  return k < 0 ? -1 : ToInt64(c);
}

uint32_t tvDoc_GetChildHex(int32_t d, int32_t node, const char* name) {
  Span c{"", 0};
  int k = ChildContent(d, node, name, &c);
  return k < 0 ? UINT32_MAX : ToHex(c);
}

bool tvDoc_GetChildText(int32_t d, int32_t node, const char* name, std::span<char> dest) {
  if (dest.empty()) return false;
  DocSlot* s = nullptr;
  if (!CheckedNode(d, node, kDocErrNoDocument, kDocErrBadNode, &s)) {
    CopyOut(dest, {"", 0});
    return false;
  }
  int32_t c = FindChildIn(*s, node, name);
  if (c < 0) {
    // A reply without the member must not read as one that sent an empty text.
    CopyOut(dest, {"", 0});
    return false;
  }
  return CopyOut(dest, ContentOf(*s, NodeAt(*s, c)));
}

void tvDoc_GetChildString(int32_t d, int32_t node, const char* name, DynString* string) {
  if (!string) return;
  DocSlot* s = nullptr;
  if (!CheckedNode(d, node, kDocErrNoDocument, kDocErrBadNode, &s)) return;
  int32_t c = FindChildIn(*s, node, name);
  Span v = c < 0 ? Span{"", 0} : ContentOf(*s, NodeAt(*s, c));
  tvStr_AssignN(string, v.p, v.n);
}

const char* tvDoc_GetChildToArena(int32_t d, int32_t arena, int32_t node, const char* name) {
  if (arena < 0 || arena >= kEngineArenaCount) {
    Raise(kDocErrBadNode);
    return nullptr;
  }
  DocSlot* s = nullptr;
  if (!CheckedNode(d, node, kDocErrArenaNode, kDocErrArenaNode, &s)) return nullptr;
  int32_t c = FindChildIn(*s, node, name);
  if (c < 0) return nullptr;
  const DocNode& n = NodeAt(*s, c);
  if (!n.hasContent) return nullptr;
  Span v = ContentOf(*s, n);
  return tvStrArena_AddChars(&tvEngineArenas[arena], v.p, static_cast<size_t>(v.n));
}

int32_t tvDoc_TextToIntGeneral(const char* text, int32_t length) {
  return text && length > 0 ? ToInt({text, length}) : 0;
}
float tvDoc_TextToFloatGeneral(const char* text, int32_t length) {
  return text && length > 0 ? ToFloatGeneral({text, length}) : 0.0f;
}
double tvDoc_TextToDouble(const char* text, int32_t length) {
  return text && length > 0 ? ToDoubleGeneral({text, length}) : 0.0;
}
uint32_t tvDoc_TextToHex(const char* text, int32_t length) {
  return ToHex(text && length > 0 ? Span{text, length} : Span{"", 0});
}

int32_t tvDoc_LastError() { return g_lastError; }
void tvDoc_ClearLastError() { g_lastError = 0; }

void tvDoc_NodeTextInto(const char* text, const DocNode& n, DynString* string) {
  if (!text || !n.hasContent || n.contentLength <= 0) {
    tvStr_AssignN(string, "", 0);
    return;
  }
  const char* at = text + n.contentOffset;
  const auto length = static_cast<size_t>(n.contentLength);
  if (!memchr(at, '\\', length)) {
    // A reply read again mostly holds the same texts: an equal one keeps its block.
    if (static_cast<size_t>(string->length) == length && memcmp(tvStr_Text(string), at, length) == 0) return;
    tvStr_AssignN(string, at, n.contentLength);
    return;
  }
  // Short texts (names) unescape on the stack, in place: unescaping never lengthens.
  char local[512];
  if (length < sizeof local) {
    memcpy(local, at, length);
    local[length] = 0;
    const TextWriteResult r = tvStr_JsonUnescape(std::span<char>(local, sizeof local), local);
    if (static_cast<size_t>(string->length) != r.length || memcmp(tvStr_Text(string), local, r.length) != 0)
      tvStr_AssignN(string, local, static_cast<int32_t>(r.length));
    return;
  }
  const std::string raw(at, length);
  tvStr_JsonUnescapeInto(string, raw.c_str());
}

void tvDoc_ContentTextInto(int32_t d, int32_t node, DynString* string) {
  const DocNode* n = d >= 0 && d < kDocSlots ? tvDoc_NodeIn(tvDocSlots[d], node) : nullptr;
  if (!n) {
    tvStr_AssignN(string, "", 0);
    return;
  }
  tvDoc_NodeTextInto(tvDocSlots[d].text, *n, string);
}

void tvDoc_ChildTextInto(int32_t d, int32_t node, const char* name, DynString* string) {
  const int32_t child = tvDoc_FindChild(d, node, name);
  if (child >= 0) tvDoc_ContentTextInto(d, child, string);
}
