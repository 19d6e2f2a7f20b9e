#pragma once
// Byte layout of the model files (".bdl", ".bsh" with ".bs2", ".bnm", ".bpn"), shared by
// the readers and by tools/modelwriter so both agree on every offset and size. All files
// are little-endian; a 4-byte reference field holds, once loaded, the offset of its array
// in the loaded block (0 = none, since no array starts at byte 0).

#include <cstdint>

namespace mdlfmt {

constexpr uint32_t Round4(uint32_t n) { return (n + 3u) & ~3u; }

// ".bdl": header, nodes, key/value pairs, strings, properties.
constexpr uint32_t kModelHeaderBytes = 760;
constexpr uint32_t kNodeBytes = 384;
constexpr uint32_t kPairBytes = 8;
constexpr uint32_t kPropertyBytes = 100;
constexpr uint32_t kPropertyNameBytes = 20;
constexpr uint32_t kBoneListMax = 256;
enum ModelOffset : uint32_t {
  kMdlIncremental = 4,
  kMdlInstances = 16,
  kMdlStringBytes = 20,
  kMdlBoneCount = 24,
  kMdlNodeCount = 28,
  kMdlTextureCount = 32,
  kMdlAnimCount = 36,
  kMdlMeshCount = 40,
  kMdlPairCount = 44,
  kMdlBoneList = 48,
  kMdlPropertyCount = 560,
  kMdlBpnCount = 564,
  kMdlPropertyRef = 568,
  kMdlFileIndex = 580,
  kMdlPairRef = 584,
  kMdlNodeRef = 592,
  kMdlStringRef = 600,
};
enum NodeOffset : uint32_t {
  kNodeParent = 0,
  kNodeMeshFile = 4,
  kNodeFirstProperty = 8,
  kNodePropertyCount = 12,
  kNodeMatrix = 16,
  kNodeFirstPair = 148,
  kNodePairCount = 152,
  kNodeNameRef = 240,
  kNodeMeshNameRef = 248,
};

// ".bsh": header, groups, per group its sub-mesh records and their arrays, morph names.
constexpr int32_t kMeshVersion = 110;
constexpr uint32_t kMeshHeaderBytes = 120;
constexpr uint32_t kGroupBytes = 1536;
constexpr uint32_t kSubMeshBytes = 200;
constexpr uint32_t kMorphNameBytes = 64;
constexpr uint32_t kTextureNameBytes = 128;
constexpr uint32_t kTextureSlots = 8;
enum MeshOffset : uint32_t {
  kMeshVersionAt = 0,
  kMeshGroupCount = 4,
  kMeshMorphCount = 5,
  kMeshGroupRef = 72,
  kMeshMorphNameRef = 80,
  kMeshHasCompanion = 88,
  kMeshReplicated = 90,
  kMeshLodRef = 96,  // three words: levels 1, 2, 3
};
enum GroupOffset : uint32_t {
  kGroupTextureNames = 0,
  kGroupSubMeshCount = 1024,
  kGroupUvSets = 1026,
  kGroupHasNormals = 1027,
  kGroupHasColours = 1028,
  // A collision part's surface (a SurfaceTypes id) and surface flag (non-zero: out of
  // bounds); bytes no reader of drawn meshes touches, outside the material's 384.
  kGroupSurfaceId = 1029,
  kGroupSurfaceFlag = 1030,
  kGroupMaterialName = 1056,
  kGroupMaterialNameEnd = 1136,
  kGroupTextureUnits = 1136,  // 8 x (16-bit texture index, 16-bit flags)
  kGroupMaterialBytes = 1264,  // the material's 84 bytes; byte 0 samples the diffuse map (unit 0)
  kGroupTangents = 1271,
  kGroupShadingKind = 1286,
  kGroupSmoothed = 1288,
  kGroupSubMeshRef = 1520,
  kGroupZeroWord = 1528,
};
enum SubMeshOffset : uint32_t {
  kSubSkinned = 0,
  kSubVertexCount = 4,
  kSubTriangleCount = 6,
  // Collision strips: 32-bit index count L of a strip kept in the first L of the 3t index
  // slots (L <= 3t, t the triangles it yields); 0 = the indices are a triangle list.
  kSubStripLength = 8,
  kSubMorphDeltas = 36,
  kSubFormat = 40,
  kSubUsage = 44,
  kSubBufferRef = 64,
  kSubPositions = 72,
  kSubNormals = 80,
  kSubUv0 = 88,  // four sets, 8 bytes apart
  kSubWeights = 120,
  kSubBoneIndices = 128,
  kSubTriangles = 136,
  kSubMorphBase = 144,
  kSubMorphTargets = 152,
  kSubTangents = 160,
  kSubBitangents = 168,
  kSubColours = 176,
};
// Texture-unit flags of the render state.
constexpr uint16_t kUnitClampS = 1u << 0;
constexpr uint16_t kUnitClampT = 1u << 1;
constexpr uint16_t kUnitFilterShift = 2;
constexpr uint16_t kUnitFilterMask = 7u << kUnitFilterShift;

// ".bnm": header, channel headers, per channel its block and track, morph records.
constexpr uint32_t kAnimHeaderBytes = 96;
constexpr uint32_t kAnimNameBytes = 60;
constexpr uint32_t kChannelBytes = 88;
constexpr uint32_t kChannelNameBytes = 64;
constexpr uint32_t kTrackBytes = 88;
constexpr uint32_t kMorphRecordBytes = 80;
constexpr uint32_t kMorphChannelBytes = 72;
constexpr uint32_t kMorphChannelNameBytes = 60;
enum AnimOffset : uint32_t {
  kAnimIncremental = 60,
  kAnimFrameCount = 64,
  kAnimFrameRate = 68,
  kAnimChannelCount = 72,
  kAnimMorphCount = 76,
  kAnimChannelRef = 80,
  kAnimMorphRef = 88,
};
enum ChannelOffset : uint32_t {
  kChanBlockBytes = 64,
  kChanParent = 68,
  kChanNode = 70,
  kChanBlockRef = 72,
  kChanTrackRef = 80,
};
// Position keys are three unsigned 16-bit values q, the position being base + range x q;
// the base and range (3 floats each) sit in the track's otherwise unused bytes 12-35.
enum TrackOffset : uint32_t {
  kTrackFrames = 0,
  kTrackPosCount = 2,
  kTrackRotCount = 4,
  kTrackScaleCount = 6,
  kTrackPosMode = 8,
  kTrackRotMode = 9,  // mode in bits 0-3, encoding in bits 4-7
  kTrackScaleMode = 10,
  kTrackPosBase = 12,
  kTrackPosRange = 24,
  kTrackPosMapRef = 40,
  kTrackRotMapRef = 48,
  kTrackScaleMapRef = 56,
  kTrackPosKeyRef = 64,
  kTrackRotKeyRef = 72,
  kTrackScaleKeyRef = 80,
};
enum MorphOffset : uint32_t {
  kMorphChannelCount = 64,
  kMorphChannelRef = 72,
  kMorphTarget = 60,
  kMorphWeightRef = 64,
};
enum KeyMode : uint8_t { kKeyConstant = 0, kKeyMapped = 1, kKeyPerFrame = 2 };
enum RotationKind : uint8_t { kRotEuler16 = 0, kRotQuat16 = 1, kRotMatrix = 2, kRotQuat = 3 };
constexpr uint32_t kPosKeyBytes = 6;
constexpr uint32_t kScaleKeyBytes = 12;
constexpr uint32_t RotationKeyBytes(uint32_t kind) {
  return kind == kRotEuler16 ? 6u : kind == kRotQuat16 ? 8u : kind == kRotMatrix ? 36u : kind == kRotQuat ? 16u : 0u;
}

// One part (position, rotation or scale) of a track: its map and key bytes.
struct TrackPart {
  uint32_t keys = 0;      // keys stored
  uint32_t mapBytes = 0;  // frame map, rounded up to 4
  uint32_t keyBytes = 0;  // keys, rounded up to 4
  uint32_t mapEntry = 0;  // 1 or 2 bytes per frame under a map
};
// Mode 0 stores one key, mode 1 a frame map and count keys, mode 2 count keys; any other
// mode (or a key size of 0) stores nothing.
constexpr TrackPart TrackPartLayout(uint32_t mode, uint32_t count, uint32_t frames, uint32_t keySize) {
  TrackPart p;
  if (keySize == 0 || mode > kKeyPerFrame) return p;
  p.keys = mode == kKeyConstant ? 1u : count;
  p.keyBytes = Round4(p.keys * keySize);
  if (mode == kKeyMapped) {
    p.mapEntry = count > 256 ? 2u : 1u;
    p.mapBytes = Round4(frames * p.mapEntry);
  }
  return p;
}

// ".bpn": 24-byte header, version at 0, data reference at 16.
constexpr uint32_t kBpnHeaderBytes = 24;
constexpr uint32_t kBpnDataRef = 16;

}  // namespace mdlfmt
