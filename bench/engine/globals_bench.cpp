// The state-block reset of a region of about 1.8 MB against the physical limits: one
// memset of the bytes the zero list clears plus one memcpy of the bytes the copy list
// writes, the same two written in plain chunked stores as the reset writes (the floor the
// reset's target of 1.1x is read against), and one plain memcpy of the whole region.
#include "engine/globals.h"
#include "engine/handler.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

// A screen-like block of 608 bytes: a few ids and timers, then 20 rows of 12 bytes
// (the template first), about what a list panel keeps.
void PanelDefaults(int32_t* b) {
  b[0] = 3106;
  b[1] = -1;
  float t = -1.0f;
  memcpy(&b[2], &t, 4);
  b[3] = 1;
  b[32] = 12642;  // template row
  b[33] = -1;
}
constexpr StateCopy kRows[] = {{128, 12, 20}};

struct World {
  std::vector<HandlerDecl> decls;
  std::vector<uint8_t> zeroSource, copyTarget;
  uint64_t zeroBytes = 0, copyBytes = 0;
  World() {
    testkit::InitEngineServices();
    for (int32_t id = 1; id <= 3000; ++id) decls.push_back(HandlerDecl{id, nullptr, nullptr, 608, PanelDefaults, kRows, 1});
    tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
    tvHandler_InstallTables();
    for (const auto& z : tvGlobals_Program().zeros) zeroBytes += z.bytes;
    for (const auto& c : tvGlobals_Program().copies) copyBytes += c.bytes;
    zeroSource.assign(zeroBytes, 0);
    copyTarget.assign(copyBytes, 0);
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_ResetRegion(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    tvGlobals_SetDefaults();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tvHandler_StateRegionBytes()));
}
BENCHMARK(BM_ResetRegion);

// The generated program itself, as the image is made from it.
void BM_RunProgram(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    tvGlobals_RunProgram();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tvHandler_StateRegionBytes()));
}
BENCHMARK(BM_RunProgram);

void BM_MemsetMemcpyLimit(benchmark::State& state) {
  World& w = TheWorld();
  uint8_t* region = tvHandler_StateRegion();
  for (auto _ : state) {
    memset(region, 0, w.zeroBytes);
    memcpy(w.copyTarget.data(), region, w.copyBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tvHandler_StateRegionBytes()));
}
BENCHMARK(BM_MemsetMemcpyLimit);

// Every byte of the region written once with plain 32-byte vector stores and nothing
// read: the floor of any reset that writes the region span by span. The limit's single
// memset and memcpy run as string stores, which fill whole cache lines faster than the
// core's store port can.
void ChunkZeroRegion(uint8_t* region, uint32_t bytes) {
  for (uint32_t i = 0; i + 32 <= bytes; i += 32) {
    memset(region + i, 0, 32);
    asm volatile("" : : "r"(region + i) : "memory");  // kept as stores, not turned into a memset
  }
}

// The limit's memset and memcpy of the same sizes, written as the reset writes: in
// 64-byte chunks of plain vector stores, no string stores. The reset's target is 1.1x this.
[[gnu::noinline]] void PlainMemsetMemcpy(uint8_t* region, uint32_t zeroBytes, uint8_t* copyTarget, uint32_t copyBytes) {
  constexpr uint32_t kChunk = 64;
  uint32_t i = 0;
  for (; i + kChunk <= zeroBytes; i += kChunk) memset(region + i, 0, kChunk);
  memset(region + i, 0, zeroBytes - i);
  for (i = 0; i + kChunk <= copyBytes; i += kChunk) memcpy(copyTarget + i, region + i, kChunk);
  memcpy(copyTarget + i, region + i, copyBytes - i);
}

void BM_PlainStoreFloor(benchmark::State& state) {
  World& w = TheWorld();
  uint8_t* region = tvHandler_StateRegion();
  for (auto _ : state) {
    PlainMemsetMemcpy(region, static_cast<uint32_t>(w.zeroBytes), w.copyTarget.data(), static_cast<uint32_t>(w.copyBytes));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tvHandler_StateRegionBytes()));
}
BENCHMARK(BM_PlainStoreFloor);

void BM_ChunkStoreFloor(benchmark::State& state) {
  TheWorld();
  uint8_t* region = tvHandler_StateRegion();
  for (auto _ : state) {
    ChunkZeroRegion(region, tvHandler_StateRegionBytes());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tvHandler_StateRegionBytes()));
}
BENCHMARK(BM_ChunkStoreFloor);

// The reset, its limit and the floors timed in turns in one run, so that all see the
// same machine: "x_plain" is the reset's time over the plain-store floor's (the target:
// 1.1x at most, which the label judges), "x_limit" the reset's over the limit's, "x_floor"
// the whole-region store floor's over the limit's.
void BM_ResetAgainstLimit(benchmark::State& state) {
  World& w = TheWorld();
  uint8_t* region = tvHandler_StateRegion();
  double resetSeconds = 0, limitSeconds = 0, floorSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    auto t4 = std::chrono::steady_clock::now();
    PlainMemsetMemcpy(region, static_cast<uint32_t>(w.zeroBytes), w.copyTarget.data(), static_cast<uint32_t>(w.copyBytes));
    benchmark::ClobberMemory();
    plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t4).count();
    auto t0 = std::chrono::steady_clock::now();
    tvGlobals_SetDefaults();
    benchmark::ClobberMemory();
    auto t1 = std::chrono::steady_clock::now();
    memset(region, 0, w.zeroBytes);
    memcpy(w.copyTarget.data(), region, w.copyBytes);
    benchmark::ClobberMemory();
    auto t2 = std::chrono::steady_clock::now();
    ChunkZeroRegion(region, tvHandler_StateRegionBytes());
    benchmark::ClobberMemory();
    auto t3 = std::chrono::steady_clock::now();
    resetSeconds += std::chrono::duration<double>(t1 - t0).count();
    limitSeconds += std::chrono::duration<double>(t2 - t1).count();
    floorSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  if (limitSeconds <= 0 || plainSeconds <= 0) {
    state.SkipWithError("a side of the comparison took no time");
    return;
  }
  const double plain = resetSeconds / plainSeconds;
  state.counters["x_plain"] = plain;
  state.counters["x_limit"] = resetSeconds / limitSeconds;
  state.counters["x_floor"] = floorSeconds / limitSeconds;
  state.SetLabel(plain <= 1.1 ? "within 1.1x of the plain-store floor" : "TARGET MISSED: above 1.1x of the plain-store floor");
}
BENCHMARK(BM_ResetAgainstLimit);

// A plain copy of the whole region from another buffer.
void BM_MemcpyRegion(benchmark::State& state) {
  TheWorld();
  uint8_t* region = tvHandler_StateRegion();
  std::vector<uint8_t> source(tvHandler_StateRegionBytes(), 1);
  for (auto _ : state) {
    memcpy(region, source.data(), source.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_MemcpyRegion);

}  // namespace
