// Model loading service: request counts per model of the GUI model list; a model whose
// count rises from 0 has its folder's files read, one whose count falls to 0 has them
// released. A loaded file's record is reached through the file table entry's 32-bit
// handle into the table below.
#include "render/mdlservice.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "engine/str.h"
#include "render/mdlbuild.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/mdlnode.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace {

enum MdlSlotKind : uint8_t { kMdlSlotFree = 0, kMdlSlotModel, kMdlSlotMesh, kMdlSlotAnim, kMdlSlotBpn };
// The kind tells which type the untyped record has. It must match before a cast, and it selects
// the function that frees the record.
struct MdlSlot {
  MdlSlotKind kind;
  void* record;
};
constexpr uint32_t kMdlSlots = 8192;  // handle 0 means "not loaded"
MdlSlot g_mdlSlots[kMdlSlots];

// Byte 4 of a model list entry: its request count; byte 7: the count after the last pass.
uint8_t& MdlCount(GuiTableEntry& e) { return reinterpret_cast<uint8_t*>(&e)[4]; }
// The two bytes together show what a pass has to do: 0 then 1 means load, 1 then 0 means release.
uint8_t& MdlPrevious(GuiTableEntry& e) { return reinterpret_cast<uint8_t*>(&e)[7]; }

// Takes the lowest free slot from 1 upwards. On a full table it returns 0 and the caller still
// owns the record.
uint32_t MdlStore(MdlSlotKind kind, void* record) {
  for (uint32_t h = 1; h < kMdlSlots; ++h) {
    if (g_mdlSlots[h].kind == kMdlSlotFree) {
      g_mdlSlots[h] = {kind, record};
      return h;
    }
  }
  return 0;
}

void MdlFreeRecord(MdlSlotKind kind, void* record) {
  switch (kind) {
    case kMdlSlotModel: tvModelFile_Free(static_cast<ModelFile*>(record)); break;
    case kMdlSlotMesh: tvMeshFile_Free(static_cast<MeshFile*>(record)); break;
    case kMdlSlotAnim: tvAnimFile_Free(static_cast<AnimFile*>(record)); break;
    case kMdlSlotBpn: tvMem_Free(record); break;
    default: break;
  }
}

// Frees the record and its slot. The next store can hand out the same handle again, so the caller
// must also clear the file entry's loadedData or it would reach a stranger's record.
void MdlRelease(uint32_t handle) {
  if (handle == 0 || handle >= kMdlSlots) return;
  MdlFreeRecord(g_mdlSlots[handle].kind, g_mdlSlots[handle].record);
  g_mdlSlots[handle] = {kMdlSlotFree, nullptr};
}

// The result starts at the last dot of the whole path. For a file without an extension in a folder
// with a dot, such as "a.b/c", it is ".b/c", which matches none of the extensions tested here.
const char* MdlExtension(const char* name) {
  const char* dot = strrchr(name, '.');
  return dot ? dot : "";
}

bool MdlIsModelFile(const char* name) {
  const char* ext = MdlExtension(name);
  for (const char* e : {".bsh", ".bs2", ".bnm", ".bpn", ".bdl"})
    if (strcasecmp(ext, e) == 0) return true;
  return false;
}

// The file's folder below "files/" (slash kept) is a prefix of the model's name.
bool MdlFileOfModel(const char* file, const char* model) {
  if (strncasecmp(file, "files/", 6) != 0) return false;
  // For "files/mdl/car/wheel.bsh" the rest is "mdl/car/wheel.bsh" and folder is 8, so "mdl/car/"
  // is compared and the model "mdl/car/car" matches. A file in "mdl/car/parts/" compares 14
  // characters and does not.
  const char* rest = file + 6;
  const char* slash = strrchr(rest, '/');
  size_t folder = slash ? static_cast<size_t>(slash - rest) + 1 : 0;
  return strncasecmp(rest, model, folder) == 0 && strlen(model) >= folder;
}

// The matrix of the mesh's node in its folder's loaded description, else the identity.
void MdlNodeMatrix(const char* meshName, float matrix[16]) {
  static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  memcpy(matrix, kIdentity, sizeof kIdentity);
  char folder[kFileNameMax + 1];
  snprintf(folder, sizeof folder, "%s", meshName);
  // The description is named after its folder: "files/mdl/car/wheel.bsh" leads to
  // "files/mdl/car/car.bdl".
  tvPath_StripFileName(folder);
  char description[2 * kFileNameMax + 8];
  snprintf(description, sizeof description, "%s/%s.bdl", folder, tvPath_FileName(folder));
  int32_t index = tvXFile_FindIndex(description);
  if (index < 0) return;
  uint32_t handle = tvFileTable.entries[index].loadedData;
  // Without a loaded description the identity stays in place, which is why MdlLoadModel reads the
  // ".bdl" files before the meshes.
  if (handle == 0 || handle >= kMdlSlots || g_mdlSlots[handle].kind != kMdlSlotModel) return;
  const auto* model = static_cast<const ModelFile*>(g_mdlSlots[handle].record);
  char wanted[kFileNameMax + 1];
  snprintf(wanted, sizeof wanted, "%s", tvPath_FileName(meshName));
  tvPath_StripExtension(wanted);
  // Nodes name their meshes with ".msh" while the file on disk ends in ".bsh", so "wheel.bsh" is
  // looked up as "wheel.msh".
  if (strlen(wanted) + 4 < sizeof wanted) strcat(wanted, ".msh");
  // Runs from the last node down to 0. When several nodes share the mesh, the highest-numbered one
  // gives the matrix.
  for (uint32_t n = tvModelFile_NodeCount(model); n-- > 0;) {
    if (strcasecmp(tvModelFile_NodeMeshName(model, n), wanted) == 0) {
      memcpy(matrix, model->block + tvModelFile_NodeAt(model, n) + mdlfmt::kNodeMatrix, 64);
      return;
    }
  }
}

// Reads one file of a model's folder and keeps it under the entry's handle.
void MdlLoadEntry(int32_t index) {
  FileEntry& e = tvFileTable.entries[index];
  const char* ext = MdlExtension(e.name);
  MdlSlotKind kind = kMdlSlotFree;
  void* record = nullptr;
  // Called before each file, so that reading a large folder does not leave the network unserviced
  // for its whole length.
  tvFrame_ServiceNetwork();
  if (strcasecmp(ext, ".bdl") == 0) {
    kind = kMdlSlotModel;
    record = tvModelFile_Read(e.name);
  } else if (strcasecmp(ext, ".bnm") == 0) {
    kind = kMdlSlotAnim;
    record = tvAnimFile_Read(e.name);
  } else if (strcasecmp(ext, ".bpn") == 0) {
    kind = kMdlSlotBpn;
    record = tvBpnFile_Read(e.name);
  } else if (strcasecmp(ext, ".bsh") == 0) {
    // Reduced meshes get no handle of their own. They are reached through the lod array of the
    // full mesh.
    if (strstr(e.name, "lod1_.bsh") || strstr(e.name, "lod2_.bsh") || strstr(e.name, "lod3_.bsh")) return;
    float matrix[16];
    MdlNodeMatrix(e.name, matrix);
    kind = kMdlSlotMesh;
    record = tvMeshFile_Load(e.name, matrix, 1);
  }
  // A failed read leaves loadedData at 0, so a later load of the model tries the file again.
  if (!record) return;
  uint32_t handle = MdlStore(kind, record);
  if (handle == 0) {
    tvLog_Printf("MDL %s: too many loaded model files", e.name);
    // No slot refers to the record, so it has to be freed here or it would leak.
    MdlFreeRecord(kind, record);
    return;
  }
  e.loadedData = handle;
}

// Reads the files of a model's folder that are not loaded yet.
void MdlLoadModel(const GuiTableEntry& m) {
  // Descriptions first: the animations take their incremental flag from them.
  bool description = false;
  // The first round takes only ".bdl" files; the empty string stands for the second round, which
  // takes the others except ".bs2". Files that already have a handle are passed over in both.
  for (const char* ext : {".bdl", ""}) {
    for (int32_t f = 0; f < tvFileTable.count; ++f) {
      FileEntry& e = tvFileTable.entries[f];
      if (e.loadedData || !MdlIsModelFile(e.name) || !MdlFileOfModel(e.name, m.name)) continue;
      bool isDescription = strcasecmp(MdlExtension(e.name), ".bdl") == 0;
      if ((*ext != 0) != isDescription || strcasecmp(MdlExtension(e.name), ".bs2") == 0) continue;
      MdlLoadEntry(f);
      description = description || (isDescription && e.loadedData);
    }
  }
  // Set-up waits until both rounds are done, because it links the description to the loaded
  // animations and meshes. It is run only when this call has read a description.
  if (description) tvModel_SetUpFile(m.fileIndex);
}

}  // namespace

namespace {

constexpr int32_t kMdlListMax = 256;

}  // namespace

AnimFile* tvMdl_LoadedAnim(int32_t fileIndex) {
  if (fileIndex < 0 || fileIndex >= tvFileTable.count) return nullptr;
  uint32_t h = tvFileTable.entries[fileIndex].loadedData;
  // A handle of another kind gives null, so the cast is reached only for a record stored as an
  // animation.
  return h && h < kMdlSlots && g_mdlSlots[h].kind == kMdlSlotAnim ? static_cast<AnimFile*>(g_mdlSlots[h].record)
                                                                  : nullptr;
}

namespace {

// A copy of the list in an "mdl" block; null for an empty one.
int32_t* MdlKeepList(const int32_t* list, int32_t count) {
  if (count <= 0) return nullptr;
  auto* out = static_cast<int32_t*>(tvMem_Alloc(tvMdl_Pool(), static_cast<uint32_t>(count) * 4));
  // A failed allocation also returns null. The caller then stores a count of 0, so that count and
  // list agree.
  if (out) memcpy(out, list, static_cast<size_t>(count) * 4);
  return out;
}

// The channel reference is an offset from the start of the block, and a channel record begins with
// its name.
const char* MdlChannelName(const AnimFile* a, uint32_t c) {
  return reinterpret_cast<const char*>(a->block + tvMdl_U32(a->block, mdlfmt::kAnimChannelRef) +
                                       c * mdlfmt::kChannelBytes);
}

// Pads the channel array to nodes - 1 (the new array goes to the block's end, reached
// through the channel reference) and orders it so that channel t drives node t + 1.
void MdlOrderChannels(AnimFile* a, const ModelFile* model) {
  uint32_t nodes = tvModelFile_NodeCount(model);
  // A model with only a root has no node for a channel to drive.
  if (nodes < 2) return;
  uint32_t wanted = nodes - 1;
  uint32_t have = tvMdl_U32(a->block, mdlfmt::kAnimChannelCount);
  if (have < wanted) {
    // The size is computed in 64 bits and tested with the 4 extra bytes included, so a huge file
    // cannot wrap it to a small allocation. With 5 nodes and 3 channels, wanted is 4 and room for
    // 4 more records is added.
    uint64_t size = uint64_t{a->size} + uint64_t{wanted} * mdlfmt::kChannelBytes;
    auto* grown = size <= UINT32_MAX - 4 ? static_cast<uint8_t*>(tvMem_Alloc(tvMdl_Pool(), static_cast<uint32_t>(size + 4)))
                                         : nullptr;
    if (!grown) {
      tvLog_Printf("MDL no memory to pad the channels of %s", reinterpret_cast<const char*>(a->block));
      return;
    }
    // References inside the block count from its start, so they stay valid in the copy. The old
    // channel array remains where it was, but the reference now leads to the one at the end.
    memcpy(grown, a->block, a->size);
    memcpy(grown + a->size, a->block + tvMdl_U32(a->block, mdlfmt::kAnimChannelRef), have * mdlfmt::kChannelBytes);
    tvMdl_SetU32(grown, mdlfmt::kAnimChannelRef, a->size);
    tvMdl_SetU32(grown, mdlfmt::kAnimChannelCount, wanted);
    tvMem_Free(a->block);
    a->block = grown;
    a->size = static_cast<uint32_t>(size);
    have = wanted;
  }
  // Taken only after the padding, since that may have replaced the block.
  uint8_t* channels = a->block + tvMdl_U32(a->block, mdlfmt::kAnimChannelRef);
  // Sorts by swapping. With nodes 1 to 3 named a, b, c and channels c, a, b, step 0 swaps a
  // forward (a, c, b), step 1 swaps b forward (a, b, c) and step 2 finds c in place. Channels
  // beyond the wanted count are not searched for a place of their own and end up behind or where a
  // swap puts them.
  for (uint32_t t = 0; t < wanted; ++t) {
    const char* node = tvModelFile_NodeName(model, t + 1);
    for (uint32_t i = 0; i < have; ++i) {
      if (strncasecmp(MdlChannelName(a, i), node, mdlfmt::kChannelNameBytes) != 0) continue;
      if (i != t) {
        uint8_t swap[mdlfmt::kChannelBytes];
        memcpy(swap, channels + t * mdlfmt::kChannelBytes, sizeof swap);
        memcpy(channels + t * mdlfmt::kChannelBytes, channels + i * mdlfmt::kChannelBytes, sizeof swap);
        memcpy(channels + i * mdlfmt::kChannelBytes, swap, sizeof swap);
      }
      break;
    }
  }
}

// Each channel's node and parent channel, for relative tracks.
void MdlLinkChannels(AnimFile* a, const ModelFile* model) {
  uint32_t count = tvMdl_U32(a->block, mdlfmt::kAnimChannelCount);
  uint32_t nodes = tvModelFile_NodeCount(model);
  uint8_t* channels = a->block + tvMdl_U32(a->block, mdlfmt::kAnimChannelRef);
  for (uint32_t c = 0; c < count; ++c) {
    const char* name = MdlChannelName(a, c);
    // The channel of this name keeps the parent and node values it was read with.
    if (strcmp(name, "RootNode") == 0) continue;
    int32_t node = -1, parent = -1;
    // There is no early exit, so with equal names the last node wins; the same holds for the
    // parent channel below.
    for (uint32_t n = 0; n < nodes; ++n)
      if (strcmp(tvModelFile_NodeName(model, n), name) == 0) node = static_cast<int32_t>(n);
    if (node >= 0) {
      // The stored parent is one less than the parent's node number: 2 means node 3, and -1 means
      // the root, node 0. The root itself has no parent to look up and keeps -1.
      int32_t up = tvMdl_I32(model->block, tvModelFile_NodeAt(model, static_cast<uint32_t>(node)) + mdlfmt::kNodeParent);
      const char* parentName = node > 0 ? tvModelFile_NodeName(model, static_cast<uint32_t>(up + 1)) : nullptr;
      for (uint32_t k = 0; parentName && k < count; ++k)
        if (strcmp(MdlChannelName(a, k), parentName) == 0) parent = static_cast<int32_t>(k);
    }
    // Both numbers are stored as 16-bit values, with -1 for none. The copy by memcpy works at
    // whatever alignment the channel has.
    int16_t p16 = static_cast<int16_t>(parent), n16 = static_cast<int16_t>(node);
    memcpy(channels + c * mdlfmt::kChannelBytes + mdlfmt::kChanParent, &p16, 2);
    memcpy(channels + c * mdlfmt::kChannelBytes + mdlfmt::kChanNode, &n16, 2);
  }
}

// Target numbers of the morph channels (the first record's first 16 channels count).
void MdlFindMorphTargets(AnimFile* a, const char* folder, const char* base) {
  uint32_t records = tvMdl_U32(a->block, mdlfmt::kAnimMorphCount);
  if (records > 1) tvLog_Printf("Illegal morphcount");
  for (uint32_t r = 0; r < records; ++r) {
    uint8_t* record = a->block + tvMdl_U32(a->block, mdlfmt::kAnimMorphRef) + r * mdlfmt::kMorphRecordBytes;
    uint32_t count = tvMdl_U32(record, mdlfmt::kMorphChannelCount);
    // Channels past the sixteenth keep the target they were read with.
    for (uint32_t c = 0; c < count && c < 16; ++c) {
      uint8_t* channel = a->block + tvMdl_U32(record, mdlfmt::kMorphChannelRef) + c * mdlfmt::kMorphChannelBytes;
      const char* name = reinterpret_cast<const char*>(channel);
      const char* mark = tvStr_FindNoCase(name, "_morph_");
      if (!mark) {
        tvLog_Printf("Cant find 'morph' in channelname");
        continue;
      }
      // The mark is 7 characters long. In folder "files/mdl/man/" with base "man", the channel
      // "head_morph_smile" asks for target "smile" in "files/mdl/man/man_head.bsh".
      const char* target = mark + 7;
      char mesh[kFileNameMax + 1];
      int length = snprintf(mesh, sizeof mesh, "%s%s_%.*s.bsh", folder, base, static_cast<int>(mark - name), name);
      // A cut name names no file.
      const MeshFile* m = length < static_cast<int>(sizeof mesh) ? tvMdl_LoadedMesh(tvXFile_FindIndex(mesh)) : nullptr;
      int32_t found = -1;
      if (m) {
        // The count is read as a signed byte, so a value above 127 turns negative and no names are
        // searched.
        int32_t targets = static_cast<int8_t>(m->block[mdlfmt::kMeshMorphCount]);
        const uint8_t* names = m->block + tvMdl_U32(m->block, mdlfmt::kMeshMorphNameRef);
        // The first match wins. A name must also have its terminating zero inside the fixed field,
        // so one that fills the field completely does not count.
        for (int32_t t = 0; t < targets && found < 0; ++t)
          if (strncasecmp(reinterpret_cast<const char*>(names + t * mdlfmt::kMorphNameBytes), target,
                          mdlfmt::kMorphNameBytes) == 0 &&
              memchr(names + t * mdlfmt::kMorphNameBytes, 0, mdlfmt::kMorphNameBytes))
            found = t;
      }
      // When the mesh is not loaded or lacks the target, this is only logged and the channel's
      // target word stays as it was.
      if (found < 0)
        tvLog_Printf("cant find morph name %s in mesh %s chan %d", target, mesh, static_cast<int>(c));
      else
        tvMdl_SetU32(channel, mdlfmt::kMorphTarget, static_cast<uint32_t>(found));
    }
  }
}

}  // namespace

// Adds the texture slots of the mesh to the list and writes them into its groups. The returned
// count may exceed the list's 256 places, which lets the caller notice the overflow; it must be
// limited before the list is read. A null mesh, such as an absent level of detail, changes
// nothing.
int32_t tvModel_CollectTextures(MeshFile* mesh, int32_t* list, int32_t count, const char* meshName) {
  if (!mesh) return count;
  char folder[kFileNameMax + 1];
  snprintf(folder, sizeof folder, "%s", meshName ? meshName : "");
  tvPath_KeepDirectory(folder);
  uint8_t* b = mesh->block;
  uint32_t groups = b[mdlfmt::kMeshGroupCount];
  for (uint32_t g = 0; g < groups; ++g) {
    uint8_t* group = b + tvMdl_U32(b, mdlfmt::kMeshGroupRef) + g * mdlfmt::kGroupBytes;
    for (uint32_t u = 0; u < mdlfmt::kTextureSlots; ++u) {
      // One byte longer than the field and zeroed, so a name that fills the field still ends.
      char name[mdlfmt::kTextureNameBytes + 1] = {};
      memcpy(name, group + u * mdlfmt::kTextureNameBytes, mdlfmt::kTextureNameBytes);
      char tries[4][2 * kFileNameMax + 32];
      int n = 0;
      // Tried in order: the name as a path below "files/", the common texture folder, then the
      // bare file name in the mesh's own folder. The blank texture comes last and is the only
      // candidate for an empty name.
      if (name[0]) {
        snprintf(tries[n++], sizeof tries[0], "files/%s", name);
        snprintf(tries[n++], sizeof tries[0], "files/mdl/textures/%s", name);
        snprintf(tries[n++], sizeof tries[0], "%s%s", folder, tvPath_FileName(name));
      }
      snprintf(tries[n++], sizeof tries[0], "files/tex/a_blank.tga");
      int32_t slot = -1;
      // A file that exists but has no texture slot does not end the search; the next candidate is
      // tried.
      for (int i = 0; i < n && slot < 0; ++i) {
        int32_t index = tvXFile_FindIndex(tries[i]);
        if (index >= 0) slot = tvFileTable.entries[index].textureSlot;
      }
      if (slot < 0) continue;
      uint16_t index16 = static_cast<uint16_t>(slot);
      // Units are 4 bytes apart, and only the first 2 bytes of a unit are written.
      memcpy(group + mdlfmt::kGroupTextureUnits + 4 * u, &index16, 2);
      bool known = false;
      for (int32_t i = 0; i < count && i < kMdlListMax && !known; ++i) known = list[i] == slot;
      if (!known) {
        // Past the limit the slot is counted but not stored, so the group still gets its texture
        // number while the list stays within bounds.
        if (count < kMdlListMax) list[count] = slot;
        ++count;
      }
    }
  }
  return count;
}

// Gathers the files of the description's folder, stores their lists in the loaded description, and
// resolves the names between animations, nodes, meshes and textures into numbers. It may run again
// for the same file, since the old lists are freed before they are replaced.
void tvModel_SetUpFile(int32_t fileIndex) {
  if (fileIndex < 0 || fileIndex >= tvFileTable.count) {
    tvLog_Printf("Set Up Model FileIndices mdlfileindex=-1");
    return;
  }
  const char* modelName = tvFileTable.entries[fileIndex].name;
  char folder[kFileNameMax + 1], base[kFileNameMax + 1];
  snprintf(folder, sizeof folder, "%s", modelName);
  tvPath_KeepDirectory(folder);
  snprintf(base, sizeof base, "%s", tvPath_FileName(modelName));
  tvPath_StripExtension(base);
  char own[2 * kFileNameMax + 8];
  snprintf(own, sizeof own, "%s%s.bdl", folder, base);
  if (tvXFile_FindIndex(own) != fileIndex) tvLog_Printf("oops");
  // List 0 receives texture slots further down; the other three hold file table indices.
  int32_t lists[4][kMdlListMax];  // textures, animations, meshes, ".bpn"
  int32_t counts[4] = {};
  size_t prefix = strlen(folder);
  for (int32_t f = 0; f < tvFileTable.count; ++f) {
    const char* name = tvFileTable.entries[f].name;
    // Only the start of the path is compared, so files in subfolders are taken as well.
    if (strncasecmp(name, folder, prefix) != 0) continue;
    const char* ext = tvPath_Extension(name);
    int which = strcasecmp(ext, ".bnm") == 0 ? 1 : strcasecmp(ext, ".bsh") == 0 ? 2 : strcasecmp(ext, ".bpn") == 0 ? 3 : 0;
    if (which == 0) continue;
    if (counts[which] < kMdlListMax) lists[which][counts[which]] = f;
    ++counts[which];
  }
  if (counts[1] > kMdlListMax) tvLog_Printf("Too many anims on model %s", folder);
  if (counts[2] > kMdlListMax) tvLog_Printf("Too many meshes on model %s", folder);
  // Counting went on past 256 for the messages above. Without this limit the loops and copies
  // below would read beyond the arrays.
  for (int32_t& c : counts) c = c > kMdlListMax ? kMdlListMax : c;
  ModelFile* model = tvMdl_LoadedModel(fileIndex);
  if (!model) return;
  const uint32_t countAt[4] = {mdlfmt::kMdlTextureCount, mdlfmt::kMdlAnimCount, mdlfmt::kMdlMeshCount,
                               mdlfmt::kMdlBpnCount};
  for (int which = 1; which < 4; ++which) {
    tvMem_Free(model->lists[which]);
    model->lists[which] = MdlKeepList(lists[which], counts[which]);
    // The count is 0 whenever there is no list, so a reader of the count does not follow a null
    // pointer.
    tvMdl_SetU32(model->block, countAt[which], model->lists[which] ? static_cast<uint32_t>(counts[which]) : 0);
  }
  for (int32_t i = 0; i < counts[1]; ++i) {
    if (AnimFile* a = tvMdl_LoadedAnim(lists[1][i])) {
      // Ordering comes before linking, because linking stores channel positions as parents and a
      // later swap would make them wrong.
      MdlOrderChannels(a, model);
      if (tvMdl_U32(a->block, mdlfmt::kAnimIncremental)) MdlLinkChannels(a, model);
    }
  }
  uint32_t nodes = tvModelFile_NodeCount(model);
  for (uint32_t n = 0; n < nodes; ++n) {
    // Stays -1 for the root, for a node without a mesh and for a mesh file that is not in the
    // table.
    int32_t index = -1;
    const char* mesh = tvModelFile_NodeMeshName(model, n);
    if (n > 0 && mesh[0]) {
      char path[2 * kFileNameMax + 8];
      snprintf(path, sizeof path, "%s%s", folder, mesh);
      // Only the part behind the folder is stripped, so a dot in a folder name is left alone.
      // "wheel.msh" becomes "wheel.bsh".
      tvPath_StripExtension(path + prefix);
      if (strlen(path) + 4 < sizeof path) strcat(path, ".bsh");
      index = tvXFile_FindIndex(path);
    }
    tvMdl_SetU32(model->block, tvModelFile_NodeAt(model, n) + mdlfmt::kNodeMeshFile, static_cast<uint32_t>(index));
  }
  for (int32_t i = 0; i < counts[2]; ++i) {
    int32_t f = lists[2][i];
    MeshFile* mesh = tvMdl_LoadedMesh(f);
    if (!mesh) continue;
    counts[0] = tvModel_CollectTextures(mesh, lists[0], counts[0], tvFileTable.entries[f].name);
    // The reduced meshes add their textures only while levels of detail are switched on. They pass
    // the full mesh's name, so they search the same folder.
    if (tvMdlSettings.levelsOfDetail != 0.0f)
      for (MeshFile* level : mesh->lod) counts[0] = tvModel_CollectTextures(level, lists[0], counts[0], tvFileTable.entries[f].name);
  }
  if (counts[0] > kMdlListMax) {
    tvLog_Printf("Too many textures on model %s", folder);
    counts[0] = kMdlListMax;
  }
  tvMem_Free(model->lists[0]);
  model->lists[0] = MdlKeepList(lists[0], counts[0]);
  tvMdl_SetU32(model->block, countAt[0], model->lists[0] ? static_cast<uint32_t>(counts[0]) : 0);
  for (int32_t i = 0; i < counts[1]; ++i)
    if (AnimFile* a = tvMdl_LoadedAnim(lists[1][i])) MdlFindMorphTargets(a, folder, base);
}

// Ignores case and returns the first match. A missing list, a null name or no match gives -1.
int32_t tvMdl_FindByName(const char* name) {
  const GuiDefinition* def = tvGuiDefinition;
  if (!def || !def->models || !name) return -1;
  for (int32_t i = 0; i < def->modelCount; ++i)
    if (def->models[i].name && strcasecmp(def->models[i].name, name) == 0) return i;
  return -1;
}

int32_t tvMdl_FindByStr(const DynString* name) {
  const char* text = tvStr_Text(name);
  return text[0] ? tvMdl_FindByName(text) : -1;
}

// Handles one request in fixed order: adjust the counts of the models whose name starts with name,
// release what fell to 0, load what rose to 1, then create instances. An empty name matches all
// named models. Keep 1 adds a request and keep 0 removes one; other values leave the counts alone.
// From 0, a request gives previous 0 and count 1 and the model loads; a second gives 1 and 2 and
// nothing is read.
void tvMdl_Service(const char* name, int32_t keep) {
  GuiDefinition* def = tvGuiDefinition;
  if (!def || !name) return;
  // Green groups read outside a pass are built now rather than dropped with the queue.
  tvMesh_FinishQueued();
  tvFrame_ServiceNetwork();
  const int32_t count = def->models ? def->modelCount : 0;
  if (strcmp(name, "KILL") == 0) {
    for (int32_t i = 0; i < count; ++i) {
      GuiTableEntry& m = def->models[i];
      // Models in use drop to a single request, however many they had, so with keep 0 the one
      // decrement below brings them to 0.
      if (MdlPrevious(m)) MdlCount(m) = MdlPrevious(m) = 1;
    }
    name = "";
  }
  // "SKIP" leaves both bytes alone, so the passes act on whatever difference they already hold.
  if (strcmp(name, "SKIP") != 0) {
    size_t length = strlen(name);
    for (int32_t i = 0; i < count; ++i) {
      GuiTableEntry& m = def->models[i];
      // Done before the name test, so a model that does not match has equal bytes and is left out
      // of the passes below.
      MdlPrevious(m) = MdlCount(m);
      if (!m.name || strncasecmp(m.name, name, length) != 0) continue;
      // Stops at 255, since one more would wrap the byte to 0 and make a heavily used model look
      // unrequested.
      if (keep == 1 && MdlCount(m) < 255)
        ++MdlCount(m);
      else if (keep == 0 && MdlCount(m) != 0)
        --MdlCount(m);
    }
  }
  tvFrame_ServiceNetwork();
  // Objects give up their instances and channels while the files are still loaded; the files are
  // freed in the loop after this one.
  for (int32_t i = 0; i < count; ++i)
    if (MdlCount(def->models[i]) == 0 && MdlPrevious(def->models[i]) == 1) tvModel_ReleaseObjectsOf(i);
  for (int32_t i = 0; i < count; ++i) {
    GuiTableEntry& m = def->models[i];
    if (MdlCount(m) != 0 || MdlPrevious(m) != 1 || !m.name) continue;
    for (int32_t f = 0; f < tvFileTable.count; ++f) {
      FileEntry& e = tvFileTable.entries[f];
      if (e.loadedData && MdlIsModelFile(e.name) && MdlFileOfModel(e.name, m.name)) {
        MdlRelease(e.loadedData);
        e.loadedData = 0;
      }
    }
  }
  // Loading follows the releases, so the handles just freed can be used again.
  for (int32_t i = 0; i < count; ++i) {
    GuiTableEntry& m = def->models[i];
    if (MdlCount(m) == 1 && MdlPrevious(m) == 0 && m.name) MdlLoadModel(m);
  }
  tvFrame_ServiceNetwork();
  // Queued mesh work is finished before objects get instances of the new models.
  tvMesh_FinishQueued();
  for (int32_t i = 0; i < count; ++i)
    if (MdlCount(def->models[i]) == 1 && MdlPrevious(def->models[i]) == 0) tvModel_CreateObjectsOf(i);
  // Levels the two bytes, so the next pass does not repeat this one's loads and releases.
  for (int32_t i = 0; i < count; ++i) MdlPrevious(def->models[i]) = MdlCount(def->models[i]);
}

namespace {
MdlRequestObserver g_mdlRequestObserver = nullptr;
}

void tvMdl_SetRequestObserver(MdlRequestObserver observer) { g_mdlRequestObserver = observer; }

// The observer hears of the request before it takes effect. Calling tvMdl_Service directly
// bypasses it.
void tvMdl_Request(const char* name, int32_t keep) {
  if (g_mdlRequestObserver) g_mdlRequestObserver(name, keep);
  tvMdl_Service(name, keep);
}

// Drops the model files but leaves the request counts as they are, because tvMdl_ReloadAfterReset
// reads from them which models to bring back. Objects lose their instances first, as in a normal
// release.
void tvMdl_UnloadForReset() {
  GuiDefinition* def = tvGuiDefinition;
  tvMesh_FinishQueued();
  if (def && def->models)
    for (int32_t i = 0; i < def->modelCount; ++i)
      if (MdlCount(def->models[i]) != 0) tvModel_ReleaseObjectsOf(i);
  for (int32_t f = 0; f < tvFileTable.count; ++f) {
    FileEntry& e = tvFileTable.entries[f];
    if (!e.loadedData || !MdlIsModelFile(e.name)) continue;
    MdlRelease(e.loadedData);
    e.loadedData = 0;
  }
}

void tvMdl_ReloadAfterReset() {
  GuiDefinition* def = tvGuiDefinition;
  if (!def || !def->models) return;
  // Tests for a count above 0 instead of a rise from 0, since the counts did not change during the
  // reset. All files are loaded and the queue finished before the first object gets instances.
  for (int32_t i = 0; i < def->modelCount; ++i)
    if (MdlCount(def->models[i]) != 0 && def->models[i].name) MdlLoadModel(def->models[i]);
  tvMesh_FinishQueued();
  for (int32_t i = 0; i < def->modelCount; ++i)
    if (MdlCount(def->models[i]) != 0) tvModel_CreateObjectsOf(i);
}

// Null for an index outside the table, a file that is not loaded or a record of another kind. The
// pointer is good only until the file is released.
ModelFile* tvMdl_LoadedModel(int32_t fileIndex) {
  if (fileIndex < 0 || fileIndex >= tvFileTable.count) return nullptr;
  uint32_t h = tvFileTable.entries[fileIndex].loadedData;
  return h && h < kMdlSlots && g_mdlSlots[h].kind == kMdlSlotModel ? static_cast<ModelFile*>(g_mdlSlots[h].record)
                                                                   : nullptr;
}

MeshFile* tvMdl_LoadedMesh(int32_t fileIndex) {
  if (fileIndex < 0 || fileIndex >= tvFileTable.count) return nullptr;
  uint32_t h = tvFileTable.entries[fileIndex].loadedData;
  return h && h < kMdlSlots && g_mdlSlots[h].kind == kMdlSlotMesh ? static_cast<MeshFile*>(g_mdlSlots[h].record)
                                                                  : nullptr;
}
