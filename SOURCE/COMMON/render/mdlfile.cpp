/*
 * Loads model descriptions, meshes, animations and ".bpn" files from the file system into pool
 * blocks and turns them into usable records. A reader fetches the file whole, then a FromBlock
 * function steps through the block with a layout cursor, checks counts and names against its size,
 * and writes the place of each table back into the block's own reference words. Those references
 * are offsets from the block's start, with 0 for none, so a block can be copied and still be used.
 * FromBlock functions own the block they are given and free it when they refuse it. A folder's
 * description has to be read before its animations, because they take their incremental flag from
 * the table of loaded descriptions.
 */
#include "render/mdlfile.h"

#include "engine/settings.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "render/mdlbuild.h"
#include "render/mdlformat.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

// This code reads the replicate, sharedTrees and levelsOfDetail values while a mesh is being
// loaded, so changing them does not rebuild meshes already in memory.
MdlSettings tvMdlSettings;

namespace {

// Null until the first call of tvMdl_Pool, and again after tvMdl_DestroyPool.
MemPool* g_mdlPool = nullptr;

// Loaded descriptions, so an animation finds its folder's incremental flag.
struct MdlLoadedModel {
  // Null marks a free slot. Freeing a model leaves the old name behind, so a lookup must test this
  // pointer before it compares names.
  ModelFile* model;
  // The path as it was opened, after ".mdl" has become ".bdl"; tvAnimFile_Read compares against
  // that form.
  char name[kFileNameMax + 1];
};
// A full table is not an error: a further description still loads, but it is not entered here, so
// its animations are read as not incremental.
constexpr int kMdlLoadedMax = 256;
MdlLoadedModel g_mdlLoaded[kMdlLoadedMax];

// Layout cursor over one block: every span it hands out lies inside the block.
struct MdlLayout {
  // Held in 64 bits, like the byte counts passed to Take, so that a 32-bit count times a record
  // size cannot wrap and appear to fit.
  uint64_t place;
  uint64_t size;
  // Take keeps the first fault it meets and then hands out nothing more, so a caller may chain
  // several calls and test once at the end.
  const char* fault = nullptr;
  // Offset of the next bytes, then the cursor moves past them; 0 with the fault set when
  // they do not fit.
  uint32_t Take(uint64_t bytes, const char* what) {
    if (fault) return 0;
    // The first test keeps size - bytes from going below zero. With size 100 and place 90, 10
    // bytes fit exactly (90 > 90 is false) while 20 are refused (90 > 80).
    if (bytes > size || place > size - bytes) {
      fault = what;
      return 0;
    }
    // Place never exceeds size here, and the blocks' sizes are 32-bit, so the narrowing loses
    // nothing.
    uint32_t at = static_cast<uint32_t>(place);
    place += bytes;
    return at;
  }
};

// The caller must already know that all capacity bytes lie inside the block. A name that fills its
// field without a zero byte counts as unterminated.
bool MdlTerminated(const uint8_t* block, uint32_t at, uint32_t capacity) {
  return memchr(block + at, 0, capacity) != nullptr;
}

void* MdlAlloc(uint32_t size) {
  MemPool* pool = tvMdl_Pool();
  if (!pool) return nullptr;
  return tvMem_Alloc(pool, size);
}

// Loads a build file whole into an "mdl" block; null when it is absent or cannot be had.
uint8_t* MdlLoadFile(const char* name, uint32_t* size) {
  *size = 0;
  MemPool* pool = tvMdl_Pool();
  if (!pool) return nullptr;
  return static_cast<uint8_t*>(tvXFile_NewAllocIn(pool, name, size));
}

// Zero bytes are the starting state of a record: null pointers, no levels, no lists. No
// constructor runs, so T has to be a plain struct for which that state is valid.
template <typename T>
T* MdlRecord() {
  auto* r = static_cast<T*>(MdlAlloc(sizeof(T)));
  if (r) memset(r, 0, sizeof(T));
  return r;
}

}  // namespace

// The pool is made on first use from the settings of that moment. When that fails the pointer
// stays null, so the next call tries again and callers must handle null.
MemPool* tvMdl_Pool() {
  if (!g_mdlPool) {
    g_mdlPool = tvMem_CreatePool(tvSettings.modelPoolHeaders, tvSettings.modelPoolSize, PoolMode::PoolOnly, "mdl");
    if (!g_mdlPool) tvLog_Printf("MDL no model pool (%u bytes)", tvSettings.modelPoolSize);
    tvMem_ForgetOnShutdown(&g_mdlPool);
  }
  return g_mdlPool;
}

// Forgets the pool without freeing anything itself. The table goes with it because its entries
// point at records from that pool; the next tvMdl_Pool call starts a new one.
void tvMdl_DestroyPool() {
  g_mdlPool = nullptr;
  memset(g_mdlLoaded, 0, sizeof g_mdlLoaded);
}

// ---- description ----

ModelFile* tvModelFile_FromBlock(uint8_t* block, uint32_t size, const char* name, int32_t fileIndex) {
  // The block belongs to this function from here on. The checks below are chained through the
  // fault: once it is set the later loops do not start, so they never use an offset that did not
  // fit.
  if (!name) name = "";
  const char* fault = nullptr;
  MdlLayout lay{0, size};
  uint32_t nodes = 0, pairs = 0, strings = 0, props = 0, stringAt = 0, nodeAt = 0, pairAt = 0, propAt = 0;
  if (!block || size < mdlfmt::kModelHeaderBytes) {
    fault = "shorter than its header";
  } else {
    nodes = tvMdl_U32(block, mdlfmt::kMdlNodeCount);
    pairs = tvMdl_U32(block, mdlfmt::kMdlPairCount);
    strings = tvMdl_U32(block, mdlfmt::kMdlStringBytes);
    props = tvMdl_U32(block, mdlfmt::kMdlPropertyCount);
    lay.place = mdlfmt::kModelHeaderBytes;
    // Nodes, pairs, strings and properties follow the header in this order without gaps. The order
    // of these calls is the file's layout, so swapping two of them would misplace everything
    // after.
    nodeAt = lay.Take(uint64_t{nodes} * mdlfmt::kNodeBytes, "node records");
    pairAt = lay.Take(uint64_t{pairs} * mdlfmt::kPairBytes, "key/value pairs");
    stringAt = lay.Take(strings, "string block");
    propAt = lay.Take(uint64_t{props} * mdlfmt::kPropertyBytes, "property records");
    fault = lay.fault;
    uint32_t bones = fault ? 0 : tvMdl_U32(block, mdlfmt::kMdlBoneCount);
    if (bones > mdlfmt::kBoneListMax) fault = "bone list count";
    for (uint32_t b = 0; !fault && b < bones; ++b) {
      int16_t bone = static_cast<int16_t>(tvMdl_U16(block, mdlfmt::kMdlBoneList + 2 * b));
      // An entry is one less than a node index, so entry + 1 must be an existing node: with 5
      // nodes, entries 0 to 3 pass and 4 is refused.
      if (bone < 0 || bone + 1 >= static_cast<int64_t>(nodes)) fault = "bone list entry";
    }
  }
  // Names: each node takes the next two zero-terminated strings of the block.
  uint32_t cursor = stringAt;
  const uint32_t stringEnd = stringAt + strings;
  for (uint32_t n = 0; !fault && n < nodes; ++n) {
    uint8_t* node = block + nodeAt + n * mdlfmt::kNodeBytes;
    for (uint32_t field : {mdlfmt::kNodeNameRef, mdlfmt::kNodeMeshNameRef}) {
      // The search stops at the string block's end, so a name cannot run into the property
      // records. An empty name still uses one byte: for "root", "", "arm", "arm.bsh" node 0 gets
      // offsets 0 and 5 from the block's start and node 1 gets 6 and 10.
      const void* zero = cursor < stringEnd ? memchr(block + cursor, 0, stringEnd - cursor) : nullptr;
      if (!zero) {
        fault = "string block";
        break;
      }
      tvMdl_SetU32(node, field, cursor);
      cursor = static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - block) + 1;
    }
    int64_t parent = tvMdl_I32(node, mdlfmt::kNodeParent);
    uint64_t firstPair = tvMdl_U32(node, mdlfmt::kNodeFirstPair), pairCount = tvMdl_U32(node, mdlfmt::kNodePairCount);
    uint64_t firstProp = tvMdl_U32(node, mdlfmt::kNodeFirstProperty);
    uint64_t propCount = tvMdl_U32(node, mdlfmt::kNodePropertyCount);
    // A parent is also stored one below its node index, so -1 means node 0, and node 3 with parent
    // 2 would be its own parent. Node 0 is exempt because walks towards the root stop there. The
    // sums below are 64-bit and cannot wrap.
    if (n > 0 && (parent < -1 || parent + 1 >= int64_t{nodes} || parent + 1 == int64_t{n}))
      fault = "node parent";
    else if (firstPair + pairCount > pairs)
      fault = "node key/value pairs";
    else if (propCount != 0 && firstProp + propCount > props)
      fault = "node properties";
  }
  // Parents must lead to the root: a walk longer than the node count is a cycle.
  for (uint32_t n = 1; !fault && n < nodes; ++n) {
    uint32_t at = n;
    // The range check above keeps every step inside the node records. In a file of 3 nodes where 1
    // and 2 name each other, the walk never reaches 0 and is refused once steps passes 3.
    for (uint32_t steps = 0; at != 0; ++steps) {
      if (steps > nodes) {
        fault = "node parents form a cycle";
        break;
      }
      at = static_cast<uint32_t>(tvMdl_I32(block + nodeAt + at * mdlfmt::kNodeBytes, mdlfmt::kNodeParent) + 1);
    }
  }
  // The name comparison further down reads up to a zero byte, so termination has to be proved
  // first.
  for (uint32_t p = 0; !fault && p < props; ++p)
    if (!MdlTerminated(block, propAt + p * mdlfmt::kPropertyBytes, mdlfmt::kPropertyNameBytes)) fault = "property name";
  if (fault) {
    tvLog_Printf("MDL %s refused: %s", name, fault);
    tvMem_Free(block);
    return nullptr;
  }
  for (uint32_t p = 0; p < props; ++p) {
    // The property's float value follows its fixed-size name. A non-zero fx_incremental sets the
    // word that tvAnimFile_Read later looks up for animations of the same folder.
    const uint8_t* prop = block + propAt + p * mdlfmt::kPropertyBytes;
    if (strcasecmp(reinterpret_cast<const char*>(prop), "fx_incremental") == 0 &&
        tvMdl_F32(prop, mdlfmt::kPropertyNameBytes) != 0.0f)
      tvMdl_SetU32(block, mdlfmt::kMdlIncremental, 1);
  }
  // Offset 0 can stand for an empty table because the header lies there, so no real table can
  // start at 0.
  tvMdl_SetU32(block, mdlfmt::kMdlPropertyRef, props ? propAt : 0);
  tvMdl_SetU32(block, mdlfmt::kMdlPairRef, pairs ? pairAt : 0);
  tvMdl_SetU32(block, mdlfmt::kMdlNodeRef, nodes ? nodeAt : 0);
  tvMdl_SetU32(block, mdlfmt::kMdlStringRef, stringAt);
  tvMdl_SetU32(block, mdlfmt::kMdlFileIndex, static_cast<uint32_t>(fileIndex));
  // Clears the five words at 608, 616, 624, 632 and 640, so whatever the file held there does not
  // survive loading.
  for (uint32_t at = 608; at <= 640; at += 8) tvMdl_SetU32(block, at, 0);
  auto* model = MdlRecord<ModelFile>();
  if (!model) {
    tvLog_Printf("MDL %s: no memory for its record", name);
    tvMem_Free(block);
    return nullptr;
  }
  // From here the record owns the block, and tvModelFile_Free releases both.
  model->block = block;
  model->size = size;
  return model;
}

ModelFile* tvModelFile_Read(const char* name) {
  if (!name) return nullptr;
  char path[kFileNameMax + 1];
  // snprintf returns the length it needed, so a result of at least the buffer size means the path
  // was cut. It is refused, since a cut path could name another file.
  if (snprintf(path, sizeof path, "%s", name) >= static_cast<int>(sizeof path)) {
    tvLog_Printf("MDL name too long: %.64s...", name);
    return nullptr;
  }
  size_t length = strlen(path);
  // The two extensions have the same length, so four bytes are replaced in place and the
  // terminator stays: "wolf/wolf.mdl" is opened as "wolf/wolf.bdl". The comparison ignores case.
  if (length >= 4 && strcasecmp(path + length - 4, ".mdl") == 0) memcpy(path + length - 4, ".bdl", 4);
  uint32_t size = 0;
  uint8_t* block = MdlLoadFile(path, &size);
  if (!block) return nullptr;
  ModelFile* model = tvModelFile_FromBlock(block, size, path, tvXFile_FindIndex(path));
  if (!model) return nullptr;
  // Takes the first free slot. Reading the same description twice gives two records and two slots,
  // one for each record to be freed.
  for (MdlLoadedModel& slot : g_mdlLoaded) {
    if (!slot.model) {
      slot.model = model;
      snprintf(slot.name, sizeof slot.name, "%s", path);
      break;
    }
  }
  return model;
}

void tvModelFile_Free(ModelFile* model) {
  if (!model) return;
  // The slot is cleared before the memory goes, otherwise tvAnimFile_Read would look into a freed
  // block. The attached mesh and the lists belong to the model and are freed with it.
  for (MdlLoadedModel& slot : g_mdlLoaded)
    if (slot.model == model) slot.model = nullptr;
  if (model->attached) tvMeshFile_Free(model->attached);
  model->attached = nullptr;
  for (void*& list : model->lists) {
    tvMem_Free(list);
    list = nullptr;
  }
  tvMem_Free(model->block);
  tvMem_Free(model);
}

// Gives 0 for null, so a test of node against the count also rejects every node of a null model.
uint32_t tvModelFile_NodeCount(const ModelFile* model) {
  return model ? tvMdl_U32(model->block, mdlfmt::kMdlNodeCount) : 0;
}

// Checks nothing: the model must not be null and the node must be below the count, as the callers
// here test first. The result is an offset into the block, not a pointer.
uint32_t tvModelFile_NodeAt(const ModelFile* model, uint32_t node) {
  return tvMdl_U32(model->block, mdlfmt::kMdlNodeRef) + node * mdlfmt::kNodeBytes;
}

// The returned text lies inside the model's block and is valid until tvModelFile_Free. A null
// model or a node out of range gives an empty string.
const char* tvModelFile_NodeName(const ModelFile* model, uint32_t node) {
  if (!model || node >= tvModelFile_NodeCount(model)) return "";
  return reinterpret_cast<const char*>(model->block +
                                       tvMdl_U32(model->block + tvModelFile_NodeAt(model, node), mdlfmt::kNodeNameRef));
}

const char* tvModelFile_NodeMeshName(const ModelFile* model, uint32_t node) {
  if (!model || node >= tvModelFile_NodeCount(model)) return "";
  return reinterpret_cast<const char*>(model->block +
                                       tvMdl_U32(model->block + tvModelFile_NodeAt(model, node), mdlfmt::kNodeMeshNameRef));
}

// Searches the node's own run of pairs from its first one, key at byte 0 and value at byte 4, and
// the first match wins. A missing key gives 0, which a caller cannot tell from a stored 0.
int32_t tvModelFile_NodeValue(const ModelFile* model, uint32_t node, int32_t key) {
  if (!model || node >= tvModelFile_NodeCount(model)) return 0;
  const uint8_t* record = model->block + tvModelFile_NodeAt(model, node);
  uint32_t first = tvMdl_U32(record, mdlfmt::kNodeFirstPair), count = tvMdl_U32(record, mdlfmt::kNodePairCount);
  uint32_t pairs = tvMdl_U32(model->block, mdlfmt::kMdlPairRef);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* pair = model->block + pairs + (first + i) * mdlfmt::kPairBytes;
    if (tvMdl_I32(pair, 0) == key) return tvMdl_I32(pair, 4);
  }
  return 0;
}

// ---- mesh ----

namespace {

// Lays out one sub-mesh's arrays and checks its triangles; the fault names what is wrong.
void MdlLayOutSubMesh(uint8_t* block, uint8_t* sub, const uint8_t* group, int32_t targets, MdlLayout* lay) {
  // The Take calls below follow the order of the arrays in the file, and the group's flags say
  // which arrays are there. Skipping or moving one would shift all the later arrays.
  uint64_t n = tvMdl_U16(sub, mdlfmt::kSubVertexCount), t = tvMdl_U16(sub, mdlfmt::kSubTriangleCount);
  uint32_t sets = group[mdlfmt::kGroupUvSets];
  // Tangents and bitangents are not taken from the file; MdlAddTangents fills these two references
  // later for groups that want them.
  tvMdl_SetU32(sub, mdlfmt::kSubTangents, 0);
  tvMdl_SetU32(sub, mdlfmt::kSubBitangents, 0);
  tvMdl_SetU32(sub, mdlfmt::kSubPositions, lay->Take(12 * n, "positions"));
  if (group[mdlfmt::kGroupHasNormals]) tvMdl_SetU32(sub, mdlfmt::kSubNormals, lay->Take(12 * n, "normals"));
  for (uint32_t s = 0; s < sets && s < 4; ++s) tvMdl_SetU32(sub, mdlfmt::kSubUv0 + 8 * s, lay->Take(8 * n, "texture sets"));
  if (group[mdlfmt::kGroupHasColours]) tvMdl_SetU32(sub, mdlfmt::kSubColours, lay->Take(4 * n, "colours"));
  // Weights and bone indices are in the file only when this word is exactly 1, with 16 bytes a
  // vertex for each array.
  if (tvMdl_U32(sub, mdlfmt::kSubSkinned) == 1) {
    tvMdl_SetU32(sub, mdlfmt::kSubWeights, lay->Take(16 * n, "bone weights"));
    tvMdl_SetU32(sub, mdlfmt::kSubBoneIndices, lay->Take(16 * n, "bone indices"));
  }
  // Each morph delta of a vertex is read from one target.
  if (tvMdl_U16(sub, mdlfmt::kSubMorphDeltas) > targets) {
    lay->fault = "morph delta count beyond the targets";
    return;
  }
  // A triangle is three 16-bit indices, 6 bytes, and the run is padded to a multiple of four: 5
  // triangles are 30 bytes and take 32.
  uint32_t tris = lay->Take(mdlfmt::Round4(static_cast<uint32_t>(6 * t)), "triangles");
  tvMdl_SetU32(sub, mdlfmt::kSubTriangles, tris);
  // The base holds one position per vertex and the targets one per vertex and target: 100 vertices
  // with 3 targets take 1200 and 3600 bytes.
  if (targets > 0) {
    tvMdl_SetU32(sub, mdlfmt::kSubMorphBase, lay->Take(12 * n, "morph base"));
    tvMdl_SetU32(sub, mdlfmt::kSubMorphTargets, lay->Take(12 * n * static_cast<uint64_t>(targets), "morph targets"));
  }
  // After a failed Take the triangle offset is 0, so the loop below would read the header as
  // indices.
  if (lay->fault) return;
  for (uint64_t i = 0; i < 3 * t; ++i) {
    // Later code uses these indices to reach vertices without testing them again. A sub-mesh with
    // triangles but no vertices is refused here as well.
    if (tvMdl_U16(block, tris + static_cast<uint32_t>(2 * i)) >= n) {
      lay->fault = "triangle index beyond the vertices";
      return;
    }
  }
}

}  // namespace

namespace {

// Tangent and bitangent arrays of the groups that ask for them go at the block's end (one
// larger block), then are computed. False (block released) when there is no room.
bool MdlAddTangents(uint8_t** blockIo, uint32_t* sizeIo, const char* name) {
  namespace f = mdlfmt;
  // Works in two passes over the same groups: the first adds up the room needed, the second hands
  // it out. Both must skip groups by the same test, or the second would write past the allocation.
  uint8_t* block = *blockIo;
  const uint32_t groups = block[f::kMeshGroupCount];
  const uint32_t groupAt = tvMdl_U32(block, f::kMeshGroupRef);
  uint64_t extra = 0;
  for (uint32_t g = 0; g < groups; ++g) {
    const uint8_t* group = block + groupAt + g * f::kGroupBytes;
    if (!group[f::kGroupTangents] || !group[f::kGroupHasNormals]) continue;
    uint32_t subs = tvMdl_U16(group, f::kGroupSubMeshCount), at = tvMdl_U32(group, f::kGroupSubMeshRef);
    // A vertex needs 12 bytes of tangent and 12 of bitangent, so 1000 vertices add 24000 bytes.
    for (uint32_t s = 0; s < subs; ++s) extra += 24ull * tvMdl_U16(block + at + s * f::kSubMeshBytes, f::kSubVertexCount);
  }
  if (extra == 0) return true;
  uint64_t total = f::Round4(*sizeIo) + extra;
  // The limit is tested on the 64-bit total, so neither the cast nor the 4 added bytes can wrap.
  auto* grown = total <= UINT32_MAX - 4 ? static_cast<uint8_t*>(MdlAlloc(static_cast<uint32_t>(total + 4))) : nullptr;
  if (!grown) {
    tvLog_Printf("MDL %s: no memory for its tangents", name);
    tvMem_Free(block);
    return false;
  }
  // The references inside the copy stay right because they are offsets. Pointers into the old
  // block are dead after the free, which is why the group pointers are taken again from the new
  // one.
  memcpy(grown, block, *sizeIo);
  tvMem_Free(block);
  uint32_t place = f::Round4(*sizeIo);
  for (uint32_t g = 0; g < groups; ++g) {
    const uint8_t* group = grown + groupAt + g * f::kGroupBytes;
    if (!group[f::kGroupTangents] || !group[f::kGroupHasNormals]) continue;
    uint32_t subs = tvMdl_U16(group, f::kGroupSubMeshCount), at = tvMdl_U32(group, f::kGroupSubMeshRef);
    for (uint32_t s = 0; s < subs; ++s) {
      uint8_t* sub = grown + at + s * f::kSubMeshBytes;
      uint32_t n = tvMdl_U16(sub, f::kSubVertexCount);
      // Both references are written before the computation, which is given just the block and the
      // record's offset and has no other way to learn where the arrays go.
      tvMdl_SetU32(sub, f::kSubTangents, place);
      tvMdl_SetU32(sub, f::kSubBitangents, place + 12 * n);
      place += 24 * n;
      tvMesh_ComputeTangents(grown, at + s * f::kSubMeshBytes);
    }
  }
  *blockIo = grown;
  *sizeIo = place;
  return true;
}

// The sphere of each group around the centre of its positions' box. Without memory the
// mesh keeps no spheres and its parts are never culled.
void MdlComputeSpheres(MeshFile* mesh, const char* name) {
  namespace f = mdlfmt;
  // The old spheres go first because MdlReplicateGrass calls this again for a mesh whose group
  // count has changed.
  tvMem_Free(mesh->spheres);
  mesh->spheres = nullptr;
  const uint8_t* b = mesh->block;
  const uint32_t groups = b[f::kMeshGroupCount];
  if (groups == 0) return;
  auto* spheres = static_cast<PartSphere*>(MdlAlloc(groups * sizeof(PartSphere)));
  if (!spheres) {
    tvLog_Printf("MDL %s: no memory for its part spheres", name);
    return;
  }
  const uint32_t groupAt = tvMdl_U32(b, f::kMeshGroupRef);
  for (uint32_t g = 0; g < groups; ++g) {
    const uint8_t* group = b + groupAt + g * f::kGroupBytes;
    const uint32_t subs = tvMdl_U16(group, f::kGroupSubMeshCount), subAt = tvMdl_U32(group, f::kGroupSubMeshRef);
    // A group without vertices keeps this box and ends as a sphere of radius 0 at the origin.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    // The centre has to be known before distances can be measured, hence two passes: the first
    // finds the box, the second the farthest vertex from its centre.
    for (int pass = 0; pass < 2; ++pass) {
      float r2 = 0;
      for (uint32_t s = 0; s < subs; ++s) {
        const uint8_t* sub = b + subAt + s * f::kSubMeshBytes;
        const uint32_t n = tvMdl_U16(sub, f::kSubVertexCount), at = tvMdl_U32(sub, f::kSubPositions);
        for (uint32_t v = 0; v < n; ++v) {
          float p[3];
          memcpy(p, b + at + 12 * v, 12);
          if (pass == 0) {
            for (int k = 0; k < 3; ++k) {
              // While any is false the first vertex sets both corners, so the zeros above do not
              // pull the origin into the box.
              lo[k] = any && lo[k] < p[k] ? lo[k] : p[k];
              hi[k] = any && hi[k] > p[k] ? hi[k] : p[k];
            }
            any = true;
          } else {
            float dx = p[0] - spheres[g].x, dy = p[1] - spheres[g].y, dz = p[2] - spheres[g].z;
            float d2 = dx * dx + dy * dy + dz * dz;
            // Squared distances are compared and one root is taken at the end.
            r2 = d2 > r2 ? d2 : r2;
          }
        }
      }
      // Two vertices at x = -1 and x = 3 with y = z = 0 give the centre (1, 0, 0) and the radius
      // 2.
      if (pass == 0) spheres[g] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2, 0};
      else spheres[g].radius = std::sqrt(r2);
    }
  }
  mesh->spheres = spheres;
}

}  // namespace

// Owns the block from the call on: it is freed on every null return. On success the mesh may hold
// a larger block in its place, so a caller must not keep using the pointer it passed.
MeshFile* tvMeshFile_FromBlock(uint8_t* block, uint32_t size, const char* name) {
  if (!name) name = "";
  if (!block || size < mdlfmt::kMeshHeaderBytes) {
    tvLog_Printf("MDL %s refused: shorter than its header", name);
    tvMem_Free(block);
    return nullptr;
  }
  tvUtil_CheckVersion(name, tvMdl_I32(block, mdlfmt::kMeshVersionAt), mdlfmt::kMeshVersion);
  uint32_t groups = block[mdlfmt::kMeshGroupCount];
  // The count is read as a signed byte, so at most 127 targets are possible: a stored 200 becomes
  // -56 and is refused below.
  int32_t targets = static_cast<int8_t>(block[mdlfmt::kMeshMorphCount]);
  MdlLayout lay{mdlfmt::kMeshHeaderBytes, size};
  uint32_t groupAt = lay.Take(uint64_t{groups} * mdlfmt::kGroupBytes, "group records");
  // Reference words must be zero in the file because loading fills them. This fault is kept apart
  // from the layout's since it has its own log message and is reported first.
  bool zeroFault = false;
  if (targets < 0) lay.fault = "morph target count";
  // Runs over all the groups before the next loop writes to any of them; that loop fills the
  // sub-mesh reference which is required to be zero here.
  for (uint32_t g = 0; !lay.fault && g < groups; ++g) {
    const uint8_t* group = block + groupAt + g * mdlfmt::kGroupBytes;
    for (uint32_t u = 0; u < mdlfmt::kTextureSlots; ++u)
      if (tvMdl_U16(group, mdlfmt::kGroupTextureUnits + 4 * u) != 0) zeroFault = true;
    if (tvMdl_U32(group, mdlfmt::kGroupSubMeshRef) || tvMdl_U32(group, mdlfmt::kGroupZeroWord)) zeroFault = true;
    if (group[mdlfmt::kGroupUvSets] > 4) lay.fault = "texture set count";
  }
  for (uint32_t g = 0; !zeroFault && !lay.fault && g < groups; ++g) {
    uint8_t* group = block + groupAt + g * mdlfmt::kGroupBytes;
    for (uint32_t u = 0; u < mdlfmt::kTextureSlots; ++u) {
      uint32_t at = mdlfmt::kGroupTextureUnits + 4 * u + 2;
      // Replaces the unit's filter bits with the value 1 and keeps its other flags, so a filter
      // chosen in the file has no effect.
      uint16_t flags = static_cast<uint16_t>((tvMdl_U16(group, at) & ~mdlfmt::kUnitFilterMask) | (1u << mdlfmt::kUnitFilterShift));
      memcpy(group + at, &flags, 2);
    }
    uint32_t subs = tvMdl_U16(group, mdlfmt::kGroupSubMeshCount);
    // A group's sub-mesh records lie together, followed by the arrays of its first sub-mesh, then
    // its second, and after them the next group's records.
    uint32_t subAt = lay.Take(uint64_t{subs} * mdlfmt::kSubMeshBytes, "sub-mesh records");
    tvMdl_SetU32(group, mdlfmt::kGroupSubMeshRef, subs ? subAt : 0);
    for (uint32_t s = 0; !lay.fault && s < subs; ++s) {
      uint8_t* sub = block + subAt + s * mdlfmt::kSubMeshBytes;
      for (uint32_t at = mdlfmt::kSubBufferRef; at <= mdlfmt::kSubMorphTargets; at += 8)
        if (tvMdl_U32(sub, at)) zeroFault = true;
      if (tvMdl_U32(sub, mdlfmt::kSubColours)) zeroFault = true;
      // Leaves before MdlLayOutSubMesh writes its own references into a record that is already
      // refused.
      if (zeroFault) break;
      MdlLayOutSubMesh(block, sub, group, targets, &lay);
    }
  }
  uint32_t namesAt = lay.Take(uint64_t(targets > 0 ? targets : 0) * mdlfmt::kMorphNameBytes, "morph target names");
  if (zeroFault) {
    tvLog_Printf("ERROR IN BSH FILE %s", name);
    tvMem_Free(block);
    return nullptr;
  }
  if (lay.fault) {
    tvLog_Printf("MDL %s refused: %s", name, lay.fault);
    tvMem_Free(block);
    return nullptr;
  }
  // MdlAddTangents finds the groups through this reference, so it must be set first. When that
  // call fails it has already released the block, hence the plain return after it.
  tvMdl_SetU32(block, mdlfmt::kMeshGroupRef, groups ? groupAt : 0);
  tvMdl_SetU32(block, mdlfmt::kMeshMorphNameRef, targets > 0 ? namesAt : 0);
  if (!MdlAddTangents(&block, &size, name)) return nullptr;
  // The reduced levels are kept as pointers in the record's lod array, so the three words in the
  // block are cleared.
  for (uint32_t k = 0; k < 3; ++k) tvMdl_SetU32(block, mdlfmt::kMeshLodRef + 4 * k, 0);
  auto* mesh = MdlRecord<MeshFile>();
  if (!mesh) {
    tvLog_Printf("MDL %s: no memory for its record", name);
    tvMem_Free(block);
    return nullptr;
  }
  mesh->block = block;
  mesh->size = size;
  // Computed last, when the block has reached its final place. A failure here leaves the mesh
  // usable.
  MdlComputeSpheres(mesh, name);
  return mesh;
}

namespace {

// Rebuilds a one-group grass mesh into two groups: the mesh once, then a 2 x 2 grid of
// copies 0.1 apart in x and y. Only positions, normals, texture set 0 and colours are
// copied, so the copies drop the other arrays (and morph targets) with their flags. The
// 16-bit counts must hold four copies, else the mesh stays as it is.
void MdlReplicateGrass(MeshFile* mesh, const char* name) {
  namespace f = mdlfmt;
  // Reads through finished references, so it runs after tvMeshFile_FromBlock, and it takes just
  // the first group: the caller makes sure there is exactly one.
  const uint8_t* src = mesh->block;
  const uint32_t srcGroup = tvMdl_U32(src, f::kMeshGroupRef);
  const uint32_t subs = tvMdl_U16(src, srcGroup + f::kGroupSubMeshCount);
  const uint32_t srcSubs = tvMdl_U32(src, srcGroup + f::kGroupSubMeshRef);
  const uint8_t* g = src + srcGroup;
  const bool normals = g[f::kGroupHasNormals], colours = g[f::kGroupHasColours], uv = g[f::kGroupUvSets] > 0;
  // With all four arrays a vertex takes 12 + 12 + 8 + 4 = 36 bytes. An array added to the copy
  // table below must be counted here too, or the copies would run past the allocation.
  const uint64_t vertexBytes = 12 + (normals ? 12 : 0) + (uv ? 8 : 0) + (colours ? 4 : 0);
  uint64_t bytes = f::kMeshHeaderBytes + 2 * f::kGroupBytes;
  for (uint32_t s = 0; s < subs; ++s) {
    const uint8_t* sub = src + srcSubs + s * f::kSubMeshBytes;
    uint32_t n = tvMdl_U16(sub, f::kSubVertexCount), t = tvMdl_U16(sub, f::kSubTriangleCount);
    // The limit is 16383 vertices, which give 65532; 16384 would give 65536 and not fit. Nothing
    // has been changed yet, so returning leaves the mesh as it was.
    if (4 * n > 0xFFFF || 4 * t > 0xFFFF) {
      tvLog_Printf("MDL %s: too many vertices to replicate", name);
      return;
    }
    // Five copies in all, one for the first group and four for the second. Triangles are padded
    // per copy here but once per run below: 5 triangles count as 160 bytes and use 32 + 120, so
    // the sum is never too small.
    bytes += 2 * f::kSubMeshBytes + 5 * (n * vertexBytes + f::Round4(6 * t));
  }
  auto* out = bytes <= UINT32_MAX - 4 ? static_cast<uint8_t*>(MdlAlloc(static_cast<uint32_t>(bytes + 4))) : nullptr;
  if (!out) {
    tvLog_Printf("MDL %s: no memory to replicate", name);
    return;
  }
  memcpy(out, src, f::kMeshHeaderBytes);
  out[f::kMeshGroupCount] = 2;
  out[f::kMeshMorphCount] = 0;
  out[f::kMeshReplicated] = 1;
  tvMdl_SetU32(out, f::kMeshGroupRef, f::kMeshHeaderBytes);
  tvMdl_SetU32(out, f::kMeshMorphNameRef, 0);
  uint32_t place = f::kMeshHeaderBytes + 2 * f::kGroupBytes;
  for (uint32_t copies : {1u, 4u}) {
    uint8_t* group = out + f::kMeshHeaderBytes + (copies == 1 ? 0 : f::kGroupBytes);
    // Both groups start as a copy of the source record, so they share its material; the texture
    // set count and the sub-mesh reference are then corrected.
    memcpy(group, g, f::kGroupBytes);
    group[f::kGroupUvSets] = uv ? 1 : 0;
    tvMdl_SetU32(group, f::kGroupSubMeshRef, subs ? place : 0);
    uint32_t records = place;
    // Moves past all the sub-mesh records of the group first, since they have to stay together;
    // the arrays follow them.
    place += subs * f::kSubMeshBytes;
    for (uint32_t s = 0; s < subs; ++s) {
      const uint8_t* from = src + srcSubs + s * f::kSubMeshBytes;
      uint8_t* sub = out + records + s * f::kSubMeshBytes;
      // Clearing first leaves a zero reference for each array that is not copied.
      memset(sub, 0, f::kSubMeshBytes);
      memcpy(sub, from, f::kSubPositions);  // counts and words before the references
      tvMdl_SetU32(sub, f::kSubSkinned, 0);
      tvMdl_SetU32(sub, f::kSubMorphDeltas, 0);
      uint32_t n = tvMdl_U16(from, f::kSubVertexCount), t = tvMdl_U16(from, f::kSubTriangleCount);
      uint16_t n4 = static_cast<uint16_t>(n * copies), t4 = static_cast<uint16_t>(t * copies);
      memcpy(sub + f::kSubVertexCount, &n4, 2);
      memcpy(sub + f::kSubTriangleCount, &t4, 2);
      struct Array {
        uint32_t field, width;
        bool present;
      } arrays[] = {{f::kSubPositions, 12, true}, {f::kSubNormals, 12, normals}, {f::kSubUv0, 8, uv},
                    {f::kSubColours, 4, colours}};
      for (const Array& a : arrays) {
        if (!a.present) continue;
        // Set once before the copies, which lie one after another and form a single array of n x
        // copies elements.
        tvMdl_SetU32(sub, a.field, place);
        for (uint32_t c = 0; c < copies; ++c) {
          memcpy(out + place, src + tvMdl_U32(from, a.field), n * a.width);
          if (a.field == f::kSubPositions) {
            // Copy (i, j) of the grid moves by 0.1 i in x and 0.1 j in y.
            float dx = 0.1f * static_cast<float>(c & 1), dy = 0.1f * static_cast<float>(c >> 1);
            for (uint32_t v = 0; v < n; ++v) {
              float xy[2];
              memcpy(xy, out + place + 12 * v, 8);
              // Only x and y are read and written back, z stays. Copy c = 2 moves by 0 and 0.1, c
              // = 3 by 0.1 and 0.1, and c = 0 stays in place, so the first group is not moved.
              xy[0] += dx;
              xy[1] += dy;
              memcpy(out + place + 12 * v, xy, 8);
            }
          }
          place += n * a.width;
        }
      }
      tvMdl_SetU32(sub, f::kSubTriangles, place);
      for (uint32_t c = 0; c < copies; ++c) {
        for (uint32_t i = 0; i < 3 * t; ++i) {
          // Each copy must use its own vertices: with n = 10, index 7 becomes 37 in copy 3. The
          // earlier limit on 4n keeps the sum within 16 bits.
          uint16_t index = static_cast<uint16_t>(tvMdl_U16(src, tvMdl_U32(from, f::kSubTriangles) + 2 * i) + c * n);
          memcpy(out + place + 2 * i, &index, 2);
        }
        place += 6 * t;
      }
      // Padded after the last copy and not between copies, because the triangles of all copies are
      // read as one run.
      place = f::Round4(place);
    }
  }
  // Everything was read from the old block up to here; src, g and the pointers taken from them are
  // dead after this free. The spheres are then rebuilt for two groups.
  tvMem_Free(mesh->block);
  mesh->block = out;
  mesh->size = place;
  MdlComputeSpheres(mesh, name);
}

}  // namespace

MeshFile* tvMeshFile_Read(const char* name, const float matrix[16], int32_t build) {
  if (!name) return nullptr;
  uint32_t size = 0;
  uint8_t* block = MdlLoadFile(name, &size);
  if (!block) return nullptr;
  // This byte is read before tvMeshFile_FromBlock has checked the header, so the size is tested
  // here.
  if (size > mdlfmt::kMeshHasCompanion && block[mdlfmt::kMeshHasCompanion]) {
    char companion[kFileNameMax + 1];
    snprintf(companion, sizeof companion, "%s", name);
    tvPath_StripExtension(companion);
    size_t length = strlen(companion);
    // The comma operator appends ".bs2" with its terminator and then asks whether that file
    // exists. The length test before it keeps the five bytes inside the buffer.
    if (length + 4 < sizeof companion && (memcpy(companion + length, ".bs2", 5), tvXFile_Exists(companion))) {
      uint32_t extra = 0;
      uint8_t* tail = MdlLoadFile(companion, &extra);
      uint64_t joined = uint64_t{size} + extra + 4;
      uint8_t* both = tail && joined <= UINT32_MAX ? static_cast<uint8_t*>(MdlAlloc(static_cast<uint32_t>(joined)))
                                                   : nullptr;
      if (both) {
        memcpy(both, block, size);
        // The companion continues the mesh directly, without a gap, and the layout is later
        // checked against the joined size. If it cannot be joined the mesh goes on alone and is
        // refused if its layout needs more bytes.
        memcpy(both + size, tail, extra);
        tvMem_Free(block);
        block = both;
        size += extra;
      } else if (tail) {
        tvLog_Printf("MDL %s: no memory to join its companion", name);
      }
      tvMem_Free(tail);
    }
  }
  MeshFile* mesh = tvMeshFile_FromBlock(block, size, name);
  // Replication comes before compaction, so the compacted mesh already holds the copies. The
  // search for "detail" is case-sensitive, and meshes with more than one group are left alone.
  if (mesh && tvMdlSettings.replicate != 0.0f && !strstr(name, "detail") && mesh->block[mdlfmt::kMeshGroupCount] == 1)
    MdlReplicateGrass(mesh, name);
  if (mesh && build == 1) {
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The result replaces the mesh pointer, so the old one must not be used after the call.
    // Without a matrix the identity is passed.
    mesh = tvMeshFile_Compact(mesh, matrix ? matrix : kIdentity, name);
  }
  return mesh;
}

MeshFile* tvMeshFile_Load(const char* name, const float matrix[16], int32_t build) {
  if (!name) return nullptr;
  char chosen[kFileNameMax + 1];
  snprintf(chosen, sizeof chosen, "%s", name);
  if (tvMdlSettings.sharedTrees != 0.0f && tvStr_FindNoCase(name, "tree")) {
    // "<parent>/<model>/<model>_<part>.bsh" shares "<parent>/trees/trees_<part>.bsh".
    char folder[kFileNameMax + 1];
    snprintf(folder, sizeof folder, "%s", name);
    tvPath_StripFileName(folder);
    const char* model = tvPath_FileName(folder);
    // Skips the model name and the underscore after it: for "world/oak_tree/oak_tree_leaf.bsh" cut
    // is 9, the rest is "leaf.bsh" and the shared name is "world/trees/trees_leaf.bsh".
    size_t cut = strlen(model) + 1;
    const char* file = tvPath_FileName(name);
    char parent[kFileNameMax + 1];
    snprintf(parent, sizeof parent, "%s", folder);
    tvPath_StripFileName(parent);
    char shared[kFileNameMax + 1];
    // The length test comes first so that file + cut stays inside the string. A shared name that
    // would be cut short or does not exist leaves the mesh's own name in use.
    if (strlen(file) > cut &&
        snprintf(shared, sizeof shared, "%s/trees/trees_%s", parent, file + cut) < static_cast<int>(sizeof shared) &&
        tvXFile_Exists(shared))
      snprintf(chosen, sizeof chosen, "%s", shared);
  }
  MeshFile* mesh = tvMeshFile_Read(chosen, matrix, build);
  if (!mesh || tvMdlSettings.levelsOfDetail == 0.0f) return mesh;
  // Level names are built from the chosen name, so a mesh that uses the shared tree gets the
  // shared levels too. File number 1 goes to lod[0]; a level that is absent or fails to load stays
  // null and the next is still tried.
  for (int k = 0; k < 3; ++k) {
    char level[kFileNameMax + 1];
    snprintf(level, sizeof level, "%s", chosen);
    tvPath_StripExtension(level);
    char suffix[16];
    snprintf(suffix, sizeof suffix, "lod%d_.bsh", k + 1);
    if (strlen(level) + strlen(suffix) >= sizeof level) break;
    strcat(level, suffix);
    // Calls tvMeshFile_Read and not this function, so a level does not look for levels of its own.
    // It gets the same matrix and build mode as the full mesh.
    if (tvXFile_Exists(level)) mesh->lod[k] = tvMeshFile_Read(level, matrix, build);
  }
  return mesh;
}

void tvMeshFile_Free(MeshFile* mesh) {
  if (!mesh) return;
  // Levels belong to the full mesh and are freed through the same function, each with its own
  // spheres and block.
  for (int k = 2; k >= 0; --k) {
    tvMeshFile_Free(mesh->lod[k]);
    mesh->lod[k] = nullptr;
  }
  // Both calls are given the mesh while its block and record still exist, so they must stay ahead
  // of the frees.
  tvMesh_ForgetQueued(mesh);
  tvMesh_ReleaseMeshBuffers(mesh);
  tvMem_Free(mesh->spheres);
  tvMem_Free(mesh->block);
  tvMem_Free(mesh);
}

// ---- animation ----

namespace {

// Lays out one track part; mapped keys are checked against the key count.
void MdlLayOutTrackPart(uint8_t* block, uint8_t* track, uint32_t mode, uint32_t count, uint32_t keySize,
                        uint32_t mapRef, uint32_t keyRef, MdlLayout* lay) {
  uint32_t frames = tvMdl_U16(track, mdlfmt::kTrackFrames);
  // The layout gives the number of keys, their bytes, and the size of the frame map and its
  // entries for this mode.
  mdlfmt::TrackPart part = mdlfmt::TrackPartLayout(mode, count, frames, keySize);
  // Nothing is stored for this part; its references keep the 0 that the caller wrote.
  if (part.keys == 0 && part.mapBytes == 0) return;
  // This mode needs a key for each frame: 29 keys for 30 frames are refused, while surplus keys
  // are accepted.
  if (mode == mdlfmt::kKeyPerFrame && count < frames) {
    lay->fault = "fewer keys than frames";
    return;
  }
  if (mode == mdlfmt::kKeyMapped) {
    uint32_t map = lay->Take(part.mapBytes, "frame map");
    if (lay->fault) return;
    for (uint32_t f = 0; f < frames; ++f) {
      // Map entries are one or two bytes wide. Each names a key, so with 12 keys the values 0 to
      // 11 pass; checking here means a bad entry cannot lead past the key array.
      uint32_t key = part.mapEntry == 1 ? block[map + f] : tvMdl_U16(block, map + 2 * f);
      if (key >= part.keys) {
        lay->fault = "frame map beyond the keys";
        return;
      }
    }
    tvMdl_SetU32(track, mapRef, map);
  }
  if (part.keys == 0) return;
  tvMdl_SetU32(track, keyRef, lay->Take(part.keyBytes, "keys"));
}

}  // namespace

// Owns the block and frees it on every null return. The layout is the channel headers, then each
// channel's own data, then the morph records and their data.
AnimFile* tvAnimFile_FromBlock(uint8_t* block, uint32_t size, const char* name, int32_t incremental) {
  if (!name) name = "";
  MdlLayout lay{mdlfmt::kAnimHeaderBytes, size};
  if (!block || size < mdlfmt::kAnimHeaderBytes) lay.fault = "shorter than its header";
  uint32_t channels = 0, morphs = 0, frames = 0, channelAt = 0;
  if (!lay.fault) {
    channels = tvMdl_U32(block, mdlfmt::kAnimChannelCount);
    morphs = tvMdl_U32(block, mdlfmt::kAnimMorphCount);
    frames = tvMdl_U32(block, mdlfmt::kAnimFrameCount);
    if (!MdlTerminated(block, 0, mdlfmt::kAnimNameBytes)) lay.fault = "animation name";
    channelAt = lay.Take(uint64_t{channels} * mdlfmt::kChannelBytes, "channel headers");
  }
  for (uint32_t c = 0; !lay.fault && c < channels; ++c) {
    uint8_t* channel = block + channelAt + c * mdlfmt::kChannelBytes;
    if (!MdlTerminated(channel, 0, mdlfmt::kChannelNameBytes)) {
      lay.fault = "channel name";
      break;
    }
    uint32_t attached = tvMdl_U32(channel, mdlfmt::kChanBlockBytes);
    if (attached) {
      // Rounds up to a multiple of four, so 5 bytes take 8. In 32 bits a count near the maximum
      // would wrap to 0 and seem to fit.
      uint64_t padded = (uint64_t{attached} + 3) & ~uint64_t{3};
      tvMdl_SetU32(channel, mdlfmt::kChanBlockRef, lay.Take(padded, "channel block"));
    }
    uint32_t trackAt = lay.Take(mdlfmt::kTrackBytes, "track");
    // A failed Take gives offset 0, and the writes below would then land in the file header.
    if (lay.fault) break;
    tvMdl_SetU32(channel, mdlfmt::kChanTrackRef, trackAt);
    uint8_t* track = block + trackAt;
    // Cleared for all three parts because a part without keys or map does not write its
    // references.
    for (uint32_t at = mdlfmt::kTrackPosMapRef; at <= mdlfmt::kTrackScaleKeyRef; at += 8) tvMdl_SetU32(track, at, 0);
    // The low four bits are the key mode and the high four choose the key size: 0x21 means mode 1
    // with key format 2.
    uint8_t rot = track[mdlfmt::kTrackRotMode];
    // Position, rotation and scale follow one another in the file, so these three calls have to
    // keep their order.
    MdlLayOutTrackPart(block, track, track[mdlfmt::kTrackPosMode], tvMdl_U16(track, mdlfmt::kTrackPosCount), mdlfmt::kPosKeyBytes,
                       mdlfmt::kTrackPosMapRef, mdlfmt::kTrackPosKeyRef, &lay);
    MdlLayOutTrackPart(block, track, rot & 15u, tvMdl_U16(track, mdlfmt::kTrackRotCount), mdlfmt::RotationKeyBytes(rot >> 4),
                       mdlfmt::kTrackRotMapRef, mdlfmt::kTrackRotKeyRef, &lay);
    MdlLayOutTrackPart(block, track, track[mdlfmt::kTrackScaleMode], tvMdl_U16(track, mdlfmt::kTrackScaleCount), mdlfmt::kScaleKeyBytes,
                       mdlfmt::kTrackScaleMapRef, mdlfmt::kTrackScaleKeyRef, &lay);
  }
  uint32_t morphAt = lay.Take(uint64_t{morphs} * mdlfmt::kMorphRecordBytes, "morph records");
  for (uint32_t m = 0; !lay.fault && m < morphs; ++m) {
    uint8_t* record = block + morphAt + m * mdlfmt::kMorphRecordBytes;
    if (!MdlTerminated(record, 0, mdlfmt::kMorphNameBytes)) {
      lay.fault = "morph mesh name";
      break;
    }
    uint32_t count = tvMdl_U32(record, mdlfmt::kMorphChannelCount);
    // The headers of a record's channels lie together, then their weights follow, one 4-byte value
    // per frame: 30 frames take 120 bytes for each channel.
    uint32_t array = lay.Take(uint64_t{count} * mdlfmt::kMorphChannelBytes, "morph channels");
    tvMdl_SetU32(record, mdlfmt::kMorphChannelRef, count ? array : 0);
    for (uint32_t c = 0; !lay.fault && c < count; ++c) {
      uint8_t* channel = block + array + c * mdlfmt::kMorphChannelBytes;
      if (!MdlTerminated(channel, 0, mdlfmt::kMorphChannelNameBytes)) lay.fault = "morph channel name";
      tvMdl_SetU32(channel, mdlfmt::kMorphWeightRef, lay.Take(uint64_t{frames} * 4, "morph weights"));
    }
  }
  if (lay.fault) {
    tvLog_Printf("MDL %s refused: %s", name, lay.fault);
    tvMem_Free(block);
    return nullptr;
  }
  // Replaces whatever the file held with the caller's flag, as 0 or 1.
  tvMdl_SetU32(block, mdlfmt::kAnimIncremental, incremental ? 1 : 0);
  tvMdl_SetU32(block, mdlfmt::kAnimChannelRef, mdlfmt::kAnimHeaderBytes);
  tvMdl_SetU32(block, mdlfmt::kAnimMorphRef, morphs ? morphAt : 0);
  auto* anim = MdlRecord<AnimFile>();
  if (!anim) {
    tvLog_Printf("MDL %s: no memory for its record", name);
    tvMem_Free(block);
    return nullptr;
  }
  anim->block = block;
  anim->size = size;
  return anim;
}

AnimFile* tvAnimFile_Read(const char* name) {
  if (!name) return nullptr;
  // The folder's description: "<folder>/<last component>.bdl".
  char description[kFileNameMax + 1];
  // For "units/wolf/run" the folder is "units/wolf" and its last component "wolf", so the
  // description looked for is "units/wolf/wolf.bdl".
  snprintf(description, sizeof description, "%s", name);
  tvPath_StripFileName(description);
  const char* last = tvPath_FileName(description);
  char wanted[2 * kFileNameMax + 8];
  snprintf(wanted, sizeof wanted, "%s/%s.bdl", description, last);
  int32_t incremental = 0;
  // The path must equal the one the description was opened with, apart from case. With no match
  // the animation is loaded as not incremental; with several the last slot decides.
  for (const MdlLoadedModel& slot : g_mdlLoaded)
    if (slot.model && strcasecmp(slot.name, wanted) == 0)
      incremental = tvMdl_U32(slot.model->block, mdlfmt::kMdlIncremental) != 0;
  uint32_t size = 0;
  uint8_t* block = MdlLoadFile(name, &size);
  if (!block) return nullptr;
  return tvAnimFile_FromBlock(block, size, name, incremental);
}

// The block goes before the record, which holds the only pointer to it here.
void tvAnimFile_Free(AnimFile* anim) {
  if (!anim) return;
  tvMem_Free(anim->block);
  tvMem_Free(anim);
}

// ---- ".bpn" ----

uint8_t* tvBpnFile_FromBlock(uint8_t* block, uint32_t size, const char* name) {
  // Refusal frees the block, as with the other file kinds.
  if (!name) name = "";
  if (!block || size < mdlfmt::kBpnHeaderBytes) {
    tvLog_Printf("MDL %s refused: shorter than its header", name);
    tvMem_Free(block);
    return nullptr;
  }
  tvUtil_CheckVersion(name, tvMdl_I32(block, 0), mdlfmt::kMeshVersion);
  // No separate record is made: the caller gets the block itself, and reaches the data after the
  // header through this offset.
  tvMdl_SetU32(block, mdlfmt::kBpnDataRef, mdlfmt::kBpnHeaderBytes);
  return block;
}

uint8_t* tvBpnFile_Read(const char* name) {
  if (!name) return nullptr;
  uint32_t size = 0;
  uint8_t* block = MdlLoadFile(name, &size);
  if (!block) return nullptr;
  return tvBpnFile_FromBlock(block, size, name);
}
