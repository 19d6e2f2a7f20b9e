// tvAnim_UpdateAll for 50 skinned model objects against the 16,667 us tick: each object
// plays a 60-frame animation over a 25-node skeleton (24 bones in one chain), with
// quaternion keys through a frame map, quantised positions and blending between frames.
#include "engine/frame.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "modelwriter/modelwriter.h"
#include "render/anim.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kAnimBenchObjects = 50;
constexpr int kAnimBenchBones = 24;

struct AnimBenchScene {
  std::vector<uint8_t> image;
  std::vector<int32_t> objects;
};

// Model 0 has absolute tracks, model 1 relative ones (its description is incremental).
AnimBenchScene& AnimBenchSetUp() {
  static AnimBenchScene scene;
  if (!scene.image.empty()) return scene;
  testkit::InitEngineServices(64u << 20);
  tvModel_InitTables();
  tcfwriter::Container c;
  for (int rel = 0; rel < 2; ++rel) {
    modelwriter::Model model;
    model.incremental = rel;
    model.nodes.push_back({"root", "", -1, modelwriter::kIdentity, {}, {}});
    for (int i = 0; i < kAnimBenchBones; ++i) {
      modelwriter::Matrix m = modelwriter::kIdentity;
      m[13] = static_cast<float>(i);
      model.nodes.push_back({"b" + std::to_string(i), "", i - 1, m, {}, {}});
      model.bones.push_back(static_cast<int16_t>(i));
    }
    modelwriter::Anim anim = modelwriter::SampleAnim(60);
    anim.name = "walk";
    anim.channels.resize(kAnimBenchBones, anim.channels[0]);
    for (int i = 0; i < kAnimBenchBones; ++i) anim.channels[static_cast<size_t>(i)].node = "b" + std::to_string(i);
    const std::string name = rel ? "rel" : "abs";
    c.AddFile("files/mdl/" + name + "/" + name + ".bdl", model.Build());
    c.AddFile("files/mdl/" + name + "/" + name + "_walk.bnm", anim.Build());
  }
  scene.image = c.Build();
  TcfContainer* mounted = tvXFile_MountContainerBytes(scene.image.data(), scene.image.size());
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  guiwriter::Definition gui;
  gui.Add(kObjNode, -1);
  for (int i = 0; i < 2 * kAnimBenchObjects; ++i) {
    int32_t id = gui.Add(kObjModel, 0);
    gui.Put16(id, mdlobj::kModel, static_cast<int16_t>(i / kAnimBenchObjects));
    scene.objects.push_back(id);
  }
  gui.AddModel("mdl/abs/abs.bdl");
  gui.AddModel("mdl/rel/rel.bdl");
  testkit::LoadGui(gui.Build());
  tvGui_ResolveFileIndices();
  tvMdl_Service("mdl/", 1);
  for (size_t i = 0; i < scene.objects.size(); ++i)
    tvAnim_Play(scene.objects[i], "walk", 1, static_cast<float>(i % 60) + 0.5f, 0);
  tvFrame.stepTime = 1.0f;
  return scene;
}

// Only the objects of one model play in a run: the other half's channels are paused.
void AnimBenchRun(benchmark::State& state, int rel) {
  AnimBenchScene& s = AnimBenchSetUp();
  for (size_t i = 0; i < s.objects.size(); ++i) tvAnim_SetPaused(s.objects[i], static_cast<int>(i) / kAnimBenchObjects != rel);
  tvAnimSettings.animatedOnly = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < kAnimBenchObjects; ++i) tvAnim_UpdateObject(s.objects[static_cast<size_t>(rel * kAnimBenchObjects + i)]);
    benchmark::DoNotOptimize(tvModel_AnimRecords(tvGui_Object(s.objects[0])));
  }
}

void BM_AnimUpdate50Absolute(benchmark::State& state) { AnimBenchRun(state, 0); }
void BM_AnimUpdate50Relative(benchmark::State& state) { AnimBenchRun(state, 1); }

// The frame's whole entry: every model object of the GUI (all 100, 50 of them playing).
void BM_AnimUpdateAll(benchmark::State& state) {
  AnimBenchSetUp();
  for (auto _ : state) tvAnim_UpdateAll();
}

BENCHMARK(BM_AnimUpdate50Absolute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimUpdate50Relative)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimUpdateAll)->Unit(benchmark::kMicrosecond);

}  // namespace
