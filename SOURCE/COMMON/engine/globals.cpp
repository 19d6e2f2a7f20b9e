#include "engine/globals.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {
ResetProgram g_program;
std::vector<uint8_t> g_image;  // the region as the program leaves it

// The image in whole chunks of kResetChunk bytes, each copied from a table of the image's
// distinct chunks: template copies and repeated defaults give many equal chunks, so the
// reset reads far fewer bytes than it writes and writes every byte once with plain
// full-width stores, in one loop with no branch on the image.
std::vector<uint8_t> g_packed;      // the distinct chunks, the zero chunk first
std::vector<uint32_t> g_chunkFrom;  // per whole chunk of the region: its offset in g_packed
constexpr uint32_t kResetChunk = 64;  // a cache line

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
  g_packed.clear();
  g_chunkFrom.clear();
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

  // Bytes past the last whole chunk are copied exactly, after the chunks.
  const uint32_t whole = size / kResetChunk * kResetChunk;
  // The zero chunk's key views a buffer of its own: packed moves as it grows.
  const std::vector<uint8_t> zero(kResetChunk, 0);
  std::unordered_map<std::string_view, uint32_t> offsets;
  std::vector<uint8_t> packed(zero);
  offsets.emplace(std::string_view(reinterpret_cast<const char*>(zero.data()), kResetChunk), 0);
  g_chunkFrom.reserve(whole / kResetChunk);
  for (uint32_t at = 0; at < whole; at += kResetChunk) {
    // Keys view the image, which outlives the map.
    const std::string_view chunk(reinterpret_cast<const char*>(&g_image[at]), kResetChunk);
    auto [it, fresh] = offsets.emplace(chunk, static_cast<uint32_t>(packed.size()));
    if (fresh) packed.insert(packed.end(), chunk.begin(), chunk.end());
    g_chunkFrom.push_back(it->second);
  }
  g_packed = std::move(packed);
}

void tvGlobals_RunProgram() { RunProgram(tvHandler_StateRegion()); }
void tvGlobals_ZeroList() { ZeroListOn(tvHandler_StateRegion()); }
void tvGlobals_CopyList() { CopyListOn(tvHandler_StateRegion()); }

void tvGlobals_SetDefaults() {
  if (g_image.size() != tvHandler_StateRegionBytes() || g_image.empty()) return;
  uint8_t* region = tvHandler_StateRegion();
  const uint8_t* packed = g_packed.data();
  const uint32_t* from = g_chunkFrom.data();
  const size_t chunks = g_chunkFrom.size();
  for (size_t i = 0; i < chunks; ++i) memcpy(region + i * kResetChunk, packed + from[i], kResetChunk);
  const size_t whole = chunks * kResetChunk;
  memcpy(region + whole, g_image.data() + whole, g_image.size() - whole);
}

void tvGlobals_Reset() {
  tvMem_FreeTracked();
  tvGlobals_SetDefaults();
}
