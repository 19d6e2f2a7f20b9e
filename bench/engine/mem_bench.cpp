// Pool blocks against the system allocator, one thread and four: each thread allocates
// a batch of mixed sizes (8..4096 bytes, small ones more common) and frees it in a
// shuffled order, over and over. Pool blocks come zeroed, so calloc is shown beside
// malloc as the like-for-like system call.
#include "engine/settings.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "engine/thread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct Batch {
  std::vector<uint32_t> sizes;
  std::vector<uint32_t> freeOrder;
  std::vector<void*> blocks;
};

Batch MakeBatch(int count, int thread) {
  Batch b;
  std::mt19937 rng(977u + static_cast<uint32_t>(thread));
  for (int i = 0; i < count; ++i) {
    uint32_t top = 8u << (rng() % 10);  // 8 .. 4096, each power of two equally likely
    b.sizes.push_back(std::max(8u, top / 2 + static_cast<uint32_t>(rng() % (top / 2 + 1))));
  }
  b.freeOrder.resize(count);
  std::iota(b.freeOrder.begin(), b.freeOrder.end(), 0u);
  std::shuffle(b.freeOrder.begin(), b.freeOrder.end(), rng);
  b.blocks.resize(count);
  return b;
}

MemPool* BenchPool() {
  static MemPool* const pool = [] {
    tvThread_InitMain();
    tvSettings.mainPoolSize = 16 * 1024 * 1024;
    tvSettings.mainPoolHeaders = 16384;
    tvMem_Init();
    return tvMem_MainPool();
  }();
  return pool;
}

template <typename Alloc, typename Free>
void RunBatches(benchmark::State& state, Alloc alloc, Free release) {
  Batch b = MakeBatch(static_cast<int>(state.range(0)), state.thread_index());
  for (auto _ : state) {
    for (size_t i = 0; i < b.sizes.size(); ++i) {
      b.blocks[i] = alloc(b.sizes[i]);
      static_cast<char*>(b.blocks[i])[0] = 1;  // the caller touches what it asked for
    }
    benchmark::ClobberMemory();
    for (uint32_t i : b.freeOrder) release(b.blocks[i]);
  }
  // One item is one allocation and its free.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Pool(benchmark::State& state) {
  MemPool* pool = BenchPool();
  RunBatches(state, [pool](uint32_t n) { return tvMem_Alloc(pool, n); }, [](void* p) { tvMem_Free(p); });
}

void BM_Malloc(benchmark::State& state) {
  RunBatches(state, [](uint32_t n) { return malloc(n); }, [](void* p) { free(p); });
}

void BM_Calloc(benchmark::State& state) {
  RunBatches(state, [](uint32_t n) { return calloc(1, n); }, [](void* p) { free(p); });
}

// Batches of 64 and 512 blocks; real time, so four threads show what they share.
#define TV_MEM_BENCH(fn) BENCHMARK(fn)->Arg(64)->Arg(512)->Threads(1)->Threads(4)->UseRealTime()
TV_MEM_BENCH(BM_Pool);
TV_MEM_BENCH(BM_Malloc);
TV_MEM_BENCH(BM_Calloc);

// The string heap's reset after a screen's worth of short texts, beside a fill of the whole
// heap: what each reset paid when reading the heap's bounds made it fill the unused rest.
void BM_StrHeapReset(benchmark::State& state) {
  BenchPool();
  tvStr_CreateHeap();
  std::vector<DynString> texts(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (size_t i = 0; i < texts.size(); ++i) tvStr_Assign(&texts[i], "Play now: 23,456,789 coins");
    tvStr_ResetHeap();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrHeapReset)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_StrHeapWholeFill(benchmark::State& state) {
  std::vector<uint8_t> heap(kStrHeapBytes);
  for (auto _ : state) {
    memset(heap.data(), 0xCF, heap.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrHeapWholeFill)->Unit(benchmark::kMicrosecond);

}  // namespace
