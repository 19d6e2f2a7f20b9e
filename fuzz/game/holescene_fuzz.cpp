// Fuzzes the hole scene set-up with course models as an update pack could bring them: the
// input describes the hole model's marker nodes (names, places, properties as floats or
// texts, keyed values), which replace the sample scene hole's; the set-up reads them,
// the course environment is set and updated ten times and the effect actors run, under
// the recording GL layer. Every model block read is given back.
//
// Input (big-endian words): a flags byte (bit 0 golden shot, 1 corona and emitter switch,
// 2 animation switch, bits 3-4 the pin), then nodes, each: a name (length byte, at most
// 40, and bytes), x, y, z and a turn about z (floats), a property count byte (at most 8)
// and the properties (name length byte, at most 19, and bytes; a kind byte, 0 a float
// word, else a text: length byte, at most 79, and bytes), a pair count byte (at most 6)
// and the pairs (key and value words).
#include "coursewriter/coursewriter.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/sim/course.h"
#include "game/sim/courseenv.h"
#include "game/sim/courseload.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "particlewriter/particlewriter.h"
#include "render/actor.h"
#include "render/glrec.h"
#include "render/mdlfile.h"
#include "render/mdlnode.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"
#include "render/sceneenv.h"
#include "render/snow.h"
#include "screens/catalogue/catalogue.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace cw = coursewriter;
namespace mw = modelwriter;

void HoleFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<mw::Node> HoleFuzzNodes(testkit::ByteCursor& in) {
  std::vector<mw::Node> nodes;
  while (in.left && nodes.size() < 64) {
    mw::Node n;
    n.name = in.Text(40);
    const float x = in.Float(), y = in.Float(), z = in.Float(), turn = in.Float();
    n.matrix = cw::TurnZ(turn, x, y, z);
    const int properties = in.Byte() % 9;
    for (int k = 0; k < properties; ++k) {
      std::string name = in.Text(19);
      if (in.Byte() == 0)
        n.properties.emplace_back(name, in.Float());
      else
        n.properties.emplace_back(name, 0.0f, in.Text(79));
    }
    const int pairs = in.Byte() % 7;
    for (int k = 0; k < pairs; ++k) {
      const int32_t key = in.Word();
      n.pairs.push_back({key, in.Word()});
    }
    nodes.push_back(std::move(n));
  }
  return nodes;
}

uint32_t g_holeFuzzFree = 0;
bool g_holeFuzzBaseline = false;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  tvModel_InitTables();
  GameCatalogue_Set({});
  tvHandler_InstallTables();
  tvGlobals_Reset();
  tvState_Reset();
  guiwriter::Definition d = guiwriter::HoleSceneDefinition(0, 0);
  HoleFuzzCheck(testkit::LoadGui(d.Build()));
  tvGui_SetStateTable(tvStateTable);
  tvObj_CreateTreePool();
  tvObj_BuildTypeLists();
  tvGameData.holes.rows.resize(2);
  tvGameData.holes.count = 2;
  HoleFuzzCheck(tvStr_Assign(&tvGameData.holes.rows[1].libraryPath, cw::scene::kModel));
  HoleFuzzCheck(tvStr_Assign(&tvGameData.holes.rows[1].skyBox, cw::scene::kSky));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  testkit::ByteCursor in{data, size};
  const uint8_t flags = in.Byte();
  cw::Course course = cw::SceneCourse();
  course.nodes = HoleFuzzNodes(in);

  cw::Files files = cw::SceneFiles();
  const cw::Files hole = course.Build();
  for (const auto& [name, bytes] : hole)
    for (auto& f : files)
      if (f.first == name) f.second = bytes;
  const std::string sparks = particlewriter::SampleSparkle().Write();
  files.push_back({std::string("prt/") + cw::scene::kParticle + ".xml", cw::Bytes(sparks.begin(), sparks.end())});
  tcfwriter::Container c;
  for (const auto& [name, bytes] : files) c.AddFile("files/" + name, bytes);
  const std::vector<uint8_t> image = c.Build();
  tvXFile_Init();
  HoleFuzzCheck(testkit::MountContainer(image));
  tvGui_ResolveFileIndices();

  tvGlobalValue_Clear();
  if (flags & 2) tvGlobalValue_Set(holescene::kCoronaAndEmitterSwitch, 1.0f);
  if (flags & 4) tvGlobalValue_Set(holescene::kAnimationSwitch, 1.0f);
  tvMatch.matchType = flags & 1 ? holescene::kGoldenShotMatchType : 0;
  tvHoleScene.pinIndex = flags >> 3 & 3;

  GlRecorder recorder;
  recorder.filter = {"glBufferData"};
  tvGLRec_Install(&recorder);
  RequestHoleModels(1);
  SetupHoleScene(1);
  SetCourseEnvironment(cw::scene::kModel);
  for (int frame = 0; frame < 10; ++frame) {
    UpdateCourseEnvironment();
    if (tvHoleScene.effectActor > 0) tvActor_RunTree(tvHoleScene.effectActor);
  }
  UnloadCourseEnvironment();
  tvGLRec_Install(nullptr);
  HoleFuzzCheck(tvSnow_Settings().spacing >= 0.1f);

  if (tvHoleScene.effectActor > 0) linkRemove(tvHoleScene.effectActor);
  tvHoleScene.effectActor = -1;
  tvMdl_Service("KILL", 0);
  tvObj_FreeAllInstances();
  for (int32_t id : {holescene::kHoleModel, holescene::kSkyModel, holescene::kFlagModel}) tvObj_SetModel(id, -1);
  Course_FreeCollision();
  tvXFile_Init();
  HoleFuzzCheck(tvModel_InUse() == 0);
  const uint32_t free = tvMem_PoolStats(tvMdl_Pool()).freeBytes;
  if (!g_holeFuzzBaseline) g_holeFuzzBaseline = true, g_holeFuzzFree = free;
  HoleFuzzCheck(free == g_holeFuzzFree);
  return 0;
}
