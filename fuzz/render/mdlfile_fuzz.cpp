// Fuzzes the model file readers. Input: one byte that picks the reader (0 ".bdl", 1 ".bsh"
// with its companion already joined, 2 ".bnm", 3 ".bpn"), then the file. An accepted file's
// every reference must lie inside the block with its whole array; a refused one frees it.
// A ".bsh" with bit 7 of the first byte set is also read for drawing: its vertex buffers
// built through the recording GL layer, its green groups smoothed, the block compacted.
// Tag 4 is a whole folder run through the loading service and the model set-up: a 32-bit
// length and the ".bdl", a 32-bit length and a ".bnm", then a ".bsh" (also the morph mesh);
// a model object shows it, and the node built-ins that read a node's mesh run on its nodes.
#include "render/mdlfile.h"

#include "engine/mem.h"
#include "engine/xfile.h"
#include "engine/blk.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/glrec.h"
#include "render/mdlbuild.h"
#include "render/mdlformat.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"
#include "render/meshbuf.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <span>
#include <vector>

#include <cstdint>
#include <cstring>

namespace fmt = mdlfmt;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(16u << 20);
  guiwriter::Definition g;
  g.Add(1, -1);
  const int32_t object = g.Add(kObjModel, 0);
  g.Put16(object, mdlobj::kModel, 0);
  const int32_t material = g.Add(kObjTextureSet, 0);
  g.AddModel("mdl/f/f.bdl");
  if (object != 1 || material != 2 || !testkit::LoadGui(g.Build())) __builtin_trap();
  tvModel_InitTables();
  return 0;
}

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Reads every byte of [at, at + bytes), so the address sanitizer sees a stray array.
void Touch(const uint8_t* block, uint32_t size, uint64_t at, uint64_t bytes) {
  Check(at + bytes <= size);
  volatile uint8_t sum = 0;
  for (uint64_t i = 0; i < bytes; ++i) sum = sum + block[at + i];
}

void WalkModel(const ModelFile* m) {
  for (uint32_t n = 0; n < tvModelFile_NodeCount(m); ++n) {
    Touch(m->block, m->size, tvModelFile_NodeAt(m, n), fmt::kNodeBytes);
    Check(strlen(tvModelFile_NodeName(m, n)) < m->size);
    Check(strlen(tvModelFile_NodeMeshName(m, n)) < m->size);
    (void)tvModelFile_NodeValue(m, n, 1);
  }
}

void WalkMesh(const MeshFile* f) {
  const uint8_t* b = f->block;
  uint32_t groups = b[fmt::kMeshGroupCount];
  uint32_t targets = static_cast<uint32_t>(static_cast<int8_t>(b[fmt::kMeshMorphCount]));
  for (uint32_t g = 0; g < groups; ++g) {
    uint32_t group = tvMdl_U32(b, fmt::kMeshGroupRef) + g * fmt::kGroupBytes;
    Touch(b, f->size, group, fmt::kGroupBytes);
    uint32_t subs = tvMdl_U16(b, group + fmt::kGroupSubMeshCount);
    for (uint32_t s = 0; s < subs; ++s) {
      uint32_t sub = tvMdl_U32(b, group + fmt::kGroupSubMeshRef) + s * fmt::kSubMeshBytes;
      Touch(b, f->size, sub, fmt::kSubMeshBytes);
      uint64_t n = tvMdl_U16(b, sub + fmt::kSubVertexCount), t = tvMdl_U16(b, sub + fmt::kSubTriangleCount);
      Touch(b, f->size, tvMdl_U32(b, sub + fmt::kSubPositions), 12 * n);
      uint32_t tris = tvMdl_U32(b, sub + fmt::kSubTriangles);
      Touch(b, f->size, tris, 6 * t);
      for (uint64_t i = 0; i < 3 * t; ++i) Check(tvMdl_U16(b, tris + static_cast<uint32_t>(2 * i)) < n);
      if (uint32_t at = tvMdl_U32(b, sub + fmt::kSubMorphTargets)) Touch(b, f->size, at, 12 * n * targets);
    }
  }
  if (uint32_t names = tvMdl_U32(b, fmt::kMeshMorphNameRef)) Touch(b, f->size, names, 64u * targets);
  // One part sphere per group, beside the block.
  if (f->spheres)
    for (uint32_t g = 0; g < groups; ++g) {
      volatile float r = f->spheres[g].radius;
      (void)r;
    }
}

// A compacted mesh: records only, each built sub-mesh's buffer record inside the block and
// sized as its sub-mesh.
void WalkBuilt(MeshFile* f) {
  const uint8_t* b = f->block;
  uint32_t groups = b[fmt::kMeshGroupCount];
  if (f->spheres)
    for (uint32_t g = 0; g < groups; ++g) {
      volatile float r = f->spheres[g].radius;
      (void)r;
    }
  for (uint32_t g = 0; g < groups; ++g) {
    uint32_t group = tvMdl_U32(b, fmt::kMeshGroupRef) + g * fmt::kGroupBytes;
    Touch(b, f->size, group, fmt::kGroupBytes);
    uint32_t subs = tvMdl_U16(b, group + fmt::kGroupSubMeshCount);
    for (uint32_t s = 0; s < subs; ++s) {
      uint32_t sub = tvMdl_U32(b, group + fmt::kGroupSubMeshRef) + s * fmt::kSubMeshBytes;
      Touch(b, f->size, sub, fmt::kSubMeshBytes);
      Check(tvMdl_U32(b, sub + fmt::kSubPositions) == 0);
      const MeshBuffer* buffer = tvMesh_SubMeshBuffer(f, sub);
      if (!buffer) continue;
      Touch(b, f->size, tvMdl_U32(b, sub + fmt::kSubBufferRef), sizeof(MeshBuffer));
      Check(buffer->vertexCount == tvMdl_U16(b, sub + fmt::kSubVertexCount));
      Check(buffer->stride >= tvMesh_VertexStride(buffer->flags) && !buffer->vertices && !buffer->indices);
    }
  }
}

void WalkAnim(const AnimFile* a) {
  const uint8_t* b = a->block;
  uint32_t channels = tvMdl_U32(b, fmt::kAnimChannelCount);
  for (uint32_t c = 0; c < channels; ++c) {
    uint32_t channel = fmt::kAnimHeaderBytes + c * fmt::kChannelBytes;
    uint32_t track = tvMdl_U32(b, channel + fmt::kChanTrackRef);
    Touch(b, a->size, track, fmt::kTrackBytes);
    uint32_t frames = tvMdl_U16(b, track + fmt::kTrackFrames);
    uint8_t rot = b[track + fmt::kTrackRotMode];
    struct Part {
      uint32_t mode, count, keySize, mapRef, keyRef;
    } parts[] = {
        {b[track + fmt::kTrackPosMode], tvMdl_U16(b, track + fmt::kTrackPosCount), fmt::kPosKeyBytes,
         fmt::kTrackPosMapRef, fmt::kTrackPosKeyRef},
        {rot & 15u, tvMdl_U16(b, track + fmt::kTrackRotCount), fmt::RotationKeyBytes(rot >> 4), fmt::kTrackRotMapRef,
         fmt::kTrackRotKeyRef},
        {b[track + fmt::kTrackScaleMode], tvMdl_U16(b, track + fmt::kTrackScaleCount), fmt::kScaleKeyBytes,
         fmt::kTrackScaleMapRef, fmt::kTrackScaleKeyRef},
    };
    for (const Part& p : parts) {
      fmt::TrackPart layout = fmt::TrackPartLayout(p.mode, p.count, frames, p.keySize);
      if (uint32_t map = tvMdl_U32(b, track + p.mapRef)) {
        Touch(b, a->size, map, layout.mapBytes);
        for (uint32_t f = 0; f < frames; ++f)
          Check((layout.mapEntry == 1 ? b[map + f] : tvMdl_U16(b, map + 2 * f)) < layout.keys);
      }
      if (uint32_t keys = tvMdl_U32(b, track + p.keyRef)) Touch(b, a->size, keys, layout.keyBytes);
    }
  }
  uint32_t frames = tvMdl_U32(b, fmt::kAnimFrameCount);
  uint32_t morphs = tvMdl_U32(b, fmt::kAnimMorphCount);
  for (uint32_t m = 0; m < morphs; ++m) {
    uint32_t record = tvMdl_U32(b, fmt::kAnimMorphRef) + m * fmt::kMorphRecordBytes;
    uint32_t count = tvMdl_U32(b, record + fmt::kMorphChannelCount);
    for (uint32_t c = 0; c < count; ++c) {
      uint32_t channel = tvMdl_U32(b, record + fmt::kMorphChannelRef) + c * fmt::kMorphChannelBytes;
      Touch(b, a->size, tvMdl_U32(b, channel + fmt::kMorphWeightRef), 4ull * frames);
    }
  }
}


// The folder's model object and a material object beside it.
constexpr int32_t kFolderObject = 1, kFolderMaterial = 2;

// Every node's mesh flag, part count and each part's material copy (one below and one past
// the parts too).
void FolderNodeBuiltins() {
  const int32_t count = tvModel_CountNodes(kFolderObject);
  int32_t* list = tvModel_ListNodes(kFolderObject);
  for (int32_t i = 0; list && i < count; ++i) {
    const int32_t at = list[i];
    tvModelNode_SetMeshFlag(at, 1);
    const int32_t parts = tvModelNode_CountMeshParts(kFolderObject, at);
    Check(parts >= 0 && parts <= 255);
    for (int32_t k = -1; k <= parts; ++k) tvModelNode_CopyMaterial(kFolderObject, at, k, kFolderMaterial);
  }
  if (list) tvBlk_Free(list);
}

// Splits the input into the folder's three files, mounts them and loads, sets up and
// releases the model.
void RunFolder(const uint8_t* data, size_t size) {
  std::span<const uint8_t> rest(data, size);
  auto take = [&rest]() {
    uint32_t n = 0;
    if (rest.size() >= 4) {
      memcpy(&n, rest.data(), 4);
      rest = rest.subspan(4);
    }
    n = static_cast<uint32_t>(std::min<size_t>(n, rest.size()));
    std::span<const uint8_t> part = rest.first(n);
    rest = rest.subspan(n);
    return part;
  };
  std::span<const uint8_t> model = take(), anim = take();
  tcfwriter::Container c;
  c.AddFile("files/mdl/f/f.bdl", model);
  c.AddFile("files/mdl/f/f_a.bnm", anim);
  c.AddFile("files/mdl/f/f_face.bsh", rest);
  std::vector<uint8_t> image = c.Build();
  tvXFile_Init();
  TcfContainer* mounted = tvXFile_MountContainerBytes(image.data(), image.size());
  if (!mounted) return;
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  tvGui_ResolveFileIndices();
  GlRecorder recorder;
  recorder.filter = {"glBufferData"};
  tvGLRec_Install(&recorder);
  tvMdl_Service("mdl/f/", 1);
  FolderNodeBuiltins();
  tvMdl_Service("KILL", 0);
  Check(tvModel_InUse() == 0);
  tvGLRec_Install(nullptr);
  tvXFile_Init();
}

bool g_folderBaseline = false;
uint32_t g_folderFree = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  if ((data[0] & 7) == 4) {
    RunFolder(data + 1, size - 1);
    // Every block of the folder went back to the pool.
    uint32_t free = tvMem_PoolStats(tvMdl_Pool()).freeBytes;
    if (!g_folderBaseline) {
      g_folderBaseline = true;
      g_folderFree = free;
    }
    Check(free == g_folderFree);
    return 0;
  }
  uint32_t n = static_cast<uint32_t>(size - 1);
  // Exactly sized, as the file loader's block is (its 4 zero bytes beyond the end aside).
  auto* block = static_cast<uint8_t*>(tvMem_Alloc(tvMdl_Pool(), n + 4));
  if (!block) return 0;
  memcpy(block, data + 1, n);
  switch (data[0] & 3) {
    case 0:
      if (ModelFile* m = tvModelFile_FromBlock(block, n, "fuzz.bdl", 0)) {
        WalkModel(m);
        tvModelFile_Free(m);
      }
      break;
    case 1:
      if (MeshFile* f = tvMeshFile_FromBlock(block, n, "fuzz.bsh")) {
        WalkMesh(f);
        if (data[0] & 0x80) {
          static const float kPlace[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
          GlRecorder recorder;
          recorder.filter = {"glBufferData"};
          tvGLRec_Install(&recorder);
          f = tvMeshFile_Compact(f, kPlace, "fuzz.bsh");
          tvMesh_FinishQueued();
          tvGLRec_Install(nullptr);
          if (f) WalkBuilt(f);
        }
        tvMeshFile_Free(f);
      }
      break;
    case 2:
      if (AnimFile* a = tvAnimFile_FromBlock(block, n, "fuzz.bnm", data[0] >> 7)) {
        WalkAnim(a);
        tvAnimFile_Free(a);
      }
      break;
    default:
      if (uint8_t* p = tvBpnFile_FromBlock(block, n, "fuzz.bpn")) tvMem_Free(p);
      break;
  }
  return 0;
}
