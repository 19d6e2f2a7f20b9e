/*
 * Turns in-memory models, meshes and animations into the byte layouts of render/mdlformat.h, and
 * builds sample assets out of them. Each Build reserves its fixed-size header and record table
 * first, patches fields in by offset, then appends the variable-length data in the order of the
 * records, because much of that data is found by counts and sequence rather than by stored
 * offsets. Put sits under the patch helpers and grows the buffer when a write passes its end. The
 * folder functions fill Model, Mesh and Anim, call Build and return pairs of path and bytes, so
 * nothing here touches the disk.
 */
#include "modelwriter/modelwriter.h"

#include "render/mdlformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace modelwriter {
namespace fmt = mdlfmt;
namespace {

// Overwrites bytes inside the buffer or grows it to exactly at + n. Growth fills with zeros, so a
// gap between the old end and the write reads as zero, and a write at the current size is an
// append.
void Put(Bytes* b, uint32_t at, const void* data, size_t n) {
  if (b->size() < at + n) b->resize(at + n);
  memcpy(b->data() + at, data, n);
}
// Keeps at most capacity - 1 bytes and always ends the text with a zero: 40 characters in a
// 32-byte field become 31 and the terminator. The rest of the field is not written, so callers
// reserve zeroed bytes first. The capacity must be at least 1.
void PutText(Bytes* b, uint32_t at, const std::string& text, size_t capacity) {
  size_t n = std::min(text.size(), capacity - 1);
  Put(b, at, text.data(), n);
  uint8_t zero = 0;
  Put(b, static_cast<uint32_t>(at + n), &zero, 1);
}
// Copies the elements as they lie in memory, with the host's byte order, so T has to be a plain
// number or a packed array of them.
template <typename T>
void Append(Bytes* b, const std::vector<T>& values) {
  const auto* p = reinterpret_cast<const uint8_t*>(values.data());
  b->insert(b->end(), p, p + values.size() * sizeof(T));
}
void Pad4(Bytes* b) { b->resize(fmt::Round4(static_cast<uint32_t>(b->size()))); }
uint32_t Size(const Bytes& b) { return static_cast<uint32_t>(b.size()); }

// Appends a track part: its map (8- or 16-bit entries) then its keys.
void AppendPart(Bytes* b, uint32_t mode, uint32_t count, uint32_t frames, uint32_t keySize, const std::vector<uint16_t>& map,
                const Bytes& keys) {
  // The layout call decides from the mode whether the part has a map and keys at all, and how many
  // bytes each takes. The data is then made to fit those sizes, so a track whose vectors are too
  // short or too long still gives a file with consistent offsets.
  fmt::TrackPart part = fmt::TrackPartLayout(mode, count, frames, keySize);
  if (part.mapBytes) {
    Bytes m(part.mapBytes);
    for (uint32_t f = 0; f < frames && f < map.size(); ++f) {
      // The layout also picks the entry width. One-byte entries keep just the low byte of the key
      // index, so they suit parts whose indices stay below 256. Frames past the end of the given
      // map keep entry 0.
      if (part.mapEntry == 1)
        m[f] = static_cast<uint8_t>(map[f]);
      else
        memcpy(m.data() + 2 * f, &map[f], 2);
    }
    b->insert(b->end(), m.begin(), m.end());
  }
  if (part.keyBytes) {
    Bytes k = keys;
    // Missing keys become zero bytes and surplus ones are cut, which keeps the next part at the
    // offset a reader computes from the counts.
    k.resize(part.keyBytes);
    b->insert(b->end(), k.begin(), k.end());
  }
}

// Writes the keys in the form the track's kind asks for: three or four 16-bit steps, or nine or
// four floats. The first n components of each key are used and the others ignored.
Bytes RotationKeys(const Track& t) {
  Bytes out;
  for (const auto& r : t.rotations) {
    if (t.rotKind == fmt::kRotEuler16 || t.rotKind == fmt::kRotQuat16) {
      // Angles are pi/32768 per step; so are the quantised quaternion's components.
      int n = t.rotKind == fmt::kRotEuler16 ? 3 : 4;
      for (int i = 0; i < n; ++i) {
        // The clamp comes before the cast because a half turn is one step too many for 16 bits: pi
        // gives 32768 and is stored as 32767, while -pi fits as -32768. An angle of 0.1 becomes
        // 1043.
        int16_t q = static_cast<int16_t>(std::lround(std::clamp(r[i] / (M_PI / 32768.0), -32768.0, 32767.0)));
        out.insert(out.end(), reinterpret_cast<uint8_t*>(&q), reinterpret_cast<uint8_t*>(&q) + 2);
      }
    } else {
      int n = t.rotKind == fmt::kRotMatrix ? 9 : 4;
      out.insert(out.end(), reinterpret_cast<const uint8_t*>(r.data()), reinterpret_cast<const uint8_t*>(r.data() + n));
    }
  }
  return out;
}

}  // namespace

void Patch32(Bytes* bytes, uint32_t at, uint32_t value) { Put(bytes, at, &value, 4); }
void Patch16(Bytes* bytes, uint32_t at, uint16_t value) { Put(bytes, at, &value, 2); }
void PatchFloat(Bytes* bytes, uint32_t at, float value) { Put(bytes, at, &value, 4); }

// Counts the windows of three indices that are all different; repeated indices only join pieces of
// the strip. In 0 1 2 2 3 3 1 0 the windows 0 1 2 and 3 1 0 count and the four between them do
// not, giving 2. Fewer than three indices give 0.
uint32_t StripTriangles(const std::vector<uint16_t>& strip) {
  uint32_t t = 0;
  for (size_t i = 2; i < strip.size(); ++i)
    if (strip[i - 2] != strip[i - 1] && strip[i - 1] != strip[i] && strip[i - 2] != strip[i]) ++t;
  return t;
}

// A strip takes precedence: once it is set, the triangle list is neither counted here nor written
// by Mesh::Build.
uint32_t SubMesh::Triangles() const {
  return strip.empty() ? static_cast<uint32_t>(triangles.size() / 3) : StripTriangles(strip);
}

// Pairs, strings and properties are gathered in buffers of their own while the node table is
// filled, because nodes refer to pairs and properties by running index. The buffers are joined on
// at the end, when their sizes are known.
Bytes Model::Build() const {
  Bytes strings;
  // Each node gives two zero-terminated strings, its name and then its mesh. An empty mesh still
  // gives its terminator; without it every later string would shift to the wrong node.
  for (const Node& n : nodes) {
    strings.insert(strings.end(), n.name.begin(), n.name.end());
    strings.push_back(0);
    strings.insert(strings.end(), n.mesh.begin(), n.mesh.end());
    strings.push_back(0);
  }
  Bytes pairs, props;
  Bytes b(fmt::kModelHeaderBytes + nodes.size() * fmt::kNodeBytes);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    uint32_t at = static_cast<uint32_t>(fmt::kModelHeaderBytes + i * fmt::kNodeBytes);
    // A parent of -1 is stored as all ones.
    Patch32(&b, at + fmt::kNodeParent, static_cast<uint32_t>(n.parent));
    // All ones for every node, even one with a mesh: the mesh name travels in the string block
    // alone.
    Patch32(&b, at + fmt::kNodeMeshFile, UINT32_MAX);
    Put(&b, at + fmt::kNodeMatrix, n.matrix.data(), 64);
    // An index in pairs, not a byte offset, taken before this node's own pairs are added. After a
    // node with one pair, the next node gets 1, even if it has none itself.
    Patch32(&b, at + fmt::kNodeFirstPair, Size(pairs) / fmt::kPairBytes);
    Patch32(&b, at + fmt::kNodePairCount, static_cast<uint32_t>(n.pairs.size()));
    for (auto [key, value] : n.pairs) {
      // Writing at the current size appends, so the two calls add one key and value record. The
      // size must be read again for the second call.
      Patch32(&pairs, Size(pairs), static_cast<uint32_t>(key));
      Patch32(&pairs, Size(pairs), static_cast<uint32_t>(value));
    }
    // Unlike the pairs, a node without properties stores 0 here instead of the running index.
    Patch32(&b, at + fmt::kNodeFirstProperty, n.properties.empty() ? 0 : Size(props) / fmt::kPropertyBytes);
    Patch32(&b, at + fmt::kNodePropertyCount, static_cast<uint32_t>(n.properties.size()));
    for (const Property& p : n.properties) {
      uint32_t pat = Size(props);
      props.resize(pat + fmt::kPropertyBytes);
      PutText(&props, pat, p.name, fmt::kPropertyNameBytes);
      // The value field holds either a float or text, and an empty text selects the float. No flag
      // records which one was written, so the reader has to know it from the property.
      if (p.text.empty())
        PatchFloat(&props, pat + fmt::kPropertyNameBytes, p.value);
      else
        PutText(&props, pat + fmt::kPropertyNameBytes, p.text, fmt::kPropertyBytes - fmt::kPropertyNameBytes);
    }
  }
  Patch32(&b, fmt::kMdlIncremental, static_cast<uint32_t>(incremental));
  Patch32(&b, fmt::kMdlStringBytes, Size(strings));
  Patch32(&b, fmt::kMdlBoneCount, static_cast<uint32_t>(bones.size()));
  Patch32(&b, fmt::kMdlNodeCount, static_cast<uint32_t>(nodes.size()));
  Patch32(&b, fmt::kMdlPairCount, Size(pairs) / fmt::kPairBytes);
  for (size_t i = 0; i < bones.size() && i < fmt::kBoneListMax; ++i)
    Patch16(&b, static_cast<uint32_t>(fmt::kMdlBoneList + 2 * i), static_cast<uint16_t>(bones[i]));
  Patch32(&b, fmt::kMdlPropertyCount, Size(props) / fmt::kPropertyBytes);
  // The order is fixed: node table, pairs, strings, properties. No padding goes between them, so
  // the properties may start at an offset that is not a multiple of four.
  b.insert(b.end(), pairs.begin(), pairs.end());
  b.insert(b.end(), strings.begin(), strings.end());
  b.insert(b.end(), props.begin(), props.end());
  return b;
}

// Lays out the header, all group records, then for each group its submesh records followed by the
// vertex and index data of those submeshes, and last the morph target names. Nothing stores an
// offset, so each block's size has to follow from the counts and flags written before it.
Bytes Mesh::Build() const {
  Bytes b(fmt::kMeshHeaderBytes + groups.size() * fmt::kGroupBytes);
  Patch32(&b, fmt::kMeshVersionAt, static_cast<uint32_t>(version));
  // The group and morph target counts have one byte each, so a mesh can hold up to 255 of either.
  b[fmt::kMeshGroupCount] = static_cast<uint8_t>(groups.size());
  b[fmt::kMeshMorphCount] = static_cast<uint8_t>(morphTargets.size());
  b[fmt::kMeshHasCompanion] = companion ? 1 : 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    const Group& gr = groups[g];
    uint32_t at = static_cast<uint32_t>(fmt::kMeshHeaderBytes + g * fmt::kGroupBytes);
    // Every slot is written, and an unused one becomes an empty string.
    for (uint32_t t = 0; t < fmt::kTextureSlots; ++t)
      PutText(&b, at + t * fmt::kTextureNameBytes, gr.textures[t], fmt::kTextureNameBytes);
    Patch16(&b, at + fmt::kGroupSubMeshCount, static_cast<uint16_t>(gr.subMeshes.size()));
    b[at + fmt::kGroupUvSets] = gr.uvSets;
    b[at + fmt::kGroupHasNormals] = gr.normals;
    b[at + fmt::kGroupHasColours] = gr.colours;
    PutText(&b, at + fmt::kGroupMaterialName, gr.material, fmt::kGroupMaterialNameEnd - fmt::kGroupMaterialName);
    b[at + fmt::kGroupTangents] = gr.tangents;
    b[at + fmt::kGroupShadingKind] = gr.shading;
    b[at + fmt::kGroupMaterialBytes] = gr.diffuseMap;
    b[at + fmt::kGroupSurfaceId] = gr.surfaceId;
    b[at + fmt::kGroupSurfaceFlag] = gr.surfaceFlag;
  }
  // Two passes over the submeshes keep a group's records together in front of its data. Merging
  // the loops would change the format.
  for (const Group& gr : groups) {
    for (const SubMesh& s : gr.subMeshes) {
      uint32_t at = Size(b);
      b.resize(at + fmt::kSubMeshBytes);
      Patch32(&b, at + fmt::kSubSkinned, s.skinned ? 1 : 0);
      // Vertex and triangle counts are 16-bit fields, so a larger submesh must be split before it
      // gets here.
      Patch16(&b, at + fmt::kSubVertexCount, static_cast<uint16_t>(s.Vertices()));
      Patch16(&b, at + fmt::kSubTriangleCount, static_cast<uint16_t>(s.Triangles()));
      Patch32(&b, at + fmt::kSubStripLength, static_cast<uint32_t>(s.strip.size()));
      Patch16(&b, at + fmt::kSubMorphDeltas, s.morphDeltas);
    }
    for (const SubMesh& s : gr.subMeshes) {
      size_t n = s.Vertices();
      // The group's flags decide which attributes are present for all its submeshes, so one that
      // lacks an attribute must still fill its room. In SampleMesh the triangle has no normals
      // although its group declares them, and nine zero floats are written for it.
      auto sized = [&](const std::vector<float>& v, size_t count) {
        std::vector<float> out = v;
        out.resize(count);
        return out;
      };
      // Positions go out as given, without resizing, so they must hold exactly three floats per
      // vertex.
      Append(&b, s.positions);
      if (gr.normals) Append(&b, sized(s.normals, 3 * n));
      for (uint32_t u = 0; u < gr.uvSets && u < 4; ++u) Append(&b, sized(s.uv[u], 2 * n));
      if (gr.colours) {
        std::vector<uint32_t> c = s.colours;
        c.resize(n);
        Append(&b, c);
      }
      // Skinning is decided per submesh, not per group: four float weights for each vertex, then
      // four 32-bit bone indices for each, as two separate arrays.
      if (s.skinned) {
        Append(&b, sized(s.weights, 4 * n));
        std::vector<int32_t> idx = s.boneIndices;
        idx.resize(4 * n);
        Append(&b, idx);
      }
      if (s.strip.empty()) {
        Append(&b, s.triangles);
      } else {
        // The index room is three slots per counted triangle, for strips as for lists. A strip 0 1
        // 2 3 counts two triangles, so it is filled up with zeros to six slots.
        std::vector<uint16_t> slots = s.strip;
        slots.resize(3 * static_cast<size_t>(s.Triangles()));
        Append(&b, slots);
      }
      // Indices are two bytes each, so an odd number of triangles ends halfway through a word: one
      // triangle takes six bytes. The padding brings the floats of the morph data or the next
      // submesh back into line.
      Pad4(&b);
      // The mesh's target names decide this, not the submesh's own data. Each submesh writes a
      // base and then one full set per target: with 4 vertices and 2 targets that is 12 floats and
      // then 24. Missing values are zero.
      if (!morphTargets.empty()) {
        Append(&b, sized(s.morphBase, 3 * n));
        Append(&b, sized(s.morphTargets, 3 * n * morphTargets.size()));
      }
    }
  }
  for (const std::string& name : morphTargets) {
    uint32_t at = Size(b);
    b.resize(at + fmt::kMorphNameBytes);
    PutText(&b, at, name, fmt::kMorphNameBytes);
  }
  return b;
}

// Builds a copy with the companion flag set and cuts the bytes in two. The first part holds the
// header, every group record and up to 100 bytes more; the second simply goes on from there,
// possibly in the middle of a record, so the two make sense only when joined in order. A mesh
// shorter than the cut leaves the second part empty.
std::pair<Bytes, Bytes> Mesh::BuildSplit() const {
  Mesh m = *this;
  m.companion = true;
  Bytes all = m.Build();
  size_t cut = std::min(all.size(), fmt::kMeshHeaderBytes + groups.size() * fmt::kGroupBytes + 100);
  return {Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut)),
          Bytes(all.begin() + static_cast<std::ptrdiff_t>(cut), all.end())};
}

// Writes the header and the channel table, then for each channel its block and track, then the
// morph records and their weights. Tracks and weights are matched to their records by order alone.
Bytes Anim::Build() const {
  Bytes b(fmt::kAnimHeaderBytes + channels.size() * fmt::kChannelBytes);
  PutText(&b, 0, name, fmt::kAnimNameBytes);
  // The animation's frame count and each track's are separate fields and nothing here compares
  // them, so whoever fills an Anim sets both.
  Patch32(&b, fmt::kAnimFrameCount, frames);
  PatchFloat(&b, fmt::kAnimFrameRate, rate);
  Patch32(&b, fmt::kAnimChannelCount, static_cast<uint32_t>(channels.size()));
  Patch32(&b, fmt::kAnimMorphCount, static_cast<uint32_t>(morphs.size()));
  for (size_t c = 0; c < channels.size(); ++c) {
    const Channel& ch = channels[c];
    uint32_t at = static_cast<uint32_t>(fmt::kAnimHeaderBytes + c * fmt::kChannelBytes);
    PutText(&b, at, ch.node, fmt::kChannelNameBytes);
    // The size without padding. A 3-byte block is stored as 3 but followed by a padding byte, so a
    // reader has to round up before it looks for the track.
    Patch32(&b, at + fmt::kChanBlockBytes, Size(ch.block));
    // Both numbers are all ones in every channel, which leaves the name as the only link to a
    // node.
    Patch16(&b, at + fmt::kChanParent, 0xFFFF);
    Patch16(&b, at + fmt::kChanNode, 0xFFFF);
  }
  for (const Channel& ch : channels) {
    b.insert(b.end(), ch.block.begin(), ch.block.end());
    Pad4(&b);
    const Track& t = ch.track;
    // An offset is kept rather than a pointer, because the parts appended below may move the
    // buffer. It is taken after the padding.
    uint32_t at = Size(b);
    b.resize(at + fmt::kTrackBytes);
    uint32_t posCount = static_cast<uint32_t>(t.positions.size());
    uint32_t rotCount = static_cast<uint32_t>(t.rotations.size());
    uint32_t scaleCount = static_cast<uint32_t>(t.scales.size());
    Patch16(&b, at + fmt::kTrackFrames, t.frames);
    Patch16(&b, at + fmt::kTrackPosCount, static_cast<uint16_t>(posCount));
    Patch16(&b, at + fmt::kTrackRotCount, static_cast<uint16_t>(rotCount));
    Patch16(&b, at + fmt::kTrackScaleCount, static_cast<uint16_t>(scaleCount));
    b[at + fmt::kTrackPosMode] = t.posMode;
    // Mode and kind share one byte, the mode in the low four bits: mode 2 with kind 1 gives 0x12.
    b[at + fmt::kTrackRotMode] = static_cast<uint8_t>((t.rotMode & 15) | (t.rotKind << 4));
    b[at + fmt::kTrackScaleMode] = t.scaleMode;
    Put(&b, at + fmt::kTrackPosBase, t.base.data(), 12);
    Put(&b, at + fmt::kTrackPosRange, t.range.data(), 12);
    Bytes pos(reinterpret_cast<const uint8_t*>(t.positions.data()),
              reinterpret_cast<const uint8_t*>(t.positions.data() + t.positions.size()));
    Bytes scale(reinterpret_cast<const uint8_t*>(t.scales.data()),
                reinterpret_cast<const uint8_t*>(t.scales.data() + t.scales.size()));
    // Position, rotation, scale, each with its map ahead of its keys. The map length comes from
    // the track's frame count, not from the size of the map vector.
    AppendPart(&b, t.posMode, posCount, t.frames, fmt::kPosKeyBytes, t.posMap, pos);
    AppendPart(&b, t.rotMode, rotCount, t.frames, fmt::RotationKeyBytes(t.rotKind), t.rotMap, RotationKeys(t));
    AppendPart(&b, t.scaleMode, scaleCount, t.frames, fmt::kScaleKeyBytes, t.scaleMap, scale);
  }
  // All morph records are reserved as one block before any channel data is added. Each record
  // holds a mesh name and a channel count, so the channel arrays behind the block must come in the
  // same order as the records.
  uint32_t records = Size(b);
  b.resize(records + morphs.size() * fmt::kMorphRecordBytes);
  for (size_t m = 0; m < morphs.size(); ++m) {
    uint32_t at = static_cast<uint32_t>(records + m * fmt::kMorphRecordBytes);
    PutText(&b, at, morphs[m].mesh, fmt::kMorphNameBytes);
    Patch32(&b, at + fmt::kMorphChannelCount, static_cast<uint32_t>(morphs[m].channels.size()));
    uint32_t array = Size(b);
    b.resize(array + morphs[m].channels.size() * fmt::kMorphChannelBytes);
    for (size_t c = 0; c < morphs[m].channels.size(); ++c) {
      PutText(&b, static_cast<uint32_t>(array + c * fmt::kMorphChannelBytes), morphs[m].channels[c].name,
              fmt::kMorphChannelNameBytes);
      std::vector<float> w = morphs[m].channels[c].weights;
      // One weight per frame of the animation, filled with zeros or cut, since the file stores no
      // count for them.
      w.resize(frames);
      Append(&b, w);
    }
  }
  return b;
}

// Puts a header in front of the data, with the version in its first word and the rest zero. The
// data itself is copied unchanged.
Bytes Bpn(const Bytes& data, int32_t version) {
  Bytes b(fmt::kBpnHeaderBytes);
  Patch32(&b, 0, static_cast<uint32_t>(version));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// One group with two unlike submeshes, a skinned quad and a plain triangle, so both forms are
// written side by side. The triangle leaves out normals and colours on purpose of the group's
// flags, and Mesh::Build fills them with zeros.
Mesh SampleMesh() {
  Mesh m;
  Group g;
  g.textures[0] = "tex/coin.png";
  g.material = "Gold";
  g.uvSets = 1;
  g.normals = true;
  g.colours = true;
  SubMesh quad;
  quad.skinned = true;
  quad.positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  quad.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  quad.uv[0] = {0, 0, 1, 0, 1, 1, 0, 1};
  quad.colours = {0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  // The two lower corners follow bone 0 fully; the two upper ones are shared half and half between
  // bones 0 and 1. Each vertex's weights add up to 1.
  quad.weights = {1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0};
  quad.boneIndices = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0};
  quad.triangles = {0, 1, 2, 0, 2, 3};
  SubMesh tri;
  tri.positions = {0, 0, 1, 1, 0, 1, 0, 1, 1};
  tri.uv[0] = {0, 0, 1, 0, 1, 1};
  tri.triangles = {0, 1, 2};
  g.subMeshes = {quad, tri};
  m.groups = {g};
  return m;
}

// One channel that uses a different key mode for each part: a position per frame, rotations
// through a map, and a constant scale. The frame count has to fit the track's 16 bits.
Anim SampleAnim(uint32_t frames) {
  Anim a;
  a.name = "spin";
  a.frames = frames;
  Channel c;
  c.node = "coin";
  Track& t = c.track;
  t.frames = static_cast<uint16_t>(frames);
  t.posMode = fmt::kKeyPerFrame;
  t.base = {0, 0, 0};
  t.range = {1.0f / 65535, 1.0f / 65535, 1.0f / 65535};
  t.rotMode = fmt::kKeyMapped;
  t.rotKind = fmt::kRotQuat;
  t.scaleMode = fmt::kKeyConstant;
  t.scales = {{1, 1, 1}};
  for (uint32_t f = 0; f < frames; ++f) {
    // Spreads the frames over the whole 16-bit range, and with the range above x runs from 0 to 1.
    // With 8 frames, frame 1 gives 9362, or about 0.143, and frame 7 gives 65535. The inner test
    // avoids dividing by zero for a single frame.
    uint16_t q = static_cast<uint16_t>(f * 65535 / (frames > 1 ? frames - 1 : 1));
    t.positions.push_back({q, 0, 0});
    t.rotMap.push_back(static_cast<uint16_t>(f / 2));
  }
  // Two frames share a key, so the count is rounded up to cover the last map entry: 7 frames map
  // to 0 0 1 1 2 2 3 and need 4 keys. Key k is a turn of 0.2 k radians about y, stored by its half
  // angle.
  for (uint32_t k = 0; k < (frames + 1) / 2; ++k) {
    float half = static_cast<float>(k) * 0.1f;
    t.rotations.push_back({0, std::sin(half), 0, std::cos(half)});
  }
  a.channels = {c};
  return a;
}

namespace {
// A disc in z = 0 facing +z: the centre, then the rim counter-clockwise.
SubMesh CoinDisc(int32_t segments, bool skinned) {
  SubMesh d;
  d.skinned = skinned;
  const float kTurn = 6.2831853f;
  // Step -1 is the centre, so rim point i lands at index 1 + i, which the triangles below depend
  // on. The disc has segments + 1 vertices.
  for (int32_t i = -1; i < segments; ++i) {
    float a = kTurn * static_cast<float>(i) / static_cast<float>(segments);
    float x = i < 0 ? 0.0f : std::cos(a), y = i < 0 ? 0.0f : std::sin(a);
    d.positions.insert(d.positions.end(), {x, y, 0});
    d.normals.insert(d.normals.end(), {0, 0, 1});
    d.uv[0].insert(d.uv[0].end(), {0.5f + 0.5f * x, 0.5f + 0.5f * y});
    if (skinned) {
      d.weights.insert(d.weights.end(), {1, 0, 0, 0});
      d.boneIndices.insert(d.boneIndices.end(), {0, 0, 0, 0});
    }
  }
  // A fan around the centre. The remainder closes it: with 8 segments the last triangle is 0 8 1.
  for (int32_t i = 0; i < segments; ++i)
    d.triangles.insert(d.triangles.end(), {0, static_cast<uint16_t>(1 + i), static_cast<uint16_t>(1 + (i + 1) % segments)});
  return d;
}

// Sets the flags that suit a CoinDisc, with one UV set and normals. Callers that need another
// picture replace the first texture afterwards.
Group CoinGroup(const std::string& material, SubMesh sub) {
  Group g;
  g.textures[0] = "tex/coin.png";
  g.material = material;
  g.uvSets = 1;
  g.normals = true;
  g.diffuseMap = true;
  g.subMeshes = {std::move(sub)};
  return g;
}
}  // namespace

// Builds a coin with two coarser levels and a spin. The model names its mesh with .msh while the
// file is delivered as .bsh. The glint exists only in the full mesh.
std::vector<std::pair<std::string, Bytes>> CoinFolder() {
  Model model;
  model.nodes = {{"root", "", -1, kIdentity, {}, {}},
                 {"coin", "coin_coin.msh", -1, kIdentity, {}, {}},
                 {"rim", "", 0, kIdentity, {}, {}}};
  model.bones = {0, 1};
  Mesh full;
  SubMesh glint;
  const float x0 = coin::kGlintX - coin::kGlintHalf, x1 = coin::kGlintX + coin::kGlintHalf, h = coin::kGlintHalf;
  glint.positions = {x0, -h, 0, x1, -h, 0, x1, h, 0, x0, h, 0};
  glint.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  glint.uv[0] = {0, 0, 1, 0, 1, 1, 0, 1};
  glint.triangles = {0, 1, 2, 0, 2, 3};
  full.groups = {CoinGroup("Gold", CoinDisc(coin::kSegments[0], true)), CoinGroup("Glint", glint)};
  Mesh level1, level2;
  level1.groups = {CoinGroup("Gold", CoinDisc(coin::kSegments[1], true))};
  level2.groups = {CoinGroup("Gold", CoinDisc(coin::kSegments[2], true))};
  // A turn about z in eight frames; quaternion keys (x, y, z, w).
  Anim spin;
  spin.name = "spin";
  spin.frames = 8;
  spin.rate = 8.0f;
  Channel c;
  c.node = "coin";
  c.track.frames = 8;
  c.track.rotMode = fmt::kKeyPerFrame;
  c.track.rotKind = fmt::kRotQuat;
  for (int32_t f = 0; f < 8; ++f) {
    // Half of the turn angle, as quaternions need: frame 2 gives pi/4, a quarter turn. The last
    // frame stops at 315 degrees, so a loop does not show the starting pose twice.
    float half = 3.14159265f * static_cast<float>(f) / 8.0f;
    c.track.rotations.push_back({0, 0, std::sin(half), std::cos(half)});
  }
  Channel rim;
  rim.node = "rim";
  spin.channels = {c, rim};
  // FuzzSeeds takes the second entry as the full coin mesh, so the order matters.
  return {{"mdl/coin/coin.bdl", model.Build()},
          {"mdl/coin/coin_coin.bsh", full.Build()},
          {"mdl/coin/coin_coinlod1_.bsh", level1.Build()},
          {"mdl/coin/coin_coinlod2_.bsh", level2.Build()},
          {"mdl/coin/coin_spin.bnm", spin.Build()}};
}

std::vector<std::pair<std::string, Bytes>> BadgeModelFolder(const std::string& path, const std::vector<std::string>& parts,
                                                            const std::string& texture) {
  // Without a slash the search result plus one wraps to 0 and the folder is empty. The stem drops
  // four characters, so the path must end in an extension such as .bdl:
  // MDL/BadgeIcon/BadgeIcon.bdl gives the stem BadgeIcon.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  const std::string stem = path.substr(folder.size(), path.size() - folder.size() - 4);
  Model model;
  model.nodes = {{"root", "", -1, kIdentity, {}, {}}, {"dummys", "", -1, kIdentity, {}, {}}};
  // The icon's place follows this node: it rolls down into place, then sways.
  model.nodes.push_back({"dummyIcon", "", 0, At(0, 0, 0), {}, {}});
  std::vector<std::pair<std::string, Bytes>> files;
  // Each part and each material source is a disc of its own, so its first material can
  // be copied; the parts stand a little apart.
  float y = 0;
  // A part's name serves as node name, material name and the end of its mesh file name, so they
  // stay in step.
  for (const std::string& part : parts) {
    const std::string mesh = stem + "_" + part;
    model.nodes.push_back({part, mesh + ".msh", -1, At(0, y, 0), {}, {}});
    y -= 0.5f;
    Group g = CoinGroup(part, CoinDisc(8, false));
    g.textures[0] = texture;
    Mesh m;
    m.groups = {g};
    files.emplace_back(folder + mesh + ".bsh", m.Build());
  }
  // The model can be built only after the loop has added every part's node, yet it goes to the
  // front of the list.
  files.insert(files.begin(), {path, model.Build()});
  // "rollDown": the icon node from above into place in 10 frames; "idle": a slow sway.
  auto motion = [&](const char* name, uint32_t frames, float from, float to) {
    Anim a;
    a.name = name;
    a.frames = frames;
    a.rate = 20.0f;
    Channel c;
    c.node = "dummyIcon";
    Track& t = c.track;
    t.frames = static_cast<uint16_t>(frames);
    t.posMode = fmt::kKeyPerFrame;
    t.base = {0, from, 0};
    // The size of one 16-bit step, negative for a downward move. For rollDown the base is 3 and
    // the last key 65535, which ends at 0. A motion needs at least two frames, because the keys
    // divide by frames - 1.
    t.range = {0, (to - from) / 65535, 0};
    t.rotMode = fmt::kKeyConstant;
    t.rotKind = fmt::kRotQuat;
    t.rotations = {{0, 0, 0, 1}};
    t.scaleMode = fmt::kKeyConstant;
    t.scales = {{1, 1, 1}};
    for (uint32_t f = 0; f < frames; ++f)
      t.positions.push_back({0, static_cast<uint16_t>(f * 65535 / (frames - 1)), 0});
    a.channels = {c};
    files.emplace_back(folder + stem + "_" + name + ".bnm", a.Build());
  };
  motion("rollDown", 10, 3.0f, 0.0f);
  motion("idle", 20, 0.0f, 0.1f);
  return files;
}

std::vector<std::pair<std::string, Bytes>> BadgeModels() {
  const std::string tex = kBadgeModelTexture.name;
  std::vector<std::pair<std::string, Bytes>> out;
  for (const auto& [path, parts] :
       std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"MDL/BadgeRibbon/BadgeRibbon.bdl",
            {"ribbon", "ribbonTrim", "ribbonTip", "ribbonMaterial", "ribbonTrimMaterial", "ribbonTipMaterial"}},
           {"MDL/BadgeIcon/BadgeIcon.bdl", {"icon", "iconTrim", "iconTrimQualifier", "iconTrimMaterial"}},
           {"MDL/clanRibbon/clanRibbon.bdl",
            {"ribbon", "ribbonWide", "ribbonTrim", "ribbonMaterial", "ribbonTrimMaterial"}},
           {"MDL/clanIcon/clanIcon.bdl", {"icon", "iconTrim", "iconTrimMaterial", "clanLogoMaterial"}}})
    for (auto& file : BadgeModelFolder(path, parts, tex)) out.push_back(std::move(file));
  return out;
}

std::vector<std::pair<std::string, Bytes>> BadgeStarModel() {
  return BadgeModelFolder("MDL/BadgeStar/BadgeStar.bdl", {"star"}, kBadgeModelTexture.name);
}

namespace {
// Keyed light values as the model stores them: float bits in the value word.
std::vector<std::pair<int32_t, int32_t>> LightPairs(const ChestLight& l) {
  // Pair values are 32-bit integers, so the float is copied bit for bit: 1.0 is stored as
  // 0x3F800000. A numeric conversion would lose the fraction.
  auto bits = [](float v) {
    int32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  return {{2, bits(l.intensity)}, {3, bits(l.red)}, {4, bits(l.green)}, {5, bits(l.blue)}};
}
}  // namespace

// Builds the chest's model with its two lights as node pairs, a mesh each for body and lid, and
// six short animations, in that order.
std::vector<std::pair<std::string, Bytes>> ChestModelFolder(const ChestSpec& chest) {
  const std::string path = chest.path;
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  const std::string stem = path.substr(folder.size(), path.size() - folder.size() - 4);
  // A quarter turn about x: the bottom light shines up at the chest.
  constexpr Matrix kBottom = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, kChestBottomZ, 1};
  Model model;
  model.nodes = {{"root", "", -1, kIdentity, {}, {}},
                 {"body", stem + "_body.msh", -1, kIdentity, {}, {}},
                 {"lid", stem + "_lid.msh", -1, At(0, 0, 1), {}, {}},
                 {"ambient", "", -1, kIdentity, LightPairs(chest.ambient), {}},
                 {"bottom", "", -1, kBottom, LightPairs(chest.bottom), {}}};
  std::vector<std::pair<std::string, Bytes>> files = {{path, model.Build()}};
  for (const char* part : {"body", "lid"}) {
    Group g = CoinGroup(part, CoinDisc(8, false));
    g.textures[0] = chest.texture.name;
    Mesh m;
    m.groups = {g};
    files.emplace_back(folder + stem + "_" + part + ".bsh", m.Build());
  }
  // Each animation moves one node: the lid turns about x, the body drops or bounces.
  struct Motion {
    const char* name;
    const char* node;
    uint32_t frames;
    float fromAngle, toAngle;  // lid, radians
    float fromZ, toZ;          // body
  };
  constexpr Motion kMotions[] = {
      {"idleClose", "lid", 20, 0.0f, 0.05f, 0, 0}, {"chestEnter", "body", 12, 0, 0, 6.0f, 0.0f},
      {"land", "body", 6, 0, 0, -0.3f, 0.0f},      {"open", "lid", 10, 0.0f, 1.9f, 0, 0},
      {"tap", "body", 4, 0, 0, 0.0f, 0.2f},        {"idleOpen", "lid", 20, 1.9f, 1.8f, 0, 0},
  };
  for (const Motion& mo : kMotions) {
    Anim a;
    a.name = mo.name;
    a.frames = mo.frames;
    a.rate = 20.0f;
    Channel c;
    c.node = mo.node;
    Track& t = c.track;
    t.frames = static_cast<uint16_t>(mo.frames);
    // Compares the text, as the names are plain character pointers.
    const bool lid = std::strcmp(mo.node, "lid") == 0;
    t.posMode = fmt::kKeyPerFrame;
    // The lid keeps the height 1 of its node, with range and keys at zero, and only turns. The
    // body goes from fromZ to toZ: for chestEnter the base is 6 and the last key takes off 6
    // again.
    t.base = {0, 0, lid ? 1.0f : mo.fromZ};
    t.range = {0, 0, lid ? 0.0f : (mo.toZ - mo.fromZ) / 65535};
    t.rotMode = fmt::kKeyPerFrame;
    t.rotKind = fmt::kRotQuat;
    t.scaleMode = fmt::kKeyConstant;
    t.scales = {{1, 1, 1}};
    for (uint32_t f = 0; f < mo.frames; ++f) {
      const float p = static_cast<float>(f) / static_cast<float>(mo.frames - 1);
      t.positions.push_back({0, 0, static_cast<uint16_t>(lid ? 0 : f * 65535 / (mo.frames - 1))});
      // The angle moves evenly from start to end and is halved for the quaternion. The lid's open
      // ends at 1.9, where idleOpen begins, so the two join without a jump. For the body both
      // angles are 0, which gives no rotation.
      const float half = (mo.fromAngle + (mo.toAngle - mo.fromAngle) * p) * 0.5f;
      t.rotations.push_back({std::sin(half), 0, 0, std::cos(half)});
    }
    a.channels = {c};
    files.emplace_back(folder + stem + "_" + mo.name + ".bnm", a.Build());
  }
  return files;
}

std::vector<std::pair<std::string, Bytes>> ChestModels() {
  std::vector<std::pair<std::string, Bytes>> out;
  for (const ChestSpec& chest : kChests)
    for (auto& file : ChestModelFolder(chest)) out.push_back(std::move(file));
  return out;
}

std::vector<std::pair<std::string, Bytes>> BallBasketFolder() {
  Model model;
  model.nodes = {{"root", "", -1, kIdentity, {}, {}}, {"basket", "golfBallBasket_basket.msh", -1, kIdentity, {}, {}}};
  model.bones = {0};
  const float r = kBasketBallRadius;
  for (int32_t i = 0; i < 10; ++i) {
    // Two rings of five: places 0 to 4 at radius 0.22 and height r, places 5 to 9 at radius 0.12
    // and height 3r, turned by 0.6 radians. The heights lie one ball diameter apart, so the second
    // ring rests above the first.
    const float turn = 2.0f * 3.14159265f * static_cast<float>(i % 5) / 5.0f + (i < 5 ? 0.0f : 0.6f);
    const float ring = i < 5 ? 0.22f : 0.12f, up = i < 5 ? r : 3.0f * r;
    char name[16];
    snprintf(name, sizeof name, "position_%02d", i);
    // The matrix scales by the ball radius and carries the place in its last row.
    model.nodes.push_back(
        {name, "", -1, {r, 0, 0, 0, 0, r, 0, 0, 0, 0, r, 0, ring * std::cos(turn), ring * std::sin(turn), up, 1}, {}, {}});
  }
  Group g = CoinGroup("Basket", CoinDisc(12, true));
  g.textures[0] = kBasketTexture.name;
  Mesh mesh;
  mesh.groups = {g};
  const std::string folder = "MDL/golfBallBasket/";
  return {{folder + "golfBallBasket.bdl", model.Build()}, {folder + "golfBallBasket_basket.bsh", mesh.Build()}};
}

// Folder, files, node and mesh all take the piece's name: a piece called x has its mesh in
// mdl/x/x_x.bsh.
std::vector<std::pair<std::string, Bytes>> PieceFolder(const std::string& name, int32_t segments,
                                                       const std::string& texture) {
  Model model;
  model.nodes = {{"root", "", -1, kIdentity, {}, {}}, {name, name + "_" + name + ".msh", -1, kIdentity, {}, {}}};
  model.bones = {0};  // node numbers without the root: the piece's one node
  Group g = CoinGroup("Face", CoinDisc(segments, true));
  g.textures[0] = texture;
  Mesh mesh;
  mesh.groups = {g};
  const std::string folder = "mdl/" + name + "/";
  return {{folder + name + ".bdl", model.Build()}, {folder + name + "_" + name + ".bsh", mesh.Build()}};
}

std::vector<std::pair<std::string, Bytes>> QrScanPrizeFolder() {
  Model model;
  model.nodes = {{"root", "", -1, kIdentity, {}, {}},
                 {"box", "QRScanPrize_box.msh", -1, kIdentity, {}, {}},
                 {"dummy_cam", "", -1, At(0, 2, 12), {}, {}},
                 {"Dummy_Ball1", "", -1, At(-1.5f, 1, 0), {}, {}},
                 {"Dummy_Ball2", "", -1, At(0, 1.5f, 0), {}, {}},
                 {"Dummy_Ball3", "", -1, At(1.5f, 1, 0), {}, {}},
                 {"amb", "", -1, kIdentity, {}, {}},
                 {"dir01", "", -1, At(5, 5, 5), {}, {}},
                 {"dir02", "", -1, At(-5, 5, 5), {}, {}}};
  // All eight nodes after the root, numbered from 0 without it. A node added to the list above
  // needs its number here too if it is to be a bone.
  model.bones = {0, 1, 2, 3, 4, 5, 6, 7};
  Group g = CoinGroup("Box", CoinDisc(4, true));
  g.textures[0] = kQrPrizeTexture.name;
  Mesh mesh;
  mesh.groups = {g};
  const std::string folder = "mdl/QRScanPrize/";
  std::vector<std::pair<std::string, Bytes>> files = {{folder + "QRScanPrize.bdl", model.Build()},
                                                      {folder + "QRScanPrize_box.bsh", mesh.Build()}};
  // Each ball turns once about z over a second as it comes out.
  const char* names[3] = {"oneBall", "twoBalls", "threeBalls"};
  // The animation for n balls has channels for balls 1 to n and leaves the others without one. The
  // channel names must match the model's Dummy_Ball nodes.
  for (int32_t balls = 1; balls <= 3; ++balls) {
    Anim anim;
    anim.name = names[balls - 1];
    anim.frames = 8;
    anim.rate = 8.0f;
    for (int32_t b = 1; b <= balls; ++b) {
      Channel c;
      c.node = "Dummy_Ball" + std::to_string(b);
      c.track.frames = 8;
      c.track.rotMode = fmt::kKeyPerFrame;
      c.track.rotKind = fmt::kRotQuat;
      for (int32_t f = 0; f < 8; ++f) {
        const float half = 3.14159265f * static_cast<float>(f) / 8.0f;
        c.track.rotations.push_back({0, 0, std::sin(half), std::cos(half)});
      }
      anim.channels.push_back(c);
    }
    files.push_back({folder + "QRScanPrize_" + anim.name + ".bnm", anim.Build()});
  }
  return files;
}

// Red is the top byte of the colour word. Shifting the bytes out gives the order red, green, blue,
// alpha on any host: 0xFF8000FF becomes FF 80 00 FF.
Bytes FlatTextureRgba(const PieceTexture& texture) {
  Bytes rgba;
  for (int32_t i = 0; i < kFlatTextureSide * kFlatTextureSide; ++i)
    for (int32_t shift : {24, 16, 8, 0}) rgba.push_back(static_cast<uint8_t>(texture.rgba >> shift));
  return rgba;
}

Bytes CoinTextureRgba() {
  Bytes rgba(kCoinTextureSide * kCoinTextureSide * 4);
  for (int32_t y = 0; y < kCoinTextureSide; ++y)
    for (int32_t x = 0; x < kCoinTextureSide; ++x) {
      uint8_t* p = &rgba[(y * kCoinTextureSide + x) * 4];
      // Brightest in the first corner, where 40 brings red to exactly 255, the most a byte holds,
      // and falling by 2 for each step in x or y. Blue changes half as fast, from 60 down to 0 at
      // x + y = 60.
      const int32_t light = 40 - 2 * (x + y);
      p[0] = static_cast<uint8_t>(215 + light);
      p[1] = static_cast<uint8_t>(165 + light);
      p[2] = static_cast<uint8_t>(40 + light / 2);
      p[3] = 255;
    }
  return rgba;
}

// Each seed starts with a byte that tells the kind of the data behind it: 0 model, 1 mesh, 2
// animation, 3 Bpn data, 4 folder. The seeds together cover the optional branches of the Build
// methods.
std::vector<std::pair<std::string, Bytes>> FuzzSeeds() {
  auto tagged = [](uint8_t kind, const Bytes& b) {
    Bytes out{kind};
    out.insert(out.end(), b.begin(), b.end());
    return out;
  };
  Model model;
  model.nodes = {{"root", "", -1, kIdentity, {}, {}},
                 {"coin", "coin_coin.msh", -1, kIdentity, {{1, 2}}, {{"fx_incremental", 1.0f}}},
                 {"edge", "", 0, kIdentity, {}, {}}};
  model.bones = {0, 1};
  Mesh mesh = SampleMesh();
  mesh.morphTargets = {"smile"};
  mesh.groups[0].tangents = 1;
  for (SubMesh& s : mesh.groups[0].subMeshes) {
    s.morphBase = s.positions;
    s.morphTargets = s.positions;
  }
  Anim wide = SampleAnim(300);
  wide.channels[0].track.rotMode = fmt::kKeyMapped;
  wide.channels[0].track.rotKind = fmt::kRotEuler16;
  // SampleAnim's 150 keys are extended to 290, so the map below holds indices above 255 that one
  // byte could not carry. Frames 290 to 299 wrap round to keys 0 to 9.
  wide.channels[0].track.rotations.resize(290, {0.1f, 0.2f, 0.3f});
  for (uint32_t f = 0; f < 300; ++f) wide.channels[0].track.rotMap[f] = static_cast<uint16_t>(f % 290);
  Anim morph = SampleAnim(4);
  morph.channels[0].block = {1, 2, 3};
  morph.morphs = {{"coin_face", {{"face_morph_smile", {0, 0.5f, 1, 0.5f}}}}};
  // A folder for the loading service: "f.bdl", "f_a.bnm" and "f_face.bsh", each but the
  // last behind its 32-bit length.
  Bytes folder{4};
  // The node's mesh is renamed to fit the folder's f_face mesh.
  Model f = model;
  f.nodes[1].mesh = "f_face.msh";
  Anim fa = morph;
  fa.channels.push_back(fa.channels[0]);
  fa.channels[1].node = "edge";
  for (const Bytes& part : {f.Build(), fa.Build()}) {
    uint32_t n = static_cast<uint32_t>(part.size());
    folder.insert(folder.end(), reinterpret_cast<uint8_t*>(&n), reinterpret_cast<uint8_t*>(&n) + 4);
    folder.insert(folder.end(), part.begin(), part.end());
  }
  Mesh face = mesh;
  face.morphTargets = {"smile", "frown"};
  // The first target keeps the copied positions and the second, frown, is all zeros.
  for (SubMesh& s : face.groups[0].subMeshes) s.morphTargets.resize(s.positions.size() * 2);
  Bytes faceBytes = face.Build();
  folder.insert(folder.end(), faceBytes.begin(), faceBytes.end());
  // Read for drawing (tag bit 7): morph deltas, tangents and a green group to smooth.
  Mesh drawn = mesh;
  for (SubMesh& s : drawn.groups[0].subMeshes) s.morphDeltas = 1;
  // This group comes fresh from SampleMesh and has no morph data, so Mesh::Build writes zeros for
  // its base and target.
  drawn.groups.push_back(SampleMesh().groups[0]);
  drawn.groups[1].material = "Green";
  drawn.groups[1].textures[1] = "fx/waterwaves_r.png";
  // A collision mesh: surface bytes and a strip beside a list.
  Mesh course = SampleMesh();
  course.groups[0].surfaceId = 5;
  course.groups[0].surfaceFlag = 1;
  // A fourth vertex, with its UV pair, gives the strip below an index 3 to use. With the strip
  // set, this submesh's triangle list is no longer written, while the quad beside it stays a list.
  course.groups[0].subMeshes[1].positions.insert(course.groups[0].subMeshes[1].positions.end(), {1, 1, 1});
  course.groups[0].subMeshes[1].uv[0].insert(course.groups[0].subMeshes[1].uv[0].end(), {1, 1});
  course.groups[0].subMeshes[1].strip = {0, 1, 2, 2, 3, 3, 1, 0};
  return {{"folder", folder},
          {"mesh_course", tagged(1, course.Build())},
          {"mesh_build", tagged(0x81, drawn.Build())},
          {"model", tagged(0, model.Build())},
          {"mesh", tagged(1, SampleMesh().Build())},
          {"mesh_morph", tagged(1, mesh.Build())},
          {"anim", tagged(2, SampleAnim(8).Build())},
          {"anim_wide_map", tagged(2, wide.Build())},
          {"anim_morph", tagged(2, morph.Build())},
          {"bpn", tagged(3, Bpn({1, 2, 3, 4, 5}))},
          {"mesh_coin", tagged(1, CoinFolder()[1].second)}};
}

}  // namespace modelwriter
