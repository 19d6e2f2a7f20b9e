// Block unpacking through the engine against zlib's uncompress and the LZMA decoder
// called directly, on the same blocks. On a shared machine compare medians of
//   --benchmark_repetitions=12 --benchmark_enable_random_interleaving=true
#include "engine/pack.h"

#include "packfix/packfix.h"

#include <LzmaDec.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Unpacked size asked of each payload: 2 * 1,048,576 = 2,097,152 bytes.
constexpr size_t kPayload = 2u << 20;

struct Fixture {
  packfix::Bytes data, zlib, lzma;
};

// Each payload is built and packed both ways once, on the first call, which the benchmarks make
// before their timed loops. Kind 0 selects text and any other value mesh.
const Fixture& Get(int kind) {
  static const Fixture text = [] {
    Fixture f{packfix::TextPayload(kPayload), {}, {}};
    f.zlib = packfix::ZlibBlock(f.data);
    f.lzma = packfix::LzmaBlock(f.data);
    return f;
  }();
  static const Fixture mesh = [] {
    Fixture f{packfix::MeshPayload(kPayload), {}, {}};
    f.zlib = packfix::ZlibBlock(f.data);
    f.lzma = packfix::LzmaBlock(f.data);
    return f;
  }();
  return kind == 0 ? text : mesh;
}

// Called after the loop, when the iteration count is final. The rate counts unpacked bytes, so
// zlib and LZMA runs on one payload can be compared even though their packed sizes differ.
void Label(benchmark::State& state, const Fixture& f, const packfix::Bytes& block) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.data.size()));
  state.SetLabel(state.range(0) == 0 ? "text" : "mesh");
  state.counters["packed_bytes"] = static_cast<double>(block.size());
}

void EngineZlib(benchmark::State& state) {
  const Fixture& f = Get(static_cast<int>(state.range(0)));
  packfix::Bytes out(f.data.size());
  for (auto _ : state) {
    // The size is passed by address, so each pass sets it again to the full capacity of the
    // buffer.
    uint64_t size = out.size();
    if (tvPack_Decompress(out.data(), &size, f.zlib.data(), f.zlib.size()) != kPackOk) state.SkipWithError("unpack");
    benchmark::DoNotOptimize(out.data());
  }
  Label(state, f, f.zlib);
}

void DirectZlib(benchmark::State& state) {
  const Fixture& f = Get(static_cast<int>(state.range(0)));
  packfix::Bytes out(f.data.size());
  for (auto _ : state) {
    // uncompress reads this as the room in the buffer and overwrites it with the length produced,
    // so it cannot be carried over between passes.
    uLongf size = out.size();
    if (uncompress(out.data(), &size, f.zlib.data(), f.zlib.size()) != Z_OK) state.SkipWithError("uncompress");
    benchmark::DoNotOptimize(out.data());
  }
  Label(state, f, f.zlib);
}

// Makes the same call as EngineZlib with no format argument, so only the block itself can tell the
// engine which decoder to use.
void EngineLzma(benchmark::State& state) {
  const Fixture& f = Get(static_cast<int>(state.range(0)));
  packfix::Bytes out(f.data.size());
  for (auto _ : state) {
    uint64_t size = out.size();
    if (tvPack_Decompress(out.data(), &size, f.lzma.data(), f.lzma.size()) != kPackOk) state.SkipWithError("unpack");
    benchmark::DoNotOptimize(out.data());
  }
  Label(state, f, f.lzma);
}

// Allocation callbacks in the shape the LZMA decoder expects; the first parameter is its allocator
// object, which malloc and free have no use for.
void* Alloc(void*, size_t size) { return malloc(size); }
void Free(void*, void* p) { free(p); }

void DirectLzma(benchmark::State& state) {
  const Fixture& f = Get(static_cast<int>(state.range(0)));
  packfix::Bytes out(f.data.size());
  ISzAlloc alloc = {Alloc, Free};
  for (auto _ : state) {
    SizeT size = out.size();
    // The compressed stream starts at byte 10, after the five property bytes at offsets 5 to 9, so
    // a 1,000-byte block leaves 990 bytes of input. LzmaDecode replaces this with the amount
    // consumed, hence the reset on each pass.
    SizeT srcLen = f.lzma.size() - 10;
    ELzmaStatus status;
    if (LzmaDecode(out.data(), &size, f.lzma.data() + 10, &srcLen, f.lzma.data() + 5, LZMA_PROPS_SIZE, LZMA_FINISH_END,
                   &status, &alloc) != SZ_OK)
      state.SkipWithError("LzmaDecode");
    benchmark::DoNotOptimize(out.data());
  }
  Label(state, f, f.lzma);
}

// Pairs run back to back: engine, then direct, per payload.
BENCHMARK(EngineZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineLzma)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectLzma)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
