#include "engine/globals.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"

#include <cstring>

namespace {
ResetProgram g_program;
std::vector<uint8_t> g_image;  // the region as the program leaves it

// The image in whole chunks of kResetChunk bytes, each all zero or not: a span is a run
// of zero chunks and then a run of chunks copied from the packed non-zero ones. A reset
// writes every byte once with plain full-width stores and reads only the chunks that hold
// a default or a copy; its spans are too short for the string stores of one long memset.
struct ResetSpan {
  uint32_t offset, zeroBytes, dataBytes;
};
std::vector<ResetSpan> g_spans;
std::vector<uint8_t> g_packed;  // the data chunks back to back
size_t g_chunkSpans = 0;        // spans of whole chunks; the rest are written exactly
constexpr uint32_t kResetChunk = 64;  // a cache line

// Fixed-size chunks compile to plain vector stores; a span's own calls to memset and
// memcpy cost more than its bytes at these lengths.
const uint8_t* WriteSpansInChunks(uint8_t* region, const ResetSpan* spans, size_t count, const uint8_t* from) {
  for (size_t s = 0; s < count; ++s) {
    uint8_t* to = region + spans[s].offset;
    const uint32_t zeros = spans[s].zeroBytes, data = spans[s].dataBytes;
    for (uint32_t i = 0; i < zeros; i += kResetChunk) memset(to + i, 0, kResetChunk);
    to += zeros;
    for (uint32_t i = 0; i < data; i += kResetChunk) memcpy(to + i, from + i, kResetChunk);
    from += data;
  }
  return from;
}

void ZeroListOn(uint8_t* region) {
  for (const ResetZero& z : g_program.zeros) memset(region + z.offset, 0, z.bytes);
}
void CopyListOn(uint8_t* region) {
  for (const ResetCopy& c : g_program.copies) memcpy(region + c.destination, region + c.source, c.bytes);
}

void RunProgram(uint8_t* region) {
  ZeroListOn(region);
  for (const ResetStore& s : g_program.stores) memcpy(region + s.offset, &s.value, 4);
  CopyListOn(region);
}

int32_t WordAt(const std::vector<uint8_t>& bytes, uint32_t offset) {
  int32_t v;
  memcpy(&v, bytes.data() + offset, 4);
  return v;
}
}  // namespace

const ResetProgram& tvGlobals_Program() { return g_program; }

void tvGlobals_BuildProgram() {
  g_program = ResetProgram{};
  g_image.clear();
  g_spans.clear();
  g_packed.clear();
  g_chunkSpans = 0;
  uint8_t* region = tvHandler_StateRegion();
  uint32_t size = tvHandler_StateRegionBytes();
  g_program.regionBytes = size;
  if (!tvStateTable || size == 0) return;

  // The final image: zeros, then each handler's defaults, then its template copies.
  std::vector<uint8_t> image(size, 0);
  std::vector<uint8_t> copied(size, 0);  // bytes that the copy list writes
  const HandlerCatalogue& cat = tvHandler_Catalogue();
  for (int32_t i = 0; i < cat.count; ++i) {
    const HandlerDecl& d = cat.decls[i];
    if (!d.stateBytes || d.id <= 0 || d.id >= kHandlerSlots || !tvStateTable->blocks[d.id]) continue;
    auto base = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(tvStateTable->blocks[d.id]) - region);
    if (d.defaults) d.defaults(reinterpret_cast<int32_t*>(image.data() + base));
    if (d.defaultsAt) d.defaultsAt(reinterpret_cast<int32_t*>(image.data() + base), d.id, d.defaultsData);
    for (int32_t c = 0; c < d.copyCount; ++c) {
      const StateCopy& sc = d.copies[c];
      uint64_t end = uint64_t{sc.templateOffset} + uint64_t{sc.recordBytes} * sc.count;
      if (sc.recordBytes == 0 || sc.count < 2 || end > d.stateBytes) {
        tvLog_Printf("bad template array in the state block of %d", d.id);
        continue;
      }
      uint32_t t = base + sc.templateOffset;
      // Doubling copies: log2(count) calls, each from the records already in place.
      for (uint32_t done = 1; done < sc.count;) {
        uint32_t n = done < sc.count - done ? done : sc.count - done;
        ResetCopy op{t + done * sc.recordBytes, t, n * sc.recordBytes};
        memcpy(image.data() + op.destination, image.data() + op.source, op.bytes);
        memset(copied.data() + op.destination, 1, op.bytes);
        g_program.copies.push_back(op);
        done += n;
      }
    }
  }

  // Zero what the copies do not write; store the non-zero words outside them.
  for (uint32_t at = 0; at < size;) {
    if (copied[at]) {
      ++at;
      continue;
    }
    uint32_t start = at;
    while (at < size && !copied[at]) ++at;
    g_program.zeros.push_back(ResetZero{start, at - start});
  }
  // A word is stored when any byte of it that no copy writes is non-zero; its copied
  // bytes are rewritten by the copies that follow, so the whole word may be stored.
  for (uint32_t at = 0; at + 4 <= size; at += 4) {
    bool needed = false;
    for (uint32_t b = at; b < at + 4; ++b) needed |= !copied[b] && image[b] != 0;
    if (needed) g_program.stores.push_back(ResetStore{at, WordAt(image, at)});
  }

  // Run the program once into the image that every reset copies: one pass over the
  // region at memory speed instead of tens of thousands of small stores and copies.
  g_image.assign(size, 0xA5);
  RunProgram(g_image.data());

  // Bytes past the last whole chunk are written exactly, after the chunks.
  const uint32_t whole = size / kResetChunk * kResetChunk;
  auto zeroChunk = [](const uint8_t* p) {
    for (uint32_t i = 0; i < kResetChunk; ++i)
      if (p[i]) return false;
    return true;
  };
  for (uint32_t at = 0; at < whole;) {
    uint32_t data = at;
    while (data < whole && zeroChunk(&g_image[data])) data += kResetChunk;
    uint32_t end = data;
    while (end < whole && !zeroChunk(&g_image[end])) end += kResetChunk;
    g_spans.push_back(ResetSpan{at, data - at, end - data});
    g_packed.insert(g_packed.end(), g_image.begin() + data, g_image.begin() + end);
    at = end;
  }
  g_chunkSpans = g_spans.size();
  if (whole < size) {
    g_spans.push_back(ResetSpan{whole, 0, size - whole});
    g_packed.insert(g_packed.end(), g_image.begin() + whole, g_image.end());
  }
}

void tvGlobals_RunProgram() { RunProgram(tvHandler_StateRegion()); }
void tvGlobals_ZeroList() { ZeroListOn(tvHandler_StateRegion()); }
void tvGlobals_CopyList() { CopyListOn(tvHandler_StateRegion()); }

void tvGlobals_SetDefaults() {
  if (g_image.size() != tvHandler_StateRegionBytes() || g_image.empty()) return;
  uint8_t* region = tvHandler_StateRegion();
  const uint8_t* from = WriteSpansInChunks(region, g_spans.data(), g_chunkSpans, g_packed.data());
  for (size_t s = g_chunkSpans; s < g_spans.size(); ++s) {
    const ResetSpan& span = g_spans[s];
    memset(region + span.offset, 0, span.zeroBytes);
    memcpy(region + span.offset + span.zeroBytes, from, span.dataBytes);
    from += span.dataBytes;
  }
}

void tvGlobals_Reset() {
  tvMem_FreeTracked();
  tvGlobals_SetDefaults();
}
