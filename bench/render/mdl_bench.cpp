// Loading a model folder of a few MB on the CPU side (file reads, checks, tangents, the
// set-up, and the vertex buffers built and handed to the recording GL layer, through the
// loading service) against a plain read of the same files through the file table and a
// memcpy of their bytes. No GL context is current: the GL calls themselves do nothing.
#include "engine/mem.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "modelwriter/modelwriter.h"
#include "render/glrec.h"
#include "render/mdlfile.h"
#include "render/mdlservice.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct MdlBenchFolder {
  std::vector<uint8_t> image;
  std::vector<std::pair<std::string, modelwriter::Bytes>> files;
  size_t bytes = 0;
};

// 24 skinned sub-meshes of 3,000 vertices (normals, a texture set, colours, tangents) in
// three meshes, a description of 25 nodes and a 60-frame animation.
MdlBenchFolder& MdlBenchSetUp() {
  static MdlBenchFolder folder;
  if (!folder.image.empty()) return folder;
  testkit::InitEngineServices(64u << 20);
  modelwriter::Model model;
  model.nodes.push_back({"root", "", -1, modelwriter::kIdentity, {}, {}});
  for (int i = 0; i < 24; ++i)
    model.nodes.push_back({"n" + std::to_string(i), i < 3 ? "big_m" + std::to_string(i) + ".msh" : "", i == 0 ? -1 : 0,
                           modelwriter::kIdentity, {}, {}});
  folder.files.push_back({"files/mdl/big/big.bdl", model.Build()});
  for (int m = 0; m < 3; ++m) {
    modelwriter::Mesh mesh;
    modelwriter::Group g;
    g.uvSets = 1;
    g.normals = g.colours = true;
    g.tangents = 1;
    for (int s = 0; s < 8; ++s) {
      modelwriter::SubMesh sub;
      sub.skinned = true;
      const int side = 50, n = side * 60;
      for (int v = 0; v < n; ++v) {
        float x = static_cast<float>(v % side), y = static_cast<float>(v / side);
        sub.positions.insert(sub.positions.end(), {x, y, 0.01f * x * y});
        sub.normals.insert(sub.normals.end(), {0, 0, 1});
        sub.uv[0].insert(sub.uv[0].end(), {x / side, y / 60});
        sub.colours.push_back(0xFFFFFFFFu);
        sub.weights.insert(sub.weights.end(), {1, 0, 0, 0});
        sub.boneIndices.insert(sub.boneIndices.end(), {s, 0, 0, 0});
      }
      for (int y = 0; y + 1 < 60; ++y)
        for (int x = 0; x + 1 < side; ++x) {
          uint16_t a = static_cast<uint16_t>(y * side + x);
          sub.triangles.insert(sub.triangles.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + side),
                                                     static_cast<uint16_t>(a + 1),
                                                     static_cast<uint16_t>(a + side + 1),
                                                     static_cast<uint16_t>(a + side)});
        }
      g.subMeshes.push_back(sub);
    }
    mesh.groups = {g};
    folder.files.push_back({"files/mdl/big/big_m" + std::to_string(m) + ".bsh", mesh.Build()});
  }
  modelwriter::Anim anim = modelwriter::SampleAnim(60);
  anim.channels.resize(24, anim.channels[0]);
  for (int i = 0; i < 24; ++i) anim.channels[static_cast<size_t>(i)].node = "n" + std::to_string(23 - i);
  folder.files.push_back({"files/mdl/big/big_walk.bnm", anim.Build()});
  tcfwriter::Container c;
  for (const auto& [name, bytes] : folder.files) {
    c.AddFile(name, bytes);
    folder.bytes += bytes.size();
  }
  folder.image = c.Build();
  TcfContainer* mounted = tvXFile_MountContainerBytes(folder.image.data(), folder.image.size());
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  guiwriter::Definition gui;
  gui.Add(1, -1);
  gui.AddModel("mdl/big/big.bdl");
  testkit::LoadGui(gui.Build());
  tvGui_ResolveFileIndices();
  // One load outside the timing: the first touches the pool's pages and sets up the GL
  // dispatch (over half a second), which no later load pays.
  tvMdl_Service("mdl/big/big.bdl", 1);
  tvMdl_Service("KILL", 0);
  return folder;
}

void BM_MdlLoadFolder(benchmark::State& state) {
  MdlBenchFolder& f = MdlBenchSetUp();
  GlRecorder recorder;
  recorder.filter = {"glBufferData"};
  tvGLRec_Install(&recorder);
  for (auto _ : state) {
    tvMdl_Service("mdl/big/big.bdl", 1);
    benchmark::DoNotOptimize(tvMdl_LoadedModel(tvXFile_FindIndex("files/mdl/big/big.bdl")));
    state.PauseTiming();
    tvMdl_Service("KILL", 0);
    recorder.calls.clear();
    state.ResumeTiming();
  }
  tvGLRec_Install(nullptr);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_MdlPlainRead(benchmark::State& state) {
  MdlBenchFolder& f = MdlBenchSetUp();
  for (auto _ : state) {
    for (const auto& file : f.files) {
      uint32_t size = 0;
      void* block = tvXFile_NewAllocIn(tvMdl_Pool(), file.first.c_str(), &size);
      benchmark::DoNotOptimize(block);
      tvMem_Free(block);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_MdlMemcpy(benchmark::State& state) {
  MdlBenchFolder& f = MdlBenchSetUp();
  for (auto _ : state) {
    for (const auto& file : f.files) {
      auto* block = static_cast<uint8_t*>(tvMem_Alloc(tvMdl_Pool(), static_cast<uint32_t>(file.second.size())));
      memcpy(block, file.second.data(), file.second.size());
      benchmark::DoNotOptimize(block);
      tvMem_Free(block);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

BENCHMARK(BM_MdlLoadFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MdlPlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MdlMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
