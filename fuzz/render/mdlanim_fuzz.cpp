// Fuzzes a model object's nodes and animation over a loaded folder. Input: a 32-bit length
// and the ".bdl", then the ".bnm". The service loads them and gives the model object its
// node instances; the animation plays looped and held on every frame while the node
// queries run; the restart then returns every node, channel and block.
#include "engine/frame.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "engine/blk.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/anim.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

// Ids follow the order of the Add calls in LLVMFuzzerInitialize, counting from 0: the root node
// takes 0 and the model object 1. The set-up traps if Add returns another id.
constexpr int32_t kAnimFuzzObject = 1;

// Traps rather than returning an error, so that the fuzzer records a broken invariant as a crash.
void AnimFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

// The caller owns the node list and frees it with tvBlk_Free; a null list skips the loop and the
// free.
void AnimFuzzQueries(int32_t object) {
  const int32_t count = tvModel_CountNodes(object);
  int32_t* list = tvModel_ListNodes(object);
  for (int32_t i = 0; list && i < count; ++i) {
    const int32_t at = list[i];
    AnimFuzzCheck(tvModel_Node(at) != nullptr);
    (void)tvModel_FindNode(object, tvModelNode_GetName(at));
    // Starts at -1 so that an index below the first property is queried too.
    for (int32_t k = -1; k < 3; ++k) {
      (void)tvModelNode_GetPropName(at, k);
      (void)tvModelNode_GetPropText(at, k);
      int32_t vec[3];
      tvModelNode_GetPropVec(vec, at, k);
    }
    (void)tvModelNode_GetKeyedValue(at, 3);
    Mat44 m;
    tvModelNode_GetWorldMatrix(&m, object, at);
    tvModel_SkinMatrix(&m, tvGui_Object(object), tvModel_Node(at)->node);
  }
  if (list) tvBlk_Free(list);
}

// Free bytes of the model pool after the first input that mounts; each later one must end on the
// same figure, so a block leaked per input traps.
bool g_animFuzzBaseline = false;
uint32_t g_animFuzzFree = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(32u << 20);
  guiwriter::Definition g;
  g.Add(kObjNode, -1);
  int32_t object = g.Add(kObjModel, 0);
  g.Put16(object, mdlobj::kModel, 0);
  g.Put8(object, mdlobj::kLightRequest, 1);
  g.AddModel("mdl/f/f.bdl");
  if (object != kAnimFuzzObject || !testkit::LoadGui(g.Build())) __builtin_trap();
  tvModel_InitTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::span<const uint8_t> rest(data, size);
  uint32_t n = 0;
  if (rest.size() >= 4) {
    memcpy(&n, rest.data(), 4);
    rest = rest.subspan(4);
  }
  // Clamps the length to the bytes left: a 10-byte input that claims 100 gives the model all 6
  // remaining bytes and the animation none.
  n = static_cast<uint32_t>(std::min<size_t>(n, rest.size()));
  tcfwriter::Container c;
  c.AddFile("files/mdl/f/f.bdl", rest.first(n));
  c.AddFile("files/mdl/f/f_a.bnm", rest.subspan(n));
  std::vector<uint8_t> image = c.Build();
  tvXFile_Init();
  TcfContainer* mounted = tvXFile_MountContainerBytes(image.data(), image.size());
  if (!mounted) return 0;
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  // The GUI is loaded only once, so its file indices must be resolved again for each newly mounted
  // container.
  tvGui_ResolveFileIndices();
  tvMdl_Service("mdl/f/", 1);
  const AnimFile* a = tvMdl_LoadedAnim(tvXFile_FindIndex("files/mdl/f/f_a.bnm"));
  if (a) {
    const char* name = reinterpret_cast<const char*>(a->block);
    const int32_t looped = tvAnim_Play(kAnimFuzzObject, name, 1, 0.5f, 0);
    const int32_t held = tvAnim_Play(kAnimFuzzObject, name, 0, 0.0f, 1);
    uint32_t frames = tvMdl_U32(a->block, mdlfmt::kAnimFrameCount);
    // Runs at least once, even for 0 frames, and at most 41 times; the last pass of a short
    // animation sets the held one to its frame count plus 0.25.
    for (uint32_t f = 0; f <= std::min<uint32_t>(frames, 40); ++f) {
      // Step times cycle through 1, 2 and 3 while the speed changes sign: f = 4 gives step 2,
      // speed 2.5 and held frame 4.25.
      tvFrame.stepTime = 1.0f + static_cast<float>(f % 3);
      tvAnim_SetFrame(kAnimFuzzObject, held, static_cast<float>(f) + 0.25f);
      tvAnim_SetSpeed(kAnimFuzzObject, looped, f % 2 ? -1.5f : 2.5f);
      tvAnim_UpdateObject(kAnimFuzzObject);
    }
  }
  // Runs even when no animation was loaded, and must come before KILL releases the nodes.
  AnimFuzzQueries(kAnimFuzzObject);
  tvMdl_Service("KILL", 0);
  tvXFile_Init();
  AnimFuzzCheck(tvModel_InUse() == 0);
  AnimFuzzCheck(tvAnim_InUse() == 0);
  const uint32_t free = tvMem_PoolStats(tvMdl_Pool()).freeBytes;
  if (!g_animFuzzBaseline) {
    g_animFuzzBaseline = true;
    g_animFuzzFree = free;
  }
  AnimFuzzCheck(free == g_animFuzzFree);
  return 0;
}
