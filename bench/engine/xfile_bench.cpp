// The file table and the container reader against plain equivalents:
//  - lookups of 10,000 names: the engine's table (names in any case) against a hash map
//    of the normal-form names, each query already lower-case;
//  - reading a file out of the mounted data.tcf (whole-file load, and open + read + close
//    through a handle) against reading a plain file of the same bytes with open/read/close,
//    and against a read of a plain file kept open as the container is (PlainOpenFileRead):
//    the handle read's cost above that is the table's and the handle's own.
// On a shared machine compare medians of
//   --benchmark_repetitions=12 --benchmark_enable_random_interleaving=true
#include "engine/mem.h"
#include "engine/xfile.h"
#include "HOST/paths.h"
#include "packfix/packfix.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kNames = 10000;

std::string NameOf(int i) {
  static const char* const kFolders[] = {"files/tex/cache/icons/clubs/", "files/mdl/course3/", "files/snd/",
                                         "files/tex/badges/", "files/fnt/"};
  static const char* const kTypes[] = {".png", ".bsh", ".wav", ".tga", ".t3t"};
  return std::string(kFolders[i % 5]) + "item_" + std::to_string(i * 7919 % 100003) + kTypes[i % 5];
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Engine services, a bundle in a temporary folder holding data.tcf (10,000 small entries
// and a few payloads) and the same payloads as plain files.
struct World {
  fs::path root;
  std::vector<std::string> names, upperNames;
  std::unordered_map<std::string, int32_t> map;
  World() {
    char dir[] = "/tmp/xfile-bench-XXXXXX";
    if (!mkdtemp(dir)) abort();
    root = dir;
    host::Paths_SetBundle(root.string());
    host::Paths_SetDocuments(root.string());
    testkit::InitEngineServices(64u << 20);
    tvXFile_Init();
    tcfwriter::Container c;
    for (int i = 0; i < kNames; ++i) {
      names.push_back(NameOf(i));
      upperNames.push_back(Upper(names.back()));
      c.AddStored(names.back(), tcfwriter::AsBytes("x"));
    }
    for (size_t size : {4096u, 1u << 20}) {
      packfix::Bytes payload = packfix::MeshPayload(size);
      std::string name = "payload_" + std::to_string(size) + ".bin";
      c.AddStored("files/" + name, payload);
      tcfwriter::WriteFile((root / name).string(), payload);
    }
    tcfwriter::WriteFile((root / "data.tcf").string(), c.Build());
    tvFileTable.mounted[0] = tvXFile_MountContainer("data.tcf");
    tvXFile_AllocTable(tvTcf_EntryCount(tvFileTable.mounted[0]));
    tvXFile_AddContainer(tvFileTable.mounted[0]);
    for (int32_t i = 0; i < kNames; ++i) map.emplace(names[i], i);
  }
  ~World() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void TableLookup(benchmark::State& state) {
  World& w = TheWorld();
  const auto& queries = state.range(0) ? w.upperNames : w.names;
  for (auto _ : state)
    for (const std::string& q : queries) benchmark::DoNotOptimize(tvXFile_FindIndex(q.c_str()));
  state.SetItemsProcessed(state.iterations() * kNames);
  state.SetLabel(state.range(0) ? "upper-case queries" : "normal-form queries");
}

void MapLookup(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state)
    for (const std::string& q : w.names) {
      auto it = w.map.find(q);
      benchmark::DoNotOptimize(it == w.map.end() ? -1 : it->second);
    }
  state.SetItemsProcessed(state.iterations() * kNames);
}

// The same name again and again: the lookup cache answers.
void TableRepeatLookup(benchmark::State& state) {
  World& w = TheWorld();
  const char* q = w.names[1234].c_str();
  for (auto _ : state) benchmark::DoNotOptimize(tvXFile_FindIndex(q));
}

void ContainerWholeFile(benchmark::State& state) {
  TheWorld();
  std::string name = "files/payload_" + std::to_string(state.range(0)) + ".bin";
  for (auto _ : state) {
    uint32_t size = 0;
    void* block = tvXFile_NewAlloc(name.c_str(), &size);
    if (!block || size != state.range(0)) state.SkipWithError("load");
    benchmark::DoNotOptimize(block);
    tvMem_Free(block);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void ContainerHandleRead(benchmark::State& state) {
  TheWorld();
  std::string name = "files/payload_" + std::to_string(state.range(0)) + ".bin";
  std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    FileHandle h;
    if (!tvXFile_OpenRead(name.c_str(), &h)) state.SkipWithError("open");
    if (tvXFile_ReadAt(&h, buffer.data(), static_cast<uint32_t>(buffer.size())) != buffer.size())
      state.SkipWithError("read");
    tvXFile_Close(&h);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void PlainFileRead(benchmark::State& state) {
  World& w = TheWorld();
  std::string path = (w.root / ("payload_" + std::to_string(state.range(0)) + ".bin")).string();
  std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0 || read(fd, buffer.data(), buffer.size()) != static_cast<ssize_t>(buffer.size()))
      state.SkipWithError("read");
    close(fd);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The fair match for a handle read: the container stays open for the process, so the
// plain side keeps its file open too and reads it from the start each time.
void PlainOpenFileRead(benchmark::State& state) {
  World& w = TheWorld();
  std::string path = (w.root / ("payload_" + std::to_string(state.range(0)) + ".bin")).string();
  std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0)));
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) state.SkipWithError("open");
  for (auto _ : state) {
    if (pread(fd, buffer.data(), buffer.size(), 0) != static_cast<ssize_t>(buffer.size())) state.SkipWithError("read");
    benchmark::DoNotOptimize(buffer.data());
  }
  if (fd >= 0) close(fd);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(TableLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableRepeatLookup);
BENCHMARK(ContainerWholeFile)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(ContainerHandleRead)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainFileRead)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainOpenFileRead)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
